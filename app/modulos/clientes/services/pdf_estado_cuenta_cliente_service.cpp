/*
 * Produces a client's account statement as a PDF and opens it. Control runs from
 * generarYAbrirDelServidor, which reads the data, to generarYAbrir, which shows the progress
 * overlay, to escribirYAbrir_, which calls generarPdfBytes and then writes and opens the file. The
 * cinta travels as an optional, and whether it is present changes the payments listed, the labels,
 * the totals and the number of tables. Block positions in the section body matter too: each table
 * with rows records its range, which is later used to repeat its titles on a new page.
 */
#include "modulos/clientes/services/pdf_estado_cuenta_cliente_service.h"

#include "core/formato/formato_moneda.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/pdf/tabla_corporativa_pdf.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"
#include "modulos/clientes/dialogo_rango_fechas_reporte.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>

namespace nuvra {

namespace {

constexpr qreal kMargenEstadoCuenta = 14.173228346456693;
const QColor kBordeEstadoCuenta{0xD5, 0xDC, 0xE5};

// A missing date counts as 0, so those rows sort ahead of any dated after the start of 1970.
qint64 msEstadoCuenta(const std::optional<QDateTime>& f) {
    return f ? f->toMSecsSinceEpoch() : 0;
}

// La tabla va en varios bloques (los títulos y un bloque por renglón) para que se parta
// entre páginas.
struct TablaEstadoCuenta {
    // Columns, titles and the cells of each row go in the same order and number.
    QList<ColumnaTablaCorporativaPdf> columnas;
    QStringList titulos;
    QList<QStringList> filas;
};

// Used twice per table: once in the body and once stored in its range for the pages that follow.
BloquePdf titulosEstadoCuenta(const TablaEstadoCuenta& t) {
    return filaTitulosTablaCorporativaPdf(t.columnas, t.titulos, PaletaCorporativaPdf::naranja);
}

// Los bloques de renglones de una tabla (de `desde` a antes de `hasta`) y sus títulos.
struct TramoTablaEstadoCuenta {
    // Both are indexes into the section's cuerpo, with hasta exclusive, so they hold only while
    // nothing is inserted before them.
    qsizetype desde = 0;
    qsizetype hasta = 0;
    BloquePdf titulos;
};

// Appends one table to the body and records where its rows ended up. With no rows it prints the
// `vacio` text under the section bar and adds no range, so there are no titles to repeat.
void seccionEstadoCuenta(SeccionPdf& s, const QString& titulo, const TablaEstadoCuenta& t,
                         const QString& vacio, QList<TramoTablaEstadoCuenta>& tramos) {
    s.cuerpo << espacioVerticalPdf(12);
    if (t.filas.isEmpty()) {
        s.cuerpo << seccionConBarraCorporativoPdf(textoCuerpoPdf(vacio, EstiloTextoPdf{}), false, titulo);
        return;
    }
    // The section bar and the column titles go in as one block, so they are a single element of
    // the body and the rows start right after it.
    s.cuerpo << columnaPdf({barraSeccionCorporativoPdf(false, titulo), titulosEstadoCuenta(t)},
                           {.cruce = CrucePdf::estirar});
    // For the first table the body already holds the header, a spacer and the client row, then
    // this function's spacer and title block: primera is 5. With three sales the rows are blocks
    // 5, 6 and 7, and the range is 5 to 8.
    const qsizetype primera = s.cuerpo.size();
    for (int i = 0; i < t.filas.size(); ++i)
        s.cuerpo << filaRayadaTablaCorporativaPdf(t.columnas, t.filas.at(i), i);
    tramos << TramoTablaEstadoCuenta{primera, s.cuerpo.size(), titulosEstadoCuenta(t)};
}

// The flexible separator takes the spare width between label and amount, which leaves the amounts
// against the right edge.
BloquePdf renglonTotalEstadoCuenta(const QString& etiqueta, double valor, bool negrita) {
    EstiloTramoPdf e;
    e.tamano = 8;
    e.negrita = negrita;
    e.color = PaletaCorporativaPdf::cuerpo;
    OpcionesCajaPdf op;
    op.relleno = QMarginsF(0, 2, 0, 2);
    return cajaPdf(filaPdf({textoPdf(etiqueta, e), separadorFlexiblePdf(), textoPdf(formatoMoneda(valor), e)},
                           {.minima = false}),
                   op);
}

// Para la consola: el estado y lo que contestó el servidor, o el texto de la falla.
QString detalleCintaNoDisponible(const std::exception_ptr& fallo) {
    // A failure that is not an ErrorHttp has no status or response, so its technical text is used.
    // For an ErrorHttp the body is preferred, and its message stands in when there is no response
    // or the body is empty.
    const auto* e = falloDe<ErrorHttp>(fallo);
    if (!e) return textoDeFallo(fallo, QString(), TextoDeFallo::tecnico, true);
    const RespuestaHttp* r = e->respuesta();
    const QString cuerpo = r ? QString::fromUtf8(r->bytes()) : QString();
    return QStringLiteral("(%1) %2").arg(e->estadoHttp()).arg(cuerpo.isEmpty() ? e->mensaje() : cuerpo);
}

} // namespace

// Zero counts as a charge here, the same split that the cinta table uses for its two columns.
// Amounts of 100, 0 and -40 give 100.
double EstadoCuentaCinta::cargos() const {
    double t = 0;
    for (const auto& m : movimientos)
        if (m.monto >= 0) t += m.monto;
    return t;
}

// Subtracting the negative amounts makes the result positive: 100, 0 and -40 give 40.
double EstadoCuentaCinta::pagos() const {
    double t = 0;
    for (const auto& m : movimientos)
        if (m.monto < 0) t -= m.monto;
    return t;
}

PdfEstadoCuentaClienteService::PdfEstadoCuentaClienteService() = default;
PdfEstadoCuentaClienteService::~PdfEstadoCuentaClienteService() = default;

// A client without an id gets 0 in the name, so all such clients share one file name.
QString PdfEstadoCuentaClienteService::nombreArchivo(const Cliente& cliente) {
    return QStringLiteral("estado_cuenta_cliente_%1.pdf").arg(cliente.idCliente.value_or(0));
}

// The alias wins over the name. Both are trimmed first, so an alias made of spaces falls through
// to the name.
QString PdfEstadoCuentaClienteService::nombreImpreso(const Cliente& cliente) {
    const QString alias = cliente.aliasCliente.trimmed();
    if (!alias.isEmpty()) return alias;
    const QString nombre = cliente.nombreCliente.trimmed();
    return nombre.isEmpty() ? QStringLiteral("PUBLICO GENERAL") : nombre;
}

// Reads one after another: sales, payments, then the cinta. A failure in the first two leaves this
// coroutine as an exception and no PDF is made; cinta failures are caught by intentar and only
// logged.
QCoro::Task<> PdfEstadoCuentaClienteService::generarYAbrirDelServidor(Cliente cliente, QString desdeIso,
                                                                      QDate desde, QDate hasta,
                                                                      QString hastaIso) {
    const qint64 id = cliente.idCliente.value_or(0);
    auto& ventasApi = buscar<ApiVentasService>();
    FiltrosHistorialVentas filtros;
    filtros.idCliente = id;
    filtros.fechaInicio = desdeIso;
    filtros.fechaFin = hastaIso;
    auto lecturaVentas = ventasApi.obtenerHistorial(filtros);
    const QList<VentaDocumentoResumen> documentos = co_await std::move(lecturaVentas);
    QList<VentaDocumentoResumen> ventas;
    // The history can bring other document types and cancelled sales; they are dropped here so
    // that they reach neither the table nor the totals. The comparison ignores case.
    for (const auto& d : documentos)
        if (d.tipoDocumento.toUpper() == u"VENTA" && d.estadoDocumento.toUpper() != u"CANCELADA") ventas << d;

    auto lecturaAbonos = ventasApi.listarAbonosPeriodo(
        FiltrosAbonosPeriodo{.fechaInicio = desdeIso, .fechaFin = hastaIso, .idCliente = id});
    const QList<VentaAbonoHistorial> abonos = co_await std::move(lecturaAbonos);

    // Filled only if both cinta reads succeed. Movements without a balance would give an
    // incomplete debt total, so in that case it stays empty and the statement takes its form
    // without cinta.
    std::optional<EstadoCuentaCinta> cinta;
    // Without an id there is no client to ask about, and without the service registered there is
    // no one to ask; both cases skip the cinta with no log line.
    if (auto* clientes = buscarSiExiste<ApiClienteService>(); clientes && id > 0) {
        // La cinta es lo único que puede faltar: sin ella el estado de cuenta sale igual, y
        // la consola dice por qué.
        auto movimientos = co_await intentar(clientes->movimientosCintaPeriodo(id, desdeIso, hastaIso));
        // Holds the failure of the first read, or is replaced below by that of the second, so the
        // console names the read that went wrong.
        std::exception_ptr falla = movimientos.fallo();
        if (movimientos) {
            // The balance is asked for only after the movements arrive, and it is the current one,
            // not the one at the end of the period.
            const auto actual = co_await intentar(clientes->obtenerCintaCxc(id));
            if (actual) {
                EstadoCuentaCinta leida;
                leida.movimientos = std::move(movimientos).valor();
                leida.saldoActual = actual->totalCliente;
                cinta = std::move(leida);
            } else {
                falla = actual.fallo();
            }
        }
        if (falla) qDebug().noquote() << QStringLiteral("Estado de cuenta: Cinta no disponible ") + detalleCintaNoDisponible(falla);
    }
    auto tarea = generarYAbrir(abonos, cinta, cliente, ventas, desde, hasta);
    co_await std::move(tarea);
}

QCoro::Task<> PdfEstadoCuentaClienteService::generarYAbrir(QList<VentaAbonoHistorial> abonos,
                                                           std::optional<EstadoCuentaCinta> cinta,
                                                           Cliente cliente,
                                                           QList<VentaDocumentoResumen> ventas, QDate desde,
                                                           QDate hasta) {
    // La capa de progreso llama a la corrutina miembro, ligada al servicio.
    auto tarea = [this, abonos, cinta, cliente, ventas, desde, hasta] {
        // All arguments are passed by value, so the coroutine keeps its own copies while it is
        // suspended.
        return escribirYAbrir_(abonos, cinta, cliente, ventas, desde, hasta);
    };
    auto conOverlay = conOverlayCargaSimple(tarea, QStringLiteral(u"Generando PDF…"));
    co_await std::move(conOverlay);
}

// Runs under the overlay started by generarYAbrir. A failure while building the bytes stops it
// before any file is written.
QCoro::Task<> PdfEstadoCuentaClienteService::escribirYAbrir_(QList<VentaAbonoHistorial> abonos,
                                                             std::optional<EstadoCuentaCinta> cinta, Cliente cliente,
                                                             QList<VentaDocumentoResumen> ventas, QDate desde,
                                                             QDate hasta) {
    auto generacion = generarPdfBytes(abonos, cinta, cliente, ventas, desde, hasta);
    const QByteArray bytes = co_await std::move(generacion);
    const QString ruta = escribirBytesTemp(bytes, nombreArchivo(cliente));
    // Stored before opening, so the path stays available even if opening the file fails.
    ultimoArchivo_ = ruta;
    auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("application/pdf"));
    co_await std::move(apertura);
}

// Lays out the whole document and returns its bytes without touching the disk. The lists come by
// value, so filtering and sorting them here does not alter the caller's. The order is: prepare
// data, add up totals, fill the body top to bottom, then paint on another thread.
QCoro::Task<QByteArray> PdfEstadoCuentaClienteService::generarPdfBytes(QList<VentaAbonoHistorial> abonos,
                                                                       std::optional<EstadoCuentaCinta> cinta,
                                                                       Cliente cliente,
                                                                       QList<VentaDocumentoResumen> ventas,
                                                                       QDate desde, QDate hasta) {
    // Con cinta, un abono que no es de una venta queda para la sección de la cinta.
    if (cinta)
        abonos.erase(std::remove_if(abonos.begin(), abonos.end(),
                                    [](const VentaAbonoHistorial& a) { return a.abono.idVenta <= 0; }),
                     abonos.end());
    auto cargaLogo = cargarLogoEmpresaMemoryImage();
    const std::optional<QImage> logo = co_await std::move(cargaLogo);
    const DatosEmpresaPdf empresa = DatosEmpresaPdf::desdeSettings();
    const QDateTime emitido = ahora();
    auto cargaTema = temaPdf();
    const TemaPdf tema = co_await std::move(cargaTema);

    const QString nombre = nombreImpreso(cliente);
    const QString periodo =
        formatearFechaUiReporte(desde) + QStringLiteral(" - ") + formatearFechaUiReporte(hasta);
    // The sort is stable, so sales with the same date, or with none, keep the order in which they
    // came.
    std::stable_sort(ventas.begin(), ventas.end(), [](const auto& a, const auto& b) {
        return msEstadoCuenta(a.fechaDocumento) < msEstadoCuenta(b.fechaDocumento);
    });
    std::stable_sort(abonos.begin(), abonos.end(), [](const auto& a, const auto& b) {
        return msEstadoCuenta(a.abono.fechaAbono) < msEstadoCuenta(b.abono.fechaAbono);
    });
    // These totals cover just the rows of the period, unlike the debt figures further down, which
    // are current.
    double compras = 0;
    double pagado = 0;
    double saldoNotas = 0;
    for (const auto& v : ventas) {
        compras += v.total;
        saldoNotas += v.saldoPendiente;
    }
    for (const auto& a : abonos)
        if (a.abono.estaActivo()) pagado += a.abono.montoAbono + a.abono.montoDescuento;

    SeccionPdf s;
    // Letter size at 72 points per inch: 8.5 by 11 inches gives 612 by 792.
    s.formato = QSizeF(612, 792);
    s.margenes =
        QMarginsF(kMargenEstadoCuenta, kMargenEstadoCuenta, kMargenEstadoCuenta, kMargenEstadoCuenta);
    const QString banda = empresa.nombre.toUpper() + QStringLiteral(u"  ·  Estado de cuenta · ") + nombre;
    const QString pie = empresa.nombre.toUpper() + QStringLiteral(u"  ·  Estado de cuenta");
    s.encabezado = [banda](const ContextoPaginaPdf& p) {
        // The first page gets an empty block because the body opens with the full company header;
        // later pages carry the narrow band with the client's name.
        return p.pagina == 1 ? BloquePdf() : encabezadoContinuacionCorporativoPdf(banda);
    };
    s.pie = [pie](const ContextoPaginaPdf& p) { return piePaginaCorporativoPdf(p, pie); };

    // Without an id a dash is printed, not the 0 used for the file name and the queries.
    const QString folio =
        cliente.idCliente ? QStringLiteral("#%1").arg(*cliente.idCliente) : QStringLiteral(u"#—");
    s.cuerpo << encabezadoCorporativoPdf(empresa, folio, logo,
                                         {{QStringLiteral("Emitido"), formatoFechaDocumentoPdf(emitido)},
                                          {QStringLiteral("Periodo"), periodo},
                                          {QStringLiteral("Cliente"), folio}},
                                         QStringLiteral("ESTADO DE CUENTA"));
    s.cuerpo << espacioVerticalPdf(12);

    // La tarjeta del cliente y, a su lado, la caja de totales.
    QStringList lineas;
    // Contact fields that are blank after trimming add no line, so the card shows no empty labels.
    if (const QString t = cliente.telefonoCliente.trimmed(); !t.isEmpty())
        lineas << QStringLiteral("Tel: ") + t;
    if (const QString r = cliente.rfcCliente.trimmed(); !r.isEmpty()) lineas << QStringLiteral("RFC: ") + r;
    if (const QString d = cliente.direccionCliente.trimmed(); !d.isEmpty()) lineas << d;
    QList<BloquePdf> totales;
    // With cinta the labels say which amounts belong to sales, since the cinta's own charges and
    // payments follow below. Without it the shorter labels are enough.
    totales << renglonTotalEstadoCuenta(cinta ? QStringLiteral("Compras (ventas) periodo")
                                              : QStringLiteral("Compras periodo"),
                                        compras, false)
            << renglonTotalEstadoCuenta(cinta ? QStringLiteral("Abonos a ventas periodo")
                                              : QStringLiteral("Abonos periodo"),
                                        pagado, false)
            << renglonTotalEstadoCuenta(QStringLiteral("Saldo notas periodo"), saldoNotas, false);
    if (cinta)
        totales << renglonTotalEstadoCuenta(QStringLiteral("Cargos Cinta periodo"), cinta->cargos(), false)
                << renglonTotalEstadoCuenta(QStringLiteral("Pagos Cinta periodo"), cinta->pagos(), false);
    // The rule separates the period's figures from the current debt.
    totales << reglaPdf(0.5, kBordeEstadoCuenta, 8);
    // With cinta the bold total adds both debts: 500 from sales and 200 of cinta give 700. Without
    // it the bold line is the client's debt alone. deudaCliente comes as received in `cliente`; it
    // is not read again here.
    if (cinta)
        totales << renglonTotalEstadoCuenta(QStringLiteral("Deuda ventas actual"), cliente.deudaCliente,
                                            false)
                << renglonTotalEstadoCuenta(QStringLiteral("Saldo Cinta actual"), cinta->saldoActual, false)
                << renglonTotalEstadoCuenta(QStringLiteral("Deuda total actual"),
                                            cliente.deudaCliente + cinta->saldoActual, true);
    else
        totales << renglonTotalEstadoCuenta(QStringLiteral("Deuda actual"), cliente.deudaCliente, true);
    OpcionesCajaPdf caja;
    caja.relleno = rellenoPdf(8);
    caja.bordes = BordesPdf::todos(0.7, kBordeEstadoCuenta);
    caja.radio = 4;
    caja.ancho = 240;
    // The totals box has a fixed width and the client card takes what is left of the row.
    s.cuerpo << filaPdf(
        {flexiblePdf(tarjetaSeccionCorporativoPdf(lineas, true, nombre, QStringLiteral("CLIENTE"))),
         espacioHorizontalPdf(10), cajaPdf(columnaPdf(totales, {.cruce = CrucePdf::estirar}), caja)},
        {.cruce = CrucePdf::inicio, .minima = false});

    // Collects the row ranges of each table as it is added, and must be complete before the
    // continuation function below copies it.
    QList<TramoTablaEstadoCuenta> tramos;
    // Six columns, six titles and six cells per row: adding one means changing all three places.
    TablaEstadoCuenta tv{{{12, Qt::AlignLeft},
                          {14, Qt::AlignLeft},
                          {12, Qt::AlignLeft},
                          {12, Qt::AlignLeft},
                          {11, Qt::AlignRight},
                          {11, Qt::AlignRight}},
                         {QStringLiteral("FECHA"), QStringLiteral("FOLIO"), QStringLiteral("PAGO"),
                          QStringLiteral("COBRO"), QStringLiteral("TOTAL"), QStringLiteral("SALDO")},
                         {}};
    for (const auto& v : ventas)
        tv.filas << QStringList{formatoFechaDocumentoPdf(v.fechaDocumento),
                                v.folio,
                                v.formaPago,
                                v.estadoCobro,
                                formatoMoneda(v.total),
                                formatoMoneda(v.saldoPendiente)};
    TablaEstadoCuenta ta{{{12, Qt::AlignLeft},
                          {14, Qt::AlignLeft},
                          {14, Qt::AlignLeft},
                          {14, Qt::AlignLeft},
                          {12, Qt::AlignRight}},
                         {QStringLiteral("FECHA"), QStringLiteral("FOLIO"), QStringLiteral("TIPO"),
                          QStringLiteral(u"MÉTODO"), QStringLiteral("MONTO")},
                         {}};
    for (const auto& h : abonos) {
        // A payment without a type is shown as "ABONO". One marked as deleted stays visible with
        // "(anulado)", so the reader can see why the rows may add up to more than the total.
        QString tipo = h.abono.tipoMovimiento.trimmed();
        if (tipo.isEmpty()) tipo = QStringLiteral("ABONO");
        if (h.abono.eliminado.toUpper() == u"S") tipo += QStringLiteral(" (anulado)");
        ta.filas << QStringList{formatoFechaDocumentoPdf(h.abono.fechaAbono), h.folio, tipo,
                                h.abono.metodoPago,
                                formatoMoneda(h.abono.montoAbono + h.abono.montoDescuento)};
    }
    seccionEstadoCuenta(s, QStringLiteral("COMPRAS DEL PERIODO"), tv,
                        QStringLiteral("Sin compras en el periodo."), tramos);
    seccionEstadoCuenta(s, QStringLiteral("MOVIMIENTOS / ABONOS"), ta,
                        QStringLiteral("Sin abonos en el periodo."), tramos);
    if (cinta) {
        // Sorts a copy, because `cinta` is still the statement's data and its own order is left
        // alone.
        QList<MovimientoCintaHistorial> movs = cinta->movimientos;
        std::stable_sort(movs.begin(), movs.end(), [](const auto& a, const auto& b) {
            const qint64 fa = msEstadoCuenta(a.fecha);
            const qint64 fb = msEstadoCuenta(b.fecha);
            // On equal dates the movement id decides, so the order does not depend on how the
            // server sent them. Two movements without a date both give 0 and also go by id.
            return fa != fb ? fa < fb : a.idMovimiento < b.idMovimiento;
        });
        TablaEstadoCuenta tc{{{11, Qt::AlignLeft},
                              {12, Qt::AlignLeft},
                              {30, Qt::AlignLeft},
                              {11, Qt::AlignRight},
                              {11, Qt::AlignRight}},
                             {QStringLiteral("FECHA"), QStringLiteral("SUBGRUPO"), QStringLiteral("CONCEPTO"),
                              QStringLiteral("CARGO"), QStringLiteral("PAGO")},
                             {}};
        for (const auto& m : movs) {
            QString concepto = m.concepto.trimmed();
            // The captured text takes the place of a blank concept.
            if (concepto.isEmpty()) concepto = m.textoCaptura.trimmed();
            // Only two states add a suffix: with folio 12, FACTURADO gives "(F-12)" and RESERVADO
            // "(doc. 12)". Any other, including the LIBRE given to a blank state, leaves the
            // concept as it is.
            QString estado = m.estadoFactura.trimmed().toUpper();
            if (estado.isEmpty()) estado = QStringLiteral("LIBRE");
            if (estado == u"FACTURADO")
                concepto += QStringLiteral(" (F-") + m.folioFactura + u')';
            else if (estado == u"RESERVADO")
                concepto += QStringLiteral(" (doc. ") + m.folioFactura + u')';
            // Each row fills just one of the last two columns. A payment is printed without its
            // sign, and an amount of 0 goes under CARGO, in line with cargos() and pagos().
            tc.filas << QStringList{formatoFechaDocumentoPdf(m.fecha), m.nombreGrupo, concepto,
                                    m.monto >= 0 ? formatoMoneda(m.monto) : QString(),
                                    m.monto < 0 ? formatoMoneda(-m.monto) : QString()};
        }
        seccionEstadoCuenta(s, QStringLiteral("CINTA (CUENTA CORRIENTE)"), tc,
                            QStringLiteral("Sin movimientos de Cinta en el periodo."), tramos);
    }
    // Una tabla que sigue en otra página repite sus títulos.
    s.continuacion = [tramos](qsizetype i) {
        // Looks for the table whose rows include block i. With a range of 5 to 8, blocks 5 to 7
        // return its titles, while block 4, the title block itself, does not, which avoids
        // printing titles twice.
        for (const auto& t : tramos)
            if (i >= t.desde && i < t.hasta) return t.titulos;
        // A block outside the rows of a table needs no titles, so it gets an empty block.
        return BloquePdf();
    };

    DocumentoPdf documento(tema);
    // The section is moved into the document, so changes to `s` have to be made before this point.
    documento.agregarSeccion(std::move(s));
    // Acomodar y pintar cientos de renglones lleva su rato: fuera del hilo de la ventana.
    auto pintar = [documento = std::move(documento), titulo = QStringLiteral(u"Estado de cuenta · ") + nombre,
                   autor = empresa.nombre] { return documento.generar(titulo, autor); };
    // The lambda owns the document, the title and the author, so the work on the other thread does
    // not refer to this coroutine's locals.
    auto trabajo = enSegundoPlano(std::move(pintar));
    co_return co_await std::move(trabajo);
}

} // namespace nuvra
