#include "modulos/proveedores/pedidos/lista/pedidos_lista_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/aviso_comprometido.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/proveedores/pedidos/dialogos_pedido.h"
#include "services/api_pedido_proveedor_service.h"
#include "services/capacidades_service.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace nuvra {

namespace {
const QString kOrigenPedidosLista = QStringLiteral("PedidosLista");
}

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
    return registrado<CapacidadesService>() && CapacidadesService::deSesion().verPrecioCompra();
}

QString PedidosListaController::detalle(const PedidoProveedorResumen& p, bool verCosto) {
    QStringList partes;
    if (p.creadoEn) partes << p.creadoEn->date().toString(QStringLiteral("dd/MM/yyyy"));
    partes << QString::number(p.totalProveedores) + QStringLiteral(" proveedor(es)");
    partes << QString::number(p.totalLineas) + QStringLiteral(u" artículo(s)");
    if (verCosto) partes << QStringLiteral("Est. ") + formatoMoneda(p.costoEstimado);
    return partes.join(QStringLiteral(u" · "));
}

QCoro::Task<> PedidosListaController::cargar() {
    cargando = true;
    try {
        auto peticion = api_.listar(filtroEstado.value());
        QList<PedidoProveedorResumen> lista = co_await std::move(peticion);
        if (!cerrado()) pedidos = std::move(lista);
    } catch (const ErrorHttp& e) {
        if (!cerrado()) AppSnackbar::banner(QStringLiteral("Pedidos"), mensajeUsuarioDesdeDio(e));
    } catch (const std::exception&) {
        if (!cerrado())
            AppSnackbar::banner(QStringLiteral("Pedidos"),
                                QStringLiteral("No se pudieron cargar los pedidos"));
    }
    cargando = false;
}

void PedidosListaController::cambiarFiltro(std::optional<QString> estado) {
    filtroEstado = std::move(estado);
    lanzar(cargar(), kOrigenPedidosLista);
}

QCoro::Task<> PedidosListaController::nuevoPedido() {
    if (creando.value()) co_return;
    // El pedido se crea con el diálogo abierto; se abre ya cerrado el diálogo.
    auto creado = std::make_shared<std::optional<qint64>>();
    GuardarTextoPedido guardar = [this, creado](QString titulo) { return crearPedido_(creado, std::move(titulo)); };
    auto pregunta = pedirTitulo(std::move(guardar));
    co_await std::move(pregunta);
    if (!*creado) co_return;
    co_await abrir(**creado);
}

QCoro::Task<bool> PedidosListaController::crearPedido_(std::shared_ptr<std::optional<qint64>> creado, QString titulo) {
    if (cerrado()) co_return false;
    if (creando.value()) {
        AppSnackbar::banner(QStringLiteral("Pedido"), QStringLiteral("Espera a que termine el cambio en curso"));
        co_return false;
    }
    creando = true;
    try {
        // El alta es de la sesión: si la pantalla se cierra mientras espera, sigue y el shell avisa.
        auto peticion = SesionUsuario::actual()->comprometer<PedidoProveedorDetalle>(
            QStringLiteral("Pedido.crear"), [&api = api_, titulo = titulo.trimmed()] { return api.crear(titulo); },
            avisoComprometido<PedidoProveedorDetalle>(QStringLiteral("Pedido"), QStringLiteral("Pedido creado"),
                                                      QStringLiteral("Pedido")));
        const PedidoProveedorDetalle p = co_await std::move(peticion);
        *creado = p.idPedido;
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(QStringLiteral("Pedido"), mensajeUsuarioDesdeDio(e));
    }
    creando = false;
    co_return creado->has_value();
}

QCoro::Task<> PedidosListaController::abrir(qint64 idPedido) {
    auto espera = abrirYEsperar(kRutaDetalle, QVariantMap{{QStringLiteral("idPedido"), idPedido}});
    co_await std::move(espera);
    if (!cerrado()) lanzar(cargar(), kOrigenPedidosLista);
}

QCoro::Task<> PedidosListaController::ocultar(PedidoProveedorResumen resumen) {
    auto pregunta = confirmarOcultar(resumen.titulo);
    const bool si = co_await std::move(pregunta);
    if (!si || cerrado()) co_return;
    try {
        auto peticion = api_.ocultar(resumen.idPedido);
        co_await std::move(peticion);
        auto lista = pedidos.value();
        lista.removeIf(
            [&resumen](const PedidoProveedorResumen& p) { return p.idPedido == resumen.idPedido; });
        pedidos = std::move(lista);
    } catch (const ErrorHttp& e) {
        if (!cerrado()) AppSnackbar::banner(QStringLiteral("Pedido"), mensajeUsuarioDesdeDio(e));
    }
}

void PedidosListaController::regresar() {
    AppNav::OpcionesFallback op;
    op.fallbackRoute = QStringLiteral("/menu-principal-proveedores");
    AppNav::popRouteOrFallback(op);
}

} // namespace nuvra
