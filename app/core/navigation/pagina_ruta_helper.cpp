#include "core/navigation/pagina_ruta_helper.h"

#include "core/navigation/auth_middleware.h"

namespace nuvra {

PaginaRuta paginaPublica(const QString& nombre) {
    PaginaRuta p;
    p.nombre = nombre;
    return p;
}

PaginaRuta paginaProtegida(const QString& nombre,
                           std::vector<std::shared_ptr<const GuardiaRuta>> middlewaresExtra) {
    PaginaRuta p;
    p.nombre = nombre;
    p.guardias.push_back(std::make_shared<AuthMiddleware>());
    for (auto& g : middlewaresExtra)
        p.guardias.push_back(std::move(g));
    return p;
}

} // namespace nuvra
