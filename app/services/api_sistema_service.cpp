#include "services/api_sistema_service.h"

#include "core/offline/zona_sin_cola_http.h"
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
    : ApiClienteBase(30s, 900s) {}

QCoro::Task<ConfigIa> ApiSistemaService::obtenerConfigIa() {
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(PeticionHttp::get(QStringLiteral("/sistema/ia/config")));
    co_return ConfigIa::fromJson(api::objetoDe(co_await dio().enviar(std::move(p))));
}

QCoro::Task<ConfigIa> ApiSistemaService::guardarConfigIa(QList<ConfigIaProveedorCambio> proveedores,
                                                         bool ocrLocalActivo, int timeoutMs) {
    Json lista = Json::array();
    for (const auto& c : proveedores)
        lista.push_back(c.toJson());
    Json cuerpo{{"proveedores", std::move(lista)}, {"ocrLocalActivo", ocrLocalActivo}, {"timeoutMs", timeoutMs}};
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(
        PeticionHttp::put(QStringLiteral("/sistema/ia/config"), std::move(cuerpo)));
    co_return ConfigIa::fromJson(api::objetoDe(co_await dio().enviar(std::move(p))));
}

QCoro::Task<QList<CuotaProveedorIa>> ApiSistemaService::obtenerCuotasIa() {
    PeticionHttp p = conLlave(PeticionHttp::get(QStringLiteral("/sistema/ia/cuota")));
    const Json r = api::objetoDe(co_await dio().enviar(std::move(p)));
    co_return api::leerLista<CuotaProveedorIa>(api::miembroLista(r, "proveedores", api::ElementoNoObjeto::omitir),
                                               &CuotaProveedorIa::fromJson, api::ElementoNoObjeto::omitir);
}

QCoro::Task<CuotaProveedorIa> ApiSistemaService::obtenerCuotaProveedorIa(QString proveedor, QString apiKey,
                                                                         QString modelo) {
    PeticionHttp p = conLlave(PeticionHttp::post(QStringLiteral("/sistema/ia/cuota/") + api::segmento(proveedor),
                                                 llaveYModelo(apiKey, modelo)));
    co_return CuotaProveedorIa::fromJson(api::objetoDe(co_await dio().enviar(std::move(p))));
}

QCoro::Task<ResultadoPruebaIa> ApiSistemaService::probarProveedorIa(QString proveedor, QString apiKey,
                                                                   QString modelo) {
    PeticionHttp p = conLlave(PeticionHttp::post(QStringLiteral("/sistema/ia/probar/") + api::segmento(proveedor),
                                                 llaveYModelo(apiKey, modelo)));
    co_return ResultadoPruebaIa::fromJson(api::objetoDe(co_await dio().enviar(std::move(p))));
}

QCoro::Task<Json> ApiSistemaService::estadoFcm() {
    co_return api::copiaObjeto(api::objetoDe(co_await dio().get(QStringLiteral("/sistema/fcm/estado"))));
}

QCoro::Task<QList<Json>> ApiSistemaService::listarAuditoriaFcm() {
    Json consulta{{"limite", 15}, {"soloMios", "0"}};
    const Json r = api::objetoDe(co_await dio().get(QStringLiteral("/sistema/fcm/auditoria"), std::move(consulta)));
    co_return api::objetosDeLista(api::miembroLista(r, "filas", api::ElementoNoObjeto::omitir));
}

QCoro::Task<QString> ApiSistemaService::descargarRespaldoEstructuraSql() {
    co_return co_await descargarSql_(QStringLiteral("/sistema/respaldo-sql/estructura"));
}

QCoro::Task<QString> ApiSistemaService::descargarRespaldoDatosSql() {
    co_return co_await descargarSql_(QStringLiteral("/sistema/respaldo-sql/datos"));
}

QCoro::Task<QString> ApiSistemaService::descargarSql_(QString ruta) {
    PeticionHttp p = PeticionHttp::get(ruta);
    p.tipoRespuesta = TipoRespuestaHttp::texto;
    const RespuestaHttp r = co_await dio().enviar(std::move(p));
    if (r.vacio()) co_return QString();
    if (r.esJson()) co_return r.json().is_null() ? QString() : json::textoDe(r.json());
    co_return r.texto();
}

QCoro::Task<Json> ApiSistemaService::importarRespaldoSql(QByteArray datos, QString nombreArchivo) {
    QString nombre = nombreArchivo;
    if (!nombre.toLower().endsWith(QStringLiteral(".sql"))) nombre += QStringLiteral(".sql");
    FormularioMultiparte f;
    f.bytes(QStringLiteral("archivo"), datos, nombre, QStringLiteral("application/sql"));
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/sistema/respaldo-sql/importar"), std::move(f));
    p.limiteEnvio = 900s;
    p.limiteRecepcion = 900s;
    co_return api::copiaObjeto(api::objetoDe(co_await dio().enviar(std::move(p))));
}

} // namespace nuvra
