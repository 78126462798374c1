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
#include "services/api_sync_service.h"
#include "services/api_ventas_service.h"
#include "services/tipos_sync_app.h"

#include <QPointer>
#include <chrono>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

OpcionesEnvio envioDe(const ContextoDescargaCatalogo& contexto) {
    OpcionesEnvio envio;
    envio.zona = contexto.zona;
    if (contexto.idEmpresa >= 1) envio.idEmpresa = contexto.idEmpresa;
    return envio;
}

Json textoONulo(const std::optional<QString>& v) { return v ? Json(*v) : Json(nullptr); }
Json enteroONuloJson(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }

// Un artículo del servidor escrito con las claves que guarda la caché sin conexión: el servidor
// nombra algunos campos distinto ("nombreArticulo") y el lector ya sabe de esas variantes.
Json filaCacheDe(const ArticuloListaItem& a) {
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

// Un renglón que no es artículo (un campo de otro tipo, sin id) lanza RegistroInvalido: la
// descarga lo omite y lo cuenta.
Json filaCacheArticulo(const Json& entrada) { return filaCacheDe(ArticuloListaItem::filaDeCatalogo(entrada)); }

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
                ArticuloListaItem a = ArticuloListaItem::filaDeCatalogo(fila);
                p.articulos.push_back(filaCacheDe(a));
                return a;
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

void registrarTiposSyncApp() {
    registrarTiposSyncArticulos();
    registrarTiposSyncClientes();
    registrarTiposSyncVentas();
    registrarTiposSyncCrm();
    registrarTiposSyncCuentasCxp();
}

void enlazarClientesSync() {
    registrarTiposSyncApp();
    enlazarDescargaCatalogo();
    enlazarSubidaFondo();
    enlazarSesion();
}

} // namespace nuvra
