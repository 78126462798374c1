#pragma once

#include "core/impresion/niimbot/niimbot_catalogo_rollos.h"
#include "core/impresion/niimbot/niimbot_protocolo.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

// Lo que se escribe en una etiqueta de cable: dos renglones y si va en las dos caras.
struct DisenoEtiquetaCable {
    QString linea1;
    QString linea2;
    bool dobleCara = false;

    // Los renglones recortados que no quedan vacíos, en orden (0, 1 o 2).
    QStringList lineas() const;
};

// Dónde cae la bandera de una etiqueta a lo largo de la cinta, en puntos (8 por mm): la
// bandera va de `inicioBandera` hasta antes de `finBandera`; el alto es siempre 96.
struct GeometriaEtiquetaCable {
    int largoTotal = 0;
    int inicioBandera = 0;
    int finBandera = 0;
    int alto = 96;

    static GeometriaEtiquetaCable calcular(const RolloNiimbot& rollo, bool colaPrimero, double desfaseMm);
    bool operator==(const GeometriaEtiquetaCable&) const = default;
};

// El dibujo (`largoTotal` × 96, la cinta de izquierda a derecha) y lo que imprime el cabezal.
struct EtiquetaCableRenderizada {
    QImage imagen;
    NiimbotBitmap bitmap;
};

// Lo que impide dibujar una etiqueta ("No se pudo dibujar la etiqueta").
class ErrorDibujoEtiquetaCable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QCoro::Task<EtiquetaCableRenderizada> renderizarEtiquetaCable(DisenoEtiquetaCable diseno, RolloNiimbot rollo,
                                                              bool colaPrimero, double desfaseMm);
// Una imagen RGBA de `ancho` × 96 vuelta un cuarto a la derecha: 96 de ancho y `ancho` de alto,
// con el punto 0 de cada renglón tomado del renglón de abajo del dibujo.
QByteArray rotarRgbaVertical(const QByteArray& rgba, int ancho);
// El tamaño con que caben los renglones en un área (el primero que cabe bajando de 1 en 1, o
// el primero de 8 o menos), medido sobre `dispositivo`.
double tamanoTextoEtiquetaCable(const QStringList& lineas, const QSizeF& area, QPaintDevice* dispositivo);

} // namespace nuvra
