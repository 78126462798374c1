/*
 * Draws the upcoming payments notice, the scrolling area that holds it and the strip of charges of
 * a subgroup. Both the notice and the strip work the same way: poner() stores a copy of the list,
 * throws away the old widgets and builds new ones, and each click leaves as a signal carrying its
 * charge. The area listens to the notice's events to show or hide with it and to ask for a new
 * height when its content or width changes. The free functions compose the texts, apart from the
 * widgets.
 */
#include "modulos/ventas/cobranza/cinta/banner_pagos_proximos_cinta.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/fila_ajustable.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_calendario.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Dynamic property that ties a text label to its payment's position in pagos_; construirFila_
// writes it and eventFilter reads it.
const char* const kPropiedadIndicePago = "indicePagoProximo";

// Empties a layout but leaves the layout itself usable. Nested layouts, such as the notice's
// heading, are emptied first, because deleting a layout does not delete the widgets placed in it.
void vaciarLayoutCargosAuto(QLayout* l) {
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The click being handled may come from one of these widgets, since a receiver of the
            // signal can call poner() again. Deferred deletion lets that click finish before its
            // button disappears.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout* hijo = item->layout()) {
            vaciarLayoutCargosAuto(hijo);
        }
        // For a nested layout the item is the layout object itself, so this deletes it as well.
        delete item;
    }
}

QPushButton* botonBannerPagos(const QString& texto, const QString& nombre, bool principal) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    // Read by the notice's style sheet: the selector [principal="true"] gives this button the
    // white background. It is set before the button enters the notice, so the style finds it when
    // first applied.
    b->setProperty("principal", principal);
    b->setCursor(Qt::PointingHandCursor);
    QFont f = b->font();
    f.setPointSize(11);
    f.setWeight(principal ? QFont::DemiBold : QFont::Medium);
    b->setFont(f);
    return b;
}

// Un cargo de la franja: icono y texto que se parte en renglones cuando no cabe a lo ancho
// (la línea lleva monto, frecuencia, próxima fecha y estado).
class BotonCargoFranjaCinta : public QPushButton {
public:
    BotonCargoFranjaCinta(const QString& texto, const QColor& color) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        // The visible text lives in an inner label and the button's own text is empty, so screen
        // readers need the name given here.
        setAccessibleName(texto);
        setToolTip(texto);
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(2, 1, 2, 1);
        fila->setSpacing(4);
        auto* icono = new QLabel(this);
        icono->setPixmap(iconoMaterial(QStringLiteral("repeat"), color, 14).pixmap(14, 14));
        // Like the text label below, the icon lets mouse events through; otherwise a press on it
        // might not count as a click on the button.
        icono->setAttribute(Qt::WA_TransparentForMouseEvents);
        fila->addWidget(icono, 0, Qt::AlignTop);
        texto_ = new QLabel(texto, this);
        texto_->setObjectName(QStringLiteral("textoCargoFranja"));
        texto_->setWordWrap(true);
        texto_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        texto_->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = texto_->font();
        f.setPointSize(11);
        texto_->setFont(f);
        texto_->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
        fila->addWidget(texto_, 1);
        setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
        QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Minimum);
        // Tells the parent layout that the height depends on the width, so that it asks
        // heightForWidth() when the text has to wrap.
        politica.setHeightForWidth(true);
        setSizePolicy(politica);
    }
    QString textoCargo() const { return texto_->text(); }
    // A lo ancho pide su renglón entero; la franja lo angosta y lo parte solo si no cabe.
    QSize sizeHint() const override {
        // Computed by hand because the button has no text of its own to measure. With a text 200
        // wide: 2 + 14 + 4 + 200 + 4 + 2 = 226; with a font 17 high, the height is 1 + 17 + 1 =
        // 19. The spare 4 leaves some slack so that the text does not wrap at its exact width.
        const QMargins m = layout()->contentsMargins();
        const int ancho = m.left() + 14 + layout()->spacing() +
                          texto_->fontMetrics().horizontalAdvance(texto_->text()) + 4 + m.right();
        return {ancho, m.top() + qMax(14, texto_->fontMetrics().height()) + m.bottom()};
    }
    // Comes from the inner layout, whose wrapping label can be much narrower than the full line,
    // so the strip is able to shrink the item.
    QSize minimumSizeHint() const override { return layout()->totalMinimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override { return layout()->totalHeightForWidth(ancho); }

private:
    QLabel* texto_ = nullptr;
};

} // namespace

QString encabezadoPagosProximosCinta(int pagos) {
    if (pagos == 1) return QStringLiteral(u"Pago próximo");
    return QStringLiteral(u"Pagos próximos (") + QString::number(pagos) + u')';
}

QString textoPrincipalPagoProximo(const CintaCargoAuto& cargo) {
    return formatoMoneda(cargo.monto) + u' ' + cargo.descripcion();
}

// Starts with the separator because it is placed right after the bold text. Without a next date,
// the date label is asked for with an empty string.
QString textoDetallePagoProximo(const CintaCargoAuto& cargo) {
    return QStringLiteral(u" · ") + cargo.nombreGrupo + QStringLiteral(u" · ") + cargo.etiquetaCuando() +
           QStringLiteral(" (") + etiquetaFechaCargoAuto(cargo.proximaFecha.value_or(QString())) + u')';
}

QString textoFranjaCargoAuto(const CintaCargoAuto& cargo) {
    // Amount with description and frequency always go in; the next date and the paid-until text
    // are added only if present. Joining at the end means that a missing part leaves no loose
    // separator.
    QStringList partes{formatoMoneda(cargo.monto) + u' ' + cargo.descripcion(),
                       cargo.etiquetaFrecuencia().toLower()};
    if (cargo.proximaFecha)
        partes << QStringLiteral(u"próximo ") + etiquetaFechaCargoAuto(*cargo.proximaFecha);
    if (const QString pagado = cargo.etiquetaPagadoHasta(); !pagado.isEmpty()) partes << pagado;
    return partes.join(QStringLiteral(u" · "));
}

// --- Aviso de pagos próximos ---

BannerPagosProximosCinta::BannerPagosProximosCinta(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("bannerPagosProximos"));
    const auto& c = AppTheme::actual().colores;
    QColor fondo = c.tertiaryContainer;
    fondo.setAlphaF(0.9);
    // HexArgb keeps the 0.9 opacity, which the plain name() would drop. The text colour of the
    // main button is the same tone without transparency, to be read on white.
    const QString colorFondo = fondo.name(QColor::HexArgb);
    const QString colorTexto = c.tertiaryContainer.name();
    setStyleSheet(QStringLiteral("#bannerPagosProximos { background-color: %1; border-radius: 12px; }"
                                 "#bannerPagosProximos QLabel { color: white; background: transparent; }"
                                 "#bannerPagosProximos QPushButton { color: white; background: transparent;"
                                 " border: none; padding: 2px 8px; }"
                                 "#bannerPagosProximos QPushButton[principal=\"true\"] { background: white;"
                                 " color: %2; border-radius: 12px; padding: 2px 10px; }")
                      .arg(colorFondo, colorTexto));
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(12, 8, 12, 8);
    columna_->setSpacing(6);
    hide();
}

// Each call replaces all that was drawn, so there is no need to compare with the previous list.
// Changing the visibility also reaches AreaPagosProximosCinta, which watches this widget.
void BannerPagosProximosCinta::poner(const QList<CintaCargoAuto>& pagos) {
    pagos_ = pagos;
    vaciarLayoutCargosAuto(columna_);
    setVisible(!pagos_.isEmpty());
    if (pagos_.isEmpty()) return;

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(6);
    auto* icono = new QLabel;
    icono->setPixmap(iconoMaterial(QStringLiteral("event_repeat"), Qt::white, 18).pixmap(18, 18));
    auto* titulo = new QLabel(encabezadoPagosProximosCinta(int(pagos_.size())));
    titulo->setObjectName(QStringLiteral("tituloPagosProximos"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    cabecera->addWidget(icono);
    cabecera->addWidget(titulo, 1);
    columna_->addLayout(cabecera);

    // With 5 payments, min(3, 5) draws 3 rows and the button below says "Ver 2 más"; with exactly
    // 3 there is no button.
    const int visibles = std::min<int>(kPagosVisibles, int(pagos_.size()));
    for (int i = 0; i < visibles; ++i)
        columna_->addWidget(construirFila_(pagos_.at(i), i));
    if (pagos_.size() > kPagosVisibles) {
        auto* mas = botonBannerPagos(
            QStringLiteral("Ver ") + QString::number(pagos_.size() - kPagosVisibles) + QStringLiteral(u" más"),
            QStringLiteral("verMasPagosProximos"), false);
        connect(mas, &QPushButton::clicked, this, [this] { Q_EMIT verTodosPedido(); });
        columna_->addWidget(mas, 0, Qt::AlignLeft);
    }
}

// The buttons capture their charge by value, so each signal carries the payment that was drawn
// even if pagos_ has changed since. The text is a QLabel, which has no click signal, so it goes by
// index through eventFilter.
QWidget* BannerPagosProximosCinta::construirFila_(const CintaCargoAuto& cargo, int indice) {
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("pagoProximo:%1").arg(cargo.idCargo));
    auto* flujo = new FilaAjustable(fila, 6, Qt::AlignLeft);
    auto* texto = new QLabel;
    texto->setObjectName(QStringLiteral("textoPagoProximo"));
    texto->setTextFormat(Qt::RichText);
    // Descriptions and group names are escaped because the label reads HTML: a "<" in them would
    // otherwise be taken as markup. Passing both texts in one arg() call keeps a "%2" inside the
    // first from being replaced by the second.
    texto->setText(QStringLiteral("<b>%1</b><span style=\"color: rgba(255,255,255,0.8)\">%2</span>")
                       .arg(textoPrincipalPagoProximo(cargo).toHtmlEscaped(),
                            textoDetallePagoProximo(cargo).toHtmlEscaped()));
    texto->setCursor(Qt::PointingHandCursor);
    texto->setProperty(kPropiedadIndicePago, indice);
    texto->installEventFilter(this);
    flujo->addWidget(texto);

    auto* cobrar = botonBannerPagos(QStringLiteral("Cobrar ya"), QStringLiteral("cobrarYaPagoProximo"), true);
    connect(cobrar, &QPushButton::clicked, this, [this, cargo] { Q_EMIT cobrarYaPedido(cargo); });
    auto* adelantar = botonBannerPagos(QStringLiteral(u"Por adelantado…"),
                                       QStringLiteral("adelantarPagoProximo"), false);
    connect(adelantar, &QPushButton::clicked, this, [this, cargo] { Q_EMIT adelantarPedido(cargo); });
    auto* dejar =
        botonBannerPagos(QStringLiteral("Dejar a su fecha"), QStringLiteral("dejarPagoProximo"), false);
    connect(dejar, &QPushButton::clicked, this, [this, cargo] { Q_EMIT dejarASuFechaPedido(cargo); });
    flujo->addWidget(cobrar);
    flujo->addWidget(adelantar);
    flujo->addWidget(dejar);
    return fila;
}

// Turns a left-button release on a payment's text into menuCargoPedido. Objects without the index
// property, and other buttons, follow the normal path.
bool BannerPagosProximosCinta::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonRelease) {
        const QVariant indice = objeto->property(kPropiedadIndicePago);
        const auto* raton = static_cast<QMouseEvent*>(evento);
        if (indice.isValid() && raton->button() == Qt::LeftButton) {
            const int i = indice.toInt();
            // A label already replaced may still carry an index from a longer list, so the range
            // is checked before reading.
            if (i >= 0 && i < pagos_.size()) {
                // Copied before emitting: a receiver that calls poner() replaces pagos_, and a
                // reference into it would no longer hold.
                const CintaCargoAuto cargo = pagos_.at(i);
                Q_EMIT menuCargoPedido(cargo);
            }
            return true;
        }
    }
    return QFrame::eventFilter(objeto, evento);
}

// --- Lugar desplazable del aviso ---

AreaPagosProximosCinta::AreaPagosProximosCinta(BannerPagosProximosCinta* banner, QWidget* parent)
    : QScrollArea(parent)
    , banner_(banner) {
    setObjectName(QStringLiteral("areaPagosProximos"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* interior = new QWidget;
    interior->setObjectName(QStringLiteral("interiorPagosProximos"));
    auto* margen = new QVBoxLayout(interior);
    margen->setContentsMargins(12, 0, 12, 6);
    margen->addWidget(banner_);
    setWidget(interior);
    // setWidget() turns on the background fill of the widget it receives, so it has to be turned
    // off after that call for what lies behind to show around the notice.
    viewport()->setAutoFillBackground(false);
    interior->setAutoFillBackground(false);
    banner_->installEventFilter(this);
    setVisible(false);
}

// Asks isHidden() and not isVisible(): the notice also counts as not visible while this area is
// hidden, and the height would then be 0 even with payments to show.
int AreaPagosProximosCinta::altoContenido_(int ancho) const {
    const QWidget* interior = widget();
    if (!interior || banner_->isHidden()) return 0;
    return interior->hasHeightForWidth() ? interior->heightForWidth(ancho) : interior->sizeHint().height();
}

QSize AreaPagosProximosCinta::sizeHint() const {
    // The height is worked out for the present width, since that decides how many lines the
    // buttons take.
    const int ancho = width() > 0 ? width() : QScrollArea::sizeHint().width();
    return {QScrollArea::sizeHint().width(), altoContenido_(ancho)};
}

// Listens for ShowToParent and HideToParent because they arrive even while the area itself is
// hidden; a plain Show would not, and the area could never reappear. The event is passed on, so
// the notice still handles it.
bool AreaPagosProximosCinta::eventFilter(QObject* objeto, QEvent* evento) {
    // El aviso se rehace con cada cambio de pagos: el lugar se muestra con él y vuelve a pedir
    // su alto.
    if (objeto == banner_ &&
        (evento->type() == QEvent::ShowToParent || evento->type() == QEvent::HideToParent ||
         evento->type() == QEvent::LayoutRequest)) {
        setVisible(!banner_->isHidden());
        // No real height is negative, so the next resize is sure to differ and ask again.
        altoPedido_ = -1;
        updateGeometry();
    }
    return QScrollArea::eventFilter(objeto, evento);
}

void AreaPagosProximosCinta::resizeEvent(QResizeEvent* evento) {
    QScrollArea::resizeEvent(evento);
    // A otro ancho los botones se acomodan en otros renglones y el aviso pide otro alto.
    const int alto = altoContenido_(evento->size().width());
    // Asking for a new size may cause another resize; stopping when the height repeats keeps the
    // two from chasing each other.
    if (alto != altoPedido_) {
        altoPedido_ = alto;
        updateGeometry();
    }
}

// --- Franja de cargos del subgrupo ---

FranjaCargosAutoGrupo::FranjaCargosAutoGrupo(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("franjaCargosAuto"));
    // Built with this widget as parent, it becomes its layout, which is why layout() can be used
    // from the next line on and in poner().
    new FilaAjustable(this, 10, Qt::AlignLeft);
    layout()->setContentsMargins(12, 4, 12, 4);
    hide();
}

// The layout stays and only its items are replaced. An empty list hides the strip and leaves the
// loop with nothing to add.
void FranjaCargosAutoGrupo::poner(const QList<CintaCargoAuto>& cargos) {
    cargos_ = cargos;
    vaciarLayoutCargosAuto(layout());
    setVisible(!cargos_.isEmpty());
    const auto& c = AppTheme::actual().colores;
    for (const auto& cargo : cargos_) {
        auto* item = new BotonCargoFranjaCinta(textoFranjaCargoAuto(cargo), c.primary);
        item->setObjectName(QStringLiteral("cargoFranja:%1").arg(cargo.idCargo));
        // Captures a copy of the charge, so the signal does not depend on cargos_ staying as it
        // was.
        connect(item, &QPushButton::clicked, this, [this, cargo] { Q_EMIT menuCargoPedido(cargo); });
        layout()->addWidget(item);
    }
    updateGeometry();
}

} // namespace nuvra
