#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/carpetas_app.h"

#include <QTest>

using namespace nuvra;

class PruebaPlataforma : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    void archivoSobreviveYLeeTipado() {
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/p.ini");
        {
            AlmacenPreferenciasArchivo a(ruta);
            a.ponerEntero(QStringLiteral("app.impresora.puerto"), 9101);
            a.ponerBool(QStringLiteral("app.x"), true);
            a.ponerDoble(QStringLiteral("app.m"), 3.5);
            a.ponerTexto(QStringLiteral("app.t"), QStringLiteral("hola, mundo"));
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
        QVERIFY(!b.texto(QStringLiteral("falta")));
        b.quitar(QStringLiteral("app.t"));
        QVERIFY(!AlmacenPreferenciasArchivo(ruta).contiene(QStringLiteral("app.t")));
    }

    // El archivo del proceso leído por adelantado en otro hilo: la primera lectura ve lo
    // guardado, y pedirlo otra vez (en curso o ya con el almacén creado) no hace nada.
    void lecturaPorAdelantadoDelArchivoDelProceso() {
        const QString ruta = CarpetasApp::datos() + QStringLiteral("/preferencias.ini");
        AlmacenPreferenciasArchivo(ruta).ponerTexto(QStringLiteral("app.t"), QStringLiteral("guardado"));
        AlmacenPreferencias::reemplazar(nullptr);
        AlmacenPreferencias::leerArchivoPorAdelantado();
        AlmacenPreferencias::leerArchivoPorAdelantado();
        QCOMPARE(AlmacenPreferencias::actual().texto(QStringLiteral("app.t")), QStringLiteral("guardado"));
        AlmacenPreferencias::leerArchivoPorAdelantado();
        AlmacenPreferencias::actual().ponerTexto(QStringLiteral("app.t"), QStringLiteral("nuevo"));
        QCOMPARE(AlmacenPreferenciasArchivo(ruta).texto(QStringLiteral("app.t")), QStringLiteral("nuevo"));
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

    void entornoGanaYLoInseguroSeDescarta() {
        qputenv("NUVRA_API_URL", "http://api.ejemplo.mx");
        ApiConfig::recargar();
        QCOMPARE(ApiConfig::baseUrl(), ApiConfig::baseUrlPorOmision());
        qputenv("NUVRA_API_URL", "https://api.ejemplo.mx/");
        ApiConfig::recargar();
        QCOMPARE(ApiConfig::baseUrl(), QStringLiteral("https://api.ejemplo.mx"));
        qunsetenv("NUVRA_API_URL");
        ApiConfig::recargar();
    }
};

NUVRA_PRUEBA(PruebaPlataforma)
#include "prueba_plataforma.moc"
