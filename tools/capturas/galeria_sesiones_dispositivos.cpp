// Las sesiones de los dispositivos sin servidor: una en línea, dos inactivas y una zombie.

#include "core/ui/app_banner.h"
#include "galeria.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/dispositivos/sesiones_dispositivos_binding.h"
#include "modulos/dispositivos/sesiones_dispositivos_controller.h"
#include "modulos/dispositivos/sesiones_dispositivos_pantalla.h"

#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Shows the device sessions screen with sample rows, with an empty list and while loading. The
// page function registers what the screen needs and returns it; a second step, given the main
// window, then finds the same controller in the registry and overwrites its state. That order
// matters, because the screen's own load fails without a server and the sample state has to be
// written over its outcome.
QWidget* pantallaSesionesDispositivos() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiMonitoreoService>()) r.crear<ApiMonitoreoService>();
    // Removes the controller of a previous capture, so that rows or a loading flag from it do not
    // reach this screen.
    r.quitar<SesionesDispositivosController>();
    SesionesDispositivosBinding().dependencies();
    return new SesionesDispositivosPantalla;
}

// Puts the controller in its loaded state, with four sample sessions or, when vacia is true, with
// none.
void llenarSesionesDispositivos(bool vacia) {
    // El aviso de la carga fallida (no hay servidor) no es parte de la pantalla.
    AppBanner::cerrarActual();
    auto* c = buscarSiExiste<SesionesDispositivosController>();
    // Without a registered controller there is nothing to fill, and the capture goes on with the
    // screen as it is.
    if (!c) return;
    // Stays empty for vacia. Otherwise the rows differ on purpose in the keys they carry: session
    // 32 has usuario instead of nombreCompleto, 33 has no ipOrigen and 34 has no
    // haceActividadSegundos. The idle times are 42 seconds, 7260 (2 h 1 min) and 1500 (25 min).
    QList<Json> filas;
    if (!vacia) {
        filas = {
            Json{{"idUsuarioSesion", 31},
                 {"nombreCompleto", "Ana Lucía Hernández Ruiz"},
                 {"origenCliente", "MOVIL"},
                 {"online", true},
                 {"haceActividadSegundos", 42},
                 {"iniciadoEn", "2025-03-04T18:05:00Z"},
                 {"ipOrigen", "187.190.44.120"}},
            Json{{"idUsuarioSesion", 32},
                 {"usuario", "caja1"},
                 {"origenCliente", "ESCRITORIO"},
                 {"online", false},
                 {"haceActividadSegundos", 7260},
                 {"iniciadoEn", "2025-03-03T15:30:00Z"},
                 {"ipOrigen", "192.168.100.200"}},
            Json{{"idUsuarioSesion", 33},
                 {"nombreCompleto", "Roberto Salinas"},
                 {"origenCliente", "TABLET"},
                 {"online", false},
                 {"haceActividadSegundos", 1500},
                 {"iniciadoEn", "2025-03-04T14:10:00Z"}},
            Json{{"idUsuarioSesion", 34},
                 {"nombreCompleto", "Mostrador norte"},
                 {"origenCliente", "WEB"},
                 {"online", false},
                 {"iniciadoEn", "2025-02-11T02:45:00Z"},
                 {"ipOrigen", "2806:2f0:9020:7a1c:1d4e:88f1:2b30:c4a9"}},
        };
    }
    c->sesiones = filas;
    // Cleared after the rows are in place, so the list is already complete when loading ends.
    c->cargando = false;
}

} // namespace

NUVRA_CAPTURA(sesionesDispositivos, {QStringLiteral("sesiones-dispositivos"), pantallaSesionesDispositivos,
                                     [](QMainWindow&) { llenarSesionesDispositivos(false); }, 900})
NUVRA_CAPTURA(sesionesDispositivosVacia, {QStringLiteral("sesiones-dispositivos-vacia"), pantallaSesionesDispositivos,
                                          [](QMainWindow&) { llenarSesionesDispositivos(true); }, 600})
NUVRA_CAPTURA(sesionesDispositivosCargando,
              {QStringLiteral("sesiones-dispositivos-cargando"), pantallaSesionesDispositivos,
               [](QMainWindow&) {
                   // The loading capture also has to dismiss the failed-load notice before it puts
                   // the controller back into loading.
                   AppBanner::cerrarActual();
                   if (auto* c = buscarSiExiste<SesionesDispositivosController>()) {
                       // The list is emptied as well, so the loading state is shown without rows
                       // behind it.
                       c->sesiones = QList<Json>{};
                       c->cargando = true;
                   }
               },
               420})
