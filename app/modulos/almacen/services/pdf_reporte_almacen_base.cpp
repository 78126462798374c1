/*
 * Lays out a tabular report as a letter-size PDF and delivers it to the viewer or the share sheet.
 * Tables become a flat run of blocks, one per row, so a table can break between rows. Beside that
 * run goes a list of equal length saying which title row to repeat when a page starts at a given
 * block. Theme and logo are awaited first, then the document is assembled, and just the painting
 * goes to a background job. Opening and sharing follow the same route and differ in the delivery
 * function passed along.
 */
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"

#include "core/pdf/bloque_pdf.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"

#include <QColor>
#include <QStringList>
#include <numeric>

namespace nuvra {

namespace {

constexpr qreal kMargenReporte = 18;
constexpr qreal kAnchoHojaReporte = 612;
constexpr qreal kAltoHojaReporte = 792;

const QColor kGrisReglaReporte(0x75, 0x75, 0x75);
const QColor kGrisLineaReporte(0xBD, 0xBD, 0xBD);
const QColor kAzulTituloReporte(0x15, 0x65, 0xC0);
const QColor kAzulFondoReporte(0xE3, 0xF2, 0xFD);
const QColor kGrisResaltadoReporte(0xEE, 0xEE, 0xEE);
const QColor kGrisAlternoReporte(0xFA, 0xFA, 0xFA);

// Decides right alignment for a column's title and its values alike, and through unaLineaReporte
// also keeps those values on one line.
bool numericaReporte(FormatoColumna f) {
    return f == FormatoColumna::entero || f == FormatoColumna::cantidad || f == FormatoColumna::moneda ||
           f == FormatoColumna::porcentaje;
}

EstiloTramoPdf estiloReporte(qreal tamano, bool negrita = false, QColor color = Qt::black) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.negrita = negrita;
    e.color = color;
    return e;
}

// Lo que nunca se parte por dentro: importes, cantidades, porcentajes y fechas van en una
// línea. Lo demás se parte solo entre palabras, así un folio o una terminación de tarjeta
// quedan enteros.
bool unaLineaReporte(FormatoColumna f) {
    return numericaReporte(f) || f == FormatoColumna::fecha || f == FormatoColumna::fechaHora;
}

// Antes de partir lo que no se parte, la letra de la celda baja hasta que quepa (no por
// debajo de 5 pt).
constexpr qreal kTamanoMinimoCeldaReporte = 5;

BloquePdf celdaReporte(const QString& texto, bool derecha, bool negrita, qreal tamano, qreal ancho,
                       bool unaLinea, const QColor& color = Qt::black) {
    OpcionesCajaPdf op;
    op.relleno = QMarginsF(3, 2.5, 3, 2.5);
    op.ancho = ancho;
    ParrafoPdf parrafo;
    parrafo.alineacion = derecha ? Qt::AlignRight : Qt::AlignLeft;
    parrafo.tamanoMinimo = kTamanoMinimoCeldaReporte;
    parrafo.unaLinea = unaLinea;
    return cajaPdf(textoPdf(texto, estiloReporte(tamano, negrita, color), parrafo), op);
}

// Without a fondo the row has no fill, and an altoMinimo of 0 adds no minimum height.
struct RenglonReporte {
    std::optional<QColor> fondo;
    BordePdf arriba;
    BordePdf abajo;
    qreal altoMinimo = 0;
};

BloquePdf renglonReporte(QList<BloquePdf> celdas, const RenglonReporte& r) {
    // Un hueco sin ancho fija el alto mínimo; las celdas se centran a lo alto.
    if (r.altoMinimo > 0) celdas << espacioPdf(0, r.altoMinimo);
    OpcionesCajaPdf op;
    op.fondo = r.fondo;
    op.bordes.arriba = r.arriba;
    op.bordes.abajo = r.abajo;
    op.ancho = infinitoPdf;
    return cajaPdf(filaPdf(celdas, {.cruce = CrucePdf::centro}), op);
}

// bloques and continuan run in parallel: continuan[i] tells whether bloques[i] needs the titles
// above it when it opens a page. Add to them through the local agregar, which keeps both lists the
// same length.
struct BloquesTablaReporte {
    QList<BloquePdf> bloques;
    // Los que continúan la tabla en otra página llevan arriba el renglón de títulos.
    QList<bool> continuan;
    BloquePdf titulos;
};

BloquesTablaReporte bloqueTablaReporte(const TablaReporte& tabla, qreal tamano, qreal anchoUtil) {
    BloquesTablaReporte salida;
    auto agregar = [&](BloquePdf b, bool continua) {
        salida.bloques << std::move(b);
        salida.continuan << continua;
    };
    if (!tabla.titulo.isEmpty()) {
        agregar(espacioVerticalPdf(6), false);
        agregar(textoPdf(tabla.titulo, estiloReporte(10, true)), false);
        agregar(espacioVerticalPdf(4), false);
    }
    // A table without rows shows this message and returns early, with no title row and no totals.
    // titulos then stays empty, and no block of this table is marked as continuing, so nothing
    // asks for it.
    if (tabla.filas.isEmpty()) {
        agregar(espacioVerticalPdf(8), false);
        agregar(textoPdf(QStringLiteral("Sin registros con estos filtros."),
                         estiloReporte(9, false, QColor(0x61, 0x61, 0x61))),
                false);
        agregar(espacioVerticalPdf(8), false);
        return salida;
    }

    // Widths share anchoUtil in proportion to flex, with negative values counted as 0: over 576
    // pt, flex 2, 1 and 1 give 288, 144 and 144. If the sum is 0 the columns split the width
    // evenly. With no columns the loop below doesn't run, so there is no division by zero.
    const double suma =
        std::accumulate(tabla.columnas.begin(), tabla.columnas.end(), 0.0,
                        [](double s, const ColumnaReporte& c) { return s + std::max(0.0, c.flex); });
    QList<qreal> anchos;
    bool conBlancos = false;
    for (const ColumnaReporte& c : tabla.columnas) {
        anchos << (suma > 0 ? anchoUtil * std::max(0.0, c.flex) / suma : anchoUtil / tabla.columnas.size());
        conBlancos = conBlancos || c.formato == FormatoColumna::enBlanco;
    }
    const BordePdf regla{0.6, kGrisReglaReporte};
    const BordePdf linea{0.3, kGrisLineaReporte};

    QList<BloquePdf> celdas;
    for (qsizetype i = 0; i < tabla.columnas.size(); ++i) {
        const ColumnaReporte& c = tabla.columnas[i];
        celdas << celdaReporte(c.titulo.toUpper(), numericaReporte(c.formato), true, tamano, anchos[i], false,
                               kAzulTituloReporte);
    }
    salida.titulos = renglonReporte(celdas, {kAzulFondoReporte, regla, linea, 0});
    // The title row itself is not marked as continuing; if it were, a page that starts with it
    // would show the titles twice.
    agregar(salida.titulos, false);

    auto celdasDe = [&](const FilaReporte& fila, bool negrita) {
        QList<BloquePdf> r;
        // The extra place is for the spacer that renglonReporte appends when the row has a minimum
        // height.
        r.reserve(tabla.columnas.size() + 1);
        for (qsizetype i = 0; i < tabla.columnas.size(); ++i) {
            const ColumnaReporte& c = tabla.columnas[i];
            r << celdaReporte(formatearCeldaReporte(fila.value(c.clave), c.formato),
                              numericaReporte(c.formato), negrita, tamano, anchos[i],
                              unaLineaReporte(c.formato));
        }
        return r;
    };
    // A highlighted row takes its own fill and bold text, whatever its position; otherwise the
    // second, fourth and following even rows get the light stripe (n = 1, 3...).
    for (qsizetype n = 0; n < tabla.filas.size(); ++n) {
        const FilaReporte& fila = tabla.filas[n];
        const bool resaltada = filaResaltadaReporte(fila);
        RenglonReporte r;
        if (resaltada)
            r.fondo = kGrisResaltadoReporte;
        else if (n % 2 == 1)
            r.fondo = kGrisAlternoReporte;
        // The thicker rule closes the table, so the last row gets it just when no totals row
        // follows; with totals, that row draws the rule instead.
        const bool ultima = n + 1 == tabla.filas.size() && !tabla.totales;
        r.abajo = ultima ? regla : linea;
        // One enBlanco column is enough to hold the table's data rows to at least 16 pt, since an
        // empty cell gives a row no height of its own beyond a line of text.
        r.altoMinimo = conBlancos ? 16 : 0;
        agregar(renglonReporte(celdasDe(fila, resaltada), r), true);
    }
    if (tabla.totales)
        agregar(renglonReporte(celdasDe(*tabla.totales, true), {kAzulFondoReporte, {}, regla, 0}), true);
    return salida;
}

// The flexible separator pushes the 240 pt box to the right edge. Inside, the key takes the free
// width and the value sits at the right.
BloquePdf bloqueResumenReporte(const QList<EntradaResumenReporte>& resumen) {
    QList<BloquePdf> lineas;
    for (const EntradaResumenReporte& e : resumen) {
        OpcionesCajaPdf op;
        op.relleno = QMarginsF(0, 1.5, 0, 1.5);
        lineas << cajaPdf(filaPdf({flexiblePdf(textoPdf(e.clave, estiloReporte(9))), espacioHorizontalPdf(6),
                                   textoPdf(e.valor, estiloReporte(9, true), {Qt::AlignRight, 0})},
                                  {.cruce = CrucePdf::inicio, .minima = false}),
                          op);
    }
    OpcionesCajaPdf caja;
    caja.ancho = 240;
    caja.relleno = rellenoPdf(6);
    caja.bordes = BordesPdf::todos(0.6, kGrisReglaReporte);
    return filaPdf({separadorFlexiblePdf(), cajaPdf(columnaPdf(lineas, {.cruce = CrucePdf::estirar}), caja)},
                   {.cruce = CrucePdf::inicio, .minima = false});
}

} // namespace

DocumentoPdf documentoPdfReporteAlmacen(const ReporteTabular& reporte, const TemaPdf& tema,
                                        const std::optional<QImage>& logo, const QDateTime& momento) {
    const qreal tamano = reporte.compacto ? 6.5 : 8;
    const qreal anchoUtil = kAnchoHojaReporte - 2 * kMargenReporte;

    SeccionPdf s;
    s.formato = QSizeF(kAnchoHojaReporte, kAltoHojaReporte);
    s.margenes = QMarginsF(kMargenReporte, kMargenReporte, kMargenReporte, kMargenReporte);
    const std::optional<QDateTime> fecha = momento;
    const BloquePdf encabezado =
        columnaPdf({encabezadoDocumentoEmpresaPdf(fecha, reporte.subtitulo, logo, reporte.titulo),
                    espacioVerticalPdf(6)},
                   {.cruce = CrucePdf::estirar});
    // The header is built once and the same block is returned for each page, while the footer is
    // built per page because it needs the page context.
    s.encabezado = [encabezado](const ContextoPaginaPdf&) { return encabezado; };
    s.pie = [fecha](const ContextoPaginaPdf& p) { return piePaginaDocumentoEmpresaPdf(p, fecha); };

    // Parallel to s.cuerpo: entry i holds the titles to repeat above block i, or an empty block.
    // With filters and a titled first table, the blocks are filters 0, gap 1, gap 2, title 3, gap
    // 4, title row 5 and first data row 6, so the first non-empty entry is number 6. Adding to
    // s.cuerpo without going through agregar would shift the entries after it.
    QList<BloquePdf> continuacion;
    auto agregar = [&](BloquePdf b, BloquePdf sigue = {}) {
        s.cuerpo << std::move(b);
        continuacion << std::move(sigue);
    };
    if (!reporte.filtros.isEmpty()) {
        agregar(textoPdf(reporte.filtros.join(QStringLiteral(u"   ·   ")),
                         estiloReporte(9, false, QColor(0x42, 0x42, 0x42))));
        agregar(espacioVerticalPdf(6));
    }
    for (const TablaReporte& t : reporte.tablas) {
        BloquesTablaReporte b = bloqueTablaReporte(t, tamano, anchoUtil);
        for (qsizetype i = 0; i < b.bloques.size(); ++i)
            agregar(b.bloques[i], b.continuan[i] ? b.titulos : BloquePdf());
    }
    if (!reporte.resumen.isEmpty()) {
        agregar(espacioVerticalPdf(10));
        agregar(bloqueResumenReporte(reporte.resumen));
    }
    // The list is captured by value because the function is called while painting, after this one
    // has returned. An index outside the list gives an empty block.
    s.continuacion = [continuacion](qsizetype i) {
        return i >= 0 && i < continuacion.size() ? continuacion[i] : BloquePdf();
    };

    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    return documento;
}

QCoro::Task<QByteArray> generarPdfReporteAlmacen(ReporteTabular reporte) {
    auto cargaTema = temaPdf();
    const TemaPdf tema = co_await std::move(cargaTema);
    auto cargaLogo = cargarLogoEmpresaMemoryImage();
    const std::optional<QImage> logo = co_await std::move(cargaLogo);
    // Taken once, after the loads, so that header and footer agree on the time even if painting
    // takes a while.
    const QDateTime momento = ahora().toLocalTime();
    DocumentoPdf documento = documentoPdfReporteAlmacen(reporte, tema, logo, momento);
    const QString titulo = (reporte.titulo + u' ' + reporte.subtitulo).trimmed();
    // The finished document is moved into the job; the title is a separate string, so the job
    // doesn't touch reporte, which stays in this coroutine.
    auto pintar = [documento = std::move(documento), titulo] { return documento.generar(titulo); };
    auto trabajo = enSegundoPlano(std::move(pintar));
    co_return co_await std::move(trabajo);
}

namespace {

// Arma el PDF y lo entrega (al visor o a la hoja de compartir) detrás de la capa de progreso.
QCoro::Task<> entregarPdfReporteAlmacen(ReporteTabular reporte,
                                        QCoro::Task<> (*entregar)(QByteArray, QString)) {
    // tarea is a named local because a coroutine lambda reads its captures from the lambda object,
    // not from its own frame. Here it lives in this coroutine until the overlay has been awaited;
    // as a temporary it could be gone when the generation resumes and asks for entregar.
    auto tarea = [reporte, entregar]() -> QCoro::Task<> {
        auto generacion = generarPdfReporteAlmacen(reporte);
        QByteArray bytes = co_await std::move(generacion);
        auto entrega = entregar(std::move(bytes), reporte.nombreArchivo + QStringLiteral(".pdf"));
        co_await std::move(entrega);
    };
    auto conOverlay = conOverlayCargaSimple(tarea, QStringLiteral(u"Generando PDF…"));
    co_await std::move(conOverlay);
}

} // namespace

QCoro::Task<> abrirPdfReporteAlmacen(ReporteTabular reporte) {
    auto entrega = entregarPdfReporteAlmacen(std::move(reporte), &abrirPdfDesdeBytes);
    co_await std::move(entrega);
}

QCoro::Task<> compartirPdfReporteAlmacen(ReporteTabular reporte) {
    auto entrega = entregarPdfReporteAlmacen(std::move(reporte), &compartirPdfDesdeBytes);
    co_await std::move(entrega);
}

} // namespace nuvra
