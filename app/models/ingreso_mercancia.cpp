#include "models/ingreso_mercancia.h"

#include "services/api_cliente_base.h"
#include "services/api_operaciones_comun.h"

#include <cmath>

namespace nuvra {

namespace {

Json cantidadJson(double cantidad) {
    if (std::isfinite(cantidad) && cantidad == std::trunc(cantidad)) return static_cast<qint64>(cantidad);
    return std::round(cantidad * 1000.0) / 1000.0;
}

QString textoIngreso(const Json& j, std::string_view clave) {
    return api::leerTextoPresente(j, clave).value_or(QString());
}

// Lo que el detalle de un ingreso y su renglón en la lista leen igual.
template <class Ingreso> void leerEncabezado(Ingreso& r, const Json& j) {
    r.idIngresoMercancia = json::leerEntero(j, "idIngresoMercancia");
    r.nombreProveedor = textoIngreso(j, "nombreProveedor");
    r.referencia = textoIngreso(j, "referencia");
    r.totalPiezas = json::leerDoble(j, "totalPiezas");
    r.totalCosto = json::leerDoble(j, "totalCosto");
}

} // namespace

Json IngresoMercanciaPayload::toJson() const {
    Json lista = Json::array();
    for (const auto& l : lineas) {
        lista.push_back(Json{{"idArticulo", l.idArticulo},
                             {"cantidad", cantidadJson(l.cantidad)},
                             {"costoCompraUnitario", l.costoCompraUnitario},
                             {"notaLinea", l.notaLinea}});
    }
    Json j{{"idProveedor", idProveedor},
           {"referencia", referencia},
           {"observaciones", observaciones},
           {"fechaIngreso", fechaIngreso.toString(Qt::ISODate)},
           {"lineas", std::move(lista)}};
    api::ponerTextoSiHay(j, "folioProveedor", folioProveedor);
    api::ponerTextoSiHay(j, "uuidCfdi", uuidCfdi);
    if (aCredito) j["aCredito"] = true;
    if (!idsRecursoDocumento.isEmpty()) {
        Json ids = Json::array();
        for (qint64 id : idsRecursoDocumento)
            ids.push_back(id);
        j["idsRecursoDocumento"] = std::move(ids);
    }
    return j;
}

IngresoMercanciaDetalleLinea IngresoMercanciaDetalleLinea::fromJson(const Json& j) {
    IngresoMercanciaDetalleLinea l;
    l.idArticulo = json::leerEntero(j, "idArticulo");
    l.nombreArticulo = textoIngreso(j, "nombreArticulo");
    l.sku = textoIngreso(j, "sku");
    l.cantidad = json::leerDoble(j, "cantidad");
    l.costoCompraUnitario = json::leerDoble(j, "costoCompraUnitario");
    l.notaLinea = textoIngreso(j, "notaLinea");
    return l;
}

IngresoMercanciaDetalle IngresoMercanciaDetalle::fromJson(const Json& j) {
    IngresoMercanciaDetalle d;
    leerEncabezado(d, j);
    d.observaciones = textoIngreso(j, "observaciones");
    d.fechaIngreso = json::leerFechaHora(j, "fechaIngreso");
    for (const Json& e : api::miembroLista(j, "lineas", api::ElementoNoObjeto::omitir)) {
        if (e.is_object()) d.lineas.push_back(IngresoMercanciaDetalleLinea::fromJson(e));
    }
    d.folioProveedor = textoIngreso(j, "folioProveedor");
    d.uuidCfdi = textoIngreso(j, "uuidCfdi");
    const Json* c = json::campo(j, "aCredito");
    d.aCredito = c && c->is_boolean() && c->get<bool>();
    d.montoCredito = json::leerDoble(j, "montoCredito");
    d.documentos = api::objetosDeLista(api::miembroLista(j, "documentos", api::ElementoNoObjeto::omitir));
    return d;
}

IngresoMercanciaResumenItem IngresoMercanciaResumenItem::fromJson(const Json& j) {
    IngresoMercanciaResumenItem r;
    leerEncabezado(r, j);
    r.fechaIngreso = textoIngreso(j, "fechaIngreso");
    return r;
}

} // namespace nuvra
