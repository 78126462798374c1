/*
 * Checks what the session service does after a login, after a logout and when it goes to the login
 * page. The service reaches other modules through the shared hooks in GanchosSesion, and the tests
 * fill those hooks with small functions that add a name to pasos_. Comparing that list checks at
 * once which hooks ran and in what order. init leaves the navigation hooks connected, and each
 * test adds the others it needs.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/auth/auth_estado_app_service.h"
#include "core/auth/ganchos_sesion.h"
#include "marco/registro.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaAuthEstadoAppService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        pasos_.clear();
        ruta_ = QStringLiteral("/");
        // crear returns a reference, so estado_ only borrows the service and this class must not
        // delete it.
        estado_ = &Registro::instancia().crear<AuthEstadoAppService>();
        auto& g = GanchosSesion::actuales();
        g.rutaActual = [this] { return ruta_; };
        g.reemplazarTodoCon = [this](QString ruta) { return paso(QStringLiteral("ir:") + ruta); };
    }

    void prepararTrasNuevoLogin() {
        auto& g = GanchosSesion::actuales();
        g.reiniciarCarritoTrasNuevoLogin = [this] { return paso(QStringLiteral("carrito")); };
        // The name is recorded only when the reload is forced. A call with false would add an
        // empty text and fail the comparison below.
        g.cargarEmpresas = [this](bool forzar) {
            return paso(forzar ? QStringLiteral("empresas:forzar") : QString());
        };
        esperar(estado_->prepararTrasNuevoLogin());
        QCOMPARE(pasos_, (QStringList{QStringLiteral("carrito"), QStringLiteral("empresas:forzar")}));
        // Sin módulos conectados no hace nada.
        GanchosSesion::limpiar();
        esperar(estado_->prepararTrasNuevoLogin());
    }

    void limpiarEnSuOrdenYQuitarLoDeLaSesion() {
        auto& g = GanchosSesion::actuales();
        g.limpiarTareasPendientesAlCerrarSesion = [this] { return paso(QStringLiteral("tareas")); };
        g.limpiarCapacidadesTrasCierreSesion = [this] { return paso(QStringLiteral("capacidades")); };
        // This hook returns nothing to wait for, so it writes to pasos_ directly instead of going
        // through paso.
        g.invalidarCachesIngresoRapido = [this] { pasos_ << QStringLiteral("ingreso"); };
        g.reiniciarCarritoTrasCierreSesion = [this] { return paso(QStringLiteral("carrito")); };
        g.cancelarAvisosAgendaConocidos = [this] { return paso(QStringLiteral("avisos")); };
        g.detenerAgendaSesion = [this] { return paso(QStringLiteral("agenda")); };
        // Se conectan en cualquier orden; se quitan en el fijo.
        g.quitasDeSesion.insert(QStringLiteral("MonitoreoController"),
                                [this] { pasos_ << QStringLiteral("-Monitoreo"); });
        // A removal that throws must not cut the cleanup short: the exception does not reach the
        // test, and the other three removals still appear in the list.
        g.quitasDeSesion.insert(QStringLiteral("HomeController"),
                                [] { throw std::runtime_error("ya no estaba"); });
        g.quitasDeSesion.insert(QStringLiteral("VentasShellController"),
                                [this] { pasos_ << QStringLiteral("-Shell"); });
        g.quitasDeSesion.insert(QStringLiteral("PerfilController"),
                                [this] { pasos_ << QStringLiteral("-Perfil"); });

        esperar(estado_->limpiarTrasCierreSesion());
        QCOMPARE(pasos_, (QStringList{"agenda", "avisos", "carrito", "ingreso", "capacidades", "tareas",
                                      "-Shell", "-Perfil", "-Monitoreo"}));
    }

    void navegarAlLogin() {
        esperar(estado_->navegarAlLogin());
        QCOMPARE(pasos_, QStringList{QStringLiteral("ir:/auth-usuarios")});
        // Already on the login page, a second call must not navigate again, so the count stays at
        // 1.
        ruta_ = QStringLiteral("/auth-usuarios");
        esperar(estado_->navegarAlLogin());
        QCOMPARE(pasos_.size(), 1);
    }

private:
    // The name is taken by value because a coroutine keeps its own copy of value parameters, while
    // a reference could outlive its temporary.
    QCoro::Task<> paso(QString nombre) {
        pasos_ << nombre;
        co_return;
    }

    AuthEstadoAppService* estado_ = nullptr;
    QStringList pasos_;
    QString ruta_;
};

NUVRA_PRUEBA(PruebaAuthEstadoAppService)
#include "prueba_auth_estado_app_service.moc"
