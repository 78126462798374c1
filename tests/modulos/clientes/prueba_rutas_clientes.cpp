/*
 * Opens the client screens through the app's own route table and checks which screen ends up on
 * top. Each test starts from a fresh window, navigator and fake backend built in init, moves by
 * abrirRuta or by clicking real buttons, and reads the result from nav_. Backend answers have to
 * be set before the screen that asks for them opens. Messages from the navigator gather in
 * avisos_, which has to be empty when a test ends.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_controller.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_pantalla.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_pantalla.h"
#include "modulos/clientes/listar_clientes/cliente_list_tile.h"
#include "modulos/clientes/listar_clientes/listar_clientes_controller.h"
#include "modulos/clientes/listar_clientes/listar_clientes_pantalla.h"
#include "modulos/clientes/menu_principal/menu_principal_clientes_pantalla.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "routes/app_pages.h"
#include "services/api_cliente_service.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// Las pantallas de clientes se abren por sus rutas, como desde el inicio y el menú.
class PruebaRutasClientes : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Declared after ventana_ so that it is destroyed first: it works on a QStackedWidget that the
    // window owns.
    std::unique_ptr<Navegador> nav_;
    QStringList avisos_;
    // What "/" had attached before init swapped it, kept so that cleanup can put it back in the
    // shared route table.
    AppPages::Adjunto previo_;

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("VENDEDOR"));
        // By default the client list is valid but empty; a test that needs rows replaces this
        // answer before opening the list.
        backend_->responder("GET", "/clientes", 200, Json{{"items", Json::array()}, {"total", 0}});
        // A bare label stands in for the home screen, so the tests don't build it. The swap comes
        // before the navigator is created from AppPages::paginas().
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        ventana_->resize(1000, 700);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        // QTest runs all the test functions on the same object, so messages from the previous one
        // would still be here.
        avisos_.clear();
        nav_->ponerAviso([this](const QString& m) { avisos_ << m; });
        // Without a shown window, isVisible() would be false for every widget inside it and the
        // wait for the list would never succeed.
        ventana_->show();
        // Leaves a root route at the bottom, so volver() has somewhere to return to.
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    void cleanup() {
        AppBanner::cerrarActual();
        // The navigator goes before the window, which deletes the stack the navigator uses.
        nav_.reset();
        ventana_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        desmontarBackend();
    }

    // La tarjeta "Clientes" del inicio lleva al menú, y sus entradas a sus pantallas.
    void inicioYMenuAbrenSusPantallas() {
        // Stays empty if an administrator has no "Clientes" card, so the comparison below also
        // checks that the card exists.
        QString destino;
        for (const auto& t :
             HomePantalla::tarjetasPara(AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR")), 0, 0))
            if (t.titulo == u"Clientes") destino = t.destino;
        QCOMPARE(destino, QStringLiteral("/menu-principal-clientes"));
        HomeController::abrirRuta(destino);
        QVERIFY(qobject_cast<MenuPrincipalClientesPantalla*>(nav_->pantallaActual()));

        auto* actualizar =
            nav_->pantallaActual()->findChild<QPushButton*>(QStringLiteral("entradaActualizarCliente"));
        QVERIFY(actualizar);
        // click() runs its handlers before returning, so the route is checked at once, without
        // waiting.
        actualizar->click();
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/listar-clientes"));
        QVERIFY(qobject_cast<ListarClientesPantalla*>(nav_->pantallaActual()));
        // Updating starts from the ordinary client list, and the banner is what tells the user why
        // they landed there.
        auto* b = AppBanner::actual();
        QVERIFY(b);
        QCOMPARE(b->findChild<TextoLineas*>(QStringLiteral("tituloBanner"))->texto(),
                 QStringLiteral("Actualizar cliente"));

        nav_->volver();
        nav_->pantallaActual()->findChild<QPushButton*>(QStringLiteral("entradaEliminarCliente"))->click();
        QVERIFY(qobject_cast<EliminarClientePantalla*>(nav_->pantallaActual()));
        QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(u'\n')));
        // Las cinco entradas, las dos resaltadas primero.
        const auto entradas = MenuPrincipalClientesPantalla::entradas();
        QCOMPARE(entradas.size(), 5);
        QVERIFY(entradas.at(0).resaltado && entradas.at(1).resaltado && !entradas.at(2).resaltado);
    }

    // El aviso rojo de la lista del SAT abre la lista de clientes, que carga al abrir; al
    // cerrarla se quita su controlador.
    void avisoSatAbreLaLista() {
        HomeController::abrirRuta(QStringLiteral("/listar-clientes"));
        QVERIFY(qobject_cast<ListarClientesPantalla*>(nav_->pantallaActual()));
        // Nothing has been clicked on the screen, so this request shows that it loads by itself.
        QVERIFY(backend_->esperarPeticiones(1));
        // QPointer turns null when the controller is destroyed, which lets the test watch its end
        // without owning it.
        QPointer<ListarClientesController> c(buscarSiExiste<ListarClientesController>());
        QVERIFY(c);
        nav_->volver();
        QVERIFY(hastaQue([&] { return c.isNull(); }));
        QVERIFY(avisos_.isEmpty());
    }

    // "Agregar Cliente" abre el formulario para un alta; la edición de un renglón lo abre
    // sobre ese cliente, y al guardar se vuelve a la lista, que se recarga.
    void formularioDesdeMenuYLista() {
        HomeController::abrirRuta(QStringLiteral("/menu-principal-clientes"));
        nav_->pantallaActual()->findChild<QPushButton*>(QStringLiteral("entradaAgregarCliente"))->click();
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/agregar-cliente"));
        QVERIFY(qobject_cast<AgregarClientePantalla*>(nav_->pantallaActual()));
        QPointer<AgregarClienteController> alta(&buscar<AgregarClienteController>());
        QVERIFY(!alta->esActualizar());
        nav_->volver();
        // Waits for the first form's controller to go, so that the later buscar can only find the
        // one for the edit.
        QVERIFY(hastaQue([&] { return alta.isNull(); }));

        const Json fila{
            {"idCliente", 57}, {"nombreCliente", "ANA"}, {"aliasCliente", ""}, {"telefonoCliente", ""}};
        backend_->responder("GET", "/clientes", 200, Json{{"items", Json::array({fila})}, {"total", 1}});
        backend_->responder("GET", "/clientes/57", 200, fila);
        backend_->responder("POST", "/clientes/check-rfc", 200, Json{{"rfc", ""}});
        backend_->responder("PUT", "/clientes/57", 200, fila);
        nav_->pantallaActual()->findChild<QPushButton*>(QStringLiteral("entradaVerClientes"))->click();
        auto* lista = nav_->pantallaActual()->findChild<QListView*>(QStringLiteral("listaClientes"));
        // The row has to be loaded and the list visible before its rectangle is measured for the
        // click.
        QVERIFY(hastaQue([&] { return lista->isVisible() && lista->model()->rowCount() == 1; }));
        // visualRect gives viewport coordinates, which is why the click below goes to the viewport
        // and not to the list.
        const QRect r = lista->visualRect(lista->model()->index(0, 0));
        backend_->olvidarPeticiones();
        // Sin teléfono ni deuda: expediente y actualizar; el segundo edita.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          DelegadoClienteListTile::rectBoton(r, 3, 4).center());
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/actualizar-cliente"; }));
        auto& c = buscar<AgregarClienteController>();
        QVERIFY(c.esActualizar());
        // With no id set, value_or gives 0, and the comparison with 57 fails cleanly instead of
        // throwing.
        QCOMPARE(c.idClienteEdicion.value().value_or(0), 57);
        // Clears the earlier loads from the count, so the single GET expected below can only be
        // the reload after saving.
        backend_->olvidarPeticiones();
        nav_->pantallaActual()->findChild<QPushButton*>(QStringLiteral("guardarCliente"))->click();
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/listar-clientes"; }));
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/clientes") == 1; }));
        QCOMPARE(backend_->cuantas("PUT", "/clientes/57"), 1);
        QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(u'\n')));
    }
};

NUVRA_PRUEBA(PruebaRutasClientes)

#include "prueba_rutas_clientes.moc"
