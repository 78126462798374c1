#pragma once

#include "marco/plataforma/impresion_sistema_plataforma.h"

#include <QByteArray>
#include <qcoro/qcorotask.h>

// El ticket de rollo rehecho para una impresora con controlador: se rasteriza al paso de
// puntos de la impresora, se deja en blanco y negro y se parte en las hojas que pida el
// formato. Las medidas van en puntos.
namespace nuvra {

class EscritorPdf;

// Lo imprimible de un formato: desplazamientos de la imagen, ancho y alto por hoja (el alto
// es infinito si el formato no tiene alto).
struct AreaRollo {
    double izquierda = 0;
    double arriba = 0;
    double ancho = 0;
    double alto = FormatoPaginaImpresion::altoIlimitado;
};

// Cada pixel completo pasa a negro opaco o a blanco opaco según el umbral; los bytes que
// sobran al final quedan en 0.
QByteArray binarizarRgba(const QByteArray& rgba, int umbral);
// Engrosa un punto a la derecha cada trazo negro (rojo 0 y alfa 255) de una imagen ya
// binarizada: se lee la original, así que el trazo crece un solo pixel.
QByteArray engrosarRgba(const QByteArray& rgba, int alto, int ancho);

// El largo de todas las páginas medido a 24 ppp: tres puntos por renglón.
QCoro::Task<double> largoPdfPt(QByteArray pdf);
// El ancho del formato con el largo medido más 10 mm (297 mm sin largo; 3 200 mm a lo más)
// y sin márgenes.
FormatoPaginaImpresion formatoRolloConLargo(const FormatoPaginaImpresion& formato, double largoPt);
AreaRollo calcularAreaRollo(const FormatoPaginaImpresion& formato, double margenDerMm, double margenIzqMm);
int renglonesPorPaginaRollo(int renglones, double altoImprimible, double puntosPorPixel);
// Suma a `documento` las hojas de la imagen, estirada sin suavizar al ancho del área.
void agregarPaginasRollo(EscritorPdf& documento, int alto, int ancho, const AreaRollo& area,
                         const QByteArray& rgba, double anchoPaginaPt);
// El PDF de solo imágenes para el formato que reporta la impresora.
QCoro::Task<QByteArray> componerRolloParaImpresora(QByteArray pdf, FormatoPaginaImpresion formatoImpresora,
                                                   bool engrosar, int umbral, double anchoRolloPt,
                                                   double margenDerMm, double margenIzqMm);

} // namespace nuvra
