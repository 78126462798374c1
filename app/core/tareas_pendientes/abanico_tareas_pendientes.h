#pragma once

#include "core/tareas_pendientes/tarea_pendiente.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/modelo_lista.h"

#include <QRect>
#include <qcoro/qcorotask.h>

class QFrame;
class QLabel;
class QListView;
class QStackedWidget;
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

    // Lo que da cada fila de la lista además del título (Qt::DisplayRole).
    enum Rol { RolSubtitulo = Qt::UserRole + 1, RolIcono };

    // Dónde queda la cruz de descartar dentro del rectángulo de una fila de la lista.
    static QRect zonaDescartar(const QRect& fila);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;

private:
    void construirCuerpo_();
    void retomarFila_(int fila);
    void descartarFila_(int fila);
    // Con las pantallas cerradas, la hoja ya no tiene qué mostrar y se cierra con ellas.
    QCoro::Task<> cerrarTodoYSalir_();

    QFrame* panel_ = nullptr;
    QWidget* cerrarTodo_ = nullptr;
    ModeloLista<TareaPendiente>* modelo_ = nullptr;
    QListView* vista_ = nullptr;
    QLabel* vacio_ = nullptr;
    QStackedWidget* pila_ = nullptr;
};

// Abre la hoja sobre la ventana principal (o la del contexto) y espera a que se cierre.
// Sin servicio de pantallas pendientes o sin ventana no hace nada.
QCoro::Task<> mostrarAbanicoTareasPendientes(QWidget* context = nullptr);

} // namespace nuvra
