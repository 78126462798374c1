#include "modulos/ventas/cobranza/cinta/monto_cinta_alineado.h"

#include "core/formato/formato_moneda.h"

#include <QFontDatabase>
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
    p.faltanDecimales = !numero.contains(QLatin1Char('.'));
    return p;
}

MontoCintaAlineado::MontoCintaAlineado(double monto, const EstiloTexto& estilo, OpcionesMontoCinta opciones,
                                       QWidget* parent)
    : QWidget(parent)
    , monto_(monto)
    , estilo_(estilo)
    , opciones_(std::move(opciones))
    , partes_(partesMontoCinta(monto)) {
    setFixedWidth(ancho);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    setAccessibleName(partes_.texto);
}

void MontoCintaAlineado::setMonto(double monto) {
    monto_ = monto;
    partes_ = partesMontoCinta(monto);
    setAccessibleName(partes_.texto);
    update();
}

QFont MontoCintaAlineado::fuenteTexto() const {
    QFont f = estilo_.fuente();
    f.setFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

QColor MontoCintaAlineado::colorTexto() const {
    return estilo_.color.isValid() ? estilo_.color : AppTheme::actual().colores.onSurface;
}

QColor MontoCintaAlineado::colorReglas() const {
    if (opciones_.color && opciones_.color->isValid()) return *opciones_.color;
    return colorTexto();
}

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
    const qreal reglas = grosorLineaSuperior + grosorSubrayado;
    return {ancho, int(std::ceil(fm.height() + reglas))};
}

void MontoCintaAlineado::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(rect());
    const QColor reglas = colorReglas();
    if (opciones_.lineaSuperior) p.fillRect(QRectF(0, 0, width(), grosorLineaSuperior), reglas);
    if (opciones_.subrayar) p.fillRect(QRectF(0, height() - grosorSubrayado, width(), grosorSubrayado), reglas);

    // Una sola línea, sin cortes: el texto visible y luego el relleno sin pintar, que
    // ocupa el lugar de ".00".
    const QFont f = fuenteTexto();
    p.setFont(f);
    p.setPen(colorTexto());
    const QRectF linea = rectLinea();
    const QFontMetricsF fm(f);
    p.drawText(QPointF(linea.left(), linea.top() + fm.ascent()), partes_.texto);
}

} // namespace nuvra
