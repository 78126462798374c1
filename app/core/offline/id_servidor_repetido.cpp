/*
 * Detects when an id returned by the server already belongs to another local record of the same
 * type and words the reason for review. The lookup reads id_map, either in a given database or in
 * the registered open one, and motivoSiIdDeOtroLocal joins lookup and wording.
 */
#include "core/offline/id_servidor_repetido.h"

#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"

namespace nuvra {

std::optional<QString> otroLocalConServerId(OfflineDb& db, const QString& entityType, const QString& localId,
                                            qint64 serverId) {
    // An id below 1 is never looked up, so it cannot count as repeated.
    if (serverId < 1) return std::nullopt;
    return offline::textoOpcional(db.valor(
        QStringLiteral("SELECT localId FROM id_map WHERE entityType = ? AND serverId = ? AND localId <> ? "
                       "LIMIT 1"),
        {entityType, serverId, localId}));
}

std::optional<QString> otroLocalConServerId(const QString& entityType, const QString& localId,
                                            qint64 serverId) {
    auto* db = OfflineDb::abiertaEnRegistro();
    // Without an open database the answer is the same as when no other record has the id.
    if (!db) return std::nullopt;
    return otroLocalConServerId(*db, entityType, localId, serverId);
}

QString motivoIdServidorRepetido(const QString& entityType, qint64 serverId, const QString& folio) {
    QString cual;
    if (entityType == u"venta")
        cual = QStringLiteral("otra venta");
    else if (entityType == u"cliente")
        cual = QStringLiteral("otro cliente");
    else if (entityType == u"articulo")
        cual = QStringLiteral("otro artículo");
    else
        cual = QStringLiteral("otro registro");
    QString id = QString::number(serverId);
    // Id 7777 with folio " A12 " reads "7777 (folio A12)".
    if (!folio.trimmed().isEmpty()) id += QStringLiteral(" (folio ") + folio.trimmed() + QLatin1Char(')');
    // The two-argument arg() replaces both marks in one pass, so a "%2" inside the folio stays as
    // text.
    return QStringLiteral(
               u"El servidor contestó con el id %1, que en este equipo ya es de %2. No se juntaron; "
               u"revisa los dos en el servidor.")
        .arg(id, cual);
}

std::optional<QString> motivoSiIdDeOtroLocal(const QString& entityType, const QString& localId, qint64 serverId,
                                             const QString& folio) {
    if (!otroLocalConServerId(entityType, localId, serverId)) return std::nullopt;
    return motivoIdServidorRepetido(entityType, serverId, folio);
}

} // namespace nuvra
