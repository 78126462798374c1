#pragma once

#include <QString>
#include <optional>

namespace nuvra {

class OfflineDb;

// El otro registro local de ese tipo que ya tiene ese id del servidor; nada si no lo hay (o
// si el id es del mismo registro, como en una subida repetida).
std::optional<QString> otroLocalConServerId(OfflineDb& db, const QString& entityType, const QString& localId,
                                            qint64 serverId);
std::optional<QString> otroLocalConServerId(const QString& entityType, const QString& localId,
                                            qint64 serverId);

// El motivo de revisión que queda en la fila; con el folio cuando el servidor lo dio.
QString motivoIdServidorRepetido(const QString& entityType, qint64 serverId, const QString& folio = {});

// Un alta subida que el servidor contestó con un id que el equipo ya tiene ligado a otro
// registro suyo del mismo tipo (dos ventas sin red que vuelven las dos como la 7777). Ligarla
// también juntaría en silencio dos registros distintos: el motivo para dejarla hecha y marcada
// para revisión. Nada si el id no es de otro.
std::optional<QString> motivoSiIdDeOtroLocal(const QString& entityType, const QString& localId, qint64 serverId,
                                             const QString& folio = {});

} // namespace nuvra
