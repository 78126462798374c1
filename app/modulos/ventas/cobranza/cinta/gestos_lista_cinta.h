#pragma once

#include "models/cinta_cxc.h"

#include <QObject>
#include <QPoint>
#include <qcoro/qcorotask.h>

class QListView;

namespace nuvra {

class CobranzaCintaController;
class ModeloListaCinta;

// Pregunta y, si se confirma, quita el renglón. Nunca un renglón facturado o reservado ni en
// el modo de facturar.
QCoro::Task<> pedirEliminarRenglonCinta(CobranzaCintaController& c, CintaCxcMovimiento linea);

// Los gestos de la lista de un subgrupo con el ratón: arrastrar un renglón hacia el inicio
// lo quita, arrastrarlo por su asa lo cambia de lugar, y el menú contextual ofrece quitarlo.
// La lista no arranca un arrastre propio: todo pasa por sus eventos de ratón.
class GestosListaCinta : public QObject {
    Q_OBJECT
public:
    static constexpr int kUmbralDeslizar = 80;
    static constexpr int kAnchoAsa = 24;

    GestosListaCinta(QListView* lista, ModeloListaCinta* modelo, CobranzaCintaController& c);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    enum class Gesto { ninguno, posible, deslizar, arrastrar };
    // El renglón de la fila si admite quitarse o moverse.
    const CintaCxcMovimiento* movible_(int fila) const;
    int posicionDestino_(const QPoint& punto) const;

    // Lo que se ve mientras dura el gesto: la raya de destino o el fondo de borrar.
    void mostrarMarca_(const QPoint& punto);
    void ocultarMarca_();

    QListView* lista_;
    ModeloListaCinta* modelo_;
    QWidget* marca_ = nullptr;
    CobranzaCintaController& c_;
    Gesto gesto_ = Gesto::ninguno;
    int fila_ = -1;
    QPoint inicio_;
};

} // namespace nuvra
