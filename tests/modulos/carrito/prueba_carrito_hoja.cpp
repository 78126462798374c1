/*
 * Exercises the cart's bottom sheet in a real widget window, over a mounted test backend. init()
 * builds the services, then the controller, and routes shell navigation into tab_ and argumentos_,
 * so a test can see where the sheet wanted to go without a sales shell. The tests fill the cart
 * through carrito_, wait until the sheet has caught up, click its buttons, and read back the cart,
 * the visible page and the captured arguments. cleanup() undoes the setup in reverse, dialogs
 * first.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/ui/ventana_prueba.h"
#include "marco/registro.h"
#include "modulos/articulos/carrito_local_bottom_sheet.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "services/api_articulo_service.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QProperty>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

CarritoArticuloResumen filaHoja(qint64 id, int venta, int cotizacion) {
    CarritoArticuloResumen f;
    f.articulo.idArticulo = id;
    f.articulo.nombre = QStringLiteral("Cable %1").arg(id);
    f.articulo.sku = QStringLiteral("CAB-%1").arg(id);
    f.articulo.precioVenta = 25;
    f.cantidadVenta = venta;
    f.cantidadCotizacion = cotizacion;
    return f;
}

ArticuloListaItem articuloHoja(qint64 id) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = QStringLiteral("Cable %1").arg(id);
    a.sku = QStringLiteral("CAB-%1").arg(id);
    return a;
}

} // namespace

class PruebaCarritoHoja : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        montarBackend();
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        carrito_ = &Registro::instancia().crear<CarritoLocalService>();
        c_ = std::make_unique<ListarArticulosController>();
        // Qt Test runs the slots on one object, so arguments captured by an earlier test would
        // otherwise pass for a navigation made in this one.
        argumentos_.reset();
        GanchosSesion::actuales().shellVentasRegistrado = [] { return true; };
        // These lambdas capture this, so the link must not outlive the test object; cleanup()
        // replaces it with nullopt.
        ShellNavSegura::ponerEnlaceShell(EnlaceShellVentas{
            .tabActual = [this] { return &tab_; },
            .seleccionarTab = [this](VentasShellTab t) { tab_ = int(t); },
            .crearBarraInferior = {},
            .irACrearVentaConArgumentos = [this](QVariantMap m) -> QCoro::Task<> {
                argumentos_ = m;
                co_return;
            }});
    }
    void cleanup() {
        // Dialogs go first because the sheet is built on *c_, and the controller goes before the
        // backend it was created over.
        borrarDialogosPrueba();
        ShellNavSegura::ponerEnlaceShell(std::nullopt);
        GanchosSesion::actuales().shellVentasRegistrado = {};
        c_.reset();
        desmontarBackend();
    }

    // Copies follow the sale quantity alone, held between 1 and 500: 0 in sale with 3 in quotation
    // gives 1, 1200 gives 500, and 4 in sale with 1 in quotation gives 4, not 5.
    void copiasDeEtiquetas() {
        const auto etiquetas =
            CarritoLocalBottomSheet::etiquetasDesdeFilas({filaHoja(1, 0, 3), filaHoja(2, 1200, 0), filaHoja(3, 4, 1)});
        QCOMPARE(etiquetas.size(), 3);
        QCOMPARE(etiquetas[0].copias, 1);
        QCOMPARE(etiquetas[1].copias, 500);
        QCOMPARE(etiquetas[2].copias, 4);
        QCOMPARE(etiquetas[2].sku, QStringLiteral("CAB-3"));
        QCOMPARE(etiquetas[2].precio, std::optional<double>(25));
        // Sin servicio de capacidades no se ofrecen.
        QVERIFY(!CarritoLocalBottomSheet::puedeEtiquetas());
    }

    void irAGenerarVentaYVaciar() {
        auto ventana = abrirVentanaPrueba();
        auto* hoja = new CarritoLocalBottomSheet(ventana.get(), *c_);
        hoja->show();
        auto* pila = hoja->findChild<QStackedWidget*>();
        QCOMPARE(pila->currentWidget()->objectName(), QStringLiteral("carritoVacio"));
        // Sin piezas no va a ningún lado.
        hoja->irAGenerarVenta();
        QVERIFY(!argumentos_);

        carrito_->agregarConCantidad(articuloHoja(1), 2, DestinoCarrito::venta);
        carrito_->agregar(articuloHoja(2), DestinoCarrito::cotizacion);
        // The sheet may lag behind the cart, so wait for the rows before reading the model and the
        // label. Rows count articles (2), while the label counts units per destination (2 and 1).
        QVERIFY(hastaQue([&] { return hoja->filas().size() == 2; }));
        QCOMPARE(hoja->findChild<QListView*>(QStringLiteral("filasCarritoLocal"))->model()->rowCount(), 2);
        QCOMPARE(hoja->findChild<QLabel*>(QStringLiteral("lineaItemsCarrito"))->text(),
                 QStringLiteral("Items en venta: 2 | ya en documento: 1"));
        QVERIFY(!hoja->findChild<QPushButton*>(QStringLiteral("btnImprimirEtiquetasCarrito"))->isVisibleTo(hoja));

        QTest::mouseClick(hoja->findChild<QPushButton*>(QStringLiteral("btnVaciarCarrito")), Qt::LeftButton);
        // The cart is empty as soon as the click returns; the page change is waited for
        // separately.
        QCOMPARE(carrito_->totalCarrito(), 0);
        QVERIFY(hastaQue([&] { return pila->currentWidget()->objectName() == QStringLiteral("carritoVacio"); }));

        carrito_->agregar(articuloHoja(3));
        QVERIFY(hastaQue([&] { return hoja->filas().size() == 1; }));
        QTest::mouseClick(hoja->findChild<QPushButton*>(QStringLiteral("btnIrGenerarVentaCarrito")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return argumentos_.has_value(); }));
        // The whole map is compared, so the flag must travel alone: no article, quantity or total
        // goes in the arguments.
        QCOMPARE(*argumentos_, (QVariantMap{{QStringLiteral("importarCarritoArticulos"), true}}));
    }

private:
    CarritoLocalService* carrito_ = nullptr;
    std::unique_ptr<ListarArticulosController> c_;
    // Empty means no navigation was requested, which is different from a navigation with an empty
    // map.
    std::optional<QVariantMap> argumentos_;
    QProperty<int> tab_{0};
};

NUVRA_PRUEBA(PruebaCarritoHoja)
#include "prueba_carrito_hoja.moc"
