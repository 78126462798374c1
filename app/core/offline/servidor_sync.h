#pragma once

#include "core/offline/zona_sin_cola_http.h"
#include "marco/json/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El resultado del servidor para una operación subida.
struct ResultadoOperacionSync {
    QString opUuid;
    // "ok", "reintentar"; cualquier otro valor es un rechazo.
    QString estado;
    std::optional<qint64> status;
    // Id en el servidor del registro que la operación creó o tocó.
    std::optional<qint64> idEntidad;
    // La respuesta del servidor para la operación (en ventas trae "folio").
    std::optional<Json> respuesta;
    QList<Json> conflictos;
    bool requiereRevision = false;
    std::optional<QString> motivoRevision;
    std::optional<QString> error;

    // La lee el cliente de sincronización, que es quien recibe la respuesta.
    static ResultadoOperacionSync fromJson(const Json& j);
};

// Las llamadas al servicio de sincronización del servidor que hacen el motor (la subida de
// las operaciones tipadas) y la descarga del catálogo (las páginas incrementales). Las pone
// el cliente de sincronización al registrarse y buscan al registrado en cada llamada. Sin
// cliente registrado las operaciones tipadas esperan en la cola y la descarga lee las
// listas completas.
struct ServidorSync {
    // ¿Está registrado el cliente? Vacío: no lo está.
    std::function<bool()> registrado;
    // Sin empresa, la petición lleva la activa (si hay). Cada operación va ya escrita como
    // objeto JSON (json::aBytes): el motor las escribe en otro hilo mientras el lote anterior
    // está en el servidor.
    std::function<QCoro::Task<QList<ResultadoOperacionSync>>(std::optional<qint64> idEmpresa,
                                                            QList<QByteArray> operaciones, qint64 pendientes)>
        push;
    // Con empresa, la página es de esa empresa aunque la activa cambie mientras tanto.
    std::function<QCoro::Task<Json>(QString entidad, QString desde, qint64 desdeId,
                                    std::optional<qint64> idEmpresa, ZonaSinColaHttp zona)>
        pull;

    bool disponible() const { return registrado && registrado(); }

    static ServidorSync& actual() {
        static ServidorSync s;
        return s;
    }
};

} // namespace nuvra
