#pragma once

#include <chrono>

namespace nuvra {

// Cuántas peticiones de los clientes HTTP del proceso siguen sin terminar (van por la
// cadena o por la red). Lo usan las pruebas para dejar que terminen antes de desmontar
// los servicios que las esperan.
int peticionesHttpEnCurso();

// Al cerrar el programa, con el ciclo de eventos ya terminado y antes de cerrar la ventana y
// los servicios: corta las peticiones que siguen en la red, así quien las espera termina
// con «Solicitud cancelada» mientras todo sigue en pie (y no queda esperando para siempre),
// y gira el ciclo hasta que ninguna siga en curso (ni lo comprometido que las esperaba) o pase
// `limite`. Una lectura cortada termina en «cancelado», que no es un fallo de red; una escritura
// cortada pudo llegar al servidor: termina como una conexión caída (desenlace incierto), así
// lo comprometido cae a su respaldo con la misma clave.
void terminarPeticionesAlSalir(std::chrono::milliseconds limite = std::chrono::seconds(2));

} // namespace nuvra
