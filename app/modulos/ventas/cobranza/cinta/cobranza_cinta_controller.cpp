/*
 * Loads a client's cinta and its credit sales with a balance, and derives from them what the
 * screen shows for the open chip. A load reads the cinta, then the sales, settles the group names
 * and the chip, reads the tickets that view needs and finally archives settled lines. The open
 * chip is kept only as text in grupoActivo, and the views work out from it whether it is the
 * summary, a sale or a subgroup. Since loads and ticket reads can overlap, cargaVigente_ and
 * generacionTickets_ are compared after waiting so that late answers are dropped. Invoicing a sale
 * goes through a tagged history controller and ends in a fresh load.
 */
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"

#include "core/network/idempotency_key.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/navegacion/ruta.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/cobranza/cinta/cinta_archivar_saldados.h"
#include "modulos/ventas/cobranza/cinta/factura_cinta.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <QVariantMap>
#include <cmath>

namespace nuvra {

namespace {

const QString kTituloCinta = QStringLiteral("Cinta");

// A value that is not a string, or is blank, counts as absent: " Ana " gives "Ana" and "   " gives
// nothing, so the caller keeps what it had.
std::optional<QString> textoArgumentoCinta(const QVariantMap& m, const QString& clave) {
    const QVariant v = m.value(clave);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

QCoro::Task<bool> timbrarVentaConHistorial(HistorialVentasController& historial,
                                           VentaDocumentoResumen venta) {
    auto tarea = historial.iniciarFacturacion(std::move(venta));
    co_return co_await std::move(tarea);
}

} // namespace

// The client and sales services are held by reference and must be registered before this runs. The
// article service is optional, so its pointer can be null.
CobranzaCintaController::CobranzaCintaController(OpcionesCobranzaCinta opciones)
    : timbrarVenta(timbrarVentaConHistorial)
    , apiCliente_(buscar<ApiClienteService>())
    , apiVentas_(buscar<ApiVentasService>())
    , apiArticulos_(buscarSiExiste<ApiArticuloService>())
    , opciones_(std::move(opciones)) {
    temporizadorBusqueda_.setSingleShot(true);
    // The search runs once, 350 ms after the timer was last started, and uses terminoPendiente_ as
    // it is at that moment.
    temporizadorBusqueda_.setInterval(350);
    connect(&temporizadorBusqueda_, &QTimer::timeout, this,
            [this] { lanzar(buscarProductosCatalogo_(terminoPendiente_), QStringLiteral("Producto")); });
    ponerVentanasCinta_();
    ponerFacturaCinta_();
    ponerFusionCinta_();
}

CobranzaCintaController::~CobranzaCintaController() = default;

// Arguments given in the options win over those of the route. The client id has to be read before
// cargar, and the notifier has to be in place before it so that the first cinta is also checked
// for paused charges.
void CobranzaCintaController::onInit() {
    Controlador::onInit();
    if (opciones_.argumentos) {
        leerArgumentos_(*opciones_.argumentos);
    } else if (auto* nav = Navegador::actual()) {
        leerArgumentos_(nav->argumentos());
    }
    // The subscription lives as long as this object, which is why it is stored in a member; a
    // discarded notifier would unsubscribe at once.
    observadorCinta_ = cinta.addNotifier([this] { revisarCargosPausados_(); });
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The company service keeps this step and could call it after the controller is gone,
        // hence the guarded pointer instead of a bare `this`.
        QPointer<CobranzaCintaController> yo(this);
        empresa->ponerPaso(PasoEmpresa::cobranzaCinta, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargar();
        });
    }
    if (opciones_.cargarAlIniciar) lanzar(cargar(), kTituloCinta);
}

// Anything but a map is ignored, and a missing key leaves its field untouched. The chip is taken
// unchecked here; asegurarGrupoActivo_ checks it once the cinta is loaded.
void CobranzaCintaController::leerArgumentos_(const QVariant& argumentos) {
    if (argumentos.typeId() != QMetaType::QVariantMap) return;
    const QVariantMap m = argumentos.toMap();
    if (const auto id = ruta::idDeArgumento(m, QStringLiteral("idCliente"))) idCliente = *id;
    if (auto nombre = textoArgumentoCinta(m, QStringLiteral("nombreCliente"))) nombreCliente = *nombre;
    if (auto grupo = textoArgumentoCinta(m, QStringLiteral("grupoActivo"))) grupoActivo = *grupo;
}

void CobranzaCintaController::onClose() {
    // Released first, so a cinta that changes during or after closing no longer raises questions.
    observadorCinta_ = QPropertyNotifier();
    temporizadorBusqueda_.stop();
    // Listeners are cut off before the text is emptied, so they do not take the clearing for
    // something the user typed.
    capturaCtrl.disconnect();
    capturaCtrl.ponerTexto(QString());
    disconnect(this, &CobranzaCintaController::focoCapturaPedido, nullptr, nullptr);
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::cobranzaCinta);
    // Solo el que registró el controlador de timbrado lo quita: otro de la misma etiqueta
    // es de alguien más.
    auto& r = Registro::instancia();
    if (creoControladorFactura_ && r.registrado<HistorialVentasController>(kEtiquetaFactura))
        r.quitar<HistorialVentasController>(kEtiquetaFactura, true);
    creoControladorFactura_ = false;
}

// --- Vistas ---

QList<CintaCxcGrupo> CobranzaCintaController::grupos() const {
    const auto& c = cinta.value();
    return c ? c->grupos : QList<CintaCxcGrupo>{};
}

bool CobranzaCintaController::viendoResumen() const {
    return grupoActivo.value().trimmed() == kChipResumenCinta;
}

// A chip is recognised by comparing its text with the one chipDeVentaCinta builds for each sale,
// and the first match wins. The sales list must be current, because a sale that left it stops
// being a sale chip and is treated as a subgroup.
std::optional<VentaDocumentoResumen> CobranzaCintaController::ventaDeChip(const QString& chip) const {
    const QString t = chip.trimmed();
    for (const auto& v : ventasConSaldo.value())
        if (chipDeVentaCinta(v) == t) return v;
    return std::nullopt;
}

std::optional<VentaDocumentoResumen> CobranzaCintaController::ventaActiva() const {
    const QString activo = grupoActivo.value().trimmed();
    if (activo.isEmpty()) return std::nullopt;
    return ventaDeChip(activo);
}

std::optional<CintaCxcGrupo> CobranzaCintaController::grupoManualPorNombre(const QString& nombre) const {
    const QString t = nombre.trimmed();
    for (const auto& g : grupos())
        if (g.nombreGrupo == t) return g;
    return std::nullopt;
}

// An empty chip is neither the summary nor a sale, so viendoSubgrupoManual says yes to it; that is
// why emptiness is checked apart.
std::optional<CintaCxcGrupo> CobranzaCintaController::grupoActual() const {
    if (!viendoSubgrupoManual() || grupoActivo.value().trimmed().isEmpty()) return std::nullopt;
    return grupoManualPorNombre(grupoActivo.value());
}

QList<CintaCxcMovimiento> CobranzaCintaController::movimientosGrupo() const {
    const auto g = grupoActual();
    return g ? g->movimientos : QList<CintaCxcMovimiento>{};
}

QStringList CobranzaCintaController::nombresChips() const {
    return nombresChipsCinta(ventasConSaldo.value(), grupos());
}

bool CobranzaCintaController::chipTieneCargoAuto(const QString& chip) const {
    if (esChipVentaSistema(chip) || chip.trimmed() == kChipResumenCinta) return false;
    const auto g = grupoManualPorNombre(chip);
    const auto& c = cinta.value();
    return g && c && !c->cargosDeGrupo(g->idCuenta).isEmpty();
}

double CobranzaCintaController::totalCinta() const {
    const auto& c = cinta.value();
    return c ? c->totalCliente : 0;
}

double CobranzaCintaController::totalNotasSistema() const {
    double suma = 0;
    for (const auto& v : ventasConSaldo.value())
        suma += v.saldoPendiente;
    return suma;
}

// The ticket's balance is used only when it belongs to the open sale. While a newly chosen sale is
// still being read, the previous ticket can remain, and the balance from the list is shown
// instead.
double CobranzaCintaController::subtotalGrupo() const {
    if (const auto venta = ventaActiva()) {
        const auto& ticket = ticketVentaActiva.value();
        if (ticket && ticket->idVenta == venta->idVenta) return ticket->saldoPendiente;
        return venta->saldoPendiente;
    }
    if (viendoResumen()) return 0;
    const auto g = grupoActual();
    return g ? g->subtotal : 0;
}

// The tax is 16% of the visible subtotal, whether or not the subgroup applies it;
// totalCabeceraVisible makes that decision. A subtotal of 250 gives 40 here and 290 in
// totalConIvaVisible.
double CobranzaCintaController::ivaCuentaVisible() const {
    return redondearCentavosCinta(subtotalGrupo() * 0.16);
}

double CobranzaCintaController::totalConIvaVisible() const {
    return redondearCentavosCinta(subtotalGrupo() + ivaCuentaVisible());
}

// A subgroup with IVA shows only its own total with tax. In every other view the figure is what
// the client owes altogether, the cinta plus the sales.
double CobranzaCintaController::totalCabeceraVisible() const {
    if (viendoSubgrupoManual() && aplicaIva.value()) return totalConIvaVisible();
    return totalCliente();
}

QList<CintaCargoAuto> CobranzaCintaController::cargosAutoGrupoActual() const {
    if (!viendoSubgrupoManual()) return {};
    const auto g = grupoManualPorNombre(grupoActivo.value());
    const auto& c = cinta.value();
    if (!g || !c) return {};
    return c->cargosDeGrupo(g->idCuenta);
}

QList<CintaCargoAuto> CobranzaCintaController::pagosProximosVisibles() const {
    const auto& c = cinta.value();
    if (!c) return {};
    const QSet<qint64> ocultos = pagosProximosOcultos.value();
    QList<CintaCargoAuto> r;
    for (const auto& p : c->pagosProximos)
        if (!ocultos.contains(p.idCargo)) r << p;
    return r;
}

// Each group is examined on its own with its lines in their order, and one group with a settled
// run at its start is enough.
bool CobranzaCintaController::puedeArchivarSaldados() const {
    for (const auto& g : grupos()) {
        QList<QPair<qint64, double>> renglones;
        renglones.reserve(g.movimientos.size());
        for (const auto& m : g.movimientos)
            renglones.push_back({m.idMovimiento, m.monto});
        if (!idsPrefijoSaldadoCinta(renglones).isEmpty()) return true;
    }
    return false;
}

// A ticket left over from another sale is dropped, so the lines are built from the open sale alone
// until its own ticket arrives.
QList<RenglonVentaCinta> CobranzaCintaController::renglonesVentaActiva() const {
    const auto venta = ventaActiva();
    if (!venta) return {};
    std::optional<VentaTicket> ticket = ticketVentaActiva.value();
    if (ticket && ticket->idVenta != venta->idVenta) ticket.reset();
    return renglonesDeVentaCinta(venta, ticket);
}

// ticketsPorVenta_ is a plain hash and announces nothing. Reading revisionCinta makes a binding
// depend on it, so the summary is rebuilt when tickets arrive; without that read it would go
// stale.
QList<SeccionResumenCinta> CobranzaCintaController::seccionesResumen() const {
    (void)revisionCinta.value();
    return seccionesResumenCinta(cinta.value(), ventasConSaldo.value(), ticketsPorVenta_);
}

QList<SeccionResumenCinta> CobranzaCintaController::seccionesCuentas() const {
    QList<SeccionResumenCinta> r;
    for (const auto& s : seccionesResumen())
        if (s.monto > 0.009) r << s;
    return r;
}

QList<SeccionResumenCinta> CobranzaCintaController::seccionesDescuentos() const {
    QList<SeccionResumenCinta> r;
    for (const auto& s : seccionesResumen())
        if (s.monto < -0.009) r << s;
    return r;
}

// Sections of 300, -50 and 0.004 give debts of 300 and discounts of 50. Discounts are returned as
// a positive amount, so whoever wants the net has to subtract them.
DesgloseCuentaCliente CobranzaCintaController::desgloseCuenta() const {
    double deudas = 0;
    double descuentos = 0;
    for (const auto& s : seccionesResumen()) {
        if (s.monto > 0.009)
            deudas += s.monto;
        else if (s.monto < -0.009)
            descuentos += std::fabs(s.monto);
    }
    return {redondearCentavosCinta(deudas), redondearCentavosCinta(descuentos)};
}

bool CobranzaCintaController::grupoPuedeFacturar(const CintaCxcGrupo& grupo) const {
    return grupoFacturableCinta(grupo);
}

bool CobranzaCintaController::puedeFacturarSubgrupo() const {
    if (!viendoSubgrupoManual()) return false;
    const auto g = grupoActual();
    return g && grupoPuedeFacturar(*g);
}

bool CobranzaCintaController::puedeFacturarVentaActiva() const {
    const auto v = ventaActiva();
    return v && v->puedeFacturar();
}

// --- Carga ---

QCoro::Task<> CobranzaCintaController::cargar() {
    // Without a valid client nothing is requested, and a load already under way keeps its number
    // and its indicator.
    if (idCliente <= 0) {
        AppSnackbar::banner(kTituloCinta, QStringLiteral("Cliente sin id"));
        co_return;
    }
    // Each load takes the next number. If load 2 starts while 1 is waiting, 1 finds a different
    // number on return and leaves the busy flag for 2 to lower.
    const quint64 carga = ++cargaVigente_;
    cargando = true;
    const auto leida = co_await intentar(cargarCinta_(carga));
    // Una carga más nueva ya manda: esta no toca el indicador ni avisa.
    if (carga != cargaVigente_) co_return;
    cargando = false;
    if (!leida)
        avisarFallo(leida, {.titulo = kTituloCinta,
                            .siNo = QStringLiteral("No se pudo cargar la cinta"),
                            .texto = TextoDeFallo::tecnico});
}

QCoro::Task<> CobranzaCintaController::cargarCinta_(quint64 carga) {
    // Checked again after the waits, since another load may have started during any of them and
    // its data must not be overwritten.
    auto vigente = [&] { return carga == cargaVigente_; };
    const qint64 id = idCliente;
    auto lectura = apiCliente_.obtenerCintaCxc(id);
    CintaCxcCliente leida = co_await std::move(lectura);
    if (!vigente()) co_return;
    cinta = leida;
    // A name that came with the route is kept. Otherwise the alias is preferred, and the client's
    // name is used when the alias is blank.
    if (nombreCliente.value().trimmed().isEmpty()) {
        const QString alias = leida.aliasCliente.trimmed();
        nombreCliente = alias.isEmpty() ? leida.nombreCliente : alias;
    }

    FiltrosHistorialVentas filtros;
    filtros.idCliente = id;
    filtros.soloConSaldo = true;
    auto tarea = apiVentas_.obtenerHistorial(filtros);
    // A failure here is absorbed and leaves the sales list empty, and the load goes on. A failure
    // reading the cinta, above, does end the load and is reported by cargar.
    auto ventas = co_await intentar(tarea);
    if (!vigente()) co_return;
    ventasConSaldo = std::move(ventas).valorO({});

    // The cache and its generation change together and before the ticket reads below, so those
    // reads start with the new number while older ones in flight are kept out.
    ticketsPorVenta_.clear();
    ++generacionTickets_;
    ticketVentaActiva = std::nullopt;
    revisionCinta = revisionCinta.value() + 1;

    // The possible rename goes before the chip is checked, so the chip is compared with the final
    // group names.
    co_await migrarGeneralAOtrosSiAplica_(carga);
    if (!vigente()) co_return;
    asegurarGrupoActivo_();

    // The IVA switch follows the subgroup that ended up open; the summary, the sales and an
    // unknown group leave it off.
    if (viendoSubgrupoManual()) {
        const auto g = grupoManualPorNombre(grupoActivo.value());
        aplicaIva = g && g->aplicaIva;
    } else {
        aplicaIva = false;
    }

    if (viendoResumen()) {
        co_await cargarTicketsResumen_();
    } else if (viendoNotasSistema()) {
        co_await cargarTicketSiVentaActiva_();
    }
    if (!vigente()) co_return;

    co_await archivarSaldadosAutomatico_(carga);
}

QCoro::Task<> CobranzaCintaController::migrarGeneralAOtrosSiAplica_(quint64 carga) {
    const QList<CintaCxcGrupo> gs = grupos();
    std::optional<CintaCxcGrupo> general;
    for (const auto& g : gs) {
        // An existing "Otros" stops the rename wherever it sits in the list, even if "General" was
        // already found, so two groups do not end up with one name.
        if (g.nombreGrupo == u"Otros") co_return;
        if (g.nombreGrupo == u"General") general = g;
    }
    if (!general) co_return;
    const QString otros = QStringLiteral("Otros");
    auto tarea = apiCliente_.renombrarGrupoCintaCxc(general->idCuenta, otros);
    auto renombrada = co_await intentar(tarea);
    // Si el servidor no acepta el nombre, la cinta queda como se leyó.
    if (!renombrada || carga != cargaVigente_) co_return;
    cinta = *renombrada;
    // The open chip follows the rename. Left as "General", it would match no chip and
    // asegurarGrupoActivo_ would send the user to the summary.
    if (grupoActivo.value().trimmed() == u"General") grupoActivo = QStringLiteral("Otros");
}

// Needs the cinta and the sales already assigned, because the chips come from both. An empty or
// vanished chip ends in the summary.
void CobranzaCintaController::asegurarGrupoActivo_() {
    const QString activo = grupoActivo.value().trimmed();
    if (!activo.isEmpty() && nombresChips().contains(activo)) return;
    grupoActivo = kChipResumenCinta;
}

// Runs last in the load and asks the server only when some group has something to archive. The
// same key goes in the request and to `esperar`, which is what ties a repeated attempt to the
// first one.
QCoro::Task<> CobranzaCintaController::archivarSaldadosAutomatico_(quint64 carga) {
    if (idCliente <= 0 || !puedeArchivarSaldados()) co_return;
    const QString clave = claves_.clave(QStringLiteral("archivar-auto"), QString::number(idCliente),
                                        QStringLiteral("archivar|%1").arg(idCliente));
    const qint64 id = idCliente;
    auto envio = claves_.esperar(clave, apiCliente_.archivarSaldadosCintaCxc(id, clave));
    auto archivado = co_await intentar(envio);
    // El archivo automático es un extra de la carga: si falla, la cinta queda como se leyó.
    if (!archivado || carga != cargaVigente_) co_return;
    const ResultadoArchivarCinta& r = *archivado;
    cinta = CintaCxcCliente::fromJson(r.cinta);
    revisionCinta = revisionCinta.value() + 1;
    asegurarGrupoActivo_();
    // The notice appears only if something was archived; the cinta is replaced in either case.
    if (r.totalArchivados > 0)
        AppSnackbar::banner(
            kTituloCinta, QStringLiteral(u"Se archivaron %1 renglón(es) ya pagados").arg(r.totalArchivados));
}

// --- Chips y tickets ---

QCoro::Task<> CobranzaCintaController::seleccionarGrupo(QString nombre) {
    nombre = nombre.trimmed();
    if (nombre.isEmpty()) co_return;
    // La marca de fusión llega con la fusión de la cinta.
    if (modoFusionar.value()) co_return;
    // The selection holds line ids of the subgroup being left, so it is emptied with the mode.
    // Tapping the chip that is already open keeps both.
    if (modoFacturar.value() && nombre != grupoActivo.value().trimmed()) {
        modoFacturar = false;
        seleccionFacturar = QSet<qint64>{};
    }
    grupoActivo = nombre;
    // Even tapping the same chip drops an edit in progress and the typed text, so neither can end
    // up applied to another group.
    idMovimientoEditando = std::nullopt;
    capturaCtrl.ponerTexto(QString());
    // The summary and the sales are tested first and whatever remains is taken as a subgroup. A
    // name that matches no group lands there too, with IVA off. Only that branch asks for focus,
    // as the other two views are read-only.
    if (nombre == kChipResumenCinta) {
        aplicaIva = false;
        ticketVentaActiva = std::nullopt;
        co_await cargarTicketsResumen_();
    } else if (ventaDeChip(nombre)) {
        aplicaIva = false;
        co_await cargarTicketSiVentaActiva_();
    } else {
        ticketVentaActiva = std::nullopt;
        const auto g = grupoManualPorNombre(nombre);
        aplicaIva = g && g->aplicaIva;
        Q_EMIT focoCapturaPedido();
    }
}

// Reads can overlap, so they are counted: with two running, the first to finish lowers 2 to 1 and
// the flag stays on until the second one ends. Every call needs its terminarDetalle_ on each way
// out.
void CobranzaCintaController::empezarDetalle_() {
    ++detallesEnCurso_;
    cargandoDetalle = true;
}

void CobranzaCintaController::terminarDetalle_() {
    detallesEnCurso_ = std::max(0, detallesEnCurso_ - 1);
    cargandoDetalle = detallesEnCurso_ > 0;
}

QCoro::Task<> CobranzaCintaController::cargarTicketSiVentaActiva_() {
    const auto venta = ventaActiva();
    if (!venta) {
        ticketVentaActiva = std::nullopt;
        co_return;
    }
    const qint64 idVenta = venta->idVenta;
    // A cached ticket is shown without a request, so going back to a sale already seen does not
    // touch the busy flag.
    if (const auto it = ticketsPorVenta_.constFind(idVenta); it != ticketsPorVenta_.constEnd()) {
        ticketVentaActiva = *it;
        co_return;
    }
    // Noted before waiting; if a load empties the cache meanwhile, the numbers differ and this
    // ticket is not stored.
    const quint64 generacion = generacionTickets_;
    empezarDetalle_();
    auto lectura = apiVentas_.obtenerTicket(idVenta);
    auto leido = co_await intentar(lectura);
    if (!leido) {
        terminarDetalle_();
        ticketVentaActiva = std::nullopt;
        avisarFallo(leido, {.titulo = kTituloCinta,
                            .siNo = QStringLiteral("No se pudo cargar el detalle de la venta"),
                            .texto = TextoDeFallo::tecnico});
        co_return;
    }
    const VentaTicket& ticket = *leido;
    if (generacion == generacionTickets_) ticketsPorVenta_.insert(idVenta, ticket);
    revisionCinta = revisionCinta.value() + 1;
    // Quien ya se fue a otro chip no ve aparecer el detalle de esta venta.
    const auto sigue = ventaActiva();
    if (sigue && sigue->idVenta == idVenta) ticketVentaActiva = ticket;
    terminarDetalle_();
}

// A failed read becomes an empty value, so in the summary one unreadable sale neither stops the
// others nor shows a notice.
QCoro::Task<std::optional<VentaTicket>> CobranzaCintaController::leerTicketSinFalla_(qint64 idVenta) {
    auto lectura = apiVentas_.obtenerTicket(idVenta);
    auto leido = co_await intentar(lectura);
    co_return std::move(leido).comoOpcional();
}

QCoro::Task<> CobranzaCintaController::cargarTicketsResumen_() {
    QList<qint64> faltan;
    // Only sales without a cached ticket are requested, and a repeated id is requested once.
    for (const auto& v : ventasConSaldo.value())
        if (!ticketsPorVenta_.contains(v.idVenta) && !faltan.contains(v.idVenta)) faltan << v.idVenta;
    if (faltan.isEmpty()) co_return;
    const quint64 generacion = generacionTickets_;
    empezarDetalle_();
    // Las tareas corren desde que se crean: se piden todas y luego se espera cada una.
    std::vector<QCoro::Task<std::optional<VentaTicket>>> lecturas;
    lecturas.reserve(size_t(faltan.size()));
    for (qint64 id : faltan)
        lecturas.push_back(leerTicketSinFalla_(id));
    QList<QPair<qint64, VentaTicket>> leidos;
    for (size_t i = 0; i < lecturas.size(); ++i) {
        // Waiting follows the order of the requests, so position i here is the sale at position i
        // of `faltan`, whichever answer came first.
        std::optional<VentaTicket> t = co_await std::move(lecturas[i]);
        if (t) leidos.push_back({faltan[qsizetype(i)], *t});
    }
    // The tickets enter the cache together once all have answered, followed by a single bump of
    // the revision, so the summary is rebuilt once and not per ticket. After a newer load they are
    // discarded.
    if (generacion == generacionTickets_)
        for (const auto& [id, t] : leidos)
            ticketsPorVenta_.insert(id, t);
    revisionCinta = revisionCinta.value() + 1;
    terminarDetalle_();
}

// --- Timbrado ---

HistorialVentasController& CobranzaCintaController::controladorFactura_() {
    auto& r = Registro::instancia();
    if (auto* h = r.buscarSiExiste<HistorialVentasController>(kEtiquetaFactura)) return *h;
    // The document output service is registered, if absent, before the history controller is
    // built, so it can already be found from there.
    if (!r.registrado<VentaDocumentoSalidaService>())
        r.perezoso<VentaDocumentoSalidaService>(
            [] { return std::make_unique<VentaDocumentoSalidaService>(); }, true);
    creoControladorFactura_ = true;
    return r.poner(std::make_unique<HistorialVentasController>(OpcionesHistorialVentas{.embebido = true}),
                   kEtiquetaFactura);
}

// Does nothing while a write is under way or when the open chip is not a sale. The cinta is read
// again only if the sale was stamped; a cancelled or failed attempt leaves the screen as it was.
QCoro::Task<> CobranzaCintaController::facturarVentaActiva() {
    if (guardando.value()) co_return;
    const auto venta = ventaActiva();
    if (!venta) co_return;
    HistorialVentasController& historial = controladorFactura_();
    auto timbrar = timbrarVenta(historial, *venta);
    const bool timbrada = co_await std::move(timbrar);
    if (!timbrada) co_return;
    co_await cargar();
}

} // namespace nuvra
