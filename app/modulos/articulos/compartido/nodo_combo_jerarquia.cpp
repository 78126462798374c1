/*
 * Builds and paints one level of the label hierarchy, and the combo used to choose in it.
 * `comboNivelJerarquia` fills a `ComboJerarquia` and reports the user's choice as an optional id;
 * `NodoComboJerarquia` places that combo beside a rail with the level's circle and can hold
 * another node as its child. Nesting nodes this way makes the cascade, and each parent paints the
 * line towards its child. The colours, icons and words of a level come from
 * `JerarquiaEtiquetasEstilo`, so the circle, heading, border and line match.
 */
#include "modulos/articulos/compartido/nodo_combo_jerarquia.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// The rail's side margins of 2 leave 28 - 4 = 24 pixels, exactly the diameter of the circle.
constexpr int kRielJerarquia = 28;

// Las fuentes del tema pueden venir en pixeles: se escala la unidad que traigan.
void escalarFuenteJerarquia(QFont& f, double factor) {
    // A QFont carries its size in one unit and reports -1 for the other. In pixels the result is
    // rounded and never drops below 8: 13 × 0.8 gives 10, while 9 × 0.8 gives 7 and is raised to
    // 8. Point sizes have no floor.
    if (f.pixelSize() > 0) {
        f.setPixelSize(std::max(8, qRound(f.pixelSize() * factor)));
    } else if (f.pointSizeF() > 0) {
        f.setPointSizeF(f.pointSizeF() * factor);
    }
}
constexpr int kCirculoJerarquia = 24;

// El círculo tintado con el icono del nivel.
class CirculoNivelJerarquia : public QWidget {
public:
    CirculoNivelJerarquia(NivelJerarquiaEtiquetas nivel, QWidget* parent)
        : QWidget(parent), nivel_(nivel) {
        setFixedSize(kCirculoJerarquia, kCirculoJerarquia);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = JerarquiaEtiquetasEstilo::colorIcono(nivel_);
        QColor tinte = c;
        tinte.setAlphaF(0.16);
        p.setPen(Qt::NoPen);
        p.setBrush(tinte);
        p.drawEllipse(rect());
        // The inset of 5 on each side leaves 24 - 10 = 14 pixels, the size requested for the icon.
        iconoMaterial(JerarquiaEtiquetasEstilo::iconoNivel(nivel_), c, 14)
            .paint(&p, rect().adjusted(5, 5, -5, -5));
    }

private:
    NivelJerarquiaEtiquetas nivel_;
};

// El encabezado en una línea: la palabra del nivel en su color, " · " y el título; lo que no
// cabe se corta con "…".
class EncabezadoNivelJerarquia : public QWidget {
public:
    EncabezadoNivelJerarquia(NivelJerarquiaEtiquetas nivel, QString titulo, QWidget* parent)
        : QWidget(parent), nivel_(nivel), titulo_(std::move(titulo)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The tooltip holds the whole text, since painting may cut it.
        setToolTip(JerarquiaEtiquetasEstilo::palabraNivel(nivel_) + QStringLiteral(" · ") + titulo_);
    }
    QSize sizeHint() const override {
        return {QFontMetrics(fuenteTitulo()).horizontalAdvance(titulo_) + 120, QFontMetrics(fuenteTitulo()).height() + 4};
    }
    // The small minimum width lets a layout squeeze the heading below its hint; `paintEvent` then
    // shortens the text.
    QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QFont palabra = font();
        palabra.setBold(true);
        escalarFuenteJerarquia(palabra, 0.8);
        const QString textoPalabra = JerarquiaEtiquetasEstilo::palabraNivel(nivel_) + QStringLiteral(" · ");
        const QFontMetrics fmPalabra(palabra);
        const QFontMetrics fmTitulo(fuenteTitulo());
        // The level word is served first and may take the full width; the title gets the rest.
        // With a width of 200 and a word of 90, the title starts at 90 and has 110 pixels. With 8
        // or fewer left it isn't drawn.
        const int anchoPalabra = std::min(width(), fmPalabra.horizontalAdvance(textoPalabra));
        p.setFont(palabra);
        p.setPen(JerarquiaEtiquetasEstilo::colorIcono(nivel_));
        p.drawText(QRect(0, 0, anchoPalabra, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   fmPalabra.elidedText(textoPalabra, Qt::ElideRight, anchoPalabra));
        p.setFont(fuenteTitulo());
        p.setPen(palette().color(QPalette::WindowText));
        const int resto = width() - anchoPalabra;
        if (resto > 8)
            p.drawText(QRect(anchoPalabra, 0, resto, height()), Qt::AlignVCenter | Qt::AlignLeft,
                       fmTitulo.elidedText(titulo_, Qt::ElideRight, resto));
    }

private:
    // Derived from the current `font()` on every call, so the size hint and the painting measure
    // the title with the same font.
    QFont fuenteTitulo() const {
        QFont f = font();
        f.setBold(true);
        return f;
    }
    NivelJerarquiaEtiquetas nivel_;
    QString titulo_;
};

} // namespace

void escalarFuente(QFont& fuente, double factor) {
    escalarFuenteJerarquia(fuente, factor);
}

void soltarFocoAlAbrirCombo() {
    if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
}

ComboJerarquia::ComboJerarquia(QWidget* parent)
    : QComboBox(parent) {
    setProperty("comboJerarquia", true);
    // The width follows the minimum of 8 characters set below and not the longest option, so long
    // labels don't widen the form.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
}

void ComboJerarquia::setColorNivel(std::optional<QColor> color) {
    color_ = color;
    update();
}

void ComboJerarquia::showPopup() {
    // Must come before the popup opens; afterwards the focused widget could be the popup's own
    // list.
    soltarFocoAlAbrirCombo();
    QComboBox::showPopup();
}

std::optional<qint64> ComboJerarquia::idElegido() const {
    const QVariant v = currentData();
    // With nothing selected `currentData()` is invalid. An id of 0 or less also counts as no
    // choice.
    if (!v.isValid() || v.toLongLong() <= 0) return std::nullopt;
    return v.toLongLong();
}

void ComboJerarquia::paintEvent(QPaintEvent* evento) {
    // The base class paints the combo first; the border goes on top of it.
    QComboBox::paintEvent(evento);
    const TemaApp& tema = AppTheme::actual();
    QColor borde = color_.value_or(tema.colores.outline);
    // `showPopup` drops the focus, so an open popup is also treated as focus to keep the border
    // highlighted.
    const bool foco = hasFocus() || (view() && view()->isVisible());
    if (foco) {
        borde = color_.value_or(tema.colores.primary);
    } else {
        borde.setAlphaF(0.65);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double grosor = foco ? 1.5 : 1.0;
    p.setPen(QPen(borde, grosor));
    p.setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so the rectangle shrinks by half the pen width (0.75 for
    // a pen of 1.5) to keep the border inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2), 6, 6);
}

void decoracionComboJerarquia(ComboJerarquia* combo, const QColor& color) {
    if (combo) combo->setColorNivel(color);
}

ComboJerarquia* comboNivelJerarquia(NivelJerarquiaEtiquetas nivel, const QString& nombre,
                                    const QList<std::pair<qint64, QString>>& opciones, std::optional<qint64> elegido,
                                    std::function<void(std::optional<qint64>)> alElegir) {
    // Created without a parent: the caller has to place it in a layout or a parent that will own
    // it.
    auto* cb = new ComboJerarquia;
    cb->setObjectName(nombre);
    decoracionComboJerarquia(cb, JerarquiaEtiquetasEstilo::colorIcono(nivel));
    int indice = -1;
    for (const auto& [id, etiqueta] : opciones) {
        cb->addItem(etiqueta, QVariant::fromValue(id));
        if (elegido && *elegido == id) indice = cb->count() - 1;
    }
    // Needed even when nothing matches: QComboBox selects the first item added to an empty combo,
    // and -1 undoes that. If an id is repeated, its last entry is selected.
    cb->setCurrentIndex(indice);
    // `activated` fires for choices made by the user and not for `setCurrentIndex`, so filling the
    // combo doesn't call `alElegir`. Using `cb` as context ends the connection with the combo.
    QObject::connect(cb, &QComboBox::activated, cb, [cb, alElegir = std::move(alElegir)](int) {
        alElegir(cb->idElegido());
    });
    return cb;
}

// The combo, action and child are optional. Those given become children of this node through its
// layouts, and are destroyed with it.
NodoComboJerarquia::NodoComboJerarquia(NivelJerarquiaEtiquetas nivel, const QString& titulo, QWidget* combo,
                                       QWidget* accion, QWidget* hijo, bool opcional, QWidget* parent)
    : QWidget(parent), nivel_(nivel), titulo_(titulo), opcional_(opcional), combo_(combo), hijo_(hijo) {
    setObjectName(QStringLiteral("nodoComboJerarquia"));
    setProperty("nivelJerarquia", textoNivelJerarquia(nivel));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    auto* riel = new QWidget(this);
    riel->setFixedWidth(kRielJerarquia);
    auto* columnaRiel = new QVBoxLayout(riel);
    columnaRiel->setContentsMargins(2, 0, 2, 0);
    circulo_ = new CirculoNivelJerarquia(nivel, riel);
    columnaRiel->addWidget(circulo_, 0, Qt::AlignHCenter | Qt::AlignTop);
    columnaRiel->addStretch(1);
    fila->addWidget(riel);

    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(6);
    auto* encabezado = new QHBoxLayout;
    encabezado->setSpacing(6);
    auto* texto = new EncabezadoNivelJerarquia(nivel, titulo + (opcional ? QStringLiteral(" (opcional)") : QString()), this);
    texto->setObjectName(QStringLiteral("encabezadoNivel"));
    encabezado->addWidget(texto, 1);
    if (accion) encabezado->addWidget(accion);
    derecha->addLayout(encabezado);
    if (combo) derecha->addWidget(combo);
    if (hijo) derecha->addWidget(hijo);
    fila->addLayout(derecha, 1);
}

// Rebuilds the heading from the stored parts, so it gives the full text even where the painted one
// is cut.
QString NodoComboJerarquia::textoEncabezado() const {
    return JerarquiaEtiquetasEstilo::palabraNivel(nivel_) + QStringLiteral(" · ") + titulo_ +
           (opcional_ ? QStringLiteral(" (opcional)") : QString());
}

void NodoComboJerarquia::paintEvent(QPaintEvent*) {
    if (!hijo_ || !circulo_) return;
    // La línea del riel baja del círculo hasta el círculo del hijo.
    QPainter p(this);
    QColor c = JerarquiaEtiquetasEstilo::colorIcono(nivel_);
    c.setAlphaF(0.55);
    p.setPen(QPen(c, 2));
    // The circle lives inside the rail, so its position has to be mapped to this node's
    // coordinates.
    const QPoint centro = circulo_->mapTo(this, circulo_->rect().center());
    const int desde = circulo_->mapTo(this, circulo_->rect().bottomLeft()).y() + 2;
    // The child is a direct child widget, so its geometry is already in these coordinates. Its own
    // circle sits at its top edge: with the child at y = 80, the line ends at 92, level with the
    // centre of that circle. The check below skips the line while the layout leaves no room for
    // it.
    const int hasta = hijo_->geometry().top() + kCirculoJerarquia / 2;
    if (hasta > desde) p.drawLine(centro.x(), desde, centro.x(), hasta);
}

} // namespace nuvra
