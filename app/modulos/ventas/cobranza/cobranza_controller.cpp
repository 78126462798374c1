/*
 * Runs the collections desk: it reads the debtor summary, loads the chosen customer's notes and
 * cinta subgroups, and registers payments, liquidations, adjustments and discounts against them.
 * The target is either one note or one subgroup, since choosing one clears the other, and
 * registrarMovimiento picks the flow from that target and the mode. Before sending, a movement
 * gets an idempotency key from clavesCobro_; after it goes through, the lists are read again
 * instead of being corrected by hand. Loads run as coroutines, so customer lists check that their
 * customer is still chosen before writing, and cargando blocks a second movement.
 */
#include "modulos/ventas/cobranza/cobranza_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/network/idempotency_key.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/dialogo_calendario.h"
#include "data/auth/auth_session_store.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/navegacion/ruta.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/mercadopago_config/cobro_terminal_dialogo.h"
#include "modulos/mercadopago_config/cobro_terminal_flujo.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/services/complemento_pago_dialogos.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <QRegularExpression>
#include <QVariantMap>
#include <cmath>

namespace nuvra {

namespace {

const QString kTituloCobranza = QStringLiteral("Cobranza");
const QString kMetodoTerminal = QStringLiteral("TERMINAL_MP");

double centavosCobranza(double v) { return std::round(v * 100) / 100; }

// Fixed notation keeps both decimals and avoids exponents, so 350.5 becomes 350.50 and 100 becomes
// 100.00 when written back into a field.
QString dosDecimalesCobranza(double v) { return QString::number(centavosCobranza(v), 'f', 2); }

// An empty result means the text could not be read as an amount. Callers must test it before using
// the number; montoMayorACeroCobranza and montosLiquidacion_ do so and warn the user.
std::optional<double> montoDeCampoCobranza(const TextoEditable& campo) {
    return parsearMontoCapturado(campo.texto().trimmed());
}

// La falla de una lectura: de una petición, lo que contestó el servidor ("Error de red" si no
// dijo nada); de otra (una respuesta que no se pudo leer), `siNo`, o su propio texto si la
// lectura no tiene uno.
ComoAvisarFallo avisoLecturaCobranza(const std::exception_ptr& fallo, QString siNo,
                                     QString titulo = kTituloCobranza) {
    // Must be worked out before siNo is moved into the result below; afterwards the string may
    // already be empty and other failures would wrongly show their own text.
    const bool propio = siNo.isEmpty();
    return {.titulo = std::move(titulo),
            .siNo = falloDe<ErrorHttp>(fallo) ? QStringLiteral("Error de red") : std::move(siNo),
            .textoPropio = propio};
}

// The texts come in by value because the coroutine outlives the call expression: the dialog stays
// open long after the caller's temporaries are gone.
QCoro::Task<bool> confirmarConDialogoCobranza(QString mensaje, QString confirmar, QString titulo,
                                             QString cancelar) {
    ConfirmacionDialogo::Opciones op;
    op.textoCancelar = std::move(cancelar);
    auto t = ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(confirmar), std::move(titulo), op);
    co_return co_await std::move(t);
}

QCoro::Task<bool> autorizarConPinCobranza(QStringList lineas, QString titulo) {
    auto t = autorizarConPinSiNoEsAdmin(std::move(lineas), std::move(titulo));
    co_return co_await std::move(t);
}

// Los movimientos con monto piden uno mayor a 0; si no, se avisa.
bool montoMayorACeroCobranza(const std::optional<double>& monto, const QString& movimiento) {
    // Covers two cases with one warning: a field that could not be read (empty optional) and an
    // amount of zero or less. Callers may dereference the amount once this returns true.
    if (monto && *monto > 0) return true;
    AppSnackbar::banner(QStringLiteral(u"Validación"),
                        QStringLiteral("El monto del ") + movimiento + QStringLiteral(" debe ser mayor a 0"));
    return false;
}

// Los ajustes y descuentos llevan su motivo; si falta, se avisa.
bool motivoIndicadoCobranza(const QString& motivo, const QString& movimiento) {
    // Expects the reason already trimmed, as both callers do, so a field holding just spaces
    // counts as missing.
    if (!motivo.isEmpty()) return true;
    AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral("Indica el motivo del ") + movimiento);
    return false;
}

// Las claves de los movimientos: sus partes separadas por guiones.
QString claveMovimientoCobranza(const QStringList& partes) {
    return partes.join(QLatin1Char('-'));
}

// Lo que distingue un renglón de la cinta de un subgrupo: cliente, cuenta y monto.
QString semillaGrupoCobranza(qint64 idCliente, qint64 idCuenta, double monto) {
    // The same customer, account and amount give the same seed. Callers add a type prefix to tell
    // a payment from a step of the full liquidation over the same account.
    return claveMovimientoCobranza(
        {QString::number(idCliente), QString::number(idCuenta), json::numeroComoTexto(monto)});
}

// Un renglón nuevo de la cinta CxC: lo capturado es el monto con dos decimales y el concepto.
MovimientoCintaNuevo renglonCintaCobranza(qint64 idCliente, QString idempotencyKey,
                                          const QString& nombreGrupo, double monto, const QString& concepto) {
    // The sign is kept in both the number and the captured text: -50 with the concept "Pronto
    // pago" is captured as "-50.00 Pronto pago". The amount itself travels as received, so
    // rounding is up to the caller.
    MovimientoCintaNuevo m;
    m.idCliente = idCliente;
    m.idempotencyKey = std::move(idempotencyKey);
    m.nombreGrupo = nombreGrupo;
    m.textoCaptura = dosDecimalesCobranza(monto) + QLatin1Char(' ') + concepto;
    m.concepto = concepto;
    m.monto = monto;
    return m;
}

// Un paso de liquidar todo: sube lo que arma `enviar` y contesta lo que lo detuvo, o nada si quedó
// (también si quedó guardado en el equipo: sube al volver la conexión).
template <class Enviar>
QCoro::Task<QString> detenidoPorCobranza(Enviar enviar, QString queSeDetuvo, QString fallaGeneral) {
    // An empty answer means "go on" and any text means "stop", which is how the loop in
    // liquidarTodoCliente reads it. The request is built here, by calling enviar, and its failure
    // is caught so that it reaches the loop as text instead of an exception.
    const auto subido = co_await intentar(enviar());
    if (subido || subido.guardado()) co_return QString();
    // Only a failed request gets the name of what stopped in front, as in "Nota V-00023: ..."
    // followed by the reason. For other failures the general text given by the caller already
    // names the note or subgroup.
    const QString donde = falloDe<ErrorHttp>(subido.fallo()) ? queSeDetuvo + QStringLiteral(": ") : QString();
    co_return donde + textoDeFallo(subido.fallo(), fallaGeneral, TextoDeFallo::usuario);
}

// Stands in for a summary row when the customer found by the search is not among the debtors. The
// customer's own debt is used as the pending total, which deudaTotalCliente shows until notes or
// subgroups arrive. A missing id becomes 0, though the caller has already refused that case.
ClienteCxcResumen provisionalDeCliente(const Cliente& c) {
    ClienteCxcResumen r;
    r.idCliente = c.idCliente.value_or(0);
    r.nombreCliente = c.nombreCliente;
    r.aliasCliente = c.aliasCliente;
    r.deudaCliente = c.deudaCliente;
    r.creditoCliente = c.creditoCliente;
    r.notasActivasCliente = c.notasActivasCliente;
    r.saldoPendienteTotal = c.deudaCliente;
    return r;
}

// Stands in when a folio leads to a customer who is not in the summary. Just one note is known at
// that point, so the count is 1 and the pending total is that note's balance.
ClienteCxcResumen provisionalDeNota(const VentaDocumentoResumen& n) {
    ClienteCxcResumen r;
    r.idCliente = n.idCliente.value_or(0);
    r.nombreCliente = n.nombreCliente;
    r.notasActivasCliente = 1;
    r.saldoPendienteTotal = n.saldoPendiente;
    return r;
}

} // namespace

// Dialogs, the PIN request and the terminal steps are held as callables with their defaults set
// here. The flows below call these members and not the dialogs directly, so replacing one changes
// the behaviour without touching the flow.
CobranzaController::CobranzaController(OpcionesCobranza opciones)
    : cobrarConTerminal(&CobroTerminalDialogo::mostrar)
    , registrarCobroTerminal(&registrarAbonoPagadoConTerminal)
    , confirmar(&confirmarConDialogoCobranza)
    , autorizarPin(&autorizarConPinCobranza)
    , confirmarComplemento([] { return confirmarTimbrarComplementoPago(); })
    , elegirFormaPagoSat([] { return elegirFormaPagoSatComplemento(); })
    , elegirDia([](QWidget* contexto, QDate inicial, QDate minimo, QDate maximo) {
        // The argument order changes on the way: this callable takes initial, minimum and maximum,
        // while the calendar takes minimum, maximum and initial. All three are QDate, so the
        // compiler would not notice a mix-up.
        return pedirDiaCalendario(contexto, minimo, maximo, inicial, QStringLiteral("calendarioCobranza"));
    })
    , apiCliente_(buscar<ApiClienteService>())
    , apiVentas_(buscar<ApiVentasService>())
    , opciones_(std::move(opciones)) {}

CobranzaController::~CobranzaController() = default;

// Prepares state first and asks for data last. The entry ids have to be in place before
// cargarResumenCxc(true), because the initial selection consumes them, and the period must be set
// before the payment history can be read.
void CobranzaController::onInit() {
    Controlador::onInit();
    const QDate hoy = ahora().date();
    // The history period starts as the current year so far, from 1 January to today.
    fechaInicio = QDate(hoy.year(), 1, 1);
    fechaFin = hoy;
    // Arguments given through the options win over those of the navigator, which is asked only
    // when the options carry none.
    if (opciones_.argumentos) {
        aplicarArgumentosEntrada_(*opciones_.argumentos);
    } else if (auto* nav = Navegador::actual()) {
        aplicarArgumentosEntrada_(nav->argumentos());
    }
    if (auto* sesion = buscarSiExiste<AuthSessionStore>()) {
        const auto nombre = sesion->getNicknameUsuario();
        // A missing or blank nickname is shown as a dash, the same as when there is no session
        // store at all.
        nombreSesion = nombre && !nombre->trimmed().isEmpty() ? *nombre : QStringLiteral("-");
    } else {
        nombreSesion = QStringLiteral("-");
    }
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The company service keeps this step beyond the current call, so it holds a QPointer: if
        // the controller has been destroyed, the pointer is null and the step does nothing.
        // Reloading with false keeps the chosen customer instead of picking one again.
        QPointer<CobranzaController> yo(this);
        empresa->ponerPaso(PasoEmpresa::cobranza, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargarResumenCxc(false);
        });
    }
    // With loading turned off, the dates, entry ids, session name and company step are still set
    // up; just the requests below are skipped.
    if (!opciones_.cargarAlIniciar) return;
    // The two loads are launched independently: a slow or failed terminal check does not hold back
    // the list of debtors.
    lanzar(cargarResumenCxc(true), kTituloCobranza);
    lanzar(cargarDisponibilidadTerminalMp_(), kTituloCobranza);
}

void CobranzaController::aplicarArgumentosEntrada_(const QVariant& argumentos) {
    // Anything but a map is ignored, which leaves the entry ids unset and the screen starting on
    // the first debtor.
    if (argumentos.typeId() != QMetaType::QVariantMap) return;
    const QVariantMap m = argumentos.toMap();
    // The ids are read separately, but a sale id is used only if its customer also came and is in
    // the summary; otherwise seleccionarClienteInicial_ discards it.
    if (const auto id = ruta::idDeArgumento(m, QStringLiteral("idCliente"))) idClienteEntrada_ = *id;
    if (const auto id = ruta::idDeArgumento(m, QStringLiteral("idVenta"))) idVentaEntrada_ = *id;
}

void CobranzaController::onClose() {
    // The text fields are disconnected before the rest is taken down, so a late change of text no
    // longer reaches whoever was listening to them.
    for (TextoEditable* t : {&clienteCtrl, &montoAbonoCtrl, &efectivoCtrl, &descuentoCtrl, &montoAjusteCtrl,
                             &notaAbonoCtrl, &motivoAjusteCtrl})
        t->disconnect();
    // Pairs with ponerPaso in onInit; without it the company service would keep a step for a
    // screen that has closed.
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::cobranza);
    auto& r = Registro::instancia();
    // The sales history controller is removed only if this controller created it and it is still
    // registered; one that belongs to another screen must stay. Clearing the flag afterwards makes
    // a second close harmless here.
    if (creoControladorFactura_ && r.registrado<HistorialVentasController>(kEtiquetaFactura))
        r.quitar<HistorialVentasController>(kEtiquetaFactura, true);
    creoControladorFactura_ = false;
}

QCoro::Task<> CobranzaController::cargarDisponibilidadTerminalMp_() {
    // A failed check counts as "no terminal" and gives no notice: the desk works on with the other
    // payment methods.
    auto disponible = co_await intentar(terminalMpDisponible());
    terminalMpHabilitada = std::move(disponible).valorO(false);
}

// The alias wins over the name, and an alias made of spaces counts as none.
QString CobranzaController::nombreVisible(const ClienteCxcResumen& c) {
    const QString alias = c.aliasCliente.trimmed();
    return alias.isEmpty() ? c.nombreCliente : alias;
}

// The guard for late answers. If customer 5's notes arrive after customer 8 was chosen, this
// returns false for 5 and the loader drops them instead of showing them under 8. With nobody
// chosen it is false for any id.
bool CobranzaController::sigueElegido_(qint64 idCliente) const {
    const auto& c = clienteSeleccionado.value();
    return c && c->idCliente == idCliente;
}

// --- Carga y selección ---

QCoro::Task<> CobranzaController::cargarResumenCxc(bool seleccionarInicial) {
    cargando = true;
    const auto leido = co_await intentar(leerResumenCxc_(seleccionarInicial));
    if (!leido)
        avisarFallo(leido, avisoLecturaCobranza(leido.fallo(),
                                                QStringLiteral("No se pudo cargar el resumen de deudores")));
    cargando = false;
}

// The new list has to be stored before either branch runs, since both look the customer up in it.
// Failures are not handled here; they travel up to cargarResumenCxc.
QCoro::Task<> CobranzaController::leerResumenCxc_(bool seleccionarInicial) {
    auto t = apiCliente_.obtenerResumenCxc();
    auto filas = co_await std::move(t);
    clientes = filas;
    if (seleccionarInicial) {
        auto s = seleccionarClienteInicial_();
        co_await std::move(s);
    } else {
        sincronizarClienteSeleccionado_();
    }
}

QCoro::Task<> CobranzaController::seleccionarClienteInicial_() {
    // The entry customer comes first. If that id is not in the summary, control falls through to
    // the rules below: keep the current selection, or take the first debtor when there is none.
    if (idClienteEntrada_) {
        const qint64 id = *idClienteEntrada_;
        // Entry ids serve once. They are cleared before waiting, so a later initial load cannot
        // jump back to the customer or note the screen was opened with.
        idClienteEntrada_.reset();
        for (const auto& c : clientes.value()) {
            if (c.idCliente != id) continue;
            auto s = seleccionarCliente(c);
            // This wait also covers the customer's notes, which the search for the entry sale
            // further down goes through.
            co_await std::move(s);
            if (!idVentaEntrada_) co_return;
            const qint64 idVenta = *idVentaEntrada_;
            idVentaEntrada_.reset();
            for (const auto& n : notas.value()) {
                if (n.idVenta != idVenta) continue;
                auto sn = seleccionarNota(n, true);
                co_await std::move(sn);
                // The loop ends straight after the wait, so it does not go on through a list that
                // another load may have replaced meanwhile. The customer loop above returns for
                // the same reason.
                break;
            }
            co_return;
        }
    }
    idVentaEntrada_.reset();
    if (!clienteSeleccionado.value() && !clientes.value().isEmpty()) {
        auto s = seleccionarCliente(clientes.value().first());
        co_await std::move(s);
    } else if (clienteSeleccionado.value()) {
        sincronizarClienteSeleccionado_();
    }
}

// Swaps the chosen customer's copy for the fresh row with the same id, so that its figures follow
// the summary. A customer who is no longer in the list, or came from the search, keeps the copy
// already held. The search field is rewritten with the visible name when a row is found.
void CobranzaController::sincronizarClienteSeleccionado_() {
    const auto actual = clienteSeleccionado.value();
    if (!actual) return;
    for (const auto& c : clientes.value()) {
        if (c.idCliente != actual->idCliente) continue;
        clienteSeleccionado = c;
        clienteCtrl.ponerTexto(nombreVisible(c));
        return;
    }
}

// The customer comes by value because it is used after several waits, when the list it was taken
// from may have been replaced. The selection is set before launching the loads: they compare their
// answers with it and would discard them otherwise.
QCoro::Task<> CobranzaController::seleccionarCliente(ClienteCxcResumen cliente) {
    clienteSeleccionado = cliente;
    clienteCtrl.ponerTexto(nombreVisible(cliente));
    clientesBusqueda.setValue({});
    notaSeleccionada = std::nullopt;
    grupoCxcSeleccionado = std::nullopt;
    abonoSeleccionado = std::nullopt;
    abonosNota.setValue({});
    notasParaUnir.setValue({});
    // Lo del cliente anterior se va en el acto: nada suyo queda a la vista ni a la mano.
    notas.setValue({});
    gruposCxc.setValue({});
    gruposCxcAFavor.setValue({});
    // Both tasks are created before waiting for either, and QCoro tasks start at once, so the two
    // requests overlap instead of running one after the other.
    auto tNotas = cargarNotasPendientes(cliente.idCliente);
    auto tGrupos = cargarGruposCxc(cliente.idCliente);
    co_await std::move(tNotas);
    co_await std::move(tGrupos);
    // The payment history is read only if its tab is open, and only if the user has not moved to
    // another customer during the waits.
    if (pestana.value() == 1 && sigueElegido_(cliente.idCliente)) {
        auto h = cargarHistorialAbonos();
        co_await std::move(h);
    }
}

QCoro::Task<> CobranzaController::seleccionarClienteBusqueda(Cliente cliente) {
    if (!cliente.idCliente || *cliente.idCliente <= 0) co_return;
    ClienteCxcResumen fila = provisionalDeCliente(cliente);
    // The provisional row is used only when the summary lacks this customer; a summary row
    // replaces it because it carries the figures of the cinta summary.
    for (const auto& c : clientes.value())
        if (c.idCliente == *cliente.idCliente) fila = c;
    auto s = seleccionarCliente(fila);
    co_await std::move(s);
}

// Reads just the notes that still owe something. If another customer was chosen meanwhile, both
// the rows and any failure are dropped, so no warning appears about a customer who is no longer on
// screen.
QCoro::Task<> CobranzaController::cargarNotasPendientes(qint64 idCliente) {
    cargando = true;
    auto tareaFilas = apiVentas_.obtenerHistorial({.idCliente = idCliente, .soloConSaldo = true});
    auto filas = co_await intentar(tareaFilas);
    if (filas && sigueElegido_(idCliente)) notas = *filas;
    cargando = false;
    if (!filas && sigueElegido_(idCliente))
        avisarFallo(filas, avisoLecturaCobranza(filas.fallo(), QString()));
}

QCoro::Task<> CobranzaController::cargarGruposCxc(qint64 idCliente) {
    const auto cinta = co_await intentar(apiCliente_.obtenerCintaCxc(idCliente));
    // Checked before touching anything, failure included: clearing the lists for an old customer
    // would wipe the subgroups of the new one.
    if (!sigueElegido_(idCliente)) co_return;
    if (!cinta) {
        // After a failed read the lists are emptied, so the totals do not go on counting subgroups
        // that could not be confirmed.
        gruposCxc.setValue({});
        gruposCxcAFavor.setValue({});
        // Solo una petición fallida tiene algo que decir.
        if (cinta.falloDe<ErrorHttp>())
            avisarFallo(cinta, {.titulo = kTituloCobranza, .texto = TextoDeFallo::usuario});
        co_return;
    }
    QList<CintaCxcGrupo> deuda;
    QList<CintaCxcGrupo> aFavor;
    for (const auto& g : cinta->grupos) {
        // Splits subgroups by the sign of their balance, with a margin under one cent for
        // floating-point remains: 0.01 is debt, -0.01 is in favour, and 0.004 is settled and goes
        // in neither list.
        if (g.total > 0.009)
            deuda.append(g);
        else if (g.total < -0.009)
            aFavor.append(g);
    }
    gruposCxc = deuda;
    gruposCxcAFavor = aFavor;
    // Renews the chosen subgroup by account so its total is the current one. It is looked for
    // among debts alone, so a subgroup that has just been paid off ends up deselected.
    if (const auto sel = grupoCxcSeleccionado.value()) {
        std::optional<CintaCxcGrupo> nuevo;
        for (const auto& g : deuda)
            if (g.idCuenta == sel->idCuenta) nuevo = g;
        grupoCxcSeleccionado = nuevo;
    }
}

// Keeps only active movements, so deleted ones are not shown. The rows are stored only if this
// note is still the chosen one, since the user may have opened another while waiting.
QCoro::Task<> CobranzaController::cargarAbonosNota(qint64 idVenta) {
    cargando = true;
    auto tareaFilas = apiVentas_.obtenerAbonosVenta(idVenta);
    const auto filas = co_await intentar(tareaFilas);
    if (filas) {
        QList<VentaAbono> activos;
        for (const auto& a : *filas)
            if (a.estaActivo()) activos.append(a);
        const auto sel = notaSeleccionada.value();
        if (sel && sel->idVenta == idVenta) abonosNota = activos;
    }
    cargando = false;
    if (!filas) avisarFallo(filas, avisoLecturaCobranza(filas.fallo(), QString()));
}

// Reads the chosen period, narrowed to the selected customer if there is one and otherwise
// covering everybody. After a failure the rows already on screen stay.
QCoro::Task<> CobranzaController::cargarHistorialAbonos() {
    cargando = true;
    FiltrosAbonosPeriodo f;
    f.fechaInicio = fechaInicioIso();
    f.fechaFin = fechaFinIso();
    if (const auto c = clienteSeleccionado.value()) f.idCliente = c->idCliente;
    auto filas = co_await intentar(apiVentas_.listarAbonosPeriodo(f));
    if (filas)
        historialAbonos = std::move(filas).valor();
    else
        avisarFallo(filas, avisoLecturaCobranza(filas.fallo(),
                                                QStringLiteral("No se pudo cargar el historial de abonos")));
    cargando = false;
}

// Cash starts at the full balance and the discount at 0, so a liquidation adds up without typing:
// a balance of 350.5 gives "350.50" plus "0". The payment starts at 0 and has to be captured on
// purpose, because zero is refused.
void CobranzaController::reiniciarFormulario_(double saldo) {
    montoAbonoCtrl.ponerTexto(QStringLiteral("0"));
    efectivoCtrl.ponerTexto(dosDecimalesCobranza(saldo));
    descuentoCtrl.ponerTexto(QStringLiteral("0"));
    montoAjusteCtrl.ponerTexto(QStringLiteral("0"));
    notaAbonoCtrl.ponerTexto(QString());
    motivoAjusteCtrl.ponerTexto(QString());
}

// Choosing a note releases the subgroup and the movement marked for deletion, which may belong to
// another note. The form is refilled from the new balance before the movements are requested, so
// amounts typed for the previous note do not carry over.
QCoro::Task<> CobranzaController::seleccionarNota(VentaDocumentoResumen nota, bool irAMovimientos) {
    notaSeleccionada = nota;
    grupoCxcSeleccionado = std::nullopt;
    abonoSeleccionado = std::nullopt;
    reiniciarFormulario_(nota.saldoPendiente);
    if (irAMovimientos) pestanaMovil = 1;
    auto t = cargarAbonosNota(nota.idVenta);
    co_await std::move(t);
}

void CobranzaController::seleccionarGrupoCxc(const CintaCxcGrupo& grupo) {
    // Joining works on notes alone, so while that mode is on a subgroup is refused and the current
    // selection stays as it was.
    if (modoUnirNotas.value()) {
        AppSnackbar::banner(kTituloCobranza, QStringLiteral("Los subgrupos no se unen; elige notas"));
        return;
    }
    grupoCxcSeleccionado = grupo;
    notaSeleccionada = std::nullopt;
    abonoSeleccionado = std::nullopt;
    abonosNota.setValue({});
    // Goes back to payment mode because adjustments are not allowed on subgroups; staying in that
    // mode would leave one that registrarMovimiento refuses.
    modoCobro = ModoCobroCobranza::abono;
    reiniciarFormulario_(grupo.total);
}

void CobranzaController::cambiarPestana(int indice) {
    pestana = indice;
    // The history is read again on entering its tab, so it includes movements registered while
    // another tab was open.
    if (indice == 1) lanzar(cargarHistorialAbonos(), kTituloCobranza);
}

// --- Búsqueda y fechas ---

bool CobranzaController::pareceFolio(const QString& texto) {
    // Solo dígitos, o el folio como lo muestran ticket e historial: letras, guion y dígitos
    // (V-00023). Un nombre de cliente no tiene esa forma.
    static const QRegularExpression folio(QStringLiteral("^(?:[A-Za-z]{1,4}-)?[0-9]+$"));
    // Outer spaces are removed before matching the whole text: " 120 " and "V-00023" pass, while
    // "ABCDE-1" fails for having more than four letters and "Ana 2" for its space.
    return folio.match(texto.trimmed()).hasMatch();
}

// While a folio is being typed no customer search is made and old suggestions are removed; the
// note is looked up only when the user asks for it, through buscarClienteOFolio or aplicarFiltros.
void CobranzaController::onClienteTextoChanged(const QString& texto) {
    if (pareceFolio(texto)) {
        clientesBusqueda.setValue({});
        return;
    }
    lanzar(buscarClientes_(texto), kTituloCobranza);
}

QCoro::Task<> CobranzaController::buscarClientes_(QString texto) {
    auto& servicio = buscarOCrear_();
    auto b = servicio.buscarClientes(texto);
    co_await std::move(b);
    // The search leaves its result in the service's own list instead of returning it, so it is
    // copied only after the wait.
    clientesBusqueda = servicio.sugerenciasClientes.value();
}

// Uses the shared search if there is one and creates it otherwise, so the desk does not depend on
// who registered it first.
VentaClienteBusquedaService& CobranzaController::buscarOCrear_() {
    auto& r = Registro::instancia();
    if (auto* s = r.buscarSiExiste<VentaClienteBusquedaService>()) return *s;
    return r.crear<VentaClienteBusquedaService>();
}

// One box serves both searches. A text shaped like a folio goes to the notes and anything else to
// the customers: a single match is opened directly, none gives a notice, and several stay as
// suggestions for the user to choose from.
QCoro::Task<> CobranzaController::buscarClienteOFolio() {
    const QString texto = clienteCtrl.texto().trimmed();
    if (texto.isEmpty()) {
        AppSnackbar::banner(kTituloCobranza, QStringLiteral("Indica cliente o folio"));
        co_return;
    }
    if (pareceFolio(texto)) {
        auto f = buscarPorFolio();
        co_await std::move(f);
        co_return;
    }
    auto b = buscarClientes_(texto);
    co_await std::move(b);
    // A copy is needed because seleccionarCliente empties clientesBusqueda while the chosen
    // suggestion is still in use.
    const auto sugerencias = clientesBusqueda.value();
    if (sugerencias.size() == 1) {
        auto s = seleccionarClienteBusqueda(sugerencias.first());
        co_await std::move(s);
    } else if (sugerencias.isEmpty()) {
        AppSnackbar::banner(kTituloCobranza,
                            QStringLiteral(u"No se encontró cliente para \"") + texto + QLatin1Char('"'));
    }
}

QCoro::Task<> CobranzaController::buscarPorFolio() {
    const QString folio = clienteCtrl.texto().trimmed();
    // Checked again although buscarClienteOFolio has already done so, because this method can also
    // be called by itself; blank text fails here as well.
    if (!pareceFolio(folio)) {
        AppSnackbar::banner(kTituloCobranza, QStringLiteral("Indica el folio de la nota"));
        co_return;
    }
    cargando = true;
    const auto hallada = co_await intentar(abrirNotaPorFolio_(folio));
    if (!hallada) avisarFallo(hallada, avisoLecturaCobranza(hallada.fallo(), QString()));
    cargando = false;
}

// Looks first among notes with a balance, the ones that can be charged, and only then among the
// rest, so that an already paid note can still be opened to see its movements.
QCoro::Task<> CobranzaController::abrirNotaPorFolio_(QString folio) {
    auto t = apiVentas_.obtenerHistorial({.folio = folio, .soloConSaldo = true});
    auto filas = co_await std::move(t);
    if (filas.isEmpty()) {
        FiltrosHistorialVentas todas;
        todas.folio = folio;
        auto t2 = apiVentas_.obtenerHistorial(todas);
        filas = co_await std::move(t2);
    }
    if (filas.isEmpty()) {
        AppSnackbar::banner(kTituloCobranza, QStringLiteral(u"No se encontró la nota ") + folio);
        co_return;
    }
    // The note list becomes the search result, and the first row is the one opened. The customer
    // is set directly instead of through seleccionarCliente, which would empty this list and load
    // all that customer's pending notes.
    notas = filas;
    const VentaDocumentoResumen primera = filas.first();
    if (primera.idCliente.value_or(0) > 0) {
        // As in the customer search, a row of the summary is preferred to the provisional one made
        // from the note.
        ClienteCxcResumen fila = provisionalDeNota(primera);
        for (const auto& c : clientes.value())
            if (c.idCliente == *primera.idCliente) fila = c;
        clienteSeleccionado = fila;
        clienteCtrl.ponerTexto(nombreVisible(fila));
    }
    auto s = seleccionarNota(primera, true);
    co_await std::move(s);
}

// What is refreshed depends on the tab: the history on tab 1, and elsewhere the note whose folio
// is written. Any other text does nothing here, since customers are chosen through the search.
void CobranzaController::aplicarFiltros() {
    if (pestana.value() == 1) {
        lanzar(cargarHistorialAbonos(), kTituloCobranza);
    } else if (pareceFolio(clienteCtrl.texto())) {
        lanzar(buscarPorFolio(), kTituloCobranza);
    }
}

QString CobranzaController::formatearFechaUi(const std::optional<QDate>& fecha) {
    // A missing or invalid date shows a dash, so the label is not left empty.
    if (!fecha || !fecha->isValid()) return QStringLiteral("-");
    return fecha->toString(QStringLiteral("dd/MM/yyyy"));
}

QString CobranzaController::fechaInicioIso() const {
    // Without a start date today is used, so the history request still gets a yyyy-MM-dd value;
    // fechaFinIso does the same for the end.
    return fechaInicio.value().value_or(ahora().date()).toString(QStringLiteral("yyyy-MM-dd"));
}

QString CobranzaController::fechaFinIso() const {
    return fechaFin.value().value_or(ahora().date()).toString(QStringLiteral("yyyy-MM-dd"));
}

// --- Totales ---

double CobranzaController::totalDeudaNotas() const {
    double suma = 0;
    for (const auto& n : notas.value()) suma += n.saldoPendiente;
    for (const auto& g : gruposCxc.value()) suma += g.total;
    return suma;
}

// Turns balances in favour into a positive discount: subgroups of -20 and -5.5 give 25.5.
double CobranzaController::descuentosGlobalesCliente() const {
    double suma = 0;
    for (const auto& g : gruposCxcAFavor.value())
        if (g.total < -0.009) suma += -g.total;
    return centavosCobranza(suma);
}

// Keeps the gross debt and the discounts apart so the screen can show both; deudaTotalCliente
// takes the net figure from here.
DesgloseCuentaCliente CobranzaController::desgloseDeudaCliente() const {
    return DesgloseCuentaCliente{.subtotal = centavosCobranza(totalDeudaNotas()),
                                 .descuentos = descuentosGlobalesCliente()};
}

bool CobranzaController::hayNotaOSubgrupoSeleccionado() const {
    return notaSeleccionada.value().has_value() || grupoCxcSeleccionado.value().has_value();
}

QString CobranzaController::etiquetaNotaSeleccionada() const {
    if (const auto g = grupoCxcSeleccionado.value()) return g->nombreGrupo;
    if (const auto n = notaSeleccionada.value()) return n->folio;
    return QStringLiteral("-");
}

// Once a note or subgroup is loaded, the debt is worked out from those lists, which is the detail
// the user sees. While the lists are empty, as just after choosing a customer, the summary's total
// is shown instead.
double CobranzaController::deudaTotalCliente() const {
    const auto c = clienteSeleccionado.value();
    if (!c) return 0;
    if (!notas.value().isEmpty() || !gruposCxc.value().isEmpty() || !gruposCxcAFavor.value().isEmpty())
        return desgloseDeudaCliente().total();
    return c->saldoPendienteTotal;
}

// Looks at the gross debt: a customer who has just balances in favour has nothing to liquidate.
bool CobranzaController::puedeLiquidarTodo() const {
    return clienteSeleccionado.value().has_value() && totalDeudaNotas() > 0.009;
}

// --- Barra de abonos ---

bool CobranzaController::cobrandoSubgrupoCxc() const { return grupoCxcSeleccionado.value().has_value(); }

// The amount a liquidation must cover: the subgroup's total, else the note's balance, else 0.
double CobranzaController::deudaNotaSeleccionada() const {
    if (const auto g = grupoCxcSeleccionado.value()) return g->total;
    if (const auto n = notaSeleccionada.value()) return n->saldoPendiente;
    return 0;
}

// A decreasing adjustment is the one movement that needs no note or subgroup, because without a
// target it becomes a discount on the whole customer. This condition has to match the last branch
// of registrarMovimiento.
bool CobranzaController::formularioCobroHabilitado() const {
    if (hayNotaOSubgrupoSeleccionado()) return true;
    return modoCobro.value() == ModoCobroCobranza::ajuste && sentidoAjuste.value() == QStringLiteral("DECREMENTO");
}

void CobranzaController::cambiarModoCobro(ModoCobroCobranza modo) {
    if (cobrandoSubgrupoCxc() && modo == ModoCobroCobranza::ajuste) {
        AppSnackbar::banner(kTituloCobranza, QStringLiteral("En subgrupos usa Abono o Liquidar. Ajustes finos en la Cinta."));
        return;
    }
    // The terminal charges only note payments, so leaving payment mode with it selected switches
    // the method to card. Otherwise a liquidation or adjustment would carry a terminal method with
    // no terminal charge behind it.
    if (modo != ModoCobroCobranza::abono && metodoPago.value() == kMetodoTerminal)
        metodoPago = QStringLiteral("TARJETA");
    modoCobro = modo;
    // Entering liquidation overwrites both amounts with the full debt and no discount, discarding
    // what was typed before. With nothing selected the cash field shows 0.00.
    if (modo == ModoCobroCobranza::liquidacion) {
        efectivoCtrl.ponerTexto(dosDecimalesCobranza(deudaNotaSeleccionada()));
        descuentoCtrl.ponerTexto(QStringLiteral("0"));
    }
}

void CobranzaController::cambiarSentidoAjuste(const QString& sentido) {
    // Any other value is ignored and the current direction stays, because the adjustment flows
    // compare against these exact texts.
    if (sentido == QStringLiteral("INCREMENTO") || sentido == QStringLiteral("DECREMENTO")) sentidoAjuste = sentido;
}

// --- Unir notas ---

bool CobranzaController::notaMarcadaParaUnir(qint64 idVenta) const { return notasParaUnir.value().contains(idVenta); }

// A note can be joined if it has no stamped invoice or CFDI identifier, is not cancelled and has
// its full total pending. With a total of 500, a balance of 500 passes and one of 450 does not, as
// something has already been applied to it. The 0.01 margin absorbs rounding.
bool CobranzaController::notaElegibleParaUnir(const VentaDocumentoResumen& nota) {
    if (nota.tieneFacturaTimbrada()) return false;
    if (!nota.uuidCfdi.trimmed().isEmpty()) return false;
    if (nota.estadoDocumento.toUpper() == QStringLiteral("CANCELADA")) return false;
    if (std::fabs(nota.saldoPendiente - nota.total) > 0.01) return false;
    return nota.idVenta > 0;
}

// Eligibility is checked when unmarking too. The ids are changed in a copy and assigned back
// whole, so the observable list goes from one complete state to the next.
void CobranzaController::toggleNotaParaUnir(const VentaDocumentoResumen& nota) {
    if (!notaElegibleParaUnir(nota)) {
        AppSnackbar::banner(QStringLiteral("Unir notas"), QStringLiteral("Solo notas sin abonos y sin CFDI timbrado"));
        return;
    }
    auto ids = notasParaUnir.value();
    if (ids.contains(nota.idVenta)) ids.removeAll(nota.idVenta);
    else ids.append(nota.idVenta);
    notasParaUnir = ids;
}

void CobranzaController::alternarModoUnirNotas() {
    modoUnirNotas = !modoUnirNotas.value();
    // Leaving the mode drops the marks, so coming back later does not begin with notes chosen
    // earlier.
    if (!modoUnirNotas.value()) notasParaUnir.setValue({});
}

// --- Movimientos ---

QString CobranzaController::claveAbonoNota(qint64 idVenta, double monto, qint64 ms) {
    return claveMovimientoCobranza({QStringLiteral("cobranza-abono"), QString::number(idVenta),
                                    json::numeroComoTexto(monto), QString::number(ms)});
}

QString CobranzaController::claveLiquidacionNota(qint64 idVenta, double monto, qint64 ms) {
    return claveMovimientoCobranza({QStringLiteral("cobranza-liq"), QString::number(idVenta),
                                    json::numeroComoTexto(monto), QString::number(ms)});
}

QString CobranzaController::claveAjusteNota(qint64 idVenta, const QString& sentido, double monto, qint64 ms) {
    return claveMovimientoCobranza({QStringLiteral("cobranza-aj"), QString::number(idVenta), sentido,
                                    json::numeroComoTexto(monto), QString::number(ms)});
}

// Picks the flow in order: the subgroup, then the note, then the discount on the whole customer.
// The target is copied out of the observable, so the flow goes on with the one chosen at this
// moment even if the selection changes during its waits.
QCoro::Task<> CobranzaController::registrarMovimiento() {
    // A second press while something is loading or being registered is dropped, so the same
    // movement is not started twice.
    if (cargando.value()) co_return;
    const ModoCobroCobranza modo = modoCobro.value();
    if (const auto g = grupoCxcSeleccionado.value()) {
        // The mode is already refused when it is changed, but it is checked again here because the
        // ternary below would treat an adjustment as a payment.
        if (modo == ModoCobroCobranza::ajuste) {
            AppSnackbar::banner(kTituloCobranza, QStringLiteral("En subgrupos usa Abono o Liquidar"));
            co_return;
        }
        auto t = modo == ModoCobroCobranza::liquidacion ? liquidarGrupoCxc_(*g) : registrarAbonoGrupoCxc_(*g);
        co_await std::move(t);
        co_return;
    }
    if (const auto n = notaSeleccionada.value()) {
        auto t = modo == ModoCobroCobranza::abono         ? registrarAbono_(*n)
                 : modo == ModoCobroCobranza::liquidacion ? liquidarNota_(*n)
                                                          : ajustarNota_(*n);
        co_await std::move(t);
        co_return;
    }
    // With no target, only a decrease makes sense: it is posted as a discount for the customer.
    // Any other mode ends in the notice below.
    if (modo == ModoCobroCobranza::ajuste && sentidoAjuste.value() == QStringLiteral("DECREMENTO")) {
        auto t = aplicarDescuentoGlobal_();
        co_await std::move(t);
        co_return;
    }
    AppSnackbar::banner(kTituloCobranza, QStringLiteral("Selecciona una nota o un subgrupo"));
}

// Validates before anything is sent: the amount must be readable, greater than 0 and no larger
// than the balance. These checks also cover the terminal, so nothing is charged to a card for an
// amount the note could not take.
QCoro::Task<> CobranzaController::registrarAbono_(VentaDocumentoResumen nota) {
    const auto monto = montoDeCampoCobranza(montoAbonoCtrl);
    if (!montoMayorACeroCobranza(monto, QStringLiteral("abono"))) co_return;
    if (*monto > nota.saldoPendiente) {
        AppSnackbar::banner(QStringLiteral(u"Validación"),
                            QStringLiteral("El abono no puede exceder el saldo pendiente"));
        co_return;
    }
    if (metodoPago.value() == kMetodoTerminal) {
        auto t = registrarAbonoConTerminal_(nota, *monto);
        co_await std::move(t);
        co_return;
    }
    // The lambda refers to this coroutine's own values, so it depends on being run while the
    // coroutine is still waiting here. It builds the request at the moment of sending and does not
    // keep the captured data for later.
    auto envio = enviarMovimientoNota_(
        nota,
        [&] {
            DatosAbonoVenta d;
            const QString firma = QStringLiteral("abono|%1|").arg(nota.idVenta) +
                                  json::numeroComoTexto(*monto) + u'|' + metodoPago.value();
            // The signature describes the movement by note, amount and method, and goes along with
            // the function that builds a time-stamped key for it.
            d.idempotencyKey = clavesCobro_.clave(
                firma, [&] { return claveAbonoNota(nota.idVenta, *monto, Reloj::actual().ahoraMs()); });
            d.metodoPago = metodoPago.value();
            d.nota = notaAbonoCtrl.texto().trimmed();
            d.montoAbono = *monto;
            d.permitirOffline = true;
            d.idClienteSaldo = nota.idCliente;
            d.folio = nota.folio;
            return clavesCobro_.esperar(d.idempotencyKey, apiVentas_.registrarAbonoVenta(nota.idVenta, d));
        },
        {QStringLiteral("Abono registrado"), QStringLiteral("ABONO"), QStringLiteral("Abono pendiente"),
         true});
    co_await std::move(envio);
}

// The common path for the three note movements. Success is fully handled inside moverNota_, which
// announces it and refreshes; this method deals with the other two endings, saved on the device or
// failed.
QCoro::Task<> CobranzaController::enviarMovimientoNota_(VentaDocumentoResumen nota,
                                                        std::function<QCoro::Task<VentaDocumento>()> enviar,
                                                        MovimientoNota movimiento) {
    cargando = true;
    auto tareaHecho = moverNota_(std::move(nota), std::move(enviar), movimiento);
    const auto hecho = co_await intentar(tareaHecho);
    // A saved movement does not count as success, so it has to be told apart before the failure
    // branch; otherwise the user would see an error for something that is already queued and might
    // capture it twice.
    if (const auto* guardado = hecho.guardado()) {
        // A queued movement triggers no refresh that would reset the form, so the payment is
        // cleared here. Only payments ask for it.
        if (movimiento.limpiarMontoAbono) montoAbonoCtrl.ponerTexto(QStringLiteral("0"));
        AppSnackbar::banner(movimiento.tituloPendiente, guardado->mensaje());
    } else if (!hecho) {
        avisarFallo(hecho, avisoLecturaCobranza(hecho.fallo(), QString(), QStringLiteral("Error")));
    }
    cargando = false;
}

QCoro::Task<> CobranzaController::moverNota_(VentaDocumentoResumen nota,
                                             std::function<QCoro::Task<VentaDocumento>()> enviar,
                                             MovimientoNota movimiento) {
    // El movimiento es de la sesión: si la cobranza se cierra mientras espera, sigue y avisa.
    // `enviar` arma la petición con lo capturado en la pantalla y la manda al cliente de ventas;
    // la sesión lo llama ya, fuera del alcance de la cobranza.
    auto envio = SesionUsuario::actual()->comprometer<VentaDocumento>(
        QStringLiteral("Cobranza.movimiento"), std::move(enviar),
        avisoComprometido<VentaDocumento>(QStringLiteral("OK"), movimiento.mensaje, movimiento.tituloPendiente));
    // If the sending fails or is queued, the exception leaves from here and the lines below do not
    // run, so neither the success notice nor the receipt appears for a movement that was not
    // confirmed.
    co_await std::move(envio);
    auto aviso = avisarYRefrescarNota_(nota, movimiento.mensaje, movimiento.tipoComprobante);
    co_await std::move(aviso);
}

// Shared by normal and terminal payments. The note passed on to the receipt is the copy held since
// before the movement, because the refresh may deselect it once it is paid.
QCoro::Task<> CobranzaController::avisarYRefrescarNota_(VentaDocumentoResumen nota, QString mensaje,
                                                        QString tipoComprobante) {
    AppSnackbar::banner(QStringLiteral("OK"), mensaje);
    auto r = refrescarTrasMovimiento_(nota.idVenta);
    co_await std::move(r);
    // Lowered before the receipt is offered, since that wait can last as long as the user takes to
    // answer and the desk should not look busy meanwhile.
    cargando = false;
    auto oferta = ofrecerComprobantePdf_(nota.idVenta, tipoComprobante, nota);
    co_await std::move(oferta);
}

// Charges first and registers afterwards. The amount is rounded to cents before it reaches the
// terminal, so 100.456 is charged as 100.46, and what gets registered comes from the charge
// itself, not from the field.
QCoro::Task<> CobranzaController::registrarAbonoConTerminal_(VentaDocumentoResumen nota, double monto) {
    const double redondeado = centavosCobranza(monto);
    const QString titulo = QStringLiteral("Abono ") + nota.folio + QStringLiteral(" con terminal");
    auto dialogo = cobrarConTerminal(QStringLiteral("ABONO"), titulo, redondeado, nota.idVenta);
    const std::optional<CobroTerminal> cobro = co_await std::move(dialogo);
    // Without a completed charge there is nothing to register, and the form stays as it was.
    if (!cobro) co_return;
    // El cobro ya está hecho: cada vuelta solo repite el registro, nunca el cobro.
    for (;;) {
        cargando = true;
        const auto registrado =
            co_await intentar(registrarCobroTerminal(*cobro, nota.folio, nota.idVenta, nota.idCliente));
        if (registrado) {
            montoAbonoCtrl.ponerTexto(QStringLiteral("0"));
            notaAbonoCtrl.ponerTexto(QString());
            auto aviso = avisarYRefrescarNota_(
                nota, QStringLiteral("Abono con terminal registrado (") + cobro->folio() + QLatin1Char(')'),
                QStringLiteral("ABONO"));
            co_await std::move(aviso);
            co_return;
        }
        // The busy state is lowered while the question is on screen and raised again if the user
        // retries. The message includes the terminal's folio, so the charge can be found later if
        // the user closes.
        cargando = false;
        const QString falla = textoDeFallo(registrado.fallo(), QString(), TextoDeFallo::tecnico, true);
        const QString mensaje = QStringLiteral(u"La terminal ya cobró ") + formatoMoneda(cobro->monto) +
                                QStringLiteral(" (folio ") + cobro->folio() +
                                QStringLiteral(u"), pero el abono no se registró: ") + falla +
                                QStringLiteral(u"\n\nReintentar no vuelve a cobrar. Si cierras, queda pendiente "
                                               u"en Conciliación Mercado Pago.");
        auto pregunta = confirmar(mensaje, QStringLiteral("Reintentar"), QStringLiteral("Cobro aprobado sin registrar"),
                                  QStringLiteral("Cerrar"));
        const bool reintentar = co_await std::move(pregunta);
        if (!reintentar) co_return;
    }
}

std::optional<CobranzaController::MontosLiquidacion>
CobranzaController::montosLiquidacion_(double saldo) const {
    // Both fields must be readable and not negative, and together match the balance within one
    // cent. For a balance of 500, 450 plus 50 passes; 450 plus 40 is refused. An empty result
    // means the user has already been warned, so callers simply return.
    const auto efectivo = montoDeCampoCobranza(efectivoCtrl);
    const auto descuento = montoDeCampoCobranza(descuentoCtrl);
    if (!efectivo || *efectivo < 0) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral(u"Monto efectivo inválido"));
        return std::nullopt;
    }
    if (!descuento || *descuento < 0) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral(u"Monto descuento inválido"));
        return std::nullopt;
    }
    if (std::fabs(*efectivo + *descuento - saldo) > 0.01) {
        AppSnackbar::banner(QStringLiteral(u"Validación"),
                            QStringLiteral("Efectivo + descuento debe igualar el saldo (") +
                                formatoMoneda(saldo) + QLatin1Char(')'));
        return std::nullopt;
    }
    return MontosLiquidacion{*efectivo, *descuento};
}

// Works with the amounts read at this point, so later changes in the fields do not alter what is
// sent.
QCoro::Task<> CobranzaController::liquidarNota_(VentaDocumentoResumen nota) {
    const auto montos = montosLiquidacion_(nota.saldoPendiente);
    if (!montos) co_return;
    const double efectivo = montos->efectivo;
    const double descuento = montos->descuento;
    auto envio = enviarMovimientoNota_(
        nota,
        [&] {
            DatosLiquidarVenta d;
            // The signature keeps cash and discount apart, although the key carries only their
            // sum: 450 plus 50 and 400 plus 100 both add up to 500 but are different liquidations.
            const QString firma = QStringLiteral("liquidacion|%1|").arg(nota.idVenta) +
                                  json::numeroComoTexto(efectivo) + u'|' + json::numeroComoTexto(descuento) +
                                  u'|' + metodoPago.value();
            d.idempotencyKey = clavesCobro_.clave(firma, [&] {
                return claveLiquidacionNota(nota.idVenta, efectivo + descuento, Reloj::actual().ahoraMs());
            });
            d.metodoPago = metodoPago.value();
            d.nota = notaAbonoCtrl.texto().trimmed();
            d.montoDescuento = descuento;
            d.montoEfectivo = efectivo;
            d.permitirOffline = true;
            d.idClienteSaldo = nota.idCliente;
            d.folio = nota.folio;
            return clavesCobro_.esperar(d.idempotencyKey, apiVentas_.liquidarVenta(nota.idVenta, d));
        },
        {QStringLiteral("Nota liquidada"), QStringLiteral("LIQUIDACION"),
         QStringLiteral(u"Liquidación pendiente")});
    co_await std::move(envio);
}

QCoro::Task<> CobranzaController::ajustarNota_(VentaDocumentoResumen nota) {
    const auto monto = montoDeCampoCobranza(montoAjusteCtrl);
    const QString motivo = motivoAjusteCtrl.texto().trimmed();
    // The direction is read once, so the limit check, the key and the request agree even if the
    // selector changes.
    const QString sentido = sentidoAjuste.value();
    if (!montoMayorACeroCobranza(monto, QStringLiteral("ajuste"))) co_return;
    if (!motivoIndicadoCobranza(motivo, QStringLiteral("ajuste"))) co_return;
    // Only a decrease has a limit, because it cannot take away more than is owed. On a balance of
    // 100, lowering 120 is refused while raising 120 is accepted.
    if (sentido == QStringLiteral("DECREMENTO") && *monto > nota.saldoPendiente) {
        AppSnackbar::banner(QStringLiteral(u"Validación"),
                            QStringLiteral("El ajuste no puede exceder el saldo pendiente"));
        co_return;
    }
    auto envio = enviarMovimientoNota_(
        nota,
        [&] {
            DatosAjusteSaldo d;
            d.folio = nota.folio;
            d.idClienteSaldo = nota.idCliente;
            d.idVenta = nota.idVenta;
            const QString firma = QStringLiteral("ajuste|%1|").arg(nota.idVenta) + sentido + u'|' +
                                  json::numeroComoTexto(*monto);
            d.idempotencyKey = clavesCobro_.clave(firma, [&] {
                return claveAjusteNota(nota.idVenta, sentido, *monto, Reloj::actual().ahoraMs());
            });
            d.montoAjuste = *monto;
            d.motivoAjuste = motivo;
            d.sentido = sentido;
            return clavesCobro_.esperar(d.idempotencyKey, apiVentas_.ajustarSaldoVenta(d));
        },
        {QStringLiteral("Ajuste aplicado"), QStringLiteral("AJUSTE"), QStringLiteral("Ajuste pendiente")});
    co_await std::move(envio);
}

// Serves payments and liquidations of a subgroup: a forced amount comes from liquidarGrupoCxc_ and
// replaces the payment field. Both are posted as one line in the customer's cinta, not as a
// payment on a sale.
QCoro::Task<> CobranzaController::registrarAbonoGrupoCxc_(CintaCxcGrupo grupo, std::optional<double> montoForzado) {
    const auto cliente = clienteSeleccionado.value();
    if (!cliente || cliente->idCliente < 1) {
        AppSnackbar::banner(kTituloCobranza, QStringLiteral("Selecciona un cliente"));
        co_return;
    }
    // The terminal flow needs a sale to charge against and a subgroup has none, so the method is
    // refused before anything is sent.
    if (metodoPago.value() == kMetodoTerminal) {
        AppSnackbar::banner(kTituloCobranza,
                            QStringLiteral(u"La terminal Mercado Pago solo cobra abonos a notas; elige otro método"));
        co_return;
    }
    const auto monto = montoForzado ? montoForzado : montoDeCampoCobranza(montoAbonoCtrl);
    if (!montoMayorACeroCobranza(monto, QStringLiteral("abono"))) co_return;
    // The margin lets rounding remains through without accepting a full extra cent: with a total
    // of 100, 100.005 passes and 100.01 does not.
    if (*monto > grupo.total + 0.009) {
        AppSnackbar::banner(QStringLiteral(u"Validación"),
                            QStringLiteral("El abono no puede exceder el saldo del subgrupo"));
        co_return;
    }
    const QString metodo = metodoPago.value().trimmed().isEmpty() ? QStringLiteral("EFECTIVO")
                                                                   : metodoPago.value().trimmed();
    // The concept is what will be read in the cinta: "Abono", the date, the method and, if one was
    // written, the note, separated by spaces. A blank method is recorded as EFECTIVO.
    QStringList partes{QStringLiteral("Abono"), formatearFechaUi(ahora().date()), metodo};
    const QString notaTexto = notaAbonoCtrl.texto().trimmed();
    if (!notaTexto.isEmpty()) partes.append(notaTexto);
    const QString concepto = partes.join(QLatin1Char(' '));
    // The subgroup decides the amount to post for this payment. The key seed goes on using the
    // amount paid, so the two values should not be swapped.
    const double renglon = grupo.montoRenglonParaPago(*monto);
    cargando = true;
    const QString semilla = semillaGrupoCobranza(cliente->idCliente, grupo.idCuenta, *monto);
    auto tareaSubido = enviarRenglonCinta_(renglonCintaCobranza(
        cliente->idCliente,
        clavesCobro_.clave(QStringLiteral("cobranza-cxc-abono"), semilla,
                           QStringLiteral("cobranza-cxc-abono|") + semilla + u'|' + concepto),
        grupo.nombreGrupo, renglon, concepto));
    const auto subido = co_await intentar(tareaSubido);
    if (subido) {
        AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Abono registrado en ") + grupo.nombreGrupo);
        montoAbonoCtrl.ponerTexto(QStringLiteral("0"));
        notaAbonoCtrl.ponerTexto(QString());
        // The subgroups are reloaded first because that also renews the selected one, or deselects
        // it if it is paid. The cash field at the end then shows what is left: paying 100 of 300
        // leaves 200.00 ready to liquidate.
        auto g = cargarGruposCxc(cliente->idCliente);
        co_await std::move(g);
        auto r = cargarResumenCxc(false);
        co_await std::move(r);
        if (const auto sel = grupoCxcSeleccionado.value()) efectivoCtrl.ponerTexto(dosDecimalesCobranza(sel->total));
    } else if (const auto* o = subido.guardado()) {
        // Lo guardó la cola sin conexión: queda hecho y se sube al volver la red.
        montoAbonoCtrl.ponerTexto(QStringLiteral("0"));
        notaAbonoCtrl.ponerTexto(QString());
        // The forced amount is what tells a liquidation from a payment here, so the pending notice
        // carries the right title.
        AppSnackbar::banner(montoForzado ? QStringLiteral(u"Liquidación pendiente")
                                         : QStringLiteral("Abono pendiente"),
                            o->mensaje());
    } else {
        avisarFallo(subido, {.siNo = QStringLiteral("No se pudo registrar el abono del subgrupo"),
                             .texto = TextoDeFallo::usuario});
    }
    cargando = false;
}

// Cash and discount have to add up to the subgroup's total, and they reach the cinta as one
// amount, their sum.
QCoro::Task<> CobranzaController::liquidarGrupoCxc_(CintaCxcGrupo grupo) {
    const auto montos = montosLiquidacion_(grupo.total);
    if (!montos) co_return;
    auto t = registrarAbonoGrupoCxc_(grupo, montos->efectivo + montos->descuento);
    co_await std::move(t);
}

// A discount for the customer as a whole, not tied to a note. It needs an amount and a reason, and
// may not exceed the net debt, which already takes earlier discounts into account when the lists
// are loaded.
QCoro::Task<> CobranzaController::aplicarDescuentoGlobal_() {
    const auto cliente = clienteSeleccionado.value();
    if (!cliente || cliente->idCliente <= 0) {
        AppSnackbar::banner(kTituloCobranza, QStringLiteral("Selecciona un cliente"));
        co_return;
    }
    const auto monto = montoDeCampoCobranza(montoAjusteCtrl);
    const QString motivo = motivoAjusteCtrl.texto().trimmed();
    if (!montoMayorACeroCobranza(monto, QStringLiteral("descuento"))) co_return;
    if (!motivoIndicadoCobranza(motivo, QStringLiteral("descuento"))) co_return;
    const double deuda = deudaTotalCliente();
    if (*monto > deuda + 0.009) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral("El descuento no puede exceder la deuda (") +
                                                              formatoMoneda(deuda) + QLatin1Char(')'));
        co_return;
    }
    // The line is negative because it lowers the debt: a discount of 50 is posted as -50 in the
    // "Descuentos" group. The limit, the key and the notice use the positive amount.
    const double renglon = -centavosCobranza(*monto);
    // Used when the discount is applied or queued, but not when it fails, so the user can try
    // again without typing the amount and reason anew.
    auto reiniciar = [this] {
        montoAjusteCtrl.ponerTexto(QStringLiteral("0"));
        motivoAjusteCtrl.ponerTexto(QString());
    };
    cargando = true;
    auto tareaSubido = enviarRenglonCinta_(renglonCintaCobranza(
        cliente->idCliente,
        clavesCobro_.clave(QStringLiteral("cobranza-desc-global"),
                           claveMovimientoCobranza(
                               {QString::number(cliente->idCliente), json::numeroComoTexto(*monto), motivo})),
        QStringLiteral("Descuentos"), renglon, motivo));
    const auto subido = co_await intentar(tareaSubido);
    if (subido) {
        reiniciar();
        auto r = cargarResumenCxc(false);
        // Started before waiting for the summary, so both reads overlap; the two must finish
        // before the success notice appears.
        auto g = cargarGruposCxc(cliente->idCliente);
        co_await std::move(r);
        co_await std::move(g);
        sincronizarClienteSeleccionado_();
        AppSnackbar::banner(QStringLiteral("OK"),
                            QStringLiteral("Descuento global ") + formatoMoneda(*monto) + QStringLiteral(" aplicado"));
    } else if (const auto* o = subido.guardado()) {
        reiniciar();
        AppSnackbar::banner(QStringLiteral("Ajuste pendiente"), o->mensaje());
    } else {
        avisarFallo(subido, {.siNo = QStringLiteral("No se pudo aplicar el descuento global"),
                             .texto = TextoDeFallo::usuario});
    }
    cargando = false;
}

// Brings the screen in line with the server after a note changes. If the note still has a balance
// it is chosen again, which resets the form to the new amount and reloads its movements. If it was
// paid off it is no longer in the list, so the selection and its movements are cleared.
QCoro::Task<> CobranzaController::refrescarTrasMovimiento_(qint64 idVenta) {
    auto r = cargarResumenCxc(false);
    co_await std::move(r);
    const auto cliente = clienteSeleccionado.value();
    if (!cliente) {
        notaSeleccionada = std::nullopt;
        abonosNota.setValue({});
        co_return;
    }
    auto n = cargarNotasPendientes(cliente->idCliente);
    co_await std::move(n);
    for (const auto& nota : notas.value()) {
        if (nota.idVenta != idVenta) continue;
        auto s = seleccionarNota(nota);
        co_await std::move(s);
        co_return;
    }
    notaSeleccionada = std::nullopt;
    abonoSeleccionado = std::nullopt;
    abonosNota.setValue({});
}

// Settles everything the customer owes as a series of separate movements, not as one operation:
// those done before a failure stay done. Nothing is sent until the user confirms.
QCoro::Task<> CobranzaController::liquidarTodoCliente() {
    if (cargando.value()) co_return;
    const auto cliente = clienteSeleccionado.value();
    if (!cliente) {
        AppSnackbar::banner(kTituloCobranza, QStringLiteral("Selecciona un cliente"));
        co_return;
    }
    QList<VentaDocumentoResumen> conSaldo;
    for (const auto& n : notas.value())
        if (n.saldoPendiente > 0.009) conSaldo.append(n);
    // Notes and subgroups are copied before the question, so what gets settled is what the message
    // listed, even if the lists are reloaded while the dialog is open.
    const QList<CintaCxcGrupo> deudas = gruposCxc.value();
    const QList<CintaCxcGrupo> aFavor = gruposCxcAFavor.value();
    if (conSaldo.isEmpty() && deudas.isEmpty()) {
        AppSnackbar::banner(kTituloCobranza, QStringLiteral("No hay saldos pendientes"));
        co_return;
    }
    const QString metodo = metodoPago.value().trimmed().isEmpty() ? QStringLiteral("EFECTIVO")
                                                                   : metodoPago.value().trimmed();
    // Aquí nada pasa por la terminal: con ella cada nota quedaría pagada sin cobrar nada.
    if (metodo == kMetodoTerminal) {
        AppSnackbar::banner(kTituloCobranza,
                            QStringLiteral(u"La terminal Mercado Pago solo cobra abonos a notas; elige otro método"));
        co_return;
    }
    const double subtotal = totalDeudaNotas();
    const double descuentos = descuentosGlobalesCliente();
    const double total = deudaTotalCliente();
    QStringList partes;
    // Builds the count for the message with its plural, such as "2 notas y 1 subgrupo"; a kind
    // with no items is left out.
    if (!conSaldo.isEmpty())
        partes.append(QString::number(conSaldo.size()) + QStringLiteral(" nota") +
                      (conSaldo.size() == 1 ? QString() : QStringLiteral("s")));
    if (!deudas.isEmpty())
        partes.append(QString::number(deudas.size()) + QStringLiteral(" subgrupo") +
                      (deudas.size() == 1 ? QString() : QStringLiteral("s")));
    const QString alias = cliente->aliasCliente.trimmed();
    QString mensaje = QStringLiteral(u"Se liquidará ") + partes.join(QStringLiteral(" y ")) + QStringLiteral(" de ") +
                      (alias.isEmpty() ? cliente->nombreCliente : alias) + QStringLiteral(" por ") +
                      formatoMoneda(total) + QStringLiteral(" con ") + metodo;
    // The breakdown appears only when there are discounts. With a subtotal of 180 and discounts of
    // 25.5, the user sees why the amount is lower than the sum of the notes.
    if (descuentos > 0.009)
        mensaje += QStringLiteral(" (Subt. ") + formatoMoneda(subtotal) + QStringLiteral(u" − Desc. ") +
                   formatoMoneda(descuentos) + QLatin1Char(')');
    mensaje += QStringLiteral(u".\n¿Continuar?");
    auto pregunta = confirmar(mensaje, QStringLiteral("Liquidar todo"), QStringLiteral("Liquidar todo"),
                              QStringLiteral("Cancelar"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    cargando = true;
    int hechos = 0;
    QString detenido;
    const qint64 idCliente = cliente->idCliente;
    // Los pasos, en orden: las notas, los subgrupos con deuda y después los saldos a favor.
    QList<std::function<QCoro::Task<QString>()>> pasos;
    // The note and the method are captured by value: the step runs after this loop has ended, when
    // the loop variable no longer exists.
    for (const auto& n : conSaldo)
        pasos.append([this, n, metodo] { return liquidarNotaDeTodo_(n, metodo); });
    for (const auto& g : deudas)
        pasos.append([this, idCliente, g, metodo] {
            return saldarGrupoDeTodo_(idCliente, g, QStringLiteral("cobranza-cxc-liq-todo"), g.total,
                                      g.montoRenglonParaPago(g.total),
                                      QStringLiteral(u"Liquidación ") + metodo,
                                      QStringLiteral("Subgrupo ") + g.nombreGrupo,
                                      QStringLiteral("No se pudo liquidar el subgrupo ") + g.nombreGrupo);
        });
    // Balances in favour go last, so a discount is used up only if the debts before it went
    // through. The posted line is positive to cancel a negative balance: a group at -20 gets a
    // line of 20.
    for (const auto& g : aFavor) {
        if (!(g.total < -0.009)) continue;
        pasos.append([this, idCliente, g] {
            const double monto = centavosCobranza(-g.total);
            return saldarGrupoDeTodo_(idCliente, g, QStringLiteral("cobranza-cxc-liq-desc"), monto, monto,
                                      QStringLiteral(u"Aplicación descuento al liquidar"),
                                      QStringLiteral("Descuento ") + g.nombreGrupo,
                                      QStringLiteral("No se pudo aplicar el descuento global"));
        });
    }
    // Steps run one at a time and stop at the first failure. If the third one fails, two are
    // counted and the final notice reports them together with the reason. A step queued on the
    // device counts as done.
    for (const auto& paso : pasos) {
        auto t = paso();
        detenido = co_await std::move(t);
        if (!detenido.isEmpty()) break;
        ++hechos;
    }
    // Reloaded after a partial run too, because the movements already made have changed the
    // balances.
    auto r = cargarResumenCxc(false);
    co_await std::move(r);
    auto n = cargarNotasPendientes(idCliente);
    co_await std::move(n);
    auto g = cargarGruposCxc(idCliente);
    co_await std::move(g);
    // The selection is dropped because what was selected may now be settled; keeping it would
    // leave an old balance ready to be charged again.
    notaSeleccionada = std::nullopt;
    grupoCxcSeleccionado = std::nullopt;
    abonoSeleccionado = std::nullopt;
    abonosNota.setValue({});
    efectivoCtrl.ponerTexto(QStringLiteral("0"));
    descuentoCtrl.ponerTexto(QStringLiteral("0"));
    if (detenido.isEmpty())
        AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral(u"Liquidación total ") + formatoMoneda(total) +
                                                      QStringLiteral(": ") + QString::number(hechos) +
                                                      QStringLiteral(" movimiento") +
                                                      (hechos == 1 ? QString() : QStringLiteral("s")));
    else
        AppSnackbar::banner(QStringLiteral("Parcial"), QStringLiteral("Se liquidaron ") + QString::number(hechos) +
                                                           QStringLiteral(". Detenido: ") + detenido);
    cargando = false;
}

// Payments, discounts and the steps of the full liquidation post their cinta lines through here,
// so the key sent in the line is the same one that clavesCobro_ waits on.
QCoro::Task<CintaCxcCliente> CobranzaController::enviarRenglonCinta_(MovimientoCintaNuevo m) {
    return clavesCobro_.esperar(m.idempotencyKey, apiCliente_.crearMovimientoCintaCxc(m));
}

QCoro::Task<QString> CobranzaController::liquidarNotaDeTodo_(VentaDocumentoResumen n, QString metodo) {
    return detenidoPorCobranza(
        [this, n, metodo] {
            DatosLiquidarVenta d;
            const QString saldo = json::numeroComoTexto(n.saldoPendiente);
            d.idempotencyKey = clavesCobro_.clave(
                QStringLiteral("liq-todo|%1|").arg(n.idVenta) + saldo + u'|' + metodo, [&] {
                    return claveMovimientoCobranza({QStringLiteral("cobranza-liq-todo"),
                                                    QString::number(n.idVenta), saldo,
                                                    QString::number(Reloj::actual().ahoraMs())});
                });
            d.metodoPago = metodo;
            d.nota = QStringLiteral(u"Liquidación total cliente");
            d.montoEfectivo = n.saldoPendiente;
            d.montoDescuento = 0;
            return clavesCobro_.esperar(d.idempotencyKey, apiVentas_.liquidarVenta(n.idVenta, d));
        },
        QStringLiteral("Nota ") + n.folio, QStringLiteral("No se pudo liquidar la nota ") + n.folio);
}

// Two amounts come in: monto identifies the movement in the key, and renglon is what gets posted.
// They match for balances in favour, while for a debt the subgroup works out the line. The type
// separates the keys of debts from those of discounts.
QCoro::Task<QString> CobranzaController::saldarGrupoDeTodo_(qint64 idCliente, CintaCxcGrupo grupo,
                                                            QString tipoClave, double monto, double renglon,
                                                            QString concepto, QString queSeDetuvo,
                                                            QString fallaGeneral) {
    return detenidoPorCobranza(
        [this, idCliente, grupo, tipoClave, monto, renglon, concepto] {
            return enviarRenglonCinta_(renglonCintaCobranza(
                idCliente,
                clavesCobro_.clave(tipoClave, semillaGrupoCobranza(idCliente, grupo.idCuenta, monto)),
                grupo.nombreGrupo, renglon, concepto));
        },
        std::move(queSeDetuvo), std::move(fallaGeneral));
}

void CobranzaController::seleccionarAbono(const VentaAbono& abono) { abonoSeleccionado = abono; }

// Deletes the movement marked in the list; the question, the PIN and the refresh are left to
// anularMovimiento.
QCoro::Task<> CobranzaController::anularMovimientoSeleccionado() {
    const auto abono = abonoSeleccionado.value();
    if (!abono) {
        AppSnackbar::banner(kTituloCobranza, QStringLiteral("Selecciona un abono para eliminar"));
        co_return;
    }
    auto t = anularMovimiento(*abono);
    co_await std::move(t);
}

// Needs a chosen note, since its folio goes in the authorization and its balance is refreshed
// afterwards; without one it returns with no notice. The copy taken here keeps the right note
// through two dialogs, even if the selection changes.
QCoro::Task<> CobranzaController::anularMovimiento(VentaAbono abono) {
    const auto nota = notaSeleccionada.value();
    if (!nota) co_return;
    if (!abono.estaActivo()) {
        AppSnackbar::banner(kTituloCobranza, QStringLiteral("El movimiento ya fue eliminado"));
        co_return;
    }
    const bool esAjuste = abono.tipoMovimiento.toUpper() == QStringLiteral("AJUSTE");
    const QString titulo = esAjuste ? QStringLiteral("Eliminar ajuste") : QStringLiteral("Eliminar abono");
    auto pregunta = confirmar(QStringLiteral(u"¿Eliminar este movimiento de ") + formatoMoneda(abono.montoAbono) +
                                  QStringLiteral(u"? Se quitará del historial y se restaurará el saldo."),
                              QStringLiteral("Eliminar"), titulo, QStringLiteral("Cancelar"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    const QStringList lineas{titulo, QStringLiteral("Folio ") + nota->folio + QStringLiteral(u" · ") +
                                         formatoMoneda(abono.montoAbono)};
    // The PIN is asked for only after the user confirms, with the folio and amount on the request,
    // so whoever authorizes knows what is being deleted. Refusing either step leaves everything as
    // it was.
    auto pin = autorizarPin(lineas, titulo + QStringLiteral(u" · PIN"));
    const bool autorizado = co_await std::move(pin);
    if (!autorizado) co_return;
    // Raised only now, once the dialogs are over, so the screen is not shown as busy while it
    // waits for the user.
    cargando = true;
    const auto hecho = co_await intentar(anularYRefrescar_(abono.idVentaAbono, nota->idVenta));
    if (!hecho) avisarFallo(hecho, avisoLecturaCobranza(hecho.fallo(), QString(), QStringLiteral("Error")));
    cargando = false;
}

// The notice and the refresh depend on the deletion: if the request fails, the exception skips
// them and anularMovimiento gives the warning. The marked movement is released before refreshing
// because it no longer exists as an active one.
QCoro::Task<> CobranzaController::anularYRefrescar_(qint64 idVentaAbono, qint64 idVenta) {
    auto envio = apiVentas_.anularAbonoVenta(idVentaAbono);
    co_await std::move(envio);
    AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Movimiento eliminado"));
    abonoSeleccionado = std::nullopt;
    auto r = refrescarTrasMovimiento_(idVenta);
    co_await std::move(r);
}

} // namespace nuvra
