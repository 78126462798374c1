#include "models/precarga_compra.h"

#include "services/api_cliente_base.h"
#include "services/api_operaciones_comun.h"

namespace nuvra {

namespace {
QString textoPrecarga(const Json& j, std::string_view clave) {
    return api::leerTextoPresente(j, clave).value_or(QString());
}
Json valor(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v ? *v : Json();
}
} // namespace

ResultadoPrecargaCompra ResultadoPrecargaCompra::fromJson(const Json& j) {
    ResultadoPrecargaCompra r;
    r.motor = textoPrecarga(j, "motor");
    r.nombreMotor = api::leerTextoRecortado(j, "nombreMotor").value_or(r.motor);
    r.documento = api::miembroObjeto(j, "documento");
    r.proveedorSugerido = api::miembroObjeto(j, "proveedorSugerido");
    const Json duplicado = api::miembroObjeto(j, "duplicado");
    r.duplicadoPorUuid = valor(duplicado, "porUuid");
    r.duplicadoPorFolio = valor(duplicado, "porFolio");
    for (const Json& id : api::miembroLista(j, "idsRecursoDocumento", api::ElementoNoObjeto::omitir)) {
        if (auto n = json::aEntero(id); n && *n > 0) r.idsRecursoDocumento.push_back(*n);
    }
    r.lineas = api::objetosDeLista(api::miembroLista(j, "lineas", api::ElementoNoObjeto::omitir));
    r.advertencias = api::textosDeLista(api::miembroLista(j, "advertencias", api::ElementoNoObjeto::omitir));
    r.crudo = api::copiaObjeto(j);
    return r;
}

EstadoTrabajoPrecarga EstadoTrabajoPrecarga::fromJson(const Json& j) {
    EstadoTrabajoPrecarga e;
    e.estado = textoPrecarga(j, "estado");
    e.mensajeEstado = textoPrecarga(j, "mensajeEstado");
    e.errorMsg = textoPrecarga(j, "errorMsg");
    const Json* lineas = json::campo(j, "lineas");
    if (e.estado == QStringLiteral("listo") && lineas && !lineas->is_null())
        e.resultado = ResultadoPrecargaCompra::fromJson(j);
    return e;
}

Json AliasPrecargaLinea::toJson() const {
    return Json{{"codigo", codigo},
                {"descripcion", descripcion},
                {"idArticulo", idArticulo},
                {"unidadProveedor", unidadProveedor},
                {"factorConversion", factorConversion}};
}

} // namespace nuvra
