/*
 * Loads, filters, sorts and pages the sales history, and decides which rows may be joined. User
 * choices are written to observable properties, then recargar_ starts cargarHistorial, which asks
 * the server, mixes in the documents still pending on this device and replaces historial as a
 * whole. Pages are slices of that list in memory, so changing page, page size or order makes no
 * request. The flag cargando is shared by loading and stamping: a load asked for while it is set
 * is remembered and run after its release. New filter values must be in place before recargar_,
 * because the load copies them as it starts.
 */
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"

#include "core/navigation/app_nav.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/sync_engine.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/selector_cliente.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/historial_ventas/historial_ventas_busqueda.h"
#include "modulos/ventas/historial_ventas/tarjeta_historial.h"
#include "modulos/ventas/models/venta_factura_models.h"
#include "modulos/ventas/services/venta_timbrado_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace nuvra {

// Wires the stamping service to this controller through callbacks, in embedded instances too. They
// let it take cargando, ask whether the controller is closed, replace one row and request a
// reload.
HistorialVentasController::HistorialVentasController(OpcionesHistorialVentas opciones)
    : embebido(opciones.embebido) {
    AnfitrionTimbradoVenta anfitrion;
    // This is the same flag cargarHistorial tests, so a reload requested during a stamping step is
    // deferred and does not run alongside it.
    anfitrion.ocupado = [this](bool valor) { cargando = valor; };
    anfitrion.vivo = [this] { return sigueVivo_(); };
    anfitrion.alTimbrar = [this](qint64 idVenta, const VentaFacturaResultado& r) {
        aplicarResultadoFacturaEnLista(idVenta, r);
    };
    anfitrion.recargar = [this] { return cargarHistorial(); };
    timbrado_ = new VentaTimbradoService(std::move(anfitrion), this);
    // La pantalla y los pasos de timbrado también toman `cargando`; al soltarse, corre la
    // recarga que quedó pendiente.
    vigiaCargando_ = cargando.addNotifier([this] {
        // The notifier runs when the flag is set as well as when it is released, and only the
        // release matters here. Its handle is kept in a member because destroying a
        // QPropertyNotifier ends the subscription.
        if (!cargando.value()) alSoltarCarga_();
    });
    // Each start() on a running timer begins the wait again, so typing at 0, 200 and 400 ms gives
    // one timeout at about 750 ms.
    esperaBusqueda_.setSingleShot(true);
    esperaBusqueda_.setInterval(kEsperaBusquedaMs);
    connect(&esperaBusqueda_, &QTimer::timeout, this, [this] { alVencerBusqueda_(); });
}

HistorialVentasController::~HistorialVentasController() = default;

void HistorialVentasController::onInit() {
    // An embedded instance stops here: no search listener, no first load, and no hooks on the sync
    // engine or the company context.
    if (embebido) return;
    escuchaBusqueda_ = connect(&txtBusqueda, &TextoEditable::textoCambiado, this, [this] { onTextoBusquedaCambiado_(); });
    lanzar(inicializarPantalla_(), QStringLiteral("HistorialVentas"));
    // Lo que la lista muestra como "pendiente de subir" se pone al día cuando una corrida
    // del motor lo sube, sin salir y volver.
    if (auto* motor = buscarSiExiste<SyncEngine>()) {
        connect(motor, &SyncEngine::filasSubidas, this, [this] {
            if (cerrando) return;
            // An upload changes what the user sees only if some row is still marked as local; with
            // no such row, the signal causes no request.
            const QList<VentaDocumentoResumen> filas = historial.value();
            if (std::any_of(filas.cbegin(), filas.cend(),
                            [](const VentaDocumentoResumen& r) { return r.esLocal; }))
                recargar_();
        });
    }
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step is stored in the company service and may be called after this controller is
        // gone. The QPointer is then null and the step does nothing.
        QPointer<HistorialVentasController> yo(this);
        empresa->ponerPaso(PasoEmpresa::historialVentas, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargarHistorial();
        });
    }
}

// Closing sets cerrando first, so later timer, text and sync callbacks return early. Clearing
// recargaPendiente_ keeps a later release of cargando from starting another load.
void HistorialVentasController::onClose() {
    cerrando = true;
    recargaPendiente_ = false;
    esperaBusqueda_.stop();
    // The connection is made only by a non-embedded onInit; otherwise it is a default one, which
    // tests false.
    if (escuchaBusqueda_) disconnect(escuchaBusqueda_);
    if (!embebido)
        if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::historialVentas);
}

// Edits a copy and assigns the whole list back, since the property notifies its observers only on
// assignment. An id that is not in the list leaves the property untouched, and the replaced row
// keeps its position.
void HistorialVentasController::aplicarResultadoFacturaEnLista(qint64 idVenta,
                                                               const VentaFacturaResultado& r) {
    QList<VentaDocumentoResumen> lista = historial.value();
    for (auto& fila : lista) {
        if (fila.idVenta != idVenta) continue;
        fila = aplicarResultadoFacturaEnHistorial(fila, r);
        historial = std::move(lista);
        return;
    }
}

// The stamping flow runs inside timbrado_ and comes back through the constructor's callbacks. In
// an embedded instance its reload request ends at once in cargarHistorial.
QCoro::Task<bool>
HistorialVentasController::facturarDocumentoPorId(qint64 idVenta,
                                                  std::optional<SeleccionTimbradoCfdi> seleccionInicial) {
    return timbrado_->facturarDocumentoPorId(idVenta, std::move(seleccionInicial));
}

QCoro::Task<bool>
HistorialVentasController::iniciarFacturacion(VentaDocumentoResumen documento,
                                              std::optional<qint64> idClienteReceptor,
                                              std::optional<SeleccionTimbradoCfdi> seleccionInicial) {
    return timbrado_->iniciarFacturacion(std::move(documento), idClienteReceptor,
                                         std::move(seleccionInicial));
}

QCoro::Task<> HistorialVentasController::previaFactura(VentaDocumentoResumen fila,
                                                       std::optional<qint64> idClienteReceptor) {
    return timbrado_->previaFactura(std::move(fila), idClienteReceptor);
}

bool HistorialVentasController::previaEnCurso() const {
    return timbrado_->previaEnCurso();
}

// The pending mark is cleared before the load is scheduled. That load also releases cargando when
// it ends and comes back here; with the mark still set, it would reload without end.
void HistorialVentasController::alSoltarCarga_() {
    if (!recargaPendiente_ || cerrando) return;
    recargaPendiente_ = false;
    // Fuera del aviso del cambio: la carga vuelve a escribir `cargando`.
    QTimer::singleShot(0, this, [this] { lanzar(cargarHistorial(), QStringLiteral("HistorialVentas")); });
}

// Builds the new list in local variables and assigns historial only near the end. A failure that
// stops the load therefore leaves the previous list on screen.
QCoro::Task<> HistorialVentasController::cargarHistorial() {
    if (embebido || cerrando) co_return;
    // There is no suspension point between this test and taking the flag below, so two calls on
    // the same thread cannot both get past it.
    if (cargando.value()) {
        recargaPendiente_ = true;
        co_return;
    }
    // Nothing further down resets cargando by hand. Its release depends on this guard leaving
    // scope, on the early co_return paths as well, and that release is what starts a pending load.
    const BanderaOcupado ocupado(cargando);
    const std::optional<Cliente> cliente = clienteFiltro.value();
    // One copy of the filters serves both the server request and the local check. Taken before the
    // first co_await, it keeps a filter changed halfway from mixing two criteria in one list; that
    // change asks for its own load, which stays pending.
    const FiltroLocalHistorial c{filtroTipo.value(),
                                   filtroEstado.value(),
                                   filtroCreditoPendiente.value(),
                                   filtroFacturado.value(),
                                   cliente ? cliente->idCliente : std::nullopt,
                                   textoBusqueda.value(),
                                   ordenarPorFolio.value()};
    FiltrosHistorialVentas f;
    f.tipoDocumento = c.tipo;
    f.estadoDocumento = c.estado;
    // The single credit switch becomes three server conditions: credit as payment form, a pending
    // collection state and an outstanding balance.
    if (c.creditoPendiente) {
        f.formaPago = textoFormaPagoVenta(FormaPagoVenta::credito);
        f.estadoCobro = QStringLiteral("PENDIENTE");
        f.soloConSaldo = true;
    }
    f.buscar = c.texto;
    // With no client selected the server filter carries 0, while the local filter keeps the empty
    // optional.
    f.idCliente = c.idCliente.value_or(0);
    f.ordenarPorFolio = c.porFolio;
    f.soloFacturadas = c.facturado;
    const ComoAvisarFallo aviso{.siNo = QStringLiteral("No se pudo cargar historial"),
                                .texto = TextoDeFallo::fijo,
                                .comoError = true};
    auto tareaDelServidor = buscar<ApiVentasService>().obtenerHistorial(f);
    auto delServidor = co_await intentar(tareaDelServidor);
    // Sin servidor la lista sigue con los documentos del equipo, sin aviso.
    if (!delServidor && !delServidor.falloDe<ErrorHttp>()) {
        avisarFallo(delServidor, aviso);
        co_return;
    }
    // After an HTTP failure this is an empty list, so the merge below is left with the device's
    // documents alone.
    QList<VentaDocumentoResumen> servidor = std::move(delServidor).valorO({});
    // The condition is applied again to the reply: with the invoiced filter on, a row without a
    // stamped invoice does not reach the list even if the server sent it.
    if (c.facturado) servidor.removeIf([](const VentaDocumentoResumen& r) { return !r.tieneFacturaTimbrada(); });

    QList<VentaDocumentoResumen> lista;
    if (auto* offline = buscarSiExiste<OfflineVentaRepository>()) {
        const auto pendientes = co_await intentar(offline->listarPendientesComoResumen());
        if (!pendientes) {
            avisarFallo(pendientes, aviso);
            co_return;
        }
        // Reading the rows is wrapped as a whole: if one fails, the load stops with a notice and
        // no partial list is shown.
        const auto locales = intentarAhora([&] {
            QList<VentaDocumentoResumen> delEquipo;
            for (const Json& j : *pendientes) {
                // El lector del servidor no conoce las marcas locales: todos estos son del equipo.
                VentaDocumentoResumen r = VentaDocumentoResumen::fromJson(j);
                r.esLocal = true;
                r.localId = json::leerTextoOpcional(j, "localId");
                // The server cannot filter documents it has not received, so the same criteria are
                // checked here.
                if (pasaFiltroLocalHistorial(r, c)) delEquipo.push_back(std::move(r));
            }
            return delEquipo;
        });
        if (!locales) {
            avisarFallo(locales, aviso);
            co_return;
        }
        lista = mezclarLocalesHistorial(*locales, servidor);
    } else {
        lista = std::move(servidor);
    }
    // This assignment has to come before the next two steps, as both the pruning and totalPaginas
    // read historial.
    historial = ordenarHistorial(lista, c.porFolio);
    podarSeleccionUnirTrasCarga_();
    // A shorter list can leave the current page past the end. On page 5 with 50 rows per page, a
    // reload that brings 120 rows gives 3 pages, so the page becomes 3.
    if (pagina.value() > totalPaginas()) pagina = totalPaginas();
}

// Filters, search text and saved preferences stay as they are in memory; unlike the first start,
// nothing is read again from the preference store.
QCoro::Task<> HistorialVentasController::recargarAlEntrarRuta() {
    auto consulta = esAdministrador_();
    const bool admin = co_await std::move(consulta);
    esAdministrador = admin;
    pagina = 1;
    co_await cargarHistorial();
}

// Preferences are read before loading because the order by folio is part of the request and also
// decides the final sort.
QCoro::Task<> HistorialVentasController::inicializarPantalla_() {
    auto consulta = esAdministrador_();
    const bool admin = co_await std::move(consulta);
    esAdministrador = admin;
    cargarPreferenciaPorPagina_();
    cargarPreferenciaOrdenFolio_();
    co_await cargarHistorial();
}

// Starts the load without waiting for it. Several calls during a running load end up as one
// pending reload.
void HistorialVentasController::recargar_() {
    lanzar(cargarHistorial(), QStringLiteral("HistorialVentas"));
}

void HistorialVentasController::cargarPreferenciaPorPagina_() {
    const std::optional<qint64> v = AlmacenPreferencias::actual().entero(QString::fromLatin1(kClavePorPagina));
    // Otro valor guardado queda en el almacén hasta que el usuario elija un tamaño.
    porPagina = (v && (*v == 10 || *v == 20 || *v == 50)) ? int(*v) : 50;
}

void HistorialVentasController::cargarPreferenciaOrdenFolio_() {
    ordenarPorFolio = AlmacenPreferencias::actual().booleano(QString::fromLatin1(kClaveOrdenFolio)).value_or(false);
}

void HistorialVentasController::guardarPreferenciaPorPagina_() {
    ignorarFallo(intentarAhora([&] {
                     AlmacenPreferencias::actual().ponerEntero(QString::fromLatin1(kClavePorPagina), porPagina.value());
                 }),
                 "sin guardar, el tamaño sigue en memoria");
}

QCoro::Task<> HistorialVentasController::guardarPreferenciaOrdenFolio_() {
    ignorarFallo(intentarAhora([&] {
                     AlmacenPreferencias::actual().ponerBool(QString::fromLatin1(kClaveOrdenFolio),
                                                             ordenarPorFolio.value());
                 }),
                 "sin guardar, el orden sigue en memoria");
    co_return;
}

// The flag follows the raw text at once, so a single space already counts as text, while the query
// waits for the timer.
void HistorialVentasController::onTextoBusquedaCambiado_() {
    if (cerrando) return;
    hayTextoBusqueda = !txtBusqueda.texto().isEmpty();
    esperaBusqueda_.start();
}

void HistorialVentasController::alVencerBusqueda_() {
    if (cerrando) return;
    const QString texto = txtBusqueda.texto().trimmed();
    // Compares the trimmed text with the last one applied: going from "ana" to "ana " neither
    // reloads nor returns to the first page.
    if (texto == textoBusqueda.value()) return;
    textoBusqueda = texto;
    pagina = 1;
    recargar_();
}

void HistorialVentasController::limpiarTextoBusqueda() {
    if (cerrando) return;
    // Stopped first, so that a term typed just before does not get applied after the clearing.
    esperaBusqueda_.stop();
    // Both must be empty to skip the work. The box may hold text not yet applied, or be empty
    // while the previous term still filters the list.
    if (txtBusqueda.texto().isEmpty() && textoBusqueda.value().isEmpty()) return;
    txtBusqueda.ponerTexto(QString());
    textoBusqueda = QString();
    hayTextoBusqueda = false;
    pagina = 1;
    recargar_();
}

// The client filter and the search text are not touched; they have their own clearing methods.
void HistorialVentasController::limpiarFiltros() {
    vistaCinta = false;
    filtroTipo = QString();
    filtroEstado = QString();
    filtroCreditoPendiente = false;
    filtroFacturado = false;
    pagina = 1;
    recargar_();
}

// The chosen state survives a change of type, so ABIERTA picked under one type still applies to
// the next. The credit and invoiced filters are dropped.
void HistorialVentasController::cambiarFiltroTipo(const QString& tipo) {
    vistaCinta = false;
    filtroTipo = tipo;
    filtroCreditoPendiente = false;
    filtroFacturado = false;
    pagina = 1;
    recargar_();
}

// Leaves the type and the invoiced filter as they were. After the pending credit filter, choosing
// a state turns credit off but the type remains set to sale.
void HistorialVentasController::cambiarFiltroEstado(const QString& estado) {
    filtroEstado = estado;
    filtroCreditoPendiente = false;
    pagina = 1;
    recargar_();
}

// Pending credit fixes the type to sale and clears the state, so an earlier choice of either does
// not narrow the result.
void HistorialVentasController::activarFiltroCreditoPendiente() {
    vistaCinta = false;
    filtroTipo = textoTipoDocumentoVenta(TipoDocumentoVenta::venta);
    filtroEstado = QString();
    filtroCreditoPendiente = true;
    filtroFacturado = false;
    pagina = 1;
    recargar_();
}

void HistorialVentasController::activarFiltroFacturado() {
    vistaCinta = false;
    filtroTipo = QString();
    filtroCreditoPendiente = false;
    filtroFacturado = true;
    pagina = 1;
    recargar_();
}

// Filters and loaded rows are kept, so no reload is needed. Choosing a type, credit or invoiced,
// or clearing the filters, leaves this view.
void HistorialVentasController::activarVistaCinta() {
    vistaCinta = true;
}

void HistorialVentasController::cambiarPorPagina(int tamano) {
    if (tamano != 10 && tamano != 20 && tamano != 50) return;
    porPagina = tamano;
    // The old page number would point to other rows: page 3 starts at index 40 with 20 per page,
    // but at index 100 with 50.
    pagina = 1;
    guardarPreferenciaPorPagina_();
}

void HistorialVentasController::paginaSiguiente() {
    if (pagina.value() < totalPaginas()) pagina = pagina.value() + 1;
}

void HistorialVentasController::paginaAnterior() {
    if (pagina.value() > 1) pagina = pagina.value() - 1;
}

// Sorts the rows already loaded again. Asking for the current order returns before the preference
// is written or the page is changed.
QCoro::Task<> HistorialVentasController::cambiarOrdenPorFolio(bool porFolio) {
    if (porFolio == ordenarPorFolio.value()) co_return;
    ordenarPorFolio = porFolio;
    auto guardado = guardarPreferenciaOrdenFolio_();
    co_await std::move(guardado);
    pagina = 1;
    historial = ordenarHistorial(historial.value(), ordenarPorFolio.value());
}

QCoro::Task<> HistorialVentasController::abrirFiltroCliente(QWidget* contexto) {
    SelectorCliente::Opciones op;
    op.permitirAltaRapida = false;
    op.titulo = QStringLiteral("Filtrar por cliente");
    auto dialogo = SelectorCliente::mostrarDialogo(contexto, op);
    const std::optional<Cliente> elegido = co_await std::move(dialogo);
    // Closing the dialog without a choice keeps the current client; removing it is the job of
    // limpiarFiltroCliente.
    if (!elegido) co_return;
    aplicarFiltroCliente(*elegido);
}

void HistorialVentasController::aplicarFiltroCliente(const Cliente& cliente) {
    clienteFiltro = cliente;
    pagina = 1;
    recargar_();
}

void HistorialVentasController::limpiarFiltroCliente() {
    if (!clienteFiltro.value()) return;
    clienteFiltro = std::nullopt;
    pagina = 1;
    recargar_();
}

void HistorialVentasController::volverAtras() {
    AppNav::popRouteOrFallback({.result = {}, .fallbackRoute = QStringLiteral("/"), .clearStack = false});
}

QColor HistorialVentasController::colorFondoTarjetaHistorial(const VentaDocumentoResumen& r) const {
    auto& s = buscar<AppSettingsService>();
    // The colours are filled in by position, so this order has to follow the field order of the
    // struct. They are read on each call, so the next call picks up a change in settings.
    const ColoresTarjetaHistorial colores{s.historialTarjetaCanceladaArgb.value(),
                                          s.historialTarjetaCotizacionArgb.value(),
                                          s.historialTarjetaFacturaCanceladaArgb.value(),
                                          s.historialTarjetaUnidaArgb.value(),
                                          s.historialTarjetaVentaContadoArgb.value(),
                                          s.historialTarjetaVentaCreditoArgb.value(),
                                          s.historialTarjetaVentaFacturadaArgb.value()};
    return fondoLegibleTarjetaHistorial(QColor::fromRgba(
        argbFondoTarjetaHistorial(colores, r.tipoDocumento, r.estadoDocumento, r.estadoCobro, r.estadoFactura,
                                  r.formaPago, r.tieneUnionGenerada(), r.puedeDescargarCfdi())));
}

// Rounds up: with 50 per page, 100 rows give 149 / 50 = 2 pages and 101 rows give 150 / 50 = 3. An
// empty list counts as one page, which keeps the page clamp after a load from going down to 0.
int HistorialVentasController::totalPaginas() const {
    const qsizetype n = historial.value().size();
    const int tam = qMax(1, porPagina.value());
    if (n == 0) return 1;
    return int((n + tam - 1) / tam);
}

// Cuts the current page out of the full list. With 120 rows, 50 per page and page 3, it starts at
// index 100 and returns the last 20; a page outside the list returns nothing.
QList<VentaDocumentoResumen> HistorialVentasController::historialPagina() const {
    const QList<VentaDocumentoResumen>& todos = historial.value();
    const qsizetype tam = qMax(1, porPagina.value());
    const qsizetype desde = qsizetype(pagina.value() - 1) * tam;
    if (desde < 0 || desde >= todos.size()) return {};
    return todos.mid(desde, qMin(tam, todos.size() - desde));
}

std::optional<QString> HistorialVentasController::tipoDocumentoUnirActivo() const {
    const DocumentosSeleccionUnir& docs = documentosSeleccionUnir.value();
    if (docs.isEmpty()) return std::nullopt;
    return docs.first().second.tipoDocumento.toUpper();
}

// A credit sale can be joined only while it is uninvoiced and unpaid, so its balance must still
// match its total. With a total of 500.00, a balance of 450.00 is rejected; the 0.01 margin
// absorbs decimal rounding.
bool HistorialVentasController::esVentaCreditoUnible_(const VentaDocumentoResumen& r) {
    return r.esCreditoPendiente() && r.estadoDocumento.toUpper() != u"CANCELADA" && !r.tieneFacturaTimbrada() &&
           r.uuidCfdi.trimmed().isEmpty() && std::abs(r.saldoPendiente - r.total) <= 0.01;
}

bool HistorialVentasController::esCotizacionAbiertaUnible_(const VentaDocumentoResumen& r) {
    return tipoDocumentoVentaDeTexto(r.tipoDocumento) == TipoDocumentoVenta::cotizacion && r.estadoDocumento.toUpper() == u"ABIERTA" &&
           !r.tieneVentaGenerada();
}

bool HistorialVentasController::elegibleConTipo_(const VentaDocumentoResumen& r,
                                                 const std::optional<QString>& tipoActivo) {
    // Documents that exist only on this device, or have no positive id, cannot be joined.
    if (r.esLocal || r.idVenta < 1) return false;
    const QString tipo = r.tipoDocumento.toUpper();
    // Joined documents must share one type. The active type has to arrive in upper case, because
    // only the row's type is converted here.
    if (tipoActivo && tipo != *tipoActivo) return false;
    // Whatever is not a quotation is held to the credit sale rules.
    return tipoDocumentoVentaDeTexto(tipo) == TipoDocumentoVenta::cotizacion ? esCotizacionAbiertaUnible_(r) : esVentaCreditoUnible_(r);
}

// With nothing marked there is no active type, so an open quotation or a credit sale can equally
// begin the selection.
bool HistorialVentasController::documentoElegibleParaUnir(const VentaDocumentoResumen& r) const {
    return elegibleConTipo_(r, tipoDocumentoUnirActivo());
}

// Brings the marked documents into line with the list just loaded. Rows still eligible get their
// fresh data, those no longer eligible are unmarked, and modoSeleccionUnir is left as it was.
void HistorialVentasController::podarSeleccionUnirTrasCarga_() {
    const QList<qint64> ids = idsSeleccionUnir.value();
    if (ids.isEmpty()) return;
    // The map points into the elements of historial, so the property must not be reassigned while
    // the map is in use.
    QHash<qint64, const VentaDocumentoResumen*> porId;
    const QList<VentaDocumentoResumen>& lista = historial.value();
    for (const auto& r : lista)
        porId.insert(r.idVenta, &r);
    DocumentosSeleccionUnir docs = documentosSeleccionUnir.value();
    QList<qint64> quedan;
    for (const qint64 id : ids) {
        const auto it = porId.constFind(id);
        if (it == porId.constEnd()) {
            // Absence does not prove the document changed: a filter may simply be hiding it.
            // Keeping the id lets the user mark documents across different searches.
            quedan.push_back(id);
            continue;
        }
        // La elegibilidad se mide con lo que sigue marcado en ese momento.
        const std::optional<QString> tipoActivo =
            docs.isEmpty() ? std::nullopt : std::optional<QString>(docs.first().second.tipoDocumento.toUpper());
        if (elegibleConTipo_(**it, tipoActivo)) {
            quedan.push_back(id);
            for (auto& d : docs)
                if (d.first == id) d.second = **it;
        } else {
            // Removing it here also affects the ids still to be checked: if it was the first one
            // marked, the next remaining document sets the active type.
            docs.removeIf([id](const QPair<qint64, VentaDocumentoResumen>& d) { return d.first == id; });
        }
    }
    documentosSeleccionUnir = docs;
    idsSeleccionUnir = quedan;
}

// Tries the sources in order and stops at the first that answers: the capabilities service, the
// role saved with the session and, only if that is blank, the profile request.
QCoro::Task<bool> HistorialVentasController::esAdministrador_() {
    if (buscarSiExiste<CapacidadesService>()) {
        const AppCapacidades caps = CapacidadesService::deSesion();
        co_return caps.esAdministrador() || caps.esSuperAdmin();
    }
    QString rol;
    if (auto* sesion = buscarSiExiste<AuthSessionStore>()) rol = sesion->leerRolUsuario().value_or(QString());
    if (rol.trimmed().isEmpty()) {
        if (auto* auth = buscarSiExiste<AuthRepository>()) {
            // Sin perfil, sin rol: no es administrador salvo que lo diga el rol guardado.
            const auto perfil = co_await intentar(auth->obtenerPerfil());
            rol = perfil ? perfil->rol : QString();
        }
    }
    // A role that is still blank is replaced by a fixed one, so the capabilities are worked out
    // from an explicit role.
    const QString r = rol.trimmed();
    const AppCapacidades caps =
        CapacidadesService::deSesion(r.isEmpty() ? QStringLiteral("INSTALADOR") : r);
    co_return caps.esAdministrador();
}

} // namespace nuvra
