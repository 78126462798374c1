/*
 * Checks how GPS tracking is wired to start-up and to the session, using the real InitialBinding
 * over a fake backend. init() runs the whole start-up for each test, and the tests then act
 * through the session hooks, AuthRepository or the background runner, just as the app would. The
 * results are read from the preferences, the GPS service and the requests received. The background
 * upload is kept in static state, so cleanup() has to empty it before unmounting the backend.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/background/background_sync_runner.h"
#include "core/gps/gps_desactivado_admin.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "geovia/src/capture/gps_cola_store.h"
#include "geovia/src/capture/monitoreo_gps_service.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "geovia/src/realtime/monitoreo_ws_client.h"
#include "initial_binding.h"
#include "marco/registro.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaGpsArranque : public QObject, protected MontajeCliente {
    Q_OBJECT
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

private Q_SLOTS:
    void init() {
        prefs_ = montarBackend();
        InitialBinding().dependencies();
    }
    void cleanup() {
        // The upload function belongs to the runner and not to the registry, so it would outlast
        // the test. One test installs a lambda that refers to a local counter, which must not be
        // callable afterwards.
        BackgroundSyncRunner::ponerSubidaGps({});
        desmontarBackend();
    }

    void elArranqueRegistraLosRegistrosDelGpsYSuConfiguracion() {
        QVERIFY(registrado<GpsCaptureLogService>());
        QVERIFY(registrado<GpsDiaArchivoService>());
        QVERIFY(GeoviaConfig::isRegistered());
        QVERIFY(GeoviaConfig::I().isModuloOn());
    }

    void trasElArranqueLaCapturaQuedaApagadaYLosGanchosLlenos() {
        QVERIFY(registrado<ApiMonitoreoService>());
        QVERIFY(registrado<MonitoreoWsClient>());
        auto& gps = buscar<MonitoreoGpsService>();
        const auto& g = GanchosSesion::actuales();
        QVERIFY(g.iniciarGpsTrasSesion && g.detenerGpsTrasCierreSesion && g.guardarGpsDesactivadoAdmin);
        // No session has been opened, so the start hook must finish without turning capture on: no
        // active flag, no timer period and no position stream.
        esperar(g.iniciarGpsTrasSesion());
        QVERIFY(!gps.activo.value());
        QCOMPARE(gps.periodoTimerMs_(), 0);
        QVERIFY(!gps.hayStream_());
    }

    void elApagadoDelAdministradorSeGuardaYSobreviveAlReinicio() {
        esperar(buscar<AuthRepository>().cambiarGpsDesactivadoAdmin(true));
        QCOMPARE(prefs_->booleano(GpsDesactivadoAdmin::clave), std::optional<bool>(true));
        // Clearing the registry discards the values held by the services. The second start-up can
        // then learn of the shutdown only from the preferences.
        Registro::instancia().limpiar();
        InitialBinding().dependencies();
        QVERIFY(esperar(GpsDesactivadoAdmin::preferenciaGuardada()));
    }

    void laSubidaDeFondoInstaladaEsLaDelGps() {
        esperar(almacenSeguro()->escribir(AuthSessionStore::claveTokenSeguro, QStringLiteral("tok-gps")));
        // Con la captura de la ventana viva, el trabajo de fondo lo anota y no toma posición.
        esperar(GpsStreamLatido::marcar(QDateTime::currentDateTimeUtc()));
        // Skipping the job because the window is already capturing counts as success, so it
        // returns true. The reason is looked up in today's log, whose key is the day prefix
        // followed by the date.
        QVERIFY(esperar(BackgroundSyncRunner::ejecutarGps()));
        const QString dia = GpsCaptureLogService::hoyYmd();
        QVERIFY(prefs_->texto(GpsCaptureLogService::prefijoDia + dia)
                    .value_or(QString())
                    .contains(QStringLiteral("omitido: el GPS de la app ya está capturando")));
    }

    void cerrarSesionAvisaQueNoComparteSoloConCapturaEncendida_data() {
        QTest::addColumn<bool>("encendida");
        QTest::newRow("apagada") << false;
        QTest::newRow("encendida") << true;
    }
    void cerrarSesionAvisaQueNoComparteSoloConCapturaEncendida() {
        QFETCH(bool, encendida);
        backend_->responder("POST", "/auth/logout", 200, Json::object());
        backend_->responder("POST", "/monitoreo/ubicacion", 200, Json::object());
        // With zero pending items logout has nothing to ask, so no confirmation hook is needed
        // here.
        GanchosSesion::actuales().contarPendientesOutbox = []() -> QCoro::Task<int> { co_return 0; };
        // Sets just the flag, without starting a real capture. That is enough for logout to decide
        // whether it must report that sharing has stopped.
        buscar<MonitoreoGpsService>().activo = encendida;
        // Lo mismo que hace el botón "Cerrar sesión" del shell.
        esperar(buscar<AuthRepository>().logoutManual());
        const auto reportes = backend_->peticiones("POST", "/monitoreo/ubicacion");
        // With capture on, exactly one report goes out, carrying "N" in compartiendo. With capture
        // off there was nothing being shared, so none is sent. The flag ends up off in both cases.
        QCOMPARE(reportes.size(), encendida ? 1 : 0);
        if (encendida) QCOMPARE(reportes[0].json()["compartiendo"], Json("N"));
        QVERIFY(!buscar<MonitoreoGpsService>().activo.value());
    }

    void elApagadoDelAdministradorDetieneLaSubidaDeFondo() {
        esperar(almacenSeguro()->escribir(AuthSessionStore::claveTokenSeguro, QStringLiteral("tok-gps")));
        esperar(GpsDesactivadoAdmin::guardar(true));
        int subidas = 0;
        // Replaces the upload installed at start-up with a counter. It returns true only for the
        // token saved above, so the success of ejecutarGps() also proves that this token was
        // handed over.
        BackgroundSyncRunner::ponerSubidaGps([&subidas](QString, QString token, qint64) -> QCoro::Task<bool> {
            ++subidas;
            co_return token == u"tok-gps";
        });
        const auto aplica = GanchosSesion::actuales().gpsDesactivadoAdminAplica;
        QVERIFY(aplica);

        // The lower case and the trailing space are deliberate: the role has to be normalised
        // before it is compared. The shutdown applies to it, so the job ends well with 0 uploads.
        prefs_->ponerTexto(AuthSessionStore::claveUsuarioRol, QStringLiteral("administrador "));
        QVERIFY(esperar(aplica()));
        QVERIFY(esperar(BackgroundSyncRunner::ejecutarGps()));
        QCOMPARE(subidas, 0);

        // The saved shutdown is still on and only the role changes. It does not apply to a
        // VENDEDOR, so the same job now uploads and the counter goes from 0 to 1.
        prefs_->ponerTexto(AuthSessionStore::claveUsuarioRol, QStringLiteral("VENDEDOR"));
        QVERIFY(!esperar(aplica()));
        QVERIFY(esperar(BackgroundSyncRunner::ejecutarGps()));
        QCOMPARE(subidas, 1);
    }
};

NUVRA_PRUEBA(PruebaGpsArranque)
#include "prueba_gps_arranque.moc"
