#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/background/background_sync_lock.h"

#include <QCoreApplication>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaBackgroundSyncLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        prefs_ = reiniciarEntorno();
        reloj_ = instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    }

    void turnoGuardado_data() {
        QTest::addColumn<QString>("guardado"); // vacío: sin turno
        QTest::addColumn<bool>("tomado");
        QTest::newRow("libre") << "" << true;
        QTest::newRow("30 s en el futuro") << "2026-12-15T10:00:30.000" << false;
        QTest::newRow("justo 120 s en el futuro") << "2026-12-15T10:02:00.000" << false;
        QTest::newRow("1 s en el pasado") << "2026-12-15T09:59:59.000" << true;
        QTest::newRow("ilegible") << "mañana" << true;
        QTest::newRow("con microsegundos") << "2026-12-15T10:00:30.123456" << false;
        // El reloj se atrasó una hora después de tomar el turno: ningún turno válido vence
        // a más de 120 s de ahora, así que ese quedó viejo.
        QTest::newRow("reloj atrasado") << "2026-12-15T11:01:00.000" << true;
    }
    void turnoGuardado() {
        QFETCH(QString, guardado);
        QFETCH(bool, tomado);
        if (!guardado.isEmpty()) prefs_->ponerTexto(BackgroundSyncLock::clave, guardado);

        QCOMPARE(esperar(BackgroundSyncLock::intentarAdquirir()), tomado);
        const QString esperado = tomado ? QStringLiteral("2026-12-15T10:02:00.000") : guardado;
        QCOMPARE(prefs_->texto(BackgroundSyncLock::clave), esperado);
    }

    void unTurnoTomadoBloqueaHastaVencerOLiberarse() {
        QVERIFY(esperar(BackgroundSyncLock::intentarAdquirir()));
        reloj_->avanzarMs(119'000);
        QVERIFY(!esperar(BackgroundSyncLock::intentarAdquirir()));
        reloj_->avanzarMs(1'001);
        QVERIFY(esperar(BackgroundSyncLock::intentarAdquirir()));

        esperar(BackgroundSyncLock::liberar());
        QVERIFY(!prefs_->contiene(BackgroundSyncLock::clave));
        // Liberar sin turno no hace nada.
        esperar(BackgroundSyncLock::liberar());
        QVERIFY(esperar(BackgroundSyncLock::intentarAdquirir()));
    }

    // El turno vigente de un proceso que ya no existe (cerrado a la fuerza) no se espera; el de
    // uno vivo, sí.
    void turnoDeOtroProceso_data() {
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<bool>("tomado");
        // Más allá del mayor pid que da el sistema: ningún proceso lo tiene.
        QTest::newRow("proceso que ya no existe") << qint64(4194304 + 12345) << true;
        QTest::newRow("proceso vivo") << QCoreApplication::applicationPid() << false;
    }
    void turnoDeOtroProceso() {
        QFETCH(qint64, pid);
        QFETCH(bool, tomado);
        prefs_->ponerTexto(BackgroundSyncLock::clave, QStringLiteral("2026-12-15T10:01:00.000"));
        prefs_->ponerTexto(BackgroundSyncLock::claveProceso, QString::number(pid));
        QCOMPARE(esperar(BackgroundSyncLock::intentarAdquirir()), tomado);
        QCOMPARE(prefs_->texto(BackgroundSyncLock::claveProceso),
                 QString::number(tomado ? QCoreApplication::applicationPid() : pid));
        esperar(BackgroundSyncLock::liberar());
        QVERIFY(!prefs_->contiene(BackgroundSyncLock::claveProceso));
    }

private:
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<RelojFalso> reloj_;
};

NUVRA_PRUEBA(PruebaBackgroundSyncLock)
#include "prueba_background_sync_lock.moc"
