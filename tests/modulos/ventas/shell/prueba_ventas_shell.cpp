/*
 * Drives the sales shell through a real window and navigator while a test backend supplies canned
 * replies, checking tab choice, capabilities, back steps, inventory menu, keyboard focus and
 * scanner input. Before a test, init() fills the Registro with services, swaps sample pages into
 * two routes and builds the window and navigator; cleanup() undoes this in an order that respects
 * who refers to whom. Tests usually set capabilities, services or VentasShellPiezas first, then
 * open a route with abrir(), act through the controller, a button or a key, and wait with hastaQue
 * for the result. The plain table tests call static or free functions and open no route. Registro,
 * AppPages and VentasShellPiezas are shared by the tests, so what one changes must be put back
 * before the next.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/lector_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/escaner/entrada_lector_teclado.h"
#include "core/settings/app_settings_service.h"
#include "core/tareas_pendientes/barra_navegacion_global.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/vigia_foco.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/ventas/crear_venta/crear_venta_binding.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/crear_venta/crear_venta_pantalla.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/shell/chip_switch_empresa.h"
#include "modulos/ventas/shell/ventas_shell_binding.h"
#include "modulos/ventas/shell/ventas_shell_bottom_bar.h"
#include "modulos/ventas/shell/ventas_shell_controller.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "modulos/ventas/shell/ventas_shell_pantalla.h"
#include "modulos/ventas/shell/ventas_shell_piezas.h"
#include "routes/app_pages.h"
#include "services/api_almacen_service.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"
#include "services/api_proveedor_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Una pantalla de muestra en una ruta que aún no tiene la suya.
class PaginaMuestraShell {
public:
    explicit PaginaMuestraShell(QString ruta)
        : ruta_(std::move(ruta)) {
        // reemplazarAdjunto hands back what the route had before; it is kept here so that the
        // destructor can put it back. The second, empty member of the Adjunto leaves the sample
        // page with nothing but its label.
        previo_ = AppPages::reemplazarAdjunto(
            ruta_, AppPages::Adjunto{[] { return new QLabel(QStringLiteral("muestra")); }, {}});
    }
    // Restores the route by moving the saved Adjunto back, so an object of this class must undo
    // its swap once and no more. cleanup() destroys these after the navigator and the window,
    // while no page of the route is on show.
    ~PaginaMuestraShell() { AppPages::reemplazarAdjunto(ruta_, std::move(previo_)); }

private:
    QString ruta_;
    AppPages::Adjunto previo_;
};

// Builds capabilities from exactly the codes given, without the set that AppCapacidades::desdeRol
// derives from a role. This lets a test grant one permission and see what the absence of the
// others does.
AppCapacidades capacidadesCon(const QString& rol, const QStringList& codigos) {
    AppCapacidades::Datos d;
    d.rol = rol;
    for (const auto& c : codigos)
        d.permisos.insert(c);
    return AppCapacidades(d);
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each row of a
// data-driven one, so every row gets its own window, navigator and services.
class PruebaVentasShell : public QObject, protected MontajeCliente {
    Q_OBJECT

    VentasShellController* shell() { return buscarSiExiste<VentasShellController>(); }

    // Replaces the whole navigation stack, so the shell opened here has no earlier page beneath
    // it. The second check proves that opening the route also registered the shell controller,
    // which the tests then reach through shell().
    void abrir(const QString& ruta) {
        QVERIFY(nav_->reemplazarTodoCon(ruta));
        QVERIFY(shell());
    }

    // Lo que las pantallas del catálogo piden al abrirse, con respuestas vacías.
    void montarCatalogoShell() {
        auto& r = Registro::instancia();
        r.crear<BusquedaArticulosService>();
        r.crear<CarritoLocalService>();
        r.crear<ApiGrupoEtiquetaService>();
        r.crear<ApiDepartamentoService>();
        r.crear<ApiCategoriaArticuloService>();
        r.crear<ApiSubCategoriaArticuloService>();
        r.crear<ApiSubGrupoService>();
        // Each of these list requests gets status 200 and an empty array, so the screens finish
        // loading without rows. A new request made by those screens on opening needs its reply
        // added here.
        for (const char* rutaApi : {"/departamentos", "/categorias-articulo", "/subcategorias-articulo",
                                    "/subgrupos", "/grupos-etiquetas"})
            backend_->responder("GET", QString::fromLatin1(rutaApi), 200, Json::array());
    }

    // La entrada del menú de inventario de Productos con ese dato.
    bool accionMenuInventario(const QString& accion, QAction*& elegida) {
        // Anything the Productos tab needs must be registered before this call, because the shell
        // is opened here. The caller passes elegida as null: it is written only when an action
        // matches, and the return value is read from it.
        abrir(QStringLiteral("/?tab=productos"));
        auto* shellPantalla = nav_->pantallaActual();
        QToolButton* boton = nullptr;
        // The button may exist before it is shown or has its menu, so the wait asks for all three
        // conditions. Reading boton->menu() earlier could dereference null.
        if (!hastaQue([&] {
                boton = shellPantalla->findChild<QToolButton*>(QStringLiteral("menuInventario"));
                return boton && boton->isVisible() && boton->menu();
            }))
            return false;
        // Matches on the action's data, not on its visible text, so rewording a menu entry does
        // not break the lookup.
        for (auto* a : boton->menu()->actions())
            if (a->data().toString() == accion) elegida = a;
        return elegida != nullptr;
    }

    // El editor de verdad en la pestaña Crear; Ventas con solo botones y Productos con su
    // búsqueda, como las de la aplicación.
    CrearVentaController* montarEditorEnShell() {
        // Capabilities, services and tab bodies are all set before abrir(), since the shell builds
        // its tabs from them. The order matters: an editor body installed after opening would
        // leave the shell already built without it.
        auto& r = Registro::instancia();
        buscar<CapacidadesService>().capacidades =
            capacidadesCon("ADMINISTRADOR", {"pag.ventas.crear", "pag.ventas.historial", "mod.articulos",
                                             "pag.articulos.listar"});
        r.crear<ApiKitService>();
        r.crear<ApiPrecargaService>();
        backend_->responder("GET", "/articulos", 200, Json::array());
        backend_->responder("GET", "/kits", 200, Json::array());
        auto& piezas = VentasShellPiezas::actuales();
        // dependencies() runs before the screen is constructed so that CrearVentaController is in
        // the Registro when the screen needs it; the wait at the end of this method finds it there
        // too.
        piezas.cuerpoCrear = [] {
            CrearVentaBinding().dependencies();
            return static_cast<QWidget*>(new CrearVentaPantalla(true));
        };
        // A single button gives this tab something that can take focus but accepts no text, which
        // the focus checks rely on.
        piezas.cuerpoVenta = [] {
            auto* w = new QWidget;
            auto* col = new QVBoxLayout(w);
            auto* historial = new QPushButton(QStringLiteral("Historial"));
            historial->setObjectName(QStringLiteral("historialMuestra"));
            col->addWidget(historial);
            return w;
        };
        piezas.cuerpoProductos = [] {
            auto* w = new QWidget;
            auto* col = new QVBoxLayout(w);
            auto* buscar = new QLineEdit;
            buscar->setObjectName(QStringLiteral("buscarProductosMuestra"));
            col->addWidget(buscar);
            return w;
        };
        // La ventana ya activa al abrirse el shell, como tras iniciar sesión: el editor se
        // construye oculto detrás de Inicio y su buscador pide el foco.
        ventana_->activateWindow();
        // Focus widgets are meaningful only in an active window. If the platform does not activate
        // it in time, null is returned and the calling test stops at its QVERIFY(c).
        if (!QTest::qWaitForWindowActive(ventana_.get())) return nullptr;
        abrir(QStringLiteral("/"));
        CrearVentaController* c = nullptr;
        // The editor is ready when its controller exists, its initial load is over and its search
        // field has been built. Acting earlier would mix the test's own focus changes with those
        // of the loading editor.
        hastaQue([&] {
            c = buscarSiExiste<CrearVentaController>();
            return c && !c->cargando.value() &&
                   nav_->pantallaActual()->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloVenta"));
        });
        return c;
    }

    // Text for failure messages: class name, a space and object name, for example "QPushButton
    // historialMuestra". It tells which widget held the focus when a check failed.
    static QString descripcionFoco() {
        QWidget* f = QApplication::focusWidget();
        return f ? QString::fromLatin1(f->metaObject()->className()) + u' ' + f->objectName()
                 : QStringLiteral("(nada)");
    }
    // No focused widget counts as a failure, not as a neutral state. VigiaFoco::oculto is asked in
    // addition to isVisible(), so a widget Qt reports as visible can still be rejected.
    static bool focoALaVista() {
        QWidget* f = QApplication::focusWidget();
        return f && f->isVisible() && !VigiaFoco::oculto(f);
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthSessionStore>();
        // Tests start as an administrator. Those that need fewer permissions overwrite this field
        // before they open the shell.
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        r.crear<ApiVentasService>();
        r.crear<ApiArticuloService>();
        r.crear<ApiProveedorService>();
        VentasShellBinding::instalarGanchos();
        // The sample pages go in before the navigator receives AppPages::paginas(), so navigating
        // to either route shows a plain label and needs none of the real screen's services.
        for (const char* ruta : {"/perfil", "/cobranza"})
            muestras_.push_back(std::make_unique<PaginaMuestraShell>(QString::fromLatin1(ruta)));
        ventana_ = std::make_unique<QMainWindow>();
        // The stack belongs to the window through its Qt parent, while the navigator only takes a
        // reference to it. That makes the window's lifetime the limit for nav_.
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        ventana_->resize(900, 700);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        // Wraps pages with the global bar. This is why a page such as /perfil has tab_1 and tab_3
        // buttons, which the tests look for in the wrapped page and not in the bare screen.
        nav_->ponerEnvoltura([](QWidget* p) { return envolverConBarraNavegacionGlobal(p); });
        ventana_->show();
    }
    // The navigator goes first because it refers to the stack owned by the window; the sample
    // routes are restored once no page is left, and the backend is taken down last.
    void cleanup() {
        nav_.reset();
        ventana_.reset();
        muestras_.clear();
        // The pieces are shared state and may hold lambdas that capture a finished test's locals,
        // as aplicarArgumentosEditor does. Assigning a default object drops them before another
        // test can call them.
        VentasShellPiezas::actuales() = VentasShellPiezas{};
        desmontarBackend();
    }

    // The expected numbers are the values of VentasShellTab: 1 venta, 2 productos, 3 crearVenta,
    // and 0 for a slug that matches none. The first rows also fix that surrounding spaces and
    // letter case are ignored: " Venta " gives 1.
    void desdeSlug_data() {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<int>("tab");
        QTest::newRow("venta") << " Venta " << 1;
        QTest::newRow("ventas") << "ventas" << 1;
        QTest::newRow("historial") << "HISTORIAL" << 1;
        QTest::newRow("productos") << "productos" << 2;
        QTest::newRow("producto") << "producto" << 2;
        QTest::newRow("crear") << "crear" << 3;
        QTest::newRow("crear-venta") << "crear-venta" << 3;
        QTest::newRow("nueva") << "nueva" << 3;
        QTest::newRow("vacío") << "" << 0;
        QTest::newRow("otro") << "cobranza" << 0;
    }
    void desdeSlug() {
        QFETCH(QString, slug);
        QFETCH(int, tab);
        QCOMPARE(int(VentasShellTabs::desdeSlug(slug)), tab);
    }

    // The rows fix the precedence: a tab in the query decides, and the argument map counts when
    // the route has no query. A query that is present but unknown gives 0.
    void tabInicial_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QVariant>("argumentos");
        QTest::addColumn<int>("tab");
        QTest::newRow("consulta productos") << "/?tab=productos" << QVariant() << 2;
        QTest::newRow("consulta historial") << "/?tab=historial" << QVariant() << 1;
        QTest::newRow("consulta sin pestaña") << "/?tab=xyz" << QVariant() << 0;
        // Query and argument disagree on purpose: venta is 1 and the argument says 3, and the
        // result must be 1.
        QTest::newRow("la consulta antes que el argumento")
            << "/?tab=venta" << QVariant(QVariantMap{{"tab", 3}}) << 1;
        QTest::newRow("solo /") << "/" << QVariant() << 0;
        QTest::newRow("argumento 3") << "/" << QVariant(QVariantMap{{"tab", 3}}) << 3;
        // An integer outside the range of tabs falls back to 0 instead of being cast to a tab that
        // does not exist.
        QTest::newRow("argumento 7") << "/" << QVariant(QVariantMap{{"tab", 7}}) << 0;
        QTest::newRow("argumento texto") << "/" << QVariant(QVariantMap{{"tab", "crear"}}) << 3;
        // The type matters as well as the value: 2.0 is a double, so it is not read as tab 2 and
        // the result is 0. A string, as in the row above, is read as a slug.
        QTest::newRow("argumento de otro tipo") << "/" << QVariant(QVariantMap{{"tab", 2.0}}) << 0;
    }
    void tabInicial() {
        QFETCH(QString, ruta);
        QFETCH(QVariant, argumentos);
        QFETCH(int, tab);
        QCOMPARE(int(VentasShellController::resolverTabInicial(ruta, argumentos)), tab);
    }

    // Destinations 0 and 1 appear in all rows, even without pag.ventas.historial. Index 2 comes
    // with mod.articulos or pag.articulos.listar, and index 3 with pag.ventas.crear.
    void destinosPorCapacidades_data() {
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QList<int>>("indices");
        QTest::newRow("solo historial") << QStringList{"pag.ventas.historial"} << QList<int>{0, 1};
        QTest::newRow("sin crear") << QStringList{"pag.ventas.cobranza", "mod.articulos"}
                                   << QList<int>{0, 1, 2};
        QTest::newRow("todo") << QStringList{"pag.ventas.crear", "pag.articulos.listar"}
                              << QList<int>{0, 1, 2, 3};
    }
    void destinosPorCapacidades() {
        QFETCH(QStringList, codigos);
        QFETCH(QList<int>, indices);
        QList<int> r;
        // Collects the indices in the order returned, so the comparison checks the order of the
        // buttons as well as which ones appear.
        for (const auto& d : VentasShellBottomBar::destinosPara(capacidadesCon("VENDEDOR", codigos)))
            r << d.indice;
        QCOMPARE(r, indices);
    }

    // The cap itself is still written as a number and only a larger count gets the plus sign: with
    // a cap of 9, 9 gives "9" and 10 gives "9+".
    void textosDeInsignia_data() {
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<int>("tope");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sin pendientes") << 0 << 9 << "";
        QTest::newRow("nueve pantallas") << 9 << 9 << "9";
        QTest::newRow("diez pantallas") << 10 << 9 << "9+";
        QTest::newRow("99 de sincronizar") << 99 << 99 << "99";
        QTest::newRow("150 de sincronizar") << 150 << 99 << "99+";
        QTest::newRow("100 avisos") << 100 << 99 << "99+";
    }
    void textosDeInsignia() {
        QFETCH(int, cantidad);
        QFETCH(int, tope);
        QFETCH(QString, texto);
        QCOMPARE(textoInsigniaConteo(cantidad, tope), texto);
    }

    void textosDeLaBarra() {
        QCOMPARE(VentasShellPantalla::tooltipSincronizacion(true, 150),
                 QStringLiteral("Sincronización (150 pendientes)"));
        // Being offline takes precedence over the pending count: the same 150 that shows in the
        // text above is left out here.
        QCOMPARE(VentasShellPantalla::tooltipSincronizacion(false, 150),
                 QStringLiteral("Sin internet — ver sincronización"));
        QCOMPARE(VentasShellPantalla::tooltipSincronizacion(true, 0),
                 QStringLiteral("Sincronización nube ↔ dispositivo"));
        // Eighteen characters is the limit. This 23-character name keeps its first 18, "Ferretería
        // del Nor", followed by an ellipsis; the next name has exactly 18 and stays whole.
        QCOMPARE(ChipSwitchEmpresa::etiquetaChip(QStringLiteral("Ferretería del Norte SA")),
                 QStringLiteral("Ferretería del Nor…"));
        QCOMPARE(ChipSwitchEmpresa::etiquetaChip(QStringLiteral("Dieciocho letras 1")),
                 QStringLiteral("Dieciocho letras 1"));
    }

    // Abrir con la pestaña en la consulta, ir a otra pantalla y volver con la barra.
    void barraBajoOtraPantallaVuelveAlShell() {
        abrir(QStringLiteral("/?tab=productos"));
        QCOMPARE(shell()->tabActual(), VentasShellTab::productos);
        auto* pantalla = qobject_cast<VentasShellPantalla*>(nav_->pantallaActual());
        QVERIFY(pantalla);
        QCOMPARE(pantalla->cuerpos()->currentIndex(), 2);

        QVERIFY(nav_->irA(QStringLiteral("/perfil")));
        QToolButton* venta = nullptr;
        // The button is looked up again on each attempt, because the page on top may not be ready
        // yet and the bar of this page is a different widget from the shell's own.
        QVERIFY(hastaQue([&] {
            auto* pagina = nav_->tope() ? nav_->tope()->pagina.data() : nullptr;
            venta = pagina ? pagina->findChild<QToolButton*>(QStringLiteral("tab_1")) : nullptr;
            return venta && venta->isVisible();
        }));
        QVERIFY(nav_->tope()->pagina->findChild<QToolButton*>(QStringLiteral("tab_3")));
        venta->click();
        // Both conditions are needed: the route must return to "/" and the shell must also select
        // the tab that was pressed, since it was left on Productos.
        QVERIFY(hastaQue(
            [&] { return nav_->nombreActual() == u"/" && shell()->tabActual() == VentasShellTab::venta; }));

        // Atrás: de Venta a Productos, de Productos a Inicio; en Inicio no cambia nada.
        QVERIFY(shell()->manejarAtrasSistema());
        QCOMPARE(shell()->tabActual(), VentasShellTab::productos);
        QVERIFY(shell()->manejarAtrasSistema());
        QCOMPARE(shell()->tabActual(), VentasShellTab::inicio);
        // False means that the shell did not consume the back action, which leaves it to whoever
        // called.
        QVERIFY(!shell()->manejarAtrasSistema());
    }

    // En Productos, el menú de inventario abre las pantallas de departamentos y de artículos.
    void menuDeInventarioAbreSuPantalla_data() {
        // Each row gives the data of the menu action, the route it must open and the object name
        // of the screen expected there. The last column catches a route that opens with the wrong
        // screen.
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("pantalla");
        QTest::newRow("Departamentos") << "departamentos"
                                       << "/departamentos-articulos"
                                       << "departamentosPantalla";
        QTest::newRow("Más opciones") << "menu_articulos"
                                      << "/menu-principal-articulos"
                                      << "menuPrincipalArticulosPantalla";
    }
    void menuDeInventarioAbreSuPantalla() {
        QFETCH(QString, accion);
        QFETCH(QString, ruta);
        QFETCH(QString, pantalla);
        // Runs before accionMenuInventario, which opens the shell, so the services and replies are
        // in place when the catalogue screens ask for them.
        montarCatalogoShell();
        QAction* elegida = nullptr;
        QVERIFY(accionMenuInventario(accion, elegida));
        elegida->trigger();
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == ruta; }));
        QVERIFY(nav_->pantallaActual());
        QCOMPARE(nav_->pantallaActual()->objectName(), pantalla);
    }

    // "Agregar artículo" del menú de inventario: el formulario a pantalla completa en una
    // ventana ancha, la página del formulario en una angosta.
    void agregarArticuloSegunAncho_data() {
        // One width on each side of the point where the form changes its presentation; the exact
        // limit is not fixed by this test.
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("dialogo");
        QTest::newRow("1280") << 1280 << true;
        QTest::newRow("760") << 760 << false;
    }
    void agregarArticuloSegunAncho() {
        QFETCH(int, ancho);
        QFETCH(bool, dialogo);
        montarCatalogoShell();
        auto& r = Registro::instancia();
        r.crear<ApiGrupoCompatibilidadService>();
        r.crear<ApiAlmacenService>();
        instalarEnlacesFormularioArticulo();
        backend_->responder("GET", "/grupos-compatibilidad", 200, Json::array());
        backend_->responder("GET", "/almacen/stock-decimal", 200, Json{{"activo", false}});
        // Overrides the 900 by 700 size from init() before the shell opens, so both the menu and
        // the form see the final width.
        ventana_->resize(ancho, 800);
        QAction* agregar = nullptr;
        QVERIFY(accionMenuInventario(QStringLiteral("agregar"), agregar));
        QCOMPARE(agregar->text(), QStringLiteral(u"Agregar artículo"));
        agregar->trigger();
        // Searches all widgets of the application, so it does not depend on which parent the modal
        // has. A PaginaModal counts only if it is visible and contains the article form, so
        // another modal or one already hidden is not mistaken for it.
        const auto modal = []() -> PaginaModal* {
            for (auto* w : QApplication::allWidgets())
                if (auto* m = qobject_cast<PaginaModal*>(w);
                    m && m->isVisible() && m->findChild<QWidget*>(QStringLiteral("agregarArticuloDialog")))
                    return m;
            return nullptr;
        };
        if (dialogo) {
            QVERIFY(hastaQue([&] { return modal() != nullptr; }));
            // The dialog opens over the shell without navigating, so the route must still be "/".
            QCOMPARE(nav_->nombreActual(), QStringLiteral("/"));
            modal()->intentarCerrar();
            // Waits until the modal is gone, so that it does not outlast the test and disturb the
            // teardown of the window.
            QVERIFY(hastaQue([&] { return modal() == nullptr; }));
        } else {
            QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/agregar-articulo"; }));
            QCOMPARE(nav_->pantallaActual()->objectName(), QStringLiteral("agregarArticulosPantalla"));
            QVERIFY(!modal());
        }
        // These links are not part of what cleanup() resets, so the test that installed them
        // clears them itself.
        EnlacesArticulos::limpiar();
    }

    void menuDeVentasTerminaEnCrear() {
        // This route does not stay on the stack: it ends at "/" and carries its tab query along,
        // so "crear" still decides the tab.
        abrir(QStringLiteral("/menu-principal-ventas?tab=crear"));
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/"));
        QCOMPARE(shell()->tabActual(), VentasShellTab::crearVenta);
        // Productos was not visited in this test, so the step back from Crear follows a fixed
        // order of tabs and not the user's history.
        QVERIFY(shell()->manejarAtrasSistema());
        QCOMPARE(shell()->tabActual(), VentasShellTab::productos);
    }

    void editorConArgumentosDesdeCobranza() {
        // The optional tells a hook that was not called from one called with an empty map.
        std::optional<QVariantMap> recibido;
        // The map is taken by value so that it lives in the coroutine's own frame. recibido is
        // captured by reference, so the hook must have run before this test function returns.
        VentasShellPiezas::actuales().aplicarArgumentosEditor = [&recibido](QVariantMap m) -> QCoro::Task<> {
            recibido = m;
            co_return;
        };
        abrir(QStringLiteral("/"));
        // Leaves the shell first, so the call below has to come back to "/" as well as choose the
        // tab and pass on the arguments.
        QVERIFY(nav_->irA(QStringLiteral("/cobranza")));
        esperar(VentasShellNavigation::irACrearVentaConArgumentos({{"idVentaEditarCredito", 42}}));
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/"; }));
        QCOMPARE(shell()->tabActual(), VentasShellTab::crearVenta);
        QCOMPARE(recibido, std::optional<QVariantMap>(QVariantMap{{"idVentaEditarCredito", 42}}));
    }

    // Sin "pag.ventas.crear", la pestaña Crear vuelve a Inicio tras el fotograma.
    void pestanaNoPermitidaVuelveAInicio() {
        // Set before opening, with the permission for the sales list only. Venta is therefore
        // accepted, and the later return to Inicio can be put down to Crear alone.
        buscar<CapacidadesService>().capacidades = capacidadesCon("VENDEDOR", {"pag.ventas.historial"});
        abrir(QStringLiteral("/?tab=venta"));
        QCOMPARE(shell()->tabActual(), VentasShellTab::venta);
        shell()->seleccionarTab(VentasShellTab::crearVenta);
        // The return is not immediate, so this waits; comparing right after seleccionarTab could
        // still see Crear.
        QVERIFY(hastaQue([&] { return shell()->tabActual() == VentasShellTab::inicio; }));
    }

    // Al volver a "/" con otra pestaña en la consulta, se elige esa.
    void volverConConsultaCambiaDePestana() {
        abrir(QStringLiteral("/?tab=productos"));
        QVERIFY(nav_->irA(QStringLiteral("/perfil")));
        // Swaps /perfil for the shell's route with a query different from the opening one. That
        // difference is what lets the refresh change the tab, in contrast to the next test, where
        // the query stays the same.
        QVERIFY(nav_->reemplazarCon(QStringLiteral("/?tab=venta")));
        shell()->refrescarAlVolverARuta();
        QCOMPARE(shell()->tabActual(), VentasShellTab::venta);
    }

    // Atrás regresa a la pestaña en la que el usuario estaba, no a la de la dirección con que
    // se abrió el shell: desde Inicio, dos pantallas y dos veces Atrás, se vuelve a Inicio.
    void atrasVuelveALaPestanaDelUsuario() {
        abrir(QStringLiteral("/?tab=productos"));
        // A refresh with the unchanged opening query keeps Productos. The second refresh, further
        // down, sees that same query after the user has moved to Inicio and must not apply it
        // again.
        shell()->refrescarAlVolverARuta();
        QCOMPARE(shell()->tabActual(), VentasShellTab::productos);
        shell()->seleccionarTab(VentasShellTab::inicio);
        QVERIFY(nav_->irA(QStringLiteral("/perfil")));
        QVERIFY(nav_->irA(QStringLiteral("/cobranza")));
        QVERIFY(nav_->volver());
        QVERIFY(nav_->volver());
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/"));
        shell()->refrescarAlVolverARuta();
        QCOMPARE(shell()->tabActual(), VentasShellTab::inicio);
    }

    // Lo tecleado y lo escaneado en una pestaña que no muestra el editor no llega al editor,
    // que el shell guarda construido y oculto: su carrito y su búsqueda no cambian, el código
    // se rechaza con un aviso donde nada lo recibe, y tras cada cambio de pestaña el foco está
    // en lo que se ve.
    void tecladoEnOtraPestanaNoLlegaAlEditorOculto_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("Inicio") << int(VentasShellTab::inicio);
        QTest::newRow("Ventas") << int(VentasShellTab::venta);
        // La pestaña de muestra tiene un campo que no toma códigos: tampoco se queda con él.
        QTest::newRow("Productos") << int(VentasShellTab::productos);
    }
    void tecladoEnOtraPestanaNoLlegaAlEditorOculto() {
        QFETCH(int, tab);
        // The clock is replaced before any key is sent, so the helpers control the time between
        // keys: that timing is what separates a person's typing from a scanner's burst, whatever
        // the speed of the machine.
        auto reloj = instalarRelojFalso();
        const LectorInstalado lector;
        CrearVentaController* c = montarEditorEnShell();
        QVERIFY(c);
        auto* pantalla = qobject_cast<VentasShellPantalla*>(nav_->pantallaActual());
        QVERIFY(pantalla);
        const auto destino = static_cast<VentasShellTab>(tab);
        // The sequence covers two cases: reaching the tab while the editor has not yet been shown,
        // and leaving the editor after it has been on view and could hold the focus.
        for (VentasShellTab t : {destino, VentasShellTab::crearVenta, destino}) {
            shell()->seleccionarTab(t);
            QVERIFY(hastaQue([&] { return pantalla->cuerpos()->currentIndex() == int(t); }));
            // Runs the events already queued, so focus changes deferred by the tab switch take
            // effect before the check.
            QCoreApplication::processEvents();
            QVERIFY2(focoALaVista(), qPrintable(descripcionFoco()));
        }
        const QString codigo = QStringLiteral("7501000000036");
        // Typing goes to the window and not to a chosen widget, so it lands wherever the focus
        // really is. The Return that follows would submit the text if the hidden editor's search
        // had received it.
        QVERIFY(teclearComoPersona(ventana_->windowHandle(), *reloj, QStringLiteral("HOLA")));
        teclaDePersona(ventana_->windowHandle(), *reloj, Qt::Key_Return);
        escanearEnVentana(ventana_->windowHandle(), *reloj, codigo);
        QCoreApplication::processEvents();
        QVERIFY2(focoALaVista(), qPrintable(descripcionFoco()));
        QVERIFY(c->lineas().value().isEmpty());
        QCOMPARE(c->busquedaController().texto(), QString());
        // The notice must carry this very code, which shows that the scan was recognised and
        // refused, not silently lost.
        QCOMPARE(mensajeDelAviso(), EntradaLectorTeclado::textoRechazo(codigo));
        Reloj::reemplazar(nullptr);
    }

    // Tras cobrar, el editor lleva a la lista de ventas: F2 vuelve a «Crear» desde ella (y desde
    // Inicio), con el buscador listo para la venta siguiente; en «Crear», F2 es la tecla que cobra.
    void f2VuelveACrearTrasLaVenta_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("Ventas") << int(VentasShellTab::venta);
        QTest::newRow("Inicio") << int(VentasShellTab::inicio);
    }
    void f2VuelveACrearTrasLaVenta() {
        QFETCH(int, tab);
        CrearVentaController* c = montarEditorEnShell();
        QVERIFY(c);
        // The pointer stays usable across tab changes because the shell keeps the editor built and
        // merely hides it.
        auto* buscador =
            nav_->pantallaActual()->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloVenta"));
        shell()->seleccionarTab(static_cast<VentasShellTab>(tab));
        // Confirms that the editor is out of sight before F2, so the focus checked afterwards is
        // the result of the key.
        QVERIFY(hastaQue([&] { return !buscador->isVisible(); }));
        QTest::keyClick(ventana_->windowHandle(), Qt::Key_F2);
        QTRY_COMPARE(shell()->tabActual(), VentasShellTab::crearVenta);
        QTRY_VERIFY2(buscador->hasFocus(), qPrintable(descripcionFoco()));
        // The first F2 only changes tab; it must not start a charge with the same key press.
        QVERIFY(!c->cobrando.value());
        QTest::keyClick(ventana_->windowHandle(), Qt::Key_F2);
        // The second F2 does try to charge, and the empty cart stops it with this notice. That
        // proves the key changed its meaning without needing a real sale.
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Agrega al menos un articulo"));
        QCOMPARE(shell()->tabActual(), VentasShellTab::crearVenta);
    }

    // Al entrar al editor por «Crear» de la barra de abajo, y al volver a él con la venta a
    // medias desde otra pestaña o desde otra pantalla, el buscador tiene el foco: lo que se
    // teclea llega a él.
    void crearDesdeLaBarraEnfocaElBuscador() {
        CrearVentaController* c = montarEditorEnShell();
        QVERIFY(c);
        auto* buscador =
            nav_->pantallaActual()->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloVenta"));
        // Presses the bar button of whichever page is on top, so the same steps serve for the
        // shell and for /perfil. It returns a bool because QVERIFY uses a bare return and cannot
        // be used in a lambda that returns a value.
        const auto tocarCrear = [this] {
            QToolButton* crear = nullptr;
            if (!hastaQue([&] {
                    auto* pagina = nav_->tope() ? nav_->tope()->pagina.data() : nullptr;
                    crear = pagina ? pagina->findChild<QToolButton*>(QStringLiteral("tab_3")) : nullptr;
                    return crear && crear->isVisible();
                }))
                return false;
            crear->click();
            return hastaQue([&] {
                return nav_->nombreActual() == u"/" && shell()->tabActual() == VentasShellTab::crearVenta;
            });
        };
        QVERIFY(tocarCrear());
        QTRY_VERIFY2(buscador->hasFocus(), qPrintable(descripcionFoco()));

        // One default line is enough to make the sale unfinished, so the way back is tested with a
        // non-empty cart.
        c->lineasService().asignarLineas({VentaLinea{}});
        shell()->seleccionarTab(VentasShellTab::inicio);
        QVERIFY(hastaQue([&] { return !buscador->isVisible(); }));
        QVERIFY(tocarCrear());
        QTRY_VERIFY2(buscador->hasFocus(), qPrintable(descripcionFoco()));

        QVERIFY(nav_->irA(QStringLiteral("/perfil")));
        QVERIFY(tocarCrear());
        QTRY_VERIFY2(buscador->hasFocus(), qPrintable(descripcionFoco()));
        // The letters are sent one by one to the window. The full "CABLE" in the search text shows
        // that the focus held from the first letter to the last.
        for (const char* t = "CABLE"; *t; ++t)
            QTest::keyClick(ventana_->windowHandle(), *t);
        QCOMPARE(c->busquedaController().texto(), QStringLiteral("CABLE"));
    }

private:
    // Held by pointer, so growing the vector moves pointers and not the pages, whose destructor
    // restores a route.
    std::vector<std::unique_ptr<PaginaMuestraShell>> muestras_;
    // Declared before nav_, so it is destroyed after it by default too, matching the order used in
    // cleanup().
    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;
};

// The .moc include that follows is required because the Q_OBJECT class is defined in a .cpp file,
// and it must come after the class definition.
NUVRA_PRUEBA(PruebaVentasShell)
#include "prueba_ventas_shell.moc"
