/*
 * Runs the tape of one savings account: capturing and editing lines, moving money, and changing or
 * removing the account. The generic flow lives in CintaSaldoController, and the overrides here
 * give it the requests to run as closures. A money action works on a copy of the loaded tape,
 * checks what it needs, and opens a dialog with a `guardar` callback; that callback builds a key,
 * sends the request through ejecutar_ and tells the dialog with a bool how it went. leerRuta_ must
 * have stored idAhorro before a request is made, since the requests for the account take it from
 * there.
 */
#include "modulos/ahorros/cinta/ahorros_cinta_controller.h"

#include "core/contact/abrir_whatsapp.h"
#include "core/formato/formato_moneda.h"
#include "core/network/idempotency_key.h"
#include "marco/registro.h"
#include "modulos/ahorros/dialogos/dialogo_cuenta_ahorro.h"
#include "modulos/ahorros/services/pdf_estado_ahorro_service.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"
#include "services/api_ahorros_service.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/capacidades_service.h"

#include <cmath>

namespace nuvra {

namespace {

const QString kTituloAhorros = QStringLiteral("Ahorros");

// A free function because its result is an argument of the base constructor, which runs before the
// members of the derived class exist.
RasgosCintaSaldo rasgosCintaAhorro() {
    RasgosCintaSaldo r;
    r.titulo = kTituloAhorros;
    r.modulo = QStringLiteral("ahorros");
    r.capacidadMutar = QStringLiteral("acc.ahorros.mutar");
    r.rutaRegreso = QStringLiteral("/ahorros");
    r.pistaSubgrupo = QStringLiteral("Ej. Quincenas, Tandas, Aguinaldo");
    r.ejemploCaptura =
        QStringLiteral("Escribe un monto al inicio, por ejemplo: 500 quincena  o  -200 gasolina");
    r.fallaPdf = QStringLiteral(u"ahorros: pdf estado falló: ");
    return r;
}

} // namespace

// The membership test matters because the selection may name a system group, which has a chip on
// screen but takes no captured lines. With capture groups Quincenas and Tandas, selecting Tandas
// gives Tandas, while a system group or no selection gives Quincenas.
QString grupoDestinoCapturaAhorro(const std::optional<QString>& seleccionado,
                                  const QStringList& gruposCaptura) {
    if (seleccionado && gruposCaptura.contains(*seleccionado)) return *seleccionado;
    if (!gruposCaptura.isEmpty()) return gruposCaptura.first();
    return QStringLiteral("General");
}

// Parses the text on each call, so the label can follow the typing. "-200 gasolina" reads as -200
// and gives "Va a"; "500 quincena" gives "Salió de", and so does text that does not parse yet,
// because a missing result never reaches the sign test.
QString etiquetaFuenteCapturaAhorro(const QString& texto) {
    const auto r = parsearRenglonCinta(texto);
    return r && r->monto < 0 ? QStringLiteral("Va a") : QStringLiteral(u"Salió de");
}

// Each function passes nullptr as the first argument of its dialog and moves its by-value
// parameters on. Replacing a member of the struct is enough to run the controller without that
// dialog.
DialogosAhorrosCinta DialogosAhorrosCinta::reales() {
    DialogosAhorrosCinta d;
    d.operacion = [](DialogoOperacionAhorro::Datos datos, DialogoOperacionAhorro::Guardar guardar) {
        return DialogoOperacionAhorro::mostrar(nullptr, std::move(datos), std::move(guardar));
    };
    d.elegirTitular = [](QString titulo, QList<OpcionTitular> opciones) {
        return DialogoElegirTitular::mostrar(nullptr, std::move(titulo), std::move(opciones));
    };
    d.pagarDeuda = [](QString nombre, TitularCxp titular, double saldo, DialogoPagarDeudaAhorro::Guardar guardar) {
        return DialogoPagarDeudaAhorro::mostrar(nullptr, std::move(nombre), std::move(titular), saldo,
                                                std::move(guardar));
    };
    d.rendimiento = [](QString nombre, DialogoRendimientoAhorro::Guardar guardar) {
        return DialogoRendimientoAhorro::mostrar(nullptr, std::move(nombre), std::move(guardar));
    };
    d.transferir = [](QList<QPair<qint64, QString>> destinos, QString nombre, double saldo,
                      DialogoTransferirAhorro::Guardar guardar) {
        return DialogoTransferirAhorro::mostrar(nullptr, std::move(destinos), std::move(nombre), saldo,
                                                std::move(guardar));
    };
    d.cuenta = [](CuentaAhorro cuenta, DialogoCuentaAhorro::Guardar guardar) {
        return DialogoCuentaAhorro::mostrar(nullptr, std::move(cuenta), std::move(guardar));
    };
    // The service is stored inside the closure, so it lives as long as the std::function that
    // holds it and needs no lookup when a PDF is requested.
    d.pdf = [servicio = PdfEstadoAhorroService()](CintaAhorro cinta) {
        return servicio.estadoYAbrir(std::move(cinta));
    };
    d.whatsApp = [](QString texto) { return abrirWhatsAppConTexto(std::move(texto)); };
    return d;
}

// The base is built first, then dialogos, then api_. The controller does not own the service
// behind api_: it comes from the registry and has to outlive this object and the requests it
// starts.
AhorrosCintaController::AhorrosCintaController(OpcionesAhorrosCinta opciones)
    : CintaSaldoController(rasgosCintaAhorro(), std::move(opciones))
    , dialogos(DialogosAhorrosCinta::reales())
    , api_(buscar<ApiAhorrosService>()) {}

AhorrosCintaController::~AhorrosCintaController() = default;

void AhorrosCintaController::onInit() {
    // Connected before the base onInit, so a change that the base makes to the field while
    // starting also reaches textoCapturaActual, from which the source label is worked out.
    connect(&campoCaptura, &TextoEditable::textoCambiado, this,
            [this](const QString& t) { textoCapturaActual = t; });
    CintaSaldoController::onInit();
}

// Zero and negative ids are rejected with false. The id is stored in either case, so idAhorro
// alone does not prove that the route was accepted.
bool AhorrosCintaController::leerRuta_(const QVariantMap& argumentos) {
    idAhorro = enteroArgumentoCinta(argumentos.value(QStringLiteral("idAhorro")));
    return idAhorro > 0;
}

void AhorrosCintaController::onClose() {
    // Drops all connections from the field to this object, not just the one made in onInit. As it
    // comes first, text changes made while the base closes no longer reach this controller.
    campoCaptura.disconnect(this);
    CintaSaldoController::onClose();
}

// --- Vistas ---

QStringList AhorrosCintaController::gruposCaptura() const {
    // Keeps the order of grupos(), which has a visible effect: the first name returned is the
    // fallback destination of a captured line. System groups are left out, so an account that has
    // no others yields an empty list.
    QStringList nombres;
    for (const GrupoAhorro& g : grupos())
        if (!g.sistema) nombres << g.nombreGrupo;
    return nombres;
}

// Unlike grupoDestinoCapturaAhorro, this does not fall back to another group: a selected system
// group gives nullopt. The operation dialog gets it as its initial group, so there "nothing
// chosen" stays distinct from "the first one".
std::optional<QString> AhorrosCintaController::grupoSeleccionadoCaptura() const {
    const std::optional<QString> sel = grupoSeleccionado.value();
    if (sel && gruposCaptura().contains(*sel)) return sel;
    return std::nullopt;
}

// A separate capability from the one that allows changes to savings. The menu offers the payment
// only when both are granted, because paying also changes the debts.
bool AhorrosCintaController::puedePagarDeudas() const {
    return CapacidadesService::permite(QStringLiteral("acc.deudas.mutar"));
}

// --- Carga y cambios ---

QCoro::Task<CintaAhorro> AhorrosCintaController::pedirCinta_() {
    return api_.cinta(idAhorro);
}

AhorrosCintaController::Cambio
AhorrosCintaController::cambioAgregarRenglon_(const ResultadoCapturaCinta& leido) {
    // Destination and source are read now, when the change is built. Choosing another group or
    // source before the request runs does not redirect a line already captured.
    const QString destino = grupoDestinoCapturaAhorro(grupoSeleccionado.value(), gruposCaptura());
    const QString fuente = fuenteCaptura.value();
    // `&api` refers to the service itself and the other captures are copies, so the closure does
    // not use `this`. The other changes below are built the same way.
    return [&api = api_, idAhorro = idAhorro, d = leido, destino, fuente] {
        return api.agregarRenglon(idAhorro, destino, d.texto, d.concepto, d.monto, fuente);
    };
}

AhorrosCintaController::Cambio AhorrosCintaController::cambioCrearGrupo_(const QString& nombre) {
    return [&api = api_, idAhorro = idAhorro, nombre] { return api.crearGrupo(idAhorro, nombre); };
}

AhorrosCintaController::Cambio AhorrosCintaController::cambioRenombrarGrupo_(const GrupoAhorro& grupo,
                                                                             const QString& nombre) {
    const qint64 idGrupo = grupo.idGrupo;
    return [&api = api_, idGrupo, nombre] { return api.renombrarGrupo(idGrupo, nombre); };
}

std::optional<QString> AhorrosCintaController::fuenteEdicion_(const RenglonAhorro& renglon) const {
    // A line without a source is edited as "CAJA", the same value that fuenteCaptura starts with.
    return renglon.fuente.value_or(QStringLiteral("CAJA"));
}

AhorrosCintaController::Cambio
AhorrosCintaController::cambioEditarRenglon_(qint64 idMovimiento, const ResultadoCapturaCinta& leido,
                                             const QString& fuente) {
    return [&api = api_, idMov = idMovimiento, l = leido, fuente] {
        return api.editarRenglon(idMov, l.texto, l.concepto, l.monto, fuente);
    };
}

AhorrosCintaController::Cambio AhorrosCintaController::cambioQuitarRenglon_(qint64 idMovimiento) {
    return [&api = api_, idMov = idMovimiento] { return api.quitarRenglon(idMov); };
}

// Shared by depositar() and retirar(). A withdrawal stops with a notice when the balance is at or
// below kUmbralSaldoCinta; a deposit has no such limit but first asks for the personal purse,
// which a withdrawal does not need.
QCoro::Task<> AhorrosCintaController::operacion_(bool retiro) {
    // A copy, not a reference: the method suspends several times, and the tape may be replaced
    // meanwhile by the answer to another change.
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) co_return;
    if (retiro && c->cuenta.saldo <= kUmbralSaldoCinta) {
        AppSnackbar::banner(kTituloAhorros, QStringLiteral("No hay saldo para retirar"));
        co_return;
    }
    DialogoOperacionAhorro::Datos datos;
    if (!retiro) {
        auto bolsa = co_await intentar(api_.bolsaPersonal());
        // Lo disponible en la bolsa personal es una referencia del diálogo: sin ella el
        // depósito se captura igual (y sin red queda en el equipo).
        ignorarFallo(bolsa, "sin la bolsa personal el diálogo solo no la muestra");
        datos.disponiblePersonal = std::move(bolsa).valorO(std::nullopt);
    }
    datos.retiro = retiro;
    datos.nombre = c->cuenta.nombre;
    datos.saldo = c->cuenta.saldo;
    // The groups and the selection are read after the wait for the purse, so they are the current
    // ones, while name and balance come from the copy taken at the start.
    datos.grupos = gruposCaptura();
    datos.grupoInicial = grupoSeleccionadoCaptura();
    DialogoOperacionAhorro::Guardar guardar = [this, retiro](DatosOperacionAhorro d) {
        return guardarOperacion_(retiro, std::move(d));
    };
    // The data that the dialog returns is ignored on purpose: the sending already took place
    // inside `guardar`, and using the result as well would register the movement twice.
    auto espera3 = dialogos.operacion(std::move(datos), std::move(guardar));
    co_await std::move(espera3);
}

// Runs when the dialog accepts. It returns false without sending if the tape is closed or another
// change is under way; otherwise it returns what ejecutar_ answers. The data comes by value so
// that it lives in the coroutine frame across the waits.
QCoro::Task<bool> AhorrosCintaController::guardarOperacion_(bool retiro, DatosOperacionAhorro d) {
    // a mano: el diálogo puede aceptar con la cinta ya cerrada; creada así, no se liga.
    if (cerrado() || ocupadoDice_()) co_return false;
    // One local copy of the id feeds both the key and the request, so the two name the same
    // account.
    const qint64 id = idAhorro;
    const QString operacion = retiro ? QStringLiteral("ahorro-ret") : QStringLiteral("ahorro-dep");
    // The last argument spells out the movement, so a different amount, method, source or group is
    // a different movement. A deposit of 500 into account 7 starts as "ahorro-dep|7|500.00|",
    // followed by method, source and group. Two fixed decimals give equal amounts equal text. Note
    // and receipt are not part of it, so changing just those leaves the text as it was.
    const QString llave =
        llaves_.clave(operacion, QString::number(id),
                      operacion + u'|' + QString::number(id) + u'|' + QString::number(d.monto, 'f', 2) +
                          u'|' + d.metodoPago + u'|' + d.fuente + u'|' + d.nombreGrupo.value_or(QString()));
    auto envio = ejecutar_(
        [&api = api_, llaves = llaves_, id, retiro, d, llave] {
            // The same key goes to the request and to llaves.esperar, which wraps it; with
            // different keys, a repeated movement could not be matched to the earlier attempt. The
            // closure uses its own copy of llaves_.
            return llaves.esperar(llave, api.operacion(id, retiro, d.monto, d.metodoPago, d.fuente, d.nota,
                                                         d.nombreGrupo, d.comprobante, llave));
        },
        retiro ? QStringLiteral("Retiro registrado") : QStringLiteral(u"Depósito registrado"));
    co_return co_await std::move(envio);
}

// Goes from the debt summary to the choice of creditor and then to the payment dialog; cancelling
// the choice ends it quietly. A tape that is not loaded gets the same notice as one without
// balance, whereas operacion_ returns silently in that case.
QCoro::Task<> AhorrosCintaController::pagarDeuda() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c || c->cuenta.saldo <= kUmbralSaldoCinta) {
        AppSnackbar::banner(kTituloAhorros, QStringLiteral("No hay saldo para pagar"));
        co_return;
    }
    auto lectura = buscar<ApiCuentasCxpService>().resumen();
    const auto resumen = co_await intentar(lectura);
    if (!resumen) {
        avisarFallo(resumen, comoAvisarFalloCinta_());
        co_return;
    }
    QList<TitularCxp> titulares;
    // Debts at or below the threshold count as settled. If none is left, the method ends with a
    // notice instead of offering an empty list.
    for (const TitularCxp& t : resumen->titulares)
        if (t.saldo > kUmbralSaldoCinta) titulares << t;
    if (titulares.isEmpty()) {
        AppSnackbar::banner(kTituloAhorros, QStringLiteral("No tienes deudas pendientes"));
        co_return;
    }
    QList<OpcionTitular> opciones;
    for (int i = 0; i < titulares.size(); ++i) {
        const TitularCxp& t = titulares[i];
        // The id of an option is its position in the filtered list, not the creditor's own id, so
        // the answer leads back to the whole TitularCxp, type included. With three debts left the
        // options are 0, 1 and 2, and answering 1 picks titulares[1]. The list must therefore keep
        // its order until the answer has been read.
        opciones << OpcionTitular{
            i, t.nombre,
            (t.tipo == TipoTitularCxp::proveedor ? QStringLiteral("Proveedor") : QStringLiteral("Otro")) +
                QStringLiteral(u" · debes ") + formatoMoneda(t.saldo)};
    }
    auto pregunta = dialogos.elegirTitular(QStringLiteral(u"¿Qué deuda pagas?"), std::move(opciones));
    const std::optional<qint64> elegido =
        co_await std::move(pregunta);
    // An empty answer means that nothing was chosen. The range check has to come before the
    // indexing below.
    if (!elegido || *elegido < 0 || *elegido >= titulares.size()) co_return;
    const TitularCxp titular = titulares[int(*elegido)];
    DialogoPagarDeudaAhorro::Guardar guardar = [this, titular](DatosPagoDeudaAhorro d) {
        return guardarPagoDeuda_(titular, std::move(d));
    };
    auto espera7 = dialogos.pagarDeuda(c->cuenta.nombre, titular, c->cuenta.saldo, std::move(guardar));
    co_await std::move(espera7);
}

QCoro::Task<bool> AhorrosCintaController::guardarPagoDeuda_(TitularCxp titular, DatosPagoDeudaAhorro d) {
    // a mano: el diálogo puede aceptar con la cinta ya cerrada; creada así, no se liga.
    if (cerrado() || ocupadoDice_()) co_return false;
    const qint64 id = idAhorro;
    // The creditor's key is in both the second and the third argument, so paying 350.5 to two
    // creditors from one account gives two distinct movements. For account 7 the text is
    // "ahorro-cxp|7|", the creditor's key and "|350.50". arg() is applied before the creditor's
    // key is appended, so a percent sign in that key is not taken for a placeholder.
    const QString llave = llaves_.clave(QStringLiteral("ahorro-cxp"), QString::number(id) + titular.clave(),
                                        QStringLiteral("ahorro-cxp|%1|").arg(id) + titular.clave() + u'|' +
                                            QString::number(d.monto, 'f', 2));
    auto envio = ejecutar_(
        [&api = api_, llaves = llaves_, id, titular, d, llave] {
            return llaves.esperar(llave, api.pagarDeuda(id, TipoTitularCxpApi::ruta(titular.tipo),
                                                          titular.idTitular, d.monto, d.nota, llave));
        },
        QStringLiteral("Pago registrado en Deudas"));
    co_return co_await std::move(envio);
}

// There is no balance check, unlike withdrawals, payments and transfers: a yield adds money, so an
// account at zero can receive one.
QCoro::Task<> AhorrosCintaController::rendimiento() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) co_return;
    DialogoRendimientoAhorro::Guardar guardar = [this](DatosRendimientoAhorro d) {
        return guardarRendimiento_(std::move(d));
    };
    auto espera9 = dialogos.rendimiento(c->cuenta.nombre, std::move(guardar));
    co_await std::move(espera9);
}

QCoro::Task<bool> AhorrosCintaController::guardarRendimiento_(DatosRendimientoAhorro d) {
    // a mano: el diálogo puede aceptar con la cinta ya cerrada; creada así, no se liga.
    if (cerrado() || ocupadoDice_()) co_return false;
    const qint64 id = idAhorro;
    // Only account and amount identify a yield: 12.5 in account 7 gives "ahorro-rend|7|12.50". The
    // note and the receipt travel in the request but do not change this text.
    const QString llave =
        llaves_.clave(QStringLiteral("ahorro-rend"), QString::number(id),
                      QStringLiteral("ahorro-rend|%1|").arg(id) + QString::number(d.monto, 'f', 2));
    auto envio = ejecutar_(
        [&api = api_, llaves = llaves_, id, d, llave] {
            return llaves.esperar(llave, api.rendimiento(id, d.monto, d.nota, d.comprobante, llave));
        },
        QStringLiteral("Rendimiento registrado"));
    co_return co_await std::move(envio);
}

// The destinations come from a summary requested at this moment, since the tape holds only its own
// account. A failed read ends the action with a notice.
QCoro::Task<> AhorrosCintaController::transferir() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c || c->cuenta.saldo <= kUmbralSaldoCinta) {
        AppSnackbar::banner(kTituloAhorros, QStringLiteral("No hay saldo para transferir"));
        co_return;
    }
    const auto resumen = co_await intentar(api_.resumen());
    if (!resumen) {
        avisarFallo(resumen, comoAvisarFalloCinta_());
        co_return;
    }
    QList<QPair<qint64, QString>> destinos;
    // Leaves out the account on screen, so it cannot be chosen as its own destination. With a
    // single account the list ends up empty and the user is asked to create another.
    for (const CuentaAhorro& cuenta : resumen->cuentas)
        if (cuenta.idAhorro != c->cuenta.idAhorro) destinos.append({cuenta.idAhorro, cuenta.nombre});
    if (destinos.isEmpty()) {
        AppSnackbar::banner(kTituloAhorros, QStringLiteral("Crea otro ahorro para poder transferir"));
        co_return;
    }
    DialogoTransferirAhorro::Guardar guardar = [this](DatosTransferenciaAhorro d) {
        return guardarTransferencia_(std::move(d));
    };
    auto espera12 =
        dialogos.transferir(std::move(destinos), c->cuenta.nombre, c->cuenta.saldo, std::move(guardar));
    co_await std::move(espera12);
}

QCoro::Task<bool> AhorrosCintaController::guardarTransferencia_(DatosTransferenciaAhorro d) {
    // a mano: el diálogo puede aceptar con la cinta ya cerrada; creada así, no se liga.
    if (cerrado() || ocupadoDice_()) co_return false;
    const qint64 id = idAhorro;
    // The destination is part of the text: 250 from account 7 to account 9 gives
    // "ahorro-trf|7|9|250.00", so the same amount sent to another account is a new movement.
    const QString llave = llaves_.clave(QStringLiteral("ahorro-trf"), QString::number(id),
                                        QStringLiteral("ahorro-trf|%1|%2|").arg(id).arg(d.idAhorroDestino) +
                                            QString::number(d.monto, 'f', 2));
    auto envio = ejecutar_(
        [&api = api_, llaves = llaves_, id, d, llave] {
            return llaves.esperar(llave, api.transferir(id, d.idAhorroDestino, d.monto, d.nota, llave));
        },
        QStringLiteral("Transferencia registrada"));
    co_return co_await std::move(envio);
}

// Lines that do not belong to an operation are ignored. The line is taken by value because it is
// read again after the confirmation, when the caller's copy may be gone.
QCoro::Task<> AhorrosCintaController::anularOperacion(RenglonAhorro renglon) {
    if (!renglon.idOperacion) co_return;
    QString extra;
    // Warns about effects outside this account: cancelling a transfer also changes the other
    // savings account, and cancelling a debt payment also changes Deudas.
    if (renglon.origen == QStringLiteral("TRANSFERENCIA"))
        extra = QStringLiteral(u" También se revierte en el otro ahorro.");
    else if (renglon.origen == QStringLiteral("PAGO_DEUDA"))
        extra = QStringLiteral(u" El abono en Deudas también se anula.");
    // Shows the amount without its sign, so a line of -200 is announced as 200.
    auto espera22 =
        preguntas.confirmar(QStringLiteral("Anular ") + renglon.etiquetaOrigen().toLower(),
                            QStringLiteral("El movimiento de ") + formatoMoneda(std::fabs(renglon.monto)) +
                                QStringLiteral(" se revierte.") + extra + QStringLiteral(u" ¿Continuar?"));
    const bool si = co_await std::move(espera22);
    if (!si) co_return;
    const qint64 idOp = *renglon.idOperacion;
    auto espera23 =
        ejecutar_([&api = api_, idOp] { return api.anularOperacion(idOp); }, QStringLiteral("Movimiento anulado"));
    co_await std::move(espera23);
}

QCoro::Task<> AhorrosCintaController::editarCuenta() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) co_return;
    DialogoCuentaAhorro::Guardar guardar = [this](Json datos) { return guardarCuenta_(std::move(datos)); };
    auto espera24 = dialogos.cuenta(c->cuenta, std::move(guardar));
    co_await std::move(espera24);
}

// Uses no key, unlike the money movements: it sets the account's data and registers no movement.
// The closure passes `d` on without moving from it, so running it again would send the same data.
QCoro::Task<bool> AhorrosCintaController::guardarCuenta_(Json datos) {
    // a mano: el diálogo puede aceptar con la cinta ya cerrada; creada así, no se liga.
    if (cerrado() || ocupadoDice_()) co_return false;
    const qint64 id = idAhorro;
    auto envio = ejecutar_([&api = api_, id, d = std::move(datos)] { return api.actualizarCuenta(id, d); },
                           QStringLiteral("Ahorro actualizado"));
    co_return co_await std::move(envio);
}

QCoro::Task<> AhorrosCintaController::eliminarCuenta() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) co_return;
    // Uses the absolute value, so a negative balance beyond the threshold blocks the removal just
    // as a positive one does: both 50 and -50 are refused.
    if (std::fabs(c->cuenta.saldo) > kUmbralSaldoCinta) {
        AppSnackbar::banner(kTituloAhorros,
                            QStringLiteral("Retira o transfiere el saldo antes de eliminar el ahorro"));
        co_return;
    }
    auto espera26 = preguntas.confirmar(QStringLiteral("Eliminar ahorro"),
                                        QStringLiteral(u"¿Eliminar «") + c->cuenta.nombre +
                                            QStringLiteral(u"»? El historial se conserva."));
    const bool si = co_await std::move(espera26);
    if (!si) co_return;
    // Does not go through ejecutar_, which works with answers that bring a new tape; after this
    // request there is no tape left to show. Of the three outcomes, queued and completed leave the
    // screen, while a failure shows its notice and stays, so the user can try again.
    const auto oculta = co_await intentar(api_.ocultarCuenta(idAhorro));
    if (const auto* g = oculta.guardado()) {
        // Se elimina al volver la conexión: el ahorro ya no se usa desde aquí.
        AppSnackbar::banner(kTituloAhorros, g->mensaje());
        regresar();
        co_return;
    }
    if (!oculta) {
        avisarFallo(oculta, comoAvisarFalloCinta_());
        co_return;
    }
    AppSnackbar::banner(kTituloAhorros, QStringLiteral("Ahorro eliminado"));
    regresar();
}

// Shares the text of the tape already loaded, without asking the server for a newer one.
QCoro::Task<> AhorrosCintaController::compartirWhatsApp() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) co_return;
    auto espera28 = dialogos.whatsApp(c->comoTexto());
    co_await std::move(espera28);
}

} // namespace nuvra
