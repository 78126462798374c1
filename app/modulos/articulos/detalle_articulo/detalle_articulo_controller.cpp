/*
 * Keeps one catalogue item and acts on it through the list controller, the navigator and the
 * sharing links. onInit takes the item from the route arguments and starts reading its related
 * ids; abrirArticuloCompatible later swaps in another item without leaving the screen. The list
 * controller is held by a weak pointer and tested before each use, so its absence turns an action
 * into a no-op or a default. Editing and hiding also require the permission to add articles.
 */
#include "modulos/articulos/detalle_articulo/detalle_articulo_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/app_snackbar.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/articulos_navigation.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/articulo_compartir_service.h"
#include "services/capacidades_service.h"

#include <QVariantList>
#include <QVariantMap>
#include <cmath>

namespace nuvra {

namespace {

const QString kOrigenDetalle = QStringLiteral("DetalleArticulo");

bool puedeAgregarArticulos() {
    auto* s = buscarSiExiste<CapacidadesService>();
    // With no capabilities service registered the answer is no, so editing and hiding are refused
    // rather than allowed.
    return s && s->capacidades.value().puedeAgregarArticulo();
}

} // namespace

double precioFinalParaCompartir(bool conIva, double precio) {
    if (!conIva) return precio;
    // Scaling by 100 makes std::round work on whole cents: 10.55 with tax is 12.238, which becomes
    // 1223.8, then 1224, then 12.24.
    return std::round(precio * 1.16 * 100.0) / 100.0;
}

DetalleArticuloController::DetalleArticuloController() = default;

void DetalleArticuloController::onInit() {
    Controlador::onInit();
    listar_ = buscarSiExiste<ListarArticulosController>();
    auto* nav = Navegador::actual();
    const QVariant argumentos = nav ? nav->argumentos() : QVariant();
    if (argumentos.typeId() != QMetaType::QVariantMap) return;
    const QVariant v = argumentos.toMap().value(QStringLiteral("articulo"));
    // Missing arguments or a value of another type leave articulo empty, and the actions that need
    // an item then return without doing anything.
    if (v.metaType() != QMetaType::fromType<ArticuloListaItem>()) return;
    const ArticuloListaItem a = v.value<ArticuloListaItem>();
    articulo = a;
    if (listar_) listar_->asegurarCatalogoParaCompatibles();
    // Started without waiting, so onInit ends with the item already set and the related ids arrive
    // later.
    lanzar(cargarRelacionados_(a.idArticulo), kOrigenDetalle);
}

ListarArticulosController* DetalleArticuloController::listar() const {
    return listar_.data();
}

bool DetalleArticuloController::compartiendoAhora() const {
    // Read before the || so that it cannot be skipped: a property binding that calls this method
    // then depends on both flags, not just on the service's.
    const bool propio = compartiendo.value();
    auto* servicio = buscarSiExiste<ArticuloCompartirService>();
    return (servicio && servicio->compartiendo.value()) || propio;
}

QStringList DetalleArticuloController::urlsGaleria() const {
    const auto& a = articulo.value();
    return a ? a->urlsGaleria() : QStringList();
}

std::optional<QString> DetalleArticuloController::urlImagenActual() const {
    const QStringList urls = urlsGaleria();
    if (urls.isEmpty()) return std::nullopt;
    const int i = indiceImagen.value();
    // An index outside the gallery falls back to the first image: with 3 images, index 5 gives the
    // first one.
    return i >= 0 && i < urls.size() ? urls.at(i) : urls.first();
}

QCoro::Task<> DetalleArticuloController::cargarRelacionados_(qint64 idArticulo) {
    if (!listar_) co_return;
    auto lectura = listar_->obtenerRelacionadosParaArticulo(idArticulo);
    auto ids = co_await intentar(lectura);
    // La respuesta de un artículo que ya no está a la vista no cuenta.
    const auto& a = articulo.value();
    if (!a || a->idArticulo != idArticulo) co_return;
    // A failed read counts as no related articles and shows no notice.
    idsRelacionados = std::move(ids).valorO(QList<qint64>{});
}

QCoro::Task<> DetalleArticuloController::abrirArticuloCompatible(ArticuloListaItem otro) {
    // The item must change before the load, because cargarRelacionados_ drops answers whose id is
    // not the current one. The index and the ids are reset so that nothing of the previous article
    // shows while the new ids are read.
    articulo = otro;
    indiceImagen = 0;
    idsRelacionados = QList<qint64>{};
    if (listar_) listar_->asegurarCatalogoParaCompatibles();
    co_await cargarRelacionados_(otro.idArticulo);
}

void DetalleArticuloController::agregarAVenta() {
    if (articulo.value() && listar_) listar_->agregarAlCarrito(*articulo.value(), DestinoCarrito::venta);
}

void DetalleArticuloController::agregarACotizacion() {
    if (articulo.value() && listar_) listar_->agregarAlCarrito(*articulo.value(), DestinoCarrito::cotizacion);
}

QCoro::Task<> DetalleArticuloController::agregarAPedido() {
    if (!articulo.value() || !listar_) co_return;
    auto tarea = listar_->mostrarAgregarAPedidoProveedor(*articulo.value());
    co_await std::move(tarea);
}

QCoro::Task<> DetalleArticuloController::irAEditar() {
    if (!articulo.value()) co_return;
    if (!puedeAgregarArticulos()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"), QStringLiteral(u"No tienes permiso para editar artículos."));
        co_return;
    }
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    QVariantMap args;
    args.insert(QStringLiteral("articulo"), QVariant::fromValue(*articulo.value()));
    auto tarea = nav->irAYEsperar(QStringLiteral("/agregar-articulo"), args);
    co_await std::move(tarea);
}

QCoro::Task<> DetalleArticuloController::ocultarActual() {
    if (!articulo.value()) co_return;
    if (!puedeAgregarArticulos()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"),
                            QStringLiteral(u"No tienes permiso para eliminar artículos."));
        co_return;
    }
    if (!listar_) co_return;
    auto tarea = listar_->ocultarArticulo(*articulo.value());
    const bool oculto = co_await std::move(tarea);
    // Leaves the screen only when the list controller reports the article as hidden; otherwise the
    // detail stays open.
    if (oculto) ArticulosNavigation::regresarAlInventarioTrasCambio();
}

QCoro::Task<> DetalleArticuloController::imprimirEtiqueta() {
    if (!articulo.value()) co_return;
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    QVariantMap args;
    // The labels route takes a list, so the single article travels as a list of one.
    args.insert(QStringLiteral("articulos"), QVariantList{QVariant::fromValue(*articulo.value())});
    auto tarea = nav->irAYEsperar(QStringLiteral("/etiquetas"), args);
    co_await std::move(tarea);
}

QCoro::Task<std::optional<double>> DetalleArticuloController::pedirPrecioParaCompartir_(double precioInicial) {
    if (pedirPrecio) co_return co_await pedirPrecio(precioInicial);
    co_return co_await mostrarDialogoPrecioCompartir(precioInicial);
}

QCoro::Task<> DetalleArticuloController::compartirArticuloActualConPrecioEditable() {
    if (!articulo.value() || compartiendoAhora()) co_return;
    // Copied before the dialog, because articulo can change while the coroutine waits for the
    // price.
    const ArticuloListaItem a = *articulo.value();
    auto dialogo = pedirPrecioParaCompartir_(a.precioVenta);
    const std::optional<double> precio = co_await std::move(dialogo);
    if (!precio) co_return;
    const auto compartir = EnlacesArticulos::actuales().compartirArticulo;
    if (!compartir) co_return;
    // Without the list controller there are no sharing preferences to read, so both parts are
    // included.
    const bool descripcion = listar_ ? listar_->compartirMostrarDescripcion() : true;
    const bool disponibilidad = listar_ ? listar_->compartirMostrarDisponibilidad() : true;
    compartiendo = true;
    auto tarea = compartir(urlImagenActual(), a, descripcion, disponibilidad, precio);
    // intentar keeps a failure from leaving the coroutine early, so compartiendo is always lowered
    // and the button does not stay blocked.
    const auto compartido = co_await intentar(tarea);
    ignorarFallo(compartido, "el servicio de compartir ya avisó su falla");
    compartiendo = false;
}

void DetalleArticuloController::filtrarPorEtiqueta(qint64 idEtiqueta) {
    // The filter is applied before going back, so the list already has it when it reappears. Going
    // back does not depend on the list controller, only on there being a page to return to.
    if (listar_) listar_->filtrarPorEtiquetaDesdeChip(idEtiqueta);
    auto* nav = Navegador::actual();
    if (nav && nav->puedeVolver()) nav->volver();
}

} // namespace nuvra
