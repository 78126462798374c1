#pragma once

#include "models/articulo_lista_item.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class CarritoLocalService;
class DialogoTarjeta;

// "Cantidad rápida": 1, 2 o 5 piezas del artículo a la venta del carrito local.
class SelectorCantidadRapidaSheet {
public:
    SelectorCantidadRapidaSheet() = delete;

    static QCoro::Task<> mostrar(CarritoLocalService& carrito, ArticuloListaItem articulo,
                                 QWidget* context = nullptr);
    // Cada botón cierra con su cantidad (int).
    static DialogoTarjeta* crearDialogo(QWidget* ventana);
};

} // namespace nuvra
