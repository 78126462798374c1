#include "apoyo/prueba.h"
#include "marco/repartir.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace nuvra;

class PruebaRepartir : public QObject {
    Q_OBJECT

private slots:
    // Varios repartos seguidos con el mismo equipo, de todos los tamaños, unos pegados y otros
    // tras una pausa más larga que la espera despierta de los ayudantes: cada bloque corre una
    // vez, y los ayudantes de verdad ayudan.
    void cadaBloqueUnaVezEnCadaReparto() {
        QThreadPool grupo;
        grupo.setMaxThreadCount(4);
        EquipoDeHilos equipo(grupo, 4);
        std::atomic<int> deOtros{0};
        const Qt::HANDLE propio = QThread::currentThreadId();
        for (const int bloques : {0, 1, 7, 1000, 3, 5000, 2}) {
            for (const bool pausa : {false, true}) {
                if (pausa) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::vector<std::atomic<int>> vistos(size_t(std::max(bloques, 1)));
                equipo.repartir(bloques, [&](qsizetype b) {
                    vistos[size_t(b)].fetch_add(1);
                    if (QThread::currentThreadId() != propio) deOtros.fetch_add(1);
                    // Un poco de trabajo, para que los ayudantes alcancen a tomar bloques.
                    volatile int x = 0;
                    for (int k = 0; k < 2000; ++k)
                        x = x + k;
                });
                for (int b = 0; b < bloques; ++b)
                    QCOMPARE(vistos[size_t(b)].load(), 1);
            }
        }
        QVERIFY(deOtros.load() > 0);
    }

    // La primera excepción de un bloque llega a quien reparte; el equipo sirve para el siguiente.
    void laExcepcionLlegaYElEquipoSigue() {
        QThreadPool grupo;
        grupo.setMaxThreadCount(3);
        EquipoDeHilos equipo(grupo, 3);
        std::atomic<int> corridos{0};
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, equipo.repartir(500, [&](qsizetype b) {
            corridos.fetch_add(1);
            if (b == 3) throw std::runtime_error("bloque roto");
        }));
        QVERIFY(corridos.load() <= 500);
        std::vector<std::atomic<int>> vistos(300);
        equipo.repartir(300, [&](qsizetype b) { vistos[size_t(b)].fetch_add(1); });
        for (const auto& v : vistos)
            QCOMPARE(v.load(), 1);
    }

    // Sin un hilo libre en el grupo no hay ayudantes: todo corre en quien reparte, sin esperar a
    // que el grupo se desocupe.
    void sinHilosLibresTodoCorreEnQuienLlama() {
        QThreadPool grupo;
        grupo.setMaxThreadCount(1);
        QSemaphore ocupado, soltar;
        grupo.start([&] {
            ocupado.release();
            soltar.acquire();
        });
        ocupado.acquire();
        std::vector<Qt::HANDLE> hilos(64);
        repartirEnBloques(grupo, 64, 4, [&](qsizetype b) { hilos[size_t(b)] = QThread::currentThreadId(); });
        for (Qt::HANDLE h : hilos)
            QCOMPARE(h, QThread::currentThreadId());
        soltar.release();
        grupo.waitForDone();
    }
};

NUVRA_PRUEBA(PruebaRepartir)
#include "prueba_repartir.moc"
