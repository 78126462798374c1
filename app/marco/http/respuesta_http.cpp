/*
 * Holds the out-of-line readers and builders of an HTTP response: a reader returns the body only
 * as the kind asked for, and bytes() converts text or JSON on demand.
 */
#include "marco/http/respuesta_http.h"

namespace nuvra {

const Json& RespuestaHttp::json() const {
    // Static because json() returns a reference, so the fallback null must outlive the call.
    static const Json nulo;
    if (const auto* j = std::get_if<Json>(&cuerpo)) return *j;
    return nulo;
}

QString RespuestaHttp::texto() const {
    if (const auto* t = std::get_if<QString>(&cuerpo)) return *t;
    return {};
}

QByteArray RespuestaHttp::bytes() const {
    if (const auto* b = std::get_if<QByteArray>(&cuerpo)) return *b;
    if (const auto* t = std::get_if<QString>(&cuerpo)) return t->toUtf8();
    if (const auto* j = std::get_if<Json>(&cuerpo)) return json::aBytes(*j);
    return {};
}

RespuestaHttp RespuestaHttp::conJson(int estado, Json cuerpo) {
    RespuestaHttp r;
    r.estado = estado;
    r.cuerpo = std::move(cuerpo);
    return r;
}

RespuestaHttp RespuestaHttp::conTexto(int estado, QString cuerpo) {
    RespuestaHttp r;
    r.estado = estado;
    r.cuerpo = std::move(cuerpo);
    return r;
}

} // namespace nuvra
