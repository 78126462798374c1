#include "main.h"

#include "core/background/background_agenda_scheduler.h"
#include "core/platform/camara_escritorio.h"
#include "core/push/push_bootstrap.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/rueda_solo_con_foco.h"
#include "initial_binding.h"
#include "marco/lanzar.h"
#include "myapp.h"

#include <QMainWindow>

namespace nuvra {

void main(QMainWindow& ventana, const std::vector<std::string>& argumentos) {
    Q_UNUSED(argumentos);
    instalarCamaraEscritorio();
    instalarRuedaSoloConFoco();
    instalarLineasAcotadas();
    InitialBinding().dependencies();
    // La mensajería push no existe en el escritorio: su arranque termina al momento y el
    // registro solo deja anotado que está desactivado.
    PushBootstrap::instalarGanchos();
    // Al salir de la sesión se cancelan los avisos de citas que quedaron programados.
    BackgroundAgendaScheduler::instalarGanchos();
    lanzar(PushBootstrap::iniciar(), QStringLiteral("Push"));
    lanzar(PushBootstrap::registerToken(), QStringLiteral("Push"));
    Myapp::ejecutar(ventana);
}

} // namespace nuvra
