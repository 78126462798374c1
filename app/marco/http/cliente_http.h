#pragma once

#include "marco/http/error_http.h"
#include "marco/http/interceptor_http.h"
#include "marco/http/peticion_http.h"
#include "marco/http/respuesta_http.h"

#include <QString>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace nuvra {

struct OpcionesClienteHttp {
    QString urlBase;
    // Cero o menos: sin límite.
    std::chrono::milliseconds limiteConexion{0};
    std::chrono::milliseconds limiteRecepcion{0};
    // Silencio máximo mientras sube el cuerpo; cero, el mismo que el de recepción.
    std::chrono::milliseconds limiteEnvio{0};
    // Plazo de cada petición entera; cero, el que se deduce de los límites (ver abajo).
    std::chrono::milliseconds limiteTotal{0};
};

// Los textos de los fallos que el cliente arma sin que el servidor haya dicho nada útil. Van
// también como cuerpo de texto de la respuesta del fallo, que es lo que el usuario ve.
QString textoRedireccionNoSeguida();
QString textoRespuestaDemasiadoGrande();

// Cliente HTTP de la aplicación: dirección base, límites de tiempo y una cadena ordenada
// de interceptores sobre el QNetworkAccessManager del hilo de la interfaz.
//
// Los límites se miden así:
// - conexión: desde que sale la petición hasta que sus cabeceras quedaron enviadas (o
//   llegó algo de la respuesta). Abarca la espera de un canal libre, la resolución del
//   nombre, la conexión TCP y el saludo TLS;
// - envío: el silencio más largo mientras sube el cuerpo (Qt guarda en su búfer lo que el
//   sistema aún no acepta, así que cuenta el avance que Qt informa);
// - recepción: el silencio más largo desde que la petición terminó de subir hasta que la
//   respuesta termina de llegar; cada trozo recibido vuelve a contar desde cero.
// Son temporizadores propios y no el límite de transferencia de Qt, que corre desde el
// arranque mezclando conexión y recepción y no dice cuál de los dos se agotó.
// - total: desde que sale la petición hasta que termina su respuesta, redirecciones
//   incluidas. Sin uno dado, la suma de conexión, recepción y (con cuerpo) envío; para
//   archivos (formulario, cuerpo o respuesta en bytes, salvo un JSON ya escrito) diez veces
//   eso y al menos diez minutos. Sin ningún límite, sin plazo. Agotarlo es un fallo `tiempoRecepcion`.
//
// Una respuesta con más bytes que el límite de la petición (por su Content-Length o al
// contarlos mientras llegan) se corta y falla `respuestaInvalida` con
// textoRespuestaDemasiadoGrande(); lo leído se suelta en el acto.
//
// Todo estado fuera de lo aceptado por la petición (por omisión, fuera de 2xx) es un
// ErrorHttp `respuestaInvalida` con la respuesta decodificada. Las cookies no se guardan
// ni se mandan solas.
class ClienteHttp {
public:
    explicit ClienteHttp(OpcionesClienteHttp opciones = {});

    const OpcionesClienteHttp& opciones() const { return opciones_; }
    void agregarInterceptor(std::shared_ptr<InterceptorHttp> interceptor);
    const std::vector<std::shared_ptr<InterceptorHttp>>& interceptores() const { return interceptores_; }

    // Pasa la petición por la cadena y la red. Devuelve la respuesta o lanza ErrorHttp.
    // El cliente puede destruirse con peticiones en curso: cada una se lleva su copia de
    // la configuración y de la cadena.
    [[nodiscard]] QCoro::Task<RespuestaHttp> enviar(PeticionHttp peticion);

    [[nodiscard]] QCoro::Task<RespuestaHttp> get(const QString& ruta, Json consulta = Json::object());
    [[nodiscard]] QCoro::Task<RespuestaHttp> head(const QString& ruta);
    [[nodiscard]] QCoro::Task<RespuestaHttp> post(const QString& ruta, CuerpoHttp cuerpo = {});
    [[nodiscard]] QCoro::Task<RespuestaHttp> put(const QString& ruta, CuerpoHttp cuerpo = {});
    [[nodiscard]] QCoro::Task<RespuestaHttp> patch(const QString& ruta, CuerpoHttp cuerpo = {});
    [[nodiscard]] QCoro::Task<RespuestaHttp> eliminar(const QString& ruta, CuerpoHttp cuerpo = {});

private:
    OpcionesClienteHttp opciones_;
    std::vector<std::shared_ptr<InterceptorHttp>> interceptores_;
};

} // namespace nuvra
