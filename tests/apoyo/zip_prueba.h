#pragma once

// Lee de vuelta el ZIP que arma el programa: las entradas en el orden del directorio central,
// cada una descomprimida y con su CRC comprobado. Vacío si el archivo no se puede leer entero
// (una firma, un largo o un CRC que no cuadra).

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra::pruebas {

struct EntradaZip {
    QString nombre;
    // 0 guardada, 8 deflate.
    int metodo = -1;
    bool nombreUtf8 = false;
    QByteArray datos;
};

std::optional<QList<EntradaZip>> leerZip(const QByteArray& zip);

} // namespace nuvra::pruebas
