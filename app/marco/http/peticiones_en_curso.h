#pragma once

namespace nuvra {

// Cuántas peticiones de los clientes HTTP del proceso siguen sin terminar (van por la
// cadena o por la red). Lo usan las pruebas para dejar que terminen antes de desmontar
// los servicios que las esperan.
int peticionesHttpEnCurso();

} // namespace nuvra
