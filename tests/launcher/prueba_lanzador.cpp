#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "instancia_unica.h"
#include "lanzador.h"
#include "marco/plataforma/modulo_salida.h"
#include "ventana_principal.h"
#include "win32/ventana_nuvra.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <stdexcept>

using namespace nuvra;
using namespace nuvra::lanzador;

namespace {

// Anota si la ventana llegó a mostrarse.
class VigiaMostrar : public QObject {
public:
    bool mostrada = false;

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::Show) mostrada = true;
        return false;
    }
};

} // namespace

class PruebaLanzador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // El programa lleva el código dentro: el módulo de PDF, impresión y ZIP no está a su lado
    // sino donde se compiló, y desde ahí se halla. Junto al código (la biblioteca compartida
    // de las pruebas) manda.
    void elModuloDeSalidaSeHallaDesdeElPrograma() {
        const QString programa = QFileInfo(pruebas::rutaLanzador()).absolutePath();
        const QString ruta = rutaModuloSalida(programa, programa);
        QVERIFY2(QFileInfo::exists(ruta), qPrintable(ruta));
        QVERIFY(QFileInfo(ruta).absolutePath() != QDir(programa).absolutePath());
        QTemporaryDir junto;
        QFile copia(QDir(junto.path()).filePath(QFileInfo(ruta).fileName()));
        QVERIFY(copia.open(QIODevice::WriteOnly));
        copia.close();
        QCOMPARE(rutaModuloSalida(junto.path(), programa), copia.fileName());
    }

    void elTituloLlevaVersionYCompilacion() {
        QCOMPARE(VentanaPrincipal::titulo(), QStringLiteral("Nuvra v1.0.0-b399"));
    }

    void laBusquedaSoloReconoceLaClaseYElTituloDeNuvra_data() {
        QTest::addColumn<QString>("clase");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("coincide");
        const QString propia = QString::fromStdWString(std::wstring(win32::kClaseVentana));
        QTest::newRow("título exacto") << propia << QStringLiteral("Nuvra") << true;
        QTest::newRow("esta versión") << propia << QStringLiteral("Nuvra v1.0.0-b399") << true;
        QTest::newRow("otra versión") << propia << QStringLiteral("Nuvra v2.3.1-b7") << true;
        QTest::newRow("Nuvra y algo más") << propia << QStringLiteral("NuvraX") << false;
        QTest::newRow("sin espacio antes de la v") << propia << QStringLiteral("Nuvrav1") << false;
        QTest::newRow("sin título") << propia << QString() << false;
        QTest::newRow("otro programa llamado Nuvra")
            << QStringLiteral("Notepad") << QStringLiteral("Nuvra") << false;
    }
    void laBusquedaSoloReconoceLaClaseYElTituloDeNuvra() {
        QFETCH(QString, clase);
        QFETCH(QString, titulo);
        QFETCH(bool, coincide);
        QCOMPARE(win32::esVentanaDeNuvra(clase.toStdWString(), titulo.toStdWString()), coincide);
    }

    // La ventana se abre maximizada cuando la raíz ya está armada; al restaurarse vuelve a
    // 1280 × 720 en (10, 10). Cerrarla termina el ciclo con 0.
    void laVentanaSeAbreMaximizadaConSuTamanoNormal() {
        VentanaPrincipal ventana;
        QCOMPARE(ventana.windowTitle(), QStringLiteral("Nuvra v1.0.0-b399"));
        bool armada = false;
        bool visibleAlArmar = true;
        QRect normal;
        bool maximizada = false;
        QSize minimo;
        QMargins marco;
        const int estado = correr(ventana,
                                  [&](QMainWindow& v, const std::vector<std::string>&) {
                                      visibleAlArmar = v.isVisible();
                                      v.setCentralWidget(new QLabel(QStringLiteral("Raíz")));
                                      armada = true;
                                      QTimer::singleShot(0, &v, [&] {
                                          maximizada = ventana.isMaximized();
                                          normal = ventana.normalGeometry();
                                          minimo = ventana.minimumSize();
                                          marco = ventana.windowHandle()->frameMargins();
                                          ventana.close();
                                      });
                                  },
                                  {});
        QCOMPARE(estado, 0);
        QVERIFY(armada);
        QVERIFY(!visibleAlArmar);
        QVERIFY(maximizada);
        // Lugar y tamaños son de la ventana entera, con su marco.
        QCOMPARE(normal.marginsAdded(marco), QRect(QPoint(10, 10), QSize(1280, 720)));
        QCOMPARE(minimo + QSize(marco.left() + marco.right(), marco.top() + marco.bottom()), QSize(900, 600));
    }

    // El lugar al abrir: 1280 × 720 en (10, 10) donde cabe; si no, lo que quepa, centrado en
    // el área libre (que puede no empezar en 0, con la barra de tareas arriba o a la izquierda).
    void elLugarInicialCabeEnElAreaLibre_data() {
        QTest::addColumn<QRect>("disponible");
        QTest::addColumn<QRect>("lugar");
        QTest::addColumn<QSize>("minimo");
        QTest::newRow("1920 × 1080 con barra")
            << QRect(0, 0, 1920, 1040) << QRect(10, 10, 1280, 720) << QSize(900, 600);
        QTest::newRow("al 150 %: 1280 × 720 lógicos, con barra")
            << QRect(0, 0, 1280, 693) << QRect(0, 0, 1280, 693) << QSize(900, 600);
        QTest::newRow("al 150 % sin barra")
            << QRect(0, 0, 1280, 720) << QRect(0, 0, 1280, 720) << QSize(900, 600);
        QTest::newRow("barra a la izquierda")
            << QRect(60, 0, 1306, 768) << QRect(73, 24, 1280, 720) << QSize(900, 600);
        QTest::newRow("al 200 % en 1920 × 1080")
            << QRect(0, 0, 960, 520) << QRect(0, 0, 960, 520) << QSize(900, 520);
        QTest::newRow("sin pantalla") << QRect() << QRect(10, 10, 1280, 720) << QSize(900, 600);
    }
    void elLugarInicialCabeEnElAreaLibre() {
        QFETCH(QRect, disponible);
        QFETCH(QRect, lugar);
        QFETCH(QSize, minimo);
        QCOMPARE(VentanaPrincipal::lugarInicial(disponible), lugar);
        QCOMPARE(VentanaPrincipal::minimoEn(disponible), minimo);
    }

    // La ventana de verdad en 1920 × 1080 al 150 %: este mismo programa, en otro proceso con esa
    // pantalla, abre la ventana y mira que quede dentro del área libre.
    void conLaPantallaAl150LaVentanaCabe() {
        if (qEnvironmentVariableIsSet("NUVRA_PRUEBA_ESCALADA")) {
            VentanaPrincipal ventana;
            QRect entera, libre, normal;
            const int estado = correr(ventana,
                                      [&](QMainWindow& v, const std::vector<std::string>&) {
                                          v.setCentralWidget(new QLabel(QStringLiteral("Raíz")));
                                          QTimer::singleShot(0, &v, [&] {
                                              const QMargins marco = ventana.windowHandle()->frameMargins();
                                              normal = ventana.normalGeometry().marginsAdded(marco);
                                              entera = ventana.frameGeometry();
                                              libre = ventana.screen()->availableGeometry();
                                              ventana.close();
                                          });
                                      },
                                      {});
            QCOMPARE(estado, 0);
            QCOMPARE(libre.size(), QSize(1280, 720));
            QVERIFY2(libre.contains(normal), qPrintable(QStringLiteral("%1,%2 %3×%4")
                                                            .arg(normal.x())
                                                            .arg(normal.y())
                                                            .arg(normal.width())
                                                            .arg(normal.height())));
            QVERIFY(libre.contains(entera));
            return;
        }
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + QStringLiteral(NUVRA_PANTALLA_ESCRITORIO));
        entorno.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
        entorno.insert(QStringLiteral("NUVRA_PRUEBA_ESCALADA"), QStringLiteral("1"));
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::MergedChannels);
        hijo.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("conLaPantallaAl150LaVentanaCabe")});
        QVERIFY(hijo.waitForFinished(60000));
        QVERIFY2(hijo.exitCode() == 0, hijo.readAll().constData());
    }

    void unaEntradaQueFallaTerminaConUnoSinMostrarLaVentana() {
        VentanaPrincipal ventana;
        VigiaMostrar vigia;
        ventana.installEventFilter(&vigia);
        const int estado = correr(
            ventana,
            [](QMainWindow&, const std::vector<std::string>&) { throw std::runtime_error("sin raíz"); }, {});
        QCOMPARE(estado, 1);
        QVERIFY(!vigia.mostrada);
        QVERIFY(!ventana.isVisible());
    }

    void losArgumentosSonLosQueSiguenALaRutaDelPrograma() {
        QByteArray programa("/opt/nuvra/nuvra"), uno("--modo"), dos("con espacio ñ");
        char* argv[] = {programa.data(), uno.data(), dos.data()};
#ifdef Q_OS_WIN
        // Windows los lee de la línea de órdenes del proceso (en UTF-16), no de argv: los de
        // este mismo programa de prueba, como los lee Qt.
        std::vector<std::string> propios;
        for (const QString& a : QCoreApplication::arguments().mid(1))
            propios.push_back(a.toStdString());
        QCOMPARE(argumentosDelPrograma(3, argv), propios);
#else
        QCOMPARE(argumentosDelPrograma(3, argv), (std::vector<std::string>{"--modo", "con espacio ñ"}));
#endif
    }

    // Lo que pide un segundo arranque, como SW_RESTORE: la ventana maximizada vuelve a su tamaño
    // normal, y la minimizada a como estaba antes de minimizarse (maximizada si lo estaba).
    void traerAlFrenteRestauraComoElSistema_data() {
        QTest::addColumn<bool>("maximizada");
        QTest::addColumn<bool>("minimizada");
        QTest::addColumn<bool>("quedaMaximizada");
        QTest::newRow("minimizada") << false << true << false;
        QTest::newRow("minimizada desde maximizada") << true << true << true;
        QTest::newRow("maximizada") << true << false << false;
    }
    void traerAlFrenteRestauraComoElSistema() {
        QFETCH(bool, maximizada);
        QFETCH(bool, minimizada);
        QFETCH(bool, quedaMaximizada);
        VentanaPrincipal ventana;
        if (maximizada) ventana.showMaximized();
        if (minimizada) ventana.showMinimized();
        QVERIFY(ventana.isMinimized() == minimizada);
        ventana.traerAlFrente();
        QVERIFY(!ventana.isMinimized());
        QCOMPARE(ventana.isMaximized(), quedaMaximizada);
        QVERIFY(ventana.isVisible());
    }

    // El manejador de la instancia en marcha: un aviso de un segundo arranque le llega y trae
    // la ventana minimizada.
    void unAvisoTraeLaVentanaDeLaInstanciaEnMarcha() {
#ifdef Q_OS_WIN
        // Ahí el aviso va por el mutex y la ventana de relevo, que wine sin pantalla no crea (se
        // revisó a mano con una pantalla virtual).
        QSKIP("En Windows el aviso va por una ventana de relevo");
#endif
        QTemporaryDir carpeta;
        InstanciaUnica primera(carpeta.path());
        QVERIFY(primera.tomar());
        InstanciaUnica segunda(carpeta.path());
        QVERIFY(!segunda.tomar());

        VentanaPrincipal ventana;
        int avisos = 0;
        primera.escuchar(VentanaPrincipal::titulo(), &ventana, [&] {
            ++avisos;
            ventana.traerAlFrente();
        });
        ventana.showMinimized();
        QVERIFY(ventana.isMinimized());

        InstanciaUnica::avisarALaEnMarcha(carpeta.path());
        QTRY_COMPARE(avisos, 1);
        QVERIFY(!ventana.isMinimized());
        QVERIFY(ventana.isVisible());
    }

    // Un segundo arranque que llega mientras la primera aún no pinta su ventana (y por eso
    // todavía no abre su punto de encuentro) le deja el aviso en cuanto escucha.
    void unAvisoAntesDeQueLaPrimeraEscucheLlegaCuandoEscucha() {
#ifdef Q_OS_WIN
        // Ahí el segundo arranque que no halla la ventana de la primera termina sin avisar.
        QSKIP("En Windows un aviso sin ventana a quién darlo no espera");
#endif
        QTemporaryDir carpeta;
        InstanciaUnica primera(carpeta.path());
        QVERIFY(primera.tomar());
        QObject contexto;
        int avisos = 0;
        QTimer::singleShot(150, &contexto,
                           [&] { primera.escuchar(QStringLiteral("Nuvra"), &contexto, [&] { ++avisos; }); });
        // El límite solo acota un fallo: vuelve en cuanto el aviso quedó escrito.
        InstanciaUnica::avisarALaEnMarcha(carpeta.path(), std::chrono::seconds(60));
        QTRY_COMPARE(avisos, 1);
    }

    void sinAQuienAvisarNoEsperaLosDosSegundos() {
        QTemporaryDir carpeta;
        QElapsedTimer t;
        t.start();
        InstanciaUnica::avisarALaEnMarcha(carpeta.path());
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    }

    void unCandadoQueNoSePuedeCrearDejaSeguirComoPrimera() {
#ifdef Q_OS_WIN
        QSKIP("En Windows la instancia es un mutex de la sesión, no un archivo en una carpeta");
#endif
        // Una "carpeta" que es un archivo: ni siquiera root crea el candado ahí.
        QTemporaryDir carpeta;
        const QString archivo = QDir(carpeta.path()).filePath(QStringLiteral("no-es-carpeta"));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        InstanciaUnica instancia(QDir(archivo).filePath(QStringLiteral("ejecucion")));
        QVERIFY(instancia.tomar());
        InstanciaUnica otra(QDir(archivo).filePath(QStringLiteral("ejecucion")));
        QVERIFY(otra.tomar());
    }

    // En Linux el programa es un arrancador que abre a su lado la biblioteca con el código de
    // la aplicación: sin ella termina con 1 y dice cuál le faltó.
    void sinSuBibliotecaElProgramaLoDiceYTermina() {
#ifndef NUVRA_BIBLIOTECA_PROGRAMA
        QSKIP("este programa lleva el código de la aplicación dentro");
#else
        QTemporaryDir carpeta;
        const QString solo = QDir(carpeta.path()).filePath(QStringLiteral("nuvra"));
        QVERIFY(QFile::copy(pruebas::rutaLanzador(), solo));
        QProcess programa;
        programa.setProcessEnvironment(pruebas::entornoProgramaAislado(carpeta.path()));
        programa.start(solo, {});
        QVERIFY(programa.waitForFinished(10000));
        QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programa.exitCode(), 1);
        QVERIFY(programa.readAllStandardOutput().isEmpty());
        const QString errores = QString::fromLocal8Bit(programa.readAllStandardError());
        QVERIFY2(errores.startsWith(
                     QStringLiteral("Nuvra no pudo abrir su biblioteca " NUVRA_BIBLIOTECA_PROGRAMA)),
                 qPrintable(errores));
#endif
    }

    // La biblioteca del primer fotograma abre la de la aplicación de su misma carpeta cuando la
    // pantalla de arranque ya se ve: sin ella, el programa dice cuál le faltó y termina con 1.
    void sinLaBibliotecaDeLaAplicacionElProgramaLoDiceYTermina() {
#ifndef NUVRA_BIBLIOTECA_APLICACION
        QSKIP("este programa lleva el código de la aplicación dentro");
#else
        QTemporaryDir carpeta;
        const QDir destino(carpeta.path());
        const QString origen = QFileInfo(pruebas::rutaLanzador()).absolutePath();
        for (const QString& archivo : {QStringLiteral("nuvra"), QStringLiteral(NUVRA_BIBLIOTECA_PROGRAMA)})
            QVERIFY(QFile::copy(QDir(origen).filePath(archivo), destino.filePath(archivo)));
        QProcess programa;
        QProcessEnvironment entorno = pruebas::entornoProgramaAislado(carpeta.path());
        entorno.insert(QStringLiteral("NUVRA_MEDIR_ARRANQUE"), QStringLiteral("1"));
        programa.setProcessEnvironment(entorno);
        programa.start(destino.filePath(QStringLiteral("nuvra")), {});
        QVERIFY(programa.waitForFinished(60000));
        QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programa.exitCode(), 1);
        // La pantalla de arranque llegó a verse antes.
        QVERIFY(programa.readAllStandardOutput().contains("primer-fotograma"));
        const QString errores = QString::fromLocal8Bit(programa.readAllStandardError());
        QVERIFY2(errores.contains(
                     QStringLiteral("Nuvra no pudo abrir su biblioteca " NUVRA_BIBLIOTECA_APLICACION)),
                 qPrintable(errores));
#endif
    }

    // El programa de verdad, dos veces sobre la misma carpeta de ejecución.
    void unSegundoArranqueEntregaYTerminaSinVentana() {
#ifdef Q_OS_WIN
        // Ahí el punto de encuentro es la ventana de relevo del programa, que pide una pantalla.
        QSKIP("En Windows el relevo va por una ventana, no por un socket en la carpeta de ejecución");
#endif
        const QString lanzador = pruebas::rutaLanzador();
        QVERIFY2(QFileInfo::exists(lanzador), qPrintable(lanzador));
        QTemporaryDir casa;
        const QProcessEnvironment entorno = pruebas::entornoProgramaAislado(casa.path());
        const QString puntoDeEncuentro = QDir(entorno.value(QStringLiteral("XDG_RUNTIME_DIR")))
                                             .filePath(QStringLiteral("nuvra-instancia.sock"));

        QProcess primera;
        primera.setProcessEnvironment(entorno);
        primera.start(lanzador, {});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(puntoDeEncuentro), 30000);

        // Con el medidor de arranque encendido, una ventana que se abriera lo diría.
        QProcessEnvironment conMedidor = entorno;
        conMedidor.insert(QStringLiteral("NUVRA_MEDIR_ARRANQUE"), QStringLiteral("1"));
        QProcess segunda;
        segunda.setProcessEnvironment(conMedidor);
        QElapsedTimer t;
        t.start();
        segunda.start(lanzador, {});
        QVERIFY(segunda.waitForFinished(10000));
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(segunda.exitStatus(), QProcess::NormalExit);
        QCOMPARE(segunda.exitCode(), 0);
        QVERIFY(!segunda.readAllStandardOutput().contains("primer-fotograma"));
        QCOMPARE(primera.state(), QProcess::Running);

        // Si la primera muere sin soltar nada, el siguiente arranque toma el candado.
        primera.kill();
        QVERIFY(primera.waitForFinished(10000));
        QProcess tercera;
        tercera.setProcessEnvironment(conMedidor);
        tercera.start(lanzador, {});
        QVERIFY(tercera.waitForFinished(60000));
        QVERIFY(tercera.readAllStandardOutput().contains("primer-fotograma"));
        QCOMPARE(tercera.exitCode(), 0);
    }
};

NUVRA_PRUEBA(PruebaLanzador)
#include "prueba_lanzador.moc"
