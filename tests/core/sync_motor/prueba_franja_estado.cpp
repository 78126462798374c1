#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/franja_estado/offline_status_banner.h"
#include "core/offline/sync_engine.h"
#include "marco/registro.h"

#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaFranjaEstado : public QObject {
    Q_OBJECT

    ConnectivityService& c() { return buscar<ConnectivityService>(); }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        Registro::instancia().crear<ConnectivityService>();
        Registro::instancia().crear<SyncEngine>();
    }

    void filaSegunEstado_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("pendientes");
        QTest::addColumn<bool>("exito");
        QTest::addColumn<bool>("errorReciente");
        QTest::addColumn<QString>("ultimoError");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QColor>("color");
        const auto idle = int(OfflineSyncEstado::idle);
        const auto sinc = int(OfflineSyncEstado::sincronizando);
        const auto err = int(OfflineSyncEstado::error);
        QTest::newRow("nada que decir") << true << idle << 0 << false << false << "" << "" << "" << QColor();
        QTest::newRow("sin red con pendientes") << false << idle << 3 << false << false << ""
                                                << "Sin internet — modo offline (3 pendientes)" << "Sin red"
                                                << OfflineStatusColors::sinConexion;
        QTest::newRow("sin red sin pendientes") << false << sinc << 0 << false << false << ""
                                                << "Sin internet — modo offline" << "Sin red"
                                                << OfflineStatusColors::sinConexion;
        QTest::newRow("sincronizando") << true << sinc << 2 << false << true << "x" << "Sincronizando…"
                                       << "Sincronizar" << OfflineStatusColors::sincronizando;
        QTest::newRow("error con pendientes") << true << err << 2 << false << true << "HTTP 500"
                                              << "Error al sincronizar (2). HTTP 500" << "Sincronizar"
                                              << OfflineStatusColors::error;
        QTest::newRow("error pasado el destello") << true << err << 2 << false << false << "HTTP 500"
                                                  << "2 pendiente(s) de subir" << "Sincronizar"
                                                  << OfflineStatusColors::pendientes;
        QTest::newRow("al día") << true << idle << 0 << true << false << "" << "Datos al día" << "Sincronizar"
                                << OfflineStatusColors::alDia;
    }
    void filaSegunEstado() {
        QFETCH(bool, online);
        QFETCH(int, estado);
        QFETCH(int, pendientes);
        QFETCH(bool, exito);
        QFETCH(bool, errorReciente);
        QFETCH(QString, ultimoError);
        QFETCH(QString, texto);
        QFETCH(QString, boton);
        QFETCH(QColor, color);
        QWidget pagina;
        OfflineStatusBanner franja(&pagina);
        c().online = online;
        c().estado = static_cast<OfflineSyncEstado>(estado);
        c().pendientes = pendientes;
        c().exitoReciente = exito;
        c().errorReciente = errorReciente;
        c().ultimoError = ultimoError;
        // La franja se redibujó sola con cada cambio.
        QCOMPARE(franja.fila().visible, !texto.isEmpty());
        QCOMPARE(offlineStatusBannerVisible(), !texto.isEmpty());
        QCOMPARE(franja.fila().texto, texto);
        QCOMPARE(franja.fila().boton, boton);
        if (color.isValid()) QCOMPARE(franja.fila().color, color);
        QCOMPARE(!franja.isHidden(), !texto.isEmpty());
    }

    void sinMotorNoHayBoton() {
        Registro::instancia().quitar<SyncEngine>({}, true);
        c().online = false;
        QCOMPARE(filaFranjaOffline().boton, QString());
        QVERIFY(filaFranjaOffline().visible);
    }

    void sinRedNoSincroniza() {
        c().online = false;
        c().pendientes = 1;
        QWidget pagina;
        OfflineStatusBanner franja(&pagina);
        auto* boton = franja.findChild<QPushButton*>(QStringLiteral("botonFranja"));
        QVERIFY(boton);
        QCOMPARE(boton->text(), QStringLiteral("Sin red"));
        boton->click();
        QVERIFY(!buscar<SyncEngine>().enCurso());
        QCOMPARE(c().estado.value(), OfflineSyncEstado::idle);
    }

    void sinConectividadNoHayFranja() {
        Registro::instancia().quitar<ConnectivityService>();
        QVERIFY(!filaFranjaOffline().visible);
        QVERIFY(!offlineStatusBannerVisible());
        QVERIFY(!OfflineStatusColors::fondoAppBarSegunEstado());
        QCOMPARE(OfflineStatusColors::colorIconoSync(), OfflineStatusColors::alDia);
    }
};

NUVRA_PRUEBA(PruebaFranjaEstado)
#include "prueba_franja_estado.moc"
