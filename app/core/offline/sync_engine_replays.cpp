// Las fotos de un artículo entre la fila guardada sin red y la caché: lo que la repetición
// del alta o del cambio manda como imagen.
#include "core/offline/sync_engine.h"

namespace nuvra {

std::optional<QString> SyncEngine::urlRemotaONull(const Json& valor) {
    if (valor.is_null()) return std::nullopt;
    const QString t = json::textoDe(valor).trimmed();
    if (t.startsWith(QStringLiteral("http://")) || t.startsWith(QStringLiteral("https://"))) return t;
    return std::nullopt;
}

Json SyncEngine::fusionarArticuloOutboxYCache(const Json& payload, const Json& fila) {
    Json datos = fila.is_object() ? fila : Json::object();
    if (payload.is_object()) {
        // Top-level keys of the payload replace those of the cached row whole; nested objects are
        // not merged.
        for (auto it = payload.begin(); it != payload.end(); ++it)
            datos[it.key()] = it.value();
    }
    if (!fila.is_object()) return datos;
    for (const char* k : {"imagenUrl", "imagenUrl2", "imagenUrl3"}) {
        const Json* enCache = json::campo(fila, k);
        if (!enCache || enCache->is_null() || !urlRemotaONull(*enCache)) continue;
        const Json* enPayload = json::campo(payload, k);
        // A payload photo that is null, absent or a local path must not hide the remote URL
        // already cached.
        if (!enPayload || !urlRemotaONull(*enPayload)) datos[k] = *enCache;
    }
    for (const char* k : {"idRecursoImagen", "idRecursoImagen2", "idRecursoImagen3"}) {
        const Json* enCache = json::campo(fila, k);
        if (!enCache || enCache->is_null()) continue;
        const auto c = json::aEntero(*enCache);
        if (!c || *c < 1) continue;
        const auto p = json::leerEnteroOpcional(payload, k);
        // With 7 cached, a payload of 0 or no id gives 7, while a payload of 9 stays 9.
        if (!p || *p <= 0) datos[k] = *c;
    }
    return datos;
}

} // namespace nuvra
