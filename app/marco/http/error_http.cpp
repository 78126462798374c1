/*
 * Gives each failure class its printable name and builds ErrorHttp, whose text for what() and
 * shared read-only data are both fixed in the constructor.
 */
#include "marco/http/error_http.h"

namespace nuvra {

QString nombreTipoErrorHttp(TipoErrorHttp tipo) {
    switch (tipo) {
    case TipoErrorHttp::tiempoConexion:
        return QStringLiteral("tiempoConexion");
    case TipoErrorHttp::tiempoEnvio:
        return QStringLiteral("tiempoEnvio");
    case TipoErrorHttp::tiempoRecepcion:
        return QStringLiteral("tiempoRecepcion");
    case TipoErrorHttp::respuestaInvalida:
        return QStringLiteral("respuestaInvalida");
    case TipoErrorHttp::cancelado:
        return QStringLiteral("cancelado");
    case TipoErrorHttp::certificadoInvalido:
        return QStringLiteral("certificadoInvalido");
    case TipoErrorHttp::errorConexion:
        return QStringLiteral("errorConexion");
    case TipoErrorHttp::desconocido:
        // Leaves the switch for the final return, so a value outside the enumerators also gets
        // "desconocido".
        break;
    }
    return QStringLiteral("desconocido");
}

namespace {
// An empty message falls back to the class name: tiempoEnvio gives "Error HTTP (tiempoEnvio)".
std::string textoWhat(TipoErrorHttp tipo, const QString& mensaje) {
    return (mensaje.isEmpty() ? QStringLiteral("Error HTTP (%1)").arg(nombreTipoErrorHttp(tipo)) : mensaje)
        .toStdString();
}
} // namespace

// The base is initialised before d_, so textoWhat reads the message before it is moved into Datos;
// copies of the error then share that one const block.
ErrorHttp::ErrorHttp(TipoErrorHttp tipo, PeticionHttp peticion, QString mensaje,
                     std::optional<RespuestaHttp> respuesta, std::exception_ptr causa)
    : std::runtime_error(textoWhat(tipo, mensaje))
    , d_(std::make_shared<const Datos>(
          Datos{tipo, std::move(peticion), std::move(mensaje), std::move(respuesta), std::move(causa)})) {}

bool ErrorHttp::esTiempoAgotado() const {
    return d_->tipo == TipoErrorHttp::tiempoConexion || d_->tipo == TipoErrorHttp::tiempoEnvio ||
           d_->tipo == TipoErrorHttp::tiempoRecepcion;
}

} // namespace nuvra
