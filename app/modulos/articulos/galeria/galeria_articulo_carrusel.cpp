/*
 * Shows a list of photos one at a time, moved by arrows, horizontal drags or the keyboard,
 * wrapping at both ends. Changes of index or list reset the zoom and pass through mostrarActual_,
 * which picks between no photo, cached, failed and loading, and starts a download when needed.
 * Results are kept by address, so returning to a photo does not fetch it again. The same widget
 * serves as an embedded panel and, in viewer mode, inside a full-window black dialog. The last
 * function plugs both, and the product gallery dialog, into the shared article links.
 */
#include "modulos/articulos/galeria/galeria_articulo_carrusel.h"

#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/icono_material.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/marcas_acomodo.h"
#include "core/ui/ventana_overlay.h"
#include "core/ui/visor_imagen_acciones.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "modulos/articulos/galeria/acciones_imagen_articulo.h"
#include "modulos/articulos/galeria/galeria_producto_dialog.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// Lo que se mueve el puntero antes de contar como arrastre y no como toque.
constexpr int kUmbralArrastre = 40;
// Largest movement, horizontal plus vertical, that still counts as a tap. A release between this
// and the drag threshold, say 20 pixels away, does nothing.
constexpr int kUmbralToque = 6;

// Los puntos bajo la foto: el actual más grande y del color primario.
class PuntosCarrusel : public QWidget {
public:
    PuntosCarrusel(QWidget* parent) : QWidget(parent) { setFixedHeight(12); }
    // Takes a zero-based index; fewer than two photos paint nothing.
    void poner(int total, int actual) {
        total_ = total;
        actual_ = actual;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (total_ < 2) return;
        const auto& c = AppTheme::actual().colores;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        constexpr int hueco = 6;
        // Total width of the row: every dot but one takes 6 plus a gap of 6, and the current one
        // takes 8. With three photos that is 2 * 12 + 8 = 32, so in a widget 200 wide the first
        // dot starts at 84.
        const int ancho = (total_ - 1) * (6 + hueco) + 8;
        qreal x = (width() - ancho) / 2.0;
        for (int i = 0; i < total_; ++i) {
            const int d = i == actual_ ? 8 : 6;
            QColor color = i == actual_ ? c.primary : c.onSurface;
            if (i != actual_) color.setAlphaF(0.28);
            p.setBrush(color);
            // Each dot is centred vertically on its own size: in the height of 12, the large one
            // starts at 2 and the small ones at 3.
            p.drawEllipse(QRectF(x, (height() - d) / 2.0, d, d));
            x += d + hueco;
        }
    }

private:
    int total_ = 0;
    int actual_ = 0;
};

QToolButton* flechaCarrusel(const QString& nombre, const QString& icono, QWidget* padre) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    // Las flechas van sobre la foto.
    marcarEncimaDeHermanos(b);
    b->setAutoRaise(true);
    QColor fondo = AppTheme::actual().colores.surface;
    fondo.setAlphaF(0.82);
    b->setIcon(iconoMaterial(icono, AppTheme::actual().colores.onSurface, 26));
    b->setIconSize(QSize(26, 26));
    b->setFixedSize(36, 36);
    // The HexArgb form keeps the 0.82 opacity in the style sheet; the default colour name would
    // drop it. A radius of 18 on a 36 pixel button makes a circle.
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 18px; border: none; }")
                         .arg(fondo.name(QColor::HexArgb)));
    return b;
}

} // namespace

// The index is zero-based and the text starts at one: (0, 5) gives "Imagen 1 de 5".
QString GaleriaArticuloCarrusel::textoPosicion(int indice, int total) {
    return QStringLiteral("Imagen ") + QString::number(indice + 1) + QStringLiteral(" de ") + QString::number(total);
}

// Builds all the child widgets first and draws at the end, because mostrarActual_ touches every
// one of them. The initial photo is not announced through alCambiarIndice.
GaleriaArticuloCarrusel::GaleriaArticuloCarrusel(Opciones opciones, QWidget* parent)
    : QWidget(parent), o_(std::move(opciones)) {
    setObjectName(QStringLiteral("galeriaArticuloCarrusel"));
    // Needed for keyPressEvent to receive the left and right keys.
    setFocusPolicy(Qt::StrongFocus);
    const auto& colores = AppTheme::actual().colores;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);

    marco_ = new QWidget(this);
    marco_->setObjectName(QStringLiteral("marcoCarrusel"));
    marco_->setAttribute(Qt::WA_StyledBackground);
    marco_->setStyleSheet(o_.modoVisor ? QStringLiteral("QWidget#marcoCarrusel { background: black; }")
                                       : QStringLiteral("QWidget#marcoCarrusel { background: white; border-radius: %1px; }")
                                             .arg(o_.radio));
    // Three sizing cases: the panel with its own height is fixed; with alturaDelMarco off, the
    // frame stretches from a minimum of 80; a viewer takes whatever space the layout gives. The
    // stretch factor used when adding the frame to the column follows the same split.
    if (!o_.modoVisor && o_.alturaDelMarco) marco_->setFixedHeight(o_.altura);
    if (!o_.alturaDelMarco) marco_->setMinimumHeight(80);
    // Everything shares row 0, so the layers overlap. Photo, empty icon and spinner span the three
    // columns, and the arrows sit in the outer ones, pushed to the edges by the stretching middle
    // column.
    auto* capas = new QGridLayout(marco_);
    capas->setContentsMargins(o_.modoVisor ? 0 : 4, o_.modoVisor ? 0 : 2, o_.modoVisor ? 0 : 4, o_.modoVisor ? 0 : 2);
    area_ = new AreaZoomImagen(marco_);
    area_->installEventFilter(this);
    // Qt runs the most recently installed filter first, so the menu sees the events before this
    // carousel does. It never consumes them, and the drag and tap handling still works. With no
    // photos, value() gives an empty address and the menu does not open.
    if (o_.nombreArchivoMenu)
        new MenuContextualImagenArticulo(
            area_, [this] { return o_.urls.value(indice_); },
            [this] { return o_.urls.isEmpty() ? QString() : o_.nombreArchivoMenu(indice_); });
    capas->addWidget(area_, 0, 0, 1, 3);
    vacio_ = new QLabel(marco_);
    vacio_->setObjectName(QStringLiteral("sinFotoCarrusel"));
    marcarEncimaDeHermanos(vacio_);
    vacio_->setAlignment(Qt::AlignCenter);
    // Lets presses fall through to the photo area underneath; otherwise this label, which covers
    // the whole frame, would take them.
    vacio_->setAttribute(Qt::WA_TransparentForMouseEvents);
    capas->addWidget(vacio_, 0, 0, 1, 3);
    cargando_ = new IndicadorCircular(40, 2, marco_);
    capas->addWidget(cargando_, 0, 0, 1, 3, Qt::AlignCenter);
    izquierda_ = flechaCarrusel(QStringLiteral("flechaIzquierdaCarrusel"), QStringLiteral("chevron_left"), marco_);
    derecha_ = flechaCarrusel(QStringLiteral("flechaDerechaCarrusel"), QStringLiteral("chevron_right"), marco_);
    capas->addWidget(izquierda_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    capas->addWidget(derecha_, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    capas->setColumnStretch(1, 1);
    // Going back is written as adding total - 1: with five photos, from index 0 it asks for 4, and
    // from 3 it asks for 7, which irA wraps to 2.
    connect(izquierda_, &QToolButton::clicked, this, [this] { irA(indice_ + int(o_.urls.size()) - 1); });
    connect(derecha_, &QToolButton::clicked, this, [this] { irA(indice_ + 1); });
    col->addWidget(marco_, o_.modoVisor || !o_.alturaDelMarco ? 1 : 0);

    puntos_ = new PuntosCarrusel(this);
    puntos_->setObjectName(QStringLiteral("puntosCarrusel"));
    col->addWidget(puntos_);
    posicion_ = new QLabel(this);
    posicion_->setObjectName(QStringLiteral("textoPosicionCarrusel"));
    posicion_->setAlignment(Qt::AlignCenter);
    QColor tenue = o_.modoVisor ? QColor(Qt::white) : colores.onSurfaceVariant;
    if (o_.modoVisor) tenue.setAlphaF(0.70);
    posicion_->setStyleSheet(
        QStringLiteral("QLabel { font-size: 12px; color: %1; }").arg(tenue.name(QColor::HexArgb)));
    col->addWidget(posicion_);
    if (o_.modoVisor) col->addSpacing(16);

    // Un toque abre el visor; si llega el segundo del doble clic, solo se deshace el zoom.
    toque_.setSingleShot(true);
    toque_.setInterval(QApplication::doubleClickInterval());
    connect(&toque_, &QTimer::timeout, this, [this] {
        // The index is read when the wait ends, not when the tap happened, and the list may have
        // been emptied meanwhile, hence the second check.
        if (o_.alTocar && !o_.urls.isEmpty()) o_.alTocar(indice_);
    });
    mostrarActual_();
}

// An identical list changes nothing, so a refresh with the same photos keeps the current position
// and zoom. A different one goes back to the first photo and reports index 0, even when the new
// list is empty.
void GaleriaArticuloCarrusel::ponerUrls(const QStringList& urls) {
    if (urls == o_.urls) return;
    o_.urls = urls;
    // Must come before mostrarActual_, which reads the list with at(): the old index could lie
    // beyond the end of a shorter list.
    indice_ = 0;
    zoomActivo_ = false;
    area_->restablecer();
    mostrarActual_();
    if (o_.alCambiarIndice) o_.alCambiarIndice(0);
}

// Accepts any index, negative ones included, and wraps it. With no photos, or when the result is
// the current one (as with a single photo), it leaves the zoom alone and notifies nobody.
void GaleriaArticuloCarrusel::irA(int indice) {
    const int total = int(o_.urls.size());
    if (total == 0) return;
    // The remainder in C++ keeps the sign of the dividend, so total is added before the second
    // one. With five photos, 5 gives 0, and -1 gives (-1 + 5) % 5 = 4.
    const int destino = ((indice % total) + total) % total;
    if (destino == indice_) return;
    indice_ = destino;
    zoomActivo_ = false;
    area_->restablecer();
    mostrarActual_();
    // Called last, when index, zoom and widgets already match the new photo, so the listener can
    // safely query or move the carousel.
    if (o_.alCambiarIndice) o_.alCambiarIndice(indice_);
}

// Redraws everything from the list, the index and the stored results, and can be repeated at any
// time. When there are photos, indice_ must be within the list.
void GaleriaArticuloCarrusel::mostrarActual_() {
    const int total = int(o_.urls.size());
    // El marco es blanco (negro en el visor) en los dos temas, como el fondo de las fotos: el
    // icono de la foto que falta se mide contra él, no contra la página.
    const QColor fondoMarco = o_.modoVisor ? QColor(Qt::black) : QColor(Qt::white);
    const QColor tenue = colorLegibleSobre(AppTheme::actual().colores.onSurfaceVariant, fondoMarco, kContrasteGrafico);
    if (total == 0) {
        area_->ponerImagen({});
        cargando_->hide();
        vacio_->setPixmap(iconoMaterial(QStringLiteral("inventory_2"), tenue, 56).pixmap(56, 56));
        vacio_->show();
    } else {
        const QString url = o_.urls.at(indice_);
        if (imagenes_.contains(url)) {
            area_->ponerImagen(imagenes_.value(url));
            vacio_->hide();
            cargando_->hide();
        } else if (fallidas_.contains(url)) {
            area_->ponerImagen({});
            QColor error = o_.modoVisor ? QColor(Qt::white) : tenue;
            if (o_.modoVisor) error.setAlphaF(0.54);
            vacio_->setPixmap(iconoMaterial(QStringLiteral("broken_image"), error, 64).pixmap(64, 64));
            vacio_->show();
            cargando_->hide();
        } else {
            // Clears the previous photo so that it does not stay visible under the spinner.
            area_->ponerImagen({});
            vacio_->hide();
            cargando_->show();
            // The address is noted before launching and is not removed when the load ends. Moving
            // back and forth during a download therefore does not start another, and a failed
            // photo is not retried by this carousel.
            if (!pedidas_.contains(url)) {
                pedidas_.insert(url);
                lanzar(cargar_(url), QStringLiteral("GaleriaArticuloCarrusel"));
            }
        }
    }
    // The viewer has no arrows; there one moves by dragging or with the keys.
    const bool flechas = !o_.modoVisor && total >= 2;
    izquierda_->setVisible(flechas);
    derecha_->setVisible(flechas);
    // Runs after the area has received its image, since it reads the scale from there.
    revisarZoom_();
    pintarIndicador_();
}

void GaleriaArticuloCarrusel::pintarIndicador_() {
    const int total = int(o_.urls.size());
    // puntos_ is created as a PuntosCarrusel in the constructor and must stay one for this cast to
    // hold.
    static_cast<PuntosCarrusel*>(puntos_)->poner(total, indice_);
    puntos_->setVisible(!o_.modoVisor && o_.mostrarIndicador && total >= 2);
    // The viewer shows the text from two photos on and ignores mostrarIndicador. The panel obeys
    // it and then shows the text even for one photo, while the dots still need two.
    const bool texto = o_.modoVisor ? total >= 2 : (o_.mostrarIndicador && total >= 1);
    posicion_->setVisible(texto);
    posicion_->setText(total > 0 ? textoPosicion(indice_, total) : QString());
}

void GaleriaArticuloCarrusel::revisarZoom_() {
    // The margin above 1 keeps tiny scale differences from counting as zoom: 1.04 still allows
    // changing photo, 1.06 does not. The drag and key handlers rely on the flag stored here.
    const bool zoom = area_->escala() > 1.05;
    zoomActivo_ = zoom;
    // Acercada, las flechas no cambian de foto.
    izquierda_->setEnabled(!zoom);
    derecha_->setEnabled(!zoom);
    izquierda_->setToolTip(zoom ? QString() : QStringLiteral("Cambiar imagen"));
    derecha_->setToolTip(zoom ? QString() : QStringLiteral("Cambiar imagen"));
}

// The address is taken by value because it is used again after the wait, when the caller's string
// may be gone.
QCoro::Task<> GaleriaArticuloCarrusel::cargar_(QString url) {
    auto descarga = descargarImagenRemota(urlImagenArticuloPantalla(url), QSize());
    auto bajada = co_await intentar(descarga);
    // A failed download and an image that came out null end up the same: a null QImage, recorded
    // as failed.
    const QImage imagen = std::move(bajada).valorO(QImage());
    if (imagen.isNull())
        fallidas_.insert(url);
    else
        imagenes_.insert(url, imagen);
    // Redraws only if this photo is still the current one. A late arrival for another photo just
    // stays stored until someone goes to it.
    if (!o_.urls.isEmpty() && o_.urls.value(indice_) == url) mostrarActual_();
}

// Watches the photo area without consuming its events: a left press stores the point, and the
// release decides between drag, tap and nothing.
bool GaleriaArticuloCarrusel::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == area_) {
        switch (evento->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(evento);
            if (e->button() == Qt::LeftButton) presion_ = e->position().toPoint();
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(evento);
            if (presion_ && e->button() == Qt::LeftButton) {
                const QPoint d = e->position().toPoint() - *presion_;
                // Each stored press serves for one release. Qt reports the second press of a
                // double click as MouseButtonDblClick, which stores no point, so the release that
                // follows cannot start the tap timer again.
                presion_.reset();
                // A drag must be long enough and more horizontal than vertical. A movement of
                // (-60, 10) goes to the next photo; (-50, 70) changes nothing. With zoom active,
                // dragging does not change photo.
                if (!zoomActivo_ && std::abs(d.x()) >= kUmbralArrastre && std::abs(d.x()) > std::abs(d.y())) {
                    irA(d.x() < 0 ? indice_ + 1 : indice_ + int(o_.urls.size()) - 1);
                } else if (d.manhattanLength() <= kUmbralToque && o_.alTocar) {
                    // The tap is not delivered yet: it waits for the double click interval, and a
                    // second press cancels it.
                    toque_.start();
                }
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            toque_.stop();
            break;
        default:
            break;
        }
        // El zoom se lee después de que el área atienda la rueda o el doble clic.
        if (evento->type() == QEvent::Wheel || evento->type() == QEvent::MouseButtonDblClick ||
            evento->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [yo = QPointer<GaleriaArticuloCarrusel>(this)] {
                if (yo) yo->revisarZoom_();
            });
    }
    return QWidget::eventFilter(objeto, evento);
}

// With zoom active, the arrow keys go to the base class like any other key and do not change
// photo.
void GaleriaArticuloCarrusel::keyPressEvent(QKeyEvent* evento) {
    if (!zoomActivo_ && evento->key() == Qt::Key_Left) {
        irA(indice_ + int(o_.urls.size()) - 1);
        return;
    }
    if (!zoomActivo_ && evento->key() == Qt::Key_Right) {
        irA(indice_ + 1);
        return;
    }
    QWidget::keyPressEvent(evento);
}

// --- Visor ---

namespace {

// Full-window dialog that paints itself black and fills with a carousel in viewer mode; the close
// button floats above it, outside the layout.
class VisorGaleriaArticulo : public DialogoKit {
public:
    VisorGaleriaArticulo(QWidget* ventana, int indice, const QString& nombreBase, const QStringList& urls)
        : DialogoKit(ventana, true) {
        setObjectName(QStringLiteral("visorGaleriaArticulo"));
        setAccessibleName(nombreBase);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        GaleriaArticuloCarrusel::Opciones o;
        o.urls = urls;
        o.modoVisor = true;
        o.mostrarIndicador = true;
        // Con una foto se guarda con el nombre tal cual; con más, con su número.
        o.nombreArchivoMenu = [nombreBase, total = urls.size()](int i) {
            // The index is zero-based and the suffix starts at one: "Taza" with three photos gives
            // "Taza_1" for the first. The total is the one from when the viewer opened.
            return total < 2 ? nombreBase : nombreBase + QLatin1Char('_') + QString::number(i + 1);
        };
        carrusel_ = new GaleriaArticuloCarrusel(o, this);
        col->addWidget(carrusel_, 1);
        // The carousel starts at photo 0 when it is built, so the requested one is selected
        // afterwards. The index arrives already clamped.
        carrusel_->irA(indice);
        cerrar_ = new QToolButton(this);
        cerrar_->setObjectName(QStringLiteral("cerrarVisorGaleria"));
        marcarEncimaDeHermanos(cerrar_);
        cerrar_->setToolTip(QStringLiteral("Cerrar"));
        QColor blanco(Qt::white);
        cerrar_->setIcon(iconoMaterial(QStringLiteral("close"), blanco, 24));
        cerrar_->setFixedSize(40, 40);
        cerrar_->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0, 0, 0, 138); border: none; "
                                              "border-radius: 20px; }"));
        connect(cerrar_, &QToolButton::clicked, this, [this] { cerrarCon({}); });
        // Focus is requested on the next turn of the event loop, once construction is over, so the
        // arrow keys work without a click. Using the carousel as context drops the call if it is
        // destroyed first.
        QTimer::singleShot(0, carrusel_, [c = carrusel_] { c->setFocus(); });
    }
    GaleriaArticuloCarrusel* carrusel() const { return carrusel_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
    }
    // The close button has no layout, so it is placed by hand at each resize: at a width of 800 it
    // goes to x = 800 - 40 - 4 = 756. It must exist before the first resize event arrives.
    void resizeEvent(QResizeEvent* e) override {
        DialogoKit::resizeEvent(e);
        cerrar_->move(width() - cerrar_->width() - 4, 4);
        cerrar_->raise();
    }

private:
    GaleriaArticuloCarrusel* carrusel_ = nullptr;
    QToolButton* cerrar_ = nullptr;
};

} // namespace

// With no photos, or no window to cover, it finishes without opening anything.
QCoro::Task<> GaleriaArticuloVisorCompleto::mostrar(int indiceInicial, QString nombreBase, QStringList urls) {
    if (urls.isEmpty()) co_return;
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return;
    // The empty list has to be ruled out before this: the upper limit would be -1, below the lower
    // one, which std::clamp does not allow. With three photos, 9 becomes 2 and -1 becomes 0.
    const int indice = std::clamp(indiceInicial, 0, int(urls.size()) - 1);
    co_await DialogoKit::abrirYEsperar(new VisorGaleriaArticulo(ventana, indice, nombreBase, urls));
}

// Fills in three functions of the shared links object, so it has to run before anything calls them
// through it.
void instalarEnlacesGaleriaArticulo() {
    auto& e = EnlacesArticulos::actuales();
    e.crearGaleriaCarrusel = [](const ArticuloListaItem&, const QStringList& urls, int alto,
                                std::function<void(int)> alTocar, QWidget* padre) -> QWidget* {
        GaleriaArticuloCarrusel::Opciones o;
        // El del panel de vista previa: esquinas de 10 y la posición solo con dos o más.
        o.urls = urls;
        o.altura = alto;
        o.alTocar = std::move(alTocar);
        o.radio = 10;
        // Decided once, from the list given at creation; a later ponerUrls does not recalculate
        // it.
        o.mostrarIndicador = urls.size() >= 2;
        o.alturaDelMarco = false;
        // The carousel belongs to padre through Qt's parent relation.
        return new GaleriaArticuloCarrusel(std::move(o), padre);
    };
    e.mostrarGaleria = [](ArticuloListaItem articulo, QStringList urls, std::function<QCoro::Task<QString>()> descripcion,
                          std::function<void(QString)> compartir) {
        // The dialog takes its arguments in a different order from this link: sharing and
        // description come first, then the article and its photos.
        return GaleriaProductoDialog::mostrar(std::move(compartir), std::move(descripcion), std::move(articulo),
                                              std::move(urls));
    };
    e.mostrarVisorGaleria = [](int indice, QString titulo, QStringList urls) {
        return GaleriaArticuloVisorCompleto::mostrar(indice, std::move(titulo), std::move(urls));
    };
}

} // namespace nuvra
