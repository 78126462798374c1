/*
 * Keeps one supplier order in pedido and carries its edits to the server. Local changes are shown
 * by replacing pedido, and replies that bring the whole order pass through aplicarPedido, which
 * lays the ticks still queued on this device over them. Ticks that cannot reach the server wait in
 * PedidoColaMarcar and go out at start and when the network returns. Dialogs and navigation are
 * reached through the function members preguntas and abrirYEsperar, and the outputs (TXT,
 * WhatsApp, mail) start from the same order.
 */
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_controller.h"

#include "core/contact/abrir_whatsapp.h"
#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/offline/connectivity_service.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/proveedores/pedidos/dialogos_pedido.h"
#include "modulos/proveedores/pedidos/hojas/hoja_faltantes_pedido.h"
#include "modulos/proveedores/pedidos/pedido_cola_marcar.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/services/venta_pedido_proveedor_service.h"
#include "services/api_articulo_service.h"
#include "services/api_pedido_proveedor_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"

#include <QDebug>
#include <QSet>
#include <QVariantList>

namespace nuvra {

namespace {

const QString kOrigenPedidoDetalle = QStringLiteral("PedidoDetalle");
const QString kTituloPedido = QStringLiteral("Pedido");

// Lo que el servidor no tomó, o lo que quedó en el equipo para después: la pantalla lo dice
// y deja las líneas como el servidor las tiene.
template <class T> void avisarFalla(const Resultado<T>& r, const QString& titulo = kTituloPedido) {
    avisarFallo(r, {.titulo = titulo, .texto = TextoDeFallo::usuario, .textoPropio = true});
}

// Empty or unreadable text, zero and negatives give nullopt. Written as !(*v > 0) it also turns
// away NaN, which *v <= 0 would let through.
std::optional<double> cantidadTecleada(const QString& texto) {
    const auto v = parsearMontoCapturado(texto);
    if (!v || !(*v > 0)) return std::nullopt;
    return v;
}

// Returns 0 for "no order": arguments that are not a QVariantMap, a missing key or a value that is
// not a number. The text "12" converts to 12 and "abc" gives 0, which cargar refuses to load.
qint64 idPedidoDeArgumentos(const QVariant& argumentos) {
    if (argumentos.metaType() != QMetaType::fromType<QVariantMap>()) return 0;
    const QVariant v = argumentos.toMap().value(QStringLiteral("idPedido"));
    if (!v.isValid()) return 0;
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    return ok ? id : 0;
}

// Ties each question the controller asks to its real dialog. The functions take their data by
// value because a coroutine may resume long after the caller's variables are gone.
PreguntasPedidoDetalle preguntasDeLaPantalla() {
    PreguntasPedidoDetalle p;
    p.cantidad = [](PedidoProveedorLinea linea) -> QCoro::Task<std::optional<double>> {
        OpcionesTextoPedido op;
        op.titulo = linea.nombreArticulo;
        op.etiqueta = QStringLiteral("Cantidad");
        op.texto = VentaPedidoProveedorService::formatearCantidad(linea.cantidad);
        op.aceptar = QStringLiteral("Guardar");
        op.teclado = Qt::ImhFormattedNumbersOnly;
        op.nombre = QStringLiteral("dialogoCantidadPedido");
        auto tarea = pedirTextoPedido(op);
        const auto texto = co_await std::move(tarea);
        if (!texto) co_return std::nullopt;
        // Unlike cantidadTecleada this lets 0 through, and cambiarCantidad turns it into a
        // removal.
        co_return parsearMontoCapturado(*texto);
    };
    p.encabezado = [](QString titulo, QString notas, GuardarEncabezadoPedido guardar) {
        return pedirEncabezadoPedido(titulo, notas, std::move(guardar));
    };
    p.correo = [](QString titulo, GuardarTextoPedido guardar) -> QCoro::Task<std::optional<QString>> {
        OpcionesTextoPedido op;
        op.titulo = titulo;
        op.etiqueta = QStringLiteral("Correo del destinatario");
        op.aceptar = QStringLiteral("Enviar");
        op.teclado = Qt::ImhEmailCharactersOnly;
        op.nombre = QStringLiteral("dialogoCorreoPedido");
        // The dialog receives the saving function itself, so the sending happens while it is still
        // open.
        op.guardar = std::move(guardar);
        auto tarea = pedirTextoPedido(op);
        co_return co_await std::move(tarea);
    };
    p.proveedor = [](QList<Proveedor> proveedores, qint64 actual) {
        return elegirProveedorPedido(std::move(proveedores), actual);
    };
    p.faltantes = [](QList<ArticuloSugeridoPedido> sugerencias) {
        return HojaFaltantesPedido::mostrar(std::move(sugerencias));
    };
    return p;
}

} // namespace

PedidoDetalleController::PedidoDetalleController()
    : PedidoDetalleController(Opciones{}) {}

PedidoDetalleController::PedidoDetalleController(Opciones opciones)
    : preguntas(preguntasDeLaPantalla())
    , abrirYEsperar([](QString ruta, QVariant argumentos) -> QCoro::Task<QVariant> {
        auto* nav = Navegador::actual();
        // Without a navigator the caller gets an invalid QVariant at once instead of waiting.
        if (!nav) co_return QVariant();
        auto tarea = nav->irAYEsperar(std::move(ruta), std::move(argumentos));
        co_return co_await std::move(tarea);
    })
    , api_(buscar<ApiPedidoProveedorService>())
    , opciones_(std::move(opciones)) {}

PedidoDetalleController::~PedidoDetalleController() = default;

// Reads the order's id, connects the search box and the network watch, then starts the load unless
// the options turn it off. The id has to be set before arrancar_, which uses it.
void PedidoDetalleController::onInit() {
    Controlador::onInit();
    QVariant argumentos;
    // Arguments given in the options win over those of the navigator.
    if (opciones_.argumentos)
        argumentos = *opciones_.argumentos;
    else if (auto* nav = Navegador::actual())
        argumentos = nav->argumentos();
    idPedido = idPedidoDeArgumentos(argumentos);
    connect(&campoBuscador, &TextoEditable::textoCambiado, this, &PedidoDetalleController::buscadorCambiado);
    // With no connectivity service registered there is no resend on reconnection, and sinRed_
    // treats the device as online.
    if (auto* red = buscarSiExiste<ConnectivityService>()) {
        // El aviso vive en conectividad_, que se va con el controlador.
        conectividad_ = red->online.addNotifier([this, red] {
            // Acts when the network is back, not when it drops, and not once the controller is
            // closed.
            if (!cerrado() && red->online.value()) lanzar(enviarPendientes(), kOrigenPedidoDetalle);
        });
    }
    if (!opciones_.cargarAlIniciar) return;
    lanzar(arrancar_(), kOrigenPedidoDetalle);
}

// The queue goes out before the order is read, so the order that arrives already has those ticks.
// The catalogues are launched without waiting, after the order, which does not need them to be
// shown.
QCoro::Task<> PedidoDetalleController::arrancar_() {
    co_await enviarPendientes();
    co_await cargar();
    lanzar(cargarCatalogos(), kOrigenPedidoDetalle);
}

void PedidoDetalleController::onClose() {
    // Assigning an empty notifier releases the old one, so later network changes no longer call
    // this controller.
    conectividad_ = QPropertyNotifier();
    campoBuscador.disconnect();
    campoCantidad.disconnect();
}

// --- Derechos ---

bool PedidoDetalleController::verCosto() const {
    // With no capabilities service registered the cost stays hidden; the registration test must
    // come first because deSesion is called next.
    return registrado<CapacidadesService>() && CapacidadesService::deSesion().verPrecioCompra();
}

// Also decides whether cargarCatalogos asks for the suppliers.
bool PedidoDetalleController::puedeListarProveedores() const {
    return registrado<CapacidadesService>() && CapacidadesService::deSesion().puedeListarProveedores();
}

// False while no order is loaded, and for any state other than "ABIERTO".
bool PedidoDetalleController::editable() const {
    const auto& p = pedido.value();
    return p && p->estado == u"ABIERTO";
}

bool PedidoDetalleController::sinRed_() const {
    auto* red = buscarSiExiste<ConnectivityService>();
    return red && !red->online.value();
}


// Applies cambio to the lines that cuales picks, on a copy of the order, and then publishes the
// copy. pedido is set to nullopt first, so the new value differs from the one before it even if
// both orders would compare equal. Code that reacts to pedido must therefore cope with a moment
// without an order. With no order loaded it does nothing.
void PedidoDetalleController::cambiarLineas_(const std::function<bool(const PedidoProveedorLinea&)>& cuales,
                                             const std::function<void(PedidoProveedorLinea&)>& cambio) {
    auto p = pedido.value();
    if (!p) return;
    for (auto& l : p->lineas)
        if (cuales(l)) cambio(l);
    pedido.setValue(std::nullopt);
    pedido.setValue(std::move(p));
}

// --- Carga ---

void PedidoDetalleController::aplicarPedido(PedidoProveedorDetalle nuevo) {
    // The queue beats the server: a line that arrives unticked but is queued as ticked is shown
    // ticked, because that change has yet to be sent. Lines without a queued tick keep the
    // server's value.
    const QHash<qint64, bool> cola = PedidoColaMarcar::leerMapa();
    int enCola = 0;
    for (auto& l : nuevo.lineas) {
        const auto it = cola.constFind(l.idPedidoDet);
        if (it == cola.cend()) continue;
        l.marcado = *it;
        ++enCola;
    }
    // Counts the queued ticks that belong to lines of this order.
    pendientes = enCola;
    pedido.setValue(std::nullopt);
    pedido.setValue(std::move(nuevo));
}

QCoro::Task<> PedidoDetalleController::cargar() {
    // An id of 0 or less means the arguments named no order, so there is nothing to ask for.
    if (idPedido <= 0) co_return;
    cargando = true;
    // The failure comes back as a value, so the code goes on to the line that turns cargando off.
    // After a failed load the order already on screen stays.
    auto r = co_await intentar(api_.obtener(idPedido));
    if (r) {
        aplicarPedido(std::move(*r));
    } else {
        avisarFallo(r, {.titulo = kTituloPedido,
                        .siNo = QStringLiteral("No se pudo cargar el pedido"),
                        .texto = TextoDeFallo::usuario});
    }
    cargando = false;
}

QCoro::Task<> PedidoDetalleController::cargarCatalogos() {
    // Sin catálogos el pedido se sigue viendo y editando; solo falta el buscador.
    if (auto* api = buscarSiExiste<ApiArticuloService>()) {
        auto peticion = api->obtenerArticulos();
        auto r = co_await intentar(peticion);
        if (r)
            articulos = std::move(*r);
        else
            qDebug().noquote() << QStringLiteral("pedido: no se pudieron cargar artículos: ") +
                                      textoDeFallo(r.fallo(), QString(), TextoDeFallo::propio);
    }
    // Without this right the request is not made, and nombreProveedor falls back to the number.
    if (!puedeListarProveedores()) co_return;
    if (auto* api = buscarSiExiste<ApiProveedorService>()) {
        auto r = co_await intentar(api->obtenerProveedores());
        if (r)
            proveedores = std::move(*r);
        else
            qDebug().noquote() << QStringLiteral("pedido: no se pudieron cargar proveedores: ") +
                                      textoDeFallo(r.fallo(), QString(), TextoDeFallo::propio);
    }
}

// --- Búsqueda ---

QList<ArticuloListaItem> PedidoDetalleController::articulosFiltrados() const {
    // Looks for the text, ignoring case, in the name, both SKUs and the description. An empty
    // search gives no results instead of the whole catalogue.
    const QString q = campoBuscador.texto().trimmed().toLower();
    QList<ArticuloListaItem> r;
    if (q.isEmpty()) return r;
    for (const ArticuloListaItem& a : articulos.value()) {
        if (a.nombre.toLower().contains(q) || a.sku.toLower().contains(q) ||
            a.skuProveedor.toLower().contains(q) || a.descripcion.value_or(QString()).toLower().contains(q)) {
            r << a;
            // Stops at the limit, so the results are the first matches in catalogue order, not the
            // closest ones.
            if (r.size() >= kMaximoSugerencias) break;
        }
    }
    return r;
}

// A missing id and 0 both read "Sin proveedor". An id not in the list, as when the list was not
// loaded, gives for example "Proveedor #7".
QString PedidoDetalleController::nombreProveedor(std::optional<qint64> id) const {
    if (!id || *id == 0) return QStringLiteral("Sin proveedor");
    for (const Proveedor& p : proveedores.value())
        if (p.idProveedor == id) return p.nombreProveedor;
    return QStringLiteral("Proveedor #") + QString::number(*id);
}

// --- Líneas ---

QCoro::Task<> PedidoDetalleController::agregarArticulo(ArticuloListaItem articulo) {
    // The typed quantity is checked before anything is sent; if it is not valid, both boxes keep
    // their text so it can be corrected.
    const auto cantidad = cantidadTecleada(campoCantidad.texto());
    if (!cantidad) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral("La cantidad debe ser mayor a 0"));
        co_return;
    }
    LineaNuevaPedido linea;
    linea.idArticulo = articulo.idArticulo;
    linea.cantidad = *cantidad;
    // Leaves the supplier to the server, unlike agregarFaltantes, which sends each line's
    // supplier.
    linea.proveedorAutomatico = true;
    QList<LineaNuevaPedido> lineas{linea};
    // agregarLineas avisa si el servidor no la tomó; pase lo que pase, el buscador queda listo
    // para el siguiente artículo.
    auto tarea = agregarLineas(std::move(lineas));
    co_await std::move(tarea);
    campoBuscador.ponerTexto(QString());
    campoCantidad.ponerTexto(QStringLiteral("1"));
}

QCoro::Task<> PedidoDetalleController::agregarLineas(QList<LineaNuevaPedido> lineas) {
    // While one addition is waiting for the server, another call returns without sending, so a
    // double tap does not add the lines twice.
    if (lineas.isEmpty() || agregando.value()) co_return;
    agregando = true;
    auto peticion = api_.agregarLineas(idPedido, std::move(lineas));
    auto r = co_await intentar(peticion);
    if (r)
        aplicarPedido(std::move(*r));
    else
        avisarFalla(r);
    agregando = false;
}

// Asks the server which articles are short, lets the user choose and adds the chosen ones in one
// request. It ends early if the request fails, if nothing is short or if nothing is chosen.
QCoro::Task<> PedidoDetalleController::agregarFaltantes() {
    auto r = co_await intentar(api_.sugeridos());
    if (!r) {
        avisarFalla(r, QStringLiteral("Faltantes"));
        co_return;
    }
    const QList<ArticuloSugeridoPedido> sugerencias = std::move(*r);
    if (sugerencias.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Faltantes"),
                            QStringLiteral(u"No hay artículos por debajo de su stock mínimo"));
        co_return;
    }
    auto pregunta = preguntas.faltantes(sugerencias);
    const auto elegidas = co_await std::move(pregunta);
    // Closing the sheet and accepting it with nothing selected come to the same.
    if (!elegidas || elegidas->isEmpty()) co_return;
    QList<LineaNuevaPedido> lineas;
    for (const ArticuloSugeridoPedido& s : *elegidas) {
        LineaNuevaPedido l;
        l.idArticulo = s.idArticulo;
        l.cantidad = double(s.cantidadSugerida);
        // Sin proveedor va como "ninguno" explícito, no lo elige el servidor.
        l.idProveedor = s.idProveedor.value_or(0);
        lineas << l;
    }
    auto tarea = agregarLineas(std::move(lineas));
    co_await std::move(tarea);
}

// Shows the new quantity at once and then asks the server. Its reply replaces the whole order; if
// it fails, the old quantity returns and the user is told.
QCoro::Task<> PedidoDetalleController::cambiarCantidad(PedidoProveedorLinea linea, double cantidad) {
    // Taking the minus down to 0 removes the line, so a line with no quantity is not sent.
    if (cantidad <= 0) {
        auto tarea = eliminarLinea(std::move(linea));
        co_await std::move(tarea);
        co_return;
    }
    const qint64 id = linea.idPedidoDet;
    // The old quantity is read from the current order because linea is a copy that may be stale.
    // If the copy says 2, the order already says 3 and a change to 4 fails, the line goes back to
    // 3.
    double anterior = linea.cantidad;
    if (const auto& p = pedido.value())
        for (const auto& l : p->lineas)
            if (l.idPedidoDet == id) anterior = l.cantidad;
    cambiarLineas_([id](const PedidoProveedorLinea& l) { return l.idPedidoDet == id; },
                   [cantidad](PedidoProveedorLinea& l) { l.cantidad = cantidad; });
    auto peticion = api_.actualizarLinea(id, cantidad);
    auto r = co_await intentar(peticion);
    if (r) {
        aplicarPedido(std::move(*r));
        co_return;
    }
    // Puts back just this line's quantity, so changes made to other lines during the wait are
    // kept.
    cambiarLineas_([id](const PedidoProveedorLinea& l) { return l.idPedidoDet == id; },
                   [anterior](PedidoProveedorLinea& l) { l.cantidad = anterior; });
    avisarFalla(r);
}

QCoro::Task<> PedidoDetalleController::editarCantidad(PedidoProveedorLinea linea) {
    auto pregunta = preguntas.cantidad(linea);
    const auto cantidad = co_await std::move(pregunta);
    // Covers both a cancelled dialog and a text that could not be read as a number.
    if (!cantidad) co_return;
    auto tarea = cambiarCantidad(std::move(linea), *cantidad);
    co_await std::move(tarea);
}

QCoro::Task<> PedidoDetalleController::eliminarLinea(PedidoProveedorLinea linea) {
    auto p = pedido.value();
    if (!p) co_return;
    const qint64 id = linea.idPedidoDet;
    // The line disappears before the server answers; working by id still finds it if the order was
    // replaced after linea was copied.
    p->lineas.removeIf([id](const PedidoProveedorLinea& l) { return l.idPedidoDet == id; });
    pedido.setValue(std::nullopt);
    pedido.setValue(std::move(p));
    auto r = co_await intentar(api_.eliminarLinea(id));
    if (r) {
        // A tick queued for this line must go too, or it would later be sent for a line that no
        // longer exists.
        PedidoColaMarcar::quitar(id);
        co_return;
    }
    avisarFalla(r);
    // La recarga trae de vuelta la línea que el servidor no quitó.
    co_await cargar();
}

QCoro::Task<> PedidoDetalleController::cambiarProveedorLinea(PedidoProveedorLinea linea) {
    if (proveedores.value().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Proveedor"), QStringLiteral("No hay proveedores disponibles"));
        co_return;
    }
    // A line without supplier counts as 0, so choosing "none" for it is no change and sends
    // nothing.
    const qint64 actual = linea.idProveedor.value_or(0);
    auto pregunta = preguntas.proveedor(proveedores.value(), actual);
    const auto elegido = co_await std::move(pregunta);
    if (!elegido || *elegido == actual) co_return;
    // Sends no quantity, just the supplier. The screen changes when the reply arrives, so a
    // failure leaves nothing to undo.
    auto peticion = api_.actualizarLinea(linea.idPedidoDet, std::nullopt, *elegido);
    auto r = co_await intentar(peticion);
    if (r)
        aplicarPedido(std::move(*r));
    else
        avisarFalla(r);
}

QCoro::Task<> PedidoDetalleController::editarEncabezado() {
    const auto p = pedido.value();
    if (!p) co_return;
    // The dialog calls this function to save, and the saving itself applies the reply. That is why
    // the dialog's result is not used below.
    GuardarEncabezadoPedido guardar = [this](std::pair<QString, QString> datos) {
        return guardarEncabezado_(std::move(datos));
    };
    auto pregunta = preguntas.encabezado(p->titulo, p->notas, std::move(guardar));
    co_await std::move(pregunta);
}

// Answers whether the dialog is done: false after a failure, or if the controller is already
// closed. The job given to the session captures the service, the id and the texts instead of this,
// so the request does not depend on the controller while it runs.
QCoro::Task<bool> PedidoDetalleController::guardarEncabezado_(std::pair<QString, QString> datos) {
    if (cerrado()) co_return false;
    const QString titulo = datos.first.trimmed();
    const QString notas = datos.second.trimmed();
    // A blank title ends here without a request, leaving the order as it was.
    if (titulo.isEmpty()) co_return true;
    // El cambio es de la sesión: si la pantalla se cierra mientras espera, sigue y el shell avisa.
    auto peticion = SesionUsuario::actual()->comprometer<PedidoProveedorDetalle>(
        QStringLiteral("Pedido.encabezado"),
        [&api = api_, idPedido = idPedido, titulo, notas] { return api.actualizarEncabezado(idPedido, titulo, notas); },
        avisoComprometido<PedidoProveedorDetalle>(QStringLiteral("Pedido"), QStringLiteral("Pedido actualizado"),
                                                  QStringLiteral("Pedido")));
    auto r = co_await intentar(peticion);
    if (!r) {
        avisarFalla(r);
        co_return false;
    }
    aplicarPedido(std::move(*r));
    co_return true;
}

// Nothing changes until the server answers. The state in its reply is what editable() reads, so
// the controls appear or go with it.
QCoro::Task<> PedidoDetalleController::cambiarEstado(QString estado) {
    auto peticion = api_.cambiarEstado(idPedido, estado);
    auto r = co_await intentar(peticion);
    if (r)
        aplicarPedido(std::move(*r));
    else
        avisarFalla(r);
}

void PedidoDetalleController::regresar() {
    AppNav::OpcionesFallback op;
    // The orders list is the fallback when there is no earlier screen to return to.
    op.fallbackRoute = QStringLiteral("/pedidos-proveedor");
    AppNav::popRouteOrFallback(op);
}

// --- Palomitas ---

void PedidoDetalleController::encolar_(const QList<PedidoProveedorLinea>& lineas, bool marcado) {
    for (const auto& l : lineas)
        PedidoColaMarcar::encolar(l.idPedidoDet, marcado);
    // Read again from the queue instead of adding the number of lines, since some of them may
    // already have been waiting.
    pendientes = PedidoColaMarcar::cuantas();
}

// Shows the tick first and then takes one of three ways: accepted, it leaves the queue; rejected,
// it is undone; with no network or no answer, it stays on screen and waits in the queue.
QCoro::Task<> PedidoDetalleController::marcarLinea(PedidoProveedorLinea linea, bool marcado) {
    const qint64 id = linea.idPedidoDet;
    auto esta = [id](const PedidoProveedorLinea& l) { return l.idPedidoDet == id; };
    cambiarLineas_(esta, [marcado](PedidoProveedorLinea& l) { l.marcado = marcado; });
    // With no network the request is skipped, so the user does not wait for it to fail.
    if (sinRed_()) {
        encolar_({linea}, marcado);
        co_return;
    }
    auto peticion = api_.marcarLinea(id, marcado);
    auto r = co_await intentar(peticion);
    if (r) {
        // Una palomita vieja en la cola ya no debe pisar esta.
        PedidoColaMarcar::quitar(id);
        pendientes = PedidoColaMarcar::cuantas();
    } else if (PedidoColaMarcar::esRechazo(r.fallo())) {
        // A rejected tick would be rejected again, so it is flipped back instead of queued.
        cambiarLineas_(esta, [marcado](PedidoProveedorLinea& l) { l.marcado = !marcado; });
        avisarFalla(r);
    } else {
        // Sin respuesta del servidor: la palomita espera en la cola.
        encolar_({linea}, marcado);
    }
}

// Ticks or unticks a group's lines, or the whole order when no group is given, with the same three
// outcomes as marcarLinea but a single request.
QCoro::Task<> PedidoDetalleController::marcarVarias(bool marcado, std::optional<PedidoProveedorGrupo> grupo) {
    const auto p = pedido.value();
    if (!p) co_return;
    const QList<PedidoProveedorLinea> lineas = grupo ? grupo->lineas : p->lineas;
    if (lineas.isEmpty()) co_return;
    // The change is made by id on the current order because the lines in grupo are copies.
    QSet<qint64> ids;
    for (const auto& l : lineas)
        ids.insert(l.idPedidoDet);
    cambiarLineas_([&ids](const PedidoProveedorLinea& l) { return ids.contains(l.idPedidoDet); },
                   [marcado](PedidoProveedorLinea& l) { l.marcado = marcado; });
    if (sinRed_()) {
        encolar_(lineas, marcado);
        co_return;
    }
    // The group travels as its supplier's id; nullopt stands for the whole order.
    auto peticion =
        api_.marcarPedido(idPedido, marcado, grupo ? std::optional<qint64>(grupo->idProveedor) : std::nullopt);
    auto r = co_await intentar(peticion);
    if (r) {
        // The queue must be emptied of these lines before aplicarPedido, which would otherwise lay
        // their old queued ticks over the reply.
        for (const auto& l : lineas)
            PedidoColaMarcar::quitar(l.idPedidoDet);
        aplicarPedido(std::move(*r));
    } else if (PedidoColaMarcar::esRechazo(r.fallo())) {
        avisarFalla(r);
        // The lines may have had different states before, say 3 ticked and 2 not, so no single
        // value can undo the change. Reading the order again restores each one.
        lanzar(cargar(), kOrigenPedidoDetalle);
    } else {
        // Queued line by line: the queue holds a tick per line id, not a request for the whole
        // group.
        encolar_(lineas, marcado);
    }
}

QCoro::Task<> PedidoDetalleController::enviarPendientes() {
    // With no network the queue is left as it is for the next reconnection.
    if (sinRed_()) co_return;
    // The callback takes the service's address instead of this, so sending a tick does not go
    // through the controller.
    auto* api = &api_;
    auto vuelta = PedidoColaMarcar::enviar(
        [api](qint64 id, bool marcado) -> QCoro::Task<> { co_await api->marcarLinea(id, marcado); });
    const PedidoColaMarcar::ResultadoEnvio r = co_await std::move(vuelta);
    // Counted after sending, because ticks that got no answer may still be waiting.
    pendientes = PedidoColaMarcar::cuantas();
    // Solo cuentan las que el servidor aceptó; las rechazadas siguen palomeadas en pantalla
    // hasta que se vuelva a leer el pedido.
    // Un aviso tapa al anterior: la cuenta y el motivo del rechazo van en el mismo.
    QStringList aviso;
    if (r.aceptadas > 0)
        aviso << QStringLiteral("Palomitas sincronizadas (") + QString::number(r.aceptadas) + u')';
    // Rejected ticks are still shown as ticked, so the order has to be read again. At start no
    // order is loaded yet and arrancar_ calls cargar right after, so a second read is not needed.
    const bool recargar = r.rechazadas > 0 && pedido.value();
    if (recargar && !r.motivoRechazo.isEmpty()) aviso << r.motivoRechazo;
    if (!aviso.isEmpty()) AppSnackbar::banner(kTituloPedido, aviso.join(u'\n'));
    if (recargar) co_await cargar();
}

// --- Salidas ---

QString PedidoDetalleController::contenidoTxt(const std::optional<PedidoProveedorGrupo>& grupo) const {
    // Uses the group's lines, or the whole order's if there is no group. With no order loaded the
    // text is empty, and validarContenido_ then stops the output.
    if (grupo) return contenidoTxtPedido(grupo->lineas);
    const auto& p = pedido.value();
    return p ? contenidoTxtPedido(p->lineas) : QString();
}

// The group's name tells its file from that of the full order, which uses "completo".
QString PedidoDetalleController::nombreArchivoTxt(const std::optional<PedidoProveedorGrupo>& grupo) const {
    return nombreArchivoTxtPedido(idPedido, grupo ? grupo->nombre : QStringLiteral("completo"));
}

// Gate for the three outputs that carry the text: TXT, file sharing and WhatsApp. It tells the
// user itself, so callers just return on false. Mail does not pass here, since it sends ids
// instead of this text.
bool PedidoDetalleController::validarContenido_(const QString& contenido) const {
    if (!contenido.trimmed().isEmpty()) return true;
    AppSnackbar::banner(QStringLiteral("Proveedor"),
                        QStringLiteral("No hay SKU/SKU proveedor válidos para generar el archivo"));
    return false;
}

QCoro::Task<> PedidoDetalleController::generarTxt(std::optional<PedidoProveedorGrupo> grupo) {
    const QString contenido = contenidoTxt(grupo);
    if (!validarContenido_(contenido)) co_return;
    // Content and file name come from the same grupo, so the name matches what is inside.
    auto tarea = VentaDocumentoSalidaService::generarTxtDesdeContenido(contenido, nombreArchivoTxt(grupo));
    co_await std::move(tarea);
}

QCoro::Task<> PedidoDetalleController::compartirTxtArchivo(std::optional<PedidoProveedorGrupo> grupo) {
    const QString contenido = contenidoTxt(grupo);
    if (!validarContenido_(contenido)) co_return;
    auto tarea = compartirTextoComoArchivo(contenido, nombreArchivoTxt(grupo));
    auto r = co_await intentar(tarea);
    if (r) co_return;
    // The log gets the detail of the failure, while the user sees a fixed sentence.
    qDebug().noquote() << QStringLiteral("pedido: compartir TXT falló: ") +
                              textoDeFallo(r.fallo(), QString(), TextoDeFallo::propio);
    avisarFallo(r, {.titulo = QStringLiteral("Compartir"),
                    .siNo = QStringLiteral("No se pudo compartir el archivo"),
                    .texto = TextoDeFallo::fijo});
}

QCoro::Task<> PedidoDetalleController::compartirWhatsApp(std::optional<PedidoProveedorGrupo> grupo) {
    const QString contenido = contenidoTxt(grupo);
    if (!validarContenido_(contenido)) co_return;
    const auto& p = pedido.value();
    const QString mensaje = QStringLiteral("Pedido: ") + (p ? p->titulo : QString()) + u'\n' + contenido;
    // A group with a phone opens WhatsApp on that number. Without a group, or with a blank phone,
    // it opens with just the text and no recipient.
    if (grupo && !grupo->telefono.trimmed().isEmpty()) {
        auto tarea = abrirWhatsAppDesdeTelefonoAlmacenado(grupo->telefono.trimmed(), mensaje);
        co_await std::move(tarea);
    } else {
        auto tarea2 = abrirWhatsAppConTexto(mensaje);
        co_await std::move(tarea2);
    }
}

QCoro::Task<> PedidoDetalleController::enviarCorreo(std::optional<PedidoProveedorGrupo> grupo) {
    // Un correo mal escrito o un envío fallido dejan el diálogo con lo escrito.
    GuardarTextoPedido guardar = [this, grupo](QString texto) { return mandarCorreo_(grupo, std::move(texto)); };
    auto pregunta = preguntas.correo(QStringLiteral("Enviar ") +
                                         (grupo ? grupo->nombre : QStringLiteral("pedido completo")),
                                     std::move(guardar));
    co_await std::move(pregunta);
}

namespace {
// El envío del correo con un valor, para dárselo al trabajo de la sesión.
QCoro::Task<bool> enviarCorreoPedido(ApiPedidoProveedorService& api, qint64 idPedido, QString correo,
                                     std::optional<qint64> idProveedor) {
    auto envio = api.enviarEmail(idPedido, std::move(correo), idProveedor);
    co_await std::move(envio);
    co_return true;
}
} // namespace

// Tells the dialog whether it is done. A blank address ends it without sending; one without "@", a
// failed request or a closed controller give false.
QCoro::Task<bool> PedidoDetalleController::mandarCorreo_(std::optional<PedidoProveedorGrupo> grupo, QString texto) {
    if (cerrado()) co_return false;
    const QString correo = texto.trimmed();
    if (correo.isEmpty()) co_return true;
    if (!correo.contains(u'@')) {
        AppSnackbar::banner(QStringLiteral("Correo"), QStringLiteral(u"Escribe un correo válido"));
        co_return false;
    }
    // El envío es de la sesión: si la pantalla se cierra mientras espera, sigue y el shell avisa.
    auto peticion = SesionUsuario::actual()->comprometer<bool>(
        QStringLiteral("Pedido.correo"),
        [&api = api_, idPedido = idPedido, correo,
         idProveedor = grupo ? std::optional<qint64>(grupo->idProveedor) : std::nullopt] {
            // Works with captured copies and the service, not with this; an empty idProveedor
            // means the full order.
            return enviarCorreoPedido(api, idPedido, correo, idProveedor);
        },
        avisoComprometido<bool>(QStringLiteral("Correo"), QStringLiteral("Pedido enviado a ") + correo,
                                QStringLiteral("Correo")));
    auto r = co_await intentar(peticion);
    if (!r) {
        avisarFalla(r, QStringLiteral("Correo"));
        co_return false;
    }
    AppSnackbar::banner(QStringLiteral("Correo"), QStringLiteral("Pedido enviado a ") + correo);
    co_return true;
}

// Packs a group for the goods intake screen: a map under "pedidoProveedor" with the order, the
// supplier and the lines. The keys are a contract with whoever reads them, so renaming one here
// breaks that side without a compile error.
QVariantMap PedidoDetalleController::argumentosIngreso(const PedidoProveedorGrupo& grupo) const {
    QVariantList lineas;
    for (const auto& l : grupo.lineas)
        lineas << QVariantMap{{QStringLiteral("idArticulo"), l.idArticulo},
                              {QStringLiteral("cantidad"), double(l.cantidad)},
                              {QStringLiteral("costoUnitario"), double(l.costoUnitario)}};
    // A supplier id of 0 or less travels as null: 7 stays 7, while the group without supplier
    // sends a null value instead of a made-up id.
    QVariantMap pedidoProveedor{{QStringLiteral("idPedido"), idPedido},
                                {QStringLiteral("idProveedor"), grupo.idProveedor > 0
                                                                    ? QVariant(grupo.idProveedor)
                                                                    : QVariant::fromValue(nullptr)},
                                {QStringLiteral("lineas"), lineas}};
    return QVariantMap{{QStringLiteral("pedidoProveedor"), pedidoProveedor}};
}

QCoro::Task<> PedidoDetalleController::ingresarGrupo(PedidoProveedorGrupo grupo) {
    // Waits until the intake route finishes; what it returns is dropped and the order is not read
    // again here.
    auto tarea = abrirYEsperar(kRutaIngreso, argumentosIngreso(grupo));
    co_await std::move(tarea);
}

} // namespace nuvra
