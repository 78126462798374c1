/*
 * Draws the article thumbnail of the kit and preload forms and builds two pieces around it: the
 * tappable suggestion row and the header of the line editor. Painting is what drives loading: a
 * paint asks a shared thumbnail store for the photo, draws according to the state it gets back,
 * and the callback handed over with the request schedules another paint. The preset carries the
 * measures, so both forms run the same code with different numbers.
 */
#include "modulos/articulos/kits/mini_foto_formulario.h"

#include "core/diagnostics/fallo_imagen_remota.h"
#include "core/formato/formato_moneda.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/miniaturas_remotas.h"
#include "core/ui/texto_lineas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// The store is created on first use and shared by all the thumbnails painted through this file,
// whichever form they belong to. Its failures are passed on to the remote image log.
MiniaturasRemotas& fotosFormularioKit() {
    static MiniaturasRemotas fotos(
        QStringLiteral("Formulario de kits y precargas"),
        [](std::exception_ptr fallo, const QString& que, const QString& direccion) {
            registrarFalloImagenRemota(std::move(fallo), que, direccion);
        });
    return fotos;
}

} // namespace

// The empty braces take the default values of the struct, so changing a default in the header
// changes the kit form.
PresetFormularioArticulo PresetFormularioArticulo::kit() {
    return {};
}

// Designated initializers must keep the order in which the fields are declared; moving a field in
// the struct means moving it here too.
PresetFormularioArticulo PresetFormularioArticulo::precarga() {
    return {.radio = 8,
            .indicadorCarga = false,
            .tamanoSugerencia = 36,
            .hueco = 8,
            .fuenteNombre = 12,
            .lineasNombre = 1,
            .espacioNombre = 0,
            .fuenteDetalle = 11,
            .icono = 20};
}

QString direccionMiniFoto(const std::optional<QString>& url) {
    const QString resuelta = resolverUrlPublicaApi(url.value_or(QString()).trimmed());
    // Checked again after resolving, since the image address is built only from something that is
    // not blank. pintarMiniFoto reads the empty result as an article without a photo.
    if (resuelta.trimmed().isEmpty()) return {};
    return urlImagenArticuloPantalla(resuelta);
}

void pintarMiniFoto(QPainter* p, const QRect& caja, const std::optional<QString>& url,
                    const PresetFormularioArticulo& preset, QObject* guardia,
                    std::function<void()> repintar) {
    const auto& c = AppTheme::actual().colores;
    const int lado = caja.width();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(caja), preset.radio, preset.radio);
    p->fillPath(forma, c.surfaceContainerHighest);
    const QString direccion = direccionMiniFoto(url);
    const int icono = qRound(lado * 0.45);
    // QRect::center() rounds down on even sizes, and the +1 makes up for it. In a 44 px box at 0
    // the icon measures 20, the centre is 21 and the icon starts at 12, leaving 12 px on both
    // sides.
    const QRect centro(caja.center().x() - icono / 2 + 1, caja.center().y() - icono / 2 + 1, icono, icono);
    if (direccion.isEmpty()) {
        iconoMaterial(QStringLiteral("inventory_2"), c.onSurfaceVariant, icono).paint(p, centro);
        p->restore();
        return;
    }
    QImage imagen;
    const qreal escala = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // The photo is requested in device pixels so it stays sharp on dense screens: a 44 px box at a
    // scale of 1.5 asks for 66 x 66.
    const QSize pixeles(qRound(lado * escala), qRound(lado * escala));
    // The answer may come after the widget is gone; the guarded pointer then reads null and the
    // repaint is skipped.
    QPointer<QObject> g(guardia);
    const auto estado = fotosFormularioKit().pedir(
        direccion, pixeles, QStringLiteral("miniatura"), guardia,
        [g, repintar] {
            if (g && repintar) repintar();
        },
        &imagen);
    if (estado == MiniaturasRemotas::Estado::lista && !imagen.isNull()) {
        // The clip keeps the photo inside the rounded corners and hides what overflows. A 400 x
        // 200 photo in a 44 px box is scaled to 88 x 44, so about 22 px are lost on each side.
        p->setClipPath(forma);
        // La foto cubre el cuadro: se recorta lo que sobra del lado largo.
        const QSizeF cubre =
            QSizeF(imagen.size()).scaled(QSizeF(caja.size()), Qt::KeepAspectRatioByExpanding);
        const QRectF destino(caja.center().x() - cubre.width() / 2 + 0.5,
                             caja.center().y() - cubre.height() / 2 + 0.5, cubre.width(), cubre.height());
        p->drawImage(destino, imagen);
    } else if (estado == MiniaturasRemotas::Estado::fallida) {
        iconoMaterial(QStringLiteral("broken_image"), c.onSurfaceVariant, icono).paint(p, centro);
    } else if (preset.indicadorCarga) {
        const int d = qRound(lado * 0.35);
        QPen pen(c.primary, 2);
        pen.setCapStyle(Qt::RoundCap);
        p->setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, and a negative span runs clockwise: this
        // starts at the top and covers three quarters of the circle. No timer turns it here.
        p->drawArc(QRect(caja.center().x() - d / 2 + 1, caja.center().y() - d / 2 + 1, d, d), 90 * 16,
                   -270 * 16);
    }
    p->restore();
}

MiniFoto::MiniFoto(std::optional<QString> url, int tamano, PresetFormularioArticulo preset, QWidget* parent)
    : QWidget(parent)
    , url_(std::move(url))
    , preset_(preset) {
    setFixedSize(tamano, tamano);
}

void MiniFoto::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPointer<MiniFoto> yo(this);
    // update() only queues a paint, so the callback does not re-enter the one in progress. The
    // widget passes itself as the guard of the request.
    pintarMiniFoto(&p, rect(), url_, preset_, this, [yo] {
        if (yo) yo->update();
    });
}

// SKU "A1" with supplier code "P9" gives "A1 · P9 · " and the price. A blank supplier code drops
// out together with its separator.
QString detalleSugerencia(const ArticuloListaItem& a) {
    QStringList partes{a.sku};
    if (!a.skuProveedor.trimmed().isEmpty()) partes << a.skuProveedor;
    partes << formatoMoneda(a.precioVenta);
    return partes.join(QStringLiteral(" · "));
}

SugerenciaCompacta::SugerenciaCompacta(const ArticuloListaItem& articulo, PresetFormularioArticulo preset,
                                       std::function<void()> alTocar, QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("sugerencia-") + QString::number(articulo.idArticulo));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(articulo.nombre);
    const auto& c = AppTheme::actual().colores;
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(10, 6, 10, 6);
    fila->setSpacing(preset.hueco);
    auto* foto = new MiniFoto(articulo.primeraImagenDisponible(), preset.tamanoSugerencia, preset, this);
    // The photo, both texts and the add icon let the mouse through, so a press anywhere on the row
    // reaches the button itself.
    foto->setAttribute(Qt::WA_TransparentForMouseEvents);
    fila->addWidget(foto, 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setContentsMargins(0, 0, 0, 0);
    textos->setSpacing(preset.espacioNombre);
    auto* nombre = new TextoLineas(articulo.nombre, this);
    nombre->setObjectName(QStringLiteral("nombreSugerencia"));
    QFont fn = font();
    fn.setPixelSize(preset.fuenteNombre);
    fn.setWeight(QFont::Bold);
    nombre->setEstilo(fn, c.onSurface);
    nombre->setLineasMaximas(preset.lineasNombre);
    nombre->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* detalle = new TextoLineas(detalleSugerencia(articulo), this);
    detalle->setObjectName(QStringLiteral("detalleSugerencia"));
    QFont fd = font();
    fd.setPixelSize(preset.fuenteDetalle);
    detalle->setEstilo(fd, c.onSurfaceVariant);
    detalle->setLineasMaximas(1);
    detalle->setAttribute(Qt::WA_TransparentForMouseEvents);
    textos->addWidget(nombre);
    textos->addWidget(detalle);
    fila->addLayout(textos, 1);
    auto* agregar = new QLabel(this);
    agregar->setPixmap(iconoMaterial(QStringLiteral("add_circle_outline"), c.primary, preset.icono)
                           .pixmap(preset.icono, preset.icono));
    agregar->setAttribute(Qt::WA_TransparentForMouseEvents);
    fila->addWidget(agregar, 0, Qt::AlignVCenter);
    // El alto de los renglones del nombre que caben, aunque el texto quepa en uno: así el
    // panel no salta ni corta el detalle.
    const int altoTextos =
        QFontMetrics(fn).height() * preset.lineasNombre + preset.espacioNombre + QFontMetrics(fd).height();
    // The final 12 is the 6 px margin above and below. With the kit preset and line heights of 17
    // and 15, the texts need 17 * 2 + 2 + 15 = 51 px, more than the 44 px photo, and the row gets
    // at least 63.
    setMinimumHeight(std::max(preset.tamanoSugerencia, altoTextos) + 12);
    connect(this, &QAbstractButton::clicked, this, [alTocar = std::move(alTocar)] {
        if (alTocar) alTocar();
    });
}

QSize SugerenciaCompacta::sizeHint() const {
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

QSize SugerenciaCompacta::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
}

// A narrower row may wrap the name, so the layout is asked for the height at that width. Without a
// layout, -1 is Qt's way of saying that height does not depend on width.
int SugerenciaCompacta::heightForWidth(int ancho) const {
    return layout() ? layout()->totalHeightForWidth(ancho) : -1;
}

void SugerenciaCompacta::paintEvent(QPaintEvent*) {
    // The button draws no frame or text of its own: the child widgets supply the content, and only
    // hover or keyboard focus adds a background behind them.
    if (!(underMouse() || hasFocus())) return;
    QPainter p(this);
    p.fillRect(rect(), AppTheme::actual().colores.surfaceContainerHigh);
}

} // namespace nuvra

#include "core/ui/articulo_sat_badge.h"
#include "core/ui/descripcion_articulo_editor.h"

#include <QScrollArea>

namespace nuvra {

// Returns a widget without a parent, so the caller must place it in a layout or take charge of
// deleting it.
QWidget* crearEncabezadoEditorLinea(const std::optional<QString>& url, const QString& titulo,
                                    const QString& detalle, const QString& claveProdServ,
                                    const QString& claveUnidad, const std::optional<QString>& descripcion,
                                    PresetFormularioArticulo preset) {
    const auto& c = AppTheme::actual().colores;
    auto* caja = new QWidget;
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    fila->addWidget(new MiniFoto(url, 52, preset), 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t = new TextoLineas(titulo);
    t->setObjectName(QStringLiteral("tituloEditorLinea"));
    QFont ft = t->font();
    ft.setPixelSize(14);
    ft.setWeight(QFont::Bold);
    t->setEstilo(ft, c.onSurface);
    t->setLineasMaximas(2);
    auto* d = new TextoLineas(detalle);
    d->setObjectName(QStringLiteral("detalleEditorLinea"));
    QFont fd = d->font();
    fd.setPixelSize(12);
    d->setEstilo(fd, c.onSurfaceVariant);
    textos->addWidget(t);
    textos->addWidget(d);
    // The product key alone decides whether the badge appears; a unit key without it shows
    // nothing.
    if (!claveProdServ.trimmed().isEmpty()) {
        auto* badge = new ArticuloSatBadge(claveProdServ, claveUnidad);
        badge->setObjectName(QStringLiteral("satEditorLinea"));
        textos->addWidget(badge, 0, Qt::AlignLeft);
    }
    fila->addLayout(textos, 1);
    // The photo, texts and badge were created without a parent; joining this row to the layout of
    // `caja` is what makes them its children.
    col->addLayout(fila);
    if (descripcion && !descripcion->trimmed().isEmpty()) {
        auto* desliza = new QScrollArea;
        desliza->setObjectName(QStringLiteral("descripcionEditorLinea"));
        desliza->setFrameShape(QFrame::NoFrame);
        // The view follows the width of the scroll area, so with the horizontal bar off the text
        // has to fit that width and only scrolls vertically.
        desliza->setWidgetResizable(true);
        desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        desliza->setWidget(new DescripcionArticuloVista(descripcion));
        desliza->setMaximumHeight(120);
        col->addWidget(desliza);
    }
    return caja;
}

} // namespace nuvra
