#pragma once

#include "marco/plataforma/portapapeles_imagen.h"

#include <QByteArray>
#include <QList>

namespace nuvra::pruebas {

// Un portapapeles que, de inicio, no acepta imágenes (como un equipo que solo copia texto).
// Anota lo que se le ofreció, lo haya aceptado o no.
class PortapapelesImagenFalso : public PortapapelesImagen {
public:
    bool acepta = false;
    QList<QByteArray> ofrecidas;

    bool ponerPng(const QByteArray& png) override {
        ofrecidas.append(png);
        return acepta;
    }
};

} // namespace nuvra::pruebas
