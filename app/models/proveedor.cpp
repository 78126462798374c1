/*
 * Converts a supplier from and to JSON. Reading fills gaps with default values, and writing leaves
 * out the id, the RFC and the update date when they are empty.
 */
#include "models/proveedor.h"

#include "models/lectores_modelo.h"

namespace nuvra {

Proveedor Proveedor::fromJson(const Json& j) {
    Proveedor p;
    // Without this check a missing id would be indistinguishable from a real number; left empty,
    // it makes toJson omit the key, as a supplier not yet created needs.
    if (const Json* id = modelo::valor(j, "idProveedor")) p.idProveedor = json::aEntero(*id);
    p.nombreProveedor = json::leerTexto(j, "nombreProveedor");
    p.telefonoProveedor = json::leerTexto(j, "telefonoProveedor");
    p.direccionProveedor = json::leerTexto(j, "direccionProveedor");
    p.contactoProveedor = json::leerTexto(j, "contactoProveedor");
    p.deudaProveedor = json::leerDoble(j, "deudaProveedor");
    p.eliminadoProveedor = modelo::texto(j, "eliminadoProveedor", QStringLiteral("N"));
    p.rfcProveedor = modelo::textoOpcional(j, "rfcProveedor");
    // Tal como viene: sin pasarla a la hora local.
    p.lastUpdate = modelo::fechaHoraIso(j, "lastUpdate");
    return p;
}

Json Proveedor::toJson() const {
    Json j = Json::object();
    if (idProveedor) j["idProveedor"] = *idProveedor;
    j["nombreProveedor"] = nombreProveedor;
    j["telefonoProveedor"] = telefonoProveedor;
    j["direccionProveedor"] = direccionProveedor;
    j["contactoProveedor"] = contactoProveedor;
    j["deudaProveedor"] = deudaProveedor;
    // Written even for a visible supplier, so "N" goes out explicitly.
    j["eliminadoProveedor"] = eliminadoProveedor;
    if (rfcProveedor) j["rfcProveedor"] = *rfcProveedor;
    if (lastUpdate) j["lastUpdate"] = modelo::fechaHoraIsoTexto(*lastUpdate);
    return j;
}

} // namespace nuvra
