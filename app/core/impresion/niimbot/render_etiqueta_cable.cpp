/*
 * Draws a cable label and turns it into the bitmap for the print head. The roll's measures give
 * the geometry in dots, the text is fitted and painted on a horizontal image, and that image is
 * then turned so that each of its columns becomes one row of the head. The painted image is
 * returned with the bitmap, so both come from the same drawing. Measuring and drawing share one
 * font function and one paint device, which keeps the fitted size true to what is painted.
 */
#include "core/impresion/niimbot/render_etiqueta_cable.h"

#include "core/theme/fuentes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

constexpr int kAltoEtiquetaCable = 96;
// 72 puntos por pulgada: un punto de letra es un punto del cabezal, y los tamaños con
// fracción (75.6, 37.8) se quedan como están.
constexpr int kPuntosPorMetroEtiquetaCable = 2835;

int cercanoEtiquetaCable(double x) {
    return int(std::lround(x));
}

QFont fuenteEtiquetaCable(double tamano) {
    QFont f = fuenteTexto();
    f.setWeight(QFont::Bold);
    f.setPointSizeF(tamano);
    // Sin ajuste a la rejilla de la pantalla: el motor de letra lo aplica solo al texto derecho,
    // no al de media vuelta, y cada sistema a su modo. Sin él las dos caras salen de los mismos
    // contornos y la etiqueta es la misma en Linux y en Windows.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

struct ParrafoEtiquetaCable {
    double ancho = 0;
    double alto = 0;
    QList<double> anchos;
};

// Widths are measured with the metrics of the device that will be painted; another resolution
// would give other widths for the same point size.
ParrafoEtiquetaCable medirParrafo(const QStringList& lineas, double tamano, QPaintDevice* dispositivo) {
    const QFontMetricsF m(fuenteEtiquetaCable(tamano), dispositivo);
    ParrafoEtiquetaCable p;
    for (const QString& l : lineas) {
        const double a = m.horizontalAdvance(l);
        p.anchos << a;
        p.ancho = std::max(p.ancho, a);
    }
    // Height comes from the size, at 1.05 per line, not from the font's metrics: two lines at 37.8
    // take 79.38.
    p.alto = lineas.size() * 1.05 * tamano;
    return p;
}

// Los renglones ajustados y centrados en el área; con `girar`, de cabeza.
void dibujarTextoEtiquetaCable(QPainter& lienzo, const QRectF& area, const QStringList& lineas, bool girar) {
    if (lineas.isEmpty()) return;
    const double tamano = tamanoTextoEtiquetaCable(lineas, area.size(), lienzo.device());
    const ParrafoEtiquetaCable p = medirParrafo(lineas, tamano, lienzo.device());
    const QFont f = fuenteEtiquetaCable(tamano);
    const QFontMetricsF m(f, lienzo.device());
    const double altoLinea = 1.05 * tamano;
    lienzo.save();
    // With the origin at the centre of the area, the half turn leaves the block in place and the
    // positions below serve both directions.
    lienzo.translate(area.center());
    if (girar) lienzo.rotate(180);
    lienzo.setFont(f);
    lienzo.setPen(Qt::black);
    const double x0 = -p.ancho / 2;
    const double y0 = -p.alto / 2;
    for (int i = 0; i < lineas.size(); ++i) {
        // Each line is centred within the widest one, and the block is itself centred on the
        // origin.
        const double x = x0 + (p.ancho - p.anchos[i]) / 2;
        // drawText takes the baseline, not the top: the glyph height is centred in the line and
        // the ascent is then added.
        const double base = y0 + i * altoLinea + (altoLinea - (m.ascent() + m.descent())) / 2 + m.ascent();
        lienzo.drawText(QPointF(x, base), lineas[i]);
    }
    lienzo.restore();
}

} // namespace

QStringList DisenoEtiquetaCable::lineas() const {
    QStringList r;
    // Blank lines are dropped, so a design with only linea2 is fitted as a single line and gets
    // the larger size.
    for (const QString& l : {linea1, linea2})
        if (!l.trimmed().isEmpty()) r << l.trimmed();
    return r;
}

// All results are in dots, 8 per millimetre. A roll of 74 + 35 mm gives a total of 872 and a flag
// of 592; with the tail first, the flag starts at 280.
GeometriaEtiquetaCable GeometriaEtiquetaCable::calcular(const RolloNiimbot& rollo, bool colaPrimero,
                                                        double desfaseMm) {
    GeometriaEtiquetaCable g;
    g.largoTotal = cercanoEtiquetaCable((rollo.banderaMm + rollo.colaMm) * 8);
    const int bandera = cercanoEtiquetaCable(rollo.banderaMm * 8);
    const int desfase = cercanoEtiquetaCable(desfaseMm * 8);
    const int base = colaPrimero ? g.largoTotal - bandera : 0;
    // The offset can move the flag only within the label: on that roll, 2 mm with the tail first
    // would ask for 296 and stays at 280. Without a tail both limits are 0, so the offset has no
    // effect. The inner max keeps the upper limit from falling below the lower one, which clamp
    // does not allow.
    g.inicioBandera = std::clamp(base + desfase, 0, std::max(0, g.largoTotal - bandera));
    g.finBandera = g.inicioBandera + bandera;
    g.alto = kAltoEtiquetaCable;
    return g;
}

double tamanoTextoEtiquetaCable(const QStringList& lineas, const QSizeF& area, QPaintDevice* dispositivo) {
    if (lineas.isEmpty()) return 0;
    // Leaves a margin of 6 dots above and below and 16 at each side.
    const double altoDisponible = area.height() - 12;
    const double anchoDisponible = area.width() - 32;
    // For a height of 96 this starts at 75.6 with one line and 37.8 with two. The text then
    // already fits in height (0.9 x 1.05 is below 1), so it is the width that makes the loop
    // shrink it.
    double tamano = altoDisponible / lineas.size() * 0.9;
    while (true) {
        const ParrafoEtiquetaCable p = medirParrafo(lineas, tamano, dispositivo);
        if (p.ancho <= anchoDisponible && p.alto <= altoDisponible) return tamano;
        // Ends the search even if the text is still too wide. The size drops by 1 from its
        // fractional start, so the last value can be a little under 8, such as 7.8.
        if (tamano <= 8) return tamano;
        tamano -= 1;
    }
}

// Turns the image a quarter clockwise: ancho x 96 becomes 96 x ancho. The bottom pixel of the
// first column lands at the start of the first row, and the top one at its end.
QByteArray rotarRgbaVertical(const QByteArray& rgba, int ancho) {
    QByteArray salida(qsizetype(ancho) * kAltoEtiquetaCable * 4, '\0');
    // Input that is too short gives a fully transparent image, which desdeRgba turns into blank
    // rows.
    if (rgba.size() < salida.size()) return salida;
    const char* entrada = rgba.constData();
    char* destino = salida.data();
    for (int i = 0; i < ancho; ++i)
        for (int j = 0; j < kAltoEtiquetaCable; ++j) {
            const qsizetype de = (qsizetype(kAltoEtiquetaCable - 1 - j) * ancho + i) * 4;
            const qsizetype a = (qsizetype(i) * kAltoEtiquetaCable + j) * 4;
            std::copy_n(entrada + de, 4, destino + a);
        }
    return salida;
}

QCoro::Task<EtiquetaCableRenderizada> renderizarEtiquetaCable(DisenoEtiquetaCable diseno, RolloNiimbot rollo,
                                                              bool colaPrimero, double desfaseMm) {
    const GeometriaEtiquetaCable g = GeometriaEtiquetaCable::calcular(rollo, colaPrimero, desfaseMm);
    // Tested before creating the image, since a roll whose measures add up to zero or less has
    // nothing to draw on.
    if (g.largoTotal <= 0) throw ErrorDibujoEtiquetaCable("No se pudo dibujar la etiqueta");
    QImage imagen(g.largoTotal, g.alto, QImage::Format_RGBA8888);
    if (imagen.isNull()) throw ErrorDibujoEtiquetaCable("No se pudo dibujar la etiqueta");
    imagen.setDotsPerMeterX(kPuntosPorMetroEtiquetaCable);
    imagen.setDotsPerMeterY(kPuntosPorMetroEtiquetaCable);
    // A new QImage has undefined contents, so the background must be filled before painting.
    imagen.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read and the image is moved.
        QPainter lienzo(&imagen);
        lienzo.setRenderHint(QPainter::Antialiasing);
        lienzo.setRenderHint(QPainter::TextAntialiasing);
        const QStringList lineas = diseno.lineas();
        const double inicio = g.inicioBandera;
        const double fin = g.finBandera;
        // Two faces need a roll with a tail; on a plain label dobleCara is ignored and the text
        // takes the whole flag. A flag of 592 dots gives two halves of 296, each fitted to its own
        // area.
        if (diseno.dobleCara && rollo.colaMm > 0) {
            const double h = (fin - inicio) / 2;
            dibujarTextoEtiquetaCable(lienzo, QRectF(inicio, 0, h, g.alto), lineas, false);
            dibujarTextoEtiquetaCable(lienzo, QRectF(inicio + h, 0, fin - (inicio + h), g.alto), lineas, true);
        } else {
            dibujarTextoEtiquetaCable(lienzo, QRectF(inicio, 0, fin - inicio, g.alto), lineas, false);
        }
    }
    QByteArray rgba;
    rgba.reserve(qsizetype(g.largoTotal) * g.alto * 4);
    // Copying row by row leaves exactly largoTotal * 4 bytes per row, as rotarRgbaVertical
    // expects, whatever the image's own row length.
    for (int y = 0; y < imagen.height(); ++y)
        rgba.append(reinterpret_cast<const char*>(imagen.constScanLine(y)), qsizetype(g.largoTotal) * 4);
    if (rgba.isEmpty()) throw ErrorDibujoEtiquetaCable("No se pudo dibujar la etiqueta");
    EtiquetaCableRenderizada r;
    // After the turn, the label's length is the number of head rows, so largoTotal is passed as
    // the height.
    r.bitmap = NiimbotBitmap::desdeRgba(g.largoTotal, rotarRgbaVertical(rgba, g.largoTotal));
    r.imagen = std::move(imagen);
    co_return r;
}

} // namespace nuvra
