/*
 * Builds the login screen with one form and two page layouts, and moves that form between them as
 * the window width changes. The constructor builds the form first, then a desktop page and a
 * compact page that each leave an empty slot, and aplicarAncho puts the form in the slot that
 * fits. What is typed goes straight to the AuthController, which runs the login; its observed
 * values come back to drive the remember box, the busy button and the cancel button. LogoNuvra
 * paints the mark shown on both pages.
 */
#include "modulos/usuarios/auth/auth_pantalla.h"

#include "core/escaner/entrada_lector_teclado.h"
#include "core/theme/app_theme.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/app_breakpoints.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/usuarios/auth/auth_controller.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kRutaLogo = QStringLiteral(":/branding/nuvra_app_icon.png");

// El logo del programa: la imagen de la marca cuando está en los recursos; si no, la
// inicial sobre el color primario. En círculo la imagen llena el círculo (recortada);
// suelta se ve entera.
class LogoNuvra : public QWidget {
public:
    // Loads the image once here; a resource that cannot be loaded leaves a null pixmap, and that
    // is what sends paintEvent to the letter.
    LogoNuvra(int lado, bool circulo, QWidget* parent = nullptr)
        : QWidget(parent)
        , circulo_(circulo)
        , imagen_(kRutaLogo) {
        setObjectName(QStringLiteral("logoNuvra"));
        setFixedSize(lado, lado);
        // paintEvent reads the theme colours on each call, so a theme change needs just a repaint.
        alCambiarTema(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF r = rect();
        QPainterPath forma;
        if (circulo_) {
            forma.addEllipse(r);
        } else {
            // Used solely behind the fallback letter: a side of 72 px gives corners of about 16 px
            // (72 * 0.22). The loose image is drawn without clipping.
            forma.addRoundedRect(r, r.width() * 0.22, r.height() * 0.22);
        }
        const auto& c = AppTheme::actual().colores;
        if (!imagen_.isNull()) {
            if (circulo_) {
                p.setClipPath(forma);
                p.fillPath(forma, c.surface);
                // Scaled to cover the circle, so the longer side overflows and its offset turns
                // negative: a 200 by 100 image in a 96 px circle becomes 192 by 96 and starts at x
                // = -48, with the clip cutting both ends evenly.
                const QPixmap lleno =
                    imagen_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                p.drawPixmap(QPointF((width() - lleno.width()) / 2.0, (height() - lleno.height()) / 2.0),
                             lleno);
            } else {
                // Scaled to fit inside, so the shorter side is centred: 200 by 100 in 72 px
                // becomes 72 by 36 and starts at y = 18.
                const QPixmap entero = imagen_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
                p.drawPixmap(QPointF((width() - entero.width()) / 2.0, (height() - entero.height()) / 2.0),
                             entero);
            }
            return;
        }
        p.fillPath(forma, c.primary);
        QFont f = font();
        f.setPixelSize(qRound(r.height() * 0.5));
        f.setBold(true);
        p.setFont(f);
        p.setPen(c.onPrimary);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("N"));
    }

private:
    bool circulo_;
    QPixmap imagen_;
};

QLabel* texto(const QString& contenido, const char* estilo, const QString& nombre, QWidget* parent) {
    auto* l = new QLabel(contenido, parent);
    l->setObjectName(nombre);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

} // namespace

AuthPantalla::AuthPantalla(QWidget* parent)
    : QWidget(parent)
    , controlador_(&buscar<AuthController>()) {
    setObjectName(QStringLiteral("authPantalla"));
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(new AppTituloAppbar(QStringLiteral("Acceso de Usuarios"), this));

    acomodos_ = new QStackedWidget(this);
    // The pages create the slots that aplicarAncho fills, so all three builders must run before
    // it. The form has no parent until that first call places it.
    formulario_ = construirFormulario();
    escritorioPagina_ = construirEscritorio();
    compactoPagina_ = construirCompacto();
    acomodos_->addWidget(escritorioPagina_);
    acomodos_->addWidget(compactoPagina_);
    columna->addWidget(acomodos_, 1);

    aplicarAncho(anchoVentana(this));
    alCambiarAnchoVentana(this, [this](int ancho) { aplicarAncho(ancho); });
}

QWidget* AuthPantalla::construirFormulario() {
    auto* f = new QWidget;
    f->setObjectName(QStringLiteral("formularioAuth"));
    auto* c = new QVBoxLayout(f);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(14);

    // The callbacks hold a QPointer, which turns null if the controller is destroyed, so a late
    // event does nothing instead of reaching a dead object.
    QPointer<AuthController> ctrl = controlador_;
    AppTextfieldRedondeado::Opciones ou;
    ou.nombre = QStringLiteral("usuario");
    ou.etiqueta = QStringLiteral("Usuario");
    ou.ayuda = QStringLiteral(u"Mínimo 2 caracteres; se guarda en minúsculas en el servidor");
    ou.autocorregir = false;
    // Lo que se teclee en cuanto se abre la ventana es el usuario.
    ou.autofocus = true;
    ou.alCambiar = [ctrl](const QString& t) {
        if (ctrl) ctrl->usuarioController = t;
    };
    // Enter en cualquiera de los dos campos inicia sesión, como el botón (que ocupado no hace nada).
    const auto enviar = [this](const QString&) {
        if (boton_ && boton_->isEnabled()) boton_->click();
    };
    ou.alEnviar = enviar;
    usuario_ = new AppTextfieldRedondeado(ou, f);
    // Un gafete escaneado es el usuario escrito, no un inicio de sesión.
    EntradaLectorTeclado::marcarTomaCodigos(usuario_->lineaEdicion(),
                                            EntradaLectorTeclado::ModoCodigo::soloTexto);

    AppTextfieldRedondeado::Opciones oc;
    oc.nombre = QStringLiteral("clave");
    oc.etiqueta = QStringLiteral("Clave");
    oc.ayuda = QStringLiteral("Clave de acceso");
    oc.oculto = true;
    oc.alEnviar = enviar;
    oc.alCambiar = [ctrl](const QString& t) {
        if (ctrl) ctrl->claveController = t;
    };
    clave_ = new AppTextfieldRedondeado(oc, f);

    recordar_ = new QCheckBox(QStringLiteral("Recordar usuario"), f);
    recordar_->setObjectName(QStringLiteral("recordarUsuario"));
    connect(recordar_, &QCheckBox::toggled, this, [ctrl](bool marcado) {
        if (ctrl) ctrl->recordarUsuario = marcado;
    });

    boton_ = new AppButtonPrimary(
        QStringLiteral(u"Iniciar sesión"),
        [ctrl] {
            if (ctrl) lanzar(ctrl->login(), QStringLiteral(u"Inicio de sesión"));
        },
        QStringLiteral("iniciarSesion"), false, f);

    // Mientras espera al servidor, el inicio se puede cortar con el botón o con Esc.
    cancelar_ = new AppButtonSecondary(
        QStringLiteral("Cancelar"),
        [ctrl] {
            if (ctrl) ctrl->cancelar();
        },
        QStringLiteral("cancelarInicioSesion"), false, f);
    cancelar_->setVisible(false);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setObjectName(QStringLiteral("atajoCancelarInicioSesion"));
    // Takes Escape only when the focus is on this screen or one of its children, leaving the key
    // to other windows.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [ctrl] {
        // Without this check Escape would call cancelar() with no login running.
        if (ctrl && ctrl->cargando.value()) ctrl->cancelar();
    });

    // Fills the fields with what the controller already holds, so a rebuilt screen starts from
    // those values rather than blank.
    if (controlador_) {
        usuario_->setTexto(controlador_->usuarioController.value());
        clave_->setTexto(controlador_->claveController.value());
        observar(this, controlador_->recordarUsuario, [this](bool v) {
            // The box and the controller's value write to each other; changing the box just when
            // it differs ends the round trip.
            if (recordar_->isChecked() != v) recordar_->setChecked(v);
        });
        observar(this, controlador_->cargando, [this](bool v) {
            boton_->setOcupado(v);
            cancelar_->setVisible(v);
        });
    }

    c->addWidget(usuario_);
    c->addWidget(clave_);
    c->addWidget(recordar_);
    c->addSpacing(4);
    c->addWidget(boton_);
    c->addWidget(cancelar_);
    return f;
}

QWidget* AuthPantalla::construirEscritorio() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("authEscritorio"));
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    fila->addWidget(
        new PanelExplicativo(
            QStringLiteral("Nuvra"),
            QStringLiteral(u"Controla clientes, artículos, ventas y proveedores desde un solo lugar."), w),
        1);

    auto* derecha = new QWidget(w);
    auto* centro = new QVBoxLayout(derecha);
    centro->setContentsMargins(24, 24, 24, 24);
    centro->addStretch(1);

    auto* tarjeta = new QFrame(derecha);
    tarjeta->setObjectName(QStringLiteral("tarjetaAuth"));
    tarjeta->setProperty("tarjeta", true);
    tarjeta->setMaximumWidth(460);
    // Grows sideways up to the 460 px maximum but not past its natural height, so the stretches
    // above and below keep it centred.
    tarjeta->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* c = new QVBoxLayout(tarjeta);
    c->setContentsMargins(28, 28, 28, 28);
    c->setSpacing(12);
    c->addWidget(new LogoNuvra(72, false, tarjeta), 0, Qt::AlignLeft);
    auto* titulo =
        texto(QStringLiteral(u"Inicia sesión"), "tituloGrande", QStringLiteral("tituloAuth"), tarjeta);
    titulo->setStyleSheet(QStringLiteral("font-weight: 700;"));
    c->addWidget(titulo);
    c->addWidget(
        texto(QStringLiteral(u"Si el token guardado sigue válido, entras al menú sin volver a escribir.\n"
                             u"Las cuentas nuevas las crea un administrador en Usuarios."),
              "cuerpoMediano", QStringLiteral("textoAuth"), tarjeta));
    c->addSpacing(8);
    // Empty until aplicarAncho adds the form. It hangs from the card's layout, so whatever is
    // added becomes a child of the card.
    ranuraEscritorio_ = new QVBoxLayout;
    ranuraEscritorio_->setContentsMargins(0, 0, 0, 0);
    c->addLayout(ranuraEscritorio_);

    // Centrada entre dos resortes y no con alineación: una caja vertical calcula el alto de un
    // hijo alineado con el ancho completo de la columna, y los textos que se parten en varias
    // líneas quedaban recortados en la tarjeta más angosta.
    auto* filaTarjeta = new QHBoxLayout;
    filaTarjeta->addStretch(1);
    // The stretch of 100 against 1 and 1 gives the card nearly all the width until it reaches its
    // maximum. With 952 px free it stops at 460 and the two stretches share the rest, 246 each;
    // with 300 it takes about 294.
    filaTarjeta->addWidget(tarjeta, 100);
    filaTarjeta->addStretch(1);
    centro->addLayout(filaTarjeta);
    centro->addStretch(1);
    fila->addWidget(derecha, 1);
    return w;
}

QWidget* AuthPantalla::construirCompacto() {
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("authCompacto"));
    // Makes the content follow the viewport width, so the texts wrap to it instead of keeping a
    // width of their own.
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    auto* contenido = new QWidget;
    auto* c = new QVBoxLayout(contenido);
    c->setContentsMargins(24, 28, 24, 28);
    c->setSpacing(14);

    auto* logo = new LogoNuvra(96, true, contenido);
    auto* sombra = new QGraphicsDropShadowEffect(logo);
    sombra->setBlurRadius(18);
    sombra->setOffset(0, 4);
    sombra->setColor(QColor(0, 0, 0, 40));
    logo->setGraphicsEffect(sombra);
    c->addWidget(logo, 0, Qt::AlignHCenter);
    c->addSpacing(6);
    c->addWidget(
        texto(QStringLiteral(u"Inicia sesión con tu usuario. Si el token guardado sigue válido, entras "
                             u"al menú sin volver a escribir.\n\n"
                             u"Las cuentas nuevas las crea un administrador en Usuarios."),
              "cuerpoMediano", QStringLiteral("textoAuthCompacto"), contenido));
    c->addSpacing(6);
    ranuraCompacto_ = new QVBoxLayout;
    ranuraCompacto_->setContentsMargins(0, 0, 0, 0);
    c->addLayout(ranuraCompacto_);
    c->addStretch(1);
    desplazable->setWidget(contenido);
    return desplazable;
}

// Runs at start-up and on each width change, but moves the form just when the width crosses
// between the two layouts; a resize within one layout returns at once. acomodado_ forces the first
// pass: escritorio_ starts false, so without it a narrow window would look already arranged and
// the form would never get a slot.
void AuthPantalla::aplicarAncho(int ancho) {
    const bool escritorio = AppBreakpoints::esEscritorio(ancho);
    if (acomodado_ && escritorio == escritorio_) return;
    acomodado_ = true;
    escritorio_ = escritorio;
    // Un solo formulario que cambia de lugar: lo escrito no se pierde al cambiar de ancho.
    QVBoxLayout* destino = escritorio ? ranuraEscritorio_ : ranuraCompacto_;
    // addWidget also takes the form out of its previous slot and gives it the new page as parent,
    // so no explicit removal is needed.
    destino->addWidget(formulario_);
    // On desktop the box is hidden but stays alive, and its state still follows the controller's
    // value.
    recordar_->setVisible(!escritorio);
    acomodos_->setCurrentWidget(escritorio ? escritorioPagina_ : compactoPagina_);
}

} // namespace nuvra
