/*
 * Holds the session's capabilities in memory, keeps a copy in the preferences, and manages the
 * permissions and companies of given users. Session hooks registered in onInit load the
 * capabilities and clear them at sign-out. A load tries the server first, then what memory holds,
 * then the saved copy, and finally the role. Loading and clearing share a generation counter, so a
 * late answer can't overwrite newer state. The methods that take a user id work directly with the
 * server and leave the session's own capabilities alone.
 */
#include "services/capacidades_service.h"

#include "core/auth/ganchos_sesion.h"
#include "core/offline/offline_cache_repository.h"
#include "core/services/enlace_servicio.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/reactivo.h"

#include <QSet>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

// A free function, so its address can be stored as a session hook. The service is looked up when
// the hook runs, and nothing happens if it isn't registered.
QCoro::Task<> cargarParaSesion(std::optional<QString> rolFallback) {
    if (auto* s = buscarSiExiste<CapacidadesService>()) {
        auto tarea = s->cargarMisCapacidades(std::move(rolFallback));
        co_await std::move(tarea);
    }
}

QCoro::Task<> limpiarParaSesion() {
    if (auto* s = buscarSiExiste<CapacidadesService>()) co_await s->limpiarTrasCierreSesion();
}

// Los códigos de la respuesta en su orden, limpios y sin repetir: así se guardan.
QStringList codigosEnOrden(const Json& respuesta) {
    QStringList salida;
    QSet<QString> vistos;
    const Json* permisos = json::campo(respuesta, "permisos");
    if (!permisos || !permisos->is_array()) return salida;
    for (const Json& e : *permisos) {
        const QString c = json::textoDe(e).trimmed();
        // Codes are trimmed before the comparison, so " a ", "" and "a" are saved as a single "a".
        if (c.isEmpty() || vistos.contains(c)) continue;
        vistos.insert(c);
        salida.push_back(c);
    }
    return salida;
}

QString rutaUsuario(qint64 idUsuario, const char* resto) {
    return QStringLiteral("/usuarios/%1/%2").arg(idUsuario).arg(QLatin1String(resto));
}

} // namespace

// With no service registered the answer is true; once there is one, the capabilities in memory
// decide.
bool CapacidadesService::permite(const QString& codigo) {
    auto* s = buscarSiExiste<CapacidadesService>();
    return !s || s->capacidades.value().tiene(codigo);
}

CapacidadesService::CapacidadesService()
    : ApiClienteBase(15s, 20s) {
    EnlaceServicio<FuenteCapacidades>::ponerDelRegistro<CapacidadesService>();
}

void CapacidadesService::onInit() {
    ApiClienteBase::onInit();
    auto& g = GanchosSesion::actuales();
    g.cargarCapacidades = &cargarParaSesion;
    g.limpiarCapacidadesTrasCierreSesion = &limpiarParaSesion;
}

void CapacidadesService::vigilarCambios(const QString& nombreVigia, std::function<void()> alCambiarCapacidades) {
    // The name works as a key: a second call with the same name keeps the first callback and
    // discards the new one. Looking at direct children alone avoids a match with an object nested
    // deeper.
    if (findChild<QObject*>(nombreVigia, Qt::FindDirectChildrenOnly)) return;
    // The service owns this object, and the subscription is tied to it, so the watch lasts no
    // longer than the service.
    auto* vigia = new QObject(this);
    vigia->setObjectName(nombreVigia);
    alCambiar(vigia, capacidades, [f = std::move(alCambiarCapacidades)](const AppCapacidades&) { f(); });
}

QCoro::Task<AppCapacidades> CapacidadesService::cargarMisCapacidades(std::optional<QString> rolFallback) {
    // Each load takes its own number. If one load takes 4 and another starts and takes 5, the
    // first finds 4 ≠ 5 on waking and returns the current value without writing anything.
    const quint64 generacion = ++generacion_;
    const auto vigente = [this, generacion] { return generacion == generacion_; };
    try {
        auto tarea = dio().get(QStringLiteral("/capacidades/me"));
        const auto r = co_await std::move(tarea);
        // Must come after the wait and before the first write, because another load or a sign-out
        // may have run while this one was suspended.
        if (!vigente()) co_return capacidades.value();
        const Json respuesta = api::objetoDe(r);
        const AppCapacidades nuevas = AppCapacidades::desdeJson(respuesta);
        // Memory is updated before the preferences. If saving then throws, the fallback finds
        // these capabilities in memory and returns them, provided they carry permissions.
        capacidades = nuevas;
        auto& prefs = AlmacenPreferencias::actual();
        prefs.ponerListaTextos(clavePermisos, codigosEnOrden(respuesta));
        prefs.ponerTexto(claveRol, nuevas.rol());
        // A session that may not see purchase prices must not find them in the offline cache
        // either, so they are voided there before the load finishes.
        if (!nuevas.verPrecioCompra()) {
            if (auto* cache = buscarSiExiste<OfflineCacheRepository>())
                co_await cache->anularPrecioCompraEnCache();
        }
        co_return nuevas;
    } catch (...) {
        // Cualquier fallo cae al respaldo.
    }
    // A failed load can be outdated too; without this check its fallback could put permissions
    // back after a sign-out.
    if (!vigente()) co_return capacidades.value();
    co_return respaldo_(rolFallback);
}

AppCapacidades CapacidadesService::respaldo_(const std::optional<QString>& rolFallback) {
    const AppCapacidades actuales = capacidades.value();
    // Permissions already in memory outrank the saved copy, so a network failure midway through a
    // session changes nothing. An empty list moves on to the next source.
    if (!actuales.permisos().isEmpty()) return actuales;
    try {
        const auto& prefs = AlmacenPreferencias::actual();
        const QStringList cacheados = prefs.listaTextos(clavePermisos).value_or(QStringList{});
        if (!cacheados.isEmpty()) {
            // The role comes from the caller if given, otherwise from the saved copy, otherwise
            // from memory.
            QString rol = actuales.rol();
            if (rolFallback) {
                rol = *rolFallback;
            } else if (const auto guardado = prefs.texto(claveRol)) {
                rol = *guardado;
            }
            Json permisos = Json::array();
            for (const QString& c : cacheados)
                permisos.push_back(c);
            // Rebuilt in the shape of the server's answer, so both sources go through the same
            // reader.
            const AppCapacidades reconstruidas =
                AppCapacidades::desdeJson(Json{{"rol", rol}, {"permisos", permisos}});
            capacidades = reconstruidas;
            return reconstruidas;
        }
    } catch (...) {
        // Una copia ilegible vale como ninguna.
    }
    // Last resort, reached when neither memory nor the saved copy has permissions. The result is
    // set in memory but not saved, so it doesn't pass for a server answer on a later start.
    const AppCapacidades porRol = AppCapacidades::desdeRol(rolFallback);
    capacidades = porRol;
    return porRol;
}

QCoro::Task<> CapacidadesService::limpiarTrasCierreSesion() {
    // Comes first so that a load still waiting finds its number outdated and can't restore the
    // closed session's permissions.
    ++generacion_;
    capacidades = AppCapacidades::sesionCerrada();
    try {
        auto& prefs = AlmacenPreferencias::actual();
        prefs.quitar(clavePermisos);
        prefs.quitar(claveRol);
    } catch (...) {
        // Lo que quede guardado no abre nada: la sesión ya está cerrada en memoria.
    }
    co_return;
}

QCoro::Task<QStringList> CapacidadesService::obtenerPermisosUsuario(qint64 idUsuario, qint64 idEmpresa) {
    const QString ruta = rutaUsuario(idUsuario, "permisos");
    const Json consulta{{"idEmpresa", idEmpresa}};
    auto tarea = dio().get(ruta, consulta);
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    co_return api::textosDeLista(api::miembroLista(respuesta, "permisos", api::ElementoNoObjeto::omitir));
}

QCoro::Task<QStringList> CapacidadesService::guardarPermisosUsuario(qint64 idUsuario, QStringList permisos,
                                                                    qint64 idEmpresa) {
    Json lista = Json::array();
    for (const QString& c : permisos)
        lista.push_back(c);
    const Json cuerpo{{"permisos", lista}, {"idEmpresa", idEmpresa}};
    PeticionHttp p = PeticionHttp::put(rutaUsuario(idUsuario, "permisos"), cuerpo);
    // The company id travels in the query as well as in the body.
    p.consulta = Json{{"idEmpresa", idEmpresa}};
    auto tarea = dio().enviar(std::move(p));
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    const Json* vuelta = json::campo(respuesta, "permisos");
    // When the answer brings no list, the permissions just sent are returned as the result; an
    // empty list from the server is respected.
    if (!vuelta || !vuelta->is_array()) co_return permisos;
    co_return api::textosDeLista(*vuelta);
}

QCoro::Task<QStringList> CapacidadesService::restablecerPermisosRol(qint64 idUsuario, qint64 idEmpresa) {
    const Json cuerpo{{"idEmpresa", idEmpresa}};
    PeticionHttp p = PeticionHttp::post(rutaUsuario(idUsuario, "permisos/restablecer-rol"), cuerpo);
    p.consulta = cuerpo;
    auto tarea = dio().enviar(std::move(p));
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    co_return api::textosDeLista(api::miembroLista(respuesta, "permisos", api::ElementoNoObjeto::omitir));
}

QCoro::Task<QList<Json>> CapacidadesService::obtenerEmpresasUsuario(qint64 idUsuario) {
    const QString ruta = rutaUsuario(idUsuario, "empresas");
    auto tarea = dio().get(ruta);
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    co_return api::leerLista<Json>(api::miembroLista(respuesta, "empresas", api::ElementoNoObjeto::omitir),
                                   &api::copiaObjeto, api::ElementoNoObjeto::omitir);
}

QCoro::Task<QList<qint64>> CapacidadesService::guardarEmpresasUsuario(qint64 idUsuario,
                                                                      QList<qint64> idsEmpresas) {
    Json ids = Json::array();
    for (qint64 id : idsEmpresas)
        ids.push_back(id);
    const QString ruta = rutaUsuario(idUsuario, "empresas");
    const Json cuerpo{{"idsEmpresas", ids}};
    auto tarea = dio().put(ruta, cuerpo);
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    const Json* vuelta = json::campo(respuesta, "idsEmpresas");
    // Without a list in the answer, the ids sent are taken as saved.
    if (!vuelta || !vuelta->is_array()) co_return idsEmpresas;
    QList<qint64> salida;
    for (const Json& e : *vuelta) {
        bool ok = false;
        // Each id is read through its text, so 7 and "7" both count, while "abc", 0 and negative
        // values are skipped.
        const qint64 id = json::textoDe(e).trimmed().toLongLong(&ok);
        if (ok && id > 0) salida.push_back(id);
    }
    co_return salida;
}

QCoro::Task<Json> CapacidadesService::obtenerCatalogo() {
    const QString ruta = QStringLiteral("/capacidades/catalogo");
    auto tarea = dio().get(ruta);
    co_return api::objetoDe(co_await std::move(tarea));
}

} // namespace nuvra
