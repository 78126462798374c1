/*
 * Checks the best sellers controller against a fake backend: its heading text, the colours of each
 * place, and the ranking it loads and hands to the list model. Each test runs between mounting and
 * unmounting the backend, with the sales service registered in between. The loading test follows
 * one product from the JSON answer through the controller to the model's roles, then makes the
 * same route fail.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/theme/app_theme.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/ventas/mas_vendidos/mas_vendido_tarjeta.h"
#include "modulos/ventas/mas_vendidos/mas_vendidos_controller.h"
#include "services/api_ventas_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaMasVendidos : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        montarBackend();
        servicio<ApiVentasService>();
    }
    void cleanup() { desmontarBackend(); }

    void encabezado_data() {
        QTest::addColumn<int>("cuantos");
        QTest::addColumn<QString>("texto");
        // One product takes the singular and twenty the plural, so the word changes along with the
        // number.
        QTest::newRow("uno") << 1 << QStringLiteral("1 producto en el top");
        QTest::newRow("veinte") << 20 << QStringLiteral("20 productos en el top");
    }
    void encabezado() {
        QFETCH(int, cuantos);
        QFETCH(QString, texto);
        QCOMPARE(MasVendidosController::textoEncabezado(cuantos), texto);
    }

    void insignias_data() {
        QTest::addColumn<int>("puesto");
        QTest::addColumn<QColor>("fondo");
        QTest::addColumn<QColor>("texto");
        const auto& col = AppTheme::actual().colores;
        QTest::newRow("oro") << 1 << QColor(0xE8C547) << QColor(0x3D3200);
        QTest::newRow("plata") << 2 << QColor(0xC8CCD4) << QColor(0x2A2E34);
        QTest::newRow("bronce") << 3 << QColor(0xD4956A) << QColor(0x3D2610);
        // Fourth place has no medal and takes the theme's colours, read here from the current
        // theme so that the row follows a change of palette.
        QTest::newRow("cuarto") << 4 << col.primary << col.onPrimary;
    }
    void insignias() {
        QFETCH(int, puesto);
        QFETCH(QColor, fondo);
        QFETCH(QColor, texto);
        const EstiloPuesto e = MasVendidosController::estiloPuesto(puesto);
        QCOMPARE(e.fondo, fondo);
        QCOMPARE(e.texto, texto);
    }

    // Pide el top 20; un fallo deja el ranking anterior. Cantidad sin decimales y "SKU "
    // sin nada cuando no hay SKU.
    void cargaYFallo() {
        // The answer has to be in place before the controller exists, since creating it is enough
        // to start the load. The quantity 2.6 must show as "3": it is rounded, where cutting the
        // decimals would give "2".
        backend_->responder("GET", "/ventas/mas-vendidos", 200,
                            Json::array({Json{{"nombreArticulo", "Cable"}, {"sku", ""}, {"totalCantidad", 2.6},
                                              {"totalImporte", 120}}}));
        auto& c = Registro::instancia().poner(std::make_unique<MasVendidosController>());
        // Both conditions are needed: the loading flag alone could also be false before the
        // request has begun.
        QVERIFY(hastaQue([&] { return !c.cargando.value() && c.items.value().size() == 1; }));
        QCOMPARE(backend_->peticiones("GET", "/ventas/mas-vendidos").first().parametro(QStringLiteral("limite")),
                 QStringLiteral("20"));
        ModeloMasVendidos modelo;
        modelo.reemplazar(c.items.value());
        const QModelIndex i = modelo.index(0);
        QCOMPARE(i.data(ModeloMasVendidos::rolCantidad).toString(), QStringLiteral("3"));
        QCOMPARE(i.data(ModeloMasVendidos::rolSku).toString(), QStringLiteral("SKU "));
        QCOMPARE(i.data(ModeloMasVendidos::rolImporte).toString(), QStringLiteral("$120"));
        // The answer has no photo field, and the role then gives an empty text.
        QCOMPARE(i.data(ModeloMasVendidos::rolUrlFoto).toString(), QString());

        // Gives the same route a failing answer, so the explicit reload below meets a 500 while
        // one product is already held.
        backend_->responder("GET", "/ventas/mas-vendidos", 500, Json{{"mensaje", "caído"}});
        esperar(c.cargarMasVendidos());
        QCOMPARE(c.items.value().size(), 1);
        // The flag must drop after a failure too, or the view would go on showing a load in
        // progress.
        QVERIFY(!c.cargando.value());
    }
};

NUVRA_PRUEBA(PruebaMasVendidos)

#include "prueba_mas_vendidos.moc"
