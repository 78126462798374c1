/*
 * Loads the supplier orders for the chosen state and carries out creating, opening and hiding
 * them. The screen reads the QProperty members, which the coroutines here update as requests
 * finish. Dialogs and navigation go through replaceable std::function members, so the flows can
 * run without real windows. Creating an order runs through nuevoPedido, then crearPedido_ from
 * inside the title dialog, then abrir, which reloads the list on return.
 */
#include "modulos/proveedores/pedidos/lista/pedidos_lista_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/proveedores/pedidos/dialogos_pedido.h"
#include "services/api_pedido_proveedor_service.h"
#include "services/capacidades_service.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace nuvra {

namespace {
const QString kOrigenPedidosLista = QStringLiteral("PedidosLista");
}

// Installs the real dialogs and navigation as defaults. With cargarAlIniciar false, onInit sends
// no request and the list stays empty until something calls cargar.
PedidosListaController::PedidosListaController(bool cargarAlIniciar)
    : pedirTitulo([](GuardarTextoPedido guardar) { return pedirTituloNuevoPedido(std::move(guardar)); })
    , confirmarOcultar([](QString titulo) {
        ConfirmacionDialogo::Opciones op;
        op.textoCancelar = QStringLiteral("No");
        return ConfirmacionDialogo::mostrar(QStringLiteral(u"¿Ocultar \"") + titulo + QStringLiteral("\"?"),
                                            QStringLiteral("Ocultar"), QStringLiteral("Ocultar pedido"), op);
    })
    , abrirYEsperar([](QString ruta, QVariant argumentos) -> QCoro::Task<QVariant> {
        auto* nav = Navegador::actual();
        // Without a navigator this returns at once with an empty value, so abrir goes straight on
        // to its reload.
        if (!nav) co_return QVariant();
        auto tarea = nav->irAYEsperar(std::move(ruta), std::move(argumentos));
        co_return co_await std::move(tarea);
    })
    , api_(buscar<ApiPedidoProveedorService>())
    , cargarAlIniciar_(cargarAlIniciar) {}

void PedidosListaController::onInit() {
    Controlador::onInit();
    if (cargarAlIniciar_) lanzar(cargar(), kOrigenPedidosLista);
}

bool PedidosListaController::verCosto() const {
    // The registration check comes first so that deSesion() isn't called without the service; in
    // that case the cost stays hidden.
    return registrado<CapacidadesService>() && CapacidadesService::deSesion().verPrecioCompra();
}

// Optional parts are left out before joining, so no stray separators appear. With no creation
// date, 2 suppliers, 5 lines and no right to see costs, the text is "2 proveedor(es) · 5
// artículo(s)".
QString PedidosListaController::detalle(const PedidoProveedorResumen& p, bool verCosto) {
    QStringList partes;
    if (p.creadoEn) partes << p.creadoEn->date().toString(QStringLiteral("dd/MM/yyyy"));
    partes << QString::number(p.totalProveedores) + QStringLiteral(" proveedor(es)");
    partes << QString::number(p.totalLineas) + QStringLiteral(u" artículo(s)");
    if (verCosto) partes << QStringLiteral("Est. ") + formatoMoneda(p.costoEstimado);
    return partes.join(QStringLiteral(u" · "));
}

// A failed load leaves the previous pedidos in place and only shows a notice. cargando is lowered
// on both paths.
QCoro::Task<> PedidosListaController::cargar() {
    cargando = true;
    auto peticion = api_.listar(filtroEstado.value());
    auto r = co_await intentar(peticion);
    if (r) {
        pedidos = std::move(*r);
    } else {
        avisarFallo(r, {.titulo = QStringLiteral("Pedidos"),
                        .siNo = QStringLiteral("No se pudieron cargar los pedidos"),
                        .texto = TextoDeFallo::usuario});
    }
    cargando = false;
}

void PedidosListaController::cambiarFiltro(std::optional<QString> estado) {
    // Has to be set before cargar() is called, because that coroutine reads filtroEstado as it
    // starts. An empty optional asks for orders without naming a state.
    filtroEstado = std::move(estado);
    lanzar(cargar(), kOrigenPedidosLista);
}

QCoro::Task<> PedidosListaController::nuevoPedido() {
    if (creando.value()) co_return;
    // El pedido se crea con el diálogo abierto; se abre ya cerrado el diálogo.
    auto creado = std::make_shared<std::optional<qint64>>();
    // creado is shared with the dialog's callback, which fills in the id. The title returned by
    // the dialog is ignored: only an id stored there leads to opening the order.
    GuardarTextoPedido guardar = [this, creado](QString titulo) { return crearPedido_(creado, std::move(titulo)); };
    auto pregunta = pedirTitulo(std::move(guardar));
    co_await std::move(pregunta);
    if (!*creado) co_return;
    co_await abrir(**creado);
}

QCoro::Task<bool> PedidosListaController::crearPedido_(std::shared_ptr<std::optional<qint64>> creado, QString titulo) {
    if (cerrado()) co_return false;
    // The dialog can call this again while an earlier creation is pending; the flag keeps a second
    // order from being requested.
    if (creando.value()) {
        AppSnackbar::banner(QStringLiteral("Pedido"), QStringLiteral("Espera a que termine el cambio en curso"));
        co_return false;
    }
    // The request lambda captures the service by reference and the trimmed title by value, but not
    // this, so the creation itself doesn't need the controller to stay alive.
    creando = true;
    // El alta es de la sesión: si la pantalla se cierra mientras espera, sigue y el shell avisa.
    auto peticion = SesionUsuario::actual()->comprometer<PedidoProveedorDetalle>(
        QStringLiteral("Pedido.crear"), [&api = api_, titulo = titulo.trimmed()] { return api.crear(titulo); },
        avisoComprometido<PedidoProveedorDetalle>(QStringLiteral("Pedido"), QStringLiteral("Pedido creado"),
                                                  QStringLiteral("Pedido")));
    auto r = co_await intentar(peticion);
    // Only a result carrying the new order fills creado. A guardado() outcome shows its message
    // and leaves it empty, as a failure does, so both return false to the dialog.
    if (const auto* g = r.guardado()) {
        AppSnackbar::banner(QStringLiteral("Pedido"), g->mensaje());
    } else if (r) {
        *creado = r->idPedido;
    } else {
        avisarFallo(
            r, {.titulo = QStringLiteral("Pedido"), .texto = TextoDeFallo::usuario, .textoPropio = true});
    }
    creando = false;
    co_return creado->has_value();
}

QCoro::Task<> PedidosListaController::abrir(qint64 idPedido) {
    auto espera = abrirYEsperar(kRutaDetalle, QVariantMap{{QStringLiteral("idPedido"), idPedido}});
    co_await std::move(espera);
    // Reloads because the detail page may have changed the order. The load is launched, not
    // awaited, so abrir finishes without waiting for it.
    lanzar(cargar(), kOrigenPedidosLista);
}

QCoro::Task<> PedidosListaController::ocultar(PedidoProveedorResumen resumen) {
    auto pregunta = confirmarOcultar(resumen.titulo);
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    auto r = co_await intentar(api_.ocultar(resumen.idPedido));
    // Both this branch and the failure branch return before the removal, so the card stays until
    // hiding is confirmed by a normal result.
    if (const auto* g = r.guardado()) {
        AppSnackbar::banner(QStringLiteral("Pedido"), g->mensaje());
        co_return;
    }
    if (!r) {
        avisarFallo(
            r, {.titulo = QStringLiteral("Pedido"), .texto = TextoDeFallo::usuario, .textoPropio = true});
        co_return;
    }
    // Reads the list now, after the waits, and removes by id, since a reload may have replaced or
    // reordered it meanwhile. Working on a copy and assigning it once gives observers a single
    // change.
    auto lista = pedidos.value();
    lista.removeIf([&resumen](const PedidoProveedorResumen& p) { return p.idPedido == resumen.idPedido; });
    pedidos = std::move(lista);
}

void PedidosListaController::regresar() {
    AppNav::OpcionesFallback op;
    op.fallbackRoute = QStringLiteral("/menu-principal-proveedores");
    AppNav::popRouteOrFallback(op);
}

} // namespace nuvra
