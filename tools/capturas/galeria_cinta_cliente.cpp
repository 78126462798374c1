// La cinta de un cliente con datos de muestra: el resumen (con un subgrupo de descuentos y una
// venta a crédito), el detalle de esa venta, un subgrupo con renglones facturados y reservados
// y un subgrupo vacío. El controlador no carga: la cinta es la de muestra.

#include "galeria.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_pantalla.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <cmath>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Fills a CobranzaCintaController with one client's sample tape and opens the real screen, strips
// and sheets over it. Movements are gathered into groups, groups into the tape, and cintaMuestra
// leaves the result in a new controller inside the Registro. The page builders call it first,
// adjust the mode, text or selection if they need to, and then create the screen. The functions
// that open a sheet look up that same controller, so they depend on the page builder having run
// before them.
CintaCxcMovimiento movimientoMuestraCinta(qint64 id, double monto, const QString& captura,
                                          const QString& estado = QStringLiteral("LIBRE")) {
    CintaCxcMovimiento m;
    m.idMovimiento = id;
    m.monto = monto;
    m.textoCaptura = captura;
    // Keeps all that follows the first space: "1500 renta marzo" gives "renta marzo". A text with
    // no space gives an empty concept.
    m.concepto = captura.section(u' ', 1);
    m.estadoFactura = estado;
    if (estado != u"LIBRE") {
        // Movement 1 gets invoice sale 901 and movement 2 gets 902; a free movement has neither an
        // id nor a folio. A state other than LIBRE and FACTURADO takes the folio T-88.
        m.idVentaFactura = 900 + id;
        m.folioFactura = estado == u"FACTURADO" ? QStringLiteral("A-1203") : QStringLiteral("T-88");
    }
    return m;
}

CintaCxcGrupo grupoMuestraCinta(qint64 id, const QString& nombre, QList<CintaCxcMovimiento> movimientos,
                                bool iva = false) {
    CintaCxcGrupo g;
    g.idCuenta = id;
    g.nombreGrupo = nombre;
    g.aplicaIva = iva;
    // The sum must be done before movimientos is moved into the group below, because the list can
    // no longer be relied on after that.
    for (const auto& m : movimientos)
        g.subtotal += m.monto;
    // Takes 16 % rounded to cents: multiplying by 16 already gives cents. For Renta the subtotal
    // is 1237630.89, times 16 is 19802094.24, rounded 19802094, so the tax is 198020.94 and the
    // total 1435651.83.
    g.ivaMonto = iva ? std::round(g.subtotal * 16) / 100 : 0;
    g.total = g.subtotal + g.ivaMonto;
    g.movimientos = std::move(movimientos);
    return g;
}

// Returns a reference to an object held by the Registro. The next call removes that controller, so
// the reference must not be kept from one capture to another.
CobranzaCintaController& cintaMuestra(const QString& chip) {
    auto& r = Registro::instancia();
    // The three services are created once and reused by later captures; only the controller is
    // made anew each time.
    if (!r.registrado<ApiClienteService>()) r.crear<ApiClienteService>();
    if (!r.registrado<ApiVentasService>()) r.crear<ApiVentasService>();
    if (!r.registrado<ApiArticuloService>()) r.crear<ApiArticuloService>();
    // Removing the earlier controller before adding the new one keeps a selection, a mode or a
    // half-written text from showing up in the next capture.
    r.quitar<CobranzaCintaController>(QString(), true);
    auto& c =
        r.poner(std::make_unique<CobranzaCintaController>(OpcionesCobranzaCinta{.cargarAlIniciar = false}));
    CintaCxcCliente cinta;
    cinta.idCliente = 15;
    cinta.nombreCliente = QStringLiteral("TALLER NORTE");
    // The third row writes its amount as 6 * 85.5, which is 513, to match its text "6*85.50". The
    // amounts are not read from the texts, so both must be edited together.
    auto renta = grupoMuestraCinta(
        3, QStringLiteral("Renta"),
        {movimientoMuestraCinta(1, 1500, QStringLiteral("1500 renta marzo"), QStringLiteral("FACTURADO")),
         movimientoMuestraCinta(2, 1500, QStringLiteral("1500 renta abril"), QStringLiteral("RESERVADO")),
         movimientoMuestraCinta(3, 6 * 85.5, QStringLiteral("6*85.50 cable UTP 12 abr")),
         movimientoMuestraCinta(4, -800, QStringLiteral("-800 abono efectivo")),
         movimientoMuestraCinta(5, 350, QStringLiteral("350 mantenimiento 23 abr")),
         // Un millón: la columna de montos crece hasta él, sin recortarlo.
         movimientoMuestraCinta(8, 1234567.89, QStringLiteral("1234567.89 obra nave"))},
        true);
    // Index 4 is the fifth row, the 350 one with id 5. It goes by position, so a row inserted
    // earlier would shift the mark. It also has to be set before renta is copied into
    // cinta.grupos.
    renta.movimientos[4].idCargoAuto = 7;
    auto descuentos =
        grupoMuestraCinta(4, QStringLiteral("Descuentos"),
                          {movimientoMuestraCinta(6, -150, QStringLiteral("-150 pronto pago"))});
    auto luz = grupoMuestraCinta(5, QStringLiteral("Luz"), {});
    cinta.grupos = {renta, descuentos, luz};
    // Luz is left out because it has no rows and its total is 0. The result is 1435651.83 - 150 =
    // 1435501.83.
    cinta.totalCliente = renta.total + descuentos.total;
    c.cinta = cinta;
    c.nombreCliente = cinta.nombreCliente;

    VentaDocumentoResumen venta;
    venta.idVenta = 120;
    // The captures that open this sale use the chip "venta #V-120", which carries the same folio;
    // change them together.
    venta.folio = QStringLiteral("V-120");
    venta.tipoDocumento = QStringLiteral("VENTA");
    venta.formaPago = QStringLiteral("CREDITO");
    venta.descripcion = QStringLiteral("Cableado bodega");
    venta.total = 1000;
    // 600 of the 1000 are still owed, so the sale shows as partly paid.
    venta.saldoPendiente = 600;
    venta.fechaDocumento = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    c.ventasConSaldo = QList<VentaDocumentoResumen>{venta};
    c.grupoActivo = chip;
    // Renta is the only group built with tax, and the controller's flag follows the chosen chip to
    // agree with that.
    c.aplicaIva = chip == u"Renta";
    return c;
}

// The screen takes no arguments, so the controller with its sample data has to be in the Registro
// before the screen is created.
QWidget* cintaGaleria(const QString& chip) {
    cintaMuestra(chip);
    return new CobranzaCintaPantalla;
}

} // namespace

NUVRA_CAPTURA(cintaResumen, {QStringLiteral("cinta-resumen"),
                             [] { return cintaGaleria(QStringLiteral("Resumen")); },
                             {},
                             760})
NUVRA_CAPTURA(cintaVenta, {QStringLiteral("cinta-venta"),
                           [] { return cintaGaleria(QStringLiteral("venta #V-120")); },
                           {},
                           520})
NUVRA_CAPTURA(cintaSubgrupo, {QStringLiteral("cinta-subgrupo"),
                              [] { return cintaGaleria(QStringLiteral("Renta")); },
                              {},
                              520})
NUVRA_CAPTURA(cintaSubgrupoVacio, {QStringLiteral("cinta-subgrupo-vacio"),
                                   [] { return cintaGaleria(QStringLiteral("Luz")); },
                                   {},
                                   420})

// --- La captura: renglón nuevo, corrección con su franja SAT, modo producto, los estados de
// la franja y las hojas de los chips ---

#include "core/ui/dialogo_kit.h"
#include "modulos/ventas/cobranza/cinta/barra_captura_cinta.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"

#include <QMainWindow>
#include <QVBoxLayout>

namespace {

// Opens the Renta chip with a text already typed. With `editando` the text belongs to an existing
// row; with `producto` the screen shows a list of articles found.
QWidget* capturaCintaGaleria(const QString& texto, std::optional<qint64> editando = {},
                             bool producto = false) {
    auto& c = cintaMuestra(QStringLiteral("Renta"));
    c.capturaCtrl.ponerTexto(texto);
    // Empty means a new row. The correction capture passes 3, the id of the row whose text it also
    // writes, so the two have to agree.
    c.idMovimientoEditando = editando;
    if (producto) {
        ArticuloListaItem cable;
        cable.idArticulo = 44;
        cable.nombre = QStringLiteral("Cable UTP Cat6 305 m");
        cable.sku = QStringLiteral("UTP-305");
        cable.precioVenta = 2450;
        cable.stock = 7;
        // Starts as a copy of the cable, then gets its own id, name, price and a fractional stock
        // of 152.5; the SKU is emptied to show a row without one.
        ArticuloListaItem tramo = cable;
        tramo.idArticulo = 45;
        tramo.nombre = QStringLiteral("Cable UTP por metro");
        tramo.sku = QString();
        tramo.precioVenta = 12.5;
        tramo.stock = 152.5;
        // Built from scratch and not copied, so that the service does not inherit the cable's SKU
        // or stock.
        ArticuloListaItem servicio;
        servicio.idArticulo = 46;
        servicio.nombre = QStringLiteral("Cableado por nodo");
        servicio.esServicio = true;
        servicio.precioVenta = 350;
        c.modoBuscarProducto = true;
        // The results are set by hand next to the mode, so the list does not depend on a search
        // for the typed text.
        c.productosEncontrados = QList<ArticuloListaItem>{cable, tramo, servicio};
    }
    return new CobranzaCintaPantalla;
}

QWidget* franjasSatGaleria() {
    auto& c = cintaMuestra(QStringLiteral("Renta"));
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 12, 0, 12);
    col->setSpacing(12);
    // Each call returns a new movement, so what one case adds does not reach the others. The
    // amount 450 is the 3*150 of its text.
    auto base = [] {
        CintaCxcMovimiento m;
        m.idMovimiento = 1;
        m.monto = 450;
        m.textoCaptura = QStringLiteral("3*150 cable");
        return m;
    };
    CintaConceptoSat concepto;
    concepto.descripcion = QStringLiteral("Renta de equipo");
    concepto.claveProdServ = QStringLiteral("80131500");
    concepto.claveUnidad = QStringLiteral("E48");
    auto conConcepto = base();
    conConcepto.conceptoSat = concepto;
    auto conArticulo = base();
    conArticulo.articulo =
        CintaArticuloVinculado{44, QStringLiteral("Cable UTP Cat6 305 m"), QStringLiteral("UTP-305"), {}};
    // The 3 units taken from stock are the 3 of "3*150".
    conArticulo.stockDescontado = 3;
    auto deVenta = base();
    // The same id as the sample sale in cintaMuestra.
    deVenta.idVentaOrigen = 120;
    CintaConceptoSat delArticulo;
    // This concept states its origin, while the one above leaves the field at its default; that is
    // the difference between the two cases.
    delArticulo.origen = QStringLiteral("ARTICULO");
    delArticulo.claveProdServ = QStringLiteral("43223300");
    delArticulo.claveUnidad = QStringLiteral("H87");
    deVenta.conceptoSat = delArticulo;
    // From top to bottom: nothing linked, a concept of its own, a linked article, and a row that
    // comes from a sale.
    for (const auto& m : {base(), conConcepto, conArticulo, deVenta}) {
        auto* f = new FranjaSatRenglon(c);
        f->poner(m);
        col->addWidget(f);
    }
    col->addStretch();
    return w;
}

// Places a sheet as a child that covers the window. The flags go first because changing them hides
// the widget, and show() brings it back.
void hojaCintaSobreLaVentana(QMainWindow& ventana, const QList<EntradaHojaCinta>& entradas) {
    auto* hoja = new HojaChipCinta(&ventana, entradas);
    hoja->setWindowFlags(Qt::Widget);
    hoja->show();
    hoja->setGeometry(ventana.rect());
}

void hojaSubgrupoGaleria(QMainWindow& ventana) {
    auto& c = Registro::instancia().buscar<CobranzaCintaController>();
    // The group is dereferenced without a check, so the page under the sheet must have been built
    // with a group named Renta.
    hojaCintaSobreLaVentana(ventana,
                            entradasHojaSubgrupoCinta(*c.grupoManualPorNombre(QStringLiteral("Renta"))));
}

void hojaVentaGaleria(QMainWindow& ventana) {
    auto& c = Registro::instancia().buscar<CobranzaCintaController>();
    // value(0) on an empty QList gives a default sale instead of failing, so an empty sheet here
    // points to missing sample data.
    hojaCintaSobreLaVentana(ventana, entradasHojaVentaCinta(c.ventasConSaldo.value().value(0)));
}

} // namespace

NUVRA_CAPTURA(cintaCapturaNueva, {QStringLiteral("cinta-captura-nueva"),
                                  [] { return capturaCintaGaleria(QStringLiteral("200 recarga")); },
                                  {},
                                  520})
NUVRA_CAPTURA(cintaCapturaCorreccion,
              {QStringLiteral("cinta-captura-correccion"),
               [] { return capturaCintaGaleria(QStringLiteral("6*85.50 cable UTP 12 abr"), 3); },
               {},
               560})
NUVRA_CAPTURA(cintaCapturaProducto, {QStringLiteral("cinta-captura-producto"),
                                     [] { return capturaCintaGaleria(QStringLiteral("3*cable"), {}, true); },
                                     {},
                                     640})
NUVRA_CAPTURA(cintaFranjasSat,
              {QStringLiteral("cinta-franjas-sat"), [] { return franjasSatGaleria(); }, {}, 320})
NUVRA_CAPTURA(cintaHojaSubgrupo,
              {QStringLiteral("cinta-hoja-subgrupo"), [] { return cintaGaleria(QStringLiteral("Renta")); },
               [](QMainWindow& v) { hojaSubgrupoGaleria(v); }, 520})
NUVRA_CAPTURA(cintaHojaVenta, {QStringLiteral("cinta-hoja-venta"),
                               [] { return cintaGaleria(QStringLiteral("venta #V-120")); },
                               [](QMainWindow& v) { hojaVentaGaleria(v); }, 520})

namespace {

// El subgrupo en modo de facturar con dos renglones elegidos, y en modo de fusionar con un
// subgrupo y la venta marcados.
QWidget* cintaFacturarGaleria() {
    auto& c = cintaMuestra(QStringLiteral("Renta"));
    c.modoFacturar = true;
    // These are movement ids, not positions: the cable and the maintenance rows, both in state
    // LIBRE. Rows 1 and 2 already belong to a document.
    c.seleccionFacturar = QSet<qint64>{3, 5};
    return new CobranzaCintaPantalla;
}

QWidget* cintaFusionarGaleria() {
    auto& c = cintaMuestra(QStringLiteral("Renta"));
    // Fusion mode is started from Renta first, and the sale's chip is toggled once it is on;
    // toggling it a second time would be expected to undo the mark.
    c.iniciarFusionar(QStringLiteral("Renta"));
    c.toggleChipFusion(QStringLiteral("venta #V-120"));
    return new CobranzaCintaPantalla;
}

void hojaRenglonReservadoGaleria(QMainWindow& ventana) {
    auto& c = Registro::instancia().buscar<CobranzaCintaController>();
    // Here 1 is a position: the second row, with id 2, the only RESERVADO one. Its folio T-88 is
    // repeated in the message below, so both must match.
    const auto linea = c.grupoManualPorNombre(QStringLiteral("Renta"))->movimientos.value(1);
    hojaCintaSobreLaVentana(
        ventana, entradasHojaRenglonFacturadoCinta(
                     linea, QStringLiteral("Renglón reservado en el documento T-88 sin timbrar; libéralo o "
                                           "timbra para continuar")));
}

} // namespace

NUVRA_CAPTURA(cintaBarraFacturar,
              {QStringLiteral("cinta-barra-facturar"), [] { return cintaFacturarGaleria(); }, {}, 560})
NUVRA_CAPTURA(cintaBarraFusionar,
              {QStringLiteral("cinta-barra-fusionar"), [] { return cintaFusionarGaleria(); }, {}, 560})
NUVRA_CAPTURA(cintaHojaRenglonReservado,
              {QStringLiteral("cinta-hoja-renglon-reservado"), [] { return cintaGaleria(QStringLiteral("Renta")); },
               [](QMainWindow& v) { hojaRenglonReservadoGaleria(v); }, 520})
