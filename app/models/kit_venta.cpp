/*
 * Reads and writes sale kits, their items and the component snapshots. Reading a kit reads its
 * items on the way, and an ErrorFormato raised by a number of the wrong type in one item passes up
 * and stops the whole kit. Missing or null numbers are accepted and become 0 or an empty id.
 * Writing leaves out what the object itself doesn't hold or what is only for display, so a written
 * kit does not read back identical in every field.
 */
#include "models/kit_venta.h"

#include "models/lectores_modelo.h"

namespace nuvra {

namespace {

// T needs a static fromJson that takes a Json. A missing key or a value that is not a list gives
// an empty result, and entries that are not objects are skipped; exceptions from T::fromJson are
// not caught.
template <class T> QList<T> listaDe(const Json& j, std::string_view clave) {
    QList<T> salida;
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_array()) return salida;
    for (const Json& e : *v) {
        if (e.is_object()) salida.push_back(T::fromJson(e));
    }
    return salida;
}

} // namespace

KitItem KitItem::copyWith(const Cambios& c) const {
    KitItem k = *this;
    // A field changes only when its optional holds a value, so 0 or an empty text is a real change
    // and not "leave as is". The ids can't be changed this way.
    if (c.cantidad) k.cantidad = *c.cantidad;
    if (c.costoUnitario) k.costoUnitario = *c.costoUnitario;
    if (c.nombreArticulo) k.nombreArticulo = *c.nombreArticulo;
    if (c.orden) k.orden = *c.orden;
    if (c.skuArticulo) k.skuArticulo = *c.skuArticulo;
    if (c.skuProveedorArticulo) k.skuProveedorArticulo = *c.skuProveedorArticulo;
    return k;
}

KitItem KitItem::fromJson(const Json& j) {
    KitItem k;
    k.idKitItem = modelo::enteroNumeroExigido(j, "idKitItem");
    k.idKit = modelo::enteroNumeroExigido(j, "idKit");
    k.idArticulo = modelo::enteroNumeroExigido(j, "idArticulo").value_or(0);
    k.cantidad = modelo::numeroExigido(j, "cantidad").value_or(0);
    k.costoUnitario = modelo::numeroExigido(j, "costoUnitario").value_or(0);
    k.orden = modelo::enteroNumeroExigido(j, "orden").value_or(0);
    k.nombreArticulo = modelo::texto(j, "nombreArticulo");
    k.skuArticulo = modelo::texto(j, "skuArticulo");
    k.skuProveedorArticulo = modelo::texto(j, "skuProveedorArticulo");
    return k;
}

Json KitItem::toJson() const {
    Json j = Json::object();
    if (idKitItem) j["idKitItem"] = *idKitItem;
    if (idKit) j["idKit"] = *idKit;
    j["idArticulo"] = idArticulo;
    j["cantidad"] = cantidad;
    j["costoUnitario"] = costoUnitario;
    j["orden"] = orden;
    return j;
}

KitComponenteSnapshot KitComponenteSnapshot::fromJson(const Json& j) {
    KitComponenteSnapshot s;
    s.cantidad = modelo::numeroExigido(j, "cantidad").value_or(0);
    s.nombre = modelo::texto(j, "nombre");
    s.sku = modelo::texto(j, "sku");
    return s;
}

Json KitComponenteSnapshot::toJson() const {
    Json j{{"cantidad", cantidad}, {"nombre", nombre}};
    // A blank sku is left out and any other is written without its outer spaces, leaving the
    // member untouched.
    const QString s = sku.trimmed();
    if (!s.isEmpty()) j["sku"] = s;
    return j;
}

KitVenta KitVenta::fromJson(const Json& j) {
    KitVenta k;
    k.idKit = modelo::enteroNumeroExigido(j, "idKit");
    k.idEmpresa = modelo::enteroNumeroExigido(j, "idEmpresa");
    k.nombreKit = modelo::texto(j, "nombreKit");
    k.sku = modelo::texto(j, "sku");
    k.skuProveedor = modelo::texto(j, "skuProveedor");
    k.claveProdServ = modelo::texto(j, "claveProdServ");
    // The default covers only a missing or null key; any other value replaces it, an empty text
    // included.
    k.claveUnidad = modelo::texto(j, "claveUnidad", QStringLiteral("H87"));
    k.objetoImp = modelo::texto(j, "objetoImp", QStringLiteral("02"));
    k.precioVenta = modelo::numeroExigido(j, "precioVenta").value_or(0);
    k.descripcionCotizacion = modelo::texto(j, "descripcionCotizacion");
    const auto componentes = modelo::textoOpcional(j, "descripcionComponentes");
    // Blank text becomes an empty optional, which makes toJson leave the key out. Other text is
    // kept untrimmed.
    if (componentes && !componentes->trimmed().isEmpty()) k.descripcionComponentes = componentes;
    k.lineaFactura = modelo::texto(j, "lineaFactura");
    k.notas = modelo::texto(j, "notas");
    k.eliminado = modelo::texto(j, "eliminado", QStringLiteral("N"));
    k.items = listaDe<KitItem>(j, "items");
    // This must come after items is filled, because their count is the fallback: three items read
    // and no "totalItems" give 3. When the key holds a number, that number wins even if it differs
    // from the list length.
    k.totalItems = modelo::enteroNumeroExigido(j, "totalItems").value_or(k.items.size());
    return k;
}

Json KitVenta::toJson() const {
    Json j = Json::object();
    if (idKit) j["idKit"] = *idKit;
    if (idEmpresa) j["idEmpresa"] = *idEmpresa;
    j["nombreKit"] = nombreKit;
    j["sku"] = sku;
    j["skuProveedor"] = skuProveedor;
    j["claveProdServ"] = claveProdServ;
    j["claveUnidad"] = claveUnidad;
    j["objetoImp"] = objetoImp;
    j["precioVenta"] = precioVenta;
    j["descripcionCotizacion"] = descripcionCotizacion;
    if (descripcionComponentes) j["descripcionComponentes"] = *descripcionComponentes;
    const QString linea = lineaFactura.trimmed();
    if (!linea.isEmpty()) j["lineaFactura"] = linea;
    j["notas"] = notas;
    // The list is written even with no items, as an empty array.
    Json lista = Json::array();
    for (const KitItem& i : items)
        lista.push_back(i.toJson());
    j["items"] = std::move(lista);
    return j;
}

} // namespace nuvra
