/*
 * Builds the mail settings form once, in the constructor, and ties it to the controller found in
 * the registry. Text typed in the fields goes to the controller's editable texts, and the two
 * buttons launch its save and test coroutines. What comes back (loading, busy flags, status text,
 * the active switch) returns through its properties. The widget keeps no form state of its own, so
 * a new setting needs its value in the controller first and then a field linked to it here.
 */
#include "modulos/email_config/email_config_pantalla.h"

#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/configuracion/piezas_configuracion.h"
#include "modulos/email_config/email_config_controller.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaEmail = QStringLiteral("EmailConfigPantalla");

// The field comes back without a parent; adding it to the column layout is what gives it an owner.
// The link is made with the inner line edit, so `texto` has to belong to something that lives as
// long as the field is in use, as the controller's members do.
AppTextfieldRedondeado* campoEmail(TextoEditable& texto, const QString& nombre, const QString& etiqueta,
                                   const QString& ayuda = {}, bool oculto = false,
                                   std::optional<Qt::InputMethodHints> teclado = std::nullopt) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    op.ayuda = ayuda;
    op.oculto = oculto;
    op.teclado = teclado;
    op.autocorregir = false;
    auto* c = new AppTextfieldRedondeado(op);
    enlazarLinea(c->lineaEdicion(), texto);
    return c;
}

} // namespace

// `c_` is a reference to a registered object that this widget does not own.
EmailConfigPantalla::EmailConfigPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<EmailConfigController>()) {
    setObjectName(QStringLiteral("emailConfigPantalla"));
    namespace pc = piezas_configuracion;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Correo (Email API)"), this));
    // The callbacks can run after the controller has left the registry, so they hold this guarded
    // pointer and test it instead of using `c_`.
    QPointer<EmailConfigController> ctrl(&c_);

    // The order of insertion matters: the spinner goes in first and gets index 0, the form second
    // and gets index 1. The reactive block below selects pages by those numbers.
    auto* cuerpo = new QStackedWidget;
    auto* girando = new QWidget;
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    cuerpo->addWidget(girando);

    auto* desplazable = new QScrollArea;
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    auto* interior = new QWidget;
    auto* col = new QVBoxLayout(interior);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);
    col->addWidget(campoEmail(c_.baseUrlCtrl, QStringLiteral("txtBaseUrl"), QStringLiteral("Base URL"), {},
                              false, Qt::ImhUrlCharactersOnly));
    // The last argument turns on `oculto`, since this field holds the service key.
    col->addWidget(campoEmail(c_.apiKeyCtrl, QStringLiteral("txtApiKey"),
                              EmailConfigController::conPistaApiKey(QStringLiteral("API Key")), {}, true));
    col->addWidget(campoEmail(
        c_.userEmailCtrl, QStringLiteral("txtUserEmail"), QStringLiteral("Email de login del canal"),
        QStringLiteral("Header x-api-email (no es el From SMTP)"), false, Qt::ImhEmailCharactersOnly));
    col->addWidget(campoEmail(c_.fromNameCtrl, QStringLiteral("txtFromName"),
                              QStringLiteral("Nombre visible (from_name, opcional)")));
    auto* colActivo = new QVBoxLayout;
    colActivo->setSpacing(2);
    auto* activo =
        pc::interruptor(colActivo, QStringLiteral("Activo"), QStringLiteral("Usar este canal para envíos"),
                        QStringLiteral("swActivoEmail"));
    col->addLayout(colActivo);
    // This is the path from switch to property; `observar` further down covers the way back. The
    // round trip ends by itself: when the property moves the switch, `toggled` writes the same
    // value again, and a QProperty does not notify when its value stays equal.
    connect(activo, &QCheckBox::toggled, this, [ctrl](bool si) {
        if (ctrl) ctrl->activo = si;
    });
    col->addWidget(campoEmail(c_.plantillaBienvenidaCtrl, QStringLiteral("txtPlantillaBienvenida"),
                              QStringLiteral("Slug plantilla bienvenida")));
    col->addWidget(campoEmail(c_.plantillaOtpCtrl, QStringLiteral("txtPlantillaOtp"),
                              QStringLiteral("Slug plantilla OTP")));
    auto* guardar =
        pc::boton(QStringLiteral("Guardar"), QStringLiteral("btnGuardar"), "lleno", QStringLiteral("save"));
    // The click handler returns at once while the coroutine goes on; the outcome reaches the
    // screen through the controller's properties.
    connect(guardar, &QPushButton::clicked, this, [ctrl] {
        if (ctrl) lanzar(ctrl->guardar(), kOrigenPantallaEmail);
    });
    col->addWidget(guardar);
    col->addWidget(pc::divisor());
    col->addWidget(pc::tituloSeccion(QStringLiteral("Prueba de envío")));
    col->addWidget(campoEmail(c_.probarToCtrl, QStringLiteral("txtProbarTo"),
                              QStringLiteral("Destinatario de prueba"), {}, false,
                              Qt::ImhEmailCharactersOnly));
    auto* probar = pc::boton(QStringLiteral("Enviar prueba (bienvenida)"), QStringLiteral("btnProbar"),
                             "contorno", QStringLiteral("send"));
    connect(probar, &QPushButton::clicked, this, [ctrl] {
        if (ctrl) lanzar(ctrl->probar(), kOrigenPantallaEmail);
    });
    col->addWidget(probar);
    auto* estado = pc::texto(QString(), "cuerpoMediano", QStringLiteral("estadoEmail"));
    col->addWidget(estado);
    // The stretch takes the spare height, so on a tall window the fields stay together at the top.
    col->addStretch(1);
    desplazable->setWidget(interior);
    cuerpo->addWidget(
        new AppResponsivePageBody(QStringLiteral("Correo"),
                                  QStringLiteral("Envío por plantillas en cola (postaluz). No uses SMTP "
                                                 "directo."),
                                  desplazable, 920));

    observar(activo, c_.activo, [activo](bool si) {
        if (activo->isChecked() != si) activo->setChecked(si);
    });
    // All state that changes after construction is painted here. Each button follows its own flag:
    // with `guardando` true and `probando` false, only the save button is shown as busy.
    parteReactiva(cuerpo, [ctrl, cuerpo, girando, guardar, probar, estado] {
        if (!ctrl) return;
        cuerpo->setCurrentIndex(ctrl->cargando.value() ? 0 : 1);
        (void)girando;
        pc::ocupar(guardar, ctrl->guardando.value());
        pc::ocupar(probar, ctrl->probando.value());
        const QString e = ctrl->estado.value();
        estado->setText(e);
        // A hidden label takes no room in the layout, so an empty status leaves no gap under the
        // button.
        estado->setVisible(!e.isEmpty());
    });
    raiz->addWidget(cuerpo, 1);
}

} // namespace nuvra
