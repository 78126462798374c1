/*
 * Asks how much of a terminal charge to give back and sends the refund to Mercado Pago. A
 * suggestion passes through ofrecerSugerido to mostrar, which opens the dialog and awaits its
 * result; reembolsar validates the typed amount and enviar_ makes the request. Attempts are tied
 * together by the intent kept under asunto_: it is stored before the request and forgotten once
 * the outcome is known, so a retry after a lost answer repeats the same key. Meanwhile enviando_
 * blocks both a second submit and dismissal.
 */
#include "modulos/mercadopago_config/reembolso_terminal_dialogo.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/mercadopago_config/cobro_terminal_flujo.h"
#include "modulos/mercadopago_config/piezas_terminal_mp.h"
#include "services/api_mercadopago_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Apuntar la clave antes de pedir el reembolso también puede fallar: va dentro del trabajo.
QCoro::Task<CobroTerminal> pedirReembolso(QString asunto, IntentoTerminalMp intento, qint64 idPagoTerminal,
                                          double monto) {
    // Saving comes first so that a key already exists if the answer is lost. If guardar throws, no
    // refund is requested and the exception reaches whoever awaits this task.
    IntentosTerminalMp::guardar(asunto, intento);
    auto reembolso = buscar<ApiMercadoPagoService>().reembolsarCobro(idPagoTerminal, monto, intento.clave);
    co_return co_await std::move(reembolso);
}

} // namespace

// Folio and card digits appear only when known: folio 123 and last4 4242 add " (folio 123) tarjeta
// ****4242" before the question.
QString ReembolsoTerminalDialogo::mensajeSugerido(const ReembolsoTerminalSugerido& s) {
    QString m = QStringLiteral(u"Esta venta se cobró con la terminal Mercado Pago");
    if (s.folioPago) m += QStringLiteral(" (folio ") + *s.folioPago + QStringLiteral(")");
    if (s.last4) m += QStringLiteral(" tarjeta ****") + *s.last4;
    m += QStringLiteral(u". ¿Devolver el dinero a la tarjeta del cliente?");
    return m;
}

QCoro::Task<> ReembolsoTerminalDialogo::ofrecerSugerido(std::optional<ReembolsoTerminalSugerido> sugerido) {
    // Written as a negated comparison so that a NaN is rejected along with zero and negative
    // amounts; in those cases no dialog opens.
    if (!sugerido || !(sugerido->montoDisponible > 0)) co_return;
    auto tarea = mostrar(mensajeSugerido(*sugerido), sugerido->idPagoTerminal, sugerido->montoDisponible,
                         sugerido->montoSugerido);
    co_await std::move(tarea);
}

QCoro::Task<std::optional<CobroTerminal>> ReembolsoTerminalDialogo::mostrar(QString mensaje,
                                                                            qint64 idPagoTerminal,
                                                                            double montoDisponible,
                                                                            double montoSugerido) {
    QWidget* ventana = ventanaParaOverlay(nullptr);
    if (!ventana) co_return std::nullopt;
    auto* d = new ReembolsoTerminalDialogo(ventana, mensaje, idPagoTerminal, montoDisponible, montoSugerido);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // Only a completed refund closes the dialog with a CobroTerminal. Declining closes it with an
    // empty value, the cast then gives a null pointer and the caller receives nothing.
    if (const auto* c = std::any_cast<CobroTerminal>(&r)) co_return *c;
    co_return std::nullopt;
}

ReembolsoTerminalDialogo::ReembolsoTerminalDialogo(QWidget* ventana, QString mensaje, qint64 idPagoTerminal,
                                                   double montoDisponible, double montoSugerido)
    : DialogoTarjeta(ventana, 440)
    , idPagoTerminal_(idPagoTerminal)
    , disponible_(montoDisponible)
    , asunto_(IntentosTerminalMp::asuntoReembolso(idPagoTerminal)) {
    setObjectName(QStringLiteral("reembolsoTerminalDialogo"));
    auto* v = columna();
    v->addWidget(piezas_mp::etiqueta(QStringLiteral("Reembolsar en Mercado Pago"),
                                     QStringLiteral("tituloDialogo"), RolTexto::titularPequeno));
    v->addWidget(piezas_mp::etiqueta(mensaje, QStringLiteral("mensaje")));
    v->addWidget(piezas_mp::etiqueta(
        QStringLiteral("Disponible para reembolsar: ") + formatoMoneda(montoDisponible),
        QStringLiteral("disponible"), RolTexto::cuerpoMediano, AppTheme::actual().colores.onSurfaceVariant));
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("txtMontoReembolso");
    op.etiqueta = QStringLiteral("Monto a reembolsar");
    op.teclado = Qt::ImhFormattedNumbersOnly;
    op.alEnviar = [this](const QString&) { reembolsar(); };
    campo_ = new AppTextfieldRedondeado(op);
    // Un reembolso de este cobro que quedó sin saberse se vuelve a ofrecer por su monto.
    const std::optional<IntentoTerminalMp> abierto = IntentosTerminalMp::leer(asunto_);
    // An unconfirmed refund of 350 fills in "350.00" even when 500 is suggested, because enviar_
    // refuses any other amount while that intent is open.
    campo_->setTexto(QString::number(abierto ? abierto->monto : montoSugerido, 'f', 2));
    v->addWidget(campo_);
    if (abierto)
        v->addWidget(piezas_mp::etiqueta(QStringLiteral("Un reembolso de ") + formatoMoneda(abierto->monto) +
                                             QStringLiteral(u" quedó sin confirmar; «Reembolsar» lo consulta "
                                                            u"sin devolver dos veces."),
                                         QStringLiteral("avisoReembolsoEnProceso"), RolTexto::cuerpoPequeno,
                                         AppTheme::actual().colores.onSurfaceVariant));

    noReembolsar_ = piezas_mp::boton(QStringLiteral("No reembolsar"), QStringLiteral("btnNoReembolsar"),
                                     QStringLiteral("texto"));
    connect(noReembolsar_, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    reembolsar_ = piezas_mp::boton(QStringLiteral("Reembolsar"), QStringLiteral("btnReembolsar"),
                                   QStringLiteral("lleno"));
    // The label is emptied while sending, and the minimum width keeps the button from shrinking
    // around the spinner.
    reembolsar_->setMinimumWidth(120);
    auto* dentro = new QHBoxLayout(reembolsar_);
    dentro->setContentsMargins(0, 0, 0, 0);
    girando_ = new IndicadorCircular(18, 2, reembolsar_);
    girando_->setColor(AppTheme::actual().colores.onPrimary);
    girando_->hide();
    dentro->addWidget(girando_, 0, Qt::AlignCenter);
    connect(reembolsar_, &QPushButton::clicked, this, &ReembolsoTerminalDialogo::reembolsar);
    auto* pie = new QHBoxLayout;
    pie->setSpacing(8);
    pie->addStretch(1);
    pie->addWidget(noReembolsar_);
    pie->addWidget(reembolsar_);
    v->addLayout(pie);
}

// Dismissal is ignored while a request is in flight, so the dialog stays to show its outcome.
void ReembolsoTerminalDialogo::reject() {
    if (!enviando_) cerrarCon({});
}

// Calls the DialogoKit handler directly, skipping the one in DialogoTarjeta; going through the
// latter would bring back its own handling of the press.
void ReembolsoTerminalDialogo::mousePressEvent(QMouseEvent* evento) {
    // Un toque fuera no cierra.
    DialogoKit::mousePressEvent(evento);
}

void ReembolsoTerminalDialogo::ponerEnviando_(bool enviando) {
    enviando_ = enviando;
    campo_->setEnabled(!enviando);
    noReembolsar_->setEnabled(!enviando);
    reembolsar_->setEnabled(!enviando);
    reembolsar_->setText(enviando ? QString() : QStringLiteral("Reembolsar"));
    girando_->setVisible(enviando);
}

void ReembolsoTerminalDialogo::reembolsar() {
    // Enter in the field and the button both arrive here, so disabling the button alone would not
    // express the rule that one refund is sent at a time.
    if (enviando_) return;
    // La lectura de montos del programa: "12,50" es 12.5 y "1,250" es 1250.
    const std::optional<double> monto = parsearMontoCapturado(campo_->texto().trimmed());
    if (!monto || !(*monto > 0)) {
        campo_->setError(QStringLiteral(u"Monto inválido"));
        return;
    }
    // The margin absorbs floating-point noise without letting an extra cent through: with 100.00
    // available, 100.005 passes and 100.01 is refused.
    if (*monto > disponible_ + 0.009) {
        campo_->setError(QStringLiteral("Máximo reembolsable: ") + formatoMoneda(disponible_));
        return;
    }
    lanzar(enviar_(*monto), QStringLiteral("ReembolsoTerminal"));
}

// Runs one attempt from the stored intent to the final message. For example, a 200.00 refund whose
// answer is lost keeps its key; pressing the button again with 200.00 resends that key, while
// 150.00 stops before any request.
QCoro::Task<> ReembolsoTerminalDialogo::enviar_(double monto) {
    const double redondeado = ApiMercadoPagoService::montoADosDecimales(monto);
    // Read again here because an earlier attempt in this same dialog may have left an intent after
    // the constructor looked.
    const std::optional<IntentoTerminalMp> abierto = IntentosTerminalMp::leer(asunto_);
    if (abierto && !abierto->esDelMonto(redondeado)) {
        // Dos reembolsos vivos del mismo cobro podrían devolver de más.
        campo_->setError(QStringLiteral("Hay un reembolso de ") + formatoMoneda(abierto->monto) +
                         QStringLiteral(u" sin confirmar. Reintenta ese monto para saber si se hizo."));
        co_return;
    }
    ponerEnviando_(true);
    campo_->setError({});
    // An open intent is reused whole, key included. A new key is made only when none is open,
    // since a fresh one would present the retry as a different refund.
    const IntentoTerminalMp intento =
        abierto ? *abierto
                : IntentoTerminalMp{.clave = ApiMercadoPagoService::nuevaClaveReembolso(),
                                    .terminalId = {},
                                    .monto = redondeado,
                                    .idPagoTerminal = {}};
    auto reembolso = pedirReembolso(asunto_, intento, idPagoTerminal_, monto);
    // A failure is captured in cobro instead of being thrown, so the code below can settle the
    // stored intent and restore the controls.
    const auto cobro = co_await intentar(reembolso);
    const std::exception_ptr& fallo = cobro.fallo();
    // Solo un rechazo firme dice que no se reembolsó; si no se sabe, la clave queda con el
    // cobro y el siguiente intento del mismo monto la repite.
    if (!fallo || !resultadoDesconocidoMp(fallo)) IntentosTerminalMp::olvidar(asunto_);
    // Checked after the intent is settled, so that bookkeeping happens even if the dialog has
    // already finished, and before the widgets are touched.
    if (estado()->terminado) co_return;
    if (fallo) {
        // The controls come back with the typed amount still in place, ready for a retry.
        ponerEnviando_(false);
        campo_->setError(mensajeErrorCobroTerminal(fallo));
        co_return;
    }
    AppSnackbar::exito(QStringLiteral("Reembolso de ") + formatoMoneda(monto) +
                           QStringLiteral(" enviado a Mercado Pago"),
                       QStringLiteral("Mercado Pago"));
    // The updated charge travels back as the dialog's result, which mostrar unpacks for its
    // caller.
    cerrarCon(*cobro);
}

} // namespace nuvra
