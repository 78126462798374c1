#include "core/background/background_sync_lock.h"

#include "marco/plataforma/almacen_preferencias.h"
#include "marco/reloj.h"

#include <QCoreApplication>
#include <QDateTime>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace nuvra {

namespace {

// Junto al turno va el proceso que lo tomó: el de uno que ya no existe (un cierre forzado, un
// corte de luz) no se espera hasta que venza.
bool procesoVivo(qint64 pid) {
    if (pid <= 0) return false;
    if (pid == QCoreApplication::applicationPid()) return true;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD codigo = 0;
    const bool vivo = GetExitCodeProcess(h, &codigo) && codigo == STILL_ACTIVE;
    CloseHandle(h);
    return vivo;
#else
    if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
    return errno == EPERM;
#endif
}

} // namespace

QCoro::Task<bool> BackgroundSyncLock::intentarAdquirir() {
    auto& prefs = AlmacenPreferencias::actual();
    const QDateTime ahora = nuvra::ahora();
    if (const auto guardado = prefs.texto(clave)) {
        const QDateTime hasta = QDateTime::fromString(guardado->trimmed(), Qt::ISODateWithMs);
        // El turno se compara en hora local de pared: si el reloj retrocede, un turno
        // recién tomado quedaría "en el futuro" durante todo el retroceso y bloquearía cada
        // sincronización. Ningún turno válido vence más allá de su duración a partir de
        // ahora, así que uno que lo hace está viejo y se puede tomar.
        const bool vigente = hasta.isValid() && hasta > ahora && ahora.secsTo(hasta) <= duracionSegundos;
        bool conDueno = false;
        const qint64 dueno = prefs.texto(claveProceso).value_or(QString()).trimmed().toLongLong(&conDueno);
        if (vigente && (!conDueno || procesoVivo(dueno))) co_return false;
    }
    prefs.ponerTexto(clave, ahora.addSecs(duracionSegundos).toString(Qt::ISODateWithMs));
    prefs.ponerTexto(claveProceso, QString::number(QCoreApplication::applicationPid()));
    co_return true;
}

void BackgroundSyncLock::soltar() {
    auto& prefs = AlmacenPreferencias::actual();
    prefs.quitar(clave);
    prefs.quitar(claveProceso);
}

QCoro::Task<> BackgroundSyncLock::liberar() {
    soltar();
    co_return;
}

} // namespace nuvra
