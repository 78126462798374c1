#include "core/gps/avisos_monitoreo_equipo.h"

namespace nuvra {

AvisosMonitoreoEquipo& AvisosMonitoreoEquipo::actuales() {
    static AvisosMonitoreoEquipo avisos;
    return avisos;
}

} // namespace nuvra
