// Repetición de las altas y cambios de artículos, imágenes, clientes, ventas y CRM
// hechos sin red, con el id del servidor devuelto a las tablas y cachés locales.
#include "core/formato/formato_cantidad.h"
#include "core/offline/errores_offline.h"
#include "core/offline/id_servidor_repetido.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/sync_engine.h"
#include "marco/registro.h"

#include <array>
#include <stdexcept>

namespace nuvra {

namespace {

[[noreturn]] void fallar(const QString& mensaje) { throw std::runtime_error(mensaje.toStdString()); }

// El alta volvió con un id que ya es de otro registro local del mismo tipo: no se liga.
void exigirIdPropio(const QString& entidad, const QString& localId, qint64 serverId,
                    const QString& folio = {}) {
    if (otroLocalConServerId(entidad, localId, serverId))
        throw ErrorIdServidorRepetido(motivoIdServidorRepetido(entidad, serverId, folio));
}

std::optional<QString> textoONulo(const Json& datos, std::string_view clave) {
    const Json* v = json::campo(datos, clave);
    if (!v || v->is_null()) return std::nullopt;
    return json::textoDe(*v);
}

std::optional<bool> banderaSiHay(const Json& datos, std::string_view clave) {
    const Json* v = json::campo(datos, clave);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<QString> uuidDe(const QString& localId) {
    return offline::esUuidValido(localId) ? std::optional<QString>(localId) : std::nullopt;
}

// Lo que se manda al alta y al cambio de un artículo. El código de barras y la dirección
// web salen de lo que la fila guardó (`propios`); lo demás, de la fila fusionada con la caché.
DatosArticulo datosArticulo(const Json& datos, const Json& propios) {
    DatosArticulo d;
    d.claveProdServ = json::leerTexto(datos, "claveProdServ");
    const QString unidad = json::leerTexto(datos, "claveUnidad").trimmed();
    d.claveUnidad = unidad.isEmpty() ? QStringLiteral("H87") : unidad;
    d.codigoBarras = textoONulo(propios, "codigoBarras");
    d.descripcion = textoONulo(datos, "descripcion");
    d.notasInternas = textoONulo(datos, "notasInternas");
    d.urlWeb = textoONulo(propios, "urlWeb");
    d.skuProveedor = textoONulo(datos, "skuProveedor").value_or(QString());
    d.nombreArticulo = json::leerTexto(datos, "nombre");
    d.sku = json::leerTexto(datos, "sku");
    const QString objeto = json::leerTexto(datos, "objetoImp").trimmed();
    d.objetoImp = objeto.isEmpty() ? QStringLiteral("02") : objeto;
    d.precioVenta = json::leerDoble(datos, "precioVenta");
    d.precioCompra = json::leerDoble(datos, "precioCompra");
    // Con decimales donde la empresa los permite: leída como entero, 12.5 subiría como 12.
    const Json* stock = json::campo(datos, "stock");
    d.stock = stock ? leerCantidadStock(*stock) : 0.0;
    if (const Json* minimo = json::campo(datos, "stockMinimo")) d.stockMinimo = leerCantidadStock(*minimo);
    d.separarGananciaInventario = banderaSiHay(datos, "separarGananciaInventario").value_or(false);
    d.esServicio = banderaSiHay(datos, "esServicio").value_or(false);
    d.excluirMasVendidos = banderaSiHay(datos, "excluirMasVendidos").value_or(false);
    d.idProveedorPreferido = json::leerEnteroOpcional(datos, "idProveedorPreferido");
    // Los del almacén solo viajan si la fila los trae: sin ellos el servidor guarda los suyos.
    d.unidadMedida = textoONulo(datos, "unidadMedida");
    d.permiteDecimales = banderaSiHay(datos, "permiteDecimales");
    d.ubicacion = textoONulo(datos, "ubicacion");
    d.controlaSerie = banderaSiHay(datos, "controlaSerie");
    d.idDepartamento = json::leerEnteroOpcional(datos, "idDepartamento");
    d.idCategoriaArticulo = json::leerEnteroOpcional(datos, "idCategoriaArticulo");
    if (const Json* e = json::campo(datos, "idEtiquetas"); e && e->is_array()) {
        for (const Json& x : *e) {
            if (const auto n = json::aEntero(x)) d.idEtiquetas.push_back(*n);
        }
    }
    d.idRecursoImagen = json::leerEnteroOpcional(datos, "idRecursoImagen");
    d.idRecursoImagen2 = json::leerEnteroOpcional(datos, "idRecursoImagen2");
    d.idRecursoImagen3 = json::leerEnteroOpcional(datos, "idRecursoImagen3");
    const auto url = [&](const char* clave) -> std::optional<QString> {
        const Json* v = json::campo(datos, clave);
        return v ? SyncEngine::urlRemotaONull(*v) : std::nullopt;
    };
    d.imagenUrl = url("imagenUrl");
    d.imagenUrl2 = url("imagenUrl2");
    d.imagenUrl3 = url("imagenUrl3");
    return d;
}

// El cambio guardado sin red puesto sobre el artículo como lo tiene hoy el servidor. Solo
// ganan las claves que trae la fila; lo demás (existencia mínima, servicio, unidad,
// proveedor…) el equipo no lo conoce o lo tiene viejo, y un registro completo con valores
// por omisión lo borraría allá.
DatosArticulo cambioSobreArticuloServidor(DatosArticulo base, const DatosArticulo& cambio,
                                          const Json& payload) {
    const auto trae = [&payload](std::string_view clave) { return json::campo(payload, clave) != nullptr; };
    if (trae("nombre")) base.nombreArticulo = cambio.nombreArticulo;
    if (trae("descripcion")) base.descripcion = cambio.descripcion;
    if (trae("notasInternas")) base.notasInternas = cambio.notasInternas;
    if (trae("urlWeb")) base.urlWeb = cambio.urlWeb;
    if (trae("sku")) base.sku = cambio.sku;
    if (trae("skuProveedor")) base.skuProveedor = cambio.skuProveedor;
    if (trae("codigoBarras")) base.codigoBarras = cambio.codigoBarras;
    if (trae("claveProdServ")) base.claveProdServ = cambio.claveProdServ;
    if (trae("claveUnidad")) base.claveUnidad = cambio.claveUnidad;
    if (trae("objetoImp")) base.objetoImp = cambio.objetoImp;
    if (trae("precioVenta")) base.precioVenta = cambio.precioVenta;
    if (trae("precioCompra")) base.precioCompra = cambio.precioCompra;
    if (trae("stock")) base.stock = cambio.stock;
    if (trae("stockMinimo")) base.stockMinimo = cambio.stockMinimo;
    if (trae("separarGananciaInventario")) base.separarGananciaInventario = cambio.separarGananciaInventario;
    if (trae("esServicio")) base.esServicio = cambio.esServicio;
    if (trae("excluirMasVendidos")) base.excluirMasVendidos = cambio.excluirMasVendidos;
    if (trae("idProveedorPreferido")) base.idProveedorPreferido = cambio.idProveedorPreferido;
    if (trae("unidadMedida")) base.unidadMedida = cambio.unidadMedida;
    if (trae("permiteDecimales")) base.permiteDecimales = cambio.permiteDecimales;
    if (trae("ubicacion")) base.ubicacion = cambio.ubicacion;
    if (trae("controlaSerie")) base.controlaSerie = cambio.controlaSerie;
    if (trae("idDepartamento")) base.idDepartamento = cambio.idDepartamento;
    if (trae("idCategoriaArticulo")) base.idCategoriaArticulo = cambio.idCategoriaArticulo;
    if (trae("idEtiquetas")) base.idEtiquetas = cambio.idEtiquetas;
    // Las fotos salen de la fila ya fusionada con la caché, que guarda las subidas.
    if (trae("idRecursoImagen")) base.idRecursoImagen = cambio.idRecursoImagen;
    if (trae("idRecursoImagen2")) base.idRecursoImagen2 = cambio.idRecursoImagen2;
    if (trae("idRecursoImagen3")) base.idRecursoImagen3 = cambio.idRecursoImagen3;
    if (trae("imagenUrl")) base.imagenUrl = cambio.imagenUrl;
    if (trae("imagenUrl2")) base.imagenUrl2 = cambio.imagenUrl2;
    if (trae("imagenUrl3")) base.imagenUrl3 = cambio.imagenUrl3;
    return base;
}

} // namespace

std::optional<QString> SyncEngine::urlRemotaONull(const Json& valor) {
    if (valor.is_null()) return std::nullopt;
    const QString t = json::textoDe(valor).trimmed();
    if (t.startsWith(QStringLiteral("http://")) || t.startsWith(QStringLiteral("https://"))) return t;
    return std::nullopt;
}

Json SyncEngine::fusionarArticuloOutboxYCache(const Json& payload, const Json& fila) {
    Json datos = fila.is_object() ? fila : Json::object();
    if (payload.is_object()) {
        for (auto it = payload.begin(); it != payload.end(); ++it)
            datos[it.key()] = it.value();
    }
    if (!fila.is_object()) return datos;
    for (const char* k : {"imagenUrl", "imagenUrl2", "imagenUrl3"}) {
        const Json* enCache = json::campo(fila, k);
        if (!enCache || enCache->is_null() || !urlRemotaONull(*enCache)) continue;
        const Json* enPayload = json::campo(payload, k);
        if (!enPayload || !urlRemotaONull(*enPayload)) datos[k] = *enCache;
    }
    for (const char* k : {"idRecursoImagen", "idRecursoImagen2", "idRecursoImagen3"}) {
        const Json* enCache = json::campo(fila, k);
        if (!enCache || enCache->is_null()) continue;
        const auto c = json::aEntero(*enCache);
        if (!c || *c < 1) continue;
        const auto p = json::leerEnteroOpcional(payload, k);
        if (!p || *p <= 0) datos[k] = *c;
    }
    return datos;
}

QCoro::Task<> SyncEngine::syncArticulo_(OutboxItem fila, ZonaSinColaHttp zona) {
    const Json payload = fila.payload();
    auto& cache = buscar<OfflineCacheRepository>();
    auto tarea = cache.leerArticuloRaw(fila.localId);
    const std::optional<Json> leido = co_await std::move(tarea);
    const Json enCache = leido.value_or(Json::object());
    const Json datos = fusionarArticuloOutboxYCache(payload, enCache);
    auto& clientes = clientesReplay();
    if (fila.op == u"crear") {
        DatosArticulo d = datosArticulo(datos, datos);
        auto tarea = clientes.crearArticulo(std::move(d), QStringLiteral("offline-art-") + fila.localId,
                                            uuidDe(fila.localId), zona);
        const qint64 id = co_await std::move(tarea);
        exigirIdPropio(QStringLiteral("articulo"), fila.localId, id);
        auto tarea2 = cache.marcarArticuloServerId(fila.localId, id);
        co_await std::move(tarea2);
        auto tarea3 = encolarUpdateImagenSiHaceFalta_(fila.localId, id);
        co_await std::move(tarea3);
        co_return;
    }
    if (fila.op == u"actualizar") {
        auto tarea = buscar<OutboxRepository>().resolverServerId(QStringLiteral("articulo"), fila.localId);
        std::optional<qint64> serverId = co_await std::move(tarea);
        if (!serverId) serverId = json::leerEnteroOpcional(datos, "serverId");
        if (!serverId) serverId = json::leerEnteroOpcional(datos, "idArticulo");
        if (!serverId || *serverId < 1) fallar(QStringLiteral("Artículo sin serverId para actualizar"));
        std::optional<DatosArticulo> enServidor;
        try {
            enServidor.emplace(co_await clientes.leerArticulo(*serverId, zona));
        } catch (const ErrorHttp& e) {
            // Sin red (o con otro fallo) la fila espera como cualquiera; borrado allá, no hay
            // sobre qué poner el cambio.
            if (e.estadoHttp() != 404) throw;
        }
        if (!enServidor)
            throw ErrorConflictoOffline(QStringLiteral("El artículo ya no existe en el servidor"));
        DatosArticulo d =
            cambioSobreArticuloServidor(std::move(*enServidor), datosArticulo(datos, payload), payload);
        const Json* aplicar = json::campo(datos, "aplicarStock");
        // Sin existencia en el cambio se manda la que se acaba de leer: aplicarla pisaría
        // las ventas que el servidor registre entre la lectura y el guardado.
        const bool aplicarStock =
            aplicar && aplicar->is_boolean() && aplicar->get<bool>() && json::tiene(payload, "stock");
        auto tarea2 = clientes.actualizarArticulo(*serverId, std::move(d), aplicarStock, zona);
        co_await std::move(tarea2);
        auto tarea3 = cache.marcarArticuloServerId(fila.localId, *serverId);
        co_await std::move(tarea3);
        co_return;
    }
    fallar(QStringLiteral("Operación de artículo no soportada: ") + fila.op);
}

QCoro::Task<> SyncEngine::encolarUpdateImagenSiHaceFalta_(QString localId, qint64 serverId) {
    auto& cache = buscar<OfflineCacheRepository>();
    auto tarea = cache.leerArticuloRaw(localId);
    const auto filaCache = co_await std::move(tarea);
    if (!filaCache) co_return;
    bool hayRemota = false;
    for (const char* k : {"imagenUrl", "imagenUrl2", "imagenUrl3"}) {
        const Json* v = json::campo(*filaCache, k);
        if (v && urlRemotaONull(*v)) hayRemota = true;
    }
    if (!hayRemota) co_return;
    Json payload = *filaCache;
    payload["serverId"] = serverId;
    auto tarea2 = buscar<OutboxRepository>().encolar(QStringLiteral("articulo"), localId,
                                                     QStringLiteral("actualizar"), std::move(payload));
    co_await std::move(tarea2);
    auto tarea3 = cache.marcarArticuloDirty(localId);
    co_await std::move(tarea3);
}

QCoro::Task<> SyncEngine::syncImagen_(OutboxItem fila, ZonaSinColaHttp zona) {
    const Json payload = fila.payload();
    const QString ruta = json::leerTexto(payload, "filePath");
    const QString nombre = json::leerTexto(payload, "fileName", QStringLiteral("imagen.jpg"));
    const QString articulo = json::leerTexto(payload, "articuloLocalId");
    const int slot = static_cast<int>(json::leerEntero(payload, "slot"));
    auto& clientes = clientesReplay();
    auto tarea = clientes.subirImagenArticulo(ruta, nombre, zona);
    const Json subida = co_await std::move(tarea);
    const qint64 idRecurso = json::leerEntero(subida, "idRecurso");
    const QString url = json::leerTexto(subida, "accessUrl");
    auto tarea2 = clientes.aplicarUrlImagenSubida(articulo, idRecurso, fila.localId, slot, url);
    co_await std::move(tarea2);
    auto tarea3 = buscar<OutboxRepository>().resolverServerId(QStringLiteral("articulo"), articulo);
    const auto serverId = co_await std::move(tarea3);
    if (!serverId || *serverId <= 0) co_return;
    auto& cache = buscar<OfflineCacheRepository>();
    auto tarea4 = cache.leerArticuloRaw(articulo);
    const auto filaCache = co_await std::move(tarea4);
    if (!filaCache) co_return;
    Json cambio = *filaCache;
    cambio["serverId"] = *serverId;
    auto tarea5 = buscar<OutboxRepository>().encolar(QStringLiteral("articulo"), articulo,
                                                     QStringLiteral("actualizar"), std::move(cambio));
    co_await std::move(tarea5);
    auto tarea6 = cache.marcarArticuloDirty(articulo);
    co_await std::move(tarea6);
}

QCoro::Task<> SyncEngine::syncCliente_(OutboxItem fila, ZonaSinColaHttp zona) {
    if (fila.op != u"crear") fallar(QStringLiteral("Operación de cliente no soportada: ") + fila.op);
    const Json p = fila.payload();
    Json c = Json::object();
    for (const char* k : {"nombreCliente", "nombreFacturacion", "direccionCliente", "telefonoCliente", "rfcCliente",
                          "codigoPostalFiscal", "usoCfdiCliente", "emailCliente", "aliasCliente",
                          "regimenFiscalCliente"})
        c[k] = json::leerTexto(p, k);
    c["notasActivasCliente"] = json::leerEntero(p, "notasActivasCliente");
    c["eliminadoCliente"] = json::leerTexto(p, "eliminadoCliente", QStringLiteral("N"));
    c["deudaCliente"] = json::leerDoble(p, "deudaCliente");
    c["creditoCliente"] = json::leerDoble(p, "creditoCliente");
    for (const char* k : {"enviarFacturaEmail", "enviarCotizacionEmail", "enviarVentaEmail"}) {
        const Json* v = json::campo(p, k);
        c[k] = v && (json::esBanderaS(*v) || (v->is_boolean() && v->get<bool>()) ||
                     (v->is_number() && json::aEntero(*v).value_or(0) == 1));
    }
    c["severidadListaSat"] = "limpio";
    c["tipoListaSat"] = "";
    c["mensajeListaSat"] = "";
    const QString clave = QStringLiteral("offline-cli-") + fila.localId;
    auto tarea = clientesReplay().crearCliente(std::move(c), clave, uuidDe(fila.localId), zona);
    const auto id = co_await std::move(tarea);
    if (!id || *id <= 0) fallar(QStringLiteral("Cliente creado sin id"));
    exigirIdPropio(QStringLiteral("cliente"), fila.localId, *id);
    auto tarea2 = buscar<OfflineCacheRepository>().marcarClienteServerId(fila.localId, *id);
    co_await std::move(tarea2);
}

QCoro::Task<> SyncEngine::syncCotizar_(OutboxItem fila, ZonaSinColaHttp zona) {
    auto& ventas = buscar<OfflineVentaRepository>();
    auto& cache = buscar<OfflineCacheRepository>();
    auto& outbox = buscar<OutboxRepository>();
    auto tarea = ventas.leerPayload(fila.localId);
    const auto guardado = co_await std::move(tarea);
    const Json datos = guardado ? *guardado : fila.payload();
    Json items = Json::array();
    if (const Json* lista = json::campo(datos, "items"); lista && lista->is_array()) {
        for (const Json& e : *lista) {
            Json linea = e;
            const auto id = json::leerEnteroOpcional(e, "idArticulo");
            if (e.is_object() && id && *id < 0) {
                const auto localArt = co_await cache.localIdArticuloPorServerOTemp(*id);
                if (localArt) {
                    auto tarea = outbox.resolverServerId(QStringLiteral("articulo"), *localArt);
                    const auto serverId = co_await std::move(tarea);
                    if (!serverId) fallar(QStringLiteral("Artículo offline aún no sincronizado"));
                    linea["idArticulo"] = *serverId;
                }
            }
            items.push_back(std::move(linea));
        }
    }
    auto idCliente = json::leerEnteroOpcional(datos, "idCliente");
    QString clienteLocal = json::leerTexto(datos, "clienteLocalId");
    if (clienteLocal.isEmpty() && idCliente && *idCliente < 0) {
        auto tarea = cache.localIdClientePorServerOTemp(*idCliente);
        const std::optional<QString> guardado = co_await std::move(tarea);
        clienteLocal = guardado.value_or(QString());
    }
    if (!clienteLocal.isEmpty()) {
        auto tarea = outbox.resolverServerId(QStringLiteral("cliente"), clienteLocal);
        idCliente = co_await std::move(tarea);
        if (!idCliente) fallar(QStringLiteral("Cliente offline aún no sincronizado"));
    }
    Json args = Json::object();
    args["descripcion"] = json::leerTexto(datos, "descripcion");
    args["formaPago"] = json::leerTexto(datos, "formaPago", QStringLiteral("CONTADO"));
    args["idCliente"] = idCliente ? Json(*idCliente) : Json(nullptr);
    args["idempotencyKey"] = QStringLiteral("offline-cot-") + fila.localId;
    args["items"] = std::move(items);
    args["descuentoMonto"] = json::leerDoble(datos, "descuentoMonto");
    args["ivaPorcentaje"] = json::leerDoble(datos, "ivaPorcentaje");
    args["nombreCliente"] = json::leerTexto(datos, "nombreCliente", QStringLiteral("PUBLICO GENERAL"));
    args["notas"] = json::leerTexto(datos, "notas");
    const auto uuid = uuidDe(fila.localId);
    args["uuid"] = uuid ? Json(*uuid) : Json(nullptr);
    auto tarea2 = clientesReplay().crearCotizacion(std::move(args), zona);
    const Json doc = co_await std::move(tarea2);
    const qint64 idVenta = json::leerEntero(doc, "idVenta");
    if (otroLocalConServerId(QStringLiteral("venta"), fila.localId, idVenta)) {
        const QString motivo =
            motivoIdServidorRepetido(QStringLiteral("venta"), idVenta, json::leerTexto(doc, "folio"));
        auto revisar = ventas.aplicarResultadoSync(fila.localId, QString(), 0, motivo, true);
        co_await std::move(revisar);
        throw ErrorIdServidorRepetido(motivo);
    }
    auto tarea3 = ventas.marcarServerId(fila.localId, idVenta);
    co_await std::move(tarea3);
    const QString estado = json::leerBool(datos, "esVentaConfirmada") ? QStringLiteral("pendiente_confirmar")
                                                                      : QStringLiteral("sincronizado");
    auto tarea4 =
        ventas.marcarEstado(fila.localId, estado, std::nullopt, json::leerTextoOpcional(doc, "folio"));
    co_await std::move(tarea4);
}

QCoro::Task<> SyncEngine::syncConfirmar_(OutboxItem fila, ZonaSinColaHttp zona) {
    auto tarea = buscar<OutboxRepository>().resolverServerId(QStringLiteral("venta"), fila.localId);
    const auto serverId = co_await std::move(tarea);
    if (!serverId || *serverId <= 0) fallar(QStringLiteral("Venta aún sin id de servidor (falta cotizar)"));
    const Json p = fila.payload();
    Json args = Json::object();
    args["formaPago"] = json::leerTexto(p, "formaPago", QStringLiteral("CONTADO"));
    for (const char* k : {"formaPagoSat", "terminacionTarjeta", "folioPago", "tipoCobro"}) {
        const QString v = json::leerTexto(p, k);
        if (!v.isEmpty()) args[k] = v;
    }
    args["idempotencyKey"] = QStringLiteral("offline-conf-") + fila.localId;
    auto tarea2 = clientesReplay().confirmarVenta(*serverId, std::move(args), zona);
    const Json doc = co_await std::move(tarea2);
    auto tarea3 = buscar<OfflineVentaRepository>().marcarEstado(
        fila.localId, QStringLiteral("sincronizado"), std::nullopt, json::leerTextoOpcional(doc, "folio"));
    co_await std::move(tarea3);
}

QCoro::Task<> SyncEngine::syncAgenda_(OutboxItem fila, ZonaSinColaHttp zona) {
    const Json item = fila.payload();
    auto& clientes = clientesReplay();
    if (fila.op == u"crear") {
        auto tarea = clientes.crearAgenda(item, zona);
        const auto id = co_await std::move(tarea);
        if (id && *id > 0) {
            exigirIdPropio(QStringLiteral("crm_agenda"), fila.localId, *id);
            auto tarea2 =
                buscar<OutboxRepository>().guardarIdMap(QStringLiteral("crm_agenda"), fila.localId, *id);
            co_await std::move(tarea2);
        }
        co_return;
    }
    if (fila.op == u"actualizar") {
        std::optional<qint64> serverId = json::leerEnteroOpcional(item, "serverId");
        if (!serverId) serverId = json::leerEnteroOpcional(item, "idAgenda");
        if (!serverId && !json::tiene(item, "serverId") && !json::tiene(item, "idAgenda")) {
            auto tarea =
                buscar<OutboxRepository>().resolverServerId(QStringLiteral("crm_agenda"), fila.localId);
            serverId = co_await std::move(tarea);
        }
        if (!serverId || *serverId <= 0) fallar(QStringLiteral("Agenda sin serverId para actualizar"));
        auto tarea = clientes.actualizarAgenda(*serverId, item, zona);
        co_await std::move(tarea);
        co_return;
    }
    fallar(QStringLiteral("Operación de agenda no soportada: ") + fila.op);
}

QCoro::Task<> SyncEngine::syncTarea_(OutboxItem fila, ZonaSinColaHttp zona) {
    const Json payload = fila.payload();
    auto& clientes = clientesReplay();
    if (fila.op == u"crear_serie") {
        auto tarea = clientes.crearSerieTarea(payload, zona);
        co_await std::move(tarea);
        co_return;
    }
    if (fila.op == u"crear") {
        auto tarea = clientes.crearTarea(payload, zona);
        const auto id = co_await std::move(tarea);
        if (id && *id > 0) {
            exigirIdPropio(QStringLiteral("crm_tarea"), fila.localId, *id);
            auto tarea2 =
                buscar<OutboxRepository>().guardarIdMap(QStringLiteral("crm_tarea"), fila.localId, *id);
            co_await std::move(tarea2);
        }
        co_return;
    }
    if (fila.op == u"actualizar") {
        std::optional<qint64> serverId = json::leerEnteroOpcional(payload, "idTarea");
        if (!serverId) serverId = json::leerEnteroOpcional(payload, "serverId");
        if (!serverId && !json::tiene(payload, "idTarea") && !json::tiene(payload, "serverId")) {
            auto tarea =
                buscar<OutboxRepository>().resolverServerId(QStringLiteral("crm_tarea"), fila.localId);
            serverId = co_await std::move(tarea);
        }
        if (!serverId || *serverId < 1) fallar(QStringLiteral("Tarea sin serverId para actualizar"));
        Json tarea = payload;
        tarea["idTarea"] = *serverId;
        auto tarea2 = clientes.actualizarTarea(std::move(tarea), zona);
        co_await std::move(tarea2);
        co_return;
    }
    fallar(QStringLiteral("Operación de tarea no soportada: ") + fila.op);
}

} // namespace nuvra
