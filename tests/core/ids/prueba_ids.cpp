/*
 * Checks the identifiers of the application: the accepted form of a UUID, the time and order
 * carried by new ones, the device id kept in preferences and the version text. Each test starts
 * from fresh preferences, and prefs_ lets it read or alter what is stored behind the back of
 * IdentidadDispositivo, which holds its id in memory until olvidar is called.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ids/identidad_dispositivo.h"
#include "core/ids/uuid.h"
#include "nuvra/version.h"

#include <QSet>
#include <QTest>

using namespace nuvra;

class PruebaIds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { prefs_ = pruebas::reiniciarEntorno(); }

    void validezDeUuid_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<int>("version");
        QTest::newRow("v7") << "01890a5d-ac96-774b-bcce-b302099a8057" << true << 7;
        // Outer blanks and capitals are accepted, and the version is the first digit of the third
        // group: 474B gives 4.
        QTest::newRow("mayúsculas con blancos") << "  0189A5D0-AC96-474B-BCCE-B302099A8057 " << true << 4;
        QTest::newRow("sin guiones") << "01890a5dac96774bbcceb302099a8057" << false << -1;
        QTest::newRow("con llaves") << "{01890a5d-ac96-774b-bcce-b302099a8057}" << false << -1;
        QTest::newRow("letra fuera de hexadecimal") << "01890a5d-ac96-774b-bcce-b302099a805g" << false << -1;
        QTest::newRow("vacío") << "" << false << -1;
    }
    void validezDeUuid() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(int, version);
        QCOMPARE(esUuidValido(texto), valido);
        // versionUuid gives no value for an invalid text; -1 stands for that in the table.
        QCOMPARE(versionUuid(texto).value_or(-1), version);
    }

    void uuidNuevos() {
        auto reloj = pruebas::instalarRelojFalso();
        const QString v7 = nuevoUuid();
        QCOMPARE(v7.size(), 36);
        QCOMPARE(v7, v7.toLower());
        QCOMPARE(versionUuid(v7), 7);
        QCOMPARE(versionUuid(uuidV4()), 4);
        // Los primeros 48 bits son la hora en milisegundos; la variante es la de RFC 9562.
        const QString hora = QStringLiteral("%1").arg(reloj->ahoraMs(), 12, 16, QLatin1Char('0'));
        // Twelve hexadecimal digits are 48 bits, padded with zeros on the left. The comparison
        // needs the fake clock to stand still between nuevoUuid and this reading.
        QCOMPARE(QString(v7).remove(QLatin1Char('-')).left(12), hora);
        // Position 19 is the first digit of the fourth group (8 + 4 + 4 digits and three hyphens
        // come before it).
        QVERIFY(QStringView(u"89ab").contains(v7.at(19)));
        QSet<QString> vistos;
        for (int i = 0; i < 500; ++i)
            vistos.insert(nuevoUuid());
        QCOMPARE(vistos.size(), 500);
        // Ordenados por momento de creación.
        reloj->avanzarMs(1);
        // One millisecond more raises the leading digits, and at fixed width and in lower case the
        // order of the text is the order of time.
        QVERIFY(nuevoUuid() > v7);
    }

    void idDelDispositivo() {
        const QString id = pruebas::esperar(IdentidadDispositivo::id());
        QCOMPARE(versionUuid(id), 7);
        QCOMPARE(prefs_->texto(QStringLiteral("nuvra.sync.idDispositivo")), id);
        QCOMPARE(pruebas::esperar(IdentidadDispositivo::id()), id);
        // En memoria para el proceso: un cambio por debajo no se ve hasta olvidar.
        prefs_->ponerTexto(QStringLiteral("nuvra.sync.idDispositivo"),
                           QStringLiteral("0189A5D0-AC96-474B-BCCE-B302099A8057"));
        QCOMPARE(pruebas::esperar(IdentidadDispositivo::id()), id);
        IdentidadDispositivo::olvidar();
        // A valid stored id comes back as it was written, capitals included, and does not have to
        // be version 7.
        QCOMPARE(pruebas::esperar(IdentidadDispositivo::id()),
                 QStringLiteral("0189A5D0-AC96-474B-BCCE-B302099A8057"));
    }

    // This needs init to have cleared the id held by the previous test; otherwise the stored text
    // would not be read at all.
    void idGuardadoInvalidoSeReemplaza() {
        prefs_->ponerTexto(QStringLiteral("nuvra.sync.idDispositivo"), QStringLiteral("no-es-un-uuid"));
        const QString id = pruebas::esperar(IdentidadDispositivo::id());
        QVERIFY(esUuidValido(id));
        QCOMPARE(prefs_->texto(QStringLiteral("nuvra.sync.idDispositivo")), id);
    }

    void versionDeLaAplicacion() {
        QCOMPARE(pruebas::esperar(IdentidadDispositivo::versionApp()),
                 QStringLiteral("%1.%2").arg(QLatin1String(version::kVersion)).arg(version::kBuild));
    }

private:
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
};

NUVRA_PRUEBA(PruebaIds)
#include "prueba_ids.moc"
