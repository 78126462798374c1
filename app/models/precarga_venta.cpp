/*
 * Reads and writes cart templates and their lines as JSON. PrecargaVenta::fromJson builds each
 * line through PrecargaItem::fromJson, so a number of the wrong type in one line makes the whole
 * template fail. Ids that did not arrive stay empty and are left out again when writing, instead
 * of going out as 0.
 */
#include "models/precarga_venta.h"

#include "models/lectores_modelo.h"

namespace nuvra {

// Works on a copy. An empty field in Cambios keeps the current value, while a present one replaces
// it even when it is 0 or blank text.
PrecargaItem PrecargaItem::copyWith(const Cambios& c) const {
    PrecargaItem p = *this;
    if (c.cantidad) p.cantidad = *c.cantidad;
    if (c.nombreLinea) p.nombreLinea = *c.nombreLinea;
    if (c.orden) p.orden = *c.orden;
    if (c.precioUnitario) p.precioUnitario = *c.precioUnitario;
    return p;
}

PrecargaItem PrecargaItem::fromJson(const Json& j) {
    PrecargaItem p;
    p.idPrecargaItem = modelo::enteroNumeroExigido(j, "idPrecargaItem");
    p.idPrecarga = modelo::enteroNumeroExigido(j, "idPrecarga");
    p.idArticulo = modelo::enteroNumeroExigido(j, "idArticulo").value_or(0);
    p.cantidad = modelo::numeroExigido(j, "cantidad").value_or(0);
    p.precioUnitario = modelo::numeroExigido(j, "precioUnitario").value_or(0);
    p.nombreLinea = modelo::texto(j, "nombreLinea");
    p.orden = modelo::enteroNumeroExigido(j, "orden").value_or(0);
    return p;
}

Json PrecargaItem::toJson() const {
    Json j = Json::object();
    if (idPrecargaItem) j["idPrecargaItem"] = *idPrecargaItem;
    if (idPrecarga) j["idPrecarga"] = *idPrecarga;
    j["idArticulo"] = idArticulo;
    j["cantidad"] = cantidad;
    j["precioUnitario"] = precioUnitario;
    j["nombreLinea"] = nombreLinea;
    j["orden"] = orden;
    return j;
}

PrecargaVenta PrecargaVenta::fromJson(const Json& j) {
    PrecargaVenta p;
    p.idPrecarga = modelo::enteroNumeroExigido(j, "idPrecarga");
    p.idEmpresa = modelo::enteroNumeroExigido(j, "idEmpresa");
    p.nombrePrecarga = modelo::texto(j, "nombrePrecarga");
    p.notas = modelo::texto(j, "notas");
    p.eliminado = modelo::texto(j, "eliminado", QStringLiteral("N"));
    // An items value that is not a list leaves the template without lines, and elements that are
    // not objects are skipped.
    if (const Json* items = json::campo(j, "items"); items && items->is_array()) {
        for (const Json& e : *items) {
            if (e.is_object()) p.items.push_back(PrecargaItem::fromJson(e));
        }
    }
    // Has to come after the loop: without totalItems, the count is that of the lines kept. Three
    // elements with one null among them give 2.
    p.totalItems = modelo::enteroNumeroExigido(j, "totalItems").value_or(p.items.size());
    return p;
}

Json PrecargaVenta::toJson() const {
    Json j = Json::object();
    if (idPrecarga) j["idPrecarga"] = *idPrecarga;
    if (idEmpresa) j["idEmpresa"] = *idEmpresa;
    j["nombrePrecarga"] = nombrePrecarga;
    j["notas"] = notas;
    Json lista = Json::array();
    for (const PrecargaItem& i : items)
        lista.push_back(i.toJson());
    j["items"] = std::move(lista);
    return j;
}

} // namespace nuvra
