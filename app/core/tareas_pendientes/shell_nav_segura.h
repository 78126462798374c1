#pragma once

#include "core/tareas_pendientes/tarea_pendiente.h"

#include <QProperty>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Las pestañas del shell de ventas, por índice.
enum class VentasShellTab { inicio = 0, venta = 1, productos = 2, crearVenta = 3 };

// Lo que el shell de ventas pone a disposición de la navegación global mientras está
// registrado: su pestaña actual, cómo elegir otra y su barra inferior. Sin enlace puesto
// (o con el shell sin registrar) no hay shell activo.
struct EnlaceShellVentas {
    std::function<QProperty<int>*()> tabActual;
    std::function<void(VentasShellTab)> seleccionarTab;
    // La barra inferior del shell, marcando `indice`, que avisa del índice tocado.
    std::function<QWidget*(int indice, std::function<void(int)> alTocar)> crearBarraInferior;
    // Elige la pestaña Crear y le pasa los argumentos al editor de ventas; termina cuando
    // el editor los procesó.
    std::function<QCoro::Task<>(QVariantMap argumentos)> irACrearVentaConArgumentos;
};

// Navegación segura hacia y desde las pantallas en segundo plano y entre pestañas del shell.
class ShellNavSegura {
public:
    ShellNavSegura() = delete;

    static void ponerEnlaceShell(std::optional<EnlaceShellVentas> enlace);
    static const std::optional<EnlaceShellVentas>& enlaceShell();

    static bool shellActivo();
    static QCoro::Task<> retomar(TareaPendiente tarea);
    static QCoro::Task<> descartarConConfirmacion(QWidget* context, TareaPendiente tarea);
    // Contesta si se cerraron (el usuario confirmó).
    static QCoro::Task<bool> descartarTodasConConfirmacion(QWidget* context);
    static void irATabDesdeBarra(int indice);
    static void irATabSeguro(int indice);
    static VentasShellTab tabDesdeIndiceSeguro(int indice);
    static VentasShellTab tabPermitido(VentasShellTab tab);
    // Cierra las rutas apiladas sobre el shell, si el shell está en la pila.
    static void volverAlShellSiHayRutasEncima();
};

// El manejador de un toque en la barra global: deja en segundo plano la pantalla abierta
// cuando se puede y luego cambia de pestaña.
QCoro::Task<> alSeleccionarTabBarraGlobal(int indice);

} // namespace nuvra
