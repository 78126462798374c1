#include "geovia/src/ui/gps_log_controller.h"

#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "geovia/src/capture/monitoreo_gps_service.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "marco/aplicacion.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QAbstractSlider>
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QVariantAnimation>

namespace nuvra {

namespace {
const QString kOrigenLog = QStringLiteral("GpsLog");
}

GpsCaptureLogService& GpsLogController::log() const {
    return buscar<GpsCaptureLogService>();
}

void GpsLogController::onInit() {
    lanzar(log().cargarIndice(), kOrigenLog);
    lanzar(log().cargarDia(GpsCaptureLogService::hoyYmd()), kOrigenLog);
}

void GpsLogController::onClose() {
    if (animacion_) animacion_->stop();
    if (barra_) barra_->disconnect(this);
    barra_ = nullptr;
}

void GpsLogController::adjuntarBarra(QAbstractSlider* barra) {
    if (barra_) barra_->disconnect(this);
    barra_ = barra;
    if (barra_) connect(barra_, &QAbstractSlider::valueChanged, this, &GpsLogController::detectarScrollManual);
}

void GpsLogController::detectarScrollManual() {
    if (!barra_ || desplazando_ || !autoScroll.value()) return;
    if (barra_->maximum() - barra_->value() > margenScrollManualPx) autoScroll = false;
}

void GpsLogController::alternarAutoScroll() {
    autoScroll = !autoScroll.value();
    if (autoScroll.value()) desplazarAlFinal();
}

void GpsLogController::desplazarAlFinal() {
    if (!barra_) return;
    if (animacion_) animacion_->stop();
    auto* a = new QVariantAnimation(this);
    animacion_ = a;
    a->setDuration(120);
    a->setEasingCurve(QEasingCurve::OutCubic);
    a->setStartValue(barra_->value());
    a->setEndValue(barra_->maximum());
    QPointer<QAbstractSlider> barra = barra_;
    connect(a, &QVariantAnimation::valueChanged, this, [this, barra](const QVariant& v) {
        if (!barra) return;
        desplazando_ = true;
        barra->setValue(v.toInt());
        desplazando_ = false;
    });
    connect(a, &QVariantAnimation::finished, this, [this, barra] {
        // El final pudo crecer mientras corría.
        if (barra) {
            desplazando_ = true;
            barra->setValue(barra->maximum());
            desplazando_ = false;
        }
    });
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

void GpsLogController::pausarAutoScrollParaSeleccion() {
    if (autoScroll.value()) autoScroll = false;
}

QCoro::Task<> GpsLogController::cargarDiaDesdeTira(QString dia) {
    auto carga = log().cargarDia(dia);
    co_await std::move(carga);
    autoScroll = true;
    AplicacionNuvra::alTerminarFotograma(this, [this] { desplazarAlFinal(); });
}

QCoro::Task<> GpsLogController::limpiarDia() {
    const QString dia = log().diaSeleccionado.value();
    auto pregunta = ConfirmacionDialogo::mostrar(
        QStringLiteral("¿Eliminar el registro de ") + dia + u'?', QStringLiteral("Limpiar"),
        QStringLiteral("Limpiar consola GPS"), ConfirmacionDialogo::opcionesDestructivas());
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    auto borrado = log().borrarDia(dia);
    co_await std::move(borrado);
}

QCoro::Task<> GpsLogController::copiarTodo() {
    const QString texto = log().exportarTextoDia(log().diaSeleccionado.value());
    if (QClipboard* p = QGuiApplication::clipboard()) p->setText(texto);
    auto envio = PlataformaArchivos::actual().compartir({}, texto, QStringLiteral("Nuvra GPS log"));
    auto compartido = co_await intentar(envio);
    // Sin con quién compartir, el texto ya quedó en el portapapeles.
    if (!compartido) AppSnackbar::banner(QStringLiteral("Consola GPS"), QStringLiteral("Copiado al portapapeles"));
}

QCoro::Task<> GpsLogController::probarCaptura() {
    auto* gps = buscarSiExiste<MonitoreoGpsService>();
    if (!gps) {
        AppSnackbar::banner(QStringLiteral("GPS"), QStringLiteral("Servicio de monitoreo no disponible"));
        co_return;
    }
    auto prueba = gps->probarCapturaDiagnostico();
    co_await std::move(prueba);
    auto carga = log().cargarDia(log().diaSeleccionado.value());
    co_await std::move(carga);
    if (!autoScroll.value()) co_return;
    AplicacionNuvra::alTerminarFotograma(this, [this] { desplazarAlFinal(); });
}

void GpsLogBinding::dependencies() {
    auto& r = Registro::instancia();
    if (!r.registrado<GpsCaptureLogService>()) r.poner(std::make_unique<GpsCaptureLogService>());
    r.quitar<GpsLogController>({}, true);
    r.poner(std::make_unique<GpsLogController>(), {}, false);
}

} // namespace nuvra
