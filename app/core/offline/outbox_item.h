#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Una fila del outbox tal como se leyó. No lleva estado: las listas ya vienen filtradas
// por estado desde la base.
struct OutboxItem {
    qint64 id = 0;
    QString entityType;
    QString localId;
    QString op;
    QString payloadJson;
    qint64 intentos = 0;
    std::optional<QString> error;
    std::optional<QString> opUuid;
    std::optional<qint64> idEmpresa;
    std::optional<QString> fechaCliente;
    std::optional<QString> conflictosJson;
    // Quién la hizo; sin valor en filas guardadas antes de anotarlo.
    std::optional<qint64> idUsuario;
    // Como se guardó; createdAt() la lee. Leer la hora local de miles de filas al listar
    // costaría más que la propia consulta, y casi nadie la mira.
    QString createdAtTexto;

    // La hora de creación; nullopt si el texto guardado no se entiende.
    std::optional<QDateTime> createdAt() const;

    // El payload como objeto JSON; lanza ErrorFormato si no lo es.
    Json payload() const;
    bool esSyncOp() const { return entityType == u"sync_op"; }
    // Lo que las pantallas muestran de la fila.
    QString descripcion() const;
    // Los objetos de conflicto que el servidor devolvió; nunca falla.
    QList<Json> conflictos() const;
};

} // namespace nuvra
