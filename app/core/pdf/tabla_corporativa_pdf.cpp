/*
 * Builds the rows of a striped table, one independent block per call. Title and body rows share
 * one routine that pairs columns with texts by position, puts each text in a bordered cell and
 * shares out the width by flex. They differ only in the text style, the padding and where the
 * background comes from.
 */
#include "core/pdf/tabla_corporativa_pdf.h"

#include "core/pdf/pdf_estilo_corporativo.h"

#include <algorithm>

namespace nuvra {

namespace {

const QColor kRayaTablaCorporativa{0xF3, 0xF5, 0xF8};

BloquePdf celdaTablaCorporativa(BloquePdf contenido, bool ultima, QColor fondo, qreal relleno) {
    OpcionesCajaPdf op;
    const BordePdf raya{0.5, PaletaCorporativaPdf::bordeClaro};
    // Only the last cell draws its right side. The others leave that edge to the left border of
    // the next cell, so a shared line is not drawn twice.
    op.bordes = {raya, raya, ultima ? raya : BordePdf{}, raya};
    op.fondo = fondo;
    op.relleno = rellenoPdf(relleno);
    return cajaPdf(std::move(contenido), op);
}

BloquePdf anchoCompletoTablaCorporativa(BloquePdf contenido) {
    OpcionesCajaPdf op;
    // The content takes the full width of the cell, so the column's alignment works against the
    // cell and not against the text's own width.
    op.ancho = infinitoPdf;
    return cajaPdf(std::move(contenido), op);
}

BloquePdf filaTablaCorporativa(const QList<ColumnaTablaCorporativaPdf>& columnas, const QStringList& textos,
                               bool titulos, QColor fondo) {
    QList<BloquePdf> hijos;
    // Surplus columns or texts are dropped: five columns with three texts give three cells, and
    // the third one closes the border.
    const qsizetype n = std::min(columnas.size(), textos.size());
    for (qsizetype i = 0; i < n; ++i) {
        const Qt::Alignment a = columnas.at(i).alineacion;
        BloquePdf contenido;
        if (titulos) {
            contenido = celdaThCorporativoPdf(textos.at(i), a);
        } else {
            EstiloTextoPdf e;
            e.fontSize = 8;
            e.textAlign = a;
            contenido = textoCuerpoPdf(textos.at(i), e);
        }
        hijos << flexiblePdf(celdaTablaCorporativa(anchoCompletoTablaCorporativa(std::move(contenido)),
                                                   i == n - 1, fondo, titulos ? 0 : 4),
                             columnas.at(i).flex);
    }
    // Stretching gives the cells the height of the tallest one, so borders and backgrounds line up
    // when a text wraps.
    return filaPdf(hijos, {.cruce = CrucePdf::estirar, .minima = false});
}

} // namespace

QColor fondoRayadoCorporativoPdf(int indice) {
    return indice % 2 == 0 ? PaletaCorporativaPdf::blanco : kRayaTablaCorporativa;
}

BloquePdf filaTitulosTablaCorporativaPdf(const QList<ColumnaTablaCorporativaPdf>& columnas,
                                         const QStringList& textos, QColor fondo) {
    return filaTablaCorporativa(columnas, textos, true, fondo);
}

BloquePdf filaRayadaTablaCorporativaPdf(const QList<ColumnaTablaCorporativaPdf>& columnas,
                                        const QStringList& textos, int indice) {
    return filaTablaCorporativa(columnas, textos, false, fondoRayadoCorporativoPdf(indice));
}

} // namespace nuvra
