#include "revision_contraste.h"

#include "core/theme/contraste.h"
#include "core/ui/texto_lineas.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <optional>

namespace nuvra::capturas {

namespace {

// El texto, 4.5:1; un icono (un gráfico, no letra), 3:1.
constexpr double kMinimoTexto = 4.5;
constexpr double kMinimoIcono = 3.0;

QString nombreVisto(const QWidget* w) {
    return QStringLiteral("%1#%2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
}

// Visible y sin una capa de la ventana encima (un diálogo, una hoja, un aviso): debajo de una
// capa el fondo que se ve no es el suyo.
bool aLaVistaContraste(const QWidget* w, const QWidget* raiz) {
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) return false;
    const auto* ventana = qobject_cast<const QMainWindow*>(raiz);
    if (!ventana || !ventana->centralWidget() || !ventana->centralWidget()->isAncestorOf(w)) return true;
    const QRect rect(w->mapTo(raiz, QPoint(0, 0)), w->size());
    for (const QObject* o : ventana->children()) {
        const auto* capa = qobject_cast<const QWidget*>(o);
        if (capa && capa != ventana->centralWidget() && !capa->isWindow() && capa->isVisible() &&
            capa->geometry().intersects(rect))
            return false;
    }
    return true;
}

// El color que más se repite en el rectángulo: lo que hay detrás del texto (ocupa poco de su
// caja) o del icono; con `sinParecidos`, sin contar lo que se parece a ese color (un icono
// que llena su caja no es su propio fondo).
QColor fondoDominante(const QImage& img, const QRect& r, std::optional<QColor> sinParecidos = std::nullopt) {
    QHash<QRgb, int> cuenta;
    const QRect zona = r.intersected(img.rect());
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (sinParecidos && qAbs(qRed(p) - sinParecidos->red()) + qAbs(qGreen(p) - sinParecidos->green()) +
                                        qAbs(qBlue(p) - sinParecidos->blue()) <=
                                    48)
                continue;
            ++cuenta[p | 0xFF000000u];
        }
    if (cuenta.isEmpty() && sinParecidos) return fondoDominante(img, r.adjusted(-3, -3, 3, 3), sinParecidos);
    QRgb mejor = 0xFF000000u;
    int veces = -1;
    for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it)
        if (it.value() > veces) {
            veces = it.value();
            mejor = it.key();
        }
    return QColor::fromRgb(mejor);
}

// El color de un icono de un solo color (con sus bordes suavizados); nada si tiene varios.
std::optional<QColor> colorUnico(const QImage& icono) {
    const QImage img = icono.convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) < 230) continue;
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    if (n < 8) return std::nullopt;
    const QColor medio(int(r / n), int(g / n), int(b / n));
    int lejos = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) < 230) continue;
            if (qAbs(qRed(p) - medio.red()) + qAbs(qGreen(p) - medio.green()) + qAbs(qBlue(p) - medio.blue()) > 48)
                ++lejos;
        }
    // Un glifo de otro color sobre su propio círculo (una insignia, la foto vacía de un perfil)
    // ocupa poco: basta un 3 % de píxeles lejos del medio para que sean dos colores.
    if (lejos * 33 > n) return std::nullopt;
    return medio;
}

void revisarColor(const QWidget* w, const QString& texto, const QColor& color, const QImage& captura,
                  const QWidget* raiz, QStringList& r, bool icono = false) {
    // Solo la parte que se ve: lo recortado por un área desplazable queda bajo otra cosa (un pie
    // fijo, un botón) y su color no es el fondo del texto.
    const QRect visible = w->visibleRegion().boundingRect();
    if (visible.isEmpty()) return;
    const QRect rect(w->mapTo(raiz, visible.topLeft()), visible.size());
    const QColor fondo = icono ? fondoDominante(captura, rect, color) : fondoDominante(captura, rect);
    const QColor visto = mezclaOpaca(fondo, color, color.alphaF());
    const double razon = razonContraste(visto, fondo);
    // Un icono se mide por sus píxeles (bordes suavizados): unas centésimas de margen.
    if (razon < (icono ? kMinimoIcono : kMinimoTexto) - 0.05)
        r << QStringLiteral("Poco contraste (%1:1): %2 \"%3\" %4 sobre %5")
                 .arg(razon, 0, 'f', 2)
                 .arg(nombreVisto(w), texto.left(40), visto.name(), fondo.name());
}

void revisarContraste(const QWidget* w, const QImage& captura, const QWidget* raiz, QStringList& r) {
    if (!aLaVistaContraste(w, raiz) || !w->isEnabled()) return;
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        const bool rico = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (!l->text().trimmed().isEmpty() && !rico)
            revisarColor(l, l->text(), l->palette().color(l->foregroundRole()), captura, raiz, r);
        const QPixmap icono = l->pixmap();
        if (!icono.isNull() && l->text().isEmpty())
            if (const auto c = colorUnico(icono.toImage()))
                revisarColor(l, QStringLiteral("(icono)"), *c, captura, raiz, r, true);
    } else if (const auto* t = qobject_cast<const TextoLineas*>(w)) {
        if (!t->texto().trimmed().isEmpty()) revisarColor(t, t->texto(), t->colorTexto(), captura, raiz, r);
    }
    for (const QObject* o : w->children())
        if (const auto* hijo = qobject_cast<const QWidget*>(o); hijo && !hijo->isWindow()) revisarContraste(hijo, captura, raiz, r);
}

} // namespace

QStringList defectosDeContraste(const QWidget* raiz, const QImage& captura) {
    QStringList r;
    if (raiz) revisarContraste(raiz, captura, raiz, r);
    r.removeDuplicates();
    return r;
}

} // namespace nuvra::capturas
