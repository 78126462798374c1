#pragma once

#include "core/ui/app_modal_pantalla_completa.h"
#include "modulos/articulos/services/carrito_local_models.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class CarritoLocalService;

// El texto con el que un renglón del carrito pasa al documento ("retomar"). Guarda solo un
// texto no vacío de hasta 600 caracteres.
class CarritoEditorTextoDialog {
public:
    CarritoEditorTextoDialog() = delete;
    static constexpr int largoMaximo = 600;

    static QCoro::Task<> mostrar(CarritoLocalService& carrito, CarritoArticuloResumen fila,
                                 QWidget* context = nullptr);
    // El cuerpo de la página, también para quien la arme a mano.
    static ConstructorContenidoModal cuerpo(CarritoLocalService& carrito, const CarritoArticuloResumen& fila);
};

// El costo unitario con el que un renglón del carrito pasa al documento. Acepta coma
// decimal y solo guarda un número mayor que 0.
class CarritoEditorCostoDialog {
public:
    CarritoEditorCostoDialog() = delete;

    static QCoro::Task<> mostrar(CarritoLocalService& carrito, CarritoArticuloResumen fila,
                                 QWidget* context = nullptr);
    static ConstructorContenidoModal cuerpo(CarritoLocalService& carrito, const CarritoArticuloResumen& fila);
    // El número de lo que se tecleó; nada si no es un costo válido.
    static std::optional<double> leerCosto(const QString& texto);
};

} // namespace nuvra
