// La carpeta de cada programa de prueba: lo que deja uno que no llegó a salir se borra al
// arrancar el siguiente, y un programa de prueba lanzado por otro pone la suya dentro de la de
// quien lo lanzó. Los hijos son este mismo programa, con su papel en el entorno.
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "apoyo/raiz_prueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <windows.h>
#endif

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

const char* const kCandadoHijo = "NUVRA_PRUEBA_CANDADO_HIJO";
const char* const kDiceRaiz = "NUVRA_PRUEBA_DICE_RAIZ";

// La raíz de este programa: carpetaArchivos() vive justo debajo.
QString raizPropia() {
    return QFileInfo(carpetaArchivos()).absolutePath();
}

// Arranca este programa en el papel `funcion` y espera a que escriba `listo` en su salida.
bool arrancarHijo(QProcess& hijo, const char* variable, const QString& valor, const char* funcion,
                  QByteArray* salida) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(variable), valor);
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("PruebaRaizPrueba"), QString::fromLatin1(funcion)});
    if (!hijo.waitForStarted(10000)) return false;
    return hastaQue([&] {
        *salida += hijo.readAllStandardOutput();
        return salida->contains("listo");
    });
}

QString carpetaCon(const QString& base, const QString& nombre) {
    const QString ruta = base + u'/' + nombre;
    QDir().mkpath(ruta + QStringLiteral("/tmp"));
    QFile f(ruta + QStringLiteral("/tmp/algo.txt"));
    f.open(QIODevice::WriteOnly);
    f.write("dejado");
    return ruta;
}

// Atrasa dos horas la hora de cambio de la carpeta.
bool atrasarDosHoras(const QString& carpeta) {
#ifdef Q_OS_WIN
    // std::filesystem de mingw no cambia la hora de una carpeta: la abre como un archivo.
    const std::wstring nombre = QDir::toNativeSeparators(carpeta).toStdWString();
    const HANDLE h = ::CreateFileW(nombre.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILETIME hora;
    bool bien = ::GetFileTime(h, nullptr, nullptr, &hora);
    if (bien) {
        ULARGE_INTEGER t;
        t.LowPart = hora.dwLowDateTime;
        t.HighPart = hora.dwHighDateTime;
        t.QuadPart -= 2ULL * 3600 * 10000000; // en centenas de nanosegundos
        hora.dwLowDateTime = t.LowPart;
        hora.dwHighDateTime = t.HighPart;
        bien = ::SetFileTime(h, nullptr, nullptr, &hora);
    }
    ::CloseHandle(h);
    return bien;
#else
    std::error_code error;
    const std::filesystem::path ruta = carpeta.toStdWString();
    std::filesystem::last_write_time(ruta, std::filesystem::last_write_time(ruta, error) - std::chrono::hours(2),
                                     error);
    return !error;
#endif
}

} // namespace

class PruebaRaizPrueba : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { reiniciarEntorno(); }

    // Solo se borra lo de un programa que ya no corre: la carpeta cuyo candado tenía un hijo
    // muerto con kill, y la que no tiene candado pasada una hora. La de un programa vivo, una
    // recién creada sin candado aún, la de antes todavía reciente y un enlace a una carpeta se
    // quedan.
    void soloSeBorraLoDeUnProgramaQueYaNoCorre() {
        const QString base = carpetaArchivos() + QStringLiteral("/base");
        const QString viva = carpetaCon(base, QStringLiteral("nuvra-viva01"));
        QLockFile candadoVivo(candadoDeRaiz(viva));
        candadoVivo.setStaleLockTime(0);
        QVERIFY(candadoVivo.tryLock(0));
        const QString muerta = carpetaCon(base, QStringLiteral("nuvra-muert1"));
        {
            QProcess hijo;
            QByteArray salida;
            QVERIFY2(arrancarHijo(hijo, kCandadoHijo, candadoDeRaiz(muerta), "hijoConCandado", &salida),
                     salida.constData());
            hijo.kill();
            QVERIFY(hijo.waitForFinished(20000));
        }
        QVERIFY(QFileInfo::exists(candadoDeRaiz(muerta)));
        const QString recien = carpetaCon(base, QStringLiteral("nuvra-recien"));
        const QString antigua = carpetaCon(base, QStringLiteral("nuvra-prueba-vieja1"));
        const QString antiguaReciente = carpetaCon(base, QStringLiteral("nuvra-prueba-nueva1"));
        // La de un programa que no pudo escribir su candado (el disco lleno) o murió antes.
        const QString sinCandado = carpetaCon(base, QStringLiteral("nuvra-sinca1"));
        // Dos horas sin cambios.
        QVERIFY(atrasarDosHoras(antigua));
        QVERIFY(atrasarDosHoras(sinCandado));
        // Un enlace con el nombre de una raíz, hacia una carpeta que no es de las pruebas.
        const QString ajena = carpetaCon(carpetaArchivos(), QStringLiteral("ajena"));
        const bool conEnlace = crearEnlaceSimbolico(ajena, base + QStringLiteral("/nuvra-prueba-enlace"));

        QCOMPARE(borrarRaicesHuerfanas(base), 3);
        QVERIFY(!QFileInfo::exists(muerta));
        QVERIFY(!QFileInfo::exists(antigua));
        QVERIFY(!QFileInfo::exists(sinCandado));
        for (const QString& queda : {viva, recien, antiguaReciente})
            QVERIFY2(QFileInfo::exists(queda + QStringLiteral("/tmp/algo.txt")), qPrintable(queda));
        if (conEnlace) QVERIFY(QFileInfo(base + QStringLiteral("/nuvra-prueba-enlace")).isSymLink());
        QVERIFY(QFileInfo::exists(ajena + QStringLiteral("/tmp/algo.txt")));
    }

    // Un programa de prueba lanzado por otro pone su raíz, y con ella sus temporales, dentro de
    // la de quien lo lanzó: si este lo mata, lo que deja se borra con la raíz del padre.
    void unHijoPoneSuRaizDentroDeLaDelPadre() {
        QProcess hijo;
        QByteArray salida;
        QVERIFY2(arrancarHijo(hijo, kDiceRaiz, QStringLiteral("1"), "hijoDiceSuRaiz", &salida), salida.constData());
        hijo.kill();
        QVERIFY(hijo.waitForFinished(20000));
        const QString propia = QDir(raizPropia()).canonicalPath();
        // (En Windows la salida del hijo es de texto: cada renglón termina en \r\n.)
        for (const QByteArray& renglon : salida.replace('\r', "").split('\n')) {
            if (!renglon.startsWith("raiz=") && !renglon.startsWith("temporal=")) continue;
            const QString ruta = QDir(QString::fromLocal8Bit(renglon.mid(renglon.indexOf('=') + 1))).canonicalPath();
            QVERIFY2(ruta.startsWith(propia + u'/'), renglon.constData());
            QVERIFY(QFileInfo::exists(ruta));
        }
        QVERIFY2(salida.contains("raiz=") && salida.contains("temporal="), salida.constData());
    }

    // Los hijos de las pruebas de arriba; en una corrida normal no hacen nada.
    void hijoConCandado() {
        const QString ruta = qEnvironmentVariable(kCandadoHijo);
        if (ruta.isEmpty()) return;
        QLockFile candado(ruta);
        candado.setStaleLockTime(0);
        QVERIFY(candado.tryLock(0));
        std::printf("listo\n");
        std::fflush(stdout);
        hastaQue([] { return false; }, 60000);
    }
    void hijoDiceSuRaiz() {
        if (qEnvironmentVariableIsEmpty(kDiceRaiz)) return;
        std::printf("raiz=%s\ntemporal=%s\nlisto\n", qPrintable(raizPropia()), qPrintable(QDir::tempPath()));
        std::fflush(stdout);
        hastaQue([] { return false; }, 60000);
    }
};

NUVRA_PRUEBA(PruebaRaizPrueba)

#include "prueba_raiz_prueba.moc"
