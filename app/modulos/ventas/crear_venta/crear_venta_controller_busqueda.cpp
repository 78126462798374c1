// La búsqueda de artículos del editor de ventas: el catálogo propio, los resultados bajo el
// buscador, Enter, Esc, el escaneo, el alta desde una búsqueda sin resultados y la tira de
// compatibles tras agregar.
#include "core/escaner/codigo_escaneado.h"
#include "core/escaner/entrada_lector_teclado.h"
#include "core/offline/error_red_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/alcance.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/misma_lista.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "modulos/articulos/dialogos_resultado_escaneo.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/services/resolver_escaneo_articulo.h"
#include "modulos/ventas/crear_venta/crear_venta_busqueda_cache.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "services/api_articulo_service.h"
#include "services/api_kit_service.h"
#include "services/capacidades_service.h"

#include <QDebug>
#include <exception>

namespace nuvra {

namespace {

// El aviso de un artículo recién puesto en la venta: abajo, dos segundos.
void avisarArticuloAgregadoVenta(const ArticuloListaItem& articulo) {
    AppSnackbar::banner(QStringLiteral(u"Artículo"), articulo.nombre + QStringLiteral(" agregado a la venta"),
                        opcionesBannerAbajo(std::chrono::milliseconds(2000)));
}

} // namespace

CrearVentaController::~CrearVentaController() {
    // El catálogo entero y su índice se sueltan en otro hilo: liberarlos tarda decenas de
    // milisegundos a cientos de miles de artículos.
    struct Catalogo {
        QList<ArticuloListaItem> lista;
        std::unique_ptr<CacheBusquedaVenta> busqueda;
    };
    soltarEnSegundoPlano(Catalogo{sacarDePropiedad(catalogo), std::move(cacheBusqueda_)});
}

const BusquedaArticulosService& CrearVentaController::busquedaArticulos_() {
    if (auto* compartido = buscarSiExiste<BusquedaArticulosService>()) return *compartido;
    if (!busquedaPropia_) busquedaPropia_ = std::make_unique<BusquedaArticulosService>();
    return *busquedaPropia_;
}

// --- Catálogo ---

QCoro::Task<> CrearVentaController::cargarCatalogo() {
    cargando = true;
    bool respondioCache = false;
    const auto leido = co_await intentar(leerCatalogoDelServidor_());
    if (!leido) {
        // Solo la falta de red se contesta con el catálogo guardado; un catálogo guardado
        // vacío deja pasar la falla tal cual.
        QList<ArticuloListaItem> offline;
        if (esErrorDeRedOffline(leido.fallo())) {
            auto guardados = catalogoGuardadoEnEquipo_();
            offline = co_await std::move(guardados);
        }
        if (!offline.isEmpty()) {
            catalogo = std::move(offline);
            respondioCache = true;
            auto indice = prepararIndiceBusqueda_();
            co_await std::move(indice);
        }
    } else {
        // Sin la lista de kits la venta sigue, sin kits.
        auto leidos = co_await intentar(leerKits_());
        kits = std::move(leidos).valorO(QList<KitVenta>{});
    }
    if (!leido && !respondioCache)
        avisarFallo(leido, {.siNo = QStringLiteral("No se pudieron cargar articulos"),
                            .texto = TextoDeFallo::usuario});
    cargando = false;
    anunciar_(GrupoRedibujo::buscador);
}

QCoro::Task<> CrearVentaController::leerCatalogoDelServidor_() {
    auto lectura = buscar<ApiArticuloService>().obtenerArticulos();
    QList<ArticuloListaItem> lista = co_await std::move(lectura);
    catalogo = std::move(lista);
    auto indice = prepararIndiceBusqueda_();
    co_await std::move(indice);
}

QCoro::Task<QList<KitVenta>> CrearVentaController::leerKits_() {
    auto lectura = buscar<ApiKitService>().listar();
    co_return co_await std::move(lectura);
}

QCoro::Task<QList<ArticuloListaItem>> CrearVentaController::catalogoGuardadoEnEquipo_() {
    auto* cache = buscarSiExiste<OfflineCacheRepository>();
    if (!cache) co_return QList<ArticuloListaItem>{};
    // Una copia ilegible es como no tenerla.
    auto tareaGuardados = cache->listarArticulosGuardados();
    auto guardados = co_await intentar(tareaGuardados);
    co_return std::move(guardados).valorO(QList<ArticuloListaItem>{});
}

// --- Resultados ---

namespace {
// Hasta este tamaño el índice se prepara al buscar, en la ventana, dentro de un cuadro; uno
// más grande (cientos de miles de artículos tardan segundos) se prepara en otro hilo.
constexpr qsizetype kArticulosIndiceEnVentana = 1000;
} // namespace

QCoro::Task<> CrearVentaController::prepararIndiceBusqueda_() {
    if (!cacheBusqueda_) cacheBusqueda_ = std::make_unique<CacheBusquedaVenta>();
    const QList<ArticuloListaItem> lista = catalogo.value();
    if (lista.size() <= kArticulosIndiceEnVentana || mismosDatos(cacheBusqueda_->catalogo, lista) ||
        mismosDatos(cacheBusqueda_->preparando, lista)) {
        co_return;
    }
    cacheBusqueda_->preparando = lista;
    auto preparar = [lista] { return BusquedaArticulosService::prepararIndice(lista); };
    auto tarea = enSegundoPlano(std::move(preparar));
    IndiceBusquedaArticulos indice = co_await std::move(tarea);
    if (!cacheBusqueda_ || !mismosDatos(cacheBusqueda_->preparando, lista)) co_return;
    auto& c = *cacheBusqueda_;
    c.preparando = QList<ArticuloListaItem>{};
    if (!mismosDatos(catalogo.value(), lista)) co_return;
    c.catalogo = lista;
    c.indice.emplace(std::move(indice));
    c.texto.reset();
    anunciar_(GrupoRedibujo::buscador);
}

const PosicionesBusquedaVenta& CrearVentaController::posicionesBusqueda_(const QString& texto) {
    if (!cacheBusqueda_) cacheBusqueda_ = std::make_unique<CacheBusquedaVenta>();
    auto& c = *cacheBusqueda_;
    const QList<ArticuloListaItem>& lista = catalogo.value();
    const QList<KitVenta>& listaKits = kits.value();
    bool mismoCatalogo = mismosDatos(c.catalogo, lista);
    const bool mismosKits = mismosDatos(c.kits, listaKits);
    if (!mismoCatalogo && lista.size() > kArticulosIndiceEnVentana) {
        // El índice del catálogo nuevo se prepara en otro hilo; mientras tanto se busca en el
        // anterior (un artículo agregado o cambiado en la venta), o en nada si no hubo otro.
        lanzar(prepararIndiceBusqueda_(), QStringLiteral("CrearVenta.indiceBusqueda"));
        if (c.indice) {
            mismoCatalogo = true;
        } else {
            c.texto.reset();
            c.posiciones = {};
            return c.posiciones;
        }
    }
    if (c.texto && *c.texto == texto && mismoCatalogo && mismosKits) return c.posiciones;
    if (!mismoCatalogo) {
        c.catalogo = lista;
        c.indice.reset();
    }
    c.kits = listaKits;
    c.texto = texto;
    if (texto.trimmed().isEmpty()) {
        c.posiciones = {};
        return c.posiciones;
    }
    // El índice se prepara una vez por catálogo; cada tecla después solo consulta.
    if (!c.indice) c.indice = BusquedaArticulosService::prepararIndice(c.catalogo);
    c.posiciones = posicionesResultadosBusquedaVenta(*c.indice, busquedaArticulos_(), texto, c.kits);
    return c.posiciones;
}

QList<ResultadoBusquedaVenta> CrearVentaController::resultadosBusqueda(qsizetype limite) {
    const PosicionesBusquedaVenta& p = posicionesBusqueda_(busqueda_->texto());
    return materializarResultadosBusquedaVenta(p, cacheBusqueda_->catalogo, cacheBusqueda_->kits, limite);
}

qsizetype CrearVentaController::cantidadResultadosBusqueda() {
    return posicionesBusqueda_(busqueda_->texto()).size();
}

// --- Agregar ---

bool CrearVentaController::rechazarAgregadoEnCobro_(const ArticuloListaItem& articulo) {
    if (!cobrando.value()) return false;
    // Lo que llegue mientras se cobra (un Enter en el buscador, un escaneo resuelto tarde) no
    // entra a una venta que ya se registra ni se queda para la siguiente: se dice.
    AppSnackbar::banner(QStringLiteral("Ventas"),
                        QStringLiteral(u"No se agregó ") + articulo.nombre + QStringLiteral(u": la venta se está cobrando."));
    return true;
}

void CrearVentaController::agregarArticuloConCantidad(const ArticuloListaItem& articulo, double cantidad,
                                                      OpcionesAgregarArticuloVenta opciones) {
    if (rechazarAgregadoEnCobro_(articulo)) return;
    liberarIvaCongeladoPorEdicionLineas_();
    lineasService().agregarArticuloConCantidad(articulo, cantidad, opciones.precioUnitarioPersonalizado,
                                               opciones.textoPersonalizado);
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::lineas | GrupoRedibujo::totales);
    if (opciones.sugerirCompatibles)
        lanzar(actualizarCompatiblesPostAdd_(articulo), QStringLiteral("CrearVenta.compatibles"));
}

void CrearVentaController::agregarArticulo(const ArticuloListaItem& articulo) {
    agregarArticuloConCantidad(articulo, 1);
}

void CrearVentaController::agregarArticuloDesdeBusqueda(const ArticuloListaItem& articulo) {
    // Lo escrito en el buscador se queda si no se agregó.
    if (rechazarAgregadoEnCobro_(articulo)) return;
    agregarArticulo(articulo);
    busqueda_->ponerTexto({});
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::buscador);
}

QCoro::Task<> CrearVentaController::agregarDesdeBusqueda(ResultadoBusquedaVenta resultado) {
    if (resultado.tipo == TipoResultadoBusquedaVenta::articulo) {
        if (resultado.articulo) agregarArticuloDesdeBusqueda(*resultado.articulo);
        co_return;
    }
    if (!resultado.kit || !resultado.kit->idKit) co_return;
    busqueda_->ponerTexto({});
    anunciar_(GrupoRedibujo::buscador);
    auto aplicar = aplicarKit(*resultado.kit->idKit);
    co_await std::move(aplicar);
}

QCoro::Task<> CrearVentaController::agregarConEnter() {
    const QString texto = busqueda_->texto().trimmed();
    if (!texto.isEmpty()) {
        if (cantidadResultadosBusqueda() == 1) {
            auto agregar = agregarDesdeBusqueda(resultadosBusqueda(1).first());
            co_await std::move(agregar);
        } else {
            // Con cero o varios renglones decide el código: un código de barras o un SKU
            // exacto se agrega aunque el texto muestre varios.
            auto escaneo = procesarEscaneo(texto);
            co_await std::move(escaneo);
        }
    }
    Q_EMIT focoBusquedaPedido();
}

void CrearVentaController::limpiarBusquedaConTecla() {
    if (!busqueda_->texto().isEmpty()) {
        busqueda_->ponerTexto({});
        anunciar_(GrupoRedibujo::buscador);
    }
    Q_EMIT focoBusquedaPedido();
}

void CrearVentaController::aplicarBusquedaEscaneada(const QString& codigo) {
    const QString texto = codigo.trimmed();
    if (texto.isEmpty()) return;
    busqueda_->ponerTexto(texto);
    anunciar_(GrupoRedibujo::buscador);
}

void CrearVentaController::agregarEscaneado_(const ArticuloListaItem& articulo) {
    if (rechazarAgregadoEnCobro_(articulo)) return;
    agregarArticuloDesdeBusqueda(articulo);
    avisarArticuloAgregadoVenta(articulo);
}

void CrearVentaController::recibirEscaneo(const QString& codigo) {
    const QString texto = codigo.trimmed();
    if (texto.isEmpty() || cerrado()) return;
    escaneosEnEspera_ << texto;
    if (!atendiendoEscaneos_) lanzar(atenderEscaneos_(), QStringLiteral("CrearVenta.escaneo"));
}

QCoro::Task<> CrearVentaController::atenderEscaneos_() {
    const BanderaOcupado atendiendo(atendiendoEscaneos_);
    // Uno a la vez: el segundo código espera la respuesta (o el diálogo) del primero.
    while (!escaneosEnEspera_.isEmpty()) {
        ignorarFallo(co_await intentar(atenderEscaneo_(escaneosEnEspera_.takeFirst())),
                     "cada lectura avisa lo suyo; la que falla no detiene a las que esperan");
    }
}

QCoro::Task<> CrearVentaController::atenderEscaneo_(QString codigo) {
    if (cobrando.value()) {
        AppSnackbar::banner(QStringLiteral("Lector de códigos"), EntradaLectorTeclado::textoCobrando(codigo));
        co_return;
    }
    // Como con Enter: un código que el catálogo del editor encuentra en un solo renglón se
    // agrega sin preguntar al servidor; con cero o varios decide el código.
    if (posicionesBusqueda_(codigo).size() == 1) {
        const QList<ResultadoBusquedaVenta> unico = materializarResultadosBusquedaVenta(
            cacheBusqueda_->posiciones, cacheBusqueda_->catalogo, cacheBusqueda_->kits, 1);
        if (!unico.isEmpty()) {
            auto agregar = agregarDesdeBusqueda(unico.first());
            co_await std::move(agregar);
            co_return;
        }
    }
    auto escaneo = procesarEscaneo(codigo);
    co_await std::move(escaneo);
}

void CrearVentaController::ponerEnCatalogo_(const ArticuloListaItem& articulo) {
    QList<ArticuloListaItem> lista = catalogo.value();
    bool reemplazado = false;
    for (ArticuloListaItem& a : lista) {
        if (a.idArticulo != articulo.idArticulo) continue;
        a = articulo;
        reemplazado = true;
        break;
    }
    if (!reemplazado) lista.push_back(articulo);
    catalogo = std::move(lista);
}

// El formulario de alta del módulo de artículos, por su enlace. Sin derecho de alta avisa y
// no abre nada; sin el diálogo del formulario se abre su ruta, que no devuelve el artículo.
QCoro::Task<std::optional<ArticuloListaItem>>
CrearVentaController::abrirAltaArticulo_(std::optional<QString> textoBusqueda,
                                         std::optional<QString> codigoEscaneado) {
    auto* capacidades = buscarSiExiste<CapacidadesService>();
    if (!capacidades || !capacidades->capacidades.value().puedeAgregarArticulo()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"),
                            QStringLiteral(u"No tienes permiso para alta o edición de artículos."));
        co_return std::nullopt;
    }
    const EnlacesArticulos& enlaces = EnlacesArticulos::actuales();
    std::optional<PrellenadoAltaEscaneo> prellenado;
    if (codigoEscaneado) prellenado = CodigoEscaneado::prellenadoAlta(*codigoEscaneado);
    if (textoBusqueda && enlaces.mostrarAgregarArticuloDesdeTexto) {
        auto dialogo = enlaces.mostrarAgregarArticuloDesdeTexto(*textoBusqueda);
        co_return co_await std::move(dialogo);
    }
    if (!textoBusqueda && enlaces.mostrarAgregarArticuloDialog) {
        auto dialogo = enlaces.mostrarAgregarArticuloDialog(prellenado);
        co_return co_await std::move(dialogo);
    }
    if (auto* nav = Navegador::actual()) {
        const QVariant argumentos = prellenado ? QVariant(prellenado->toArguments()) : QVariant();
        auto pagina = nav->irAYEsperar(QStringLiteral("/agregar-articulo"), argumentos);
        co_await std::move(pagina);
    }
    co_return std::nullopt;
}

QCoro::Task<> CrearVentaController::procesarEscaneo(QString codigo) {
    codigo = codigo.trimmed();
    if (codigo.isEmpty()) co_return;
    std::optional<QList<ArticuloListaItem>> local;
    if (!catalogo.value().isEmpty()) local = catalogo.value();
    auto resuelto = co_await intentar(resolverEscaneo_(codigo, local));
    if (!resuelto) {
        const auto* e = resuelto.falloDe<std::exception>();
        qDebug().noquote() << QStringLiteral("CrearVenta.procesarEscaneo: ") +
                                  (e ? QString::fromUtf8(e->what()) : QStringLiteral("error desconocido"));
        aplicarBusquedaEscaneada(codigo);
        co_return;
    }
    const ResultadoEscaneoArticulo resultado = std::move(resuelto).valor();
    if (resultado.sinResultados()) {
        auto pregunta = DialogosResultadoEscaneo::confirmarAlta(codigo, true);
        const bool alta = co_await std::move(pregunta);
        std::optional<ArticuloListaItem> nuevo;
        if (alta) {
            auto formulario = abrirAltaArticulo_(std::nullopt, codigo);
            nuevo = co_await std::move(formulario);
        }
        if (!nuevo) {
            // El código que nadie tiene no se queda en el buscador: lo siguiente que se
            // escanee o teclee empieza de cero, no pegado a él.
            if (busqueda_->texto().trimmed() == codigo) {
                busqueda_->ponerTexto({});
                anunciar_(GrupoRedibujo::buscador);
            }
            co_return;
        }
        ponerEnCatalogo_(*nuevo);
        agregarEscaneado_(*nuevo);
        co_return;
    }
    if (resultado.esExactoUnico()) {
        agregarEscaneado_(resultado.articulos.first());
        co_return;
    }
    auto eleccion = DialogosResultadoEscaneo::elegir(resultado.articulos);
    const std::optional<ArticuloListaItem> elegido = co_await std::move(eleccion);
    if (!elegido) co_return;
    agregarEscaneado_(*elegido);
}

QCoro::Task<ResultadoEscaneoArticulo>
CrearVentaController::resolverEscaneo_(QString codigo, std::optional<QList<ArticuloListaItem>> local) {
    ResolverEscaneoArticulo resolver;
    auto resolucion = resolver.resolver(codigo, local);
    co_return co_await std::move(resolucion);
}

QCoro::Task<> CrearVentaController::crearArticuloDesdeBusqueda() {
    const QString texto = busqueda_->texto().trimmed();
    if (texto.isEmpty()) co_return;
    auto formulario = abrirAltaArticulo_(texto, std::nullopt);
    const std::optional<ArticuloListaItem> nuevo = co_await std::move(formulario);
    if (!nuevo) co_return;
    ponerEnCatalogo_(*nuevo);
    agregarEscaneado_(*nuevo);
}

// --- Compatibles ---

QCoro::Task<> CrearVentaController::actualizarCompatiblesPostAdd_(ArticuloListaItem articulo) {
    articuloCompatiblesPostAdd = articulo;
    idsCompatiblesPostAdd = QList<qint64>{};
    // Sin los relacionados, la tira queda sin ellos.
    auto lectura = relacionadosDe_(articulo.idArticulo);
    auto leidos = co_await intentar(lectura);
    const QList<qint64> relacionados = std::move(leidos).valorO(QList<qint64>{});
    // Otro artículo agregado mientras tanto ya es el ancla: estos relacionados no son suyos.
    const auto ancla = articuloCompatiblesPostAdd.value();
    if (!ancla || ancla->idArticulo != articulo.idArticulo) co_return;
    idsCompatiblesPostAdd = relacionados;
    anunciar_(GrupoRedibujo::compatibles);
}

QCoro::Task<QList<qint64>> CrearVentaController::relacionadosDe_(qint64 idArticulo) {
    auto lectura = buscar<ApiArticuloService>().obtenerRelacionados(idArticulo);
    co_return co_await std::move(lectura);
}

QSet<qint64> CrearVentaController::idsArticulosEnLineas() {
    QSet<qint64> ids;
    for (const VentaLinea& l : lineas().value())
        if (l.idArticulo) ids.insert(*l.idArticulo);
    return ids;
}

bool CrearVentaController::tieneCompatiblesPostAdd() const {
    const auto ancla = articuloCompatiblesPostAdd.value();
    if (!ancla) return false;
    const auto& motor = EnlacesArticulos::actuales().calcularCompatiblesAgrupados;
    // Sin el motor de compatibles no hay nada que ofrecer.
    if (!motor) return false;
    auto* yo = const_cast<CrearVentaController*>(this);
    const QSet<qint64> enLineas = yo->idsArticulosEnLineas();
    const QList<qint64> excluir(enLineas.cbegin(), enLineas.cend());
    return !motor(*ancla, catalogo.value(), excluir, idsCompatiblesPostAdd.value()).isEmpty();
}

void CrearVentaController::ocultarCompatiblesPostAdd() {
    articuloCompatiblesPostAdd = std::nullopt;
    idsCompatiblesPostAdd = QList<qint64>{};
    anunciar_(GrupoRedibujo::compatibles);
}

void CrearVentaController::alCambiarBusqueda_() {
    if (debeOcultarCompatiblesAlBuscar(busqueda_->texto(), articuloCompatiblesPostAdd.value().has_value()))
        ocultarCompatiblesPostAdd();
    anunciar_(GrupoRedibujo::buscador);
}

} // namespace nuvra
