#include "geovia/src/api/api_monitoreo_service.h"

#include "core/diagnostics/app_console_service.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/maps/origen_cliente.h"
#include "marco/http/cliente_http.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/resultado.h"

#include <QUrl>
#include <cmath>

namespace nuvra {

namespace {

// Las filas de la lista; la que pasa los límites de un registro se omite y se cuenta.
QList<Json> objetosDeLista(const Json& respuesta, std::string_view clave) {
    QList<Json> r;
    const Json* lista = json::campo(respuesta, clave);
    if (!lista || !lista->is_array()) return r;
    qsizetype invalidas = 0;
    for (const auto& x : *lista) {
        if (!x.is_object()) continue;
        if (intentarAhora([&] { json::exigirRegistroCuerdo(x); }))
            r.append(x);
        else
            ++invalidas;
    }
    anotarRegistrosOmitidos(invalidas, QStringLiteral("registros"));
    return r;
}

std::optional<QString> textoRecortadoMonitoreo(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return std::nullopt;
    const QString s = json::textoDe(*v).trimmed();
    if (s.isEmpty()) return std::nullopt;
    return s;
}

std::optional<qint64> enteroDeTextoMonitoreo(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Los números se leen de su texto: el servidor a veces los manda entre comillas.
std::optional<double> realDeTextoMonitoreo(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    bool ok = false;
    const double n = json::textoDe(*v).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n)) return std::nullopt;
    return n;
}

const Json& cuerpoObjeto(const RespuestaHttp& r) {
    static const Json vacio = Json::object();
    return r.esJson() && r.json().is_object() ? r.json() : vacio;
}

ClienteHttp clienteMonitoreo() {
    return GeoviaConfig::I().httpClientFn();
}

} // namespace

bool historialInsertadoDe(const Json* v) {
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() == 1;
    if (v->is_string()) {
        const QString s = json::textoDe(*v);
        return s == u"1" || s == u"S";
    }
    return false;
}

MonitoreoRecorridoRespuesta MonitoreoRecorridoRespuesta::fromJson(const Json& j) {
    MonitoreoRecorridoRespuesta r;
    r.idUsuario = enteroDeTextoMonitoreo(json::campo(j, "idUsuario")).value_or(0);
    const Json* fecha = json::campo(j, "fecha");
    r.fecha = fecha ? json::textoDe(*fecha) : QString();
    r.puntos = objetosDeLista(j, "puntos");
    r.polyline = objetosDeLista(j, "polyline");
    r.puntosGps = enteroDeTextoMonitoreo(json::campo(j, "puntosGps")).value_or(0);
    r.km = realDeTextoMonitoreo(json::campo(j, "km")).value_or(0);
    r.litros = realDeTextoMonitoreo(json::campo(j, "litros")).value_or(0);
    r.consumoLPor100 = realDeTextoMonitoreo(json::campo(j, "consumoLPor100")).value_or(10);
    const Json* b = json::campo(j, "bitacoraGuardada");
    r.bitacoraGuardada = b && b->is_boolean() && b->get<bool>();
    return r;
}

MonitoreoEquipoRespuesta MonitoreoEquipoRespuesta::fromJson(const Json& j) {
    MonitoreoEquipoRespuesta r;
    r.items = objetosDeLista(j, "items");
    r.intervaloSegGlobal =
        static_cast<int>(enteroDeTextoMonitoreo(json::campo(j, "intervaloSegGlobal")).value_or(300));
    r.consumoLPor100Global = realDeTextoMonitoreo(json::campo(j, "consumoLPor100Global")).value_or(10);
    r.hoyYmd = textoRecortadoMonitoreo(j, "hoyYmd");
    return r;
}

ReporteUbicacionRespuesta ReporteUbicacionRespuesta::fromJson(const Json& j) {
    ReporteUbicacionRespuesta r;
    r.intervaloSeg = static_cast<int>(enteroDeTextoMonitoreo(json::campo(j, "intervaloSeg")).value_or(300));
    r.reportadoEn = textoRecortadoMonitoreo(j, "reportadoEn");
    r.historialInsertado = historialInsertadoDe(json::campo(j, "historialInsertado"));
    r.omitido = textoRecortadoMonitoreo(j, "omitido");
    return r;
}

QCoro::Task<MonitoreoEquipoRespuesta> ApiMonitoreoService::listarInstaladores() {
    auto cliente = clienteMonitoreo();
    auto envio = cliente.get(QStringLiteral("/monitoreo/instaladores"));
    const RespuestaHttp r = co_await std::move(envio);
    co_return json::leerPagina<MonitoreoEquipoRespuesta>(cuerpoObjeto(r), {"items"});
}

QCoro::Task<MonitoreoRecorridoRespuesta> ApiMonitoreoService::obtenerRecorrido(QString fecha,
                                                                               qint64 idUsuario) {
    auto cliente = clienteMonitoreo();
    Json consulta = Json::object();
    consulta["idUsuario"] = idUsuario;
    consulta["fecha"] = fecha.toStdString();
    auto envio = cliente.get(QStringLiteral("/monitoreo/recorrido"), std::move(consulta));
    const RespuestaHttp r = co_await std::move(envio);
    co_return json::leerPagina<MonitoreoRecorridoRespuesta>(cuerpoObjeto(r), {"puntos", "polyline"});
}

QCoro::Task<MonitoreoRecorridoRespuesta> ApiMonitoreoService::generarBitacora(QString dia, qint64 idUsuario) {
    auto cliente = clienteMonitoreo();
    Json cuerpo = Json::object();
    cuerpo["idUsuario"] = idUsuario;
    cuerpo["fecha"] = dia.toStdString();
    auto envio = cliente.post(QStringLiteral("/monitoreo/bitacora/generar"), CuerpoHttp(std::move(cuerpo)));
    const RespuestaHttp r = co_await std::move(envio);
    co_return json::leerPagina<MonitoreoRecorridoRespuesta>(cuerpoObjeto(r), {"puntos", "polyline"});
}

QCoro::Task<> ApiMonitoreoService::guardarConfig(qint64 idUsuario, int intervaloSeg) {
    auto cliente = clienteMonitoreo();
    Json cuerpo = Json::object();
    cuerpo["idUsuario"] = idUsuario;
    cuerpo["intervaloSeg"] = intervaloSeg;
    auto envio = cliente.put(QStringLiteral("/monitoreo/config"), CuerpoHttp(std::move(cuerpo)));
    co_await std::move(envio);
}

QCoro::Task<QList<Json>> ApiMonitoreoService::listarSesionesActivas() {
    auto cliente = clienteMonitoreo();
    auto envio = cliente.get(QStringLiteral("/usuarios/sesiones"));
    const RespuestaHttp r = co_await std::move(envio);
    co_return objetosDeLista(cuerpoObjeto(r), "items");
}

QCoro::Task<> ApiMonitoreoService::cerrarSesionRemota(QString idSesion) {
    auto cliente = clienteMonitoreo();
    // El id viaja como un solo tramo de la ruta.
    const QString ruta =
        QStringLiteral("/usuarios/sesiones/") + QString::fromLatin1(QUrl::toPercentEncoding(idSesion));
    auto envio = cliente.eliminar(ruta);
    co_await std::move(envio);
}

QCoro::Task<int> ApiMonitoreoService::cerrarSesionesInactivas() {
    auto cliente = clienteMonitoreo();
    auto envio =
        cliente.post(QStringLiteral("/usuarios/sesiones/cerrar-inactivas"), CuerpoHttp(Json::object()));
    const RespuestaHttp r = co_await std::move(envio);
    co_return static_cast<int>(enteroDeTextoMonitoreo(json::campo(cuerpoObjeto(r), "cerradas")).value_or(0));
}

QCoro::Task<QList<Json>> ApiMonitoreoService::obtenerMiRecorrido(QString dia) {
    auto cliente = clienteMonitoreo();
    Json consulta = Json::object();
    consulta["fecha"] = dia.toStdString();
    std::optional<RespuestaHttp> r;
    // Un servidor viejo contesta 404/405: la API lo traduce a su propio error; las demás fallas
    // pasan tal cual.
    try {
        auto envio = cliente.get(QStringLiteral("/monitoreo/mi-recorrido"), std::move(consulta));
        r = co_await std::move(envio);
    } catch (const ErrorHttp& e) { // a mano: traduce el 404/405 del servidor viejo y deja pasar lo demás
        if (e.estadoHttp() == 404 || e.estadoHttp() == 405) {
            throw ErrorEstadoGeovia("Servidor sin /monitoreo/mi-recorrido; actualiza el backend.");
        }
        throw;
    }
    co_return objetosDeLista(cuerpoObjeto(*r), "puntos");
}

QCoro::Task<QString> ApiMonitoreoService::descargarMiRecorridoTxt(QString dia) {
    auto cliente = clienteMonitoreo();
    PeticionHttp p = PeticionHttp::get(QStringLiteral("/monitoreo/mi-recorrido.txt"));
    p.consulta["fecha"] = dia.toStdString();
    p.cabeceras.poner(QStringLiteral("Accept"), QStringLiteral("text/plain"));
    p.tipoRespuesta = TipoRespuestaHttp::texto;
    auto envio = cliente.enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(envio);
    co_return r.esTexto() ? r.texto() : QString();
}

QCoro::Task<int> ApiMonitoreoService::obtenerMiIntervalo() {
    auto cliente = clienteMonitoreo();
    auto envio = cliente.get(QStringLiteral("/monitoreo/mi-config"));
    const RespuestaHttp r = co_await std::move(envio);
    co_return static_cast<int>(
        enteroDeTextoMonitoreo(json::campo(cuerpoObjeto(r), "intervaloSeg")).value_or(300));
}

QCoro::Task<ReporteUbicacionRespuesta>
ApiMonitoreoService::reportarUbicacion(bool compartiendo, double lat, double lng, std::optional<double> acc,
                                       std::optional<qint64> capturadoEnMs, bool desdeCola, bool tiempoReal,
                                       std::optional<double> velocidadKmh) {
    auto cliente = clienteMonitoreo();
    Json cuerpo = Json::object();
    cuerpo["lat"] = lat;
    cuerpo["lng"] = lng;
    if (acc) cuerpo["acc"] = *acc;
    if (velocidadKmh) cuerpo["velocidadKmh"] = *velocidadKmh;
    cuerpo["tiempoReal"] = tiempoReal;
    cuerpo["compartiendo"] = compartiendo ? "S" : "N";
    cuerpo["origenCliente"] = OrigenCliente::detectar().toStdString();
    if (desdeCola) cuerpo["desdeCola"] = true;
    if (capturadoEnMs) cuerpo["t"] = *capturadoEnMs;
    auto envio = cliente.post(QStringLiteral("/monitoreo/ubicacion"), CuerpoHttp(std::move(cuerpo)));
    const RespuestaHttp r = co_await std::move(envio);
    co_return json::leerRegistro<ReporteUbicacionRespuesta>(cuerpoObjeto(r));
}

} // namespace nuvra
