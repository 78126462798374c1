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
constexpr double anchoMinimoRolloPt = 85.04;
constexpr double pppRolloImpresora = 203.0;
constexpr double pppMedidaRollo = 24.0;

// Un trozo de imagen en el formato más chico que lo dibuja igual: gris de 8 bits cuando no
// hay color (siempre, tras binarizar); lo transparente queda en blanco, como el papel.
QImage imagenTrozoRollo(const uchar* datos, int ancho, int renglones) {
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

QByteArray engrosarRgba(const QByteArray& rgba, int alto, int ancho) {
    QByteArray salida = rgba;
    const auto* o = reinterpret_cast<const uchar*>(rgba.constData());
    auto* d = reinterpret_cast<uchar*>(salida.data());
    for (int y = 0; y < alto; ++y) {
        for (int x = 1; x < ancho; ++x) {
            const qsizetype i = 4 * (qsizetype(x) + qsizetype(ancho) * y);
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
    double largo = 0;
    for (int i = 0; i < raster->paginas(); ++i) {
        auto dibujo = raster->pagina(i, pppMedidaRollo);
        const PaginaRgba p = co_await std::move(dibujo);
        largo += p.alto * 72.0 / pppMedidaRollo;
    }
    co_return largo;
}

FormatoPaginaImpresion formatoRolloConLargo(const FormatoPaginaImpresion& formato, double largoPt) {
    const double alto =
        largoPt <= 0 ? largoSinMedidaRolloPt : std::min(largoPt + holguraLargoRolloPt, largoMaximoRolloPt);
    return {formato.ancho, alto, 0, 0, 0, 0};
}

AreaRollo calcularAreaRollo(const FormatoPaginaImpresion& f, double margenDerMm, double margenIzqMm) {
    AreaRollo a;
    a.izquierda = f.margenIzquierda + margenIzqMm * puntosPorMmRollo;
    const double derecha = f.margenDerecha + margenDerMm * puntosPorMmRollo;
    a.ancho = std::min(std::max(f.ancho - a.izquierda - derecha, anchoMinimoRolloPt), f.ancho);
    a.arriba = f.margenArriba;
    if (std::isfinite(f.alto) && f.alto > f.margenArriba) {
        const double alto = f.alto - f.margenArriba - f.margenAbajo;
        if (alto > 0) a.alto = alto;
    }
    return a;
}

int renglonesPorPaginaRollo(int renglones, double altoImprimible, double puntosPorPixel) {
    if (!std::isfinite(altoImprimible) || puntosPorPixel <= 0) return renglones;
    return std::max(1, int(std::floor(altoImprimible / puntosPorPixel)));
}

void agregarPaginasRollo(EscritorPdf& documento, int alto, int ancho, const AreaRollo& area,
                         const QByteArray& rgba, double anchoPaginaPt) {
    if (ancho <= 0 || alto <= 0) return;
    const double escala = area.ancho / ancho;
    const int porPagina = renglonesPorPaginaRollo(alto, area.alto, escala);
    const auto* datos = reinterpret_cast<const uchar*>(rgba.constData());
    for (int r = 0; r < alto; r += porPagina) {
        const int k = std::min(porPagina, alto - r);
        const QImage trozo = imagenTrozoRollo(datos + qsizetype(r) * ancho * 4, ancho, k);
        QPainter& p = documento.nuevaPagina(QSizeF(anchoPaginaPt, area.arriba + k * escala + 1));
        // Sin suavizado: los puntos quedan nítidos al estirarse.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRectF(area.izquierda, area.arriba, area.ancho, k * escala), trozo);
    }
}

QCoro::Task<QByteArray> componerRolloParaImpresora(QByteArray pdf, FormatoPaginaImpresion formatoImpresora,
                                                   bool engrosar, int umbral, double anchoRolloPt,
                                                   double margenDerMm, double margenIzqMm) {
    const AreaRollo area = calcularAreaRollo(formatoImpresora, margenDerMm, margenIzqMm);
    const int puntos = int(std::floor(area.ancho / 72.0 * pppRolloImpresora));
    EscritorPdf documento;
    auto apertura = RasterizadorPdf::abrir(std::move(pdf));
    auto raster = co_await std::move(apertura);
    for (int i = 0; i < raster->paginas(); ++i) {
        auto dibujo = raster->pagina(i, puntos * 72.0 / anchoRolloPt, puntos);
        PaginaRgba p = co_await std::move(dibujo);
        auto preparar = [rgba = std::move(p.rgba), alto = p.alto, ancho = p.ancho, engrosar, umbral]() {
            QByteArray b = binarizarRgba(rgba, umbral);
            return engrosar ? engrosarRgba(b, alto, ancho) : b;
        };
        auto tarea = enSegundoPlano(std::move(preparar));
        const QByteArray pixeles = co_await std::move(tarea);
        agregarPaginasRollo(documento, p.alto, p.ancho, area, pixeles, formatoImpresora.ancho);
    }
    co_return documento.terminar();
}

} // namespace nuvra
