/*
 * Reads and edits cable labels over HTTP, and keeps print records that could not reach the server
 * in a queue stored in the preferences. Both registration calls build a record with an idempotency
 * key and hand it to enviarOEncolar_, which sends it or, on a connection failure, appends it to
 * the queue and returns no value. sincronizarPendientes later resends the queue from the front
 * through the same enviar_, so a retry carries its first key. The stored JSON array is shared
 * state that is rewritten whole, so a write must follow a fresh read with no suspension between
 * them.
 */
#include "services/api_etiquetas_cable_service.h"

#include "core/network/idempotency_key.h"
#include "core/offline/zona_sin_cola_http.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "services/api_operaciones_comun.h"

#include <QSet>
#include <exception>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

EtiquetaCable etiquetaDe(const RespuestaHttp& r) {
    return json::leerRegistro<EtiquetaCable>(api::objetoDe(r));
}

QString rutaEtiqueta(qint64 id) {
    return QStringLiteral("/etiquetas-cable/") + api::segmento(id);
}

// La petición no llegó al servidor: vale encolarla.
bool sinConexion(const ErrorHttp& e) {
    // An error of another type makes enviarOEncolar_ rethrow, so the caller sees it and nothing is
    // queued.
    return e.tipo() == TipoErrorHttp::errorConexion || e.tipo() == TipoErrorHttp::tiempoConexion ||
           e.tipo() == TipoErrorHttp::tiempoEnvio;
}

// Solo un rechazo del servidor a la petición misma (un 4xx que no es "demasiadas
// peticiones") la descarta al repetir la cola. Un 5xx, un 429 o una respuesta que no
// llegó pueden arreglarse solos, y la clave guardada hace seguro el reintento.
bool rechazoDefinitivo(const ErrorHttp& e) {
    // Failures without a server answer leave here, so the status is read just for
    // respuestaInvalida. For example, 404 and 422 give true, and sincronizarPendientes drops the
    // record; 429 and 503 give false, and it stays queued.
    if (e.tipo() != TipoErrorHttp::respuestaInvalida) return false;
    const int estado = e.estadoHttp();
    return estado >= 400 && estado < 500 && estado != 429;
}

Json disenoConImpresion(const DisenoEtiquetaCableDto& d, qint64 copias, const QString& impresora) {
    Json j = d.toJson();
    j["copias"] = copias;
    j["impresora"] = impresora;
    return j;
}

// A missing value, text that does not parse or JSON that is not an array counts as an empty queue,
// not as an error. Elements that are not objects are skipped, and the next escribirCola_ does not
// write them back.
QList<RegistroEtiquetaCablePendiente> leerCola() {
    QList<RegistroEtiquetaCablePendiente> cola;
    const auto valor = AlmacenPreferencias::actual().leer(ApiEtiquetasCableService::clavePendientes);
    if (!valor) return cola;
    const auto j = json::parsear(valor->toString());
    if (!j || !j->is_array()) return cola;
    for (const Json& e : *j) {
        if (e.is_object()) cola.push_back(RegistroEtiquetaCablePendiente::fromJson(e));
    }
    return cola;
}

} // namespace

ApiEtiquetasCableService::ApiEtiquetasCableService()
    : ApiClienteBase(15s, 25s) {}

QCoro::Task<PaginaEtiquetasCable> ApiEtiquetasCableService::listar(std::optional<qint64> antesDe, QString busqueda) {
    Json consulta{{"limite", 50}};
    api::ponerTextoSiHay(consulta, "q", busqueda);
    // Without a value the parameter is absent from the query instead of travelling as null.
    if (antesDe) consulta["antesDe"] = *antesDe;
    auto tarea = dio().get(QStringLiteral("/etiquetas-cable"), std::move(consulta));
    co_return json::leerPagina<PaginaEtiquetasCable>(api::objetoDe(co_await std::move(tarea)), {"items"});
}

QCoro::Task<BitacoraEtiquetaCable> ApiEtiquetasCableService::bitacora(qint64 idEtiquetaCable) {
    auto tarea = dio().get(rutaEtiqueta(idEtiquetaCable) + QStringLiteral("/eventos"));
    co_return json::leerRegistro<BitacoraEtiquetaCable>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<EtiquetaCable> ApiEtiquetasCableService::actualizar(qint64 idEtiquetaCable, DisenoEtiquetaCableDto diseno) {
    // The mark keeps the edit out of the generic offline queue: without a network it fails in
    // front of the user instead of being applied later over newer data.
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(PeticionHttp::put(rutaEtiqueta(idEtiquetaCable), diseno.toJson()));
    auto tarea = dio().enviar(std::move(p));
    co_return etiquetaDe(co_await std::move(tarea));
}

QCoro::Task<> ApiEtiquetasCableService::ocultar(qint64 idEtiquetaCable) {
    auto tarea = dio().patch(rutaEtiqueta(idEtiquetaCable) + QStringLiteral("/ocultar"));
    co_await std::move(tarea);
}

QCoro::Task<std::optional<EtiquetaCable>> ApiEtiquetasCableService::registrarImpresion(DisenoEtiquetaCableDto diseno,
                                                                                       qint64 copias,
                                                                                       QString impresora) {
    RegistroEtiquetaCablePendiente r;
    r.ruta = QStringLiteral("/etiquetas-cable");
    r.datos = disenoConImpresion(diseno, copias, impresora);
    // The route, a line break and the serialized body identify the operation. The same label with
    // copias 2 and then 3 gives two different texts, so they are not taken for one repeated print.
    r.idempotencyKey = claves_.clave(QStringLiteral("etiqueta-cable"), diseno.linea1,
                                     r.ruta + u'\n' + QString::fromStdString(r.datos.dump()));
    // Copied before the move: the evaluation order of the arguments to esperar is not fixed, so
    // r.idempotencyKey could already be empty when read there.
    const QString clave = r.idempotencyKey;
    auto envio = claves_.esperar(clave, enviarOEncolar_(std::move(r)));
    co_return co_await envio;
}

QCoro::Task<std::optional<EtiquetaCable>> ApiEtiquetasCableService::registrarReimpresion(qint64 idEtiquetaCable,
                                                                                         qint64 copias,
                                                                                         QString impresora) {
    RegistroEtiquetaCablePendiente r;
    r.ruta = rutaEtiqueta(idEtiquetaCable) + QStringLiteral("/reimprimir");
    // The label already exists and its id is in the route, so the body needs just the copies and
    // the printer, not the design.
    r.datos = Json{{"copias", copias}, {"impresora", impresora}};
    r.idempotencyKey = claves_.clave(QStringLiteral("etiqueta-cable-reimp"), QString::number(idEtiquetaCable),
                                     r.ruta + u'\n' + QString::fromStdString(r.datos.dump()));
    const QString clave = r.idempotencyKey;
    auto envio = claves_.esperar(clave, enviarOEncolar_(std::move(r)));
    co_return co_await envio;
}

QList<RegistroEtiquetaCablePendiente> ApiEtiquetasCableService::pendientes() const {
    return leerCola();
}

// Shared by the first attempt and the resend. Method, route, body and key come from the record, so
// a resend after a restart is the same request the server may already have seen.
QCoro::Task<EtiquetaCable> ApiEtiquetasCableService::enviar_(RegistroEtiquetaCablePendiente registro) {
    PeticionHttp p;
    p.metodo = registro.metodo;
    p.ruta = registro.ruta;
    p.cuerpo = registro.datos;
    p.cabeceras.poner(QStringLiteral("Idempotency-Key"), registro.idempotencyKey);
    // Esta cola es su propio camino sin red: la genérica no debe quedarse también con ella.
    ZonaSinColaHttp::activa().marcar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return etiquetaDe(co_await std::move(tarea));
}

QCoro::Task<std::optional<EtiquetaCable>> ApiEtiquetasCableService::enviarOEncolar_(
    RegistroEtiquetaCablePendiente registro) {
    bool encolar = false;
    try {
        // enviar_ takes its own copy, which leaves registro intact for the queue if the attempt
        // fails.
        auto tarea = enviar_(registro);
        co_return co_await std::move(tarea);
    } catch (const ErrorHttp& e) {
        // Other failures go to the caller without queueing; claves_ covers a repeat of the same
        // print.
        if (!sinConexion(e)) throw;
        encolar = true;
    }
    if (encolar) {
        // Leer y escribir sin pausa entre medio: nada más toca la cola a la vez.
        auto cola = leerCola();
        cola.push_back(registro);
        escribirCola_(cola);
    }
    co_return std::nullopt;
}

// Sends in queue order and stops at the first failure that may clear up later. With three records
// answered by success, 422 and 503, the first is counted, the second is dropped, the third is
// kept, and the result is 1.
QCoro::Task<int> ApiEtiquetasCableService::sincronizarPendientes() {
    const QList<RegistroEtiquetaCablePendiente> leida = leerCola();
    if (leida.isEmpty()) co_return 0;
    int enviados = 0;
    QList<RegistroEtiquetaCablePendiente> conservados;
    for (qsizetype i = 0; i < leida.size(); ++i) {
        std::exception_ptr fallo;
        try {
            auto tarea = enviar_(leida[i]);
            co_await std::move(tarea);
            ++enviados;
            continue;
        } catch (const ErrorHttp& e) {
            if (rechazoDefinitivo(e)) continue;
        } catch (...) {
            fallo = std::current_exception();
        }
        // An exception other than ErrorHttp leaves before the queue is rewritten. The stored queue
        // stays whole, and records already accepted go out again next time with the same key.
        if (fallo) std::rethrow_exception(fallo);
        // Keeps the failed record and the untried ones behind it, so the order survives.
        conservados.append(leida.mid(i));
        break;
    }
    // Lo que se encoló mientras tanto sigue en la cola, detrás de lo conservado.
    QSet<QString> vistos;
    // Includes the records already sent or dropped; without their keys here, the fresh read below
    // would put them back in the queue.
    for (const auto& r : leida)
        vistos.insert(r.idempotencyKey);
    for (const auto& r : leerCola()) {
        if (!vistos.contains(r.idempotencyKey)) conservados.push_back(r);
    }
    escribirCola_(conservados);
    co_return enviados;
}

void ApiEtiquetasCableService::escribirCola_(const QList<RegistroEtiquetaCablePendiente>& cola) {
    Json lista = Json::array();
    for (const auto& r : cola)
        lista.push_back(r.toJson());
    AlmacenPreferencias::actual().escribir(clavePendientes, json::aTexto(lista));
}

} // namespace nuvra
