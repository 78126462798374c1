/*
 * Shows a floating notice over the window while the print queue has work, with the current job,
 * its progress, the number waiting and a button that cancels everything. mostrarAvisoColaImpresion
 * keeps a single notice in a static pointer and closes it when the queue runs out. The queue's
 * trabajosCambiaron signal drives both the closing and redibujar_, while notifiers on the current
 * job update the bar and the cancelling text between those signals.
 */
#include "core/impresion/aviso_cola_impresion.h"

#include "core/impresion/cola_impresion_service.h"
#include "core/theme/icono_material.h"
#include "core/ui/ventana_overlay.h"
#include "marco/registro.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace nuvra {

namespace {

// QPointer turns null by itself if the parent window destroys the notice, so a later call can open
// another one.
QPointer<AvisoColaImpresion>& avisoColaAbierto() {
    static QPointer<AvisoColaImpresion> aviso;
    return aviso;
}

bool colaSinActivos(const ColaImpresionService& cola) {
    return cola.pendientes() == 0;
}

// Cerrar nunca falla hacia quien lo pide. Al aviso ya no le llega la cola, pero sus propias
// señales siguen conectadas: la hoja de estilo de la aplicación olvida al widget cuando oye
// su destroyed(); cortarla dejaría su puntero en esa caché y el siguiente cambio de tema lo
// tocaría ya borrado.
void cerrarAvisoCola() {
    QPointer<AvisoColaImpresion> aviso = avisoColaAbierto();
    // Cleared before the deferred deletion, so a new notice can be opened at once and a second
    // close does nothing.
    avisoColaAbierto() = nullptr;
    if (!aviso) return;
    try {
        if (auto* cola = buscarSiExiste<ColaImpresionService>())
            QObject::disconnect(cola, nullptr, aviso, nullptr);
        aviso->hide();
        // Deferred because closing can be triggered from the queue's own signal, while the notice
        // may still be among its receivers.
        aviso->deleteLater();
    } catch (...) {
    }
}

constexpr int anchoAvisoCola = 420;

} // namespace

AvisoColaImpresion* avisoColaImpresionAbierto() {
    return avisoColaAbierto().data();
}

void mostrarAvisoColaImpresion() {
    if (avisoColaAbierto()) return;
    auto* cola = buscarSiExiste<ColaImpresionService>();
    if (!cola) return;
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) return;
    auto* aviso = new AvisoColaImpresion(ventana, *cola);
    avisoColaAbierto() = aviso;
    // The notice is the context object, so this connection ends with it; cerrarAvisoCola's
    // disconnect also cuts it, along with the one made in the constructor.
    QObject::connect(cola, &ColaImpresionService::trabajosCambiaron, aviso, [cola] {
        if (colaSinActivos(*cola)) cerrarAvisoCola();
    });
    aviso->show();
    aviso->raise();
    // The queue may already be empty here, and then no further signal might come to close the
    // notice.
    if (colaSinActivos(*cola)) cerrarAvisoCola();
}

AvisoColaImpresion::AvisoColaImpresion(QWidget* ventana, ColaImpresionService& cola)
    : QWidget(ventana)
    , cola_(&cola) {
    setObjectName(QStringLiteral("avisoColaImpresion"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 12, 8, 12);
    fila->setSpacing(12);
    auto* icono = new QLabel(this);
    icono->setPixmap(iconoMaterial(QStringLiteral("print"), Qt::white, 24).pixmap(24, 24));
    fila->addWidget(icono, 0, Qt::AlignTop);

    auto* columna = new QVBoxLayout;
    columna->setSpacing(6);
    principal_ = new QLabel(this);
    principal_->setObjectName(QStringLiteral("textoAvisoColaImpresion"));
    principal_->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
    // Lets the label shrink below the width of its text instead of forcing the notice wider.
    principal_->setMinimumWidth(1);
    columna->addWidget(principal_);
    barra_ = new QProgressBar(this);
    barra_->setObjectName(QStringLiteral("progresoAvisoColaImpresion"));
    barra_->setTextVisible(false);
    barra_->setFixedHeight(4);
    columna->addWidget(barra_);
    enCola_ = new QLabel(this);
    enCola_->setObjectName(QStringLiteral("enColaAvisoColaImpresion"));
    enCola_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,179); font-size: 12pt;"));
    columna->addWidget(enCola_);
    fila->addLayout(columna, 1);

    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("cancelarAvisoColaImpresion"));
    cancelar_->setFlat(true);
    cancelar_->setCursor(Qt::PointingHandCursor);
    cancelar_->setStyleSheet(QStringLiteral("color: white; border: none; padding: 6px 10px;"));
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        if (cola_) cola_->cancelarTodo();
    });
    fila->addWidget(cancelar_, 0, Qt::AlignVCenter);

    connect(&cola, &ColaImpresionService::trabajosCambiaron, this, [this] { redibujar_(); });
    // Resizing the window sends no event to its children, so the notice watches the window to stay
    // in place.
    ventana->installEventFilter(this);
    redibujar_();
    colocar_();
}

QString AvisoColaImpresion::textoPrincipal() const {
    return principal_->text();
}

QString AvisoColaImpresion::textoEnCola() const {
    // isHidden looks at the label's own flag; isVisible would also be false whenever the notice
    // itself is not on screen.
    return enCola_->isHidden() ? QString() : enCola_->text();
}

void AvisoColaImpresion::redibujar_() {
    if (!cola_) return;
    const TrabajoImpresionPtr t = cola_->actual();
    QString texto;
    if (!t) texto = QStringLiteral(u"Preparando impresión…");
    else if (t->cancelacionSolicitada.value()) texto = QStringLiteral("Cancelando ") + t->titulo + QStringLiteral(u"…");
    else texto = QStringLiteral("Imprimiendo ") + t->titulo;
    // Elided to 280 pixels (420 − 140); the tooltip keeps the full title.
    principal_->setText(principal_->fontMetrics().elidedText(texto, Qt::ElideRight, anchoAvisoCola - 140));
    principal_->setToolTip(texto);
    if (!t) {
        // An empty range makes the bar show activity without a percentage. Resetting the two
        // notifiers stops listening to the previous job.
        barra_->setRange(0, 0);
        avance_ = {};
        cancelando_ = {};
    } else {
        barra_->setRange(0, 1000);
        barra_->setValue(int(t->progreso() * 1000));
        // A weak pointer keeps the callback from prolonging the job's life. Storing the new
        // notifier in avance_ replaces the one on the previous job.
        std::weak_ptr<TrabajoImpresion> debil = t;
        avance_ = t->enviados.addNotifier([this, debil] {
            if (auto tt = debil.lock()) barra_->setValue(int(tt->progreso() * 1000));
        });
        // Se redibuja después: el aviso cambia este mismo observador al redibujar.
        cancelando_ = t->cancelacionSolicitada.addNotifier(
            [this] { QTimer::singleShot(0, this, [this] { redibujar_(); }); });
    }
    // pendientes counts the job being printed, so it is subtracted: 3 with one printing shows 2
    // waiting, and 1 hides the line.
    const int n = cola_->pendientes() - (t ? 1 : 0);
    enCola_->setText(n > 0 ? QString::number(n) + QStringLiteral(u" más en cola") : QString());
    enCola_->setHidden(n <= 0);
    // Showing or hiding the waiting line changes the height, so the notice is placed again.
    colocar_();
}

// A 1000 pixel window gives a width of 420, one of 400 gives 368, and one of 200 gives the minimum
// of 200. The width is fixed before adjustSize, and the move comes last because it needs the final
// size.
void AvisoColaImpresion::colocar_() {
    QWidget* ventana = parentWidget();
    if (!ventana) return;
    const int ancho = std::min(anchoAvisoCola, ventana->width() - 32);
    setFixedWidth(std::max(ancho, 200));
    adjustSize();
    move((ventana->width() - width()) / 2, ventana->height() - height() - 24);
}

bool AvisoColaImpresion::eventFilter(QObject* objeto, QEvent* evento) {
    // Only repositions; the event still goes on to the window.
    if (objeto == parentWidget() && evento->type() == QEvent::Resize) colocar_();
    return QWidget::eventFilter(objeto, evento);
}

void AvisoColaImpresion::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x32, 0x32, 0x32));
    p.drawRoundedRect(rect(), 8, 8);
}

} // namespace nuvra
