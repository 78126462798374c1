#pragma once

#include "models/datos_etiqueta_articulo.h"

#include <QFrame>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;

namespace nuvra {

class IndicadorCircular;

// La tarjeta de los formularios de artículo para imprimir N etiquetas de lo que el
// formulario tiene ahora, aunque no se haya guardado. Solo imprime: no guarda la cantidad
// ni toca el stock.
class TarjetaImprimirEtiquetas : public QFrame {
    Q_OBJECT
public:
    using FuenteDatos = std::function<DatosEtiquetaArticulo()>;

    explicit TarjetaImprimirEtiquetas(FuenteDatos datosEtiqueta, QWidget* parent = nullptr);
    ~TarjetaImprimirEtiquetas() override;

    // Si el usuario puede imprimir etiquetas. Sin servicio de capacidades no hay con qué
    // saberlo, y se niega.
    static bool permitida();

    bool imprimiendo() const { return *imprimiendo_; }

private:
    QCoro::Task<> imprimir_();
    void pintarImprimiendo_();
    void aplicarTema_();

    FuenteDatos datosEtiqueta_;
    // Compartido con la impresión en curso: la tarjeta puede irse antes de que termine.
    std::shared_ptr<bool> imprimiendo_ = std::make_shared<bool>(false);
    QLineEdit* cantidad_ = nullptr;
    QPushButton* botonImprimir_ = nullptr;
    IndicadorCircular* girando_ = nullptr;
};

} // namespace nuvra
