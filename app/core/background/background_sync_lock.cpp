#include "core/background/background_sync_lock.h"

#include "marco/plataforma/almacen_preferencias.h"
#include "marco/reloj.h"

#include <QDateTime>

namespace nuvra {

QCoro::Task<bool> BackgroundSyncLock::intentarAdquirir() {
    auto& prefs = AlmacenPreferencias::actual();
    const QDateTime ahora = nuvra::ahora();
    if (const auto guardado = prefs.texto(clave)) {
        const QDateTime hasta = QDateTime::fromString(guardado->trimmed(), Qt::ISODateWithMs);
        // El turno se compara en hora local de pared: si el reloj retrocede, un turno
        // recién tomado quedaría "en el futuro" durante todo el retroceso y bloquearía cada
        // sincronización. Ningún turno válido vence más allá de su duración a partir de
        // ahora, así que uno que lo hace está viejo y se puede tomar.
        if (hasta.isValid() && hasta > ahora && ahora.secsTo(hasta) <= duracionSegundos) co_return false;
    }
    prefs.ponerTexto(clave, ahora.addSecs(duracionSegundos).toString(Qt::ISODateWithMs));
    co_return true;
}

QCoro::Task<> BackgroundSyncLock::liberar() {
    AlmacenPreferencias::actual().quitar(clave);
    co_return;
}

} // namespace nuvra
