/*
 * Turns a cash cut into a Letter-size PDF report and opens it in the viewer. generarYAbrir runs
 * escribirYAbrir_ under the progress overlay; that one asks generarPdfBytes for the bytes, writes
 * them to a temporary file named by nombreArchivo and opens it. The helpers in the anonymous
 * namespace build the two tables from the CorteCaja alone, so the amounts are printed as the cut
 * carries them, apart from the savings net and the cash still pending without the terminal. The
 * service keeps no data between calls.
 */
#include "modulos/ventas/pdf/pdf_corte_caja_service.h"

#include "core/formato/formato_hora.h"
#include "core/formato/formato_moneda.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/pdf/tabla_corporativa_pdf.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/registro.h"
#include "models/corte_caja.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace nuvra {

namespace {

// Five millimetres in PDF points: 5 * 72 / 25.4 is about 14.17, which leaves some 583.7 of the 612
// points of page width for content.
constexpr qreal margenCorteCaja = 5 * 72 / 25.4;

// The rows are gathered first and drawn afterwards, so that the optional ones can drop out without
// leaving a gap or upsetting the alternating stripes.
BloquePdf tablaResumenCorteCaja(const CorteCaja& c) {
    QList<std::pair<QString, double>> filas{{QStringLiteral("Contado"), c.contado},
                                            {QStringLiteral(u"Crédito"), c.totalCredito},
                                            {QStringLiteral("Abonos"), c.abonos},
                                            {QStringLiteral("Real (cobrado)"), c.cobrado},
                                            {QStringLiteral("Entregado"), c.entregado},
                                            {QStringLiteral("Reserva"), c.reserva}};
    // The thresholds just under one cent hide the row when the double holds zero or a rounding
    // residue: 0.01 prints, 0.000001 does not.
    if (c.pagosDeuda > 0.009) filas.append({QStringLiteral("Pagos de deudas (caja)"), c.pagosDeuda});
    // Net of both movements: 500 deposited and 200 withdrawn print 300. The absolute value below
    // keeps a net withdrawal visible, so 100 against 250 prints as -150, while equal amounts drop
    // the row.
    const double ahorro = c.ahorroDepositosCaja - c.ahorroRetirosCaja;
    if (std::abs(ahorro) > 0.009) filas.append({QStringLiteral("Ahorro (de caja)"), ahorro});
    filas.append({QStringLiteral("Pendiente"), c.pendiente});
    // The terminal rows come in or stay out as one group; a commission without any charge is
    // enough to bring them in.
    if (c.totalTerminalMp > 0.004 || c.comisionTerminalMp > 0.004) {
        filas.append({QStringLiteral("Terminal Mercado Pago (cobrado)"), c.totalTerminalMp});
        filas.append({QStringLiteral(u"Comisión Mercado Pago"), c.comisionTerminalMp});
        filas.append({QStringLiteral("Neto Mercado Pago"), c.netoTerminalMp});
        // Clamped at zero because the terminal can have charged more than is pending: 300 pending
        // with 120 by terminal gives 180, but with 450 it gives 0 and not -150.
        filas.append({QStringLiteral("Pendiente en efectivo (sin terminal)"), std::max(0.0, c.pendiente - c.totalTerminalMp)});
    }
    // From here on the rows print even when their amount is zero.
    filas.append({QStringLiteral("Material"), c.material});
    filas.append({QStringLiteral(u"Reinversión"), c.reinversion});
    filas.append({QStringLiteral("Ganancia casa"), c.gananciaCasa});
    filas.append({QStringLiteral("Personal"), c.personal});
    filas.append({QStringLiteral("Importe ventas"), c.totalImporte});

    const QList<ColumnaTablaCorporativaPdf> columnas{{22, Qt::AlignLeft}, {14, Qt::AlignRight}};
    QList<BloquePdf> r;
    for (int i = 0; i < filas.size(); ++i)
        r << filaRayadaTablaCorporativaPdf(columnas, {filas.at(i).first, formatoMoneda(filas.at(i).second)}, i);
    return columnaPdf(r, {.cruce = CrucePdf::estirar});
}

// Titles, user rows and the total row share this column list, so a new column needs its cell in
// each of them, in the same position.
BloquePdf tablaUsuariosCorteCaja(const CorteCaja& c) {
    QList<ColumnaTablaCorporativaPdf> columnas{{22, Qt::AlignLeft}};
    for (int flex : {7, 11, 11, 11, 10, 10})
        columnas.append({flex, Qt::AlignRight});
    QList<BloquePdf> r{filaTitulosTablaCorporativaPdf(
        columnas,
        {QStringLiteral("USUARIO"), QStringLiteral("DOCS"), QStringLiteral("CONTADO"), QStringLiteral("ABONOS"),
         QStringLiteral("COBRADO"), QStringLiteral("ENTREG."), QStringLiteral("PEND.")},
        PaletaCorporativaPdf::naranja)};
    for (int i = 0; i < c.porUsuario.size(); ++i) {
        const CajaUsuarioResumen& u = c.porUsuario.at(i);
        // A name made of blanks counts as missing and gives way to the short label, so the row can
        // still be told apart.
        const QString nombre = u.nombre.trimmed().isEmpty() ? u.etiquetaCorta() : u.nombre.trimmed();
        r << filaRayadaTablaCorporativaPdf(columnas,
                                           {nombre, QString::number(u.documentos), formatoMoneda(u.contado),
                                            formatoMoneda(u.abonos), formatoMoneda(u.cobrado),
                                            formatoMoneda(u.entregado), formatoMoneda(u.pendiente)},
                                           i);
    }
    // Los totales del propio corte, no la suma de los renglones.
    r << filaTitulosTablaCorporativaPdf(columnas,
                                        {QStringLiteral("TOTAL"), QString::number(c.documentos),
                                         formatoMoneda(c.contado), formatoMoneda(c.abonos), formatoMoneda(c.cobrado),
                                         formatoMoneda(c.entregado), formatoMoneda(c.pendiente)},
                                        PaletaCorporativaPdf::marino);
    return columnaPdf(r, {.cruce = CrucePdf::estirar});
}

} // namespace

// Looks before creating, so repeated calls give back the instance already registered.
PdfCorteCajaService& PdfCorteCajaService::asegurar() {
    auto& r = Registro::instancia();
    if (auto* s = r.buscarSiExiste<PdfCorteCajaService>()) return *s;
    return r.crear<PdfCorteCajaService>();
}

std::optional<QString> PdfCorteCajaService::formatoFechaHora_(const std::optional<QString>& texto) {
    if (!texto || texto->trimmed().isEmpty()) return std::nullopt;
    const QDateTime fecha = QDateTime::fromString(texto->trimmed(), Qt::ISODateWithMs);
    // Gives back the text as it came, spaces included; the trimmed copy serves just for parsing.
    if (!fecha.isValid()) return *texto;
    // A time with "Z" or an offset moves to the machine's zone and may change day:
    // 2024-05-02T00:30:00Z at UTC-6 prints as 2024-05-01. Without an offset Qt already takes it as
    // local.
    const QDateTime local = fecha.toLocalTime();
    return local.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + horaAmPmDe(local);
}

QString PdfCorteCajaService::nombreArchivo(const CorteCaja& corte) {
    QString fecha = corte.fecha;
    fecha.remove(u'-');
    // Los mismos caracteres que el folio de un archivo no admite.
    static const QRegularExpression noAdmitidos(QStringLiteral("[<>:\"\\\\/|?*\\n\\r\\t]+"));
    // Each run of such characters becomes a single "_": the date "2024-05-01 18:30" ends as
    // "20240501 18_30", with its space kept.
    fecha.replace(noAdmitidos, QStringLiteral("_"));
    return QStringLiteral("corte_caja_") + fecha + QStringLiteral("_f") + QString::number(corte.folio) +
           QStringLiteral(".pdf");
}

// The cut comes in by value because the coroutine suspends while the logo and the theme load, and
// the caller's object may be gone by then.
QCoro::Task<QByteArray> PdfCorteCajaService::generarPdfBytes(CorteCaja c) {
    const std::optional<QImage> logo = co_await cargarLogoEmpresaMemoryImage();
    const DatosEmpresaPdf empresa = DatosEmpresaPdf::desdeSettings();
    const QString cerrado = formatoFechaHora_(c.cerradoEn).value_or(c.fecha);
    const TemaPdf tema = co_await temaPdf();
    const QString folio = QString::number(c.folio);
    const QString nombreMayus = empresa.nombre.toUpper();

    SeccionPdf s;
    s.formato = QSizeF(612, 792);
    s.margenes = QMarginsF(margenCorteCaja, margenCorteCaja, margenCorteCaja, margenCorteCaja);
    const QString continuacion = nombreMayus + QStringLiteral(u"  ·  Corte de dinero #") + folio;
    // Page one gets an empty block because its full header is part of the body. The text is
    // captured by value, since the section that holds this function is moved into the document.
    s.encabezado = [continuacion](const ContextoPaginaPdf& p) {
        return p.pagina == 1 ? BloquePdf() : encabezadoContinuacionCorporativoPdf(continuacion);
    };
    const QString pie = nombreMayus + QStringLiteral(u"  ·  Corte de dinero");
    s.pie = [pie](const ContextoPaginaPdf& p) { return piePaginaCorporativoPdf(p, pie); };

    s.cuerpo << encabezadoCorporativoPdf(empresa, QStringLiteral("C-") + folio, logo,
                                         {{QStringLiteral("Fecha"), c.fecha},
                                          {QStringLiteral("Cerrado"), cerrado},
                                          {QStringLiteral("Por"), c.etiquetaUsuarioCierre()},
                                          {QStringLiteral("Docs"), QString::number(c.documentos)}},
                                         QStringLiteral("CORTE DE DINERO"))
             << espacioVerticalPdf(12)
             << seccionConBarraCorporativoPdf(tablaResumenCorteCaja(c), true, QStringLiteral(u"RESUMEN DEL DÍA"))
             << espacioVerticalPdf(12);
    // Without users the section keeps its title and says so, instead of showing a table with
    // nothing between titles and total.
    if (c.porUsuario.isEmpty())
        s.cuerpo << seccionConBarraCorporativoPdf(textoCuerpoPdf(QStringLiteral("Sin movimiento por usuario."), EstiloTextoPdf{}),
                                                  false, QStringLiteral("CAJA POR USUARIO"));
    else
        s.cuerpo << seccionConBarraCorporativoPdf(tablaUsuariosCorteCaja(c), false, QStringLiteral("CAJA POR USUARIO"));
    if (!c.observaciones.trimmed().isEmpty())
        s.cuerpo << espacioVerticalPdf(12)
                 << seccionConBarraCorporativoPdf(textoCuerpoPdf(c.observaciones.trimmed(), EstiloTextoPdf{}), false,
                                                  QStringLiteral("OBSERVACIONES"));

    DocumentoPdf documento(tema);
    // The section is moved here, so whatever the page needs must be added before this point.
    documento.agregarSeccion(std::move(s));
    co_return documento.generar(QStringLiteral("Corte de dinero ") + folio, empresa.nombre);
}

// The lambda copies the cut and just returns the member's task. That task works through this
// service, which must stay alive until the await ends.
QCoro::Task<> PdfCorteCajaService::generarYAbrir(CorteCaja corte) {
    // La capa de progreso llama a la corrutina miembro, ligada al servicio.
    auto tarea = [this, corte] { return escribirYAbrir_(corte); };
    auto conOverlay = conOverlayCargaSimple(tarea, QStringLiteral(u"Generando PDF…"));
    co_await std::move(conOverlay);
}

// The file is written after the bytes are complete: if generating them throws, nothing is written
// or opened.
QCoro::Task<> PdfCorteCajaService::escribirYAbrir_(CorteCaja corte) {
    auto generacion = generarPdfBytes(corte);
    const QByteArray bytes = co_await std::move(generacion);
    const QString ruta = escribirBytesTemp(bytes, nombreArchivo(corte));
    auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("application/pdf"));
    co_await std::move(apertura);
}

} // namespace nuvra
