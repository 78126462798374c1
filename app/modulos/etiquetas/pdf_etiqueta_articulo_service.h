#pragma once

#include "core/impresion/config_etiqueta.h"
#include "marco/plataforma/impresion_sistema_plataforma.h"
#include "models/datos_etiqueta_articulo.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las medidas de una etiqueta en puntos del PDF (1 mm = 72 ÷ 25.4 pt).
struct MedidasEtiquetaPdf {
    double ancho = 0;
    double alto = 0;
    double margen = 0; // margen de la página y hueco entre el QR y el texto
    double fuente = 0; // tamaño base del texto
    double ladoQr = 0;

    // La resolución de las impresoras de etiquetas (8 puntos por mm): los módulos del código
    // de barras se miden en sus puntos.
    static constexpr double pppImpresora = 203.0;
    static constexpr int zonaQuietaCode128 = 10; // módulos en blanco a cada lado

    static MedidasEtiquetaPdf de(const ConfigImpresoraEtiquetas& config);
    // Lo que queda junto al QR para el nombre, el precio y el código de barras.
    double anchoColumna() const;
    // Los puntos de la impresora que mide cada módulo de un Code 128 de `modulos` módulos: los
    // más que quepan con sus zonas quietas; 0 cuando ni a uno por módulo cabe.
    int puntosPorModuloCode128(int modulos) const;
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
    // Los códigos de barras (recortados, sin repetir) que no caben legibles en la etiqueta y
    // por eso no se pintan: solo su texto.
    static QStringList codigosQueNoCaben(const QList<DatosEtiquetaArticulo>& etiquetas,
                                         const ConfigImpresoraEtiquetas& config);
    // Los que sí se pintan pero llevan letras fuera de ASCII ("VÁLVULA-ÑÜ"): Code 128 las
    // escribe con sus caracteres extendidos, que un lector sin ellos convierte en otro código.
    static QStringList codigosConLetrasExtendidas(const QList<DatosEtiquetaArticulo>& etiquetas,
                                                  const ConfigImpresoraEtiquetas& config);
    static QCoro::Task<QByteArray> generar(QList<DatosEtiquetaArticulo> etiquetas,
                                           ConfigImpresoraEtiquetas config);
};

} // namespace nuvra
