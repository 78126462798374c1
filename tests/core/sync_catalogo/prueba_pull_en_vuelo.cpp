/*
 * Checks that two overlapping requests for the same pull share one download, and that the guard
 * frees itself whether that download succeeds or throws. A timed coroutine stands in for the
 * download and a counter passed by reference records how many times it was started. A separate
 * data table covers the rule that decides whether a result counts as a failed catalogue download.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/offline/pull_en_vuelo.h"

#include <QTest>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

QCoro::Task<bool> tardar(bool resultado, bool fallar) {
    // The pause keeps the first download pending while the second request arrives; without it
    // there would be no overlap to test.
    co_await QCoro::sleepFor(20ms);
    if (fallar) throw std::runtime_error("se cayó");
    co_return resultado;
}

QCoro::Task<std::pair<bool, bool>> dos(PullEnVuelo& guardia, int& llamadas, bool fallar) {
    PullEnVuelo::Iniciar iniciar = [&llamadas, fallar] {
        ++llamadas;
        return tardar(true, fallar);
    };
    // Both requests are made before the first co_await, so the second finds the first still in
    // flight. When the download throws, the exception leaves at the await of a and b is never
    // awaited.
    auto a = guardia.compartir(iniciar);
    auto b = guardia.compartir(iniciar);
    const bool ra = co_await std::move(a);
    const bool rb = co_await std::move(b);
    co_return std::pair{ra, rb};
}

} // namespace

class PruebaPullEnVuelo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { reiniciarEntorno(); }

    void dosLlamadasUnaDescarga() {
        PullEnVuelo guardia;
        int llamadas = 0;
        const auto [a, b] = esperar(dos(guardia, llamadas, false));
        QVERIFY(a && b);
        QCOMPARE(llamadas, 1);
        QVERIFY(!guardia.enVuelo());
    }

    void trasUnaFallaArrancaOtra() {
        PullEnVuelo guardia;
        int llamadas = 0;
        try {
            esperar(dos(guardia, llamadas, true));
            QFAIL("debía fallar");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("se cayó"));
        }
        QCOMPARE(llamadas, 1);
        // A failure must release the guard too, otherwise the next request would join a download
        // that has already ended.
        QVERIFY(!guardia.enVuelo());
        PullEnVuelo::Iniciar otra = [&llamadas] {
            ++llamadas;
            return tardar(false, false);
        };
        // The new download returns false without throwing, so this also proves that the plain
        // result reaches the caller unchanged.
        QVERIFY(!esperar(guardia.compartir(otra)));
        QCOMPARE(llamadas, 2);
    }

    void falloDeDescarga_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("hayError");
        QTest::addColumn<int>("ok"); // -1 sin valor
        QTest::addColumn<bool>("esFallo");
        QTest::newRow("blancos y false") << QStringLiteral("  ") << true << 0 << false;
        QTest::newRow("texto y true") << QStringLiteral("x") << true << 1 << false;
        QTest::newRow("texto y false") << QStringLiteral("x") << true << 0 << true;
        // A missing ok counts like false: non-blank text is a failure unless ok is true.
        QTest::newRow("texto sin ok") << QStringLiteral("x") << true << -1 << true;
        QTest::newRow("sin texto y false") << QString() << false << 0 << false;
    }
    void falloDeDescarga() {
        QFETCH(QString, error);
        QFETCH(bool, hayError);
        QFETCH(int, ok);
        QFETCH(bool, esFallo);
        const std::optional<QString> e = hayError ? std::optional<QString>(error) : std::nullopt;
        // The table column holds an int because it needs three states: -1 becomes nullopt, 0 false
        // and 1 true.
        const std::optional<bool> o = ok < 0 ? std::nullopt : std::optional<bool>(ok == 1);
        QCOMPARE(esFalloDescargaCatalogo(e, o), esFallo);
    }
};

NUVRA_PRUEBA(PruebaPullEnVuelo)
#include "prueba_pull_en_vuelo.moc"
