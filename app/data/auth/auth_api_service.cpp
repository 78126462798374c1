#include "data/auth/auth_api_service.h"

#include "config/api_config.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/registro.h"

#include <QPointer>
#include <stdexcept>

namespace nuvra {

using namespace std::chrono_literals;

namespace {

// Las respuestas de sesión son objetos; un cuerpo vacío cuenta como objeto vacío.
Json objetoDe(const RespuestaHttp& r) {
    if (r.vacio()) return Json::object();
    if (r.esJson()) {
        if (r.json().is_object()) return r.json();
        if (r.json().is_null()) return Json::object();
    }
    if (r.esTexto() && r.texto().trimmed().isEmpty()) return Json::object();
    throw ErrorFormato("La respuesta del servidor no es un objeto JSON");
}

Json usuarioDe(const Json& respuesta) {
    const Json* u = json::campo(respuesta, "usuario");
    if (!u || u->is_null()) return Json::object();
    if (!u->is_object())
        throw ErrorFormato("La respuesta del perfil no es válida: \"usuario\" no es un objeto");
    return *u;
}

PerfilUsuario perfilDe(const RespuestaHttp& r) {
    return PerfilUsuario::fromUsuarioJson(usuarioDe(objetoDe(r)));
}

QCoro::Task<> subirSinAvisar(QPointer<AuthApiService> api, Json preferencias) {
    if (!api) co_return;
    try {
        auto tarea = api->guardarPreferenciasUsuario(std::move(preferencias));
        co_await std::move(tarea);
    } catch (...) {
        // La siguiente modificación vuelve a subir el objeto entero.
    }
}

} // namespace

void AuthApiService::onInit() {
    if (dio_ || dioSinRedirectSesion_) throw std::logic_error("AuthApiService ya se había iniciado");
    dio_.emplace(crearClienteDioApi(15s, 15s));
    dioSinRedirectSesion_.emplace(crearClienteDioApi(15s, 15s, {.reaccionarSesionExpirada = false}));
    if (auto* ajustes = buscarSiExiste<AppSettingsService>()) {
        connect(ajustes, &AppSettingsService::subidaPreferenciasSolicitada, this,
                &AuthApiService::subirPreferenciasSiHaySesion_);
    }
}

ClienteHttp& AuthApiService::http_() {
    if (!dio_) throw std::logic_error("AuthApiService sin iniciar");
    return *dio_;
}

ClienteHttp& AuthApiService::httpSinRedirect_() {
    if (!dioSinRedirectSesion_) throw std::logic_error("AuthApiService sin iniciar");
    return *dioSinRedirectSesion_;
}

void AuthApiService::subirPreferenciasSiHaySesion_() {
    const auto* proveedor = buscarSiExiste<AuthTokenProvider>();
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    if (!proveedor || !proveedor->tieneToken() || !ajustes) return;
    lanzar(subirSinAvisar(this, ajustes->serializarPreferenciasUsuario()), QStringLiteral("Preferencias"));
}

QCoro::Task<AuthSession> AuthApiService::login(QString usuario, QString clave, QString origenCliente) {
    Json cuerpo = Json::object();
    cuerpo["usuario"] = usuario;
    cuerpo["clave"] = clave;
    if (!origenCliente.isEmpty()) cuerpo["origenCliente"] = origenCliente;
    auto tarea = httpSinRedirect_().post(QStringLiteral("/auth/login"), std::move(cuerpo));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return json::leerRegistro<AuthSession>(objetoDe(r));
}

QCoro::Task<Json> AuthApiService::me() {
    auto tarea = http_().get(QStringLiteral("/auth/me"));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return objetoDe(r);
}

QCoro::Task<PerfilUsuario> AuthApiService::obtenerPerfil() {
    const Json r = co_await me();
    co_return PerfilUsuario::fromUsuarioJson(usuarioDe(r));
}

QCoro::Task<PerfilUsuario> AuthApiService::actualizarPerfil(QString direccion, QString telefono) {
    Json cuerpo = Json::object();
    cuerpo["telefono"] = telefono;
    cuerpo["direccion"] = direccion;
    auto tarea = http_().put(QStringLiteral("/auth/me"), std::move(cuerpo));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return perfilDe(r);
}

QCoro::Task<> AuthApiService::cambiarClave(QString claveActual, QString claveNueva) {
    Json cuerpo = Json::object();
    cuerpo["claveActual"] = claveActual;
    cuerpo["claveNueva"] = claveNueva;
    auto tarea = http_().put(QStringLiteral("/auth/me/clave"), std::move(cuerpo));
    co_await std::move(tarea);
}

QCoro::Task<PerfilUsuario> AuthApiService::subirFotoPerfil(QString ruta) {
    const QString limpia = ruta.trimmed();
    if (limpia.isEmpty()) {
        PeticionHttp p = PeticionHttp::post(QStringLiteral("/auth/me/foto"));
        p.urlBase = ApiConfig::baseUrl();
        throw ErrorHttp(TipoErrorHttp::desconocido, std::move(p),
                        QStringLiteral("No hay archivo para subir"));
    }
    const QString nombre = QString(limpia).replace(u'\\', u'/').section(u'/', -1);
    FormularioMultiparte formulario;
    formulario.archivo(QStringLiteral("file"), limpia, nombre);
    auto tarea = http_().post(QStringLiteral("/auth/me/foto"), std::move(formulario));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return perfilDe(r);
}

QCoro::Task<Json> AuthApiService::obtenerPreferenciasUsuario() {
    auto tarea = http_().get(QStringLiteral("/auth/me/preferencias"));
    const RespuestaHttp r = co_await std::move(tarea);
    const Json o = objetoDe(r);
    if (const Json* p = json::campo(o, "preferencias"); p && p->is_object()) co_return Json(*p);
    co_return Json::object();
}

QCoro::Task<> AuthApiService::guardarPreferenciasUsuario(Json preferencias) {
    Json cuerpo = Json::object();
    cuerpo["preferencias"] = std::move(preferencias);
    auto tarea = http_().put(QStringLiteral("/auth/me/preferencias"), std::move(cuerpo));
    co_await std::move(tarea);
}

QCoro::Task<> AuthApiService::logout(QString token) {
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/auth/logout"));
    const QString t = token.trimmed();
    // La sesión local ya se borró, así que el interceptor no pone token propio: este es el
    // único que viaja.
    if (!t.isEmpty()) p.cabeceras.poner(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + t);
    p.validarEstado = [](int estado) { return estado < 500; };
    auto tarea = httpSinRedirect_().enviar(std::move(p));
    co_await std::move(tarea);
}

} // namespace nuvra
