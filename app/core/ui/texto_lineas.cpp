/*
 * Breaks a text into lines for a given width, cuts it at the line limit and paints the result.
 * trazar() serves the layout of a width from a small cache and trazarSinGuardar() computes it;
 * measuring and painting both go through trazar(), so they agree on the lines. A change that
 * affects the layout must empty that cache, while colour and alignment only need a repaint.
 */
#include "core/ui/texto_lineas.h"

#include "marco/texto.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace nuvra {

namespace {

// Keeps the part of each range that falls inside the line and shifts it to count from the line's
// start. For a line from 10 with length 20, a range at 8 with length 6 becomes start 0, length 4;
// ranges outside are dropped.
QList<QTextLayout::FormatRange> recortarFormatos(const QList<QTextLayout::FormatRange>& formatos, int desde,
                                                 int largo) {
    QList<QTextLayout::FormatRange> r;
    for (const auto& f : formatos) {
        const int inicio = qMax(f.start, desde);
        const int fin = qMin(f.start + f.length, desde + largo);
        if (fin <= inicio) continue;
        r.append({inicio - desde, fin - inicio, f.format});
    }
    return r;
}

} // namespace

TextoLineas::TextoLineas(const QString& texto, QWidget* parent)
    : QWidget(parent)
    , texto_(textoVisible(texto)) {
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TextoLineas::setTexto(const QString& deFuera) {
    // Como en las etiquetas: lo que invierte el orden del texto fuera, los de control a la vista.
    const QString texto = textoVisible(deFuera);
    if (texto == texto_) return;
    texto_ = texto;
    // The ranges are positions in the old text, so they go with it. Call setFormatos() after
    // setTexto(), not before.
    formatos_.clear();
    setAccessibleName(texto);
    invalidar();
}

void TextoLineas::setFormatos(const QList<QTextLayout::FormatRange>& formatos) {
    formatos_ = formatos;
    invalidar();
}

void TextoLineas::setLineasMaximas(int lineas) {
    if (lineas == lineasMaximas_) return;
    lineasMaximas_ = qMax(0, lineas);
    invalidar();
}

// Sin cambio no se repinta: quien fija el color al redibujarse no debe pedir otro repintado.
void TextoLineas::setColor(const std::optional<QColor>& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void TextoLineas::setAlineacion(Qt::Alignment alineacion) {
    if (alineacion == alineacion_) return;
    alineacion_ = alineacion;
    update();
}

QColor TextoLineas::colorTexto() const {
    return color_.value_or(palette().color(foregroundRole()));
}

void TextoLineas::setAltoLinea(qreal factor) {
    altoLinea_ = factor;
    invalidar();
}

// The cached layouts are not dropped here: setFont() raises a FontChange event and changeEvent()
// does it.
void TextoLineas::setEstilo(const QFont& fuente, const std::optional<QColor>& color) {
    setFont(fuente);
    setColor(color);
}

void TextoLineas::invalidar() {
    olvidarTrazados();
    updateGeometry();
    update();
}

// Also covers a font inherited from a parent widget, which changes without any setter of this
// class being called.
void TextoLineas::changeEvent(QEvent* evento) {
    if (evento->type() == QEvent::FontChange) {
        olvidarTrazados();
        updateGeometry();
    }
    QWidget::changeEvent(evento);
}

// The reference points into the cache: asking for another width or invalidating can leave it
// dangling, so use it before doing either. With four widths stored, the one added first makes
// room, even if it was used recently.
const TextoLineas::Trazado& TextoLineas::trazar(int ancho) const {
    for (const auto& [a, t] : trazados_)
        if (a == ancho) return t;
    // Pocos anchos a la vez: el de la medida ideal, el actual y alguno de paso.
    if (trazados_.size() >= 4) trazados_.removeFirst();
    trazados_.append({ancho, trazarSinGuardar(ancho)});
    return trazados_.constLast().second;
}

TextoLineas::Trazado TextoLineas::trazarSinGuardar(int ancho) const {
    Trazado t;
    const QFontMetricsF fm(font());
    // A line is never lower than the font itself. With a 20 pixel font of height 24, a factor of
    // 1.5 gives 30 and a factor of 1 stays at 24. Fonts sized in points report a pixel size of -1,
    // so their height is multiplied instead.
    t.altoRenglon = altoLinea_ > 0
                        ? qMax(fm.height(), font().pixelSize() > 0 ? font().pixelSize() * altoLinea_
                                                                   : fm.height() * altoLinea_)
                        : fm.height();
    if (texto_.isEmpty() || ancho <= 0) return t;

    // Los saltos de línea del texto se respetan: QTextLayout los quiere como separador.
    QString texto = texto_;
    // One character replaces another, so the positions in formatos_ still match.
    texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout trazado(texto, font());
    trazado.setFormats(formatos_);
    QTextOption opcion;
    // A word wider than the line is split inside instead of overflowing.
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    trazado.setTextOption(opcion);
    trazado.beginLayout();
    QList<QPair<int, int>> tramos;
    for (;;) {
        QTextLine linea = trazado.createLine();
        if (!linea.isValid()) break;
        linea.setLineWidth(ancho);
        tramos.append({linea.textStart(), linea.textLength()});
    }
    trazado.endLayout();

    const int maximo = lineasMaximas_ > 0 ? lineasMaximas_ : int(tramos.size());
    for (int i = 0; i < tramos.size() && i < maximo; ++i) {
        auto [inicio, largo] = tramos[i];
        // Only true when lines are left over: five lines with a limit of three cut at the third,
        // while three with the same limit stay whole.
        const bool ultimo = i == maximo - 1 && tramos.size() > maximo;
        Renglon r;
        if (ultimo) {
            // El último renglón visible se lleva el resto del texto, cortado con «…».
            QString resto = texto.mid(inicio).replace(QChar::LineSeparator, QLatin1Char(' '));
            r.texto = fm.elidedText(resto, Qt::ElideRight, ancho);
            // The ellipsis is not part of the original text, so it gets no range: nine characters
            // ending in it keep eight.
            const int conservado =
                r.texto.endsWith(QChar(0x2026)) ? int(r.texto.size()) - 1 : int(r.texto.size());
            r.formatos = recortarFormatos(formatos_, inicio, conservado);
            t.recortado = true;
        } else {
            r.texto = texto.mid(inicio, largo);
            // The separator counts in the line's length; left in, it would start a second line in
            // the layout below. A blank line ends up empty but still takes its height.
            while (r.texto.endsWith(QChar::LineSeparator))
                r.texto.chop(1);
            r.formatos = recortarFormatos(formatos_, inicio, int(r.texto.size()));
        }
        auto medida = std::make_shared<QTextLayout>(r.texto, font());
        medida->setFormats(r.formatos);
        medida->setCacheEnabled(true);
        medida->beginLayout();
        QTextLine l = medida->createLine();
        // The line is already broken, so a huge width keeps it from wrapping again and
        // naturalTextWidth() gives the real width that alignment needs.
        if (l.isValid()) l.setLineWidth(1e6);
        medida->endLayout();
        r.ancho = l.isValid() ? l.naturalTextWidth() : 0;
        r.acomodo = std::move(medida);
        t.renglones.append(r);
    }
    return t;
}

int TextoLineas::lineasVisibles() const {
    return int(trazar(width()).renglones.size());
}

bool TextoLineas::recortado() const {
    return trazar(width()).recortado;
}

int TextoLineas::heightForWidth(int ancho) const {
    const Trazado& t = trazar(ancho);
    if (t.renglones.isEmpty()) return 0;
    // Rounded up so the last line is not clipped: three lines of 19.5 ask for 59.
    return int(std::ceil(t.altoRenglon * t.renglones.size()));
}

QSize TextoLineas::sizeHint() const {
    const QFontMetricsF fm(font());
    qreal ancho = 0;
    for (const auto& parte : texto_.split(QLatin1Char('\n')))
        ancho = qMax(ancho, fm.horizontalAdvance(parte));
    // The widest paragraph plus one spare pixel, so that rounding does not wrap its last word:
    // 200.3 gives 202. Beyond 560 the text wraps.
    const int w = qMin(int(std::ceil(ancho)) + 1, 560);
    return {w, heightForWidth(w)};
}

QSize TextoLineas::minimumSizeHint() const {
    if (texto_.isEmpty()) return {0, 0};
    const QFontMetrics fm(font());
    // Room for one line about four wide letters across, or less if the whole text is narrower.
    return {qMin(fm.horizontalAdvance(QStringLiteral("MMMM")), sizeHint().width()), fm.height()};
}

void TextoLineas::paintEvent(QPaintEvent*) {
    const Trazado& t = trazar(width());
    if (t.renglones.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(colorTexto());
    const qreal altoTotal = t.altoRenglon * t.renglones.size();
    qreal y = 0;
    // A text taller than the widget gets a negative start and loses the same at both ends: 60 in a
    // height of 40 starts at -10. Without a vertical flag it starts at the top.
    if (alineacion_ & Qt::AlignVCenter)
        y = (height() - altoTotal) / 2;
    else if (alineacion_ & Qt::AlignBottom)
        y = height() - altoTotal;
    const QFontMetricsF fm(font());
    // A line of 30 with a font of 24 leaves 3 above and 3 below.
    const qreal margen = (t.altoRenglon - fm.height()) / 2;
    for (const auto& r : t.renglones) {
        qreal x = 0;
        if (alineacion_ & Qt::AlignHCenter)
            x = (width() - r.ancho) / 2;
        else if (alineacion_ & Qt::AlignRight)
            x = width() - r.ancho;
        // Con alto de línea mayor que el de la fuente, el espacio extra se reparte arriba y
        // abajo, como en el resto del programa.
        if (r.acomodo && r.acomodo->lineCount() > 0) r.acomodo->lineAt(0).draw(&p, QPointF(x, y + margen));
        y += t.altoRenglon;
    }
}

} // namespace nuvra
