/*
 * Drives the system console screen: it follows the end of the text, and copies, clears or exports
 * it. The scroll bar is lent by the view through adjuntarBarra, and the calls that move it do
 * nothing without one. Movement goes through one shared animation, whose running state tells the
 * controller's own scrolling from the user's.
 */
#include "modulos/configuracion/consola_sistema/consola_sistema_controller.h"

#include "core/diagnostics/app_console_service.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"

#include <QClipboard>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QScrollBar>
#include <QVariantAnimation>
#include <exception>

namespace nuvra {

namespace {
const QString kTituloConsola = QStringLiteral("Consola");
}

ConsolaSistemaController::ConsolaSistemaController()
    : consola(buscar<AppConsoleService>()) {}

ConsolaSistemaController::~ConsolaSistemaController() = default;

void ConsolaSistemaController::onClose() {
    // Stops the animation and drops the signal, so a bar that outlives the route no longer calls
    // this controller.
    adjuntarBarra(nullptr);
}

void ConsolaSistemaController::adjuntarBarra(QScrollBar* barra) {
    // Attaching the same bar again would otherwise connect its signal a second time.
    if (barra_ == barra) return;
    // A running animation holds a target measured on the old bar.
    if (animacion_) animacion_->stop();
    if (barra_) disconnect(barra_, nullptr, this, nullptr);
    barra_ = barra;
    if (barra_) connect(barra_, &QScrollBar::valueChanged, this, [this] { detectarScrollManual_(); });
}

void ConsolaSistemaController::detectarScrollManual_() {
    if (!barra_ || !autoScroll.value()) return;
    // El viaje propio hacia el final pasa lejos de él: no cuenta como desplazamiento a mano.
    if (animacion_ && animacion_->state() == QAbstractAnimation::Running) return;
    // Measures the distance to the end: a maximum of 1000 and a value of 900 give 100. Beyond the
    // margin, following is switched off.
    if (barra_->maximum() - barra_->value() > margenSeguimientoPx) autoScroll = false;
}

void ConsolaSistemaController::animarA_(int destino, int ms) {
    if (!barra_) return;
    if (!animacion_) {
        animacion_ = new QVariantAnimation(this);
        animacion_->setEasingCurve(QEasingCurve::OutCubic);
        connect(animacion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            if (barra_) barra_->setValue(v.toInt());
        });
    }
    // QVariantAnimation ignores start() while running, so it is stopped first; the new trip then
    // leaves from the bar's present value.
    animacion_->stop();
    animacion_->setDuration(ms);
    animacion_->setStartValue(barra_->value());
    animacion_->setEndValue(destino);
    animacion_->start();
}

void ConsolaSistemaController::alternarAutoScroll() {
    autoScroll = !autoScroll.value();
    if (autoScroll.value()) desplazarAlFinal();
}

void ConsolaSistemaController::desplazarAlFinal(bool reactivarAutoScroll) {
    if (reactivarAutoScroll) autoScroll = true;
    // The target is the maximum at this moment; text that arrives later needs another call.
    if (barra_) animarA_(barra_->maximum(), 120);
}

void ConsolaSistemaController::desplazarAlInicio() {
    if (!barra_) return;
    autoScroll = false;
    animarA_(0, 180);
}

void ConsolaSistemaController::pausarAutoScrollParaSeleccion() {
    if (autoScroll.value()) autoScroll = false;
}

void ConsolaSistemaController::copiarConsolaCompleta() {
    QGuiApplication::clipboard()->setText(consola.exportarTodoComoTexto());
    AppSnackbar::banner(kTituloConsola, QStringLiteral("Consola completa copiada"));
}

void ConsolaSistemaController::limpiarConsola() {
    consola.limpiarConsola();
}

// Seconds are the finest part of the name, so two exports within the same second share it.
QString ConsolaSistemaController::nombreArchivoConsola(const QDateTime& momento) {
    return QStringLiteral("nuvra_consola_") +
           momento.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".txt");
}

QCoro::Task<> ConsolaSistemaController::descargarConsolaTxt() {
    // A second request during an export ends here without a notice.
    if (descargandoTxt.value()) co_return;
    const QString texto = consola.exportarTodoComoTexto();
    const QString nombre = nombreArchivoConsola(ahora());
    Resultado<void> enviado;
    {
        // The guard lives only in this block, so it is destroyed before either notice is shown.
        BanderaOcupado ocupado(descargandoTxt);
        auto envio = compartirTextoComoArchivo(texto, nombre, QStringLiteral("Nuvra consola del sistema"));
        enviado = co_await intentar(envio);
    }
    if (!enviado) {
        avisarFallo(enviado, {.titulo = kTituloConsola,
                              .siNo = QStringLiteral("No se pudo preparar el archivo"),
                              .texto = TextoDeFallo::propio});
        co_return;
    }
    AppSnackbar::banner(kTituloConsola, QStringLiteral("Archivo listo: ") + nombre);
}

} // namespace nuvra
