/*
 * Builds a pill-shaped stepper from two icon buttons with a label between them. The widget does no
 * arithmetic: a click only runs the caller's function, and the number shown changes when the
 * caller passes a new one to setValor. The pill behind the children is painted by hand from the
 * current theme's field colours.
 */
#include "core/ui/app_counter_field.h"

#include "core/formato/formato_cantidad.h"
#include "core/theme/app_theme.h"
#include "core/ui/boton_icono.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace nuvra {

AppCounterField::AppCounterField(double valor, std::function<void()> alDisminuir,
                                 std::function<void()> alAumentar, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("appCounterField"));
    setFixedHeight(40);
    auto* menos = new BotonIcono(QStringLiteral("remove"), QStringLiteral("Disminuir"),
                                 QStringLiteral("disminuir"), this);
    auto* mas =
        new BotonIcono(QStringLiteral("add"), QStringLiteral("Aumentar"), QStringLiteral("aumentar"), this);
    for (auto* b : {menos, mas})
        b->setFixedSize(34, 34);
    // The function is copied into the lambda, so it lives as long as the connection. Calling an
    // empty std::function throws, hence the check; with no function the click does nothing.
    connect(menos, &QToolButton::clicked, this, [alDisminuir] {
        if (alDisminuir) alDisminuir();
    });
    connect(mas, &QToolButton::clicked, this, [alAumentar] {
        if (alAumentar) alAumentar();
    });
    valor_ = new QLabel(this);
    valor_->setObjectName(QStringLiteral("valor"));
    valor_->setAlignment(Qt::AlignCenter);
    valor_->setMinimumWidth(44);
    valor_->setStyleSheet(QStringLiteral("QLabel { font-size: 15px; font-weight: 700; }"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(3, 3, 3, 3);
    fila->setSpacing(2);
    fila->addWidget(menos);
    fila->addWidget(valor_, 1);
    fila->addWidget(mas);
    // Must come after valor_ is created, because setValor writes to the label without a null
    // check.
    setValor(valor);
}

void AppCounterField::setValor(double valor) {
    valor_->setText(formatoCantidadStock(valor));
    valor_->setAccessibleName(valor_->text());
}

QString AppCounterField::textoValor() const {
    return valor_->text();
}

void AppCounterField::paintEvent(QPaintEvent*) {
    const auto& t = AppTheme::actual();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.campos.habilitado.color, 1));
    p.setBrush(t.campos.colorRelleno);
    // The half-pixel inset keeps the 1 px border on whole pixels and inside the widget. With the
    // fixed height of 40 the rectangle is 39 high, so the radius is 19.5 and the ends are half
    // circles.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

} // namespace nuvra
