/*
 * Loads and keeps the figures of the home screen and carries out its two cash writes, the money
 * delivery and the team cut. onInit starts the user data at once and, when a frame ends,
 * alEntrarAInicioAsync, which reads capabilities before figures because they decide what may be
 * requested. Reads go through intentar, so a failure mostly ends as zero or an empty list, and the
 * vuelta counters drop answers that a newer call has overtaken. Writes run in the session under a
 * key from clavesCaja and refresh the figures on success.
 */
#include "modulos/home/home_controller.h"

#include "core/auth/ganchos_sesion.h"
#include "core/formato/formato_moneda.h"
#include "core/ids/uuid.h"
#include "core/network/claves_en_duda.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/sync_engine.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "core/update/app_update_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "marco/aplicacion.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "marco/sesion_usuario.h"
#include "marco/texto_editable.h"
#include "services/api_cliente_service.h"
#include "services/api_garantia_compostura_service.h"
#include "services/api_licencia_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <cmath>

namespace nuvra {

namespace {

const QString kOrigenHome = QStringLiteral("HomeController");

// Más de 0.009 cuenta como presente.
constexpr double kUmbralMonto = 0.009;

// Both sums over payments compare against upper-case literals, so " abono " has to arrive here as
// "ABONO" to be counted.
QString tipoNormalizado(const VentaAbono& a) {
    return a.tipoMovimiento.trimmed().toUpper();
}

// El aviso de un fallo de caja: el detalle de la petición o el texto del error.
ComoAvisarFallo avisoFalloCaja(const QString& titulo, const QString& prefijo) {
    return {.titulo = titulo,
            .siNo = QStringLiteral("Error desconocido"),
            .texto = TextoDeFallo::tecnicoDePeticion,
            .textoPropio = true,
            .prefijo = prefijo};
}

// Las claves de la caja son de la sesión, no de la pantalla: el reintento de una entrega o
// de un corte cuyo desenlace quedó incierto lleva la misma aunque el inicio se haya cerrado.
// Al cerrar la sesión se olvidan con las demás: eran de quien salió.
ClavesEnDuda& clavesCaja() {
    // One set serves both writes; their signatures start with "entrega" or "corte", so a delivery
    // and a cut cannot share a key.
    static ClavesEnDuda claves = ClavesEnDuda::deSesion(QStringLiteral("caja"));
    return claves;
}

// El desenlace sin pantalla de una escritura de caja: el de lo comprometido, con la falla dicha
// como la de caja (su título y su prefijo).
template <class T>
TrabajoComprometido::SinPantalla<T> sinPantallaCaja(std::function<void(const T&)> hecho, QString tituloPendiente,
                                                    QString titulo, QString prefijo) {
    auto sinPantalla = avisoComprometido<T>(std::move(hecho), std::move(tituloPendiente));
    // Only the failure branch is replaced; the success and pending notices stay as
    // avisoComprometido built them. A cancellation caused by closing shows nothing.
    sinPantalla.fallo = [titulo, prefijo](std::exception_ptr e) {
        if (!esCancelacionPorCierre(e)) avisarFallo(e, avisoFalloCaja(titulo, prefijo));
    };
    return sinPantalla;
}

// Una petición al servicio de ventas como tarea: si el servicio falta, la falla llega al
// esperarla, como la de la petición.
template <class F> auto pedirAVentas(F pedir) -> decltype(pedir(std::declval<ApiVentasService&>())) {
    // pedir is taken by value, so it and its captures, such as the filters of cargarAbonosHoy,
    // live in this coroutine's frame until the request ends.
    auto tarea = pedir(buscar<ApiVentasService>());
    co_return co_await std::move(tarea);
}

// Shared by the on-screen and off-screen outcomes of a cut so both say the same: folio 42 gives
// "Corte #42 registrado".
QString avisoCorteRegistrado(const CorteCaja& corte) {
    return QStringLiteral("Corte #") + QString::number(corte.folio) + QStringLiteral(" registrado");
}

} // namespace

HomeController::HomeController()
    : busqueda_(new TextoEditable(QString(), this)) {}

HomeController::~HomeController() = default;

void HomeController::onInit() {
    connect(busqueda_, &TextoEditable::textoCambiado, this,
            [this](const QString& texto) { busquedaUsuarioCaja = texto; });
    // El cambio de empresa solo recarga las cifras del periodo.
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step looks the controller up when it runs instead of capturing this, so a company
        // change after the controller has left the registry does nothing.
        empresa->ponerPaso(PasoEmpresa::home, [](qint64) -> QCoro::Task<> {
            if (auto* h = buscarSiExiste<HomeController>()) co_await h->cargarResumenVentasHoy();
        });
    }
    // Not awaited: the name and profile load while the entry sequence below goes its own way, and
    // both may write capacidades.
    lanzar(cargarDatosUsuario_(), kOrigenHome);
    AplicacionNuvra::alTerminarFotograma(this, [this] {
        // a mano: el fotograma llega por el ciclo de eventos, cuando el inicio pudo cerrarse.
        if (!cerrado()) lanzar(alEntrarAInicioAsync(), kOrigenHome);
    });
}

void HomeController::onClose() {
    // Undoes what onInit set up: the company step and the text connection, so neither reaches a
    // closed controller.
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::home);
    busqueda_->disconnect(this);
}

QCoro::Task<> HomeController::cargarDatosUsuario_() {
    auto* sesion = buscarSiExiste<AuthSessionStore>();
    QString nombre;
    std::optional<QString> rol;
    if (sesion) {
        // The nickname of the record wins. Otherwise the second element of the list is used, hence
        // the size above 1; with a single element the name stays empty.
        if (const auto datos = sesion->datosUsuarioRecord(); datos && !datos->nickname.isEmpty()) {
            nombre = datos->nickname;
        } else if (const auto lista = sesion->datosUsuarioLista(); lista && lista->size() > 1) {
            nombre = lista->at(1).toString();
        }
        rol = sesion->leerRolUsuario();
    }
    nombreUsuario = nombre;
    if (auto* caps = buscarSiExiste<CapacidadesService>()) {
        auto tarea = caps->cargarMisCapacidades(rol);
        // A failed capability read ends the whole load here, without asking for the profile; the
        // earlier capabilities remain. A missing service, in contrast, still goes on to the
        // profile.
        auto leidas = co_await intentar(tarea);
        if (!leidas) co_return;
        capacidades = std::move(leidas).valor();
    }
    auto perfil = cargarPerfil_();
    const auto leido = co_await intentar(perfil);
    ignorarFallo(leido, "sin perfil se quedan el nombre y las capacidades que ya hay");
}

// Lets its failures out: cargarDatosUsuario_ wraps the call in intentar and ignores them.
QCoro::Task<> HomeController::cargarPerfil_() {
    auto* repo = buscarSiExiste<AuthRepository>();
    if (!repo) co_return;
    auto tareaPerfil = repo->obtenerPerfil();
    const PerfilUsuario perfil = co_await std::move(tareaPerfil);
    // The role is stored before the capabilities are read again, so a later refrescarCapacidades,
    // which takes the role from the store, starts from the one the server just gave.
    if (auto* s = buscarSiExiste<AuthSessionStore>()) s->guardarRolUsuario(perfil.rol);
    if (auto* caps = buscarSiExiste<CapacidadesService>()) {
        auto tarea = caps->cargarMisCapacidades(perfil.rol);
        const AppCapacidades c = co_await std::move(tarea);
        capacidades = c;
    }
}

QCoro::Task<> HomeController::alEntrarAInicioAsync() {
    // Capabilities must be in place first: the figures and the three alert loads below check them
    // before requesting anything, and old ones would hide or clear data.
    auto tareaCaps = refrescarCapacidades();
    co_await std::move(tareaCaps);
    auto tareaResumen = cargarResumenVentasHoy();
    co_await std::move(tareaResumen);
    // From here nothing is awaited, so a slow alert request does not hold back the others, the
    // update check or the synchronisation.
    lanzar(cargarAlertasListaSat(), kOrigenHome);
    lanzar(cargarAlertasLicencias(), kOrigenHome);
    lanzar(cargarVencidasGarantiasComposturas(), kOrigenHome);
    buscarActualizacion_();
    sincronizar_();
}

QCoro::Task<> HomeController::refrescarCapacidades() {
    auto* caps = buscarSiExiste<CapacidadesService>();
    if (!caps) co_return;
    std::optional<QString> rol;
    // Without a session store the role stays empty and the service receives nullopt.
    if (auto* s = buscarSiExiste<AuthSessionStore>()) rol = s->leerRolUsuario();
    auto tarea = caps->cargarMisCapacidades(rol);
    auto leidas = co_await intentar(tarea);
    // Si no se dejan leer, se quedan las que había.
    if (leidas) capacidades = std::move(leidas).valor();
}

bool HomeController::puedeVerCifras_() const {
    // Either capability is enough. Without both, cargarResumenVentasHoy asks only for the cash
    // delivery.
    const AppCapacidades c = capacidades.value();
    return c.puedeTabVenta() || c.puedeCobranza();
}

QCoro::Task<> HomeController::cargarResumenVentasHoy() {
    // Each call takes a number and continues only while it is the latest. If call 1 is still
    // waiting when call 2 starts, the counter holds 2 and call 1 leaves at its next check without
    // writing.
    const quint64 vuelta = ++vueltaResumen_;
    const auto vigente = [this, vuelta] { return vueltaResumen_ == vuelta; };
    // Clears figures left from earlier capabilities, then still loads the delivery, which is the
    // user's own cash and does not depend on this permission.
    if (!puedeVerCifras_()) {
        totalContadoHoy = 0;
        totalCreditoHoy = 0;
        totalDocumentosHoy = 0;
        cobradoresHoy = QList<VentaHoyCobrador>{};
        cajaEquipo = std::nullopt;
        auto tareaEntrega = cargarEntregaCajaHoy();
        co_await std::move(tareaEntrega);
        co_return;
    }
    auto tarea = pedirAVentas([](ApiVentasService& api) { return api.obtenerResumenVentasHoy(); });
    // The outcome is checked for age before it is looked at, so even the failure of an overtaken
    // call cannot set newer figures to zero.
    const auto leido = co_await intentar(tarea);
    if (!vigente()) co_return;
    if (leido) {
        totalContadoHoy = leido->totalContado;
        totalCreditoHoy = leido->totalCredito;
        totalDocumentosHoy = leido->totalDocumentos;
        cobradoresHoy = leido->porCobrador;
    } else {
        // Sin resumen, las cifras en cero.
        totalContadoHoy = 0;
        totalCreditoHoy = 0;
        totalDocumentosHoy = 0;
        cobradoresHoy = QList<VentaHoyCobrador>{};
    }
    // The remaining loads run one after another with a check between them, so an overtaken call
    // stops sending requests; the newer one makes them itself. Each load also has its own counter,
    // because it can be overtaken separately.
    auto tareaEntrega = cargarEntregaCajaHoy();
    co_await std::move(tareaEntrega);
    if (!vigente()) co_return;
    auto tareaEquipo = cargarCajaEquipoHoy();
    co_await std::move(tareaEquipo);
    if (!vigente()) co_return;
    auto tareaAbonos = cargarAbonosHoy();
    co_await std::move(tareaAbonos);
}

QCoro::Task<> HomeController::cargarEntregaCajaHoy() {
    const quint64 vuelta = ++vueltaEntrega_;
    auto tarea = pedirAVentas([](ApiVentasService& api) { return api.obtenerEntregaCajaHoy(); });
    auto leida = co_await intentar(tarea);
    if (vueltaEntrega_ != vuelta) co_return;
    // A failed read applies a default-constructed summary, replacing the earlier figures instead
    // of leaving them on display.
    aplicarEntregaCaja(std::move(leida).valorO(EntregaCajaResumen{}));
}

// Takes both the daily read and the server's answer to a registered delivery, so the two paths
// update the same set of figures.
void HomeController::aplicarEntregaCaja(const EntregaCajaResumen& r) {
    cajaVentas = r.ventas;
    cajaAbonos = r.abonos;
    cajaCobrado = r.cobrado;
    cajaEntregado = r.entregado;
    cajaReserva = r.reserva;
    cajaPagosDeuda = r.pagosDeuda;
    // Net of savings moved through the cash box: deposits of 500 and withdrawals of 120 give 380.
    // It is negative when withdrawals are larger.
    cajaAhorroNeto = r.ahorroDepositosCaja - r.ahorroRetirosCaja;
    cajaPendiente = r.pendiente;
    cajaMovimientos = r.movimientos;
}

QCoro::Task<> HomeController::cargarCajaEquipoHoy() {
    // The counter advances before the permission check, so a request sent while the permission was
    // still held cannot fill the value again after it is cleared below.
    const quint64 vuelta = ++vueltaEquipo_;
    if (!puedeVerCajaEquipo()) {
        cajaEquipo = std::nullopt;
        co_return;
    }
    auto tarea = pedirAVentas([](ApiVentasService& api) { return api.obtenerCajaEquipoHoy(); });
    auto leido = co_await intentar(tarea);
    if (vueltaEquipo_ != vuelta) co_return;
    // A failure leaves no team cash box, which usuariosCajaFiltrados turns into an empty list.
    cajaEquipo = std::move(leido).comoOpcional();
}

QCoro::Task<> HomeController::cargarAbonosHoy() {
    const quint64 vuelta = ++vueltaAbonos_;
    // Start and end are the same local day, and despuesCorte asks only for payments after the cut,
    // in line with the filters of leerDetalleVentasHoy_.
    const QString hoy = hoyYmdLocal();
    FiltrosAbonosPeriodo filtros;
    filtros.fechaInicio = hoy;
    filtros.fechaFin = hoy;
    filtros.soloActivos = true;
    filtros.despuesCorte = true;
    auto tarea = pedirAVentas([filtros](ApiVentasService& api) { return api.listarAbonosPeriodo(filtros); });
    auto leidos = co_await intentar(tarea);
    if (vueltaAbonos_ != vuelta) co_return;
    abonosHoy = std::move(leidos).valorO({});
}

QCoro::Task<> HomeController::cargarDetalleVentasHoy() {
    const quint64 vuelta = ++vueltaDetalle_;
    cargandoDetalleHoy = true;
    auto lectura = leerDetalleVentasHoy_();
    auto ventas = co_await intentar(lectura);
    // Only the newest call lowers the loading flag. An overtaken one leaves it raised because the
    // newer one is still working, and intentar makes sure a failure also gets this far.
    if (vueltaDetalle_ == vuelta) {
        // Si algo falla, la lista queda vacía.
        ventasHoyDetalle = std::move(ventas).valorO({});
        cargandoDetalleHoy = false;
    }
}

QCoro::Task<QList<VentaDocumentoResumen>> HomeController::leerDetalleVentasHoy_() {
    // The totals are reloaded before the list, so both describe about the same moment. Failures of
    // the history request or a missing service leave this coroutine and are caught in
    // cargarDetalleVentasHoy.
    auto tareaResumen = cargarResumenVentasHoy();
    co_await std::move(tareaResumen);
    // The day is read after the wait above, so a reload that crosses midnight filters by the new
    // day.
    const QString hoy = hoyYmdLocal();
    FiltrosHistorialVentas filtros;
    filtros.tipoDocumento = QStringLiteral("VENTA");
    filtros.estadoDocumento = QStringLiteral("CERRADA");
    filtros.fechaInicio = hoy;
    filtros.fechaFin = hoy;
    filtros.despuesCorte = true;
    auto tarea = buscar<ApiVentasService>().obtenerHistorial(filtros);
    co_return co_await std::move(tarea);
}

QCoro::Task<> HomeController::cargarAlertasListaSat() {
    const quint64 vuelta = ++vueltaListaSat_;
    const AppCapacidades c = capacidades.value();
    // Either capability is enough to see the alerts. The list is emptied only when both are
    // missing.
    if (!c.tiene(QStringLiteral("mod.clientes")) && !c.tiene(QStringLiteral("pag.clientes.listar"))) {
        alertasListaSat = QList<AlertaListaSatCliente>{};
        co_return;
    }
    auto* api = buscarSiExiste<ApiClienteService>();
    // A missing service keeps the list as it was, while a failed request further down empties it.
    // The license and warranty loads follow the same rule.
    if (!api) co_return;
    auto tarea = api->obtenerAlertasListaSat();
    auto alertas = co_await intentar(tarea);
    if (vueltaListaSat_ != vuelta) co_return;
    alertasListaSat = std::move(alertas).valorO({});
}

QCoro::Task<> HomeController::cargarAlertasLicencias() {
    const quint64 vuelta = ++vueltaLicencias_;
    // Losing the capability clears the alerts at once. Since the counter has already advanced, a
    // pending answer cannot bring them back.
    if (!capacidades.value().puedeVerLicencias()) {
        alertasLicencias = LicenciaAlertas{};
        co_return;
    }
    auto* api = buscarSiExiste<ApiLicenciaService>();
    if (!api) co_return;
    auto tarea = api->obtenerAlertas();
    auto alertas = co_await intentar(tarea);
    if (vueltaLicencias_ != vuelta) co_return;
    alertasLicencias = std::move(alertas).valorO(LicenciaAlertas{});
}

QCoro::Task<> HomeController::cargarVencidasGarantiasComposturas() {
    const quint64 vuelta = ++vueltaGarantias_;
    // As with licenses, the summary returns to its default value when the capability is gone,
    // without any request.
    if (!capacidades.value().puedeVerGarantiasComposturas()) {
        garantiasVencidas = GarantiaComposturaResumenVencidas{};
        co_return;
    }
    auto* api = buscarSiExiste<ApiGarantiaComposturaService>();
    if (!api) co_return;
    auto tarea = api->resumenVencidas();
    auto vencidas = co_await intentar(tarea);
    if (vueltaGarantias_ != vuelta) co_return;
    garantiasVencidas = std::move(vencidas).valorO(GarantiaComposturaResumenVencidas{});
}

void HomeController::buscarActualizacion_() {
    if (auto* u = buscarSiExiste<AppUpdateService>())
        lanzar(u->comprobarYOfrecerSiCorresponde(false), AppUpdateService::fuente);
}

void HomeController::sincronizar_() {
    if (auto* s = buscarSiExiste<SyncEngine>()) lanzar(s->sincronizarAPedido(), QStringLiteral("SyncEngine"));
}

void HomeController::seleccionarUsuarioCaja(std::optional<qint64> idUsuario) {
    // Choosing the selected user again removes the filter: with 7 selected, 7 clears it and 9
    // switches to 9. Passing nullopt leaves no selection in either branch.
    if (idUsuario == usuarioCajaSeleccionado.value()) {
        usuarioCajaSeleccionado = std::nullopt;
        return;
    }
    usuarioCajaSeleccionado = idUsuario;
}

bool HomeController::puedeVerCajaEquipo() const {
    // The same capability that realizarCorteCaja demands, so whoever sees the team's cash is also
    // who can cut it.
    return capacidades.value().puedeVerTodasVentas();
}

double HomeController::sumarAbonosCobrados(const QList<VentaAbonoHistorial>& abonos) {
    double total = 0;
    for (const auto& a : abonos) {
        const QString tipo = tipoNormalizado(a.abono);
        // A blank type counts as a payment. Other types stay out, and AJUSTE is added up
        // separately in totalAjustesHoyFiltrado: ABONO 100, blank 50 and AJUSTE 30 give 150.
        if (tipo.isEmpty() || tipo == u"ABONO" || tipo == u"LIQUIDACION") total += a.abono.montoAbono;
    }
    return total;
}

double HomeController::totalAbonosHoy() const {
    return sumarAbonosCobrados(abonosHoy.value());
}

double HomeController::totalCobradoEfectivoHoy() const {
    // Rounded to cents so that binary residue does not reach the screen: 0.1 + 0.2 becomes
    // 30.000000000000004 after scaling, then 30, then 0.3.
    return std::round((totalContadoHoy.value() + totalAbonosHoy()) * 100.0) / 100.0;
}

double HomeController::totalAbonosHoyFiltrado() const {
    return sumarAbonosCobrados(abonosHoyDetalleFiltrados());
}

double HomeController::totalAjustesHoyFiltrado() const {
    double total = 0;
    for (const auto& a : abonosHoyDetalleFiltrados()) {
        if (tipoNormalizado(a.abono) != u"AJUSTE") continue;
        // The discount is the amount when it is present; otherwise both fields are added. A
        // discount of 25 counts 25 whatever the payment holds, and a payment of -40 with no
        // discount counts 40. The absolute value is taken per item, so adjustments of opposite
        // sign add up instead of cancelling out.
        const double monto = a.abono.montoDescuento > kUmbralMonto
                                 ? a.abono.montoDescuento
                                 : a.abono.montoAbono + a.abono.montoDescuento;
        total += std::abs(monto);
    }
    return total;
}

QList<VentaDocumentoResumen> HomeController::ventasHoyDetalleFiltradas() const {
    const auto seleccion = usuarioCajaSeleccionado.value();
    const QList<VentaDocumentoResumen> todas = ventasHoyDetalle.value();
    if (!seleccion) return todas;
    QList<VentaDocumentoResumen> r;
    for (const auto& v : todas) {
        // A sale belongs to whoever closed it, and to its creator only when no closing user is
        // recorded: created by 3 and closed by 7, it appears under 7. With neither, it shows only
        // while no user is selected.
        const std::optional<qint64> usuario = v.idUsuarioCierre ? v.idUsuarioCierre : v.idUsuarioCreador;
        if (usuario && *usuario == *seleccion) r.append(v);
    }
    return r;
}

QList<VentaAbonoHistorial> HomeController::abonosHoyDetalleFiltrados() const {
    const auto seleccion = usuarioCajaSeleccionado.value();
    const QList<VentaAbonoHistorial> todos = abonosHoy.value();
    if (!seleccion) return todos;
    QList<VentaAbonoHistorial> r;
    for (const auto& a : todos) {
        // Payments without a collector drop out as soon as a user is selected, so the filtered
        // totals of all users can add up to less than the unfiltered one.
        if (a.idUsuarioCobrador && *a.idUsuarioCobrador == *seleccion) r.append(a);
    }
    return r;
}

QList<CajaUsuarioResumen> HomeController::usuariosCajaFiltrados() const {
    const auto equipo = cajaEquipo.value();
    if (!equipo) return {};
    // Trimmed first, so a search of only spaces returns everyone. The rest matches any part of the
    // name, the user or the id, without regard to case: "12" also finds id 112.
    const QString q = busquedaUsuarioCaja.value().trimmed().toLower();
    if (q.isEmpty()) return equipo->porUsuario;
    QList<CajaUsuarioResumen> r;
    for (const auto& u : equipo->porUsuario) {
        if (u.nombre.toLower().contains(q) || u.usuario.toLower().contains(q) ||
            QString::number(u.idUsuario).contains(q))
            r.append(u);
    }
    return r;
}

QString HomeController::hoyYmdLocal() {
    // Goes through Reloj so that the day follows the application's clock, and converts to local
    // time because a late sale could fall on another day in UTC.
    return Reloj::actual().ahora().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

void HomeController::abrirRuta(const QString& ruta) {
    // Without an active navigator the request is dropped silently; all the irA methods below
    // depend on this.
    if (auto* nav = Navegador::actual()) nav->irA(ruta);
}

void HomeController::irAConfiguracion() {
    abrirRuta(QStringLiteral("/configuracion"));
}

void HomeController::irAConfiguracionEmail() {
    abrirRuta(QStringLiteral("/configuracion-email"));
}

void HomeController::irAConfiguracionWhatsapp() {
    abrirRuta(QStringLiteral("/configuracion-whatsapp"));
}

void HomeController::irAAdministracionUsuarios() {
    abrirRuta(QStringLiteral("/administracion-usuarios"));
}

void HomeController::irAReportes() {
    abrirRuta(QStringLiteral("/menu-reportes"));
}

void HomeController::irAHistorialCortes() {
    abrirRuta(QStringLiteral("/historial-cortes"));
}

QCoro::Task<> HomeController::cerrarSesion() {
    auto* repo = buscarSiExiste<AuthRepository>();
    if (!repo) co_return;
    auto tarea = repo->logoutManual();
    // The wait is the last step on purpose of order: closing the session removes this controller
    // from the registry, and no member is touched afterwards.
    co_await std::move(tarea);
}

double HomeController::leerMontoCaja(const QString& texto) {
    // Text that cannot be read as an amount counts as 0, so an empty reserve field means no
    // reserve.
    return parsearMontoCapturado(texto).value_or(0.0);
}

std::optional<QString> HomeController::rechazoEntrega(double monto, double reserva) const {
    // Un monto negativo registraría dinero devuelto a la caja.
    if (monto < 0 || reserva < 0) return QStringLiteral("El monto y la reserva no pueden ser negativos.");
    // The limit applies only when something was collected. With 1000 pending, 900 plus 100 passes
    // and 900 plus 101 is rejected; the 0.009 margin absorbs the rounding of the sum.
    if (cajaCobrado.value() > kUmbralMonto && monto + reserva > cajaPendiente.value() + kUmbralMonto)
        return QStringLiteral("Entregado + reserva supera lo que tienes: puedes entregar hasta ") +
               formatoMoneda(cajaPendiente.value());
    return std::nullopt;
}

QCoro::Task<bool> HomeController::entregarCaja(QString detalleReserva, QString observaciones, double montoEntregado,
                                               double montoReserva) {
    // Repeats the first condition of rechazoEntrega, so the optional dereferenced here is sure to
    // hold a text. It returns before the busy flag is raised.
    if (montoEntregado < 0 || montoReserva < 0) {
        AppSnackbar::banner(QStringLiteral("Entregar dinero"), *rechazoEntrega(montoEntregado, montoReserva));
        co_return false;
    }
    entregandoCaja = true;
    DatosEntregaCaja d;
    d.detalleReserva = detalleReserva;
    d.observaciones = observaciones;
    d.montoEntregado = montoEntregado;
    d.montoReserva = montoReserva;
    // Identifies the delivery by its content: 500 with no reserve or texts gives "entrega",
    // "500.00", "0.00" and two empty lines. Two fixed decimals make equal amounts read alike. Both
    // texts go in a single arg call, so a "%4" typed in the detail is not taken as a placeholder.
    const QString firma = QStringLiteral("entrega\n%1\n%2\n%3\n%4")
                              .arg(montoEntregado, 0, 'f', 2)
                              .arg(montoReserva, 0, 'f', 2)
                              .arg(detalleReserva, observaciones);
    // The same data gets the same key while its outcome is in doubt; changing an amount or a text
    // makes it another delivery with a new uuid.
    const QString clave = clavesCaja().clave(firma, [] { return nuevoUuid(); });
    d.uuid = clave;
    // La entrega es de la sesión: si el inicio se cierra mientras espera, sigue y avisa.
    auto tarea = SesionUsuario::actual()->comprometer<EntregaCajaResumen>(
        QStringLiteral("Home.entregaCaja"),
        [clave, d] { return clavesCaja().esperar(clave, buscar<ApiVentasService>().registrarEntregaCaja(d)); },
        sinPantallaCaja<EntregaCajaResumen>(
            [](const EntregaCajaResumen&) {
                AppSnackbar::banner(QStringLiteral("Caja"), QStringLiteral("Entrega registrada"));
            },
            QStringLiteral("Entrega pendiente"), QStringLiteral("Caja"), QStringLiteral("No se pudo registrar: ")));
    const auto r = co_await intentar(tarea);
    bool ok = true;
    // A saved delivery returns true, so the caller can treat it as done, but it brings no summary
    // and the cash figures stay as they were.
    if (const auto* g = r.guardado()) {
        AppSnackbar::banner(QStringLiteral("Entrega pendiente"), g->mensaje());
    } else if (!r) {
        avisarFallo(r, avisoFalloCaja(QStringLiteral("Caja"), QStringLiteral("No se pudo registrar: ")));
        ok = false;
    } else {
        // The answer already carries the user's new figures, so only the team's cash has to be
        // requested, and that happens before the success notice.
        aplicarEntregaCaja(*r);
        auto equipo = cargarCajaEquipoHoy();
        co_await std::move(equipo);
        AppSnackbar::banner(QStringLiteral("Caja"), QStringLiteral("Entrega registrada"));
    }
    // All three outcomes reach this point, because intentar holds the failure instead of letting
    // it skip the reset.
    entregandoCaja = false;
    co_return ok;
}

QString HomeController::claveCorteCaja(const QDateTime& momento) {
    // The day makes the key readable and the milliseconds set it apart from another cut made that
    // same day.
    return QStringLiteral("corte-caja-") + momento.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")) +
           QLatin1Char('-') + QString::number(momento.toMSecsSinceEpoch());
}

QCoro::Task<std::optional<CorteCaja>> HomeController::realizarCorteCaja(bool* guardadoSinConexion) {
    // Cleared first so that every other exit reads as false. It tells a cut saved for later from a
    // failed or refused one, since all of them return nullopt. It is written again after a wait,
    // so the caller's variable must outlive the task.
    if (guardadoSinConexion) *guardadoSinConexion = false;
    if (!capacidades.value().puedeVerTodasVentas()) {
        AppSnackbar::banner(QStringLiteral("Corte"), QStringLiteral("No tienes permiso para cortar la caja del equipo"));
        co_return std::nullopt;
    }
    realizandoCorte = true;
    // La clave se hace en el primer intento del día y vuelve en cada reintento mientras su
    // desenlace siga incierto: el servidor no hace un segundo corte.
    const QString hoy = Reloj::actual().ahora().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    // The signature holds only the local day, so the key's own milliseconds do not matter when
    // retrying: an uncertain cut finds the key it was first sent with, while the next day starts
    // another.
    const QString clave = clavesCaja().clave(QStringLiteral("corte\n") + hoy,
                                             [] { return claveCorteCaja(Reloj::actual().ahora()); });
    auto tarea = SesionUsuario::actual()->comprometer<CorteCaja>(
        QStringLiteral("Home.corteCaja"),
        [clave] { return clavesCaja().esperar(clave, buscar<ApiVentasService>().crearCorteCaja(clave)); },
        sinPantallaCaja<CorteCaja>(
            [](const CorteCaja& c) { AppSnackbar::banner(QStringLiteral("Corte"), avisoCorteRegistrado(c)); },
            QStringLiteral("Corte pendiente"), QStringLiteral("Corte"), QStringLiteral("No se pudo realizar: ")));
    auto hecho = co_await intentar(tarea);
    std::optional<CorteCaja> corte;
    // No CorteCaja exists yet for a saved cut, so there is no folio to announce and the figures
    // are not reloaded.
    if (const auto* g = hecho.guardado()) {
        if (guardadoSinConexion) *guardadoSinConexion = true;
        AppSnackbar::banner(QStringLiteral("Corte pendiente"), g->mensaje());
    } else if (!hecho) {
        avisarFallo(hecho, avisoFalloCaja(QStringLiteral("Corte"), QStringLiteral("No se pudo realizar: ")));
    } else {
        corte = std::move(hecho).valor();
        AppSnackbar::banner(QStringLiteral("Corte"), avisoCorteRegistrado(*corte));
        // The reads ask for what came after the cut, so the totals and the list on screen are out
        // of date once it is made. Both reloads finish before the busy flag drops and the caller
        // receives the cut.
        auto resumen = cargarResumenVentasHoy();
        co_await std::move(resumen);
        auto detalle = cargarDetalleVentasHoy();
        co_await std::move(detalle);
    }
    realizandoCorte = false;
    co_return corte;
}

} // namespace nuvra
