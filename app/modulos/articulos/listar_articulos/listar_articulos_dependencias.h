#pragma once

namespace nuvra {

// Lo que comparten las pantallas del módulo de artículos y el shell de ventas: un solo
// buscador y un solo controlador de la lista, perezosos y que se vuelven a crear tras
// quitarse; con `incluirIngresoRapido`, también el servicio del ingreso rápido. Solo
// registra lo que falta.
void registrarDependenciasListarArticulos(bool incluirIngresoRapido = false);

} // namespace nuvra
