/*
 * Runs AppPermissionService against a scripted permission system, so no real permission dialog is
 * needed. init() installs a fresh fake, and a test fills its tables, creates the service in the
 * Registro and drives the service's coroutines to the end with esperar. The checks then look at
 * the returned bool and at what the fake recorded: which permissions were asked for and how often
 * the settings were opened.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/permissions/app_permission_service.h"
#include "marco/registro.h"

#include <QGuiApplication>
#include <QMap>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Responde lo que la prueba le prepara y anota lo que se le pidió.
class PermisosFalsos : public PermisosSistema {
public:
    QMap<PermisoSistema, EstadoPermiso> estados;
    QMap<PermisoSistema, EstadoPermiso> respuestas;
    QList<PermisoSistema> pedidos;
    int ajustesAbiertos = 0;

    QCoro::Task<EstadoPermiso> estado(PermisoSistema p) override {
        // A permission with no prepared state counts as denied, so a test that leaves this table
        // empty pushes the service on to pedir.
        co_return estados.value(p, EstadoPermiso::denegado);
    }
    QCoro::Task<EstadoPermiso> pedir(PermisoSistema p) override {
        pedidos << p;
        co_return respuestas.value(p, EstadoPermiso::denegado);
    }
    QCoro::Task<> abrirAjustesDeLaApp() override {
        ++ajustesAbiertos;
        co_return;
    }
};

} // namespace

class PruebaAppPermissionService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        falsos_ = std::make_shared<PermisosFalsos>();
        PermisosSistema::reemplazar(falsos_);
    }
    void cleanup() {
        // The registry is emptied before the fake is withdrawn, so the service under test does not
        // stay registered once its permission system changes.
        Registro::instancia().limpiar();
        PermisosSistema::reemplazar(nullptr);
    }

    void revisionAlAbrirNoPideNadaYVuelveAlPrimerPlano() {
        auto& s = Registro::instancia().crear<AppPermissionService>();
        QVERIFY(AppPermissionService::idsPermisosAVerificarAlAbrir().isEmpty());
        // El arranque la corre por su paso.
        esperar(GanchosSesion::actuales().verificarPermisosAlAbrir());
        QVERIFY(s.observadorInstalado());
        QVERIFY(!s.verificandoAlAbrir());
        QCOMPARE(s.revisionesAlAbrir(), 1);
        QVERIFY(falsos_->pedidos.isEmpty());

        // The signal is emitted by hand, without any real change of focus. Nobody awaits the
        // review it starts, so the next line waits for the counter to go from 1 to 2.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(hastaQue([&] { return s.revisionesAlAbrir() == 2; }));
        QVERIFY(falsos_->pedidos.isEmpty());
    }

    // The enum travels as int and is cast back in the test. The second column is the expected
    // count of settings openings: a plain denial gives 0, since it can be asked again.
    void rechazoDefinitivoAbreLosAjustes_data() {
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<int>("ajustes");
        QTest::newRow("definitivo") << int(EstadoPermiso::denegadoPermanente) << 1;
        QTest::newRow("restringido") << int(EstadoPermiso::restringido) << 1;
        QTest::newRow("simple") << int(EstadoPermiso::denegado) << 0;
    }
    void rechazoDefinitivoAbreLosAjustes() {
        QFETCH(int, respuesta);
        QFETCH(int, ajustes);
        falsos_->respuestas[PermisoSistema::camara] = EstadoPermiso(respuesta);
        auto& s = Registro::instancia().crear<AppPermissionService>();
        QVERIFY(!esperar(s.solicitarCamara()));
        QCOMPARE(falsos_->ajustesAbiertos, ajustes);
    }

    void yaConcedidoNoPregunta() {
        falsos_->estados[PermisoSistema::notificaciones] = EstadoPermiso::concedido;
        auto& s = Registro::instancia().crear<AppPermissionService>();
        QVERIFY(esperar(s.solicitarNotificaciones()));
        QVERIFY(falsos_->pedidos.isEmpty());
    }

    void calendarioCaeASoloEscritura() {
        // The full calendar has no prepared answer and is therefore denied, which forces the
        // second request. The list comparison also fixes the order: full access first, write-only
        // after.
        falsos_->respuestas[PermisoSistema::calendarioSoloEscritura] = EstadoPermiso::concedido;
        auto& s = Registro::instancia().crear<AppPermissionService>();
        QVERIFY(esperar(s.solicitarCalendario()));
        QCOMPARE(falsos_->pedidos, (QList<PermisoSistema>{PermisoSistema::calendarioCompleto,
                                                          PermisoSistema::calendarioSoloEscritura}));
    }

    void respuestasFijasDelEscritorio() {
        auto& s = Registro::instancia().crear<AppPermissionService>();
        // The fake's tables are empty and would deny everything, so these three positive answers
        // come from the service itself.
        QVERIFY(esperar(s.solicitarGaleria()));
        QVERIFY(esperar(s.solicitarAlarmasExactas()));
        QVERIFY(esperar(s.solicitarUbicacionSiempre()));
        QVERIFY(!esperar(s.solicitarBluetooth()));
        QVERIFY(falsos_->pedidos.isEmpty());
    }

private:
    std::shared_ptr<PermisosFalsos> falsos_;
};

NUVRA_PRUEBA(PruebaAppPermissionService)
#include "prueba_app_permission_service.moc"
