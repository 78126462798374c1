/*
 * Mouse, pen and touch events all end in the same three calls, empezarTrazo, seguirTrazo and
 * terminarTrazo, which add points to trazos_. Painting and PNG export read that list through one
 * shared drawing helper, so the image carries the same ink as the screen. The dialog wraps the pad
 * with its buttons and closes with the PNG bytes or with nothing, and a coroutine turns that
 * answer into a QByteArray. A stroke needs its press before its moves, since points that arrive
 * with no open stroke are dropped.
 */
#include "modulos/crm/widgets/firma_cliente_pad.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/ventana_overlay.h"

#include <QBuffer>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

const QColor kRojoMarcoFirma(0xC6, 0x28, 0x28);
constexpr qreal kGrosorMarcoFirma = 2.5;
// Lo que se deja de blanco alrededor de lo dibujado en la imagen.
constexpr int kOrillaPngFirma = 4;

// Expects at least one point in each stroke, because it reads t.first() without checking;
// empezarTrazo guarantees it.
void pintarTrazosFirma(QPainter& p, const QList<QList<QPointF>>& trazos) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pluma(Qt::black, FirmaClientePad::kGrosorTrazo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pluma);
    p.setBrush(Qt::NoBrush);
    for (const auto& t : trazos) {
        if (t.size() == 1) {
            // Un toque sin moverse también es tinta.
            p.setBrush(Qt::black);
            p.setPen(Qt::NoPen);
            p.drawEllipse(t.first(), FirmaClientePad::kGrosorTrazo / 2, FirmaClientePad::kGrosorTrazo / 2);
            // Back to the outline pen and no brush, or the next stroke would come out as a filled
            // shape with no line.
            p.setPen(pluma);
            p.setBrush(Qt::NoBrush);
            continue;
        }
        QPainterPath camino(t.first());
        for (qsizetype i = 1; i < t.size(); ++i) camino.lineTo(t.at(i));
        p.drawPath(camino);
    }
}

QPushButton* botonFirma(const QString& texto, const char* nombre, const char* tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setProperty("tipo", QString::fromLatin1(tipo));
    return b;
}

} // namespace

FirmaClientePad::FirmaClientePad(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("padFirmaCliente"));
    // Qt delivers touch events to event() only with this attribute set.
    setAttribute(Qt::WA_AcceptTouchEvents, true);
    // Promises Qt that paintEvent covers the whole widget, which its white fillRect does; without
    // that fill old pixels could stay behind.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setMinimumSize(200, 120);
    setCursor(Qt::CrossCursor);
}

void FirmaClientePad::limpiar() {
    trazos_.clear();
    // Also closes a stroke in progress: moves with the button still down are ignored until a new
    // press.
    trazando_ = false;
    update();
}

void FirmaClientePad::empezarTrazo(QPointF p) {
    // The stroke is born with its first point, so no list inside trazos_ is empty.
    trazos_.append(QList<QPointF>{p});
    trazando_ = true;
    update();
}

void FirmaClientePad::seguirTrazo(QPointF p) {
    if (!trazando_ || trazos_.isEmpty()) return;
    // A repeated position adds nothing, so a press and release on the same spot stays a one-point
    // stroke and is painted as a dot.
    if (trazos_.last().last() == p) return;
    trazos_.last().append(p);
    update();
}

void FirmaClientePad::terminarTrazo() {
    trazando_ = false;
}

QByteArray FirmaClientePad::exportarPng() const {
    if (trazos_.isEmpty()) return {};
    // QRectF::united pasa por alto los rectángulos sin área: la caja se arma punto a punto.
    qreal x0 = trazos_.first().first().x(), x1 = x0;
    qreal y0 = trazos_.first().first().y(), y1 = y0;
    for (const auto& t : trazos_) {
        for (const QPointF& p : t) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
    }
    // Half the line width plus the white edge, 1.5 + 4 = 5.5 per side. A single dot at (50, 40)
    // gives a box from (44.5, 34.5) to (55.5, 45.5), which toAlignedRect widens to whole pixels:
    // 12 x 12 starting at (44, 34).
    const qreal orilla = kGrosorTrazo / 2 + kOrillaPngFirma;
    const QRectF caja(QPointF(x0 - orilla, y0 - orilla), QPointF(x1 + orilla, y1 + orilla));
    const QRect entera = caja.toAlignedRect();
    QImage img(entera.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block destroys the painter, and so finishes drawing, before the image is
        // saved.
        QPainter p(&img);
        // Shifts pad coordinates so that the corner of the box falls on pixel (0, 0) of the image.
        p.translate(-entera.topLeft());
        pintarTrazosFirma(p, trazos_);
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // A failed encoding gives the same empty result as having no strokes, so callers just test for
    // empty.
    if (!img.save(&buf, "PNG")) return {};
    return bytes;
}

void FirmaClientePad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    pintarTrazosFirma(p, trazos_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kRojoMarcoFirma, kGrosorMarcoFirma));
    p.setBrush(Qt::NoBrush);
    // A pen draws centred on its path; moving the frame in by half its width, 1.25, keeps the
    // outer half from being cut off at the widget edge.
    const qreal m = kGrosorMarcoFirma / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(m, m, -m, -m), 12, 12);
}

void FirmaClientePad::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    empezarTrazo(e->position());
}

void FirmaClientePad::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() & Qt::LeftButton) seguirTrazo(e->position());
}

void FirmaClientePad::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The last point goes in before closing, because seguirTrazo refuses points once trazando_ is
    // false.
    seguirTrazo(e->position());
    terminarTrazo();
}

void FirmaClientePad::tabletEvent(QTabletEvent* e) {
    switch (e->type()) {
    case QEvent::TabletPress:
        empezarTrazo(e->position());
        break;
    case QEvent::TabletMove:
        // Moves without pressure leave no ink.
        if (e->pressure() > 0) seguirTrazo(e->position());
        break;
    case QEvent::TabletRelease:
        terminarTrazo();
        break;
    default:
        break;
    }
    // Accepted so that Qt doesn't repeat the pen movement as mouse events, which would record the
    // stroke twice.
    e->accept();
}

bool FirmaClientePad::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* t = static_cast<QTouchEvent*>(e);
        if (!t->points().isEmpty()) {
            // Follows just the first point of the event, so extra fingers don't open strokes of
            // their own.
            const QPointF p = t->points().first().position();
            if (e->type() == QEvent::TouchBegin) {
                empezarTrazo(p);
            } else {
                seguirTrazo(p);
                if (e->type() == QEvent::TouchEnd) terminarTrazo();
            }
        }
        // Qt keeps sending the updates and the end of a touch only if its TouchBegin was accepted.
        e->accept();
        return true;
    }
    default:
        // The base class dispatches the other events, among them those that reach the mouse,
        // tablet and paint handlers.
        return QWidget::event(e);
    }
}

LimitesDialogoFirma constraintsDialogoFirmaEscritorio(QSize ventana) {
    const qreal w = ventana.width();
    const qreal h = ventana.height();
    LimitesDialogoFirma l;
    l.minAncho = 320;
    l.maxAncho = int(std::lround(std::clamp(0.9 * w, 360.0, 960.0)));
    l.maxAlto = int(std::lround(0.92 * h));
    // std::clamp needs its low bound not to exceed the high one, hence the inner max: with h =
    // 300, 0.92 * h is 276 and would fall below 320. With h = 800 the result is 576.
    l.minAlto = int(std::lround(std::clamp(0.72 * h, 320.0, std::max(320.0, 0.92 * h))));
    return l;
}

DialogoFirmaCliente::DialogoFirmaCliente(QWidget* ventana, const QString& titulo)
    : DialogoKit(ventana, true) {
    setObjectName(QStringLiteral("dialogoFirmaCliente"));
    const QSize tam = ventana ? ventana->size() : QSize(1280, 800);
    // Decided once, from the size at construction; later resizes move the box but don't change the
    // layout. A 1000 x 599 window gets the full page and a 600 x 600 one the dialog.
    pantallaCompleta_ = std::min(tam.width(), tam.height()) < 600;

    auto* caja = new QFrame(this);
    caja->setObjectName(QStringLiteral("cajaFirma"));
    caja_ = caja;
    auto* col = new QVBoxLayout(caja);
    if (pantallaCompleta_) {
        // Página blanca, sin título: el recuadro arriba y la barra de botones abajo.
        caja->setProperty("firmaPantallaCompleta", true);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
    } else {
        caja->setProperty("dialogo", true);
        col->setContentsMargins(20, 16, 20, 12);
        col->setSpacing(12);
        auto* t = new QLabel(titulo);
        t->setObjectName(QStringLiteral("tituloFirma"));
        t->setProperty("estiloTexto", QStringLiteral("tituloGrande"));
        t->setWordWrap(true);
        col->addWidget(t);
    }
    pad_ = new FirmaClientePad;
    col->addWidget(pad_, 1);

    auto* barra = new QFrame;
    barra->setObjectName(QStringLiteral("barraFirma"));
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(pantallaCompleta_ ? 12 : 0, pantallaCompleta_ ? 8 : 0, pantallaCompleta_ ? 12 : 0,
                             pantallaCompleta_ ? 8 : 0);
    auto* limpiar = botonFirma(QStringLiteral("Limpiar firma"), "limpiarFirma", "texto");
    limpiar->setIcon(iconoMaterial(QStringLiteral("refresh"), AppTheme::actual().colores.primary, 18));
    auto* cancelar = botonFirma(QStringLiteral("Cancelar"), "cancelarFirma", "texto");
    auto* aceptar = botonFirma(QStringLiteral("Aceptar"), "aceptarFirma", "lleno");
    fila->addWidget(limpiar);
    fila->addStretch(1);
    fila->addWidget(cancelar);
    fila->addWidget(aceptar);
    col->addWidget(barra);

    connect(limpiar, &QPushButton::clicked, pad_, &FirmaClientePad::limpiar);
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    connect(aceptar, &QPushButton::clicked, this, [this] { aceptar_(); });
    acomodarCaja_();
}

void DialogoFirmaCliente::aceptar_() {
    const QByteArray png = pad_->exportarPng();
    // With nothing to save the dialog stays open, so the user can sign and try again.
    if (png.isEmpty()) {
        AppSnackbar::desdeContexto(this, QStringLiteral("Captura la firma antes de guardar"), QStringLiteral("Firma"));
        return;
    }
    cerrarCon(std::any(png));
}

void DialogoFirmaCliente::acomodarCaja_() {
    if (!caja_) return;
    if (pantallaCompleta_) {
        caja_->setGeometry(rect());
        return;
    }
    const auto l = constraintsDialogoFirmaEscritorio(size());
    // In a 1280 x 800 window the width is min(960, 1240) = 960 and the height min(736, 776) = 736,
    // centred at (160, 32). The outer max keeps the width at 320 or more even if the window is
    // narrower.
    const int ancho = std::max(l.minAncho, std::min(l.maxAncho, width() - 40));
    const int alto = std::min(l.maxAlto, height() - 24);
    caja_->setGeometry((width() - ancho) / 2, (height() - alto) / 2, ancho, alto);
}

void DialogoFirmaCliente::resizeEvent(QResizeEvent* e) {
    DialogoKit::resizeEvent(e);
    acomodarCaja_();
}

void DialogoFirmaCliente::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (pantallaCompleta_) {
        p.fillRect(rect(), Qt::white);
    } else {
        // Dims what lies behind at 54 %: 255 * 0.54 = 137.7, rounded to alpha 138.
        p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.54)));
    }
}

// The title is taken by value so that the coroutine keeps its own copy across suspensions.
QCoro::Task<QByteArray> mostrarDialogoFirmaCliente(QString titulo) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return QByteArray();
    auto* d = new DialogoFirmaCliente(ventana, titulo);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // Given a pointer, any_cast returns null instead of throwing when the answer holds no
    // QByteArray, as after Cancelar.
    if (const QByteArray* b = std::any_cast<QByteArray>(&r)) co_return *b;
    co_return QByteArray();
}

} // namespace nuvra
