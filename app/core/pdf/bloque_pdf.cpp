/*
 * Turns a tree of blocks (text, rows and columns, boxes, images, QR codes, gaps and rules) into
 * measured layouts that a QPainter can draw. The work has two phases: disenar walks down with
 * limits in points and comes back with a layout carrying its size, then pintar walks the finished
 * layouts with an origin that each parent has worked out. Nodes hold what was asked for and are
 * not changed by a layout, so one block can be laid out more than once under different limits.
 * Text is measured in device units, through the context's device or an internal metrics-only one,
 * and brought back to points with escala(). The factory functions at the end wrap each node in a
 * BloquePdf, and a block without a node lays out as blank space.
 */
#include "core/pdf/bloque_pdf.h"

#include "core/pdf/funciones_zint.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace nuvra {

namespace {

// Un dispositivo sin pintor que solo da métricas de 7200 ppp, para medir fuera de un PDF.
class DispositivoMedidaPdf : public QPaintDevice {
public:
    // With no engine nothing can be painted here; the device exists to answer metric() while fonts
    // and text layouts are measured.
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    // The values have to agree with each other: 1000000 units at 7200 per inch are about 138.9
    // inches, which is the 3528 mm reported below. With this resolution ContextoPdf::escala()
    // gives 7200 / 72 = 100 units per point.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 7200;
        case PdmWidth:
        case PdmHeight:
            return 1000000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 3528;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio multiplied by its own fixed factor, so that a fraction can
            // travel through an int result.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }
};

// A limit of infinitoPdf means "no limit on this axis", and this is how the nodes tell that case
// apart before doing arithmetic with it.
bool finito(qreal v) {
    return std::isfinite(v);
}

// --- Texto ---

class DisenoTextoPdf : public DisenoPdf {
public:
    std::shared_ptr<QTextLayout> layout;
    // Device units per point at the time of measuring; pintar divides by it, so it has to be the
    // same scale the layout was built with.
    qreal escala = 1;

    // The painter comes in points while the layout is in device units. With a scale of 100, a line
    // measured as 25000 units wide is drawn 250 points wide. The origin is translated before
    // scaling because it is already in points.
    void pintar(QPainter& painter, QPointF origen, const ContextoPdf&) const override {
        if (!layout) return;
        painter.save();
        painter.translate(origen);
        // El texto se pinta en unidades del dispositivo, donde se midió.
        painter.scale(1 / escala, 1 / escala);
        layout->draw(&painter, QPointF(0, 0));
        painter.restore();
    }
};

class NodoTextoPdf : public NodoPdf {
public:
    NodoTextoPdf(QList<TramoPdf> tramos, ParrafoPdf parrafo)
        : tramos_(std::move(tramos))
        , parrafo_(parrafo) {}

    // The runs of one paragraph are joined into a single entry with nothing between them, so a
    // change of style in mid-sentence does not split the text.
    void juntarTextos(QStringList& salida) const override {
        QString t;
        for (const auto& tr : tramos_)
            t += tr.texto;
        salida << t;
    }

    // Chooses a font factor, joins the runs into one string with a format range for each, breaks
    // it into lines, and then places those lines once the final width is known. All the inner
    // measures are device units; only the resulting size is in points.
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& lim) const override {
        const qreal s = ctx.escala();
        // 1e7 stands for an unlimited line, since QTextLayout needs a finite width;
        // factorParaCaber_ compares against the same value to know there is nothing to fit into.
        const qreal anchoLinea = finito(lim.maxAncho) ? lim.maxAncho * s : 1e7;
        const qreal factor = factorParaCaber_(ctx, anchoLinea);
        QString texto;
        QList<QTextLayout::FormatRange> formatos;
        for (const auto& tr : tramos_) {
            QString parte = tr.texto;
            // The pair goes first: replacing the lone carriage return before it would turn one
            // line break into two. QTextLayout breaks lines at LineSeparator, not at a plain
            // newline, hence the last replacement.
            parte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            parte.replace(u'\n', QChar::LineSeparator);
            QTextLayout::FormatRange r;
            // Offsets are counted on the converted text. With runs "Total\r\n" and "10", the first
            // ends up 6 characters long and the second starts at 6; the original length of 7 would
            // shift its format by one.
            r.start = int(texto.size());
            r.length = int(parte.size());
            r.format.setFont(fuenteDe(ctx, escalado_(tr.estilo, factor), s));
            r.format.setForeground(tr.estilo.color);
            formatos << r;
            texto += parte;
        }
        const EstiloTramoPdf primero = tramos_.isEmpty() ? EstiloTramoPdf{} : tramos_.first().estilo;
        const QFont base = fuenteDe(ctx, escalado_(primero, factor), s);
        auto layout = std::make_shared<QTextLayout>(texto, base, ctx.metricas());
        layout->setFormats(formatos);
        QTextOption op;
        // With a minimum size the letters have already been shrunk for the words to fit, so words
        // stay whole. Without one, a word wider than the line may be cut at any character rather
        // than run out of the block.
        if (parrafo_.tamanoMinimo > 0)
            op.setWrapMode(parrafo_.unaLinea ? QTextOption::NoWrap : QTextOption::WordWrap);
        else
            op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Design metrics keep fractional advances instead of rounding them to device pixels, so
        // the widths hold when the text is scaled back to points.
        op.setUseDesignMetrics(true);
        layout->setTextOption(op);
        // QTextLayout normally discards its shaping data after endLayout(); keeping it saves
        // repeating that work when the layout is drawn.
        layout->setCacheEnabled(true);

        layout->beginLayout();
        std::vector<QTextLine> lineas;
        while (true) {
            // Checked before asking for another line, so the layout holds no line beyond the
            // limit. Text past it is left out with no mark, and zero or less means no limit.
            if (parrafo_.maxLineas > 0 && int(lineas.size()) >= parrafo_.maxLineas) break;
            QTextLine l = layout->createLine();
            if (!l.isValid()) break;
            // Setting the width is what fills and breaks the line; its natural width and height
            // can be read only after this.
            l.setLineWidth(anchoLinea);
            lineas.push_back(l);
        }
        layout->endLayout();

        qreal natural = 0;
        for (const auto& l : lineas)
            natural = std::max(natural, l.naturalTextWidth());
        // The block is as wide as its widest line unless the limits say otherwise. At scale 100, a
        // widest line of 15000 units gives 150 points; with a minimum of 200 the block is 200
        // wide, and a right-aligned line then moves 5000 units.
        const qreal ancho = lim.ajustarAncho(std::min(natural / s, lim.maxAncho));
        qreal y = 0;
        for (auto& l : lineas) {
            const qreal libre = ancho * s - l.naturalTextWidth();
            qreal x = 0;
            if (parrafo_.alineacion & Qt::AlignRight)
                x = libre;
            else if (parrafo_.alineacion & Qt::AlignHCenter)
                x = libre / 2;
            // A line wider than the block has negative free space, and the floor at zero makes it
            // start at the left edge instead of before it.
            l.setPosition(QPointF(std::max<qreal>(0, x), y));
            y += l.height();
        }
        // A layout without lines still takes the height of one line in the first run's font.
        if (lineas.empty()) y = QFontMetricsF(base, ctx.metricas()).height();

        auto d = std::make_shared<DisenoTextoPdf>();
        d->layout = std::move(layout);
        d->escala = s;
        d->tamano = QSizeF(ancho, lim.ajustarAlto(y / s));
        return d;
    }

private:
    // Works on its own copy, so the node's styles keep their requested size for the next layout.
    // Only the size changes; letter spacing stays as it was given.
    static EstiloTramoPdf escalado_(EstiloTramoPdf e, qreal factor) {
        e.tamano *= factor;
        return e;
    }

    // Lo que baja la letra para que la palabra más ancha (o el texto entero, en una línea)
    // quepa en el ancho, sin bajar de `tamanoMinimo`; 1 si ya cabe o no se pidió.
    qreal factorParaCaber_(const ContextoPdf& ctx, qreal anchoLinea) const {
        if (parrafo_.tamanoMinimo <= 0 || anchoLinea >= 1e7 || tramos_.isEmpty()) return 1;
        const qreal s = ctx.escala();
        qreal masAncha = 0;
        for (const auto& tr : tramos_) {
            // Widths are taken at the requested size with the same font builder used for the final
            // text, which is what makes their ratio to the line usable as a factor.
            const QFontMetricsF m(fuenteDe(ctx, tr.estilo, s), ctx.metricas());
            // On a single line the whole text has to fit, so the runs add up; when wrapping is
            // allowed only the widest word counts. Words are split within each run, so one that
            // spans two runs is measured as two pieces.
            if (parrafo_.unaLinea) {
                masAncha += m.horizontalAdvance(tr.texto);
                continue;
            }
            static const QRegularExpression blancos(QStringLiteral("\\s+"));
            for (const QString& palabra : tr.texto.split(blancos, Qt::SkipEmptyParts))
                masAncha = std::max(masAncha, m.horizontalAdvance(palabra));
        }
        if (masAncha <= anchoLinea) return 1;
        // Ningún tramo baja del mínimo.
        qreal menor = 0;
        // The largest ratio wins, so that the smallest run is the one that stops at the minimum.
        // With a minimum of 6 and runs of 12 and 8, the ratios are 0.5 and 0.75; 0.75 leaves them
        // at 9 and 6. If 12500 units must fit in 10000, the factor is 0.8 * 0.98 = 0.784, above
        // that floor. A run already under the minimum gives a ratio over 1, which is capped at 1
        // to keep the clamp range valid, and nothing shrinks.
        for (const auto& tr : tramos_)
            if (tr.estilo.tamano > 0) menor = std::max(menor, parrafo_.tamanoMinimo / tr.estilo.tamano);
        // Un poco de holgura: las métricas de diseño y las del trazo difieren en décimas.
        return std::clamp(anchoLinea / masAncha * 0.98, std::min<qreal>(menor, 1), qreal(1));
    }

    // Both measuring and layout build their fonts here, so the widths used to choose a factor and
    // those of the final lines come from the same settings.
    static QFont fuenteDe(const ContextoPdf& ctx, const EstiloTramoPdf& e, qreal s) {
        QFont f = e.mono ? ctx.tema.fuenteMono(e.tamano, e.negrita)
                         : ctx.tema.fuente(e.negrita, e.cursiva, e.tamano);
        // Hinting would fit the letters to the pixel grid of the measuring device and make their
        // shapes and advances depend on its resolution.
        f.setHintingPreference(QFont::PreferNoHinting);
        // Qt toma el espaciado absoluto en píxeles lógicos de 96 ppp y lo lleva él mismo a la
        // resolución del dispositivo.
        (void)s;
        // Siempre: un QFont nuevo hereda el espaciado de la fuente de la aplicación.
        f.setLetterSpacing(QFont::AbsoluteSpacing, e.espaciado * 96.0 / 72.0);
        f.setStrikeOut(e.tachado);
        return f;
    }

    QList<TramoPdf> tramos_;
    ParrafoPdf parrafo_;
};

// --- Filas y columnas ---

struct HijoColocadoPdf {
    std::shared_ptr<const DisenoPdf> diseno;
    QPointF posicion;
};

class DisenoGrupoPdf : public DisenoPdf {
public:
    std::vector<HijoColocadoPdf> hijos;

    // Children are painted in list order, so where two overlap the later one ends up on top. Their
    // positions are relative to the group's origin.
    void pintar(QPainter& painter, QPointF origen, const ContextoPdf& ctx) const override {
        for (const auto& h : hijos)
            h.diseno->pintar(painter, origen + h.posicion, ctx);
    }
};

class NodoFlexiblePdf : public NodoPdf {
public:
    // The weight is at least 1 because NodoLineaPdf reads 0 as "fixed size"; a zero or negative
    // weight would otherwise take the child out of the sharing.
    NodoFlexiblePdf(BloquePdf hijo, int flex)
        : hijo_(std::move(hijo))
        , flex_(std::max(1, flex)) {}
    int flex() const override { return flex_; }
    void juntarTextos(QStringList& salida) const override {
        if (hijo_.nodo()) hijo_.nodo()->juntarTextos(salida);
    }
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& lim) const override {
        // The limits pass through untouched. When the parent line shares out its space they are
        // exact on the main axis, and an empty child then lays out as a blank of that size.
        return hijo_.disenar(ctx, lim);
    }

private:
    BloquePdf hijo_;
    int flex_;
};

// Fila y columna comparten el acomodo: `horizontal` dice cuál es el eje principal.
class NodoLineaPdf : public NodoPdf {
public:
    NodoLineaPdf(QList<BloquePdf> hijos, bool horizontal, CrucePdf cruce, EjePdf eje, bool minima)
        : horizontal_(horizontal)
        , cruce_(cruce)
        , eje_(eje)
        , minima_(minima) {
        // Empty blocks are dropped here, which lets the rest of the class use nodo() without
        // checking it and keeps them from adding a gap when the space goes between children.
        for (auto& h : hijos)
            if (!h.vacio()) hijos_ << h;
    }

    void juntarTextos(QStringList& salida) const override {
        for (const auto& h : hijos_)
            h.nodo()->juntarTextos(salida);
    }

    // Measures the children along the main axis, settles the cross size, remeasures if they have
    // to be stretched to the tallest or widest, and then places them. Each step relies on `usado`,
    // the sum of main sizes, still being right.
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& lim) const override {
        const qreal maxPrincipal = horizontal_ ? lim.maxAncho : lim.maxAlto;
        const qreal maxCruce = horizontal_ ? lim.maxAlto : lim.maxAncho;
        // Stretching to an infinite limit is impossible, so without a bounded cross axis the
        // children are first measured freely and evened out later.
        const bool cruceEstirado = cruce_ == CrucePdf::estirar && finito(maxCruce);

        // Translates main and cross limits into width and height, so the passes below are written
        // once for rows and columns. A given cruceFijo sets both cross limits and overrides the
        // usual stretching.
        auto limitesHijo = [&](qreal minP, qreal maxP, std::optional<qreal> cruceFijo) {
            LimitesPdf l;
            const qreal minC = cruceFijo ? *cruceFijo : (cruceEstirado ? maxCruce : 0);
            const qreal maxC = cruceFijo ? *cruceFijo : maxCruce;
            if (horizontal_)
                l = {minP, maxP, minC, maxC};
            else
                l = {minC, maxC, minP, maxP};
            return l;
        };
        auto principal = [&](const QSizeF& t) { return horizontal_ ? t.width() : t.height(); };
        auto cruce = [&](const QSizeF& t) { return horizontal_ ? t.height() : t.width(); };

        const int n = int(hijos_.size());
        std::vector<std::shared_ptr<const DisenoPdf>> disenos(n);
        int flexTotal = 0;
        for (const auto& h : hijos_)
            flexTotal += h.nodo()->flex();
        // Without a bounded main axis there is no remainder to share, and flexible children are
        // measured in the first pass like the fixed ones. Either way each slot of `disenos` is
        // filled by exactly one of the two passes.
        const bool repartir = flexTotal > 0 && finito(maxPrincipal);

        // Primero los fijos, cada uno con lo que queda; después los flexibles con lo que sobra.
        qreal usado = 0;
        for (int i = 0; i < n; ++i) {
            if (repartir && hijos_[i].nodo()->flex() > 0) continue;
            // Once earlier children have used everything, the next ones get a maximum of zero
            // rather than a negative one.
            const qreal resta = finito(maxPrincipal) ? std::max<qreal>(0, maxPrincipal - usado) : infinitoPdf;
            disenos[i] = hijos_[i].disenar(ctx, limitesHijo(0, resta, std::nullopt));
            usado += principal(disenos[i]->tamano);
        }
        if (repartir) {
            // Computed once, before `usado` grows again in the loop. With 500 available and 200
            // used by fixed children, 300 remain, and weights 1 and 2 receive 100 and 200.
            const qreal sobra = std::max<qreal>(0, maxPrincipal - usado);
            for (int i = 0; i < n; ++i) {
                const int f = hijos_[i].nodo()->flex();
                if (f == 0) continue;
                const qreal parte = sobra * f / flexTotal;
                // Minimum and maximum are both the share, so the child fills its part even when
                // its content is smaller.
                disenos[i] = hijos_[i].disenar(ctx, limitesHijo(parte, parte, std::nullopt));
                usado += principal(disenos[i]->tamano);
            }
        }

        qreal cruceMax = 0;
        for (const auto& d : disenos)
            cruceMax = std::max(cruceMax, cruce(d->tamano));
        qreal tamCruce = cruceEstirado ? maxCruce : cruceMax;
        tamCruce = horizontal_ ? lim.ajustarAlto(tamCruce) : lim.ajustarAncho(tamCruce);
        // Estirar sin medida acotada: todos al cruce del mayor.
        if (cruce_ == CrucePdf::estirar && !cruceEstirado) {
            // For a row without a height limit and children 20 and 35 tall, only the first is laid
            // out again, at exactly 35. Its main size is pinned to the one it already had, so
            // `usado` does not need recomputing.
            for (int i = 0; i < n; ++i) {
                if (std::abs(cruce(disenos[i]->tamano) - tamCruce) < 1e-6) continue;
                const qreal p = principal(disenos[i]->tamano);
                disenos[i] = hijos_[i].disenar(ctx, limitesHijo(p, p, tamCruce));
            }
        }

        // A minimal line wraps its children; the others take the whole main axis when it is
        // bounded, which is what leaves free space for the alignment below.
        qreal tamPrincipal = minima_ || !finito(maxPrincipal) ? usado : maxPrincipal;
        tamPrincipal = horizontal_ ? lim.ajustarAncho(tamPrincipal) : lim.ajustarAlto(tamPrincipal);

        // Children that overflow leave no free space, so they are placed from the start whatever
        // the alignment.
        const qreal libre = std::max<qreal>(0, tamPrincipal - usado);
        qreal pos = 0, entre = 0;
        switch (eje_) {
        case EjePdf::inicio:
            break;
        case EjePdf::centro:
            pos = libre / 2;
            break;
        case EjePdf::fin:
            pos = libre;
            break;
        case EjePdf::entreExtremos:
            // Three children with 60 points free get 30 between each pair. A single child stays at
            // the start, which also avoids dividing by zero.
            entre = n > 1 ? libre / (n - 1) : 0;
            break;
        }

        auto d = std::make_shared<DisenoGrupoPdf>();
        for (int i = 0; i < n; ++i) {
            const qreal c = cruce(disenos[i]->tamano);
            // Children aligned to the start, and stretched ones, keep this zero offset.
            qreal offC = 0;
            if (cruce_ == CrucePdf::centro)
                offC = (tamCruce - c) / 2;
            else if (cruce_ == CrucePdf::fin)
                offC = tamCruce - c;
            d->hijos.push_back({disenos[i], horizontal_ ? QPointF(pos, offC) : QPointF(offC, pos)});
            pos += principal(disenos[i]->tamano) + entre;
        }
        d->tamano = horizontal_ ? QSizeF(tamPrincipal, tamCruce) : QSizeF(tamCruce, tamPrincipal);
        return d;
    }

private:
    QList<BloquePdf> hijos_;
    bool horizontal_;
    CrucePdf cruce_;
    EjePdf eje_;
    bool minima_;
};

// --- Cajas ---

class DisenoCajaPdf : public DisenoPdf {
public:
    OpcionesCajaPdf op;
    std::shared_ptr<const DisenoPdf> hijo;
    QPointF posHijo;

    // The order matters: the background goes first, the child over it and the borders last, so the
    // content cannot cover them.
    void pintar(QPainter& painter, QPointF origen, const ContextoPdf& ctx) const override {
        const QRectF r(origen, tamano);
        const auto& b = op.bordes;
        // Four identical borders are drawn as one outline, which can follow rounded corners. If
        // they differ in width or colour each side is a straight line, and the radius then affects
        // only the background.
        const bool iguales = b.izquierda.ancho == b.arriba.ancho && b.arriba.ancho == b.derecha.ancho &&
                             b.derecha.ancho == b.abajo.ancho && b.izquierda.color == b.arriba.color &&
                             b.arriba.color == b.derecha.color && b.derecha.color == b.abajo.color;
        if (op.fondo) {
            painter.save();
            painter.setPen(Qt::NoPen);
            painter.setBrush(*op.fondo);
            if (op.radio > 0)
                painter.drawRoundedRect(r, op.radio, op.radio);
            else
                painter.fillRect(r, *op.fondo);
            painter.restore();
        }
        if (hijo) hijo->pintar(painter, origen + posHijo, ctx);
        painter.save();
        painter.setBrush(Qt::NoBrush);
        if (iguales && b.arriba.visible()) {
            QPen pen(b.arriba.color, b.arriba.ancho);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            // A pen is centred on its path, so the outline moves in by half its width to stay
            // inside the box. A 2 point border on a 100 by 50 box follows a rectangle from (1, 1)
            // to (99, 49).
            const qreal m = b.arriba.ancho / 2;
            const QRectF dentro = r.adjusted(m, m, -m, -m);
            if (op.radio > 0)
                painter.drawRoundedRect(dentro, op.radio, op.radio);
            else
                painter.drawRect(dentro);
        } else {
            auto linea = [&](const BordePdf& borde, QPointF a, QPointF z) {
                if (!borde.visible()) return;
                QPen pen(borde.color, borde.ancho);
                // A flat cap ends the stroke exactly at the box edge; Qt's default square cap
                // would stick out by half the width.
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                painter.drawLine(a, z);
            };
            const qreal l = b.izquierda.ancho / 2, t = b.arriba.ancho / 2, d = b.derecha.ancho / 2,
                        ab = b.abajo.ancho / 2;
            linea(b.arriba, {r.left(), r.top() + t}, {r.right(), r.top() + t});
            linea(b.abajo, {r.left(), r.bottom() - ab}, {r.right(), r.bottom() - ab});
            // The vertical sides are drawn after the horizontal ones, so in a corner where both
            // are visible their colour lies on top.
            linea(b.izquierda, {r.left() + l, r.top()}, {r.left() + l, r.bottom()});
            linea(b.derecha, {r.right() - d, r.top()}, {r.right() - d, r.bottom()});
        }
        painter.restore();
    }
};

class NodoCajaPdf : public NodoPdf {
public:
    NodoCajaPdf(BloquePdf hijo, OpcionesCajaPdf op)
        : hijo_(std::move(hijo))
        , op_(std::move(op)) {}

    void juntarTextos(QStringList& salida) const override {
        if (hijo_.nodo()) hijo_.nodo()->juntarTextos(salida);
    }

    // Works from the outside in and back: fixed measures narrow the limits, the padding is taken
    // off for the child, and the child's size plus padding gives the box, again within those
    // limits.
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& lim) const override {
        const qreal padH = op_.relleno.left() + op_.relleno.right();
        const qreal padV = op_.relleno.top() + op_.relleno.bottom();
        // Una medida fija se vuelve un límite exacto, dentro de lo que se permite.
        auto fija = [](std::optional<qreal> v, qreal minimo, qreal maximo) -> std::optional<qreal> {
            if (!v) return std::nullopt;
            // An infinite measure asks to fill: it becomes the maximum when there is one, and
            // otherwise counts as no fixed measure.
            if (!finito(*v)) return finito(maximo) ? std::optional<qreal>(maximo) : std::nullopt;
            // A width of 300 within limits 0 to 200 becomes 200. The upper bound is raised to the
            // minimum if it was lower, since std::clamp requires an ordered range.
            return std::clamp(*v, minimo, std::max(minimo, maximo));
        };
        const auto ancho = fija(op_.ancho, lim.minAncho, lim.maxAncho);
        const auto alto = fija(op_.alto, lim.minAlto, lim.maxAlto);
        const LimitesPdf caja{ancho ? *ancho : lim.minAncho, ancho ? *ancho : lim.maxAncho,
                              alto ? *alto : lim.minAlto, alto ? *alto : lim.maxAlto};

        // A width fixed at 100 with 8 points of padding on each side leaves the child exactly 84.
        // Padding larger than the box leaves zero, and an infinite maximum stays infinite.
        LimitesPdf interior{std::max<qreal>(0, caja.minAncho - padH),
                            std::max<qreal>(0, caja.maxAncho - padH), std::max<qreal>(0, caja.minAlto - padV),
                            std::max<qreal>(0, caja.maxAlto - padV)};
        // Dropping the minimums lets the child keep its own size; otherwise it would be forced to
        // fill a fixed box and there would be no space to align it in.
        if (op_.alinear) {
            interior.minAncho = 0;
            interior.minAlto = 0;
        }
        auto d = std::make_shared<DisenoCajaPdf>();
        d->op = op_;
        QSizeF hijo(0, 0);
        if (!hijo_.vacio()) {
            d->hijo = hijo_.disenar(ctx, interior);
            hijo = d->hijo->tamano;
        }
        const QSizeF tam(caja.ajustarAncho(hijo.width() + padH), caja.ajustarAlto(hijo.height() + padV));
        QPointF pos(op_.relleno.left(), op_.relleno.top());
        if (op_.alinear && d->hijo) {
            // In a box 100 wide with 10 points of padding per side and a child of 30, 50 are free;
            // centred, the child starts at 10 + 25 = 35.
            const qreal libreH = tam.width() - padH - hijo.width();
            const qreal libreV = tam.height() - padV - hijo.height();
            const Qt::Alignment a = *op_.alinear;
            if (a & Qt::AlignRight)
                pos.rx() += libreH;
            else if (a & Qt::AlignHCenter)
                pos.rx() += libreH / 2;
            if (a & Qt::AlignBottom)
                pos.ry() += libreV;
            else if (a & Qt::AlignVCenter)
                pos.ry() += libreV / 2;
        }
        d->posHijo = pos;
        d->tamano = tam;
        return d;
    }

private:
    BloquePdf hijo_;
    OpcionesCajaPdf op_;
};

// --- Imagen ---

QRectF encajarConProporcion(QSizeF origen, const QRectF& destino) {
    if (origen.isEmpty() || destino.isEmpty()) return {};
    // The smaller ratio makes both sides fit. A 200 by 100 image in a 100 by 100 area gets 0.5, so
    // it becomes 100 by 50 and is centred 25 from the top.
    const qreal f = std::min(destino.width() / origen.width(), destino.height() / origen.height());
    const QSizeF t = origen * f;
    return QRectF(destino.left() + (destino.width() - t.width()) / 2,
                  destino.top() + (destino.height() - t.height()) / 2, t.width(), t.height());
}

class DisenoImagenPdf : public DisenoPdf {
public:
    QImage imagen;
    void pintar(QPainter& painter, QPointF origen, const ContextoPdf&) const override {
        // The proportion is applied again when painting, because the block's size may have been
        // set on both axes or cut by the limits; the image is centred in it without being
        // stretched.
        const QRectF r = encajarConProporcion(QSizeF(imagen.size()), QRectF(origen, tamano));
        if (!r.isEmpty()) painter.drawImage(r, imagen);
    }
};

class NodoImagenPdf : public NodoPdf {
public:
    NodoImagenPdf(QImage imagen, OpcionesImagenPdf op)
        : imagen_(std::move(imagen))
        , op_(op) {}

    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf&, const LimitesPdf& lim) const override {
        const QSizeF natural = imagen_.isNull() ? QSizeF(0, 0) : QSizeF(imagen_.size());
        QSizeF t = natural;
        // Both measures are taken as given; with one, the other follows from the image, so a 300
        // by 100 image with a width of 60 is 20 high. The positive-size checks avoid dividing by
        // zero on a null image.
        if (op_.ancho && op_.alto)
            t = QSizeF(*op_.ancho, *op_.alto);
        else if (op_.ancho && natural.width() > 0)
            t = QSizeF(*op_.ancho, *op_.ancho * natural.height() / natural.width());
        else if (op_.alto && natural.height() > 0)
            t = QSizeF(*op_.alto * natural.width() / natural.height(), *op_.alto);
        else if (!natural.isEmpty() && (finito(lim.maxAncho) || finito(lim.maxAlto))) {
            // Sin medida propia llena el lugar que le dan, sin deformarse.
            const qreal fw = finito(lim.maxAncho) ? lim.maxAncho / natural.width() : infinitoPdf;
            // The enclosing condition ensures that at least one of the two factors is finite. For
            // a 400 by 200 image with a maximum width of 100 and no height limit, 0.25 wins and
            // gives 100 by 50. Small images are enlarged in the same way.
            const qreal fh = finito(lim.maxAlto) ? lim.maxAlto / natural.height() : infinitoPdf;
            t = natural * std::min(fw, fh);
        }
        auto d = std::make_shared<DisenoImagenPdf>();
        d->imagen = imagen_;
        d->tamano = QSizeF(lim.ajustarAncho(t.width()), lim.ajustarAlto(t.height()));
        return d;
    }

private:
    QImage imagen_;
    OpcionesImagenPdf op_;
};

// --- QR ---

class DisenoQrPdf : public DisenoPdf {
public:
    // Rectángulos de los módulos en fracciones del lado.
    std::shared_ptr<const std::vector<QRectF>> modulos;
    QColor color;
    void pintar(QPainter& painter, QPointF origen, const ContextoPdf&) const override {
        if (!modulos) return;
        // The code has to stay square, so it uses the shorter side of the block and is centred
        // along the other.
        const qreal lado = std::min(tamano.width(), tamano.height());
        const QPointF o = origen + QPointF((tamano.width() - lado) / 2, (tamano.height() - lado) / 2);
        // All the modules are gathered in one path and reach the painter as a single fill, instead
        // of one operation per rectangle.
        QPainterPath camino;
        for (const auto& m : *modulos)
            camino.addRect(
                QRectF(o.x() + m.x() * lado, o.y() + m.y() * lado, m.width() * lado, m.height() * lado));
        painter.fillPath(camino, color);
    }
};

class NodoQrPdf : public NodoPdf {
public:
    // The encoding is done once, here; laying out and painting only reuse its rectangles. If it
    // fails, modulos_ stays null and the block keeps its space but draws nothing.
    NodoQrPdf(const QString& datos, qreal lado, QColor color)
        : lado_(lado)
        , color_(color) {
        auto modulos = std::make_shared<std::vector<QRectF>>();
        const FuncionesZint& zint = funcionesZint();
        if (zint_symbol* s = zint.crear ? zint.crear() : nullptr) {
            s->symbology = BARCODE_QRCODE;
            s->input_mode = UNICODE_MODE;
            const QByteArray utf8 = datos.toUtf8();
            marcarUtf8QrZint(s, utf8);
            // Empty text is not sent to the encoder. Results below ZINT_ERROR include warnings,
            // which still leave a usable symbol; the vector's size is checked because it is the
            // divisor just below.
            if (!utf8.isEmpty() &&
                zint.codificarVector(s, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                     int(utf8.size()), 0) < ZINT_ERROR &&
                s->vector && s->vector->width > 0 && s->vector->height > 0) {
                // Stored as fractions, the modules do not depend on the final size: one at x = 20
                // in a symbol 100 wide becomes 0.2, and is painted 16 points in when the side is
                // 80.
                const qreal w = s->vector->width, h = s->vector->height;
                for (auto* r = s->vector->rectangles; r; r = r->next) {
                    if (r->colour > 0 && r->colour != 7) continue; // solo los módulos oscuros
                    modulos->push_back(QRectF(r->x / w, r->y / h, r->width / w, r->height / h));
                }
            }
            // Outside the success check, so a symbol whose encoding failed is released too. The
            // rectangles have been copied by then, and nothing keeps a pointer into it.
            zint.borrar(s);
        }
        if (!modulos->empty()) modulos_ = std::move(modulos);
    }

    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf&, const LimitesPdf& lim) const override {
        auto d = std::make_shared<DisenoQrPdf>();
        d->modulos = modulos_;
        d->color = color_;
        d->tamano = QSizeF(lim.ajustarAncho(lado_), lim.ajustarAlto(lado_));
        return d;
    }

private:
    qreal lado_;
    QColor color_;
    std::shared_ptr<const std::vector<QRectF>> modulos_;
};

// --- Huecos y reglas ---

class DisenoVacioPdf : public DisenoPdf {
public:
    void pintar(QPainter&, QPointF, const ContextoPdf&) const override {}
};

class NodoEspacioPdf : public NodoPdf {
public:
    NodoEspacioPdf(qreal ancho, qreal alto)
        : ancho_(ancho)
        , alto_(alto) {}
    // The limits win over the requested gap, so in a column that stretches its children a purely
    // vertical space also takes the full width.
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf&, const LimitesPdf& lim) const override {
        auto d = std::make_shared<DisenoVacioPdf>();
        d->tamano = QSizeF(lim.ajustarAncho(ancho_), lim.ajustarAlto(alto_));
        return d;
    }

private:
    qreal ancho_;
    qreal alto_;
};

class NodoSeparadorPdf : public NodoEspacioPdf {
public:
    // It has no size of its own: the parent line gives it one through exact limits. In a line
    // without a bounded main axis there is nothing to share and it collapses to zero there.
    explicit NodoSeparadorPdf(int flex)
        : NodoEspacioPdf(0, 0)
        , flex_(std::max(1, flex)) {}
    int flex() const override { return flex_; }

private:
    int flex_;
};

class DisenoReglaPdf : public DisenoPdf {
public:
    qreal grosor = 0;
    QColor color;
    void pintar(QPainter& painter, QPointF origen, const ContextoPdf&) const override {
        if (grosor <= 0 || tamano.width() <= 0) return;
        // The line is centred in the height of its band: a thickness of 2 in a band of 10 starts 4
        // points down.
        painter.fillRect(
            QRectF(origen.x(), origen.y() + (tamano.height() - grosor) / 2, tamano.width(), grosor), color);
    }
};

class NodoReglaPdf : public NodoPdf {
public:
    NodoReglaPdf(qreal grosor, QColor color, qreal banda)
        : grosor_(grosor)
        , color_(color)
        , banda_(banda) {}
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf&, const LimitesPdf& lim) const override {
        auto d = std::make_shared<DisenoReglaPdf>();
        d->grosor = grosor_;
        d->color = color_;
        // Takes all the width on offer, or just the minimum when there is no limit. The band is
        // raised to the thickness, so a smaller one does not make the line spill out unless the
        // limits cut it.
        d->tamano = QSizeF(lim.ajustarAncho(finito(lim.maxAncho) ? lim.maxAncho : 0),
                           lim.ajustarAlto(std::max(banda_, grosor_)));
        return d;
    }

private:
    qreal grosor_;
    QColor color_;
    qreal banda_;
};

} // namespace

// The minimum is applied last and wins if the two limits contradict each other: between 50 and 30,
// the result is 50.
qreal LimitesPdf::ajustarAncho(qreal a) const {
    return std::max(minAncho, std::min(a, maxAncho));
}

qreal LimitesPdf::ajustarAlto(qreal a) const {
    return std::max(minAlto, std::min(a, maxAlto));
}

// Measuring against the given device makes the line breaks match that output. The internal one is
// created on first use and shared by every context that has no device.
QPaintDevice* ContextoPdf::metricas() const {
    if (dispositivo) return dispositivo;
    static DispositivoMedidaPdf interno;
    return &interno;
}

// The vertical resolution is used for both axes, so the text code works with a single factor.
qreal ContextoPdf::escala() const {
    return metricas()->logicalDpiY() / 72.0;
}

std::shared_ptr<const DisenoPdf> BloquePdf::disenar(const ContextoPdf& ctx, const LimitesPdf& limites) const {
    // An empty block takes the least its parent accepts, so callers get a layout they can paint
    // without checking for null.
    if (!nodo_) {
        auto d = std::make_shared<DisenoVacioPdf>();
        d->tamano = QSizeF(limites.minAncho, limites.minAlto);
        return d;
    }
    return nodo_->disenar(ctx, limites);
}

// With the width pinned and the height unlimited, the returned size tells how tall the block is at
// that width.
std::shared_ptr<const DisenoPdf> BloquePdf::disenarAncho(const ContextoPdf& ctx, qreal ancho) const {
    return disenar(ctx, LimitesPdf{ancho, ancho, 0, infinitoPdf});
}

// Gathers the text in tree order without laying anything out; an empty block gives an empty list.
QStringList BloquePdf::textos() const {
    QStringList r;
    if (nodo_) nodo_->juntarTextos(r);
    return r;
}

BloquePdf textoPdf(const QString& texto, const EstiloTramoPdf& estilo, const ParrafoPdf& parrafo) {
    return textoTramosPdf({TramoPdf{texto, estilo}}, parrafo);
}

BloquePdf textoTramosPdf(const QList<TramoPdf>& tramos, const ParrafoPdf& parrafo) {
    return BloquePdf(std::make_shared<NodoTextoPdf>(tramos, parrafo));
}

// Rows and columns are the same node; the boolean makes the width the main axis here and the
// height in columnaPdf.
BloquePdf filaPdf(const QList<BloquePdf>& hijos, const OpcionesFilaPdf& op) {
    return BloquePdf(std::make_shared<NodoLineaPdf>(hijos, true, op.cruce, op.eje, op.minima));
}

BloquePdf columnaPdf(const QList<BloquePdf>& hijos, const OpcionesColumnaPdf& op) {
    return BloquePdf(std::make_shared<NodoLineaPdf>(hijos, false, op.cruce, op.eje, op.minima));
}

BloquePdf flexiblePdf(BloquePdf hijo, int flex) {
    return BloquePdf(std::make_shared<NodoFlexiblePdf>(std::move(hijo), flex));
}

BloquePdf separadorFlexiblePdf(int flex) {
    return BloquePdf(std::make_shared<NodoSeparadorPdf>(flex));
}

BloquePdf cajaPdf(BloquePdf hijo, const OpcionesCajaPdf& opciones) {
    return BloquePdf(std::make_shared<NodoCajaPdf>(std::move(hijo), opciones));
}

BloquePdf imagenPdf(const QImage& imagen, const OpcionesImagenPdf& opciones) {
    return BloquePdf(std::make_shared<NodoImagenPdf>(imagen, opciones));
}

BloquePdf qrPdf(const QString& datos, qreal lado, QColor color) {
    return BloquePdf(std::make_shared<NodoQrPdf>(datos, lado, color));
}

BloquePdf espacioPdf(qreal ancho, qreal alto) {
    return BloquePdf(std::make_shared<NodoEspacioPdf>(ancho, alto));
}

BloquePdf reglaPdf(qreal grosor, QColor color, qreal banda) {
    return BloquePdf(std::make_shared<NodoReglaPdf>(grosor, color, banda));
}

} // namespace nuvra
