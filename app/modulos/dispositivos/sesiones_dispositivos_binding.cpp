#include "modulos/dispositivos/sesiones_dispositivos_binding.h"

#include "marco/registro.h"
#include "modulos/dispositivos/sesiones_dispositivos_controller.h"
#include "modulos/dispositivos/sesiones_dispositivos_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void SesionesDispositivosBinding::dependencies() {
    Registro::instancia().perezoso<SesionesDispositivosController>(
        [] { return std::make_unique<SesionesDispositivosController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    sesionesDispositivos, QStringLiteral("/sesiones-dispositivos"),
    [] { return new nuvra::SesionesDispositivosPantalla; }, [] { nuvra::SesionesDispositivosBinding().dependencies(); })
