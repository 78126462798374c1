#pragma once

#include "marco/http/cliente_http.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La verificación de la sesión tras un 401: pregunta una vez a "/auth/me" y cierra la
// sesión solo si el servidor vuelve a contestar 401. Una sola verificación a la vez; los
// 401 que llegan mientras corre pasan sin otra.
class AuthSesionExpiradaHandler {
public:
    static QCoro::Task<> manejar();
    // True salvo que el servidor conteste 401: un servidor caído o lento nunca cierra la
    // sesión.
    static QCoro::Task<bool> sesionSigueVigenteEnApi();
    static bool debeIgnorarRuta(const QString& ruta);

    static bool verificando() { return verificando_; }

private:
    static ClienteHttp& obtenerDioVerificacion_();
    static inline bool verificando_ = false;
};

} // namespace nuvra
