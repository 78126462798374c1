/*
 * Reads a company and its invoicing settings from JSON and writes back the editable part. Small
 * local readers fix the rules for flags, texts and ids, and both fromJson methods rely on them.
 * Invoicing settings come from a nested "facturacion" object or, without one, from two top-level
 * members. Either way the series and payment form end up both in `facturacion` and in Empresa
 * itself, and toJson writes only the latter pair.
 */
#include "models/empresa.h"

#include "marco/json/json.h"

namespace nuvra {

namespace {

// Only a JSON boolean true counts; 1, "true", null and a missing member all give false.
bool esVerdadero(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && v->is_boolean() && v->get<bool>();
}

// Texto tal cual; null o ausente, "".
QString textoEmpresa(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v ? json::textoDe(*v) : QString();
}

// Trims before testing, so "  " yields the default and " B " yields "B".
QString recortadoOr(const Json& j, std::string_view clave, const QString& porOmision) {
    const QString t = textoEmpresa(j, clave).trimmed();
    return t.isEmpty() ? porOmision : t;
}

// Accepts ids sent as numbers or as text: "42" gives 42. Text that does not parse as a whole
// number, such as "abc" or "", gives nullopt rather than 0.
std::optional<qint64> idOpcional(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer() || v->is_number_unsigned() || v->is_number_float()) return json::aEntero(*v);
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

EmpresaFacturacionConfig EmpresaFacturacionConfig::fromJson(const Json& j) {
    EmpresaFacturacionConfig c;
    c.serieFactura = recortadoOr(j, "serieFactura", QStringLiteral("A"));
    c.formaPagoSatDefault = recortadoOr(j, "formaPagoSatDefault", QStringLiteral("03"));
    c.baseUrl = textoEmpresa(j, "baseUrl");
    c.ambiente = recortadoOr(j, "ambiente", QStringLiteral("produccion"));
    c.estaConfigurada = esVerdadero(j, "estaConfigurada");
    c.apiKeyEnmascarada = textoEmpresa(j, "apiKeyEnmascarada");
    c.signingSecretEnmascarado = textoEmpresa(j, "signingSecretEnmascarado");
    c.apiKeyDesdeBd = esVerdadero(j, "apiKeyDesdeBd");
    c.signingSecretDesdeBd = esVerdadero(j, "signingSecretDesdeBd");
    c.desdeFallbackBase = esVerdadero(j, "desdeFallbackBase");
    return c;
}

Empresa Empresa::fromJson(const Json& j) {
    Empresa e;
    e.idEmpresa = idOpcional(j, "idEmpresa");
    e.nombreEmpresa = textoEmpresa(j, "nombreEmpresa");
    e.direccionEmpresa = textoEmpresa(j, "direccionEmpresa");
    e.telefonoEmpresa = textoEmpresa(j, "telefonoEmpresa");
    e.emailEmpresa = textoEmpresa(j, "emailEmpresa");
    e.webEmpresa = textoEmpresa(j, "webEmpresa");
    e.idRecursoLogo = idOpcional(j, "idRecursoLogo");
    e.logoUrl = textoEmpresa(j, "logoUrl");
    e.bancoNormal = textoEmpresa(j, "bancoNormal");
    e.titularNormal = textoEmpresa(j, "titularNormal");
    e.clabeNormal = textoEmpresa(j, "clabeNormal");
    e.cuentaNormal = textoEmpresa(j, "cuentaNormal");
    e.rfcNormal = textoEmpresa(j, "rfcNormal");
    e.bancoFiscal = textoEmpresa(j, "bancoFiscal");
    e.titularFiscal = textoEmpresa(j, "titularFiscal");
    e.clabeFiscal = textoEmpresa(j, "clabeFiscal");
    e.cuentaFiscal = textoEmpresa(j, "cuentaFiscal");
    e.rfcFiscal = textoEmpresa(j, "rfcFiscal");
    const Json* fact = json::campo(j, "facturacion");
    // Anything but an object, null included, takes the fallback branch, where every other
    // invoicing setting keeps its default.
    if (fact && fact->is_object()) {
        e.facturacion = EmpresaFacturacionConfig::fromJson(*fact);
    } else {
        e.facturacion = EmpresaFacturacionConfig{};
        const QString serie = textoEmpresa(j, "serieFactura");
        const QString forma = textoEmpresa(j, "formaPagoSatDefault");
        // Here only an empty text is replaced; unlike recortadoOr, surrounding spaces are kept.
        e.facturacion.serieFactura = serie.isEmpty() ? QStringLiteral("A") : serie;
        e.facturacion.formaPagoSatDefault = forma.isEmpty() ? QStringLiteral("03") : forma;
    }
    // Copied after both branches so the two places agree on load. They are separate fields
    // afterwards: a change made only in `facturacion` does not reach toJson.
    e.serieFactura = e.facturacion.serieFactura;
    e.formaPagoSatDefault = e.facturacion.formaPagoSatDefault;
    e.esEmpresaBase = esVerdadero(j, "esEmpresaBase");
    return e;
}

Json Empresa::toJson() const {
    Json j = Json::object();
    // An empty id is left out of the object, whereas empty texts are still written as "".
    if (idEmpresa) j["idEmpresa"] = *idEmpresa;
    j["nombreEmpresa"] = nombreEmpresa;
    j["direccionEmpresa"] = direccionEmpresa;
    j["telefonoEmpresa"] = telefonoEmpresa;
    j["emailEmpresa"] = emailEmpresa;
    j["webEmpresa"] = webEmpresa;
    if (idRecursoLogo) j["idRecursoLogo"] = *idRecursoLogo;
    j["logoUrl"] = logoUrl;
    j["bancoNormal"] = bancoNormal;
    j["titularNormal"] = titularNormal;
    j["clabeNormal"] = clabeNormal;
    j["cuentaNormal"] = cuentaNormal;
    j["rfcNormal"] = rfcNormal;
    j["bancoFiscal"] = bancoFiscal;
    j["titularFiscal"] = titularFiscal;
    j["clabeFiscal"] = clabeFiscal;
    j["cuentaFiscal"] = cuentaFiscal;
    j["rfcFiscal"] = rfcFiscal;
    j["serieFactura"] = serieFactura;
    j["formaPagoSatDefault"] = formaPagoSatDefault;
    return j;
}

} // namespace nuvra
