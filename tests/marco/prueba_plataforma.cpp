/*
 * Exercises the preferences store kept in an INI file and the rule that decides which server
 * addresses are accepted. Tests write through one store object, or through the process-wide
 * AlmacenPreferencias::actual(), and read back through another object on the same path or a plain
 * QSettings. One test launches this same executable as a child process: parent and child share two
 * environment variables, a marker line on stdout and the file under test. The environment is reset
 * before each test function.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/preferencias_pendientes.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <cstdio>

using namespace nuvra;

class PruebaPlataforma : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and again for each data row, so both rows of
    // the child process test begin with a reset.
    void init() { pruebas::reiniciarEntorno(); }

    void archivoSobreviveYLeeTipado() {
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/p.ini");
        {
            // The inner block destroys a before b opens the same path, so b is compared with what
            // outlived the first object.
            AlmacenPreferenciasArchivo a(ruta);
            a.ponerEntero(QStringLiteral("app.impresora.puerto"), 9101);
            a.ponerBool(QStringLiteral("app.x"), true);
            a.ponerDoble(QStringLiteral("app.m"), 3.5);
            a.ponerTexto(QStringLiteral("app.t"), QStringLiteral("hola, mundo"));
            // Commas separate list items in Qt's INI format, so this text and "hola, mundo" must
            // come back as single texts, while app.l must come back as a real list of two.
            a.ponerTexto(QStringLiteral("app.j"), QStringLiteral(R"(["a","b"])"));
            a.ponerListaTextos(QStringLiteral("app.l"), {QStringLiteral("a"), QStringLiteral("b")});
        }
        AlmacenPreferenciasArchivo b(ruta);
        QCOMPARE(b.entero(QStringLiteral("app.impresora.puerto")), 9101);
        QCOMPARE(b.booleano(QStringLiteral("app.x")), true);
        QCOMPARE(b.doble(QStringLiteral("app.m")), 3.5);
        QCOMPARE(b.texto(QStringLiteral("app.t")), QStringLiteral("hola, mundo"));
        QCOMPARE(b.texto(QStringLiteral("app.j")), QStringLiteral(R"(["a","b"])"));
        QCOMPARE(b.listaTextos(QStringLiteral("app.l")), (QStringList{"a", "b"}));
        // Un texto no es entero ni booleano.
        QVERIFY(!b.entero(QStringLiteral("app.t")));
        QVERIFY(!b.booleano(QStringLiteral("app.t")));
        // A missing key gives a result that tests false, so callers can tell "not stored" from a
        // stored value.
        QVERIFY(!b.texto(QStringLiteral("falta")));
        b.quitar(QStringLiteral("app.t"));
        // A temporary store opened on the same path while b is still alive must already miss the
        // key.
        QVERIFY(!AlmacenPreferenciasArchivo(ruta).contiene(QStringLiteral("app.t")));
    }

    // El archivo del proceso leído por adelantado en otro hilo: la primera lectura ve lo
    // guardado, y pedirlo otra vez (en curso o ya con el almacén creado) no hace nada.
    void lecturaPorAdelantadoDelArchivoDelProceso() {
        const QString ruta = CarpetasApp::datos() + QStringLiteral("/preferencias.ini");
        AlmacenPreferenciasArchivo(ruta).ponerTexto(QStringLiteral("app.t"), QStringLiteral("guardado"));
        // The current store is dropped so that the actual() call below has to serve the file
        // seeded on the previous line, and not some store installed earlier.
        AlmacenPreferencias::reemplazar(nullptr);
        AlmacenPreferencias::leerArchivoPorAdelantado();
        AlmacenPreferencias::leerArchivoPorAdelantado();
        QCOMPARE(AlmacenPreferencias::actual().texto(QStringLiteral("app.t")), QStringLiteral("guardado"));
        AlmacenPreferencias::leerArchivoPorAdelantado();
        AlmacenPreferencias::actual().ponerTexto(QStringLiteral("app.t"), QStringLiteral("nuevo"));
        // The flush has to report success before the stored value is compared.
        QVERIFY(guardarPreferenciasPendientes());
        QCOMPARE(AlmacenPreferenciasArchivo(ruta).texto(QStringLiteral("app.t")), QStringLiteral("nuevo"));
    }

    // Muchos cambios seguidos: cada lectura ve el último al momento, el archivo lo recibe
    // solo poco después y sin que nadie lo pida, y quitar también llega al disco.
    void escriturasJuntasLleganAlDisco() {
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/p.ini");
        AlmacenPreferenciasArchivo a(ruta);
        // This key is written and later removed; if the removal were lost or applied before the
        // write, the last QSettings check would still find it.
        a.ponerTexto(QStringLiteral("app.quitar"), QStringLiteral("x"));
        for (int i = 1; i <= 200; ++i) {
            a.ponerTexto(QStringLiteral("app.carrito"), QStringLiteral(R"({"cambio":%1})").arg(i));
            // No event loop runs between the write and this read, so at i = 37 the store itself
            // must already answer {"cambio":37}.
            QCOMPARE(a.texto(QStringLiteral("app.carrito")), QStringLiteral(R"({"cambio":%1})").arg(i));
        }
        a.quitar(QStringLiteral("app.quitar"));
        QVERIFY(!a.contiene(QStringLiteral("app.quitar")));
        // Otro objeto del mismo archivo ve lo mismo al momento.
        QCOMPARE(AlmacenPreferenciasArchivo(ruta).texto(QStringLiteral("app.carrito")),
                 QStringLiteral(R"({"cambio":200})"));
        // Builds a new QSettings on each call and so looks at the file without going through the
        // store, which already answers 200 before the file has to.
        const auto enDisco = [&](const QString& clave) {
            return QSettings(ruta, QSettings::IniFormat).value(clave).toString();
        };
        // The macro repeats the read while processing events for up to 3000 ms; no flush is
        // requested here, so the write has to happen by itself.
        QTRY_COMPARE_WITH_TIMEOUT(enDisco(QStringLiteral("app.carrito")), QStringLiteral(R"({"cambio":200})"),
                                  3000);
        // There is no second wait: once the last app.carrito value is in the file, the removal
        // made after it must be there too.
        QVERIFY(!QSettings(ruta, QSettings::IniFormat).contains(QStringLiteral("app.quitar")));
        // Ningún archivo auxiliar se queda junto al de las preferencias.
        QCOMPARE(QDir(pruebas::carpetaArchivos()).entryList(QDir::Files),
                 QStringList{QStringLiteral("p.ini")});
    }

    // Un proceso que hace 200 cambios y sale normalmente, o al que se mata con kill -9 un
    // segundo después del último cambio: el archivo tiene el último.
    void salidaDelProcesoConservaElUltimoCambio_data() {
        QTest::addColumn<bool>("matar");
        QTest::newRow("salida normal") << false;
        QTest::newRow("kill -9 al segundo") << true;
    }
    void salidaDelProcesoConservaElUltimoCambio() {
        QFETCH(bool, matar);
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/hijo.ini");
        QProcess hijo;
        // Starting from the system environment keeps what the child needs to run; an empty
        // QProcessEnvironment would hand it only the two variables added below.
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("NUVRA_HIJO_PREFERENCIAS"), ruta);
        entorno.insert(QStringLiteral("NUVRA_HIJO_ESPERAR"),
                       matar ? QStringLiteral("1") : QStringLiteral("0"));
        hijo.setProcessEnvironment(entorno);
        // The arguments name the test class and the single function the child should run,
        // hijoPreferencias.
        hijo.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("PruebaPlataforma"), QStringLiteral("hijoPreferencias")});
        QVERIFY(hijo.waitForStarted(10000));
        QByteArray salida;
        // Output is accumulated because the marker may arrive split between two reads.
        QVERIFY(pruebas::hastaQue(
            [&] {
                salida += hijo.readAllStandardOutput();
                return salida.contains("ultimo-cambio");
            },
            20000));
        if (matar) {
            // The marker is printed right after the last change, so this second is the time the
            // delayed write has to reach the disk. On Unix kill() sends SIGKILL, so no destructor
            // can save anything afterwards.
            QTest::qWait(1000);
            hijo.kill();
        }
        QVERIFY(hijo.waitForFinished(20000));
        // The exit code only means something when the child ended on its own; the killed row skips
        // it.
        if (!matar) QCOMPARE(hijo.exitCode(), 0);
        QCOMPARE(AlmacenPreferenciasArchivo(ruta).texto(QStringLiteral("app.carrito")),
                 QStringLiteral(R"({"cambio":200})"));
    }

    // El proceso hijo de la prueba de arriba; en una corrida normal no hace nada.
    void hijoPreferencias() {
        const QString ruta = qEnvironmentVariable("NUVRA_HIJO_PREFERENCIAS");
        if (ruta.isEmpty()) return;
        // The changes go through the process-wide store because a local object would be destroyed
        // when this function returns, and the normal exit row would then not test saving at
        // process exit.
        AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasArchivo>(ruta));
        for (int i = 1; i <= 200; ++i)
            AlmacenPreferencias::actual().ponerTexto(QStringLiteral("app.carrito"),
                                                     QStringLiteral(R"({"cambio":%1})").arg(i));
        std::printf("ultimo-cambio\n");
        // Stdout is a pipe here and therefore buffered; without the flush the marker could stay in
        // the child during its sleep and the parent's 20000 ms wait would run out.
        std::fflush(stdout);
        // Sale sin guardar a mano: el almacén del proceso guarda lo pendiente al destruirse.
        if (qEnvironmentVariable("NUVRA_HIJO_ESPERAR") == u"1") QThread::sleep(60);
    }

    void direccionesDeServidor_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("aceptada");
        QTest::newRow("https") << "https://api.ejemplo.mx" << true;
        QTest::newRow("http local") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http localhost") << "http://localhost:8080/api" << true;
        QTest::newRow("http ipv6 local") << "http://[::1]:8080" << true;
        QTest::newRow("http remoto") << "http://api.ejemplo.mx" << false;
        QTest::newRow("http red local") << "http://192.168.1.5" << false;
        QTest::newRow("ftp") << "ftp://api.ejemplo.mx" << false;
        QTest::newRow("con usuario") << "https://u:p@api.ejemplo.mx" << false;
        QTest::newRow("basura") << "no es url" << false;
    }
    void direccionesDeServidor() {
        QFETCH(QString, url);
        QFETCH(bool, aceptada);
        QCOMPARE(ApiConfig::direccionAceptable(url), aceptada);
    }

    // Each qputenv is followed by recargar() before baseUrl() is compared. A remote http address
    // falls back to the default, while the https one wins and loses its trailing slash.
    void entornoGanaYLoInseguroSeDescarta() {
        qputenv("NUVRA_API_URL", "http://api.ejemplo.mx");
        ApiConfig::recargar();
        QCOMPARE(ApiConfig::baseUrl(), ApiConfig::baseUrlPorOmision());
        qputenv("NUVRA_API_URL", "https://api.ejemplo.mx/");
        ApiConfig::recargar();
        QCOMPARE(ApiConfig::baseUrl(), QStringLiteral("https://api.ejemplo.mx"));
        // Unsetting the variable and reloading keeps this address from reaching the tests that run
        // later in the process.
        qunsetenv("NUVRA_API_URL");
        ApiConfig::recargar();
    }
};

NUVRA_PRUEBA(PruebaPlataforma)
#include "prueba_plataforma.moc"
