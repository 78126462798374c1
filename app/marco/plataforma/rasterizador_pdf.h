#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

// Una página rasterizada: RGBA de 8 bits sin premultiplicar (R, G, B, A por pixel,
// renglones de arriba abajo, sin relleno). El fondo queda transparente.
struct PaginaRgba {
    int ancho = 0;
    int alto = 0;
    QByteArray rgba;
};

// Una página que no se dibuja de una vez: pasa de RasterizadorPdf::pixelesMaximos. Su texto
// es para el usuario.
class ErrorPaginaDemasiadoGrande : public std::runtime_error {
public:
    ErrorPaginaDemasiadoGrande(QSize px, QSizeF puntos);
};

// Las páginas de un PDF, una a la vez y fuera del hilo de la interfaz. Solo se guarda la
// página (o la franja) que se está entregando: quien recorre un ticket largo no junta todas.
class RasterizadorPdf {
public:
    // Lo más que se dibuja de una vez: 64 megapíxeles, 256 MB en RGBA. Una página mayor (un
    // ticket de miles de conceptos, una página de 5 m) se pide por franjas; entera, se rechaza
    // sin reservar nada.
    static constexpr qint64 pixelesMaximos = 64LL * 1000 * 1000;
    // Lo que mide una franja de quien dibuja por partes.
    static constexpr qint64 pixelesPorFranja = 16LL * 1000 * 1000;

    // Falla con std::runtime_error si los bytes no son un PDF que se pueda leer.
    static QCoro::Task<std::unique_ptr<RasterizadorPdf>> abrir(QByteArray pdf);
    ~RasterizadorPdf();
    RasterizadorPdf(const RasterizadorPdf&) = delete;
    RasterizadorPdf& operator=(const RasterizadorPdf&) = delete;

    int paginas() const;
    // Lo que mide en pixeles la página `indice` a `ppp` puntos por pulgada. Con `anchoPx`
    // mayor que 0 la página sale exactamente de ese ancho y el alto sigue a la resolución.
    QSize medida(int indice, double ppp, int anchoPx = 0) const;
    QSizeF tamanoPuntos(int indice) const;
    // Falla con ErrorPaginaDemasiadoGrande si la página a esa medida pasa de pixelesMaximos:
    // quien la dibuja por franjas la recorrería entera igual (un ticket de 150 m de papel),
    // y dibujarla por partes cuesta lo que la página por cada franja.
    void verificarLimite(int indice, double ppp, int anchoPx = 0) const;
    // La página entera, a esa medida; con verificarLimite antes.
    QCoro::Task<PaginaRgba> pagina(int indice, double ppp, int anchoPx = 0);
    // Los renglones [desde, desde + renglones) de la página a esa medida, como los de la
    // página entera; la franja tampoco pasa de pixelesMaximos.
    QCoro::Task<PaginaRgba> franja(int indice, double ppp, int anchoPx, int desde, int renglones);
    // Los renglones de una franja de `anchoPx` que caben en pixelesPorFranja, en múltiplos de
    // `multiplo` (al menos uno).
    static int renglonesPorFranja(int anchoPx, int multiplo = 1);

private:
    RasterizadorPdf();
    struct Datos;
    std::shared_ptr<Datos> d_;
};

} // namespace nuvra
