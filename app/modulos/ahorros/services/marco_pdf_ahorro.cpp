/*
 * Lays out the savings PDFs and takes them from content to an open file. A document starts with
 * paginaEmpresaPdfAhorro, which gathers the logo, company data and issue time; the caller adds
 * titles and details and fills a ContenidoPdfAhorro block by block. paginaPdfAhorro joins the two
 * into bytes. abrirPdfAhorro wraps that generation in a progress overlay, writes a temporary file
 * and opens it. The text helpers keep dates, amounts and concepts alike across documents.
 */
#include "modulos/ahorros/services/marco_pdf_ahorro.h"

#include "core/formato/formato_moneda.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/pdf/tema_pdf.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/reloj.h"

#include <cmath>

namespace nuvra {

namespace {

constexpr qreal kMargenPdfAhorro = 14.1732;

// Cada renglón de la tabla es un bloque con los bordes de los lados de su sección, para
// que la página pueda partirse entre dos renglones.
BloquePdf ladosSeccionPdfAhorro(BloquePdf contenido, qreal arriba, qreal abajo, bool cierre) {
    const BordePdf linea{0.6, PaletaCorporativaPdf::bordeClaro};
    OpcionesCajaPdf op;
    op.relleno = QMarginsF(6, arriba, 6, abajo);
    op.bordes = BordesPdf{linea, BordePdf{}, linea, cierre ? linea : BordePdf{}};
    op.ancho = infinitoPdf;
    return cajaPdf(std::move(contenido), op);
}

BloquePdf cuerpoPdfAhorro(const QString& texto) {
    return textoCuerpoPdf(texto, EstiloTextoPdf{});
}

} // namespace

// Sets only the logo, the company and the issue time. The titles and the details still have to be
// filled in before the page goes to paginaPdfAhorro.
QCoro::Task<PaginaPdfAhorro> paginaEmpresaPdfAhorro() {
    auto cargaLogo = cargarLogoEmpresaMemoryImage();
    PaginaPdfAhorro p;
    p.logo = co_await std::move(cargaLogo);
    p.empresa = DatosEmpresaPdf::desdeSettings();
    p.emitido = ahora();
    co_return p;
}

// Gives the local day without separators, as in 20260306. Padding month and day to two digits
// keeps the length fixed, so stamps sort by date as text.
QString stampPdfAhorro(const QDateTime& momento) {
    const QDate d = momento.toLocalTime().date();
    return QString::number(d.year()) + QStringLiteral("%1%2")
                                           .arg(d.month(), 2, 10, QLatin1Char('0'))
                                           .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString montoPdfAhorro(double monto) {
    // The sign is written apart and the formatter gets the absolute value, so -150.5 is "-"
    // followed by the format of 150.5 and the minus always comes first.
    return (monto < 0 ? QStringLiteral("-") : QString()) + formatoMoneda(std::abs(monto));
}

QString fechaRenglonPdfAhorro(const std::optional<QDateTime>& creadoEn) {
    // A movement with no date, or one that could not be parsed, leaves its cell empty.
    if (!creadoEn || !creadoEn->isValid()) return {};
    return formatoFechaDocumentoPdf(creadoEn->timeSpec() == Qt::LocalTime ? *creadoEn
                                                                          : creadoEn->toLocalTime());
}

QString conceptoPdfAhorro(const QString& concepto, const QString& textoCaptura, const QString& leyenda) {
    // Trimming serves only to detect a blank concept; a real one keeps its text untouched. For
    // example, "  " with "Depósito" and the legend "cancelado" gives "Depósito (cancelado)".
    QString t = concepto.trimmed().isEmpty() ? textoCaptura : concepto;
    if (!leyenda.isEmpty()) t += QStringLiteral(" (") + leyenda + QLatin1Char(')');
    return t;
}

void ContenidoPdfAhorro::seccionTabla(bool acento, const QString& titulo, const TablaPdfAhorro& tabla) {
    // The section bar and the column titles go in as one block, apart from the rows. The 6 of
    // padding above the titles is matched by 6 below the closing row, and the rows in between use
    // 0 so that they touch.
    bloques_ << columnaPdf(
        {barraSeccionCorporativoPdf(acento, titulo),
         ladosSeccionPdfAhorro(
             filaTitulosTablaCorporativaPdf(tabla.columnas, tabla.titulos, PaletaCorporativaPdf::naranja), 6,
             0, false)},
        {.cruce = CrucePdf::estirar});
    // The row index goes along to choose the stripe, so the alternation starts afresh in each
    // table. An empty table still shows its titles and closing row.
    for (int i = 0; i < tabla.filas.size(); ++i) {
        bloques_ << ladosSeccionPdfAhorro(filaRayadaTablaCorporativaPdf(tabla.columnas, tabla.filas.at(i), i),
                                          0, 0, false);
    }
    // This has to be the last block of the table, as it alone closes the box at the bottom.
    bloques_ << ladosSeccionPdfAhorro(
        filaTitulosTablaCorporativaPdf(tabla.columnas, tabla.cierre, PaletaCorporativaPdf::marino), 0, 6,
        true);
}

void ContenidoPdfAhorro::seccionTexto(bool acento, const QString& titulo, const QString& texto) {
    bloques_ << seccionConBarraCorporativoPdf(cuerpoPdfAhorro(texto), acento, titulo);
}

void ContenidoPdfAhorro::texto(const QString& texto) {
    bloques_ << cuerpoPdfAhorro(texto);
}

void ContenidoPdfAhorro::espacio(qreal alto) {
    bloques_ << espacioVerticalPdf(alto);
}

// Both arguments come by value because loading the theme may suspend, and the caller's objects
// need not last until it resumes.
QCoro::Task<QByteArray> paginaPdfAhorro(PaginaPdfAhorro pagina, ContenidoPdfAhorro contenido) {
    auto cargaTema = temaPdf();
    const TemaPdf tema = co_await std::move(cargaTema);
    SeccionPdf s;
    s.formato = QSizeF(612, 792);
    // The margins use the units of the page size, leaving 612 - 2 × 14.1732 = 583.6536 of width
    // for the content.
    s.margenes = QMarginsF(kMargenPdfAhorro, kMargenPdfAhorro, kMargenPdfAhorro, kMargenPdfAhorro);
    const QString texto = pagina.empresa.nombre.toUpper() + QStringLiteral(u"  ·  ") + pagina.tituloPagina;
    // Page 1 gets an empty header because the full company heading is placed in the body below;
    // from page 2 on the short one appears. The text is captured by value, as these functions are
    // stored in the section and used later.
    s.encabezado = [texto](const ContextoPaginaPdf& p) {
        return p.pagina == 1 ? BloquePdf() : encabezadoContinuacionCorporativoPdf(texto);
    };
    s.pie = [texto](const ContextoPaginaPdf& p) { return piePaginaCorporativoPdf(p, texto); };
    const QString fecha = formatoFechaDocumentoPdf(pagina.emitido);
    s.cuerpo << encabezadoCorporativoPdf(pagina.empresa, fecha, pagina.logo, pagina.meta,
                                         pagina.tituloPagina.toUpper())
             << espacioVerticalPdf(12);
    // Goes after the heading and its gap, since the body is laid out in the order its blocks are
    // added.
    s.cuerpo << contenido.bloques();
    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    co_return documento.generar(pagina.tituloDocumento, pagina.empresa.nombre);
}

QCoro::Task<> abrirPdfAhorro(std::function<QCoro::Task<QByteArray>()> generar, QString nombreArchivo) {
    // The closure must stay alive while its coroutine is suspended, because the captures live in
    // it and not in the coroutine. Keeping it as a local that lasts until the overlay finishes
    // ensures that.
    auto tarea = [generar = std::move(generar), nombreArchivo]() -> QCoro::Task<> {
        auto generacion = generar();
        const QByteArray bytes = co_await std::move(generacion);
        // The file is written only once all the bytes exist, so a failed generation leaves no file
        // behind and opens nothing.
        const QString ruta = escribirBytesTemp(bytes, nombreArchivo);
        auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("application/pdf"));
        co_await std::move(apertura);
    };
    auto conOverlay = conOverlayCargaSimple(tarea, QStringLiteral(u"Generando PDF…"));
    co_await std::move(conOverlay);
}

} // namespace nuvra
