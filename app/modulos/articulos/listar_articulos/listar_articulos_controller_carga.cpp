#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

// La carga de páginas de la lista: del servidor, del catálogo completo en el equipo y del
// respaldo sin red; la paginación y los artículos por página.

#include "core/escaner/codigo_escaneado.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/offline_cache_repository.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/misma_lista.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "models/departamento.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"
#include "modulos/articulos/dialogos_resultado_escaneo.h"
#include "modulos/articulos/etiqueta_rapida_helper.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller_piezas.h"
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

using namespace lista_articulos_interno;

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
    if (recargaPendiente_) {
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
    auto carga = leerYPonerPagina_(permitirAjuste, consulta);
    const auto puesta = co_await intentar(carga);
    if (puesta || empresa != generacionEmpresa_) co_return;
    const ErrorHttp* fallo = puesta.falloDe<ErrorHttp>();
    if (!fallo) {
        avisarFallo(puesta,
                    {.siNo = QStringLiteral("No se pudieron cargar artículos"), .texto = TextoDeFallo::fijo});
        co_return;
    }
    auto tarea = respaldoOffline_(consulta);
    if (co_await std::move(tarea)) co_return;
    qDebug().noquote() << QStringLiteral("cargarPaginaCatalogo: ") + mensajeDesdeDio(*fallo);
    avisarFallo(puesta, {.texto = TextoDeFallo::usuario});
}

QCoro::Task<> ListarArticulosController::leerYPonerPagina_(bool permitirAjuste, QString consulta) {
    const quint64 empresa = generacionEmpresa_;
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
    if (empresa != generacionEmpresa_) co_return;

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
        auto busquedaLocal = busquedaEnCliente_(consulta);
        std::optional<HalladosEnCatalogo> hallados = co_await std::move(busquedaLocal);
        if (empresa != generacionEmpresa_ || !hallados) co_return;
        ponerPaginaServidor();
        ponerHallados_(std::move(*hallados));
        co_return;
    }
    ponerPaginaServidor();
    articulos = pagina.items;
    if (permitirAjuste && pagina.totalPaginas > 0 && paginaActual.value() > pagina.totalPaginas) {
        paginaActual = int(pagina.totalPaginas);
        auto otra = cargarPagina_(false);
        co_await std::move(otra);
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
    // Lo que aún se puntúe de la búsqueda anterior no la hace esperar por el índice.
    cortarPuntuacionHallados_();
    // Con un filtro puesto, la página no es la primera de todo lo hallado: se puntúa todo allá.
    const bool conFiltros = filtroEstado.value() != kTodos || filtroPrecio.value() != kTodos ||
                            filtroDepartamento.value().trimmed() != kTodos ||
                            !etiquetasFiltroAplicadas.value().isEmpty();
    // La primera página por relevancia también se ordena allá: la ventana solo la lee.
    // Solo se puntúa lo que puede llegar a ella; lo demás, fuera de la ventana en cuanto se pone.
    auto buscar = [b = buscador.get(), indice = indiceCatalogo_, consulta, descripcion = buscarEnDescripcion.value(),
                   rangos = rangosRecientes_, cuantos = qsizetype(std::max(1, porPagina.value())), conFiltros] {
        const bool deEsteCatalogo = rangos && qsizetype(rangos->size()) == indice.size();
        const std::vector<quint32>* deEste = deEsteCatalogo ? rangos.get() : nullptr;
        auto [posiciones, puntajes, primeros] = b->coincidentesConPrimeros(indice, consulta, descripcion, deEste, cuantos);
        if (conFiltros && puntajes.size() != posiciones.size())
            puntajes = b->puntajesDeConsulta(indice, posiciones, consulta);
        if (primeros.empty()) primeros = primerosPorRelevancia_(posiciones, puntajes, deEste, cuantos);
        return std::tuple{std::move(posiciones), std::move(puntajes), std::move(primeros)};
    };
    auto tarea = enSegundoPlano(std::move(buscar));
    auto [posiciones, puntajes, primeros] = co_await std::move(tarea);
    if (empresa != generacionEmpresa_) co_return std::nullopt;
    // Una tecla más nueva ya pidió su búsqueda: esta no se pone.
    if (recargaPendiente_) co_return std::nullopt;
    // El catálogo cambió mientras (otra descarga): lo hallado era del anterior.
    if (!mismosDatos(r.catalogo, catalogoCompleto_)) co_return std::nullopt;
    r.posiciones = std::move(posiciones);
    r.consulta = consulta;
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
        consultaHallados_ = hallados.consulta;
        primerosHallados_ = std::move(hallados.primeros);
        articulos = catalogoCompleto_;
        // Con la misma lista la propiedad no avisa; lo que muestra sí cambió.
        if (mismaLista && otrasPosiciones) generacionHallados_ = generacionHallados_.value() + 1;
        paginaActual = 1;
        // Los demás puntajes, listos para cuando se filtre o se pase de página.
        empezarPuntuacionHallados_();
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
    // Si no se pudo leer o filtrar lo guardado, no hay respaldo que mostrar.
    auto lectura = cache->listarArticulosGuardados();
    auto leidas = co_await intentar(lectura);
    if (!leidas) co_return false;
    QList<ArticuloListaItem> filas = std::move(leidas).valor();
    if (empresa != generacionEmpresa_) {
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
        auto halladas = co_await intentar(tarea);
        if (!halladas) co_return false;
        filas = std::move(halladas).valor();
        if (empresa != generacionEmpresa_) co_return true;
    }
    paginacionServidor = false;
    listaLocalActiva_ = true;
    totalRegistros = filas.size();
    totalPaginasServidor = 1;
    // La lista que había puede ser el catálogo guardado entero de un respaldo anterior.
    QList<ArticuloListaItem> anterior = articulos.value();
    // Con dos listas del mismo tamaño la propiedad las compararía renglón por renglón en la
    // ventana (y, iguales, se quedaría la anterior y la recién leída moriría aquí): se vacía
    // antes, y la nueva se pone sin comparar.
    if (!anterior.isEmpty() && anterior.size() == filas.size() && !mismosDatos(anterior, filas))
        articulos = QList<ArticuloListaItem>{};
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
    if (esperarPuntajes_(paginaPidePuntajes_(paginaActual.value() + 1), [this] { paginaSiguiente(); })) return;
    if (paginaActual.value() >= totalPaginas()) return;
    paginaActual = paginaActual.value() + 1;
    if (modoServidor())
        lanzar(cargarPaginaCatalogo(), QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
}

void ListarArticulosController::paginaAnterior() {
    if (esperarPuntajes_(paginaPidePuntajes_(paginaActual.value() - 1), [this] { paginaAnterior(); })) return;
    if (paginaActual.value() <= 1) return;
    paginaActual = paginaActual.value() - 1;
    if (modoServidor())
        lanzar(cargarPaginaCatalogo(), QStringLiteral("ListarArticulosController.cargarPaginaCatalogo"));
}

namespace {
// Puntuar unos cientos cuesta mucho menos que un cuadro: eso se hace al leer la página.
constexpr qsizetype kHalladosQuePuntuaLaVentana = 512;
// Lo que se puntúa fuera de la ventana va por tramos de este tamaño: entre uno y otro, una
// búsqueda nueva la corta y toma el índice sin esperar a que se puntúe todo lo anterior.
constexpr qsizetype kTramoPuntuacion = 4096;
} // namespace

bool ListarArticulosController::puntuarFueraDeLaVentana_() const {
    return !modoServidor() && filasSonHalladas_(articulos.value()) && puntajesPendientes_() &&
           posicionesHalladas_.size() > kHalladosQuePuntuaLaVentana;
}

bool ListarArticulosController::paginaPidePuntajes_(int pagina) const {
    return puntuarFueraDeLaVentana_() &&
           qsizetype(pagina) * std::max(1, porPagina.value()) > qsizetype(primerosHallados_.size());
}

bool ListarArticulosController::esperarPuntajes_(bool pidePuntajes, std::function<void()> cambio) {
    // Lo que llega tras otro que espera, espera también: aplicarlo antes lo dejaría debajo.
    if (trasPuntuar_.empty() && !(pidePuntajes && puntuarFueraDeLaVentana_())) return false;
    trasPuntuar_.push_back(std::move(cambio));
    if (!puntuandoHallados_)
        lanzar(puntuarHallados_(), QStringLiteral("ListarArticulosController.puntuarHallados"));
    return true;
}

void ListarArticulosController::empezarPuntuacionHallados_() {
    if (puntuandoHallados_ || !puntuarFueraDeLaVentana_()) return;
    lanzar(puntuarHallados_(), QStringLiteral("ListarArticulosController.puntuarHallados"));
}

void ListarArticulosController::cortarPuntuacionHallados_() {
    if (cortePuntuacion_) cortePuntuacion_->store(true);
}

QCoro::Task<> ListarArticulosController::puntuarHallados_() {
    puntuandoHallados_ = true;
    while (puntuarFueraDeLaVentana_()) {
        // Puntuar todo lo hallado crece con ello: fuera de la ventana, con un buscador suelto.
        // Lo que llegue se pone solo si lo hallado sigue siendo lo mismo.
        const QList<qsizetype> posiciones = posicionesHalladas_;
        const QString consulta = consultaHallados_;
        auto corte = std::make_shared<std::atomic_bool>(false);
        cortePuntuacion_ = corte;
        std::shared_ptr<const BusquedaArticulosService> buscador = buscador_().copiaParaOtroHilo();
        auto puntuar = [buscador, indice = indiceCatalogo_, posiciones, consulta, corte] {
            // Cada artículo se puntúa solo: por tramos salen los mismos puntajes. Dentro de un
            // tramo el corte también se ve, a los pocos artículos.
            QList<int> puntajes;
            puntajes.reserve(posiciones.size());
            for (qsizetype desde = 0; desde < posiciones.size(); desde += kTramoPuntuacion) {
                if (corte->load()) return QList<int>{};
                const qsizetype cuantos = std::min(kTramoPuntuacion, posiciones.size() - desde);
                const QList<int> tramo =
                    buscador->puntajesDeConsulta(indice, posiciones.sliced(desde, cuantos), consulta, *corte);
                if (tramo.size() != cuantos) return QList<int>{};
                puntajes.append(tramo);
            }
            return puntajes;
        };
        auto tarea = enSegundoPlano(std::move(puntuar));
        QList<int> puntajes = co_await std::move(tarea);
        const bool mismos = mismosDatos(posiciones, posicionesHalladas_) && consulta == consultaHallados_;
        if (mismos && puntajes.size() == posicionesHalladas_.size()) {
            puntajesHallados_ = std::move(puntajes);
            continue;
        }
        // Cortada por una búsqueda nueva sin nada en espera: lo hallado que traiga se puntúa
        // al ponerse. Con algo en espera se vuelve a puntuar lo que haya entonces.
        if (mismos && (!corte->load() || trasPuntuar_.empty())) break;
    }
    cortePuntuacion_.reset();
    puntuandoHallados_ = false;
    // Juntos y en orden: la pantalla dibuja una vez, ya con el último.
    const std::vector<std::function<void()>> cambios = std::exchange(trasPuntuar_, {});
    for (const std::function<void()>& cambio : cambios)
        cambio();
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
    if (esperarPuntajes_(false, [this] { limpiarFiltros(); })) return;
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

} // namespace nuvra
