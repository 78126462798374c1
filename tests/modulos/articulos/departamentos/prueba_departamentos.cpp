/*
 * Exercises the departments screen through its real route, navigator and window, with a fake
 * backend supplying the answers and keeping the requests. The tests combine two ways in: the
 * widgets, as a user would, and the controller found in the registry, whose tasks are either
 * launched or awaited. They cover creation, a delete with an unexpected status, renaming a hidden
 * department and a change of company. init() and cleanup() rebuild the whole fixture around each
 * test, including the borrowed "/" route.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_kit.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "modulos/articulos/departamentos/departamentos_controller.h"
#include "modulos/articulos/departamentos/departamentos_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_departamento_service.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// "N" marks a visible department and "S" a hidden one, the same values the controller sends back
// in its requests.
Json deptoPrueba(qint64 id, const char* nombre, const char* eliminado = "N") {
    return Json{{"idDepartamento", id}, {"nombreDepartamento", nombre}, {"eliminado", eliminado}};
}

// Filters by visibility and object name, so another dialog on top, or one already hidden, counts
// as no dialog.
DialogoKit* dialogoDepartamento() {
    auto* d = DialogoKit::tope();
    return d && d->isVisible() && d->objectName() == u"dialogoNombreDepartamento" ? d : nullptr;
}

} // namespace

// La pantalla de departamentos desde su ruta, contra el servidor falso.
class PruebaDepartamentos : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    // Session and capabilities are set up before the navigator, and the window is shown before the
    // first navigation, because visibility and focus checks need a window on screen.
    void init() {
        montarCon<ApiDepartamentoService>();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        // The replaced attachment is saved in previo_: the table belongs to the application, not
        // to this fixture.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        pila_ = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila_);
        ventana_->resize(1280, 800);
        nav_ = std::make_unique<Navegador>(*pila_, AppPages::paginas());
        nav_->ponerAviso([this](const QString& m) { avisos_ << m; });
        ventana_->show();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    // The navigator is released before the window because it works on a stack that the window
    // deletes. Moving previo_ back leaves it ready to be filled again by the next init().
    void cleanup() {
        AppBanner::cerrarActual();
        nav_.reset();
        ventana_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        avisos_.clear();
        desmontarBackend();
    }

    // Desde la ruta: " electrónica " se da de alta como "ELECTRÓNICA" con su llave, y la
    // lista se recarga; un nombre en blanco no llega al servidor.
    void altaEnMayusculas() {
        backend_->responder("GET", "/departamentos", 200, Json::array({deptoPrueba(1, "SEGURIDAD")}));
        auto* p = abrir();
        QVERIFY(p);
        QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(u'\n')));
        QTRY_COMPARE(p->lista()->model()->rowCount(), 1);
        auto& c = buscar<DepartamentosController>();

        // Goes straight to the controller, without the dialog, to show that it validates by
        // itself. That no request went out is proved further down, where just one POST is found in
        // total.
        esperar(c.crearDepartamentoDesdeTexto(QStringLiteral("   ")));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Validación"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("nombreDepartamento es obligatorio"));

        backend_->responder("POST", "/departamentos", 200, deptoPrueba(2, "ELECTRÓNICA"));
        backend_->responder("GET", "/departamentos", 200,
                            Json::array({deptoPrueba(1, "SEGURIDAD"), deptoPrueba(2, "ELECTRÓNICA")}));
        // The task stays pending while the dialog is open, so it is launched and the test goes on
        // to fill in the form.
        lanzar(c.abrirDialogoCrear());
        QTRY_VERIFY(dialogoDepartamento());
        auto* campo = dialogoDepartamento()->findChild<QLineEdit*>(QStringLiteral("nombreDepartamento"));
        QCOMPARE(campo->placeholderText(), QStringLiteral("Ej. ELECTRÓNICA"));
        // setText() does not emit textEdited as typing would, so the upper-casing checked below
        // cannot depend on that signal.
        campo->setText(QStringLiteral(" electrónica "));
        // Return must not confirm this dialog: after 20 ms of event loop it has to be still open,
        // and the button does the saving.
        QTest::keyClick(campo, Qt::Key_Return);
        QTest::qWait(20);
        QVERIFY(dialogoDepartamento());
        dialogoDepartamento()
            ->findChild<QPushButton*>(QStringLiteral("confirmarNombreDepartamento"))
            ->click();
        QTRY_COMPARE(p->lista()->model()->rowCount(), 2);
        const auto altas = backend_->peticiones("POST", "/departamentos");
        QCOMPARE(altas.size(), 1);
        QCOMPARE(altas[0].json().at("nombreDepartamento"), Json("ELECTRÓNICA"));
        QCOMPARE(altas[0].json().at("eliminado"), Json("N"));
        // Just the prefix of the key is fixed here; the rest may differ from one creation to the
        // next.
        QVERIFY(
            altas[0].cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("departamento-")));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Departamento creado"));
    }

    // Un borrado que el servidor contesta con 200 en vez de 204 avisa "Error" y deja el
    // renglón; renombrar uno oculto lo manda visible.
    void borradoSin204YRenombrarOculto() {
        // The department starts hidden, with "S", which the renaming half of the test relies on.
        backend_->responder("GET", "/departamentos", 200, Json::array({deptoPrueba(4, "LIMPIEZA", "S")}));
        auto* p = abrir();
        QTRY_COMPARE(p->lista()->model()->rowCount(), 1);
        auto& c = buscar<DepartamentosController>();
        backend_->responder("DELETE", "/departamentos/4", 200, Json::object());
        // The menu is opened by a real click near the row's right end, 10 pixels in from the edge
        // and at mid-height. Moving that button in the row's drawing means adjusting this point.
        const QRect fila = p->lista()->visualRect(p->lista()->model()->index(0, 0));
        QTest::mouseClick(p->lista()->viewport(), Qt::LeftButton, {},
                          QPoint(fila.right() - 10, fila.center().y()));
        QMenu* menu = nullptr;
        // The assignment sits inside the macro so that the search is repeated on each poll until
        // the menu exists.
        QTRY_VERIFY((menu = p->lista()->findChild<QMenu*>(QStringLiteral("menuDepartamento"))));
        menu->findChild<QAction*>(QStringLiteral("eliminar"))->trigger();
        menu->close();
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Error"));
        // The row must survive, since the server did not confirm the delete with a 204.
        QCOMPARE(p->lista()->model()->rowCount(), 1);
        QCOMPARE(backend_->cuantas("DELETE", "/departamentos/4"), 1);

        backend_->responder("PUT", "/departamentos/4", 200, deptoPrueba(4, "ASEO"));
        // Replaces the name prompt with one that answers "aseo" at once, so no dialog opens and
        // the edit can be awaited. The lambda captures nothing, so its coroutine has no captured
        // state that could expire.
        c.pedirNombre = [](QString, QString, QString) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("aseo");
        };
        Departamento d;
        d.idDepartamento = 4;
        d.nombreDepartamento = QStringLiteral("LIMPIEZA");
        d.eliminado = QStringLiteral("S");
        esperar(c.abrirDialogoEditar(d));
        // "aseo" goes out as "ASEO", and the "S" of the edited department goes out as "N":
        // renaming makes it visible again.
        const Json cuerpo = backend_->peticiones("PUT", "/departamentos/4").first().json();
        QCOMPARE(cuerpo.at("nombreDepartamento"), Json("ASEO"));
        QCOMPARE(cuerpo.at("eliminado"), Json("N"));
    }

    // Cambiar de empresa con la pantalla abierta recarga la lista de la nueva empresa.
    void cambioDeEmpresaRecarga() {
        // These services are needed by this test alone, so they are created here and not in
        // init().
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<ApiEmpresaService>();
        auto& ctx = r.crear<EmpresaContextoService>();
        backend_->responder("GET", "/capacidades/me", 200, Json{{"rol", "ADMINISTRADOR"}});
        backend_->responder("GET", "/empresa", 200, Json{{"empresa", {{"idEmpresa", 5}}}});
        backend_->responder("GET", "/departamentos", 200, Json::array({deptoPrueba(1, "SEGURIDAD")}));
        auto* p = abrir();
        QTRY_COMPARE(p->lista()->model()->rowCount(), 1);
        // The second list differs in ids and in length, so going from 1 row to 2 shows that the
        // new company's answer replaced the old one.
        backend_->responder("GET", "/departamentos", 200,
                            Json::array({deptoPrueba(7, "NORTE"), deptoPrueba(8, "SUR")}));
        // Without this, first() below would return the opening load, made before the change of
        // company.
        backend_->olvidarPeticiones();
        Empresa e;
        e.idEmpresa = 5;
        e.nombreEmpresa = QStringLiteral("Norte");
        esperar(ctx.cambiarEmpresa(e));
        QTRY_COMPARE(p->lista()->model()->rowCount(), 2);
        // The reload has to carry the new company, id 5, in its header; a reload sent before the
        // context changed would fail here.
        QCOMPARE(
            backend_->peticiones("GET", "/departamentos").first().cabecera(QStringLiteral("X-Id-Empresa")),
            QStringLiteral("5"));
    }

private:
    // Besides navigating, it gives the controller the test window as the context for its dialogs.
    // The controller is looked up after irA(), once the screen is open, and null comes back if the
    // route or the screen type is not the expected one.
    DepartamentosPantalla* abrir() {
        if (!nav_->irA(QStringLiteral("/departamentos-articulos"))) return nullptr;
        auto* p = qobject_cast<DepartamentosPantalla*>(nav_->pantallaActual());
        // The lambda keeps a plain pointer to the window, so it is valid just until cleanup()
        // destroys it.
        if (p) buscar<DepartamentosController>().contextoDialogos = [w = ventana_.get()] { return w; };
        return p;
    }

    AppPages::Adjunto previo_;
    std::unique_ptr<QMainWindow> ventana_;
    // Owned by the window; init() points it at a new stack for each test.
    QStackedWidget* pila_ = nullptr;
    std::unique_ptr<Navegador> nav_;
    QStringList avisos_;
};

NUVRA_PRUEBA(PruebaDepartamentos)
#include "prueba_departamentos.moc"
