#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace nuvra {

class AppTextFieldExpandible;
class AreaZoomImagen;
class IndicadorCircular;

// Una foto de la hoja del día en grande, con su observación. No llama al servidor: guardar,
// anotar, retomar y eliminar son de quien lo abre. "Anotar", "Retomar" y "Eliminar" cierran
// primero el visor y luego corren su acción; guardar corre con el visor abierto y lo cierra
// solo si responde que sí.
class VisorFotoUnidad : public QWidget {
    Q_OBJECT
public:
    using Accion = std::function<QCoro::Task<>()>;
    using Guardar = std::function<QCoro::Task<bool>(QString)>;

    VisorFotoUnidad(QString urlFoto, QString observacionInicial, bool editable, Accion alAnotar,
                    Accion alRetomar, Accion alEliminar, Guardar alGuardarObservacion,
                    QWidget* parent = nullptr);

    bool guardando() const { return guardando_; }
    // Lo que ocupa el área de la foto: "cargando", "imagen", "rota" o "sinFoto".
    QString estadoFoto() const { return estadoFoto_; }
    AppTextFieldExpandible* observacion() const { return observacionCtrl_; }

    // Un segundo llamado mientras corre uno no hace nada.
    QCoro::Task<> guardarObservacion_();

Q_SIGNALS:
    // Al cerrarse por sí mismo (una acción o un guardado que respondió que sí).
    void cerrado();

private:
    QCoro::Task<> cargarFoto_();
    void ponerGuardando_(bool guardando);
    // Cierra la página que lo muestra.
    void cerrar_();
    // Cierra y después corre la acción, que ya no depende del visor.
    void cerrarYCorrer_(const Accion& accion, const QString& origen);

    QString urlFoto_;
    bool editable_;
    Accion alAnotar_;
    Accion alRetomar_;
    Accion alEliminar_;
    Guardar alGuardarObservacion_;
    bool guardando_ = false;
    bool cerrado_ = false;
    QString estadoFoto_;

    AreaZoomImagen* area_ = nullptr;
    QLabel* marca_ = nullptr;
    IndicadorCircular* cargando_ = nullptr;
    AppTextFieldExpandible* observacionCtrl_ = nullptr;
    QPushButton* guardar_ = nullptr;
    IndicadorCircular* guardandoIndicador_ = nullptr;
};

} // namespace nuvra
