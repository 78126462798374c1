#pragma once

#include "marco/navegacion/pagina_ruta.h"

namespace nuvra {

// Las dos formas de hacer una entrada de la tabla de rutas. La protegida lleva primero un
// AuthMiddleware nuevo y luego los guardias extra, en su orden; al evaluarse se ordenan por
// prioridad (las redirecciones fijas antes de la sesión, los permisos después).
PaginaRuta paginaPublica(const QString& nombre);
PaginaRuta paginaProtegida(const QString& nombre,
                           std::vector<std::shared_ptr<const GuardiaRuta>> middlewaresExtra = {});

} // namespace nuvra
