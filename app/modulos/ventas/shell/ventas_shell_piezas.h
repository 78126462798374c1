#pragma once

#include <QVariantMap>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Lo que otros módulos ponen en el shell de ventas: el menú de ventas y el historial
// registran aquí su enlace, cada cuerpo de pestaña su constructor en forma embebida y el
// editor cómo recibe los argumentos de otro módulo. Cada módulo llena lo suyo al cargarse
// (una línea, como las rutas); lo que no está puesto no corre, y su pestaña queda vacía.
struct VentasShellPiezas {
    // MenuPrincipalVentasBinding y HistorialVentasBinding.
    std::function<void()> enlaceMenuVentas;
    std::function<void()> enlaceHistorialVentas;
    // Los cuerpos de Venta, Productos y Crear, sin barra propia.
    std::function<QWidget*()> cuerpoVenta;
    std::function<QWidget*()> cuerpoProductos;
    std::function<QWidget*()> cuerpoCrear;
    // CrearVentaController.aplicarContextoCrm: termina cuando el editor procesó el mapa.
    std::function<QCoro::Task<>(QVariantMap argumentos)> aplicarArgumentosEditor;

    static VentasShellPiezas& actuales();
};

} // namespace nuvra
