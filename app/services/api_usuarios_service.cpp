/*
 * Lists, creates and edits the users of the business through HTTP calls under /usuarios. Each
 * method builds a JSON body or query, sends it with dio() and suspends until the answer arrives;
 * those that return a single user read it through usuarioDe. The two requests that carry a
 * password, creation and reset, first pass through conClaveSinCola. The methods keep no state
 * between calls, so they need no order among themselves.
 */
#include "services/api_usuarios_service.h"

#include "core/offline/zona_sin_cola_http.h"
#include "services/api_operaciones_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

UsuarioAdmin usuarioDe(const RespuestaHttp& r) {
    return json::leerRegistro<UsuarioAdmin>(api::objetoDe(r));
}

QString rutaUsuario(qint64 id) {
    return QStringLiteral("/usuarios/") + api::segmento(id);
}

// A missing value becomes JSON null, so its key still appears in the body. A present but empty
// text is passed on as it is, not turned into null.
Json opcional(const std::optional<QString>& v) {
    return v ? Json(*v) : Json();
}

// Una contraseña nunca espera en la cola sin conexión.
PeticionHttp conClaveSinCola(PeticionHttp p, const QString& idempotencyKey) {
    // Header and mark are put on the by-value p, so callers must send the request returned here.
    p.cabeceras.poner(QStringLiteral("Idempotency-Key"), idempotencyKey);
    ZonaSinColaHttp::activa().marcar(p);
    return p;
}

} // namespace

ApiUsuariosService::ApiUsuariosService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<UsuarioAdmin>> ApiUsuariosService::listarUsuarios(std::optional<QString> busqueda,
                                                                    bool incluirInactivos) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirInactivos);
    api::ponerTextoSiHay(consulta, "q", busqueda);
    auto tarea = dio().get(QStringLiteral("/usuarios"), std::move(consulta));
    const RespuestaHttp r = co_await std::move(tarea);
    // No body and a JSON null both mean no users and give an empty list. json() is read only once
    // esJson() has held; a body that is plain text falls through to the next check and throws
    // ErrorFormato.
    if (r.vacio() || (r.esJson() && r.json().is_null())) co_return QList<UsuarioAdmin>{};
    if (!r.esJson()) throw ErrorFormato("La lista de usuarios no es una lista JSON");
    co_return api::leerLista<UsuarioAdmin>(r.json(), &UsuarioAdmin::fromJson, api::ElementoNoObjeto::fallar);
}

QCoro::Task<UsuarioAdmin> ApiUsuariosService::crearUsuario(QString usuario, QString clave, QString rol,
                                                           QString idempotencyKey, DatosUsuarioNuevo datos) {
    Json cuerpo{{"usuario", usuario}, {"clave", clave}, {"rol", rol}};
    api::ponerTextoSiHay(cuerpo, "nombreCompleto", datos.nombreCompleto);
    api::ponerTextoSiHay(cuerpo, "telefono", datos.telefono);
    api::ponerTextoSiHay(cuerpo, "direccion", datos.direccion);
    api::ponerTextoSiHay(cuerpo, "email", datos.email);
    api::ponerTextoSiHay(cuerpo, "cedulaProfesional", datos.cedulaProfesional);
    PeticionHttp p =
        conClaveSinCola(PeticionHttp::post(QStringLiteral("/usuarios"), std::move(cuerpo)), idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return usuarioDe(co_await std::move(tarea));
}

QCoro::Task<UsuarioAdmin> ApiUsuariosService::actualizarUsuario(qint64 idUsuario, CambiosUsuario c) {
    // All six keys go every time, unlike in crearUsuario. A caller that leaves telefono unset
    // sends "telefono": null rather than leaving the key out.
    const Json cuerpo{{"nombreCompleto", opcional(c.nombreCompleto)},
                      {"telefono", opcional(c.telefono)},
                      {"direccion", opcional(c.direccion)},
                      {"email", opcional(c.email)},
                      {"cedulaProfesional", opcional(c.cedulaProfesional)},
                      {"rol", c.rol}};
    auto tarea = dio().put(rutaUsuario(idUsuario), cuerpo);
    co_return usuarioDe(co_await std::move(tarea));
}

QCoro::Task<UsuarioAdmin> ApiUsuariosService::cambiarRol(qint64 idUsuario, QString rol) {
    const Json cuerpo{{"rol", rol}};
    auto tarea = dio().patch(rutaUsuario(idUsuario) + QStringLiteral("/rol"), cuerpo);
    co_return usuarioDe(co_await std::move(tarea));
}

QCoro::Task<UsuarioAdmin> ApiUsuariosService::cambiarActivo(qint64 idUsuario, bool activo) {
    const Json cuerpo{{"activo", json::banderaSN(activo)}};
    auto tarea = dio().patch(rutaUsuario(idUsuario) + QStringLiteral("/activo"), cuerpo);
    co_return usuarioDe(co_await std::move(tarea));
}

QCoro::Task<> ApiUsuariosService::restablecerClave(QString claveNueva, qint64 idUsuario, QString idempotencyKey) {
    Json cuerpo{{"claveNueva", claveNueva}};
    PeticionHttp p = conClaveSinCola(
        PeticionHttp::post(rutaUsuario(idUsuario) + QStringLiteral("/restablecer-clave"), std::move(cuerpo)),
        idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    // The answer's content is ignored, so an empty one is fine; an exception from the send still
    // reaches the caller.
    co_await std::move(tarea);
}

} // namespace nuvra
