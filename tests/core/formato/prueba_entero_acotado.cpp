/*
 * Checks the conversion of any double to a bounded integer: halves round away from zero, values
 * out of range stop at the nearest limit, and NaN gives 0 or the value the caller asks for. Each
 * row feeds one double to both the 64-bit and the 32-bit version.
 */
#include "apoyo/prueba.h"
#include "marco/entero_acotado.h"

#include <QTest>
#include <limits>

using namespace nuvra;

class PruebaEnteroAcotado : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deUnDoubleCualquiera_data() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        constexpr qint64 max64 = std::numeric_limits<qint64>::max();
        constexpr qint64 min64 = std::numeric_limits<qint64>::min();
        constexpr qint64 max32 = std::numeric_limits<int>::max();
        constexpr qint64 min32 = std::numeric_limits<int>::min();
        QTest::addColumn<double>("valor");
        QTest::addColumn<qint64>("en64");
        QTest::addColumn<qint64>("en32");
        QTest::newRow("cero") << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("mitad hacia arriba") << 0.5 << qint64(1) << qint64(1);
        QTest::newRow("mitad negativa se aleja del cero") << -2.5 << qint64(-3) << qint64(-3);
        QTest::newRow("casi la mitad") << 1.4999 << qint64(1) << qint64(1);
        QTest::newRow("1e19") << 1e19 << max64 << max32;
        QTest::newRow("-1e19") << -1e19 << min64 << min32;
        QTest::newRow("1e30") << 1e30 << max64 << max32;
        // The 64-bit maximum is 2^63 - 1, which no double can hold; converted to double it becomes
        // 2^63. A "greater than maximum" test done in double would therefore let this value
        // through.
        QTest::newRow("2^63 exacto") << 9223372036854775808.0 << max64 << max32;
        QTest::newRow("-2^63 exacto") << -9223372036854775808.0 << min64 << min32;
        // The largest double below 2^63, which is 2^63 - 1024. It must come out exact in 64 bits,
        // not clamped.
        QTest::newRow("justo bajo 2^63") << 9223372036854774784.0 << qint64(9223372036854774784LL) << max32;
        // Rounds down to 2147483647, which still fits in int.
        QTest::newRow("máximo de int") << 2147483647.4 << qint64(2147483647) << max32;
        QTest::newRow("uno más que int") << 2147483648.0 << qint64(2147483648LL) << max32;
        QTest::newRow("infinito") << inf << max64 << max32;
        QTest::newRow("menos infinito") << -inf << min64 << min32;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << qint64(0) << qint64(0);
    }
    void deUnDoubleCualquiera() {
        QFETCH(double, valor);
        QFETCH(qint64, en64);
        QFETCH(qint64, en32);
        QCOMPARE(enteroAcotado<qint64>(valor), en64);
        // The int result is widened so that both expected columns can be qint64.
        QCOMPARE(qint64(enteroAcotado<int>(valor)), en32);
    }

    void noEsNumeroDaElValorPedido() {
        QCOMPARE(enteroAcotado<int>(std::numeric_limits<double>::quiet_NaN(), 14), 14);
        // The second argument serves NaN only; a readable number ignores it.
        QCOMPARE(enteroAcotado<int>(3.0, 14), 3);
    }
};

NUVRA_PRUEBA(PruebaEnteroAcotado)
#include "prueba_entero_acotado.moc"
