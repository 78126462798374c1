/*
 * Mounts the application's page table in a navigator over a scripted backend and walks in and out
 * of the savings and debts lists as a user would. What a screen did is judged mainly by how many
 * requests reached the backend, so tests clear that record before the step they measure and then
 * poll, because loading is asynchronous. init builds services, answers, window and navigator in
 * that order, and cleanup takes them down. The page table outlives a single test, which is why the
 * start page swapped in init is put back in cleanup.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "modulos/ahorros/ahorros_controller.h"
#include "modulos/ahorros/ahorros_pantalla.h"
#include "modulos/ahorros/cinta/ahorros_cinta_pantalla.h"
#include "modulos/ahorros/historial/ahorros_historial_controller.h"
#include "modulos/deudas/deudas_controller.h"
#include "modulos/deudas/deudas_pantalla.h"
#include "modulos/deudas/historial/deudas_historial_controller.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "modulos/reportes/menu_reportes/menu_reportes_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_ahorros_service.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/api_empresa_service.h"
#include "services/api_reportes_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// Las tarjetas del inicio y de los reportes abren las dos listas por sus rutas; la cinta que
// se abre desde una lista la recarga al volver, y un cambio de empresa recarga lo abierto.
class PruebaRutasListasAhorroDeuda : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;
    // Holds the real start page while a test runs; cleanup moves it back into the table.
    AppPages::Adjunto previo_;
    // Collects what the navigator reports through its notice callback. Tests expect it to stay
    // empty, so a notice raised along the way fails them even if the right screen appears.
    QStringList avisosNavegador_;

    // Reads the route from the cards the start screen offers an administrator instead of repeating
    // it here, so a changed card target is followed by the test. A title that matches no card
    // yields an empty string.
    static QString destinoInicio(const QString& titulo) {
        for (const auto& t : HomePantalla::tarjetasPara(AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR")), 0, 0))
            if (t.titulo == titulo) return t.destino;
        return {};
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
        // The administrator capabilities are set directly, so the pages do not depend on a prior
        // load of /capacidades/me.
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        r.crear<ApiEmpresaService>();
        r.crear<EmpresaContextoService>();
        r.crear<ApiAhorrosService>();
        r.crear<ApiCuentasCxpService>();
        r.crear<ApiReportesService>();
        backend_->responder("GET", "/auth/me", 200,
                            Json{{"usuario", {{"usuario", "ana"}, {"rol", "ADMINISTRADOR"}}}});
        backend_->responder("GET", "/capacidades/me", 200, Json{{"rol", "ADMINISTRADOR"}});
        // One account with id 12. The tests rely on this single row: the label reads "1
        // ahorro(s)", the list model has one row, and /ahorros/12 below answers for the same
        // account.
        backend_->responder("GET", "/ahorros", 200,
                            Json{{"cuentas", Json::array({Json{{"idAhorro", 12}, {"nombre", "Vacaciones"}, {"saldo", 10}}})},
                                 {"totalAhorrado", 10}});
        backend_->responder("GET", "/ahorros/historial", 200, Json{{"eventos", Json::array()}, {"hayMas", false}});
        backend_->responder("GET", "/cuentas-cxp/resumen", 200, Json{{"titulares", Json::array()}});
        backend_->responder("GET", "/cuentas-cxp/historial", 200, Json{{"eventos", Json::array()}, {"hayMas", false}});
        backend_->responder("GET", "/ahorros/12", 200, Json{{"idAhorro", 12}, {"nombre", "Vacaciones"}, {"saldo", 10}});
        ventana_ = abrirVentanaPrueba(1100, 800);
        // A bare label stands in for the start page, so the root makes no requests that would
        // disturb the counts. The swap comes before the navigator is given the table.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        avisosNavegador_.clear();
        nav_->ponerAviso([this](const QString& m) { avisosNavegador_ << m; });
        // Puts the root at the bottom of the history, so that volver() from a list has a screen to
        // return to.
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    void cleanup() {
        AppBanner::cerrarActual();
        // The navigator goes before the window because it was built on a reference to the stacked
        // widget, which the window owns.
        nav_.reset();
        ventana_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        desmontarBackend();
    }

    // Las tarjetas "Ahorros" y "Deudas" del inicio abren sus pantallas; al salir se van sus
    // controladores.
    void tarjetasDelInicio() {
        // The navigator is not passed in: the call is static, and the test checks that nav_ is the
        // one that moved.
        HomeController::abrirRuta(destinoInicio(QStringLiteral("Ahorros")));
        QVERIFY(hastaQue([&] { return qobject_cast<AhorrosPantalla*>(nav_->pantallaActual()); }));
        auto* pa = nav_->pantallaActual();
        QVERIFY(pa->findChild<QLabel*>(QStringLiteral("cuentaAhorros")));
        // The label exists as soon as the screen does, but its text depends on the answer to GET
        // /ahorros, so the text is polled separately.
        QVERIFY(hastaQue([&] { return pa->findChild<QLabel*>(QStringLiteral("cuentaAhorros"))->text() == u"1 ahorro(s)"; }));
        // Taken before leaving, since a QPointer turns null when its object is destroyed. That is
        // how the next wait notices that the controller went away with its screen.
        QPointer<AhorrosController> ca(&buscar<AhorrosController>());
        nav_->volver();
        QVERIFY(hastaQue([&] { return ca.isNull(); }));

        HomeController::abrirRuta(destinoInicio(QStringLiteral("Deudas")));
        QVERIFY(hastaQue([&] { return qobject_cast<DeudasPantalla*>(nav_->pantallaActual()); }));
        QVERIFY(avisosNavegador_.isEmpty());
    }

    // Desde los reportes, la tarjeta "Ahorros" abre la lista y al volver se recarga su total.
    void tarjetaDeReportes() {
        backend_->responder("GET", "/reportes/resumen", 200,
                            Json{{"fechaDesde", "2026-12-01"},
                                 {"fechaHasta", "2026-12-15"},
                                 {"alcance", "empresa"},
                                 {"ventas", {{"totalDocumentos", 3}, {"totalImporte", 1500.5}}}});
        QVERIFY(nav_->irA(QStringLiteral("/menu-reportes")));
        QWidget* tarjeta = nullptr;
        // The lambda looks the card up again on each poll and leaves it in tarjeta. Visibility is
        // required too, because the click that follows has to land on a shown widget.
        QVERIFY(hastaQue([&] {
            tarjeta = nav_->pantallaActual()->findChild<QWidget*>(QStringLiteral("tarjeta_ahorros"));
            return tarjeta && tarjeta->isVisible();
        }));
        // Drops the requests made while the reports menu was loading, so the counts below start at
        // the click.
        backend_->olvidarPeticiones();
        QTest::mouseClick(tarjeta, Qt::LeftButton);
        QVERIFY(hastaQue([&] { return qobject_cast<AhorrosPantalla*>(nav_->pantallaActual()); }));
        QVERIFY(backend_->esperarPeticiones(1));
        // Request one comes from the list that has just opened. After volver() the count must
        // reach 2, and as the current route is then /menu-reportes, the second one belongs to the
        // return to the reports.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ahorros") == 1; }));
        nav_->volver();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ahorros") == 2; }));
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/menu-reportes"));
    }

    // La cinta abierta desde un renglón recarga la lista al volver; el historial solo se recarga
    // una vez creado, y un cambio de empresa recarga lista e historial abiertos.
    void cintaHistorialYCambioDeEmpresa() {
        QVERIFY(nav_->irA(QStringLiteral("/ahorros")));
        auto* p = qobject_cast<AhorrosPantalla*>(nav_->pantallaActual());
        QVERIFY(p);
        QVERIFY(hastaQue([&] { return p->lista()->isVisible() && p->lista()->model()->rowCount() == 1; }));
        // Opening the list must not load the history, which sits behind the second tab and has not
        // been shown yet.
        QCOMPARE(backend_->cuantas("GET", "/ahorros/historial"), 0);
        // The ribbon button is an area computed by the row delegate, not a widget, so its position
        // is derived from the row rectangle. visualRect() gives viewport coordinates, hence the
        // click goes to the viewport and not to the list itself.
        const QRect r = p->lista()->visualRect(p->lista()->model()->index(0, 0));
        QTest::mouseClick(p->lista()->viewport(), Qt::LeftButton, {}, DelegadoFilaAhorro::rectBotonCinta(r).center());
        QVERIFY(hastaQue([&] { return qobject_cast<AhorrosCintaPantalla*>(nav_->pantallaActual()); }));
        backend_->olvidarPeticiones();
        nav_->volver();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ahorros") == 1; }));
        // The list has reloaded, yet the history must still be at 0: returning from the ribbon may
        // refresh a history that exists but must not create one.
        QCOMPARE(backend_->cuantas("GET", "/ahorros/historial"), 0);

        // Selecting the second tab is what brings the history into being and triggers its first
        // load, exactly one request.
        p->pestanas()->setCurrentIndex(1);
        QVERIFY(p->historial());
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ahorros/historial") == 1; }));
        backend_->olvidarPeticiones();
        Empresa e;
        e.idEmpresa = 5;
        e.nombreEmpresa = QStringLiteral("Norte");
        esperar(buscar<EmpresaContextoService>().cambiarEmpresa(e));
        // At least one request is enough here, since the rule is that the open history reloads,
        // not how often. The list count is read next without polling, so its request must have
        // been sent by the time the history's is seen.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ahorros/historial") >= 1; }));
        QVERIFY(backend_->cuantas("GET", "/ahorros") >= 1);

        // Captured while the history is alive. After leaving, both the object and the pointer
        // returned by creado() must be gone; a stale pointer there would let later code reach a
        // destroyed controller.
        QPointer<AhorrosHistorialController> h(AhorrosHistorialController::creado());
        nav_->volver();
        QVERIFY(hastaQue([&] { return h.isNull() && !AhorrosHistorialController::creado(); }));
        backend_->olvidarPeticiones();
        // A different id from the 5 used above, so this is a real change of company. With the
        // savings screen closed, nothing may answer it with a request.
        e.idEmpresa = 6;
        esperar(buscar<EmpresaContextoService>().cambiarEmpresa(e));
        QCOMPARE(backend_->cuantas("GET", "/ahorros"), 0);
        QCOMPARE(backend_->cuantas("GET", "/ahorros/historial"), 0);

        // Lo mismo en deudas: el historial al mostrarse y con el cambio de empresa.
        QVERIFY(nav_->irA(QStringLiteral("/deudas")));
        auto* d = qobject_cast<DeudasPantalla*>(nav_->pantallaActual());
        QVERIFY(d);
        d->pestanas()->setCurrentIndex(1);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/cuentas-cxp/historial") == 1; }));
        backend_->olvidarPeticiones();
        e.idEmpresa = 7;
        esperar(buscar<EmpresaContextoService>().cambiarEmpresa(e));
        // Both counts sit in one condition, so the order in which history and summary reload does
        // not matter.
        QVERIFY(hastaQue([&] {
            return backend_->cuantas("GET", "/cuentas-cxp/historial") >= 1 &&
                   backend_->cuantas("GET", "/cuentas-cxp/resumen") >= 1;
        }));
        QVERIFY(avisosNavegador_.isEmpty());
    }
};

NUVRA_PRUEBA(PruebaRutasListasAhorroDeuda)
#include "prueba_rutas_listas_ahorro_deuda.moc"
