/*
 * Shows and edits the WhatsApp gateway settings, saves them and sends a test message with them.
 * The constructor only builds the widgets; the first showEvent creates the service and starts
 * cargarInformacion_, which fills the form and swaps the spinner for it. Saving and testing then
 * take the same path: verificarCampos_, leerDestinatariosValidos and construirConfiguracion_,
 * which reads the form as it stands. The flags cargando_ and guardando_ hold back actions that
 * come too early or twice, and redibujar_ shows them on screen.
 */
#include "modulos/whatsapp/lib/screens/whatsapp_configuracion_pantalla.h"

#include "config/api_config.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/texto.h"
#include "modulos/whatsapp/lib/config/almacen_config_whatsapp_local.h"
#include "modulos/whatsapp/lib/screens/boton_accion_whatsapp.h"
#include "modulos/whatsapp/lib/screens/campo_api_key_enmascarado.h"
#include "modulos/whatsapp/lib/screens/mensajes_whatsapp.h"
#include "modulos/whatsapp/lib/services/servicio_config_whatsapp.h"
#include "modulos/whatsapp/lib/services/servicio_plantillas_whatsapp.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaWhatsapp = QStringLiteral("WhatsappConfiguracionPantalla");

// Only ASCII digits and line feeds survive: "55 12-34" becomes "551234". Testing the range by hand
// leaves out the digits of other scripts, which QChar::isDigit would accept.
QString soloDigitosYSaltos(const QString& t) {
    QString r;
    r.reserve(t.size());
    for (QChar c : t)
        if ((c >= u'0' && c <= u'9') || c == u'\n') r += c;
    return r;
}

} // namespace

WhatsappConfiguracionPantalla::WhatsappConfiguracionPantalla(WhatsappRepositorio repositorio,
                                                             std::function<void()> alSalir, QWidget* parent)
    : QWidget(parent)
    , repositorio_(std::move(repositorio))
    , alSalir_(std::move(alSalir)) {
    setObjectName(QStringLiteral("whatsappConfiguracionPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Configuración WhatsApp"), this));

    // Page order matters: redibujar_ selects the spinner as index 0 and the form as index 1.
    cuerpo_ = new QStackedWidget;
    auto* girando = new QWidget;
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    cuerpo_->addWidget(girando);

    auto* desplazable = new QScrollArea;
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    auto* interior = new QWidget;
    auto* col = new QVBoxLayout(interior);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);

    AppTextfieldRedondeado::Opciones oe;
    oe.nombre = QStringLiteral("txtEndpoint");
    oe.etiqueta = QStringLiteral("Endpoint");
    oe.autocorregir = false;
    oe.teclado = Qt::ImhUrlCharactersOnly;
    endpoint_ = new AppTextfieldRedondeado(oe);
    col->addWidget(endpoint_);
    // The field starts empty and reports edits through this callback, so apiKey_ follows what the
    // user types. Checks, saving and testing read apiKey_, not the field.
    campoApiKey_ = new CampoApiKeyEnmascarado(
        QString(), [this](const QString& k) { apiKey_ = k; }, QStringLiteral("API Key"));
    col->addWidget(campoApiKey_);
    AppTextfieldRedondeado::Opciones ou;
    ou.nombre = QStringLiteral("txtUsername");
    ou.etiqueta = QStringLiteral("Username");
    ou.autocorregir = false;
    username_ = new AppTextfieldRedondeado(ou);
    col->addWidget(username_);
    AppTextfieldRedondeado::Opciones od;
    od.nombre = QStringLiteral("txtDestinatarios");
    od.etiqueta = QStringLiteral("Destinatarios (uno por línea)");
    od.lineasMinimas = 3;
    od.lineasMaximas = 6;
    od.teclado = Qt::ImhDigitsOnly;
    od.autocorregir = false;
    destinatarios_ = new AppTextfieldRedondeado(od);
    // Solo dígitos y saltos de línea, también al pegar.
    if (auto* area = destinatarios_->areaEdicion()) {
        connect(area, &QPlainTextEdit::textChanged, this, [area] {
            const QString t = area->toPlainText();
            const QString limpio = soloDigitosYSaltos(t);
            // Calling setPlainText below emits textChanged again. On that second pass the text is
            // already clean and the handler stops here, which ends the recursion.
            if (limpio == t) return;
            // Moves the cursor back by the number of characters removed, since setPlainText sends
            // it to the start. Typing "a" in "5512" after the second digit gives "55a12" with the
            // cursor at 3; one character goes, so it lands at 2, where it was before.
            const int cursor = area->textCursor().position() - int(t.size() - limpio.size());
            area->setPlainText(limpio);
            QTextCursor c = area->textCursor();
            // The clamp covers text removed after the cursor: at position 0 with three characters
            // dropped, the sum gives -3, which is no valid position.
            c.setPosition(std::clamp(cursor, 0, int(limpio.size())));
            area->setTextCursor(c);
        });
    }
    col->addWidget(destinatarios_);

    // The buttons hold a guarded pointer, so a click handled after the screen is gone does
    // nothing.
    QPointer<WhatsappConfiguracionPantalla> yo(this);
    auto* probar = new BotonAccionWhatsapp(
        QStringLiteral("Probar envío (bienvenida)"),
        [yo] {
            if (yo) lanzar(yo->probarEnvio_(), kOrigenPantallaWhatsapp);
        },
        QColor(0x1565C0), QStringLiteral("send"));
    probar->setObjectName(QStringLiteral("btnProbarEnvio"));
    col->addWidget(probar);
    guardar_btn_ = new BotonAccionWhatsapp(
        QStringLiteral("Guardar"),
        [yo] {
            if (yo) lanzar(yo->guardar_(), kOrigenPantallaWhatsapp);
        },
        QColor(0x2E7D32), QStringLiteral("save"));
    guardar_btn_->setObjectName(QStringLiteral("btnGuardarWhatsapp"));
    col->addWidget(guardar_btn_);
    col->addStretch(1);
    desplazable->setWidget(interior);
    cuerpo_->addWidget(new AppResponsivePageBody(QString(), QString(), desplazable, 920, false));
    raiz->addWidget(cuerpo_, 1);
    // Comes last because it needs both pages in the stack and the save button. As cargando_ starts
    // out true, the screen opens on the spinner.
    redibujar_();
}

WhatsappConfiguracionPantalla::~WhatsappConfiguracionPantalla() = default;

void WhatsappConfiguracionPantalla::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Show events come again each time the screen is hidden and shown. The service doubles as the
    // mark that loading has started, so a later show does not reload and overwrite what the user
    // has typed.
    if (servicioConfig_) return;
    servicioConfig_ = std::make_shared<ServicioConfigWhatsapp>(repositorio_, AlmacenConfigWhatsappLocal{});
    lanzar(cargarInformacion_(), kOrigenPantallaWhatsapp);
}

// Checks length only; keeping the text to digits is the job of the recipients field. "5512345678",
// "123" and "525512345678" on three lines give the first and the third. Blank lines fall out by
// length, and duplicates stay.
QStringList WhatsappConfiguracionPantalla::leerDestinatariosValidos(const QString& texto) {
    QStringList r;
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        const QString t = linea.trimmed();
        if (t.size() >= 10 && t.size() <= 12) r << t;
    }
    return r;
}

// Call it after changing cargando_ or guardando_ wherever the change should be visible; nothing
// else updates the page or the save button.
void WhatsappConfiguracionPantalla::redibujar_() {
    cuerpo_->setCurrentIndex(cargando_ ? 0 : 1);
    guardar_btn_->setText(guardando_ ? QStringLiteral("Guardando...") : QStringLiteral("Guardar"));
    guardar_btn_->setEnabled(!guardando_);
}

QCoro::Task<> WhatsappConfiguracionPantalla::cargarInformacion_() {
    const std::shared_ptr<ServicioConfigWhatsapp> servicio = servicioConfig_;
    auto tarea = servicio->recuperarInformacion();
    const std::optional<ConfigWhatsapp> cfg = co_await std::move(tarea);
    const QString predeterminado = ApiConfig::endpointWhatsappPredeterminado();
    // With no stored settings only the endpoint gets a value, the default one, and the other
    // fields stay blank for the user to fill in.
    if (!cfg) {
        endpoint_->setTexto(predeterminado);
    } else {
        const QString ep = cfg->endPoint.trimmed();
        endpoint_->setTexto(ep.isEmpty() ? predeterminado : ep);
        username_->setTexto(cfg->username);
        // Assigned directly as well as shown in the field, because saving and testing take the key
        // from here.
        apiKey_ = cfg->apiKey;
        campoApiKey_->ponerValor(apiKey_);
        // One number per line, the same layout leerDestinatariosValidos splits again on saving.
        destinatarios_->setTexto(cfg->numerosTelefonicos.join(QLatin1Char('\n')));
    }
    // Until this point guardar_ and probarEnvio_ return at once, so a half-loaded form cannot be
    // saved over the stored settings.
    cargando_ = false;
    redibujar_();
}

// Reports only the first gap, in the order key, endpoint, recipients, and finishes once the dialog
// is closed. The username may be blank. Text made only of spaces counts as missing.
QCoro::Task<bool> WhatsappConfiguracionPantalla::verificarCampos_() {
    QString falta;
    if (apiKey_.trimmed().isEmpty())
        falta = QStringLiteral("Ingrese su API Key.");
    else if (endpoint_->texto().trimmed().isEmpty())
        falta = QStringLiteral("Ingrese la URL del endpoint.");
    else if (destinatarios_->texto().trimmed().isEmpty())
        falta = QStringLiteral("Ingrese los destinatarios.");
    if (falta.isEmpty()) co_return true;
    auto tarea = mostrarMensajeErrorWhatsapp(this, falta);
    co_await std::move(tarea);
    co_return false;
}

// Starts from an empty configuration instead of the loaded one, so the four template names come
// from here and from ApiConfig on each call, whatever was stored before.
ConfigWhatsapp WhatsappConfiguracionPantalla::construirConfiguracion_(const QStringList& numeros) const {
    ConfigWhatsapp c;
    c.endPoint = endpoint_->texto().trimmed();
    c.apiKey = apiKey_.trimmed();
    c.username = username_->texto().trimmed();
    c.numerosTelefonicos = numeros;
    c.plantilla3Parametros = QStringLiteral("aviso_3_parametros");
    c.plantillaCorteDia = QStringLiteral("corte_dia_otrosingresos");
    c.plantillaBienvenida = ApiConfig::plantillaBienvenidaPredeterminada();
    c.plantillaConfirmacion = ApiConfig::plantillaConfirmacionPredeterminada();
    return c;
}

QCoro::Task<> WhatsappConfiguracionPantalla::guardar_() {
    if (guardando_ || cargando_) co_return;
    // Mientras se revisa y se guarda, otra pulsación no empieza otro guardado.
    guardando_ = true;
    const bool ok = co_await verificarCampos_();
    if (!ok) {
        // No redraw is needed on the early exits: the button has not changed yet, as redibujar_
        // runs only once the checks have passed.
        guardando_ = false;
        co_return;
    }
    const QStringList numeros = leerDestinatariosValidos(destinatarios_->texto());
    // Text that is present can still hold no usable number: "123" passes verificarCampos_ and is
    // stopped here. If at least one line is valid, the save goes on with the valid ones.
    if (numeros.isEmpty()) {
        auto tarea = mostrarMensajeErrorWhatsapp(
            this, QStringLiteral(
                      "No se encontraron números válidos. Cada línea debe tener entre 10 y 12 dígitos."));
        co_await std::move(tarea);
        guardando_ = false;
        co_return;
    }
    redibujar_();
    const std::shared_ptr<ServicioConfigWhatsapp> servicio = servicioConfig_;
    auto tarea = servicio->guardarConfiguracion(construirConfiguracion_(numeros));
    const bool guardado = co_await std::move(tarea);
    // Cleared before the dialogs, so the button is back to normal while the result is being read.
    guardando_ = false;
    redibujar_();
    if (guardado) {
        auto tarea = mostrarMensajeInfoWhatsapp(this, QStringLiteral("Información guardada con éxito."));
        co_await std::move(tarea);
        // Leaving is the last step and happens only after a successful save, once the notice is
        // closed. After a failure the screen stays open with its values, so the user can try
        // again.
        if (alSalir_) alSalir_();
    } else {
        auto tarea = mostrarMensajeErrorWhatsapp(
            this, QStringLiteral("No se pudo guardar en la base de datos. Se guardó respaldo local."));
        co_await std::move(tarea);
    }
}

// Tests the values in the form, saved or not, and stores nothing. The message goes to all the
// valid recipients on the list.
QCoro::Task<> WhatsappConfiguracionPantalla::probarEnvio_() {
    if (cargando_) co_return;
    const bool ok = co_await verificarCampos_();
    if (!ok) co_return;
    const QStringList numeros = leerDestinatariosValidos(destinatarios_->texto());
    if (numeros.isEmpty()) {
        auto tarea = mostrarMensajeErrorWhatsapp(
            this, QStringLiteral("No se encontraron números válidos (10 a 12 dígitos por línea)."));
        co_await std::move(tarea);
        co_return;
    }
    // Lives in the coroutine frame, so it lasts until the awaited send has finished.
    ServicioPlantillasWhatsapp plantillas;
    auto tarea = plantillas.mandarMensajeBienvenida(construirConfiguracion_(numeros));
    const ResultadoEnvioWhatsapp r = co_await std::move(tarea);
    if (r.completo()) {
        auto tarea = mostrarMensajeInfoWhatsapp(this, QStringLiteral("Prueba de envío correcta."));
        co_await std::move(tarea);
        co_return;
    }
    // La pasarela puede repetir la petición en su error: la llave sale tapada.
    QString mensaje = taparSecretos(r.mensajeError, {apiKey_.trimmed()});
    // Without an error text the counts explain the result: one sent out of three tried gives
    // "(1/3)", and zero tried says that no send took place.
    if (mensaje.isEmpty())
        mensaje = r.intentados != 0
                      ? QStringLiteral("Falló el envío de prueba (") + QString::number(r.enviados) +
                            QLatin1Char('/') + QString::number(r.intentados) + QStringLiteral(").")
                      : QStringLiteral("No se realizó el envío.");
    auto tarea2 = mostrarMensajeErrorWhatsapp(this, mensaje);
    co_await std::move(tarea2);
}

} // namespace nuvra
