#include "data/auth/auth_session_store.h"

#include "core/diagnostics/app_console_service.h"
#include "core/offline/contexto_offline.h"
#include "data/auth/auth_token_provider.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/almacen_seguro.h"
#include "marco/registro.h"

namespace nuvra {

namespace {

void ponerEnMemoria(const std::optional<QString>& token) {
    if (auto* p = buscarSiExiste<AuthTokenProvider>()) p->establecerTokenEnMemoria(token);
}

} // namespace

AuthSessionStore::AuthSessionStore() {
    // Las filas que guarda la capa sin conexión llevan el usuario con sesión; se busca en
    // el registro en cada consulta, así no queda ligada a esta instancia.
    ContextoOffline::ponerConsultaUsuario([]() -> qint64 {
        auto* store = buscarSiExiste<AuthSessionStore>();
        if (!store) return 0;
        try {
            const auto datos = store->datosUsuarioRecord();
            return datos ? datos->idUsuario : 0;
        } catch (...) {
            return 0;
        }
    });
    // El token es el primer secreto que el programa guarda; si el equipo no tiene almacén
    // seguro, quien lea la consola debe saber por qué la sesión no sobrevive al cierre.
    AlmacenSeguro::ponerAvisoSoloMemoria([](const QString& detalle) {
        if (auto* consola = buscarSiExiste<AppConsoleService>()) {
            consola->registrarWarning(
                QStringLiteral("Este equipo no tiene almacén seguro: la sesión se guarda solo en memoria y "
                               "habrá que iniciarla de nuevo al volver a abrir el programa. (%1)")
                    .arg(detalle),
                QStringLiteral("Sesión"));
        }
    });
}

QCoro::Task<> AuthSessionStore::guardarSesion(SesionParaGuardar sesion) {
    auto tarea = AlmacenSeguro::actual().escribir(claveTokenSeguro, sesion.token);
    co_await std::move(tarea);
    ponerEnMemoria(sesion.token);
    auto& prefs = AlmacenPreferencias::actual();
    prefs.ponerTexto(claveUsuarioNombre, sesion.usuario);
    prefs.ponerEntero(claveUsuarioId, sesion.idUsuario);
    const QString rol = sesion.rol.trimmed().toUpper();
    if (!rol.isEmpty()) prefs.ponerTexto(claveUsuarioRol, rol);
    prefs.quitar(claveTokenAntiguo);
}

QCoro::Task<std::optional<QString>> AuthSessionStore::leerTokenSesion() {
    if (auto* p = buscarSiExiste<AuthTokenProvider>()) {
        const auto t = p->token.value();
        if (t && !t->isEmpty()) co_return t;
    }

    auto tarea = AlmacenSeguro::actual().leer(claveTokenSeguro);
    auto seguro = co_await std::move(tarea);
    auto& prefs = AlmacenPreferencias::actual();
    if (seguro && !seguro->isEmpty()) {
        // Un token en claro que quedó de otra versión sobra cuando ya está el seguro.
        if (prefs.contiene(claveTokenAntiguo)) prefs.quitar(claveTokenAntiguo);
        ponerEnMemoria(seguro);
        co_return seguro;
    }

    const auto antiguo = prefs.texto(claveTokenAntiguo);
    if (antiguo && !antiguo->isEmpty()) {
        auto tarea = AlmacenSeguro::actual().escribir(claveTokenSeguro, *antiguo);
        co_await std::move(tarea);
        AlmacenPreferencias::actual().quitar(claveTokenAntiguo);
        ponerEnMemoria(antiguo);
        co_return antiguo;
    }
    co_return std::nullopt;
}

QCoro::Task<> AuthSessionStore::limpiarSesion() {
    auto tarea = AlmacenSeguro::actual().quitar(claveTokenSeguro);
    co_await std::move(tarea);
    ponerEnMemoria(std::nullopt);
    auto& prefs = AlmacenPreferencias::actual();
    prefs.quitar(claveTokenAntiguo);
    prefs.quitar(claveUsuarioNombre);
    prefs.quitar(claveUsuarioId);
    prefs.quitar(claveUsuarioRol);
}

std::optional<DatosUsuarioGuardado> AuthSessionStore::datosUsuarioRecord() const {
    const auto& prefs = AlmacenPreferencias::actual();
    const auto nombre = prefs.texto(claveUsuarioNombre);
    if (!nombre || nombre->isEmpty()) return std::nullopt;
    return DatosUsuarioGuardado{prefs.entero(claveUsuarioId).value_or(0), *nombre};
}

std::optional<QVariantList> AuthSessionStore::datosUsuarioLista() const {
    const auto d = datosUsuarioRecord();
    if (!d) return std::nullopt;
    return QVariantList{d->idUsuario, d->nickname};
}

std::optional<QString> AuthSessionStore::leerRolUsuario() const {
    return AlmacenPreferencias::actual().texto(claveUsuarioRol);
}

void AuthSessionStore::guardarRolUsuario(const QString& rol) {
    AlmacenPreferencias::actual().ponerTexto(claveUsuarioRol, rol.trimmed().toUpper());
}

std::optional<QString> AuthSessionStore::getNicknameUsuario() const {
    return AlmacenPreferencias::actual().texto(claveUsuarioNombre);
}

} // namespace nuvra
