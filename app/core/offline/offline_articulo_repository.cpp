/*
 * Creates and edits articles without a connection, writing each change to the local article cache
 * and then queueing it for upload. New articles and their images go to the outbox under a local
 * id. An edit to an article with a server id travels as changed fields with their starting values,
 * plus a separate stock delta, provided the operations repository is registered and no image was
 * added; otherwise the whole row goes to the outbox. Once an image has been uploaded, its server
 * address replaces the local path in the cached row.
 */
#include "core/offline/offline_articulo_repository.h"

#include "core/formato/formato_cantidad.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/diario_escrituras.h"
#include "core/offline/errores_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace nuvra {

namespace {

// Both arrays are indexed by image slot, 0 to 2, and must keep the same order. Slot 0 is the one
// whose key has no number.
const char* const kUrls[3] = {"imagenUrl", "imagenUrl2", "imagenUrl3"};
const char* const kRecursos[3] = {"idRecursoImagen", "idRecursoImagen2", "idRecursoImagen3"};

// A missing value is written as an explicit null, not left out, so on an edit it clears what the
// row had.
Json opcional(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }

Json etiquetas(const QList<qint64>& ids) {
    Json lista = Json::array();
    for (qint64 id : ids)
        lista.push_back(id);
    return lista;
}

// La forma con que se comparan dos valores: 12.0 y "12" son el mismo.
QString normal(const Json* v) {
    // Missing and null both give a null QString, which Qt considers equal to an empty one: going
    // from no value to "" doesn't count as a change.
    if (!v || v->is_null()) return QString();
    if (v->is_number()) {
        QString t = json::textoDe(*v);
        if (const qsizetype punto = t.indexOf(QLatin1Char('.')); punto >= 0) {
            // Only whole numbers are shortened. With "12.00" fin moves back from 5 to 3, right
            // after the dot, and the text becomes "12"; with "12.50" it stops at 4 and the text
            // stays as it was.
            qsizetype fin = t.size();
            while (fin > punto + 1 && t[fin - 1] == QLatin1Char('0'))
                --fin;
            if (fin == punto + 1) t.truncate(punto);
        }
        return t;
    }
    return json::textoDe(*v).trimmed();
}

// Con los nombres con que los lee la fila del catálogo y los repite el motor.
void ponerInventario(Json& fila, const InventarioArticuloOffline& i) {
    fila["stockMinimo"] = cantidadParaJson(i.stockMinimo);
    fila["separarGananciaInventario"] = i.separarGananciaInventario;
    fila["esServicio"] = i.esServicio;
    fila["excluirMasVendidos"] = i.excluirMasVendidos;
    fila["idProveedorPreferido"] = opcional(i.idProveedorPreferido);
    // From here on, an option without a value leaves the key alone, so the row keeps what it
    // already had: the cached value on an edit, or the default set by crearArticuloOffline.
    if (i.unidadMedida) fila["unidadMedida"] = *i.unidadMedida;
    if (i.permiteDecimales) fila["permiteDecimales"] = *i.permiteDecimales;
    if (i.ubicacion) fila["ubicacion"] = *i.ubicacion;
    if (i.controlaSerie) fila["controlaSerie"] = *i.controlaSerie;
}

// Called at the start of the write methods, so without an open database they throw before copying,
// caching or queueing anything. The reference isn't owned by the caller.
OfflineDb& baseAbierta() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) throw ErrorEstadoOffline(QStringLiteral("Offline no disponible"));
    return *db;
}

} // namespace

// Compares two cached rows. The body takes every listed field that despues has, changed or not,
// while camposModificados and valoresBase take only the changed ones. If the price goes from 10 to
// 12.5 and the name stays, the body has both, camposModificados has "precioVenta" and valoresBase
// has {"precioVenta": 10}.
EdicionArticuloPorCampos edicionArticuloPorCampos(const Json& antes, const Json& despues) {
    // Cache name first, server name second. Only the name differs between the two. Stock, tags and
    // images aren't listed, so a change in them is not reported here.
    static const std::pair<const char*, const char*> pares[] = {
        {"nombre", "nombreArticulo"}, {"descripcion", "descripcion"},   {"notasInternas", "notasInternas"},
        {"urlWeb", "urlWeb"},         {"sku", "sku"},                   {"skuProveedor", "skuProveedor"},
        {"codigoBarras", "codigoBarras"}, {"claveProdServ", "claveProdServ"}, {"claveUnidad", "claveUnidad"},
        {"objetoImp", "objetoImp"},   {"precioVenta", "precioVenta"},   {"precioCompra", "precioCompra"},
        {"idDepartamento", "idDepartamento"}, {"idCategoriaArticulo", "idCategoriaArticulo"},
    };
    EdicionArticuloPorCampos r;
    for (const auto& [cache, servidor] : pares) {
        const Json* nuevo = json::campo(despues, cache);
        // A key absent from despues means "not touched" and is skipped; a key present with null
        // goes on and can count as a change.
        if (!nuevo) continue;
        r.body[servidor] = *nuevo;
        const Json* viejo = json::campo(antes, cache);
        if (normal(viejo) != normal(nuevo)) {
            r.camposModificados << QString::fromLatin1(servidor);
            // A field the old row didn't have gets a null base, so each modified field has an
            // entry in valoresBase.
            r.valoresBase[servidor] = viejo ? *viejo : Json(nullptr);
        }
    }
    return r;
}

// Copies the picture into the app's data folder, so the pending upload doesn't depend on the
// original staying where it was. The name comes from the slot and the suffix: "foto.png" in slot 1
// becomes img_1.png, and a file without a suffix gets .jpg. Returns the path of the copy.
QString OfflineArticuloRepository::copiarImagenLocal_(const QString& origen, const QString& articuloLocalId,
                                                      int slot) {
    // El id local es un UUID o "srv-art-" y un número: nunca sale de la carpeta.
    const QString carpeta = QDir(CarpetasApp::datos()).filePath(QStringLiteral("offline_articulos/") +
                                                                 QFileInfo(articuloLocalId).fileName());
    if (!QDir().mkpath(carpeta)) throw std::runtime_error("No se pudo crear la carpeta de imágenes offline");
    const QString sufijo = QFileInfo(origen).suffix();
    const QString destino = QDir(carpeta).filePath(QStringLiteral("img_") + QString::number(slot) +
                                                   (sufijo.isEmpty() ? QStringLiteral(".jpg") : QLatin1Char('.') + sufijo));
    // The origin may already be the stored copy, for instance when an edit passes back the path
    // saved earlier. Removing the destination would then delete the only file.
    if (QFileInfo(destino).absoluteFilePath() != QFileInfo(origen).absoluteFilePath()) {
        // QFile::copy refuses to overwrite, so the slot's previous file has to go first.
        QFile::remove(destino);
        if (!QFile::copy(origen, destino)) throw std::runtime_error("No se pudo copiar la imagen");
    }
    return destino;
}

// Order matters: file, then table row, then outbox entry, so the queued upload refers to a file
// and a row that already exist. The parameters are taken by value because the coroutine uses them
// after it may have been suspended.
QCoro::Task<QString> OfflineArticuloRepository::guardarImagen_(QString origen, QString articuloLocalId, int slot) {
    auto& db = baseAbierta();
    const QString copia = copiarImagenLocal_(origen, articuloLocalId, slot);
    // This id names both the table row and the outbox entry, and is separate from the article's.
    // aplicarUrlImagenSubida later finds the row by it.
    const QString idImagen = offline::nuevoUuid();
    const QString nombre = QFileInfo(copia).fileName();
    db.ejecutar(QStringLiteral("INSERT OR REPLACE INTO articulo_imagen_local (localId, articuloLocalId, slot, filePath, "
                               "fileName, estado, serverUrl, idRecurso, createdAt) "
                               "VALUES (?, ?, ?, ?, ?, 'pendiente', NULL, NULL, ?)"),
                {idImagen, articuloLocalId, slot, copia, nombre, offline::ahoraIso()});
    Json payload = Json::object();
    payload["articuloLocalId"] = articuloLocalId;
    payload["slot"] = slot;
    payload["filePath"] = copia;
    payload["fileName"] = nombre;
    auto tarea = buscar<OutboxRepository>().encolar(QStringLiteral("imagen_articulo"), idImagen,
                                                    QStringLiteral("upload_imagen"), std::move(payload));
    co_await std::move(tarea);
    co_return copia;
}

// Saves the images first, because the row needs their local paths, then the cached row, then the
// outbox entry. Returns the article as an object with its defaults filled in.
QCoro::Task<Json> OfflineArticuloRepository::crearArticuloOffline(DatosArticuloOffline d) {
    baseAbierta();
    const QString localId = offline::nuevoUuid();
    // The numeric id is computed from the local id, so the article can be handled by number before
    // the server has given it one.
    const qint64 idTemporal = OfflineCacheRepository::idTemporalDesdeLocalId(localId);
    std::array<Json, 3> urls{Json(nullptr), Json(nullptr), Json(nullptr)};
    for (int slot = 0; slot < 3; ++slot) {
        const QString ruta = d.imagenes[static_cast<size_t>(slot)].trimmed();
        // A blank path leaves its slot null and the others keep their position: an image only in
        // the third slot still ends up in imagenUrl3.
        if (ruta.isEmpty()) continue;
        auto tarea = guardarImagen_(ruta, localId, slot);
        urls[static_cast<size_t>(slot)] = co_await std::move(tarea);
    }
    Json fila = Json::object();
    fila["idArticulo"] = idTemporal;
    fila["nombre"] = d.nombre;
    fila["descripcion"] = d.descripcion;
    fila["notasInternas"] = d.notasInternas;
    if (d.urlWeb) fila["urlWeb"] = *d.urlWeb;
    fila["sku"] = d.sku;
    fila["skuProveedor"] = d.skuProveedor;
    fila["codigoBarras"] = d.codigoBarras;
    fila["claveProdServ"] = d.claveProdServ;
    fila["claveUnidad"] = d.claveUnidad;
    fila["objetoImp"] = d.objetoImp;
    fila["precioCompra"] = d.precioCompra;
    fila["precioVenta"] = d.precioVenta;
    fila["stock"] = cantidadParaJson(d.stock);
    fila["categoria"] = "General";
    fila["idDepartamento"] = opcional(d.idDepartamento);
    fila["idCategoriaArticulo"] = opcional(d.idCategoriaArticulo);
    for (int slot = 0; slot < 3; ++slot) {
        // The resource id stays null until the upload ends; meanwhile the matching address holds
        // the path of the local copy.
        fila[kRecursos[slot]] = nullptr;
        fila[kUrls[slot]] = urls[static_cast<size_t>(slot)];
    }
    fila["idEtiquetas"] = etiquetas(d.idEtiquetas);
    if (d.inventario) ponerInventario(fila, *d.inventario);
    auto& cache = buscar<OfflineCacheRepository>();
    // The cache goes before the queue: if this write throws, no creation is queued for an article
    // that isn't stored locally.
    auto tarea = cache.actualizarArticuloCache(fila, localId);
    co_await std::move(tarea);
    auto tarea2 = buscar<OutboxRepository>().encolar(QStringLiteral("articulo"), localId,
                                                     QStringLiteral("crear"), fila);
    co_await std::move(tarea2);

    // Built apart from the cached row: here urlWeb is present even when it is null, and the
    // inventory fields have a value even if none were given.
    Json a = Json::object();
    a["idArticulo"] = idTemporal;
    a["nombre"] = d.nombre;
    a["descripcion"] = d.descripcion;
    a["notasInternas"] = d.notasInternas;
    a["urlWeb"] = d.urlWeb ? Json(*d.urlWeb) : Json(nullptr);
    a["sku"] = d.sku;
    a["skuProveedor"] = d.skuProveedor;
    a["codigoBarras"] = d.codigoBarras;
    a["claveProdServ"] = d.claveProdServ;
    a["claveUnidad"] = d.claveUnidad;
    a["objetoImp"] = d.objetoImp;
    a["precioCompra"] = d.precioCompra;
    a["precioVenta"] = d.precioVenta;
    a["stock"] = d.stock;
    // Defaults that ponerInventario overwrites below. It has to run after them, and the options it
    // skips, such as unidadMedida, keep the value given here.
    a["stockMinimo"] = 0;
    a["unidadMedida"] = "PIEZA";
    a["permiteDecimales"] = false;
    a["separarGananciaInventario"] = false;
    a["esServicio"] = false;
    a["excluirMasVendidos"] = false;
    a["controlaSerie"] = false;
    a["ubicacion"] = "";
    a["categoria"] = "General";
    a["idDepartamento"] = opcional(d.idDepartamento);
    a["idCategoriaArticulo"] = opcional(d.idCategoriaArticulo);
    a["idEtiquetas"] = Json::array();
    for (int slot = 0; slot < 3; ++slot)
        a[kUrls[slot]] = urls[static_cast<size_t>(slot)];
    a["imagenesExtra"] = Json::array();
    if (d.inventario) ponerInventario(a, *d.inventario);
    co_return a;
}

// Stores a creation that already has an idempotency key, so it can be repeated: the local id comes
// from the key, and a second call with the same key finds the cached row and returns the same id
// without queueing again.
QCoro::Task<QString> OfflineArticuloRepository::guardarAltaEnviada(Json fila, QString idempotencyKey,
                                                                   std::optional<IdentidadSesion> dueno) {
    baseAbierta();
    // De quien la comprometió, tomado antes de esperar.
    const IdentidadSesion quien = dueno.value_or(ContextoOffline::duenoActual());
    const QString localId = DiarioEscrituras::idLocalDeClave(idempotencyKey);
    auto& cache = buscar<OfflineCacheRepository>();
    auto lectura = cache.leerArticuloRaw(localId);
    if (const std::optional<Json> guardada = co_await std::move(lectura)) co_return localId;
    // Anything that isn't an object is replaced by an empty one, so keys can be assigned below.
    if (!fila.is_object()) fila = Json::object();
    fila["idArticulo"] = OfflineCacheRepository::idTemporalDesdeLocalId(localId);
    // The cache is written before the key is added, so idempotencyKey travels only in the outbox
    // entry and isn't part of the cached row.
    auto tarea = cache.actualizarArticuloCache(fila, localId, std::nullopt, ContextoOffline::empresaDe(quien));
    co_await std::move(tarea);
    fila["idempotencyKey"] = idempotencyKey;
    OpcionesEncolar opciones;
    // The owner is passed explicitly to both the cache and the queue, so a change of session
    // during the waits can't give them to different companies or users.
    opciones.idEmpresa = ContextoOffline::empresaDe(quien);
    opciones.idUsuario = ContextoOffline::usuarioDe(quien);
    auto tarea2 = buscar<OutboxRepository>().encolar(QStringLiteral("articulo"), localId, QStringLiteral("crear"),
                                                     std::move(fila), std::move(opciones));
    co_await std::move(tarea2);
    co_return localId;
}

// Returns true if the edit went through the operations repository and false if the whole row went
// to the outbox. An id of 1 or more is a server id; a lower one belongs to an article that exists
// only locally.
QCoro::Task<bool> OfflineArticuloRepository::actualizarArticuloOffline(qint64 id, DatosArticuloOffline d) {
    baseAbierta();
    auto& cache = buscar<OfflineCacheRepository>();
    auto busqueda = cache.localIdArticuloPorServerOTemp(id);
    const std::optional<QString> guardado = co_await std::move(busqueda);
    QString localId = guardado.value_or(QString());
    if (localId.isEmpty()) {
        // Reached when the cache doesn't know the article. For a server article the local id is
        // derived from its number; a local one has nothing to derive it from and gets a new UUID.
        localId = id < 1 ? offline::nuevoUuid() : OfflineCacheRepository::localIdArticuloServidor(id);
    }
    auto tarea = cache.leerArticuloRaw(localId);
    const auto guardada = co_await std::move(tarea);
    Json fila = guardada ? *guardada : Json{{"idArticulo", id}};
    // Copy taken before any field is touched. Changed fields, base stock and lastUpdateBase are
    // all worked out from it, so it must stay above the assignments.
    const Json antes = fila;

    bool imagenesNuevas = false;
    for (int slot = 0; slot < 3; ++slot) {
        const QString ruta = d.imagenes[static_cast<size_t>(slot)].trimmed();
        // Empty means no new image for the slot, and an http address is one the server already
        // has. In both cases the cached address stays and imagenesNuevas isn't set.
        if (ruta.isEmpty() || ruta.startsWith(QStringLiteral("http"))) continue;
        auto tarea = guardarImagen_(ruta, localId, slot);
        fila[kUrls[slot]] = co_await std::move(tarea);
        imagenesNuevas = true;
    }
    fila["nombre"] = d.nombre;
    fila["descripcion"] = d.descripcion;
    fila["notasInternas"] = d.notasInternas;
    fila["sku"] = d.sku;
    fila["skuProveedor"] = d.skuProveedor;
    fila["claveProdServ"] = d.claveProdServ;
    fila["claveUnidad"] = d.claveUnidad;
    fila["objetoImp"] = d.objetoImp;
    fila["precioVenta"] = d.precioVenta;
    fila["precioCompra"] = d.precioCompra;
    fila["stock"] = cantidadParaJson(d.stock);
    fila["idDepartamento"] = opcional(d.idDepartamento);
    fila["idCategoriaArticulo"] = opcional(d.idCategoriaArticulo);
    fila["idEtiquetas"] = etiquetas(d.idEtiquetas);
    // Without a value the cached address is kept, unlike the other text fields, which are always
    // overwritten.
    if (d.urlWeb) fila["urlWeb"] = *d.urlWeb;
    fila["codigoBarras"] = d.codigoBarras;

    const std::optional<qint64> serverId = id >= 1 ? std::optional<qint64>(id) : std::nullopt;
    auto* ops = buscarSiExiste<OfflineOperacionesRepository>();
    // A new image rules out the field-by-field route, as does an article without a server id. Both
    // then go on to the whole-row entry at the end.
    if (serverId && !imagenesNuevas && ops) {
        const auto deltas = co_await ops->deltasStockPendientes();
        const double pendiente = deltas.value(*serverId, 0.0);
        const Json* stockAntes = json::campo(antes, "stock");
        const double base = stockAntes ? leerCantidadStock(*stockAntes) : 0.0;
        // The entered stock is compared with what the article has once pending movements are
        // counted. With 10 cached, -2 pending and 11 entered, the adjustment is 11 - (10 + -2) =
        // 3. Without a cached stock there is no base to compare with, so it is 0.
        const double ajuste = stockAntes ? d.stock - (base + pendiente) : 0.0;
        // Undoes the stock assigned above: the cached row keeps its old figure, because the change
        // travels as a delta and would be counted twice if it were stored here too.
        fila["stock"] = stockAntes ? *stockAntes : Json(nullptr);
        // Removes the null just written, so an unknown stock remains a missing key and the next
        // edit again sees that there is no base.
        if (!stockAntes) fila.erase("stock");
        auto tarea = cache.actualizarArticuloCache(fila, localId, serverId);
        co_await std::move(tarea);
        // The margin absorbs decimal rounding: 0.3 - (0.1 + 0.2) isn't exactly 0 and would
        // otherwise queue an adjustment of almost nothing.
        if (std::abs(ajuste) > 0.000001) {
            Json body = Json::object();
            body["idArticulo"] = *serverId;
            body["delta"] = ajuste;
            body["motivo"] = "CORRECCION";
            body["nota"] = "Edición de artículo sin conexión";
            Json payload = Json::object();
            payload["body"] = std::move(body);
            OpcionesOperacionOffline o;
            // The same delta goes twice: in the body as part of the request, and here as the
            // operation's local stock movement.
            o.deltasStock = {DeltaStockLocal{*serverId, ajuste}};
            // Only a positive amount needs its sign added, since a negative number brings its own:
            // "Nombre (+3)" or "Nombre (-3)".
            const QString descripcion = d.nombre + QStringLiteral(" (") + (ajuste > 0 ? QStringLiteral("+") : QString()) +
                                        json::numeroComoTexto(ajuste) + QLatin1Char(')');
            auto tarea =
                ops->encolar(descripcion, std::move(payload), QStringLiteral("inventario.ajuste"), o);
            co_await std::move(tarea);
        }
        // Runs after the stock was put back, and stock isn't among the compared fields, so an edit
        // of stock alone queues the adjustment and no article update.
        EdicionArticuloPorCampos e = edicionArticuloPorCampos(antes, fila);
        if (!e.camposModificados.isEmpty()) {
            Json payload = Json::object();
            payload["idArticulo"] = *serverId;
            payload["articuloLocalId"] = localId;
            payload["body"] = std::move(e.body);
            Json campos = Json::array();
            for (const QString& c : e.camposModificados)
                campos.push_back(c);
            payload["camposModificados"] = std::move(campos);
            payload["valoresBase"] = std::move(e.valoresBase);
            const Json* ultima = json::campo(antes, "lastUpdate");
            // The date the cached row had before the edit, or null if it had none. It goes with
            // valoresBase to tell which version the edit started from.
            payload["lastUpdateBase"] = ultima ? *ultima : Json(nullptr);
            const OpcionesOperacionOffline sinOpciones;
            auto tarea = ops->encolar(d.nombre, std::move(payload), QStringLiteral("articulo.actualizar"),
                                      sinOpciones);
            co_await std::move(tarea);
        } else {
            // No listed field changed, so no article update is queued and the row must not stay
            // marked as having one pending.
            auto tarea = cache.marcarArticuloDirty(localId, false);
            co_await std::move(tarea);
        }
        co_return true;
    }
    if (d.inventario) ponerInventario(fila, *d.inventario);
    auto tarea2 = cache.actualizarArticuloCache(fila, localId, serverId);
    co_await std::move(tarea2);
    // A copy, so the two keys added below reach only the outbox and not the row cached just
    // before.
    Json payload = fila;
    payload["serverId"] = opcional(serverId);
    payload["aplicarStock"] = true;
    auto tarea3 = buscar<OutboxRepository>().encolar(QStringLiteral("articulo"), localId,
                                                     QStringLiteral("actualizar"), std::move(payload));
    co_await std::move(tarea3);
    co_return false;
}

// Marks the image as uploaded and then replaces the local path in the article's cached row with
// the server address. The image row comes first and is updated even when the article is no longer
// in the cache.
QCoro::Task<> OfflineArticuloRepository::aplicarUrlImagenSubida(QString articuloLocalId, qint64 idRecurso,
                                                                QString imagenLocalId, int slot, QString url) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) throw ErrorEstadoOffline(ErrorEstadoOffline::sinBaseLocal());
    db->ejecutar(QStringLiteral("UPDATE articulo_imagen_local SET estado = 'hecho', serverUrl = ?, idRecurso = ? "
                                "WHERE localId = ?"),
                 {url, idRecurso, imagenLocalId});
    auto& cache = buscar<OfflineCacheRepository>();
    auto tarea = cache.leerArticuloRaw(articuloLocalId);
    const auto fila = co_await std::move(tarea);
    if (!fila) co_return;
    Json nueva = *fila;
    // A slot other than 0 or 1 is taken as 2, so the index never leaves the three-element arrays.
    const int i = slot == 0 ? 0 : slot == 1 ? 1 : 2;
    nueva[kUrls[i]] = url;
    nueva[kRecursos[i]] = idRecurso;
    // Writes back the row just read with only this slot's two keys changed, so edits saved while
    // the upload was pending are kept.
    auto tarea2 = cache.actualizarArticuloCache(nueva, articuloLocalId);
    co_await std::move(tarea2);
}

} // namespace nuvra
