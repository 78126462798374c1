/*
 * Turns a roll ticket PDF into pages made of black and white images that fit the printer's format.
 * componerRolloParaImpresora computes the printable area, rasterizes each page at the matching
 * resolution, binarizes and optionally thickens the pixels in the background, and draws them on
 * sheets of an EscritorPdf. Small pages are rasterized whole and go through agregarPaginasRollo;
 * larger ones are read in strips, so that the full bitmap is not held at once. largoPdfPt and
 * formatoRolloConLargo serve the separate step of measuring a ticket and giving its format a
 * length.
 */
#include "core/impresion/ajuste_rollo_pdf.h"

#include "core/impresion/escpos_raster.h"
#include "core/pdf/documento_pdf.h"
#include "marco/plataforma/rasterizador_pdf.h"
#include "marco/segundo_plano.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

constexpr double puntosPorMmRollo = 72.0 / 25.4;
constexpr double holguraLargoRolloPt = 28.35;
constexpr double largoMaximoRolloPt = 9070.87;
constexpr double largoSinMedidaRolloPt = 841.89;
// About 30 mm (85.04 / 2.8346); calcularAreaRollo widens narrower areas to this.
constexpr double anchoMinimoRolloPt = 85.04;
constexpr double pppRolloImpresora = 203.0;
constexpr double pppMedidaRollo = 24.0;

// Un trozo de imagen en el formato más chico que lo dibuja igual: gris de 8 bits cuando no
// hay color (siempre, tras binarizar); lo transparente queda en blanco, como el papel.
QImage imagenTrozoRollo(const uchar* datos, int ancho, int renglones) {
    // vista wraps datos without copying it, so the buffer must stay alive until the drawing below
    // has finished.
    const QImage vista(datos, ancho, renglones, ancho * 4, QImage::Format_RGBA8888);
    QImage fondo(ancho, renglones, QImage::Format_RGB32);
    fondo.fill(Qt::white);
    {
        QPainter p(&fondo);
        p.drawImage(0, 0, vista);
    }
    return fondo.allGray() ? fondo.convertToFormat(QImage::Format_Grayscale8) : fondo;
}

} // namespace

QByteArray binarizarRgba(const QByteArray& rgba, int umbral) {
    QByteArray salida(rgba.size(), '\0');
    const auto* o = reinterpret_cast<const uchar*>(rgba.constData());
    auto* d = reinterpret_cast<uchar*>(salida.data());
    const qsizetype pixeles = rgba.size() / 4;
    for (qsizetype i = 0; i < pixeles; ++i) {
        const uchar v = pixelNegroRgba(o + 4 * i, 1, 0, 0, umbral) ? 0 : 255;
        d[4 * i] = v;
        d[4 * i + 1] = v;
        d[4 * i + 2] = v;
        d[4 * i + 3] = 255;
    }
    return salida;
}

// Black, white, white in a row becomes black, black, white. Column 0 has no left neighbour and is
// left as it was, so a stroke does not spill over from the end of the previous row.
QByteArray engrosarRgba(const QByteArray& rgba, int alto, int ancho) {
    QByteArray salida = rgba;
    const auto* o = reinterpret_cast<const uchar*>(rgba.constData());
    auto* d = reinterpret_cast<uchar*>(salida.data());
    for (int y = 0; y < alto; ++y) {
        for (int x = 1; x < ancho; ++x) {
            const qsizetype i = 4 * (qsizetype(x) + qsizetype(ancho) * y);
            // Stops the row when the buffer holds fewer than alto × ancho pixels, instead of
            // reading past its end.
            if (i + 3 >= rgba.size()) break;
            const qsizetype izquierdo = i - 4;
            if (o[izquierdo] == 0 && o[izquierdo + 3] == 255) {
                d[i] = 0;
                d[i + 1] = 0;
                d[i + 2] = 0;
                d[i + 3] = 255;
            }
        }
    }
    return salida;
}

QCoro::Task<double> largoPdfPt(QByteArray pdf) {
    auto apertura = RasterizadorPdf::abrir(std::move(pdf));
    auto raster = co_await std::move(apertura);
    // Los renglones que saldrían a 24 ppp, sin dibujarlos: son los mismos.
    double largo = 0;
    // At 24 ppp a page of 200 rows adds 200 × 72 / 24 = 600 points.
    for (int i = 0; i < raster->paginas(); ++i)
        largo += raster->medida(i, pppMedidaRollo).height() * 72.0 / pppMedidaRollo;
    co_return largo;
}

// A measured length of 500 gives 528.35 points, 10000 is cut to 9070.87, and zero or less gives
// 841.89.
FormatoPaginaImpresion formatoRolloConLargo(const FormatoPaginaImpresion& formato, double largoPt) {
    const double alto =
        largoPt <= 0 ? largoSinMedidaRolloPt : std::min(largoPt + holguraLargoRolloPt, largoMaximoRolloPt);
    return {formato.ancho, alto, 0, 0, 0, 0};
}

AreaRollo calcularAreaRollo(const FormatoPaginaImpresion& f, double margenDerMm, double margenIzqMm) {
    AreaRollo a;
    a.izquierda = f.margenIzquierda + margenIzqMm * puntosPorMmRollo;
    const double derecha = f.margenDerecha + margenDerMm * puntosPorMmRollo;
    // The format's width is applied last and wins over the minimum: a 70 point format gives at
    // most 70, not 85.04. When the margins leave 60 points of a 200 point format, the area is
    // widened to 85.04.
    a.ancho = std::min(std::max(f.ancho - a.izquierda - derecha, anchoMinimoRolloPt), f.ancho);
    a.arriba = f.margenArriba;
    // The height stays unlimited when the format has no finite height or its vertical margins
    // leave no room.
    if (std::isfinite(f.alto) && f.alto > f.margenArriba) {
        const double alto = f.alto - f.margenArriba - f.margenAbajo;
        if (alto > 0) a.alto = alto;
    }
    return a;
}

// Rounds down so that a sheet does not exceed the printable height: 800 points at 0.35 per pixel
// give 2285 rows. The minimum of 1 keeps the loops that advance by this value moving even when a
// single row is taller than the area.
int renglonesPorPaginaRollo(int renglones, double altoImprimible, double puntosPorPixel) {
    if (!std::isfinite(altoImprimible) || puntosPorPixel <= 0) return renglones;
    return std::max(1, int(std::floor(altoImprimible / puntosPorPixel)));
}

namespace {

// Un trozo de renglones estirado al ancho del área, `arriba` puntos bajo la orilla de su hoja.
void dibujarTrozoRollo(QPainter& p, const uchar* datos, int ancho, int renglones, const AreaRollo& area, double escala,
                       double arriba) {
    const QImage trozo = imagenTrozoRollo(datos, ancho, renglones);
    // Sin suavizado: los puntos quedan nítidos al estirarse.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Width and height use the same points-per-pixel scale, so the image keeps its proportions.
    p.drawImage(QRectF(area.izquierda, arriba, area.ancho, renglones * escala), trozo);
}

} // namespace

// rgba must hold alto × ancho × 4 bytes, since the rows are read straight from its memory.
// Returning early on an empty image also avoids dividing by a zero ancho.
void agregarPaginasRollo(EscritorPdf& documento, int alto, int ancho, const AreaRollo& area,
                         const QByteArray& rgba, double anchoPaginaPt) {
    if (ancho <= 0 || alto <= 0) return;
    const double escala = area.ancho / ancho;
    const int porPagina = renglonesPorPaginaRollo(alto, area.alto, escala);
    const auto* datos = reinterpret_cast<const uchar*>(rgba.constData());
    // With 5000 rows and 2285 per sheet, the sheets take 2285, 2285 and 430 rows; each is only as
    // tall as its rows, plus the top offset and one point.
    for (int r = 0; r < alto; r += porPagina) {
        const int k = std::min(porPagina, alto - r);
        QPainter& p = documento.nuevaPagina(QSizeF(anchoPaginaPt, area.arriba + k * escala + 1));
        dibujarTrozoRollo(p, datos + qsizetype(r) * ancho * 4, ancho, k, area, escala, area.arriba);
    }
}

QCoro::Task<QByteArray> componerRolloParaImpresora(QByteArray pdf, FormatoPaginaImpresion formatoImpresora,
                                                   bool engrosar, int umbral, double anchoRolloPt,
                                                   double margenDerMm, double margenIzqMm) {
    const AreaRollo area = calcularAreaRollo(formatoImpresora, margenDerMm, margenIzqMm);
    // Whole printer dots that fit in the area: 204 points / 72 × 203 = 575.17, so 575.
    const int puntos = int(std::floor(area.ancho / 72.0 * pppRolloImpresora));
    // Resolution at which a width of anchoRolloPt points yields exactly that many dots;
    // anchoRolloPt must not be zero. With 575 dots and 226.77 points it is about 182.56.
    const double ppp = puntos * 72.0 / anchoRolloPt;
    EscritorPdf documento;
    auto apertura = RasterizadorPdf::abrir(std::move(pdf));
    auto raster = co_await std::move(apertura);
    for (int i = 0; i < raster->paginas(); ++i) {
        const QSize px = raster->medida(i, ppp, puntos);
        if (px.width() <= 0 || px.height() <= 0) continue;
        // The returned task owns its pixels and copies of the settings, so it does not depend on
        // this coroutine's variables while it runs in the background. Binarizing goes first
        // because engrosarRgba looks for red 0 with alpha 255.
        auto preparar = [engrosar, umbral](PaginaRgba p) {
            return [rgba = std::move(p.rgba), alto = p.alto, ancho = p.ancho, engrosar, umbral]() {
                QByteArray b = binarizarRgba(rgba, umbral);
                return engrosar ? engrosarRgba(b, alto, ancho) : b;
            };
        };
        if (qint64(px.width()) * px.height() <= RasterizadorPdf::pixelesPorFranja) {
            auto dibujo = raster->pagina(i, ppp, puntos);
            PaginaRgba p = co_await std::move(dibujo);
            // Read before p is moved into the task.
            const int alto = p.alto, ancho = p.ancho;
            auto tarea = enSegundoPlano(preparar(std::move(p)));
            const QByteArray pixeles = co_await std::move(tarea);
            agregarPaginasRollo(documento, alto, ancho, area, pixeles, formatoImpresora.ancho);
            continue;
        }
        // Una página más grande se dibuja hoja por hoja de la impresora, y una hoja sin fin de
        // alto, por franjas; la que pasa del límite de pixeles (un ticket de miles de
        // conceptos pedía gigabytes entera) no se imprime.
        raster->verificarLimite(i, ppp, puntos);
        const double escala = area.ancho / px.width();
        const int porPagina = renglonesPorPaginaRollo(px.height(), area.alto, escala);
        // A strip is never taller than a sheet, so on an endless sheet the strip limit alone
        // decides its size.
        const int porFranja = std::min(porPagina, RasterizadorPdf::renglonesPorFranja(px.width()));
        for (int r = 0; r < px.height(); r += porPagina) {
            const int k = std::min(porPagina, px.height() - r);
            // The strips of this sheet all draw on this painter across the awaits, so the next
            // page must not be started until the inner loop ends.
            QPainter& hoja = documento.nuevaPagina(QSizeF(formatoImpresora.ancho, area.arriba + k * escala + 1));
            for (int f = r; f < r + k; f += porFranja) {
                auto dibujo = raster->franja(i, ppp, puntos, f, std::min(porFranja, r + k - f));
                PaginaRgba p = co_await std::move(dibujo);
                const int alto = p.alto, ancho = p.ancho;
                auto tarea = enSegundoPlano(preparar(std::move(p)));
                const QByteArray pixeles = co_await std::move(tarea);
                // Placed relative to the sheet's first row: with r = 2285, f = 2785 and a scale of
                // 0.35, the strip starts 175 points below the top offset.
                dibujarTrozoRollo(hoja, reinterpret_cast<const uchar*>(pixeles.constData()), ancho, alto, area, escala,
                                  area.arriba + (f - r) * escala);
            }
        }
    }
    co_return documento.terminar();
}

} // namespace nuvra
