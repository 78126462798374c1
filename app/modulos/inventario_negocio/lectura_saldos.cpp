/*
 * Turns loosely typed JSON values into numbers and text without reporting failures. Numbers are
 * used directly, anything else goes through its text form, and text that does not parse becomes 0.
 */
#include "modulos/inventario_negocio/lectura_saldos.h"

#include <cmath>

namespace nuvra {

namespace {

QString comoTextoSaldo(const Json& v) {
    if (v.is_null()) return QStringLiteral("null");
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(v.dump());
}

} // namespace

double numeroSaldo(const Json& v) {
    if (v.is_number()) {
        const double d = v.get<double>();
        return std::isfinite(d) ? d : 0;
    }
    bool ok = false;
    // Spaces around the text are ignored, so " 12.5 " gives 12.5; "nan" parses but is not finite,
    // so it gives 0.
    const double d = comoTextoSaldo(v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

qint64 enteroSaldo(const Json& v) {
    // Integers skip the double path, which would lose digits above 2^53.
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number()) {
        const double d = v.get<double>();
        return std::isfinite(d) ? qint64(std::trunc(d)) : 0;
    }
    bool ok = false;
    const qint64 n = comoTextoSaldo(v).trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

// The result points into objeto or at the shared static null, so objeto must outlive it.
const Json& valorSaldo(const Json& objeto, const char* clave) {
    static const Json nulo;
    if (!objeto.is_object()) return nulo;
    const auto it = objeto.find(clave);
    return it == objeto.end() ? nulo : *it;
}

QString textoSaldo(const Json& objeto, const char* clave) {
    const Json& v = valorSaldo(objeto, clave);
    if (v.is_null()) return {};
    return comoTextoSaldo(v);
}

} // namespace nuvra
