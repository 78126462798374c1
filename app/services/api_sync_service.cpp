#include "services/api_sync_service.h"

#include "core/ids/identidad_dispositivo.h"
#include "core/network/interceptor_sesion.h"
#include "marco/segundo_plano.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

std::optional<QString> textoOpcional(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return std::nullopt;
    return json::textoDe(*v);
}

// Solo números: un texto numérico no cuenta, y un decimal se corta.
std::optional<qint64> enteroOpcional(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
    if (v->is_number_float()) return static_cast<qint64>(v->get<double>());
    return std::nullopt;
}

} // namespace

ResultadoOperacionSync ResultadoOperacionSync::fromJson(const Json& j) {
    ResultadoOperacionSync r;
    r.opUuid = textoOpcional(j, "opUuid").value_or(QString());
    r.estado = textoOpcional(j, "estado").value_or(QString());
    r.status = enteroOpcional(j, "status");
    r.idEntidad = enteroOpcional(j, "idEntidad");
    if (const Json* v = json::campo(j, "respuesta"); v && v->is_object()) r.respuesta = *v;
    if (const Json* v = json::campo(j, "conflictos"); v && v->is_array()) {
        for (const Json& c : *v)
            if (c.is_object()) r.conflictos.push_back(c);
    }
    if (const Json* v = json::campo(j, "requiereRevision"); v && v->is_boolean()) r.requiereRevision = v->get<bool>();
    r.motivoRevision = textoOpcional(j, "motivoRevision");
    r.error = textoOpcional(j, "error");
    return r;
}

ApiSyncService::ApiSyncService()
    : ApiClienteBase(20s, 120s) {}

void ApiSyncService::onInit() {
    ApiClienteBase::onInit();
    auto& s = ServidorSync::actual();
    s.registrado = [] { return nuvra::registrado<ApiSyncService>(); };
    s.push = [](std::optional<qint64> idEmpresa, QList<QByteArray> operaciones, qint64 pendientes) {
        return buscar<ApiSyncService>().push(idEmpresa, std::move(operaciones), pendientes);
    };
    s.pull = [](QString entidad, QString desde, qint64 desdeId, std::optional<qint64> idEmpresa,
                ZonaSinColaHttp zona) {
        return buscar<ApiSyncService>().pull(std::move(entidad), std::move(desde), desdeId, idEmpresa, zona);
    };
}

QCoro::Task<QList<ResultadoOperacionSync>> ApiSyncService::push(std::optional<qint64> idEmpresa,
                                                                QList<QByteArray> operaciones, qint64 pendientes) {
    const QString idDispositivo = co_await IdentidadDispositivo::id();
    const QString versionApp = co_await IdentidadDispositivo::versionApp();

    // {"operaciones":[...],"idDispositivo":…,"versionApp":…,"plataforma":…,"pendientes":…}: la
    // lista se junta de las operaciones ya escritas y el resto lo escribe el JSON de siempre.
    Json resto = Json::object();
    resto["idDispositivo"] = idDispositivo;
    resto["versionApp"] = versionApp;
    resto["plataforma"] = "windows";
    resto["pendientes"] = pendientes;
    const QByteArray cola = json::aBytes(resto);
    QByteArray cuerpo = "{\"operaciones\":[" + operaciones.join(',') + "]," + cola.sliced(1);
    operaciones.clear();

    PeticionHttp p = PeticionHttp::post(QStringLiteral("/sync/push"),
                                        CuerpoHttp::jsonEscrito(std::move(cuerpo)));
    p.cabeceras.poner(QStringLiteral("X-Id-Dispositivo"), idDispositivo);
    p.cabeceras.poner(QStringLiteral("X-Version-App"), versionApp);
    if (idEmpresa) p.extra.insert(InterceptorSesion::claveExtraIdEmpresa, *idEmpresa);
    p.decodificarAparte = true;
    p.redAparte = true;

    auto tarea = dio().enviar(std::move(p));
    RespuestaHttp respuesta = co_await std::move(tarea);
    if (!respuesta.esJson()) co_return QList<ResultadoOperacionSync>{};
    // Un resultado que no cumple se omite: su operación queda como sin respuesta del servidor.
    // Los doscientos de un lote se leen (y su JSON se suelta) fuera de la ventana; los
    // omitidos se anotan aquí.
    struct Leidos {
        QList<ResultadoOperacionSync> resultados;
        qsizetype invalidos = 0;
    };
    auto leer = [cuerpo = std::get<Json>(std::move(respuesta.cuerpo))]() {
        Leidos l;
        l.resultados = api::leerListaContando<ResultadoOperacionSync>(
            api::miembroLista(cuerpo, "resultados", api::ElementoNoObjeto::omitir),
            &ResultadoOperacionSync::fromJson, api::ElementoNoObjeto::omitir, l.invalidos);
        return l;
    };
    auto lectura = enSegundoPlano(std::move(leer));
    Leidos leidos = co_await std::move(lectura);
    api::anotarRegistrosOmitidos(leidos.invalidos);
    co_return std::move(leidos.resultados);
}

QCoro::Task<Json> ApiSyncService::pull(QString entidad, QString desde, qint64 desdeId,
                                       std::optional<qint64> idEmpresa, ZonaSinColaHttp zona) {
    Json consulta = Json::object();
    consulta["entidad"] = entidad;
    if (!desde.isEmpty()) consulta["desde"] = desde;
    if (desdeId > 0) consulta["desdeId"] = desdeId;
    consulta["limite"] = limitePull;
    PeticionHttp p = PeticionHttp::get(QStringLiteral("/sync/pull"), std::move(consulta));
    if (idEmpresa && *idEmpresa >= 1) p.extra.insert(InterceptorSesion::claveExtraIdEmpresa, *idEmpresa);
    zona.marcar(p);
    p.redAparte = true;
    auto tarea = dio().enviar(std::move(p));
    co_return api::objetoDe(co_await std::move(tarea));
}

QCoro::Task<Json> ApiSyncService::dispositivos() {
    auto tarea = dio().get(QStringLiteral("/sync/dispositivos"));
    co_return api::objetoDe(co_await std::move(tarea));
}

QCoro::Task<> ApiSyncService::marcarVentaRevisada(qint64 idVenta) {
    auto tarea = dio().patch(QStringLiteral("/sync/ventas/%1/revisada").arg(idVenta));
    co_await std::move(tarea);
}

} // namespace nuvra
