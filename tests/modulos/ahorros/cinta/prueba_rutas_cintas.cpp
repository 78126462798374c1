/*
 * Drives the real navigator against a fake backend: a route with arguments opens a screen, the
 * screen's controller requests its data, and the title label shows the name that came back. The
 * services live in a shared registry that the set-up fills before the window and navigator exist,
 * and the tear-down undoes this in reverse. The same test then switches company twice, once with
 * both screens on the stack and once after leaving them, and counts the requests made each time.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "modulos/ahorros/cinta/ahorros_cinta_controller.h"
#include "modulos/ahorros/cinta/ahorros_cinta_pantalla.h"
#include "modulos/deudas/cinta/deudas_cinta_controller.h"
#include "modulos/deudas/cinta/deudas_cinta_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_ahorros_service.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QLabel>
#include <QStackedWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

// Las rutas de las cintas abren su pantalla con la cinta pedida, y un cambio de empresa
// con una cinta abierta la vuelve a cargar.
class PruebaRutasCintas : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works on the QStackedWidget owned by ventana_, so it has to be destroyed before the window.
    std::unique_ptr<Navegador> nav_;
    // Holds what "/" had before init() replaced it. The table of pages is shared by the process,
    // so cleanup() puts this back.
    AppPages::Adjunto previo_;
    // Messages the navigator would have shown to the user; an empty list after both routes means
    // neither was turned away with a notice.
    QStringList avisosNavegador_;

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        // The token exists only in memory, so the session starts signed in without a login
        // request.
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        r.crear<ApiEmpresaService>();
        r.crear<EmpresaContextoService>();
        r.crear<ApiAhorrosService>();
        r.crear<ApiCuentasCxpService>();
        // Replies are registered before the window and navigator are built, so a session or
        // capability request made from then on finds an answer.
        backend_->responder("GET", "/auth/me", 200,
                            Json{{"usuario", {{"usuario", "ana"}, {"rol", "ADMINISTRADOR"}}}});
        backend_->responder("GET", "/capacidades/me", 200, Json{{"rol", "ADMINISTRADOR"}});
        ventana_ = abrirVentanaPrueba(1100, 800);
        // A bare QLabel stands in for the home screen, which gives the navigator a root without
        // loading the real one.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        avisosNavegador_.clear();
        nav_->ponerAviso([this](const QString& m) { avisosNavegador_ << m; });
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    void cleanup() {
        nav_.reset();
        ventana_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        desmontarBackend();
    }

    void abreLasDosCintas() {
        backend_->responder("GET", "/ahorros/12", 200,
                            Json{{"idAhorro", 12}, {"nombre", "Vacaciones"}, {"saldo", 10}});
        QVERIFY(nav_->irA(QStringLiteral("/ahorros/cinta"), QVariantMap{{QStringLiteral("idAhorro"), 12}}));
        // The screen may not be current as soon as irA() returns, so the test waits for its type
        // before it looks up the controller or its labels.
        QVERIFY(hastaQue([&] { return qobject_cast<AhorrosCintaPantalla*>(nav_->pantallaActual()); }));
        auto& c = buscar<AhorrosCintaController>();
        QVERIFY(hastaQue([&] { return c.cinta.value().has_value(); }));
        auto* titulo = nav_->pantallaActual()->findChild<QLabel*>(QStringLiteral("tituloEncabezadoCinta"));
        QVERIFY(hastaQue([&] { return titulo->text() == QStringLiteral("Vacaciones"); }));

        backend_->responder(
            "GET", "/cuentas-cxp/acreedor/7", 200,
            Json{{"tipo", "ACREEDOR"}, {"idTitular", 7}, {"nombre", "Tío Beto"}, {"saldo", 10}});
        QVERIFY(nav_->irA(QStringLiteral("/deudas/cinta"),
                          QVariantMap{{QStringLiteral("tipo"), QStringLiteral("acreedor")},
                                      {QStringLiteral("idTitular"), 7}}));
        QVERIFY(hastaQue([&] { return qobject_cast<DeudasCintaPantalla*>(nav_->pantallaActual()); }));
        titulo = nav_->pantallaActual()->findChild<QLabel*>(QStringLiteral("tituloEncabezadoCinta"));
        QVERIFY(hastaQue([&] { return titulo->text() == QStringLiteral(u"Tío Beto"); }));
        QVERIFY(avisosNavegador_.isEmpty());

        // Cambiar de empresa vuelve a cargar las dos cintas abiertas; cerradas, ya no.
        backend_->olvidarPeticiones();
        // Both screens are still stacked here, the savings one under the debts one, so one company
        // change must produce exactly one new request for each.
        Empresa e;
        e.idEmpresa = 5;
        e.nombreEmpresa = QStringLiteral("Norte");
        esperar(buscar<EmpresaContextoService>().cambiarEmpresa(e));
        QCOMPARE(backend_->cuantas("GET", "/ahorros/12"), 1);
        QCOMPARE(backend_->cuantas("GET", "/cuentas-cxp/acreedor/7"), 1);
        // The reload must carry the new company: idEmpresa 5 travels as the text "5" in the
        // header.
        QCOMPARE(backend_->peticiones("GET", "/ahorros/12").first().cabecera(QStringLiteral("X-Id-Empresa")),
                 QStringLiteral("5"));
        // The QPointers are taken while both controllers live and turn null when those are
        // destroyed. After the two volver() calls the reference c must not be used.
        QPointer<AhorrosCintaController> ahorro(&c);
        QPointer<DeudasCintaController> deuda(&buscar<DeudasCintaController>());
        nav_->volver();
        nav_->volver();
        QVERIFY(hastaQue([&] { return ahorro.isNull() && deuda.isNull(); }));
        // Forgetting the earlier requests makes the final 0 count only what the change to company
        // 6 causes.
        backend_->olvidarPeticiones();
        e.idEmpresa = 6;
        esperar(buscar<EmpresaContextoService>().cambiarEmpresa(e));
        QCOMPARE(backend_->cuantas("GET", "/ahorros/12"), 0);
    }
};

NUVRA_PRUEBA(PruebaRutasCintas)
#include "prueba_rutas_cintas.moc"
