/*
 * Carries one terminal charge from start to finish as a dialog: coroutines make the server calls,
 * their results move fase_, and redibujar_ rebuilds the body for the current phase. The usual path
 * loads the configuration, lets the user pick a terminal if there are several, sends the charge,
 * polls it on a timer and closes with the paid charge, asking first for the last four card digits
 * if they did not come. intento_ mirrors the attempt saved under asunto_: it is stored before the
 * request leaves and forgotten once its outcome is settled, so a repeat carries the same key. The
 * dialog can finish while a reply is on its way, so the coroutines check sigueAbierto_ again
 * before acting on one.
 */
#include "modulos/mercadopago_config/cobro_terminal_dialogo.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/reloj.h"
#include "modulos/mercadopago_config/cobro_terminal_flujo.h"
#include "modulos/mercadopago_config/piezas_terminal_mp.h"
#include "services/api_mercadopago_service.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenCobroMp = QStringLiteral("CobroTerminal");

// The stretch goes in before the buttons and pushes them to the far end, in list order. The row is
// created without a parent; the addLayout call of each body takes it over.
QHBoxLayout* pieCobroMp(const QList<QPushButton*>& botones) {
    auto* pie = new QHBoxLayout;
    pie->setSpacing(8);
    pie->addStretch(1);
    for (auto* b : botones)
        pie->addWidget(b);
    return pie;
}

} // namespace

// The initialisers lean on the declaration order in the class: datos_ feeds asunto_, and asunto_
// feeds intento_. Moving those fields around would read members not yet built. Reading the attempt
// here means one left unresolved by an earlier dialog is known before the first request; nothing
// is sent until iniciar.
CobroTerminalDialogo::CobroTerminalDialogo(QWidget* ventana, Datos datos)
    : DialogoTarjeta(ventana, 440)
    , datos_(std::move(datos))
    , asunto_(IntentosTerminalMp::asuntoCobro(datos_.origen, datos_.idVenta))
    , intento_(IntentosTerminalMp::leer(asunto_)) {
    setObjectName(QStringLiteral("cobroTerminalDialogo"));
    temporizador_ = new QTimer(this);
    // Set up but not started: enviar_ starts it once the server reports a pending charge.
    temporizador_->setInterval(periodoSondeoMs);
    connect(temporizador_, &QTimer::timeout, this, &CobroTerminalDialogo::sondear);
    // The title is added once and is not part of cuerpo_, so it survives every redraw while the
    // bodies are swapped beneath it.
    columna()->addWidget(
        piezas_mp::etiqueta(datos_.titulo, QStringLiteral("tituloDialogo"), RolTexto::titularPequeno));
    redibujar_();
}

// The texts come by value so that they live in the coroutine frame for the whole wait; references
// could dangle after the first suspension.
QCoro::Task<std::optional<CobroTerminal>>
CobroTerminalDialogo::mostrar(QString origen, QString titulo, double monto, std::optional<qint64> idVenta) {
    QWidget* ventana = ventanaParaOverlay(nullptr);
    if (!ventana) co_return std::nullopt;
    auto* d = new CobroTerminalDialogo(
        ventana, Datos{.origen = origen, .titulo = titulo, .monto = monto, .idVenta = idVenta});
    d->iniciar();
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null, without throwing, when the dialog closed with an
    // empty result, so every close without a charge ends in nullopt.
    if (const auto* c = std::any_cast<CobroTerminal>(&r)) co_return *c;
    co_return std::nullopt;
}

void CobroTerminalDialogo::iniciar() {
    lanzar(cargar_(), kOrigenCobroMp);
}

bool CobroTerminalDialogo::sigueAbierto_() const {
    return !estado()->terminado;
}

// Searches the active terminals that cargar_ kept. A saved attempt may name a terminal that is no
// longer among them, and then the generic text keeps the messages readable.
QString CobroTerminalDialogo::nombreTerminal_(const QString& terminalId) const {
    for (const TerminalMp& t : terminales_) {
        if (t.terminalId == terminalId) return t.nombreVisible();
    }
    return QStringLiteral("la terminal");
}

QString CobroTerminalDialogo::nombreElegida_() const {
    return elegida_ ? nombreTerminal_(*elegida_) : QStringLiteral("la terminal");
}

// The store is written first because intento is moved from on the next step. Both copies have to
// change together: the screens decide from intento_, while enviar_ reloads it from the store.
void CobroTerminalDialogo::guardarIntento_(IntentoTerminalMp intento) {
    IntentosTerminalMp::guardar(asunto_, intento);
    intento_ = std::move(intento);
}

// Call it only when the outcome is known. With no attempt left, the next enviar_ makes a new key,
// which asks for a new charge instead of recovering the old one.
void CobroTerminalDialogo::olvidarIntento_() {
    IntentosTerminalMp::olvidar(asunto_);
    intento_.reset();
}

// The base version is not called, so in the other phases the request is simply ignored. That
// includes capturarLast4, where the payment is already approved and an empty result would tell the
// caller that nothing was charged.
void CobroTerminalDialogo::reject() {
    // Esc y "volver" solo donde no hay nada en curso.
    if (fase_ == Fase::elegir || fase_ == Fase::terminado) cerrarCon({});
}

// Polling stops before the base closes the dialog, so no tick starts a new read between closing
// and deletion.
void CobroTerminalDialogo::done(int resultado) {
    temporizador_->stop();
    DialogoTarjeta::done(resultado);
}

// Draws a phase from the given data alone. cobro_ stays empty, so in a sample of the esperando
// phase a tick does nothing and the cancel button just closes the dialog.
void CobroTerminalDialogo::mostrarFaseDeMuestra(Fase fase, QList<TerminalMp> terminales,
                                                std::optional<QString> detalle) {
    terminales_ = std::move(terminales);
    if (!terminales_.isEmpty()) elegida_ = terminales_.first().terminalId;
    detalle_ = std::move(detalle);
    fase_ = fase;
    redibujar_();
}

// Goes straight to the DialogoKit handler and skips the one of DialogoTarjeta; calling the
// immediate base instead would bring its handling of the click back.
void CobroTerminalDialogo::mousePressEvent(QMouseEvent* evento) {
    // Un toque fuera de la tarjeta no cierra: podría haber un cobro en la terminal.
    DialogoKit::mousePressEvent(evento);
}

// Reads the configuration and settles which terminal is preselected. Later rules override earlier
// ones: the first of the list, then the last one used, then the one holding an unresolved attempt.
// With terminals A, B and C, B used last and an attempt pending on C, the choice is C.
QCoro::Task<> CobroTerminalDialogo::cargar_() {
    auto tarea = buscar<ApiMercadoPagoService>().obtenerConfiguracion();
    const auto leida = co_await intentar(tarea);
    if (!sigueAbierto_()) co_return;
    if (!leida) {
        terminar_(mensajeErrorCobroTerminal(leida.fallo()));
        co_return;
    }
    const std::optional<ConfigMercadoPago>& config = *leida;
    // Ending here leaves terminales_ empty, and that is why the final screen offers no retry
    // button in this case.
    if (!config || !config->listoParaCobrar()) {
        terminar_(QStringLiteral(u"Mercado Pago no está configurado o no hay terminales activas."));
        co_return;
    }
    terminales_ = config->terminalesActivas();
    const QString ultima = AlmacenPreferencias::actual().texto(claveUltimaTerminal()).value_or(QString());
    // first() needs a non-empty list, so this line relies on listoParaCobrar having ruled out a
    // configuration with no active terminals.
    elegida_ = terminales_.first().terminalId;
    for (const TerminalMp& t : terminales_) {
        // The remembered id counts only if it matches a terminal in the list; one that has since
        // been deactivated leaves the first terminal chosen.
        if (!ultima.isEmpty() && t.terminalId == ultima) elegida_ = t.terminalId;
    }
    // Un cobro de esta venta que quedó sin saberse se ofrece en su terminal.
    for (const TerminalMp& t : terminales_) {
        if (intento_ && t.terminalId == intento_->terminalId) elegida_ = t.terminalId;
    }
    // With a single terminal there is nothing to ask, so the charge is sent without passing
    // through the elegir phase.
    if (terminales_.size() == 1) {
        co_await enviar_();
        co_return;
    }
    fase_ = Fase::elegir;
    redibujar_();
}

// Sends the charge, or repeats a send whose outcome is unknown. What was left from a previous
// round is cleared first, so an old error or notice does not show up beside the new attempt.
QCoro::Task<> CobroTerminalDialogo::enviar_() {
    if (!elegida_ || !sigueAbierto_()) co_return;
    fase_ = Fase::enviando;
    detalle_.reset();
    cobro_.reset();
    aviso_.reset();
    textoEnviando_.reset();
    redibujar_();
    const QString terminal = *elegida_;
    // The attempt is stored and compared with this rounded amount, so both sides of esDelMonto
    // have gone through the same rounding.
    const double monto = ApiMercadoPagoService::montoADosDecimales(datos_.monto);
    // Lo guardado manda: otro diálogo de la misma venta pudo resolverlo mientras tanto.
    intento_ = IntentosTerminalMp::leer(asunto_);
    // Three cases. With no attempt, a new key is made below. With an attempt for this terminal and
    // amount, its key is reused. Otherwise the old one is resolved first: an attempt of 150.00 on
    // A blocks a send of 150.00 to B, and also one of 200.00 to A, until its outcome is known.
    if (intento_ && (intento_->terminalId != terminal || !intento_->esDelMonto(monto))) {
        auto resolver = resolverAnterior_(*intento_);
        const bool seguir = co_await std::move(resolver);
        // On false, resolverAnterior_ has already put the dialog in its next phase or the dialog
        // is closed, so nothing may be drawn or sent from here.
        if (!sigueAbierto_() || !seguir) co_return;
        // resolverAnterior_ forgets the old attempt before returning true, so intento_ is empty at
        // this point and the send below gets a new key.
        textoEnviando_.reset();
        redibujar_();
    }
    // Misma terminal y mismo monto con el resultado pendiente de saber: la misma clave.
    IntentoTerminalMp envio = intento_ ? *intento_
                                       : IntentoTerminalMp{.clave = ApiMercadoPagoService::nuevaClaveCobro(),
                                                           .terminalId = terminal,
                                                           .monto = monto,
                                                           .idPagoTerminal = {}};
    auto creacion = crearCobro_(envio, terminal);
    auto creado = co_await intentar(creacion);
    // Take the failure before the value: comoOpcional is called on the moved result, which should
    // not be read afterwards.
    const std::exception_ptr fallo = creado.fallo();
    const std::optional<CobroTerminal> cobro = std::move(creado).comoOpcional();
    if (!sigueAbierto_()) co_return;
    if (fallo) {
        // Solo un rechazo firme dice que no hay cobro; si no se sabe (o la misma clave sigue
        // en proceso), la clave queda con la venta y el siguiente envío la repite.
        if (!resultadoDesconocidoMp(fallo)) olvidarIntento_();
        terminar_(peticionMpEnCurso(fallo) ? QStringLiteral(u"Mercado Pago aún procesa este cobro.")
                                           : mensajeErrorCobroTerminal(fallo));
        co_return;
    }
    cobro_ = cobro;
    // The first answer can already be final, for instance when a repeated key brings back a charge
    // paid in the meantime. It is then applied without starting the wait.
    if (!cobro->pendiente()) {
        aplicarCambio_(*cobro);
        co_return;
    }
    // Con el id guardado, un diálogo nuevo (o el programa tras reiniciar) puede leerlo.
    envio.idPagoTerminal = cobro->idPagoTerminal;
    guardarIntento_(envio);
    inicioEspera_ = ahora();
    fase_ = Fase::esperando;
    temporizador_->start();
    redibujar_();
}

// The attempt is saved before the request leaves. If the program stops or the connection drops
// halfway, the key is already stored and the next send repeats it instead of asking for a second
// charge.
QCoro::Task<CobroTerminal> CobroTerminalDialogo::crearCobro_(IntentoTerminalMp envio, QString terminal) {
    guardarIntento_(envio);
    // Remembered before the answer arrives, so the terminal stays preselected next time even if
    // this charge fails.
    AlmacenPreferencias::actual().ponerTexto(claveUltimaTerminal(), terminal);
    auto creacion = buscar<ApiMercadoPagoService>().crearCobro(datos_.idVenta, datos_.origen, terminal,
                                                               datos_.monto, envio.clave);
    co_return co_await std::move(creacion);
}

// Settles an attempt that belongs to another terminal or amount. It returns true only after
// forgetting that attempt; on false the caller must stop. Example: 100.00 is pending on A and the
// user sends to B. The charge on A is read and cancelled, aviso_ records it, true comes back and B
// gets its own key.
QCoro::Task<bool> CobroTerminalDialogo::resolverAnterior_(IntentoTerminalMp anterior) {
    const QString donde = nombreTerminal_(anterior.terminalId);
    textoEnviando_ = QStringLiteral("Revisando el cobro anterior en ") + donde + QStringLiteral(u"…");
    redibujar_();
    auto& api = buscar<ApiMercadoPagoService>();
    // Sin id, la misma petición con la misma clave: el servidor contesta con el cobro que ya
    // hubiera creado (o lo crea ahora, y aquí mismo se cancela).
    auto lectura = anterior.idPagoTerminal ? api.consultarCobro(*anterior.idPagoTerminal)
                                           : api.crearCobro(datos_.idVenta, datos_.origen, anterior.terminalId,
                                                            anterior.monto, anterior.clave);
    auto leido = co_await intentar(lectura);
    const std::exception_ptr fallo = leido.fallo();
    std::optional<CobroTerminal> previo = std::move(leido).comoOpcional();
    if (!sigueAbierto_()) co_return false;
    if (fallo) {
        // Un rechazo firme: el servidor no tiene ese cobro.
        if (!resultadoDesconocidoMp(fallo)) {
            olvidarIntento_();
            co_return true;
        }
        // The attempt is kept on purpose: the final screen then says the charge is still in
        // process, and a retry comes back through this same check.
        terminar_(QStringLiteral(u"No se pudo saber cómo quedó el cobro anterior en ") + donde +
                  QStringLiteral(": ") +
                  (peticionMpEnCurso(fallo) ? QStringLiteral(u"Mercado Pago aún lo procesa")
                                            : mensajeErrorCobroTerminal(fallo)) +
                  QStringLiteral(u". No se envía otro cobro hasta saberlo."));
        co_return false;
    }
    // The id is saved before trying to cancel. If the cancellation fails, the next round can read
    // the charge by id instead of repeating its creation.
    anterior.idPagoTerminal = previo->idPagoTerminal;
    guardarIntento_(anterior);
    if (previo->pendiente()) {
        auto cancelacion = api.cancelarCobro(previo->idPagoTerminal);
        auto cancelado = co_await intentar(cancelacion);
        const std::exception_ptr falloCancelar = cancelado.fallo();
        // The answer to the cancellation replaces the earlier reading, because the customer may
        // have paid between the two. The cobrado checks below must look at this newer state.
        if (cancelado) previo = std::move(cancelado).valor();
        if (!sigueAbierto_()) co_return false;
        // The charge may still be alive on the other terminal, so the attempt stays saved and no
        // new one is sent.
        if (falloCancelar) {
            terminar_(QStringLiteral(u"El cobro anterior sigue pendiente en ") + donde +
                      QStringLiteral(" y no se pudo cancelar: ") + mensajeErrorCobroTerminal(falloCancelar) +
                      QStringLiteral(u". Cancélalo en la terminal antes de cobrar en otra."));
            co_return false;
        }
        if (!previo->cobrado())
            aviso_ = QStringLiteral(u"Se canceló el cobro pendiente en ") + donde + QStringLiteral(".");
    }
    // Covers both a charge that was already paid when read and one whose payment came to light on
    // cancelling.
    if (previo->cobrado()) {
        // El cliente ya pagó el intento anterior.
        if (anterior.esDelMonto(ApiMercadoPagoService::montoADosDecimales(datos_.monto))) {
            cobro_ = previo;
            aplicarCambio_(*previo);
            co_return false;
        }
        olvidarIntento_();
        terminar_(QStringLiteral("El cobro anterior de ") + piezas_mp::montoPlano(previo->monto) +
                  QStringLiteral(" en ") + donde + QStringLiteral(u" ya se pagó (folio ") + previo->folio() +
                  QStringLiteral(u"). Revísalo en Conciliación Mercado Pago antes de cobrar otra vez."));
        co_return false;
    }
    // What reaches this point ended without payment, either just cancelled or already closed on
    // the server.
    olvidarIntento_();
    co_return true;
}

// The timer does not wait for replies. If a read starts at 2.5 s and takes 6 s, the ticks at 5 and
// 7.5 s are dropped and the one at 10 s reads again, so reads never overlap.
void CobroTerminalDialogo::sondear() {
    if (!cobro_ || sondeoEnCurso_ || cancelacionEnCurso_ || !sigueAbierto_()) return;
    lanzar(sondear_(), kOrigenCobroMp);
}

QCoro::Task<> CobroTerminalDialogo::sondear_() {
    sondeoEnCurso_ = true;
    // The id is copied because cobro_ can be replaced while the reply is awaited.
    const qint64 id = cobro_->idPagoTerminal;
    auto tarea = buscar<ApiMercadoPagoService>().consultarCobro(id);
    auto leido = co_await intentar(tarea);
    const std::exception_ptr fallo = leido.fallo();
    const std::optional<CobroTerminal> cobro = std::move(leido).comoOpcional();
    // Lowered before any of the returns below; if one of them left it raised, sondear would
    // discard every later tick.
    sondeoEnCurso_ = false;
    // A cancellation can start while this read is in flight and finish first. The phase check
    // keeps the late answer from altering a screen that has already moved on.
    if (!sigueAbierto_() || fase_ != Fase::esperando) co_return;
    if (fallo) {
        // La espera sigue: el siguiente toque vuelve a leer.
        detalle_ = mensajeErrorCobroTerminal(fallo);
        redibujar_();
        co_return;
    }
    cobro_ = cobro;
    if (!cobro->pendiente()) {
        aplicarCambio_(*cobro);
        co_return;
    }
    // El límite cuenta desde que la terminal tuvo el cobro, y solo con una lectura buena.
    if (inicioEspera_ && inicioEspera_->msecsTo(ahora()) > limiteEsperaMs) {
        co_await cancelar_(true);
        co_return;
    }
    redibujar_();
}

// Serves both the button and the expired wait; porTiempo changes only the final message.
QCoro::Task<> CobroTerminalDialogo::cancelar_(bool porTiempo) {
    // With no charge there is nothing to cancel on the server, so the dialog closes with an empty
    // result.
    if (!cobro_) {
        cerrarCon({});
        co_return;
    }
    if (cancelacionEnCurso_ || !sigueAbierto_()) co_return;
    // While this is raised, sondear skips its ticks and the redraw shows the button disabled,
    // which prevents a second cancellation.
    cancelacionEnCurso_ = true;
    redibujar_();
    const qint64 id = cobro_->idPagoTerminal;
    auto tarea = buscar<ApiMercadoPagoService>().cancelarCobro(id);
    auto cancelado = co_await intentar(tarea);
    const std::exception_ptr fallo = cancelado.fallo();
    const std::optional<CobroTerminal> cobro = std::move(cancelado).comoOpcional();
    cancelacionEnCurso_ = false;
    // A read already in flight may have settled the charge during the wait; its result stands and
    // this answer is dropped.
    if (!sigueAbierto_() || fase_ != Fase::esperando) co_return;
    // The phase remains esperando with the timer running: the charge may still be paid, and the
    // redraw enables the button for another try.
    if (fallo) {
        detalle_ = QStringLiteral("No se pudo cancelar: ") + mensajeErrorCobroTerminal(fallo);
        redibujar_();
        co_return;
    }
    cobro_ = cobro;
    if (cobro->cobrado()) {
        // El cliente pagó antes de que la cancelación llegara.
        aplicarCambio_(*cobro);
        co_return;
    }
    olvidarIntento_();
    terminar_(porTiempo ? QStringLiteral(u"Se agotó el tiempo de espera; el cobro se canceló en la terminal.")
                        : QStringLiteral("Cobro cancelado."));
}

// Every charge that is no longer pending and may end the dialog comes through here. Unpaid, it
// goes to the final screen; paid with its four digits, it closes the dialog; paid without them, it
// asks for them. In that last case the attempt stays saved, so if the program stops before the
// digits are entered, the same key still leads back to the payment.
void CobroTerminalDialogo::aplicarCambio_(const CobroTerminal& cobro) {
    temporizador_->stop();
    if (!cobro.cobrado()) {
        // Must come before terminar_, whose screen reads intento_ to choose between a failed
        // charge and one still in process.
        olvidarIntento_();
        QString texto = QStringLiteral("Pago ") + cobro.etiquetaEstado().toLower();
        if (cobro.detalleEstadoMp)
            texto += QStringLiteral(" (") + *cobro.detalleEstadoMp + QStringLiteral(")");
        terminar_(texto);
        return;
    }
    if (!sigueAbierto_()) return;
    if (cobro.tieneLast4()) {
        olvidarIntento_();
        cerrarCon(cobro);
        return;
    }
    fase_ = Fase::capturarLast4;
    redibujar_();
}

// Shows the final screen without closing the dialog. Callers that know the outcome must forget the
// attempt first, since its presence changes the title and the notice.
void CobroTerminalDialogo::terminar_(const QString& detalle) {
    temporizador_->stop();
    detalle_ = detalle;
    fase_ = Fase::terminado;
    redibujar_();
}

// With several terminals it returns to the choice, keeping the current one marked. Whether the old
// key is reused or resolved is decided later, in enviar_.
void CobroTerminalDialogo::reintentar_() {
    if (terminales_.size() <= 1) {
        lanzar(enviar_(), kOrigenCobroMp);
        return;
    }
    fase_ = Fase::elegir;
    redibujar_();
}

// Reached from Enter and from the button. The digits stay as text, so "0042" keeps its zeros,
// while "123" shows the error and leaves the dialog open.
void CobroTerminalDialogo::confirmarLast4_() {
    if (!campoLast4_ || !cobro_) return;
    static const QRegularExpression cuatro(QStringLiteral("^\\d{4}$"));
    const QString digitos = campoLast4_->texto().trimmed();
    if (!cuatro.match(digitos).hasMatch()) {
        campoLast4_->setError(QStringLiteral(u"Captura los 4 dígitos del voucher"));
        return;
    }
    // The attempt is dropped only now, when the approved charge is complete and about to be handed
    // over.
    olvidarIntento_();
    cerrarCon(cobro_->conLast4(digitos));
}

// Replaces the whole body instead of updating it. The old one is hidden at once but deleted later,
// because the redraw often starts from a click on one of its own buttons, and destroying the
// sender during its signal would crash.
void CobroTerminalDialogo::redibujar_() {
    if (cuerpo_) {
        cuerpo_->hide();
        cuerpo_->deleteLater();
    }
    QWidget* nuevo = nullptr;
    // There is no default branch and nuevo is used right after, so a new phase needs its own case
    // here.
    switch (fase_) {
    case Fase::cargando:
        nuevo = cuerpoCargando_(QStringLiteral(u"Preparando…"));
        break;
    case Fase::enviando:
        // textoEnviando_ holds a value only while an earlier charge is being checked; otherwise
        // the text gives the amount being sent.
        nuevo = cuerpoCargando_(textoEnviando_.value_or(QStringLiteral("Enviando ") +
                                                        piezas_mp::montoPlano(datos_.monto) +
                                                        QStringLiteral(u" a la terminal…")));
        break;
    case Fase::elegir:
        nuevo = cuerpoElegir_();
        break;
    case Fase::esperando:
        nuevo = cuerpoEsperando_();
        break;
    case Fase::capturarLast4:
        nuevo = cuerpoLast4_();
        break;
    case Fase::terminado:
        nuevo = cuerpoTerminado_();
        break;
    }
    nuevo->setObjectName(QStringLiteral("cuerpoCobroTerminal"));
    cuerpo_ = nuevo;
    columna()->addWidget(nuevo);
}

// The body is built without a parent, like those of the other phases; redibujar_ hands it to the
// dialog when adding it to the column.
QWidget* CobroTerminalDialogo::cuerpoCargando_(const QString& texto) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 8, 0, 8);
    v->setSpacing(16);
    v->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignHCenter);
    auto* t = piezas_mp::etiqueta(texto, QStringLiteral("textoFase"));
    t->setAlignment(Qt::AlignHCenter);
    v->addWidget(t);
    return w;
}

QWidget* CobroTerminalDialogo::cuerpoElegir_() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(piezas_mp::etiqueta(QStringLiteral("Monto: ") + piezas_mp::montoPlano(datos_.monto),
                                     QStringLiteral("montoCobro"), RolTexto::tituloMediano));
    v->addWidget(
        piezas_mp::etiqueta(QStringLiteral(u"¿En qué terminal se cobra?"), QStringLiteral("pregunta")));
    auto* grupo = new QButtonGroup(w);
    const auto& colores = AppTheme::actual().colores;
    for (int i = 0; i < terminales_.size(); ++i) {
        const TerminalMp t = terminales_.at(i);
        auto* opcion = new QRadioButton(t.nombreVisible());
        opcion->setObjectName(QStringLiteral("terminal_%1").arg(i));
        // Marked before connecting, so the initial selection does not run the handler.
        opcion->setChecked(elegida_ && *elegida_ == t.terminalId);
        grupo->addButton(opcion);
        // toggled also fires for the option being unmarked, hence the check. The id is captured by
        // value because t ends with each turn of the loop.
        connect(opcion, &QRadioButton::toggled, this, [this, id = t.terminalId](bool marcada) {
            if (marcada) elegida_ = id;
        });
        v->addWidget(opcion);
        // Informative only: a terminal without that mode can still be chosen.
        if (!t.enModoPdv()) {
            auto* sub = piezas_mp::etiqueta(QStringLiteral("Sin modo PDV"),
                                            QStringLiteral("subtituloTerminal_%1").arg(i),
                                            RolTexto::cuerpoPequeno, colores.onSurfaceVariant);
            sub->setContentsMargins(28, 0, 0, 0);
            v->addWidget(sub);
        }
    }
    auto* cancelar =
        piezas_mp::boton(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), QStringLiteral("texto"));
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    auto* enviar = piezas_mp::boton(QStringLiteral("Enviar a terminal"), QStringLiteral("btnEnviarTerminal"),
                                    QStringLiteral("lleno"), QStringLiteral("send"));
    enviar->setEnabled(elegida_.has_value());
    connect(enviar, &QPushButton::clicked, this, [this] { lanzar(enviar_(), kOrigenCobroMp); });
    v->addSpacing(8);
    v->addLayout(pieCobroMp({cancelar, enviar}));
    return w;
}

QWidget* CobroTerminalDialogo::cuerpoEsperando_() {
    const auto& colores = AppTheme::actual().colores;
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(piezas_mp::icono(QStringLiteral("point_of_sale"), colores.primary, 56), 0, Qt::AlignHCenter);
    auto* monto = piezas_mp::etiqueta(piezas_mp::montoPlano(datos_.monto), QStringLiteral("montoCobro"),
                                      RolTexto::titularMediano);
    monto->setAlignment(Qt::AlignHCenter);
    v->addWidget(monto);
    auto* texto =
        piezas_mp::etiqueta(QStringLiteral("Esperando pago en ") + nombreElegida_() +
                                QStringLiteral(u"…\nPide al cliente que pase o acerque su tarjeta."),
                            QStringLiteral("textoEsperando"));
    texto->setAlignment(Qt::AlignHCenter);
    v->addWidget(texto);
    auto* barra = new QProgressBar;
    // An equal minimum and maximum of zero puts the Qt bar in its busy state, as the length of the
    // wait is unknown.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setFixedHeight(4);
    v->addWidget(barra);
    if (aviso_)
        v->addWidget(piezas_mp::etiqueta(*aviso_, QStringLiteral("avisoCobroAnterior"),
                                         RolTexto::cuerpoPequeno, colores.onSurfaceVariant));
    if (detalle_)
        v->addWidget(piezas_mp::etiqueta(*detalle_, QStringLiteral("detalle"), RolTexto::cuerpoPequeno,
                                         colores.error, true));
    auto* cancelar = piezas_mp::boton(cancelacionEnCurso_ ? QStringLiteral(u"Cancelando…")
                                                          : QStringLiteral("Cancelar cobro"),
                                      QStringLiteral("btnCancelarCobro"), QStringLiteral("texto"));
    // Text and state come from the flag at drawing time, so cancelar_ has to redraw after changing
    // it.
    cancelar->setEnabled(!cancelacionEnCurso_);
    connect(cancelar, &QPushButton::clicked, this, [this] { lanzar(cancelar_(false), kOrigenCobroMp); });
    v->addLayout(pieCobroMp({cancelar}));
    return w;
}

// Offers no way to cancel: the money has already been collected, and the way out is to enter the
// digits.
QWidget* CobroTerminalDialogo::cuerpoLast4_() {
    const auto& colores = AppTheme::actual().colores;
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    fila->addWidget(piezas_mp::icono(QStringLiteral("check_circle"),
                                      colorLegibleSobre(QColor(0x2e, 0x7d, 0x32), AppTheme::actual().dialogo.fondo,
                                                        kContrasteGrafico),
                                      28));
    fila->addWidget(
        piezas_mp::etiqueta(QStringLiteral("Pago aprobado: ") + piezas_mp::montoPlano(datos_.monto),
                            QStringLiteral("textoAprobado"), RolTexto::tituloMediano),
        1);
    v->addLayout(fila);
    v->addWidget(piezas_mp::etiqueta(
        QStringLiteral(u"Mercado Pago no envió la terminación de la tarjeta. Captúrala del "
                       u"comprobante de la terminal."),
        QStringLiteral("textoLast4"), RolTexto::cuerpoMediano, colores.onSurfaceVariant));
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("txtLast4");
    op.etiqueta = QStringLiteral(u"Terminación (4 dígitos)");
    op.autofocus = true;
    op.teclado = Qt::ImhDigitsOnly;
    // Accepts from zero to four digits so that typing can go through the partial lengths;
    // confirmarLast4_ is what demands exactly four.
    op.filtro = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")));
    op.largoMaximo = 4;
    op.alEnviar = [this](const QString&) { confirmarLast4_(); };
    auto* campo = new AppTextfieldRedondeado(op);
    campoLast4_ = campo;
    v->addWidget(campo);
    auto* continuar = piezas_mp::boton(QStringLiteral("Continuar"), QStringLiteral("btnContinuar"),
                                       QStringLiteral("lleno"));
    connect(continuar, &QPushButton::clicked, this, [this] { confirmarLast4_(); });
    v->addLayout(pieCobroMp({continuar}));
    // The field is not inside the dialog yet, so focus waits for the next turn of the event loop.
    // Passing campo as context drops the call if a redraw deletes it first.
    QTimer::singleShot(0, campo, [campo] {
        if (campo->lineaEdicion()) campo->lineaEdicion()->setFocus();
    });
    return w;
}

QWidget* CobroTerminalDialogo::cuerpoTerminado_() {
    const auto& colores = AppTheme::actual().colores;
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    fila->addWidget(piezas_mp::icono(QStringLiteral("error"), colores.error, 28));
    // Con la clave guardada el resultado no se supo: el cobro pudo quedar hecho o seguir en
    // curso, y decir "No se cobró" invitaría a cobrar por otro lado.
    const bool enProceso = intento_.has_value();
    fila->addWidget(piezas_mp::etiqueta(enProceso ? QStringLiteral(u"El cobro sigue en proceso")
                                                  : QStringLiteral(u"No se cobró"),
                                        QStringLiteral("textoNoCobro"), RolTexto::tituloMediano),
                    1);
    v->addLayout(fila);
    v->addWidget(piezas_mp::etiqueta(detalle_.value_or(QStringLiteral("Sin detalle")),
                                     QStringLiteral("detalle"), RolTexto::cuerpoMediano, std::nullopt, true));
    if (aviso_)
        v->addWidget(piezas_mp::etiqueta(*aviso_, QStringLiteral("avisoCobroAnterior"),
                                         RolTexto::cuerpoPequeno, colores.onSurfaceVariant));
    // The notice names the retry button, so it also requires terminals, the same condition under
    // which that button is drawn.
    if (enProceso && !terminales_.isEmpty())
        v->addWidget(piezas_mp::etiqueta(
            QStringLiteral(u"«Reintentar» consulta este mismo cobro; no se cobra dos veces."),
            QStringLiteral("avisoEnProceso"), RolTexto::cuerpoPequeno, colores.onSurfaceVariant));
    QList<QPushButton*> botones;
    auto* cerrar =
        piezas_mp::boton(QStringLiteral("Cerrar"), QStringLiteral("btnCerrar"), QStringLiteral("texto"));
    connect(cerrar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    botones << cerrar;
    if (!terminales_.isEmpty()) {
        auto* reintentar = piezas_mp::boton(QStringLiteral("Reintentar"), QStringLiteral("btnReintentar"),
                                            QStringLiteral("lleno"));
        connect(reintentar, &QPushButton::clicked, this, [this] { reintentar_(); });
        botones << reintentar;
    }
    v->addLayout(pieCobroMp(botones));
    return w;
}

} // namespace nuvra
