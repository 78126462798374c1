/*
 * Turns a failed upload into a FallaSync whose class tells the sync passes whether the row waits
 * or is charged an attempt. An exception_ptr is rethrown to recover its type; HTTP errors go on to
 * the status checks, where the waiting statuses also pick up the Retry-After delay and a 409 is
 * examined for a request still running. The last functions word the messages for the user.
 */
#include "core/offline/falla_sync.h"

#include "core/formato/formato_hora.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/errores_offline.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/reloj.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>

namespace nuvra {

namespace {

// El 409 de una clave que el servidor aún procesa: lo dice su código o, en el protocolo de
// sincronización, un mensaje con "en proceso".
bool peticionEnCurso(const ErrorHttp& error) {
    if (const RespuestaHttp* r = error.respuesta(); r && r->esJson() && r->json().is_object()) {
        const Json& cuerpo = r->json();
        QString codigo = json::leerTexto(cuerpo, "codigo");
        // The nested error object is consulted only when the top level gives no codigo, so a
        // top-level code wins.
        if (const Json* e = json::campo(cuerpo, "error"); codigo.isEmpty() && e && e->is_object())
            codigo = json::leerTexto(*e, "codigo");
        if (codigo == u"idempotency_in_progress") return true;
    }
    return mensajeDesdeDio(error).contains(QStringLiteral("en proceso"));
}

} // namespace

FallaSync clasificarFallaSync(const ErrorHttp& error) {
    if (!error.tieneRespuesta()) return {ClaseFallaSync::sinRespuesta, 0};
    const int estado = error.estadoHttp();
    if (estado == 401) return {ClaseFallaSync::sesion, estado};
    if (estado == 426) return {ClaseFallaSync::version, estado};
    if (estado == 403) return {ClaseFallaSync::sinPermiso, estado};
    if (servidorAusente(estado) || estado == 408 || estado == 429) {
        FallaSync f{ClaseFallaSync::esperar, estado};
        // respuesta() can be dereferenced because errors without a response have already returned
        // above.
        if (const auto valor = error.respuesta()->cabeceras.buscar(QStringLiteral("Retry-After")))
            f.esperaPedida = esperaDeRetryAfter(*valor, ahora());
        return f;
    }
    return {ClaseFallaSync::respuesta, estado, estado == 409 && peticionEnCurso(error)};
}

FallaSync clasificarFallaSync(std::exception_ptr fallo) {
    try {
        if (fallo) std::rethrow_exception(fallo);
    } catch (const ErrorHttp& e) {
        return clasificarFallaSync(e);
    } catch (const ErrorConflictoOffline&) {
        return {ClaseFallaSync::conflicto, 0};
    } catch (...) {
    }
    // A null pointer or an unrecognised exception ends here as otra with estado 0, which counts as
    // an attempt.
    return {};
}

std::optional<std::chrono::seconds> esperaDeRetryAfter(const QString& valor, const QDateTime& ahora) {
    const QString t = valor.trimmed();
    if (t.isEmpty()) return std::nullopt;
    qint64 segundos = -1;
    bool esNumero = false;
    const qint64 n = t.toLongLong(&esNumero);
    if (esNumero) {
        if (n < 0) return std::nullopt;
        segundos = n;
    } else {
        // La fecha de HTTP (IMF-fixdate); las formas viejas que aún se ven también son RFC 2822.
        QDateTime fecha = QLocale::c().toDateTime(t, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
        // The quoted 'GMT' is matched as plain text, so the result is taken as local time;
        // relabelling it UTC keeps the clock reading, or secsTo would be off by the local offset.
        if (fecha.isValid()) fecha.setTimeZone(QTimeZone::utc());
        else fecha = QDateTime::fromString(t, Qt::RFC2822Date);
        if (!fecha.isValid()) return std::nullopt;
        segundos = std::max<qint64>(0, ahora.secsTo(fecha));
    }
    // "7200" comes back as 3600 seconds, and a date already past as 0.
    return std::chrono::seconds(std::min(segundos, esperaPedidaMaximaSegundos));
}

QString mensajeEsperaServidor(const QDateTime& reintento) {
    return QStringLiteral(u"El servidor pidió esperar; se reintentará a las ") + horaAmPmDe(reintento);
}

QString mensajeSinPermisoSync() {
    return QStringLiteral(u"No tiene permiso para esta operación");
}

} // namespace nuvra
