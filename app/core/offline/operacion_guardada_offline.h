#pragma once

#include <QString>
#include <stdexcept>

namespace nuvra {

// La escritura no llegó al servidor pero quedó guardada en el equipo y se subirá después.
// No es una falla del programa: las pantallas la tratan como éxito y muestran el mensaje.
class OperacionGuardadaOffline : public std::runtime_error {
public:
    explicit OperacionGuardadaOffline(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString())
        , mensaje_(mensaje) {}

    const QString& mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

} // namespace nuvra
