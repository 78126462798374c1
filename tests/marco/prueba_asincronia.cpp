#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "marco/aplicacion.h"
#include "marco/lanzar.h"
#include "marco/limite_tiempo.h"
#include "marco/segundo_plano.h"

#include <QBackingStore>
#include <QPromise>
#include <QTest>
#include <QWidget>
#include <QThread>
#include <atomic>
#include <memory>
#include <qcoro/qcorotimer.h>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

using namespace nuvra;
using namespace std::chrono_literals;

namespace {
QCoro::Task<int> tardar(std::chrono::milliseconds t, int valor) {
    co_await QCoro::sleepFor(t);
    co_return valor;
}
QCoro::Task<> fallarTras(std::chrono::milliseconds t) {
    co_await QCoro::sleepFor(t);
    throw std::runtime_error("se rompió");
}

#ifdef Q_OS_LINUX
long fallasDePaginaDelHilo() {
    rusage uso{};
    getrusage(RUSAGE_THREAD, &uso);
    return uso.ru_minflt;
}
#endif
} // namespace

class PruebaAsincronia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    void esperarDevuelveYRelanza() {
        QCOMPARE(pruebas::esperar(tardar(5ms, 7)), 7);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, pruebas::esperar(fallarTras(1ms)));
    }

    // El resultado llega movido (un tipo que no se copia pasa) y la excepción del trabajo
    // llega a quien espera.
    void enSegundoPlanoEntregaElResultadoSinCopiarlo() {
        auto trabajo = [] { return std::make_unique<int>(7); };
        auto tarea = enSegundoPlano(std::move(trabajo));
        const std::unique_ptr<int> r = pruebas::esperar(std::move(tarea));
        QVERIFY(r);
        QCOMPARE(*r, 7);
        auto falla = []() -> int { throw std::runtime_error("se rompió"); };
        auto tareaFallida = enSegundoPlano(std::move(falla));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, pruebas::esperar(std::move(tareaFallida)));
    }

    // Lo que sigue a la espera de un trabajo corre desde el ciclo de eventos aunque el trabajo
    // ya haya terminado al llegar a ella (en una máquina ocupada, el hilo de la ventana pierde el
    // procesador justo tras encargarlo): nunca dentro de quien lanzó la corrutina. La excepción
    // guardada llega igual.
    void loQueSigueAUnTrabajoHechoCorreDesdeElCiclo_data() {
        QTest::addColumn<bool>("falla");
        QTest::newRow("terminado") << false;
        QTest::newRow("terminado con excepción") << true;
    }
    void loQueSigueAUnTrabajoHechoCorreDesdeElCiclo() {
        QFETCH(bool, falla);
        QPromise<void> promesa;
        promesa.start();
        if (falla) promesa.setException(std::make_exception_ptr(std::runtime_error("se rompió")));
        promesa.finish();
        bool siguio = false;
        bool fallo = false;
        auto esperarlo = [&](QFuture<void> futuro) -> QCoro::Task<> {
            try {
                auto fin = alTerminar(std::move(futuro));
                co_await std::move(fin);
            } catch (const std::runtime_error&) {
                fallo = true;
            }
            siguio = true;
        };
        lanzar(esperarlo(promesa.future()));
        QVERIFY(!siguio);
        QVERIFY(pruebas::hastaQue([&] { return siguio; }));
        QCOMPARE(fallo, falla);
    }

    // Lo soltado (también lo que no se copia) se destruye en otro hilo, una sola vez, y sacar
    // el valor de una propiedad la deja vacía sin avisar a quien la observa.
    void soltarEnSegundoPlanoDestruyeFueraDelHilo() {
        struct Marca {
            std::shared_ptr<std::atomic<Qt::HANDLE>> hilo;
            std::unique_ptr<int> dato = std::make_unique<int>(1);
            Marca(std::shared_ptr<std::atomic<Qt::HANDLE>> h) : hilo(std::move(h)) {}
            Marca(Marca&&) = default;
            ~Marca() {
                if (dato) hilo->store(QThread::currentThreadId());
            }
        };
        auto hilo = std::make_shared<std::atomic<Qt::HANDLE>>(nullptr);
        QProperty<QList<int>> lista(QList<int>{1, 2, 3});
        int avisos = 0;
        auto vigia = lista.onValueChanged([&] { ++avisos; });
        QList<int> sacada = sacarDePropiedad(lista);
        QVERIFY(lista.value().isEmpty());
        QCOMPARE(avisos, 0);
        QCOMPARE(sacada, (QList<int>{1, 2, 3}));
        soltarEnSegundoPlano(Marca(hilo));
        QVERIFY(pruebas::hastaQue([&] { return hilo->load() != nullptr; }));
        QVERIFY(hilo->load() != QThread::currentThreadId());
    }

    void lanzarEntregaLaExcepcionAlGancho() {
        QList<ErrorCapturado> vistos;
        ponerManejadorErrorPlataforma([&](const ErrorCapturado& e) {
            vistos << e;
            return true;
        });
        lanzar(fallarTras(1ms), QStringLiteral("prueba"));
        QTRY_COMPARE(vistos.size(), 1);
        QCOMPARE(vistos[0].tipo, QStringLiteral("runtime_error"));
        QCOMPARE(vistos[0].texto, QStringLiteral("se rompió"));
        QCOMPARE(vistos[0].pila, QStringLiteral("prueba"));
    }

    void lanzarSinErrorNoAvisa() {
        int avisos = 0;
        ponerManejadorErrorPlataforma([&](const ErrorCapturado&) { return ++avisos, true; });
        bool corrio = false;
        lanzar([](bool* c) -> QCoro::Task<> {
            co_await QCoro::sleepFor(1ms);
            *c = true;
        }(&corrio));
        QTRY_VERIFY(corrio);
        QCOMPARE(avisos, 0);
    }

    // Lo que el arranque deja para después del primer fotograma: sin ventana vigilada corre
    // en el acto; con ella, espera a que se pinte y corre en orden, salvo lo que perdió su
    // contexto; lo que se pide ya pintada corre en el acto.
    void loDiferidoAlPrimerFotogramaCorreTrasPintarseEnOrden() {
        QStringList orden;
        QObject vivo;
        AplicacionNuvra::trasPrimerFotograma(&vivo, [&] { orden << QStringLiteral("sin ventana"); });
        QCOMPARE(orden, QStringList{QStringLiteral("sin ventana")});
        orden.clear();

        QWidget ventana;
        ventana.resize(200, 100);
        AplicacionNuvra::vigilarPrimerFotograma(ventana);
        auto efimero = std::make_unique<QObject>();
        AplicacionNuvra::trasPrimerFotograma(&vivo, [&] { orden << QStringLiteral("uno"); });
        AplicacionNuvra::trasPrimerFotograma(efimero.get(), [&] { orden << QStringLiteral("sin contexto"); });
        AplicacionNuvra::trasPrimerFotograma(&vivo, [&] {
            orden << QStringLiteral("dos");
            AplicacionNuvra::trasPrimerFotograma(&vivo, [&] { orden << QStringLiteral("tres"); });
        });
        efimero.reset();
        QTest::qWait(50);
        QVERIFY(orden.isEmpty());

        ventana.show();
        QTRY_COMPARE(orden,
                     (QStringList{QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")}));
        AplicacionNuvra::trasPrimerFotograma(&vivo, [&] { orden << QStringLiteral("cuatro"); });
        QCOMPARE(orden.last(), QStringLiteral("cuatro"));
    }

    // El búfer de la ventana queda del tamaño de la ventana y con sus páginas pedidas: el
    // dibujo que lo llena entero ya casi no falla en ninguna. Sin búfer propio (una ventana
    // sin mostrar, un widget hijo) no hace nada.
    void elBuferPreparadoNoFallaAlDibujarse() {
        QWidget sinMostrar;
        sinMostrar.resize(300, 300);
        QVERIFY(!AplicacionNuvra::prepararBuferDeVentana(sinMostrar));

        QWidget ventana;
        ventana.resize(600, 600);
        auto* hijo = new QWidget(&ventana);
        hijo->resize(50, 50);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QVERIFY(!AplicacionNuvra::prepararBuferDeVentana(*hijo));
        QCOMPARE(ventana.backingStore()->size(), QSize(600, 600));

        // Un tamaño nuevo que aún no se dibuja: el búfer es el viejo hasta el siguiente dibujo.
        ventana.resize(700, 700);
#ifdef Q_OS_LINUX
        if (!AplicacionNuvra::prepararBuferDeVentana(ventana))
            QSKIP("el núcleo no admite pedir las páginas por adelantado");
        QCOMPARE(ventana.backingStore()->size(), QSize(700, 700));
        const long paginas = 700L * 700L * 4L / 4096L;
        const long antes = fallasDePaginaDelHilo();
        ventana.repaint();
        const long fallas = fallasDePaginaDelHilo() - antes;
        QVERIFY2(fallas < paginas / 10,
                 qPrintable(QStringLiteral("%1 fallas al dibujar %2 páginas").arg(fallas).arg(paginas)));
#else
        QVERIFY(!AplicacionNuvra::prepararBuferDeVentana(ventana));
#endif
    }

    void conLimite() {
        QCOMPARE(pruebas::esperar(nuvra::conLimite(tardar(1ms, 3), 500ms)), 3);
        QVERIFY_THROWS_EXCEPTION(ErrorTiempoAgotado,
                                 pruebas::esperar(nuvra::conLimite(tardar(300ms, 3), 20ms)));
        // Un error dentro del límite pasa tal cual, no como tiempo agotado.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 pruebas::esperar(nuvra::conLimite(fallarTras(1ms), 500ms)));
        QVERIFY_THROWS_EXCEPTION(ErrorTiempoAgotado, pruebas::esperar(nuvra::conLimite(
                                                         [](std::chrono::milliseconds t) -> QCoro::Task<> {
                                                             co_await QCoro::sleepFor(t);
                                                         }(300ms),
                                                         20ms)));
    }
};

NUVRA_PRUEBA(PruebaAsincronia)
#include "prueba_asincronia.moc"
