// La pantalla de configuración para un administrador y para un vendedor, la confirmación de
// la descarga SQL y una zona de mapas bajándose. El controlador no lee el perfil ni los
// mapas: los valores son los de muestra.

#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/configuracion/general/configuracion_controller.h"
#include "modulos/configuracion/general/configuracion_pantalla.h"
#include "services/capacidades_service.h"

#include <QMainWindow>
#include <memory>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

class ConfiguracionMuestra : public ConfiguracionController {
public:
    ConfiguracionMuestra(bool admin, bool bajando)
        : admin_(admin)
        , bajando_(bajando) {}
    void onInit() override {
        esAdministrador = admin_;
        etiquetaVersion = QStringLiteral("1.0.0-b399");
        infoTamanoMapas = QStringLiteral("37.4 MB / 200 MB máx.");
        infoZonaMapa = QStringLiteral(u"Zona 25 km · z11–14 · 05/03/2025 4:07 p. m.");
        if (bajando_) {
            descargandoZonaMapa = true;
            progresoZonaMapa = 0.4;
            textoProgresoZonaMapa = QStringLiteral("48 / 120 tiles");
        }
    }

private:
    bool admin_;
    bool bajando_;
};

QWidget* configuracionCaptura(bool admin, bool bajando = false) {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    buscar<CapacidadesService>().capacidades =
        AppCapacidades::desdeRol(admin ? QStringLiteral("ADMINISTRADOR") : QStringLiteral("VENDEDOR"));
    r.quitar<ConfiguracionController>(QString(), true);
    r.poner<ConfiguracionController>(std::make_unique<ConfiguracionMuestra>(admin, bajando));
    return new ConfiguracionPantalla;
}

} // namespace

NUVRA_CAPTURA(configuracionAdmin, {QStringLiteral("configuracion-administrador"), [] { return configuracionCaptura(true); },
                                   {}, 3300})
NUVRA_CAPTURA(configuracionVendedor, {QStringLiteral("configuracion-vendedor"), [] { return configuracionCaptura(false); },
                                      {}, 2700})
NUVRA_CAPTURA(configuracionZona, {QStringLiteral("configuracion-zona-descargando"),
                                  [] { return configuracionCaptura(false, true); }, {}, 1400})
NUVRA_CAPTURA(configuracionSql,
              {QStringLiteral("configuracion-dialogo-sql"), [] { return configuracionCaptura(true); },
               [](QMainWindow&) {
                   lanzar(buscar<ConfiguracionController>().descargarRespaldoDatosSql(), QStringLiteral("Galería"));
               },
               900})
