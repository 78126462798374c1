#pragma once

#include "marco/http/cliente_http.h"
#include "marco/json/json_fwd.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct GpsBackgroundCredentials {
    QString token;
    // 0 o menos: sin empresa activa.
    qint64 idEmpresa = 0;
};

// Lo que contesta el servidor a un punto enviado por el trabajo de fondo.
struct EnvioColaGps {
    std::optional<QString> reportadoEn;
    bool historialInsertado = false;
    std::optional<QString> omitido;

    // El punto puede salir de la cola.
    bool ackCola() const;
};

// Un cliente del servidor sin los interceptores del programa (ni consola, ni cola sin conexión,
// ni reacción al 401): la dirección, los límites y las cuatro cabeceras del trabajo de fondo.
class ClienteFondoGps {
public:
    ClienteFondoGps(const QString& baseUrl, const GpsBackgroundCredentials& credenciales);
    QCoro::Task<RespuestaHttp> post(const QString& ruta, Json cuerpo);
    const CabecerasHttp& cabeceras() const { return cabeceras_; }
    const ClienteHttp& http() const { return cliente_; }

private:
    ClienteHttp cliente_;
    CabecerasHttp cabeceras_;
};

// El trabajo de fondo del GPS: una posición, su archivo y su envío, y la subida de la cola.
// El escritorio nunca lo programa; se puede llamar tal cual.
class BackgroundGpsUploader {
public:
    BackgroundGpsUploader() = delete;

    static QCoro::Task<bool> ejecutar(QString baseUrl, GpsBackgroundCredentials credenciales);

    static ClienteFondoGps crearCliente(const QString& baseUrl, const GpsBackgroundCredentials& credenciales);
    static QCoro::Task<std::optional<EnvioColaGps>> enviarPunto(ClienteFondoGps& cliente, Json punto);
    static QCoro::Task<> vaciarCola(ClienteFondoGps& cliente);
    static QCoro::Task<> vaciarCola(QString baseUrl, std::optional<GpsBackgroundCredentials> creds);
    // True cuando la ruta por lotes se hizo cargo de la cola.
    static QCoro::Task<bool> vaciarPorLote(ClienteFondoGps& cliente, Json puntos);

    // Quien sabe si el equipo tiene red (la aplicación lo pone); sin él, cuenta como con red.
    static void ponerSondeoRed(std::function<bool()> hayRed);
};

} // namespace nuvra
