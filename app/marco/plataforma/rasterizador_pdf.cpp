/*
 * Turns PDF pages into tightly packed RGBA bytes, whole or in strips of rows. Everything is sized
 * by `medida`, which converts points to pixels; `pagina` is a strip covering the full height, and
 * `franja` checks the size, then sends the drawing to the background and awaits it. The size limit
 * is applied before the engine is asked for an image.
 */
#include "marco/plataforma/rasterizador_pdf.h"

#include "marco/plataforma/modulo_salida.h"
#include "marco/segundo_plano.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nuvra {

namespace {

// Una medida en puntos como la lee una persona: centímetros, o metros desde 1 m.
QString medidaLegiblePagina(double puntos) {
    // There are 72 points to the inch: 595 points give 20.99 cm, shown as "21.0 cm", while 2880
    // points give 101.6 cm, shown as "1.0 m".
    const double cm = puntos / 72.0 * 2.54;
    return cm >= 100 ? QString::number(cm / 100, 'f', 1) + QStringLiteral(" m")
                     : QString::number(cm, 'f', 1) + QStringLiteral(" cm");
}

} // namespace

ErrorPaginaDemasiadoGrande::ErrorPaginaDemasiadoGrande(QSize px, QSizeF puntos)
    : std::runtime_error(
          QStringLiteral(u"La página es demasiado grande para dibujarla: mide %1 × %2 (%3 × %4 "
                         u"píxeles, más de los %5 millones que se dibujan)")
              .arg(medidaLegiblePagina(puntos.width()), medidaLegiblePagina(puntos.height()))
              .arg(px.width())
              .arg(px.height())
              .arg(RasterizadorPdf::pixelesMaximos / 1000000)
              .toStdString()) {}

// El documento vive en el hilo de la interfaz; su dibujo, que no toca nada de QObject, va
// en el grupo de hilos (QtPdf ya pone su propio candado alrededor del motor).
struct RasterizadorPdf::Datos {
    // Filled in by `abrir` before the object is handed out, which is why the other methods use it
    // without a null check.
    std::unique_ptr<DocumentoPdfDibujable> documento;
};

RasterizadorPdf::RasterizadorPdf()
    : d_(std::make_shared<Datos>()) {}
RasterizadorPdf::~RasterizadorPdf() = default;

QCoro::Task<std::unique_ptr<RasterizadorPdf>> RasterizadorPdf::abrir(QByteArray pdf) {
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<RasterizadorPdf> r(new RasterizadorPdf());
    r->d_->documento = moduloSalida().abrirPdf(pdf);
    if (!r->d_->documento) throw std::runtime_error("No se pudo leer el PDF para imprimir");
    co_return r;
}

int RasterizadorPdf::paginas() const {
    return d_->documento->paginas();
}

QSize RasterizadorPdf::medida(int indice, double ppp, int anchoPx) const {
    const QSizeF puntos = d_->documento->tamanoPuntos(indice);
    // Un PDF de afuera puede decir cualquier medida: lo que no cabe en un entero no se dibuja.
    auto pixeles = [](double x) { return int(std::clamp<double>(std::round(x), 0, 1 << 30)); };
    // A page 576 points wide at 203 dpi gives 576 * 203 / 72 = 1624 pixels. A positive `anchoPx`
    // replaces only the width; the height still follows the resolution.
    const int ancho = anchoPx > 0 ? anchoPx : pixeles(puntos.width() * ppp / 72.0);
    return {ancho, pixeles(puntos.height() * ppp / 72.0)};
}

QSizeF RasterizadorPdf::tamanoPuntos(int indice) const {
    return d_->documento->tamanoPuntos(indice);
}

void RasterizadorPdf::verificarLimite(int indice, double ppp, int anchoPx) const {
    const QSize px = medida(indice, ppp, anchoPx);
    // Widened before multiplying: two computed sides can each reach 2^30, and their product
    // overflows an int but fits in 64 bits.
    if (qint64(px.width()) * px.height() > pixelesMaximos)
        throw ErrorPaginaDemasiadoGrande(px, tamanoPuntos(indice));
}

int RasterizadorPdf::renglonesPorFranja(int anchoPx, int multiplo) {
    multiplo = std::max(1, multiplo);
    // With a width of 832 and a multiple of 24, 16,000,000 / 832 gives 19230 rows, rounded down to
    // 19224. For a very wide page the result is still one full multiple, even if that exceeds
    // pixelesPorFranja.
    const qint64 renglones = pixelesPorFranja / std::max(1, anchoPx);
    return int(std::max<qint64>(multiplo, renglones / multiplo * multiplo));
}

QCoro::Task<PaginaRgba> RasterizadorPdf::pagina(int indice, double ppp, int anchoPx) {
    verificarLimite(indice, ppp, anchoPx);
    const QSize px = medida(indice, ppp, anchoPx);
    auto entera = franja(indice, ppp, anchoPx, 0, px.height());
    co_return co_await std::move(entera);
}

QCoro::Task<PaginaRgba> RasterizadorPdf::franja(int indice, double ppp, int anchoPx, int desde,
                                                int renglones) {
    const QSize px = medida(indice, ppp, anchoPx);
    // Trims the strip to the rows that remain: asking for 200 rows from row 900 of a 1000-row page
    // leaves 100. Starting at or past the end leaves 0, and an empty page is returned without
    // calling the engine.
    renglones = std::clamp(renglones, 0, std::max(0, px.height() - std::max(0, desde)));
    if (px.width() < 1 || renglones < 1)
        co_return PaginaRgba{std::max(px.width(), 0), std::max(renglones, 0), {}};
    // Se rechaza antes de reservar: un PDF de 600 bytes con una página de 200 pulgadas pedía
    // gigabytes a 203 ppp.
    if (qint64(px.width()) * renglones > pixelesMaximos) {
        const QSizeF puntos = tamanoPuntos(indice);
        // The message describes the strip, not the page: its height in points is the page's,
        // scaled by the share of rows requested.
        throw ErrorPaginaDemasiadoGrande(
            QSize(px.width(), renglones),
            QSizeF(puntos.width(), puntos.height() * renglones / std::max(1, px.height())));
    }
    // Holds its own share of `Datos`, so the document outlives the drawing even if the rasterizer
    // is destroyed meanwhile.
    auto dibujar = [d = d_, indice, px, desde, renglones]() {
        QImage imagen = d->documento->dibujarRenglones(indice, px, desde, renglones);
        if (imagen.isNull()) throw std::runtime_error("No se pudo rasterizar el PDF");
        imagen.convertTo(QImage::Format_RGBA8888);
        PaginaRgba p{imagen.width(), imagen.height(), {}};
        const qsizetype renglon = qsizetype(p.ancho) * 4;
        p.rgba.resize(renglon * p.alto);
        // Copied row by row because QImage scan lines may carry padding, while PaginaRgba promises
        // none.
        for (int y = 0; y < p.alto; ++y)
            std::copy_n(reinterpret_cast<const char*>(imagen.constScanLine(y)), renglon,
                        p.rgba.data() + renglon * y);
        return p;
    };
    auto tarea = enSegundoPlano(std::move(dibujar));
    co_return co_await std::move(tarea);
}

} // namespace nuvra
