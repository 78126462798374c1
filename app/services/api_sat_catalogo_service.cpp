#include "services/api_sat_catalogo_service.h"
#include "core/services/enlace_servicio.h"
#include "marco/entero_acotado.h"

#include "marco/reloj.h"
#include "models/lectores_modelo.h"
#include "services/api_operaciones_comun.h"

#include <cmath>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

const QString kRutaProdServ = QStringLiteral("/sat/clave-prod-serv");
const QString kRutaUnidad = QStringLiteral("/sat/clave-unidad");

std::optional<ClaveSatItem> entradaDe(const Json& j) {
    const QString clave = modelo::texto(j, "clave").trimmed();
    if (clave.isEmpty()) return std::nullopt;
    return ClaveSatItem{clave, modelo::texto(j, "descripcion").trimmed()};
}

qint64 enteroJson(const Json* v, qint64 porOmision = 0) {
    if (v && v->is_number()) {
        if (v->is_number_integer()) return v->get<qint64>();
        if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
        const double d = v->get<double>();
        return std::isfinite(d) ? enteroAcotado<qint64>(std::trunc(d)) : porOmision;
    }
    bool ok = false;
    const qint64 n = (v ? json::textoDe(*v) : QString()).trimmed().toLongLong(&ok);
    return ok ? n : porOmision;
}

bool esTrue(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && v->is_boolean() && v->get<bool>();
}

// "conteos" → tipo → "activos". Con `estricto`, un tipo presente que no es objeto falla.
qint64 activos(const Json& j, std::string_view tipo, bool estricto) {
    const Json* conteos = json::campo(j, "conteos");
    if (!conteos || !conteos->is_object()) return 0;
    const Json* t = json::campo(*conteos, tipo);
    if (!t || t->is_null()) return 0;
    if (!t->is_object()) {
        if (estricto) throw ErrorFormato("conteos." + std::string(tipo) + ": se esperaba un objeto");
        return 0;
    }
    return enteroJson(json::campo(*t, "activos"));
}

std::optional<QString> noVacio(const QString& t) {
    if (t.isEmpty()) return std::nullopt;
    return t;
}

} // namespace

SatCatalogoEstado SatCatalogoEstado::fromJson(const Json& j) {
    SatCatalogoEstado e;
    e.activosProdServ = activos(j, "prodServ", false);
    e.activosUnidad = activos(j, "unidad", false);
    if (const Json* u = json::campo(j, "ultimoSync"); u && u->is_object()) {
        e.fechaSync = modelo::fechaHoraIso(*u, "fechaSync");
        e.mensaje = noVacio(modelo::texto(*u, "mensaje"));
    }
    e.autoUpdate = esTrue(j, "autoUpdate");
    e.sincronizacionEnCurso = esTrue(j, "sincronizacionEnCurso");
    e.diaMes = enteroJson(json::campo(j, "diaMes"), 1);
    return e;
}

ApiSatCatalogoService::ApiSatCatalogoService()
    : ApiClienteBase(10s, 10s) {
    EnlaceServicio<CatalogoClavesSat>::ponerDelRegistro<ApiSatCatalogoService>();
}

QCoro::Task<QList<ClaveSatItem>> ApiSatCatalogoService::buscarClaveProdServ(QString texto) {
    auto tarea = buscar_(kRutaProdServ, std::move(texto), &cacheProdServ_);
    co_return co_await std::move(tarea);
}

QCoro::Task<QList<ClaveSatItem>> ApiSatCatalogoService::buscarClaveUnidad(QString texto) {
    auto tarea = buscar_(kRutaUnidad, std::move(texto), &cacheUnidad_);
    co_return co_await std::move(tarea);
}

QCoro::Task<std::optional<ClaveSatItem>> ApiSatCatalogoService::resolverClaveProdServ(QString clave) {
    auto tarea = resolver_(kRutaProdServ, std::move(clave), &cacheProdServ_);
    co_return co_await std::move(tarea);
}

QCoro::Task<std::optional<ClaveSatItem>> ApiSatCatalogoService::resolverClaveUnidad(QString clave) {
    auto tarea = resolver_(kRutaUnidad, std::move(clave), &cacheUnidad_);
    co_return co_await std::move(tarea);
}

QCoro::Task<QList<ClaveSatItem>> ApiSatCatalogoService::buscar_(QString ruta, QString texto, Cache* cache) {
    Json consulta = Json::object();
    consulta["q"] = texto;
    consulta["limite"] = 30;
    auto tarea = dio().get(ruta, std::move(consulta));
    const auto r = co_await std::move(tarea);
    QList<ClaveSatItem> salida;
    const Json* items = json::campo(r.json(), "items");
    if (!items || !items->is_array()) co_return salida;
    for (const Json& e : *items) {
        if (!e.is_object()) continue;
        if (auto item = entradaDe(e)) {
            cache->insert(item->clave, *item);
            salida.push_back(*item);
        }
    }
    co_return salida;
}

QCoro::Task<std::optional<ClaveSatItem>> ApiSatCatalogoService::resolver_(QString ruta, QString clave,
                                                                          Cache* cache) {
    const QString k = clave.trimmed();
    if (k.isEmpty()) co_return std::nullopt;
    if (auto it = cache->constFind(k); it != cache->cend()) co_return *it;
    if (auto it = cache->constFind(k.toUpper()); it != cache->cend()) co_return *it;
    RespuestaHttp r;
    try {
        auto tarea = dio().get(ruta + u'/' + api::segmento(k));
        r = co_await std::move(tarea);
    } catch (const ErrorHttp& e) {
        // Una clave que el catálogo no tiene es una respuesta normal; se vuelve a preguntar
        // la próxima vez.
        if (e.estadoHttp() == 404) co_return std::nullopt;
        throw;
    }
    if (r.vacio()) co_return std::nullopt;
    auto item = entradaDe(r.json());
    if (item) cache->insert(item->clave, *item);
    co_return item;
}

QCoro::Task<SatCatalogoEstado> ApiSatCatalogoService::obtenerEstadoCatalogo() {
    auto tarea = dio().get(QStringLiteral("/sat/estado-catalogo"));
    const auto r = co_await std::move(tarea);
    co_return json::leerRegistro<SatCatalogoEstado>(api::objetoDe(r));
}

QCoro::Task<SatCatalogoEstado> ApiSatCatalogoService::actualizarCatalogo() {
    Json cuerpo = Json::object();
    cuerpo["forzarDescarga"] = "1";
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/sat/actualizar-catalogo"), std::move(cuerpo));
    p.limiteEnvio = 30s;
    p.limiteRecepcion = 180s;
    auto tarea = dio().enviar(std::move(p));
    const Json r = api::objetoDe(co_await std::move(tarea));
    const Json* conteos = json::campo(r, "conteos");
    if (!conteos || !conteos->is_object()) co_return co_await obtenerEstadoCatalogo();
    SatCatalogoEstado e;
    e.activosProdServ = activos(r, "prodServ", true);
    e.activosUnidad = activos(r, "unidad", true);
    e.mensaje = noVacio(modelo::texto(r, "mensaje"));
    e.fechaSync = ahora();
    e.autoUpdate = true;
    e.diaMes = 1;
    e.sincronizacionEnCurso = false;
    co_return e;
}

} // namespace nuvra
