#pragma once

namespace nuvra {

// Enlace del historial: el servicio de salida de documentos, perezoso, y un único
// controlador permanente sin etiqueta, que se conserva si ya existe y se quita al salir de
// la sesión.
class HistorialVentasBinding {
public:
    void dependencies();
};

} // namespace nuvra
