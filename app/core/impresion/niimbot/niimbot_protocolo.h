#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace nuvra {

// La imagen de una etiqueta como la toma el cabezal: 96 puntos por renglón, 12 bytes, el
// bit 7 del primer byte es el punto 0; un bit puesto imprime negro.
struct NiimbotBitmap {
    int ancho = 96;
    int alto = 0;
    QList<QByteArray> filas;

    // Desde una imagen RGBA de 96 × `alto`. Falla con std::invalid_argument si no hay
    // renglones o faltan bytes.
    static NiimbotBitmap desdeRgba(int alto, const QByteArray& rgba);
};

// Un paquete del protocolo de la impresora: su comando y sus datos.
struct NiimbotPaquete {
    int comando = 0;
    QByteArray datos;
};

// Los bytes recibidos que aún no forman un paquete.
struct NiimbotLectorPaquetes {
    QList<int> buffer;
};

// La impresora encontrada y los datos del rollo puesto.
struct NiimbotImpresoraEncontrada {
    QString id;
    QString nombre;
    bool operator==(const NiimbotImpresoraEncontrada&) const = default;
};

struct NiimbotRfid {
    QString codigo; // el del catálogo de rollos
    bool operator==(const NiimbotRfid&) const = default;
};

} // namespace nuvra
