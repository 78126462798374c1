#pragma once

#include "core/tareas_pendientes/shell_nav_segura.h"

#include <QString>

namespace nuvra {

class AppCapacidades;

// Lo fijo de cada pestaña del shell de ventas: su nombre corto en la dirección, su texto
// en la barra inferior, sus iconos y quién la puede ver.
class VentasShellTabs {
public:
    VentasShellTabs() = delete;

    // "venta", "ventas" e "historial" → Venta; "productos" y "producto" → Productos;
    // "crear", "crear-venta" y "nueva" → Crear; lo demás (vacío incluido) → Inicio.
    static VentasShellTab desdeSlug(const QString& texto);
    // La pestaña del slug cuando no está en blanco; si no, la actual.
    static VentasShellTab tabAlVolverAShell(const QString& slug, VentasShellTab actual);
    // Un índice fuera de 0..3 es Inicio.
    static VentasShellTab desdeIndice(int indice);

    static QString etiqueta(VentasShellTab tab);
    static QString icono(VentasShellTab tab, bool seleccionado);
    // Inicio siempre; Venta con `puedeTabVenta`, Productos con `puedeTabProductos`, Crear
    // con "pag.ventas.crear".
    static bool visible(VentasShellTab tab, const AppCapacidades& capacidades);
};

// El texto de una insignia de conteo: nada por debajo de 1, el número hasta `tope` y
// `tope` + "+" por encima.
QString textoInsigniaConteo(int cantidad, int tope);

} // namespace nuvra
