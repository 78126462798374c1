#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace nuvra {

class CrmServicioDetalleController;

// La tarjeta "Tareas vinculadas" de la hoja: sus tareas, cada una abre su detalle, y una
// tarea nueva de seguimiento. No depende del candado ni de que la hoja esté cerrada.
class TarjetaTareasVinculadas : public QFrame {
    Q_OBJECT
public:
    explicit TarjetaTareasVinculadas(CrmServicioDetalleController& controlador, QWidget* parent = nullptr);

private:
    void redibujar_();

    CrmServicioDetalleController& c_;
    QProgressBar* progreso_ = nullptr;
    QLabel* vacio_ = nullptr;
    QVBoxLayout* filas_ = nullptr;
};

} // namespace nuvra
