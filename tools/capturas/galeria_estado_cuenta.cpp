// El estado de cuenta de un cliente con datos de muestra: su primera y su segunda página
// dibujadas con QtPdf, una al lado de la otra. Nada se lee del servidor.

#include "galeria.h"
#include "modulos/clientes/services/pdf_estado_cuenta_cliente_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <qcoro/qcorotask.h>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Makes an account statement from invented sales, payments and tape movements, and shows its first
// two pages side by side. The data is computed from loop counters, so each run gives the same
// rows. The PDF is generated once, and both images are drawn from those same bytes.
QByteArray estadoCuentaMuestra() {
    Cliente c;
    c.idCliente = 125;
    c.nombreCliente = QStringLiteral(u"FERRETERÍA DEL SUR");
    c.telefonoCliente = QStringLiteral("2221234567");
    c.rfcCliente = QStringLiteral("FSU010101AB1");
    c.direccionCliente = QStringLiteral("AV. REFORMA 1200, PUEBLA");
    c.deudaCliente = 18450.5;
    QList<VentaDocumentoResumen> ventas;
    for (int i = 0; i < 40; ++i) {
        VentaDocumentoResumen v;
        v.folio = QStringLiteral("V-%1").arg(2300 + i);
        v.tipoDocumento = QStringLiteral("VENTA");
        // A nonzero remainder counts as true, so only multiples of 3 are cash: 0, 3, 6 and so on.
        v.formaPago = i % 3 ? QStringLiteral("CREDITO") : QStringLiteral("CONTADO");
        v.estadoCobro = i % 4 ? QStringLiteral("PENDIENTE") : QStringLiteral("PAGADO");
        v.total = 850 + i * 37.5;
        // Follows the same test as the collection state, so a paid sale owes nothing and a pending
        // one owes half: i = 1 gives 887.5 with 443.75 pending, i = 4 gives 1000 with 0.
        v.saldoPendiente = i % 4 ? v.total / 2 : 0;
        // The remainder keeps the day from 1 to 28; sale 28 starts again on the 1st.
        v.fechaDocumento = QDateTime(QDate(2025, 3, 1 + i % 28), QTime(11, 30));
        ventas << v;
    }
    QList<VentaAbonoHistorial> abonos;
    for (int i = 0; i < 12; ++i) {
        VentaAbonoHistorial h;
        h.folio = QStringLiteral("V-%1").arg(2300 + i);
        // Matches the number in the folio, so the payments belong to the first 12 sales.
        h.abono.idVenta = 2300 + i;
        h.abono.montoAbono = 400 + i * 10;
        h.abono.metodoPago = i % 2 ? QStringLiteral("TRANSFERENCIA") : QStringLiteral("EFECTIVO");
        // A single payment, the fourth, is marked as deleted.
        h.abono.eliminado = i == 3 ? QStringLiteral("S") : QStringLiteral("N");
        h.abono.fechaAbono = QDateTime(QDate(2025, 3, 2 + i * 2), QTime(9, 0));
        abonos << h;
    }
    EstadoCuentaCinta cinta;
    // Set on its own; it is not the sum of the movements below.
    cinta.saldoActual = 2150;
    for (int i = 0; i < 14; ++i) {
        MovimientoCintaHistorial m;
        m.idMovimiento = 500 + i;
        m.nombreGrupo = i % 2 ? QStringLiteral("TALLER") : QStringLiteral("MOSTRADOR");
        m.concepto = i % 5 == 0 ? QStringLiteral("Pago en caja") : QStringLiteral("Servicio de afilado");
        // Uses the same test as the concept, so payments (0, 5 and 10) are negative and services
        // positive.
        m.monto = i % 5 == 0 ? -300 : 180;
        m.estadoFactura = i == 2 ? QStringLiteral("FACTURADO") : QStringLiteral("LIBRE");
        m.folioFactura = QStringLiteral("881");
        m.fecha = QDateTime(QDate(2025, 3, 3 + i), QTime(16, 0));
        cinta.movimientos << m;
    }
    PdfEstadoCuentaClienteService servicio;
    // Blocks until the coroutine ends, which keeps the local service and data alive while it runs.
    // The period takes in every sample date.
    return QCoro::waitFor(
        servicio.generarPdfBytes(abonos, cinta, c, ventas, QDate(2025, 3, 1), QDate(2025, 3, 31)));
}

QWidget* galeriaEstadoCuenta() {
    auto* w = new QWidget;
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(24, 24, 24, 24);
    fila->setSpacing(24);
    const QByteArray bytes = estadoCuentaMuestra();
    for (int i = 0; i < 2; ++i) {
        auto* hoja = new QLabel;
        // Distinct names let each page be found separately among the children.
        hoja->setObjectName(i == 0 ? QStringLiteral("primeraPagina") : QStringLiteral("segundaPagina"));
        hoja->setPixmap(QPixmap::fromImage(paginaPdfImpresion(bytes, 560, i)));
        hoja->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        fila->addWidget(hoja);
    }
    return w;
}

} // namespace

NUVRA_CAPTURA(
    clientesEstadoCuenta,
    {QStringLiteral("clientes-estado-cuenta"), [] { return galeriaEstadoCuenta(); }, {}, 800, {1280}, true})
