#include "models/articulos_listado_paginado.h"

#include "core/diagnostics/app_console_service.h"

#include "models/lectores_modelo.h"

namespace nuvra {

const ArticulosConteosStock ArticulosConteosStock::ceros{};

ArticulosConteosStock ArticulosConteosStock::fromJson(const Json& j) {
    ArticulosConteosStock c;
    c.todos = modelo::enteroNumeroExigido(j, "todos").value_or(0);
    c.agotados = modelo::enteroNumeroExigido(j, "agotados").value_or(0);
    c.negativos = modelo::enteroNumeroExigido(j, "negativos").value_or(0);
    c.bajos = modelo::enteroNumeroExigido(j, "bajos").value_or(0);
    c.satError = modelo::enteroNumeroExigido(j, "satError").value_or(0);
    c.sinCosto = modelo::enteroNumeroExigido(j, "sinCosto").value_or(0);
    return c;
}

ArticulosListadoPaginado ArticulosListadoPaginado::fromJson(const Json& j, const LectorArticulo& leer) {
    // Cada fila la mide el lector del artículo; aquí, lo demás de la página.
    json::exigirPaginaCuerda(j, {"items"});
    ArticulosListadoPaginado p;
    qsizetype invalidos = 0;
    if (const Json* items = json::campo(j, "items"); items && items->is_array()) {
        for (const Json& e : *items) {
            if (!e.is_object()) continue;
            // Una fila fuera de los límites de cordura se omite; las demás de la página siguen.
            try {
                p.items.push_back(leer(e));
            } catch (const RegistroInvalido&) {
                ++invalidos;
            }
        }
    }
    anotarRegistrosOmitidos(invalidos, QStringLiteral("artículos"));
    const Json* conteos = json::campo(j, "conteos");
    p.conteos = (conteos && conteos->is_object()) ? ArticulosConteosStock::fromJson(*conteos)
                                                  : ArticulosConteosStock::ceros;
    p.total = modelo::enteroNumeroExigido(j, "total").value_or(p.items.size());
    // Se validan como los demás aunque no se guarden.
    modelo::numeroExigido(j, "pagina");
    modelo::numeroExigido(j, "limite");
    p.totalPaginas = modelo::enteroNumeroExigido(j, "totalPaginas").value_or(1);
    return p;
}

} // namespace nuvra
