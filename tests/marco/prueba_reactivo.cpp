/*
 * Checks how callbacks and reactive parts tied to a QProperty follow their owner's lifetime, and
 * when a reactive part is rebuilt. Each run is noted in a local list or counter, which is compared
 * right after a change and again once events have been processed.
 */
#include "apoyo/prueba.h"
#include "marco/reactivo.h"

#include <QTest>

using namespace nuvra;

class PruebaReactivo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void alCambiarMuereConSuDueno() {
        QProperty<int> valor{1};
        QList<int> vistos;
        {
            QObject dueno;
            // The callback does not run for the initial 1, and 3 is set after dueno is gone, so
            // only 2 is recorded.
            alCambiar(&dueno, valor, [&](int v) { vistos << v; });
            valor = 2;
        }
        valor = 3;
        QCOMPARE(vistos, (QList<int>{2}));
    }

    void parteReactivaSeReconstruyeUnaVezPorVuelta() {
        QProperty<int> a{1};
        QProperty<QString> b{QStringLiteral("x")};
        QProperty<bool> usarB{true};
        QObject dueno;
        QStringList construcciones;
        parteReactiva(&dueno, [&] {
            construcciones << QString::number(a.value()) + (usarB.value() ? b.value() : QString());
        });
        QCOMPARE(construcciones, QStringList{"1x"});
        // Dos cambios seguidos: una sola reconstrucción, fuera del setter.
        a = 2;
        b = QStringLiteral("y");
        // Still 1 because rebuilding is deferred; QTRY_COMPARE then processes events and lets it
        // run.
        QCOMPARE(construcciones.size(), 1);
        QTRY_COMPARE(construcciones.size(), 2);
        QCOMPARE(construcciones.last(), QStringLiteral("2y"));
        // Lo que ya no se lee deja de reconstruir.
        usarB = false;
        QTRY_COMPARE(construcciones.size(), 3);
        // The third build read usarB as false and skipped b.value(), so b is no longer a
        // dependency.
        b = QStringLiteral("z");
        QTest::qWait(20);
        QCOMPARE(construcciones.size(), 3);
    }

    void elSetterPuedeDestruirAlQueLoLlamo() {
        QProperty<int> v{0};
        auto* dueno = new QObject;
        int construcciones = 0;
        parteReactiva(dueno, [&] {
            (void)v.value();
            ++construcciones;
        });
        v = 1;
        delete dueno; // La reconstrucción programada no debe correr sobre un objeto muerto.
        QTest::qWait(20);
        QCOMPARE(construcciones, 1);
    }
};

NUVRA_PRUEBA(PruebaReactivo)
#include "prueba_reactivo.moc"
