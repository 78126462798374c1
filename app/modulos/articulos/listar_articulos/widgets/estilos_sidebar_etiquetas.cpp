/*
 * Holds the text styles of the tag sidebar and the painting of its checkbox, category icon and
 * chips. The style functions turn theme and selection state into font, colour and line height. The
 * chip functions work in pairs, one measuring and one painting, which must agree on font, padding
 * and displayed text or the text will not fit. Colours are computed apart from the drawing, so
 * that a caller can blend two sets with mezclarColoresChip() and paint the result. The painting
 * functions save and restore the painter's state.
 */
#include "modulos/articulos/listar_articulos/widgets/estilos_sidebar_etiquetas.h"
#include "marco/entero_acotado.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace nuvra {

namespace {

EstiloTextoEtiquetas estiloEtiquetas(double px, int peso, const QColor& color, double espaciado, double alto) {
    EstiloTextoEtiquetas e;
    // Pixel sizes are whole numbers, so the styles' fractions round up at the half: 11.5 becomes
    // 12, 12.5 becomes 13 and 13.5 becomes 14. QFont has no line height, which is why it travels
    // separately in altoLinea.
    e.fuente.setPixelSize(qRound(px));
    e.fuente.setWeight(QFont::Weight(peso));
    e.fuente.setLetterSpacing(QFont::AbsoluteSpacing, espaciado);
    e.color = color;
    e.altoLinea = alto;
    return e;
}

QColor conAlfa(QColor c, double alfa) {
    c.setAlphaF(float(alfa));
    return c;
}

const QColor kAmbarClaro(0xFF, 0xEC, 0xB3);
const QColor kAmbarBorde(0xFF, 0xA0, 0x00);
const QColor kAmbarTexto(0xFF, 0x6F, 0x00);
const QColor kAmbarBordeOscuro(0xFF, 0xB3, 0x00);

// El tamaño de letra del estilo del nivel viene del servidor: en px enteros y legibles.
int pxDeTamano(double tamano) {
    // Clamping comes before the conversion to int, so 500 gives 200 and 0 gives 1; setPixelSize()
    // needs a value above zero.
    return enteroAcotado<int>(std::clamp(tamano, 1.0, 200.0), 14);
}

QFont fuenteChip(bool seleccionada, std::optional<double> tamano) {
    QFont f = EstilosSidebarEtiquetas::chip(AppTheme::actual(), seleccionada).fuente;
    // Replaces only the size; weight and letter spacing stay those of the chip style. Without a
    // given size the 12 px of that style remain.
    if (tamano) f.setPixelSize(pxDeTamano(*tamano));
    return f;
}

} // namespace

// Each word gets a capital and the rest goes to lower case, with single spaces between: "  ROPA
// de casa " becomes "Ropa De Casa". A blank text gives an empty one. The expression is static so
// that it is compiled once.
QString EstilosSidebarEtiquetas::nombreLegible(const QString& texto) {
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    QStringList palabras;
    for (const QString& w : texto.trimmed().split(blancos, Qt::SkipEmptyParts))
        palabras.append(w.left(1).toUpper() + w.mid(1).toLower());
    return palabras.join(u' ');
}

EstiloTextoEtiquetas EstilosSidebarEtiquetas::chip(const TemaApp& t, bool seleccionado) {
    return estiloEtiquetas(11.5, seleccionado ? 600 : 400, seleccionado ? t.colores.primary : t.colores.onSurface, 0.08,
                           1.2);
}

EstiloTextoEtiquetas EstilosSidebarEtiquetas::grupo(const TemaApp& t, EstadoSeleccionEtiquetasFiltro e) {
    // A partial selection is highlighted just like a full one; departamento() and categoria()
    // follow the same rule.
    const bool activo = e != EstadoSeleccionEtiquetasFiltro::ninguno;
    return estiloEtiquetas(11.5, activo ? 600 : 500, activo ? t.colores.primary : t.colores.onSurfaceVariant, 0.12, 1.35);
}

EstiloTextoEtiquetas EstilosSidebarEtiquetas::textoAyuda(const TemaApp& t) {
    return estiloEtiquetas(11.5, 400, t.colores.outline, 0.1, 1.45);
}

EstiloTextoEtiquetas EstilosSidebarEtiquetas::tituloPanel(const TemaApp& t) {
    return estiloEtiquetas(15, 600, t.colores.onSurface, 0.15, 1.25);
}

EstiloTextoEtiquetas EstilosSidebarEtiquetas::departamento(const TemaApp& t, EstadoSeleccionEtiquetasFiltro e) {
    const bool activo = e != EstadoSeleccionEtiquetasFiltro::ninguno;
    return estiloEtiquetas(13.5, activo ? 600 : 500, activo ? t.colores.primary : t.colores.onSurface, 0.2, 1.3);
}

EstiloTextoEtiquetas EstilosSidebarEtiquetas::categoria(const TemaApp& t, EstadoSeleccionEtiquetasFiltro e) {
    const bool activo = e != EstadoSeleccionEtiquetasFiltro::ninguno;
    return estiloEtiquetas(12.5, activo ? 600 : 500, activo ? t.colores.primary : t.colores.onSurface, 0.15, 1.35);
}

QString EstilosSidebarEtiquetas::temaExpansionElegante(const TemaApp& t) {
    // HexArgb keeps the transparency in the colour's name: 0.04 is written as alpha 0a and 0.06 as
    // 0f. A plain #RRGGBB name would give opaque backgrounds.
    return QStringLiteral("QTreeView{border:none;background:transparent;outline:0;}"
                          "QTreeView::item{border:none;}"
                          "QTreeView::item:hover{background:%1;}"
                          "QTreeView::item:selected{background:%2;}")
        .arg(conAlfa(t.colores.primary, 0.04).name(QColor::HexArgb), conAlfa(t.colores.primary, 0.06).name(QColor::HexArgb));
}

namespace pintura_etiquetas {

void casilla(QPainter& p, const QRect& r, EstadoSeleccionEtiquetasFiltro estado, const TemaApp& tema) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves a 12 x 12 box in an 18 x 18 rectangle. The marks below use fixed distances
    // from its edges, so a much smaller rectangle would distort them.
    const QRectF caja = QRectF(r).adjusted(3, 3, -3, -3);
    const QColor rojo(0xD3, 0x2F, 0x2F);
    if (estado == EstadoSeleccionEtiquetasFiltro::ninguno) {
        p.setPen(QPen(tema.colores.onSurfaceVariant, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(caja, 2, 2);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(rojo);
        p.drawRoundedRect(caja, 2, 2);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = caja.center();
        if (estado == EstadoSeleccionEtiquetasFiltro::parcial) {
            // In a 12 px box the dash runs from 3.5 to 8.5, at half height.
            p.drawLine(QPointF(caja.left() + 3.5, c.y()), QPointF(caja.right() - 3.5, c.y()));
        } else {
            // In a 12 x 12 box the tick goes from (3, 6) down to (5, 8) and up to (9, 4). The
            // brush is cleared because drawPath() would also fill the open path.
            QPainterPath marca;
            marca.moveTo(caja.left() + 3, c.y());
            marca.lineTo(c.x() - 1, caja.bottom() - 4);
            marca.lineTo(caja.right() - 3, caja.top() + 4);
            p.setBrush(Qt::NoBrush);
            p.drawPath(marca);
        }
    }
    p.restore();
}

void iconoCategoria(QPainter& p, const QRect& r, EstadoSeleccionEtiquetasFiltro estado, const TemaApp& tema) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The icon is drawn in the largest centred square, split into halves of m. For 16 x 16, m is
    // 8: the triangle takes the upper left quarter, the square starts at (0.5, 8.5) and the circle
    // at (8.5, 8.5), both 6.5 in size. Only the circle changes colour with the selection.
    const double s = std::min(r.width(), r.height());
    const double m = s / 2.0;
    const QPointF o(r.left() + (r.width() - s) / 2.0, r.top() + (r.height() - s) / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(tema.colores.secondary);
    QPolygonF tri;
    tri << o + QPointF(m / 2, 0.5) << o + QPointF(m - 0.5, m - 1) << o + QPointF(0.5, m - 1);
    p.drawPolygon(tri);
    p.drawRect(QRectF(o + QPointF(0.5, m + 0.5), QSizeF(m - 1.5, m - 1.5)));
    p.setBrush(estado == EstadoSeleccionEtiquetasFiltro::ninguno ? tema.colores.secondary : QColor(0xD3, 0x2F, 0x2F));
    p.drawEllipse(QRectF(o + QPointF(m + 0.5, m + 0.5), QSizeF(m - 1.5, m - 1.5)));
    p.restore();
}

QSize tamanoChipFiltro(const QString& texto, const OpcionesChipFiltro& o) {
    // Measured with the selected, heavier font whatever the state, so that choosing a chip does
    // not change its size and move its neighbours. A text 50 wide and 15 high gives 74 x 27, or 66
    // x 21 when compact.
    const QFontMetrics fm(fuenteChip(true, o.tamanoFuente));
    const int hx = o.compacta ? 8 : 12;
    const int vy = o.compacta ? 3 : 6;
    return {fm.horizontalAdvance(EstilosSidebarEtiquetas::nombreLegible(texto)) + 2 * hx, fm.height() + 2 * vy};
}

ColoresChipEtiqueta coloresChipFiltro(const OpcionesChipFiltro& o, const TemaApp& tema) {
    ColoresChipEtiqueta c;
    // Selection takes precedence: atenuada matters only for a chip that is not selected.
    if (o.seleccionada) {
        c.fondo = tema.oscuro ? conAlfa(kAmbarTexto, 0.38) : kAmbarClaro;
        c.borde = tema.oscuro ? kAmbarBordeOscuro : kAmbarBorde;
        c.tinta = tema.oscuro ? kAmbarClaro : kAmbarTexto;
        c.grosor = 1.4;
        // Un poco elevado, con una sombra ámbar tenue.
        c.sombra = conAlfa(kAmbarBorde, 0.18);
    } else {
        c.fondo = tema.colores.surface;
        c.borde = conAlfa(tema.colores.outline, 0.45);
        c.tinta = o.atenuada ? tema.colores.onSurfaceVariant : tema.colores.onSurface;
        // The same amber as the selected shadow but with alpha 0, so a blend between both states
        // changes only its opacity and passes through no other hue.
        c.sombra = conAlfa(kAmbarBorde, 0);
    }
    return c;
}

ColoresChipEtiqueta mezclarColoresChip(const ColoresChipEtiqueta& a, const ColoresChipEtiqueta& b, double t) {
    // The ends are returned untouched, so values of t outside 0 to 1 never extrapolate.
    if (t <= 0) return a;
    if (t >= 1) return b;
    const auto mezcla = [t](const QColor& x, const QColor& y) {
        // Both colours are brought to RGB and each channel is interpolated, alpha included: a
        // shadow going from 0 to 0.18 has 0.09 at t = 0.5.
        const QColor px = x.toRgb(), py = y.toRgb();
        return QColor::fromRgbF(float(px.redF() + (py.redF() - px.redF()) * t),
                                float(px.greenF() + (py.greenF() - px.greenF()) * t),
                                float(px.blueF() + (py.blueF() - px.blueF()) * t),
                                float(px.alphaF() + (py.alphaF() - px.alphaF()) * t));
    };
    ColoresChipEtiqueta c;
    c.fondo = mezcla(a.fondo, b.fondo);
    c.borde = mezcla(a.borde, b.borde);
    c.tinta = mezcla(a.tinta, b.tinta);
    c.sombra = mezcla(a.sombra, b.sombra);
    c.grosor = a.grosor + (b.grosor - a.grosor) * t;
    return c;
}

void chipFiltro(QPainter& p, const QRect& r, const QString& texto, const OpcionesChipFiltro& o, const TemaApp& tema) {
    // Paints the resting colours of the options; animated chips call the other overload with their
    // blended ones.
    chipFiltro(p, r, texto, o, coloresChipFiltro(o, tema));
}

void chipFiltro(QPainter& p, const QRect& r, const QString& texto, const OpcionesChipFiltro& o,
                const ColoresChipEtiqueta& c) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF caja = QRectF(r).adjusted(1, 1, -1, -1);
    const double radio = caja.height() / 2;
    // Drawn before the body, which covers all but the 1.5 px that stick out below.
    if (c.sombra.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.sombra);
        p.drawRoundedRect(caja.translated(0, 1.5), radio, radio);
    }
    p.setPen(QPen(c.borde, c.grosor));
    p.setBrush(c.fondo);
    p.drawRoundedRect(caja, radio, radio);
    // The font follows the options and not the colours, so during a transition the weight changes
    // at once while the colours blend.
    QFont f = fuenteChip(o.seleccionada, o.tamanoFuente);
    if (o.seleccionada) f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(c.tinta);
    p.drawText(caja, Qt::AlignCenter, EstilosSidebarEtiquetas::nombreLegible(texto));
    p.restore();
}

QSize tamanoChipAgregar(std::optional<double> tamanoFuente, bool compacta) {
    const QFontMetrics fm(fuenteChip(true, tamanoFuente));
    // The icon is 2 px larger than the letter: size 20 gives 22. With no size given it is 16.
    const int icono = tamanoFuente ? pxDeTamano(*tamanoFuente) + 2 : 16;
    const int hx = compacta ? 6 : 10;
    const int vy = compacta ? 3 : 5;
    // Padding, icon, a gap of 4, text and padding again: with text 35 wide and 15 high, not
    // compact, that is 10 + 16 + 4 + 35 + 10 = 75 by 16 + 10 = 26.
    return {hx + icono + 4 + fm.horizontalAdvance(QStringLiteral("Nueva")) + hx, std::max(icono, fm.height()) + 2 * vy};
}

void chipAgregar(QPainter& p, const QRect& r, std::optional<double> tamanoFuente, bool compacta, const TemaApp& tema) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF caja = QRectF(r).adjusted(1, 1, -1, -1);
    const double radio = caja.height() / 2;
    p.setPen(QPen(conAlfa(tema.colores.primary, 0.4), 1));
    // A theme without a valid primaryContainer falls back to primary.
    p.setBrush(tema.colores.primaryContainer.isValid() ? tema.colores.primaryContainer : tema.colores.primary);
    p.drawRoundedRect(caja, radio, radio);
    // Icon size and padding repeat those of tamanoChipAgregar() and have to change together with
    // them.
    const int icono = tamanoFuente ? pxDeTamano(*tamanoFuente) + 2 : 16;
    const int hx = compacta ? 6 : 10;
    const QRect zonaIcono(r.left() + hx, r.center().y() - icono / 2, icono, icono);
    iconoMaterial(QStringLiteral("add"), tema.colores.primary, icono).paint(&p, zonaIcono);
    QFont f = fuenteChip(true, tamanoFuente);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(tema.colores.primary);
    // Left aligned right after the icon; the rectangle extends over the right padding, so the text
    // has that much slack before it is clipped.
    p.drawText(QRect(zonaIcono.right() + 4, r.top(), r.right() - zonaIcono.right() - 4, r.height()),
               Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Nueva"));
    p.restore();
}

} // namespace pintura_etiquetas

} // namespace nuvra
