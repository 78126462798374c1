#pragma once

#include <QByteArray>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Una página rasterizada: RGBA de 8 bits sin premultiplicar (R, G, B, A por pixel,
// renglones de arriba abajo, sin relleno). El fondo queda transparente.
struct PaginaRgba {
    int ancho = 0;
    int alto = 0;
    QByteArray rgba;
};

// Las páginas de un PDF, una a la vez y fuera del hilo de la interfaz. Solo se guarda la
// página que se está entregando: quien recorre un ticket largo no junta todas.
class RasterizadorPdf {
public:
    // Falla con std::runtime_error si los bytes no son un PDF que se pueda leer.
    static QCoro::Task<std::unique_ptr<RasterizadorPdf>> abrir(QByteArray pdf);
    ~RasterizadorPdf();
    RasterizadorPdf(const RasterizadorPdf&) = delete;
    RasterizadorPdf& operator=(const RasterizadorPdf&) = delete;

    int paginas() const;
    // La página `indice` a `ppp` puntos por pulgada. Con `anchoPx` mayor que 0 la página
    // sale exactamente de ese ancho y el alto sigue a la resolución.
    QCoro::Task<PaginaRgba> pagina(int indice, double ppp, int anchoPx = 0);

private:
    RasterizadorPdf();
    struct Datos;
    std::shared_ptr<Datos> d_;
};

} // namespace nuvra
