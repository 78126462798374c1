// Las altas y cambios de artículos y las fotos guardados sin red, repetidos por el cliente
// de artículos: las filas "articulo" e "imagen_articulo" del outbox.
#include "core/formato/formato_cantidad.h"
#include "core/offline/errores_offline.h"
#include "core/offline/id_servidor_repetido.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/registro_tipos_sync.h"
#include "core/offline/sync_engine.h"
#include "marco/registro.h"
#include "services/api_articulo_service.h"
#include "services/tipos_sync_app.h"

#include <stdexcept>

namespace nuvra {

namespace {

using repeticion_sync::fallar;
using repeticion_sync::uuidDe;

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

// El artículo leído del servidor en la forma con que se guarda: la base sobre la que el
// motor pone un cambio hecho sin red, con todo lo que el equipo no conoce.
DatosArticulo datosDeArticuloServidor(const ArticuloListaItem& a) {
    DatosArticulo d;
    d.nombreArticulo = a.nombre;
    d.descripcion = a.descripcion;
    d.notasInternas = a.notasInternas;
    d.urlWeb = a.urlWeb;
    d.sku = a.sku;
    d.skuProveedor = a.skuProveedor;
    if (!a.codigoBarras.isEmpty()) d.codigoBarras = a.codigoBarras;
    d.claveProdServ = a.claveProdServ;
    d.claveUnidad = a.claveUnidad;
    d.objetoImp = a.objetoImp;
    d.precioVenta = a.precioVenta;
    d.precioCompra = a.precioCompra;
    d.stock = a.stock;
    d.stockMinimo = a.stockMinimo;
    d.unidadMedida = a.unidadMedida;
    d.permiteDecimales = a.permiteDecimales;
    d.separarGananciaInventario = a.separarGananciaInventario;
    d.esServicio = a.esServicio;
    d.excluirMasVendidos = a.excluirMasVendidos;
    d.ubicacion = a.ubicacion;
    d.controlaSerie = a.controlaSerie;
    d.idProveedorPreferido = a.idProveedorPreferido;
    d.idDepartamento = a.idDepartamento;
    d.idCategoriaArticulo = a.idCategoriaArticulo;
    d.idRecursoImagen = a.idRecursoImagen;
    d.imagenUrl = a.imagenUrl;
    d.idRecursoImagen2 = a.idRecursoImagen2;
    d.imagenUrl2 = a.imagenUrl2;
    d.idRecursoImagen3 = a.idRecursoImagen3;
    d.imagenUrl3 = a.imagenUrl3;
    for (const EtiquetaArticulo& e : a.etiquetas) {
        if (e.idEtiqueta > 0) d.idEtiquetas.push_back(e.idEtiqueta);
    }
    return d;
}

// Con una foto ya subida en la caché, el alta recién ligada manda además el cambio que la
// pone en el artículo del servidor.
QCoro::Task<> encolarCambioConImagenSiHaceFalta(QString localId, qint64 serverId) {
    auto& cache = buscar<OfflineCacheRepository>();
    auto tarea = cache.leerArticuloRaw(localId);
    const auto filaCache = co_await std::move(tarea);
    if (!filaCache) co_return;
    bool hayRemota = false;
    for (const char* k : {"imagenUrl", "imagenUrl2", "imagenUrl3"}) {
        const Json* v = json::campo(*filaCache, k);
        if (v && SyncEngine::urlRemotaONull(*v)) hayRemota = true;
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

QCoro::Task<FilaRepetidaSync> repetirArticulo(OutboxItem fila, ZonaSinColaHttp zona) {
    const Json payload = fila.payload();
    auto& cache = buscar<OfflineCacheRepository>();
    auto tarea = cache.leerArticuloRaw(fila.localId);
    const std::optional<Json> leido = co_await std::move(tarea);
    const Json enCache = leido.value_or(Json::object());
    const Json datos = SyncEngine::fusionarArticuloOutboxYCache(payload, enCache);
    const OpcionesEnvio envio{zona};
    if (fila.op == u"crear") {
        DatosArticulo d = datosArticulo(datos, datos);
        // Un alta que salió en línea y se quedó sin respuesta vuelve con su propia clave.
        QString clave = json::leerTexto(payload, "idempotencyKey").trimmed();
        if (clave.isEmpty()) clave = QStringLiteral("offline-art-") + fila.localId;
        auto tarea = buscar<ApiArticuloService>().crearArticulo(std::move(d), clave, uuidDe(fila.localId), envio);
        const qint64 id = (co_await std::move(tarea)).idArticulo;
        if (auto repetido = motivoSiIdDeOtroLocal(QStringLiteral("articulo"), fila.localId, id))
            co_return FilaRepetidaSync{std::move(repetido)};
        auto tarea2 = cache.marcarArticuloServerId(fila.localId, id);
        co_await std::move(tarea2);
        auto tarea3 = encolarCambioConImagenSiHaceFalta(fila.localId, id);
        co_await std::move(tarea3);
        co_return FilaRepetidaSync{};
    }
    if (fila.op == u"actualizar") {
        auto tarea = buscar<OutboxRepository>().resolverServerId(QStringLiteral("articulo"), fila.localId);
        std::optional<qint64> serverId = co_await std::move(tarea);
        if (!serverId) serverId = json::leerEnteroOpcional(datos, "serverId");
        if (!serverId) serverId = json::leerEnteroOpcional(datos, "idArticulo");
        if (!serverId || *serverId < 1) fallar(QStringLiteral("Artículo sin serverId para actualizar"));
        std::optional<DatosArticulo> enServidor;
        try {
            auto lectura = buscar<ApiArticuloService>().obtenerArticuloPorId(*serverId, envio);
            const ArticuloListaItem a = co_await std::move(lectura);
            // Un 200 sin el artículo no sirve de base: con él saldrían los valores por omisión.
            if (a.idArticulo < 1) throw std::runtime_error("El servidor contestó sin el artículo");
            enServidor.emplace(datosDeArticuloServidor(a));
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
        auto tarea2 = buscar<ApiArticuloService>().actualizarArticulo(*serverId, std::move(d), aplicarStock, envio);
        co_await std::move(tarea2);
        auto tarea3 = cache.marcarArticuloServerId(fila.localId, *serverId);
        co_await std::move(tarea3);
        co_return FilaRepetidaSync{};
    }
    fallar(QStringLiteral("Operación de artículo no soportada: ") + fila.op);
}

QCoro::Task<FilaRepetidaSync> repetirImagen(OutboxItem fila, ZonaSinColaHttp zona) {
    const Json payload = fila.payload();
    const QString ruta = json::leerTexto(payload, "filePath");
    const QString nombre = json::leerTexto(payload, "fileName", QStringLiteral("imagen.jpg"));
    const QString articulo = json::leerTexto(payload, "articuloLocalId");
    const int slot = static_cast<int>(json::leerEntero(payload, "slot"));
    auto tarea = buscar<ApiArticuloService>().subirImagenArticulo({}, nombre, ruta, OpcionesEnvio{zona});
    const ResultadoSubidaImagen subida = co_await std::move(tarea);
    // La fila de imagen queda hecha con su dirección y la fila del artículo la recibe en su casilla.
    auto tarea2 = buscar<OfflineArticuloRepository>().aplicarUrlImagenSubida(articulo, subida.idRecurso,
                                                                              fila.localId, slot, subida.accessUrl);
    co_await std::move(tarea2);
    auto tarea3 = buscar<OutboxRepository>().resolverServerId(QStringLiteral("articulo"), articulo);
    const auto serverId = co_await std::move(tarea3);
    if (!serverId || *serverId <= 0) co_return FilaRepetidaSync{};
    auto& cache = buscar<OfflineCacheRepository>();
    auto tarea4 = cache.leerArticuloRaw(articulo);
    const auto filaCache = co_await std::move(tarea4);
    if (!filaCache) co_return FilaRepetidaSync{};
    Json cambio = *filaCache;
    cambio["serverId"] = *serverId;
    auto tarea5 = buscar<OutboxRepository>().encolar(QStringLiteral("articulo"), articulo,
                                                     QStringLiteral("actualizar"), std::move(cambio));
    co_await std::move(tarea5);
    auto tarea6 = cache.marcarArticuloDirty(articulo);
    co_await std::move(tarea6);
    co_return FilaRepetidaSync{};
}

bool hayClienteArticulos() { return registrado<ApiArticuloService>(); }

} // namespace

void registrarTiposSyncArticulos() {
    auto& registro = RegistroTiposSync::instancia();
    // Las fotos primero: el alta o el cambio del artículo ya sale con ellas.
    TipoFilaSync imagen;
    imagen.entityType = QStringLiteral("imagen_articulo");
    imagen.orden = 0;
    imagen.puedeSubir = [] { return hayClienteArticulos() && registrado<OfflineArticuloRepository>(); };
    imagen.repetir = &repetirImagen;
    registro.registrar(std::move(imagen));

    TipoFilaSync articulo;
    articulo.entityType = QStringLiteral("articulo");
    articulo.orden = 1;
    articulo.repetir = &repetirArticulo;
    registro.registrarEntidad(std::move(articulo), {"crear", "actualizar"}, &hayClienteArticulos);
}

} // namespace nuvra
