/*
 * Builds the contents of the PIN page, sends the PIN to the administrator over WhatsApp and
 * compares what the user types with it. A send runs from enviarPin through correrEnvio to enviar_,
 * which reads the gateway settings and calls the template service. The outcome is left in
 * enviando_, enviado_ and mensaje_, and refrescar turns those three into what the button and the
 * status line show, so a change to them needs a refrescar afterwards. Checking is independent of
 * sending: validarPin looks only at the field and codigo_, and a match closes the page with true.
 */
#include "modulos/whatsapp/lib/screens/pin_autorizacion_cuerpo.h"

#include "config/api_config.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/icono_whatsapp.h"
#include "core/ui/indicador_circular.h"
#include "marco/alcance.h"
#include "marco/resultado.h"
#include "marco/texto.h"
#include "modulos/whatsapp/lib/services/servicio_config_whatsapp.h"
#include "modulos/whatsapp/lib/services/servicio_plantillas_whatsapp.h"
#include "modulos/whatsapp_host/adaptador_puerto_whatsapp_api.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <exception>

namespace nuvra {

namespace {

const QString kNoConfiguradoWhatsapp = QStringLiteral(
    "WhatsApp no está configurado en el servidor. Un administrador debe guardarlo en el módulo WhatsApp (se "
    "almacena en la base de datos).");

// Una pasarela que repite la petición en su error traería el PIN a la pantalla del cajero:
// cada aparición sale tapada, en la página y en la consola.
QString sinPinWhatsapp(QString texto, int codigo) {
    // Zero or less means there is no PIN to hide, so the text passes through as it is. With codigo
    // 4821 the secret handed to taparSecretos is the string "4821".
    if (codigo <= 0) return texto;
    return taparSecretos(std::move(texto), {QString::number(codigo)});
}

} // namespace

PinAutorizacionCuerpo::PinAutorizacionCuerpo(PaginaModal& pagina, int codigo, QStringList parametros,
                                             QString textoExplicacion, QWidget* parent)
    : QWidget(parent)
    , pagina_(pagina)
    , codigo_(codigo)
    , parametros_(std::move(parametros))
    , textoExplicacion_(std::move(textoExplicacion)) {
    setObjectName(QStringLiteral("pinAutorizacion"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(16);

    auto* explicacion = new QLabel(textoExplicacion_);
    explicacion->setObjectName(QStringLiteral("explicacion"));
    explicacion->setTextFormat(Qt::PlainText);
    explicacion->setWordWrap(true);
    col->addWidget(explicacion);

    // El botón de envío: el icono cede su lugar a un anillo de progreso mientras se envía.
    botonEnviar_ = new QPushButton;
    botonEnviar_->setObjectName(QStringLiteral("enviarPin"));
    botonEnviar_->setProperty("tipo", QStringLiteral("lleno"));
    // In a QDialog, Enter clicks an auto-default button. Turning that off here and on the two
    // footer buttons leaves Enter in the PIN field to validarPin alone.
    botonEnviar_->setAutoDefault(false);
    botonEnviar_->setMinimumHeight(44);
    auto* filaBoton = new QHBoxLayout(botonEnviar_);
    filaBoton->setContentsMargins(16, 0, 16, 0);
    const QColor sobrePrimario = AppTheme::actual().colores.onPrimary;
    iconoEnviar_ = new IconoWhatsapp(18, sobrePrimario);
    // Icon and ring are child widgets lying on top of the button; without this attribute they
    // would take the clicks meant for it.
    iconoEnviar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    anillo_ = new IndicadorCircular(18, 2);
    anillo_->setColor(sobrePrimario);
    anillo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    filaBoton->addWidget(iconoEnviar_);
    filaBoton->addWidget(anillo_);
    filaBoton->addStretch(1);
    connect(botonEnviar_, &QPushButton::clicked, this, [this] { enviarPin(); });
    col->addWidget(botonEnviar_);

    // El estado puede traer el cuerpo de error de la pasarela: como texto, nunca como HTML.
    estado_ = new QLabel;
    estado_->setObjectName(QStringLiteral("estado"));
    estado_->setTextFormat(Qt::PlainText);
    estado_->setWordWrap(true);
    col->addWidget(estado_);

    auto* etiqueta = new QLabel(QStringLiteral("PIN de 4 dígitos"));
    col->addWidget(etiqueta);
    campoPin_ = new QLineEdit;
    campoPin_->setObjectName(QStringLiteral("pin"));
    campoPin_->setPlaceholderText(QStringLiteral("PIN de 4 dígitos"));
    campoPin_->setAccessibleName(QStringLiteral("PIN de 4 dígitos"));
    campoPin_->setMaxLength(4);
    campoPin_->setInputMethodHints(Qt::ImhDigitsOnly);
    // Partial input counts as acceptable because the pattern allows zero to four digits. QLineEdit
    // emits returnPressed only for acceptable input, so Enter after "48" still reaches validarPin
    // and gets the wrong-PIN notice. The input hint only steers on-screen keyboards; the validator
    // is what keeps letters out.
    campoPin_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), campoPin_));
    etiqueta->setBuddy(campoPin_);
    connect(campoPin_, &QLineEdit::returnPressed, this, [this] { validarPin(); });
    col->addWidget(campoPin_);
    col->addStretch(1);
    raiz->addWidget(contenido, 1);

    auto* divisor = new QFrame;
    divisor->setObjectName(QStringLiteral("divisor"));
    divisor->setFixedHeight(1);
    divisor->setStyleSheet(
        QStringLiteral("#divisor { background: %1; border: none; }").arg(AppTheme::actual().divisor.color.name()));
    raiz->addWidget(divisor);

    auto* pie = new QHBoxLayout;
    pie->setContentsMargins(20, 12, 20, 12);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    cancelar->setAutoDefault(false);
    // Cancelling hands over no result, unlike validarPin, which closes with true.
    connect(cancelar, &QPushButton::clicked, this, [this] { pagina_.intentarCerrar(); });
    auto* validar = new QPushButton(QStringLiteral("Validar PIN"));
    validar->setObjectName(QStringLiteral("validar"));
    validar->setProperty("tipo", QStringLiteral("lleno"));
    validar->setAutoDefault(false);
    connect(validar, &QPushButton::clicked, this, [this] { validarPin(); });
    pie->addWidget(cancelar);
    pie->addStretch(1);
    pie->addWidget(validar);
    raiz->addLayout(pie);

    // Has to come after the button, icon, ring and status label exist, since refrescar uses them
    // all without null checks. By now they also have parents, so showing one cannot open it as a
    // separate window.
    refrescar();
    campoPin_->setFocus();
}

PinAutorizacionCuerpo::~PinAutorizacionCuerpo() {
    // El PIN se va con el cuerpo.
    codigo_ = 0;
    // The parameter list goes too, because its last entry is the text that carries the PIN.
    parametros_.clear();
}

// Derives the whole visible state from the three fields, so it can be called at any time and
// repeatedly. While enviando_ is true the button is disabled and the ring replaces the icon;
// without a message the status line is hidden rather than left blank.
void PinAutorizacionCuerpo::refrescar() {
    botonEnviar_->setText(enviado_ ? QStringLiteral("Reenviar PIN al admin") : QStringLiteral("Enviar PIN al admin"));
    botonEnviar_->setEnabled(!enviando_);
    iconoEnviar_->setVisible(!enviando_);
    anillo_->setVisible(enviando_);
    estado_->setVisible(mensaje_.has_value());
    estado_->setText(mensaje_.value_or(QString()));
    const auto& c = AppTheme::actual().colores;
    estado_->setStyleSheet(QStringLiteral("color: %1;").arg((enviado_ ? c.primary : c.error).name()));
}

// Replaces the three state fields at once and redraws; nothing is sent.
void PinAutorizacionCuerpo::ponerEstado(bool enviando, bool enviado, std::optional<QString> mensaje) {
    enviando_ = enviando;
    enviado_ = enviado;
    mensaje_ = std::move(mensaje);
    refrescar();
}

void PinAutorizacionCuerpo::enviarPin() {
    // The disabled button already stops a second click, but this method is public and can be
    // called directly. The task starts running at once, so correrEnvio has set enviando_ before
    // this method returns and the next call stops here.
    if (enviando_) return;
    correrEnvio();
}

QCoro::Task<> PinAutorizacionCuerpo::correrEnvio() {
    enviando_ = true;
    // Drops the previous outcome so that an old message is not shown next to the running ring.
    mensaje_.reset();
    refrescar();
    const int codigo = codigo_;
    auto envio = enviar_(parametros_, codigo);
    const auto enviado = co_await intentar(envio);
    // Two layers are unpacked here. The outer result says whether enviar_ itself failed, in which
    // case its error becomes a masked text. Otherwise the inner optional is used: a text means the
    // gateway did not complete the send, and nothing means enviar_ has already set mensaje_
    // itself.
    const std::optional<QString> fallo =
        enviado ? *enviado
                : std::optional<QString>(QStringLiteral("Error al enviar WhatsApp: ") +
                                         sinPinWhatsapp(textoDeFallo(enviado.fallo(), QStringLiteral("Error desconocido"),
                                                                     TextoDeFallo::tecnico, true),
                                                        codigo));
    // The text is already masked on both paths, so the console line does not carry the PIN.
    if (fallo) qWarning().noquote() << QStringLiteral("PIN por WhatsApp sin enviar:") << *fallo;
    if (fallo) mensaje_ = *fallo;
    enviando_ = false;
    refrescar();
}

QCoro::Task<std::optional<QString>> PinAutorizacionCuerpo::enviar_(QStringList parametros, int codigo) {
    // Created on the first send and reused when the PIN is sent again.
    if (!servicioConfig_)
        servicioConfig_ =
            std::make_shared<ServicioConfigWhatsapp>(crearWhatsappRepositorioHost(), AlmacenConfigWhatsappLocal{});
    const std::shared_ptr<ServicioConfigWhatsapp> servicio = servicioConfig_;
    auto lectura = servicio->recuperarInformacion();
    const std::optional<ConfigWhatsapp> config = co_await std::move(lectura);
    const QString numero = ApiConfig::numeroWhatsappAdministrador();
    // Missing settings are not reported as a failure: the message is set here and nothing is
    // returned, so correrEnvio neither logs it nor overwrites it.
    if (!config || !config->esValida() || numero.isEmpty()) {
        mensaje_ = kNoConfiguradoWhatsapp;
        co_return std::nullopt;
    }
    CambiosConfigWhatsapp cambios;
    // The stored recipients are replaced by the administrator's number, so the PIN does not go to
    // the company's regular list.
    cambios.numerosTelefonicos = QStringList{numero};
    const ConfigWhatsapp copia = config->copiarCon(cambios);
    ServicioPlantillasWhatsapp plantillas;
    auto tarea = plantillas.mandarMensaje3Parametros(copia, parametros);
    const ResultadoEnvioWhatsapp r = co_await std::move(tarea);
    // An empty gateway error gets a fixed text; any other is masked first, since it may repeat the
    // parameters.
    if (!r.completo())
        co_return r.mensajeError.isEmpty() ? QStringLiteral("No se pudo enviar el PIN por WhatsApp.")
                                           : sinPinWhatsapp(r.mensajeError, codigo);
    // Set only once the send is complete; from then on the button offers to send again. The
    // message leaves out the first two characters of the number.
    enviado_ = true;
    mensaje_ = QStringLiteral("PIN enviado por WhatsApp al administrador (") + numero.mid(2) +
               QStringLiteral("). Pídeselo y escríbelo aquí.");
    co_return std::nullopt;
}

void PinAutorizacionCuerpo::validarPin() {
    bool ok = false;
    // The ok flag matters because toInt gives 0 on an empty field, and that must not count as a
    // typed number. With codigo_ 4821, "4821" closes the page, while "482" becomes 482 and falls
    // through to the notice.
    const int tecleado = campoPin_->text().trimmed().toInt(&ok);
    if (ok && tecleado == codigo_) {
        pagina_.cerrarCon(true);
        return;
    }
    // A mismatch leaves the page open with the typed text in place, so the user can correct it.
    AppSnackbar::error(QStringLiteral("PIN incorrecto"), this, QStringLiteral("Error"));
}

} // namespace nuvra
