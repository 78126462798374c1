#pragma once

#include "apoyo/esperar.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace nuvra::pruebas {

// El pico de memoria residente del proceso: mide lo que se ocupó mientras algo pasaba (una
// respuesta que llega, una página que se escribe), no lo que queda al final, y no depende de
// cuándo se mire ni de lo rápida que sea la máquina.
// Vuelve a contar el pico desde ahora; false si el sistema no lo deja.
inline bool reiniciarPicoResidente() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// Un renglón de /proc/self/status en kB ("VmHWM:", "VmSize:"); 0 si no se puede leer.
inline qint64 estadoDelProcesoKb(const char* clave) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(clave)) return linea.mid(qsizetype(qstrlen(clave))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// El pico desde el último reinicio, en MB.
inline qint64 picoResidenteMb() {
    return estadoDelProcesoKb("VmHWM:") / 1024;
}

// Lo que AddressSanitizer retiene de lo liberado (su cuarentena) antes de devolverlo.
#if defined(__SANITIZE_ADDRESS__) || defined(NUVRA_PRUEBAS_CON_ASAN)
inline constexpr qint64 kCuarentenaAsanMb = 256;
#else
inline constexpr qint64 kCuarentenaAsanMb = 0;
#endif

// El espacio de direcciones del proceso, en MB.
inline qint64 espacioDireccionesMb() {
    return estadoDelProcesoKb("VmSize:") / 1024;
}

// Corre la función de prueba en curso de la clase `clase` otra vez, en un proceso hijo cuyo
// espacio de direcciones no puede crecer más de `extraMb` sobre el que tiene al llegar aquí:
// allá una reserva de gigabytes falla (bad_alloc) en vez de tomar la memoria de la máquina.
// En el hijo pone el límite y devuelve `enHijo` para que la prueba siga; en el padre espera
// al hijo y dice si terminó bien, con lo que escribió.
struct ProcesoHijoLimitado {
    bool enHijo = false;
    bool bien = false;
    QString salida;
};
inline ProcesoHijoLimitado correrEnHijoConLimite(const char* clase, qint64 extraMb) {
    ProcesoHijoLimitado r;
    static const char* marca = "NUVRA_PRUEBA_HIJA_LIMITADA";
    if (qEnvironmentVariableIsSet(marca)) {
        r.enHijo = true;
#ifdef Q_OS_LINUX
        const rlim_t limite = rlim_t(espacioDireccionesMb() + extraMb) * 1024 * 1024;
        const rlimit l{limite, limite};
        r.bien = setrlimit(RLIMIT_AS, &l) == 0;
#else
        (void)extraMb;
#endif
        return r;
    }
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(marca), QStringLiteral("1"));
    // Cada hilo del grupo reserva su montón de 64 MB de direcciones: con dos basta.
    entorno.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("2"));
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(),
               {QString::fromLatin1(clase), QString::fromLatin1(QTest::currentTestFunction())});
    const bool termino = hijo.waitForFinished(25000 * lentitudPruebas());
    if (!termino) hijo.kill();
    r.salida = QString::fromUtf8(hijo.readAll());
    r.bien = termino && hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0;
    return r;
}

} // namespace nuvra::pruebas
