// Las operaciones del almacén con datos de muestra: el selector de artículo con renglones,
// con un error y sin resultados; el ajuste con su lista de la visita; el kardex vacío y con
// movimientos; y los tres modos de los números de serie. Nada se carga del servidor.

#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/modelo_lista.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_binding.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_controller.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_pantalla.h"
#include "modulos/almacen/compartido/selector_articulo_almacen.h"
#include "modulos/almacen/kardex/kardex_binding.h"
#include "modulos/almacen/kardex/kardex_controller.h"
#include "modulos/almacen/kardex/kardex_pantalla.h"
#include "modulos/almacen/series/series_binding.h"
#include "modulos/almacen/series/series_controller.h"
#include "modulos/almacen/series/series_pantalla.h"
#include "services/api_almacen_service.h"
#include "services/api_articulo_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Registers the two services only if they are missing, so pages can be built in any order and
// several times. Every builder in this file calls it before creating its selector or controller.
void prepararGaleriaAlmacen() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiArticuloService>()) r.crear<ApiArticuloService>();
    if (!r.registrado<ApiAlmacenService>()) r.crear<ApiAlmacenService>();
}

// With an empty depto the department is left as the item was created, instead of being set to an
// empty text.
ArticuloListaItem articuloMuestraAlmacen(qint64 id, const QString& nombre, const QString& sku, double stock,
                                         const QString& depto = {}) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = sku;
    a.stock = stock;
    if (!depto.isEmpty()) a.nombreDepartamento = depto;
    return a;
}

enum class EstadoSelectorMuestra { resultados, error, vacio };

// Builds the real selector and then writes the wanted state straight into its widgets, so no
// search has to run. The selector is created without a parent and passes to marco when it is added
// to the layout.
QWidget* selectorGaleria(EstadoSelectorMuestra estado) {
    prepararGaleriaAlmacen();
    auto* marco = new QWidget;
    auto* capa = new QVBoxLayout(marco);
    capa->setContentsMargins(0, 0, 0, 0);
    DialogoTarjeta* d = crearSelectorArticuloAlmacen(nullptr, QStringLiteral("Artículo a ajustar"), false);
    d->setWindowFlags(Qt::Widget);
    capa->addWidget(d);
    // The parts are found by object name, and the pointers are used without checking. Renaming one
    // of them in the selector means changing it here too.
    auto* lista = d->findChild<QListView*>(QStringLiteral("listaSelectorAlmacen"));
    // A class template cannot carry Q_OBJECT, so qobject_cast cannot reach this model and
    // dynamic_cast is used.
    auto* modelo = dynamic_cast<ModeloLista<ArticuloListaItem>*>(lista->model());
    auto* error = d->findChild<QLabel*>(QStringLiteral("errorSelectorAlmacen"));
    // QStackedWidget becomes the parent of its pages, so the list's parent is the stack that swaps
    // it for the empty state.
    auto* pila = qobject_cast<QStackedWidget*>(lista->parentWidget());
    // Each row covers a different case: a fractional stock (12.5), a whole one (340), and a
    // negative one (-2) without SKU or department.
    const QList<ArticuloListaItem> muestra{
        articuloMuestraAlmacen(1, QStringLiteral("Cable UTP categoría 6, caja de 305 m"),
                               QStringLiteral("UTP-C6/305"), 12.5, QStringLiteral("Redes")),
        articuloMuestraAlmacen(2, QStringLiteral("Conector RJ45"), QStringLiteral("RJ45-100"), 340,
                               QStringLiteral("Redes")),
        articuloMuestraAlmacen(3, QStringLiteral("Tornillo para rack"), QString(), -2)};
    switch (estado) {
    case EstadoSelectorMuestra::resultados:
        modelo->reemplazar(muestra);
        break;
    case EstadoSelectorMuestra::error:
        // Keeps the first two rows: the error appears together with results, not in their place.
        modelo->reemplazar(muestra.mid(0, 2));
        error->setText(QStringLiteral("No se pudo buscar: No hay conexión con el servidor. Revisa tu internet."));
        error->setVisible(true);
        break;
    case EstadoSelectorMuestra::vacio:
        // Changing the text emits textChanged, so it comes before the message and the change of
        // page; these then prevail over anything a handler sets at that moment.
        d->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloAlmacen"))->setText(QStringLiteral("750100200300"));
        error->setText(QStringLiteral("Ningún artículo con \"750100200300\"."));
        error->setVisible(true);
        // The index depends on the order in which the selector adds its pages to the stack.
        pila->setCurrentIndex(1);
        break;
    }
    return marco;
}

// The old controller is removed and the binding registers a new one, so nothing from an earlier
// build remains. The state is filled in before the screen is constructed.
QWidget* ajusteGaleria() {
    prepararGaleriaAlmacen();
    auto& r = Registro::instancia();
    r.quitar<AjusteStockController>(QString(), true);
    AjusteStockBinding().dependencies();
    auto& c = buscar<AjusteStockController>();
    c.ponerArticulo(articuloMuestraAlmacen(1, QStringLiteral("Cable UTP categoría 6, caja de 305 m"),
                                           QStringLiteral("UTP-C6/305"), 10));
    // Set after ponerArticulo, so the 6 prevails over the 10 that the article carries. It is also
    // where the list of adjustments below ends.
    c.stockActual = 6;
    c.cantidad = QStringLiteral("2");
    c.nota = QStringLiteral("Rollo mojado en bodega");
    // Newest first: read from the bottom, the stock goes from 10 to 8 and then from 8 to 6, which
    // must match stockActual.
    c.ajustesSesion = QStringList{QStringLiteral("Cable UTP categoría 6, caja de 305 m: 8 → 6 (pendiente de subir)"),
                                  QStringLiteral("Cable UTP categoría 6, caja de 305 m: 10 → 8 (Merma)")};
    return new AjusteStockPantalla;
}

// The quantity carries its sign, negative for what leaves the store, and the previous stock is
// derived from it: -3 with 9 afterwards gives 9 - (-3) = 12 before.
MovimientoInventario movimientoMuestra(qint64 id, const QString& tipo, double cantidad, double despues,
                                       const QString& motivo, const QString& nota, int dia) {
    MovimientoInventario m;
    m.idMovimiento = id;
    m.tipo = tipo;
    m.motivo = motivo;
    m.cantidad = cantidad;
    m.stockAntes = despues - cantidad;
    m.stockDespues = despues;
    m.nota = nota;
    m.nombreUsuario = QStringLiteral("Rocío Almacén");
    // The hour comes from the day, so movements do not all share one time and every capture gives
    // the same result: day 2 gives 11:15 and day 9 gives 10:15. For valid days it stays between
    // 9:15 and 16:15.
    m.creadoEn = QDateTime(QDate(2026, 3, dia), QTime(9 + dia % 8, 15));
    return m;
}

QWidget* kardexGaleria(bool conMovimientos) {
    prepararGaleriaAlmacen();
    auto& r = Registro::instancia();
    r.quitar<KardexController>(QString(), true);
    KardexBinding().dependencies();
    auto& c = buscar<KardexController>();
    // Fixed dates, not relative to today, so the capture does not change with the calendar. The
    // sample movements, all in March 2026, fall inside the range.
    c.desde = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    c.hasta = QDateTime(QDate(2026, 3, 31), QTime(0, 0));
    if (conMovimientos) {
        c.articulo = articuloMuestraAlmacen(1, QStringLiteral("Cable UTP categoría 6, caja de 305 m"),
                                            QStringLiteral("UTP-C6/305"), 8);
        // The movements form a chain in which each resulting stock is the next one's starting
        // stock: 0 + 12 = 12, 12 - 3 = 9, 9 - 2 = 7, 7 + 1.5 = 8.5. Changing one quantity means
        // adjusting the later results by hand.
        c.movimientos = QList<MovimientoInventario>{
            movimientoMuestra(1, QStringLiteral("INGRESO_COMPRA"), 12, 12, {}, {}, 2),
            movimientoMuestra(2, QStringLiteral("SALIDA_VENTA"), -3, 9, {}, {}, 5),
            movimientoMuestra(3, QStringLiteral("AJUSTE_MENOS"), -2, 7, QStringLiteral("MERMA"),
                              QStringLiteral("Rollo mojado en bodega"), 9),
            movimientoMuestra(4, QStringLiteral("AJUSTE_MAS"), 1.5, 8.5, QStringLiteral("CONTEO"), {}, 12)};
    } else {
        // Only the article is set; the movements stay as the new controller has them.
        c.articulo = articuloMuestraAlmacen(2, QStringLiteral("Conector RJ45"), QStringLiteral("RJ45-100"), 340);
    }
    return new KardexPantalla;
}

// Search mode fills a query and its results; the other two modes share the same form data and
// differ only in the closing message.
QWidget* seriesGaleria(ModoSeries modo) {
    prepararGaleriaAlmacen();
    auto& r = Registro::instancia();
    r.quitar<SeriesController>(QString(), true);
    SeriesBinding().dependencies();
    auto& c = buscar<SeriesController>();
    c.modo = modo;
    if (modo == ModoSeries::buscar) {
        c.busqueda = QStringLiteral("SN-88");
        SerieArticulo vendida;
        vendida.idSerie = 1;
        vendida.serie = QStringLiteral("SN-88A1");
        vendida.estado = QStringLiteral("VENDIDA");
        vendida.sku = QStringLiteral("MOD-4G");
        vendida.nombreArticulo = QStringLiteral("Módem 4G con batería");
        vendida.folioVenta = QStringLiteral("V-10452");
        vendida.nombreCliente = QStringLiteral("Ferretería La Esperanza");
        vendida.fechaVenta = QDateTime(QDate(2026, 2, 3), QTime(12, 0));
        // The expiry is written by hand and must agree with the sale: 2026-02-03 plus 12 months is
        // 2027-02-03. The validity flag is also fixed, so it does not depend on the day of the
        // capture.
        vendida.mesesGarantia = 12;
        vendida.garantiaVence = QStringLiteral("2027-02-03");
        vendida.garantiaVigente = true;
        // The counterpart of the sold one: no folio, customer, sale date or expiry is set, so the
        // list shows a serial number still in stock.
        SerieArticulo enAlmacen;
        enAlmacen.idSerie = 2;
        enAlmacen.serie = QStringLiteral("SN-88B7");
        enAlmacen.estado = QStringLiteral("EN_STOCK");
        enAlmacen.sku = QStringLiteral("MOD-4G");
        enAlmacen.nombreArticulo = QStringLiteral("Módem 4G con batería");
        enAlmacen.mesesGarantia = 12;
        enAlmacen.nota = QStringLiteral("Caja abierta, probado");
        c.resultados = QList<SerieArticulo>{vendida, enAlmacen};
        // No search runs here, so the flag that marks it as done is set by hand along with the
        // results.
        c.buscado = true;
    } else {
        c.articulo = articuloMuestraAlmacen(1, QStringLiteral("Módem 4G con batería"), QStringLiteral("MOD-4G"), 5);
        // One serial number per line. The three lines are the three counted in the message for the
        // sale.
        c.series = QStringLiteral("SN-88C1\nSN-88C2\nSN-88C3");
        c.meses = QStringLiteral("12");
        c.folio = QStringLiteral("V-10460");
        // Any mode other than buscar and registrar gets the sale text. That text repeats the folio
        // set just above, so both should change together.
        c.mensaje = modo == ModoSeries::registrar ? QStringLiteral("Registradas 2; ya existían: SN-88A1")
                                                  : QStringLiteral("3 serie(s) ligadas a la venta V-10460");
    }
    return new SeriesPantalla;
}

} // namespace

// None of these pages gives widths, so each one is captured at 420 and 1280; the last number is
// the window height.
NUVRA_CAPTURA(almacenSelector,
              {"almacen-selector", [] { return selectorGaleria(EstadoSelectorMuestra::resultados); }, {}, 620})
NUVRA_CAPTURA(almacenSelectorError,
              {"almacen-selector-error", [] { return selectorGaleria(EstadoSelectorMuestra::error); }, {}, 620})
NUVRA_CAPTURA(almacenSelectorVacio,
              {"almacen-selector-vacio", [] { return selectorGaleria(EstadoSelectorMuestra::vacio); }, {}, 620})
NUVRA_CAPTURA(almacenAjuste, {"almacen-ajuste-stock", [] { return ajusteGaleria(); }, {}, 900})
NUVRA_CAPTURA(almacenKardexVacio, {"almacen-kardex-vacio", [] { return kardexGaleria(false); }, {}, 700})
NUVRA_CAPTURA(almacenKardex, {"almacen-kardex", [] { return kardexGaleria(true); }, {}, 800})
NUVRA_CAPTURA(almacenSeriesBuscar, {"almacen-series-buscar", [] { return seriesGaleria(ModoSeries::buscar); }, {}, 800})
NUVRA_CAPTURA(almacenSeriesRegistrar,
              {"almacen-series-registrar", [] { return seriesGaleria(ModoSeries::registrar); }, {}, 900})
NUVRA_CAPTURA(almacenSeriesVender,
              {"almacen-series-vender", [] { return seriesGaleria(ModoSeries::vender); }, {}, 900})
