/*
 * Takes an exclusive lock on a whole file without waiting, with LockFileEx on Windows and flock
 * elsewhere. abrir must succeed before intentar can, and soltar closes the file, so locking again
 * needs a new abrir.
 */
#include "marco/plataforma/candado_archivo.h"

#include "marco/plataforma/escritura_entera.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace nuvra {

CandadoArchivo::~CandadoArchivo() {
    soltar();
}

bool CandadoArchivo::abrir(const QString& ruta) {
    // Abrir para añadir sigue enlaces y crearía o tocaría el archivo al que apuntan.
    if (revisarArchivoPropio(ruta)) return false;
    archivo_.setFileName(ruta);
    return archivo_.open(QIODevice::WriteOnly | QIODevice::Append);
}

bool CandadoArchivo::intentar() {
    // Asking again while holding the lock succeeds without another system call.
    if (tomado_) return true;
    if (!archivo_.isOpen()) return false;
#ifdef Q_OS_WIN
    auto h = reinterpret_cast<HANDLE>(_get_osfhandle(archivo_.handle()));
    OVERLAPPED o{};
    tomado_ = LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &o);
#else
    tomado_ = ::flock(archivo_.handle(), LOCK_EX | LOCK_NB) == 0;
#endif
    return tomado_;
}

void CandadoArchivo::soltar() {
    // Unlocking needs the open handle, so it comes before close(); an opened but untaken file is
    // just closed.
    if (tomado_) {
#ifdef Q_OS_WIN
        auto h = reinterpret_cast<HANDLE>(_get_osfhandle(archivo_.handle()));
        OVERLAPPED o{};
        UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &o);
#else
        ::flock(archivo_.handle(), LOCK_UN);
#endif
        tomado_ = false;
    }
    archivo_.close();
}

} // namespace nuvra
