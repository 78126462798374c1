#pragma once

#include "models/cliente.h"

#include <QList>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La lista de clientes que el selector del kit pide al servidor cuando no trae su propio
// cargador ni hay copia sin conexión, sin conocer al cliente del servidor que la atiende.
// Ese cliente la implementa y se da a conocer con EnlaceServicio<CatalogoClientesServidor>.
class CatalogoClientesServidor {
public:
    virtual ~CatalogoClientesServidor() = default;

    // Los clientes sin los ocultos.
    [[nodiscard]] virtual QCoro::Task<QList<Cliente>> clientesVisibles() = 0;
};

} // namespace nuvra
