#include "modulos/articulos/listar_articulos/widgets/chips_etiquetas.h"

#include "core/theme/app_theme.h"
#include "core/ui/fila_ajustable.h"

#include <QPainter>

namespace nuvra {

namespace {

QColor alfaChipArticulo(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// Un chip de etiqueta propia del artículo.
class ChipEtiquetaArticulo : public QAbstractButton {
public:
    ChipEtiquetaArticulo(const QString& texto, bool compacto, bool enFiltro, QWidget* parent)
        : QAbstractButton(parent), compacto_(compacto), enFiltro_(enFiltro) {
        setText(EstilosSidebarEtiquetas::nombreLegible(texto));
        setCursor(Qt::PointingHandCursor);
        setProperty("enFiltro", enFiltro);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(fuente());
        return {fm.horizontalAdvance(text()) + (compacto_ ? 14 : 20), fm.height() + (compacto_ ? 6 : 10)};
    }

protected:
    QFont fuente() const {
        QFont f = font();
        f.setPixelSize(compacto_ ? 11 : 12);
        f.setWeight(QFont::DemiBold);
        return f;
    }
    void paintEvent(QPaintEvent*) override {
        const TemaApp& t = AppTheme::actual();
        QColor fondo, borde, tinta;
        double grosor = 1;
        if (enFiltro_) {
            fondo = t.oscuro ? alfaChipArticulo(t.colores.primary, 0.45) : t.colores.primaryContainer;
            tinta = t.colores.onPrimaryContainer;
            borde = t.colores.primary;
            grosor = 1.5;
        } else {
            fondo = t.oscuro ? QColor(0xFF, 0x6F, 0x00, 82) : QColor(0xFF, 0xEC, 0xB3);
            borde = t.oscuro ? QColor(0xFF, 0xB3, 0x00) : QColor(0xFF, 0xA0, 0x00);
            tinta = t.oscuro ? QColor(0xFF, 0xEC, 0xB3) : QColor(0xFF, 0x6F, 0x00);
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF caja = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(borde, grosor));
        p.setBrush(fondo);
        p.drawRoundedRect(caja, caja.height() / 2, caja.height() / 2);
        p.setFont(fuente());
        p.setPen(tinta);
        p.drawText(caja, Qt::AlignCenter, text());
    }

private:
    bool compacto_ = false;
    bool enFiltro_ = false;
};

} // namespace

ChipEtiquetaFiltro::ChipEtiquetaFiltro(const QString& texto, pintura_etiquetas::OpcionesChipFiltro opciones,
                                       std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), opciones_(opciones) {
    setText(texto);
    setCursor(Qt::PointingHandCursor);
    if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
}

QSize ChipEtiquetaFiltro::sizeHint() const {
    return pintura_etiquetas::tamanoChipFiltro(text(), opciones_);
}

void ChipEtiquetaFiltro::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintura_etiquetas::chipFiltro(p, rect(), text(), opciones_, AppTheme::actual());
}

ChipAgregarEtiquetaFiltro::ChipAgregarEtiquetaFiltro(std::function<void()> onTap, std::optional<double> tamanoFuente,
                                                     bool compacta, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), tamanoFuente_(tamanoFuente), compacta_(compacta) {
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

QList<EtiquetaArticulo> ChipsEtiquetasArticulo::visibles(const QList<EtiquetaArticulo>& etiquetas) {
    QList<EtiquetaArticulo> r;
    for (const EtiquetaArticulo& e : etiquetas)
        if (e.idEtiqueta > 0 && !e.nombreEtiqueta.trimmed().isEmpty()) r.append(e);
    return r;
}

ChipsEtiquetasArticulo::ChipsEtiquetasArticulo(const QList<EtiquetaArticulo>& etiquetas, bool compacto,
                                               std::function<void(const EtiquetaArticulo&)> onTap,
                                               std::function<bool(qint64)> estaSeleccionada, QWidget* parent)
    : QWidget(parent) {
    const QList<EtiquetaArticulo> lista = visibles(etiquetas);
    auto* fila = new FilaAjustable(this, 6);
    fila->setContentsMargins(0, 0, 0, 0);
    for (const EtiquetaArticulo& e : lista) {
        const bool enFiltro = estaSeleccionada && estaSeleccionada(e.idEtiqueta);
        auto* chip = new ChipEtiquetaArticulo(e.nombreEtiqueta, compacto, enFiltro, this);
        chip->setObjectName(QStringLiteral("chipEtiquetaArticulo%1").arg(e.idEtiqueta));
        connect(chip, &QAbstractButton::clicked, this, [onTap, e] {
            if (onTap) onTap(e);
        });
        fila->addWidget(chip);
    }
    setVisible(!lista.isEmpty());
    if (lista.isEmpty()) setFixedHeight(0);
}

} // namespace nuvra
