/*
 * Asks for a report period in a card dialog, and supplies the date row and the date functions that
 * the client report dialogs share. DialogoRangoFechasReporte keeps the two dates as its own
 * members; chips and calendars change them and redibujar then shows them in the rows. Generating
 * closes the dialog with a RangoFechasReporte inside a std::any, which
 * mostrarDialogoRangoFechasReporte unpacks into an optional. Today's date comes from Reloj, and
 * the default period and the chips are derived from it.
 */
#include "modulos/clientes/dialogo_rango_fechas_reporte.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/capa_dialogo.h"
#include "marco/lanzar.h"
#include "marco/reloj.h"
#include "modulos/ahorros/historial/ahorros_historial_fecha.h"
#include "modulos/clientes/fila_fecha_reporte.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

// Pads to two digits in base 10: 5 gives "05" and 12 stays "12".
QString dosCifrasFechaReporte(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Keeps desde_ no later than hasta_ when a date is picked: a new start pushes the end forward, and
// the end calendar does not offer days before the start.
class DialogoRangoFechasReporte : public DialogoTarjeta {
public:
    DialogoRangoFechasReporte(QWidget* ventana, const QString& titulo)
        // 360 de contenido más los márgenes de la tarjeta.
        : DialogoTarjeta(ventana, 360 + 48),
          desde_(rangoDefaultDesde()),
          hasta_(rangoDefaultHasta()) {
        setObjectName(QStringLiteral("dialogoRangoFechasReporte"));
        auto* cabeza = new QLabel(titulo);
        cabeza->setObjectName(QStringLiteral("tituloRangoFechas"));
        cabeza->setProperty("estiloTexto", QStringLiteral("titularPequeno"));
        cabeza->setWordWrap(true);
        columna()->addWidget(cabeza);

        auto* atajos = new FilaAjustable(nullptr, 8, Qt::AlignLeft);
        // The action is captured by copy because it runs on a later click, when this constructor
        // has already finished. Redrawing here spares each action from doing it.
        const auto chip = [&](const QString& texto, const QString& nombre, auto accion) {
            auto* b = new QPushButton(texto);
            b->setObjectName(nombre);
            b->setProperty("tipo", QStringLiteral("chip"));
            QObject::connect(b, &QPushButton::clicked, this, [this, accion] {
                accion();
                redibujar();
            });
            atajos->addWidget(b);
        };
        chip(QStringLiteral(u"Este año"), QStringLiteral("chipEsteAnio"), [this] {
            desde_ = rangoDefaultDesde();
            hasta_ = rangoDefaultHasta();
        });
        chip(QStringLiteral(u"Últimos 90 días"), QStringLiteral("chipUltimos90Dias"), [this] {
            // Reads today once and uses it for both ends, so the two dates cannot come from
            // different days around midnight.
            const QDate hoy = rangoDefaultHasta();
            hasta_ = hoy;
            desde_ = desdeUltimos90DiasReporte(hoy);
        });
        chip(QStringLiteral("Todo el historial"), QStringLiteral("chipTodoHistorial"), [this] {
            desde_ = primerDiaHistorialReporte();
            hasta_ = rangoDefaultHasta();
        });
        columna()->addLayout(atajos);

        filaDesde_ = new FilaFechaReporte(QStringLiteral("Desde"), QStringLiteral("filaDesde"));
        filaHasta_ = new FilaFechaReporte(QStringLiteral("Hasta"), QStringLiteral("filaHasta"));
        columna()->addWidget(filaDesde_);
        columna()->addWidget(filaHasta_);
        QObject::connect(filaDesde_, &QPushButton::clicked, this, [this] { elegirDesde(); });
        QObject::connect(filaHasta_, &QPushButton::clicked, this, [this] { elegirHasta(); });

        auto* pie = new QHBoxLayout;
        pie->addStretch(1);
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
        cancelar->setObjectName(QStringLiteral("btnCancelar"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        auto* generar = new QPushButton(QStringLiteral("Generar PDF"));
        generar->setObjectName(QStringLiteral("btnGenerarPdf"));
        generar->setProperty("tipo", QStringLiteral("lleno"));
        generar->setDefault(true);
        pie->addWidget(cancelar);
        pie->addWidget(generar);
        columna()->addLayout(pie);
        // Closes without a range, which the caller of the dialog receives as nullopt.
        QObject::connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
        QObject::connect(generar, &QPushButton::clicked, this,
                         [this] { cerrarCon(RangoFechasReporte(desde_, hasta_)); });
        // Must come after both rows exist, since redibujar uses them without checking for null.
        redibujar();
    }

private:
    // Has to follow each change of the dates; the rows do not watch the members.
    void redibujar() {
        filaDesde_->ponerFecha(desde_);
        filaHasta_->ponerFecha(hasta_);
    }

    // El calendario puede contestar cuando este diálogo ya dio su respuesta.
    QCoro::Task<> pedirDesde() {
        auto pregunta = pedirDiaCalendario(this, primerDiaHistorialReporte(), ultimoDiaCalendarioReporte(),
                                                     desde_, QStringLiteral("calendarioDesde"));
        const auto dia = co_await std::move(pregunta);
        if (!dia || estado()->terminado) co_return;
        desde_ = *dia;
        // With an end of 2024-03-05, a start of 2024-03-20 moves the end to 2024-03-20, giving a
        // one-day period instead of an inverted one.
        if (hasta_ < desde_) hasta_ = desde_;
        redibujar();
    }

    QCoro::Task<> pedirHasta() {
        // The opening day must not lie before desde_, which is the first day this calendar
        // accepts.
        const QDate inicial = hasta_ < desde_ ? desde_ : hasta_;
        auto pregunta2 = pedirDiaCalendario(this, desde_, ultimoDiaCalendarioReporte(), inicial,
                                                     QStringLiteral("calendarioHasta"));
        const auto dia = co_await std::move(pregunta2);
        if (!dia || estado()->terminado) co_return;
        hasta_ = *dia;
        redibujar();
    }

    // Click handlers cannot await, so the coroutine is handed to lanzar with a name for its
    // origin.
    void elegirDesde() { lanzar(pedirDesde(), QStringLiteral("DialogoRangoFechasReporte")); }
    void elegirHasta() { lanzar(pedirHasta(), QStringLiteral("DialogoRangoFechasReporte")); }

    QDate desde_;
    QDate hasta_;
    FilaFechaReporte* filaDesde_ = nullptr;
    FilaFechaReporte* filaHasta_ = nullptr;
};

} // namespace

// Builds a button whose face is a layout of labels instead of its own text. The date label stays
// empty until ponerFecha is called, and takes the row's name plus "Texto": "filaDesde" gives
// "filaDesdeTexto".
FilaFechaReporte::FilaFechaReporte(const QString& titulo, const QString& nombre) {
    setObjectName(nombre);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(56);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(8, 4, 8, 4);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* etiqueta = new QLabel(titulo);
    etiqueta->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    fecha_ = new QLabel;
    fecha_->setObjectName(nombre + QStringLiteral("Texto"));
    fecha_->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
    textos->addWidget(etiqueta);
    textos->addWidget(fecha_);
    fila->addLayout(textos, 1);
    auto* icono = new QLabel;
    icono->setPixmap(iconoMaterial(QStringLiteral("calendar_today"), AppTheme::actual().colores.onSurfaceVariant, 22)
                         .pixmap(22, 22));
    fila->addWidget(icono);
    // Without this the labels and the icon would receive the mouse themselves; made transparent to
    // it, the whole row behaves as one button. The casts give the list a single element type.
    for (auto* w : {static_cast<QWidget*>(etiqueta), static_cast<QWidget*>(fecha_), static_cast<QWidget*>(icono)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FilaFechaReporte::ponerFecha(QDate dia) {
    fecha_->setText(formatearFechaUiReporte(dia));
}

// A button's usual hint is computed from its text and icon, and this one has neither, so the size
// comes from the layout. The height is raised to at least 56: a hint of 120 by 40 becomes 120 by
// 56.
QSize FilaFechaReporte::sizeHint() const {
    return layout()->sizeHint().expandedTo(QSize(0, 56));
}

// From 2024-03-31 this gives 2024-01-01.
QDate desdeUltimos90DiasReporte(QDate hoy) {
    // Noventa días de calendario: restar 90 × 24 horas caería en el día anterior cuando el
    // periodo cruza un cambio de horario.
    return hoy.addDays(-90);
}

// Shares its format with the savings history, so a change in that function also changes what
// desdeIso and hastaIso return.
QString formatearFechaIsoReporte(QDate fecha) {
    return ymdHistorialAhorro(fecha);
}

// The year is written without padding. An invalid QDate has zero in its three parts and comes out
// as "00/00/0".
QString formatearFechaUiReporte(QDate fecha) {
    return dosCifrasFechaReporte(fecha.day()) + QLatin1Char('/') + dosCifrasFechaReporte(fecha.month()) +
           QLatin1Char('/') + QString::number(fecha.year());
}

QString RangoFechasReporte::desdeIso() const {
    return formatearFechaIsoReporte(desde_);
}

QString RangoFechasReporte::hastaIso() const {
    return formatearFechaIsoReporte(hasta_);
}

// Takes the year from today's local date, so on 2024-03-05 it gives 2024-01-01 and on 1 January
// both ends of the default period are the same day.
QDate rangoDefaultDesde() {
    return QDate(rangoDefaultHasta().year(), 1, 1);
}

QDate rangoDefaultHasta() {
    // The change to local time goes before taking the date. At 02:00 UTC on 6 March, a machine six
    // hours behind is still on 5 March, and that is the day wanted.
    return Reloj::actual().ahora().toLocalTime().date();
}

// The title is taken by value because a coroutine keeps its own copy of such parameters across
// suspensions, while a reference could outlive its string.
QCoro::Task<std::optional<RangoFechasReporte>> mostrarDialogoRangoFechasReporte(QWidget* context,
                                                                                 QString titulo) {
    QWidget* ventana = ventanaDeCapa(context);
    // Without a window to sit on, it answers the same as a cancelled dialog.
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoRangoFechasReporte(ventana, titulo);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null for an empty or different content instead of
    // throwing, so closing without a range ends in nullopt.
    if (const auto* rango = std::any_cast<RangoFechasReporte>(&r)) co_return *rango;
    co_return std::nullopt;
}

} // namespace nuvra
