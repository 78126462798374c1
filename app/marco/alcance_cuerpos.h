#pragma once

#include <functional>
#include <memory>

namespace nuvra::detalle {

class EstadoAlcance;

// Cuántos cuerpos de corrutinas ligadas a `estado` corren ahora mismo en la pila (no los
// suspendidos). Quien borra al dueño mientras uno corre (una corrutina que sale de su propia
// pantalla y después apaga su bandera) espera a que deje de correr: lo que sigue en ese cuerpo
// lee al dueño.
int cuerposCorriendo(const EstadoAlcance& estado);
// Corre `accion` cuando ningún cuerpo ligado a `estado` corra; en el acto si ninguno corre.
void alDejarDeCorrer(const std::shared_ptr<EstadoAlcance>& estado, std::function<void()> accion);

} // namespace nuvra::detalle
