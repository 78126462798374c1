/*
 * Each action here runs on a single article row, mostly as a coroutine that reads or changes data
 * through the article service and then updates the observable properties. Related ids pass through
 * one cache, shared by the side panel and the compatible articles view, and a company generation
 * number keeps late replies out of it. Sharing, gallery, compatibles and the article form are
 * opened through callables taken from EnlacesArticulos, which may be empty. A scan chains several
 * of these actions: it ends in a search, in the article's detail or in the creation form. Whatever
 * changes the catalogue finishes by asking for the current page again.
 */
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

// Lo que se hace con un renglón: sus relacionados y su descripción, sus acciones, el escaneo,
// el detalle y el alta.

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
// Relacionados y descripción

void ListarArticulosController::ponerCatalogoCompleto_(QList<ArticuloListaItem> catalogo,
                                                       IndiceBusquedaArticulos indice,
                                                       std::shared_ptr<const std::vector<quint32>> rangos) {
    // Catalogue, index and ranks are replaced together because they are matched by position. The
    // found positions and their scores are dropped for the same reason: position 12 of the old
    // list may be a different article in the new one.
    catalogoCompleto_ = std::move(catalogo);
    indiceCatalogo_ = std::move(indice);
    rangosRecientes_ = std::move(rangos);
    posicionesHalladas_.clear();
    puntajesHallados_.clear();
    primerosHallados_.clear();
    // Goes last, so that whoever reacts to the counter already finds the new catalogue and its
    // index in place.
    notificarActualizacionCatalogoCompatibles_();
}

void ListarArticulosController::notificarActualizacionCatalogoCompatibles_() {
    // Only the change matters, not the number: going from 4 to 5 says that the catalogue is
    // another one without comparing lists.
    versionCatalogo = versionCatalogo.value() + 1;
}

void ListarArticulosController::seleccionarArticuloParaPanel(qint64 idArticulo) {
    // Must be set before launching the load, which takes no argument and reads the chosen id from
    // this property.
    idArticuloSeleccionado = idArticulo;
    lanzar(cargarRelacionadosArticuloSeleccionado(),
           QStringLiteral("ListarArticulosController.cargarRelacionadosArticuloSeleccionado"));
}

QCoro::Task<> ListarArticulosController::cargarRelacionadosArticuloSeleccionado() {
    const std::optional<qint64> elegido = idArticuloSeleccionado.value();
    if (!elegido) {
        // With nothing chosen the panel is emptied, so it doesn't keep the related ids of the
        // previous article.
        idsRelacionadosSeleccionado = QList<qint64>{};
        co_return;
    }
    const qint64 id = *elegido;
    // An empty list in the cache is also a hit: an article known to have no related ones is not
    // asked for again.
    if (const auto it = cacheRelacionados_.constFind(id); it != cacheRelacionados_.constEnd()) {
        idsRelacionadosSeleccionado = *it;
        co_return;
    }
    // The generation is noted before waiting and compared afterwards. If the company changed in
    // between, the reply is neither stored nor shown, since its ids belong to the other company.
    const quint64 empresa = generacionEmpresa_;
    auto lectura = api_().obtenerRelacionados(id);
    auto ids = co_await intentar(lectura);
    if (empresa != generacionEmpresa_) co_return;
    // Lo que llega tarde se guarda, pero solo se muestra si sigue elegido el mismo.
    if (ids) cacheRelacionados_.insert(id, *ids);
    // If 7 is chosen and then 9 while 7 is still loading, the reply for 7 is cached but the panel
    // is left alone. A failed read shows an empty list and is not cached, so choosing the article
    // again repeats the request.
    if (idArticuloSeleccionado.value() == id)
        idsRelacionadosSeleccionado = std::move(ids).valorO(QList<qint64>{});
}

// Uses the same cache as the panel but leaves the chosen article untouched. A failed request is
// not caught here: it reaches whoever awaits the task.
QCoro::Task<QList<qint64>> ListarArticulosController::obtenerRelacionadosParaArticulo(qint64 idArticulo) {
    if (const auto it = cacheRelacionados_.constFind(idArticulo); it != cacheRelacionados_.constEnd()) {
        QList<qint64> copia = *it;
        co_return copia;
    }
    const quint64 empresa = generacionEmpresa_;
    QList<qint64> ids = co_await api_().obtenerRelacionados(idArticulo);
    // After a company change the caller still receives the ids, but they stay out of the cache.
    if (empresa == generacionEmpresa_) cacheRelacionados_.insert(idArticulo, ids);
    co_return ids;
}

void ListarArticulosController::cachearRelacionados(qint64 idArticulo, const QList<qint64>& ids) {
    cacheRelacionados_.insert(idArticulo, ids);
    // The panel does not watch the cache, so it has to be given the new list when it is showing
    // this same article.
    if (idArticuloSeleccionado.value() == idArticulo) idsRelacionadosSeleccionado = ids;
}

// For article 3 going from {4, 5} to {5, 6}, its own entry becomes {5, 6} and those of 4, 5 and 6
// are removed. Both lists are needed: 4 lost the relation and 6 gained it.
void ListarArticulosController::sincronizarRelacionadosTrasGuardar(qint64 idArticulo,
                                                                   const QList<qint64>& idsAnteriores,
                                                                   const QList<qint64>& idsNuevos) {
    cachearRelacionados(idArticulo, idsNuevos);
    // Una relación es de sus dos artículos: los del otro lado se vuelven a pedir.
    for (const QList<qint64>* lista : {&idsAnteriores, &idsNuevos})
        for (qint64 otro : *lista)
            if (otro != idArticulo) cacheRelacionados_.remove(otro);
}

// The article is taken by value because a coroutine can go on after its caller's variable is gone.
// The text the row already carries is preferred, and the server is asked only when that is missing
// or just spaces.
QCoro::Task<QString> ListarArticulosController::cargarDescripcionArticulo(ArticuloListaItem articulo) {
    const QString propia = articulo.descripcion.value_or(QString()).trimmed();
    if (!propia.isEmpty()) co_return propia;
    auto pedido = api_().obtenerArticuloPorId(articulo.idArticulo);
    const auto leido = co_await intentar(pedido);
    if (leido) co_return leido->descripcion.value_or(QString()).trimmed();
    // This is null when the failure is not an HTTP one, so such failures skip the 404 case and are
    // reported below.
    const auto* e = leido.falloDe<ErrorHttp>();
    // Sin artículo no hay descripción que avisar.
    if (e && e->estadoHttp() == 404) co_return QString();
    avisarFallo(leido, {.titulo = QStringLiteral(u"Artículos"),
                        .siNo = QStringLiteral(u"No se pudo cargar la descripción"),
                        .texto = TextoDeFallo::descripcion});
    // The failure has already been shown, so the caller gets an empty text instead of an
    // exception.
    co_return QString();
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
    // False covers both a cancelled dialog and a request that failed; true is returned only once
    // the server has accepted the removal.
    if (!confirmado) co_return false;
    auto peticion = api_().ocultarArticulo(articulo.idArticulo);
    const auto oculto = co_await intentar(peticion);
    if (!oculto) {
        avisarFallo(oculto, {.siNo = QStringLiteral(u"No se pudo eliminar el artículo"),
                             .texto = TextoDeFallo::tecnico});
        co_return false;
    }
    AppSnackbar::banner(QStringLiteral(u"Artículos"), QStringLiteral(u"Artículo eliminado"));
    // Reloads without the loading indicator and then corrects the page number if it went past the
    // end. When another load is running the reload is queued, and this returns without waiting for
    // it.
    co_await recargarPaginaActual();
    co_return true;
}

bool ListarArticulosController::puedeCompartir() const {
    return bool(EnlacesArticulos::actuales().compartirArticulo);
}

QCoro::Task<> ListarArticulosController::compartirArticulo(ArticuloListaItem articulo,
                                                           std::optional<QString> imagenUrl) {
    // The local copy keeps the callable alive for the whole wait, even if the links are replaced
    // meanwhile.
    const auto compartir = EnlacesArticulos::actuales().compartirArticulo;
    if (!compartir) co_return;
    auto tarea = compartir(imagenUrl, articulo, compartirMostrarDescripcion(),
                           compartirMostrarDisponibilidad(), std::nullopt);
    co_await std::move(tarea);
}

void ListarArticulosController::mostrarSelectorCantidadRapida(const ArticuloListaItem& articulo) {
    // Without a registered cart there is nowhere to add the quantity, so the sheet is not opened.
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
    // The view that is opened may call back after this controller has been destroyed; the QPointer
    // is null by then, where a plain this would dangle.
    QPointer<ListarArticulosController> yo(this);
    auto cargar = [yo](qint64 id) -> QCoro::Task<QList<qint64>> {
        // The inner lambda captures nothing and is called on the spot, giving a task that ends
        // with an empty list. The outer one only returns tasks and is not a coroutine, so no
        // coroutine frame depends on its captured pointer.
        if (!yo) return []() -> QCoro::Task<QList<qint64>> { co_return QList<qint64>{}; }();
        return yo->obtenerRelacionadosParaArticulo(id);
    };
    auto alElegir = [](ArticuloListaItem compatible) {
        // The cart is looked up when an article is chosen, not when the view opens, and this
        // callback needs nothing from the controller.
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
    // Checked before the link, so an article without images gets its notice even where no gallery
    // is connected.
    if (urls.isEmpty()) {
        AppSnackbar::banner(QStringLiteral(u"Galería"),
                            QStringLiteral(u"Este artículo no tiene imágenes cargadas"));
        co_return;
    }
    const auto mostrar = EnlacesArticulos::actuales().mostrarGaleria;
    if (!mostrar) co_return;
    QPointer<ListarArticulosController> yo(this);
    // The description is not loaded here: the request starts only if the gallery calls this, and
    // the article is captured by value to be available then.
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
// Escaneo, detalle y alta (en escritorio no hay vibración al escanear)

void ListarArticulosController::fijarContextoVista(QWidget* vista) {
    // May be null. The dialogs opened from here receive this widget as their context, and the
    // creation form uses its window to measure the available width.
    contextoVista_ = vista;
}

bool ListarArticulosController::puedeAgregarArticulo_() const {
    // If the capabilities service is not registered, the answer is no permission.
    if (!registrado<CapacidadesService>()) return false;
    auto* capacidades = buscarSiExiste<CapacidadesService>();
    return capacidades && capacidades->capacidades.value().puedeAgregarArticulo();
}

QCoro::Task<> ListarArticulosController::procesarEscaneo(QString codigo) {
    codigo = codigo.trimmed();
    if (codigo.isEmpty()) co_return;
    ResolverEscaneoArticulo resolver;
    auto tarea = resolver.resolver(codigo);
    auto resuelto = co_await intentar(tarea);
    if (!resuelto) {
        const auto* e = resuelto.falloDe<std::exception>();
        qDebug().noquote() << QStringLiteral("procesarEscaneo: ") +
                                  (e ? QString::fromUtf8(e->what()) : QStringLiteral("error desconocido"));
        // When the code can't be resolved the scan is not lost: it becomes an ordinary text
        // search, which has its own handling of failures and offline data.
        aplicarBusquedaEscaneada(codigo);
        co_return;
    }
    const ResultadoEscaneoArticulo resultado = std::move(*resuelto);
    if (resultado.sinResultados()) {
        // The dialog is told whether the user may create articles, and mostrarAgregarArticulo
        // checks the permission again because it can also be called without a scan.
        auto tarea =
            DialogosResultadoEscaneo::confirmarAlta(codigo, puedeAgregarArticulo_(), contextoVista_.data());
        const bool alta = co_await std::move(tarea);
        if (alta) {
            auto tarea2 = mostrarAgregarArticulo(CodigoEscaneado::prellenadoAlta(codigo));
            co_await std::move(tarea2);
        }
        co_return;
    }
    if (resultado.esExactoUnico()) {
        const ArticuloListaItem articulo = resultado.articulos.first();
        const QString sku = articulo.sku.trimmed();
        // The SKU is searched rather than the scanned code, unless it is blank. The search is
        // launched without waiting, so the detail opens at once and the list behind it is already
        // being narrowed to that article.
        aplicarBusquedaEscaneada(sku.isEmpty() ? codigo : sku);
        auto tarea = abrirDetalleArticulo(articulo);
        co_await std::move(tarea);
        co_return;
    }
    const PartesCodigoEscaneado partes = CodigoEscaneado::partir(codigo);
    // Here the result is neither empty nor a single exact match. The list is searched by the part
    // of the code that found something: the name if the match came by name, otherwise the key. If
    // that part is absent, the whole text is used.
    const std::optional<QString> parte = resultado.via == ViaEscaneo::nombre ? partes.nombre : partes.clave;
    aplicarBusquedaEscaneada(parte.value_or(partes.texto));
}

void ListarArticulosController::aplicarBusquedaEscaneada(const QString& codigo) {
    const QString texto = codigo.trimmed();
    // A blank text leaves the current search as it is instead of clearing it.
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
    // The detail page answers when it closes. An empty QVariant converts to false, so leaving
    // without a result does not reload the list.
    if (cambio.toBool()) co_await recargarPaginaActual();
}

QCoro::Task<>
ListarArticulosController::mostrarAgregarArticulo(std::optional<PrellenadoAltaEscaneo> prellenadoEscaneo) {
    if (!puedeAgregarArticulo_()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"),
                            QStringLiteral(u"No tienes permiso para alta o edición de artículos."));
        co_return;
    }
    QWidget* ventana = contextoVista_ ? contextoVista_->window() : ventanaParaOverlay();
    // Zero stands for having no window to measure, and it leads to the page branch below. With the
    // dialog available, a width of 767 still opens the page and 768 opens the dialog.
    const int ancho = ventana ? anchoVentana(ventana) : 0;
    const auto dialogo = EnlacesArticulos::actuales().mostrarAgregarArticuloDialog;
    // Shared by both branches, so a failure reads the same whether the form was a page or a
    // dialog.
    const auto avisarFalloFormulario = [](const std::exception_ptr& fallo) {
        avisarFallo(fallo, {.titulo = QStringLiteral(u"Artículos"),
                            .siNo = QStringLiteral(u"No se pudo abrir el formulario de artículo"),
                            .texto = TextoDeFallo::tecnico});
    };
    bool recargar = false;
    if (ancho <= 767 || !dialogo) {
        // Sin el diálogo del formulario (o en pantallas angostas) el alta es una página.
        auto* nav = Navegador::actual();
        if (!nav) co_return;
        // Without scanned data the page gets an empty QVariant, not an empty set of arguments.
        const QVariant argumentos =
            prellenadoEscaneo ? QVariant(prellenadoEscaneo->toArguments()) : QVariant();
        const QString ruta = QStringLiteral("/agregar-articulo");
        auto tarea = nav->irAYEsperar(ruta, argumentos);
        const auto guardado = co_await intentar(tarea);
        if (!guardado) {
            avisarFalloFormulario(guardado.fallo());
            co_return;
        }
        recargar = guardado->toBool();
    } else {
        auto tarea = dialogo(prellenadoEscaneo);
        const auto guardado = co_await intentar(tarea);
        if (!guardado) {
            avisarFalloFormulario(guardado.fallo());
            co_return;
        }
        // Two levels are read here: the attempt succeeded, and the dialog returned something. An
        // empty optional means nothing was saved, while the page branch says the same with a false
        // value.
        recargar = guardado->has_value();
    }
    // Both branches meet here, so the list is reloaded once and only after something was saved.
    if (recargar) co_await recargarPaginaActual();
}

} // namespace nuvra
