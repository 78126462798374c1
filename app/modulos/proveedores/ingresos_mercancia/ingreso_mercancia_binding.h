#pragma once

namespace nuvra {

// "/ingreso-mercancia": la captura, hecha al primer uso y que se va con la ruta.
class IngresoMercanciaBinding {
public:
    void dependencies();
};

// "/historial-ingresos-mercancia".
class HistorialIngresosMercanciaBinding {
public:
    void dependencies();
};

// "/detalle-ingreso-mercancia".
class DetalleIngresoMercanciaBinding {
public:
    void dependencies();
};

} // namespace nuvra
