#pragma once

#include <QPointer>
#include <QWidget>

namespace nuvra {

class AjusteStockController;

// "Ajuste de stock": el artículo, el sentido, la cantidad, el motivo y la nota, y los
// ajustes hechos en esta visita.
class AjusteStockPantalla : public QWidget {
    Q_OBJECT
public:
    explicit AjusteStockPantalla(QWidget* parent = nullptr);

private:
    QWidget* formulario_();
    QWidget* listaSesion_();

    QPointer<AjusteStockController> c_;
};

} // namespace nuvra
