/*
 * Drives the add-article form through a real navigator on a real window, with a fake backend
 * answering the service calls. Both tests swap the pages of "/" and of the form's route for plain
 * labels, open the form, leave it by a different path and check what happens to its controller.
 * The first leaves by the global tab bar and expects a pending task plus a draft that can be
 * resumed; the second changes company and expects the form to be closed. Page attachments, the
 * session hooks and the shell link are reached through static calls, so they outlive a test's
 * locals and are put back explicitly.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/auth/ganchos_sesion.h"
#include "core/settings/app_settings_service.h"
#include "core/tareas_pendientes/abanico_tareas_pendientes.h"
#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_binding.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/agregar_articulos/articulo_borrador.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// Dejar el formulario por la barra global lo guarda como tarea del artículo, con su
// borrador, y retomarla desde la hoja de pendientes devuelve lo escrito.
class PruebaPendienteArticulo : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    void init() { montarBackend(); }
    void cleanup() {
        // The navigator was built over a stacked widget that the window owns, so it goes first.
        // The reverse order would destroy that widget while the navigator still exists.
        nav_.reset();
        ventana_.reset();
        // The link set by the first test holds lambdas over its tab property. Clearing it keeps
        // the next test from finding a shell that is gone.
        ShellNavSegura::ponerEnlaceShell(std::nullopt);
        desmontarBackend();
    }

    // Runs the whole round trip: type, leave by the bar, inspect the stored task, click its card,
    // and find the same text in a new controller.
    void barraGlobalGuardaLaTareaDelArticulo() {
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio<ApiArticuloService>();
        servicio<ApiDepartamentoService>();
        servicio<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/departamentos", 200, Json::array());
        backend_->responder("GET", "/articulos", 200, Json::array());
        auto* tareas = &TareasPendientesService::asegurarRegistrado();
        GanchosSesion::actuales().shellVentasRegistrado = [] { return true; };
        // Both link lambdas capture this pointer by value, so the property lives as long as the
        // link, even after the test body returns.
        auto tab = std::make_shared<QProperty<int>>(0);
        ShellNavSegura::ponerEnlaceShell(EnlaceShellVentas{
            .tabActual = [tab] { return tab.get(); },
            .seleccionarTab = [tab](VentasShellTab t) { *tab = static_cast<int>(t); },
            .crearBarraInferior = {},
            .irACrearVentaConArgumentos = {}});
        // reemplazarAdjunto hands back the attachment that was in place. It is kept in a local so
        // that the end of the test can restore the route.
        auto raiz = AppPages::reemplazarAdjunto(QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        // Hasta que el formulario tenga su pantalla, una de muestra con el enlace de la ruta.
        auto formulario = AppPages::reemplazarAdjunto(
            AgregarArticulosController::kRuta,
            AppPages::Adjunto{[] {
                                  // The result is dropped on purpose: the lookup makes the sample
                                  // page depend on its controller as a real screen does. The
                                  // second lambda supplies the registration.
                                  buscar<AgregarArticulosController>();
                                  return new QLabel(QStringLiteral("formulario"));
                              },
                              [] { AgregarArticulosBinding().dependencies(); }});
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        ventana_->resize(800, 600);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        ventana_->show();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        QVERIFY(nav_->irA(AgregarArticulosController::kRuta));
        QVERIFY(hastaQue([] { return Registro::instancia().registrado<AgregarArticulosController>(); }));
        auto* c = &buscar<AgregarArticulosController>();
        // Becomes null when the first controller is destroyed, which later proves that the
        // restored text does not come from the old object.
        QPointer<AgregarArticulosController> anterior(c);
        // The outer spaces matter: the task subtitle is expected trimmed, "Cable UTP", while the
        // draft must give back exactly what was typed.
        c->nombreCtrl.ponerTexto(QStringLiteral("  Cable UTP  "));
        c->precioVentaCtrl.ponerTexto(QStringLiteral("25"));

        // Leaving through tab 0 is what should store the task and the draft. The coroutine is
        // awaited before the route is polled, and the task is read once "/" is showing.
        esperar(alSeleccionarTabBarraGlobal(0));
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/"; }));
        QCOMPARE(tareas->cantidad(), 1);
        const TareaPendiente t = tareas->tareas.value().first();
        QCOMPARE(t.tipo, QStringLiteral("agregar_articulo"));
        QCOMPARE(t.titulo, QStringLiteral(u"Agregar artículo"));
        QCOMPARE(t.subtitulo, QStringLiteral("Cable UTP"));
        // The article has no id yet, so the task is keyed "nuevo" and the draft is loaded with
        // nullopt instead of an id.
        QCOMPARE(t.claveRecurso, QStringLiteral("nuevo"));
        QCOMPARE(t.ruta, QStringLiteral("/agregar-articulo"));
        QCOMPARE(t.args, (QVariantMap{{QStringLiteral("restaurarPendiente"), true}}));
        QVERIFY(ArticuloBorradorStore().cargar(std::nullopt));

        // The window is the parent and deletes the sheet in cleanup.
        auto* hoja = new HojaTareasPendientes(ventana_.get());
        hoja->show();
        // Lets the list receive its show and layout events, since the click below is aimed with
        // visualRect.
        QCoreApplication::processEvents();
        auto* lista = hoja->findChild<QListView*>(QStringLiteral("listaTareasPendientes"));
        QVERIFY(lista);
        const QModelIndex tarjeta = lista->model()->index(0, 0);
        QCOMPARE(tarjeta.data(Qt::DisplayRole).toString(), QStringLiteral(u"Agregar artículo"));
        // Item views take mouse events on their viewport, and visualRect is given in viewport
        // coordinates, so the click goes there and not to the list itself.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(tarjeta).center());
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == AgregarArticulosController::kRuta; }));
        QVERIFY(anterior.isNull());
        auto& nuevo = buscar<AgregarArticulosController>();
        // The text is polled for because it need not be in place at the moment the route changes.
        // The spaces typed at the start must still be there.
        QVERIFY(hastaQue([&] { return nuevo.nombreCtrl.texto() == u"  Cable UTP  "; }));
        QCOMPARE(nuevo.precioVentaCtrl.texto(), QStringLiteral("25"));

        AppPages::reemplazarAdjunto(AgregarArticulosController::kRuta, std::move(formulario));
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(raiz));
    }

    // Cambiar de empresa con el formulario arriba lo cierra: muestra datos de la anterior.
    void cambioDeEmpresaCierraElFormulario() {
        // Registers the session, settings and company services that cambiarEmpresa may reach,
        // besides the two that the form uses.
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        r.crear<ApiEmpresaService>();
        r.crear<EmpresaContextoService>();
        r.crear<ApiArticuloService>();
        r.crear<ApiDepartamentoService>();
        backend_->responder("GET", "/auth/me", 200, Json{{"usuario", {{"usuario", "ana"}, {"rol", "ADMINISTRADOR"}}}});
        backend_->responder("GET", "/capacidades/me", 200, Json{{"rol", "ADMINISTRADOR"}});
        backend_->responder("GET", "/departamentos", 200, Json::array());
        backend_->responder("GET", "/articulos", 200, Json::array());
        auto raiz = AppPages::reemplazarAdjunto(QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto formulario = AppPages::reemplazarAdjunto(
            AgregarArticulosController::kRuta,
            AppPages::Adjunto{[] {
                                  buscar<AgregarArticulosController>();
                                  return new QLabel(QStringLiteral("formulario"));
                              },
                              [] { AgregarArticulosBinding().dependencies(); }});
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        ventana_->show();
        // The lambda captures this and reads nav_, hence the null check. It is cleared before the
        // test ends so that the hook does not keep pointing at this object.
        GanchosSesion::actuales().rutaActual = [this] { return nav_ ? nav_->nombreActual() : QString(); };
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        QVERIFY(nav_->irA(AgregarArticulosController::kRuta));
        QVERIFY(hastaQue([] { return Registro::instancia().registrado<AgregarArticulosController>(); }));
        QPointer<AgregarArticulosController> abierto(&buscar<AgregarArticulosController>());

        Empresa e;
        e.idEmpresa = 5;
        e.nombreEmpresa = QStringLiteral("Norte");
        esperar(buscar<EmpresaContextoService>().cambiarEmpresa(e));
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/"));
        // The route is compared at once, but the controller's destruction is polled for, as it may
        // complete in a later turn of the event loop.
        QVERIFY(hastaQue([&] { return abierto.isNull(); }));
        GanchosSesion::actuales().rutaActual = {};

        AppPages::reemplazarAdjunto(AgregarArticulosController::kRuta, std::move(formulario));
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(raiz));
    }

private:
    // Members are destroyed in reverse order of declaration, so nav_ goes before the window here
    // too, matching cleanup.
    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;
};

NUVRA_PRUEBA(PruebaPendienteArticulo)

#include "prueba_pendiente_articulo.moc"
