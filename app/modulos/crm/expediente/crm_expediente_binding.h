#pragma once

namespace nuvra {

// "/crm-expediente": el controlador del expediente, perezoso y recreable, que se va con la ruta.
class CrmExpedienteBinding {
public:
    void dependencies();
};

} // namespace nuvra
