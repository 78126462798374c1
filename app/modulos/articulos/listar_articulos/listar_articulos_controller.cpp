#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

#include "core/escaner/codigo_escaneado.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/offline_cache_repository.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/misma_lista.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/segundo_plano.h"
#include "marco/resultado.h"
#include "models/departamento.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"
#include "modulos/articulos/dialogos_resultado_escaneo.h"
#include "modulos/articulos/etiqueta_rapida_helper.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/widgets/selector_cantidad_rapida_sheet.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/articulos/services/resolver_escaneo_articulo.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

namespace nuvra {

namespace {

const QString kTodos = QStringLiteral("todos");
const QString kClavePorPagina = QStringLiteral("listar_articulos_por_pagina");

bool esPorPaginaValido(qint64 v) {
    return v == 10 || v == 20 || v == 50;
}

// Orden total de los dobles: −0 antes de 0 y cualquier NaN después de todo número, para
// que ordenar nunca dependa de comparaciones que no son un orden.
int compararDobles(double a, double b) {
    const bool naA = std::isnan(a);
    const bool naB = std::isnan(b);
    if (naA || naB) return naA == naB ? 0 : (naA ? 1 : -1);
    if (a < b) return -1;
    if (a > b) return 1;
    const bool negA = std::signbit(a);
    const bool negB = std::signbit(b);
    if (negA == negB) return 0;
    return negA ? -1 : 1;
}

int compararEnteros(qint64 a, qint64 b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Por unidad de código, sin el idioma: las letras acentuadas van después de la z.
int compararNombres(const ArticuloListaItem& a, const ArticuloListaItem& b) {
    const int c = QString::compare(a.nombre.toLower(), b.nombre.toLower(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool esDigitoAscii(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Clave de producto de ocho dígitos y clave de unidad de 1 a 20 letras o dígitos.
bool articuloTieneDatosSat(const QString& claveProdServ, const QString& claveUnidad) {
    const QString ps = claveProdServ.trimmed();
    if (ps.size() != 8 || !std::all_of(ps.begin(), ps.end(), esDigitoAscii)) return false;
    const QString u = claveUnidad.trimmed().toUpper();
    if (u.isEmpty() || u.size() > 20) return false;
    return std::all_of(u.begin(), u.end(), [](QChar c) {
        return esDigitoAscii(c) || (c.unicode() >= u'A' && c.unicode() <= u'Z');
    });
}

bool cumpleFiltroEstado(const ArticuloListaItem& a, const QString& filtro) {
    if (filtro == QStringLiteral("agotados")) return a.estadoStock() == ArticulosEstadoStock::agotado;
    if (filtro == QStringLiteral("negativos")) return a.estadoStock() == ArticulosEstadoStock::negativo;
    if (filtro == QStringLiteral("bajos")) return a.estadoStock() == ArticulosEstadoStock::bajo;
    if (filtro == QStringLiteral("sat_error")) return !articuloTieneDatosSat(a.claveProdServ, a.claveUnidad);
    if (filtro == QStringLiteral("sin_costo")) return articuloSinCostoCompra(a);
    return true;
}

bool cumpleFiltroPrecio(const ArticuloListaItem& a, const QString& filtro) {
    const double p = a.precioVenta;
    if (filtro == QStringLiteral("0-100")) return p <= 100;
    if (filtro == QStringLiteral("101-500")) return p > 100 && p <= 500;
    if (filtro == QStringLiteral("501+")) return p > 500;
    return true; // un NaN no pasa ningún rango, pero "todos" y lo desconocido no filtran
}

bool cumpleFiltroDepartamento(const ArticuloListaItem& a, const QString& filtro) {
    const QString f = filtro.trimmed();
    if (f.isEmpty() || f == kTodos) return true;
    const QString depto = a.nombreDepartamento.value_or(QString()).trimmed();
    if (f == QStringLiteral("sin_departamento")) return depto.isEmpty();
    return depto.toLower() == f.toLower();
}

// Las claves de "recién agregados" de una lista (fecha en milisegundos y id), calculadas
// una vez por artículo y no dos por comparación.
class ClavesRecientesLocal {
public:
    ClavesRecientesLocal(const QList<ArticuloListaItem>& cargados, const std::vector<qsizetype>& lista) {
        fechas_.reserve(lista.size());
        ids_.reserve(lista.size());
        conFecha_.reserve(lista.size());
        for (qsizetype i : lista) {
            const ArticuloListaItem& a = cargados.at(i);
            const bool con = a.fechaCreacion && a.fechaCreacion->isValid();
            conFecha_.push_back(con);
            fechas_.push_back(con ? a.fechaCreacion->toMSecsSinceEpoch() : 0);
            ids_.push_back(a.idArticulo);
        }
    }
    // Las mismas reglas que compararRecienAgregados, por posición en la lista.
    int comparar(size_t x, size_t y) const {
        if (conFecha_[x] && conFecha_[y]) {
            const int c = compararEnteros(fechas_[y], fechas_[x]);
            if (c != 0) return c;
        } else if (conFecha_[x] != conFecha_[y]) {
            return conFecha_[x] ? -1 : 1;
        }
        return compararEnteros(ids_[y], ids_[x]);
    }

private:
    std::vector<qint64> fechas_;
    std::vector<qint64> ids_;
    std::vector<bool> conFecha_;
};

} // namespace

std::shared_ptr<const std::vector<quint32>>
ListarArticulosController::armarRangosRecientes_(const QList<ArticuloListaItem>& catalogo) {
    std::vector<qsizetype> todos(size_t(catalogo.size()));
    std::iota(todos.begin(), todos.end(), qsizetype(0));
    const ClavesRecientesLocal claves(catalogo, todos);
    std::vector<size_t> orden(todos.size());
    std::iota(orden.begin(), orden.end(), size_t(0));
    std::stable_sort(orden.begin(), orden.end(), [&](size_t x, size_t y) { return claves.comparar(x, y) < 0; });
    auto rangos = std::make_shared<std::vector<quint32>>(orden.size());
    for (size_t k = 0; k < orden.size(); ++k)
        (*rangos)[orden[k]] = quint32(k);
    return rangos;
}

std::vector<qsizetype> ListarArticulosController::primerosPorRelevancia_(const QList<qsizetype>& posiciones,
                                                                        const QList<int>& puntajes,
                                                                        const std::vector<quint32>* rangos,
                                                                        qsizetype cuantos) {
    if (!rangos || puntajes.size() != posiciones.size() || cuantos <= 0) return {};
    std::vector<qsizetype> lugares(size_t(posiciones.size()));
    std::iota(lugares.begin(), lugares.end(), qsizetype(0));
    const auto antes = [&](qsizetype x, qsizetype y) {
        if (puntajes.at(x) != puntajes.at(y)) return puntajes.at(x) > puntajes.at(y);
        return (*rangos)[size_t(posiciones.at(x))] < (*rangos)[size_t(posiciones.at(y))];
    };
    const size_t primeros = std::min(lugares.size(), size_t(cuantos));
    std::partial_sort(lugares.begin(), lugares.begin() + qsizetype(primeros), lugares.end(), antes);
    lugares.resize(primeros);
    return lugares;
}

namespace {

// Ordena las posiciones de `lista` con las reglas de compararPorOrden, con las claves de
// cada artículo preparadas antes (las minúsculas del nombre, las fechas).
void ordenarPorClavesLocal(const QList<ArticuloListaItem>& cargados, std::vector<qsizetype>& lista,
                           const QString& o) {
    const size_t n = lista.size();
    std::vector<size_t> pos(n);
    std::iota(pos.begin(), pos.end(), size_t(0));
    const bool porNombre = o == QStringLiteral("nombre_asc");
    const bool porStock = o == QStringLiteral("stock_asc") || o == QStringLiteral("stock_desc");
    const bool porPrecio = o == QStringLiteral("precio_asc") || o == QStringLiteral("precio_desc");
    const bool descendente = o == QStringLiteral("stock_desc") || o == QStringLiteral("precio_desc");
    const bool porId = o == QStringLiteral("default");
    std::vector<QString> nombres;
    if (porNombre || porStock) {
        nombres.reserve(n);
        for (qsizetype i : lista)
            nombres.push_back(cargados.at(i).nombre.toLower());
    }
    const auto nombre = [&](size_t x, size_t y) {
        const int c = QString::compare(nombres[x], nombres[y], Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    const auto id = [&](size_t x, size_t y) {
        return compararEnteros(cargados.at(lista[y]).idArticulo, cargados.at(lista[x]).idArticulo);
    };
    std::optional<ClavesRecientesLocal> recientes;
    if (!porNombre && !porStock && !porPrecio && !porId) recientes.emplace(cargados, lista);
    std::stable_sort(pos.begin(), pos.end(), [&](size_t x, size_t y) {
        const ArticuloListaItem& a = cargados.at(lista[x]);
        const ArticuloListaItem& b = cargados.at(lista[y]);
        if (porNombre) return nombre(x, y) < 0;
        if (porStock) {
            int c = compararDobles(a.stock, b.stock);
            if (descendente) c = -c;
            return (c != 0 ? c : nombre(x, y)) < 0;
        }
        if (porPrecio) {
            int c = compararDobles(a.precioVenta, b.precioVenta);
            if (descendente) c = -c;
            return (c != 0 ? c : id(x, y)) < 0;
        }
        if (porId) return id(x, y) < 0;
        return recientes->comparar(x, y) < 0;
    });
    std::vector<qsizetype> ordenada;
    ordenada.reserve(n);
    for (size_t p : pos)
        ordenada.push_back(lista[p]);
    lista = std::move(ordenada);
}

} // namespace

ListarArticulosController::ListarArticulosController(QObject* parent)
    : Controlador(parent) {
    temporizadorSugerencias_.setSingleShot(true);
    temporizadorSugerencias_.setInterval(150);
    connect(&temporizadorSugerencias_, &QTimer::timeout, this, [this] { calcularSugerenciasPendientes_(); });
}

ListarArticulosController::~ListarArticulosController() {
    // El catálogo descargado o guardado (cientos de miles de renglones) tiene aquí varias
    // copias compartidas y su índice: se sueltan juntas en otro hilo, que libera la última.
    struct Catalogo {
        QList<ArticuloListaItem> lista, completo, orden, base;
        std::optional<QList<ArticuloListaItem>> pagina;
        IndiceBusquedaArticulos indice;
    };
    soltarEnSegundoPlano(Catalogo{sacarDePropiedad(articulos), std::exchange(catalogoCompleto_, {}),
                                  std::exchange(memoOrden_.filas, {}), std::exchange(memoBase_.base, {}),
                                  std::exchange(memoBase_.paginaFusionada, std::nullopt),
                                  std::exchange(indiceCatalogo_, {})});
}

ApiArticuloService& ListarArticulosController::api_() const {
    return buscar<ApiArticuloService>();
}

BusquedaArticulosService& ListarArticulosController::buscador_() const {
    return buscar<BusquedaArticulosService>();
}

void ListarArticulosController::onInit() {
    leerArgumentosRuta_();
    engancharCambioEmpresa_();
    if (auto* carrito = buscarSiExiste<CarritoLocalService>())
        lanzar(carrito->inicializarPersistencia(),
               QStringLiteral("CarritoLocalService.inicializarPersistencia"));
    cargarPreferenciaPorPagina_();
    lanzar(cargarIdsDepartamentos_(), QStringLiteral("ListarArticulosController.cargarIdsDepartamentos"));
    lanzar(cargarGruposEtiquetasFiltro(),
           QStringLiteral("ListarArticulosController.cargarGruposEtiquetasFiltro"));
    lanzar(cargarArticulos(), QStringLiteral("ListarArticulosController.cargarArticulos"));
    lanzar(cargarCatalogoCompletoSilencioso_(),
           QStringLiteral("ListarArticulosController.cargarCatalogoCompletoSilencioso"));
}

void ListarArticulosController::onClose() {
    temporizadorSugerencias_.stop();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        empresa->quitarPaso(PasoEmpresa::prepararListaArticulos);
        empresa->quitarPaso(PasoEmpresa::listarArticulos);
    }
}

void ListarArticulosController::leerArgumentosRuta_() {
    auto* nav = Navegador::actual();
    if (!nav) return;
    const QVariant argumentos = nav->argumentos();
    if (argumentos.typeId() != QMetaType::QVariantMap) return;
    const QVariantMap m = argumentos.toMap();
    const QVariant disponibilidad = m.value(QStringLiteral("compartirMostrarDisponibilidad"));
    if (disponibilidad.typeId() == QMetaType::Bool)
        compartirMostrarDisponibilidadArg_ = disponibilidad.toBool();
    const QVariant descripcion = m.value(QStringLiteral("compartirMostrarDescripcion"));
    if (descripcion.typeId() == QMetaType::Bool) compartirMostrarDescripcionArg_ = descripcion.toBool();
}

// El cambio de empresa llama a la lista solo mientras está registrada: estos pasos se
// quitan al cerrarla.
void ListarArticulosController::engancharCambioEmpresa_() {
    auto* empresa = buscarSiExiste<EmpresaContextoService>();
    if (!empresa) return;
    empresa->ponerPaso(PasoEmpresa::prepararListaArticulos, [](qint64) -> QCoro::Task<> {
        if (registrado<ListarArticulosController>()) {
            if (auto* c = buscarSiExiste<ListarArticulosController>()) c->prepararCambioEmpresa();
        }
        co_return;
    });
    empresa->ponerPaso(PasoEmpresa::listarArticulos, [](qint64) -> QCoro::Task<> {
        auto* c = buscarSiExiste<ListarArticulosController>();
        if (!c) co_return;
        co_await c->reiniciarAlCambiarEmpresa();
    });
}

void ListarArticulosController::cargarPreferenciaPorPagina_() {
    const std::optional<QVariant> v = AlmacenPreferencias::actual().leer(kClavePorPagina);
    bool ok = false;
    const qint64 n = v ? v->toLongLong(&ok) : 0;
    porPagina = ok && esPorPaginaValido(n) ? int(n) : 50;
}

// ---------------------------------------------------------------------------------------
// Carga de páginas

QCoro::Task<> ListarArticulosController::cargarArticulos() {
    paginaActual = 1;
    co_await cargarPaginaCatalogo();
}

QCoro::Task<> ListarArticulosController::cargarPaginaCatalogo(bool mostrarIndicador) {
    if (cargaEnCurso_) {
        recargaPendiente_ = true;
        if (mostrarIndicador) recargaPendienteConIndicador_ = true;
        co_return;
    }
    cargaEnCurso_ = true;
    if (mostrarIndicador) cargando = true;
    co_await cargarPagina_(true);
    if (mostrarIndicador) cargando = false;
    cargaEnCurso_ = false;
    if (recargaPendiente_ && !cerrado()) {
        const bool conIndicador = recargaPendienteConIndicador_;
        recargaPendiente_ = false;
        recargaPendienteConIndicador_ = false;
        lanzar(cargarPaginaCatalogo(conIndicador),
               QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
    }
}

QCoro::Task<> ListarArticulosController::recargarPaginaActual() {
    co_await cargarPaginaCatalogo(false);
    ajustarPaginaSiExcedeTotal_();
}

QCoro::Task<> ListarArticulosController::cargarPagina_(bool permitirAjuste) {
    const QString consulta = busqueda.value().trimmed();
    const quint64 empresa = generacionEmpresa_;
    std::optional<ErrorHttp> fallo;
    bool otroFallo = false;
    try {
        FiltrosArticulosPaginado filtros;
        filtros.limite = porPagina.value();
        filtros.pagina = paginaActual.value();
        filtros.estado = filtroEstado.value();
        filtros.depto = filtroDepartamento.value();
        filtros.precio = filtroPrecio.value();
        filtros.orden = ordenEfectivoParaUi();
        filtros.idEtiquetasFiltro = idEtiquetasFiltroParaApi();
        if (!consulta.isEmpty()) filtros.q = consulta;
        filtros.buscarEnDescripcion = buscarEnDescripcion.value();
        auto tarea = api_().obtenerArticulosPaginado(filtros);
        ArticulosListadoPaginado pagina = co_await std::move(tarea);
        // Una página de la empresa anterior no se pone: la recarga pedida al cambiar sigue.
        if (cerrado() || empresa != generacionEmpresa_) co_return;

        const auto ponerPaginaServidor = [&] {
            paginacionServidor = true;
            listaLocalActiva_ = false;
            totalRegistros = pagina.total;
            totalPaginasServidor = pagina.totalPaginas;
            conteoTodos = pagina.conteos.todos;
            conteoAgotados = pagina.conteos.agotados;
            conteoNegativos = pagina.conteos.negativos;
            conteoBajos = pagina.conteos.bajos;
            conteoSatError = pagina.conteos.satError;
            conteoSinCosto = pagina.conteos.sinCosto;
        };

        if (pagina.items.isEmpty() && consulta.size() >= 4) {
            // La búsqueda en el catálogo corre fuera de la ventana; la página del servidor y
            // lo hallado se ponen juntos al volver, para que la lista no pinte entre tanto
            // el catálogo entero como si fuera la página.
            auto tarea = busquedaEnCliente_(consulta);
            std::optional<HalladosEnCatalogo> hallados = co_await std::move(tarea);
            if (cerrado() || empresa != generacionEmpresa_ || !hallados) co_return;
            ponerPaginaServidor();
            ponerHallados_(std::move(*hallados));
            co_return;
        }
        ponerPaginaServidor();
        articulos = pagina.items;
        if (permitirAjuste && pagina.totalPaginas > 0 && paginaActual.value() > pagina.totalPaginas) {
            paginaActual = int(pagina.totalPaginas);
            co_await cargarPagina_(false);
            co_return;
        }
        const QList<ArticuloListaItem> filas = articulos.value();
        if (!filas.isEmpty()) {
            const std::optional<qint64> elegido = idArticuloSeleccionado.value();
            const bool sigue =
                elegido && std::any_of(filas.begin(), filas.end(),
                                       [&](const ArticuloListaItem& a) { return a.idArticulo == *elegido; });
            if (!sigue) seleccionarArticuloParaPanel(filas.first().idArticulo);
        }
        co_return;
    } catch (const ErrorHttp& e) {
        fallo = e;
    } catch (...) {
        relanzarSiCierre();
        otroFallo = true;
    }
    if (cerrado() || empresa != generacionEmpresa_) co_return;
    if (otroFallo) {
        AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudieron cargar artículos"));
        co_return;
    }
    auto tarea = respaldoOffline_(consulta);
    if (co_await std::move(tarea)) co_return;
    qDebug().noquote() << QStringLiteral("cargarPaginaCatalogo: ") + mensajeDesdeDio(*fallo);
    AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(*fallo));
}

QCoro::Task<std::optional<ListarArticulosController::HalladosEnCatalogo>>
ListarArticulosController::busquedaEnCliente_(QString consulta) {
    const quint64 empresa = generacionEmpresa_;
    if (catalogoCompleto_.isEmpty()) {
        const bool puesto = co_await leerCatalogoCompleto_();
        if (!puesto || empresa != generacionEmpresa_) co_return std::nullopt;
    }
    // Buscar y puntuar lo hallado crece con el catálogo: se hace fuera del hilo de la
    // ventana, con un buscador suelto (lo aprendido puede cambiar mientras) y el índice, que
    // se comparte. El orden por relevancia lee después esos puntajes sin volver a calcularlos.
    std::shared_ptr<const BusquedaArticulosService> buscador = buscador_().copiaParaOtroHilo();
    HalladosEnCatalogo r;
    r.catalogo = catalogoCompleto_;
    // La primera página por relevancia también se ordena allá: la ventana solo la lee.
    auto buscar = [b = buscador.get(), indice = indiceCatalogo_, consulta, descripcion = buscarEnDescripcion.value(),
                   rangos = rangosRecientes_, cuantos = qsizetype(std::max(1, porPagina.value()))] {
        auto [posiciones, puntajes] = b->coincidentesConPuntajes(indice, consulta, descripcion);
        const bool deEsteCatalogo = rangos && qsizetype(rangos->size()) == indice.size();
        std::vector<qsizetype> primeros =
            primerosPorRelevancia_(posiciones, puntajes, deEsteCatalogo ? rangos.get() : nullptr, cuantos);
        return std::tuple{std::move(posiciones), std::move(puntajes), std::move(primeros)};
    };
    auto tarea = enSegundoPlano(std::move(buscar));
    auto [posiciones, puntajes, primeros] = co_await std::move(tarea);
    if (cerrado() || empresa != generacionEmpresa_) co_return std::nullopt;
    // Una tecla más nueva ya pidió su búsqueda: esta no se pone.
    if (recargaPendiente_) co_return std::nullopt;
    // El catálogo cambió mientras (otra descarga): lo hallado era del anterior.
    if (!mismosDatos(r.catalogo, catalogoCompleto_)) co_return std::nullopt;
    r.posiciones = std::move(posiciones);
    r.puntajes = std::move(puntajes);
    r.primeros = std::move(primeros);
    co_return r;
}

void ListarArticulosController::ponerHallados_(HalladosEnCatalogo hallados) {
    const QList<qsizetype>& posiciones = hallados.posiciones;
    if (!posiciones.isEmpty()) {
        paginacionServidor = false;
        listaLocalActiva_ = true;
        // Lo hallado no se copia: la lista se queda con el catálogo entero (compartido) y las
        // posiciones dicen qué filas son; filtro, orden y página solo leen esas. Copiar miles
        // de renglones en cada tecla costaba más que buscarlos.
        const bool otrasPosiciones = posiciones != posicionesHalladas_;
        const bool mismaLista = mismosDatos(articulos.value(), catalogoCompleto_);
        posicionesHalladas_ = posiciones;
        puntajesHallados_ = std::move(hallados.puntajes);
        primerosHallados_ = std::move(hallados.primeros);
        articulos = catalogoCompleto_;
        // Con la misma lista la propiedad no avisa; lo que muestra sí cambió.
        if (mismaLista && otrasPosiciones) generacionHallados_ = generacionHallados_.value() + 1;
        paginaActual = 1;
        return;
    }
    articulos = QList<ArticuloListaItem>{};
    paginacionServidor = false;
    listaLocalActiva_ = false;
    totalRegistros = 0;
}

QCoro::Task<bool> ListarArticulosController::respaldoOffline_(QString consulta) {
    OfflineCacheRepository* cache = buscarSiExiste<OfflineCacheRepository>();
    if (!cache) co_return false;
    const quint64 empresa = generacionEmpresa_;
    QList<ArticuloListaItem> filas;
    try {
        auto lectura = cache->listarArticulosGuardados();
        filas = co_await std::move(lectura);
        if (cerrado() || empresa != generacionEmpresa_) {
            soltarEnSegundoPlano(std::move(filas));
            co_return true;
        }
        if (!consulta.isEmpty()) {
            // Filtrar el catálogo guardado entero crece con él: fuera de la ventana, con un
            // buscador suelto, y el catálogo se suelta allá mismo (liberarlo también tarda).
            std::shared_ptr<const BusquedaArticulosService> buscador = buscador_().copiaParaOtroHilo();
            auto filtrar = [buscador, todas = std::move(filas), consulta,
                            descripcion = buscarEnDescripcion.value()]() mutable {
                QList<ArticuloListaItem> halladas = buscador->filtrarCatalogoPorTexto(todas, consulta, descripcion);
                todas = QList<ArticuloListaItem>{};
                return halladas;
            };
            auto tarea = enSegundoPlano(std::move(filtrar));
            filas = co_await std::move(tarea);
            if (cerrado() || empresa != generacionEmpresa_) co_return true;
        }
    } catch (...) {
        relanzarSiCierre();
        co_return false;
    }
    paginacionServidor = false;
    listaLocalActiva_ = true;
    totalRegistros = filas.size();
    totalPaginasServidor = 1;
    // La lista que había puede ser el catálogo guardado entero de un respaldo anterior.
    QList<ArticuloListaItem> anterior = articulos.value();
    articulos = filas;
    soltarEnSegundoPlano(std::move(anterior));
    AppSnackbar::banner(QStringLiteral("Offline"),
                        QStringLiteral(u"Mostrando catálogo guardado en el dispositivo"));
    co_return true;
}

void ListarArticulosController::ajustarPaginaSiExcedeTotal_() {
    const int total = totalPaginas();
    if (total <= 0) {
        paginaActual = 1;
        return;
    }
    if (paginaActual.value() > total) paginaActual = total;
    if (paginaActual.value() < 1) paginaActual = 1;
}

int ListarArticulosController::totalPaginas() const {
    if (modoServidor()) return int(totalPaginasServidor.value());
    const qsizetype n = cantidadFiltradaLocal_();
    if (n == 0) return 1;
    const int tam = std::max(1, porPagina.value());
    return int((n + tam - 1) / tam);
}

QList<qint64> ListarArticulosController::idEtiquetasFiltroParaApi() const {
    return etiquetasFiltroAplicadas.value();
}

QString ListarArticulosController::ordenEfectivoParaUi() const {
    if (!busqueda.value().trimmed().isEmpty() && orden.value() == QStringLiteral("recien_agregados"))
        return QStringLiteral("relevancia");
    return orden.value();
}

void ListarArticulosController::limpiarSugerenciasBusqueda_() {
    // Lo que siga calculándose para el texto anterior ya no se pone.
    ++generacionSugerencias_;
    frasesSugeridas = QStringList{};
    productoSugerido = std::nullopt;
    productosSugeridosPorFrase = QMap<QString, ArticuloListaItem>{};
}

void ListarArticulosController::aplicarProductoSugerido(const ArticuloListaItem& articulo) {
    QString texto = articulo.sku.trimmed();
    if (texto.isEmpty()) texto = articulo.nombre.trimmed();
    if (texto.isEmpty()) return;
    textoBuscador = texto; // el campo de búsqueda lo sigue con el cursor al final
    limpiarSugerenciasBusqueda_();
    aplicarBusquedaInmediata(texto);
}

void ListarArticulosController::aplicarFraseSugerida(const QString& frase) {
    const QString texto = frase.trimmed();
    if (texto.isEmpty()) return;
    textoBuscador = texto;
    limpiarSugerenciasBusqueda_();
    aplicarBusquedaInmediata(texto);
}

void ListarArticulosController::aplicarBusquedaInmediata(const QString& texto) {
    temporizadorSugerencias_.stop();
    limpiarSugerenciasBusqueda_();
    busqueda = texto;
    textoBuscador = texto;
    paginaActual = 1;
    if (texto.trimmed().size() >= 2) {
        if (auto* b = buscarSiExiste<BusquedaArticulosService>()) b->registrarBusquedaReciente(texto);
    }
    lanzar(cargarPaginaCatalogo(), QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
}

void ListarArticulosController::recargarTrasCambioFiltro_() {
    paginaActual = 1;
    if (modoServidor())
        lanzar(cargarPaginaCatalogo(), QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
}

void ListarArticulosController::paginaSiguiente() {
    if (paginaActual.value() >= totalPaginas()) return;
    paginaActual = paginaActual.value() + 1;
    if (modoServidor())
        lanzar(cargarPaginaCatalogo(), QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
}

void ListarArticulosController::paginaAnterior() {
    if (paginaActual.value() <= 1) return;
    paginaActual = paginaActual.value() - 1;
    if (modoServidor())
        lanzar(cargarPaginaCatalogo(), QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
}

void ListarArticulosController::cambiarPorPagina(int valor) {
    if (!esPorPaginaValido(valor)) return;
    porPagina = valor;
    paginaActual = 1;
    AlmacenPreferencias::actual().ponerEntero(kClavePorPagina, valor);
    lanzar(cargarPaginaCatalogo(), QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
}

void ListarArticulosController::cambiarBuscarEnDescripcion(bool valor) {
    if (buscarEnDescripcion.value() == valor) return;
    buscarEnDescripcion = valor;
    paginaActual = 1;
    if (busqueda.value().trimmed().isEmpty()) return;
    actualizarSugerenciasBusqueda_(textoBuscador.value());
    lanzar(cargarPaginaCatalogo(), QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
}

void ListarArticulosController::limpiarFiltros() {
    temporizadorSugerencias_.stop();
    limpiarSugerenciasBusqueda_();
    busqueda = QString();
    textoBuscador = QString();
    listaLocalActiva_ = false;
    filtroEstado = kTodos;
    filtroPrecio = kTodos;
    filtroDepartamento = kTodos;
    categoriasFiltro = QList<CategoriaArticulo>{};
    etiquetasFiltroAplicadas = ConjuntoIdsEtiquetas{};
    etiquetasFiltroPendientes = ConjuntoIdsEtiquetas{};
    orden = QStringLiteral("recien_agregados");
    paginaActual = 1;
    lanzar(cargarPaginaCatalogo(), QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
}

// ---------------------------------------------------------------------------------------
// Filtro y orden en el equipo

QList<ArticuloListaItem> ListarArticulosController::articulosFiltrados() const {
    if (modoServidor()) return articulos.value();
    const QList<ArticuloListaItem> cargados = articulos.value();
    QList<ArticuloListaItem> salida;
    const std::vector<qsizetype>& orden = ordenLocal_(cargados);
    salida.reserve(qsizetype(orden.size()));
    for (qsizetype i : orden)
        salida.append(cargados.at(i));
    return salida;
}

QList<ArticuloListaItem> ListarArticulosController::primerosFiltrados_(qsizetype cuantos) const {
    const QList<ArticuloListaItem> cargados = articulos.value();
    if (modoServidor()) return cargados.first(std::min(cuantos, cargados.size()));
    // Con el orden hecho hasta `cuantos` basta: las primeras son las mismas que en el orden entero.
    const std::vector<qsizetype>& orden = ordenLocal_(cargados, cuantos);
    QList<ArticuloListaItem> salida;
    for (size_t k = 0; k < std::min(orden.size(), size_t(cuantos)); ++k)
        salida.append(cargados.at(orden[k]));
    return salida;
}

const std::vector<qsizetype>&
ListarArticulosController::ordenLocal_(const QList<ArticuloListaItem>& cargados, qsizetype hasta) const {
    // La pantalla lee la página, el total y las páginas seguidos: con las mismas filas (la
    // copia guardada impide que otra lista ocupe su lugar) y los mismos filtros, el orden
    // ya hecho vale.
    // Quien lee el orden depende también de qué filas del catálogo se hallaron.
    (void)generacionHallados_.value();
    MemoOrdenLocal& m = memoOrden_;
    const bool mismo = m.valido && mismosDatos(m.filas, cargados) && m.estado == filtroEstado.value() &&
                       m.precio == filtroPrecio.value() && m.depto == filtroDepartamento.value() &&
                       m.orden == orden.value() && m.busqueda == busqueda.value() &&
                       m.etiquetas == etiquetasFiltroAplicadas.value() &&
                       m.grupos.constData() == gruposEtiquetasFiltro.value().constData() &&
                       m.local == listaLocalActiva_ && mismosDatos(m.posiciones, posicionesHalladas_);
    // Un orden hecho solo hasta cierto punto vale para lo que quede dentro de ese punto.
    const bool alcanza = m.hasta < 0 || (hasta >= 0 && hasta <= m.hasta);
    if (mismo && alcanza) return m.resultado;
    m.filas = cargados;
    m.estado = filtroEstado.value();
    m.precio = filtroPrecio.value();
    m.depto = filtroDepartamento.value();
    m.orden = orden.value();
    m.busqueda = busqueda.value();
    m.etiquetas = etiquetasFiltroAplicadas.value();
    m.grupos = gruposEtiquetasFiltro.value();
    m.local = listaLocalActiva_;
    m.posiciones = posicionesHalladas_;
    m.resultado = ordenLocalSinMemo_(cargados, hasta);
    m.hasta = hasta;
    m.valido = true;
    return m.resultado;
}

std::vector<qsizetype>
ListarArticulosController::ordenLocalSinMemo_(const QList<ArticuloListaItem>& cargados,
                                              qsizetype hasta) const {
    const QString q = BusquedaArticulosService::normalizarTexto(busqueda.value());
    QStringList tokens;
    QList<QStringList> grupos;
    if (!q.isEmpty()) {
        tokens = BusquedaArticulosService::tokenizarTexto(q);
        if (auto* b = buscarSiExiste<BusquedaArticulosService>()) grupos = b->expandirTokens(tokens);
    }

    // Las mismas filas (no solo iguales) que dejó la búsqueda en el catálogo.
    const bool indexadas = filasSonHalladas_(cargados);
    std::vector<qsizetype> quedan = filtrarLocal_(cargados);
    ordenarListaLocal_(cargados, quedan, indexadas, q, !q.isEmpty(), tokens, grupos, hasta);
    return quedan;
}

QList<ArticuloListaItem> ListarArticulosController::articulosPagina() const {
    if (modoServidor()) return articulos.value();
    const QList<ArticuloListaItem> cargados = articulos.value();
    const qsizetype tam = std::max(1, porPagina.value());
    const qsizetype desde = qsizetype(paginaActual.value() - 1) * tam;
    // Basta el orden hasta el final de la página.
    const std::vector<qsizetype>& orden = ordenLocal_(cargados, desde + tam);
    const qsizetype total = qsizetype(orden.size());
    if (desde < 0 || desde >= total) return {};
    QList<ArticuloListaItem> pagina;
    for (qsizetype k = desde; k < std::min(total, desde + tam); ++k)
        pagina.append(cargados.at(orden[size_t(k)]));
    return pagina;
}

std::vector<qsizetype>
ListarArticulosController::filtrarLocal_(const QList<ArticuloListaItem>& cargados) const {
    const QString estado = filtroEstado.value();
    const QString precio = filtroPrecio.value();
    const QString depto = filtroDepartamento.value();
    const bool conEtiquetas = !etiquetasFiltroAplicadas.value().isEmpty();
    // Tras una búsqueda en el catálogo solo cuentan las filas halladas.
    const bool hallados = filasSonHalladas_(cargados);
    const qsizetype total = hallados ? posicionesHalladas_.size() : cargados.size();
    std::vector<qsizetype> quedan;
    quedan.reserve(size_t(total));
    // Sin ningún filtro puesto pasan todos, sin leer cada artículo (tras una búsqueda en un
    // catálogo grande son decenas de miles de renglones dispersos en memoria).
    if (estado == kTodos && precio == kTodos && depto.trimmed() == kTodos && !conEtiquetas) {
        for (qsizetype k = 0; k < total; ++k)
            quedan.push_back(hallados ? posicionesHalladas_.at(k) : k);
        return quedan;
    }
    for (qsizetype k = 0; k < total; ++k) {
        const qsizetype i = hallados ? posicionesHalladas_.at(k) : k;
        const ArticuloListaItem& a = cargados.at(i);
        if (!cumpleFiltroEstado(a, estado) || !cumpleFiltroPrecio(a, precio) ||
            !cumpleFiltroDepartamento(a, depto))
            continue;
        if (conEtiquetas && !articuloCumpleFiltroEtiquetas_(a)) continue;
        quedan.push_back(i);
    }
    return quedan;
}

bool ListarArticulosController::filasSonHalladas_(const QList<ArticuloListaItem>& cargados) const {
    return listaLocalActiva_ && !cargados.isEmpty() && !posicionesHalladas_.isEmpty() &&
           mismosDatos(cargados, catalogoCompleto_);
}

qsizetype ListarArticulosController::cantidadFiltradaLocal_() const {
    // La cantidad no depende del orden: vale cualquier orden ya hecho.
    return qsizetype(ordenLocal_(articulos.value(), 0).size());
}

bool ListarArticulosController::articuloCumpleFiltroEtiquetas_(const ArticuloListaItem& articulo) const {
    const QList<qint64> elegidas = etiquetasFiltroAplicadas.value();
    if (elegidas.isEmpty()) return true;
    QSet<qint64> propias;
    for (const EtiquetaArticulo& e : articulo.etiquetas)
        propias.insert(e.idEtiqueta);
    const QSet<qint64> filtro(elegidas.begin(), elegidas.end());
    for (const GrupoEtiqueta& g : gruposEtiquetasFiltro.value()) {
        bool hayElegida = false;
        bool tieneUna = false;
        for (const Etiqueta& e : g.etiquetas) {
            if (!e.idEtiqueta || !filtro.contains(*e.idEtiqueta)) continue;
            hayElegida = true;
            if (propias.contains(*e.idEtiqueta)) {
                tieneUna = true;
                break;
            }
        }
        if (hayElegida && !tieneUna) return false;
    }
    return true;
}

void ListarArticulosController::ordenarListaLocal_(const QList<ArticuloListaItem>& cargados,
                                                   std::vector<qsizetype>& lista, bool indexadas,
                                                   const QString& consultaNormalizada, bool hayConsulta,
                                                   const QStringList& tokens,
                                                   const QList<QStringList>& grupos, qsizetype hasta) const {
    const QString o = orden.value();
    const bool porRelevancia =
        hayConsulta && !tokens.isEmpty() &&
        (o == QStringLiteral("relevancia") || o == QStringLiteral("recien_agregados") || listaLocalActiva_);
    auto* buscador = buscarSiExiste<BusquedaArticulosService>();
    if (porRelevancia && buscador) {
        // Sin página que ordenar (solo se cuentan) quedan como están.
        if (hasta == 0) return;
        const bool conHallados = indexadas && puntajesHallados_.size() == posicionesHalladas_.size();
        // Sin filtros que quiten alguno, la página ya viene ordenada de la búsqueda: los demás
        // siguen detrás en su orden.
        if (conHallados && hasta > 0 && qsizetype(lista.size()) == posicionesHalladas_.size() &&
            !primerosHallados_.empty() &&
            (size_t(hasta) <= primerosHallados_.size() || primerosHallados_.size() == lista.size())) {
            std::vector<char> puesto(lista.size(), 0);
            std::vector<qsizetype> ordenada;
            ordenada.reserve(lista.size());
            for (qsizetype k : primerosHallados_) {
                puesto[size_t(k)] = 1;
                ordenada.push_back(lista[size_t(k)]);
            }
            for (size_t k = 0; k < lista.size(); ++k)
                if (!puesto[k]) ordenada.push_back(lista[k]);
            lista = std::move(ordenada);
            return;
        }
        // Un puntaje por artículo y no dos por comparación: el orden es el mismo.
        QList<int> puntajes;
        if (conHallados) {
            // La búsqueda ya puntuó todo lo hallado; `lista` es parte de eso, en el mismo orden.
            // Con otro texto escrito y su búsqueda aún en camino, lo que se ve sigue siendo lo
            // hallado para el anterior, en su orden: volver a puntuarlo aquí con el texto nuevo
            // sería trabajo del tamaño del catálogo en la ventana, esperando además a que la
            // búsqueda en camino suelte el índice.
            puntajes.reserve(qsizetype(lista.size()));
            qsizetype k = 0;
            for (qsizetype i : lista) {
                while (posicionesHalladas_.at(k) != i)
                    ++k;
                puntajes.append(puntajesHallados_.at(k));
            }
        } else if (indexadas) {
            // Las filas son las del catálogo: su lugar en la lista es su lugar en el índice.
            const QList<qsizetype> enIndice(lista.begin(), lista.end());
            puntajes =
                buscador->puntajesRelevancia(indiceCatalogo_, enIndice, consultaNormalizada, tokens, grupos);
        } else {
            QList<ArticuloListaItem> filas;
            filas.reserve(qsizetype(lista.size()));
            for (qsizetype i : lista)
                filas.append(cargados.at(i));
            puntajes = buscador->puntajesRelevancia(filas, consultaNormalizada, tokens, grupos);
        }
        // El id desempata, así que el orden es total: ordenar solo el principio da el mismo.
        // El principio está entre los de puntaje de al menos el del lugar `hasta`: solo de
        // ellos se leen las fechas y los ids (leerlas de decenas de miles de renglones
        // dispersos costaba más que el orden); los demás siguen detrás, en cualquier orden.
        std::vector<qsizetype> pos, resto;
        if (hasta > 0 && size_t(hasta) < lista.size()) {
            std::vector<int> mayores(puntajes.begin(), puntajes.end());
            std::nth_element(mayores.begin(), mayores.begin() + (hasta - 1), mayores.end(), std::greater<>());
            const int corte = mayores[size_t(hasta - 1)];
            for (qsizetype p = 0; p < qsizetype(lista.size()); ++p)
                (puntajes.at(p) >= corte ? pos : resto).push_back(p);
        } else {
            pos.resize(lista.size());
            std::iota(pos.begin(), pos.end(), qsizetype(0));
        }
        std::vector<qsizetype> elegidos;
        elegidos.reserve(pos.size());
        for (qsizetype p : pos)
            elegidos.push_back(lista[size_t(p)]);
        // Las filas del catálogo entero desempatan con sus rangos ya armados; otras, con sus fechas.
        const std::vector<quint32>* rangos =
            indexadas && rangosRecientes_ && qsizetype(rangosRecientes_->size()) == cargados.size()
                ? rangosRecientes_.get()
                : nullptr;
        std::optional<ClavesRecientesLocal> recientes;
        if (!rangos) recientes.emplace(cargados, elegidos);
        // `x` e `y` son lugares en `pos`, y en `elegidos`, que guarda sus claves en el mismo orden.
        std::vector<size_t> lugares(pos.size());
        std::iota(lugares.begin(), lugares.end(), size_t(0));
        const auto antes = [&](size_t x, size_t y) {
            const int px = puntajes.at(pos[x]);
            const int py = puntajes.at(pos[y]);
            if (px != py) return px > py;
            if (rangos) return (*rangos)[size_t(elegidos[x])] < (*rangos)[size_t(elegidos[y])];
            return recientes->comparar(x, y) < 0;
        };
        // Con muchos empatados en el corte, también entre ellos basta el principio.
        if (hasta > 0 && size_t(hasta) < lugares.size())
            std::partial_sort(lugares.begin(), lugares.begin() + hasta, lugares.end(), antes);
        else
            std::sort(lugares.begin(), lugares.end(), antes);
        std::vector<qsizetype> ordenada;
        ordenada.reserve(lista.size());
        for (size_t l : lugares)
            ordenada.push_back(elegidos[l]);
        for (qsizetype p : resto)
            ordenada.push_back(lista[size_t(p)]);
        lista = std::move(ordenada);
        return;
    }
    ordenarPorClavesLocal(cargados, lista, o);
}

int ListarArticulosController::compararRecienAgregados(const ArticuloListaItem& a,
                                                       const ArticuloListaItem& b) {
    const std::optional<QDateTime>& fa = a.fechaCreacion;
    const std::optional<QDateTime>& fb = b.fechaCreacion;
    const bool ta = fa && fa->isValid();
    const bool tb = fb && fb->isValid();
    if (ta && tb) {
        const int c = compararEnteros(fb->toMSecsSinceEpoch(), fa->toMSecsSinceEpoch());
        if (c != 0) return c;
    } else if (ta != tb) {
        return ta ? -1 : 1;
    }
    return compararEnteros(b.idArticulo, a.idArticulo);
}

int ListarArticulosController::compararPorOrden(const ArticuloListaItem& a, const ArticuloListaItem& b,
                                                const QString& orden) {
    if (orden == QStringLiteral("nombre_asc")) return compararNombres(a, b);
    if (orden == QStringLiteral("stock_asc") || orden == QStringLiteral("stock_desc")) {
        int c = compararDobles(a.stock, b.stock);
        if (orden == QStringLiteral("stock_desc")) c = -c;
        return c != 0 ? c : compararNombres(a, b);
    }
    if (orden == QStringLiteral("precio_asc") || orden == QStringLiteral("precio_desc")) {
        int c = compararDobles(a.precioVenta, b.precioVenta);
        if (orden == QStringLiteral("precio_desc")) c = -c;
        return c != 0 ? c : compararEnteros(b.idArticulo, a.idArticulo);
    }
    if (orden == QStringLiteral("default")) return compararEnteros(b.idArticulo, a.idArticulo);
    return compararRecienAgregados(a, b);
}

// ---------------------------------------------------------------------------------------
// Relacionados y descripción

void ListarArticulosController::ponerCatalogoCompleto_(QList<ArticuloListaItem> catalogo,
                                                       IndiceBusquedaArticulos indice,
                                                       std::shared_ptr<const std::vector<quint32>> rangos) {
    catalogoCompleto_ = std::move(catalogo);
    indiceCatalogo_ = std::move(indice);
    rangosRecientes_ = std::move(rangos);
    posicionesHalladas_.clear();
    puntajesHallados_.clear();
    primerosHallados_.clear();
    notificarActualizacionCatalogoCompatibles_();
}

void ListarArticulosController::notificarActualizacionCatalogoCompatibles_() {
    versionCatalogo = versionCatalogo.value() + 1;
}

void ListarArticulosController::seleccionarArticuloParaPanel(qint64 idArticulo) {
    idArticuloSeleccionado = idArticulo;
    lanzar(cargarRelacionadosArticuloSeleccionado(),
           QStringLiteral("ListarArticulosController.cargarRelacionadosArticuloSeleccionado"));
}

QCoro::Task<> ListarArticulosController::cargarRelacionadosArticuloSeleccionado() {
    const std::optional<qint64> elegido = idArticuloSeleccionado.value();
    if (!elegido) {
        idsRelacionadosSeleccionado = QList<qint64>{};
        co_return;
    }
    const qint64 id = *elegido;
    if (const auto it = cacheRelacionados_.constFind(id); it != cacheRelacionados_.constEnd()) {
        idsRelacionadosSeleccionado = *it;
        co_return;
    }
    const quint64 empresa = generacionEmpresa_;
    QList<qint64> ids;
    bool fallo = false;
    try {
        ids = co_await api_().obtenerRelacionados(id);
    } catch (...) {
        relanzarSiCierre();
        fallo = true;
    }
    if (cerrado() || empresa != generacionEmpresa_) co_return;
    // Lo que llega tarde se guarda, pero solo se muestra si sigue elegido el mismo.
    if (!fallo) cacheRelacionados_.insert(id, ids);
    if (idArticuloSeleccionado.value() == id) idsRelacionadosSeleccionado = fallo ? QList<qint64>{} : ids;
}

QCoro::Task<QList<qint64>> ListarArticulosController::obtenerRelacionadosParaArticulo(qint64 idArticulo) {
    if (const auto it = cacheRelacionados_.constFind(idArticulo); it != cacheRelacionados_.constEnd()) {
        QList<qint64> copia = *it;
        co_return copia;
    }
    const quint64 empresa = generacionEmpresa_;
    QList<qint64> ids = co_await api_().obtenerRelacionados(idArticulo);
    if (!cerrado() && empresa == generacionEmpresa_) cacheRelacionados_.insert(idArticulo, ids);
    co_return ids;
}

void ListarArticulosController::cachearRelacionados(qint64 idArticulo, const QList<qint64>& ids) {
    cacheRelacionados_.insert(idArticulo, ids);
    if (idArticuloSeleccionado.value() == idArticulo) idsRelacionadosSeleccionado = ids;
}

void ListarArticulosController::sincronizarRelacionadosTrasGuardar(qint64 idArticulo,
                                                                   const QList<qint64>& idsAnteriores,
                                                                   const QList<qint64>& idsNuevos) {
    cachearRelacionados(idArticulo, idsNuevos);
    // Una relación es de sus dos artículos: los del otro lado se vuelven a pedir.
    for (const QList<qint64>* lista : {&idsAnteriores, &idsNuevos})
        for (qint64 otro : *lista)
            if (otro != idArticulo) cacheRelacionados_.remove(otro);
}

QCoro::Task<QString> ListarArticulosController::cargarDescripcionArticulo(ArticuloListaItem articulo) {
    const QString propia = articulo.descripcion.value_or(QString()).trimmed();
    if (!propia.isEmpty()) co_return propia;
    auto pedido = api_().obtenerArticuloPorId(articulo.idArticulo);
    const auto leido = co_await intentar(pedido);
    if (leido) co_return leido->descripcion.value_or(QString()).trimmed();
    const auto* e = leido.falloDe<ErrorHttp>();
    // Sin artículo no hay descripción que avisar.
    if (e && e->estadoHttp() == 404) co_return QString();
    QString mensajeFallo = e ? e->mensaje().trimmed() : QString();
    if (mensajeFallo.isEmpty()) mensajeFallo = QStringLiteral(u"No se pudo cargar la descripción");
    AppSnackbar::banner(QStringLiteral(u"Artículos"), mensajeFallo);
    co_return QString();
}

// ---------------------------------------------------------------------------------------
// Filtros, orden, chips y contadores

void ListarArticulosController::cambiarFiltrosEstado(const QString& estado) {
    filtroEstado = estado;
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::cambiarRangoPrecio() {
    const QString actual = filtroPrecio.value();
    QString siguiente = kTodos;
    if (actual == kTodos)
        siguiente = QStringLiteral("0-100");
    else if (actual == QStringLiteral("0-100"))
        siguiente = QStringLiteral("101-500");
    else if (actual == QStringLiteral("101-500"))
        siguiente = QStringLiteral("501+");
    filtroPrecio = siguiente;
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::cambiarFiltroDepartamento(const QString& departamento) {
    filtroDepartamento = departamento;
    lanzar(cargarGruposEtiquetasFiltro(),
           QStringLiteral("ListarArticulosController.cargarGruposEtiquetasFiltro"));
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::cambiarOrden(const QString& nuevo) {
    orden = nuevo;
    recargarTrasCambioFiltro_();
}

bool ListarArticulosController::hayFiltrosActivos() const {
    return !busqueda.value().trimmed().isEmpty() || filtroEstado.value() != kTodos ||
           filtroPrecio.value() != kTodos || filtroDepartamento.value() != kTodos ||
           !etiquetasFiltroAplicadas.value().isEmpty() || orden.value() != QStringLiteral("recien_agregados");
}

QString ListarArticulosController::etiquetaFiltroEstado(const QString& clave) {
    if (clave == QStringLiteral("agotados")) return QStringLiteral("Agotados");
    if (clave == QStringLiteral("negativos")) return QStringLiteral("Negativos");
    if (clave == QStringLiteral("bajos")) return QStringLiteral("Bajo stock");
    if (clave == QStringLiteral("sat_error")) return QStringLiteral("Error SAT");
    if (clave == QStringLiteral("sin_costo")) return QStringLiteral("Sin costo");
    return QStringLiteral("Todos");
}

QList<std::pair<QString, QString>> ListarArticulosController::opcionesOrdenDisponibles() const {
    QList<std::pair<QString, QString>> opciones;
    if (!busqueda.value().trimmed().isEmpty())
        opciones.append({QStringLiteral("relevancia"), QStringLiteral("Relevancia")});
    opciones.append({QStringLiteral("recien_agregados"), QStringLiteral(u"Recién agregados")});
    opciones.append({QStringLiteral("nombre_asc"), QStringLiteral("Nombre A-Z")});
    opciones.append({QStringLiteral("stock_asc"), QStringLiteral(u"Stock ↑")});
    opciones.append({QStringLiteral("stock_desc"), QStringLiteral(u"Stock ↓")});
    opciones.append({QStringLiteral("precio_asc"), QStringLiteral(u"Precio ↑")});
    opciones.append({QStringLiteral("precio_desc"), QStringLiteral(u"Precio ↓")});
    opciones.append({QStringLiteral("default"), QStringLiteral("ID reciente")});
    return opciones;
}

QString ListarArticulosController::etiquetaOrden_() const {
    const QString efectivo = ordenEfectivoParaUi();
    if (efectivo == QStringLiteral("relevancia")) return QStringLiteral("Relevancia");
    static const QList<std::pair<QString, QString>> tabla{
        {QStringLiteral("nombre_asc"), QStringLiteral("Nombre A-Z")},
        {QStringLiteral("stock_asc"), QStringLiteral(u"Stock ↑")},
        {QStringLiteral("stock_desc"), QStringLiteral(u"Stock ↓")},
        {QStringLiteral("precio_asc"), QStringLiteral(u"Precio ↑")},
        {QStringLiteral("precio_desc"), QStringLiteral(u"Precio ↓")},
        {QStringLiteral("default"), QStringLiteral("ID reciente")},
    };
    for (const auto& [clave, etiqueta] : tabla)
        if (clave == efectivo) return etiqueta;
    return QStringLiteral(u"Recién agregados");
}

QList<ChipFiltroActivoArticulo> ListarArticulosController::chipsFiltrosActivos() const {
    QList<ChipFiltroActivoArticulo> chips;
    QPointer<ListarArticulosController> yo(const_cast<ListarArticulosController*>(this));
    const QString texto = busqueda.value().trimmed();
    if (!texto.isEmpty()) {
        chips.append({QStringLiteral(u"Búsqueda: ") + texto, [yo] {
                          if (!yo) return;
                          yo->textoBuscador = QString();
                          yo->aplicarBusquedaInmediata(QString());
                      }});
    }
    if (filtroEstado.value() != kTodos) {
        chips.append({etiquetaFiltroEstado(filtroEstado.value()), [yo] {
                          if (yo) yo->cambiarFiltrosEstado(kTodos);
                      }});
    }
    if (filtroPrecio.value() != kTodos) {
        chips.append({QStringLiteral("Precio: ") + filtroPrecio.value(), [yo] {
                          if (!yo) return;
                          yo->filtroPrecio = kTodos;
                          yo->recargarTrasCambioFiltro_();
                      }});
    }
    if (filtroDepartamento.value() != kTodos) {
        const QString d = filtroDepartamento.value();
        chips.append({QStringLiteral("Depto: ") +
                          (d == QStringLiteral("sin_departamento") ? QStringLiteral("Sin depto") : d),
                      [yo] {
                          if (yo) yo->cambiarFiltroDepartamento(kTodos);
                      }});
    }
    if (orden.value() != QStringLiteral("recien_agregados")) {
        chips.append({QStringLiteral("Orden: ") + etiquetaOrden_(), [yo] {
                          if (yo) yo->cambiarOrden(QStringLiteral("recien_agregados"));
                      }});
    }
    const ConjuntoIdsEtiquetas aplicadas = etiquetasFiltroAplicadas.value();
    for (const GrupoEtiqueta& g : gruposEtiquetasFiltro.value()) {
        for (const Etiqueta& e : g.etiquetas) {
            if (!e.idEtiqueta || !aplicadas.contains(*e.idEtiqueta)) continue;
            const qint64 id = *e.idEtiqueta;
            chips.append({g.nombreGrupo + QStringLiteral(": ") + e.nombreEtiqueta, [yo, id] {
                              if (yo) yo->quitarEtiquetaFiltro(id);
                          }});
        }
    }
    return chips;
}

const QList<ArticuloListaItem>& ListarArticulosController::itemsParaConteosYDepartamentos_() const {
    if (!catalogoCompleto_.isEmpty()) return catalogoCompleto_;
    // La propiedad guarda la lista; su referencia vive mientras no se reemplace.
    return articulos.value();
}

ListarArticulosController::MemoBaseLocal& ListarArticulosController::memoBaseActual_() const {
    const QList<ArticuloListaItem>& base = itemsParaConteosYDepartamentos_();
    if (memoBase_.base.constData() != base.constData() || memoBase_.base.size() != base.size()) {
        memoBase_ = MemoBaseLocal{};
        memoBase_.base = base;
    }
    return memoBase_;
}

QStringList ListarArticulosController::departamentosFiltroDisponibles() const {
    MemoBaseLocal& memo = memoBaseActual_();
    if (memo.departamentos) return *memo.departamentos;
    const QList<ArticuloListaItem>& base = memo.base;
    QStringList nombres;
    QSet<QString> vistos;
    bool haySinDepartamento = false;
    for (const ArticuloListaItem& a : base) {
        const QString n = a.nombreDepartamento.value_or(QString()).trimmed();
        if (n.isEmpty()) {
            haySinDepartamento = true;
            continue;
        }
        if (vistos.contains(n)) continue;
        vistos.insert(n);
        nombres.append(n);
    }
    std::stable_sort(nombres.begin(), nombres.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    nombres.prepend(kTodos);
    if (haySinDepartamento) nombres.append(QStringLiteral("sin_departamento"));
    memo.departamentos = nombres;
    return nombres;
}

bool ListarArticulosController::puedeVerFiltroSinCosto() const {
    if (!registrado<CapacidadesService>()) return false;
    auto* capacidades = buscarSiExiste<CapacidadesService>();
    return capacidades && capacidades->capacidades.value().verPrecioCompra();
}

qint64 ListarArticulosController::contarLocal_(const QString& filtro) const {
    MemoBaseLocal& memo = memoBaseActual_();
    static const QStringList claves{kTodos,
                                    QStringLiteral("agotados"),
                                    QStringLiteral("negativos"),
                                    QStringLiteral("bajos"),
                                    QStringLiteral("sat_error"),
                                    QStringLiteral("sin_costo")};
    if (!memo.conteos) {
        // Los seis de una pasada: la pantalla los muestra juntos.
        std::array<qint64, 6> c{};
        for (const ArticuloListaItem& a : std::as_const(memo.base)) {
            ++c[0];
            for (size_t k = 1; k < c.size(); ++k)
                if (cumpleFiltroEstado(a, claves.at(qsizetype(k)))) ++c[k];
        }
        memo.conteos = c;
    }
    const qsizetype k = claves.indexOf(filtro);
    return k < 0 ? memo.conteos->at(0) : memo.conteos->at(size_t(k));
}

qint64 ListarArticulosController::totalArticulos() const {
    return modoServidor() ? conteoTodos.value() : contarLocal_(kTodos);
}

qint64 ListarArticulosController::totalAgotados() const {
    return modoServidor() ? conteoAgotados.value() : contarLocal_(QStringLiteral("agotados"));
}

qint64 ListarArticulosController::totalNegativos() const {
    return modoServidor() ? conteoNegativos.value() : contarLocal_(QStringLiteral("negativos"));
}

qint64 ListarArticulosController::totalBajos() const {
    return modoServidor() ? conteoBajos.value() : contarLocal_(QStringLiteral("bajos"));
}

qint64 ListarArticulosController::totalSatError() const {
    return modoServidor() ? conteoSatError.value() : contarLocal_(QStringLiteral("sat_error"));
}

qint64 ListarArticulosController::totalSinCosto() const {
    if (!puedeVerFiltroSinCosto()) return 0;
    return modoServidor() ? conteoSinCosto.value() : contarLocal_(QStringLiteral("sin_costo"));
}

qint64 ListarArticulosController::totalFiltradoVisible() const {
    return modoServidor() ? totalRegistros.value() : cantidadFiltradaLocal_();
}

QString ListarArticulosController::textoResumenContexto() const {
    const qint64 n = totalFiltradoVisible();
    const QStringList partes{
        QString::number(n) + QStringLiteral(u" artículo") + (n == 1 ? QString() : QStringLiteral("s")),
        QStringLiteral(u"Pág. ") + QString::number(paginaActual.value()) + QStringLiteral("/") +
            QString::number(totalPaginas()),
        QStringLiteral("Filtro: ") + etiquetaFiltroEstado(filtroEstado.value()),
        QStringLiteral("Orden: ") + etiquetaOrden_(),
    };
    return partes.join(QStringLiteral(u" · "));
}

std::optional<ArticuloListaItem> ListarArticulosController::articuloSeleccionadoPanel() const {
    const std::optional<qint64> id = idArticuloSeleccionado.value();
    if (!id) return std::nullopt;
    const auto conId = [&](const ArticuloListaItem& a) { return a.idArticulo == *id; };
    const QList<ArticuloListaItem> pagina = articulos.value();
    if (const auto it = std::find_if(pagina.cbegin(), pagina.cend(), conId); it != pagina.cend()) return *it;
    // Sin el id en la página, la fusión con el catálogo da la primera fila del catálogo con él:
    // se busca ahí mismo, sin copiar el catálogo entero para leer un renglón.
    const QList<ArticuloListaItem>& base = itemsParaConteosYDepartamentos_();
    if (const auto it = std::find_if(base.cbegin(), base.cend(), conId); it != base.cend()) return *it;
    return std::nullopt;
}

bool ListarArticulosController::paginaYaEnCatalogo_(const QList<ArticuloListaItem>& base,
                                                    const QList<ArticuloListaItem>& pagina) const {
    MemoBaseLocal& memo = memoBaseActual_();
    if (memo.paginaFusionada && mismosDatos(*memo.paginaFusionada, pagina)) return memo.paginaEnCatalogo;
    // La fusión pone cada fila de la página en el último lugar del catálogo con su id.
    QHash<qint64, qsizetype> ultimo;
    ultimo.reserve(pagina.size());
    for (const ArticuloListaItem& fila : pagina)
        ultimo.insert(fila.idArticulo, -1);
    for (qsizetype i = 0; i < base.size(); ++i)
        if (const auto it = ultimo.find(base.at(i).idArticulo); it != ultimo.end()) *it = i;
    bool enCatalogo = true;
    for (const ArticuloListaItem& fila : pagina) {
        const qsizetype lugar = ultimo.value(fila.idArticulo, -1);
        if (lugar < 0 || !(base.at(lugar) == fila)) {
            enCatalogo = false;
            break;
        }
    }
    memo.paginaFusionada = pagina;
    memo.paginaEnCatalogo = enCatalogo;
    return enCatalogo;
}

QList<ArticuloListaItem> ListarArticulosController::catalogoFusionadoConPaginaActual() const {
    const QList<ArticuloListaItem>& base = itemsParaConteosYDepartamentos_();
    const QList<ArticuloListaItem> pagina = articulos.value();
    if (pagina.isEmpty() || mismosDatos(pagina, base)) return base;
    // Casi siempre la página trae las mismas filas que el catálogo ya tiene: poner cada una
    // sobre la suya da el mismo catálogo, y se comparte en vez de hacer una segunda copia
    // de todos los artículos para cada vista que lo pide.
    if (paginaYaEnCatalogo_(base, pagina)) return base;
    QList<ArticuloListaItem> copia = base;
    QHash<qint64, qsizetype> posicion;
    posicion.reserve(copia.size());
    for (qsizetype i = 0; i < copia.size(); ++i)
        posicion.insert(copia.at(i).idArticulo, i);
    for (const ArticuloListaItem& fila : pagina) {
        const auto it = posicion.constFind(fila.idArticulo);
        if (it != posicion.constEnd()) {
            copia[*it] = fila;
        } else {
            posicion.insert(fila.idArticulo, copia.size());
            copia.append(fila);
        }
    }
    return copia;
}

bool ListarArticulosController::vistaCompacta() const {
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    return ajustes && ajustes->vistaCompactaArticulos.value();
}

QCoro::Task<> ListarArticulosController::alternarVistaCompacta() {
    if (auto* ajustes = buscarSiExiste<AppSettingsService>())
        ajustes->guardarVistaCompactaArticulos(!vistaCompacta());
    co_return;
}

bool ListarArticulosController::compartirMostrarDisponibilidad() const {
    if (compartirMostrarDisponibilidadArg_) return *compartirMostrarDisponibilidadArg_;
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    return ajustes && ajustes->compartirMostrarDisponibilidad.value();
}

bool ListarArticulosController::compartirMostrarDescripcion() const {
    if (compartirMostrarDescripcionArg_) return *compartirMostrarDescripcionArg_;
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    return ajustes && ajustes->compartirMostrarDescripcion.value();
}

// ---------------------------------------------------------------------------------------
// Cambio de empresa

void ListarArticulosController::prepararCambioEmpresa() {
    temporizadorSugerencias_.stop();
    // Lo que siga en camino de la empresa anterior (páginas, grupos, departamentos,
    // relacionados) ya no se pone.
    ++generacionEmpresa_;
    ++generacionGrupos_;
    ++generacionDepartamentos_;
    ++generacionSugerencias_;
    idArticuloSeleccionado = std::nullopt;
    idsRelacionadosSeleccionado = QList<qint64>{};
    cacheRelacionados_.clear();
    articulos = QList<ArticuloListaItem>{};
    catalogoCompleto_ = QList<ArticuloListaItem>{};
    indiceCatalogo_ = IndiceBusquedaArticulos{};
    rangosRecientes_.reset();
    posicionesHalladas_.clear();
    puntajesHallados_.clear();
    primerosHallados_.clear();
    memoOrden_ = MemoOrdenLocal{};
    memoBase_ = MemoBaseLocal{};
    notificarActualizacionCatalogoCompatibles_();
}

QCoro::Task<> ListarArticulosController::reiniciarAlCambiarEmpresa() {
    prepararCambioEmpresa();
    limpiarSugerenciasBusqueda_();
    busqueda = QString();
    textoBuscador = QString();
    buscarEnDescripcion = false;
    listaLocalActiva_ = false;
    filtroEstado = kTodos;
    filtroPrecio = kTodos;
    filtroDepartamento = kTodos;
    categoriasFiltro = QList<CategoriaArticulo>{};
    // Los grupos de la empresa anterior tampoco se quedan en el árbol mientras llegan los nuevos.
    gruposEtiquetasFiltro = QList<GrupoEtiqueta>{};
    etiquetasFiltroAplicadas = ConjuntoIdsEtiquetas{};
    etiquetasFiltroPendientes = ConjuntoIdsEtiquetas{};
    idsDepartamentoPorNombre.clear();
    orden = QStringLiteral("recien_agregados");
    paginaActual = 1;
    lanzar(cargarIdsDepartamentos_(), QStringLiteral("ListarArticulosController.cargarIdsDepartamentos"));
    lanzar(cargarGruposEtiquetasFiltro(),
           QStringLiteral("ListarArticulosController.cargarGruposEtiquetasFiltro"));
    co_await cargarArticulos();
    if (!cerrado())
        lanzar(cargarCatalogoCompletoSilencioso_(),
               QStringLiteral("ListarArticulosController.cargarCatalogoCompletoSilencioso"));
}

// ---------------------------------------------------------------------------------------
// Acciones de un renglón

QCoro::Task<bool> ListarArticulosController::ocultarArticulo(ArticuloListaItem articulo) {
    ConfirmacionDialogo::Opciones opciones;
    opciones.context = contextoVista_.data();
    opciones.destructiva = true;
    const QString mensaje =
        QStringLiteral(u"¿Eliminar ") + articulo.nombre +
        QStringLiteral(
            u"?\n\nYa no aparecerá en el catálogo ni se podrá vender, pero las ventas, ingresos y "
            u"reportes anteriores lo siguen mostrando. Su SKU y código de barras quedan libres para "
            u"otro artículo.");
    auto tarea = ConfirmacionDialogo::mostrar(mensaje, QStringLiteral("Eliminar"),
                                              QStringLiteral(u"Eliminar artículo"), opciones);
    const bool confirmado = co_await std::move(tarea);
    if (!confirmado || cerrado()) co_return false;
    QString fallo;
    try {
        co_await api_().ocultarArticulo(articulo.idArticulo);
    } catch (const ErrorHttp& e) {
        fallo = mensajeDesdeDio(e);
    } catch (...) {
        relanzarSiCierre();
        fallo = QStringLiteral(u"No se pudo eliminar el artículo");
    }
    if (!fallo.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Error"), fallo);
        co_return false;
    }
    AppSnackbar::banner(QStringLiteral(u"Artículos"), QStringLiteral(u"Artículo eliminado"));
    if (!cerrado()) co_await recargarPaginaActual();
    co_return true;
}

bool ListarArticulosController::puedeCompartir() const {
    return bool(EnlacesArticulos::actuales().compartirArticulo);
}

QCoro::Task<> ListarArticulosController::compartirArticulo(ArticuloListaItem articulo,
                                                           std::optional<QString> imagenUrl) {
    const auto compartir = EnlacesArticulos::actuales().compartirArticulo;
    if (!compartir) co_return;
    auto tarea = compartir(imagenUrl, articulo, compartirMostrarDescripcion(),
                           compartirMostrarDisponibilidad(), std::nullopt);
    co_await std::move(tarea);
}

void ListarArticulosController::mostrarSelectorCantidadRapida(const ArticuloListaItem& articulo) {
    auto* carrito = buscarSiExiste<CarritoLocalService>();
    if (!carrito) return;
    lanzar(SelectorCantidadRapidaSheet::mostrar(*carrito, articulo, contextoVista_.data()),
           QStringLiteral("SelectorCantidadRapidaSheet"));
}

bool ListarArticulosController::puedeMostrarCompatibles() const {
    return bool(EnlacesArticulos::actuales().mostrarCompatibles);
}

QCoro::Task<> ListarArticulosController::mostrarCompatiblesRapido(ArticuloListaItem articulo) {
    const auto mostrar = EnlacesArticulos::actuales().mostrarCompatibles;
    if (!mostrar) co_return;
    QPointer<ListarArticulosController> yo(this);
    auto cargar = [yo](qint64 id) -> QCoro::Task<QList<qint64>> {
        if (!yo) return []() -> QCoro::Task<QList<qint64>> { co_return QList<qint64>{}; }();
        return yo->obtenerRelacionadosParaArticulo(id);
    };
    auto alElegir = [](ArticuloListaItem compatible) {
        if (auto* carrito = buscarSiExiste<CarritoLocalService>())
            carrito->agregar(compatible, DestinoCarrito::venta);
    };
    auto tarea = mostrar(articulo, cargar, catalogoFusionadoConPaginaActual(), alElegir);
    co_await std::move(tarea);
}

bool ListarArticulosController::puedeAbrirGaleria() const {
    return bool(EnlacesArticulos::actuales().mostrarGaleria);
}

QCoro::Task<> ListarArticulosController::abrirGaleriaProducto(ArticuloListaItem articulo) {
    const QStringList urls = articulo.urlsGaleria();
    if (urls.isEmpty()) {
        AppSnackbar::banner(QStringLiteral(u"Galería"),
                            QStringLiteral(u"Este artículo no tiene imágenes cargadas"));
        co_return;
    }
    const auto mostrar = EnlacesArticulos::actuales().mostrarGaleria;
    if (!mostrar) co_return;
    QPointer<ListarArticulosController> yo(this);
    auto descripcion = [yo, articulo]() -> QCoro::Task<QString> {
        if (!yo) return []() -> QCoro::Task<QString> { co_return QString(); }();
        return yo->cargarDescripcionArticulo(articulo);
    };
    auto compartirImagen = [yo, articulo](QString url) {
        if (yo)
            lanzar(yo->compartirArticulo(articulo, url),
                   QStringLiteral("ListarArticulosController.compartir"));
    };
    auto tarea = mostrar(articulo, urls, descripcion, compartirImagen);
    co_await std::move(tarea);
}

// ---------------------------------------------------------------------------------------
// Filtro por etiquetas

std::optional<qint64> ListarArticulosController::idDepartamentoDesdeFiltroActual_() const {
    const QString f = filtroDepartamento.value().trimmed();
    if (f.isEmpty() || f == kTodos || f == QStringLiteral("sin_departamento")) return std::nullopt;
    const QString clave = f.toLower();
    if (const qint64 id = idsDepartamentoPorNombre.value(clave, 0); id >= 1) return id;
    for (const ArticuloListaItem& a : catalogoCompleto_) {
        if (a.nombreDepartamento.value_or(QString()).trimmed().toLower() != clave) continue;
        if (a.idDepartamento && *a.idDepartamento >= 1) return a.idDepartamento;
    }
    return std::nullopt;
}

QCoro::Task<> ListarArticulosController::cargarCategoriasParaFiltro_(quint64 generacion) {
    std::optional<QList<CategoriaArticulo>> categorias;
    try {
        if (auto* api = buscarSiExiste<ApiCategoriaArticuloService>())
            categorias = co_await api->obtenerCategorias(idDepartamentoDesdeFiltroActual_(), false);
    } catch (...) {
        relanzarSiCierre();
    }
    if (cerrado() || generacion != generacionGrupos_) co_return;
    categoriasFiltro = categorias.value_or(QList<CategoriaArticulo>{});
}

QCoro::Task<> ListarArticulosController::cargarGruposEtiquetasFiltro() {
    // Las cargas se enciman (cambios de departamento seguidos, cambio de empresa): una
    // respuesta lenta de antes reemplazaría el árbol y podaría las etiquetas contra grupos
    // que ya no son. Solo la carga más nueva pone lo suyo.
    const quint64 generacion = ++generacionGrupos_;
    co_await cargarCategoriasParaFiltro_(generacion);
    if (cerrado() || generacion != generacionGrupos_) co_return;
    FiltroArbolGruposEtiquetas filtro;
    if (filtroDepartamento.value().trimmed() == QStringLiteral("sin_departamento")) {
        filtro.soloGlobales = true;
    } else {
        filtro.idDepartamento = idDepartamentoDesdeFiltroActual_();
    }
    std::optional<QList<GrupoEtiqueta>> grupos;
    try {
        if (auto* api = buscarSiExiste<ApiGrupoEtiquetaService>())
            grupos = co_await api->obtenerArbolGruposEtiquetas(filtro);
    } catch (...) {
        relanzarSiCierre();
    }
    if (cerrado() || generacion != generacionGrupos_) co_return;
    if (!grupos) {
        gruposEtiquetasFiltro = QList<GrupoEtiqueta>{};
        co_return;
    }
    gruposEtiquetasFiltro = *grupos;
    ConjuntoIdsEtiquetas aplicadas = etiquetasFiltroAplicadas.value();
    limpiarEtiquetasFueraDeGrupos(*grupos, aplicadas);
    etiquetasFiltroAplicadas = aplicadas;
    etiquetasFiltroPendientes = aplicadas;
}

QCoro::Task<> ListarArticulosController::cargarIdsDepartamentos_() {
    const quint64 generacion = ++generacionDepartamentos_;
    std::optional<QList<Departamento>> departamentos;
    try {
        if (auto* api = buscarSiExiste<ApiDepartamentoService>())
            departamentos = co_await api->obtenerDepartamentos(false);
    } catch (...) {
        relanzarSiCierre();
    }
    if (cerrado() || generacion != generacionDepartamentos_ || !departamentos) co_return;
    idsDepartamentoPorNombre.clear();
    for (const Departamento& d : *departamentos) {
        const QString nombre = d.nombreDepartamento.trimmed();
        if (!d.idDepartamento || *d.idDepartamento < 1 || nombre.isEmpty()) continue;
        idsDepartamentoPorNombre.insert(nombre.toLower(), *d.idDepartamento);
    }
}

ArbolEtiquetasFiltro ListarArticulosController::arbolEtiquetasBase() const {
    return construirArbolEtiquetasFiltro(categoriasFiltro.value(), filtroDepartamento.value(),
                                         gruposEtiquetasFiltro.value());
}

ArbolEtiquetasFiltro ListarArticulosController::arbolEtiquetasSidebar() const {
    return filtrarArbolEtiquetasPorBusqueda(arbolEtiquetasBase(), busquedaChipsEtiquetas.value());
}

bool ListarArticulosController::sidebarEtiquetasVisible() const {
    if (!arbolEtiquetasBase().isEmpty()) return true;
    const QString f = filtroDepartamento.value().trimmed();
    if (!f.isEmpty() && f != kTodos && f != QStringLiteral("sin_departamento") &&
        !categoriasFiltro.value().isEmpty())
        return true;
    return !gruposEtiquetasFiltro.value().isEmpty();
}

void ListarArticulosController::alternarPanelEtiquetas() {
    panelEtiquetasVisible = !panelEtiquetasVisible.value();
}

void ListarArticulosController::cerrarPanelEtiquetas() {
    panelEtiquetasVisible = false;
}

void ListarArticulosController::limpiarBusquedaChipsEtiquetas() {
    busquedaChipsEtiquetas = QString();
}

bool ListarArticulosController::etiquetaFiltroEstaSeleccionada(qint64 idEtiqueta) const {
    return etiquetasFiltroAplicadas.value().contains(idEtiqueta);
}

void ListarArticulosController::alternarEtiquetaFiltro(qint64 idEtiqueta) {
    ConjuntoIdsEtiquetas copia = etiquetasFiltroAplicadas.value();
    alternarEtiquetaEnConjunto(copia, idEtiqueta);
    etiquetasFiltroAplicadas = copia;
    etiquetasFiltroPendientes = copia;
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::alternarEtiquetaFiltroPendiente(qint64 idEtiqueta) {
    ConjuntoIdsEtiquetas copia = etiquetasFiltroPendientes.value();
    alternarEtiquetaEnConjunto(copia, idEtiqueta);
    etiquetasFiltroPendientes = copia;
}

void ListarArticulosController::alternarEtiquetasFiltroPorIds_(const ConjuntoIdsEtiquetas& ids,
                                                               bool enPendientes) {
    if (ids.isEmpty()) return;
    QProperty<ConjuntoIdsEtiquetas>& destino =
        enPendientes ? etiquetasFiltroPendientes : etiquetasFiltroAplicadas;
    ConjuntoIdsEtiquetas copia = destino.value();
    alternarSeleccionEtiquetasEnNivel(copia, ids);
    destino = copia;
    if (enPendientes) return;
    etiquetasFiltroPendientes = copia;
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::alternarGrupoEtiquetasFiltro(const GrupoEtiqueta& grupo) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnGrupo(grupo), false);
}

void ListarArticulosController::alternarCategoriaEtiquetasFiltro(const RamaCategoriaEtiquetasFiltro& rama) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnCategoria(rama), false);
}

void ListarArticulosController::alternarDepartamentoEtiquetasFiltro(
    const RamaDepartamentoEtiquetasFiltro& rama) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnDepartamento(rama), false);
}

void ListarArticulosController::alternarGrupoEtiquetasFiltroPendiente(const GrupoEtiqueta& grupo) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnGrupo(grupo), true);
}

void ListarArticulosController::alternarCategoriaEtiquetasFiltroPendiente(
    const RamaCategoriaEtiquetasFiltro& rama) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnCategoria(rama), true);
}

void ListarArticulosController::alternarDepartamentoEtiquetasFiltroPendiente(
    const RamaDepartamentoEtiquetasFiltro& rama) {
    alternarEtiquetasFiltroPorIds_(idsEtiquetasVisiblesEnDepartamento(rama), true);
}

EstadoSeleccionEtiquetasFiltro
ListarArticulosController::estadoSeleccionGrupoFiltro(const GrupoEtiqueta& grupo, bool pendientes) const {
    return estadoSeleccionEtiquetasFiltro(idsEtiquetasVisiblesEnGrupo(grupo),
                                          pendientes ? etiquetasFiltroPendientes.value()
                                                     : etiquetasFiltroAplicadas.value());
}

EstadoSeleccionEtiquetasFiltro
ListarArticulosController::estadoSeleccionCategoriaFiltro(const RamaCategoriaEtiquetasFiltro& rama,
                                                          bool pendientes) const {
    return estadoSeleccionEtiquetasFiltro(idsEtiquetasVisiblesEnCategoria(rama),
                                          pendientes ? etiquetasFiltroPendientes.value()
                                                     : etiquetasFiltroAplicadas.value());
}

EstadoSeleccionEtiquetasFiltro
ListarArticulosController::estadoSeleccionDepartamentoFiltro(const RamaDepartamentoEtiquetasFiltro& rama,
                                                             bool pendientes) const {
    return estadoSeleccionEtiquetasFiltro(idsEtiquetasVisiblesEnDepartamento(rama),
                                          pendientes ? etiquetasFiltroPendientes.value()
                                                     : etiquetasFiltroAplicadas.value());
}

void ListarArticulosController::sincronizarEtiquetasPendientesDesdeAplicadas() {
    etiquetasFiltroPendientes = etiquetasFiltroAplicadas.value();
}

bool ListarArticulosController::hayCambiosEtiquetasPendientes() const {
    const ConjuntoIdsEtiquetas pendientes = etiquetasFiltroPendientes.value();
    const ConjuntoIdsEtiquetas aplicadas = etiquetasFiltroAplicadas.value();
    if (pendientes.size() != aplicadas.size()) return true;
    return std::any_of(pendientes.begin(), pendientes.end(),
                       [&aplicadas](qint64 id) { return !aplicadas.contains(id); });
}

void ListarArticulosController::aplicarFiltrosEtiquetasPendientes() {
    etiquetasFiltroAplicadas = etiquetasFiltroPendientes.value();
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::limpiarEtiquetasPendientes() {
    etiquetasFiltroPendientes = ConjuntoIdsEtiquetas{};
}

void ListarArticulosController::limpiarSoloFiltrosEtiquetas() {
    etiquetasFiltroAplicadas = ConjuntoIdsEtiquetas{};
    etiquetasFiltroPendientes = ConjuntoIdsEtiquetas{};
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::filtrarPorEtiquetaDesdeChip(qint64 idEtiqueta) {
    if (idEtiqueta <= 0) return;
    if (etiquetaFiltroEstaSeleccionada(idEtiqueta)) {
        quitarEtiquetaFiltro(idEtiqueta);
        return;
    }
    ConjuntoIdsEtiquetas aplicadas = etiquetasFiltroAplicadas.value();
    aplicadas.append(idEtiqueta);
    etiquetasFiltroAplicadas = aplicadas;
    ConjuntoIdsEtiquetas pendientes = etiquetasFiltroPendientes.value();
    if (!pendientes.contains(idEtiqueta)) pendientes.append(idEtiqueta);
    etiquetasFiltroPendientes = pendientes;
    recargarTrasCambioFiltro_();
}

void ListarArticulosController::quitarEtiquetaFiltro(qint64 idEtiqueta) {
    ConjuntoIdsEtiquetas aplicadas = etiquetasFiltroAplicadas.value();
    aplicadas.removeAll(idEtiqueta);
    etiquetasFiltroAplicadas = aplicadas;
    ConjuntoIdsEtiquetas pendientes = etiquetasFiltroPendientes.value();
    pendientes.removeAll(idEtiqueta);
    etiquetasFiltroPendientes = pendientes;
    recargarTrasCambioFiltro_();
}

QCoro::Task<> ListarArticulosController::agregarEtiquetaRapidaEnGrupo(GrupoEtiqueta grupo,
                                                                      bool enPendientes) {
    if (!grupo.idGrupoEtiqueta || *grupo.idGrupoEtiqueta < 1) co_return;
    auto* api = buscarSiExiste<ApiGrupoEtiquetaService>();
    if (!api) co_return;
    OpcionesEtiquetaRapida opciones;
    opciones.pedirNombre = pedirNombreEtiqueta_;
    opciones.context = contextoVista_.data();
    auto tarea = solicitarYCrearEtiquetaRapida(*api, grupo, std::nullopt, opciones);
    const std::optional<Etiqueta> creada = co_await std::move(tarea);
    if (!creada || cerrado()) co_return;
    co_await cargarGruposEtiquetasFiltro();
    if (cerrado() || !creada->idEtiqueta) co_return;
    if (enPendientes) {
        alternarEtiquetaFiltroPendiente(*creada->idEtiqueta);
    } else {
        alternarEtiquetaFiltro(*creada->idEtiqueta);
    }
}

std::optional<GrupoEtiqueta> ListarArticulosController::grupoEtiquetaFiltroPorId_(qint64 idGrupoEtiqueta) const {
    for (const GrupoEtiqueta& g : gruposEtiquetasFiltro.value())
        if (g.idGrupoEtiqueta == idGrupoEtiqueta) return g;
    return std::nullopt;
}

ConjuntoIdsEtiquetas ListarArticulosController::idsEtiquetasArticuloSeleccionado() const {
    ConjuntoIdsEtiquetas ids;
    const std::optional<ArticuloListaItem> a = articuloSeleccionadoPanel();
    if (!a) return ids;
    for (const EtiquetaArticulo& e : a->etiquetas)
        if (e.idEtiqueta >= 1 && !ids.contains(e.idEtiqueta)) ids.append(e.idEtiqueta);
    return ids;
}

bool ListarArticulosController::etiquetaPerteneceArticuloSeleccionado(qint64 idEtiqueta) const {
    return idsEtiquetasArticuloSeleccionado().contains(idEtiqueta);
}

// ---------------------------------------------------------------------------------------
// Escaneo, detalle y alta (en escritorio no hay vibración al escanear)

void ListarArticulosController::fijarContextoVista(QWidget* vista) {
    contextoVista_ = vista;
}

bool ListarArticulosController::puedeAgregarArticulo_() const {
    if (!registrado<CapacidadesService>()) return false;
    auto* capacidades = buscarSiExiste<CapacidadesService>();
    return capacidades && capacidades->capacidades.value().puedeAgregarArticulo();
}

QCoro::Task<> ListarArticulosController::procesarEscaneo(QString codigo) {
    codigo = codigo.trimmed();
    if (codigo.isEmpty()) co_return;
    ResultadoEscaneoArticulo resultado;
    bool fallo = false;
    try {
        ResolverEscaneoArticulo resolver;
        auto tarea = resolver.resolver(codigo);
        resultado = co_await std::move(tarea);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("procesarEscaneo: ") + QString::fromUtf8(e.what());
        fallo = true;
    } catch (...) {
        relanzarSiCierre();
        qDebug().noquote() << QStringLiteral("procesarEscaneo: error desconocido");
        fallo = true;
    }
    if (fallo) {
        aplicarBusquedaEscaneada(codigo);
        co_return;
    }
    if (resultado.sinResultados()) {
        auto tarea =
            DialogosResultadoEscaneo::confirmarAlta(codigo, puedeAgregarArticulo_(), contextoVista_.data());
        const bool alta = co_await std::move(tarea);
        if (alta && !cerrado()) {
            auto tarea2 = mostrarAgregarArticulo(CodigoEscaneado::prellenadoAlta(codigo));
            co_await std::move(tarea2);
        }
        co_return;
    }
    if (resultado.esExactoUnico()) {
        const ArticuloListaItem articulo = resultado.articulos.first();
        const QString sku = articulo.sku.trimmed();
        aplicarBusquedaEscaneada(sku.isEmpty() ? codigo : sku);
        auto tarea = abrirDetalleArticulo(articulo);
        co_await std::move(tarea);
        co_return;
    }
    const PartesCodigoEscaneado partes = CodigoEscaneado::partir(codigo);
    const std::optional<QString> parte = resultado.via == ViaEscaneo::nombre ? partes.nombre : partes.clave;
    aplicarBusquedaEscaneada(parte.value_or(partes.texto));
}

void ListarArticulosController::aplicarBusquedaEscaneada(const QString& codigo) {
    const QString texto = codigo.trimmed();
    if (texto.isEmpty()) return;
    textoBuscador = texto;
    aplicarBusquedaInmediata(texto);
}

QCoro::Task<> ListarArticulosController::abrirDetalleArticulo(ArticuloListaItem articulo) {
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    const QString ruta = QStringLiteral("/detalle-articulo");
    QVariantMap argumentos;
    argumentos.insert(QStringLiteral("articulo"), QVariant::fromValue(articulo));
    auto tarea = nav->irAYEsperar(ruta, argumentos);
    const QVariant cambio = co_await std::move(tarea);
    if (!cerrado() && cambio.toBool()) co_await recargarPaginaActual();
}

QCoro::Task<>
ListarArticulosController::mostrarAgregarArticulo(std::optional<PrellenadoAltaEscaneo> prellenadoEscaneo) {
    if (!puedeAgregarArticulo_()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"),
                            QStringLiteral(u"No tienes permiso para alta o edición de artículos."));
        co_return;
    }
    QWidget* ventana = contextoVista_ ? contextoVista_->window() : ventanaParaOverlay();
    const int ancho = ventana ? anchoVentana(ventana) : 0;
    const auto dialogo = EnlacesArticulos::actuales().mostrarAgregarArticuloDialog;
    QString fallo;
    bool recargar = false;
    try {
        if (ancho <= 767 || !dialogo) {
            // Sin el diálogo del formulario (o en pantallas angostas) el alta es una página.
            auto* nav = Navegador::actual();
            if (!nav) co_return;
            const QVariant argumentos =
                prellenadoEscaneo ? QVariant(prellenadoEscaneo->toArguments()) : QVariant();
            const QString ruta = QStringLiteral("/agregar-articulo");
            auto tarea = nav->irAYEsperar(ruta, argumentos);
            const QVariant guardado = co_await std::move(tarea);
            recargar = guardado.toBool();
        } else {
            auto tarea = dialogo(prellenadoEscaneo);
            const std::optional<ArticuloListaItem> guardado = co_await std::move(tarea);
            recargar = guardado.has_value();
        }
    } catch (const ErrorHttp& e) {
        fallo = mensajeDesdeDio(e);
    } catch (...) {
        relanzarSiCierre();
        fallo = QStringLiteral(u"No se pudo abrir el formulario de artículo");
    }
    if (!fallo.isEmpty()) {
        AppSnackbar::banner(QStringLiteral(u"Artículos"), fallo);
        co_return;
    }
    if (recargar && !cerrado()) co_await recargarPaginaActual();
}

} // namespace nuvra
