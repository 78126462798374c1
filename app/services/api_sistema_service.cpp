#include "services/api_sistema_service.h"

#include "core/offline/zona_sin_cola_http.h"
#include "core/services/enlace_servicio.h"
#include "services/api_operaciones_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

Json llaveYModelo(const QString& apiKey, const QString& modelo) {
    Json cuerpo = Json::object();
    api::ponerTextoSiHay(cuerpo, "apiKey", apiKey);
    api::ponerTextoSiHay(cuerpo, "modelo", modelo);
    return cuerpo;
}

// Las llamadas que llevan llaves de proveedores: fuera de la cola y de la caché, con su
// propio límite de recepción.
PeticionHttp conLlave(PeticionHttp p) {
    p.limiteRecepcion = 60s;
    ZonaSinColaHttp::activa().marcar(p);
    return p;
}

} // namespace

ApiSistemaService::ApiSistemaService()
    : ApiClienteBase(30s, 900s) {
    EnlaceServicio<RecorridoGpsServidor>::ponerDelRegistro<ApiSistemaService>();
}

QCoro::Task<ConfigIa> ApiSistemaService::obtenerConfigIa() {
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(PeticionHttp::get(QStringLiteral("/sistema/ia/config")));
    auto tarea = dio().enviar(std::move(p));
    co_return json::leerRegistro<ConfigIa>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<ConfigIa> ApiSistemaService::guardarConfigIa(QList<ConfigIaProveedorCambio> proveedores,
                                                         bool ocrLocalActivo, int timeoutMs) {
    Json lista = Json::array();
    for (const auto& c : proveedores)
        lista.push_back(c.toJson());
    Json cuerpo{{"proveedores", std::move(lista)}, {"ocrLocalActivo", ocrLocalActivo}, {"timeoutMs", timeoutMs}};
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(
        PeticionHttp::put(QStringLiteral("/sistema/ia/config"), std::move(cuerpo)));
    auto tarea = dio().enviar(std::move(p));
    co_return json::leerRegistro<ConfigIa>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<QList<CuotaProveedorIa>> ApiSistemaService::obtenerCuotasIa() {
    PeticionHttp p = conLlave(PeticionHttp::get(QStringLiteral("/sistema/ia/cuota")));
    auto tarea = dio().enviar(std::move(p));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return api::leerLista<CuotaProveedorIa>(api::miembroLista(r, "proveedores", api::ElementoNoObjeto::omitir),
                                               &CuotaProveedorIa::fromJson, api::ElementoNoObjeto::omitir);
}

QCoro::Task<CuotaProveedorIa> ApiSistemaService::obtenerCuotaProveedorIa(QString proveedor, QString apiKey,
                                                                         QString modelo) {
    PeticionHttp p = conLlave(PeticionHttp::post(QStringLiteral("/sistema/ia/cuota/") + api::segmento(proveedor),
                                                 llaveYModelo(apiKey, modelo)));
    auto tarea = dio().enviar(std::move(p));
    co_return json::leerRegistro<CuotaProveedorIa>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<ResultadoPruebaIa> ApiSistemaService::probarProveedorIa(QString proveedor, QString apiKey,
                                                                   QString modelo) {
    PeticionHttp p = conLlave(PeticionHttp::post(QStringLiteral("/sistema/ia/probar/") + api::segmento(proveedor),
                                                 llaveYModelo(apiKey, modelo)));
    auto tarea = dio().enviar(std::move(p));
    co_return json::leerRegistro<ResultadoPruebaIa>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<Json> ApiSistemaService::estadoFcm() {
    auto tarea = dio().get(QStringLiteral("/sistema/fcm/estado"));
    co_return api::copiaObjeto(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<QList<Json>> ApiSistemaService::listarAuditoriaFcm() {
    Json consulta{{"limite", 15}, {"soloMios", "0"}};
    auto tarea = dio().get(QStringLiteral("/sistema/fcm/auditoria"), std::move(consulta));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return api::objetosDeLista(api::miembroLista(r, "filas", api::ElementoNoObjeto::omitir));
}

QCoro::Task<QString> ApiSistemaService::descargarRespaldoEstructuraSql() {
    auto tarea = descargarSql_(QStringLiteral("/sistema/respaldo-sql/estructura"));
    co_return co_await std::move(tarea);
}

QCoro::Task<QString> ApiSistemaService::descargarRespaldoDatosSql() {
    auto tarea = descargarSql_(QStringLiteral("/sistema/respaldo-sql/datos"));
    co_return co_await std::move(tarea);
}

QCoro::Task<QString> ApiSistemaService::descargarSql_(QString ruta) {
    PeticionHttp p = PeticionHttp::get(ruta);
    p.tipoRespuesta = TipoRespuestaHttp::texto;
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    if (r.vacio()) co_return QString();
    if (r.esJson()) co_return r.json().is_null() ? QString() : json::textoDe(r.json());
    co_return r.texto();
}

namespace {
QString nombreRespaldoSql(const QString& nombreArchivo) {
    return nombreArchivo.toLower().endsWith(QStringLiteral(".sql")) ? nombreArchivo
                                                                   : nombreArchivo + QStringLiteral(".sql");
}
} // namespace

QCoro::Task<Json> ApiSistemaService::importarRespaldoSql(QByteArray datos, QString nombreArchivo) {
    FormularioMultiparte f;
    f.bytes(QStringLiteral("archivo"), datos, nombreRespaldoSql(nombreArchivo), QStringLiteral("application/sql"));
    return importarSql_(std::move(f));
}

QCoro::Task<Json> ApiSistemaService::importarRespaldoSqlDesdeArchivo(QString ruta, QString nombreArchivo) {
    FormularioMultiparte f;
    f.archivo(QStringLiteral("archivo"), ruta, nombreRespaldoSql(nombreArchivo), QStringLiteral("application/sql"));
    return importarSql_(std::move(f));
}

QCoro::Task<Json> ApiSistemaService::importarSql_(FormularioMultiparte f) {
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/sistema/respaldo-sql/importar"), std::move(f));
    p.limiteEnvio = 900s;
    p.limiteRecepcion = 900s;
    auto tarea = dio().enviar(std::move(p));
    co_return api::copiaObjeto(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<QString> ApiSistemaService::descargarMiRecorridoTxt(QString dia) {
    // El mismo servidor y las mismas cabeceras de sesión que los demás clientes.
    Json consulta = Json::object();
    consulta["fecha"] = dia;
    PeticionHttp p = PeticionHttp::get(QStringLiteral("/monitoreo/mi-recorrido.txt"), std::move(consulta));
    p.cabeceras.poner(QStringLiteral("Accept"), QStringLiteral("text/plain"));
    p.tipoRespuesta = TipoRespuestaHttp::texto;
    auto envio = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(envio);
    if (r.vacio()) co_return QString();
    co_return r.texto();
}

} // namespace nuvra
