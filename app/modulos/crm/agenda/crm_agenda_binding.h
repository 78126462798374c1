#pragma once

namespace nuvra {

// "/crm-agenda": el controlador de la agenda, perezoso y recreable, que se va con la ruta.
class CrmAgendaBinding {
public:
    void dependencies();
};

} // namespace nuvra
