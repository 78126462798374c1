/*
 * Turns an amount into a signed text, measures it and paints it against the right edge in a
 * fixed-width font, so that decimal points line up down a column. Free functions do the splitting,
 * measuring and painting; the widget keeps the split parts and delegates to them, so it draws the
 * same as any direct caller. Measuring and painting must build the same line, text plus invisible
 * filler, or the columns drift apart.
 */
#include "modulos/ventas/cobranza/cinta/monto_cinta_alineado.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/fuentes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace nuvra {

PartesMontoCinta partesMontoCinta(double monto) {
    // El signo se decide antes de redondear; el cero negativo lleva «+».
    const QString signo = monto < 0 ? QStringLiteral("-") : QStringLiteral("+");
    const double magnitud = monto == 0 ? 0.0 : std::fabs(monto);
    const QString numero = formatoMoneda(magnitud, {.simbolo = false});
    PartesMontoCinta p;
    p.texto = signo + QLatin1Char(' ') + numero;
    // Only a point counts as decimals: 1200 gives "1,200" and needs the filler, while 1234.5 gives
    // "1,234.50" and does not.
    p.faltanDecimales = !numero.contains(QLatin1Char('.'));
    return p;
}

QFont fuenteMontoCinta(const EstiloTexto& estilo) {
    QFont f = estilo.fuente();
    f.setFamilies({familiaMonoespaciada()});
    // The style hint guides font matching if the requested family is not available.
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

int anchoCeldaMontoCinta(const PartesMontoCinta& partes, const EstiloTexto& estilo) {
    const QFontMetricsF fm(fuenteMontoCinta(estilo));
    const QString linea = partes.faltanDecimales ? partes.texto + partes.relleno : partes.texto;
    // Rounding up plus one spare pixel keeps the last glyph whole: a line of 120.3 gives 122, and
    // one of 60 gives the minimum of 96.
    return qMax(MontoCintaAlineado::ancho, int(std::ceil(fm.horizontalAdvance(linea))) + 1);
}

void pintarMontoCinta(QPainter& p, const QRectF& celda, const PartesMontoCinta& partes,
                      const EstiloTexto& estilo, const OpcionesMontoCinta& opciones) {
    const QColor texto = estilo.color.isValid() ? estilo.color : AppTheme::actual().colores.onSurface;
    const QColor reglas = opciones.color && opciones.color->isValid() ? *opciones.color : texto;
    p.save();
    // The line is anchored on the right, so in a cell that is too narrow the clip cuts the sign
    // and leading digits first.
    p.setClipRect(celda);
    if (opciones.lineaSuperior)
        p.fillRect(QRectF(celda.left(), celda.top(), celda.width(), MontoCintaAlineado::grosorLineaSuperior),
                   reglas);
    if (opciones.subrayar)
        p.fillRect(QRectF(celda.left(), celda.bottom() - MontoCintaAlineado::grosorSubrayado, celda.width(),
                          MontoCintaAlineado::grosorSubrayado),
                   reglas);
    const QFont f = fuenteMontoCinta(estilo);
    const QFontMetricsF fm(f);
    const QString linea = partes.faltanDecimales ? partes.texto + partes.relleno : partes.texto;
    const qreal arriba = opciones.lineaSuperior ? MontoCintaAlineado::grosorLineaSuperior : 0;
    const qreal abajo = opciones.subrayar ? MontoCintaAlineado::grosorSubrayado : 0;
    // The text is centred in what the rules leave free: a cell 20 high with both rules keeps 17.9,
    // so a font 16 high starts at 1.4 + 0.95 = 2.35.
    const qreal alto = celda.height() - arriba - abajo;
    // The offset counts the filler although only the visible text is drawn, so "200" begins where
    // "200.00" would.
    const qreal x = celda.right() - fm.horizontalAdvance(linea);
    const qreal y = celda.top() + arriba + (alto - fm.height()) / 2;
    p.setFont(f);
    p.setPen(texto);
    // drawText takes the baseline, hence the added ascent.
    p.drawText(QPointF(x, y + fm.ascent()), partes.texto);
    p.restore();
}

MontoCintaAlineado::MontoCintaAlineado(double monto, const EstiloTexto& estilo, OpcionesMontoCinta opciones,
                                       QWidget* parent)
    : QWidget(parent)
    , monto_(monto)
    , estilo_(estilo)
    , opciones_(std::move(opciones))
    , partes_(partesMontoCinta(monto)) {
    // Crece (en una rejilla, hasta el monto más ancho de la columna) pero nunca recorta.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The height depends on the font and not on the amount, so setMonto never has to set it again.
    setFixedHeight(sizeHint().height());
    resize(sizeHint());
    setAccessibleName(partes_.texto);
}

void MontoCintaAlineado::setMonto(double monto) {
    monto_ = monto;
    partes_ = partesMontoCinta(monto);
    setAccessibleName(partes_.texto);
    updateGeometry();
    // The widget only grows here: a shorter amount keeps the current width, and any shrinking is
    // left to the layout.
    if (width() < sizeHint().width()) resize(sizeHint().width(), height());
    update();
}

QFont MontoCintaAlineado::fuenteTexto() const {
    return fuenteMontoCinta(estilo_);
}

QColor MontoCintaAlineado::colorTexto() const {
    return estilo_.color.isValid() ? estilo_.color : AppTheme::actual().colores.onSurface;
}

QColor MontoCintaAlineado::colorReglas() const {
    if (opciones_.color && opciones_.color->isValid()) return *opciones_.color;
    return colorTexto();
}

// Repeats the geometry of pintarMontoCinta in widget coordinates, so a change to one must be made
// in the other.
QRectF MontoCintaAlineado::rectLinea() const {
    const QFontMetricsF fm(fuenteTexto());
    const QString linea = partes_.faltanDecimales ? partes_.texto + partes_.relleno : partes_.texto;
    const qreal arriba = opciones_.lineaSuperior ? grosorLineaSuperior : 0;
    const qreal abajo = opciones_.subrayar ? grosorSubrayado : 0;
    const qreal alto = height() - arriba - abajo;
    const qreal w = fm.horizontalAdvance(linea);
    return {width() - w, arriba + (alto - fm.height()) / 2, w, fm.height()};
}

QSize MontoCintaAlineado::sizeHint() const {
    const QFontMetricsF fm(fuenteTexto());
    // Room for both rules is reserved whatever the options say, so cells with and without rules
    // share one height for the same style.
    const qreal reglas = grosorLineaSuperior + grosorSubrayado;
    return {anchoCeldaMontoCinta(partes_, estilo_), int(std::ceil(fm.height() + reglas))};
}

void MontoCintaAlineado::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    pintarMontoCinta(p, QRectF(rect()), partes_, estilo_, opciones_);
}

} // namespace nuvra
