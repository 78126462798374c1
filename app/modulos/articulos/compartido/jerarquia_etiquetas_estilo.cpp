/*
 * Turns a level of the tag hierarchy into colours, texts, margins and ready-made widgets. The
 * level's enum value indexes the local tables, so their rows must follow the enum's order. Most of
 * the styling starts from colorNivel, which adapts a base tone to the current theme; hidden nodes
 * swap that tone for a grey. Labels take their colours when they are built, whereas the card works
 * out its own again at each paint. The card's layout and its painting share one margin table,
 * which keeps the content inside the drawn frame.
 */
#include "modulos/articulos/compartido/jerarquia_etiquetas_estilo.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Builds a style sheet colour whose alpha is a fraction with two decimals, such as
// "rgba(13,71,161,0.11)". The alpha already held by the colour is ignored.
QString rgba(const QColor& c, double opacidad) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(opacidad, 0, 'f', 2);
}

// Takes the colour by value, so the caller's copy keeps its own alpha.
QColor conOpacidad(QColor c, double opacidad) {
    c.setAlphaF(float(opacidad));
    return c;
}

JerarquiaEtiquetasEstilo::EstiloTexto estilo(int px, int peso, QColor color) {
    QFont f;
    // The size is in pixels, not points, so it does not depend on the screen's DPI setting.
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(peso));
    return {f, color};
}

// El gris de la interfaz para títulos e iconos de lo oculto.
QColor grisInterfaz() {
    // Read from the theme on each call, unlike the fixed grey of grisOculto, so titles built after
    // a theme change get the new tone.
    return AppTheme::actual().colores.outline;
}

} // namespace

QString textoNivelJerarquia(NivelJerarquiaEtiquetas nivel) {
    // A new or moved level needs the same change here and in the other tables of this file; there
    // is no range check on the index.
    static const char* const nombres[] = {"departamento", "categoria", "subCategoria", "globales",
                                          "grupo",        "subGrupo",  "etiqueta"};
    return QStringLiteral("NivelJerarquiaEtiquetas.") + QLatin1String(nombres[int(nivel)]);
}

QColor JerarquiaEtiquetasEstilo::grisOculto() {
    return QColor(0x9E, 0x9E, 0x9E);
}

// Returns an opaque colour. The work is repeated on each call, since the result depends on the
// theme in force at that moment.
QColor JerarquiaEtiquetasEstilo::colorNivel(NivelJerarquiaEtiquetas nivel) {
    static const QRgb colores[] = {0x0D47A1, 0x1B5E20, 0xE65100, 0x006064, 0xB71C1C, 0x4A148C, 0x212121};
    // Cada nivel conserva su tono; en el tema oscuro se aclara (y el naranja se oscurece un poco
    // en el claro) lo justo para leerse sobre la página, la tarjeta y el relleno de su nivel.
    const TemaApp& t = AppTheme::actual();
    // fromRgb ignores the alpha byte, so these six-digit values come out opaque.
    QColor c = QColor::fromRgb(colores[int(nivel)]);
    // El relleno sale del mismo color: se repite hasta que ya no cambia.
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        const QColor previo = c;
        // The five backgrounds are computed once per round, before c changes: the page, the card,
        // the surface, and the level's tint at 0.11 over page and card. Each correction starts
        // from the previous one, and a later one may shift the tint, which is why another round
        // follows.
        for (const QColor& fondo :
             {t.fondoPagina, t.tarjeta.fondo, t.colores.surface, mezclaOpaca(t.fondoPagina, c, 0.11),
              mezclaOpaca(t.tarjeta.fondo, c, 0.11)})
            c = colorLegibleSobre(c, fondo);
        // A full round without change means the colour satisfies its own tint too. If that never
        // happens, the loop stops after eight rounds and the last colour is used.
        if (c == previo) break;
    }
    return c;
}

QColor JerarquiaEtiquetasEstilo::colorIcono(NivelJerarquiaEtiquetas nivel, bool oculto) {
    return oculto ? grisOculto() : colorNivel(nivel);
}

QString JerarquiaEtiquetasEstilo::palabraNivel(NivelJerarquiaEtiquetas nivel) {
    static const QString palabras[] = {QStringLiteral("Departamento"),  QStringLiteral(u"Categoría"),
                                       QStringLiteral(u"SubCategoría"), QStringLiteral("Globales"),
                                       QStringLiteral("Grupo"),         QStringLiteral("SubGrupo"),
                                       QStringLiteral("Etiqueta")};
    return palabras[int(nivel)];
}

QString JerarquiaEtiquetasEstilo::iconoNivel(NivelJerarquiaEtiquetas nivel) {
    static const QString iconos[] = {QStringLiteral("apartment"),      QStringLiteral("category"),
                                     QStringLiteral("account_tree"),   QStringLiteral("public"),
                                     QStringLiteral("inventory_2"),    QStringLiteral("folder_open"),
                                     QStringLiteral("bookmark_border")};
    return iconos[int(nivel)];
}

QLabel* JerarquiaEtiquetasEstilo::badgeNivel(NivelJerarquiaEtiquetas nivel, bool oculto, const QString& texto,
                                             QWidget* padre) {
    // The same grey or level tone feeds the text, the background at 0.11 and the border at 0.38,
    // so the three parts stay matched.
    const QColor c = oculto ? grisOculto() : colorNivel(nivel);
    auto* l = new QLabel(texto.isEmpty() ? palabraNivel(nivel) : texto, padre);
    l->setObjectName(QStringLiteral("badgeNivelJerarquia"));
    // Level and hidden state are also kept as dynamic properties, so code holding just the widget
    // can read them. The level is stored as its enum number.
    l->setProperty("nivel", int(nivel));
    l->setProperty("oculto", oculto);
    QFont f = l->font();
    f.setPixelSize(10);
    f.setWeight(QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
    l->setFont(f);
    // The sheet sets no font, which leaves the one assigned above in effect.
    l->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 8px; "
                       "padding: 0px 6px; }")
            .arg(c.name(), rgba(c, 0.11), rgba(c, 0.38)));
    // Maximum stops the badge from growing past its size hint when the row has spare width.
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return l;
}

// Only exactly 1 takes the singular: 0 gives "(0 grupos)" and 1 gives "(1 grupo)".
QString JerarquiaEtiquetasEstilo::leyendaNivel(qint64 n, const QString& plural, const QString& singular) {
    return QStringLiteral("(%1 %2)").arg(n).arg(n == 1 ? singular : plural);
}

QString JerarquiaEtiquetasEstilo::leyendaGlobalesEtiquetas(qint64 n) {
    return leyendaNivel(n, QStringLiteral("etiquetas"), QStringLiteral("etiqueta"));
}

// Extends the subgroup caption, so the suffix goes last: 3 tags, hidden, order 2 and varias give
// "(3 etiquetas) · Orden 2 · Oculto · Varias".
QString JerarquiaEtiquetasEstilo::leyendaGrupo(qint64 etiquetas, bool oculto, qint64 orden, bool varias) {
    QString t = leyendaSubGrupo(etiquetas, oculto, orden);
    if (varias) t += QStringLiteral(u" · Varias");
    return t;
}

QString JerarquiaEtiquetasEstilo::leyendaSubGrupo(qint64 etiquetas, bool oculto, qint64 orden) {
    QString t = leyendaGlobalesEtiquetas(etiquetas) + QStringLiteral(u" · Orden ") + QString::number(orden);
    if (oculto) t += QStringLiteral(u" · Oculto");
    return t;
}

// One group in a hidden category reads "(1 grupo) · Oculta".
QString JerarquiaEtiquetasEstilo::leyendaCategoria(qint64 grupos, bool oculta) {
    QString t = leyendaGlobales(grupos);
    if (oculta) t += QStringLiteral(u" · Oculta");
    return t;
}

QString JerarquiaEtiquetasEstilo::leyendaGlobales(qint64 grupos) {
    return leyendaNivel(grupos, QStringLiteral("grupos"), QStringLiteral("grupo"));
}

QString JerarquiaEtiquetasEstilo::leyendaDepartamentoRaiz(qint64 grupos) {
    return leyendaNivel(grupos, QStringLiteral("globales departamentos"),
                        QStringLiteral("global departamentos"));
}

// This and the title styles below differ in size, weight and level. When hidden they use the
// theme's outline grey, not the fixed grey that badges and icons get.
JerarquiaEtiquetasEstilo::EstiloTexto JerarquiaEtiquetasEstilo::tituloDepartamento(bool oculto) {
    return estilo(13, QFont::ExtraBold,
                  oculto ? grisInterfaz() : colorNivel(NivelJerarquiaEtiquetas::departamento));
}
JerarquiaEtiquetasEstilo::EstiloTexto JerarquiaEtiquetasEstilo::tituloCategoria(bool oculto) {
    return estilo(12, QFont::Bold, oculto ? grisInterfaz() : colorNivel(NivelJerarquiaEtiquetas::categoria));
}
JerarquiaEtiquetasEstilo::EstiloTexto JerarquiaEtiquetasEstilo::tituloSubCategoria(bool oculto) {
    return estilo(12, QFont::Bold,
                  oculto ? grisInterfaz() : colorNivel(NivelJerarquiaEtiquetas::subCategoria));
}
JerarquiaEtiquetasEstilo::EstiloTexto JerarquiaEtiquetasEstilo::tituloGrupo(bool oculto) {
    return estilo(12, QFont::DemiBold, oculto ? grisInterfaz() : colorNivel(NivelJerarquiaEtiquetas::grupo));
}
JerarquiaEtiquetasEstilo::EstiloTexto JerarquiaEtiquetasEstilo::tituloSubGrupo(bool oculto) {
    return estilo(12, QFont::DemiBold,
                  oculto ? grisInterfaz() : colorNivel(NivelJerarquiaEtiquetas::subGrupo));
}
JerarquiaEtiquetasEstilo::EstiloTexto JerarquiaEtiquetasEstilo::tituloEtiqueta(bool oculto) {
    return estilo(12, QFont::DemiBold,
                  oculto ? grisInterfaz() : colorNivel(NivelJerarquiaEtiquetas::etiqueta));
}
// The colour comes from the level passed in, so a globals node can be tinted like the level it
// holds.
JerarquiaEtiquetasEstilo::EstiloTexto
JerarquiaEtiquetasEstilo::tituloGlobales(NivelJerarquiaEtiquetas nivelContenido, bool oculto) {
    return estilo(12, QFont::Bold, oculto ? grisInterfaz() : colorNivel(nivelContenido));
}
JerarquiaEtiquetasEstilo::EstiloTexto JerarquiaEtiquetasEstilo::subtituloNivel() {
    return estilo(10, QFont::Normal, AppTheme::actual().colores.onSurfaceVariant);
}

// The returned block belongs to padre when one is given; otherwise the caller must place or delete
// it. Its labels are children of the block and go with it.
QWidget* JerarquiaEtiquetasEstilo::filaTituloUnaLinea(const QString& secundario,
                                                      const EstiloTexto& estiloSecundario,
                                                      const EstiloTexto& estiloTitulo,
                                                      NivelJerarquiaEtiquetas nivel, const QString& titulo,
                                                      bool oculto, const QString& textoBadge,
                                                      QWidget* padre) {
    auto* bloque = new QWidget(padre);
    bloque->setObjectName(QStringLiteral("filaTituloNivel"));
    auto* col = new QVBoxLayout(bloque);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);
    auto* t = new QLabel(titulo, bloque);
    t->setObjectName(QStringLiteral("tituloNivel"));
    t->setFont(estiloTitulo.fuente);
    t->setWordWrap(true);
    // Caps the wrapped title at two lines plus 2 px of slack: with a line spacing of 15 px the
    // limit is 32 px.
    t->setMaximumHeight(QFontMetrics(estiloTitulo.fuente).lineSpacing() * 2 + 2);
    QPalette p = t->palette();
    // A plain label draws its text with the WindowText role, so the palette is enough and no style
    // sheet is needed.
    p.setColor(QPalette::WindowText, estiloTitulo.color);
    t->setPalette(p);
    col->addWidget(t);
    auto* fila = new QHBoxLayout;
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(6);
    fila->addWidget(badgeNivel(nivel, oculto, textoBadge, bloque));
    // Text made only of spaces counts as absent and creates no label.
    if (!secundario.trimmed().isEmpty()) {
        auto* s = new QLabel(bloque);
        s->setObjectName(QStringLiteral("secundarioNivel"));
        s->setFont(estiloSecundario.fuente);
        QPalette ps = s->palette();
        ps.setColor(QPalette::WindowText, estiloSecundario.color);
        s->setPalette(ps);
        // The cut is made once, at a fixed 260 px, and does not follow later resizing. The tooltip
        // keeps the full text.
        s->setText(QFontMetrics(estiloSecundario.fuente).elidedText(secundario, Qt::ElideRight, 260));
        s->setToolTip(secundario);
        fila->addWidget(s, 1);
    } else {
        // Takes up the free width so the badge stays at the left.
        fila->addStretch(1);
    }
    col->addLayout(fila);
    return bloque;
}

// The opacities apply to the level's already adapted colour. For a group that means fill at 0.08,
// border at 0.35 and radius 4.
JerarquiaEtiquetasEstilo::Decoracion JerarquiaEtiquetasEstilo::decoracion(NivelJerarquiaEtiquetas nivel) {
    struct Fila {
        double relleno;
        double borde; // 0: sin borde
        int radio;
    };
    static const Fila filas[] = {{0.09, 0.45, 6}, {0.10, 0.40, 4}, {0.10, 0.40, 4}, {0.10, 0.42, 4},
                                 {0.08, 0.35, 4}, {0.08, 0.35, 4}, {0.06, 0.0, 4}};
    const Fila& f = filas[int(nivel)];
    const QColor c = colorNivel(nivel);
    // A border opacity of 0 becomes a fully transparent colour, which paintEvent recognises by its
    // alpha and skips.
    return {conOpacidad(c, f.relleno), f.borde > 0 ? conOpacidad(c, f.borde) : QColor(Qt::transparent),
            f.radio};
}

QMargins JerarquiaEtiquetasEstilo::margenesTarjeta(NivelJerarquiaEtiquetas nivel) {
    // Left, top, right, bottom. The left value grows from 0 for a department to 8 for a tag, which
    // produces the indentation.
    static const QMargins margenes[] = {{0, 2, 0, 1}, {2, 1, 2, 1}, {4, 1, 2, 1}, {2, 1, 2, 1},
                                        {4, 0, 2, 0}, {6, 0, 2, 0}, {8, 0, 4, 0}};
    return margenes[int(nivel)];
}

// contenido may be null, in which case the card stays empty and contenido() returns null.
// Otherwise the layout makes the widget a child of the card, which then owns it.
TarjetaJerarquiaEtiquetas::TarjetaJerarquiaEtiquetas(NivelJerarquiaEtiquetas nivel, QWidget* contenido,
                                                     QMargins margenInterior, QWidget* padre)
    : QFrame(padre)
    , nivel_(nivel)
    , contenido_(contenido) {
    setObjectName(QStringLiteral("tarjetaJerarquiaEtiquetas"));
    setProperty("nivel", int(nivel));
    auto* fila = new QHBoxLayout(this);
    // Los márgenes del nivel más la franja de 3 px y lo que pide quien llama.
    const QMargins m = JerarquiaEtiquetasEstilo::margenesTarjeta(nivel);
    // For a group, whose left margin is 4, an inner left margin of 6 puts the content at 4 + 3 + 6
    // = 13 px. The 3 must match the strip width used in paintEvent.
    fila->setContentsMargins(m.left() + 3 + margenInterior.left(), m.top() + margenInterior.top(),
                             m.right() + margenInterior.right(), m.bottom() + margenInterior.bottom());
    fila->setSpacing(0);
    // AlignTop keeps the content at the top when the card is taller than it needs.
    if (contenido) fila->addWidget(contenido, 1, Qt::AlignTop);
}

void TarjetaJerarquiaEtiquetas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Removing the level's margins leaves the indentation unpainted, so the parent shows through
    // there.
    const QRectF r =
        QRectF(rect()).marginsRemoved(JerarquiaEtiquetasEstilo::margenesTarjeta(nivel_).toMarginsF());
    const auto d = JerarquiaEtiquetasEstilo::decoracion(nivel_);
    QPainterPath forma;
    // The half-pixel inset centres a 1 px line on whole pixels, which keeps the edge crisp.
    forma.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // The clip makes the square strip follow the card's rounded corners.
    p.setClipPath(forma);
    p.fillPath(forma, d.relleno);
    p.fillRect(QRectF(r.left(), r.top(), 3, r.height()), JerarquiaEtiquetasEstilo::colorNivel(nivel_));
    // Clipping ends before the border is drawn, because the outer half of the stroke would
    // otherwise be cut off.
    p.setClipping(false);
    if (d.borde.alpha() > 0) {
        p.setPen(QPen(d.borde, 1));
        p.setBrush(Qt::NoBrush);
        QPainterPath borde;
        borde.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), d.radio, d.radio);
        p.drawPath(borde);
    }
}

} // namespace nuvra
