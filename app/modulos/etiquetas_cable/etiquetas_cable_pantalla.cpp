/*
 * Builds the cable label screen with its three tabs and registers it under its route. Edits flow
 * from the widgets to the controller through signal handlers, and come back through refrescar_,
 * which copies the controller's properties into the widgets. The label data lives in the
 * controller; the screen holds widget pointers. Because both directions touch the same fields, the
 * text fields, the tab and the check box are compared or muted before being written, which stops a
 * change from echoing. The widgets have to exist before refrescar_ is registered, so that step
 * closes the constructor.
 */
#include "modulos/etiquetas_cable/etiquetas_cable_pantalla.h"

#include "core/impresion/niimbot/niimbot_service.h"
#include "core/impresion/niimbot/render_etiqueta_cable.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/etiquetas_cable/etiquetas_cable_controller.h"
#include "modulos/etiquetas_cable/historial_etiquetas_cable_vista.h"
#include "routes/app_pages.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

// Origin name handed to lanzar along with each coroutine started from this screen.
const QString kOrigenPantallaCable = QStringLiteral("Etiquetas de cable");
const QString kAvisoAndroidCable = QStringLiteral("La impresora Niimbot solo está disponible en la app de Android.");

// Makes a label whose text role travels as a dynamic property. PlainText matters because some of
// these labels show text typed by the user: "<b>" has to appear as typed and not be read as
// markup. The object name is set when one is given.
QLabel* textoPantallaCable(const QString& t, RolTexto rol, const QString& nombre = {}) {
    auto* l = new QLabel(t);
    l->setProperty("estiloTexto", nombreRolTexto(rol));
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

// La vista previa: la imagen a lo ancho de la caja, con sus proporciones; vacía, 60 de alto.
class CajaVistaPreviaCable : public QLabel {
public:
    // The width expands with the layout, while the vertical policy is Fixed because ajustar_ works
    // out the height from the image.
    CajaVistaPreviaCable() {
        setObjectName(QStringLiteral("vistaPrevia"));
        setAlignment(Qt::AlignCenter);
        setMinimumHeight(60);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Keeps the unscaled image, so a later resize scales again from the full-size source and does
    // not lose quality by scaling an already reduced copy.
    void ponerImagen(const QImage& imagen) {
        imagen_ = imagen;
        ajustar_();
    }
    const QImage& imagen() const { return imagen_; }

protected:
    // La etiqueta es blanca en los dos temas, como sale de la impresora.
    void paintEvent(QPaintEvent* e) override {
        {
            // The inner block destroys this painter before QLabel::paintEvent opens its own. Qt
            // allows one active painter per widget at a time, so without the block the label could
            // not draw its pixmap.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(AppTheme::actual().colores.outlineVariant, 1));
            p.setBrush(Qt::white);
            // A 1 px pen is centred on its path, so the half-pixel inset puts the border on whole
            // pixels and inside the widget: a box 100 wide is outlined from 0.5 to 99.5.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
        // Drawn second so that the pixmap lands on top of the white box.
        QLabel::paintEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        // ajustar_ changes the height, which brings another resize event. Reacting to width
        // changes alone keeps that event from scaling the image a second time.
        if (e->oldSize().width() != e->size().width()) ajustar_();
    }

private:
    void ajustar_() {
        // With no image the old pixmap has to be removed too, or the last preview would stay
        // visible in the 60 px box.
        if (imagen_.isNull()) {
            clear();
            setFixedHeight(60);
            return;
        }
        // The 4 px leave a margin of 2 on each side of the centred pixmap, and the floor of 40
        // keeps the target width positive while the box is still very narrow. Example: a box 404
        // wide and an 800 x 200 image give a 400 x 100 pixmap and a height of 104.
        const int ancho = std::max(40, width() - 4);
        const QImage escalada = imagen_.scaledToWidth(ancho, Qt::SmoothTransformation);
        setFixedHeight(escalada.height() + 4);
        setPixmap(QPixmap::fromImage(escalada));
    }
    QImage imagen_;
};

} // namespace

// The controller is obtained as a reference and held through a QPointer, so the handlers below can
// test whether it still exists. Widgets are created without a parent and get one when they are put
// in a layout, a tab or a scroll area.
EtiquetasCablePantalla::EtiquetasCablePantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<EtiquetasCableController>()) {
    setObjectName(QStringLiteral("etiquetasCablePantalla"));
    auto& c = *c_;
    const auto& col = AppTheme::actual().colores;

    auto* volver = new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Volver"), QStringLiteral("volver"));
    // c_ turns null if the controller is destroyed before the screen, which is why this handler
    // and the ones below test it first.
    connect(volver, &QToolButton::clicked, this, [this] {
        if (c_) c_->regresar();
    });
    auto* chip = new QFrame;
    chip->setObjectName(QStringLiteral("chipImpresora"));
    chip->setProperty("chip", true);
    auto* filaChip = new QHBoxLayout(chip);
    filaChip->setContentsMargins(10, 4, 12, 4);
    filaChip->setSpacing(6);
    auto* iconoChip = new QLabel;
    auto* textoChip = textoPantallaCable(QString(), RolTexto::etiquetaGrande, QStringLiteral("textoChipImpresora"));
    // The printer name stays on one line; wrapping would make the chip grow taller inside the
    // title bar.
    textoChip->setWordWrap(false);
    filaChip->addWidget(iconoChip);
    filaChip->addWidget(textoChip);
    // The two label pointers are captured by value because the function is handed to observar and
    // can run after the constructor has returned, when a captured local variable would be gone.
    auto ponerChip = [iconoChip, textoChip](const std::optional<NiimbotImpresoraEncontrada>& i) {
        const auto& colores = AppTheme::actual().colores;
        iconoChip->setPixmap(iconoMaterial(i ? QStringLiteral("bluetooth_connected") : QStringLiteral("bluetooth_disabled"),
                                           colores.onSurfaceVariant, 18)
                                 .pixmap(18, 18));
        textoChip->setText(i ? i->nombre : QStringLiteral("Sin impresora"));
    };
    // The service is optional here. Without it there is nothing to observe, so the chip is set
    // once to "Sin impresora" and keeps that text.
    if (auto* niimbot = Registro::instancia().buscarSiExiste<NiimbotService>())
        observar(this, niimbot->impresora, ponerChip);
    else
        ponerChip(std::nullopt);

    AppTituloAppbar::Opciones op;
    op.botonInicial = volver;
    op.botonInicialPropio = false;
    op.acciones = {chip};
    auto* barra = new AppTituloAppbar(QStringLiteral("Etiquetas de cable"), op);

    // The order of the addTab calls is the meaning of the controller's pestana: 0 is Impresora, 1
    // is Diseñar and 2 is Historial. Moving a tab changes what a stored index opens.
    pestanas_ = new QTabWidget;
    pestanas_->setObjectName(QStringLiteral("pestanasEtiquetasCable"));
    pestanas_->setDocumentMode(true);
    pestanas_->addTab(vistaImpresora_(), iconoMaterial(QStringLiteral("print"), col.primary, 20),
                      QStringLiteral("Impresora"));
    pestanas_->addTab(vistaDisenar_(), iconoMaterial(QStringLiteral("edit"), col.primary, 20), QStringLiteral("Diseñar"));
    historial_ = new HistorialEtiquetasCableVista(c);
    pestanas_->addTab(historial_, iconoMaterial(QStringLiteral("history"), col.primary, 20), QStringLiteral("Historial"));
    pestanas_->tabBar()->setExpanding(true);
    // Connected after the tabs are added: QTabWidget emits currentChanged when it receives its
    // first tab, and an earlier connection would overwrite the controller's pestana with 0 during
    // construction.
    connect(pestanas_, &QTabWidget::currentChanged, this, [this](int i) {
        if (c_) c_->pestana = i;
    });

    auto* cuerpo = new AppResponsivePageBody(
        QStringLiteral("Etiquetas de cable"),
        QStringLiteral("Diseña e imprime etiquetas de cable en la Niimbot D110. Cada impresión, reimpresión y edición "
                       "queda en el historial. Son independientes de las etiquetas de productos."),
        pestanas_, 920, true);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(barra);
    raiz->addWidget(cuerpo, 1);

    // Registered last because refrescar_ dereferences the tab widget and the members filled in by
    // vistaDisenar_ without null checks.
    parteReactiva(this, [this] { refrescar_(); });
}

// Defaulted here, where the types that the header only forward-declares are complete.
EtiquetasCablePantalla::~EtiquetasCablePantalla() = default;

// A fixed notice page: it keeps no member pointers and refrescar_ does not touch it. The equal
// stretches above and below centre the content vertically.
QWidget* EtiquetasCablePantalla::vistaImpresora_() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("vistaImpresora"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(24, 24, 24, 24);
    col->addStretch(1);
    auto* icono = new QLabel;
    icono->setPixmap(iconoMaterial(QStringLiteral("phone_android"), AppTheme::actual().colores.onSurfaceVariant, 48)
                         .pixmap(48, 48));
    col->addWidget(icono, 0, Qt::AlignHCenter);
    auto* aviso = textoPantallaCable(kAvisoAndroidCable, RolTexto::tituloMediano, QStringLiteral("avisoSoloAndroid"));
    aviso->setAlignment(Qt::AlignCenter);
    col->addWidget(aviso);
    auto* sub = textoPantallaCable(QStringLiteral("Aquí puedes consultar el historial y editar etiquetas."),
                                   RolTexto::cuerpoMediano);
    sub->setAlignment(Qt::AlignCenter);
    col->addWidget(sub);
    col->addStretch(1);
    return w;
}

// Builds the design tab and fills the member pointers that refrescar_ uses later. The returned
// scroll area has no parent yet; the tab widget takes it over in addTab.
QWidget* EtiquetasCablePantalla::vistaDisenar_() {
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("vistaDisenar"));
    // Makes the content follow the width of the viewport. The preview box depends on this, since
    // it rescales its image when its own width changes.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    // 1. Editando.
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("tarjetaEdicion"));
    tarjeta->setProperty("tarjeta", true);
    auto* filaEd = new QHBoxLayout(tarjeta);
    auto* textosEd = new QVBoxLayout;
    textoEdicion_ = textoPantallaCable(QString(), RolTexto::tituloPequeno, QStringLiteral("textoEdicion"));
    textosEd->addWidget(textoEdicion_);
    textosEd->addWidget(
        textoPantallaCable(QStringLiteral("Los cambios quedan en la bitácora de la etiqueta."), RolTexto::cuerpoPequeno));
    filaEd->addLayout(textosEd, 1);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelarEdicion"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    // The handler resets the design and leaves the card alone: refrescar_ hides it once editando
    // is empty.
    connect(cancelar, &QPushButton::clicked, this, [this] {
        if (c_) c_->limpiarDiseno();
    });
    filaEd->addWidget(cancelar, 0, Qt::AlignVCenter);
    tarjetaEdicion_ = tarjeta;
    col->addWidget(tarjeta);

    // 2 y 3. Los renglones.
    auto campo = [&](const QString& nombre, const QString& titulo, const QString& pista) {
        // Each call appends title, field and counter to the column, so the order of the calls
        // below is the order on screen.
        col->addWidget(textoPantallaCable(titulo, RolTexto::etiquetaGrande));
        auto* e = new QLineEdit;
        e->setObjectName(nombre);
        e->setPlaceholderText(pista);
        // This limit and the "/60" in the two counter texts have to change together. QLineEdit
        // applies it to setText as well as to typing.
        e->setMaxLength(60);
        // A hint for on-screen keyboards and input methods; the field does not convert what a
        // physical keyboard sends.
        e->setInputMethodHints(Qt::ImhUppercaseOnly);
        col->addWidget(e);
        // The counter's object name is derived from the field's, so "linea1" gives
        // "linea1Contador".
        auto* contador = textoPantallaCable(QStringLiteral("0/60"), RolTexto::cuerpoPequeno, nombre + QStringLiteral("Contador"));
        contador->setAlignment(Qt::AlignRight);
        col->addWidget(contador);
        // The counter is also the context object, so the connection ends when the label is
        // destroyed. Typing "RACK A" shows "6/60".
        connect(e, &QLineEdit::textChanged, contador,
                [contador](const QString& t) { contador->setText(QString::number(t.size()) + QStringLiteral("/60")); });
        return e;
    };
    linea1_ = campo(QStringLiteral("linea1"), QStringLiteral("Línea 1"), QStringLiteral("Ej. RACK A"));
    linea2_ = campo(QStringLiteral("linea2"), QStringLiteral("Línea 2 (opcional)"), QStringLiteral("Ej. SW P12"));
    // textChanged also fires for setText, so a text written by refrescar_ comes back through here.
    // The chain ends there because refrescar_ compares before writing.
    connect(linea1_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (c_) c_->ponerLinea1(t);
    });
    connect(linea2_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (c_) c_->ponerLinea2(t);
    });

    // 4. Ambos lados.
    dobleCara_ = new QCheckBox(QStringLiteral("Texto en ambos lados de la bandera"));
    dobleCara_->setObjectName(QStringLiteral("dobleCara"));
    dobleCara_->setProperty("interruptor", true);
    // The comparison skips calls that would change nothing, so cambiarDobleCara runs for a real
    // change of value.
    connect(dobleCara_, &QCheckBox::toggled, this, [this](bool v) {
        if (c_ && c_->dobleCara.value() != v) c_->cambiarDobleCara(v);
    });
    col->addWidget(dobleCara_);
    col->addWidget(textoPantallaCable(QStringLiteral("Al doblarla se lee por los dos lados."), RolTexto::cuerpoPequeno));

    // 5. La vista previa.
    col->addWidget(textoPantallaCable(QStringLiteral("Vista previa"), RolTexto::tituloMediano));
    // Kept in a QLabel pointer because the class is local to this source; refrescar_ casts it back
    // to reach ponerImagen.
    vista_ = new CajaVistaPreviaCable;
    col->addWidget(vista_);
    rollo_ = textoPantallaCable(QString(), RolTexto::cuerpoPequeno, QStringLiteral("textoRollo"));
    col->addWidget(rollo_);

    // 6. Copias.
    auto* filaCopias = new QHBoxLayout;
    filaCopias->addWidget(textoPantallaCable(QStringLiteral("Copias"), RolTexto::tituloPequeno), 1);
    menos_ = new BotonIcono(QStringLiteral("remove"), QStringLiteral("Menos"), QStringLiteral("menosCopias"));
    mas_ = new BotonIcono(QStringLiteral("add"), QStringLiteral("Más"), QStringLiteral("masCopias"));
    copias_ = textoPantallaCable(QStringLiteral("1"), RolTexto::tituloMediano, QStringLiteral("copias"));
    copias_->setWordWrap(false);
    copias_->setMinimumWidth(32);
    copias_->setAlignment(Qt::AlignCenter);
    // cambiarCopias takes the wanted number and not a step: with 3 copies this button asks for 2.
    // The label is not touched here; it follows the copias property through refrescar_.
    connect(menos_, &QToolButton::clicked, this, [this] {
        if (c_) c_->cambiarCopias(c_->copias.value() - 1);
    });
    connect(mas_, &QToolButton::clicked, this, [this] {
        if (c_) c_->cambiarCopias(c_->copias.value() + 1);
    });
    filaCopias->addWidget(menos_);
    filaCopias->addWidget(copias_);
    filaCopias->addWidget(mas_);
    col->addLayout(filaCopias);

    // 7. El estado, los botones y el aviso.
    estado_ = textoPantallaCable(QString(), RolTexto::cuerpoPequeno, QStringLiteral("estadoImpresion"));
    estado_->setAlignment(Qt::AlignCenter);
    col->addWidget(estado_);
    imprimir_ = new QPushButton(iconoMaterial(QStringLiteral("print"), AppTheme::actual().colores.onPrimary, 20),
                                QStringLiteral("Imprimir"));
    imprimir_->setObjectName(QStringLiteral("imprimir"));
    imprimir_->setProperty("tipo", QStringLiteral("lleno"));
    // lanzar starts the coroutine and the click handler returns. Protection against a second click
    // comes from guardando, which makes refrescar_ hide and disable the button.
    connect(imprimir_, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->imprimirDiseno(), kOrigenPantallaCable);
    });
    col->addWidget(imprimir_);
    // Sits right below the print button and takes its place while saving; refrescar_ shows one of
    // the two at a time.
    guardandoGira_ = new IndicadorCircular(22, 2);
    guardandoGira_->setObjectName(QStringLiteral("guardandoEdicion"));
    col->addWidget(guardandoGira_, 0, Qt::AlignHCenter);
    guardarSinImprimir_ = new QPushButton(iconoMaterial(QStringLiteral("save"), AppTheme::actual().colores.primary, 20),
                                          QStringLiteral("Guardar sin imprimir"));
    guardarSinImprimir_->setObjectName(QStringLiteral("guardarSinImprimir"));
    guardarSinImprimir_->setProperty("tipo", QStringLiteral("contorno"));
    // This path calls guardarEdicion and not imprimirDiseno. The button is visible only while a
    // label is being edited.
    connect(guardarSinImprimir_, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->guardarEdicion(), kOrigenPantallaCable);
    });
    col->addWidget(guardarSinImprimir_);
    auto* aviso = textoPantallaCable(kAvisoAndroidCable, RolTexto::cuerpoPequeno, QStringLiteral("avisoDisenar"));
    aviso->setAlignment(Qt::AlignCenter);
    col->addWidget(aviso);
    col->addStretch(1);
    // Set after the layout is in place and filled, as QScrollArea requires for its content to be
    // shown. The area becomes the owner of the widget.
    area->setWidget(w);
    return area;
}

// Copies the controller's state into the widgets. It can run at any moment and any number of
// times, also while the user is typing, so writes with side effects are guarded.
void EtiquetasCablePantalla::refrescar_() {
    if (!c_) return;
    auto& c = *c_;
    // The comparison avoids a needless round trip through currentChanged, which writes the index
    // back to the controller.
    if (pestanas_->currentIndex() != c.pestana.value()) pestanas_->setCurrentIndex(c.pestana.value());
    const std::optional<EtiquetaCable> edicion = c.editando.value();
    tarjetaEdicion_->setVisible(edicion.has_value());
    // Without an edit the old text stays in the label, which does no harm because the card is
    // hidden by then.
    if (edicion) textoEdicion_->setText(QStringLiteral("Editando: ") + edicion->textoCompleto());
    // setText moves the cursor to the end and emits textChanged. Without the comparison, each key
    // typed in the middle of a line would throw the cursor to the end.
    if (linea1_->text() != c.linea1.value()) linea1_->setText(c.linea1.value());
    if (linea2_->text() != c.linea2.value()) linea2_->setText(c.linea2.value());
    const RolloNiimbot rollo = c.rolloActual();
    {
        // Updates the check mark without emitting toggled, so showing the controller's value is
        // not mistaken for a click. The block ends the muting right after.
        const QSignalBlocker b(dobleCara_);
        dobleCara_->setChecked(c.dobleCara.value());
    }
    // The switch can be used only on rolls with a tail. On others it is greyed out but still shows
    // the stored value.
    dobleCara_->setEnabled(rollo.colaMm > 0);
    // The cast is valid because vistaDisenar_ assigns vista_ just once, with this class. A null
    // image brings the empty box back.
    static_cast<CajaVistaPreviaCable*>(vista_)->ponerImagen(c.vistaPrevia.value());
    // Joins the roll's name and measure with a middle dot, and adds the note about the blank tail
    // under the same colaMm > 0 test that enables the switch.
    rollo_->setText(rollo.nombre + QStringLiteral(u" \u00b7 ") + rollo.medidaTexto() +
                    (rollo.colaMm > 0 ? QStringLiteral(u" \u00b7 la cola queda en blanco") : QString()));
    copias_->setText(QString::number(c.copias.value()));
    // At 1 copy the button is off, so the lowest number it can ask for is 1.
    menos_->setEnabled(c.copias.value() >= 2);
    const QString estado = c.estadoImpresion.value();
    // An empty state hides the label, so it leaves no blank line above the buttons.
    estado_->setText(estado);
    estado_->setVisible(!estado.isEmpty());
    const bool guardando = c.guardando.value();
    imprimir_->setText(edicion ? QStringLiteral("Guardar e imprimir") : QStringLiteral("Imprimir"));
    imprimir_->setVisible(!guardando);
    guardandoGira_->setVisible(guardando);
    // Printing needs both an idle controller and permission to change data, and the same test
    // applies to "Guardar e imprimir".
    imprimir_->setEnabled(!guardando && c.puedeMutar());
    guardarSinImprimir_->setVisible(edicion.has_value());
    guardarSinImprimir_->setEnabled(!guardando);
}

} // namespace nuvra

// The first function creates the screen and the second registers what it depends on. The screen's
// constructor already asks for the controller, so the binding has to run before it. The names
// start with ::nuvra because the macro is used outside the namespace.
NUVRA_RUTA(
    etiquetasCable, QStringLiteral("/etiquetas-cable"), [] { return new ::nuvra::EtiquetasCablePantalla; },
    [] { ::nuvra::EtiquetasCableBinding().dependencies(); })
