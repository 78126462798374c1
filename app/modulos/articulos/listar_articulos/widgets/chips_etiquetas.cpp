/*
 * Draws and animates the tag chips: those an article carries, those that pick a filter, and the
 * one that starts a new tag. Chips with a changing state follow one path: the change first takes
 * the colours now on screen and gives them to TransicionAspectoChip as its start, then stores the
 * new state. From there each repaint asks the transition for the blend towards the colours of the
 * stored state. Taking the colours after storing the state would start the animation from the
 * wrong end.
 */
#include "modulos/articulos/listar_articulos/widgets/chips_etiquetas.h"

#include "core/theme/app_theme.h"
#include "core/ui/fila_ajustable.h"

#include <QPainter>
#include <QVariantAnimation>

namespace nuvra {

namespace {

QColor alfaChipArticulo(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// Los colores de una etiqueta propia: las del filtro en los primarios, las demás en ámbar.
pintura_etiquetas::ColoresChipEtiqueta coloresChipArticulo(bool enFiltro, const TemaApp& t) {
    pintura_etiquetas::ColoresChipEtiqueta c;
    // This chip's paintEvent draws no shadow; the transparent value just gives the blend a defined
    // colour.
    c.sombra = QColor(0, 0, 0, 0);
    if (enFiltro) {
        c.fondo = t.oscuro ? alfaChipArticulo(t.colores.primary, 0.45) : t.colores.primaryContainer;
        c.tinta = t.colores.onPrimaryContainer;
        c.borde = t.colores.primary;
        c.grosor = 1.5;
    } else {
        // Alpha 82 of 255 is about 32 % opacity. The border width is left at the default of
        // ColoresChipEtiqueta in this branch.
        c.fondo = t.oscuro ? QColor(0xFF, 0x6F, 0x00, 82) : QColor(0xFF, 0xEC, 0xB3);
        c.borde = t.oscuro ? QColor(0xFF, 0xB3, 0x00) : QColor(0xFF, 0xA0, 0x00);
        c.tinta = t.oscuro ? QColor(0xFF, 0xEC, 0xB3) : QColor(0xFF, 0x6F, 0x00);
    }
    return c;
}

// Un chip de etiqueta propia del artículo.
class ChipEtiquetaArticulo : public QAbstractButton {
public:
    ChipEtiquetaArticulo(const QString& texto, bool compacto, bool enFiltro, qint64 idEtiqueta, QWidget* parent)
        : QAbstractButton(parent), compacto_(compacto), enFiltro_(enFiltro), idEtiqueta_(idEtiqueta),
          transicion_(this) {
        // The readable form is stored as the button text, so sizeHint() and paintEvent() measure
        // and paint the same string.
        setText(EstilosSidebarEtiquetas::nombreLegible(texto));
        setCursor(Qt::PointingHandCursor);
        setProperty("enFiltro", enFiltro);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(fuente());
        // The extra pixels are the padding of both sides together: text 40 wide and 14 high gives
        // 54 x 20 when compact and 60 x 24 otherwise.
        return {fm.horizontalAdvance(text()) + (compacto_ ? 14 : 20), fm.height() + (compacto_ ? 6 : 10)};
    }
    qint64 idEtiqueta() const { return idEtiqueta_; }
    void setEnFiltro(bool enFiltro) {
        // actualizarSeleccion() calls this on every chip, and this return keeps the unchanged ones
        // from animating.
        if (enFiltro == enFiltro_) return;
        transicion_.iniciar(transicion_.colores(coloresChipArticulo(enFiltro_, AppTheme::actual())));
        enFiltro_ = enFiltro;
        setProperty("enFiltro", enFiltro);
        update();
    }

protected:
    QFont fuente() const {
        QFont f = font();
        f.setPixelSize(compacto_ ? 11 : 12);
        f.setWeight(QFont::DemiBold);
        return f;
    }
    void paintEvent(QPaintEvent*) override {
        // The theme is read on each paint, so a repaint after a theme change already uses the new
        // colours.
        const pintura_etiquetas::ColoresChipEtiqueta c =
            transicion_.colores(coloresChipArticulo(enFiltro_, AppTheme::actual()));
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the outline: a 1.5 px border reaches 0.75 px outside it, and the 1
        // px inset keeps that from being clipped.
        const QRectF caja = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(c.borde, c.grosor));
        p.setBrush(c.fondo);
        p.drawRoundedRect(caja, caja.height() / 2, caja.height() / 2);
        p.setFont(fuente());
        p.setPen(c.tinta);
        p.drawText(caja, Qt::AlignCenter, text());
    }

private:
    bool compacto_ = false;
    bool enFiltro_ = false;
    qint64 idEtiqueta_ = 0;
    TransicionAspectoChip transicion_;
};

} // namespace

// The animation is a child of the chip, which deletes it, so this class needs no destructor. The
// repaint on finished comes when the state is no longer Running, and colores() then answers with
// the target itself.
TransicionAspectoChip::TransicionAspectoChip(QWidget* chip)
    : animacion_(new QVariantAnimation(chip)) {
    animacion_->setDuration(kDuracionMs);
    animacion_->setStartValue(0.0);
    animacion_->setEndValue(1.0);
    QObject::connect(animacion_, &QVariantAnimation::valueChanged, chip, [chip] { chip->update(); });
    QObject::connect(animacion_, &QVariantAnimation::finished, chip, [chip] { chip->update(); });
}

void TransicionAspectoChip::iniciar(const pintura_etiquetas::ColoresChipEtiqueta& visibles) {
    desde_ = visibles;
    // start() does nothing on a running animation, so without stop() a change in mid-transition
    // would not go back to 0.
    animacion_->stop();
    animacion_->start();
}

pintura_etiquetas::ColoresChipEtiqueta
TransicionAspectoChip::colores(const pintura_etiquetas::ColoresChipEtiqueta& destino) const {
    // Before the first iniciar() there is no starting aspect, and a stopped animation has nothing
    // left to blend. While it runs the value grows linearly, so 100 ms into the 200 it is 0.5 and
    // the result lies halfway.
    if (!desde_ || animacion_->state() != QAbstractAnimation::Running) return destino;
    return pintura_etiquetas::mezclarColoresChip(*desde_, destino, animacion_->currentValue().toDouble());
}

ChipEtiquetaFiltro::ChipEtiquetaFiltro(const QString& texto, pintura_etiquetas::OpcionesChipFiltro opciones,
                                       std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), opciones_(opciones), transicion_(this) {
    setText(texto);
    setCursor(Qt::PointingHandCursor);
    // With an empty onTap nothing is connected and a click has no further effect here.
    if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
}

QSize ChipEtiquetaFiltro::sizeHint() const {
    return pintura_etiquetas::tamanoChipFiltro(text(), opciones_);
}

void ChipEtiquetaFiltro::setOpciones(const pintura_etiquetas::OpcionesChipFiltro& opciones) {
    if (opciones == opciones_) return;
    // coloresVisibles() reads opciones_, so it has to run before the assignment below.
    // updateGeometry() is needed because the options also feed sizeHint(), for instance through
    // the compact form or the font size.
    transicion_.iniciar(coloresVisibles());
    opciones_ = opciones;
    updateGeometry();
    update();
}

pintura_etiquetas::ColoresChipEtiqueta ChipEtiquetaFiltro::coloresVisibles() const {
    return transicion_.colores(pintura_etiquetas::coloresChipFiltro(opciones_, AppTheme::actual()));
}

void ChipEtiquetaFiltro::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintura_etiquetas::chipFiltro(p, rect(), text(), opciones_, coloresVisibles());
}

ChipAgregarEtiquetaFiltro::ChipAgregarEtiquetaFiltro(std::function<void()> onTap, std::optional<double> tamanoFuente,
                                                     bool compacta, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), tamanoFuente_(tamanoFuente), compacta_(compacta) {
    // chipAgregar() and tamanoChipAgregar() use their own "Nueva" literal, so changing this text
    // alone alters neither the painting nor the size.
    setText(QStringLiteral("Nueva"));
    setToolTip(tooltip);
    setCursor(Qt::PointingHandCursor);
    if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
}

QSize ChipAgregarEtiquetaFiltro::sizeHint() const {
    return pintura_etiquetas::tamanoChipAgregar(tamanoFuente_, compacta_);
}

void ChipAgregarEtiquetaFiltro::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintura_etiquetas::chipAgregar(p, rect(), tamanoFuente_, compacta_, AppTheme::actual());
}

// Drops tags whose id is zero or negative or whose name is blank. Repeated ids are kept.
QList<EtiquetaArticulo> ChipsEtiquetasArticulo::visibles(const QList<EtiquetaArticulo>& etiquetas) {
    QList<EtiquetaArticulo> r;
    for (const EtiquetaArticulo& e : etiquetas)
        if (e.idEtiqueta > 0 && !e.nombreEtiqueta.trimmed().isEmpty()) r.append(e);
    return r;
}

ChipsEtiquetasArticulo::ChipsEtiquetasArticulo(const QList<EtiquetaArticulo>& etiquetas, bool compacto,
                                               std::function<void(const EtiquetaArticulo&)> onTap,
                                               std::function<bool(qint64)> estaSeleccionada, QWidget* parent)
    : QWidget(parent), estaSeleccionada_(std::move(estaSeleccionada)) {
    const QList<EtiquetaArticulo> lista = visibles(etiquetas);
    auto* fila = new FilaAjustable(this, 6);
    fila->setContentsMargins(0, 0, 0, 0);
    for (const EtiquetaArticulo& e : lista) {
        // An empty predicate means that no tag is in the filter.
        const bool enFiltro = estaSeleccionada_ && estaSeleccionada_(e.idEtiqueta);
        auto* chip = new ChipEtiquetaArticulo(e.nombreEtiqueta, compacto, enFiltro, e.idEtiqueta, this);
        chip->setObjectName(QStringLiteral("chipEtiquetaArticulo%1").arg(e.idEtiqueta));
        // The tag is copied into the lambda, since lista ends with the constructor.
        connect(chip, &QAbstractButton::clicked, this, [onTap, e] {
            if (onTap) onTap(e);
        });
        fila->addWidget(chip);
    }
    setVisible(!lista.isEmpty());
    // Besides being hidden, an empty widget has its height fixed at 0, so it takes no height even
    // if it is shown later.
    if (lista.isEmpty()) setFixedHeight(0);
}

void ChipsEtiquetasArticulo::actualizarSeleccion() {
    // ChipEtiquetaArticulo has no Q_OBJECT, so findChildren() searches for its base class and
    // dynamic_cast picks out the right ones. The set of chips stays as the constructor made it;
    // only their state changes.
    for (auto* chip : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (auto* propio = dynamic_cast<ChipEtiquetaArticulo*>(chip))
            propio->setEnFiltro(estaSeleccionada_ && estaSeleccionada_(propio->idEtiqueta()));
}

} // namespace nuvra
