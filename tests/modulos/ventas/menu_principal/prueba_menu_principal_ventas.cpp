/*
 * Checks the sales main menu: which shortcuts a user's role and permissions give, and how the
 * screen arranges itself by width. The shortcut tests need only a JSON of capabilities, while the
 * screen test runs both bindings first, waits for the history controller to finish loading and
 * then shows real screens. A click on the screen is followed down to the history controller's
 * state.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_session_store.h"
#include "marco/registro.h"
#include "modulos/ventas/historial_ventas/historial_ventas_binding.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/menu_principal/menu_principal_ventas_binding.h"
#include "modulos/ventas/menu_principal/menu_principal_ventas_pantalla.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QCheckBox>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaMenuPrincipalVentas : public QObject, protected MontajeCliente {
    Q_OBJECT

    static QStringList titulos(const Json& capacidades) {
        // Keeps the order of the shortcuts, so the comparisons below fail on a changed order as
        // well as on a missing title.
        QStringList t;
        for (const auto& a : atajosMenuVentas(AppCapacidades::desdeJson(capacidades)))
            t << a.titulo;
        return t;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        servicio<ApiVentasService>();
        servicio<ApiClienteService>();
        // Gives the sales route an empty list before any test starts, so the history controller
        // has an answer to load.
        backend_->responder("GET", "/ventas", 200, Json::array());
    }
    void cleanup() { desmontarBackend(); }

    void atajosPorCapacidades_data() {
        QTest::addColumn<QString>("capacidades");
        QTest::addColumn<QStringList>("titulos");
        // The history permission adds no title of its own: the next row lacks it and still ends
        // with the same two shortcuts.
        QTest::newRow("solo historial") << R"({"rol":"VENDEDOR","permisos":["pag.ventas.historial"]})"
                                        << QStringList{u"Más vendidos"_qs, u"Configuración"_qs};
        QTest::newRow("crear y cobranza")
            << R"({"rol":"VENDEDOR","permisos":["pag.ventas.crear","pag.ventas.cobranza"]})"
            << QStringList{"Nueva venta", "Abonos", u"Más vendidos"_qs, u"Configuración"_qs};
    }
    void atajosPorCapacidades() {
        QFETCH(QString, capacidades);
        QFETCH(QStringList, titulos);
        // The class name is needed because the fetched variable titulos hides the static function
        // of the same name.
        QCOMPARE(PruebaMenuPrincipalVentas::titulos(Json::parse(capacidades.toStdString())), titulos);
    }

    void cobradorSinCodigosVeAbonos() {
        // The JSON has no permission list at all, so the role by itself must bring this shortcut.
        QVERIFY(titulos(Json{{"rol", "COBRADOR"}}).contains(QStringLiteral("Abonos")));
        QVERIFY(!titulos(Json{{"rol", "COBRADOR"}}).contains(QStringLiteral("Nueva venta")));
    }

    void acomodoPorAnchoYCasillaFolio() {
        // The bindings come before the lookup and the screens, which rely on what they register.
        HistorialVentasBinding().dependencies();
        MenuPrincipalVentasBinding().dependencies();
        auto& h = buscar<HistorialVentasController>();
        QVERIFY(hastaQue([&] { return !h.cargando.value(); }));
        // The two sides of the limit: at 979 the screen is not wide and shows the strip of
        // shortcuts, at 980 it is wide and shows the column.
        for (const int ancho : {979, 980}) {
            MenuPrincipalVentasPantalla p;
            p.resize(ancho, 700);
            p.show();
            QVERIFY(hastaQue([&] { return p.amplio() == (ancho >= 980); }));
            QVERIFY(hastaQue([&] {
                return p.findChild<QWidget*>(ancho >= 980 ? QStringLiteral("columnaAtajos") : QStringLiteral("tiraAtajos"));
            }));
        }
        MenuPrincipalVentasPantalla p;
        p.resize(1000, 700);
        p.show();
        QVERIFY(hastaQue([&] { return p.findChild<QWidget*>(QStringLiteral("casillaPorFolio")) != nullptr; }));
        auto* caja = p.findChild<QWidget*>(QStringLiteral("casillaPorFolio"));
        // The click goes to the surrounding box, not to the check box inside it, so the whole box
        // must react.
        QTest::mouseClick(caja, Qt::LeftButton);
        // Waits for the controller's value first, then looks at the check box, which proves that
        // both changed together.
        QVERIFY(hastaQue([&] { return h.ordenarPorFolio.value(); }));
        QVERIFY(caja->findChild<QCheckBox*>()->isChecked());
    }
};

NUVRA_PRUEBA(PruebaMenuPrincipalVentas)
#include "prueba_menu_principal_ventas.moc"
