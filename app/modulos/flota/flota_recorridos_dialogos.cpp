/*
 * Provides three overlays for fleet trips: a spinner while a route loads, a question about a
 * report already generated, and the map of one day. Each looks up its host window from a context
 * widget and does nothing if there is none; otherwise it opens through DialogoKit::abrirYEsperar
 * and ends through cerrarCon. The spinner is launched without being awaited, and its opener gets a
 * handle to close it later. The other two are coroutines that resume their caller once the dialog
 * has closed, and only the question carries an answer back.
 */
#include "modulos/flota/flota_recorridos_dialogos.h"

#include "core/theme/app_theme.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "modulos/flota/flota_recorridos.h"
#include "modulos/flota/mapa_trayecto_dia.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

const QString kOrigenDialogosRecorridos = QStringLiteral("Flota recorridos");

// Covers the whole widget with black at 54 % opacity, an alpha of 138 out of 255. Both the spinner
// and the map dialog paint it as their background.
void pintarVelo(QWidget* w) {
    QPainter p(w);
    p.fillRect(w->rect(), QColor(0, 0, 0, qRound(255 * 0.54)));
}

} // namespace

// --- Espera del trayecto ---

EsperaTrayectoDia::EsperaTrayectoDia(QWidget* ventana)
    : DialogoKit(ventana, true) {
    setObjectName(QStringLiteral("esperaTrayectoDia"));
    setAccessibleName(QStringLiteral("Cargando trayecto"));
    auto* col = new QVBoxLayout(this);
    auto* giro = new IndicadorCircular(40, 4, this);
    giro->setObjectName(QStringLiteral("indicadorTrayectoDia"));
    col->addWidget(giro, 0, Qt::AlignCenter);
}

// Not a coroutine: it starts the dialog and returns, so the caller can go on loading while the
// spinner shows. The handle is null when there is no window.
QPointer<EsperaTrayectoDia> EsperaTrayectoDia::abrir(QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) return {};
    auto* d = new EsperaTrayectoDia(ventana);
    // Taken before launching, so the handle follows the dialog from the start and becomes null by
    // itself if the dialog is destroyed.
    QPointer<EsperaTrayectoDia> asa(d);
    lanzar(DialogoKit::abrirYEsperar(d), kOrigenDialogosRecorridos);
    return asa;
}

// A null handle is accepted, so callers need not check whether the spinner ever opened or is
// already gone.
void EsperaTrayectoDia::cerrar(const QPointer<EsperaTrayectoDia>& asa) {
    if (asa) asa->cerrarCon({});
}

void EsperaTrayectoDia::paintEvent(QPaintEvent*) {
    pintarVelo(this);
}

// --- Reporte repetido ---

namespace {

// Each button closes the dialog with a fixed word: "cancelar", "mostrar" or "generar". Whoever
// awaits the question compares against these exact texts, so they must change together.
class PreguntaReporteRepetido : public DialogoTarjeta {
public:
    PreguntaReporteRepetido(QWidget* ventana, const QString& etiqueta)
        : DialogoTarjeta(ventana, 440) {
        setObjectName(QStringLiteral("reporteRecorridosRepetido"));
        setAccessibleName(QStringLiteral("Reporte de recorridos"));
        auto* titulo = new QLabel(QStringLiteral("Reporte de recorridos"), tarjeta());
        titulo->setObjectName(QStringLiteral("tituloReporteRepetido"));
        titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
        titulo->setWordWrap(true);
        columna()->addWidget(titulo);
        auto* texto = new QLabel(QStringLiteral("Ya generaste este reporte (misma unidad y fechas):\n\n") +
                                     etiqueta + QStringLiteral("\n\n¿Mostrarlo de nuevo o regenerarlo?"),
                                 tarjeta());
        texto->setObjectName(QStringLiteral("mensajeReporteRepetido"));
        texto->setWordWrap(true);
        columna()->addWidget(texto);
        // En una ventana angosta los tres botones pasan a otro renglón antes que cortarse.
        auto* fila = new FilaAjustable(nullptr, 8, Qt::AlignRight);
        auto boton = [&](const QString& caption, const QString& nombre, const QString& tipo,
                         const QString& respuesta) {
            auto* b = new QPushButton(caption, tarjeta());
            b->setObjectName(nombre);
            b->setProperty("tipo", tipo);
            // respuesta is copied into the handler because the click comes long after the
            // reference passed to boton has ended.
            connect(b, &QPushButton::clicked, this, [this, respuesta] { cerrarCon(respuesta); });
            fila->addWidget(b);
        };
        boton(QStringLiteral("Cancelar"), QStringLiteral("cancelarReporteRepetido"), QStringLiteral("texto"),
              QStringLiteral("cancelar"));
        boton(QStringLiteral(u"Mostrar último"), QStringLiteral("mostrarReporteRepetido"),
              QStringLiteral("texto"), QStringLiteral("mostrar"));
        boton(QStringLiteral("Generar de nuevo"), QStringLiteral("generarReporteRepetido"),
              QStringLiteral("lleno"), QStringLiteral("generar"));
        // The row was created without a parent; adding it to the column is what gives it an owner
        // and a place in the card.
        columna()->addLayout(fila);
    }
};

} // namespace

// Gives the word of the button pressed, or an empty text if there was no window or the dialog
// closed without a text answer. Empty is thus a different result from "cancelar". The label is
// taken by value so that it belongs to the coroutine and not to the caller.
QCoro::Task<QString> preguntarReporteRecorridosRepetido(QWidget* contexto, QString etiqueta) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return QString();
    const std::any r = co_await DialogoKit::abrirYEsperar(new PreguntaReporteRepetido(ventana, etiqueta));
    // The pointer form of any_cast gives null on another type or an empty value, where the
    // reference form would throw.
    if (const auto* t = std::any_cast<QString>(&r)) co_return *t;
    co_return QString();
}

// --- Mapa del día ---

DialogoMapaDia::DialogoMapaDia(QWidget* ventana, const QString& dia, const Json& registro,
                               const Json& diaLista)
    : DialogoKit(ventana, true) {
    setObjectName(QStringLiteral("dialogoMapaDia"));
    const QString encabezado = tituloMapaDia(dia, registro);
    setAccessibleName(encabezado);
    // The card is a plain child with no outer layout around it: resizeEvent sets its geometry, and
    // mousePressEvent uses that geometry to tell the card from the veil.
    tarjeta_ = new QFrame(this);
    tarjeta_->setObjectName(QStringLiteral("tarjetaMapaDia"));
    tarjeta_->setProperty("dialogo", true);
    auto* col = new QVBoxLayout(tarjeta_);
    col->setContentsMargins(12, 8, 12, 10);
    col->setSpacing(6);

    auto* fila = new QHBoxLayout;
    fila->setSpacing(4);
    auto* titulo = new QLabel(encabezado, tarjeta_);
    titulo->setObjectName(QStringLiteral("tituloMapaDia"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    titulo->setWordWrap(true);
    fila->addWidget(titulo, 1);
    auto* cerrar = new BotonIcono(QStringLiteral("close"), QStringLiteral("Cerrar"),
                                  QStringLiteral("cerrarMapaDia"), tarjeta_);
    connect(cerrar, &QToolButton::clicked, this, [this] { cerrarCon({}); });
    fila->addWidget(cerrar, 0, Qt::AlignTop);
    col->addLayout(fila);

    auto* cifras = new QLabel(lineaCifrasMapaDia(registro, diaLista), tarjeta_);
    cifras->setObjectName(QStringLiteral("cifrasMapaDia"));
    cifras->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
    cifras->setWordWrap(true);
    col->addWidget(cifras);

    const QList<LatLng> puntos = puntosTrayectoDia(registro);
    // A route needs two points to form a line. With none or one, a message takes the place of the
    // map and mapa_ is not assigned here, so code using it must allow for that.
    if (puntos.size() >= 2) {
        mapa_ = new MapaTrayectoDia(puntos, true, QStringLiteral("Trayecto"), tarjeta_);
        col->addWidget(mapa_, 1);
    } else {
        auto* sin = new QLabel(QStringLiteral("Sin trayecto GPS para este día"), tarjeta_);
        sin->setObjectName(QStringLiteral("sinTrayectoDia"));
        sin->setAlignment(Qt::AlignCenter);
        sin->setWordWrap(true);
        // Same stretch as the map, so the message fills the free height and the legend stays at
        // the bottom.
        col->addWidget(sin, 1);
    }

    auto* leyenda =
        new QLabel(QStringLiteral(u"Flechas = dirección · Bandera inicio · Meta fin\nParadas largas = 1 "
                                  u"punto · Tiles (c) Esri - Source: Esri, OpenStreetMap"),
                   tarjeta_);
    leyenda->setObjectName(QStringLiteral("leyendaMapaDia"));
    leyenda->setAlignment(Qt::AlignCenter);
    leyenda->setWordWrap(true);
    QFont f = leyenda->font();
    f.setPixelSize(10);
    leyenda->setFont(f);
    // A size set by a style sheet wins over setFont, so the label carries its own rule to stay at
    // 10 px under an application sheet.
    leyenda->setStyleSheet(QStringLiteral("QLabel { font-size: 10px; }"));
    col->addWidget(leyenda);
}

// Returns to its caller when the dialog closes, with no answer. The arguments are taken by value
// so the coroutine holds its own copies while suspended.
QCoro::Task<> DialogoMapaDia::mostrar(QWidget* contexto, QString dia, Json registro, Json diaLista) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return;
    co_await DialogoKit::abrirYEsperar(new DialogoMapaDia(ventana, dia, registro, diaLista));
}

void DialogoMapaDia::resizeEvent(QResizeEvent* evento) {
    DialogoKit::resizeEvent(evento);
    // The card takes 96 % of the width and 92 % of the height, but leaves at least 16 px free in
    // each direction. A width of 1000 gives 960; a width of 300 gives 284, since 96 % would be
    // 288. The outer max avoids a negative size in a window under 16 px.
    const int w = std::max(0, std::min(qRound(width() * 0.96), width() - 16));
    const int h = std::max(0, std::min(qRound(height() * 0.92), height() - 16));
    tarjeta_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void DialogoMapaDia::paintEvent(QPaintEvent*) {
    pintarVelo(this);
}

void DialogoMapaDia::mousePressEvent(QMouseEvent* evento) {
    // Pressing on the veil closes the dialog, like the close button. geometry() is in the dialog's
    // coordinates, the same as the event position, so the two compare directly. After closing, the
    // press is not passed on to the base class.
    if (!tarjeta_->geometry().contains(evento->position().toPoint())) {
        cerrarCon({});
        return;
    }
    DialogoKit::mousePressEvent(evento);
}

} // namespace nuvra
