/*
 * Tests the business balances panel and the reinvestment purchase list, from reading loose JSON
 * values up to what the screens show. The fake backend supplies the payloads, the controllers turn
 * them into state, and the tests read either that state or the labels found by object name.
 * Confirming a row is checked through the requests that reach the backend, including the reload
 * that follows. The last case joins both controllers with the suppliers list and checks the order
 * in which a company change reloads them.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "marco/registro.h"
#include "modulos/inventario_negocio/lectura_saldos.h"
#include "modulos/inventario_negocio/lista_reinversion_compra_controller.h"
#include "modulos/inventario_negocio/lista_reinversion_compra_pantalla.h"
#include "modulos/inventario_negocio/panel_saldos_negocio_controller.h"
#include "modulos/inventario_negocio/panel_saldos_negocio_pantalla.h"
#include "modulos/proveedores/listar_proveedores/listar_proveedores_controller.h"
#include "services/api_empresa_service.h"
#include "services/api_proveedor_service.h"
#include "services/api_reinversion_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

// Lets a Json value travel inside a QVariant, which the data column "valor" and QFETCH need.
Q_DECLARE_METATYPE(nuvra::Json)

namespace {

// Sin "lista", con un renglón que no es objeto y otro sin id, y "reponer" que no es arreglo.
Json listaSinAbrir() {
    // Of the four entries only the bare 7 is dropped, which leaves three rows: id 5 at position 0,
    // id 6 at position 1 and the one without id at position 2. listaYConfirmaciones picks its rows
    // by these positions.
    Json detalles = Json::array();
    detalles.push_back(Json{{"idListaDet", 5}, {"nombreArticulo", "Uno"}});
    detalles.push_back(7);
    detalles.push_back(Json{{"idListaDet", 6}, {"nombreArticulo", "Dos"}});
    detalles.push_back(Json{{"nombreArticulo", "Sin id"}});
    Json r = Json::object();
    r["detalles"] = detalles;
    r["reponer"] = "no";
    return r;
}

} // namespace

class PruebaSaldosNegocio : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    void init() { montarCon<ApiReinversionService>(); }
    // Closes any banner still open, so a notice raised by one test is not there when the next one
    // starts.
    void cleanup() {
        AppBanner::cerrarActual();
        desmontarBackend();
    }

    // Each value is read twice, as a whole number and as an amount, and the two readers differ on
    // text. "12.0" is a valid amount, 12.0, but not a whole number, so the integer reader gives 0.
    // Null and unreadable text give zero in both.
    void lectores_data() {
        QTest::addColumn<Json>("valor");
        QTest::addColumn<qint64>("entero");
        QTest::addColumn<double>("monto");
        QTest::newRow("real trunca") << Json(12.9) << qint64(12) << 12.9;
        QTest::newRow("texto entero") << Json("12") << qint64(12) << 12.0;
        QTest::newRow("texto con punto") << Json("12.0") << qint64(0) << 12.0;
        QTest::newRow("texto monto") << Json("1500.5") << qint64(0) << 1500.5;
        QTest::newRow("nada") << Json() << qint64(0) << 0.0;
        QTest::newRow("ilegible") << Json("abc") << qint64(0) << 0.0;
        // Truncation goes towards zero: -3.7 becomes -3, where rounding down would give -4.
        QTest::newRow("negativo") << Json(-3.7) << qint64(-3) << -3.7;
    }
    void lectores() {
        QFETCH(Json, valor);
        // QTEST compares against the column of that name in the current row.
        QTEST(enteroSaldo(valor), "entero");
        QTEST(numeroSaldo(valor), "monto");
    }

    // Las cinco filas del panel con sus cifras; un fallo deja solo la tarjeta de error.
    void panelFilasYError() {
        // The payload mixes an amount sent as text, a fractional count, a plain number and an
        // unreadable value, and leaves out the rest. The screen must still draw its rows, with
        // zero where there is nothing usable.
        backend_->responder("GET", "/saldos/panel", 200,
                            Json{{"inventarioValorado", "1500.5"},
                                 {"unidadesInventario", 12.9},
                                 {"inventarioValorVenta", 2000},
                                 {"saludIndicativa", "x"}});
        auto& c = Registro::instancia().poner(std::make_unique<PanelSaldosNegocioController>());
        PanelSaldosNegocioPantalla pantalla;
        pantalla.resize(1000, 700);
        pantalla.show();
        // No load is requested by hand: after the controller is marked ready the figures arrive by
        // themselves, so the test waits for a row to appear.
        Registro::instancia().marcarListo(c);
        QVERIFY(
            hastaQue([&] { return pantalla.findChild<QFrame*>(QStringLiteral("filaSalud")) != nullptr; }));
        // A row that is not found gives an empty text, so the comparison fails with a readable
        // difference.
        auto texto = [&](const char* fila, const char* etiqueta) {
            auto* f = pantalla.findChild<QFrame*>(QString::fromLatin1(fila));
            return f ? f->findChild<QLabel*>(QString::fromLatin1(etiqueta))->text() : QString();
        };
        // "1500.5" is shown with two decimals, while the whole amounts 2000 and 0 are shown with
        // none. The 12.9 units are cut to 12.
        QCOMPARE(texto("filaInventario", "cifraSaldo"), QStringLiteral("$1,500.50"));
        QCOMPARE(texto("filaInventario", "subtituloSaldo"), QStringLiteral(u"12 uds · venta $2,000"));
        QCOMPARE(texto("filaSalud", "cifraSaldo"), QStringLiteral("$0"));
        QCOMPARE(texto("filaCxc", "subtituloSaldo"), QStringLiteral("Calle (costo) $0"));

        backend_->responder("GET", "/saldos/panel", 500, Json{{"mensaje", "caído"}});
        esperar(c.cargar());
        // The rows are not necessarily gone when the load ends, so their removal is waited for.
        QVERIFY(
            hastaQue([&] { return pantalla.findChild<QFrame*>(QStringLiteral("filaSalud")) == nullptr; }));
        // A failed load drops the earlier figures; they are not kept beside the error.
        QVERIFY(!c.panel.value());
        QVERIFY(c.error.value().contains(u"caído"));
        QVERIFY(pantalla.findChild<QLabel*>(QStringLiteral("textoErrorSaldos")));
    }

    void textosDeReinversion() {
        // This row has no name, block, state or id. The subtitle skips the parts that are missing
        // and the title falls back to a generic word.
        const Json fila{{"piezas", 3}, {"costoTotal", 1500}, {"sku", "A1"}};
        QCOMPARE(ListaReinversionCompraController::subtitulo(fila),
                 QStringLiteral(u"SKU A1 · 3 pzas · $1,500"));
        QCOMPARE(ListaReinversionCompraController::titulo(fila), QStringLiteral(u"Artículo"));
        const Json completa{{"nombreArticulo", "Tornillo"},
                            {"bloque", "B"},
                            {"estado", "PENDIENTE"},
                            {"piezas", 2.9},
                            {"idListaDet", 4.7}};
        // The cost is the exception among missing parts: it is still printed, as $0. The 2.9
        // pieces are cut to 2 and, below, the id 4.7 to 4.
        QCOMPARE(ListaReinversionCompraController::subtitulo(completa),
                 QStringLiteral(u"B · PENDIENTE · 2 pzas · $0"));
        QCOMPARE(ListaReinversionCompraController::idDetalle(completa).value_or(0), 4);
        // A row without idListaDet gives an empty optional, not a zero id. That lets a
        // confirmation tell "no id" apart from a number.
        QVERIFY(!ListaReinversionCompraController::idDetalle(fila));
    }

    // Sin "lista" se leen igual los renglones, sin los que no son objetos; un renglón sin id
    // no manda nada; mientras uno se confirma, otro "Confirmar" tampoco.
    void listaYConfirmaciones() {
        backend_->responder("GET", "/reinversion/lista-compra", 200, listaSinAbrir());
        auto& c = Registro::instancia().poner(std::make_unique<ListaReinversionCompraController>());
        ListaReinversionCompraPantalla pantalla;
        pantalla.resize(1000, 700);
        pantalla.show();
        esperar(c.cargar());
        QCOMPARE(c.detalles.value().size(), 3);
        // "reponer" arrives as text, which must read as an empty list and not spoil the rest of
        // the payload.
        QVERIFY(c.reponer.value().isEmpty());
        QVERIFY(hastaQue([&] {
            auto* l = pantalla.findChild<QLabel*>(QStringLiteral("encabezadoReinversion"));
            return l && l->text() == u"Sin lista abierta" &&
                   pantalla.findChild<QLabel*>(QStringLiteral("sinReponerReinversion"));
        }));

        // Forgetting the first load lets the next check demand zero requests of any kind, and lets
        // the final GET count mean "reloads after confirming".
        backend_->olvidarPeticiones();
        esperar(c.confirmarDetalle(c.detalles.value().at(2)));
        QCOMPARE(backend_->cuantas(), 0);

        // The delay keeps the first confirmation in flight while the second is tried and the
        // progress ring is looked for.
        backend_->responder("POST", "/reinversion/lista-compra/5/confirmar",
                            RespuestaFalsa::vacia(200).conRetraso(300));
        // Started but not awaited here. The task is kept so it can be awaited further down, once
        // the overlap has been checked.
        auto primera = c.confirmarDetalle(c.detalles.value().at(0));
        QVERIFY(hastaQue([&] { return c.confirmando.value() == 5; }));
        // Row 6 has a valid id, so the confirmation of row 5 still in progress is the only thing
        // that stops it.
        esperar(c.confirmarDetalle(c.detalles.value().at(1)));
        QVERIFY(hastaQue([&] {
            auto* anillo = pantalla.findChild<QWidget*>(QStringLiteral("confirmandoReinversion"));
            return anillo != nullptr;
        }));
        esperar(std::move(primera));
        QCOMPARE(backend_->cuantas("POST", "/reinversion/lista-compra/6/confirmar"), 0);
        const auto p = backend_->peticiones("POST", "/reinversion/lista-compra/5/confirmar");
        QCOMPARE(p.size(), 1);
        // The key carries the row id after a fixed prefix, followed by a part the test leaves
        // open.
        QVERIFY(
            p.first().cabecera(QStringLiteral("Idempotency-Key")).startsWith(u"reinversion-confirmar-5-"));
        QCOMPARE(p.first().json(), Json::object());
        // One reload in total: the accepted confirmation causes it and the refused one adds none.
        QCOMPARE(backend_->cuantas("GET", "/reinversion/lista-compra"), 1);
        QVERIFY(!c.confirmando.value());
    }

    // Un cambio de empresa recarga la lista de proveedores, luego la de reinversión y luego
    // el panel, todos con la empresa nueva; cerradas las pantallas, nada.
    void cambioDeEmpresaRecargaEnOrden() {
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<CapacidadesService>();
        r.crear<ApiEmpresaService>();
        r.crear<ApiProveedorService>();
        auto& ctx = r.crear<EmpresaContextoService>();
        backend_->responder("GET", "/capacidades/me", 200, Json{{"rol", "ADMINISTRADOR"}});
        backend_->responder("GET", "/empresa", 200, Json{{"empresa", {{"idEmpresa", 5}}}});
        backend_->responder("GET", "/proveedores", 200, Json::array());
        backend_->responder("GET", "/saldos/panel", 200, Json::object());
        backend_->responder("GET", "/reinversion/lista-compra", 200, Json::object());
        // The controllers are registered as panel, reinvestment, suppliers, but the expected
        // reload order is the reverse. Changing either order calls for a look at the other.
        r.poner(std::make_unique<PanelSaldosNegocioController>());
        r.poner(std::make_unique<ListaReinversionCompraController>());
        r.poner(std::make_unique<ListarProveedoresController>(false));
        // Discards whatever was requested while setting up, so only requests caused by the company
        // change are compared.
        backend_->olvidarPeticiones();
        Empresa e;
        e.idEmpresa = 5;
        e.nombreEmpresa = QStringLiteral("Norte");
        esperar(ctx.cambiarEmpresa(e));
        QStringList orden;
        // Other requests made by the change are skipped; only the three reloads count for the
        // order. Each must already carry the new company in its header.
        for (const auto& p : backend_->peticiones())
            if (p.ruta == u"/proveedores" || p.ruta == u"/reinversion/lista-compra" ||
                p.ruta == u"/saldos/panel") {
                orden << p.ruta;
                QCOMPARE(p.cabecera(QStringLiteral("X-Id-Empresa")), QStringLiteral("5"));
            }
        QCOMPARE(orden, (QStringList{"/proveedores", "/reinversion/lista-compra", "/saldos/panel"}));
        // With the controllers removed, a further change of company must not reach them. A
        // leftover subscription would show up as a request in the counts below.
        r.quitar<PanelSaldosNegocioController>(QString(), true);
        r.quitar<ListaReinversionCompraController>(QString(), true);
        r.quitar<ListarProveedoresController>(QString(), true);
        backend_->olvidarPeticiones();
        // A different id from the 5 set before, so this is a real change.
        e.idEmpresa = 6;
        esperar(ctx.cambiarEmpresa(e));
        QCOMPARE(backend_->cuantas("GET", "/proveedores") + backend_->cuantas("GET", "/saldos/panel"), 0);
    }
};

NUVRA_PRUEBA(PruebaSaldosNegocio)

#include "prueba_saldos_negocio.moc"
