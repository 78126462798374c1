#include "apoyo/prueba.h"

#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>
#include <array>
#include <atomic>
#include <thread>

namespace {

std::atomic<int> destruidosEnteros{0};
std::atomic<int> destruidosDanados{0};

// Un objeto de hilo que, al destruirse, mira si su memoria sigue siendo la que llenó.
struct Testigo {
    static constexpr int kMarca = 0x5a17c0de;
    std::array<int, 512> datos{};
    Testigo() { datos.fill(kMarca); }
    ~Testigo() {
        bool entero = true;
        for (int d : datos)
            entero = entero && d == kMarca;
        (entero ? destruidosEnteros : destruidosDanados)++;
        datos.fill(0);
    }
};

int usarTestigo() {
    thread_local Testigo t;
    return t.datos[7];
}

} // namespace

class PruebaVariablesDeHilo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Al terminar un hilo de trabajo, sus variables de hilo se destruyen sobre su propia memoria,
    // también las de Qt (QRegularExpression guarda así su pila): escribir en memoria ya suelta
    // corrompía el montículo y el programa caía más tarde, en cualquier parte.
    void seDestruyenEnterasAlTerminarElHilo() {
        destruidosEnteros = 0;
        destruidosDanados = 0;
        constexpr int kHilos = 12;
        std::atomic<int> leidos{0};
        std::atomic<int> coincidencias{0};
        for (int i = 0; i < kHilos; ++i) {
            std::thread hilo([&] {
                if (usarTestigo() == Testigo::kMarca) ++leidos;
                const QRegularExpression r(QStringLiteral("a+b"));
                for (int k = 0; k < 20; ++k)
                    coincidencias += r.match(QStringLiteral("xxaaab")).hasMatch() ? 1 : 0;
            });
            hilo.join();
        }
        QCOMPARE(leidos.load(), kHilos);
        QCOMPARE(coincidencias.load(), kHilos * 20);
        QCOMPARE(destruidosDanados.load(), 0);
        QCOMPARE(destruidosEnteros.load(), kHilos);

        // Y en los de un grupo de Qt, que terminan al destruirse el grupo.
        {
            QThreadPool grupo;
            grupo.setMaxThreadCount(4);
            for (int i = 0; i < 16; ++i)
                grupo.start([] { usarTestigo(); });
        }
        QCOMPARE(destruidosDanados.load(), 0);
        QVERIFY(destruidosEnteros.load() > kHilos);
    }
};

NUVRA_PRUEBA(PruebaVariablesDeHilo)
#include "prueba_variables_de_hilo.moc"
