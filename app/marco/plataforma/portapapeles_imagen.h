#pragma once

#include <QByteArray>
#include <memory>

namespace nuvra {

// Pone una imagen PNG en el portapapeles del sistema. No todos los equipos la aceptan (una
// sesión sin portapapeles, un sistema que solo copia texto): `ponerPng` dice si quedó. Las
// pruebas ponen su doble con reemplazar().
class PortapapelesImagen {
public:
    virtual ~PortapapelesImagen() = default;

    // true cuando la imagen quedó en el portapapeles.
    virtual bool ponerPng(const QByteArray& png) = 0;

    static PortapapelesImagen& actual();
    // Con nullptr vuelve al del escritorio.
    static void reemplazar(std::shared_ptr<PortapapelesImagen> portapapeles);
};

// El del escritorio, sobre QClipboard: rehúsa los bytes que no son una imagen y el equipo
// sin portapapeles.
class PortapapelesImagenEscritorio : public PortapapelesImagen {
public:
    bool ponerPng(const QByteArray& png) override;
};

} // namespace nuvra
