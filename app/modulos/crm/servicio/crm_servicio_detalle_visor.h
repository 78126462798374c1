#pragma once

#include "models/crm_models.h"

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;
class QStackedLayout;

namespace nuvra {

class AppTextFieldExpandible;
class AreaZoomImagen;
class IndicadorCircular;

// Lo que el visor de una foto de la hoja hace fuera de sí.
struct AccionesVisorEvidencia {
    // Guarda la observación; verdadero si quedó guardada (entonces el visor se cierra).
    std::function<QCoro::Task<bool>(QString texto)> guardar;
    std::function<QCoro::Task<std::optional<QByteArray>>(QString url)> descargar;
    std::function<void()> cerrar;
    // Cada una corre después de cerrar el visor.
    std::function<void()> anotar;
    std::function<void()> reemplazar;
    std::function<void()> eliminar;
};

// La foto con zoom, su observación editable con "Guardar observación" y las acciones
// "Anotar", "Reemplazar foto" y "Eliminar".
class VisorEvidenciaConObservacion : public QWidget {
    Q_OBJECT
public:
    VisorEvidenciaConObservacion(const CrmEvidencia& evidencia, AccionesVisorEvidencia acciones,
                                 QWidget* parent = nullptr);

    QString observacion() const;
    bool fotoCargada() const { return cargada_; }
    bool guardando() const { return guardando_; }

private:
    QCoro::Task<> cargarFoto_(QString url);
    QCoro::Task<> guardar_();
    void mostrarIcono_(const char* nombre);

    AccionesVisorEvidencia acciones_;
    QStackedLayout* pila_ = nullptr;
    AreaZoomImagen* area_ = nullptr;
    AppTextFieldExpandible* observacion_ = nullptr;
    QPushButton* botonGuardar_ = nullptr;
    IndicadorCircular* giro_ = nullptr;
    bool guardando_ = false;
    bool cargada_ = false;
};

} // namespace nuvra
