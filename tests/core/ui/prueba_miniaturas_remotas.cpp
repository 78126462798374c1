/*
 * Checks that a failed thumbnail download is reported while its MiniaturasRemotas is alive and
 * that nothing is called once it has been destroyed.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/ui/miniaturas_remotas.h"

#include <QObject>
#include <QTest>
#include <memory>

using namespace nuvra;

class PruebaMiniaturasRemotas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    // Una foto que no llega (puerto cerrado) avisa a su lista; si la lista ya se cerró,
    // la descarga termina sin tocarla.
    void laDescargaQueTerminaTrasCerrarLaListaNoLaToca_data() {
        QTest::addColumn<bool>("cerrarAntes");
        QTest::newRow("lista abierta") << false;
        QTest::newRow("lista cerrada") << true;
    }
    void laDescargaQueTerminaTrasCerrarLaListaNoLaToca() {
        QFETCH(bool, cerrarAntes);
        // The counter is shared with the callback, so it stays valid however long the callback is
        // kept.
        auto fallos = std::make_shared<int>(0);
        auto miniaturas = std::make_unique<MiniaturasRemotas>(
            QStringLiteral("Prueba"),
            [fallos](std::exception_ptr, const QString&, const QString&) { ++*fallos; });
        QObject guardia;
        int llegadas = 0;
        QCOMPARE(miniaturas->pedir(
                     QStringLiteral("http://127.0.0.1:9/foto.png"), QSize(64, 64), QStringLiteral("foto"),
                     &guardia, [&llegadas] { ++llegadas; }, nullptr),
                 MiniaturasRemotas::Estado::cargando);
        if (cerrarAntes) {
            // Destroyed right after the request, with the download still pending. The wait lets
            // the failure arrive, so both zeros mean that it was ignored and not merely late.
            miniaturas.reset();
            QTest::qWait(400);
            QCOMPARE(*fallos, 0);
            QCOMPARE(llegadas, 0);
        } else {
            // Once the failure has been counted, the arrival notice must have run too: it is also
            // called when the photo fails.
            QTRY_COMPARE(*fallos, 1);
            QCOMPARE(llegadas, 1);
        }
    }
};

NUVRA_PRUEBA(PruebaMiniaturasRemotas)
#include "prueba_miniaturas_remotas.moc"
