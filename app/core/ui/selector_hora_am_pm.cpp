/*
 * Shows a time picker that works in twelve-hour form and returns a QTime in twenty-four-hour form.
 * The panel holds the fields and emits either the accepted time or a cancellation. The dialog
 * centres that panel over a dark backdrop and turns both signals into a closing value, a QTime or
 * nothing. The coroutine at the end opens the dialog, waits for that value and hands it over as an
 * optional. Two separate functions format a time as text, in twelve or twenty-four hours.
 */
#include "core/ui/selector_hora_am_pm.h"

#include "core/formato/formato_hora.h"
#include "core/theme/app_theme.h"
#include "core/ui/ventana_overlay.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// El minuto siempre con dos cifras («05»).
class SpinDosCifras : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Only the displayed text is padded: with 5 the field shows 05 while value() stays 5.
    QString textFromValue(int valor) const override {
        return QStringLiteral("%1").arg(valor, 2, 10, QLatin1Char('0'));
    }
};

QString hojaSpin() {
    return QStringLiteral("QSpinBox { font-size: 34px; font-weight: 500; min-height: 52px; min-width: 72px;"
                          " padding-left: 12px; }");
}

} // namespace

QString formatearHoraAmPm(const QTime& hora) {
    return horaAmPm(hora.hour(), hora.minute());
}

// Both parts are padded, so 9:05 gives 09:05 and the texts sort in time order. An invalid QTime
// reports -1 for hour and minute, so the caller must pass a valid one.
QString formatearHoraHhMm(const QTime& hora) {
    return QStringLiteral("%1:%2")
        .arg(hora.hour(), 2, 10, QLatin1Char('0'))
        .arg(hora.minute(), 2, 10, QLatin1Char('0'));
}

PanelSelectorHora::PanelSelectorHora(const QString& encabezado, const QTime& inicial, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("panelSelectorHora"));
    setProperty("dialogo", true);
    setFixedWidth(340);
    // An invalid start becomes midnight, shown as 12:00 a. m.; otherwise hour() and minute() would
    // feed -1 into the fields.
    const QTime t = inicial.isValid() ? inicial : QTime(0, 0);

    auto* titulo = new QLabel(encabezado, this);
    titulo->setObjectName(QStringLiteral("encabezado"));
    titulo->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
    titulo->setWordWrap(true);

    hora_ = new QSpinBox(this);
    hora_->setObjectName(QStringLiteral("hora"));
    hora_->setRange(1, 12);
    // Stepping up from 12 goes round to 1 without touching the a. m./p. m. choice.
    hora_->setWrapping(true);
    hora_->setAccessibleName(QStringLiteral("Hora"));
    // There is no hour 0 on a twelve-hour clock: 0 and 12 both show as 12, and 15 shows as 3. The
    // half of the day is kept apart, in the buttons.
    hora_->setValue(t.hour() % 12 == 0 ? 12 : t.hour() % 12);
    minuto_ = new SpinDosCifras(this);
    minuto_->setObjectName(QStringLiteral("minuto"));
    minuto_->setRange(0, 59);
    minuto_->setWrapping(true);
    minuto_->setAccessibleName(QStringLiteral("Minuto"));
    minuto_->setValue(t.minute());
    for (auto* s : {hora_, minuto_}) {
        s->setStyleSheet(hojaSpin());
        s->setAlignment(Qt::AlignCenter);
    }
    auto* dosPuntos = new QLabel(QStringLiteral(":"), this);
    dosPuntos->setStyleSheet(QStringLiteral("QLabel { font-size: 34px; font-weight: 500; }"));

    am_ = new QPushButton(QStringLiteral("a. m."), this);
    am_->setObjectName(QStringLiteral("am"));
    pm_ = new QPushButton(QStringLiteral("p. m."), this);
    pm_->setObjectName(QStringLiteral("pm"));
    auto* grupo = new QButtonGroup(this);
    for (auto* b : {am_, pm_}) {
        b->setProperty("tipo", QStringLiteral("chip"));
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(64);
        grupo->addButton(b);
    }
    // The exclusive group unchecks one button when the other is checked, so a click needs no slot
    // and hora() can look at pm_ alone.
    grupo->setExclusive(true);
    // Noon already counts as p. m. and midnight as a. m., which is what hora() undoes when it
    // reads the fields back.
    marcarPm(t.hour() >= 12);

    auto* etHora = new QLabel(QStringLiteral("Hora"), this);
    auto* etMinuto = new QLabel(QStringLiteral("Minuto"), this);
    for (auto* e : {etHora, etMinuto}) {
        e->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        e->setAlignment(Qt::AlignCenter);
    }

    auto* rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(4);
    rejilla->addWidget(hora_, 0, 0);
    rejilla->addWidget(dosPuntos, 0, 1);
    rejilla->addWidget(minuto_, 0, 2);
    auto* ampm = new QVBoxLayout;
    ampm->setSpacing(6);
    ampm->addWidget(am_);
    ampm->addWidget(pm_);
    rejilla->addLayout(ampm, 0, 3);
    rejilla->addWidget(etHora, 1, 0);
    rejilla->addWidget(etMinuto, 1, 2);
    // The two number columns share the spare width equally; the colon and the buttons keep their
    // own.
    rejilla->setColumnStretch(0, 1);
    rejilla->setColumnStretch(2, 1);

    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("aceptar"));
    aceptar->setProperty("tipo", QStringLiteral("texto"));
    aceptar->setDefault(true);
    connect(cancelar, &QPushButton::clicked, this, &PanelSelectorHora::cancelado);
    // The time is read at the moment of the click, so it carries the last values of the fields.
    connect(aceptar, &QPushButton::clicked, this, [this] { Q_EMIT aceptado(hora()); });
    auto* pie = new QHBoxLayout;
    pie->setSpacing(8);
    pie->addStretch(1);
    pie->addWidget(cancelar);
    pie->addWidget(aceptar);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(24, 20, 16, 12);
    columna->setSpacing(16);
    columna->addWidget(titulo);
    columna->addLayout(rejilla);
    columna->addLayout(pie);
}

// Qt refuses to uncheck the checked button of an exclusive group directly, but checking its
// partner does it. Setting both therefore ends in the right state whichever was checked before.
void PanelSelectorHora::marcarPm(bool pm) {
    pm_->setChecked(pm);
    am_->setChecked(!pm);
}

// The modulo turns 12 into 0 before the half day is added: 12:30 a. m. gives 0:30, 12:30 p. m.
// gives 12:30 and 3:00 p. m. gives 15:00. The field ranges keep the result valid. Seconds in the
// initial time are lost.
QTime PanelSelectorHora::hora() const {
    const int h12 = hora_->value() % 12;
    return QTime(h12 + (pm_->isChecked() ? 12 : 0), minuto_->value());
}

DialogoSelectorHora::DialogoSelectorHora(QWidget* ventana, const QString& encabezado, const QTime& inicial)
    : DialogoKit(ventana, true) {
    setObjectName(QStringLiteral("selectorHoraAmPm"));
    setAccessibleName(encabezado);
    panel_ = new PanelSelectorHora(encabezado, inicial, this);
    auto* centro = new QVBoxLayout(this);
    centro->setContentsMargins(24, 24, 24, 24);
    centro->addStretch(1);
    centro->addWidget(panel_, 0, Qt::AlignHCenter);
    centro->addStretch(1);
    // The value must be stored as exactly a QTime, since the any_cast in mostrarSelectorHoraAmPm
    // matches the stored type and does not convert.
    connect(panel_, &PanelSelectorHora::aceptado, this, [this](QTime h) { cerrarCon(h); });
    connect(panel_, &PanelSelectorHora::cancelado, this, [this] { cerrarCon({}); });
}

// Black at 54 % opacity (alpha 138 of 255). Qt paints the parent before its children, so the panel
// stays undimmed on top.
void DialogoSelectorHora::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.54)));
}

// The text and the time come in by value, so the coroutine keeps its own copies while it is
// suspended.
QCoro::Task<std::optional<QTime>> mostrarSelectorHoraAmPm(QWidget* contexto, QString encabezado,
                                                          QTime inicial) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoSelectorHora(ventana, encabezado, inicial);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null for an empty value instead of throwing, so a
    // cancellation falls through to nullopt.
    if (const QTime* t = std::any_cast<QTime>(&r)) co_return *t;
    co_return std::nullopt;
}

} // namespace nuvra
