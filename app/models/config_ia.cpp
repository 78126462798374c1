#include "models/config_ia.h"

#include "services/api_cliente_base.h"
#include "services/api_operaciones_comun.h"

#include <algorithm>

namespace nuvra {

namespace {
bool soloTrue(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && v->is_boolean() && v->get<bool>();
}
} // namespace

ConfigIaProveedor ConfigIaProveedor::fromJson(const Json& j) {
    ConfigIaProveedor p;
    p.proveedor = api::leerTextoPresente(j, "proveedor").value_or(QString());
    p.modelo = api::leerTextoPresente(j, "modelo").value_or(QString());
    p.activo = json::leerBool(j, "activo");
    p.orden = static_cast<int>(json::leerEntero(j, "orden"));
    p.datos = api::copiaObjeto(j);
    return p;
}

ConfigIa ConfigIa::fromJson(const Json& j) {
    ConfigIa c;
    const Json* lista = json::campo(j, "proveedores");
    if (lista && lista->is_array()) {
        for (const Json& e : *lista) {
            if (e.is_object()) c.proveedores.push_back(ConfigIaProveedor::fromJson(e));
        }
    }
    std::stable_sort(c.proveedores.begin(), c.proveedores.end(),
                     [](const auto& a, const auto& b) { return a.orden < b.orden; });
    c.cifradoDisponible = soloTrue(j, "cifradoDisponible");
    const Json* ocr = json::campo(j, "ocrLocalActivo");
    c.ocrLocalActivo = !(ocr && ocr->is_boolean() && !ocr->get<bool>());
    c.ocrLocalDisponible = soloTrue(j, "ocrLocalDisponible");
    const Json* t = json::campo(j, "timeoutMs");
    c.timeoutMs = t && t->is_number() ? static_cast<int>(t->get<double>()) : 25000;
    return c;
}

Json ConfigIaProveedorCambio::toJson() const {
    Json j{{"proveedor", proveedor}, {"modelo", modelo}, {"activo", activo}, {"orden", orden}};
    api::ponerTextoSiHay(j, "apiKey", apiKey);
    if (borrarLlave) j["borrarLlave"] = true;
    return j;
}

CuotaProveedorIa CuotaProveedorIa::fromJson(const Json& j) {
    CuotaProveedorIa c;
    c.proveedor = api::leerTextoPresente(j, "proveedor").value_or(QString());
    c.estado = api::leerTextoPresente(j, "estado").value_or(QString());
    c.mensaje = api::leerTextoPresente(j, "mensaje").value_or(QString());
    c.reiniciaEnTexto = api::leerTextoPresente(j, "reiniciaEnTexto").value_or(QString());
    c.metricas = api::objetosDeLista(api::miembroLista(j, "metricas", api::ElementoNoObjeto::omitir));
    return c;
}

ResultadoPruebaIa ResultadoPruebaIa::fromJson(const Json& j) {
    ResultadoPruebaIa r;
    r.ok = soloTrue(j, "ok");
    r.mensaje = api::leerTextoPresente(j, "mensaje").value_or(QString());
    return r;
}

} // namespace nuvra
