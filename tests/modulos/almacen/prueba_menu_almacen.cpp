/*
 * Checks the warehouse menu from two sides: as a plain function from capabilities to entries, and
 * as a live screen driven through the navigator. The first test builds capabilities in memory and
 * compares titles section by section, so it needs no window. The second puts the session, the
 * capabilities and the services in the global registry before it builds the navigator, enters
 * through the home card and visits six entries, coming back to the menu after each one. The
 * backend is mounted and unmounted around every test, and the menu controller is taken out of the
 * registry so that its state does not reach the next test.
 */
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/almacen/conteos/conteos_pantalla.h"
#include "modulos/almacen/devoluciones/devoluciones_pantalla.h"
#include "modulos/almacen/menu_almacen/menu_almacen_controller.h"
#include "modulos/almacen/menu_almacen/menu_almacen_pantalla.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_almacen_service.h"
#include "services/api_departamento_service.h"
#include "services/capacidades_service.h"

#include <QMainWindow>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

AppCapacidades capacidadesMenu(const QString& rol, QStringList permisos) {
    AppCapacidades::Datos d;
    d.rol = rol;
    // The set drops repeated permissions and their order, so a test can list them freely; an empty
    // list leaves the role as the one source of rights.
    d.permisos = QSet<QString>(permisos.cbegin(), permisos.cend());
    return AppCapacidades(d);
}

// Keeps the order of the entries, so comparing the result with a list checks order as well as
// content. A section without entries gives an empty list.
QStringList titulosMenu(const QList<EntradaMenuAlmacen>& entradas, const QString& seccion) {
    QStringList t;
    for (const EntradaMenuAlmacen& e : entradas)
        if (e.seccion == seccion) t << e.titulo;
    return t;
}

} // namespace

class PruebaMenuAlmacen : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    void init() { montarBackend(); }
    void cleanup() {
        Registro::instancia().quitar<MenuAlmacenController>(QString(), true);
        desmontarBackend();
    }

    // "mod.almacen" solo: "Catálogo" vacío, "Números de serie" solo en "Movimientos" y los
    // reportes; quien ve productos ve "Etiquetas"; el administrador, las doce.
    void entradasSegunDerechos() {
        const auto soloAlmacen = entradasMenuAlmacen(capacidadesMenu(QStringLiteral("ALMACEN"), {QStringLiteral("mod.almacen")}));
        // The section list still names "Catálogo" although the next check finds no entry under it,
        // so a listed section is no proof that it has entries.
        QCOMPARE(seccionesMenuAlmacen(soloAlmacen),
                 (QStringList{QStringLiteral("Catálogo"), QStringLiteral("Movimientos"), QStringLiteral("Reportes")}));
        QVERIFY(titulosMenu(soloAlmacen, QStringLiteral("Catálogo")).isEmpty());
        QCOMPARE(titulosMenu(soloAlmacen, QStringLiteral("Movimientos")), QStringList{QStringLiteral("Números de serie")});
        QCOMPARE(titulosMenu(soloAlmacen, QStringLiteral("Reportes")), QStringList{QStringLiteral("Reportes de almacén")});

        const auto productos =
            entradasMenuAlmacen(capacidadesMenu(QStringLiteral("VENDEDOR"), {QStringLiteral("mod.articulos")}));
        QCOMPARE(titulosMenu(productos, QStringLiteral("Catálogo")),
                 (QStringList{QStringLiteral("Artículos"), QStringLiteral("Etiquetas")}));
        QCOMPARE(seccionesMenuAlmacen(productos).size(), 2);

        // The permission list is empty here: the role by itself brings all the entries.
        const auto admin = entradasMenuAlmacen(capacidadesMenu(QStringLiteral("ADMINISTRADOR"), {}));
        QCOMPARE(admin.size(), 12);
        // Fixes the position as well as the route: the count screen is the eighth entry, so adding
        // or moving an entry before it changes this index.
        QCOMPARE(admin.at(7).ruta, QStringLiteral("/almacen/conteos"));
        QCOMPARE(seccionesMenuAlmacen(admin).size(), 3);
    }

    // La tarjeta del inicio abre el menú; el menú abre cada pantalla del almacén por su ruta, y
    // volver sin nada debajo deja el inicio.
    void entradasAbrenSuPantallaYVolverLlevaAlInicio() {
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>().capacidades = capacidadesMenu(QStringLiteral("ADMINISTRADOR"), {});
        servicio<ApiAlmacenService>();
        servicio<ApiDepartamentoService>();
        backend_->responder("GET", QStringLiteral("/inventario/conteos"), 200, Json{{"conteos", Json::array()}});
        backend_->responder("GET", QStringLiteral("/almacen/devoluciones"), 200, Json{{"devoluciones", Json::array()}});
        backend_->responder("GET", QStringLiteral("/departamentos"), 200, Json::array());
        backend_->responder("GET", QStringLiteral("/proveedores"), 200, Json::array());
        QMainWindow ventana;
        ventana.resize(900, 700);
        auto* pila = new QStackedWidget;
        ventana.setCentralWidget(pila);
        ventana.show();
        Navegador nav(*pila, AppPages::paginas());
        QStringList avisos;
        // Navigator notices are collected and must still be empty at the end, so a route that
        // opens but complains fails the test too.
        nav.ponerAviso([&avisos](const QString& m) { avisos << m; });
        // Se entra como el usuario: por la tarjeta "Almacén" del inicio.
        bool hayTarjeta = false;
        // The flag tells a missing card apart from a card whose destination does not open; without
        // it both would look like a failed wait below.
        for (const auto& t : HomePantalla::tarjetasPara(buscar<CapacidadesService>().capacidades.value(), 0, 0))
            if (t.titulo == u"Almacén") {
                hayTarjeta = true;
                HomePantalla::abrirDestino(t.destino);
            }
        QVERIFY(hayTarjeta);
        QTRY_VERIFY(qobject_cast<MenuAlmacenPantalla*>(nav.pantallaActual()));
        for (const auto& [entrada, ruta] :
             {std::pair{QStringLiteral("entrada_almacenconteos"), QStringLiteral("/almacen/conteos")},
              std::pair{QStringLiteral("entrada_almacendevoluciones"), QStringLiteral("/almacen/devoluciones")},
              std::pair{QStringLiteral("entrada_almacenkardex"), QStringLiteral("/almacen/kardex")},
              std::pair{QStringLiteral("entrada_almacenajustestock"), QStringLiteral("/almacen/ajuste-stock")},
              std::pair{QStringLiteral("entrada_almacenseries"), QStringLiteral("/almacen/series")},
              std::pair{QStringLiteral("entrada_almacenreportes"), QStringLiteral("/almacen/reportes")}}) {
            // The button is looked up again on each turn from the screen now on top, which is the
            // menu because the previous turn waited for its route. A null result stops the test
            // before the click.
            auto* boton = nav.pantallaActual()->findChild<QAbstractButton*>(entrada);
            QVERIFY2(boton, qPrintable(entrada));
            boton->click();
            QTRY_COMPARE(nav.nombreActual(), ruta);
            QVERIFY(nav.volver());
            QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/menu-almacen"));
        }
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(u'\n')));
        auto& menu = buscar<MenuAlmacenController>();
        menu.regresar();
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/"));
        // Going back leaves the home screen as the base, not stacked over the menu, so no step
        // back remains.
        QVERIFY(!nav.puedeVolver());
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is declared in a .cpp, and
// it has to come after the class.
NUVRA_PRUEBA(PruebaMenuAlmacen)
#include "prueba_menu_almacen.moc"
