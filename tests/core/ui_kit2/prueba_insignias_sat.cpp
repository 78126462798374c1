/*
 * Exercises the SAT key badge, the SAT label detail and the barcode reader selector on top of a
 * fake backend that is mounted before each test and taken down after it. Descriptions depend on
 * ApiSatCatalogoService being in Registro. The tests that want them create the service, prepare
 * the HTTP answers and only then build the widget, because the lookup starts with the widget. The
 * tests that leave the service out check that the bare keys remain.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/escaner/selector_lector_codigo.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/articulo_sat_badge.h"
#include "core/ui/articulo_sat_etiquetas_detalle.h"
#include "marco/registro.h"
#include "services/api_sat_catalogo_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRadioButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaInsigniasSat : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    void init() { montarBackend(); }
    void cleanup() { desmontarBackend(); }

    void insigniaSinClienteYCopia() {
        // The product key has seven digits instead of eight, so there is no text, and the 0x0 size
        // hint means the badge takes no room in a layout.
        ArticuloSatBadge incompleta(QStringLiteral("1234567"), QStringLiteral("H87"));
        QCOMPARE(incompleta.texto(), std::nullopt);
        QCOMPARE(incompleta.sizeHint(), QSize(0, 0));

        // The unit is trimmed and put in capitals: " h87 " is shown as H87.
        ArticuloSatBadge b(QStringLiteral("12345678"), QStringLiteral(" h87 "));
        QCOMPARE(b.texto(), std::optional<QString>(QStringLiteral("12345678 · H87")));
        QCOMPARE(b.toolTip(), QStringLiteral("Copiar clave SAT"));
        b.resize(b.sizeHint());
        QTest::mouseClick(&b, Qt::LeftButton);
        // A click copies the product key alone, without the unit that the badge also shows.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12345678"));
        QVERIFY(b.copiado());
        QCOMPARE(b.toolTip(), QStringLiteral("Clave SAT copiada"));
        // The copied state ends by itself, so the test waits up to 3 seconds for it.
        QTRY_VERIFY_WITH_TIMEOUT(!b.copiado(), 3000);
    }

    void insigniaConDescripciones() {
        Registro::instancia().crear<ApiSatCatalogoService>();
        backend_->responder("GET", "/sat/clave-prod-serv/12345678", 200,
                            Json{{"clave", "12345678"}, {"descripcion", "Producto"}});
        backend_->responder("GET", "/sat/clave-unidad/H87", 200,
                            Json{{"clave", "H87"}, {"descripcion", "Pieza"}});
        ArticuloSatBadge b(QStringLiteral("12345678"), QStringLiteral("H87"));
        QTRY_COMPARE(b.texto(), std::optional<QString>(QStringLiteral("12345678 - Producto · H87 - Pieza")));
    }

    void detalleMarcaLoQueNoEstaVigente() {
        Registro::instancia().crear<ApiSatCatalogoService>();
        // A 404 from the catalogue is a valid answer here: it marks the key as "(no vigente)" and
        // still ends the loading.
        backend_->responder("GET", "/sat/clave-prod-serv/12345678", 404, Json::object());
        // The route has h87 in lower case because the detail trims the unit but keeps its case,
        // unlike the badge. The H87 shown at the end comes from the answer.
        backend_->responder("GET", "/sat/clave-unidad/h87", 200,
                            Json{{"clave", "H87"}, {"descripcion", "Pieza"}});
        ArticuloSatEtiquetasDetalle d(QStringLiteral(" 12345678 "), QStringLiteral(" h87"),
                                      QStringLiteral("02"));
        // The answers need the event loop, so right after construction the detail still shows the
        // trimmed key as given.
        QVERIFY(d.cargando());
        QCOMPARE(d.textoUnidad(), QStringLiteral("h87"));
        QTRY_VERIFY(!d.cargando());
        QCOMPARE(d.textoProdServ(), QStringLiteral("12345678 (no vigente)"));
        QCOMPARE(d.textoUnidad(), QStringLiteral("H87 - Pieza"));
        QVERIFY(d.findChild<QWidget*>(QStringLiteral("copiar-sat-objetoimp-detalle")));
    }

    void detalleSinClienteDejaLasClaves() {
        ArticuloSatEtiquetasDetalle d(QStringLiteral(""), QStringLiteral("H87"), {});
        QVERIFY(!d.cargando());
        QCOMPARE(d.textoProdServ(), QStringLiteral("-"));
        QCOMPARE(d.textoUnidad(), QStringLiteral("H87"));
    }

    // En el escritorio no hay láser de terminal: aunque se haya guardado "pda" se marca
    // la cámara y la opción queda deshabilitada.
    void selectorDelLectorEnElEscritorio() {
        auto& ajustes = Registro::instancia().crear<AppSettingsService>();
        ajustes.guardarLectorCodigo(QStringLiteral("pda"));
        SelectorLectorCodigo s;
        auto* camara = s.findChild<QRadioButton*>(QStringLiteral("camara"));
        auto* pda = s.findChild<QRadioButton*>(QStringLiteral("pda"));
        QVERIFY(camara->isChecked());
        QVERIFY(!pda->isEnabled());
        // Saving a setting while the selector is open must not take the mark off the camera.
        ajustes.guardarLectorCodigo(QStringLiteral("camara"));
        QVERIFY(camara->isChecked());
    }
};

NUVRA_PRUEBA(PruebaInsigniasSat)
#include "prueba_insignias_sat.moc"
