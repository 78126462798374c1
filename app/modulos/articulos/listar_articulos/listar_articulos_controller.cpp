#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

#include "core/network/mensajes_error_http.h"
#include "core/offline/offline_cache_repository.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/segundo_plano.h"
#include "services/api_articulo_service.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cmath>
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

} // namespace

ListarArticulosController::ListarArticulosController(QObject* parent)
    : Controlador(parent) {
    temporizadorSugerencias_.setSingleShot(true);
}

ListarArticulosController::~ListarArticulosController() = default;

ApiArticuloService& ListarArticulosController::api_() const {
    return buscar<ApiArticuloService>();
}

BusquedaArticulosService& ListarArticulosController::buscador_() const {
    return buscar<BusquedaArticulosService>();
}

void ListarArticulosController::onInit() {
    cargarPreferenciaPorPagina_();
    lanzar(cargarArticulos(), QStringLiteral("ListarArticulosController.cargarArticulos"));
}

void ListarArticulosController::onClose() {
    temporizadorSugerencias_.stop();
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
    QPointer<ListarArticulosController> yo(this);
    cargaEnCurso_ = true;
    if (mostrarIndicador) cargando = true;
    co_await cargarPagina_(true);
    if (!yo) co_return;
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
    QPointer<ListarArticulosController> yo(this);
    co_await cargarPaginaCatalogo(false);
    if (!yo) co_return;
    ajustarPaginaSiExcedeTotal_();
}

QCoro::Task<> ListarArticulosController::cargarPagina_(bool permitirAjuste) {
    QPointer<ListarArticulosController> yo(this);
    const QString consulta = busqueda.value().trimmed();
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
        ArticulosListadoPaginado pagina = co_await api_().obtenerArticulosPaginado(filtros);
        if (!yo || cerrado()) co_return;

        paginacionServidor = true;
        resultadoLocal_ = false;
        totalServidor = pagina.total;
        totalPaginasServidor = pagina.totalPaginas;
        conteoTodos = pagina.conteos.todos;
        conteoAgotados = pagina.conteos.agotados;
        conteoNegativos = pagina.conteos.negativos;
        conteoBajos = pagina.conteos.bajos;
        conteoSatError = pagina.conteos.satError;
        conteoSinCosto = pagina.conteos.sinCosto;

        if (pagina.items.isEmpty() && consulta.size() >= 4) {
            co_await busquedaEnCliente_(consulta);
            co_return;
        }
        articulosCargados = pagina.items;
        if (permitirAjuste && pagina.totalPaginas > 0 && paginaActual.value() > pagina.totalPaginas) {
            paginaActual = int(pagina.totalPaginas);
            co_await cargarPagina_(false);
            co_return;
        }
        const QList<ArticuloListaItem> filas = articulosCargados.value();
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
        otroFallo = true;
    }
    if (!yo || cerrado()) co_return;
    if (otroFallo) {
        AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudieron cargar artículos"));
        co_return;
    }
    if (co_await respaldoOffline_(consulta)) co_return;
    if (!yo || cerrado()) co_return;
    qDebug().noquote() << QStringLiteral("cargarPaginaCatalogo: ") + mensajeDesdeDio(*fallo);
    AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(*fallo));
}

QCoro::Task<> ListarArticulosController::busquedaEnCliente_(QString consulta) {
    QPointer<ListarArticulosController> yo(this);
    if (catalogoCompleto_.isEmpty()) {
        QList<ArticuloListaItem> todos = co_await api_().obtenerArticulos();
        if (!yo || cerrado()) co_return;
        // Preparar el índice de un catálogo grande tarda; se hace fuera del hilo de la
        // ventana. Las cargas van de una en una, así que nadie busca mientras tanto.
        // (El trabajo va con nombre: un temporal dentro de co_await se destruye dos veces.)
        auto preparar = [copia = todos] { return BusquedaArticulosService::prepararIndice(copia); };
        IndiceBusquedaArticulos indice = co_await enSegundoPlano(std::move(preparar));
        if (!yo || cerrado()) co_return;
        ponerCatalogoCompleto_(std::move(todos), std::move(indice));
    }
    const QList<qsizetype> posiciones =
        buscador_().indicesCoincidentes(indiceCatalogo_, consulta, buscarEnDescripcion.value());
    QList<ArticuloListaItem> hallados;
    hallados.reserve(posiciones.size());
    for (qsizetype k : posiciones)
        hallados.append(catalogoCompleto_.at(k));
    if (!hallados.isEmpty()) {
        paginacionServidor = false;
        resultadoLocal_ = true;
        articulosCargados = hallados;
        // Si ya estaban las mismas filas, la propiedad se queda con las suyas.
        filasHalladas_ = articulosCargados.value();
        posicionesHalladas_ = posiciones;
        paginaActual = 1;
        co_return;
    }
    articulosCargados = QList<ArticuloListaItem>{};
    paginacionServidor = false;
    resultadoLocal_ = false;
    totalServidor = 0;
}

QCoro::Task<bool> ListarArticulosController::respaldoOffline_(QString consulta) {
    OfflineCacheRepository* cache = buscarSiExiste<OfflineCacheRepository>();
    if (!cache) co_return false;
    QPointer<ListarArticulosController> yo(this);
    QList<ArticuloListaItem> filas;
    try {
        const QList<Json> guardados = co_await cache->listarArticulosCache();
        if (!yo || cerrado()) co_return true;
        filas.reserve(guardados.size());
        for (const Json& j : guardados)
            filas.append(ApiArticuloService::mapearArticuloJson(j));
        if (!consulta.isEmpty())
            filas = buscador_().filtrarCatalogoPorTexto(filas, consulta, buscarEnDescripcion.value());
    } catch (...) {
        co_return false;
    }
    paginacionServidor = false;
    resultadoLocal_ = true;
    totalServidor = filas.size();
    totalPaginasServidor = 1;
    articulosCargados = filas;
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
    const qsizetype n = qsizetype(ordenLocal_(articulosCargados.value()).size());
    if (n == 0) return 1;
    const int tam = std::max(1, porPagina.value());
    return int((n + tam - 1) / tam);
}

QList<qint64> ListarArticulosController::idEtiquetasFiltroParaApi() const {
    return idEtiquetasFiltro.value();
}

QString ListarArticulosController::ordenEfectivoParaUi() const {
    if (!busqueda.value().trimmed().isEmpty() && orden.value() == QStringLiteral("recien_agregados"))
        return QStringLiteral("relevancia");
    return orden.value();
}

void ListarArticulosController::limpiarSugerenciasBusqueda_() {
    frasesSugeridas = QStringList{};
    productoSugerido = std::nullopt;
    productosSugeridosPorFrase = QMap<QString, ArticuloListaItem>{};
}

void ListarArticulosController::aplicarProductoSugerido(const ArticuloListaItem& articulo) {
    QString texto = articulo.sku.trimmed();
    if (texto.isEmpty()) texto = articulo.nombre.trimmed();
    if (texto.isEmpty()) return;
    busquedaEscrita = texto; // el campo de búsqueda lo sigue con el cursor al final
    limpiarSugerenciasBusqueda_();
    aplicarBusquedaInmediata(texto);
}

void ListarArticulosController::aplicarFraseSugerida(const QString& frase) {
    const QString texto = frase.trimmed();
    if (texto.isEmpty()) return;
    busquedaEscrita = texto;
    limpiarSugerenciasBusqueda_();
    aplicarBusquedaInmediata(texto);
}

void ListarArticulosController::aplicarBusquedaInmediata(const QString& texto) {
    temporizadorSugerencias_.stop();
    limpiarSugerenciasBusqueda_();
    busqueda = texto;
    busquedaEscrita = texto;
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
    if (!busqueda.value().trimmed().isEmpty())
        lanzar(cargarPaginaCatalogo(), QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
}

void ListarArticulosController::limpiarFiltros() {
    temporizadorSugerencias_.stop();
    limpiarSugerenciasBusqueda_();
    busqueda = QString();
    busquedaEscrita = QString();
    resultadoLocal_ = false;
    filtroEstado = kTodos;
    filtroPrecio = kTodos;
    filtroDepartamento = kTodos;
    idEtiquetasFiltro = QList<qint64>{};
    orden = QStringLiteral("recien_agregados");
    paginaActual = 1;
    lanzar(cargarPaginaCatalogo(), QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
}

// ---------------------------------------------------------------------------------------
// Filtro y orden en el equipo

QList<ArticuloListaItem> ListarArticulosController::articulosFiltrados() const {
    if (modoServidor()) return articulosCargados.value();
    const QList<ArticuloListaItem> cargados = articulosCargados.value();
    QList<ArticuloListaItem> salida;
    const std::vector<qsizetype> orden = ordenLocal_(cargados);
    salida.reserve(qsizetype(orden.size()));
    for (qsizetype i : orden)
        salida.append(cargados.at(i));
    return salida;
}

std::vector<qsizetype>
ListarArticulosController::ordenLocal_(const QList<ArticuloListaItem>& cargados) const {
    const QString q = BusquedaArticulosService::normalizarTexto(busqueda.value());
    QStringList tokens;
    QList<QStringList> grupos;
    if (!q.isEmpty()) {
        tokens = BusquedaArticulosService::tokenizarTexto(q);
        if (auto* b = buscarSiExiste<BusquedaArticulosService>()) grupos = b->expandirTokens(tokens);
    }

    const QString estado = filtroEstado.value();
    const QString precio = filtroPrecio.value();
    const QString depto = filtroDepartamento.value();
    const bool conEtiquetas = !idEtiquetasFiltro.value().isEmpty();
    // Las mismas filas (no solo iguales) que dejó la búsqueda en el catálogo.
    const bool indexadas = !cargados.isEmpty() && cargados.constData() == filasHalladas_.constData() &&
                           cargados.size() == posicionesHalladas_.size();
    std::vector<qsizetype> quedan;
    for (qsizetype i = 0; i < cargados.size(); ++i) {
        const ArticuloListaItem& a = cargados.at(i);
        if (!cumpleFiltroEstado(a, estado) || !cumpleFiltroPrecio(a, precio) ||
            !cumpleFiltroDepartamento(a, depto))
            continue;
        if (conEtiquetas && !articuloCumpleFiltroEtiquetas_(a)) continue;
        quedan.push_back(i);
    }
    ordenarListaLocal_(cargados, quedan, indexadas, q, !q.isEmpty(), tokens, grupos);
    return quedan;
}

QList<ArticuloListaItem> ListarArticulosController::articulosPagina() const {
    if (modoServidor()) return articulosCargados.value();
    const QList<ArticuloListaItem> cargados = articulosCargados.value();
    const std::vector<qsizetype> orden = ordenLocal_(cargados);
    const qsizetype total = qsizetype(orden.size());
    const qsizetype tam = std::max(1, porPagina.value());
    const qsizetype desde = qsizetype(paginaActual.value() - 1) * tam;
    if (desde < 0 || desde >= total) return {};
    QList<ArticuloListaItem> pagina;
    for (qsizetype k = desde; k < std::min(total, desde + tam); ++k)
        pagina.append(cargados.at(orden[size_t(k)]));
    return pagina;
}

bool ListarArticulosController::articuloCumpleFiltroEtiquetas_(const ArticuloListaItem& articulo) const {
    const QList<qint64> elegidas = idEtiquetasFiltro.value();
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
                                                   const QList<QStringList>& grupos) const {
    const QString o = orden.value();
    const bool porRelevancia =
        hayConsulta && !tokens.isEmpty() &&
        (o == QStringLiteral("relevancia") || o == QStringLiteral("recien_agregados") || resultadoLocal_);
    auto* buscador = buscarSiExiste<BusquedaArticulosService>();
    if (porRelevancia && buscador) {
        // Un puntaje por artículo y no dos por comparación: el orden es el mismo.
        QList<int> puntajes;
        if (indexadas) {
            QList<qsizetype> enIndice;
            enIndice.reserve(qsizetype(lista.size()));
            for (qsizetype i : lista)
                enIndice.append(posicionesHalladas_.at(i));
            puntajes =
                buscador->puntajesRelevancia(indiceCatalogo_, enIndice, consultaNormalizada, tokens, grupos);
        } else {
            QList<ArticuloListaItem> filas;
            filas.reserve(qsizetype(lista.size()));
            for (qsizetype i : lista)
                filas.append(cargados.at(i));
            puntajes = buscador->puntajesRelevancia(filas, consultaNormalizada, tokens, grupos);
        }
        std::vector<qsizetype> pos(lista.size());
        std::iota(pos.begin(), pos.end(), qsizetype(0));
        std::sort(pos.begin(), pos.end(), [&](qsizetype x, qsizetype y) {
            const int px = puntajes.at(x);
            const int py = puntajes.at(y);
            if (px != py) return px > py;
            return compararRecienAgregados(cargados.at(lista[size_t(x)]), cargados.at(lista[size_t(y)])) < 0;
        });
        std::vector<qsizetype> ordenada;
        ordenada.reserve(lista.size());
        for (qsizetype p : pos)
            ordenada.push_back(lista[size_t(p)]);
        lista = std::move(ordenada);
        return;
    }
    std::sort(lista.begin(), lista.end(), [&](qsizetype a, qsizetype b) {
        return compararPorOrden(cargados.at(a), cargados.at(b), o) < 0;
    });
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
                                                       IndiceBusquedaArticulos indice) {
    catalogoCompleto_ = std::move(catalogo);
    indiceCatalogo_ = std::move(indice);
    filasHalladas_.clear();
    posicionesHalladas_.clear();
    notificarActualizacionCatalogoCompatibles_();
}

void ListarArticulosController::notificarActualizacionCatalogoCompatibles_() {
    versionCatalogoCompatibles = versionCatalogoCompatibles.value() + 1;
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
    QPointer<ListarArticulosController> yo(this);
    QList<qint64> ids;
    bool fallo = false;
    try {
        ids = co_await api_().obtenerRelacionados(id);
    } catch (...) {
        fallo = true;
    }
    if (!yo || cerrado()) co_return;
    // Lo que llega tarde se guarda, pero solo se muestra si sigue elegido el mismo.
    if (!fallo) cacheRelacionados_.insert(id, ids);
    if (idArticuloSeleccionado.value() == id) idsRelacionadosSeleccionado = fallo ? QList<qint64>{} : ids;
}

QCoro::Task<QList<qint64>> ListarArticulosController::obtenerRelacionadosParaArticulo(qint64 idArticulo) {
    if (const auto it = cacheRelacionados_.constFind(idArticulo); it != cacheRelacionados_.constEnd()) {
        QList<qint64> copia = *it;
        co_return copia;
    }
    QPointer<ListarArticulosController> yo(this);
    QList<qint64> ids = co_await api_().obtenerRelacionados(idArticulo);
    if (yo && !cerrado()) cacheRelacionados_.insert(idArticulo, ids);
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
    QString mensajeFallo;
    try {
        const ArticuloListaItem leido = co_await api_().obtenerArticuloPorId(articulo.idArticulo);
        co_return leido.descripcion.value_or(QString()).trimmed();
    } catch (const ErrorHttp& e) {
        if (e.estadoHttp() == 404) co_return QString();
        mensajeFallo = e.mensaje().trimmed();
    } catch (...) {
    }
    if (mensajeFallo.isEmpty()) mensajeFallo = QStringLiteral(u"No se pudo cargar la descripción");
    AppSnackbar::banner(QStringLiteral(u"Artículos"), mensajeFallo);
    co_return QString();
}

} // namespace nuvra
