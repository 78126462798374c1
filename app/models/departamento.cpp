/*
 * Converts a Departamento from and to JSON. The optional id and date are written only when they
 * hold a value, so the output leaves those keys out instead of sending null.
 */
#include "models/departamento.h"

#include "models/lectores_modelo.h"

namespace nuvra {

Departamento Departamento::fromJson(const Json& j) {
    Departamento d;
    d.idDepartamento = modelo::enteroTolerante(j, "idDepartamento");
    d.nombreDepartamento = modelo::texto(j, "nombreDepartamento");
    // A missing mark reads as "N", matching the member's initial value.
    d.eliminado = modelo::texto(j, "eliminado", QStringLiteral("N"));
    d.lastUpdate = modelo::fechaHoraIso(j, "lastUpdate");
    return d;
}

Json Departamento::toJson() const {
    Json j = Json::object();
    if (idDepartamento) j["idDepartamento"] = *idDepartamento;
    j["nombreDepartamento"] = nombreDepartamento;
    j["eliminado"] = eliminado;
    if (lastUpdate) j["lastUpdate"] = modelo::fechaHoraIsoTexto(*lastUpdate);
    return j;
}

} // namespace nuvra
