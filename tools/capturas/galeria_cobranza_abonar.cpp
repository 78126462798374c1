// La caja de cobranza de un cliente de muestra: deudor elegido con dos notas y un subgrupo de
// la cinta con deuda, un descuento global y una nota elegida con sus abonos. A 899 px las
// notas y los movimientos van en pestañas; a 900, lado a lado. El controlador no carga.
// Encima de la caja, la hoja de las facturas de la cinta del cliente.

#include "galeria.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "modulos/ventas/cobranza/cobranza_abonar_pantalla.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/cobranza/cobranza_hoja_facturas_cinta.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Assembles one customer's account from plain structs whose amounts agree with each other, and
// shows it in the collection screen, either alone or with the sheet of invoices laid over it.
// Small factories build the groups, notes and invoices; cobranzaAbonarGaleria registers the
// services, replaces the controller and copies everything into it before creating the screen. The
// sheet is added later by a hook that receives the window, so it relies on the window already
// existing. Customer 15 ties notes, invoices and selection together, and changing one amount means
// adjusting the others.
CintaCxcGrupo grupoMuestraCobranza(qint64 id, const QString& nombre, QList<std::pair<double, QString>> renglones) {
    CintaCxcGrupo g;
    g.idCuenta = id;
    g.nombreGrupo = nombre;
    for (const auto& [monto, texto] : renglones) {
        CintaCxcMovimiento m;
        // Uses the size before the append, so group 3 numbers its movements 30, 31 and 32. An
        // eleventh movement would get 40, the first id of group 4.
        m.idMovimiento = id * 10 + g.movimientos.size();
        m.monto = monto;
        m.textoCaptura = texto;
        // Drops the first word, which is the amount: "1500 renta marzo" leaves "renta marzo". A
        // text with no space would give an empty concept.
        m.concepto = texto.section(u' ', 1);
        g.movimientos << m;
        // The amounts are signed, so a payment lowers the total. For the rent group, 1500 + 1500 -
        // 800 gives 2200.
        g.total += monto;
    }
    g.subtotal = g.total;
    return g;
}

VentaDocumentoResumen notaMuestraCobranza(qint64 id, const QString& folio, double total, double saldo,
                                          const QString& descripcion, QDate fecha) {
    VentaDocumentoResumen n;
    n.idVenta = id;
    n.folio = folio;
    // Customer and credit terms are fixed here, so every sample note belongs to the customer
    // selected in cobranzaAbonarGaleria.
    n.idCliente = 15;
    n.nombreCliente = QStringLiteral("TALLER NORTE");
    n.tipoDocumento = QStringLiteral("VENTA");
    n.formaPago = QStringLiteral("CREDITO");
    n.total = total;
    n.saldoPendiente = saldo;
    n.descripcion = descripcion;
    n.fechaDocumento = QDateTime(fecha, QTime(10, 0));
    return n;
}

QWidget* cobranzaAbonarGaleria() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiClienteService>()) r.crear<ApiClienteService>();
    if (!r.registrado<ApiVentasService>()) r.crear<ApiVentasService>();
    r.quitar<CobranzaController>(QString(), true);
    auto& c = r.poner(std::make_unique<CobranzaController>(
        OpcionesCobranza{.argumentos = QVariant(QVariantMap{}), .cargarAlIniciar = false}));
    ClienteCxcResumen cliente;
    cliente.idCliente = 15;
    cliente.nombreCliente = QStringLiteral("TALLER NORTE");
    cliente.aliasCliente = QStringLiteral("Taller Norte");
    // The debt is the sum of what the sample leaves open: 600 and 1330 on the two notes plus 2200
    // in the rent group make 4130. The -150 discount group is not subtracted.
    cliente.deudaCliente = 4130;
    cliente.notasActivasCliente = 2;
    c.clientes = QList<ClienteCxcResumen>{cliente};
    c.clienteSeleccionado = cliente;
    c.clienteCtrl.ponerTexto(cliente.aliasCliente);
    // The range covers both notes and the payment, which fall between 5 March and 2 April 2026.
    c.fechaInicio = QDate(2026, 1, 1);
    c.fechaFin = QDate(2026, 4, 30);
    c.nombreSesion = QStringLiteral("Laura");
    c.gruposCxc = QList<CintaCxcGrupo>{grupoMuestraCobranza(
        3, QStringLiteral("Renta"),
        {{1500, QStringLiteral("1500 renta marzo")}, {1500, QStringLiteral("1500 renta abril")},
         {-800, QStringLiteral("-800 abono efectivo")}})};
    c.gruposCxcAFavor =
        QList<CintaCxcGrupo>{grupoMuestraCobranza(4, QStringLiteral("Descuentos"), {{-150, QStringLiteral("-150 pronto pago")}})};
    // Kept in a variable because the same note is both the first in the list and the selected one,
    // so the two copies match.
    const auto nota = notaMuestraCobranza(120, QStringLiteral("V-120"), 1000, 600, QStringLiteral("Cableado bodega"),
                                          QDate(2026, 3, 5));
    c.notas = QList<VentaDocumentoResumen>{
        nota, notaMuestraCobranza(131, QStringLiteral("V-131"), 1330, 1330, QString(), QDate(2026, 4, 2))};
    c.notaSeleccionada = nota;
    // Equal to the balance of the selected note, so the cash typed in would settle it exactly.
    c.efectivoCtrl.ponerTexto(QStringLiteral("600.00"));
    // The payment points to note 120 and explains its balance: 1000 in total less 400 paid leaves
    // 600.
    VentaAbono abono;
    abono.idVentaAbono = 88;
    abono.idVenta = 120;
    abono.montoAbono = 400;
    abono.fechaAbono = QDateTime(QDate(2026, 3, 20), QTime(13, 0));
    c.abonosNota = QList<VentaAbono>{abono};
    c.abonoSeleccionado = abono;
    return new CobranzaAbonarPantalla;
}

// Dos facturas timbradas de la cinta (una con serie y folio fiscal) y una cancelada.
QList<VentaDocumentoResumen> facturasCintaMuestra() {
    const auto doc = [](qint64 id, const QString& folio, double total, QDate fecha, const QString& estado,
                        std::optional<qint64> folioCfdi) {
        VentaDocumentoResumen d;
        d.idVenta = id;
        d.folio = folio;
        d.tipoDocumento = QStringLiteral("CINTA");
        d.idCliente = 15;
        d.nombreCliente = QStringLiteral("TALLER NORTE");
        d.total = total;
        d.fechaDocumento = QDateTime(fecha, QTime(12, 0));
        d.estadoFactura = estado;
        // Appending the id gives each invoice its own fiscal identifier.
        d.uuidCfdi = QStringLiteral("5F3A9C2E-1B7D-4E60-9A21-") + QString::number(id);
        // Series and fiscal folio are set together or not at all. The cancelled invoice passes
        // nullopt and so has neither.
        if (folioCfdi) {
            d.serieFactura = QStringLiteral("A");
            d.folioCfdi = folioCfdi;
        }
        return d;
    };
    return {doc(501, QStringLiteral("C-3"), 3480, QDate(2026, 2, 28), QStringLiteral("TIMBRADA"), 15),
            doc(502, QStringLiteral("C-4"), 1740, QDate(2026, 3, 31), QStringLiteral("TIMBRADA"), 18),
            doc(503, QStringLiteral("C-2"), 1160, QDate(2026, 1, 31), QStringLiteral("CANCELADA"), std::nullopt)};
}

void hojaFacturasCintaGaleria(QMainWindow& ventana) {
    auto* hoja = crearHojaFacturasCinta(&ventana, QStringLiteral("Taller Norte"), facturasCintaMuestra());
    // Turns the sheet from a separate window into an ordinary child, so that it is painted inside
    // the main window. In Qt, changing the window flags hides the widget, hence the show call that
    // follows.
    hoja->setWindowFlags(Qt::Widget);
    hoja->show();
    // A child's geometry is relative to its parent, so the window's own rectangle makes the sheet
    // cover all of it.
    hoja->setGeometry(ventana.rect());
}

} // namespace

NUVRA_CAPTURA(cobranzaAbonar, {QStringLiteral("cobranza-abonar"), [] { return cobranzaAbonarGaleria(); }, {}, 760,
                               {420, 899, 900}})
NUVRA_CAPTURA(cobranzaFacturasCinta,
              {QStringLiteral("cobranza-facturas-cinta"), [] { return cobranzaAbonarGaleria(); },
               [](QMainWindow& v) { hojaFacturasCintaGaleria(v); }, 760, {420, 900}})
