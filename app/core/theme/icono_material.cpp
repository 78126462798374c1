/*
 * Turns glyphs of the icon font into QIcon objects whose engine draws them on demand at the
 * requested size. A second route lets another thread paint an icon early: adelantarIconoMaterial
 * stores the finished image in a shared list, and scaledPixmap takes it out when family, text,
 * colour, size and scale all match, painting it itself otherwise. Both routes to a pixmap go
 * through imagenIcono, so they give the same picture. The list is guarded by one mutex, because
 * the painting thread and the window use it at the same time.
 */
#include "core/theme/icono_material.h"

#include "core/theme/fuentes.h"

#include <QFont>
#include <QIconEngine>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <optional>
#include <vector>

namespace nuvra {

namespace {

// Fits the glyph in the largest centred square of the rectangle: 30 x 20 gives a side of 20 and a
// horizontal offset of 5.
void pintarGlifo(QPainter* painter, const QRect& rect, const QString& familia, const QString& texto, QColor color,
                 QIcon::Mode mode) {
    const int lado = qMin(rect.width(), rect.height());
    if (lado <= 0) return;
    QFont fuente(familia);
    fuente.setPixelSize(lado);
    // Without this flag Qt may take a glyph that the family lacks from some other installed font.
    fuente.setStyleStrategy(QFont::NoFontMerging);
    // Scales the alpha the colour already has, so a colour at half opacity ends at 0.19 instead of
    // 0.38.
    if (mode == QIcon::Disabled) color.setAlphaF(color.alphaF() * 0.38);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(fuente);
    painter->setPen(color);
    const QRect cuadro(rect.x() + (rect.width() - lado) / 2, rect.y() + (rect.height() - lado) / 2, lado, lado);
    painter->drawText(cuadro, Qt::AlignCenter, texto);
    painter->restore();
}

QSize ladoCuadrado(const QSize& size) {
    const int lado = qMin(size.width(), size.height());
    return QSize(lado, lado);
}

// La imagen del icono tal como la pide la ventana a un tamaño y escala (la misma que daría
// pintarlo en un QPixmap, que en la ventana es una imagen con transparencia).
QImage imagenIcono(const QString& familia, const QString& texto, const QColor& color, QIcon::Mode mode,
                   const QSize& size, qreal escala) {
    const QSize lado = ladoCuadrado(size);
    // The buffer is sized in device pixels and drawn in logical ones: a side of 24 at scale 1.5
    // makes 36 x 36 pixels, while the painter still works in a square of 24.
    QImage imagen(lado * escala, QImage::Format_ARGB32_Premultiplied);
    // An empty size or a failed allocation gives a null image, on which QPainter cannot begin.
    if (imagen.isNull()) return imagen;
    imagen.setDevicePixelRatio(escala);
    // A new QImage holds uninitialised pixels, so it must be cleared before drawing.
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    pintarGlifo(&p, QRect(QPoint(0, 0), lado), familia, texto, color, mode);
    return imagen;
}

// Los iconos pintados de antemano en otro hilo, hasta que la ventana los pide.
struct Adelantado {
    QString familia;
    QString texto;
    QColor color;
    QSize size;
    qreal escala = 1;
    QImage imagen;
};

// A local static is initialised once even if two threads arrive together.
QMutex& candadoAdelantados() {
    static QMutex m;
    return m;
}

// Touch this list only with candadoAdelantados() held, as both of its users do.
std::vector<Adelantado>& adelantados() {
    static std::vector<Adelantado> v;
    return v;
}

// Removes what it returns, so each early image serves a single request. With duplicates the first
// match goes and the rest stay.
std::optional<QImage> tomarAdelantado(const QString& familia, const QString& texto, const QColor& color,
                                      const QSize& size, qreal escala) {
    const QMutexLocker cerrado(&candadoAdelantados());
    auto& v = adelantados();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->familia == familia && it->texto == texto && it->color == color && it->size == size &&
            qFuzzyCompare(it->escala, escala)) {
            QImage imagen = std::move(it->imagen);
            v.erase(it);
            return imagen;
        }
    }
    return std::nullopt;
}

// Pinta el glifo en el momento, así el icono sale nítido a cualquier escala.
class MotorIconoMaterial : public QIconEngine {
public:
    MotorIconoMaterial(QString texto, QColor color, int px)
        : texto_(std::move(texto))
        , color_(color)
        , px_(px) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        pintarGlifo(painter, rect, familiaIconos(), texto_, color_, mode);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return ladoCuadrado(size); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        Q_UNUSED(state);
        const QString familia = familiaIconos();
        std::optional<QImage> imagen;
        // Early images are painted in Normal mode, so the other modes must not look here.
        if (mode == QIcon::Normal) imagen = tomarAdelantado(familia, texto_, color_, size, scale);
        if (!imagen) imagen = imagenIcono(familia, texto_, color_, mode, size, scale);
        return QPixmap::fromImage(std::move(*imagen));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(px_, px_)}; }

    QIconEngine* clone() const override { return new MotorIconoMaterial(texto_, color_, px_); }

    QString key() const override { return QStringLiteral("nuvra.iconoMaterial"); }

private:
    QString texto_;
    QColor color_;
    int px_;
};

} // namespace

QIcon iconoMaterial(const QString& nombre, const QColor& color, int px) {
    cargarFuentes();
    // QIcon takes ownership of the engine.
    return QIcon(new MotorIconoMaterial(nombre, color, qMax(1, px)));
}

bool adelantarIconoMaterial(const QString& familia, const QString& nombre, const QColor& color, int px,
                            qreal escala) {
    // Lo que pedirá QIcon::pixmap(px, px) a esa escala de la pantalla.
    const bool escalado = escala > 1.0;
    // Size and scale form the search key, so they must equal what scaledPixmap receives: px 24 at
    // 1.5 is stored as size 36 with scale 1.5, and at 1.0 or less as 24 with 1.0.
    const QSize size = escalado ? QSize(px, px) * escala : QSize(px, px);
    const qreal escalaPixmap = escalado ? escala : 1.0;
    QImage imagen = imagenIcono(familia, nombre, color, QIcon::Normal, size, escalaPixmap);
    if (imagen.isNull()) return false;
    // The lock is taken after painting, so a lookup from the window never waits for a glyph to be
    // drawn.
    const QMutexLocker cerrado(&candadoAdelantados());
    adelantados().push_back({familia, nombre, color, size, escalaPixmap, std::move(imagen)});
    return true;
}

QIcon iconoMaterial(char32_t codigo, const QColor& color, int px) {
    return iconoMaterial(QString::fromUcs4(&codigo, 1), color, px);
}

} // namespace nuvra
