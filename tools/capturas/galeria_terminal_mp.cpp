// La terminal de tarjetas sin servidor: la pantalla de ajustes con datos de muestra, cada
// fase del cobro y el reembolso. Los diálogos se dibujan dentro de la página para que
// entren en la captura.

#include "galeria.h"
#include "marco/registro.h"
#include "modulos/mercadopago_config/cobro_terminal_dialogo.h"
#include "modulos/mercadopago_config/mercadopago_config_binding.h"
#include "modulos/mercadopago_config/mercadopago_config_controller.h"
#include "modulos/mercadopago_config/mercadopago_config_pantalla.h"
#include "modulos/mercadopago_config/reembolso_terminal_dialogo.h"

#include <QMainWindow>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Shows the card terminal settings, the phases of a charge and a refund, all with sample values.
// The settings page gets a new controller and is filled in a later step, after its own read has
// failed. The charge and refund dialogs are complete when built: they are created without a parent
// and placed inside a plain frame, which becomes their owner. The same two sample terminals feed
// both the settings and the charge dialog.
TerminalMp terminalMuestraMp(const char* id, const char* alias, const char* modo, bool activo) {
    TerminalMp t;
    t.terminalId = QString::fromLatin1(id);
    t.alias = QString::fromUtf8(alias);
    t.modoOperacion = QString::fromLatin1(modo);
    t.activo = activo;
    return t;
}

QList<TerminalMp> terminalesMuestraMp() {
    return {terminalMuestraMp("PAX_A910__SMARTPOS1495357742", "Mostrador 1", "PDV", true),
            terminalMuestraMp("PAX_A910__SMARTPOS1495351188", "", "STANDALONE", true)};
}

// Takes ownership of the dialog: adding it to the layout makes it a child of the frame. The
// Qt::Widget flag removes its separate window, and without margins it fills the frame.
QWidget* enMarcoMp(QWidget* dialogo) {
    auto* marco = new QWidget;
    auto* capa = new QVBoxLayout(marco);
    capa->setContentsMargins(0, 0, 0, 0);
    dialogo->setWindowFlags(Qt::Widget);
    capa->addWidget(dialogo);
    return marco;
}

QWidget* pantallaConfigMp() {
    auto& r = Registro::instancia();
    // A controller left by an earlier capture would bring its old values, so it is removed before
    // the binding runs.
    r.quitar<MercadoPagoConfigController>();
    MercadoPagoConfigBinding().dependencies();
    return new MercadoPagoConfigPantalla;
}

// Sin servidor la lectura falla al momento; encima van los valores de muestra.
void llenarConfigMp(QMainWindow&) {
    auto* c = buscarSiExiste<MercadoPagoConfigController>();
    if (!c) return;
    // The keys are masked sample text. They are shown together with secretosIlegibles, so the page
    // appears configured and active while also reporting secrets that cannot be read.
    c->accessToken = QStringLiteral("APP_USR-****************9f3a");
    c->webhookSecret = QStringLiteral("************b7e1");
    c->activo = true;
    c->configurado = true;
    c->secretosIlegibles = true;
    c->terminales = terminalesMuestraMp();
    // The count is plain text and must match the two terminals assigned above.
    c->estado = QStringLiteral("2 terminal(es) encontradas");
    // Ends the loading state after the values are in place.
    c->cargando = false;
}

// Builds the charge dialog for a payment of 1500 on sale 1024 and puts it directly in the
// requested phase. Without detalle the phase is shown with no extra text.
QWidget* cobroMp(CobroTerminalDialogo::Fase fase, std::optional<QString> detalle = std::nullopt) {
    // The sale number appears in both the title and idVenta; keep them equal.
    auto* d = new CobroTerminalDialogo(nullptr, {.origen = QStringLiteral("ABONO"),
                                                 .titulo = QStringLiteral("Abono V-1024 con terminal"),
                                                 .monto = 1500,
                                                 .idVenta = 1024});
    // detalle is moved here because it is not used again afterwards.
    d->mostrarFaseDeMuestra(fase, terminalesMuestraMp(), std::move(detalle));
    return enMarcoMp(d);
}

QWidget* reembolsoMp() {
    ReembolsoTerminalSugerido s;
    s.idPagoTerminal = 15;
    // Available and suggested amounts are equal, so the sample suggests refunding the whole
    // 1250.5.
    s.montoDisponible = 1250.5;
    s.montoSugerido = 1250.5;
    s.folioPago = QStringLiteral("123456789");
    s.last4 = QStringLiteral("4242");
    // The message is derived from the suggestion, but the payment id 15 is repeated by hand and
    // has to follow idPagoTerminal.
    return enMarcoMp(new ReembolsoTerminalDialogo(nullptr, ReembolsoTerminalDialogo::mensajeSugerido(s), 15,
                                                  s.montoDisponible, s.montoSugerido));
}

using FaseMp = CobroTerminalDialogo::Fase;

} // namespace

NUVRA_CAPTURA(terminalMpConfig,
              {"terminal-mp-ajustes", [] { return pantallaConfigMp(); }, llenarConfigMp, 1500})
NUVRA_CAPTURA(terminalMpCargando,
              {"terminal-mp-cobro-cargando", [] { return cobroMp(FaseMp::cargando); }, {}, 640})
NUVRA_CAPTURA(terminalMpElegir, {"terminal-mp-cobro-elegir", [] { return cobroMp(FaseMp::elegir); }, {}, 640})
NUVRA_CAPTURA(terminalMpEnviando,
              {"terminal-mp-cobro-enviando", [] { return cobroMp(FaseMp::enviando); }, {}, 640})
NUVRA_CAPTURA(terminalMpEsperando,
              {"terminal-mp-cobro-esperando",
               [] {
                   // The waiting phase is captured with a connection error as its detail, so the
                   // message and the wait are seen together.
                   return cobroMp(
                       FaseMp::esperando,
                       QStringLiteral(
                           "No se pudo conectar con el servidor. Revisa internet o la URL del API."));
               },
               {},
               700})
NUVRA_CAPTURA(terminalMpLast4,
              {"terminal-mp-cobro-terminacion", [] { return cobroMp(FaseMp::capturarLast4); }, {}, 700})
NUVRA_CAPTURA(terminalMpTerminado,
              {"terminal-mp-cobro-terminado",
               [] {
                   // The finished phase is shown with a rejected payment, not a successful one.
                   return cobroMp(FaseMp::terminado,
                                  QStringLiteral("Pago rechazado (cc_rejected_insufficient_amount)"));
               },
               {},
               640})
NUVRA_CAPTURA(terminalMpReembolso, {"terminal-mp-reembolso", [] { return reembolsoMp(); }, {}, 700})
