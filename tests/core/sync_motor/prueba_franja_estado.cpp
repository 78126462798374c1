/*
 * Verifies which single message the status banner shows when connectivity, synchronisation,
 * program updates and the local database compete for it. The tests write to the fields of the
 * registered services and then read the resulting row, either from a live banner or straight from
 * filaFranjaOffline(). With a live banner, most cases change the state after building it, so they
 * also prove that it follows changes by itself. The last cases take services away or leave the
 * database closed to check the fallbacks.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/franja_estado/offline_status_banner.h"
#include "core/offline/offline_db.h"
#include "core/offline/sync_engine.h"
#include "core/update/app_update_service.h"
#include "marco/registro.h"

#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace Qt::StringLiterals;

class PruebaFranjaEstado : public QObject {
    Q_OBJECT

    ConnectivityService& c() { return buscar<ConnectivityService>(); }

private Q_SLOTS:
    // Each test starts from a fresh environment with connectivity and the sync engine registered.
    // The tests that need one of them absent remove it themselves.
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
        // The invalid QColor means that the colour is not compared in this row, since a hidden
        // banner has no meaningful one.
        QTest::newRow("nada que decir") << true << idle << 0 << false << false << "" << "" << "" << QColor();
        QTest::newRow("sin red con pendientes") << false << idle << 3 << false << false << ""
                                                << "Sin internet — modo offline (3 pendientes)" << "Sin red"
                                                << OfflineStatusColors::sinConexion;
        // Being offline wins over a sync in progress, and with nothing pending the count in
        // brackets disappears.
        QTest::newRow("sin red sin pendientes") << false << sinc << 0 << false << false << ""
                                                << "Sin internet — modo offline" << "Sin red"
                                                << OfflineStatusColors::sinConexion;
        // A running sync hides the recent error and its text, even though both are set.
        QTest::newRow("sincronizando") << true << sinc << 2 << false << true << "x" << "Sincronizando…"
                                       << "Sincronizar" << OfflineStatusColors::sincronizando;
        QTest::newRow("error con pendientes") << true << err << 2 << false << true << "HTTP 500"
                                              << "Error al sincronizar (2). HTTP 500" << "Sincronizar"
                                              << OfflineStatusColors::error;
        // The state is still error, but errorReciente has gone back to false. The error text then
        // gives way to the plain pending count and its colour.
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
        // The page is declared before the banner so that it is destroyed after it. In the reverse
        // order the parent would try to delete a child that lives on the stack.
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
        // The free function must agree with the banner's own row, because both describe the same
        // state.
        QCOMPARE(offlineStatusBannerVisible(), !texto.isEmpty());
        QCOMPARE(franja.fila().texto, texto);
        QCOMPARE(franja.fila().boton, boton);
        if (color.isValid()) QCOMPARE(franja.fila().color, color);
        // The page is never shown, so isVisible() would be false in every row. isHidden() reflects
        // only whether the banner itself was hidden.
        QCOMPARE(!franja.isHidden(), !texto.isEmpty());
    }

    // Las filas en conflicto no se suben solas: la franja las cuenta aparte.
    void conflictosAparte_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("pendientes");
        QTest::addColumn<int>("conflictos");
        QTest::addColumn<QString>("texto");
        // pendientes includes the conflicts, so the text subtracts them: 5 pending with 2 in
        // conflict gives 3 to upload and 2 in conflict.
        QTest::newRow("pendientes y conflictos") << true << 5 << 2 << u"3 pendiente(s) de subir · 2 en conflicto"_s;
        // 2 - 2 leaves nothing to upload, so that part is omitted instead of showing a zero.
        QTest::newRow("solo conflictos") << true << 2 << 2 << u"2 en conflicto"_s;
        QTest::newRow("sin red") << false << 4 << 1 << u"Sin internet — modo offline (3 pendientes) · 1 en conflicto"_s;
        // 1 - 1 removes the count in brackets, but the conflict is still announced while offline.
        QTest::newRow("sin red, solo conflictos") << false << 1 << 1 << u"Sin internet — modo offline · 1 en conflicto"_s;
    }
    void conflictosAparte() {
        QFETCH(bool, online);
        QFETCH(int, pendientes);
        QFETCH(int, conflictos);
        QFETCH(QString, texto);
        QWidget pagina;
        OfflineStatusBanner franja(&pagina);
        c().online = online;
        c().pendientes = pendientes;
        // Un pendiente que pasa a conflicto no cambia `pendientes`: la franja se redibuja igual.
        c().conflictos = conflictos;
        QCOMPARE(franja.fila().texto, texto);
        QVERIFY(!franja.isHidden());
    }

    // La actualización del programa decide antes que la sincronización, salvo sin red.
    void filaDeActualizacion_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("actualizacion"); // p=predescargando, l=lista, h=hay, c=comprobando, e=error
        // A fraction from 0 to 1, not a percentage.
        QTest::addColumn<double>("progreso");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("barra");
        const auto idle = int(OfflineSyncEstado::idle);
        const auto sinc = int(OfflineSyncEstado::sincronizando);
        const QColor teal = OfflineStatusColors::actualizacion;
        // 0.424 is shown as 42%. A download in progress is announced even with the network marked
        // as down.
        QTest::newRow("predescarga gana sin red") << false << idle << "p" << 0.424 << ""
                                                  << "Predescargando actualización… 42%" << "" << teal << true;
        // At zero progress the percentage is left out of the text, but the bar is still visible.
        // The running sync does not displace this message.
        QTest::newRow("predescarga sin avance") << true << sinc << "p" << 0.0 << ""
                                                << "Predescargando actualización…" << "" << teal << true;
        QTest::newRow("error visible") << true << idle << "e" << 0.0 << "" << "Servidor caído" << "Reintentar"
                                       << OfflineStatusColors::error << false;
        // A sync in progress takes precedence over the update error, which is shown only in the
        // idle row above.
        QTest::newRow("error mientras sincroniza") << true << sinc << "e" << 0.0 << "" << "Sincronizando…"
                                                   << "Sincronizar" << OfflineStatusColors::sincronizando << false;
        // Both flags are set: the finished download wins over the plain notice of a new version,
        // so there is no button.
        QTest::newRow("lista") << true << idle << "lh" << 1.0 << "2.0.0" << "Predescarga lista — actualizando la app…"
                               << "" << teal << true;
        // The same two flags without network: the offline message replaces the update one and the
        // bar goes away.
        QTest::newRow("lista sin red") << false << idle << "lh" << 1.0 << "2.0.0" << "Sin internet — modo offline"
                                       << "Sin red" << OfflineStatusColors::sinConexion << false;
        // Checking for an update is also announced while offline, unlike a version that is ready
        // or merely available.
        QTest::newRow("comprobando") << false << idle << "c" << 0.0 << "" << "Buscando actualización…" << ""
                                     << teal << false;
        // The version is trimmed before it enters the text, and the notice outranks the running
        // sync.
        QTest::newRow("nueva versión") << true << sinc << "h" << 0.0 << " 2.1.0 " << "Nueva versión disponible: 2.1.0"
                                       << "Actualizar" << teal << false;
        QTest::newRow("nueva sin nombre") << true << idle << "h" << 0.0 << "" << "Hay una nueva versión disponible"
                                          << "Actualizar" << teal << false;
        QTest::newRow("nueva sin red") << false << idle << "h" << 0.0 << "2.1.0" << "Sin internet — modo offline"
                                       << "Sin red" << OfflineStatusColors::sinConexion << false;
    }
    void filaDeActualizacion() {
        QFETCH(bool, online);
        QFETCH(int, estado);
        QFETCH(QString, actualizacion);
        QFETCH(double, progreso);
        QFETCH(QString, version);
        QFETCH(QString, texto);
        QFETCH(QString, boton);
        QFETCH(QColor, color);
        QFETCH(bool, barra);
        // Created before the banner, so the service already exists when the banner is built.
        auto& u = Registro::instancia().crear<AppUpdateService>();
        QWidget pagina;
        OfflineStatusBanner franja(&pagina);
        c().online = online;
        c().estado = static_cast<OfflineSyncEstado>(estado);
        // Each letter sets one flag, so a row can combine several: "lh" means downloaded and
        // available at once.
        u.predescargando = actualizacion.contains(u'p');
        u.predescargaLista = actualizacion.contains(u'l');
        u.hayActualizacion = actualizacion.contains(u'h');
        u.comprobando = actualizacion.contains(u'c');
        u.progresoDescarga = progreso;
        u.versionDisponible = version;
        if (actualizacion.contains(u'e')) {
            // The surrounding blanks are deliberate: the expected text is the trimmed message. The
            // text is set together with errorVisible to represent an error on display.
            u.errorActualizacion = QStringLiteral(" Servidor caído ");
            u.errorVisible = true;
        }
        QVERIFY(offlineStatusBannerVisible());
        QCOMPARE(franja.fila().texto, texto);
        QCOMPARE(franja.fila().boton, boton);
        QCOMPARE(franja.fila().color, color);
        QCOMPARE(franja.fila().barra, barra);
        // isVisibleTo asks whether the bar would show if the banner did, which gives an answer
        // although the page is never shown.
        QCOMPARE(franja.findChild<QWidget*>(QStringLiteral("barraFranja"))->isVisibleTo(&franja), barra);
        // The reference u is no longer valid after this line.
        Registro::instancia().quitar<AppUpdateService>();
    }

    void sinMotorNoHayBoton() {
        Registro::instancia().quitar<SyncEngine>({}, true);
        c().online = false;
        // The offline message remains without the engine, but the button text that normally goes
        // with it is empty.
        QCOMPARE(filaFranjaOffline().boton, QString());
        QVERIFY(filaFranjaOffline().visible);
    }

    void sinRedNoSincroniza() {
        c().online = false;
        c().pendientes = 1;
        QWidget pagina;
        // Here the state is set before the banner is built, so its first drawing must already pick
        // up the offline state.
        OfflineStatusBanner franja(&pagina);
        auto* boton = franja.findChild<QPushButton*>(QStringLiteral("botonFranja"));
        QVERIFY(boton);
        QCOMPARE(boton->text(), QStringLiteral("Sin red"));
        // Clicking while offline must start nothing: the engine stays idle and so does the
        // published state.
        boton->click();
        QVERIFY(!buscar<SyncEngine>().enCurso());
        QCOMPARE(c().estado.value(), OfflineSyncEstado::idle);
    }

    // Sin red y con la base local cerrada la franja no promete el modo sin conexión.
    void sinRedConLaBaseCerradaLoDice() {
        const QString archivo = carpetaSinEscritura();
        // The registry takes ownership of the database and hands back a reference, which is used
        // here to open it and look at its state.
        auto& db = Registro::instancia().poner(std::make_unique<OfflineDb>(archivo + QStringLiteral("/base.db")));
        // init() has to finish without throwing even though the folder cannot be written. The
        // problem is seen through abierta().
        esperar(db.init());
        QVERIFY(!db.abierta());
        c().online = false;
        const FilaFranjaOffline fila = filaFranjaOffline();
        QVERIFY(fila.visible);
        // Only the start of the text is compared, up to the folder path, so whatever follows it
        // may vary.
        QVERIFY2(fila.texto.startsWith(QStringLiteral(u"Sin internet — sin modo offline: no se puede escribir en la "
                                                      u"carpeta de datos ") + archivo),
                 qPrintable(fila.texto));
        QCOMPARE(fila.color, OfflineStatusColors::error);
        QCOMPARE(fila.boton, QStringLiteral("Sin red"));
        // The database is still closed, yet the row disappears: a closed database changes the
        // message only while there is no network.
        c().online = true;
        QVERIFY(!filaFranjaOffline().visible);
    }

    void sinConectividadNoHayFranja() {
        // Without the connectivity service there is no state to read, so every query must give a
        // neutral answer instead of failing.
        Registro::instancia().quitar<ConnectivityService>();
        QVERIFY(!filaFranjaOffline().visible);
        QVERIFY(!offlineStatusBannerVisible());
        // No background is proposed for the app bar, while the sync icon still needs a colour and
        // falls back to the up-to-date one.
        QVERIFY(!OfflineStatusColors::fondoAppBarSegunEstado());
        QCOMPARE(OfflineStatusColors::colorIconoSync(), OfflineStatusColors::alDia);
    }
};

NUVRA_PRUEBA(PruebaFranjaEstado)
#include "prueba_franja_estado.moc"
