#pragma once

#include "data/auth/auth_session.h"
#include "data/auth/perfil_usuario.h"
#include "marco/controlador.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AuthApiService;
class AuthSessionStore;
class AuthTokenProvider;

// El único que abre, restaura, valida y cierra la sesión del usuario, y la puerta de su
// perfil, su clave y su foto. Lo que la sesión arranca en otros módulos pasa por
// GanchosSesion.
class AuthRepository : public Servicio {
    Q_OBJECT
public:
    // Lo que manda el escritorio como origen del inicio de sesión.
    static inline const QString origenCliente = QStringLiteral("ESCRITORIO");
    static inline const QString mensajeSinSesion = QStringLiteral("Sesión no disponible");
    // Lo que ve quien inicia sesión cuando el servidor contesta sin token o sin usuario.
    static inline const QString mensajeLoginSinSesion =
        QStringLiteral("El servidor no devolvió una sesión válida. Intente de nuevo.");

    AuthRepository();

    // True mientras corre un cierre de sesión pedido por el usuario. Lo leen el
    // interceptor de sesión (no verifica la sesión a mitad del cierre) y la consola.
    static bool cerrandoSesion() { return cerrandoSesion_; }

    QCoro::Task<AuthSession> login(QString usuario, QString clave);
    QCoro::Task<> restaurarSesionSiExiste();
    QCoro::Task<bool> tieneSesionLocal();
    QCoro::Task<bool> validarSesionRemota();
    QCoro::Task<> sincronizarEmpresaTrasLogin();
    QCoro::Task<> iniciarMonitoreoGpsSiHaySesion();
    QCoro::Task<> cambiarGpsDesactivadoAdmin(bool desactivado);
    QCoro::Task<> logoutManual();
    QCoro::Task<> expulsarPorSesionInvalida();
    QCoro::Task<> cerrarSesionLocal();

    QCoro::Task<PerfilUsuario> obtenerPerfil();
    QCoro::Task<PerfilUsuario> actualizarPerfil(QString direccion, QString telefono);
    QCoro::Task<> cambiarClave(QString claveActual, QString claveNueva);
    QCoro::Task<PerfilUsuario> subirFotoPerfil(QString ruta);

private:
    // Los tres existen mientras exista el repositorio (se comprueba al crearlo); se buscan
    // en cada uso para que ninguna corrutina dependa de este objeto después de esperar.
    static AuthApiService& api_();
    static AuthSessionStore& store_();
    static AuthTokenProvider& tokens_();
    static void exigirSesion_(const QString& metodo, const QString& ruta);
    // Lo que arranca, sin esperar, una sesión abierta o validada.
    static void arrancarTareasDeSesion_(const std::optional<QString>& rolFallback);
    // Limpieza de la sesión y pantalla de inicio de sesión.
    static QCoro::Task<> irAlLogin_();
    static QCoro::Task<> detenerGps_();
    static QCoro::Task<> iniciarGps_();

    static inline bool cerrandoSesion_ = false;
};

} // namespace nuvra
