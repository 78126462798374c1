#pragma once

#include "marco/json/json.h"
#include "marco/resultado.h"

#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace nuvra {

// Cómo terminó un intento de escribir un documento de venta.
enum class ResultadoIntentoDocumento {
    // Quedó guardado (en el servidor o en el equipo).
    guardado,
    // El servidor contestó que no: un intento nuevo es otra petición.
    contestado,
    // No se sabe si el servidor lo escribió: se agotó el tiempo, se cortó la conexión o
    // el servidor falló (5xx) quizá después de escribir.
    incierto,
};

// Hecho es guardado; lo que quedó guardado en el equipo para subir después, también.
template <class T> ResultadoIntentoDocumento clasificarIntentoDocumento(const Resultado<T>& desenlace);
// Lo que no se guardó: en duda, o contestado.
ResultadoIntentoDocumento clasificarFalloIntentoDocumento(const std::exception_ptr& fallo);

template <class T> ResultadoIntentoDocumento clasificarIntentoDocumento(const Resultado<T>& desenlace) {
    if (desenlace.ok() || desenlace.guardado()) return ResultadoIntentoDocumento::guardado;
    return clasificarFalloIntentoDocumento(desenlace.fallo());
}

// Las claves de un documento mientras se intenta escribir: la "Idempotency-Key" y el UUID
// del alta y la clave de la confirmación de cada cotización. Se hacen en el primer intento
// y se vuelven a dar en cada reintento del mismo documento (la misma firma) tras un
// intento de resultado incierto: así el servidor reconoce el reintento y no hace una
// segunda venta. Un cambio del documento, un intento contestado o uno guardado hacen
// claves nuevas.
class ClavesIntentoDocumento {
public:
    using FabricaClave = std::function<QString()>;

    struct Alta {
        QString idempotencyKey;
        QString uuid;
    };

    // Empieza un intento del documento con esa firma.
    void empezar(const QString& firma);
    Alta alta(const FabricaClave& nuevaClave, const std::function<QString()>& nuevoUuid);
    QString confirmar(qint64 idCotizacion, const FabricaClave& nuevaClave);
    // Con incierto las claves se quedan para el reintento; con lo demás se olvidan.
    void concluir(ResultadoIntentoDocumento resultado);
    void olvidar();

    bool hayPendiente() const { return firma_.has_value(); }

    // Para guardarlas junto al borrador mientras el intento está en duda.
    Json toJson() const;
    static ClavesIntentoDocumento fromJson(const Json& j);

private:
    std::optional<QString> firma_;
    std::optional<Alta> alta_;
    QHash<qint64, QString> confirmaciones_;
};

} // namespace nuvra
