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
#include "core/offline/referencias_sync.h"
#include "core/offline/servidor_sync.h"
#include "core/offline/sync_engine.h"
#include "marco/errores_globales.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cassert>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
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
    void anotarConflicto(const OutboxItem& fila, const QString& clave, const QString& mensaje, qint64 intentos) {
        EstadoFilaLote e;
        e.id = fila.id;
        e.clase = EstadoFilaLote::Clase::conflicto;
        e.error = mensaje;
        e.intentos = intentos;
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
    qint64 intentos = 0;
};

// La clase de cada fila de un lote, buscada en el registro una vez por racha de filas del
// mismo tipo (las de un lote casi siempre lo comparten). Vale mientras nada se suspenda: el
// registro solo cambia en la ventana.
class ClasesDelLote {
public:
    const TipoFilaSync* de(const OutboxItem& fila) {
        if (!buscada_ || fila.op != op_ || fila.entityType != entidad_) {
            op_ = fila.op;
            entidad_ = fila.entityType;
            tipo_ = RegistroTiposSync::instancia().buscar(fila);
            buscada_ = true;
        }
        return tipo_;
    }

private:
    bool buscada_ = false;
    QString op_;
    QString entidad_;
    const TipoFilaSync* tipo_ = nullptr;
};

bool tieneGancho(const TipoFilaSync* tipo, bool subio) {
    return tipo && (subio ? tipo->alSubir || tipo->altaLocal : static_cast<bool>(tipo->alFallar));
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

// Lo que la clase de una fila del lote decidió sobre su fallo: un rechazo de una clase con
// gancho se escribe con él, en la conexión de la ventana.
void anotarDecision(EscrituraLote& aparte, QList<GanchoFila>& ganchos, const TipoFilaSync* tipo, OutboxItem fila,
                    QString clave, const DecisionFallaSync& decision, QString mensaje) {
    const qint64 intentos = decision.intentosTras(fila.intentos);
    switch (decision.fila) {
    case DecisionFallaSync::Fila::hecho:
        aparte.anotarHecho(fila, clave, ResultadoOperacionSync{});
        break;
    case DecisionFallaSync::Fila::reintentar:
        aparte.estados.append(estadoError(fila, mensaje, intentos));
        break;
    case DecisionFallaSync::Fila::conflicto:
        if (tieneGancho(tipo, false)) {
            ganchos.append({tipo, std::move(fila), std::move(clave), std::nullopt, std::move(mensaje), intentos});
        } else {
            aparte.anotarConflicto(fila, clave, mensaje, intentos);
        }
        break;
    }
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
            fila.anotarConflicto(g.fila, g.clave, g.mensaje, g.intentos);
            fila.escribir(*db, momento);
            auto tarea = g.tipo->alFallar(std::move(g.fila), std::move(g.mensaje));
            assert(tarea.isReady() && "un gancho de la subida se suspendió con la transacción de la ventana abierta");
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
            assert(tarea.isReady() && "un gancho de la subida se suspendió con la transacción de la ventana abierta");
            co_await std::move(tarea);
        }
    }
    t.confirmar();
}

// Lo que deja el viaje al hilo de la base de cada vuelta de la subida: la escritura de lo
// que el servidor contestó del lote anterior y la toma del siguiente.
struct EscrituraYToma {
    std::exception_ptr falloEscritura;
    QList<FilaTomada> tomadas;
    std::exception_ptr falloToma;
};

// Las dos van juntas en una sola transacción del hilo de la base: un solo viaje y una sola
// confirmación por lote. Cada una va en su punto de guardado: la escritura que falló sale como
// antes, al terminar el lote de fuera, y con ella la corrida termina sin mandar el siguiente,
// así que tras ella no se toma nada (SQLite pudo deshacer ya la transacción entera, y lo que
// siguiera correría suelto). La toma que falló no tomó nada y sale cuando toca mandar ese lote.
// Si la confirmación misma falla, ninguna de las dos quedó.
QCoro::Task<EscrituraYToma> escribirYTomar(std::optional<EscrituraLote> escritura, QList<qint64> ids) {
    EscrituraYToma r;
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return r;
    const bool escribe = escritura && !escritura->vacia();
    if (!escribe && ids.isEmpty()) co_return r;
    auto trabajo = [escritura = std::move(escritura), ids = std::move(ids), escribe, momento = ahora(),
                    ahoraIso = offline::ahoraIso()](OfflineDb& w) {
        EscrituraYToma hecho;
        TransaccionOffline t(w);
        if (escribe) {
            try {
                TransaccionOffline punto(w);
                escritura->escribir(w, momento);
                punto.confirmar();
            } catch (...) {
                hecho.falloEscritura = std::current_exception();
            }
        }
        const bool toma = !ids.isEmpty() && !hecho.falloEscritura;
        if (toma) {
            try {
                TransaccionOffline punto(w);
                hecho.tomadas = OutboxRepository::tomarConEstadoEn(w, ids, ahoraIso);
                punto.confirmar();
            } catch (...) {
                hecho.falloToma = std::current_exception();
            }
        }
        try {
            t.confirmar();
        } catch (...) {
            if (escribe && !hecho.falloEscritura) hecho.falloEscritura = std::current_exception();
            if (toma && !hecho.falloToma) hecho.falloToma = std::current_exception();
            hecho.tomadas.clear();
        }
        return hecho;
    };
    try {
        auto tarea = db->enTrabajador(std::move(trabajo));
        r = co_await std::move(tarea);
    } catch (...) {
        if (escribe) r.falloEscritura = std::current_exception();
        if (!ids.isEmpty()) r.falloToma = std::current_exception();
    }
    co_return r;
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

// Las posiciones de las filas en el orden en que suben: por rango y, dentro de él, por id. Se
// ordenan llaves pequeñas, no filas: con decenas de miles de filas, mover filas enteras en cada
// intercambio costaba más que ordenar. Las filas seguidas casi siempre comparten tipo: su rango
// se busca una vez por racha. Leídas por id y de un solo tipo, ya están en orden y no se ordena.
std::vector<qsizetype> ordenPorRango(const QList<OutboxItem>& filas, const RangosSync& rangos) {
    struct Llave {
        int rango;
        qint64 id;
        qsizetype posicion;
    };
    std::vector<Llave> llaves;
    llaves.reserve(static_cast<size_t>(filas.size()));
    const QString* op = nullptr;
    int rango = 99;
    for (qsizetype i = 0; i < filas.size(); ++i) {
        const OutboxItem& f = filas[i];
        if (!op || *op != f.op) {
            op = &f.op;
            rango = rangos.value(f.op, 99);
        }
        llaves.push_back({rango, f.id, i});
    }
    const auto menor = [](const Llave& a, const Llave& b) {
        return a.rango != b.rango ? a.rango < b.rango : a.id < b.id;
    };
    if (!std::is_sorted(llaves.begin(), llaves.end(), menor)) std::sort(llaves.begin(), llaves.end(), menor);
    std::vector<qsizetype> orden;
    orden.reserve(llaves.size());
    for (const Llave& l : llaves)
        orden.push_back(l.posicion);
    return orden;
}

bool enSuLugar(const std::vector<qsizetype>& orden) {
    for (size_t k = 0; k < orden.size(); ++k)
        if (orden[k] != static_cast<qsizetype>(k)) return false;
    return true;
}

QList<OutboxItem> ordenarPorRango(QList<OutboxItem> filas, const RangosSync& rangos) {
    const std::vector<qsizetype> orden = ordenPorRango(filas, rangos);
    if (enSuLugar(orden)) return filas;
    QList<OutboxItem> ordenadas;
    ordenadas.reserve(filas.size());
    for (const qsizetype p : orden)
        ordenadas.append(std::move(filas[p]));
    return ordenadas;
}

// Las empresas en el orden en que aparece su primera fila ya ordenada; sin empresa, la clave 0.
// Cada fila se mueve una sola vez, de la lista leída a la de su empresa, ya reservada con lo
// que le toca: con decenas de miles, crecer las listas de a una las movía todas una y otra vez.
// Con una sola empresa y las filas ya en orden, la lista leída es la del grupo. No toca el
// registro: corre fuera del hilo de la ventana.
std::vector<GrupoEmpresa> gruposPorEmpresa(QList<OutboxItem> filas, const RangosSync& rangos) {
    const std::vector<qsizetype> orden = ordenPorRango(filas, rangos);
    std::vector<GrupoEmpresa> grupos;
    std::vector<qsizetype> cuantas;
    // El grupo de cada fila, en el orden de subida.
    std::vector<quint32> grupoDe;
    grupoDe.reserve(orden.size());
    QHash<qint64, quint32> indice;
    for (const qsizetype p : orden) {
        const qint64 clave = std::as_const(filas)[p].idEmpresa.value_or(0);
        auto it = indice.constFind(clave);
        if (it == indice.constEnd()) {
            it = indice.insert(clave, static_cast<quint32>(grupos.size()));
            grupos.push_back({clave, {}});
            cuantas.push_back(0);
        }
        ++cuantas[*it];
        grupoDe.push_back(*it);
    }
    if (grupos.size() == 1 && enSuLugar(orden)) {
        grupos.front().filas = std::move(filas);
        return grupos;
    }
    for (size_t g = 0; g < grupos.size(); ++g)
        grupos[g].filas.reserve(cuantas[g]);
    for (size_t k = 0; k < orden.size(); ++k)
        grupos[grupoDe[k]].filas.append(std::move(filas[orden[k]]));
    return grupos;
}

// Los lotes en el orden en que suben: hasta tamanoLote filas de la empresa en curso y, al
// acabarse sus filas, de la siguiente.
struct LoteSync {
    std::optional<qint64> empresa;
    // Las filas tal como se leyeron, hasta armar sus cuerpos.
    QList<OutboxItem> filas;
    // Cada cuerpo ya escrito como objeto JSON: se escribe en otro hilo al armarlo, y en la
    // ventana solo se juntan los bytes del lote.
    QList<QByteArray> cuerpos;
    // Las filas de los cuerpos, en el mismo orden.
    QList<OutboxItem> enviadas;
    // Las filas cuyo cuerpo no pudo armarse, con el motivo.
    QList<QPair<OutboxItem, QString>> sinCuerpo;
    bool armado = false;
    // ¿Alguna fila es de una clase con gancho? Sus escrituras van en la conexión de la ventana y
    // pueden cambiar lo que leen los cuerpos del lote siguiente.
    bool conGancho = false;
    QList<FilaTomada> tomadas;

    QList<qint64> ids() const {
        QList<qint64> lista;
        lista.reserve(filas.size());
        for (const OutboxItem& f : filas)
            lista.append(f.id);
        return lista;
    }
};

class RepartoLotes {
public:
    explicit RepartoLotes(std::vector<GrupoEmpresa> grupos)
        : grupos_(std::move(grupos)) {}

    std::optional<LoteSync> siguiente() {
        while (grupo_ < grupos_.size() && grupos_[grupo_].filas.isEmpty())
            ++grupo_;
        if (grupo_ == grupos_.size()) return std::nullopt;
        GrupoEmpresa& g = grupos_[grupo_];
        LoteSync lote;
        if (g.empresa > 0) lote.empresa = g.empresa;
        const qsizetype fin = std::min<qsizetype>(SyncEngine::tamanoLote, g.filas.size());
        lote.filas.reserve(fin);
        for (qsizetype i = 0; i < fin; ++i)
            lote.filas.append(std::move(g.filas[i]));
        // Lo que queda de las filas que salieron al lote se libera con él: decenas de miles
        // liberadas juntas al terminar la subida detenían la ventana. Quitar del frente de una
        // QList solo mueve su comienzo.
        g.filas.remove(0, fin);
        return lote;
    }

private:
    std::vector<GrupoEmpresa> grupos_;
    size_t grupo_ = 0;
};

QString textoDeFallo(std::exception_ptr fallo) {
    return textoDeExcepcion(std::move(fallo), QStringLiteral("Error desconocido"));
}

// Las referencias locales de un cuerpo (un artículo, cliente o venta dados de alta sin
// conexión, con su id temporal o su id local) se cambian por el id del servidor o, si aún no
// lo tienen, por su uuid. Lo que cambia el cuerpo se recorre en un solo lugar, con quien
// resuelve: al preparar el cuerpo en otro hilo solo se anota lo que pide; si no pidió nada
// (casi siempre), el cuerpo ya está listo; si pidió algo, se busca en la ventana, con las
// tablas del equipo, y se recorre otra vez con lo hallado.
enum class Temporal { articulo, cliente, venta };

Json* campoMutable(Json& objeto, const char* clave) {
    if (!objeto.is_object()) return nullptr;
    const auto it = objeto.find(clave);
    return it == objeto.end() ? nullptr : &*it;
}

class ResolutorReferencias {
public:
    virtual ~ResolutorReferencias() = default;
    // El id local del registro con ese id temporal.
    virtual std::optional<QString> local(Temporal clase, qint64 temporal) = 0;
    virtual std::optional<qint64> idServidor(const QString& entidad, const QString& localId) = 0;
};

// Al preparar: anota lo pedido y contesta como si todo estuviera (lo que sale no se usa si
// algo se pidió).
class AnotadorPedidos final : public ResolutorReferencias {
public:
    explicit AnotadorPedidos(PedidosReferencias& pedidos)
        : pedidos_(pedidos) {}
    std::optional<QString> local(Temporal clase, qint64 temporal) override {
        switch (clase) {
        case Temporal::articulo:
            pedidos_.articulos.insert(temporal);
            break;
        case Temporal::cliente:
            pedidos_.clientes.insert(temporal);
            break;
        case Temporal::venta:
            pedidos_.ventas.insert(temporal);
            break;
        }
        return QString();
    }
    std::optional<qint64> idServidor(const QString& entidad, const QString& localId) override {
        if (!localId.isEmpty()) pedidos_.locales.insert({entidad, localId});
        return std::nullopt;
    }

private:
    PedidosReferencias& pedidos_;
};

class ResolutorHallado final : public ResolutorReferencias {
public:
    explicit ResolutorHallado(const ReferenciasHalladas& h)
        : h_(h) {}
    std::optional<QString> local(Temporal clase, qint64 temporal) override {
        const QHash<qint64, QString>& mapa = clase == Temporal::articulo ? h_.articulos
                                             : clase == Temporal::cliente ? h_.clientes
                                                                          : h_.ventas;
        const auto it = mapa.constFind(temporal);
        if (it == mapa.constEnd()) return std::nullopt;
        return *it;
    }
    std::optional<qint64> idServidor(const QString& entidad, const QString& localId) override {
        const auto it = h_.idsServidor.constFind({entidad, localId});
        if (it == h_.idsServidor.constEnd()) return std::nullopt;
        return *it;
    }

private:
    const ReferenciasHalladas& h_;
};

Json referenciaArticulo(ResolutorReferencias& r, qint64 idTemporal) {
    const auto localId = r.local(Temporal::articulo, idTemporal);
    if (!localId) {
        throw std::runtime_error((QStringLiteral("Artículo offline ") + QString::number(idTemporal) +
                                  QStringLiteral(" no encontrado en el equipo"))
                                     .toStdString());
    }
    const auto serverId = r.idServidor(QStringLiteral("articulo"), *localId);
    Json ref = Json::object();
    if (!serverId || *serverId < 1) ref["articuloUuid"] = *localId;
    else ref["idArticulo"] = *serverId;
    return ref;
}

// Cambia el idArticulo temporal del objeto por la referencia del artículo.
void resolverIdArticulo(Json& obj, ResolutorReferencias& r) {
    const Json* id = json::campo(obj, "idArticulo");
    if (!esNegativo(id)) return;
    const qint64 temporal = *json::aEntero(*id);
    obj.erase("idArticulo");
    const Json ref = referenciaArticulo(r, temporal);
    for (auto it = ref.begin(); it != ref.end(); ++it)
        obj[it.key()] = it.value();
}

// Las líneas que son objetos, cada una con su artículo resuelto.
Json resolverLineas(const Json& lineas, ResolutorReferencias& r) {
    Json nuevas = Json::array();
    for (const Json& e : lineas) {
        if (!e.is_object()) continue;
        Json linea = e;
        resolverIdArticulo(linea, r);
        nuevas.push_back(std::move(linea));
    }
    return nuevas;
}

void resolverCliente(Json& obj, ResolutorReferencias& r) {
    QString localId;
    if (const Json* l = json::campo(obj, "clienteLocalId"); l && !l->is_null()) localId = json::textoDe(*l);
    obj.erase("clienteLocalId");
    const auto idCliente = json::leerEnteroOpcional(obj, "idCliente");
    if (localId.isEmpty() && idCliente && *idCliente < 0)
        localId = r.local(Temporal::cliente, *idCliente).value_or(QString());
    if (localId.isEmpty()) return;
    const auto serverId = r.idServidor(QStringLiteral("cliente"), localId);
    if (!serverId || *serverId < 1) {
        obj.erase("idCliente");
        obj["clienteUuid"] = localId;
    } else {
        obj["idCliente"] = *serverId;
    }
}

void resolverReferenciasCon(Json& datos, ResolutorReferencias& r) {
    if (!datos.is_object()) return;
    if (Json* v = campoMutable(datos, "venta"); v && v->is_object()) {
        resolverCliente(*v, r);
        if (const Json* items = json::campo(*v, "items"); items && items->is_array())
            (*v)["items"] = resolverLineas(*items, r);
    }
    if (Json* c = campoMutable(datos, "confirmar"); c && c->is_object()) resolverCliente(*c, r);
    if (const Json* v = json::campo(datos, "idVenta"); esNegativo(v)) {
        const qint64 temporal = *json::aEntero(*v);
        if (const auto localId = r.local(Temporal::venta, temporal)) {
            const auto serverId = r.idServidor(QStringLiteral("venta"), *localId);
            if (!serverId || *serverId < 1) {
                datos.erase("idVenta");
                datos["ventaUuid"] = *localId;
            } else {
                datos["idVenta"] = *serverId;
            }
        }
    }
    if (Json* b = campoMutable(datos, "body"); b && b->is_object()) {
        resolverIdArticulo(*b, r);
        if (const Json* lineas = json::campo(*b, "lineas"); lineas && lineas->is_array())
            (*b)["lineas"] = resolverLineas(*lineas, r);
        resolverCliente(*b, r);
    }
}

// El cuerpo de una fila armado sin tocar las tablas. Si pidió referencias, guarda lo que
// el servidor recibe sin resolver, para completarlo con lo hallado.
struct CuerpoPreparado {
    Json cuerpo;
    Json datos;
    PedidosReferencias pedidos;
    // El cuerpo escrito (escribirCuerpo): en otro hilo si no pide referencias, y si las pide,
    // en la ventana al completarlo.
    QByteArray escrito;
};

// No toca el registro ni la base: corre en otro hilo. Lanza si el payload no se puede leer.
CuerpoPreparado prepararCuerpo(const OutboxItem& fila) {
    Json guardado = fila.payload();
    // Lo que el servidor recibe sale de aquí sin copiarse; lo de arriba ya no lo lee nadie.
    auto datosDe = [](Json& g) {
        Json* p = campoMutable(g, "payload");
        return p && p->is_object() ? std::move(*p) : Json::object();
    };
    Json datos = datosDe(guardado);
    CuerpoPreparado r;
    Json& cuerpo = r.cuerpo;
    cuerpo = Json::object();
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
    AnotadorPedidos anotador(r.pedidos);
    resolverReferenciasCon(datos, anotador);
    if (r.pedidos.vacios()) {
        cuerpo["payload"] = std::move(datos);
    } else {
        // Pocas filas piden referencias: el anotador ya cambió lo que recorrió, y lo guardado
        // se lee otra vez para completarlo con lo hallado.
        Json original = fila.payload();
        r.datos = datosDe(original);
    }
    return r;
}

// Lanza si una referencia no está en el equipo.
void completarCuerpo(CuerpoPreparado& p, const ReferenciasHalladas& halladas) {
    ResolutorHallado resolutor(halladas);
    resolverReferenciasCon(p.datos, resolutor);
    p.cuerpo["payload"] = std::move(p.datos);
}

// El cuerpo terminado, escrito como lo manda la subida; el JSON se suelta donde se escribe.
void escribirCuerpo(CuerpoPreparado& p) {
    p.escrito = json::aBytes(p.cuerpo);
    p.cuerpo = Json();
}

// Los cuerpos de un lote, en el orden de sus filas. Nada de lo que arma un cuerpo depende de
// la toma: se arman mientras el hilo de la base toma las filas, o mientras el lote anterior
// está en el servidor. Se arman en otro hilo: en la ventana detenían también la subida del
// lote que está fuera, cuyos trozos pasan por su ciclo de eventos. Solo las referencias
// locales que algún cuerpo pida se buscan en la ventana.
QCoro::Task<LoteSync> armarCuerpos(LoteSync lote) {
    ClasesDelLote clases;
    for (const OutboxItem& fila : std::as_const(lote.filas)) {
        const TipoFilaSync* tipo = clases.de(fila);
        lote.conGancho = lote.conGancho || tieneGancho(tipo, true) || tieneGancho(tipo, false);
    }
    struct Preparados {
        QList<OutboxItem> filas;
        std::vector<std::optional<CuerpoPreparado>> cuerpos;
        std::vector<QString> fallos;
        PedidosReferencias pedidos;
    };
    auto preparar = [filas = std::move(lote.filas)]() mutable {
        Preparados p;
        p.cuerpos.resize(static_cast<size_t>(filas.size()));
        p.fallos.resize(static_cast<size_t>(filas.size()));
        for (qsizetype i = 0; i < filas.size(); ++i) {
            const auto k = static_cast<size_t>(i);
            try {
                CuerpoPreparado& c = p.cuerpos[k].emplace(prepararCuerpo(filas[i]));
                if (c.pedidos.vacios()) escribirCuerpo(c);
                p.pedidos.juntar(c.pedidos);
            } catch (...) {
                p.fallos[k] = textoDeFallo(std::current_exception());
            }
        }
        p.filas = std::move(filas);
        return p;
    };
    auto tarea = enSegundoPlano(std::move(preparar));
    Preparados p = co_await std::move(tarea);
    std::optional<ReferenciasHalladas> halladas;
    if (!p.pedidos.vacios()) {
        auto buscarTarea = buscarReferencias(std::move(p.pedidos));
        halladas.emplace(co_await std::move(buscarTarea));
    }
    lote.cuerpos.reserve(p.filas.size());
    lote.enviadas.reserve(p.filas.size());
    for (qsizetype i = 0; i < p.filas.size(); ++i) {
        std::optional<CuerpoPreparado>& c = p.cuerpos[static_cast<size_t>(i)];
        QString fallo = std::move(p.fallos[static_cast<size_t>(i)]);
        if (c && !c->pedidos.vacios()) {
            try {
                completarCuerpo(*c, *halladas);
                escribirCuerpo(*c);
            } catch (...) {
                fallo = textoDeFallo(std::current_exception());
                c.reset();
            }
        }
        if (!c) {
            lote.sinCuerpo.append({std::move(p.filas[i]), std::move(fallo)});
            continue;
        }
        lote.cuerpos.append(std::move(c->escrito));
        lote.enviadas.append(std::move(p.filas[i]));
    }
    lote.filas.clear();
    lote.armado = true;
    co_return lote;
}

// Tras la toma: los cuerpos que no pudieron armarse se anotan como error (la conexión de la
// ventana esperaría a que el hilo de la base confirme la toma), y lo que otra corrida tomó
// o ya subió entretanto no se manda.
QCoro::Task<LoteSync> cerrarToma(OutboxRepository& outbox, LoteSync lote) {
    const bool conSinCuerpo = !lote.sinCuerpo.isEmpty();
    for (auto& [fila, texto] : lote.sinCuerpo) {
        auto tarea = outbox.marcarError(fila.id, std::move(texto), fila.intentos + 1);
        co_await std::move(tarea);
    }
    lote.sinCuerpo.clear();
    if (conSinCuerpo || lote.tomadas.size() != lote.enviadas.size()) {
        QSet<qint64> tomadasAqui;
        tomadasAqui.reserve(lote.tomadas.size());
        for (const FilaTomada& f : lote.tomadas)
            tomadasAqui.insert(f.id);
        QList<QByteArray> cuerpos;
        QList<OutboxItem> enviadas;
        for (qsizetype i = 0; i < lote.enviadas.size(); ++i) {
            if (tomadasAqui.contains(lote.enviadas[i].id)) {
                cuerpos.append(std::move(lote.cuerpos[i]));
                enviadas.append(std::move(lote.enviadas[i]));
            }
        }
        lote.cuerpos = std::move(cuerpos);
        lote.enviadas = std::move(enviadas);
    }
    // Leídas en el hilo de la base, se sueltan fuera de la ventana.
    soltarEnSegundoPlano(std::exchange(lote.tomadas, {}));
    co_return lote;
}

// El texto de una operación rechazada sin "error": el "mensaje" de su respuesta, el de los
// permisos para un 403, o el estado.
QString mensajeDeResultado(const ResultadoOperacionSync& r) {
    if (r.respuesta) {
        if (const Json* m = json::campo(*r.respuesta, "mensaje"); m && m->is_string()) {
            const QString t = json::textoDe(*m).trimmed();
            if (!t.isEmpty()) return t;
        }
    }
    if (r.status == 403) return QStringLiteral("No tiene permiso para esta operación.");
    return (QStringLiteral("Error ") + (r.status ? QString::number(*r.status) : QString())).trimmed();
}

// Las filas de un lote junto con lo que el servidor contestó de cada una.
struct Contestadas {
    // Las que ya quedaron anotadas como subidas.
    EscrituraLote anotadas;
    // Las que decide su clase, en el orden del lote; sin resultado, el servidor no la contestó.
    QList<std::pair<OutboxItem, std::optional<ResultadoOperacionSync>>> porDecidir;
};

// Junta cada fila con su resultado por su clave. En un lote sin clases con gancho, las que
// subieron quedan anotadas aquí mismo, con su fila local: es casi todo el lote, y su anotación
// no depende de su clase. No toca el registro ni la base: corre en otro hilo, donde se sueltan
// también las filas y los resultados ya anotados, mientras el hilo de la base termina lo suyo.
Contestadas juntarResultados(QList<OutboxItem> enviadas, QList<ResultadoOperacionSync> resultados,
                             bool anotarSubidas) {
    QHash<QString, ResultadoOperacionSync> porClave;
    porClave.reserve(resultados.size());
    for (auto& r : resultados) {
        const QString clave = r.opUuid;
        porClave.insert(clave, std::move(r));
    }
    Contestadas c;
    c.anotadas.conOperaciones = true;
    for (auto& fila : enviadas) {
        const QString clave = claveFila(fila);
        const auto it = porClave.constFind(clave);
        if (it == porClave.constEnd()) {
            c.porDecidir.append({std::move(fila), std::nullopt});
        } else if (anotarSubidas && it->estado == u"ok") {
            c.anotadas.anotarHecho(fila, clave, *it);
        } else {
            c.porDecidir.append({std::move(fila), *it});
        }
    }
    return c;
}

// Lo que el servidor contestó de un lote, ya junto con sus filas. Las filas con gancho se
// escriben aquí, con las del lote sin gancho; si no hay ninguna, lo de las demás vuelve para
// escribirse en el hilo de la base mientras el lote siguiente va al servidor. `detener` queda
// en true si la clase de una fila rechazada dice que la pasada termina.
QCoro::Task<std::optional<EscrituraLote>> anotarResultados(Contestadas contestadas, RecuentoLotes& recuento,
                                                           std::optional<QString>& ultimo, bool& detener) {
    EscrituraLote aparte = std::move(contestadas.anotadas);
    // Sin el repositorio de operaciones registrado ahora, la fila local no se toca.
    aparte.conOperaciones = buscarSiExiste<OfflineOperacionesRepository>() != nullptr;
    if (!aparte.conOperaciones) aparte.locales.clear();
    QList<GanchoFila> ganchos;
    ClasesDelLote clases;
    for (auto& [fila, resultado] : contestadas.porDecidir) {
        QString clave = claveFila(fila);
        const TipoFilaSync* tipo = clases.de(fila);
        if (!resultado) {
            const DecisionFallaSync decision =
                TipoFilaSync::decidirPara(tipo, FallaSync{ClaseFallaSync::otra, 0}, AlcanceFallaSync::fila);
            detener = detener || decision.detener;
            QString mensaje = decision.mensaje;
            if (mensaje.isEmpty()) mensaje = QStringLiteral("Sin respuesta del servidor para la operación");
            anotarDecision(aparte, ganchos, tipo, std::move(fila), std::move(clave), decision, std::move(mensaje));
            continue;
        }
        ResultadoOperacionSync& r = *resultado;
        if (r.estado == u"ok") {
            if (tieneGancho(tipo, true)) {
                ganchos.append({tipo, std::move(fila), std::move(clave), std::move(r), {}});
            } else {
                aparte.anotarHecho(fila, clave, r);
            }
            continue;
        }
        // El servidor contestó sobre la fila: "reintentar" vuelve a subir, cualquier otro
        // estado la rechaza. Lo que eso le hace a la fila lo decide su clase.
        const FallaSync falla{r.estado == u"reintentar" ? ClaseFallaSync::respuesta : ClaseFallaSync::conflicto,
                              static_cast<int>(r.status.value_or(0))};
        const DecisionFallaSync decision = TipoFilaSync::decidirPara(tipo, falla, AlcanceFallaSync::fila);
        detener = detener || decision.detener;
        QString mensaje = decision.mensaje;
        if (mensaje.isEmpty()) mensaje = r.error.value_or(QString());
        if (mensaje.isEmpty()) mensaje = mensajeDeResultado(r);
        if (decision.errorDeCorrida) ultimo = mensaje;
        anotarDecision(aparte, ganchos, tipo, std::move(fila), std::move(clave), decision, std::move(mensaje));
    }
    if (ganchos.isEmpty()) co_return std::move(aparte);
    auto escribir = escribirLote(std::move(aparte), std::move(ganchos), recuento);
    co_await std::move(escribir);
    co_return std::nullopt;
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

QCoro::Task<Json> SyncEngine::cuerpoOperacion(OutboxItem fila) {
    CuerpoPreparado preparado = prepararCuerpo(fila);
    if (!preparado.pedidos.vacios()) {
        auto tarea = buscarReferencias(preparado.pedidos);
        const ReferenciasHalladas halladas = co_await std::move(tarea);
        completarCuerpo(preparado, halladas);
    }
    co_return std::move(preparado.cuerpo);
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
    RepartoLotes reparto(co_await std::move(tareaGrupos));
    const int pendientes = co_await outbox.contarPendientes();
    RecuentoLotes recuento;
    std::optional<QString> ultimo;
    // Los estados de un lote sin ganchos se escriben en el hilo de la base mientras el lote
    // siguiente va al servidor: el siguiente ya se tomó, y nada de lo que su cuerpo lee (el
    // mapa de ids, las cachés, las ventas) lo cambia esa escritura. El orden de los envíos no
    // cambia, y nada se contesta sin que su escritura termine antes de salir.
    std::optional<EscrituraLote> diferida;
    // Mientras un lote está en el servidor, el hilo de la base toma el siguiente y aquí se arman
    // sus cuerpos, salvo que el que está fuera tenga filas con gancho: lo que escriben puede
    // cambiar esos cuerpos (el id de un alta), y se arman después. Si el lote de fuera falla,
    // o algo lanza antes de mandar el siguiente, sus filas vuelven al estado en que estaban: el
    // siguiente no salió, y queda como habría quedado sin tomarlo.
    std::optional<LoteSync> lote = reparto.siguiente();
    bool tomado = false;
    std::exception_ptr falloToma;
    while (lote) {
        if (!tomado) {
            auto toma = outbox.tomarLote(lote->ids());
            if (!lote->armado) {
                auto armar = armarCuerpos(std::move(*lote));
                lote = co_await std::move(armar);
            }
            lote->tomadas = co_await std::move(toma);
        } else if (!lote->armado) {
            auto armar = armarCuerpos(std::move(*lote));
            lote = co_await std::move(armar);
        }
        {
            auto cerrar = cerrarToma(outbox, std::move(*lote));
            lote = co_await std::move(cerrar);
        }
        if (lote->cuerpos.isEmpty()) {
            lote = reparto.siguiente();
            tomado = false;
            continue;
        }

        std::optional<EscrituraLote> anterior = std::exchange(diferida, std::nullopt);
        const bool escribeAnterior = anterior.has_value();
        QList<ResultadoOperacionSync> resultados;
        std::optional<ErrorHttp> falloHttp;
        std::exception_ptr otroFallo;
        std::optional<QCoro::Task<QList<ResultadoOperacionSync>>> envio;
        try {
            envio.emplace(servidor.push(lote->empresa, std::move(lote->cuerpos), pendientes));
        } catch (const ErrorHttp& e) {
            falloHttp.emplace(e);
        } catch (...) {
            otroFallo = std::current_exception();
        }
        std::optional<LoteSync> proximo;
        if (envio) proximo = reparto.siguiente();
        // La escritura del lote anterior y la toma del siguiente van en un solo viaje al hilo
        // de la base mientras este lote está en el servidor.
        std::optional<QCoro::Task<EscrituraYToma>> escrituraYToma;
        if (anterior || proximo)
            escrituraYToma.emplace(escribirYTomar(std::move(anterior), proximo ? proximo->ids() : QList<qint64>{}));
        if (proximo && !lote->conGancho) {
            auto armar = armarCuerpos(std::move(*proximo));
            proximo = co_await std::move(armar);
        }
        if (envio) {
            try {
                resultados = co_await std::move(*envio);
            } catch (const ErrorHttp& e) {
                falloHttp.emplace(e);
            } catch (...) {
                otroFallo = std::current_exception();
            }
        }
        // Lo contestado se junta con sus filas en otro hilo mientras el de la base termina la
        // escritura del lote anterior y la toma del siguiente; se anota después, como siempre.
        std::optional<QCoro::Task<Contestadas>> juntando;
        if (envio && !falloHttp && !otroFallo) {
            auto juntar = [enviadas = std::move(lote->enviadas), resultados = std::move(resultados),
                           anotarSubidas = !lote->conGancho]() mutable {
                return juntarResultados(std::move(enviadas), std::move(resultados), anotarSubidas);
            };
            juntando.emplace(enSegundoPlano(std::move(juntar)));
        }
        // La escritura del lote anterior termina antes de seguir; si falló, este lote aún
        // escribe lo que el servidor contestó y después sale el fallo. Una toma que falló no
        // tomó nada: su fallo sale cuando toca mandar ese lote.
        std::exception_ptr falloAnterior;
        if (escrituraYToma) {
            EscrituraYToma hecho = co_await std::move(*escrituraYToma);
            falloAnterior = hecho.falloEscritura;
            if (proximo) {
                if (hecho.falloToma) falloToma = hecho.falloToma;
                else proximo->tomadas = std::move(hecho.tomadas);
            }
            if (escribeAnterior && !falloAnterior) {
                // El recuento que sigue a cada escritura de un lote.
                try {
                    auto recontar = escribirLote(EscrituraLote{}, {}, recuento);
                    co_await std::move(recontar);
                } catch (...) {
                    falloAnterior = std::current_exception();
                }
            }
        }
        std::exception_ptr fallo = otroFallo;
        std::optional<ResultadoPasoSync> final;
        if (!fallo && falloHttp) {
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
            // de una caída de unos minutos. Cada fila lo decide con su clase.
            const FallaSync falla = clasificarFallaSync(*falloHttp);
            if (falla.clase == ClaseFallaSync::esperar) anotarNegativa_(falla);
            EscrituraLote errores;
            errores.conOperaciones = buscarSiExiste<OfflineOperacionesRepository>() != nullptr;
            QList<GanchoFila> ganchos;
            bool detener = false;
            ClasesDelLote clases;
            for (auto& fila : lote->enviadas) {
                const TipoFilaSync* tipo = clases.de(fila);
                const DecisionFallaSync d = TipoFilaSync::decidirPara(tipo, falla, AlcanceFallaSync::lote);
                detener = detener || d.detener;
                QString clave = claveFila(fila);
                anotarDecision(errores, ganchos, tipo, std::move(fila), std::move(clave), d,
                               d.mensaje.isEmpty() ? mensaje : d.mensaje);
            }
            try {
                auto tarea = escribirLote(std::move(errores), std::move(ganchos), recuento);
                co_await std::move(tarea);
            } catch (...) {
                fallo = std::current_exception();
            }
            if (!fallo) fallo = falloAnterior;
            if (!fallo && detener) final = ResultadoPasoSync{true, mensaje};
            if (!fallo && !detener) ultimo = mensaje;
        }
        bool detenerTrasLote = false;
        if (!fallo && !final && !falloHttp) {
            try {
                Contestadas contestadas = co_await std::move(*juntando);
                auto tarea = anotarResultados(std::move(contestadas), recuento, ultimo, detenerTrasLote);
                std::optional<EscrituraLote> aparte = co_await std::move(tarea);
                if (aparte && falloAnterior) {
                    auto escribir = escribirLote(std::move(*aparte), {}, recuento);
                    co_await std::move(escribir);
                } else if (aparte) {
                    diferida = std::move(aparte);
                }
            } catch (...) {
                fallo = std::current_exception();
            }
            if (!fallo) fallo = falloAnterior;
        }
        if (!fallo && !final && detenerTrasLote) {
            if (diferida) {
                auto escribir = escribirLote(std::move(*diferida), {}, recuento);
                diferida.reset();
                co_await std::move(escribir);
            }
            final = ResultadoPasoSync{true, ultimo};
        }
        if (fallo || final) {
            if (proximo && !proximo->tomadas.isEmpty()) {
                auto soltar = outbox.soltarLote(std::move(proximo->tomadas));
                co_await std::move(soltar);
            }
            if (fallo) std::rethrow_exception(fallo);
            co_return *final;
        }
        if (falloToma) {
            if (diferida) {
                auto escribir = escribirLote(std::move(*diferida), {}, recuento);
                co_await std::move(escribir);
            }
            std::rethrow_exception(falloToma);
        }
        lote = std::move(proximo);
        tomado = true;
    }
    if (diferida) {
        auto escribir = escribirLote(std::move(*diferida), {}, recuento);
        co_await std::move(escribir);
    }
    co_return ResultadoPasoSync{false, ultimo};
}

} // namespace nuvra
