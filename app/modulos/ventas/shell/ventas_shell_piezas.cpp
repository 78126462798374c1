/*
 * One set of hooks, created empty on first use and shared by the whole program.
 */
#include "modulos/ventas/shell/ventas_shell_piezas.h"

namespace nuvra {

VentasShellPiezas& VentasShellPiezas::actuales() {
    static VentasShellPiezas p;
    return p;
}

} // namespace nuvra
