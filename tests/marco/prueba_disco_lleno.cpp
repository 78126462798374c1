/*
 * Fakes how much disk space is left and checks what a write leaves behind, first for replacing one
 * file and then for the stored preferences. Each scenario begins with a good write, so there is
 * old content to compare against. An EspacioDiscoDePrueba object then limits the space for as long
 * as it lives, which is why it sits in its own block where the test goes on to write normally.
 * Failures come back in two forms: an optional that is empty on success, and a bool from the
 * preferences save.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/plataforma/preferencias_pendientes.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

using namespace nuvra;

namespace {

// Gives a marker text when the file can't be opened, so a missing file never compares equal to an
// empty one.
QByteArray leerArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
}

// Lo nuevo pesa más que cualquier espacio libre de la tabla, menos el de "cabe justo".
const QString kValorLargo = QString(6000, QLatin1Char('n'));

} // namespace

// Un disco casi lleno, con el espacio libre fingido en la escritura: lo que ya estaba en el
// archivo queda entero, quien escribe se entera y el usuario lo lee una vez.
class PruebaDiscoLleno : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so rows don't
    // build on one another.
    void init() { pruebas::reiniciarEntorno(); }

    void reemplazoEnteroONada_data() {
        QTest::addColumn<qint64>("libres");
        QTest::addColumn<bool>("cabe");
        QTest::newRow("nada libre") << qint64(0) << false;
        QTest::newRow("un byte") << qint64(1) << false;
        QTest::newRow("una página") << qint64(4096) << false;
        // The new content is 100000 bytes, so this row and the next sit on both sides of the
        // limit: 99999 must fail and 100000 must pass.
        QTest::newRow("un byte menos") << qint64(99999) << false;
        QTest::newRow("cabe justo") << qint64(100000) << true;
    }
    void reemplazoEnteroONada() {
        QFETCH(qint64, libres);
        QFETCH(bool, cabe);
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/datos.json");
        const QByteArray viejo("[\"lo de antes\"]");
        // An empty optional means success. This write happens before space is limited, so the old
        // content is really on disk.
        QVERIFY(!reemplazarArchivoEntero(ruta, viejo));
        const QByteArray nuevo(100000, 'x');
        std::optional<FalloEscrituraArchivo> fallo;
        {
            EspacioDiscoDePrueba disco(libres);
            fallo = reemplazarArchivoEntero(ruta, nuevo);
        }
        QCOMPARE(fallo.has_value(), !cabe);
        QCOMPARE(leerArchivo(ruta), cabe ? nuevo : viejo);
        // Every failure in this table comes from lack of space, so the flag must say so.
        if (fallo) QVERIFY(fallo->discoLleno);
        // Ningún archivo a medias se queda al lado.
        QCOMPARE(QDir(pruebas::carpetaArchivos()).entryList(QDir::Files), QStringList{QStringLiteral("datos.json")});
    }

    void carpetaQueNoSePuedeCrear() {
        const QString archivo = pruebas::carpetaSinEscritura();
        const auto fallo = reemplazarArchivoEntero(archivo + QStringLiteral("/datos.json"), "y");
        QVERIFY(fallo);
        // A folder that can't be created must not be reported as a full disk.
        QVERIFY(!fallo->discoLleno);
        QVERIFY(probarEscrituraEnCarpeta(archivo + QStringLiteral("/sub")));
        QVERIFY(!probarEscrituraEnCarpeta(pruebas::carpetaArchivos()));
        // The limit lasts until the function ends, so the check that expects a writable folder has
        // to come before it.
        EspacioDiscoDePrueba disco(100);
        const auto lleno = probarEscrituraEnCarpeta(pruebas::carpetaArchivos());
        QVERIFY(lleno && lleno->discoLleno);
    }

    void preferenciasConservanLoGuardado_data() {
        QTest::addColumn<qint64>("libres");
        QTest::newRow("nada libre") << qint64(0);
        QTest::newRow("un byte") << qint64(1);
        QTest::newRow("media página") << qint64(2048);
        QTest::newRow("una página") << qint64(4096);
    }
    void preferenciasConservanLoGuardado() {
        QFETCH(qint64, libres);
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/preferencias.ini");
        QStringList avisos;
        ponerAvisoPreferenciasSinGuardar([&](const QString& t) { avisos << t; });
        AlmacenPreferenciasArchivo a(ruta);
        a.ponerTexto(QStringLiteral("app.impresora"), QStringLiteral("192.168.0.20"));
        a.ponerTexto(QStringLiteral("app.empresa"), QStringLiteral("Abarrotes La Esperanza"));
        QVERIFY(guardarPreferenciasPendientes());
        const QByteArray antes = leerArchivo(ruta);
        {
            EspacioDiscoDePrueba disco(libres);
            // The value has 6000 characters and the roomiest row leaves 4096 bytes, so the save
            // fails in every row.
            a.ponerTexto(QStringLiteral("app.busqueda"), kValorLargo);
            QVERIFY(!guardarPreferenciasPendientes());
            QCOMPARE(leerArchivo(ruta), antes);
            // El guardado fallido no hace fallar al siguiente que escribe: su valor manda en
            // memoria y se vuelve a intentar guardar.
            a.ponerTexto(QStringLiteral("app.otra"), "1");
            QCOMPARE(a.texto(QStringLiteral("app.otra")), QStringLiteral("1"));
            QVERIFY(!guardarPreferenciasPendientes());
            QCOMPARE(leerArchivo(ruta), antes);
            // The notice may arrive through the event loop, hence the wait. Two saves have failed
            // by now, yet one notice is expected.
            QTRY_COMPARE(avisos.size(), 1);
        }
        QCOMPARE(avisos, QStringList{QStringLiteral(u"No se pudieron guardar los ajustes: el disco está lleno.")});
        // A separate QSettings reads the file itself, so values held in memory by the store can't
        // hide a loss.
        QCOMPARE(QSettings(ruta, QSettings::IniFormat).value(QStringLiteral("app.impresora")).toString(),
                 QStringLiteral("192.168.0.20"));
        // Con espacio otra vez el siguiente guardado lleva todo (sin otro aviso), y una racha
        // nueva vuelve a avisar.
        a.ponerTexto(QStringLiteral("app.otra"), QStringLiteral("2"));
        QVERIFY(guardarPreferenciasPendientes());
        QCOMPARE(avisos.size(), 1);
        const QSettings enDisco(ruta, QSettings::IniFormat);
        QCOMPARE(enDisco.value(QStringLiteral("app.busqueda")).toString(), kValorLargo);
        QCOMPARE(enDisco.value(QStringLiteral("app.empresa")).toString(), QStringLiteral("Abarrotes La Esperanza"));
        {
            EspacioDiscoDePrueba disco(libres);
            // Only one character changes, but the file still carries the 6000-character value, so
            // the save is expected to fail even with 4096 bytes free.
            a.ponerTexto(QStringLiteral("app.otra"), QStringLiteral("3"));
            QVERIFY(!guardarPreferenciasPendientes());
        }
        QTRY_COMPARE(avisos.size(), 2);
        // The callback holds a reference to the local list, so it is removed before that list goes
        // away.
        ponerAvisoPreferenciasSinGuardar({});
    }
};

NUVRA_PRUEBA(PruebaDiscoLleno)
#include "prueba_disco_lleno.moc"
