#pragma once

#include <QWidget>

class QHBoxLayout;

namespace nuvra {

// Las búsquedas recientes bajo el cuadro, como chips que se aplican al tocarlos. Se oculta
// mientras hay una búsqueda aplicada o no hay recientes.
class BusquedasRecientesArticulos : public QWidget {
    Q_OBJECT
public:
    explicit BusquedasRecientesArticulos(QWidget* parent = nullptr);

private:
    void reconstruir_();
    QWidget* chips_ = nullptr;
    QHBoxLayout* fila_ = nullptr;
};

} // namespace nuvra
