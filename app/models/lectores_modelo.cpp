/*
 * Gives the model classes one set of JSON field readers with different degrees of strictness. The
 * strict and tolerant integer readers return nothing for what they can't read, while the ones
 * ending in Exigido throw ErrorFormato on a wrong type. Most go through valor, which makes a
 * missing key and a null look the same to them.
 */
#include "models/lectores_modelo.h"
#include "marco/entero_acotado.h"

#include <cmath>

namespace nuvra::modelo {

const Json* valor(const Json& objeto, std::string_view clave) {
    const Json* v = json::campo(objeto, clave);
    return (v && !v->is_null()) ? v : nullptr;
}

QString texto(const Json& objeto, std::string_view clave, const QString& porOmision) {
    const Json* v = valor(objeto, clave);
    return v ? json::textoDe(*v) : porOmision;
}

std::optional<QString> textoOpcional(const Json& objeto, std::string_view clave) {
    const Json* v = valor(objeto, clave);
    if (!v) return std::nullopt;
    return json::textoDe(*v);
}

std::optional<qint64> enteroEstricto(const Json* v) {
    // This overload can be given the raw result of a key lookup, so it checks for both an absent
    // key and a null.
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<qint64> enteroEstricto(const Json& objeto, std::string_view clave) {
    return enteroEstricto(json::campo(objeto, clave));
}

std::optional<qint64> enteroTolerante(const Json& objeto, std::string_view clave) {
    const Json* v = valor(objeto, clave);
    // Reals are handled before enteroEstricto, which would read them as text and reject them. NaN
    // and infinity have no integer to truncate to and give nothing.
    if (v && v->is_number_float()) {
        const double d = v->get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return enteroAcotado<qint64>(std::trunc(d));
    }
    return enteroEstricto(v);
}

std::optional<double> numeroExigido(const Json& objeto, std::string_view clave) {
    const Json* v = valor(objeto, clave);
    if (!v) return std::nullopt;
    if (!v->is_number()) throw ErrorFormato("Campo " + std::string(clave) + ": se esperaba un número");
    return v->get<double>();
}

std::optional<qint64> enteroNumeroExigido(const Json& objeto, std::string_view clave) {
    const Json* v = valor(objeto, clave);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
    // The value is known to be present here, so numeroExigido either returns a number or throws,
    // and d can be dereferenced without a check.
    const auto d = numeroExigido(objeto, clave);
    if (!std::isfinite(*d)) throw ErrorFormato("Campo " + std::string(clave) + ": número no finito");
    // Truncation goes toward zero: 7.9 gives 7 and -7.9 gives -7.
    return enteroAcotado<qint64>(std::trunc(*d));
}

std::optional<QDateTime> fechaHoraIso(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    return fechaHoraDeTexto(json::textoDe(*v));
}

std::optional<QDateTime> fechaHoraDeTexto(const QString& texto) {
    // json::leerFechaHora reads a key of an object, so the bare text is wrapped in a one-key
    // object to reuse it.
    const Json envoltura{{"v", texto}};
    auto d = json::leerFechaHora(envoltura, "v");
    if (!d) return std::nullopt;
    // "2025-04-07T23:00:00-06:00" becomes 05:00 UTC on April 8, so the calendar day can change. A
    // local value is returned as it is.
    if (d->timeSpec() == Qt::OffsetFromUTC || d->timeSpec() == Qt::TimeZone) return d->toUTC();
    return d;
}

std::optional<QDateTime> fechaHoraIso(const Json& objeto, std::string_view clave) {
    return fechaHoraIso(json::campo(objeto, clave));
}

QString fechaHoraIsoTexto(const QDateTime& momento) {
    const QString base = momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // A local value gets no mark, which fechaHoraDeTexto reads back as local time.
    return momento.timeSpec() == Qt::UTC ? base + QLatin1Char('Z') : base;
}

} // namespace nuvra::modelo
