/*
 * Draws the agenda calendar by hand under a header of real buttons, and reports what the user does
 * through optional std::function callbacks. enfocado_ and formato_ decide which days diasVisibles
 * returns, and painting and mouse presses both place those days with rectDia, so what is drawn and
 * what responds stay aligned. Whoever changes either field must call actualizarEncabezado_ and
 * update; a change of format also needs updateGeometry, because the height depends on the number
 * of rows. The appointments themselves are not held here: painting asks marcadores for them day by
 * day.
 */
#include "modulos/crm/agenda/crm_agenda_calendario.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "marco/reloj.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// The grid is painted at fixed offsets from the top, 44 + 24 = 68 pixels, so the button bar has to
// fit within the first 44.
constexpr int kAltoEncabezadoCal = 44;
constexpr int kAltoDiasSemanaCal = 24;
constexpr int kAltoCeldaCal = 44;
constexpr int kPuntoCal = 7;

// Qt numbers Monday 1 and Sunday 7, so a Wednesday goes back 2 days, a Sunday 6 and a Monday none.
QDate lunesDeCal(QDate d) {
    return d.addDays(1 - d.dayOfWeek());
}

QString textoFormatoCal(FormatoCalendarioAgenda f) {
    switch (f) {
    case FormatoCalendarioAgenda::mes:
        return QStringLiteral("Mes");
    case FormatoCalendarioAgenda::dosSemanas:
        return QStringLiteral("2 semanas");
    case FormatoCalendarioAgenda::semana:
        break;
    }
    return QStringLiteral("Semana");
}

} // namespace

// One overdue appointment settles the colour, so the loop can stop there; the other colours depend
// on the whole list. With one completed and one pending, pending wins.
QColor colorMarcadorDia(const QList<CrmAgendaItem>& citas, const QColor& primario) {
    if (citas.isEmpty()) return {};
    bool pendiente = false;
    bool completada = false;
    for (const CrmAgendaItem& c : citas) {
        if (c.esVencida()) return QColor(0xFF9800);
        if (c.esPendiente()) pendiente = true;
        if (c.esCompletada()) completada = true;
    }
    if (pendiente) return primario;
    if (completada) return QColor(0x4CAF50);
    return QColor(0x9E9E9E);
}

CalendarioAgenda::CalendarioAgenda(QDate enfocado, QDate seleccionado, FormatoCalendarioAgenda formato,
                                   QWidget* parent)
    : QWidget(parent)
    , enfocado_(std::clamp(enfocado, primerDia, ultimoDia))
    , seleccionado_(seleccionado)
    , formato_(formato) {
    setObjectName(QStringLiteral("calendarioAgenda"));
    // With a fixed vertical policy the layout takes the height from sizeHint, which follows the
    // number of rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(8, 4, 8, 4);
    anterior_ = new QPushButton(this);
    anterior_->setObjectName(QStringLiteral("paginaAnterior"));
    anterior_->setToolTip(QStringLiteral("Anterior"));
    anterior_->setFlat(true);
    siguiente_ = new QPushButton(this);
    siguiente_->setObjectName(QStringLiteral("paginaSiguiente"));
    siguiente_->setToolTip(QStringLiteral("Siguiente"));
    siguiente_->setFlat(true);
    titulo_ = new QLabel(this);
    titulo_->setObjectName(QStringLiteral("tituloCalendario"));
    titulo_->setAlignment(Qt::AlignCenter);
    QFont f = titulo_->font();
    f.setBold(true);
    titulo_->setFont(f);
    formatoBoton_ = new QPushButton(this);
    formatoBoton_->setObjectName(QStringLiteral("formatoCalendario"));
    barra->addWidget(anterior_);
    barra->addWidget(titulo_, 1);
    barra->addWidget(formatoBoton_);
    barra->addWidget(siguiente_);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addLayout(barra);
    // The stretch holds the buttons at the top and leaves the area below free for the painted
    // grid.
    col->addStretch();
    connect(anterior_, &QPushButton::clicked, this, [this] { paginar(-1); });
    connect(siguiente_, &QPushButton::clicked, this, [this] { paginar(1); });
    connect(formatoBoton_, &QPushButton::clicked, this, [this] {
        formato_ = formato_ == FormatoCalendarioAgenda::mes          ? FormatoCalendarioAgenda::dosSemanas
                   : formato_ == FormatoCalendarioAgenda::dosSemanas ? FormatoCalendarioAgenda::semana
                                                                     : FormatoCalendarioAgenda::mes;
        // The header text and the size are brought up to date before the callback runs, so a
        // listener finds the widget already in the new format.
        actualizarEncabezado_();
        updateGeometry();
        update();
        if (alCambiarFormato) alCambiarFormato(formato_);
    });
    actualizarEncabezado_();
}

int CalendarioAgenda::filas_() const {
    switch (formato_) {
    case FormatoCalendarioAgenda::mes:
        // Six rows cover the worst case: a 31-day month that starts on a Sunday has 6 days before
        // it and needs 37 cells, more than five rows hold. Using six for every month also keeps
        // the height steady while paging.
        return 6;
    case FormatoCalendarioAgenda::dosSemanas:
        return 2;
    case FormatoCalendarioAgenda::semana:
        break;
    }
    return 1;
}

// A month starts at the Monday of the week that holds the 1st, so the first and last cells may
// belong to neighbouring months; the other formats start at the Monday of the focused week.
QList<QDate> CalendarioAgenda::diasVisibles() const {
    QDate inicio = formato_ == FormatoCalendarioAgenda::mes ? lunesDeCal(QDate(enfocado_.year(), enfocado_.month(), 1))
                                                            : lunesDeCal(enfocado_);
    QList<QDate> dias;
    for (int i = 0; i < filas_() * 7; ++i)
        dias << inicio.addDays(i);
    return dias;
}

void CalendarioAgenda::paginar(int sentido) {
    QDate nuevo;
    switch (formato_) {
    case FormatoCalendarioAgenda::mes:
        // Paging goes by the 1st because adding a month to the 31st would land on the last day of
        // a shorter month and drift from there.
        nuevo = QDate(enfocado_.year(), enfocado_.month(), 1).addMonths(sentido);
        break;
    case FormatoCalendarioAgenda::dosSemanas:
        nuevo = enfocado_.addDays(14 * sentido);
        break;
    case FormatoCalendarioAgenda::semana:
        nuevo = enfocado_.addDays(7 * sentido);
        break;
    }
    // At either end of the range the clamp can give back the same date; nothing has changed then,
    // and the page callback is not called.
    nuevo = std::clamp(nuevo, primerDia, ultimoDia);
    if (nuevo == enfocado_) return;
    enfocado_ = nuevo;
    actualizarEncabezado_();
    update();
    if (alCambiarPagina) alCambiarPagina(enfocado_);
}

void CalendarioAgenda::actualizarEncabezado_() {
    const QLocale mx(QStringLiteral("es_MX"));
    QString mes = mx.standaloneMonthName(enfocado_.month());
    // Spanish month names come in lower case, so marzo becomes Marzo; indexing the first letter
    // needs a non-empty name.
    if (!mes.isEmpty()) mes[0] = mes[0].toUpper();
    titulo_->setText(mes + u' ' + QString::number(enfocado_.year()));
    formatoBoton_->setText(textoFormatoCal(formato_));
    const auto& c = AppTheme::actual().colores;
    // The icons are made again on each call, which is also how they pick up the current theme
    // colour.
    anterior_->setIcon(iconoMaterial(QStringLiteral("chevron_left"), c.onSurface, 22));
    siguiente_->setIcon(iconoMaterial(QStringLiteral("chevron_right"), c.onSurface, 22));
    anterior_->setEnabled(enfocado_ > primerDia.addDays(6));
    siguiente_->setEnabled(enfocado_ < ultimoDia.addDays(-6));
}

QSize CalendarioAgenda::sizeHint() const {
    // A month is 44 + 24 + 6 × 44 + 4 = 336 pixels high, two weeks 160 and one week 116.
    return QSize(7 * 48, kAltoEncabezadoCal + kAltoDiasSemanaCal + filas_() * kAltoCeldaCal + 4);
}

QSize CalendarioAgenda::minimumSizeHint() const {
    // Only the width may shrink: rows have a fixed height, so a lower widget would cut off the
    // last ones.
    return QSize(7 * 36, sizeHint().height());
}

QRect CalendarioAgenda::rectCuadricula_() const {
    return QRect(4, kAltoEncabezadoCal + kAltoDiasSemanaCal, width() - 8, filas_() * kAltoCeldaCal);
}

QRect CalendarioAgenda::rectDia(QDate dia) const {
    const QList<QDate> dias = diasVisibles();
    const int i = int(dias.indexOf(dia));
    if (i < 0) return {};
    const QRect g = rectCuadricula_();
    // The column width stays fractional and is rounded only at each position, so the error does
    // not add up. At 350 pixels wide the grid is 342 and a column 48.86: the seventh starts at 4 +
    // 293 = 297, where whole columns of 48 would put it at 292.
    const double ancho = g.width() / 7.0;
    const int col = i % 7;
    // Index 17, for example, is column 3 of row 2, both counted from 0.
    const int fila = i / 7;
    return QRect(g.left() + int(col * ancho), g.top() + fila * kAltoCeldaCal, int(ancho), kAltoCeldaCal);
}

void CalendarioAgenda::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    update();
}

void CalendarioAgenda::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = AppTheme::actual().colores;
    const QRect g = rectCuadricula_();
    const double ancho = g.width() / 7.0;
    static const QStringList kDias{QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("M"), QStringLiteral("J"),
                                   QStringLiteral("V"), QStringLiteral("S"), QStringLiteral("D")};
    p.setPen(c.onSurfaceVariant);
    for (int i = 0; i < 7; ++i) {
        p.drawText(QRect(g.left() + int(i * ancho), kAltoEncabezadoCal, int(ancho), kAltoDiasSemanaCal), Qt::AlignCenter,
                   kDias[i]);
    }
    const QDate hoy = ahora().date();
    for (const QDate& d : diasVisibles()) {
        const QRect r = rectDia(d);
        const bool fuera = d < primerDia || d > ultimoDia;
        const bool otroMes = formato_ == FormatoCalendarioAgenda::mes && d.month() != enfocado_.month();
        const QRect circulo(r.center().x() - 16, r.top() + 4, 32, 32);
        QColor texto = otroMes || fuera ? c.onSurfaceVariant : c.onSurface;
        // Selection is tested before today, so when they coincide the day gets the filled circle
        // and not the outline.
        if (d == seleccionado_) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.primary);
            p.drawEllipse(circulo);
            texto = c.onPrimary;
        } else if (d == hoy) {
            p.setPen(QPen(c.primary, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circulo);
        }
        p.setPen(texto);
        p.drawText(circulo, Qt::AlignCenter, QString::number(d.day()));
        // Days outside the allowed range are drawn but never ask for appointments.
        if (fuera || !marcadores) continue;
        const QColor punto = colorMarcadorDia(marcadores(d), c.primary);
        if (!punto.isValid()) continue;
        p.setPen(Qt::NoPen);
        p.setBrush(punto);
        p.drawEllipse(QRect(r.center().x() - kPuntoCal / 2, r.bottom() - 1 - kPuntoCal, kPuntoCal, kPuntoCal));
    }
}

void CalendarioAgenda::mousePressEvent(QMouseEvent* evento) {
    for (const QDate& d : diasVisibles()) {
        if (!rectDia(d).contains(evento->position().toPoint())) continue;
        // A press on a day outside the range ends here: the selection stays as it was and no
        // callback runs.
        if (d < primerDia || d > ultimoDia) return;
        seleccionado_ = d;
        // Pressing a grey day of a neighbouring month turns the page to it. The page callback
        // comes before the selection one, and both find the new selection and focus already in
        // place.
        if (formato_ == FormatoCalendarioAgenda::mes && d.month() != enfocado_.month()) {
            enfocado_ = QDate(d.year(), d.month(), 1);
            actualizarEncabezado_();
            if (alCambiarPagina) alCambiarPagina(enfocado_);
        }
        update();
        if (alSeleccionar) alSeleccionar(seleccionado_, enfocado_);
        return;
    }
    QWidget::mousePressEvent(evento);
}

} // namespace nuvra
