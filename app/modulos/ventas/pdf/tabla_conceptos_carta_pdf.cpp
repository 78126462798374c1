/*
 * Turns sale lines into a list of table rows, the heading first and then one independent row for
 * each line. Every cell is boxed with its borders, background and padding, and the finished cells
 * are then paired by position with the column widths to form a row. Both steps depend on the same
 * image flag, so the order and number of cells in the heading, in the line rows and in the column
 * list must change together.
 */
#include "modulos/ventas/pdf/tabla_conceptos_carta_pdf.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/pdf/contenido_pdf.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "models/venta_documento.h"

namespace nuvra {

namespace {

const QColor rayaConceptosCarta{0xF3, 0xF5, 0xF8};

// Una celda con las rayas de la tabla: izquierda, arriba y abajo; la última también derecha.
BloquePdf celdaConceptoCarta(BloquePdf contenido, bool ultima, std::optional<QColor> fondo, QMarginsF relleno) {
    // The four borders go in the order left, top, right, bottom. A cell that is not the last has
    // no right rule because the left rule of its neighbour already draws that edge; drawing both
    // would double the line.
    OpcionesCajaPdf op;
    const BordePdf raya{0.5, PaletaCorporativaPdf::bordeClaro};
    op.bordes = {raya, raya, ultima ? raya : BordePdf{}, raya};
    op.fondo = fondo;
    op.relleno = relleno;
    op.alinear = Qt::AlignTop | Qt::AlignLeft;
    return cajaPdf(std::move(contenido), op);
}

// An infinite width makes the box take all the room its parent offers instead of shrinking to the
// content.
BloquePdf anchoCompletoCarta(BloquePdf b) {
    OpcionesCajaPdf op;
    op.ancho = infinitoPdf;
    return cajaPdf(std::move(b), op);
}

BloquePdf textoConceptoCarta(const QString& texto, Qt::Alignment a) {
    EstiloTextoPdf e;
    e.fontSize = 8;
    e.textAlign = a;
    // A todo el ancho de la celda, para que la alineación a la derecha se note.
    return anchoCompletoCarta(textoCuerpoPdf(texto, e));
}

struct ColumnaConceptoCarta {
    int flex = 0; // décimas de la proporción; 0 es la columna fija de la imagen
    double fijo = 0;
};

// The image column takes 56 first and the others share what is left by weight. Without images the
// weights add up to 85, so on a width of 425 the description gets 42 × 5 = 210. With images it
// drops from 42 to 36.
QList<ColumnaConceptoCarta> columnasConceptoCarta(bool conImagen) {
    if (conImagen) return {{8, 0}, {0, 56}, {9, 0}, {36, 0}, {13, 0}, {13, 0}};
    return {{8, 0}, {9, 0}, {42, 0}, {13, 0}, {13, 0}};
}

// Needs one column for each cell, in the same order: the index that picks the cell also picks its
// width.
BloquePdf filaConceptoCarta(const QList<BloquePdf>& celdas, const QList<ColumnaConceptoCarta>& columnas) {
    QList<BloquePdf> hijos;
    for (int i = 0; i < celdas.size(); ++i) {
        const auto& c = columnas.at(i);
        if (c.flex > 0) {
            hijos << flexiblePdf(celdas.at(i), c.flex);
        } else {
            OpcionesCajaPdf op;
            op.ancho = c.fijo;
            hijos << cajaPdf(celdas.at(i), op);
        }
    }
    // Stretching across the row gives the cells the height of the tallest one, so backgrounds and
    // side rules reach the bottom even when a description takes several lines.
    return filaPdf(hijos, {.cruce = CrucePdf::estirar, .minima = false});
}

} // namespace

QList<BloquePdf> tablaConceptosCartaPdf(const QList<VentaLinea>& lineas, bool conColumnaImagen,
                                        const QHash<int, QImage>& imagenes) {
    const auto columnas = columnasConceptoCarta(conColumnaImagen);
    const std::optional<QColor> naranja = PaletaCorporativaPdf::naranja;
    const QMarginsF sinRelleno;

    QList<BloquePdf> encabezado;
    auto th = [&](const QString& t, Qt::Alignment a) {
        encabezado << celdaConceptoCarta(anchoCompletoCarta(celdaThCorporativoPdf(t, a)), false, naranja,
                                         sinRelleno);
    };
    th(QStringLiteral("CANT."), Qt::AlignRight);
    if (conColumnaImagen) th(QStringLiteral("IMG"), Qt::AlignLeft);
    th(QStringLiteral("SKU"), Qt::AlignLeft);
    th(QStringLiteral(u"DESCRIPCIÓN"), Qt::AlignLeft);
    th(QStringLiteral("P. UNITARIO"), Qt::AlignRight);
    th(QStringLiteral("IMPORTE"), Qt::AlignRight);
    // Replaces the heading just added rather than adding another, so the count still matches the
    // columns; the new one carries the right rule that closes the table.
    encabezado.last() = celdaConceptoCarta(
        anchoCompletoCarta(celdaThCorporativoPdf(QStringLiteral("IMPORTE"), Qt::AlignRight)), true,
        naranja, sinRelleno);

    QList<BloquePdf> r{filaConceptoCarta(encabezado, columnas)};
    for (int i = 0; i < lineas.size(); ++i) {
        const VentaLinea& l = lineas.at(i);
        const std::optional<QColor> fondo =
            i % 2 == 0 ? std::optional<QColor>(PaletaCorporativaPdf::blanco) : std::optional<QColor>(rayaConceptosCarta);
        const QMarginsF cuatro = rellenoPdf(4);
        QList<BloquePdf> celdas{celdaConceptoCarta(
            textoConceptoCarta(fmtCantidad(l.cantidad), Qt::AlignRight), false, fondo, cuatro)};
        if (conColumnaImagen) {
            // Photos are looked up by the position of the line in the list, not by SKU. A line
            // without a photo keeps its cell, drawn with the empty frame, so later columns stay in
            // place.
            const auto it = imagenes.constFind(i);
            const std::optional<QImage> img = it == imagenes.constEnd() ? std::nullopt : std::optional<QImage>(*it);
            celdas << celdaConceptoCarta(celdaImagenProductoCuadrada(img, {.mostrarBordeVacio = !img, .padding = 0}),
                                         false, fondo, rellenoPdf(3));
        }
        celdas << celdaConceptoCarta(textoConceptoCarta(l.sku, Qt::AlignLeft), false, fondo, cuatro)
               << celdaConceptoCarta(celdaDescripcionLineaConKit(l), false, fondo, sinRelleno)
               << celdaConceptoCarta(textoConceptoCarta(formatoMoneda(l.precioUnitario), Qt::AlignRight), false, fondo,
                                     cuatro)
               << celdaConceptoCarta(textoConceptoCarta(formatoMoneda(l.importe()), Qt::AlignRight), true, fondo,
                                     cuatro);
        r << filaConceptoCarta(celdas, columnas);
    }
    return r;
}

} // namespace nuvra
