#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/diagnostics/app_console_service.h"
#include "core/gps/gps_desactivado_admin.h"
#include "core/gps/instalar_geovia_nuvra.h"
#include "core/platform/notificador_local.h"
#include "data/auth/auth_session_store.h"
#include "geovia/src/config/geovia_config.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/monitoreo/monitoreo_en_linea_notificacion.h"
#include "services/capacidades_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

class NotificadorMonitoreoFalso : public NotificadorLocal {
public:
    bool listo = true;
    bool fallarMuestra = false;
    int preparaciones = 0;
    struct Mostrada {
        qint64 id;
        QString titulo;
        QString cuerpo;
        QString payload;
        QString canal;
    };
    QList<Mostrada> mostradas;

    QCoro::Task<bool> preparar() override {
        ++preparaciones;
        co_return listo;
    }
    QCoro::Task<> programar(qint64, QDateTime, QString, QString, QString) override { co_return; }
    QCoro::Task<> cancelar(qint64) override { co_return; }
    QCoro::Task<> mostrarAhora(qint64 id, QString titulo, QString cuerpo, QString payload,
                               QString canal) override {
        if (fallarMuestra) throw std::runtime_error("bandeja caída");
        mostradas << Mostrada{id, titulo, cuerpo, payload, canal};
        co_return;
    }
};

} // namespace

class PruebaConfigGeovia : public QObject {
    Q_OBJECT
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<NotificadorMonitoreoFalso> notificador_;

private Q_SLOTS:
    void init() {
        prefs_ = reiniciarEntorno();
        notificador_ = std::make_shared<NotificadorMonitoreoFalso>();
        NotificadorLocal::reemplazar(notificador_);
        MonitoreoEnLineaNotificacion::reiniciar();
        MonitoreoEnLineaNotificacion::instalarAvisosEquipo();
    }
    void cleanup() {
        Registro::instancia().limpiar();
        NotificadorLocal::reemplazar(nullptr);
    }

    void sinInstalarLaConfiguracionFallaConSuMensaje() {
        QVERIFY(!GeoviaConfig::isRegistered());
        try {
            GeoviaConfig::I();
            QFAIL("debía fallar");
        } catch (const ErrorEstadoGeovia& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("GeoviaConfig no registrado. Llama Geovia.install(...) en el binding."));
        }
    }

    void unaSegundaInstalacionReemplazaALaPrimera() {
        GeoviaCallbacks a;
        a.baseUrlFn = [] { return QStringLiteral("https://uno"); };
        auto& primera = Geovia::install(std::make_unique<GeoviaConfig>(std::move(a)));
        QCOMPARE(&GeoviaConfig::I(), &primera);
        GeoviaCallbacks b;
        b.baseUrlFn = [] { return QStringLiteral("https://dos"); };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(b), true, false));
        QCOMPARE(GeoviaConfig::I().baseUrlFn(), QStringLiteral("https://dos"));
        QVERIFY(GeoviaConfig::I().realtimeSocketEnabled);
        QVERIFY(!GeoviaConfig::I().dayArchiveEnabled);
    }

    void elAdaptadorSinServiciosContestaSusOmisiones() {
        instalarGeoviaNuvra();
        auto& c = GeoviaConfig::I();
        QVERIFY(c.isOnline());
        QVERIFY(!c.isOffline());
        QVERIFY(!c.canWatchTeam());
        QVERIFY(!c.canConfigMonitoreo());
        QVERIFY(c.isModuloOn());
        QVERIFY(!c.realtimeSocketEnabled);
        QVERIFY(c.dayArchiveEnabled);
        QCOMPARE(esperar(c.tokenFn()), std::optional<QString>());
        QVERIFY(!esperar(c.requestLocationAlwaysFn(true, true)));
        QCOMPARE(esperar(c.readThermalFn()).has_value(), false);
        QVERIFY(!c.sessionClosingFn());
        c.logFn(QStringLiteral("GPS"), QStringLiteral("sin consola no pasa nada"));
        esperar(c.ensureWakeUpFn());
    }

    void cadaCambioDeCapacidadesSubeElContadorUnaVez() {
        auto& caps = Registro::instancia().crear<CapacidadesService>();
        instalarGeoviaNuvra();
        auto& c = GeoviaConfig::I();
        QCOMPARE(c.capabilitiesVersion.value(), 0);
        caps.capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        QCOMPARE(c.capabilitiesVersion.value(), 1);
        QVERIFY(c.canWatchTeam());
        QVERIFY(c.canConfigMonitoreo());
        caps.capacidades = AppCapacidades::sesionCerrada();
        QCOMPARE(c.capabilitiesVersion.value(), 2);
        QVERIFY(!c.canWatchTeam());
        // Tras reinstalar, la vigilancia sigue y sube la configuración nueva.
        instalarGeoviaNuvra();
        caps.capacidades = AppCapacidades::desdeRol(QStringLiteral("VENDEDOR"));
        QCOMPARE(GeoviaConfig::I().capabilitiesVersion.value(), 1);
    }

    void losAvisosDeUnEmpleadoUsanSuIdModuloDiezMil_data() {
        QTest::addColumn<qint64>("idUsuario");
        QTest::newRow("negativo") << qint64(-37);
        QTest::newRow("positivo") << qint64(37);
        QTest::newRow("mayor que diez mil") << qint64(10037);
    }
    void losAvisosDeUnEmpleadoUsanSuIdModuloDiezMil() {
        QFETCH(qint64, idUsuario);
        instalarGeoviaNuvra();
        auto& c = GeoviaConfig::I();
        c.notifyOnlineFn(QStringLiteral("Ana volvió"), idUsuario, QStringLiteral("Ana"),
                         QStringLiteral("En línea"));
        c.notifyNoSignalFn(QStringLiteral("Ana sin señal"), idUsuario, QStringLiteral("Ana"),
                           QStringLiteral("Sin señal"));
        QVERIFY(hastaQue([this] { return notificador_->mostradas.size() == 2; }));
        QCOMPARE(notificador_->mostradas[0].id, qint64(810037));
        QCOMPARE(notificador_->mostradas[0].titulo, QStringLiteral("En línea"));
        QCOMPARE(notificador_->mostradas[0].cuerpo, QStringLiteral("Ana volvió"));
        QCOMPARE(notificador_->mostradas[0].payload, QStringLiteral("/crm-monitoreo"));
        QCOMPARE(notificador_->mostradas[0].canal, QStringLiteral("monitoreo_equipo"));
        QCOMPARE(notificador_->mostradas[1].id, qint64(820037));
        QCOMPARE(notificador_->preparaciones, 1);
    }

    void unAvisoSinDondeMostrarseNoDejaErrorEnLaConsola_data() {
        QTest::addColumn<bool>("sinBandeja");
        QTest::newRow("no se prepara") << true;
        QTest::newRow("falla al mostrar") << false;
    }
    void unAvisoSinDondeMostrarseNoDejaErrorEnLaConsola() {
        QFETCH(bool, sinBandeja);
        auto& consola = Registro::instancia().crear<AppConsoleService>();
        consola.instalarHooks();
        notificador_->listo = !sinBandeja;
        notificador_->fallarMuestra = !sinBandeja;
        instalarGeoviaNuvra();
        GeoviaConfig::I().notifyOnlineFn(QStringLiteral("x"), 5, QStringLiteral("Ana"), QStringLiteral("t"));
        GeoviaConfig::I().notifyNoSignalFn(QStringLiteral("x"), 5, QStringLiteral("Ana"),
                                           QStringLiteral("t"));
        QTest::qWait(50);
        for (const auto& e : consola.entradas.value())
            QVERIFY2(e.level != AppConsoleLevel::error, qPrintable(e.msg));
        QVERIFY(notificador_->mostradas.isEmpty());
    }

    void elApagadoDelAdministradorDependeDelRol_data() {
        QTest::addColumn<bool>("bandera");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<bool>("aplica");
        QTest::newRow("administrador con espacio") << true << "administrador " << true;
        QTest::newRow("vendedor") << true << "VENDEDOR" << false;
        QTest::newRow("sin rol") << true << "" << true;
        QTest::newRow("sin bandera") << false << "ADMINISTRADOR" << false;
    }
    void elApagadoDelAdministradorDependeDelRol() {
        QFETCH(bool, bandera);
        QFETCH(QString, rol);
        QFETCH(bool, aplica);
        if (bandera) esperar(GpsDesactivadoAdmin::guardar(true));
        if (!rol.isEmpty()) prefs_->ponerTexto(AuthSessionStore::claveUsuarioRol, rol);
        QCOMPARE(esperar(GpsDesactivadoAdmin::aplica()), aplica);
        QCOMPARE(esperar(GpsDesactivadoAdmin::preferenciaGuardada()), bandera);
    }
};

NUVRA_PRUEBA(PruebaConfigGeovia)
#include "prueba_config_geovia.moc"
