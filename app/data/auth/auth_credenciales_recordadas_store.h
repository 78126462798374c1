#pragma once

#include "marco/controlador.h"

namespace nuvra {

// Lo registra la ruta del inicio de sesión cuando aún no existe. No guarda nada en disco:
// recordar el usuario es solo la marca de la casilla mientras vive el proceso.
class AuthCredencialesRecordadasStore : public Servicio {
    Q_OBJECT
public:
    bool recordar = false;
};

} // namespace nuvra
