#include "services/enlace_clientes_sync.h"

#include "core/auth/ganchos_sesion.h"
#include "core/background/background_sync_runner.h"
#include "core/offline/offline_cache_pull_service.h"
#include "core/offline/offline_ready_service.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/pull_en_vuelo.h"
#include "core/offline/sync_engine.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_sync_service.h"
#include "services/api_ventas_service.h"

#include <QPointer>
#include <chrono>
#include <stdexcept>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

OpcionesEnvio envioDe(const ZonaSinColaHttp& zona) {
    OpcionesEnvio envio;
    envio.zona = zona;
    return envio;
}

OpcionesEnvio envioDe(const ContextoDescargaCatalogo& contexto) {
    OpcionesEnvio envio;
    envio.zona = contexto.zona;
    if (contexto.idEmpresa >= 1) envio.idEmpresa = contexto.idEmpresa;
    return envio;
}

Json textoONulo(const std::optional<QString>& v) { return v ? Json(*v) : Json(nullptr); }
Json enteroONuloJson(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }

// Una entrada de la lista del servidor leída por el lector de renglones de artículos y
// escrita con las claves que guarda la caché sin conexión: el servidor nombra algunos
// campos distinto ("nombreArticulo") y el lector ya sabe de esas variantes.
Json filaCacheArticulo(const Json& entrada) {
    const ArticuloListaItem a = ApiArticuloService::mapearArticuloJson(entrada);
    Json f = Json::object();
    f["idArticulo"] = a.idArticulo;
    f["nombre"] = a.nombre;
    f["descripcion"] = textoONulo(a.descripcion);
    f["urlWeb"] = textoONulo(a.urlWeb);
    f["sku"] = a.sku;
    f["skuProveedor"] = a.skuProveedor;
    f["codigoBarras"] = a.codigoBarras;
    f["claveProdServ"] = a.claveProdServ;
    f["claveUnidad"] = a.claveUnidad;
    f["objetoImp"] = a.objetoImp;
    f["precioCompra"] = a.precioCompra;
    f["precioVenta"] = a.precioVenta;
    f["stock"] = a.stock;
    f["unidadMedida"] = a.unidadMedida;
    f["permiteDecimales"] = a.permiteDecimales;
    f["ubicacion"] = a.ubicacion;
    f["categoria"] = a.categoria;
    f["idDepartamento"] = enteroONuloJson(a.idDepartamento);
    f["nombreDepartamento"] = textoONulo(a.nombreDepartamento);
    f["idCategoriaArticulo"] = enteroONuloJson(a.idCategoriaArticulo);
    f["nombreCategoriaArticulo"] = textoONulo(a.nombreCategoriaArticulo);
    f["idRecursoImagen"] = enteroONuloJson(a.idRecursoImagen);
    f["imagenUrl"] = textoONulo(a.imagenUrl);
    f["idRecursoImagen2"] = enteroONuloJson(a.idRecursoImagen2);
    f["imagenUrl2"] = textoONulo(a.imagenUrl2);
    f["idRecursoImagen3"] = enteroONuloJson(a.idRecursoImagen3);
    f["imagenUrl3"] = textoONulo(a.imagenUrl3);
    Json extra = Json::array();
    for (const ImagenArticulo& i : a.imagenesExtra)
        extra.push_back(i.toJson());
    f["imagenesExtra"] = std::move(extra);
    return f;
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

Json documentoComoJson(const VentaDocumento& doc) {
    Json j = Json::object();
    j["idVenta"] = doc.idVenta;
    j["folio"] = doc.folio;
    return j;
}

void enlazarReplays() {
    auto& c = SyncEngine::clientesReplay();
    if (registrado<ApiArticuloService>()) {
        c.crearArticulo = [](DatosArticulo d, QString clave, std::optional<QString> uuid,
                             ZonaSinColaHttp zona) -> QCoro::Task<qint64> {
            auto tarea = buscar<ApiArticuloService>().crearArticulo(d, clave, uuid, envioDe(zona));
            const ArticuloListaItem creado = co_await std::move(tarea);
            co_return creado.idArticulo;
        };
        c.actualizarArticulo = [](qint64 idArticulo, DatosArticulo d, bool aplicarStock,
                                  ZonaSinColaHttp zona) -> QCoro::Task<> {
            auto tarea =
                buscar<ApiArticuloService>().actualizarArticulo(idArticulo, d, aplicarStock, envioDe(zona));
            co_await std::move(tarea);
        };
        c.leerArticulo = [](qint64 idArticulo, ZonaSinColaHttp zona) -> QCoro::Task<DatosArticulo> {
            auto tarea = buscar<ApiArticuloService>().obtenerArticuloPorId(idArticulo, envioDe(zona));
            const ArticuloListaItem a = co_await std::move(tarea);
            // Un 200 sin el artículo no sirve de base: con él saldrían los valores por omisión.
            if (a.idArticulo < 1) throw std::runtime_error("El servidor contestó sin el artículo");
            co_return datosDeArticuloServidor(a);
        };
        c.subirImagenArticulo = [](QString ruta, QString nombre, ZonaSinColaHttp zona) -> QCoro::Task<Json> {
            auto tarea = buscar<ApiArticuloService>().subirImagenArticulo({}, nombre, ruta, envioDe(zona));
            const ResultadoSubidaImagen r = co_await std::move(tarea);
            Json j = Json::object();
            j["idRecurso"] = r.idRecurso;
            j["accessUrl"] = r.accessUrl;
            co_return j;
        };
    }
    if (registrado<ApiClienteService>()) {
        c.crearCliente = [](Json cliente, QString clave, std::optional<QString> uuid,
                            ZonaSinColaHttp zona) -> QCoro::Task<std::optional<qint64>> {
            const Cliente registro = Cliente::fromJson(cliente);
            auto tarea = buscar<ApiClienteService>().crearCliente(registro, clave, uuid, envioDe(zona));
            const Cliente creado = co_await std::move(tarea);
            co_return creado.idCliente;
        };
    }
    if (registrado<ApiVentasService>()) {
        c.crearCotizacion = [](Json datos, ZonaSinColaHttp zona) -> QCoro::Task<Json> {
            DatosCotizacion d;
            d.descripcion = json::leerTexto(datos, "descripcion");
            d.formaPago = json::leerTexto(datos, "formaPago", QStringLiteral("CONTADO"));
            d.idCliente = json::leerEnteroOpcional(datos, "idCliente");
            d.idempotencyKey = json::leerTexto(datos, "idempotencyKey");
            if (const Json* items = json::campo(datos, "items"); items && items->is_array()) {
                for (const Json& linea : *items)
                    d.items.push_back(VentaLinea::fromItemJson(linea));
            }
            d.descuentoMonto = json::leerDoble(datos, "descuentoMonto");
            d.ivaPorcentaje = json::leerDoble(datos, "ivaPorcentaje");
            d.nombreCliente = json::leerTexto(datos, "nombreCliente", QStringLiteral("PUBLICO GENERAL"));
            d.notas = json::leerTexto(datos, "notas");
            d.uuid = json::leerTextoOpcional(datos, "uuid");
            auto tarea = buscar<ApiVentasService>().crearCotizacion(d, envioDe(zona));
            const VentaDocumento doc = co_await std::move(tarea);
            co_return documentoComoJson(doc);
        };
        c.confirmarVenta = [](qint64 idVenta, Json datos, ZonaSinColaHttp zona) -> QCoro::Task<Json> {
            DatosConfirmarVenta d;
            d.formaPago = json::leerTexto(datos, "formaPago", QStringLiteral("CONTADO"));
            d.formaPagoSat = json::leerTexto(datos, "formaPagoSat");
            d.terminacionTarjeta = json::leerTexto(datos, "terminacionTarjeta");
            d.folioPago = json::leerTexto(datos, "folioPago");
            d.tipoCobro = json::leerTexto(datos, "tipoCobro");
            d.idempotencyKey = json::leerTexto(datos, "idempotencyKey");
            auto tarea = buscar<ApiVentasService>().confirmarVenta(idVenta, d, envioDe(zona));
            const VentaDocumento doc = co_await std::move(tarea);
            co_return documentoComoJson(doc);
        };
    }
}

// Las citas y tareas guardadas sin red vuelven a leerse con el lector de su registro, así
// salen con las mismas reglas (banderas "S"/"N", hora de pared, fecha del día) que en línea.
void enlazarReplaysCrm() {
    if (!registrado<ApiCrmService>()) return;
    auto& c = SyncEngine::clientesReplay();
    c.crearAgenda = [](Json agenda, ZonaSinColaHttp zona) -> QCoro::Task<std::optional<qint64>> {
        const CrmAgendaItem cita = CrmAgendaItem::fromJson(agenda);
        auto tarea = buscar<ApiCrmService>().crearAgenda(cita, envioDe(zona));
        const CrmAgendaItem creada = co_await std::move(tarea);
        co_return creada.idAgenda;
    };
    c.actualizarAgenda = [](qint64 idAgenda, Json agenda, ZonaSinColaHttp zona) -> QCoro::Task<> {
        const CrmAgendaItem cita = CrmAgendaItem::fromJson(agenda);
        auto tarea = buscar<ApiCrmService>().actualizarAgenda(idAgenda, cita, envioDe(zona));
        co_await std::move(tarea);
    };
    c.crearSerieTarea = [](Json serie, ZonaSinColaHttp zona) -> QCoro::Task<> {
        auto tarea = buscar<ApiCrmService>().crearSerieTarea(std::move(serie), envioDe(zona));
        co_await std::move(tarea);
    };
    c.crearTarea = [](Json tarea, ZonaSinColaHttp zona) -> QCoro::Task<std::optional<qint64>> {
        const CrmTarea registro = CrmTarea::fromJson(tarea);
        auto tarea2 = buscar<ApiCrmService>().crearTarea(registro, envioDe(zona));
        const CrmTarea creada = co_await std::move(tarea2);
        co_return creada.idTarea;
    };
    c.actualizarTarea = [](Json tarea, ZonaSinColaHttp zona) -> QCoro::Task<> {
        const CrmTarea registro = CrmTarea::fromJson(tarea);
        auto tarea2 = buscar<ApiCrmService>().actualizarTarea(registro, envioDe(zona));
        co_await std::move(tarea2);
    };
}

void enlazarDescargaCatalogo() {
    auto* pull = buscarSiExiste<OfflineCachePullService>();
    if (!pull) return;
    FuentesCatalogoServidor f;
    if (registrado<ApiArticuloService>()) {
        f.paginaArticulos = [](ConsultaListaArticulos consulta,
                               ContextoDescargaCatalogo contexto) -> QCoro::Task<PaginaListaArticulos> {
            FiltrosArticulosPaginado filtros;
            filtros.pagina = consulta.pagina;
            filtros.limite = consulta.porPagina;
            filtros.estado = consulta.filtro;
            filtros.depto = consulta.filtro;
            filtros.precio = consulta.filtro;
            filtros.orden = consulta.orden;
            auto tarea =
                buscar<ApiArticuloService>().obtenerArticulosPaginadoJson(filtros, envioDe(contexto));
            const Json respuesta = co_await std::move(tarea);
            PaginaListaArticulos p;
            const auto leida = ArticulosListadoPaginado::fromJson(respuesta, [&p](const Json& fila) {
                p.articulos.push_back(filaCacheArticulo(fila));
                return ArticuloListaItem::fromJson(fila);
            });
            p.totalPaginas = static_cast<int>(leida.totalPaginas);
            co_return p;
        };
        f.filaArticulo = &filaCacheArticulo;
    }
    if (registrado<ApiClienteService>()) {
        f.listarClientes = [](ContextoDescargaCatalogo contexto) -> QCoro::Task<QList<Json>> {
            auto tarea = buscar<ApiClienteService>().obtenerClientes(false, envioDe(contexto));
            const QList<Cliente> clientes = co_await std::move(tarea);
            QList<Json> filas;
            filas.reserve(clientes.size());
            for (const Cliente& c : clientes)
                filas.push_back(c.toJson());
            co_return filas;
        };
        f.registroCliente = [](const Json& e) { return Cliente::fromJson(e).toJson(); };
    }
    pull->ponerFuentes(std::move(f));

    SyncEngine::ponerDescargaCatalogo([]() -> QCoro::Task<std::optional<QString>> {
        const QPointer<OfflineCachePullService> servicio = buscarSiExiste<OfflineCachePullService>();
        if (!servicio) co_return std::nullopt;
        const bool ok = co_await servicio->pullSiOnline();
        if (!servicio) co_return std::nullopt;
        const std::optional<QString> error = servicio->ultimoError.value();
        if (esFalloDescargaCatalogo(error, ok)) co_return error;
        co_return std::nullopt;
    });
}

template <class T> void asegurar() {
    if (!registrado<T>()) Registro::instancia().crear<T>();
}

// En el proceso de fondo los clientes se crean en el mismo orden que el arranque.
void enlazarSubidaFondo() {
    BackgroundOutboxUploader::ponerRegistroClientesServidor([] {
        asegurar<ApiArticuloService>();
        asegurar<ApiClienteService>();
        asegurar<ApiVentasService>();
        asegurar<ApiSyncService>();
    });
}

void enlazarSesion() {
    auto& g = GanchosSesion::actuales();
    g.esperarCapaOfflineLista = []() -> QCoro::Task<> {
        if (auto* listo = buscarSiExiste<OfflineReadyService>()) co_await listo->esperarListo(15s);
    };
    g.pullCatalogoSiOnline = []() -> QCoro::Task<> {
        if (auto* pull = buscarSiExiste<OfflineCachePullService>()) co_await pull->pullSiOnline();
    };
    g.contarPendientesOutbox = []() -> QCoro::Task<int> {
        auto* outbox = buscarSiExiste<OutboxRepository>();
        if (!outbox) co_return 0;
        co_return co_await outbox->contarPendientes();
    };
}

} // namespace

void enlazarClientesSync() {
    enlazarReplays();
    enlazarReplaysCrm();
    enlazarDescargaCatalogo();
    enlazarSubidaFondo();
    enlazarSesion();
}

} // namespace nuvra
