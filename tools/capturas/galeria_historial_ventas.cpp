// El historial de ventas sin servidor: la vista de la Cinta con movimientos de muestra y la
// vista previa de una venta, una cotización y un documento sin subir, cargada, cargando y
// con la carga fallida. La vista previa se dibuja como la página a pantalla completa.

#include "galeria.h"
#include "modulos/ventas/historial_ventas/historial_cinta_vista.h"
#include "modulos/ventas/historial_ventas/vista_previa_documento_dialogo.h"
#include "modulos/ventas/services/notas_pie_cotizacion.h"
#include "services/api_cliente_service.h"

#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>
#include <chrono>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds one movement, deriving client and time from the id. Movement 90 gets client 90 % 5 + 1 =
// 1, and 89 gets 5. The two defaults leave a movement LIBRE and without an invoice folio, so only
// the invoiced or reserved ones pass them.
MovimientoCintaHistorial movimientoGaleria(qint64 id, const char* cliente, const char* grupo, double monto,
                                           const char* concepto, int dia, const char* estadoFactura = "LIBRE",
                                           const char* folio = "") {
    MovimientoCintaHistorial m;
    m.idMovimiento = id;
    m.idCliente = id % 5 + 1;
    m.nombreCliente = QString::fromUtf8(cliente);
    m.nombreGrupo = QString::fromUtf8(grupo);
    m.monto = monto;
    m.concepto = QString::fromUtf8(concepto);
    // The remainders keep the time valid for ids from zero up, with hours from 9 to 17. Id 90
    // gives 09:30 and id 89 gives 17:23.
    m.fecha = QDateTime(QDate(2026, 3, dia), QTime(9 + int(id % 9), int(id * 7 % 60)));
    m.usuario = QStringLiteral("caja1");
    m.estadoFactura = QString::fromLatin1(estadoFactura);
    m.folioFactura = QString::fromLatin1(folio);
    return m;
}

// Feeds the view from a local source in place of the server. The samples mix positive and negative
// amounts with the invoice states FACTURADO, RESERVADO and LIBRE.
QWidget* vistaCintaGaleria() {
    QList<MovimientoCintaHistorial> movimientos{
        movimientoGaleria(90, "FERRETERÍA EL SOL", "Obra norte", 1200.5, "Cable UTP cat 6", 14, "FACTURADO", "A-118"),
        movimientoGaleria(89, "ANA LÓPEZ", "Renta", -250, "Abono en efectivo", 14),
        movimientoGaleria(88, "TALLER NORTE", "Refacciones", 3450, "Balatas y discos", 13, "RESERVADO", "77"),
        movimientoGaleria(87, "ANA LÓPEZ", "Renta", 1500, "Renta de marzo", 12),
        movimientoGaleria(86, "CONSTRUCTORA DEL VALLE", "Bodega", -5000, "Transferencia", 11),
    };
    // These marks go by position in the list above: 1 is the payment of ANA LÓPEZ, 3 the March
    // rent and 0 the cable. Inserting a movement before them would move the marks to other rows.
    movimientos[1].grupoOculto = true;
    movimientos[3].idCargoAuto = 4;
    movimientos[0].folioVentaOrigen = QStringLiteral("V-1042");
    // The source ignores client and query and returns the same page each time. It captures the
    // list by copy because the view may ask for it after this function has returned.
    auto fuente = [movimientos](std::optional<qint64>, ConsultaHistorialCinta) -> QCoro::Task<PaginaHistorialCinta> {
        co_return PaginaHistorialCinta{movimientos, true};
    };
    auto* fondo = new QWidget;
    auto* l = new QVBoxLayout(fondo);
    l->setContentsMargins(12, 12, 12, 12);
    l->addWidget(new HistorialCintaVista(std::nullopt, QString(), fondo, fuente));
    return fondo;
}

// Builds the summary row for the preview. The local flag wins for id and folio, while the type
// still follows cotizacion, so a local sale is a VENTA with id -7 and an OFF- folio.
VentaDocumentoResumen filaGaleria(bool cotizacion, bool local) {
    VentaDocumentoResumen f;
    f.idVenta = local ? -7 : 1042;
    f.folio = local ? QStringLiteral("OFF-3F2A9C01") : (cotizacion ? QStringLiteral("C-311") : QStringLiteral("V-1042"));
    f.tipoDocumento = cotizacion ? QStringLiteral("COTIZACION") : QStringLiteral("VENTA");
    f.estadoDocumento = cotizacion ? QStringLiteral("ABIERTA") : QStringLiteral("CERRADA");
    f.formaPago = QStringLiteral("CREDITO");
    f.estadoCobro = QStringLiteral("PENDIENTE");
    f.formaPagoSat = cotizacion ? QString() : QStringLiteral("99");
    f.nombreCliente = QStringLiteral(u"FERRETERÍA EL SOL");
    f.descripcion = QStringLiteral("Material para la obra de la bodega norte");
    f.fechaDocumento = QDateTime(QDate(2026, 3, 14), QTime(17, 25));
    f.nombreUsuarioCreador = QStringLiteral("Ana");
    f.esLocal = local;
    // Only an uploaded sale carries an invoice; quotes and local documents keep those fields at
    // their defaults.
    if (!cotizacion && !local) {
        f.estadoFactura = QStringLiteral("TIMBRADA");
        f.uuidCfdi = QStringLiteral("9B1C");
        f.serieFactura = QStringLiteral("A");
        f.folioCfdi = 118;
    }
    return f;
}

// Builds the full document that the preview loads, with the same lines for sale and quote. They
// differ in tax, balance and closing data: a quote has notes and no balance, a sale has one
// payment and a balance.
VentaTicket ticketGaleria(bool cotizacion) {
    VentaTicket t;
    t.tipoDocumento = cotizacion ? QStringLiteral("COTIZACION") : QStringLiteral("VENTA");
    t.formaPago = QStringLiteral("CREDITO");
    t.estadoCobro = QStringLiteral("PENDIENTE");
    const QList<std::tuple<const char*, const char*, double, double>> lineas{
        {"CABLE UTP CAT 6 EXTERIOR", "UTP6-EXT", 2, 1450},
        {"CONECTOR RJ45 BLINDADO", "RJ45-B", 50, 12.5},
        {"CANALETA 20 X 12 MM", "", 8.5, 39.9}};
    // The last line has an empty SKU and a fractional quantity, 8.5, which exercises both cases in
    // the table. The subtotal accumulates here and has to be complete before the amounts below are
    // worked out from it.
    for (const auto& [nombre, sku, cantidad, precio] : lineas) {
        VentaLinea l;
        l.nombreArticulo = QString::fromUtf8(nombre);
        l.sku = QString::fromLatin1(sku);
        l.cantidad = cantidad;
        l.precioUnitario = precio;
        t.items << l;
        t.subtotal += l.importe();
    }
    t.descuentoMonto = 100;
    t.ivaPorcentaje = cotizacion ? 16 : 9.28;
    t.ivaMonto = cotizacion ? (t.subtotal - 100) * 0.16 : 320;
    t.total = t.subtotal - 100 + (cotizacion ? t.ivaMonto : (t.subtotal - 100) * 0.16);
    // The 1500 taken off is the single payment added below. Both numbers must change together, or
    // the balance no longer matches the payments listed.
    t.saldoPendiente = cotizacion ? 0 : t.total - 1500;
    if (cotizacion) {
        // Free text and footer mark travel in the same notes field, joined by the helper.
        t.notas = unirNotaLibreYMarcaPie(QStringLiteral("Precios sujetos a existencia"),
                                         marcaPieCotizacion() + QStringLiteral("{}"));
    } else {
        VentaAbono a;
        a.montoAbono = 1500;
        a.metodoPago = QStringLiteral("EFECTIVO");
        a.nota = QStringLiteral("Anticipo");
        a.fechaAbono = QDateTime(QDate(2026, 3, 14), QTime(17, 40));
        t.abonos << a;
    }
    return t;
}

// Picks how the loader of previaGaleria ends: it returns the ticket, stays waiting or throws.
enum class EstadoPreviaGaleria { cargada, cargando, fallida };

// Joins title and body in one page. The row is there from the start and the ticket arrives through
// the loader, so the loading and failed states still have a title and the summary data.
QWidget* previaGaleria(bool cotizacion, bool local, EstadoPreviaGaleria estado) {
    const VentaDocumentoResumen fila = filaGaleria(cotizacion, local);
    const VentaTicket ticket = ticketGaleria(cotizacion);
    // Ticket and state are captured by value because the body can call the loader once this
    // function has returned and its locals are gone.
    CargadorTicketPrevia cargador = [ticket, estado]() -> QCoro::Task<VentaTicket> {
        if (estado == EstadoPreviaGaleria::cargando) {
            using namespace std::chrono_literals;
            // One hour keeps the task pending, so the page stays in its loading state during the
            // capture. The wait suspends the coroutine and does not block the event loop.
            co_await QCoro::sleepFor(1h);
        }
        // Thrown inside a coroutine, the exception is kept in the task and reaches whoever awaits
        // it, as a failed request would.
        if (estado == EstadoPreviaGaleria::fallida) throw std::runtime_error("sin red");
        co_return ticket;
    };
    auto* pagina = new QWidget;
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto* titulo = new QLabel(VistaPreviaDocumentoDialogo::tituloPara(fila));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloGrande"));
    titulo->setContentsMargins(16, 12, 16, 12);
    l->addWidget(titulo);
    // The stretch of 1 gives the body all the height the title leaves.
    l->addWidget(new VistaPreviaCuerpo(fila, cargador), 1);
    return pagina;
}

} // namespace

// The loading and failed previews use the same uploaded sale as previaVenta, so the three differ
// only in how the loader ends.
NUVRA_CAPTURA(historialCinta, {QStringLiteral("historial-cinta"), vistaCintaGaleria, {}, 560})
NUVRA_CAPTURA(previaVenta, {QStringLiteral("previa-venta"),
                            [] { return previaGaleria(false, false, EstadoPreviaGaleria::cargada); }, {}, 1400})
NUVRA_CAPTURA(previaCotizacion, {QStringLiteral("previa-cotizacion"),
                                 [] { return previaGaleria(true, false, EstadoPreviaGaleria::cargada); }, {}, 1300})
NUVRA_CAPTURA(previaLocal, {QStringLiteral("previa-local"),
                            [] { return previaGaleria(false, true, EstadoPreviaGaleria::cargada); }, {}, 1300})
NUVRA_CAPTURA(previaCargando, {QStringLiteral("previa-cargando"),
                               [] { return previaGaleria(false, false, EstadoPreviaGaleria::cargando); }, {}, 640})
NUVRA_CAPTURA(previaFallida, {QStringLiteral("previa-fallida"),
                              [] { return previaGaleria(false, false, EstadoPreviaGaleria::fallida); }, {}, 640})
