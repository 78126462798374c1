/*
 * Describes label rolls and finds them by code. A roll can be read from JSON, written back, shown
 * as text, compared and hashed. Lookup tries the caller's associations first and then a built-in
 * catalogue, whose entry is the same roll that serves as the default.
 */
#include "core/impresion/niimbot/niimbot_catalogo_rollos.h"

#include "core/impresion/config_etiqueta.h"
#include "marco/json/json.h"

#include <cmath>

namespace nuvra {

namespace {

// A missing key and a value of another type both give porOmision, so a damaged field does not
// spoil the rest of the roll.
double numeroRolloNiimbot(const Json& o, std::string_view clave, double porOmision) {
    const Json* v = json::campo(o, clave);
    return v && v->is_number() ? v->get<double>() : porOmision;
}

} // namespace

RolloNiimbot RolloNiimbot::fromJson(const Json& o) {
    RolloNiimbot r;
    const Json* nombre = json::campo(o, "nombre");
    r.nombre = nombre && nombre->is_string() ? json::textoDe(*nombre) : QString();
    r.anchoMm = numeroRolloNiimbot(o, "anchoMm", 12.5);
    r.banderaMm = numeroRolloNiimbot(o, "banderaMm", 74);
    // Without colaMm the roll is read as a plain label, not with the 35 mm tail of the factory
    // roll.
    r.colaMm = numeroRolloNiimbot(o, "colaMm", 0);
    // The fraction is dropped: 65.9 gives 65.
    if (const Json* e = json::campo(o, "etiquetas"); e && e->is_number()) r.etiquetas = int(e->get<double>());
    return r;
}

Json RolloNiimbot::toJson() const {
    Json j = Json::object();
    j["nombre"] = nombre;
    j["anchoMm"] = anchoMm;
    j["banderaMm"] = banderaMm;
    j["colaMm"] = colaMm;
    // An unknown count is left out instead of written as 0, so fromJson reads it back as unknown.
    if (etiquetas) j["etiquetas"] = *etiquetas;
    return j;
}

QString RolloNiimbot::medidaTexto() const {
    QString t = TamanoEtiqueta::mm(anchoMm) + QStringLiteral(" x ") + TamanoEtiqueta::mm(banderaMm);
    if (colaMm > 0) t += QStringLiteral(" + ") + TamanoEtiqueta::mm(colaMm);
    return t + QStringLiteral(" mm");
}

bool RolloNiimbot::operator==(const RolloNiimbot& o) const {
    return nombre == o.nombre && anchoMm == o.anchoMm && banderaMm == o.banderaMm && colaMm == o.colaMm;
}

// Must use the same fields as operator==: if etiquetas were added only here, equal rolls could get
// different hashes and a QHash would miss them.
size_t qHash(const RolloNiimbot& r, size_t semilla) {
    return qHashMulti(semilla, r.nombre, r.anchoMm, r.banderaMm, r.colaMm);
}

const RolloNiimbot& rolloNiimbotPorOmision() {
    static const RolloNiimbot rollo{QStringLiteral("T12.5*74+35 WHITE Cable"), 12.5, 74, 35, 65};
    return rollo;
}

const QHash<QString, RolloNiimbot>& catalogoRollosNiimbot() {
    static const QHash<QString, RolloNiimbot> catalogo{{QStringLiteral("6972842743787"), rolloNiimbotPorOmision()}};
    return catalogo;
}

std::optional<RolloNiimbot> buscarRolloNiimbot(const QString& codigo, const QHash<QString, RolloNiimbot>& asociados) {
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return std::nullopt;
    // The result is a copy, so it stays valid if asociados changes later.
    if (auto it = asociados.constFind(c); it != asociados.cend()) return *it;
    if (auto it = catalogoRollosNiimbot().constFind(c); it != catalogoRollosNiimbot().cend()) return *it;
    return std::nullopt;
}

} // namespace nuvra
