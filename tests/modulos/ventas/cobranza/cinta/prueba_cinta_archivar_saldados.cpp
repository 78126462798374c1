/*
 * Checks which movements at the start of a tape count as settled: those up to the last point where
 * the running balance, rounded to cents, is zero.
 */
#include "apoyo/prueba.h"
#include "modulos/ventas/cobranza/cinta/cinta_archivar_saldados.h"

#include <QTest>

using namespace nuvra;

class PruebaCintaArchivarSaldados : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void prefijoSaldado_data() {
        QTest::addColumn<QList<double>>("montos");
        QTest::addColumn<int>("saldados");
        // Running balance: 100, 0, 50, 30, 0, 10. The last zero falls on the fifth line, so five
        // are settled.
        QTest::newRow("el último cero manda") << QList<double>{100, -100, 50, -20, -30, 10} << 5;
        QTest::newRow("sin saldar") << QList<double>{100, -60} << 0;
        QTest::newRow("al centavo en cada paso") << QList<double>{0.004, -0.004} << 2;
        QTest::newRow("un cero arriba") << QList<double>{0} << 1;
        QTest::newRow("vacío") << QList<double>{} << 0;
        // 0.005 rounds to 0.01 and taking away 0.01 leaves 0. Rounding only at the end would give
        // -0.005, which goes to -0.01 and settles nothing.
        QTest::newRow("medio centavo se aleja del cero") << QList<double>{0.005, -0.01} << 2;
        QTest::newRow("sumas de reales") << QList<double>{0.1, 0.2, -0.3} << 3;
        QTest::newRow("saldo en contra después") << QList<double>{50, -50, -10} << 2;
    }
    void prefijoSaldado() {
        QFETCH(QList<double>, montos);
        QFETCH(int, saldados);
        QList<QPair<qint64, double>> renglones;
        QList<qint64> esperados;
        // Ids run from 100 in tape order, so the expected result is the first ids, as many as the
        // row says are settled.
        for (int i = 0; i < montos.size(); ++i) {
            renglones.append({100 + i, montos[i]});
            if (i < saldados) esperados << 100 + i;
        }
        QCOMPARE(idsPrefijoSaldadoCinta(renglones), esperados);
    }
};

NUVRA_PRUEBA(PruebaCintaArchivarSaldados)
#include "prueba_cinta_archivar_saldados.moc"
