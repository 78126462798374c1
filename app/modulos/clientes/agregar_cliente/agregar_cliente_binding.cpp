#include "modulos/clientes/agregar_cliente/agregar_cliente_binding.h"

#include "marco/registro.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_controller.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void AgregarClienteBinding::dependencies() {
    // Un controlador nuevo cada vez que la pantalla lo pide y no hay uno vivo: el alta y la
    // edición nunca comparten lo capturado.
    Registro::instancia().perezoso<AgregarClienteController>(
        [] { return std::make_unique<AgregarClienteController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    agregarCliente, QStringLiteral("/agregar-cliente"), [] { return new nuvra::AgregarClientePantalla; },
    [] { nuvra::AgregarClienteBinding().dependencies(); })
