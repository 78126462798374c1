#pragma once

#include "data/auth/auth_session.h"
#include "data/auth/perfil_usuario.h"
#include "marco/controlador.h"
#include "marco/http/cliente_http.h"
#include "marco/json/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de las rutas de sesión bajo "/auth": inicio y cierre de sesión, el usuario
// actual, su perfil, su clave, su foto y sus preferencias. Los fallos del cliente HTTP
// llegan tal cual a quien llama.
class AuthApiService : public Servicio {
    Q_OBJECT
public:
    void onInit() override;

    QCoro::Task<AuthSession> login(QString usuario, QString clave, QString origenCliente);
    QCoro::Task<Json> me();
    QCoro::Task<PerfilUsuario> obtenerPerfil();
    QCoro::Task<PerfilUsuario> actualizarPerfil(QString direccion, QString telefono);
    QCoro::Task<> cambiarClave(QString claveActual, QString claveNueva);
    QCoro::Task<PerfilUsuario> subirFotoPerfil(QString ruta);
    QCoro::Task<Json> obtenerPreferenciasUsuario();
    QCoro::Task<> guardarPreferenciasUsuario(Json preferencias);
    // Cualquier estado menor que 500 cuenta como hecho, 401 incluido.
    QCoro::Task<> logout(QString token);

private:
    ClienteHttp& http_();
    ClienteHttp& httpSinRedirect_();
    void subirPreferenciasSiHaySesion_();

    // El de siempre, cuyos 401 arrancan la verificación de la sesión, y el del inicio y
    // cierre de sesión, que no la arranca. Cada uno se pone una sola vez, al iniciar.
    std::optional<ClienteHttp> dio_;
    std::optional<ClienteHttp> dioSinRedirectSesion_;
};

} // namespace nuvra
