/*
 * Lets QTextLayout break the text at the given width and copies the lines out trimmed, until the
 * text or the line limit runs out.
 */
#include "modulos/usuarios/renglones_cortados.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace nuvra {

QStringList renglonesCortados(const QString& texto, const QFont& fuente, int ancho, int maximo) {
    QStringList r;
    if (texto.isEmpty() || maximo <= 0) return r;
    const QFontMetrics fm(fuente);
    QTextLayout capa(texto, fuente);
    QTextOption op;
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(op);
    capa.beginLayout();
    for (;;) {
        QTextLine l = capa.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(ancho);
        // The last allowed line takes all the remaining text, and elidedText shortens it only if
        // it is too wide. With maximo 2 this happens once r holds one line.
        if (r.size() == maximo - 1) {
            r << fm.elidedText(texto.mid(l.textStart()).trimmed(), Qt::ElideRight, ancho);
            break;
        }
        r << texto.mid(l.textStart(), l.textLength()).trimmed();
    }
    capa.endLayout();
    return r;
}

} // namespace nuvra
