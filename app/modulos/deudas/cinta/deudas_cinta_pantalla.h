#pragma once

#include "modulos/ahorros/cinta/vista_cinta.h"

namespace nuvra {

class DeudasCintaController;

// "/deudas/cinta": la vista de cinta con el controlador de la deuda.
class DeudasCintaPantalla : public VistaCinta {
    Q_OBJECT
public:
    explicit DeudasCintaPantalla(QWidget* parent = nullptr);
    DeudasCintaPantalla(DeudasCintaController& controlador, QWidget* parent = nullptr);
};

std::unique_ptr<AdaptadorVistaCinta> adaptadorCintaDeuda(DeudasCintaController& controlador,
                                                         QWidget* contexto);

} // namespace nuvra
