/*
 * Drives navigation to the supplier and balance screens end to end, with a real Navegador over the
 * pages of AppPages and a fake backend behind the services. Each test enters through
 * HomeController::abrirRuta, clicks widgets found by object name, and then checks the navigator's
 * route and stack, the controller state or the requests the backend received. init builds
 * services, replies, window and navigator in that order, because a screen may ask for data as soon
 * as it opens. cleanup takes them down again and restores the global state that would otherwise
 * reach the next test.
 */
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "modulos/inventario_negocio/lista_reinversion_compra_pantalla.h"
#include "modulos/inventario_negocio/panel_saldos_negocio_pantalla.h"
#include "modulos/proveedores/actualizar_proveedor/actualizar_proveedor_pantalla.h"
#include "modulos/proveedores/agregar_proveedor/agregar_proveedor_pantalla.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_controller.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_pantalla.h"
#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_pantalla.h"
#include "modulos/proveedores/listar_proveedores/listar_proveedores_controller.h"
#include "modulos/proveedores/listar_proveedores/listar_proveedores_pantalla.h"
#include "modulos/proveedores/menu_principal/menu_principal_proveedores_pantalla.h"
#include "modulos/proveedores/sin_red_proveedores.h"
#include "modulos/reportes/menu_reportes/menu_reportes_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_pedido_proveedor_service.h"
#include "services/api_proveedor_service.h"
#include "services/api_reinversion_service.h"
#include "services/api_reportes_service.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The phone is the same for each supplier built here, so tests tell them apart by id, name and
// debt.
Json proveedorRuta(qint64 id, const char* nombre, double deuda = 0) {
    return Json{{"idProveedor", id},
                {"nombreProveedor", nombre},
                {"telefonoProveedor", "5512345678"},
                {"deudaProveedor", deuda},
                {"eliminadoProveedor", "N"}};
}

// Lists the permissions one by one instead of deriving them from the role, so
// reportesAbrenDeudaYSaldos runs with just these five and not with the administrator set that init
// installs.
AppCapacidades capacidadesReportes() {
    return AppCapacidades::desdeJson(
        Json{{"rol", "VENDEDOR"},
             {"permisos", Json::array({"mod.reportes", "pag.reportes.menu", "acc.reportes.deuda_proveedores",
                                       "acc.reportes.saldos", "mod.proveedores"})}});
}

// Types through key events, so the field handles the text as it would a user's input. Selecting
// everything first makes the new text replace any value already there instead of being added to
// it.
void escribir(QWidget* pantalla, const char* nombre, const QString& texto) {
    auto* campo = pantalla->findChild<QLineEdit*>(QString::fromLatin1(nombre));
    QVERIFY2(campo, nombre);
    campo->selectAll();
    QTest::keyClicks(campo, texto);
}

} // namespace

// Las pantallas de proveedores y de saldos se abren desde el inicio, su menú y los reportes.
class PruebaRutasProveedores : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works over the stack widget that ventana_ owns. It is declared after the window and reset
    // before it, so the navigator goes away while its stack still exists.
    std::unique_ptr<Navegador> nav_;
    // Collects the notices the navigator raises through ponerAviso. Tests expect it to stay empty
    // and print its contents when it does not.
    QStringList avisos_;
    // Holds the page for "/" that init swapped out, because the table in AppPages is shared and
    // has to be put back by cleanup.
    AppPages::Adjunto previo_;

    // Takes the route from the home card itself, so a renamed card or a changed destination fails
    // here. With no card titled "Proveedores" destino stays empty and the comparison stops before
    // any screen opens.
    void abrirMenuDesdeInicio() {
        QString destino;
        for (const auto& t :
             HomePantalla::tarjetasPara(AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR")), 0, 0))
            if (t.titulo == u"Proveedores") destino = t.destino;
        QCOMPARE(destino, QStringLiteral("/menu-principal-proveedores"));
        HomeController::abrirRuta(destino);
        QVERIFY(qobject_cast<MenuPrincipalProveedoresPantalla*>(nav_->pantallaActual()));
    }
    // Callers read the navigator right after this call without waiting, so they rely on the click
    // changing screen synchronously.
    void tocarEntrada(const char* nombre) {
        auto* b = nav_->pantallaActual()->findChild<QPushButton*>(QString::fromLatin1(nombre));
        QVERIFY2(b, nombre);
        b->click();
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and also before each data row, so the six rows
    // of menuAbreCadaPantalla start from a fresh window and navigator.
    void init() {
        montarCon<ApiProveedorService>();
        servicio<ApiReinversionService>();
        servicio<ApiReportesService>();
        servicio<ApiPedidoProveedorService>();
        // An empty order list is enough for the menu row that opens the orders screen.
        backend_->responder("GET", "/pedidos-proveedor", 200, Json::array());
        instalarRelojFalso();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        // The order matters: listaAbreDeudaDelRenglon clicks row index 1 and expects supplier 12,
        // the second one here.
        backend_->responder("GET", "/proveedores", 200,
                            Json::array({proveedorRuta(3, "TRES", 10), proveedorRuta(12, "DOCE", 500)}));
        // A bare label stands in for the home page, so "/" can sit at the bottom of the stack
        // without loading the real home. The swap comes before the navigator receives the pages.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        ventana_->resize(1000, 700);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        avisos_.clear();
        nav_->ponerAviso([this](const QString& m) { avisos_ << m; });
        ventana_->show();
        // Leaves "/" as the base entry, which the stack comparisons in the tests count on.
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    // Goes from the outside in: banner, navigator, window, then the shared page table and the
    // backend. The screens are gone before the backend they talk to is dismounted.
    void cleanup() {
        AppBanner::cerrarActual();
        nav_.reset();
        ventana_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        desmontarBackend();
        Reloj::reemplazar(nullptr);
        // Only the offline test sets these two queries, through montarProveedoresSinRed, but they
        // are global, so they are cleared after each test.
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
    }

    // Cada entrada del menú abre su pantalla sin argumentos.
    void menuAbreCadaPantalla_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("ruta");
        // Holds the class name as the meta-object reports it, namespace included. A screen class
        // without Q_OBJECT would report its base class and fail the comparison.
        QTest::addColumn<QString>("pantalla");
        QTest::newRow("listar") << "entradaListarProveedores"
                                << "/listar-proveedores"
                                << "nuvra::ListarProveedoresPantalla";
        QTest::newRow("agregar") << "entradaAgregarProveedor"
                                 << "/agregar-proveedor"
                                 << "nuvra::AgregarProveedorPantalla";
        QTest::newRow("modificar") << "entradaModificarProveedor"
                                   << "/actualizar-proveedor"
                                   << "nuvra::ActualizarProveedorPantalla";
        QTest::newRow("eliminar") << "entradaEliminarProveedor"
                                  << "/eliminar-proveedor"
                                  << "nuvra::EliminarProveedorPantalla";
        QTest::newRow("deuda") << "entradaDeudaProveedores"
                               << "/deuda-proveedor"
                               << "nuvra::DeudaProveedorPantalla";
        QTest::newRow("pedidos") << "entradaHacerPedido"
                                 << "/pedidos-proveedor"
                                 << "nuvra::PedidosListaPantalla";
    }
    void menuAbreCadaPantalla() {
        QFETCH(QString, entrada);
        abrirMenuDesdeInicio();
        tocarEntrada(entrada.toLatin1().constData());
        QTEST(nav_->nombreActual(), "ruta");
        QVERIFY(!nav_->argumentos().isValid());
        QTEST(QString::fromLatin1(nav_->pantallaActual()->metaObject()->className()), "pantalla");
        QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(u'\n')));
        // The table has six rows while the menu has eight entries, so this count is what notices
        // an entry being added or removed.
        QCOMPARE(MenuPrincipalProveedoresPantalla::entradas().size(), 8);
    }

    // Tras el alta queda el menú arriba y el formulario ya no está en la pila; sin nada
    // debajo, "Volver" del menú lleva al inicio con la pila vacía.
    void altaVuelveAlMenuSinFormulario() {
        abrirMenuDesdeInicio();
        tocarEntrada("entradaAgregarProveedor");
        backend_->responder("POST", "/proveedores", 200, proveedorRuta(40, "ACME"));
        auto* form = nav_->pantallaActual();
        escribir(form, "nombreProveedor", QStringLiteral("acme"));
        escribir(form, "telefonoProveedor", QStringLiteral("5512345678"));
        form->findChild<QPushButton*>(QStringLiteral("guardarProveedor"))->click();
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/menu-principal-proveedores"; }));
        QCOMPARE(nav_->nombres(),
                 (QStringList{QStringLiteral("/"), QStringLiteral("/menu-principal-proveedores")}));
        // The typed "acme" arrives in the key as "ACME", so the name is upper-cased before the key
        // is built. Only the prefix is compared; whatever follows the last hyphen is left open.
        QVERIFY(backend_->ultima()
                    .cabecera(QStringLiteral("Idempotency-Key"))
                    .startsWith(u"proveedor-ACME-5512345678-0.0-"));

        // Drops the whole stack and leaves the menu alone in it, so the back button has no earlier
        // screen to return to.
        nav_->reemplazarTodoCon(QStringLiteral("/menu-principal-proveedores"));
        nav_->pantallaActual()->findChild<QToolButton*>(QStringLiteral("volverProveedores"))->click();
        QVERIFY(hastaQue([&] { return nav_->nombres() == QStringList{QStringLiteral("/")}; }));
    }

    // Sin red el alta queda en la cola y también vuelve al menú.
    void altaSinRedVuelveAlMenu() {
        // Has to run before the form opens, because it removes and recreates ApiProveedorService;
        // a screen opened earlier could still hold the previous one.
        montarProveedoresSinRed();
        abrirMenuDesdeInicio();
        tocarEntrada("entradaAgregarProveedor");
        auto* form = nav_->pantallaActual();
        escribir(form, "nombreProveedor", QStringLiteral("acme"));
        escribir(form, "telefonoProveedor", QStringLiteral("5512345678"));
        form->findChild<QPushButton*>(QStringLiteral("guardarProveedor"))->click();
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/menu-principal-proveedores"; }));
        // One row in the queue here and zero POST requests below show together that the write was
        // stored and not sent.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        auto* b = AppBanner::actual();
        QVERIFY(b);
        QCOMPARE(b->findChild<TextoLineas*>(QStringLiteral("tituloBanner"))->texto(),
                 QStringLiteral("Offline"));
        QCOMPARE(backend_->cuantas("POST", "/proveedores"), 0);
    }

    // El menú de un renglón de la lista abre la deuda de ese proveedor.
    void listaAbreDeudaDelRenglon() {
        HomeController::abrirRuta(QStringLiteral("/listar-proveedores"));
        auto* lista = nav_->pantallaActual()->findChild<QListView*>(QStringLiteral("listaProveedores"));
        // The rows arrive asynchronously, and visualRect gives a usable rectangle only once the
        // list is visible and filled.
        QVERIFY(hastaQue([&] { return lista->isVisible() && lista->model()->rowCount() == 2; }));
        auto* pantalla = qobject_cast<ListarProveedoresPantalla*>(nav_->pantallaActual());
        const QRect r = lista->visualRect(lista->model()->index(1, 0));
        // The row is drawn by the view and has no child button to find, so the click goes by
        // coordinates, 20 pixels in from the right edge at mid height.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 20, r.center().y()));
        QVERIFY(hastaQue([&] { return pantalla->menuFila()->isVisible(); }));
        // Triggering the action directly does not close the popup, hence the explicit close.
        pantalla->menuFila()->findChild<QAction*>(QStringLiteral("deuda"))->trigger();
        pantalla->menuFila()->close();
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/deuda-proveedor"));
        auto& deuda = buscar<DeudaProveedorController>();
        // Waits for the selection and for the end of the load, so the id is read from a settled
        // state. A result of 3 would mean the wrong row was used, and a missing id turns into 0
        // and fails too.
        QVERIFY(hastaQue([&] { return deuda.seleccionado.value() && !deuda.ocupado.value(); }));
        QCOMPARE(deuda.seleccionado.value()->idProveedor.value_or(0), 12);
    }

    // En los reportes, "Deuda a proveedores" abre la deuda y "Saldos / reinversión" el panel,
    // cuyo botón "Lista de reinversión" abre la lista.
    void reportesAbrenDeudaYSaldos() {
        // Replaced before the route opens, so the reports menu is built with these permissions.
        servicio<CapacidadesService>().capacidades = capacidadesReportes();
        backend_->responder(
            "GET", "/reportes/resumen", 200,
            Json{{"fechaDesde", "2026-12-01"},
                 {"fechaHasta", "2026-12-15"},
                 {"deudaProveedores", {{"totalDeuda", 500}, {"totalProveedoresConDeuda", 1}}},
                 {"inventario", {{"totalArticulos", 4}, {"unidadesStock", 12}, {"valorVenta", 90}}}});
        backend_->responder("GET", "/saldos/panel", 200, Json{{"inventarioValorado", 100}});
        backend_->responder("GET", "/reinversion/lista-compra", 200, Json::object());
        HomeController::abrirRuta(QStringLiteral("/menu-reportes"));
        QFrame* tarjeta = nullptr;
        QVERIFY(hastaQue([&] {
            // Looked up again on each attempt, since the card may not exist until the summary
            // arrives; it must also be visible to receive the mouse click.
            tarjeta = nav_->pantallaActual()->findChild<QFrame*>(QStringLiteral("tarjeta_deudaProveedores"));
            return tarjeta && tarjeta->isVisible();
        }));
        QTest::mouseClick(tarjeta, Qt::LeftButton);
        QVERIFY(hastaQue([&] { return qobject_cast<DeudaProveedorPantalla*>(nav_->pantallaActual()); }));
        nav_->volver();
        // The pointer is reused for another card, and this time without waiting: the menu is
        // expected to be filled already after going back.
        tarjeta = nav_->pantallaActual()->findChild<QFrame*>(QStringLiteral("tarjeta_saldos"));
        QVERIFY(tarjeta);
        QTest::mouseClick(tarjeta, Qt::LeftButton);
        QVERIFY(hastaQue([&] { return qobject_cast<PanelSaldosNegocioPantalla*>(nav_->pantallaActual()); }));
        // The screen can be current before its request reaches the backend, so the count is polled
        // instead of compared once.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/saldos/panel") == 1; }));
        nav_->pantallaActual()->findChild<QToolButton*>(QStringLiteral("abrirListaReinversion"))->click();
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/lista-reinversion-compra"));
        QVERIFY(qobject_cast<ListaReinversionCompraPantalla*>(nav_->pantallaActual()));
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/reinversion/lista-compra") == 1; }));
        QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(u'\n')));
    }
};

NUVRA_PRUEBA(PruebaRutasProveedores)

#include "prueba_rutas_proveedores.moc"
