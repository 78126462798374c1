/*
 * Builds the profile screen and keeps it in step with PerfilController. Texts flow both ways
 * between fields and controller, while the observed properties drive the loading page, name, role,
 * photo, password visibility and busy buttons. Clicks only launch controller tasks; results come
 * back through those properties. The constructor builds the content first and then attaches
 * observers that use its widgets. The photo has its own path: a placeholder is painted at once and
 * a download may replace it later.
 */
#include "modulos/perfil/perfil_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/texto_editable.h"
#include "modulos/perfil/perfil_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaPerfil = QStringLiteral("Perfil");
// Radius in logical pixels; the photo label is twice this, 88 by 88.
constexpr int kRadioFotoPerfil = 44;

// El campo muestra el texto del controlador y le escribe lo que teclea el usuario.
AppTextfieldRedondeado* campoPerfil(AppTextfieldRedondeado::Opciones op, TextoEditable& texto, QWidget* padre) {
    // Keeps a pointer to the controller's text, so that text has to outlive the field.
    op.alCambiar = [t = &texto](const QString& v) { t->ponerTexto(v); };
    auto* f = new AppTextfieldRedondeado(op, padre);
    // The signal below reports only later changes, so the present text is copied in by hand.
    f->setTexto(texto.texto());
    // The comparison stops the echo: a typed letter goes to the controller, which signals back the
    // same text, and the field is left alone. Only a change from elsewhere, such as a loaded
    // profile, is written into it. With `f` as context, the connection ends when the field is
    // destroyed.
    QObject::connect(&texto, &TextoEditable::textoCambiado, f, [f](const QString& v) {
        if (f->texto() != v) f->setTexto(v);
    });
    return f;
}

QLabel* textoPerfil(const QString& texto, const char* rol, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setProperty("estiloTexto", QLatin1String(rol));
    l->setWordWrap(true);
    return l;
}

// Created without a parent; the layout that receives the card gives it one.
QFrame* tarjetaPerfil(const QString& nombre) {
    auto* t = new QFrame;
    t->setObjectName(nombre);
    t->setProperty("tarjeta", true);
    return t;
}

QPixmap fotoCircular(const QImage& imagen, int lado, qreal dpr) {
    // The canvas is sized in physical pixels but painted in logical ones: side 88 at a ratio of 2
    // gives 176 by 176 pixels, and the painter still works from 0 to 88. Without the ratio set
    // below, the drawing would fill only a quarter of it.
    QPixmap lienzo(QSize(lado, lado) * dpr);
    lienzo.setDevicePixelRatio(dpr);
    // A new pixmap has undefined contents; this makes the corners outside the circle transparent.
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circulo;
    circulo.addEllipse(QRectF(0, 0, lado, lado));
    // The clip must be set before drawing, since it affects only what is painted afterwards.
    p.setClipPath(circulo);
    p.drawImage(QRectF(0, 0, lado, lado), imagen);
    return lienzo;
}

QPixmap iconoPersonaCircular(int lado, qreal dpr) {
    const auto& c = AppTheme::actual().colores;
    QPixmap lienzo(QSize(lado, lado) * dpr);
    lienzo.setDevicePixelRatio(dpr);
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c.primaryContainer);
    p.drawEllipse(QRectF(0, 0, lado, lado));
    // The icon takes half the side and is centred: for 88 it measures 44 and starts at 22.
    const int icono = lado / 2;
    iconoMaterial(QStringLiteral("person"), c.onPrimaryContainer, icono)
        .paint(&p, QRect((lado - icono) / 2, (lado - icono) / 2, icono, icono));
    return lienzo;
}

// "Cerrar sesión" en el color de error: mientras sale dice "Cerrando sesión…" con un anillo
// pequeño a la izquierda del texto, y no acepta otro clic.
class BotonSalirPerfil : public QPushButton {
public:
    explicit BotonSalirPerfil(QWidget* padre)
        : QPushButton(QStringLiteral(u"Cerrar sesión"), padre) {
        setObjectName(QStringLiteral("cerrarSesionPerfil"));
        setProperty("tipo", QStringLiteral("lleno"));
        setCursor(Qt::PointingHandCursor);
        anillo_ = new IndicadorCircular(16, 2, this);
        anillo_->hide();
        // Has to come after the ring is created, because pintarColores() also colours the ring.
        pintarColores();
        alCambiarTema(this, [this] { pintarColores(); });
    }

    // Disabling the button is what refuses further clicks. The text changes before
    // colocarAnillo(), which measures the current text to find the ring's place.
    void ponerSaliendo(bool saliendo) {
        setEnabled(!saliendo);
        setText(saliendo ? QStringLiteral(u"Cerrando sesión…") : QStringLiteral(u"Cerrar sesión"));
        anillo_->setVisible(saliendo);
        colocarAnillo();
    }

protected:
    void resizeEvent(QResizeEvent* evento) override {
        QPushButton::resizeEvent(evento);
        // The ring is a child placed by hand, outside any layout, so it must be moved whenever the
        // button changes size.
        colocarAnillo();
    }

private:
    void pintarColores() {
        const auto& k = AppTheme::actual().colores;
        setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border-color: %1; color: %2; }")
                          .arg(k.error.name(), k.onError.name()));
        anillo_->setColor(k.onError);
    }
    void colocarAnillo() {
        const int ancho = fontMetrics().horizontalAdvance(text());
        // Puts the ring 8 pixels left of the centred text, and never less than 8 from the edge.
        // With a width of 300, a text of 120 and a ring of 16, x is 90 - 16 - 8 = 66. In a narrow
        // button the limit of 8 applies.
        const int x = qMax(8, (width() - ancho) / 2 - anillo_->width() - 8);
        anillo_->move(x, (height() - anillo_->height()) / 2);
    }

    IndicadorCircular* anillo_ = nullptr;
};

} // namespace

PerfilPantalla::PerfilPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<PerfilController>()) {
    setObjectName(QStringLiteral("perfilPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Perfil"), this));
    pila_ = new QStackedWidget;
    // Page 0 is the loading page and page 1 the content; the observer of `cargando` relies on this
    // order.
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoPerfil")));
    auto* desliza = new QScrollArea;
    desliza->setObjectName(QStringLiteral("desplazaPerfil"));
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // construirContenido_() also creates nombre_, rol_, foto_ and cambiarFoto_, so it must run
    // before the observers below are attached.
    desliza->setWidget(new AppResponsivePageBody(
        QStringLiteral("Perfil de usuario"),
        QStringLiteral(u"Administra tu información personal, foto, rol y credenciales de acceso."),
        construirContenido_(), 920));
    pila_->addWidget(desliza);
    raiz->addWidget(pila_, 1);

    observar(this, c_.cargando, [this](bool v) { pila_->setCurrentIndex(v ? 0 : 1); });
    // A blank name, also one made only of spaces, is shown as "Usuario".
    observar(this, c_.usuario, [this](const QString& u) {
        nombre_->setText(u.trimmed().isEmpty() ? QStringLiteral("Usuario") : u);
    });
    observar(this, c_.rol, [this](const QString& r) { rol_->setTexto(r); });
    // The new value is ignored here because pintarFoto_() reads the property itself, which lets
    // the theme change reuse it.
    observar(this, c_.fotoUrl, [this](const std::optional<QString>&) { pintarFoto_(); });
    observar(this, c_.subiendoFoto, [this](bool v) { cambiarFoto_->setOcupado(v); });
    // The placeholder is painted with theme colours, so a theme change needs a fresh one; a photo
    // is requested again as well.
    alCambiarTema(this, [this] { pintarFoto_(); });
}

PerfilPantalla::~PerfilPantalla() = default;

QWidget* PerfilPantalla::construirEncabezado_() {
    auto* tarjeta = tarjetaPerfil(QStringLiteral("encabezadoPerfil"));
    auto* fila = new QHBoxLayout(tarjeta);
    fila->setContentsMargins(16, 16, 16, 16);
    fila->setSpacing(16);
    foto_ = new QLabel(tarjeta);
    foto_->setObjectName(QStringLiteral("fotoPerfil"));
    foto_->setFixedSize(2 * kRadioFotoPerfil, 2 * kRadioFotoPerfil);
    fila->addWidget(foto_, 0, Qt::AlignTop);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(8);
    nombre_ = textoPerfil(QString(), "tituloMediano", tarjeta);
    nombre_->setObjectName(QStringLiteral("nombrePerfil"));
    columna->addWidget(nombre_);
    // The lambdas of this class's buttons capture the controller's address and not `this`, so
    // their clicks don't go through the screen object.
    PerfilController* c = &c_;
    cambiarFoto_ = new AppButtonSecondary(
        QStringLiteral("Cambiar foto"), [c] { lanzar(c->seleccionarFotoGaleria(), kOrigenPantallaPerfil); },
        QStringLiteral("cambiarFotoPerfil"), false, tarjeta);
    cambiarFoto_->setIcon(iconoMaterial(QStringLiteral("photo_camera"), AppTheme::actual().colores.primary, 18));
    // The icon is made with a fixed colour, so it has to be made again when the theme changes.
    alCambiarTema(cambiarFoto_, [b = cambiarFoto_] {
        b->setIcon(iconoMaterial(QStringLiteral("photo_camera"), AppTheme::actual().colores.primary, 18));
    });
    columna->addWidget(cambiarFoto_, 0, Qt::AlignLeft);
    columna->addStretch(1);
    fila->addLayout(columna, 1);
    return tarjeta;
}

// Paints the placeholder straight away, so the label is never empty or left with the former photo
// during a download. A missing or blank address ends there.
void PerfilPantalla::pintarFoto_() {
    const qreal dpr = devicePixelRatioF();
    const int lado = 2 * kRadioFotoPerfil;
    const QString url = c_.fotoUrl.value().value_or(QString()).trimmed();
    // Noted before the download starts, and also when empty, so that an earlier download still
    // under way no longer matches.
    fotoPedida_ = url;
    foto_->setPixmap(iconoPersonaCircular(lado, dpr));
    if (url.isEmpty()) return;
    lanzar(descargarFoto_(url, QSize(lado, lado) * dpr, lado, dpr), kOrigenPantallaPerfil);
}

// Takes the address by value: the coroutine goes on after pintarFoto_() has returned and its local
// is gone.
QCoro::Task<> PerfilPantalla::descargarFoto_(QString url, QSize pixeles, int lado, qreal dpr) {
    auto descarga = descargarImagenRemota(url, pixeles);
    const auto imagen = co_await intentar(descarga);
    // Sin foto se queda el icono de la persona.
    if (!imagen) co_return;
    // Answers may arrive out of order. If photo A is requested, then B, and A arrives last,
    // fotoPedida_ holds B and A is dropped.
    if (fotoPedida_ == url) foto_->setPixmap(fotoCircular(*imagen, lado, dpr));
}

// `cual` picks the password: 0 current, 1 new, 2 confirmation. It indexes both arrays without a
// check, so it must stay within 0 to 2, and the arrays and the click handler must keep the same
// order.
AppTextfieldRedondeado* PerfilPantalla::campoClave_(const QString& nombre, const QString& etiqueta,
                                                    const QString& pista, int cual) {
    QProperty<bool>* ocultar[] = {&c_.ocultarClaveActual, &c_.ocultarClaveNueva, &c_.ocultarClaveConfirmar};
    TextoEditable* textos[] = {&c_.claveActualCtrl, &c_.claveNuevaCtrl, &c_.claveConfirmarCtrl};
    PerfilController* c = &c_;
    auto* ojo = new BotonIcono(QStringLiteral("visibility"), QStringLiteral(u"Mostrar u ocultar la contraseña"),
                               nombre + QStringLiteral("Ojo"));
    // The click only flips the controller's property; the observer below then changes both the
    // field and the eye icon, so the two can't disagree.
    QObject::connect(ojo, &QToolButton::clicked, ojo, [c, cual] {
        if (cual == 0) c->alternarVerClaveActual();
        if (cual == 1) c->alternarVerClaveNueva();
        if (cual == 2) c->alternarVerClaveConfirmar();
    });
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    op.pista = pista;
    op.oculto = true;
    op.autocorregir = false;
    op.controlFinal = ojo;
    auto* campo = campoPerfil(op, *textos[cual], nullptr);
    observar(campo, *ocultar[cual], [campo, ojo](bool oculta) {
        // Skips the echo mode when the field offers no line editor.
        if (auto* e = campo->lineaEdicion()) e->setEchoMode(oculta ? QLineEdit::Password : QLineEdit::Normal);
        // Oculta: el ojo abierto para mostrarla; a la vista: el ojo tachado para ocultarla.
        ojo->setNombreIcono(oculta ? QStringLiteral("visibility") : QStringLiteral("visibility_off"));
    });
    return campo;
}

QWidget* PerfilPantalla::construirTarjetaClave_() {
    auto* tarjeta = tarjetaPerfil(QStringLiteral("tarjetaClavePerfil"));
    auto* col = new QVBoxLayout(tarjeta);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    col->addWidget(textoPerfil(QStringLiteral(u"Contraseña"), "tituloPequeno", tarjeta));
    col->addWidget(textoPerfil(QStringLiteral("Para cambiarla escribe la actual y la nueva dos veces."),
                               "cuerpoPequeno", tarjeta));
    col->addWidget(campoClave_(QStringLiteral("claveActual"), QStringLiteral(u"Contraseña actual"),
                               QStringLiteral(u"••••••••"), 0));
    col->addWidget(campoClave_(QStringLiteral("claveNueva"), QStringLiteral(u"Nueva contraseña"), {}, 1));
    col->addWidget(campoClave_(QStringLiteral("claveConfirmar"), QStringLiteral(u"Confirmar nueva contraseña"),
                               QStringLiteral(u"Repite la nueva contraseña"), 2));
    PerfilController* c = &c_;
    auto* actualizar = new AppButtonSecondary(
        QStringLiteral(u"Actualizar contraseña"), [c] { lanzar(c->cambiarContrasena(), kOrigenPantallaPerfil); },
        QStringLiteral("actualizarClavePerfil"), false, tarjeta);
    // Marks the button as busy while the password request is waiting.
    observar(actualizar, c_.cambiandoClave, [actualizar](bool v) { actualizar->setOcupado(v); });
    col->addWidget(actualizar);
    return tarjeta;
}

QWidget* PerfilPantalla::construirContenido_() {
    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("contenidoPerfil"));
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(14);
    col->addWidget(construirEncabezado_());

    AppTextfieldRedondeado::Opciones tel;
    tel.nombre = QStringLiteral("telefonoPerfil");
    tel.etiqueta = QStringLiteral(u"Teléfono");
    tel.pista = QStringLiteral("Ejemplo: 3312345678");
    // Only a hint for on-screen keyboards; the filter below is what restricts the input.
    tel.teclado = Qt::ImhDigitsOnly;
    // Accepts 0 to 10 digits so that a half-typed number is allowed; guardarPerfil() decides
    // whether the final length is valid.
    tel.filtro = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")));
    tel.largoMaximo = 10;
    col->addWidget(campoPerfil(tel, c_.telefonoCtrl, contenido));

    AppTextfieldRedondeado::Opciones dir;
    dir.nombre = QStringLiteral("direccionPerfil");
    dir.etiqueta = QStringLiteral(u"Dirección");
    dir.pista = QStringLiteral("Calle, número, colonia...");
    // Sets no length limit here: an address that is too long is refused by guardarPerfil().
    dir.lineasMinimas = 2;
    dir.lineasMaximas = 4;
    col->addWidget(campoPerfil(dir, c_.direccionCtrl, contenido));

    AppTextfieldRedondeado::Opciones rol;
    rol.nombre = QStringLiteral("rolPerfil");
    rol.etiqueta = QStringLiteral("Rol (solo lectura)");
    rol.soloLectura = true;
    // Not made with campoPerfil(), since the role has no editable text: the constructor's observer
    // fills it from `rol`.
    rol_ = new AppTextfieldRedondeado(rol, contenido);
    col->addWidget(rol_);

    col->addWidget(construirTarjetaClave_());

    PerfilController* c = &c_;
    auto* guardar = new AppButtonPrimary(QStringLiteral("Guardar cambios"),
                                         [c] { lanzar(c->guardarPerfil(), kOrigenPantallaPerfil); },
                                         QStringLiteral("guardarPerfil"), false, contenido);
    observar(guardar, c_.guardandoPerfil, [guardar](bool v) { guardar->setOcupado(v); });
    col->addWidget(guardar);

    auto* salir = new BotonSalirPerfil(contenido);
    QObject::connect(salir, &QPushButton::clicked, salir, [c] { lanzar(c->cerrarSesion(), kOrigenPantallaPerfil); });
    // The button follows cerrandoSesion, so it becomes usable again if the controller lowers the
    // flag after a failed exit.
    observar(salir, c_.cerrandoSesion, [salir](bool v) { salir->ponerSaliendo(v); });
    col->addWidget(salir);
    // Takes the spare height, keeping the fields together at the top on a tall window.
    col->addStretch(1);
    return contenido;
}

} // namespace nuvra
