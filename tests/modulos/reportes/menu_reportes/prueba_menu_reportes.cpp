/*
 * Tests the reports menu at two levels: the static function that turns a balance, an optional
 * savings summary and a set of permissions into an ordered list of cards, and the controller that
 * asks the backend for that balance by date range. The card cases feed hand-built JSON to the
 * parsers and call the function directly. The controller cases put a controller in the registry,
 * script the replies of the fake backend, wait for the load and then read the controller's fields.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/auth/ganchos_sesion.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/reportes/menu_reportes/menu_reportes_binding.h"
#include "modulos/reportes/menu_reportes/menu_reportes_controller.h"
#include "services/api_reportes_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The role is the same for each caller, so a difference between two rows of the table comes from
// the permission codes alone.
AppCapacidades capacidadesCon(const QStringList& codigos) {
    Json permisos = Json::array();
    for (const QString& c : codigos)
        permisos.push_back(c.toStdString());
    return AppCapacidades::desdeJson(Json{{"rol", "VENDEDOR"}, {"permisos", permisos}});
}

// Only the scope and the number of creditors vary. The other figures are fixed so that the
// expected texts can be literals: 1500.5 must come out as "$1,500.50" and 12.0 as "12 uds".
Json balanceJson(const char* alcance, qint64 acreedores) {
    return Json{{"fechaDesde", "2026-12-01"},
                {"fechaHasta", "2026-12-15"},
                {"alcance", alcance},
                {"ventas", {{"totalDocumentos", 3}, {"totalImporte", 1500.5}}},
                {"deudaAcreedores", {{"total", 800}, {"cantidad", acreedores}}},
                {"inventario", {{"totalArticulos", 4}, {"unidadesStock", 12.0}, {"valorVenta", 90}}}};
}

// Flattens the cards so that one comparison checks presence, order and route together: "ventas"
// with route "/mas-vendidos" becomes "ventas>/mas-vendidos", and without a route just "ventas".
QStringList codigosDe(const QList<TarjetaIndicadorReporte>& tarjetas) {
    QStringList r;
    for (const auto& t : tarjetas)
        r << (t.codigo + (t.ruta.isEmpty() ? QString() : QStringLiteral(">") + t.ruta));
    return r;
}

} // namespace

class PruebaMenuReportes : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        montarBackend();
        servicio<ApiReportesService>();
    }
    // QTest calls this even after a failed check, so a clock installed by one case does not reach
    // the next.
    void cleanup() {
        desmontarBackend();
        Reloj::reemplazar(nullptr);
    }

    // Código de tarjeta y, tras ">", su ruta cuando tiene toque.
    void tarjetas_data() {
        QTest::addColumn<QString>("alcance");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<qint64>("acreedores");
        QTest::addColumn<bool>("conAhorro");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList todos{"acc.reportes.nl", "acc.reportes.ventas", "acc.reportes.mas_vendidos",
                                "acc.reportes.utilidad", "acc.reportes.cxc", "acc.reportes.deuda_proveedores",
                                "acc.reportes.inventario", "acc.reportes.saldos", "acc.reportes.historial_cortes",
                                "mod.deudas", "mod.ahorros", "mod.cobranza", "mod.proveedores"};
        // No creditors here, yet deudasOtros appears: mod.deudas is enough for it, and also gives
        // it a route.
        QTest::newRow("empresa, todo") << "empresa" << todos << qint64(0) << true
                                       << QStringList{"dineroIa>/reportes-dinero", "ventas>/mas-vendidos",
                                                      "utilidad", "cxc>/cobranza", "deudaProveedores>/deuda-proveedor",
                                                      "deudasOtros>/deudas", "ahorros>/ahorros",
                                                      "inventario>/panel-saldos-negocio", "saldos>/panel-saldos-negocio",
                                                      "historialCortes>/historial-cortes",
                                                      "conciliacionMp>/conciliacion-mercadopago"};
        // Same permissions as the row above, so the scope alone cuts eleven cards to three.
        // Neither the two creditors nor the savings summary brings one back.
        QTest::newRow("propio oculta 4 a 11") << "propio" << todos << qint64(2) << true
                                              << QStringList{"dineroIa>/reportes-dinero", "ventas>/mas-vendidos",
                                                             "utilidad"};
        // The five creditors add no debt card, because neither mod.deudas nor the supplier debt
        // permission is present.
        QTest::newRow("solo menú, con ahorros")
            << "empresa" << QStringList{"pag.reportes.menu", "mod.ahorros"} << qint64(5) << true
            << QStringList{"dineroIa>/reportes-dinero", "ahorros>/ahorros"};
        // Same permissions as the row above but no summary: the savings card needs both the module
        // and the data.
        QTest::newRow("ahorros sin resumen") << "empresa" << QStringList{"pag.reportes.menu", "mod.ahorros"}
                                             << qint64(0) << false << QStringList{"dineroIa>/reportes-dinero"};
        // One creditor brings deudasOtros without mod.deudas, though with no route. The codes are
        // given in reverse to show that the order of the cards does not follow the order of the
        // permissions.
        QTest::newRow("acreedores sin módulo de deudas")
            << "empresa" << QStringList{"acc.reportes.deuda_proveedores", "acc.reportes.ventas"} << qint64(1)
            << false << QStringList{"ventas", "deudaProveedores", "deudasOtros"};
        QTest::newRow("sin acreedores ni módulo") << "empresa" << QStringList{"acc.reportes.deuda_proveedores"}
                                                  << qint64(0) << false << QStringList{"deudaProveedores"};
        // On its own this permission gives a card that leads nowhere; in the full row the same
        // card opens /panel-saldos-negocio.
        QTest::newRow("inventario sin saldos") << "empresa" << QStringList{"acc.reportes.inventario"} << qint64(0)
                                               << false << QStringList{"inventario"};
    }
    void tarjetas() {
        QFETCH(QString, alcance);
        QFETCH(QStringList, codigos);
        QFETCH(qint64, acreedores);
        QFETCH(bool, conAhorro);
        QFETCH(QStringList, esperadas);
        // The temporary from toUtf8 lives until the end of the whole expression, so the pointer is
        // still valid while the JSON is built from it.
        const auto b = BalanceOperativo::fromJson(balanceJson(alcance.toUtf8().constData(), acreedores));
        std::optional<ResumenAhorro> ahorro;
        // A default summary will do, since only codes and routes are compared, not amounts.
        if (conAhorro) ahorro = ResumenAhorro{};
        QCOMPARE(codigosDe(MenuReportesController::tarjetas(b, ahorro, capacidadesCon(codigos))), esperadas);
    }

    void textosDeTarjetas() {
        const auto b = BalanceOperativo::fromJson(balanceJson("propio", 0));
        const auto t = MenuReportesController::tarjetas(
            b, std::nullopt, capacidadesCon({"acc.reportes.ventas", "acc.reportes.utilidad"}));
        // A failed QCOMPARE leaves the function, so the indexes below are not reached with a
        // shorter list.
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].titulo, QStringLiteral("Mis ventas"));
        QCOMPARE(t[0].valor, QStringLiteral("$1,500.50"));
        QCOMPARE(t[0].detalle, QStringLiteral("3 operaciones cerradas"));
        QCOMPARE(t[1].titulo, QStringLiteral("Mi utilidad bruta estimada"));
        // The JSON has no cost figure; the missing value reads as zero and is written without
        // decimals.
        QCOMPARE(t[1].detalle, QStringLiteral("Costo estimado $0"));
        // Switches to the company scope because "propio" hides the inventory card.
        const auto inv = MenuReportesController::tarjetas(BalanceOperativo::fromJson(balanceJson("empresa", 0)),
                                                          std::nullopt, capacidadesCon({"acc.reportes.inventario"}));
        QCOMPARE(inv[0].detalle, QStringLiteral(u"4 artículos · 12 uds"));
    }

    // El primer día del mes el periodo es ese solo día; el balance sale con ambas fechas.
    void periodoYFechasDeLaPeticion() {
        // The clock goes in before the controller is built, because the dates are checked before
        // any load and must already come from it.
        instalarRelojFalso(QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
        backend_->responder("GET", "/reportes/resumen", 200, balanceJson("empresa", 0));
        auto& c = Registro::instancia().poner(std::make_unique<MenuReportesController>());
        QCOMPARE(c.fechaDesde.value(), std::optional<QDate>(QDate(2026, 3, 1)));
        QCOMPARE(c.fechaHasta.value(), std::optional<QDate>(QDate(2026, 3, 1)));
        esperar(c.cargarResumen());
        // The check is on the parameters sent, not on the balance, whose JSON carries fixed
        // December dates whatever was asked.
        const auto p = backend_->peticiones("GET", "/reportes/resumen").first();
        QCOMPARE(p.parametro(QStringLiteral("fechaDesde")), QStringLiteral("2026-03-01"));
        QCOMPARE(p.parametro(QStringLiteral("fechaHasta")), QStringLiteral("2026-03-01"));
        QVERIFY(c.balance.value());
        QCOMPARE(c.error.value(), QString());
    }

    void cierreDeSesionQuitaElMenu() {
        MenuReportesBinding().dependencies();
        // QPointer turns null only when the object is destroyed, so this proves the controller is
        // gone and not merely unregistered.
        QPointer<MenuReportesController> menu(&buscar<MenuReportesController>());
        GanchosSesion::actuales().quitasDeSesion.value(QStringLiteral("MenuReportesController"))();
        QVERIFY(menu.isNull());
    }

    void limitesDeLosSelectores() {
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        auto& c = Registro::instancia().poner(std::make_unique<MenuReportesController>());
        // Set directly rather than through ponerFechaDesde, which also loads the report. Each
        // picker is then bounded by the other date: start up to 10 December, end from 5 December
        // to today, the 15th.
        c.fechaDesde = QDate(2026, 12, 5);
        c.fechaHasta = QDate(2026, 12, 10);
        const auto d = c.limitesDesde();
        QCOMPARE(d.minimo, QDate(2021, 1, 1));
        QCOMPARE(d.maximo, QDate(2026, 12, 10));
        QCOMPARE(d.inicial, QDate(2026, 12, 5));
        const auto h = c.limitesHasta();
        QCOMPARE(h.minimo, QDate(2026, 12, 5));
        QCOMPARE(h.maximo, QDate(2026, 12, 15));
        QCOMPARE(h.inicial, QDate(2026, 12, 10));
        QCOMPARE(MenuReportesController::etiquetaFecha(std::nullopt), QStringLiteral(u"—"));
    }

    // Un fallo borra el balance y deja el texto; una carga lenta de fechas viejas no pisa
    // el periodo nuevo.
    void falloYRespuestaVieja() {
        auto& c = Registro::instancia().poner(std::make_unique<MenuReportesController>());
        backend_->responder("GET", "/reportes/resumen", 200, balanceJson("empresa", 0));
        esperar(c.cargarResumen());
        QVERIFY(c.balance.value());
        backend_->responder("GET", "/reportes/resumen", 500, Json{{"mensaje", "caído"}});
        esperar(c.cargarResumen());
        QVERIFY(!c.balance.value());
        QVERIFY(!c.error.value().isEmpty());

        // The reply repeats the start date it was asked for, so the balance shows which request it
        // came from. Only 1 November is held back, by 500 ms.
        backend_->responderCon("GET", "/reportes/resumen", [](const PeticionRecibida& p) {
            Json b = balanceJson("empresa", 0);
            b["fechaDesde"] = p.parametro(QStringLiteral("fechaDesde")).toStdString();
            auto r = RespuestaFalsa::json(200, b);
            return p.parametro(QStringLiteral("fechaDesde")) == u"2026-11-01" ? r.conRetraso(500) : r;
        });
        lanzar(c.ponerFechaDesde(QDate(2026, 11, 1)));
        // Two loads came before, so the third request is the slow one. Waiting for it ensures the
        // old request is already at the server when the new date is set.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/reportes/resumen") == 3; }));
        esperar(c.ponerFechaDesde(QDate(2026, 12, 2)));
        QCOMPARE(c.balance.value()->fechaDesde, QStringLiteral("2026-12-02"));
        // Longer than the 500 ms delay: the old reply has had time to arrive, and the repeated
        // check shows that it was dropped.
        QTest::qWait(700);
        QCOMPARE(c.balance.value()->fechaDesde, QStringLiteral("2026-12-02"));
        QVERIFY(c.error.value().isEmpty());
        QVERIFY(!c.cargando.value());
    }
};

NUVRA_PRUEBA(PruebaMenuReportes)

#include "prueba_menu_reportes.moc"
