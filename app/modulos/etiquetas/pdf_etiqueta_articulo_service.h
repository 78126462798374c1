#pragma once

#include "core/impresion/config_etiqueta.h"
#include "marco/plataforma/impresion_sistema_plataforma.h"
#include "models/datos_etiqueta_articulo.h"

#include <QByteArray>
#include <QList>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las medidas de una etiqueta en puntos del PDF (1 mm = 72 ÷ 25.4 pt).
struct MedidasEtiquetaPdf {
    double ancho = 0;
    double alto = 0;
    double margen = 0; // margen de la página y hueco entre el QR y el texto
    double fuente = 0; // tamaño base del texto
    double ladoQr = 0;

    static MedidasEtiquetaPdf de(const ConfigImpresoraEtiquetas& config);
};

// Las etiquetas de artículo como PDF de una etiqueta por página, para la impresión del
// sistema y la vista previa.
class PdfEtiquetaArticuloService {
public:
    PdfEtiquetaArticuloService() = delete;

    static constexpr int maximoPaginas = 2000;
    static constexpr int maximoCopiasLinea = 500;

    // La página es la etiqueta: sin márgenes propios y sin girar.
    static FormatoPaginaImpresion formato(const ConfigImpresoraEtiquetas& config);
    // Se arma fuera del hilo de la ventana. Cada línea pone sus copias (hasta 500) mientras
    // el documento no pase de 2000 páginas; sin ninguna, una página "Sin etiquetas".
    static QCoro::Task<QByteArray> generar(QList<DatosEtiquetaArticulo> etiquetas,
                                           ConfigImpresoraEtiquetas config);
};

} // namespace nuvra
