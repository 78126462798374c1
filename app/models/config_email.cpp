/*
 * Reads and writes the mail channel settings as JSON, completing a missing address with a default
 * shared by the whole process. ponerBaseUrlPredeterminada must run before desdeMapa for that
 * default to count. Each ConfigEmail keeps its own copy, so later changes do not reach it.
 */
#include "models/config_email.h"

#include "marco/json/json.h"
#include "services/api_operaciones_comun.h"

namespace nuvra {

namespace {
// Returns a reference so that the setter and the getter work on the same string, created on first
// use.
QString& baseUrlDespliegue() {
    static QString url;
    return url;
}
} // namespace

void ConfigEmail::ponerBaseUrlPredeterminada(const QString& url) {
    baseUrlDespliegue() = url;
}

QString ConfigEmail::baseUrlPredeterminada() {
    return baseUrlDespliegue();
}

ConfigEmail ConfigEmail::desdeMapa(const Json& j) {
    ConfigEmail c;
    c.baseUrl = api::leerTextoPresente(j, "baseUrl").value_or(baseUrlPredeterminada());
    c.apiKey = api::leerTextoPresente(j, "apiKey").value_or(QString());
    c.userEmail = api::leerTextoPresente(j, "userEmail").value_or(QString());
    c.fromName = api::leerTextoPresente(j, "fromName").value_or(QString());
    const Json* a = json::campo(j, "activo");
    // Active means true, the number 1 or exactly the text "1"; 2 or "true" leave it off. aMapa
    // writes a real boolean.
    c.activo = a && ((a->is_boolean() && a->get<bool>()) || (a->is_number() && a->get<double>() == 1.0) ||
                     (a->is_string() && json::textoDe(*a) == QStringLiteral("1")));
    c.plantillaBienvenida = api::leerTextoPresente(j, "plantillaBienvenida").value_or(QStringLiteral("bienvenida"));
    c.plantillaOtp = api::leerTextoPresente(j, "plantillaOtp").value_or(QStringLiteral("otp_login"));
    return c;
}

Json ConfigEmail::aMapa() const {
    return Json{{"baseUrl", baseUrl},       {"apiKey", apiKey},
                {"userEmail", userEmail},   {"fromName", fromName},
                {"activo", activo},         {"plantillaBienvenida", plantillaBienvenida},
                {"plantillaOtp", plantillaOtp}};
}

} // namespace nuvra
