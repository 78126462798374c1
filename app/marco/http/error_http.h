#pragma once

#include "marco/errores_globales.h"
#include "marco/http/peticion_http.h"
#include "marco/http/respuesta_http.h"

#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace nuvra {

// Las clases de fallo que distinguen los textos de error y las reglas de la cola offline.
enum class TipoErrorHttp {
    tiempoConexion,    // no se conectó ni envió la petición a tiempo
    tiempoEnvio,       // el envío del cuerpo se quedó callado demasiado
    tiempoRecepcion,   // la respuesta se quedó callada demasiado
    respuestaInvalida, // el servidor contestó con un estado no aceptado
    cancelado,         // lo canceló quien hizo la petición
    certificadoInvalido,
    errorConexion, // sin red, servidor caído, conexión rechazada o cortada
    desconocido,
};

// "tiempoConexion", "respuestaInvalida"…: el nombre con el que la consola muestra la clase.
QString nombreTipoErrorHttp(TipoErrorHttp tipo);

// Una petición fallida. Lleva la petición tal como salió (método, ruta dada, dirección
// completa, cabeceras, cuerpo y extra), la respuesta cuando la hubo, la causa interna
// (por ejemplo un OperacionGuardadaOffline puesto por un interceptor) y un mensaje.
// Copiarlo es barato: los datos se comparten.
class ErrorHttp : public std::runtime_error, public ConEstadoHttp {
public:
    ErrorHttp(TipoErrorHttp tipo, PeticionHttp peticion, QString mensaje = {},
              std::optional<RespuestaHttp> respuesta = std::nullopt, std::exception_ptr causa = nullptr);

    TipoErrorHttp tipo() const { return d_->tipo; }
    const PeticionHttp& peticion() const { return d_->peticion; }
    const QString& mensaje() const { return d_->mensaje; }
    std::exception_ptr causa() const { return d_->causa; }

    bool tieneRespuesta() const { return d_->respuesta.has_value(); }
    // nullptr cuando no hubo respuesta.
    const RespuestaHttp* respuesta() const { return d_->respuesta ? &*d_->respuesta : nullptr; }
    // Estado de la respuesta; 0 sin respuesta.
    int estadoHttp() const override { return d_->respuesta ? d_->respuesta->estado : 0; }

    bool esTiempoAgotado() const;

    // La causa como E, si es de ese tipo.
    template <class E> std::optional<E> causaComo() const {
        if (!d_->causa) return std::nullopt;
        try {
            std::rethrow_exception(d_->causa);
        } catch (const E& e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }

private:
    struct Datos {
        TipoErrorHttp tipo;
        PeticionHttp peticion;
        QString mensaje;
        std::optional<RespuestaHttp> respuesta;
        std::exception_ptr causa;
    };
    std::shared_ptr<const Datos> d_;
};

} // namespace nuvra
