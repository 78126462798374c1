#include "core/offline/offline_cache_repository.h"

#include "core/offline/diario_escrituras.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_decimal.h"
#include "core/offline/codigos_articulo_cache.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/en_paralelo.h"
#include "core/offline/errores_offline.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/registro.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace nuvra {

namespace {

const QString kEntidadArticulo = QStringLiteral("articulo");
const QString kEntidadCliente = QStringLiteral("cliente");
const QString kClaveReparacion = QStringLiteral("reparacion.articulos.empresa");

template <class Texto> Json decodificar(const Texto& texto) {
    auto j = json::parsear(texto);
    if (!j) throw ErrorFormato("JSON guardado ilegible en la caché offline");
    return std::move(*j);
}

// --- Lectura de los campos guardados, con las reglas de la lista de artículos ---

const Json* valorNoNulo(const Json& o, std::string_view clave) {
    const Json* v = json::campo(o, clave);
    return v && !v->is_null() ? v : nullptr;
}

QString texto(const Json& o, std::string_view clave, const QString& porOmision = {}) {
    const Json* v = valorNoNulo(o, clave);
    return v ? json::textoDe(*v) : porOmision;
}

// Texto opcional: falta o en blanco → null.
Json textoOpcional(const Json& o, std::string_view clave) {
    const QString t = texto(o, clave);
    return t.trimmed().isEmpty() ? Json(nullptr) : Json(t);
}

QString textoRecortado(const Json& o, std::string_view clave, const QString& porOmision) {
    const QString t = texto(o, clave).trimmed();
    return t.isEmpty() ? porOmision : t;
}

// Un entero JSON tal cual; un texto, solo si es un entero escrito.
std::optional<qint64> enteroEstricto(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

Json enteroOpcional(const Json& o, std::string_view clave) {
    const auto n = enteroEstricto(json::campo(o, clave));
    return n ? Json(*n) : Json(nullptr);
}

// Las banderas guardadas: verdadero, el número 1 o el texto "true" en cualquier caja.
bool bandera(const Json& o, std::string_view clave) {
    const Json* v = valorNoNulo(o, clave);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() == 1.0;
    if (v->is_string()) return json::textoDe(*v).toLower() == u"true";
    return false;
}

Json listaImagenes(const Json* lista) {
    Json salida = Json::array();
    if (!lista || !lista->is_array()) return salida;
    for (const auto& e : *lista) {
        if (!e.is_object()) continue;
        const QString url = texto(e, "url").trimmed();
        if (url.isEmpty()) continue;
        const auto id = enteroEstricto(json::campo(e, "idRecurso"));
        Json img = Json::object();
        img["idRecurso"] = id && *id >= 1 ? Json(*id) : Json(nullptr);
        img["url"] = url;
        salida.push_back(std::move(img));
    }
    return salida;
}

// Las fotos más allá de las tres casillas. "imagenes" del servidor empieza con las
// casillas llenas, así que se saltan tantas como casillas con dirección haya.
Json imagenesExtra(const Json& a) {
    const Json* extra = json::campo(a, "imagenesExtra");
    if (extra && extra->is_array()) return listaImagenes(extra);
    Json todas = listaImagenes(json::campo(a, "imagenes"));
    if (todas.empty()) return todas;
    size_t llenas = 0;
    for (const char* k : {"imagenUrl", "imagenUrl2", "imagenUrl3"}) {
        if (!texto(a, k).trimmed().isEmpty()) ++llenas;
    }
    Json resto = Json::array();
    for (size_t i = llenas; i < todas.size(); ++i)
        resto.push_back(todas[i]);
    return resto;
}

// La forma en que la descarga guarda un artículo, a partir de una fila de la lista.
Json articuloParaGuardar(const Json& a, qint64 id) {
    // Las claves van en un vector que, sin lugar apartado, se copia entero en cada crecimiento,
    // y esto corre por cada artículo de la descarga.
    Json g = Json::object();
    g.get_ref<Json::object_t&>().reserve(32);
    g["idArticulo"] = id;
    g["nombre"] = texto(a, "nombre");
    g["descripcion"] = textoOpcional(a, "descripcion");
    g["urlWeb"] = textoOpcional(a, "urlWeb");
    for (const char* k :
         {"sku", "skuProveedor", "codigoBarras", "claveProdServ", "claveUnidad", "objetoImp"}) {
        g[k] = texto(a, k);
    }
    g["precioCompra"] = json::leerDoble(a, "precioCompra");
    g["precioVenta"] = json::leerDoble(a, "precioVenta");
    const Json* stock = json::campo(a, "stock");
    g["stock"] = cantidadParaJson(stock ? leerCantidadStock(*stock) : 0.0);
    g["unidadMedida"] = texto(a, "unidadMedida");
    g["permiteDecimales"] = json::leerBool(a, "permiteDecimales");
    g["ubicacion"] = texto(a, "ubicacion");
    g["categoria"] = texto(a, "categoria");
    g["idDepartamento"] = enteroOpcional(a, "idDepartamento");
    g["nombreDepartamento"] = textoOpcional(a, "nombreDepartamento");
    g["idCategoriaArticulo"] = enteroOpcional(a, "idCategoriaArticulo");
    g["nombreCategoriaArticulo"] = textoOpcional(a, "nombreCategoriaArticulo");
    g["idRecursoImagen"] = enteroOpcional(a, "idRecursoImagen");
    g["imagenUrl"] = textoOpcional(a, "imagenUrl");
    g["idRecursoImagen2"] = enteroOpcional(a, "idRecursoImagen2");
    g["imagenUrl2"] = textoOpcional(a, "imagenUrl2");
    g["idRecursoImagen3"] = enteroOpcional(a, "idRecursoImagen3");
    g["imagenUrl3"] = textoOpcional(a, "imagenUrl3");
    g["imagenesExtra"] = imagenesExtra(a);
    return g;
}

// La fila de la lista de artículos que se lee de lo guardado; el id es el efectivo de
// la fila y `delta` lo pendiente de sus existencias.
Json filaArticulo(const Json& g, qint64 id, double delta) {
    Json f = Json::object();
    // Las claves son distintas y van en su orden: se agregan al final sin buscar cada una
    // entre las ya puestas (un escaneo y cada página arman decenas de estas filas).
    auto& campos = f.get_ref<Json::object_t&>();
    campos.reserve(40);
    auto poner = [&campos](const char* clave, Json valor) { campos.emplace_back(clave, std::move(valor)); };
    poner("idArticulo", id);
    poner("nombre", texto(g, "nombre"));
    poner("descripcion", textoOpcional(g, "descripcion"));
    poner("notasInternas", textoOpcional(g, "notasInternas"));
    poner("urlWeb", textoOpcional(g, "urlWeb"));
    for (const char* k : {"sku", "skuProveedor", "codigoBarras", "claveProdServ"})
        poner(k, texto(g, k));
    poner("claveUnidad", textoRecortado(g, "claveUnidad", QStringLiteral("H87")));
    poner("objetoImp", textoRecortado(g, "objetoImp", QStringLiteral("02")));
    poner("precioVenta", json::leerDoble(g, "precioVenta"));
    poner("precioCompra", json::leerDoble(g, "precioCompra"));
    const Json* stock = json::campo(g, "stock");
    double existencias = stock ? leerCantidadStock(*stock) : 0.0;
    if (delta != 0) existencias = redondearDecimales(existencias + delta, 3);
    poner("stock", existencias);
    const Json* minimo = json::campo(g, "stockMinimo");
    poner("stockMinimo", minimo ? leerCantidadStock(*minimo) : 0.0);
    poner("unidadMedida", textoRecortado(g, "unidadMedida", QStringLiteral("PIEZA")));
    for (const char* k :
         {"permiteDecimales", "separarGananciaInventario", "esServicio", "excluirMasVendidos"}) {
        poner(k, bandera(g, k));
    }
    poner("ubicacion", texto(g, "ubicacion"));
    poner("controlaSerie", false);
    poner("idProveedorPreferido", enteroOpcional(g, "idProveedorPreferido"));
    poner("categoria", textoRecortado(g, "categoria", QStringLiteral("General")));
    poner("idDepartamento", enteroOpcional(g, "idDepartamento"));
    poner("nombreDepartamento", textoOpcional(g, "nombreDepartamento"));
    poner("idCategoriaArticulo", enteroOpcional(g, "idCategoriaArticulo"));
    poner("nombreCategoriaArticulo", textoOpcional(g, "nombreCategoriaArticulo"));
    poner("etiquetas", Json::array());
    poner("idRecursoImagen", enteroOpcional(g, "idRecursoImagen"));
    poner("imagenUrl", textoOpcional(g, "imagenUrl"));
    poner("idRecursoImagen2", enteroOpcional(g, "idRecursoImagen2"));
    poner("imagenUrl2", textoOpcional(g, "imagenUrl2"));
    poner("idRecursoImagen3", enteroOpcional(g, "idRecursoImagen3"));
    poner("imagenUrl3", textoOpcional(g, "imagenUrl3"));
    poner("imagenesExtra", imagenesExtra(g));
    poner("fechaCreacion", nullptr);
    return f;
}

bool coincideArticulo(const Json& g, const QString& q) {
    for (const char* k : {"nombre", "sku", "skuProveedor", "codigoBarras"}) {
        if (texto(g, k).contains(q, Qt::CaseInsensitive)) return true;
    }
    return false;
}

// El texto buscado puede filtrarse antes en SQLite sobre el JSON crudo cuando aparece
// igual en él: ASCII imprimible sin comillas ni diagonales invertidas (que el JSON
// escapa). LIKE ignora la caja solo en ASCII.
bool sirveParaPrefiltro(const QString& q) {
    for (const QChar c : q) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == u'"' || c == u'\\') return false;
    }
    return true;
}

QString patronLike(const QString& q) {
    QString e = q;
    e.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    e.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    e.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + e + QLatin1Char('%');
}

qint64 idEfectivo(const QSqlQuery& q, int columnaLocalId, int columnaServerId) {
    const QVariant server = q.value(columnaServerId);
    if (!server.isNull()) return server.toLongLong();
    return OfflineCacheRepository::idTemporalDesdeLocalId(q.value(columnaLocalId).toString());
}

} // namespace

// --- Comunes ---

qint64 OfflineCacheRepository::idTemporalDesdeLocalId(const QString& localId) {
    QString limpio = localId;
    limpio.remove(QLatin1Char('-'));
    limpio = limpio.toLower();
    QString siete;
    if (limpio.size() < 7) {
        siete = limpio.leftJustified(7, QLatin1Char('0'));
    } else if (offline::versionUuid(localId) == 7) {
        siete = limpio.right(7);
    } else {
        siete = limpio.left(7);
    }
    bool ok = false;
    qint64 n = siete.toLongLong(&ok, 16);
    // toLongLong admite signo y "0x"; solo valen siete cifras hexadecimales.
    for (const QChar c : siete) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) ok = false;
    }
    if (!ok) n = 1;
    return n == 0 ? -1 : -n;
}

QString OfflineCacheRepository::localIdArticuloServidor(qint64 idArticulo) {
    return QStringLiteral("srv-art-") + QString::number(idArticulo);
}

QString OfflineCacheRepository::localIdClienteServidor(qint64 idEmpresa, qint64 idCliente) {
    return QStringLiteral("srv-cli-e%1-%2").arg(idEmpresa).arg(idCliente);
}

QCoro::Task<> OfflineCacheRepository::guardarEstado(QString clave, QString valor) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    guardarEstado_(*db, clave, valor);
}

void OfflineCacheRepository::guardarEstado_(OfflineDb& db, const QString& clave, const QString& valor) {
    db.ejecutar(QStringLiteral("INSERT OR REPLACE INTO sync_estado (clave, valor) VALUES (?, ?)"),
                {clave, valor});
}

QCoro::Task<std::optional<QString>> OfflineCacheRepository::leerEstado(QString clave) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return std::nullopt;
    bool hay = false;
    QVariant v;
    db->recorrer(QStringLiteral("SELECT valor FROM sync_estado WHERE clave = ?"), {clave},
                 [&](const QSqlQuery& q) {
                     hay = true;
                     v = q.value(0);
                     return false;
                 });
    if (!hay) co_return std::nullopt;
    co_return v.isNull() ? QString() : v.toString();
}

QCoro::Task<> OfflineCacheRepository::reiniciarCursoresPull() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    db->ejecutar(QStringLiteral("DELETE FROM sync_estado WHERE substr(clave, 1, 7) = 'cursor.'"));
}

bool OfflineCacheRepository::tienePendientes_(OfflineDb& db, const QString& entityType,
                                              const QString& localId) {
    return !db.valor(QStringLiteral("SELECT 1 FROM outbox WHERE entityType = ? AND localId = ? AND "
                                    "estado IN ('pendiente', 'error') LIMIT 1"),
                     {entityType, localId})
                .isNull();
}

// --- Artículos ---

void OfflineCacheRepository::repararEmpresaArticulosCache_(OfflineDb& db) {
    try {
        // Filas de antes de que la caché guardara la empresa: la toman de su alta o
        // edición sin red más reciente.
        db.ejecutar(QStringLiteral(
            "UPDATE articulo_cache SET idEmpresa = (SELECT o.idEmpresa FROM outbox o WHERE o.entityType = "
            "'articulo' "
            "AND o.localId = articulo_cache.localId AND o.idEmpresa IS NOT NULL ORDER BY o.id DESC LIMIT 1) "
            "WHERE idEmpresa IS NULL"));
        const int sinEmpresa =
            db.valor(QStringLiteral("SELECT COUNT(*) FROM articulo_cache WHERE idEmpresa IS NULL")).toInt();
        if (sinEmpresa == 0) return;
        if (db.valor(QStringLiteral("SELECT valor FROM sync_estado WHERE clave = ?"), {kClaveReparacion})
                .toString() == u"1") {
            return;
        }
        // Las demás se corrigen solas si la próxima descarga trae todo otra vez.
        TransaccionOffline t(db);
        db.ejecutar(
            QStringLiteral("DELETE FROM sync_estado WHERE substr(clave, 1, 17) = 'cursor.articulos.'"));
        db.ejecutar(QStringLiteral("INSERT OR REPLACE INTO sync_estado (clave, valor) VALUES (?, '1')"),
                    {kClaveReparacion});
        t.confirmar();
    } catch (const std::exception&) {
        // Una reparación fallida no impide listar; la caché sigue como estaba.
    }
}

template <class T, class Convertir>
QCoro::Task<QList<T>> OfflineCacheRepository::leerArticulosEnTrabajador_(FiltroArticulosCache filtro,
                                                                          Convertir convertir) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return QList<T>{};
    const bool reparar = !std::exchange(reparacionHecha_, true);
    const auto empresa = ContextoOffline::empresaActiva();
    // Recorre y decodifica tantas filas como tenga el catálogo: en el hilo de la base, igual
    // que la conversión de cada una. Cada JSON decodificado muere ahí mismo en cuanto se
    // convierte; a la ventana solo llega lo que quien pide usa (liberar cientos de miles de
    // objetos JSON en su hilo la detendría segundos).
    auto leer = [reparar, empresa, filtro = std::move(filtro), convertir](OfflineDb& w) {
        if (reparar) repararEmpresaArticulosCache_(w);
        return leerArticulos_<T>(w, empresa, filtro, convertir);
    };
    auto tarea = db->enTrabajador(std::move(leer));
    co_return co_await std::move(tarea);
}

QCoro::Task<QList<Json>> OfflineCacheRepository::listarArticulosCache(FiltroArticulosCache filtro) {
    auto tarea = leerArticulosEnTrabajador_<Json>(std::move(filtro), [](const Json& j) { return j; });
    co_return co_await std::move(tarea);
}

QCoro::Task<QList<ArticuloListaItem>> OfflineCacheRepository::listarArticulosGuardados(FiltroArticulosCache filtro) {
    auto tarea = leerArticulosEnTrabajador_<ArticuloListaItem>(std::move(filtro), &ArticuloListaItem::fromJson);
    co_return co_await std::move(tarea);
}

QCoro::Task<QStringList> OfflineCacheRepository::listarImagenesArticulosCache() {
    auto urlDe = [](const Json& a) {
        const Json* u = valorNoNulo(a, "imagenUrl");
        return u ? json::textoDe(*u) : QString();
    };
    auto tarea = leerArticulosEnTrabajador_<QString>({}, urlDe);
    co_return co_await std::move(tarea);
}

template <class T, class Convertir>
QList<T> OfflineCacheRepository::leerArticulos_(OfflineDb& db, std::optional<qint64> empresa,
                                                const FiltroArticulosCache& filtro, const Convertir& convertir) {
    const QHash<qint64, double> deltas = OfflineOperacionesRepository::sumarDeltasStock(db, empresa);
    const QVariant e = offline::valorOpcional(empresa);
    const QString q = filtro.q.trimmed();
    // El JSON sale como bytes: como texto SQLite lo pasaría a UTF-16 y aquí volvería a UTF-8.
    QString sql = QStringLiteral("SELECT localId, serverId, CAST(json AS BLOB) FROM articulo_cache "
                                 "WHERE pendingDelete = 0 AND (? IS NULL OR idEmpresa = ?)");
    QVariantList valores{e, e};
    if (!q.isEmpty() && sirveParaPrefiltro(q)) {
        sql += QStringLiteral(" AND json LIKE ? ESCAPE '\\'");
        valores << patronLike(q);
    }
    // El orden de la tabla aunque SQLite elija un índice por la empresa.
    sql += QStringLiteral(" ORDER BY rowid");
    // Sin texto buscado, la página la corta SQLite: no se decodifica lo que no se muestra.
    if (q.isEmpty() && (filtro.desde > 0 || filtro.limite > 0)) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        valores << (filtro.limite > 0 ? filtro.limite : -1) << std::max(0, filtro.desde);
    }
    const int desde = q.isEmpty() ? 0 : filtro.desde;
    int saltados = 0;
    QList<T> salida;
    bool lleno = false;
    // Decodificar y convertir es casi todo el costo de leer el catálogo: un hilo lee las filas
    // de SQLite y cada tramo se reparte. Lo que sale es lo mismo, en el mismo orden, y una
    // página con texto deja de leer en el tramo que la completa.
    struct Cruda {
        qint64 id;
        QByteArray json;
    };
    // Una página con texto empieza por un tramo de su tamaño y crece de ahí: la común se llena
    // en el primero, sin decodificar miles de filas que no muestra.
    constexpr size_t kTramo = 4096;
    size_t tamanoTramo = filtro.limite > 0 ? std::clamp<size_t>(size_t(desde) + size_t(filtro.limite), 64, kTramo)
                                           : kTramo;
    std::vector<Cruda> tramo;
    tramo.reserve(tamanoTramo);
    std::vector<std::optional<T>> convertidas;
    const auto procesar = [&] {
        convertidas.clear();
        convertidas.resize(tramo.size());
        enParalelo(static_cast<qsizetype>(tramo.size()), [&](qsizetype i) {
            const Cruda& c = tramo[static_cast<size_t>(i)];
            const Json g = decodificar(c.json);
            if (!q.isEmpty() && !coincideArticulo(g, q)) return;
            Json f = filaArticulo(g, c.id, deltas.value(c.id, 0.0));
            if constexpr (std::is_same_v<T, Json>) {
                (void)convertir;
                convertidas[static_cast<size_t>(i)].emplace(std::move(f));
            } else {
                // Una fila guardada antes de los límites de cordura (un precio negativo) se
                // omite: no tira la lectura del catálogo entero.
                try {
                    convertidas[static_cast<size_t>(i)].emplace(convertir(f));
                } catch (const RegistroInvalido&) {
                }
            }
        });
        tramo.clear();
        for (std::optional<T>& c : convertidas) {
            if (!c) continue;
            if (saltados < desde) {
                ++saltados;
                continue;
            }
            salida.append(std::move(*c));
            if (filtro.limite > 0 && salida.size() >= filtro.limite) {
                lleno = true;
                break;
            }
        }
        convertidas.clear();
    };
    db.recorrer(sql, valores, [&](const QSqlQuery& fila) {
        tramo.push_back({idEfectivo(fila, 0, 1), fila.value(2).toByteArray()});
        if (tramo.size() >= tamanoTramo) {
            procesar();
            tamanoTramo = std::min(kTramo, tamanoTramo * 2);
        }
        return !lleno;
    });
    if (!lleno && !tramo.empty()) procesar();
    return salida;
}

QCoro::Task<QList<Json>>
OfflineCacheRepository::articulosCachePorCodigo(QList<std::pair<CampoCodigoArticulo, QString>> codigos) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return QList<Json>{};
    co_return articulosPorCodigo_(*db, ContextoOffline::empresaActiva(), codigos);
}

QList<Json> OfflineCacheRepository::articulosPorCodigo_(OfflineDb& db, std::optional<qint64> empresa,
                                                       const QList<std::pair<CampoCodigoArticulo, QString>>& codigos) {
    // Una sentencia fija por código, del índice de códigos a la fila por su llave, con lo
    // pendiente de existencias del artículo en la misma lectura (por su índice). Un IN con
    // subconsulta armaba en cada escaneo una tabla temporal, y la suma aparte era otra lectura.
    // El JSON sale como bytes: como texto SQLite lo pasaba a UTF-16 y aquí volvía a UTF-8.
    static const QString kSql = QStringLiteral(
        "SELECT c.localId, c.serverId, CAST(c.json AS BLOB), c.rowid, "
        "(SELECT SUM(d.delta) FROM stock_delta_local d WHERE d.idArticulo = c.serverId "
        "AND (? IS NULL OR d.idEmpresa IS NULL OR d.idEmpresa = ?)) "
        "FROM articulo_codigo k JOIN articulo_cache c ON c.localId = k.localId "
        "WHERE k.campo = ? AND k.codigo = ? AND c.pendingDelete = 0 AND (? IS NULL OR c.idEmpresa = ?)");
    struct Hallada {
        qint64 rowid;
        qint64 id;
        bool temporal;
        double delta;
        Json guardado;
    };
    std::vector<Hallada> halladas;
    const QVariant e = offline::valorOpcional(empresa);
    for (const auto& [campo, texto] : codigos) {
        const QString clave = codigos_articulo::clave(campo, texto);
        if (clave.isEmpty()) continue;
        db.recorrer(kSql, {e, e, static_cast<int>(campo), clave, e, e}, [&](const QSqlQuery& fila) {
            const qint64 rowid = fila.value(3).toLongLong();
            // Un artículo puede coincidir por dos campos (la clave y su forma compacta).
            for (const Hallada& h : halladas)
                if (h.rowid == rowid) return;
            const bool temporal = fila.value(1).isNull();
            halladas.push_back({rowid, idEfectivo(fila, 0, 1), temporal, fila.value(4).toDouble(),
                                decodificar(fila.value(2).toByteArray())});
        });
    }
    QList<Json> lista;
    if (halladas.empty()) return lista;
    // El orden de la tabla (el de listarArticulosCache). Se pone aquí y no con ORDER BY: con él
    // SQLite podría recorrer la tabla entera en su orden en lugar de ir por el índice.
    std::sort(halladas.begin(), halladas.end(), [](const Hallada& a, const Hallada& b) { return a.rowid < b.rowid; });
    // Lo pendiente de un artículo creado sin red va por su id temporal, que se calcula aquí.
    QList<qint64> temporales;
    for (const Hallada& h : halladas)
        if (h.temporal) temporales.append(h.id);
    const QHash<qint64, double> deltasTemporales =
        OfflineOperacionesRepository::sumarDeltasStock(db, empresa, temporales);
    lista.reserve(static_cast<qsizetype>(halladas.size()));
    for (const Hallada& h : halladas)
        lista << filaArticulo(h.guardado, h.id, h.temporal ? deltasTemporales.value(h.id, 0.0) : h.delta);
    return lista;
}

QCoro::Task<int> OfflineCacheRepository::contarArticulosCache() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return 0;
    // Contar recorre el catálogo entero (cientos de miles de filas en un distribuidor): en el
    // hilo de la base, no en el de la ventana.
    auto contar = [e = offline::valorOpcional(ContextoOffline::empresaActiva())](OfflineDb& w) {
        return w.valor(QStringLiteral("SELECT COUNT(*) FROM articulo_cache WHERE ? IS NULL OR idEmpresa = ?"),
                       {e, e})
            .toInt();
    };
    auto tarea = db->enTrabajador(std::move(contar));
    co_return co_await std::move(tarea);
}

QCoro::Task<> OfflineCacheRepository::upsertArticulosServidor(QList<Json> articulos,
                                                             std::optional<qint64> idEmpresa,
                                                             QList<qint64> ocultos) {
    std::function<PaginaArticulosPreparada()> armar =
        [lote = LoteArticulosServidor{std::move(articulos), std::move(ocultos)}]() mutable {
            return prepararArticulosServidor(std::move(lote));
        };
    auto tarea = escribirLoteServidor_(std::move(armar), idEmpresa, std::nullopt);
    co_await std::move(tarea);
}

QCoro::Task<> OfflineCacheRepository::upsertPaginaArticulosPreparada(
    PaginaArticulosPreparada pagina, std::optional<qint64> idEmpresa,
    std::optional<std::pair<QString, QString>> cursor) {
    std::function<PaginaArticulosPreparada()> armar = [pagina = std::move(pagina)]() mutable {
        return std::move(pagina);
    };
    auto tarea = escribirLoteServidor_(std::move(armar), idEmpresa, std::move(cursor));
    co_await std::move(tarea);
}

PaginaArticulosPreparada OfflineCacheRepository::prepararArticulosServidor(LoteArticulosServidor lote) {
    PaginaArticulosPreparada pagina;
    pagina.ocultos = std::move(lote.ocultos);
    pagina.invalidas = lote.invalidas;
    const QList<Json> filas = std::move(lote.filas);
    pagina.filas.resize(static_cast<size_t>(filas.size()));
    // La forma guardada de cada artículo, su texto y sus códigos: casi todo el procesador de
    // la página, repartido entre hilos. Un artículo sin id de servidor queda con id 0 en su
    // lugar y no se escribe.
    enParalelo(filas.size(), [&](qsizetype i) {
        const Json& a = filas[i];
        const qint64 id = json::leerEntero(a, "idArticulo");
        if (id < 1) return;
        const Json g = articuloParaGuardar(a, id);
        ArticuloServidorPreparado& p = pagina.filas[static_cast<size_t>(i)];
        p.id = id;
        p.guardado = json::aBytes(g);
        p.codigos = codigos_articulo::codigosDeEscaneo(g);
    });
    return pagina;
}

QCoro::Task<> OfflineCacheRepository::escribirLoteServidor_(std::function<PaginaArticulosPreparada()> armar,
                                                            std::optional<qint64> idEmpresa,
                                                            std::optional<std::pair<QString, QString>> cursor) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    const QString ahora = offline::ahoraIso();
    const QVariant empresa = offline::valorOpcional(idEmpresa ? idEmpresa : ContextoOffline::empresaActiva());
    auto escribir = [armar = std::move(armar), ahora, empresa, cursor = std::move(cursor)](OfflineDb& w) mutable {
        // La página sale de la función y vive solo en este hilo: se arma, se escribe y se
        // libera aquí, aunque quien espera suelte el trabajo después en el de la ventana.
        const PaginaArticulosPreparada pagina = std::exchange(armar, nullptr)();
        if (pagina.filas.empty() && pagina.ocultos.isEmpty() && !cursor) return;
        escribirArticulosServidor_(w, pagina, ahora, empresa, cursor);
    };
    auto tarea = db->enTrabajador(std::move(escribir));
    co_await std::move(tarea);
}

void OfflineCacheRepository::escribirArticulosServidor_(OfflineDb& db, const PaginaArticulosPreparada& pagina,
                                                        const QString& ahora, const QVariant& empresa,
                                                        const std::optional<std::pair<QString, QString>>& cursor) {
    // Todo el lote en una transacción: miles de artículos no esperan un fsync cada uno,
    // y un fallo (o el programa cerrado a la fuerza) a media página no deja la caché a medias.
    TransaccionOffline t(db);
    if (!pagina.ocultos.isEmpty()) {
        db.ejecutar(QStringLiteral("UPDATE articulo_cache SET pendingDelete = 1, updatedAt = ? "
                                   "WHERE dirty = 0 AND serverId IN (SELECT value FROM json_each(?))"),
                    {ahora, offline::listaJson(pagina.ocultos)});
    }
    // Un lote grande (la lista entera, sin cursor) va por tramos: lo que se busca y se escribe
    // junto no crece con el catálogo.
    constexpr qsizetype porTramo = 1000;
    const qsizetype total = static_cast<qsizetype>(pagina.filas.size());
    for (qsizetype desde = 0; desde < total; desde += porTramo)
        escribirTramoServidor_(db, pagina.filas.data() + desde, std::min(porTramo, total - desde), ahora, empresa);
    if (cursor) guardarEstado_(db, cursor->first, cursor->second);
    t.confirmar();
}

namespace {

// Las filas de un tramo se escriben con sentencias de varias filas ("INSERT … VALUES (…),
// (…)"), en tandas de hasta kTanda filas: una sentencia por tanda y no una por fila, y
// sin pasar los valores por una lista JSON que SQLite tendría que volver a leer. Las tandas
// miden potencias de dos, así hay pocas sentencias distintas, cada una preparada una vez por
// conexión. Los textos van como bytes UTF-8 (CAST(? AS TEXT) los guarda como texto tal
// cual): ni se pasan a UTF-16 aquí ni SQLite los vuelve a UTF-8.
constexpr qsizetype kTanda = 32;

// Corre `cabeza` seguida de tantas `fila` como filas lleve la tanda, para las filas
// [0, n); poner(i, valores) agrega los valores de la fila i.
template <class Poner>
void insertarPorTandas(OfflineDb& db, const QString& cabeza, const QString& fila, qsizetype n, Poner&& poner) {
    QVariantList valores;
    QString sql;
    for (qsizetype i = 0; i < n;) {
        qsizetype tanda = kTanda;
        while (tanda > n - i)
            tanda /= 2;
        sql = cabeza;
        for (qsizetype k = 0; k < tanda; ++k) {
            if (k > 0) sql += QLatin1Char(',');
            sql += fila;
        }
        valores.clear();
        for (qsizetype k = 0; k < tanda; ++k)
            poner(i + k, valores);
        db.ejecutar(sql, valores);
        i += tanda;
    }
}

// La lista JSON de unos localId, como bytes para json_each(CAST(? AS TEXT)).
QByteArray listaDeLocales(const QList<QString>& locales) {
    return offline::listaJson(locales).toUtf8();
}

} // namespace

void OfflineCacheRepository::escribirTramoServidor_(OfflineDb& db, const ArticuloServidorPreparado* articulos,
                                                    qsizetype cuantos, const QString& ahora, const QVariant& empresa) {
    // Un id repetido en el tramo se escribe una vez, con lo último que trajo y en su lugar
    // (como quedaba al escribirlos uno tras otro).
    QHash<qint64, qsizetype> ultimo;
    ultimo.reserve(cuantos);
    for (qsizetype i = 0; i < cuantos; ++i)
        if (articulos[i].id >= 1) ultimo.insert(articulos[i].id, i);
    // Los que se escriben, en el orden del tramo.
    QList<qsizetype> orden;
    orden.reserve(ultimo.size());
    for (qsizetype i = 0; i < cuantos; ++i)
        if (articulos[i].id >= 1 && ultimo.value(articulos[i].id) == i) orden.append(i);
    if (orden.isEmpty()) return;
    QByteArray textoIds = "[";
    for (const qsizetype i : orden) {
        if (textoIds.size() > 1) textoIds += ',';
        textoIds += QByteArray::number(articulos[i].id);
    }
    textoIds += ']';

    // Cada artículo se busca por su id de servidor en el índice de id_map, con su fila de la
    // caché en la misma consulta: el costo por artículo no crece con el catálogo. Si dos
    // filas del mapa tienen el id, gana la de localId menor (la que se tomaba al leer el mapa
    // entero en su orden).
    struct Destino {
        QString localId;
        bool sucia = false;
    };
    QHash<qint64, Destino> destinos;
    destinos.reserve(ultimo.size());
    db.recorrer(QStringLiteral("SELECT m.serverId, m.localId, c.dirty FROM id_map m LEFT JOIN articulo_cache c "
                               "ON c.localId = m.localId WHERE m.entityType = ? AND m.serverId IN "
                               "(SELECT value FROM json_each(CAST(? AS TEXT)))"),
                {kEntidadArticulo, textoIds}, [&](const QSqlQuery& q) {
                    const QString l = q.value(1).toString();
                    Destino& d = destinos[q.value(0).toLongLong()];
                    if (!d.localId.isEmpty() && d.localId <= l) return;
                    d.localId = l;
                    d.sucia = q.value(2).toInt() == 1;
                });
    // Los que el mapa no tiene quedan con su localId de servidor; una fila de la caché con
    // ese localId (y sin mapa) conserva su cambio local si lo tiene.
    QList<qsizetype> nuevos;
    QList<QString> localesNuevos;
    QHash<QString, qint64> idDeNuevo;
    for (const qsizetype i : orden) {
        const qint64 id = articulos[i].id;
        if (destinos.contains(id)) continue;
        const QString localId = localIdArticuloServidor(id);
        destinos.insert(id, Destino{localId, false});
        idDeNuevo.insert(localId, id);
        nuevos.append(i);
        localesNuevos.append(localId);
    }
    if (!nuevos.isEmpty()) {
        insertarPorTandas(db, QStringLiteral("INSERT OR REPLACE INTO id_map (entityType, localId, serverId) VALUES "),
                          QStringLiteral("(?, CAST(? AS TEXT), ?)"), nuevos.size(), [&](qsizetype k, QVariantList& v) {
                              v << kEntidadArticulo << localesNuevos[k].toUtf8() << articulos[nuevos[k]].id;
                          });
        db.recorrer(QStringLiteral("SELECT localId, dirty FROM articulo_cache WHERE localId IN "
                                   "(SELECT value FROM json_each(CAST(? AS TEXT)))"),
                    {listaDeLocales(localesNuevos)}, [&](const QSqlQuery& q) {
                        destinos[idDeNuevo.value(q.value(0).toString())].sucia = q.value(1).toInt() == 1;
                    });
    }

    // Lo que un cambio local sin subir tiene (dirty) no lo pisa la descarga.
    QList<qsizetype> aEscribir;
    QList<QString> locales;
    aEscribir.reserve(orden.size());
    locales.reserve(orden.size());
    for (const qsizetype i : orden) {
        const Destino& d = destinos[articulos[i].id];
        if (d.sucia) continue;
        aEscribir.append(i);
        locales.append(d.localId);
    }
    if (aEscribir.isEmpty()) return;
    struct Codigo {
        int campo;
        QByteArray texto;
        qsizetype fila;
    };
    QList<QByteArray> localesBytes;
    QList<Codigo> codigos;
    localesBytes.reserve(aEscribir.size());
    codigos.reserve(aEscribir.size() * 6);
    for (qsizetype k = 0; k < aEscribir.size(); ++k) {
        localesBytes.append(locales[k].toUtf8());
        // Los mismos de codigos_articulo::guardar: el id temporal de la fila y los de escaneo.
        codigos.append({static_cast<int>(CampoCodigoArticulo::idTemporal),
                        QByteArray::number(idTemporalDesdeLocalId(locales[k])), k});
        const auto& deEscaneo = articulos[aEscribir[k]].codigos;
        for (size_t c = 0; c < deEscaneo.size(); ++c)
            if (!deEscaneo[c].isEmpty())
                codigos.append({static_cast<int>(CampoCodigoArticulo::barras) + static_cast<int>(c), deEscaneo[c], k});
    }
    // El orden de las filas es el de la tabla.
    insertarPorTandas(db,
                      QStringLiteral("INSERT OR REPLACE INTO articulo_cache (localId, serverId, json, dirty, "
                                     "pendingDelete, updatedAt, idEmpresa) VALUES "),
                      QStringLiteral("(CAST(? AS TEXT), ?, CAST(? AS TEXT), 0, 0, ?, ?)"), aEscribir.size(),
                      [&](qsizetype k, QVariantList& v) {
                          const ArticuloServidorPreparado& a = articulos[aEscribir[k]];
                          v << localesBytes[k] << a.id << a.guardado << ahora << empresa;
                      });
    db.ejecutar(QStringLiteral("DELETE FROM articulo_codigo WHERE localId IN "
                               "(SELECT value FROM json_each(CAST(? AS TEXT)))"),
                {listaDeLocales(locales)});
    insertarPorTandas(db, QStringLiteral("INSERT OR IGNORE INTO articulo_codigo (campo, codigo, localId) VALUES "),
                      QStringLiteral("(?, CAST(? AS TEXT), CAST(? AS TEXT))"), codigos.size(),
                      [&](qsizetype k, QVariantList& v) {
                          const Codigo& c = codigos[k];
                          v << c.campo << c.texto << localesBytes[c.fila];
                      });
}

void OfflineCacheRepository::marcarOculto_(OfflineDb& db, qint64 idArticulo, const QString& ahora) {
    db.ejecutar(QStringLiteral("UPDATE articulo_cache SET pendingDelete = 1, updatedAt = ? "
                               "WHERE serverId = ? AND dirty = 0"),
                {ahora, idArticulo});
}

QCoro::Task<> OfflineCacheRepository::marcarArticuloOcultoServidor(qint64 idArticulo) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    marcarOculto_(*db, idArticulo, offline::ahoraIso());
}

QCoro::Task<std::optional<QString>> OfflineCacheRepository::localIdArticuloPorServerOTemp(qint64 idArticulo) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return std::nullopt;
    if (idArticulo > 0) co_return IdMapOffline::localId(*db, kEntidadArticulo, idArticulo);
    // El id temporal está entre los códigos de la fila. Si dos lo comparten gana la de
    // localId menor, la que daba el recorrido por la clave de la tabla.
    co_return offline::textoOpcional(
        db->valor(QStringLiteral("SELECT MIN(k.localId) FROM articulo_codigo k WHERE k.campo = ? AND k.codigo = ? "
                                 "AND EXISTS (SELECT 1 FROM articulo_cache c WHERE c.localId = k.localId)"),
                  {static_cast<int>(CampoCodigoArticulo::idTemporal), QString::number(idArticulo)}));
}

QCoro::Task<std::optional<Json>> OfflineCacheRepository::leerArticuloRaw(QString localId) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return std::nullopt;
    const QVariant v =
        db->valor(QStringLiteral("SELECT json FROM articulo_cache WHERE localId = ? LIMIT 1"), {localId});
    if (v.isNull()) co_return std::nullopt;
    co_return decodificar(v.toString());
}

QCoro::Task<> OfflineCacheRepository::actualizarArticuloCache(Json articulo, QString localId,
                                                              std::optional<qint64> serverId,
                                                              std::optional<qint64> idEmpresa) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    QVariant empresa = idEmpresa ? QVariant(*idEmpresa)
                                 : db->valor(QStringLiteral("SELECT idEmpresa FROM articulo_cache WHERE localId = ?"),
                                             {localId});
    if (empresa.isNull()) empresa = offline::valorOpcional(ContextoOffline::empresaActiva());
    // La fila y sus códigos juntos: el escaneo sin red ve ya lo que el usuario editó.
    TransaccionOffline t(*db);
    db->ejecutar(
        QStringLiteral("INSERT OR REPLACE INTO articulo_cache (localId, serverId, json, dirty, "
                       "pendingDelete, updatedAt, idEmpresa) VALUES (?, ?, ?, 1, 0, ?, ?)"),
        {localId, offline::valorOpcional(serverId), json::aTexto(articulo), offline::ahoraIso(), empresa});
    codigos_articulo::guardar(*db, localId, articulo);
    t.confirmar();
}

QCoro::Task<> OfflineCacheRepository::marcarArticuloDirty(QString localId, bool dirty) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    db->ejecutar(QStringLiteral("UPDATE articulo_cache SET dirty = ?, updatedAt = ? WHERE localId = ?"),
                 {dirty ? 1 : 0, offline::ahoraIso(), localId});
}

QCoro::Task<> OfflineCacheRepository::marcarArticuloServerId(QString localId, qint64 serverId) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    const bool pendiente = tienePendientes_(*db, kEntidadArticulo, localId);
    db->ejecutar(
        QStringLiteral("UPDATE articulo_cache SET serverId = ?, dirty = ?, updatedAt = ? WHERE localId = ?"),
        {serverId, pendiente ? 1 : 0, offline::ahoraIso(), localId});
    IdMapOffline::guardar(*db, kEntidadArticulo, localId, serverId);
}

QCoro::Task<> OfflineCacheRepository::anularPrecioCompraEnCache() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    // Reescribe el JSON de todo el catálogo: en el hilo de la base.
    auto anular = [](OfflineDb& w) {
        QList<std::pair<QString, QString>> filas;
        w.recorrer(QStringLiteral("SELECT localId, json FROM articulo_cache"), {}, [&](const QSqlQuery& q) {
            filas.append({q.value(0).toString(), q.value(1).toString()});
        });
        TransaccionOffline t(w);
        for (const auto& [localId, texto] : filas) {
            try {
                auto j = json::parsear(texto);
                if (!j || !j->is_object()) continue;
                (*j)["precioCompra"] = 0;
                w.ejecutar(QStringLiteral("UPDATE articulo_cache SET json = ? WHERE localId = ?"),
                           {json::aTexto(*j), localId});
            } catch (const std::exception&) {
                // Una fila que no se puede reescribir se deja; las demás siguen.
            }
        }
        t.confirmar();
    };
    auto tarea = db->enTrabajador(std::move(anular));
    co_await std::move(tarea);
}

// --- Clientes ---

QCoro::Task<QList<Json>> OfflineCacheRepository::listarClientesCache(QString q) {
    auto* db = OfflineDb::abiertaEnRegistro();
    const auto empresa = ContextoOffline::empresaActiva();
    if (!db || !empresa) co_return QList<Json>{};
    QHash<qint64, double> saldos;
    db->recorrer(
        QStringLiteral("SELECT idEntidad, SUM(delta) FROM saldo_delta_local WHERE entidad = 'cliente' "
                       "AND idEmpresa = ? GROUP BY idEntidad"),
        {*empresa}, [&](const QSqlQuery& f) {
            saldos.insert(f.value(0).toLongLong(), f.value(1).isNull() ? 0.0 : f.value(1).toDouble());
        });
    const QString buscado = q.trimmed().toLower();
    QList<Json> lista;
    db->recorrer(QStringLiteral("SELECT localId, serverId, json FROM cliente_cache WHERE idEmpresa = ?"),
                 {*empresa}, [&](const QSqlQuery& f) {
                     Json c = decodificar(f.value(2).toString());
                     if (!c.is_object()) c = Json::object();
                     const qint64 id = idEfectivo(f, 0, 1);
                     c["idCliente"] = id;
                     const double cambio = saldos.value(id, 0.0);
                     if (cambio != 0) {
                         c["deudaCliente"] =
                             redondearDecimales(json::leerDoble(c, "deudaCliente") + cambio, 2);
                     }
                     if (!buscado.isEmpty() && !texto(c, "nombreCliente").toLower().contains(buscado) &&
                         !texto(c, "aliasCliente").toLower().contains(buscado) &&
                         !QString::number(id).contains(buscado)) {
                         return;
                     }
                     lista << std::move(c);
                 });
    co_return lista;
}

QCoro::Task<int> OfflineCacheRepository::contarClientesCache() {
    auto* db = OfflineDb::abiertaEnRegistro();
    const auto empresa = ContextoOffline::empresaActiva();
    if (!db || !empresa) co_return 0;
    auto contar = [empresa = *empresa](OfflineDb& w) {
        return w.valor(QStringLiteral("SELECT COUNT(*) FROM cliente_cache WHERE idEmpresa = ?"), {empresa}).toInt();
    };
    auto tarea = db->enTrabajador(std::move(contar));
    co_return co_await std::move(tarea);
}

QCoro::Task<> OfflineCacheRepository::upsertClientesServidor(QList<Json> clientes,
                                                            std::optional<qint64> idEmpresa) {
    auto* db = OfflineDb::abiertaEnRegistro();
    const auto empresa = idEmpresa ? idEmpresa : ContextoOffline::empresaActiva();
    if (!db || !empresa) co_return;
    // La lista entera crece con los datos: se escribe en el hilo de la base.
    auto escribir = [clientes = std::move(clientes), empresa = *empresa,
                     ahora = offline::ahoraIso()](OfflineDb& w) {
        escribirClientesServidor_(w, clientes, {}, empresa, ahora, std::nullopt);
    };
    auto tarea = db->enTrabajador(std::move(escribir));
    co_await std::move(tarea);
}

QCoro::Task<> OfflineCacheRepository::upsertPaginaClientesServidor(
    QList<Json> entradas, std::function<LoteClientesServidor(QList<Json>)> separar,
    std::optional<qint64> idEmpresa, std::optional<std::pair<QString, QString>> cursor) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    const auto empresa = idEmpresa ? idEmpresa : ContextoOffline::empresaActiva();
    auto escribir = [entradas = std::move(entradas), separar = std::move(separar), empresa,
                     ahora = offline::ahoraIso(), cursor = std::move(cursor)](OfflineDb& w) mutable {
        // Sin empresa no hay filas que escribir, pero la página sí se dio por leída.
        const LoteClientesServidor lote =
            empresa ? std::exchange(separar, nullptr)(std::move(entradas)) : LoteClientesServidor{};
        if (lote.filas.isEmpty() && lote.ocultos.isEmpty() && !cursor) return;
        escribirClientesServidor_(w, lote.filas, lote.ocultos, empresa.value_or(0), ahora, cursor);
    };
    auto tarea = db->enTrabajador(std::move(escribir));
    co_await std::move(tarea);
}

void OfflineCacheRepository::escribirClientesServidor_(
    OfflineDb& db, const QList<Json>& clientes, const QList<qint64>& ocultos, qint64 idEmpresa,
    const QString& ahora, const std::optional<std::pair<QString, QString>>& cursor) {
    TransaccionOffline t(db);
    for (const qint64 id : ocultos)
        borrarClienteOculto_(db, id, idEmpresa);
    for (const Json& c : clientes) {
        const auto id = json::leerEnteroOpcional(c, "idCliente");
        if (!id || *id < 1) continue;
        const QString localId = localIdClienteServidor(idEmpresa, *id);
        IdMapOffline::guardar(db, kEntidadCliente, localId, *id);
        const QVariant dirty =
            db.valor(QStringLiteral("SELECT dirty FROM cliente_cache WHERE localId = ? AND idEmpresa = ?"),
                     {localId, idEmpresa});
        if (!dirty.isNull() && dirty.toInt() == 1) continue;
        db.ejecutar(
            QStringLiteral("INSERT OR REPLACE INTO cliente_cache (localId, serverId, json, dirty, updatedAt, "
                           "idEmpresa) VALUES (?, ?, ?, 0, ?, ?)"),
            {localId, *id, json::aTexto(c), ahora, idEmpresa});
    }
    if (cursor) guardarEstado_(db, cursor->first, cursor->second);
    t.confirmar();
}

QCoro::Task<> OfflineCacheRepository::eliminarClienteOcultoServidor(qint64 idCliente,
                                                                   std::optional<qint64> idEmpresa) {
    auto* db = OfflineDb::abiertaEnRegistro();
    const auto empresa = idEmpresa ? idEmpresa : ContextoOffline::empresaActiva();
    if (!db || !empresa) co_return;
    borrarClienteOculto_(*db, idCliente, *empresa);
}

void OfflineCacheRepository::borrarClienteOculto_(OfflineDb& db, qint64 idCliente, qint64 idEmpresa) {
    db.ejecutar(
        QStringLiteral("DELETE FROM cliente_cache WHERE serverId = ? AND dirty = 0 AND idEmpresa = ?"),
        {idCliente, idEmpresa});
}

QCoro::Task<std::optional<QString>> OfflineCacheRepository::localIdClientePorServerOTemp(qint64 idCliente) {
    auto* db = OfflineDb::abiertaEnRegistro();
    const auto empresa = ContextoOffline::empresaActiva();
    if (!db || !empresa) co_return std::nullopt;
    if (idCliente > 0) co_return IdMapOffline::localId(*db, kEntidadCliente, idCliente);
    std::optional<QString> hallado;
    db->recorrer(QStringLiteral("SELECT localId FROM cliente_cache WHERE idEmpresa = ?"), {*empresa},
                 [&](const QSqlQuery& q) {
                     const QString localId = q.value(0).toString();
                     if (idTemporalDesdeLocalId(localId) != idCliente) return true;
                     hallado = localId;
                     return false;
                 });
    co_return hallado;
}

QCoro::Task<> OfflineCacheRepository::marcarClienteServerId(QString localId, qint64 serverId) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    const QVariant texto =
        db->valor(QStringLiteral("SELECT json FROM cliente_cache WHERE localId = ?"), {localId});
    if (texto.isNull()) co_return;
    Json c = decodificar(texto.toString());
    if (!c.is_object()) c = Json::object();
    c["idCliente"] = serverId;
    const bool pendiente = tienePendientes_(*db, kEntidadCliente, localId);
    TransaccionOffline t(*db);
    db->ejecutar(QStringLiteral("UPDATE cliente_cache SET serverId = ?, json = ?, dirty = ?, updatedAt = ? "
                                "WHERE localId = ?"),
                 {serverId, json::aTexto(c), pendiente ? 1 : 0, offline::ahoraIso(), localId});
    IdMapOffline::guardar(*db, kEntidadCliente, localId, serverId);
    t.confirmar();
}

qint64 OfflineCacheRepository::idTemporalDeAltaEnviada(const QString& idempotencyKey) {
    return idTemporalDesdeLocalId(DiarioEscrituras::idLocalDeClave(idempotencyKey));
}

QCoro::Task<QString> OfflineCacheRepository::guardarClienteOffline(Json cliente, std::optional<QString> idempotencyKey,
                                                                   std::optional<IdentidadSesion> dueno) {
    const IdentidadSesion quien = dueno.value_or(ContextoOffline::duenoActual());
    const auto empresa = ContextoOffline::empresaDe(quien);
    if (!empresa) throw ErrorEstadoOffline(QStringLiteral("Sin empresa activa para cliente offline"));
    const QString localId = idempotencyKey ? DiarioEscrituras::idLocalDeClave(*idempotencyKey) : offline::nuevoUuid();
    const QString ahora = offline::ahoraIso();
    Json copia = cliente.is_object() ? cliente : Json::object();
    copia["idCliente"] = idTemporalDesdeLocalId(localId);
    copia.erase("lastUpdate");
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) throw ErrorEstadoOffline(ErrorEstadoOffline::sinBaseLocal());
    if (idempotencyKey &&
        !db->valor(QStringLiteral("SELECT 1 FROM cliente_cache WHERE localId = ?"), {localId}).isNull())
        co_return localId;
    Json fila = copia;
    if (idempotencyKey) fila["idempotencyKey"] = *idempotencyKey;
    // La fila y su alta pendiente van juntas: un cliente en la caché sin fila de outbox
    // no llegaría nunca al servidor.
    TransaccionOffline t(*db);
    db->ejecutar(
        QStringLiteral("INSERT INTO cliente_cache (localId, serverId, json, dirty, updatedAt, idEmpresa) "
                       "VALUES (?, NULL, ?, 1, ?, ?)"),
        {localId, json::aTexto(copia), ahora, *empresa});
    OpcionesEncolar opciones;
    opciones.idEmpresa = empresa;
    opciones.idUsuario = ContextoOffline::usuarioDe(quien);
    OutboxRepository::insertarFila(*db, kEntidadCliente, localId, QStringLiteral("crear"), fila, opciones);
    t.confirmar();
    OutboxRepository::avisarEncolado();
    co_return localId;
}

QCoro::Task<> OfflineCacheRepository::limpiarClientesSinEmpresa() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    db->ejecutar(QStringLiteral("DELETE FROM cliente_cache WHERE idEmpresa IS NULL"));
}

} // namespace nuvra
