/*
 * Runs the sales shell's navigation functions against a real Navegador on a QStackedWidget, with
 * plain labels standing in for the screens. The tests work either with no shell, where everything
 * must be reached by route, or with a fake one made of lambdas that write into the fixture. Both
 * sides share tab_, argumentosEditor_ and shellRegistrado_: the navigation code changes the first
 * two through the link, and the flag tells it whether the shell is registered. A test that wants
 * the shell calls ponerShell before navigating, and cleanup withdraws the link, which is held
 * outside the fixture.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/articulos_navigation.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "routes/app_pages.h"

#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTest>
#include <optional>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Replaces what one route shows for as long as the object lives; the destructor hands the previous
// content back. The fixture holds these through unique_ptr, so growth of the vector moves pointers
// and never copies an object, which would restore the route twice.
class MuestraEnRuta {
public:
    explicit MuestraEnRuta(QString ruta)
        : ruta_(std::move(ruta)) {
        previo_ = AppPages::reemplazarAdjunto(
            ruta_, AppPages::Adjunto{[] { return new QLabel(QStringLiteral("muestra")); }, {}});
    }
    ~MuestraEnRuta() { AppPages::reemplazarAdjunto(ruta_, std::move(previo_)); }

private:
    QString ruta_;
    AppPages::Adjunto previo_;
};

} // namespace

class PruebaVentasShellNavigation : public QObject {
    Q_OBJECT

    // Un shell de mentira: su pestaña y lo que recibe el editor.
    void ponerShell() {
        // The flag is read on every call, not copied here, so a test may turn it on after
        // ponerShell.
        GanchosSesion::actuales().shellVentasRegistrado = [this] { return shellRegistrado_; };
        // The lambdas keep this and hand out the address of tab_, so the link must not outlast the
        // fixture.
        ShellNavSegura::ponerEnlaceShell(
            EnlaceShellVentas{.tabActual = [this] { return &tab_; },
                              .seleccionarTab = [this](VentasShellTab t) { tab_ = int(t); },
                              .crearBarraInferior = {},
                              .irACrearVentaConArgumentos = [this](QVariantMap m) -> QCoro::Task<> {
                                  tab_ = int(VentasShellTab::crearVenta);
                                  argumentosEditor_ = m;
                                  co_return;
                              }});
    }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        // The labels go in before the navigator asks for the pages and opens "/", so none of the
        // routes visited here builds its real screen.
        for (const char* r : {"/", "/crear-venta", "/perfil", "/historial-ventas", "/configuracion"})
            muestras_.push_back(std::make_unique<MuestraEnRuta>(QString::fromLatin1(r)));
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        // Qt Test uses one object for all the tests and calls init before each data row, so plain
        // members keep their last value unless they are set again here.
        tab_ = 0;
        shellRegistrado_ = false;
        argumentosEditor_.reset();
    }
    void cleanup() {
        // The navigator refers to the stacked widget, which the window owns, so it goes first; the
        // route contents are restored once nothing shows them.
        nav_.reset();
        ventana_.reset();
        muestras_.clear();
        ShellNavSegura::ponerEnlaceShell(std::nullopt);
        Registro::instancia().limpiar();
    }

    // The query and surrounding blanks must not matter: " / " and "/?tab=crear" both count as "/",
    // and an empty route counts as the shell too. The editor has a tab in the shell, but its own
    // route "/crear-venta" does not count.
    void esRutaShell_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("esShell");
        QTest::newRow("con la pestaña en la consulta") << "/?tab=crear" << true;
        QTest::newRow("con blancos") << " / " << true;
        QTest::newRow("vacía") << "" << true;
        QTest::newRow("menú de ventas") << "/menu-principal-ventas?tab=venta" << true;
        QTest::newRow("historial") << "/historial-ventas" << false;
        QTest::newRow("editor") << "/crear-venta" << false;
    }
    void esRutaShell() {
        QFETCH(QString, ruta);
        QFETCH(bool, esShell);
        QCOMPARE(VentasShellNavigation::esRutaShell(ruta), esShell);
    }

    // With no shell linked, the arguments travel with the route and must arrive unchanged,
    // including the false value.
    void sinShellElEditorEsUnaRuta() {
        const QVariantMap argumentos{{"idVentaEditarCredito", 42}, {"importarCarritoArticulos", false}};
        esperar(VentasShellNavigation::irACrearVentaConArgumentos(argumentos));
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/crear-venta"));
        QCOMPARE(nav_->argumentos().toMap(), argumentos);
    }

    // Starting from "/perfil", the call must go back to "/" and pass the map through the link, so
    // the editor's own route is not used.
    void conShellVuelveYLoDaAlEditor() {
        ponerShell();
        shellRegistrado_ = true;
        QVERIFY(nav_->irA(QStringLiteral("/perfil")));
        esperar(VentasShellNavigation::irACrearVentaConArgumentos({{"idVentaEditarCredito", 42}}));
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/"; }));
        QCOMPARE(tab_, int(VentasShellTab::crearVenta));
        QCOMPARE(argumentosEditor_, std::optional<QVariantMap>(QVariantMap{{"idVentaEditarCredito", 42}}));
    }

    // abrirShell corre el enlace del shell y luego elige la pestaña.
    void abrirShellLoRegistraPrimero() {
        ponerShell();
        int registros = 0;
        // Registering flips the flag, so the second opening finds the shell ready and the count
        // stays at 1.
        GanchosSesion::actuales().registrarDependenciasShellVentas = [&] {
            ++registros;
            shellRegistrado_ = true;
        };
        VentasShellNavigation::irATab(VentasShellTab::venta);
        QCOMPARE(registros, 1);
        QCOMPARE(tab_, int(VentasShellTab::venta));
        VentasShellNavigation::abrirShell(VentasShellTab::productos);
        QCOMPARE(registros, 1);
        QCOMPARE(tab_, int(VentasShellTab::productos));
    }

    // Nothing here can register a shell, so the tab goes in the query and again as the "tab"
    // argument.
    void sinShellQueRegistrarSeLlegaPorRuta() {
        VentasShellNavigation::abrirShell(VentasShellTab::productos);
        QCOMPARE(nav_->rutaActual(), QStringLiteral("/?tab=productos"));
        QCOMPARE(nav_->argumentos().toMap(), (QVariantMap{{"tab", "productos"}}));
    }

    void trasGuardarSinShell_data() {
        QTest::addColumn<QString>("origen");
        QTest::addColumn<QString>("final");
        QTest::newRow("desde el historial se cierra el editor") << "/historial-ventas"
                                                                << "/historial-ventas";
        QTest::newRow("desde otra pantalla, el shell en Venta") << "/configuracion"
                                                                << "/?tab=venta";
    }
    // The stack is "/", then origen, then the editor. From the history, closing the editor is
    // enough to uncover it; from "/configuracion" the expected end is "/?tab=venta".
    void trasGuardarSinShell() {
        QFETCH(QString, origen);
        QFETCH(QString, final);
        QVERIFY(nav_->irA(origen));
        QVERIFY(nav_->irA(QStringLiteral("/crear-venta")));
        VentasShellNavigation::irAHistorialTrasDocumento();
        QVERIFY(hastaQue([&] { return nav_->rutaActual() == final; }));
    }

    // The tab is already changed when the call returns, while the return to "/" is waited for.
    void catalogoDesdeElMenuDeArticulos() {
        ponerShell();
        shellRegistrado_ = true;
        QVERIFY(nav_->irA(QStringLiteral("/perfil")));
        ArticulosNavigation::abrirCatalogoProductos();
        QCOMPARE(tab_, int(VentasShellTab::productos));
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/"; }));
    }

private:
    std::vector<std::unique_ptr<MuestraEnRuta>> muestras_;
    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;
    QProperty<int> tab_{0};
    bool shellRegistrado_ = false;
    // Empty means the editor was given nothing, which differs from being given an empty map.
    std::optional<QVariantMap> argumentosEditor_;
};

NUVRA_PRUEBA(PruebaVentasShellNavigation)
#include "prueba_ventas_shell_navigation.moc"
