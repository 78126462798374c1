#pragma once

#include "marco/controlador.h"

#include <QPointer>
#include <QProperty>
#include <QString>
#include <qcoro/qcorotask.h>

class QAbstractSlider;
class QVariantAnimation;

namespace nuvra {

class GpsCaptureLogService;

// La consola de la bitácora de captura: qué día se ve, si la lista sigue la línea más nueva
// y las acciones de la barra.
class GpsLogController : public Controlador {
    Q_OBJECT
public:
    static constexpr int margenScrollManualPx = 80;

    QProperty<bool> autoScroll{true};

    GpsCaptureLogService& log() const;

    void onInit() override;
    void onClose() override;

    // La barra de la lista; su desplazamiento a mano apaga el auto-scroll.
    void adjuntarBarra(QAbstractSlider* barra);
    void detectarScrollManual();

    void alternarAutoScroll();
    void desplazarAlFinal();
    void pausarAutoScrollParaSeleccion();
    QCoro::Task<> cargarDiaDesdeTira(QString dia);
    QCoro::Task<> limpiarDia();
    QCoro::Task<> copiarTodo();
    QCoro::Task<> probarCaptura();

private:
    QPointer<QAbstractSlider> barra_;
    QPointer<QVariantAnimation> animacion_;
    bool desplazando_ = false;
};

// Enlace de "/gps-log": el servicio de la bitácora si falta y un controlador nuevo cada vez.
class GpsLogBinding {
public:
    void dependencies();
};

} // namespace nuvra
