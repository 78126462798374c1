#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/network/idempotency_key.h"

#include <QRegularExpression>
#include <QTest>

using namespace nuvra;

namespace {
bool esSeparador(QChar c) {
    return QStringView(u"-._:").contains(c);
}
} // namespace

class PruebaIdempotencyKey : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    void limpiezaDeSegmentos_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("semilla");
        QTest::addColumn<QString>("base");
        QTest::newRow("simple") << "venta.crear"
                                << ""
                                << "venta.crear";
        QTest::newRow("operación vacía") << ""
                                         << ""
                                         << "operacion";
        QTest::newRow("solo símbolos") << "%%% ¿?"
                                       << ""
                                       << "operacion";
        QTest::newRow("espacios y acentos") << "  Cobro   de  señá "
                                            << ""
                                            << "Cobro-de-sena";
        QTest::newRow("semilla en blanco") << "abono"
                                           << "   "
                                           << "abono";
        QTest::newRow("semilla de separadores") << "abono"
                                                << "-._:"
                                                << "abono";
        QTest::newRow("con semilla") << "abono"
                                     << "venta 15"
                                     << "abono-venta-15";
        QTest::newRow("separadores en los bordes") << "--abono.."
                                                   << "::x::"
                                                   << "abono-x";
        QTest::newRow("rayas seguidas") << "a/b\\c--d"
                                        << ""
                                        << "a-b-c-d";
        QTest::newRow("conserva punto, guion bajo y dos puntos") << "caja:corte_1.0"
                                                                 << ""
                                                                 << "caja:corte_1.0";
    }
    void limpiezaDeSegmentos() {
        QFETCH(QString, operacion);
        QFETCH(QString, semilla);
        QFETCH(QString, base);
        auto reloj = pruebas::instalarRelojFalso();
        const QString sufijo = QStringLiteral("-%1").arg(reloj->ahoraMs() * 1000);
        QCOMPARE(crearIdempotencyKeySeguro(operacion, semilla), base + sufijo);
    }

    void semillaLargaSeCortaSinDejarSeparador() {
        pruebas::instalarRelojFalso();
        const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9._:-]{1,128}$"));
        // Con distintos desfases el corte cae alguna vez justo sobre un separador.
        for (int desfase = 0; desfase < 4; ++desfase) {
            QString semilla = QString(desfase, QLatin1Char('x'));
            while (semilla.size() < 300)
                semilla += QStringLiteral("a-.");
            const QString clave = crearIdempotencyKeySeguro(QStringLiteral("inventario.ajuste"), semilla);
            QVERIFY2(clave.size() <= 128, qPrintable(clave));
            QVERIFY(forma.match(clave).hasMatch());
            const int guion = static_cast<int>(clave.lastIndexOf(QLatin1Char('-')));
            QVERIFY(!esSeparador(clave.at(guion - 1)));
            QVERIFY(clave.startsWith(QLatin1String("inventario.ajuste-x")) ||
                    clave.startsWith(QLatin1String("inventario.ajuste-a")));
        }
    }

    void laHoraVaEnMicrosegundos() {
        auto reloj = pruebas::instalarRelojFalso();
        const QString a = crearIdempotencyKeySeguro(QStringLiteral("abono"), QStringLiteral("7"));
        QCOMPARE(crearIdempotencyKeySeguro(QStringLiteral("abono"), QStringLiteral("7")), a);
        reloj->avanzarMs(1);
        QVERIFY(crearIdempotencyKeySeguro(QStringLiteral("abono"), QStringLiteral("7")) != a);

        Reloj::reemplazar(nullptr);
        const QString real = crearIdempotencyKeySeguro(QStringLiteral("abono"));
        const qint64 us = real.section(QLatin1Char('-'), -1).toLongLong();
        QVERIFY(qAbs(us / 1000 - QDateTime::currentMSecsSinceEpoch()) < 5000);
    }
};

NUVRA_PRUEBA(PruebaIdempotencyKey)
#include "prueba_idempotency_key.moc"
