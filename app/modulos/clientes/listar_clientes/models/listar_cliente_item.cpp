/*
 * Builds a row from a client record and derives what it displays: an alias of only spaces gives
 * way to the name, and a phone like "--" counts as none.
 */
#include "modulos/clientes/listar_clientes/models/listar_cliente_item.h"

namespace nuvra {

ListarClienteItem ListarClienteItem::fromCliente(const Cliente& cliente) {
    return ListarClienteItem{cliente.idCliente, cliente.telefonoCliente, cliente};
}

QString ListarClienteItem::nombreParaIdentificar() const {
    const QString alias = cliente.aliasCliente.trimmed();
    return alias.isEmpty() ? cliente.nombreCliente : alias;
}

bool ListarClienteItem::tieneTelefono() const {
    for (const QChar ch : telefono)
        if (ch.isDigit()) return true;
    return false;
}

} // namespace nuvra
