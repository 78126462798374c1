// Subida de las operaciones tipadas: orden por tipo, grupos por empresa, lotes y
// resultados aplicados a las tablas locales.
#include "core/network/mensajes_error_http.h"
#include "core/offline/falla_sync.h"
#include "core/offline/id_servidor_repetido.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/servidor_sync.h"
#include "core/offline/sync_engine.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

namespace nuvra {

namespace {

bool esNegativo(const Json* v) {
    const auto n = v ? json::aEntero(*v) : std::nullopt;
    return v && v->is_number() && n && *n < 0;
}

QString claveFila(const OutboxItem& fila) {
    return fila.opUuid && !fila.opUuid->isEmpty() ? *fila.opUuid : fila.localId;
}

// El motivo de revisión cuando el alta volvió con un id que ya es de otro registro local.
std::optional<QString> idRepetidoDelAlta(const TipoFilaSync* tipo, const OutboxItem& fila,
                                         const ResultadoOperacionSync& r) {
    if (!r.idEntidad || *r.idEntidad < 1 || !tipo || !tipo->altaLocal) return std::nullopt;
    const std::optional<AltaLocalSync> alta = tipo->altaLocal(fila);
    if (!alta) return std::nullopt;
    QString folio;
    if (r.respuesta) {
        if (const Json* f = json::campo(*r.respuesta, "folio"); f && !f->is_null()) folio = json::textoDe(*f);
    }
    return motivoSiIdDeOtroLocal(alta->entidad, alta->localId, *r.idEntidad, folio);
}

// Lo que un lote escribe tras la respuesta: los estados del outbox y, de las operaciones que
// el servidor contestó, su fila local y sus cambios pendientes de existencias y saldos.
struct EscrituraLote {
    using Local = OfflineOperacionesRepository::ResultadoLocal;
    QList<EstadoFilaLote> estados;
    QList<Local> locales;
    // Sin el repositorio de operaciones registrado, la fila local no se toca.
    bool conOperaciones = false;

    bool vacia() const { return estados.isEmpty() && locales.isEmpty(); }
    void anotarHecho(const OutboxItem& fila, const QString& clave, const ResultadoOperacionSync& r) {
        EstadoFilaLote e;
        e.id = fila.id;
        e.hecho.requiereRevision = r.requiereRevision;
        if (!r.conflictos.isEmpty()) {
            Json lista = Json::array();
            for (const Json& c : r.conflictos)
                lista.push_back(c);
            e.hecho.conflictosJson = json::aTexto(lista);
        }
        e.hecho.motivoRevision = r.motivoRevision;
        estados.append(std::move(e));
        if (conOperaciones) locales.append({clave, true, fila.op, std::nullopt, r.idEntidad});
    }
    void anotarConflicto(const OutboxItem& fila, const QString& clave, const QString& mensaje) {
        EstadoFilaLote e;
        e.id = fila.id;
        e.clase = EstadoFilaLote::Clase::conflicto;
        e.error = mensaje;
        e.intentos = fila.intentos + 1;
        estados.append(std::move(e));
        if (conOperaciones) locales.append({clave, false, fila.op, mensaje, std::nullopt});
    }
    void escribir(OfflineDb& db, const QDateTime& momento) const {
        OutboxRepository::escribirEstadosEn(db, estados, momento);
        if (!locales.isEmpty())
            OfflineOperacionesRepository::registrarResultadosEn(db, locales, offline::textoIso(momento));
    }
};

// Contar lo que queda recorre todas las filas por subir: tras cada lote de una subida de
// decenas de miles de filas eran milisegundos de la ventana por lote. Durante la subida se
// cuenta en el hilo de la base, a lo más cuatro veces por segundo (lo que se ve sigue
// avanzando), y al terminar una vez más, como tras cualquier cambio de la cola.
class RecuentoLotes {
public:
    RecuentoLotes() { desdeUltimo_.start(); }
    ~RecuentoLotes() {
        if (auto* outbox = buscarSiExiste<OutboxRepository>(); outbox && pendiente_) outbox->estadosCambiados();
    }
    RecuentoLotes(const RecuentoLotes&) = delete;
    RecuentoLotes& operator=(const RecuentoLotes&) = delete;
    // Tras escribir un lote: ¿toca contar ya?
    bool anotar() {
        pendiente_ = true;
        if (desdeUltimo_.elapsed() < 250) return false;
        desdeUltimo_.restart();
        pendiente_ = false;
        return true;
    }

private:
    QElapsedTimer desdeUltimo_;
    bool pendiente_ = false;
};

// Lo que el resultado de una fila cambia en las tablas de su clase (la venta, la caché del
// artículo o del cliente, el id que liga su alta): lo saben los repositorios de la ventana,
// con su conexión.
struct GanchoFila {
    const TipoFilaSync* tipo = nullptr;
    OutboxItem fila;
    QString clave;
    // Con resultado, la fila subió; sin él, el servidor la rechazó con el mensaje.
    std::optional<ResultadoOperacionSync> resultado;
    QString mensaje;
};

bool tieneGancho(const TipoFilaSync* tipo, bool subio) {
    return tipo && (subio ? tipo->alSubir || tipo->altaLocal : static_cast<bool>(tipo->alFallar));
}

// Las escrituras de un lote. Las de las filas sin gancho (casi todas: ajustes, conteos, caja,
// abonos) van en una transacción del hilo de la base, unas pocas sentencias por lote, y la
// ventana sigue mientras tanto. Las filas con gancho escriben después, una tras otra y en el
// orden del lote, en una transacción de la conexión de la ventana: su estado junto con lo
// que el gancho cambia, y el alta de una ve ligada la de la anterior. Los ganchos son
// sentencias de los repositorios que no esperan nada (sus tareas terminan sin suspenderse),
// así que nada más del ciclo de eventos se cuela a media transacción. Cada fila queda entera
// en una de las dos. Si el programa cae antes de confirmar, las filas de esa transacción
// siguen en 'procesando', vuelven a 'pendiente' al abrir la base y suben otra vez con la
// misma clave: el servidor contesta lo mismo sin repetirlas, y nada que ya contestó queda a
// medias en el equipo.
QCoro::Task<> escribirLote(EscrituraLote aparte, QList<GanchoFila> ganchos, RecuentoLotes& recuento) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    const QDateTime momento = ahora();
    const bool conOperaciones = aparte.conOperaciones;
    if (!aparte.vacia()) {
        auto escribir = [e = std::move(aparte), momento](OfflineDb& w) {
            TransaccionOffline t(w);
            e.escribir(w, momento);
            t.confirmar();
        };
        auto tarea = db->enTrabajador(std::move(escribir));
        co_await std::move(tarea);
        db = OfflineDb::abiertaEnRegistro();
        if (!db) co_return;
    }
    if (recuento.anotar()) {
        if (auto* outbox = buscarSiExiste<OutboxRepository>()) {
            auto tarea = outbox->refrescarEnTrabajador();
            co_await std::move(tarea);
        }
        db = OfflineDb::abiertaEnRegistro();
        if (!db) co_return;
    }
    if (ganchos.isEmpty()) co_return;
    TransaccionOffline t(*db);
    for (GanchoFila& g : ganchos) {
        EscrituraLote fila;
        fila.conOperaciones = conOperaciones;
        if (!g.resultado) {
            fila.anotarConflicto(g.fila, g.clave, g.mensaje);
            fila.escribir(*db, momento);
            auto tarea = g.tipo->alFallar(std::move(g.fila), std::move(g.mensaje));
            co_await std::move(tarea);
            continue;
        }
        ResultadoOperacionSync& r = *g.resultado;
        // El id que devuelve un alta no puede ser ya de otro registro del equipo: se anota para
        // revisión y no se liga, en lugar de juntar dos ventas (o clientes, o artículos) en una.
        if (const auto repetido = idRepetidoDelAlta(g.tipo, g.fila, r)) {
            r.requiereRevision = true;
            r.motivoRevision = *repetido;
            r.idEntidad.reset();
            if (r.respuesta && r.respuesta->is_object()) r.respuesta->erase("folio");
        }
        fila.anotarHecho(g.fila, g.clave, r);
        fila.escribir(*db, momento);
        if (g.tipo->alSubir) {
            auto tarea = g.tipo->alSubir(std::move(g.fila), std::move(r));
            co_await std::move(tarea);
        }
    }
    t.confirmar();
}

EstadoFilaLote estadoError(const OutboxItem& fila, const QString& mensaje, qint64 intentos) {
    EstadoFilaLote e;
    e.id = fila.id;
    e.clase = EstadoFilaLote::Clase::error;
    e.entityType = fila.entityType;
    e.op = fila.op;
    e.error = mensaje;
    e.intentos = intentos;
    return e;
}

// Las filas de una empresa, en el orden en que suben.
struct GrupoEmpresa {
    qint64 empresa = 0;
    QList<OutboxItem> filas;
};

// El rango de cada tipo de operación de las filas, buscado en el registro una vez por tipo.
// Se arma en el hilo de la ventana (el registro de tipos vive en él); las filas seguidas casi
// siempre comparten tipo, así que cuesta una comparación por fila.
using RangosSync = QHash<QString, int>;
RangosSync rangosDe(const QList<OutboxItem>& filas) {
    RangosSync rangos;
    const QString* anterior = nullptr;
    for (const OutboxItem& f : filas) {
        if (anterior && *anterior == f.op) continue;
        anterior = &f.op;
        if (!rangos.contains(f.op)) rangos.insert(f.op, SyncEngine::rangoOperacionSync(f.op));
    }
    return rangos;
}

// Por rango y, dentro de él, por id. Se ordenan llaves pequeñas, no filas: con decenas de
// miles de filas, mover filas enteras en cada intercambio costaba más que ordenar.
QList<OutboxItem> ordenarPorRango(QList<OutboxItem> filas, const RangosSync& rangos) {
    struct Llave {
        int rango;
        qint64 id;
        qsizetype posicion;
    };
    std::vector<Llave> llaves;
    llaves.reserve(static_cast<size_t>(filas.size()));
    for (qsizetype i = 0; i < filas.size(); ++i)
        llaves.push_back({rangos.value(filas[i].op, 99), filas[i].id, i});
    std::sort(llaves.begin(), llaves.end(), [](const Llave& a, const Llave& b) {
        return a.rango != b.rango ? a.rango < b.rango : a.id < b.id;
    });
    QList<OutboxItem> ordenadas;
    ordenadas.reserve(filas.size());
    for (const Llave& l : llaves)
        ordenadas.append(std::move(filas[l.posicion]));
    return ordenadas;
}

// Las empresas en el orden en que aparece su primera fila ya ordenada; sin empresa, la clave 0.
// Las filas se mueven, no se copian. No toca el registro: corre fuera del hilo de la ventana.
std::vector<GrupoEmpresa> gruposPorEmpresa(QList<OutboxItem> filas, const RangosSync& rangos) {
    QList<OutboxItem> ordenadas = ordenarPorRango(std::move(filas), rangos);
    std::vector<GrupoEmpresa> grupos;
    QHash<qint64, size_t> indice;
    for (auto& f : ordenadas) {
        const qint64 clave = f.idEmpresa.value_or(0);
        auto it = indice.constFind(clave);
        if (it == indice.constEnd()) {
            it = indice.insert(clave, grupos.size());
            grupos.push_back({clave, {}});
        }
        grupos[*it].filas.append(std::move(f));
    }
    return grupos;
}

} // namespace

int SyncEngine::rangoOperacionSync(const QString& tipo) {
    const TipoFilaSync* t = RegistroTiposSync::instancia().buscar(QStringLiteral("sync_op"), tipo);
    return t ? t->orden : 99;
}

QList<OutboxItem> SyncEngine::ordenarOperacionesSync(QList<OutboxItem> filas) {
    const RangosSync rangos = rangosDe(filas);
    return ordenarPorRango(std::move(filas), rangos);
}

QCoro::Task<Json> SyncEngine::referenciaArticulo_(qint64 idTemporal) {
    auto tarea2 = buscar<OfflineCacheRepository>().localIdArticuloPorServerOTemp(idTemporal);
    const auto localId = co_await std::move(tarea2);
    if (!localId) {
        throw std::runtime_error(
            (QStringLiteral("Artículo offline ") + QString::number(idTemporal) + QStringLiteral(" no encontrado en el equipo"))
                .toStdString());
    }
    auto tarea = buscar<OutboxRepository>().resolverServerId(QStringLiteral("articulo"), *localId);
    const auto serverId = co_await std::move(tarea);
    Json ref = Json::object();
    if (!serverId || *serverId < 1) ref["articuloUuid"] = *localId;
    else ref["idArticulo"] = *serverId;
    co_return ref;
}

QCoro::Task<Json> SyncEngine::resolverLineaArticulo_(Json linea) {
    const Json* id = json::campo(linea, "idArticulo");
    if (!esNegativo(id)) co_return linea;
    const qint64 temporal = *json::aEntero(*id);
    linea.erase("idArticulo");
    const Json ref = co_await referenciaArticulo_(temporal);
    for (auto it = ref.begin(); it != ref.end(); ++it)
        linea[it.key()] = it.value();
    co_return linea;
}

QCoro::Task<Json> SyncEngine::resolverCliente_(Json obj) {
    QString localId;
    if (const Json* l = json::campo(obj, "clienteLocalId"); l && !l->is_null()) localId = json::textoDe(*l);
    obj.erase("clienteLocalId");
    const auto idCliente = json::leerEnteroOpcional(obj, "idCliente");
    if (localId.isEmpty() && idCliente && *idCliente < 0) {
        auto tarea = buscar<OfflineCacheRepository>().localIdClientePorServerOTemp(*idCliente);
        const std::optional<QString> guardado = co_await std::move(tarea);
        localId = guardado.value_or(QString());
    }
    if (!localId.isEmpty()) {
        auto tarea = buscar<OutboxRepository>().resolverServerId(QStringLiteral("cliente"), localId);
        const auto serverId = co_await std::move(tarea);
        if (!serverId || *serverId < 1) {
            obj.erase("idCliente");
            obj["clienteUuid"] = localId;
        } else {
            obj["idCliente"] = *serverId;
        }
    }
    co_return obj;
}

QCoro::Task<Json> SyncEngine::resolverDocumento_(Json doc) {
    auto tarea = resolverCliente_(std::move(doc));
    doc = co_await std::move(tarea);
    if (const Json* items = json::campo(doc, "items"); items && items->is_array()) {
        Json nuevos = Json::array();
        for (const Json& e : *items) {
            if (e.is_object()) {
                auto tarea = resolverLineaArticulo_(e);
                nuevos.push_back(co_await std::move(tarea));
            }
        }
        doc["items"] = std::move(nuevos);
    }
    co_return doc;
}

QCoro::Task<Json> SyncEngine::resolverReferencias(Json datos) {
    if (!datos.is_object()) co_return datos;
    if (const Json* v = json::campo(datos, "venta"); v && v->is_object()) {
        Json venta = *v;
        auto tarea = resolverDocumento_(std::move(venta));
        datos["venta"] = co_await std::move(tarea);
    }
    if (const Json* c = json::campo(datos, "confirmar"); c && c->is_object()) {
        Json confirmar = *c;
        auto tarea = resolverCliente_(std::move(confirmar));
        datos["confirmar"] = co_await std::move(tarea);
    }
    if (const Json* v = json::campo(datos, "idVenta"); esNegativo(v)) {
        const qint64 temporal = *json::aEntero(*v);
        auto tarea2 = buscar<OfflineVentaRepository>().localIdDesdeIdTemporal(temporal);
        const auto localId = co_await std::move(tarea2);
        if (localId) {
            auto tarea = buscar<OutboxRepository>().resolverServerId(QStringLiteral("venta"), *localId);
            const auto serverId = co_await std::move(tarea);
            if (!serverId || *serverId < 1) {
                datos.erase("idVenta");
                datos["ventaUuid"] = *localId;
            } else {
                datos["idVenta"] = *serverId;
            }
        }
    }
    if (const Json* b = json::campo(datos, "body"); b && b->is_object()) {
        Json body = *b;
        if (const Json* id = json::campo(body, "idArticulo"); esNegativo(id)) {
            const qint64 temporal = *json::aEntero(*id);
            body.erase("idArticulo");
            const Json ref = co_await referenciaArticulo_(temporal);
            for (auto it = ref.begin(); it != ref.end(); ++it)
                body[it.key()] = it.value();
        }
        if (const Json* lineas = json::campo(body, "lineas"); lineas && lineas->is_array()) {
            Json nuevas = Json::array();
            for (const Json& e : *lineas) {
                if (e.is_object()) {
                    auto tarea = resolverLineaArticulo_(e);
                    nuevas.push_back(co_await std::move(tarea));
                }
            }
            body["lineas"] = std::move(nuevas);
        }
        auto tarea = resolverCliente_(std::move(body));
        datos["body"] = co_await std::move(tarea);
    }
    co_return datos;
}

QCoro::Task<Json> SyncEngine::cuerpoOperacion(OutboxItem fila) {
    const Json guardado = fila.payload();
    Json datos = Json::object();
    if (const Json* p = json::campo(guardado, "payload"); p && p->is_object()) datos = *p;
    Json cuerpo = Json::object();
    QString opUuid = fila.opUuid.value_or(QString());
    if (opUuid.isEmpty()) opUuid = json::leerTexto(guardado, "opUuid");
    if (opUuid.isEmpty()) opUuid = fila.localId;
    cuerpo["opUuid"] = opUuid;
    cuerpo["tipo"] = fila.op;
    if (const Json* e = json::campo(guardado, "entidadUuid"); e && !e->is_null()) cuerpo["entidadUuid"] = *e;
    // La clave de la petición en línea que quedó sin respuesta: con ella el servidor reconoce
    // lo que ya hizo (una cotización que sí se creó) y no lo hace dos veces.
    if (const QString clave = json::leerTexto(guardado, "idempotencyKey").trimmed(); !clave.isEmpty())
        cuerpo["idempotencyKey"] = clave;
    if (fila.fechaCliente) {
        cuerpo["fechaCliente"] = *fila.fechaCliente;
    } else if (const auto creada = fila.createdAt()) {
        cuerpo["fechaCliente"] = offline::textoIso(*creada);
    } else {
        cuerpo["fechaCliente"] = nullptr;
    }
    auto tarea = resolverReferencias(std::move(datos));
    cuerpo["payload"] = co_await std::move(tarea);
    co_return cuerpo;
}

QCoro::Task<ResultadoPasoSync> SyncEngine::subirOperacionesSync_(QList<OutboxItem> filas) {
    const ServidorSync& servidor = ServidorSync::actual();
    if (!servidor.disponible()) co_return ResultadoPasoSync{};
    auto& outbox = buscar<OutboxRepository>();
    // Ordenar y repartir decenas de miles de filas detenía la ventana: se hace en otro hilo. Que
    // otra corrida lea estas filas mientras tanto no las sube dos veces: el lote las toma al
    // marcarlas en procesando, y solo manda las que tomó.
    RangosSync rangos = rangosDe(filas);
    auto agrupar = [filas = std::move(filas), rangos = std::move(rangos)]() mutable {
        return gruposPorEmpresa(std::move(filas), rangos);
    };
    auto tareaGrupos = enSegundoPlano(std::move(agrupar));
    std::vector<GrupoEmpresa> grupos = co_await std::move(tareaGrupos);
    const int pendientes = co_await outbox.contarPendientes();
    RecuentoLotes recuento;
    std::optional<QString> ultimo;
    // Los estados de un lote sin ganchos se escriben en el hilo de la base mientras el lote
    // siguiente va al servidor: el siguiente ya se tomó, y nada de lo que su cuerpo lee (el
    // mapa de ids, las cachés, las ventas) lo cambia esa escritura. El orden de los envíos no
    // cambia, y nada se contesta sin que su escritura termine antes de salir.
    std::optional<EscrituraLote> diferida;

    for (auto& [claveEmpresa, grupo] : grupos) {
        const std::optional<qint64> empresa = claveEmpresa > 0 ? std::optional<qint64>(claveEmpresa) : std::nullopt;
        while (!grupo.isEmpty()) {
            const qsizetype inicio = 0;
            const qsizetype fin = std::min<qsizetype>(tamanoLote, grupo.size());
            // El hilo de la base toma las filas del lote mientras aquí se arman sus cuerpos. Nada
            // de lo que arma un cuerpo depende de la toma, y lo que otra corrida tomó o ya subió
            // entretanto no se manda.
            QList<qint64> ids;
            ids.reserve(fin - inicio);
            for (qsizetype i = inicio; i < fin; ++i)
                ids.append(grupo[i].id);
            auto procesando = outbox.marcarProcesando(std::move(ids));
            QList<Json> cuerpos;
            QList<OutboxItem> enviadas;
            // Los cuerpos que no pudieron armarse se anotan como error tras la toma: la conexión
            // de la ventana esperaría a que el hilo de la base confirme.
            QList<QPair<OutboxItem, QString>> sinCuerpo;
            for (qsizetype i = inicio; i < fin; ++i) {
                OutboxItem fila = std::move(grupo[i]);
                std::optional<Json> cuerpo;
                std::exception_ptr fallo;
                try {
                    auto tarea = cuerpoOperacion(fila);
                    cuerpo.emplace(co_await std::move(tarea));
                } catch (...) {
                    fallo = std::current_exception();
                }
                if (fallo) {
                    QString texto;
                    try {
                        std::rethrow_exception(fallo);
                    } catch (const std::exception& e) {
                        texto = QString::fromUtf8(e.what());
                    } catch (...) {
                        texto = QStringLiteral("Error desconocido");
                    }
                    sinCuerpo.append({std::move(fila), std::move(texto)});
                    continue;
                }
                cuerpos.append(std::move(*cuerpo));
                enviadas.append(std::move(fila));
            }
            // Lo que queda de las filas que salieron al lote se libera con él: decenas de miles
            // liberadas juntas al terminar la subida detenían la ventana. Quitar del frente de
            // una QList solo mueve su comienzo.
            grupo.remove(0, fin);
            const QList<qint64> tomadas = co_await std::move(procesando);
            for (auto& [fila, texto] : sinCuerpo) {
                auto tarea = outbox.marcarError(fila.id, std::move(texto), fila.intentos + 1);
                co_await std::move(tarea);
            }
            if (!sinCuerpo.isEmpty() || tomadas.size() != enviadas.size()) {
                const QSet<qint64> tomadasAqui(tomadas.cbegin(), tomadas.cend());
                QList<Json> cuerposTomados;
                QList<OutboxItem> enviadasTomadas;
                for (qsizetype i = 0; i < enviadas.size(); ++i) {
                    if (tomadasAqui.contains(enviadas[i].id)) {
                        cuerposTomados.append(std::move(cuerpos[i]));
                        enviadasTomadas.append(std::move(enviadas[i]));
                    }
                }
                cuerpos = std::move(cuerposTomados);
                enviadas = std::move(enviadasTomadas);
            }
            if (cuerpos.isEmpty()) continue;

            std::optional<QCoro::Task<>> escrituraAnterior;
            if (diferida) {
                escrituraAnterior.emplace(escribirLote(std::move(*diferida), {}, recuento));
                diferida.reset();
            }
            QList<ResultadoOperacionSync> resultados;
            std::optional<ErrorHttp> falloHttp;
            std::exception_ptr otroFallo;
            try {
                auto tarea = servidor.push(empresa, std::move(cuerpos), pendientes);
                resultados = co_await std::move(tarea);
            } catch (const ErrorHttp& e) {
                falloHttp.emplace(e);
            } catch (...) {
                otroFallo = std::current_exception();
            }
            // La escritura del lote anterior termina antes de seguir; si falló, este lote aún
            // escribe lo que el servidor contestó y después sale el fallo.
            std::exception_ptr falloAnterior;
            if (escrituraAnterior) {
                try {
                    co_await std::move(*escrituraAnterior);
                } catch (...) {
                    falloAnterior = std::current_exception();
                }
            }
            if (otroFallo) std::rethrow_exception(otroFallo);
            if (falloHttp) {
                const int estado = falloHttp->tieneRespuesta() ? falloHttp->estadoHttp() : 0;
                QString mensaje;
                if (estado == 426) {
                    mensaje = QStringLiteral("Actualiza la app para sincronizar");
                    if (const auto* r = falloHttp->respuesta(); r && r->esJson() && r->json().is_object()) {
                        const QString m = json::leerTexto(r->json(), "mensaje");
                        if (!m.isEmpty()) mensaje = m;
                    }
                } else {
                    mensaje = mensajeDesdeDio(*falloHttp);
                }
                // Lo que no es una respuesta sobre el lote (sin red, pasarela sin servidor, sesión,
                // versión, "espera") no gasta intentos: contarlo llevaría a conflicto las ventas
                // de una caída de unos minutos.
                const FallaSync falla = clasificarFallaSync(*falloHttp);
                EscrituraLote errores;
                for (const auto& fila : enviadas)
                    errores.estados.append(estadoError(fila, mensaje, falla.intentosTras(fila.intentos)));
                auto tarea = escribirLote(std::move(errores), {}, recuento);
                co_await std::move(tarea);
                if (falloAnterior) std::rethrow_exception(falloAnterior);
                co_return ResultadoPasoSync{true, mensaje};
            }

            QHash<QString, ResultadoOperacionSync> porClave;
            porClave.reserve(resultados.size());
            for (auto& r : resultados) {
                const QString clave = r.opUuid;
                porClave.insert(clave, std::move(r));
            }
            EscrituraLote aparte;
            aparte.conOperaciones = buscarSiExiste<OfflineOperacionesRepository>() != nullptr;
            QList<GanchoFila> ganchos;
            for (auto& fila : enviadas) {
                QString clave = claveFila(fila);
                const auto it = porClave.find(clave);
                if (it == porClave.end()) {
                    aparte.estados.append(
                        estadoError(fila, QStringLiteral("Sin respuesta del servidor para la operación"),
                                    fila.intentos + 1));
                    continue;
                }
                ResultadoOperacionSync& r = it.value();
                const TipoFilaSync* tipo = RegistroTiposSync::instancia().buscar(fila);
                if (r.estado == u"ok") {
                    if (tieneGancho(tipo, true)) {
                        ganchos.append({tipo, std::move(fila), std::move(clave), std::move(r), {}});
                    } else {
                        aparte.anotarHecho(fila, clave, r);
                    }
                    continue;
                }
                QString mensaje = r.error.value_or(QString());
                if (mensaje.isEmpty()) {
                    mensaje = (QStringLiteral("Error ") + (r.status ? QString::number(*r.status) : QString())).trimmed();
                }
                ultimo = mensaje;
                if (r.estado == u"reintentar") {
                    aparte.estados.append(estadoError(fila, mensaje, fila.intentos + 1));
                    continue;
                }
                if (tieneGancho(tipo, false)) {
                    ganchos.append({tipo, std::move(fila), std::move(clave), std::nullopt, std::move(mensaje)});
                } else {
                    aparte.anotarConflicto(fila, clave, mensaje);
                }
            }
            if (ganchos.isEmpty() && !falloAnterior) {
                diferida = std::move(aparte);
                continue;
            }
            auto escribir = escribirLote(std::move(aparte), std::move(ganchos), recuento);
            co_await std::move(escribir);
            if (falloAnterior) std::rethrow_exception(falloAnterior);
        }
    }
    if (diferida) {
        auto escribir = escribirLote(std::move(*diferida), {}, recuento);
        co_await std::move(escribir);
    }
    co_return ResultadoPasoSync{false, ultimo};
}

} // namespace nuvra
