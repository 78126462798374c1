#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

namespace nuvra {

class OfflineDb;

// Un alta subida que el servidor contestó con un id que el equipo ya tiene ligado a otro
// registro suyo del mismo tipo (dos ventas sin red que vuelven las dos como la 7777). Ligarla
// también juntaría en silencio dos registros distintos; queda hecha y marcada para revisión.
class ErrorIdServidorRepetido : public std::runtime_error {
public:
    explicit ErrorIdServidorRepetido(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString())
        , mensaje_(mensaje) {}

    const QString& mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// El otro registro local de ese tipo que ya tiene ese id del servidor; nada si no lo hay (o
// si el id es del mismo registro, como en una subida repetida).
std::optional<QString> otroLocalConServerId(OfflineDb& db, const QString& entityType, const QString& localId,
                                            qint64 serverId);
std::optional<QString> otroLocalConServerId(const QString& entityType, const QString& localId,
                                            qint64 serverId);

// El motivo de revisión que queda en la fila; con el folio cuando el servidor lo dio.
QString motivoIdServidorRepetido(const QString& entityType, qint64 serverId, const QString& folio = {});

} // namespace nuvra
