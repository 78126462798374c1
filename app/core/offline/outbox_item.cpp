/*
 * Decodes the text columns of an outbox row on demand, parsing the stored JSON again at each call:
 * payload() throws when it is not an object, while the display methods fall back to a default.
 */
#include "core/offline/outbox_item.h"

#include "core/offline/offline_comun.h"
#include "core/offline/tipo_operacion_sync.h"
#include "marco/json/json.h"

namespace nuvra {

Json OutboxItem::payload() const {
    auto j = json::parsear(payloadJson);
    if (!j || !j->is_object()) throw ErrorFormato("El payload de la fila del outbox no es un objeto JSON");
    return *j;
}

std::optional<QDateTime> OutboxItem::createdAt() const {
    return offline::leerIso(createdAtTexto);
}

QString OutboxItem::descripcion() const {
    auto j = json::parsear(payloadJson);
    // An unreadable payload becomes an empty object here, so a damaged row can still be listed.
    const Json datos = j && j->is_object() ? *j : Json::object();
    if (entityType == u"sync_op") {
        const QString etiqueta = TipoOperacionSync::etiqueta(op);
        const QString texto = json::leerTexto(datos, "descripcion").trimmed();
        return texto.isEmpty() ? etiqueta : etiqueta + QStringLiteral(" · ") + texto;
    }
    if (entityType == u"http") {
        const QString texto = json::leerTexto(datos, "descripcion").trimmed();
        if (!texto.isEmpty()) return texto;
        // With no description, op "POST" and ruta "/ventas" give "POST /ventas".
        return op + QLatin1Char(' ') + json::leerTexto(datos, "ruta");
    }
    return entityType + QLatin1Char('/') + op;
}

QList<Json> OutboxItem::conflictos() const {
    QList<Json> lista;
    if (!conflictosJson || conflictosJson->isEmpty()) return lista;
    auto j = json::parsear(*conflictosJson);
    if (!j || !j->is_array()) return lista;
    for (const auto& e : *j) {
        // Elements that aren't objects are skipped, so [{"a":1}, 5] yields one entry.
        if (e.is_object()) lista << e;
    }
    return lista;
}

} // namespace nuvra
