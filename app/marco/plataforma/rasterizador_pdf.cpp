#include "marco/plataforma/rasterizador_pdf.h"

#include "marco/plataforma/modulo_salida.h"
#include "marco/segundo_plano.h"

#include <QImage>
#include <cmath>
#include <stdexcept>

namespace nuvra {

// El documento vive en el hilo de la interfaz; su dibujo, que no toca nada de QObject, va
// en el grupo de hilos (QtPdf ya pone su propio candado alrededor del motor).
struct RasterizadorPdf::Datos {
    std::unique_ptr<DocumentoPdfDibujable> documento;
};

RasterizadorPdf::RasterizadorPdf()
    : d_(std::make_shared<Datos>()) {}
RasterizadorPdf::~RasterizadorPdf() = default;

QCoro::Task<std::unique_ptr<RasterizadorPdf>> RasterizadorPdf::abrir(QByteArray pdf) {
    std::unique_ptr<RasterizadorPdf> r(new RasterizadorPdf());
    r->d_->documento = moduloSalida().abrirPdf(pdf);
    if (!r->d_->documento) throw std::runtime_error("No se pudo leer el PDF para imprimir");
    co_return r;
}

int RasterizadorPdf::paginas() const {
    return d_->documento->paginas();
}

QCoro::Task<PaginaRgba> RasterizadorPdf::pagina(int indice, double ppp, int anchoPx) {
    const QSizeF puntos = d_->documento->tamanoPuntos(indice);
    const int ancho = anchoPx > 0 ? anchoPx : int(std::lround(puntos.width() * ppp / 72.0));
    const int alto = int(std::lround(puntos.height() * ppp / 72.0));
    if (ancho < 1 || alto < 1) co_return PaginaRgba{std::max(ancho, 0), std::max(alto, 0), {}};
    auto dibujar = [d = d_, indice, ancho, alto]() {
        QImage imagen = d->documento->dibujar(indice, QSize(ancho, alto));
        if (imagen.isNull()) throw std::runtime_error("No se pudo rasterizar el PDF");
        imagen.convertTo(QImage::Format_RGBA8888);
        PaginaRgba p{imagen.width(), imagen.height(), {}};
        const qsizetype renglon = qsizetype(p.ancho) * 4;
        p.rgba.resize(renglon * p.alto);
        for (int y = 0; y < p.alto; ++y)
            std::copy_n(reinterpret_cast<const char*>(imagen.constScanLine(y)), renglon,
                        p.rgba.data() + renglon * y);
        return p;
    };
    auto tarea = enSegundoPlano(std::move(dibujar));
    co_return co_await std::move(tarea);
}

} // namespace nuvra
