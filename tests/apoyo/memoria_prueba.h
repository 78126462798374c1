#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

namespace nuvra::pruebas {

// El pico de memoria residente del proceso: mide lo que se ocupó mientras algo pasaba (una
// respuesta que llega, una página que se escribe), no lo que queda al final, y no depende de
// cuándo se mire ni de lo rápida que sea la máquina.
// Vuelve a contar el pico desde ahora; false si el sistema no lo deja.
inline bool reiniciarPicoResidente() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// El pico desde el último reinicio, en MB.
inline qint64 picoResidenteMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:")) return linea.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return 0;
}

// Lo que AddressSanitizer retiene de lo liberado (su cuarentena) antes de devolverlo.
#if defined(__SANITIZE_ADDRESS__) || defined(NUVRA_PRUEBAS_CON_ASAN)
inline constexpr qint64 kCuarentenaAsanMb = 256;
#else
inline constexpr qint64 kCuarentenaAsanMb = 0;
#endif

} // namespace nuvra::pruebas
