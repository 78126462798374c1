/*
 * Covers the Niimbot label printer without any hardware: the roll catalogue, the stored
 * preferences, the conversion of RGBA pixels to rows of bits and the clean-up on disconnecting.
 * The preference tests write raw values into the in-memory store and read them through
 * NiimbotPreferencias, so they also fix the stored keys. The disconnection test fills in the state
 * of the service by hand and looks at what desconectar leaves behind.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/impresion/niimbot/niimbot_catalogo_rollos.h"
#include "core/impresion/niimbot/niimbot_preferencias.h"
#include "core/impresion/niimbot/niimbot_protocolo.h"
#include "core/impresion/niimbot/niimbot_service.h"
#include "marco/json/json.h"

#include <QTest>
#include <stdexcept>

using namespace nuvra;

namespace {

// Repeats one RGBA pixel, four bytes each, so the result is 4 × cuantos bytes long. The values are
// given from 0 to 255 and pass through char, which keeps the bit pattern.
QByteArray pixeles(int cuantos, int r, int g, int b, int a) {
    QByteArray d;
    for (int i = 0; i < cuantos; ++i)
        d.append(char(r)).append(char(g)).append(char(b)).append(char(a));
    return d;
}

} // namespace

class PruebaNiimbot : public QObject {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

private Q_SLOTS:
    void init() { prefs_ = pruebas::reiniciarEntorno(); }

    void rollos() {
        const RolloNiimbot catalogo = rolloNiimbotPorOmision();
        // The code is trimmed before the search. With no associated rolls, the answer comes from
        // the catalogue.
        QCOMPARE(buscarRolloNiimbot(QStringLiteral(" 6972842743787 "), {}), catalogo);
        QCOMPARE(catalogo.medidaTexto(), QStringLiteral("12.5 x 74 + 35 mm"));
        const RolloNiimbot propio{QStringLiteral("Liso"), 12, 40, 0, std::nullopt};
        // A roll with tail 0 leaves out the "+" part of its measure.
        QCOMPARE(propio.medidaTexto(), QStringLiteral("12 x 40 mm"));
        // An associated roll wins over the catalogue entry with the same code.
        QCOMPARE(buscarRolloNiimbot(QStringLiteral("6972842743787"), {{QStringLiteral("6972842743787"), propio}}),
                 propio);
        QVERIFY(!buscarRolloNiimbot(QStringLiteral("  "), {}));
        QVERIFY(!buscarRolloNiimbot(QStringLiteral("123"), {}));

        RolloNiimbot otro = catalogo;
        // The number of labels is outside equality, and so it must be outside the hash too: equal
        // rolls with different hashes would get lost in a QHash or QSet.
        otro.etiquetas = 10;
        QCOMPARE(otro, catalogo);
        QCOMPARE(qHash(otro), qHash(catalogo));

        const RolloNiimbot leido = RolloNiimbot::fromJson(*json::parsear(QStringLiteral(R"({"anchoMm":15})")));
        // What the JSON does not bring takes a default: length 74, tail 0 and an empty name.
        QCOMPARE(leido, (RolloNiimbot{QString(), 15, 74, 0, std::nullopt}));
        QVERIFY(!json::tiene(leido.toJson(), "etiquetas"));
        // Compared on its own because == on rolls would not notice a wrong number of labels.
        QCOMPARE(RolloNiimbot::fromJson(catalogo.toJson()).etiquetas, std::optional<int>(65));
    }

    void preferencias_data() {
        QTest::addColumn<QVariant>("densidad");
        QTest::addColumn<QVariant>("desfase");
        QTest::addColumn<int>("densidadLeida");
        QTest::addColumn<double>("desfaseLeido");
        // Values out of range are brought to the nearest limit on reading: density 7 becomes 3,
        // and an offset of -12.5 mm becomes -10.
        QTest::newRow("arriba") << QVariant(7) << QVariant(-12.5) << 3 << -10.0;
        QTest::newRow("abajo") << QVariant(0) << QVariant(11.0) << 1 << 10.0;
        QTest::newRow("dentro") << QVariant(2) << QVariant(1.5) << 2 << 1.5;
        QTest::newRow("sin valor") << QVariant() << QVariant() << 2 << 0.0;
    }
    void preferencias() {
        QFETCH(QVariant, densidad);
        QFETCH(QVariant, desfase);
        QFETCH(int, densidadLeida);
        QFETCH(double, desfaseLeido);
        // An invalid QVariant means that the key is not written, which is how the "sin valor" row
        // reaches the defaults.
        if (densidad.isValid()) prefs_->escribir(QStringLiteral("niimbot_densidad"), densidad);
        if (desfase.isValid()) prefs_->escribir(QStringLiteral("niimbot_desfase_mm"), desfase);
        QCOMPARE(pruebas::esperar(NiimbotPreferencias::densidad()), densidadLeida);
        QCOMPARE(pruebas::esperar(NiimbotPreferencias::desfaseMm()), desfaseLeido);
        QCOMPARE(pruebas::esperar(NiimbotPreferencias::colaPrimero()), false);
    }

    void rollosGuardados() {
        // Broken JSON, and valid JSON that is not an object, count as nothing stored and do not
        // throw.
        prefs_->ponerTexto(QStringLiteral("niimbot_rollos_asociados"), QStringLiteral("{roto"));
        prefs_->ponerTexto(QStringLiteral("niimbot_rollo_manual"), QStringLiteral("[1]"));
        QVERIFY(pruebas::esperar(NiimbotPreferencias::rollosAsociados()).isEmpty());
        QVERIFY(!pruebas::esperar(NiimbotPreferencias::rolloManual()));

        const RolloNiimbot a{QStringLiteral("A"), 12, 30, 0, std::nullopt};
        const RolloNiimbot b{QStringLiteral("B"), 14, 50, 20, 100};
        pruebas::esperar(NiimbotPreferencias::asociarRollo(QStringLiteral("111"), a));
        pruebas::esperar(NiimbotPreferencias::asociarRollo(QStringLiteral("222"), a));
        // Associating the same code again replaces its roll, so two entries remain and "111" now
        // has b.
        pruebas::esperar(NiimbotPreferencias::asociarRollo(QStringLiteral("111"), b));
        const auto mapa = pruebas::esperar(NiimbotPreferencias::rollosAsociados());
        QCOMPARE(mapa.size(), 2);
        QCOMPARE(mapa.value(QStringLiteral("111")), b);
        QCOMPARE(mapa.value(QStringLiteral("111")).etiquetas, std::optional<int>(100));

        prefs_->ponerTexto(QStringLiteral("niimbot_rollo_manual"), json::aTexto(b.toJson()));
        QCOMPARE(pruebas::esperar(NiimbotPreferencias::rolloManual()), std::optional<RolloNiimbot>(b));
    }

    void bitmap_data() {
        QTest::addColumn<QByteArray>("pixel");
        QTest::addColumn<bool>("negro");
        // A pixel prints when it is dark and opaque enough: grey 128 does, luminance 160 already
        // does not, and black with alpha 127 stays white.
        QTest::newRow("gris 128") << pixeles(1, 128, 128, 128, 255) << true;
        QTest::newRow("gris 200") << pixeles(1, 200, 200, 200, 255) << false;
        QTest::newRow("alfa 127") << pixeles(1, 0, 0, 0, 127) << false;
        QTest::newRow("luminancia 160") << pixeles(1, 160, 160, 160, 255) << false;
    }
    void bitmap() {
        QFETCH(QByteArray, pixel);
        QFETCH(bool, negro);
        // Dos renglones blancos; el pixel de prueba en las columnas 0 y 9 del segundo.
        QByteArray rgba = pixeles(96 * 2, 255, 255, 255, 255) + QByteArray(40, '\0');
        rgba.replace(4 * 96, 4, pixel);
        rgba.replace(4 * (96 + 9), 4, pixel);
        const NiimbotBitmap b = NiimbotBitmap::desdeRgba(2, rgba);
        QCOMPARE(b.ancho, 96);
        QCOMPARE(b.alto, 2);
        QCOMPARE(b.filas.size(), 2);
        QCOMPARE(b.filas[0], QByteArray(12, '\0'));
        QByteArray esperada(12, '\0');
        if (negro) {
            // Each row packs 96 columns into 12 bytes with the leftmost column in the highest bit.
            // Column 0 is 0x80 of byte 0; column 9 is the second bit of byte 1, 0x40.
            esperada[0] = char(0x80);
            esperada[1] = char(0x40);
        }
        QCOMPARE(b.filas[1], esperada);
    }

    void bitmapInvalido() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, NiimbotBitmap::desdeRgba(0, QByteArray()));
        try {
            // One byte short of the 96 × 2 × 4 = 768 that two rows need.
            NiimbotBitmap::desdeRgba(2, QByteArray(767, '\0'));
            QFAIL("debía fallar");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral(u"Imagen RGBA inválida (96 x 2)"));
        }
    }

    void desconectar() {
        NiimbotService s;
        s.impresora = NiimbotImpresoraEncontrada{QStringLiteral("AA"), QStringLiteral("D110")};
        s.rfid = NiimbotRfid{QStringLiteral("6972842743787")};
        s.bateria = 3;
        auto espera = std::make_shared<NiimbotEspera>();
        auto hecha = std::make_shared<NiimbotEspera>();
        // This wait is already answered before the disconnection, so it must keep its packet and
        // receive no error; the other one is still open and has to be ended with one.
        hecha->cumplir(NiimbotPaquete{1, QByteArray("x")});
        s.pendientes.insert(0x1a, espera);
        s.pendientes.insert(0x1b, hecha);
        pruebas::esperar(s.desconectar());
        QVERIFY(!s.impresora.value());
        QVERIFY(!s.rfid.value());
        QVERIFY(!s.bateria.value());
        QVERIFY(s.pendientes.isEmpty());
        QVERIFY(espera->completada());
        try {
            // rethrow_exception never returns, so no QFAIL is needed after it. An error of another
            // type would leave the test as an unhandled exception.
            std::rethrow_exception(espera->fallo());
        } catch (const NiimbotError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral(u"Se perdió la conexión con la impresora."));
        }
        QVERIFY(!hecha->fallo());
    }
};

NUVRA_PRUEBA(PruebaNiimbot)
#include "prueba_niimbot.moc"
