#pragma once

#include "core/tareas_pendientes/tarea_pendiente.h"
#include "core/ui/dialogo_kit.h"

#include <qcoro/qcorotask.h>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace nuvra {

// La antigüedad de una suspensión en la tarjeta: vacía sin fecha, "Ahora", minutos,
// horas o días enteros.
QString haceCuantoTareaPendiente(qint64 actualizadoEnMs, qint64 ahoraMs);

// La hoja de pantallas en segundo plano: una tarjeta por pantalla, la más reciente arriba;
// tocarla la retoma, la cruz la descarta y "Cerrar todo" las descarta todas. Sigue la lista
// del servicio mientras está abierta.
class HojaTareasPendientes : public DialogoKit {
    Q_OBJECT
public:
    explicit HojaTareasPendientes(QWidget* ventana);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;

private:
    void construirCuerpo_();
    QWidget* tarjeta_(const TareaPendiente& t, qint64 ahoraMs);

    QFrame* panel_ = nullptr;
    QWidget* cerrarTodo_ = nullptr;
    QVBoxLayout* lista_ = nullptr;
};

// Abre la hoja sobre la ventana principal (o la del contexto) y espera a que se cierre.
// Sin servicio de pantallas pendientes o sin ventana no hace nada.
QCoro::Task<> mostrarAbanicoTareasPendientes(QWidget* context = nullptr);

} // namespace nuvra
