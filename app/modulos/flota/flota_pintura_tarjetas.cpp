#include "modulos/flota/flota_pintura_tarjetas.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace nuvra {

int renglonesTarjetaFlota(const QString& texto, const QFont& fuente, int ancho, int maximo) {
    if (maximo <= 1 || QFontMetrics(fuente).horizontalAdvance(texto) <= ancho) return 1;
    QTextLayout trazo(texto, fuente);
    QTextOption op;
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    trazo.setTextOption(op);
    trazo.beginLayout();
    int n = 0;
    while (n < maximo) {
        QTextLine l = trazo.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(ancho);
        ++n;
    }
    trazo.endLayout();
    return std::max(1, n);
}

int pintarRenglonesTarjetaFlota(QPainter* p, int x, int y, int ancho, const QString& texto,
                                const QFont& fuente, const QColor& color, int renglones) {
    const QFontMetrics m(fuente);
    p->setFont(fuente);
    p->setPen(color);
    QTextLayout trazo(texto, fuente);
    QTextOption op;
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    trazo.setTextOption(op);
    trazo.beginLayout();
    int usado = 0;
    for (int n = 0; n < renglones; ++n) {
        QTextLine l = trazo.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(ancho);
        const int desde = l.textStart();
        const bool ultimo = n == renglones - 1;
        QString tramo = texto.mid(desde, ultimo ? -1 : l.textLength());
        if (ultimo) tramo = m.elidedText(tramo.trimmed(), Qt::ElideRight, ancho);
        p->drawText(QRect(x, y + usado, ancho, m.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    tramo.trimmed());
        usado += m.height();
    }
    trazo.endLayout();
    return usado;
}

QFont fuenteTarjetaFlota(const QFont& base, int px, bool seminegrita) {
    QFont f = base;
    f.setPixelSize(px);
    if (seminegrita) f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace nuvra
