#pragma once

#include "modulos/ahorros/cinta/vista_cinta.h"

namespace nuvra {

class AhorrosCintaController;

// "/ahorros/cinta": la vista de cinta con el controlador del ahorro.
class AhorrosCintaPantalla : public VistaCinta {
    Q_OBJECT
public:
    explicit AhorrosCintaPantalla(QWidget* parent = nullptr);
    AhorrosCintaPantalla(AhorrosCintaController& controlador, QWidget* parent = nullptr);
};

// Lo que la vista muestra de una cinta de ahorro (la usan la pantalla y sus pruebas).
std::unique_ptr<AdaptadorVistaCinta> adaptadorCintaAhorro(AhorrosCintaController& controlador);

} // namespace nuvra
