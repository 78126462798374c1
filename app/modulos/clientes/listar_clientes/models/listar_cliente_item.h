#pragma once

#include "models/cliente.h"

#include <QString>
#include <optional>

namespace nuvra {

// Un renglón de la lista de clientes: el registro y lo que el renglón lee de él.
struct ListarClienteItem {
    std::optional<qint64> idCliente{};
    QString telefono{};
    Cliente cliente{};

    static ListarClienteItem fromCliente(const Cliente& cliente);

    // El alias recortado, o el nombre tal como está guardado.
    QString nombreParaIdentificar() const;
    // Si al teléfono le queda algún dígito.
    bool tieneTelefono() const;
};

} // namespace nuvra
