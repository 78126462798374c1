/*
 * Connects the article list to the shared cart, to supplier orders and to quick stock entry,
 * keeping no cart data of its own. Each cart method looks up CarritoLocalService when called and
 * forwards to it, so without that service totals are zero, the summary is empty and actions do
 * nothing or report failure. The longer flows are coroutines that wait for a dialog or link and
 * then act on its answer. Quick stock entry runs from dialog to service to page reload, and ends
 * by switching the sales shell to the products tab.
 */
#include "core/formato/formato_cantidad.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/carrito_editores_dialog.h"
#include "modulos/articulos/ingreso_rapido/articulo_ingreso_rapido_service.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_pantalla.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>

namespace nuvra {

namespace {

// Holds the one cart sheet opener shared by all controllers. It returns a reference because
// ponerAbrirHojaCarrito assigns through it and abrirCarritoLocal calls through it; until assigned,
// the function is empty and tests false.
ListarArticulosController::AbrirHojaCarrito& abridorHojaCarritoLista() {
    static ListarArticulosController::AbrirHojaCarrito f;
    return f;
}

} // namespace

QWidget* ListarArticulosController::contextoVista() const {
    return contextoVista_.data();
}

// A missing cart service and a refusal by the cart both give false and the same banner, so the
// caller need not show an error of its own.
bool ListarArticulosController::agregarAlCarrito(const ArticuloListaItem& articulo, DestinoCarrito destino) {
    auto* carrito = buscarSiExiste<CarritoLocalService>();
    const bool agregado = carrito && carrito->agregar(articulo, destino);
    if (!agregado)
        AppSnackbar::banner(QStringLiteral("Carrito"), QStringLiteral(u"No se pudo agregar: artículo sin id válido"));
    return agregado;
}

void ListarArticulosController::destellarAppBarCarritoAgregado() {
    if (auto* carrito = buscarSiExiste<CarritoLocalService>()) carrito->destellarAppBarAgregado();
}

void ListarArticulosController::notificarAnimacionCarritoAgregado() {
    if (auto* carrito = buscarSiExiste<CarritoLocalService>()) carrito->notificarAnimacionAgregado();
}

// Sums the units of the sale cart and the quotation cart, for example 3 and 2 give 5. A negative
// sum is reported as 0.
int ListarArticulosController::totalCarrito() const {
    auto* carrito = buscarSiExiste<CarritoLocalService>();
    if (!carrito) return 0;
    return std::max(0, carrito->totalCarritoVenta() + carrito->totalCarritoCotizacion());
}

int ListarArticulosController::totalEnCarritoPorArticulo(qint64 idArticulo) const {
    auto* carrito = buscarSiExiste<CarritoLocalService>();
    return carrito ? carrito->totalEnCarritoPorArticulo(idArticulo) : 0;
}

void ListarArticulosController::moverCarritoFabConDelta(QSizeF tamano, QMarginsF margenes, double dx, double dy) {
    if (auto* carrito = buscarSiExiste<CarritoLocalService>()) carrito->moverFabConDelta(tamano, margenes, dx, dy);
}

bool ListarArticulosController::puedeAgregarAPedidoProveedor() const {
    return static_cast<bool>(EnlacesArticulos::actuales().agregarArticuloAPedido);
}

// Takes the article by value because the coroutine can outlast the caller's object while it waits
// for the order link.
QCoro::Task<> ListarArticulosController::mostrarAgregarAPedidoProveedor(ArticuloListaItem articulo) {
    if (articulo.idArticulo <= 0) {
        AppSnackbar::banner(QStringLiteral("Pedido"), QStringLiteral(u"Artículo sin id válido"));
        co_return;
    }
    // The link is copied into the coroutine, so replacing the registered one during the wait does
    // not destroy the function being run.
    const auto abrir = EnlacesArticulos::actuales().agregarArticuloAPedido;
    if (!abrir) co_return;
    auto tarea = abrir(articulo);
    const auto resultado = co_await std::move(tarea);
    // An empty result ends the flow silently; the banner needs the quantity and order title that
    // only a completed addition brings.
    if (!resultado) co_return;
    AppSnackbar::banner(QStringLiteral("Pedido"), QStringLiteral("Se agregó ") +
                                                      formatoCantidadStock(resultado->cantidad) +
                                                      QStringLiteral(" a \"") + resultado->tituloPedido +
                                                      QStringLiteral("\""));
}

// Builds the cart rows from the current page and the full catalogue, then combines them with the
// quantities already in the open sale document. Without a sale editor, or with an editor that has
// no lines, the cart rows are returned as they are.
QList<CarritoArticuloResumen> ListarArticulosController::resumenCarrito() const {
    auto* carrito = buscarSiExiste<CarritoLocalService>();
    if (!carrito) return {};
    QList<CarritoArticuloResumen> filas = carrito->construirResumen(articulosPagina(), catalogoCompleto_);
    auto* editor = buscarSiExiste<CrearVentaController>();
    if (!editor) return filas;
    QList<LineaDocumentoCarrito> lineas;
    for (const auto& l : editor->lineas().value())
        lineas.push_back(LineaDocumentoCarrito{l.idArticulo, l.cantidad});
    if (lineas.isEmpty()) return filas;
    return resumenConDocumento(std::move(filas), cantidadesEnDocumento(lineas));
}

void ListarArticulosController::ponerAbrirHojaCarrito(AbrirHojaCarrito abrir) {
    abridorHojaCarritoLista() = std::move(abrir);
}

QCoro::Task<> ListarArticulosController::abrirCarritoLocal() {
    // With no opener installed, or an empty one, this returns at once; calling an empty
    // std::function would throw.
    if (!abridorHojaCarritoLista()) co_return;
    auto tarea = abridorHojaCarritoLista()(*this);
    co_await std::move(tarea);
}

QCoro::Task<> ListarArticulosController::abrirEditorTextoCarrito(CarritoArticuloResumen fila) {
    auto* carrito = buscarSiExiste<CarritoLocalService>();
    if (!carrito) co_return;
    auto tarea = CarritoEditorTextoDialog::mostrar(*carrito, std::move(fila), contextoVista_.data());
    co_await std::move(tarea);
}

QCoro::Task<> ListarArticulosController::abrirEditorCostoCarrito(CarritoArticuloResumen fila) {
    auto* carrito = buscarSiExiste<CarritoLocalService>();
    if (!carrito) co_return;
    auto tarea = CarritoEditorCostoDialog::mostrar(*carrito, std::move(fila), contextoVista_.data());
    co_await std::move(tarea);
}

QCoro::Task<> ListarArticulosController::mostrarIngresoStockRapido(ArticuloListaItem articulo) {
    auto dialogo = IngresoStockRapidoDialog::mostrar(articulo, contextoVista_.data());
    // A failure in the dialog comes back as a value here instead of leaving the coroutine, so the
    // tab change at the end still runs.
    auto confirmacion = co_await intentar(dialogo);
    if (!confirmacion)
        avisarFallo(confirmacion, {.titulo = ArticuloIngresoRapidoService::tituloAviso,
                                   .siNo = QStringLiteral("No se pudo registrar el ingreso"),
                                   .texto = TextoDeFallo::usuario});
    else if (*confirmacion) {
        // The first star opens the result and the second the optional inside it. An empty optional
        // means nothing was confirmed, and then nothing is saved.
        auto registro = registrarIngresoStockRapido(std::move(**confirmacion));
        co_await std::move(registro);
    }
    // Reached after a save, a cancelled dialog and a dialog failure alike.
    VentasShellNavigation::irATab(VentasShellTab::productos);
}

QCoro::Task<> ListarArticulosController::registrarIngresoStockRapido(IngresoStockRapidoConfirmacion confirmacion) {
    Registro& r = Registro::instancia();
    // The service is created on first use and left in the registry, so later entries find the same
    // instance; the lookup below relies on it being there.
    if (!r.registrado<ArticuloIngresoRapidoService>()) r.poner(std::make_unique<ArticuloIngresoRapidoService>());
    auto& servicio = r.buscar<ArticuloIngresoRapidoService>();
    auto guardado = servicio.guardarConfirmacion(std::move(confirmacion));
    const ResultadoGuardadoIngresoRapido resultado = co_await std::move(guardado);
    // The message is shown whether or not the save worked, but only a completed save reloads the
    // page to bring in the new stock.
    AppSnackbar::banner(ArticuloIngresoRapidoService::tituloAviso, resultado.mensaje);
    if (!resultado.guardado) co_return;
    auto recarga = recargarPaginaActual();
    co_await std::move(recarga);
}

} // namespace nuvra
