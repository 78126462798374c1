#pragma once

#include "marco/controlador.h"

namespace nuvra {

// Sin estado: los cinco atajos del menú de ventas.
class MenuPrincipalVentasController : public Controlador {
    Q_OBJECT
public:
    void abrirCrearVenta();
    void abrirBuscarProductos();
    void abrirCobranza();
    void abrirMasVendidos();
    void abrirConfiguracionVentas();
};

} // namespace nuvra
