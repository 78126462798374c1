#pragma once

namespace nuvra {

// "/crm-tareas": el controlador de las tareas, perezoso y recreable; el formulario y el
// detalle lo registran igual cuando la pantalla no lo ha hecho.
class CrmTareasBinding {
public:
    void dependencies();
};

} // namespace nuvra
