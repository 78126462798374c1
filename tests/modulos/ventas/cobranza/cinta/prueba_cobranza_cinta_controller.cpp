/*
 * Drives CobranzaCintaController against a fake HTTP backend and checks its state, the requests it
 * sends and the banner it shows. A typical test queues JSON replies built by the small helper
 * functions, opens the controller through the registry with route arguments for client 15, waits
 * for loading to settle and then compares values. Replies must be queued before the controller is
 * opened, because opening it starts the first load. The registry owns the controllers, so tests
 * hold plain references that end when the entry is removed. Data-driven slots take their rows from
 * the matching _data slot.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_binding.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QTest>
#include <QVariantMap>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The 15 in both paths has to match the idCliente that args15 passes and that cintaJson returns.
// If one changes alone, the queued replies no longer answer the controller's requests.
const QString kRutaCinta = QStringLiteral("/clientes/15/cuentas-cxc");
const QString kRutaArchivar = QStringLiteral("/clientes/15/cuentas-cxc/archivar-saldados");

// Builds one account group. Unless a subtotal is given, it is the sum of montos, so {300, -300,
// 120} gives 120. With iva on, a subtotal of 100 yields an ivaMonto of 16 and a total of 116; with
// it off, the total equals the subtotal.
Json grupoJson(qint64 idCuenta, const QString& nombre, const QList<double>& montos = {}, bool iva = false,
               std::optional<double> subtotal = {}) {
    Json movs = Json::array();
    double suma = 0;
    for (qsizetype i = 0; i < montos.size(); ++i) {
        // Movement ids are derived from the account id, so account 3 gets 300, 301 and so on. They
        // stay distinct between accounts as long as a group has no more than 100 movements.
        movs.push_back(
            Json{{"idMovimiento", idCuenta * 100 + i}, {"monto", montos[i]}, {"concepto", "renglón"}});
        suma += montos[i];
    }
    // An empty montos leaves the sum at 0, which is how tests get a group that exists but owes
    // nothing.
    const double sub = subtotal.value_or(suma);
    return Json{{"idCuenta", idCuenta},
                {"nombreGrupo", nombre},
                {"aplicaIva", iva},
                {"subtotal", sub},
                {"ivaMonto", iva ? sub * 0.16 : 0.0},
                {"total", iva ? sub * 1.16 : sub},
                {"movimientos", movs}};
}

// The client total is taken as given and not added up from the groups. Tests use this to set a
// total that differs from the group's, so they can tell which of the two a result came from.
Json cintaJson(Json grupos, double total = 0, const QString& nombre = QStringLiteral("ANA")) {
    return Json{{"idCliente", 15},
                {"nombreCliente", nombre},
                {"aliasCliente", ""},
                {"totalCliente", total},
                {"grupos", std::move(grupos)}};
}

// A credit sale with a pending balance. The total and saldoPendiente are separate so a test can
// show that the balance, and not the full amount, is what gets used.
Json ventaJson(qint64 id, const QString& folio, double total, double saldo) {
    return Json{{"idVenta", id},
                {"folio", folio},
                {"tipoDocumento", "VENTA"},
                {"estadoDocumento", "ABIERTA"},
                {"formaPago", "CREDITO"},
                {"estadoCobro", "PENDIENTE"},
                {"total", total},
                {"saldoPendiente", saldo}};
}

// The ticket total is fixed at 1000 and there are no items; only the id and the balance vary. The
// folio is built from the id (V-1), so it differs from the folios the tests give to ventaJson.
Json ticketJson(qint64 id, double saldo) {
    return Json{{"idVenta", id},
                {"folio", QStringLiteral("V-%1").arg(id).toStdString()},
                {"totales", Json{{"total", 1000.0}, {"saldoPendiente", saldo}}},
                {"items", Json::array()}};
}

// Returns an empty string both when no banner is showing and when the banner has no child with
// that object name. Comparing with a non-empty text therefore also proves that the banner exists.
QString textoBannerCinta(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

} // namespace

// Each test row gets its own window and backend through init and cleanup, since QTest runs that
// pair around every row. The controllers live in the registry, not in this class.
class PruebaCobranzaCintaController : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;

    // Registra el controlador como lo hace la ruta y espera su primera carga.
    CobranzaCintaController& abrir(const QVariantMap& argumentos, bool esperarCarga = true) {
        // The registry takes ownership and hands back a reference, valid until the controller is
        // removed.
        auto& c = Registro::instancia().poner(std::make_unique<CobranzaCintaController>(
            OpcionesCobranzaCinta{.argumentos = QVariant(argumentos)}));
        // Looking at cargando alone could succeed before the load has begun, so at least one
        // request must also have reached the backend. Tests that expect no request pass
        // esperarCarga = false; otherwise they would wait out the full 3000 ms.
        if (esperarCarga && !hastaQue([&] { return !c.cargando.value() && backend_->cuantas() > 0; }, 3000))
            qWarning("La carga no terminó");
        hastaQue([&] { return !c.cargando.value(); });
        return c;
    }
    static QVariantMap args15(const QVariant& grupo = {}) {
        QVariantMap m{{QStringLiteral("idCliente"), 15}};
        // An invalid QVariant leaves the key out altogether, which is different from sending a
        // blank text. The "sin argumento" row depends on that difference.
        if (grupo.isValid()) m.insert(QStringLiteral("grupoActivo"), grupo);
        return m;
    }
    // Every call to this sets the sales list for the client; with no argument it is an empty list,
    // so the load finishes with no sale chips.
    void responderVentas(Json lista = Json::array()) { backend_->responder("GET", "/ventas", 200, lista); }

private Q_SLOTS:
    // The services are registered before any controller is opened, and the window is shown so that
    // the interface is present when a test looks for a banner.
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    // AppBanner::actual() is global, so a banner left open here would be seen by the next row and
    // break the checks that expect none.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    // The text "15" is rejected even though it reads as a number: the id has to arrive as a
    // numeric value greater than zero.
    void idClienteNoValido_data() {
        QTest::addColumn<QVariant>("id");
        QTest::newRow("texto") << QVariant(QStringLiteral("15"));
        QTest::newRow("cero") << QVariant(0);
        QTest::newRow("negativo") << QVariant(qint64(-3));
    }
    void idClienteNoValido() {
        QFETCH(QVariant, id);
        auto& c = abrir(
            {{QStringLiteral("idCliente"), id}, {QStringLiteral("nombreCliente"), QStringLiteral(" Ana ")}},
            false);
        QVERIFY(hastaQue([] { return AppBanner::actual() != nullptr; }));
        QCOMPARE(textoBannerCinta("tituloBanner"), QStringLiteral("Cinta"));
        QCOMPARE(textoBannerCinta("mensajeBanner"), QStringLiteral("Cliente sin id"));
        // The short wait gives a request sent late the chance to show up; without it the count of
        // 0 could pass too early.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas(), 0);
        QCOMPARE(c.idCliente, 0);
        // Los demás argumentos valen aunque uno no sirva.
        QCOMPARE(c.nombreCliente.value(), QStringLiteral("Ana"));
    }

    // The requested group is trimmed before it is matched against the chips. A blank, unknown,
    // missing or non-text value falls back to Resumen instead of failing.
    void grupoActivoDeLaRuta_data() {
        QTest::addColumn<QVariant>("grupo");
        QTest::addColumn<QString>("abierto");
        QTest::newRow("recortado") << QVariant(QStringLiteral("  Renta  ")) << QStringLiteral("Renta");
        QTest::newRow("en blanco") << QVariant(QStringLiteral("   ")) << QStringLiteral("Resumen");
        QTest::newRow("sin chip") << QVariant(QStringLiteral("Luz")) << QStringLiteral("Resumen");
        QTest::newRow("sin argumento") << QVariant() << QStringLiteral("Resumen");
        QTest::newRow("no es texto") << QVariant(7) << QStringLiteral("Resumen");
    }
    void grupoActivoDeLaRuta() {
        QFETCH(QVariant, grupo);
        QFETCH(QString, abierto);
        backend_->responder("GET", kRutaCinta, 200,
                            cintaJson(Json::array({grupoJson(3, "Renta", {100})}), 100));
        responderVentas();
        auto& c = abrir(args15(grupo));
        QCOMPARE(c.grupoActivo.value(), abierto);
        QCOMPARE(c.viendoSubgrupoManual(), abierto == u"Renta");
        QCOMPARE(c.nombreCliente.value(), QStringLiteral("ANA"));
        // The last request being /ventas shows that the sales are asked for as part of the same
        // load, with the client id as a query parameter.
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/ventas"));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("idCliente")), QStringLiteral("15"));
    }

    // With IVA the header shows the group's own total, 100 + 16 = 116. Without it the header is
    // 700, which is the client total of 200 plus the 500 balance of the sale. The client total is
    // set to 200, not 100, so that the two sources cannot be confused.
    void cabeceraConIva_data() {
        QTest::addColumn<bool>("iva");
        QTest::addColumn<double>("cabecera");
        QTest::newRow("con IVA") << true << 116.0;
        QTest::newRow("sin IVA") << false << 700.0;
    }
    void cabeceraConIva() {
        QFETCH(bool, iva);
        QFETCH(double, cabecera);
        backend_->responder("GET", kRutaCinta, 200,
                            cintaJson(Json::array({grupoJson(3, "Renta", {100}, iva)}), 200));
        responderVentas(Json::array({ventaJson(9, "A-9", 500, 500)}));
        auto& c = abrir(args15(QStringLiteral("Renta")));
        QCOMPARE(c.aplicaIva.value(), iva);
        // The group subtotal stays at 100 in both rows, because the tax changes only the header
        // and not the base.
        QCOMPARE(c.subtotalGrupo(), 100.0);
        QCOMPARE(c.totalCabeceraVisible(), cabecera);
    }

    // A group called General is renamed to Otros during the load, but not when an Otros group
    // already exists, since that would leave two chips with the same name.
    void renombraGeneral_data() {
        QTest::addColumn<bool>("conOtros");
        QTest::newRow("solo General") << false;
        QTest::newRow("General y Otros") << true;
    }
    void renombraGeneral() {
        QFETCH(bool, conOtros);
        Json grupos = Json::array({grupoJson(3, "General", {50})});
        if (conOtros) grupos.push_back(grupoJson(4, "Otros"));
        backend_->responder("GET", kRutaCinta, 200, cintaJson(grupos));
        backend_->responder("PATCH", "/cuentas-cxc/3", 200,
                            cintaJson(Json::array({grupoJson(3, "Otros", {50})})));
        responderVentas();
        auto& c = abrir(args15(QStringLiteral("General")));
        // The rename is expected to have finished by the time abrir returns, so the PATCH can be
        // counted straight away.
        QCOMPARE(backend_->cuantas("PATCH", "/cuentas-cxc/3"), conOtros ? 0 : 1);
        if (conOtros) {
            QCOMPARE(c.grupoActivo.value(), QStringLiteral("General"));
            return;
        }
        QCOMPARE(backend_->peticiones("PATCH", "/cuentas-cxc/3")[0].json()["nombreGrupo"], Json("Otros"));
        // The route asked for General, yet the open group follows the rename. Otherwise the
        // selection would point to a chip that is no longer there.
        QCOMPARE(c.grupoActivo.value(), QStringLiteral("Otros"));
        QCOMPARE(c.nombresChips(), (QStringList{"Resumen", "Otros"}));
    }

    // The automatic rename is optional work: if the server answers 500, the group keeps its name,
    // stays open and the user sees no banner.
    void renombreQueFallaNoAvisa() {
        backend_->responder("GET", kRutaCinta, 200, cintaJson(Json::array({grupoJson(3, "General")})));
        backend_->responder("PATCH", "/cuentas-cxc/3", 500, Json{{"mensaje", "no"}});
        responderVentas();
        auto& c = abrir(args15(QStringLiteral("General")));
        QCOMPARE(c.grupoActivo.value(), QStringLiteral("General"));
        QVERIFY(!AppBanner::actual());
    }

    // In the first row the running sum goes 300, 0, 120, so the first two movements cancel out and
    // can be archived. In the second it goes 300, 100 and never reaches zero, so no POST is sent.
    void archivoAutomatico_data() {
        QTest::addColumn<QList<double>>("montos");
        QTest::addColumn<bool>("archiva");
        QTest::newRow("300 -300 120") << QList<double>{300, -300, 120} << true;
        QTest::newRow("300 -200") << QList<double>{300, -200} << false;
    }
    void archivoAutomatico() {
        QFETCH(QList<double>, montos);
        QFETCH(bool, archiva);
        backend_->responder("GET", kRutaCinta, 200, cintaJson(Json::array({grupoJson(3, "Renta", montos)})));
        // The reply carries the updated cinta with just the 120 movement, plus the count that the
        // banner text uses.
        backend_->responder("POST", kRutaArchivar, 200,
                            Json{{"cinta", cintaJson(Json::array({grupoJson(3, "Renta", {120})}), 120)},
                                 {"totalArchivados", 2}});
        responderVentas();
        auto& c = abrir(args15(QStringLiteral("Renta")));
        QCOMPARE(backend_->cuantas("POST", kRutaArchivar), archiva ? 1 : 0);
        if (!archiva) {
            QVERIFY(!AppBanner::actual());
            return;
        }
        const auto p = backend_->peticiones("POST", kRutaArchivar)[0];
        // The body is an empty object, so the request carries no list of movements. The
        // Idempotency-Key header starts with a prefix that includes the client id; only that
        // prefix is checked because the rest is not fixed here.
        QCOMPARE(p.json(), Json::object());
        QVERIFY(
            p.cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("archivar-auto-15-")));
        // One movement instead of three proves that the cinta from the POST reply replaced the
        // loaded one, while the open group was kept.
        QCOMPARE(c.movimientosGrupo().size(), 1);
        QCOMPARE(c.grupoActivo.value(), QStringLiteral("Renta"));
        QCOMPARE(textoBannerCinta("mensajeBanner"),
                 QStringLiteral(u"Se archivaron 2 renglón(es) ya pagados"));
    }

    // When the main request fails, loading still ends and the cinta stays unset. The banner must
    // hold both the server's message and the HTTP status.
    void fallaDeLaCintaAvisaConElTextoTecnico() {
        backend_->responder("GET", kRutaCinta, 500, Json{{"mensaje", "Sin base"}});
        auto& c = abrir(args15());
        QVERIFY(!c.cargando.value());
        QVERIFY(!c.cinta.value());
        QCOMPARE(textoBannerCinta("tituloBanner"), QStringLiteral("Cinta"));
        QVERIFY(textoBannerCinta("mensajeBanner").contains(QStringLiteral("Sin base")));
        QVERIFY(textoBannerCinta("mensajeBanner").contains(QStringLiteral("HTTP 500")));
    }

    // A failure in the sales list is tolerated, unlike one in the cinta: the list is left empty,
    // the cinta is kept and no banner appears.
    void ventasQueFallanQuedanVacias() {
        backend_->responder("GET", kRutaCinta, 200,
                            cintaJson(Json::array({grupoJson(3, "Renta", {10})}), 10));
        backend_->responder("GET", "/ventas", 500, Json{{"mensaje", "x"}});
        auto& c = abrir(args15());
        QVERIFY(c.ventasConSaldo.value().isEmpty());
        QVERIFY(c.cinta.value());
        QVERIFY(!AppBanner::actual());
    }

    // Solo la carga más nueva aplica su respuesta, aunque la vieja llegue después.
    void laCargaMasNuevaGana() {
        // The slow reply is served once, so it goes to the first load, and the later request gets
        // the immediate one.
        backend_->responderUnaVez(
            "GET", kRutaCinta,
            RespuestaFalsa::json(200, cintaJson(Json::array(), 1, "VIEJA")).conRetraso(300));
        backend_->responder("GET", kRutaCinta, 200, cintaJson(Json::array(), 2, "NUEVA"));
        responderVentas();
        auto& c = abrir(args15(), false);
        // The first request must have reached the backend before the second load starts; if not,
        // the second could take the slow reply and the test would no longer cover the late
        // arrival.
        QVERIFY(backend_->esperarPeticiones(1));
        esperar(c.cargar());
        // 400 ms outlasts the 300 ms delay, so the old reply has had time to arrive before the
        // values are checked.
        QTest::qWait(400);
        QCOMPARE(c.cinta.value()->nombreCliente, QStringLiteral("NUEVA"));
        QCOMPARE(c.totalCinta(), 2.0);
        QVERIFY(!c.cargando.value());
    }

    // Resumen asks for a ticket per sale, and one failure neither stops the others nor shows a
    // banner. Sale 2 keeps its section, with the 700 balance from the sales list and not its total
    // of 1000.
    void ticketsDelResumenEnParaleloSinFallas() {
        backend_->responder("GET", kRutaCinta, 200, cintaJson(Json::array()));
        responderVentas(Json::array({ventaJson(1, "A", 1000, 800), ventaJson(2, "B", 1000, 700)}));
        backend_->responder("GET", "/ventas/1/ticket", 200, ticketJson(1, 800));
        backend_->responder("GET", "/ventas/2/ticket", 500, Json{{"mensaje", "x"}});
        auto& c = abrir(args15());
        QCOMPARE(c.ticketsPorVenta().keys(), QList<qint64>{1});
        QVERIFY(!c.cargandoDetalle.value());
        QVERIFY(!AppBanner::actual());
        const auto secciones = c.seccionesResumen();
        QCOMPARE(secciones.size(), 2);
        // La que falló se arma con su renglón del historial.
        QCOMPARE(secciones[1].monto, 700.0);
    }

    // Un ticket que llega tarde no entra en el detalle de otro chip.
    void ticketTardioNoReemplazaOtraVenta() {
        backend_->responder("GET", kRutaCinta, 200, cintaJson(Json::array({grupoJson(3, "Renta", {10})})));
        responderVentas(Json::array({ventaJson(1, "A", 1000, 800)}));
        backend_->responder("GET", "/ventas/1/ticket",
                            RespuestaFalsa::json(200, ticketJson(1, 800)).conRetraso(200));
        auto& c = abrir(args15(QStringLiteral("Renta")));
        // lanzar starts the selection without waiting for it, so the ticket, delayed 200 ms, is
        // still on its way when the next line changes chip.
        lanzar(c.seleccionarGrupo(QStringLiteral("venta #A")));
        QVERIFY(c.cargandoDetalle.value());
        esperar(c.seleccionarGrupo(QStringLiteral("Renta")));
        QVERIFY(hastaQue([&] { return !c.cargandoDetalle.value(); }));
        QVERIFY(!c.ticketVentaActiva.value());
        // The late ticket is discarded as the active detail but still stored by sale id, so the
        // work is not lost.
        QVERIFY(c.ticketsPorVenta().contains(1));
        // Al volver a la venta sale de la caché, sin otra lectura.
        esperar(c.seleccionarGrupo(QStringLiteral(" venta #A ")));
        QCOMPARE(c.ticketVentaActiva.value()->idVenta, 1);
        // The count covers the whole test, so a second GET when returning to the sale would make
        // it 2. The spaces around the chip name also show that it is trimmed.
        QCOMPARE(backend_->cuantas("GET", "/ventas/1/ticket"), 1);
    }

    // Positive group totals count as accounts and negative ones as discounts, shown without sign.
    // With {100, -20, 0.004} the last one is below a cent and enters neither list, which leaves
    // 100 - 20 = 80. In the second row 30.009 rounds to 30.01.
    void desgloseDeLaCuenta_data() {
        QTest::addColumn<QList<double>>("totales");
        QTest::addColumn<int>("cuentas");
        QTest::addColumn<int>("descuentos");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("descuento");
        QTest::newRow("cuenta, descuento y casi cero")
            << QList<double>{100, -20, 0.004} << 1 << 1 << 100.0 << 20.0;
        QTest::newRow("suma al centavo") << QList<double>{10.005, 20.004} << 2 << 0 << 30.01 << 0.0;
        QTest::newRow("sin cinta") << QList<double>{} << 0 << 0 << 0.0 << 0.0;
    }
    void desgloseDeLaCuenta() {
        QFETCH(QList<double>, totales);
        QFETCH(int, cuentas);
        QFETCH(int, descuentos);
        QFETCH(double, subtotal);
        QFETCH(double, descuento);
        // With cargarAlIniciar off no replies are needed, and the cinta set by hand is not
        // overwritten by a load.
        auto& c = Registro::instancia().poner(std::make_unique<CobranzaCintaController>(
            OpcionesCobranzaCinta{.argumentos = QVariant(args15()), .cargarAlIniciar = false}));
        // An empty list leaves the cinta unset rather than setting one without groups, so this row
        // covers the state before a load has succeeded.
        if (!totales.isEmpty()) {
            CintaCxcCliente cinta;
            for (double t : totales) {
                CintaCxcGrupo g;
                g.nombreGrupo = QStringLiteral("G%1").arg(cinta.grupos.size());
                g.total = t;
                cinta.grupos << g;
            }
            c.cinta = cinta;
        }
        QCOMPARE(c.seccionesCuentas().size(), cuentas);
        QCOMPARE(c.seccionesDescuentos().size(), descuentos);
        const DesgloseCuentaCliente d = c.desgloseCuenta();
        QCOMPARE(d.subtotal, subtotal);
        QCOMPARE(d.descuentos, descuento);
        QCOMPARE(d.total(), std::round((subtotal - descuento) * 100) / 100);
        // The threshold is just under one cent, so leftovers from floating-point sums do not count
        // as a discount.
        QCOMPARE(d.tieneDescuentos(), descuento > 0.009);
    }

    // Invoicing depends on the open chip: a manual group allows only the group, a sale only that
    // sale, and Resumen neither. The checks go through the three views in turn to show that
    // nothing stays enabled from the previous one.
    void facturarSoloEnSuVista() {
        backend_->responder("GET", kRutaCinta, 200, cintaJson(Json::array({grupoJson(3, "Renta", {100})})));
        responderVentas(Json::array({ventaJson(9, "A-9", 500, 500)}));
        backend_->responder("GET", "/ventas/9/ticket", 200, ticketJson(9, 500));
        auto& c = abrir(args15(QStringLiteral("Renta")));
        QVERIFY(c.puedeFacturarSubgrupo());
        QVERIFY(!c.puedeFacturarVentaActiva());
        esperar(c.seleccionarGrupo(QStringLiteral("venta #A-9")));
        QVERIFY(!c.puedeFacturarSubgrupo());
        QVERIFY(c.puedeFacturarVentaActiva());
        esperar(c.seleccionarGrupo(QStringLiteral("Resumen")));
        QVERIFY(!c.puedeFacturarVentaActiva());
        QVERIFY(!c.puedeFacturarSubgrupo());
    }

    // El controlador de timbrado etiquetado se crea una vez; tras timbrar se recarga y al
    // cerrar solo se quita el que creó esta cinta.
    void timbradoDeLaVenta_data() {
        QTest::addColumn<bool>("timbra");
        QTest::addColumn<bool>("ajeno");
        QTest::newRow("timbrada") << true << false;
        QTest::newRow("sin timbrar") << false << false;
        QTest::newRow("controlador ajeno") << true << true;
    }
    void timbradoDeLaVenta() {
        QFETCH(bool, timbra);
        QFETCH(bool, ajeno);
        auto& r = Registro::instancia();
        // Registering the tagged controller before the cinta opens makes it one that the cinta
        // finds, not one it created, and this decides whether it survives the close.
        if (ajeno)
            r.poner(std::make_unique<HistorialVentasController>(OpcionesHistorialVentas{.embebido = true}),
                    CobranzaCintaController::kEtiquetaFactura);
        backend_->responder("GET", kRutaCinta, 200, cintaJson(Json::array()));
        responderVentas(Json::array({ventaJson(9, "A-9", 500, 500)}));
        backend_->responder("GET", "/ventas/9/ticket", 200, ticketJson(9, 500));
        auto& c = abrir(args15(QStringLiteral("venta #A-9")));
        QList<qint64> timbradas;
        HistorialVentasController* usado = nullptr;
        // This replaces the stamping step: it notes which controller and sale it was given and
        // returns the result set by the row, so no stamping request has to be queued.
        c.timbrarVenta = [&](HistorialVentasController& h, VentaDocumentoResumen v) -> QCoro::Task<bool> {
            usado = &h;
            timbradas << v.idVenta;
            co_return timbra;
        };
        // Taken after the first load, so the later comparison counts only the reloads that follow
        // stamping.
        const int cargas = backend_->cuantas("GET", kRutaCinta);
        esperar(c.facturarVentaActiva());
        // The second call shows that the tagged controller can be reused. It also sets the reload
        // count: two successful stampings give two more GETs, and two that return false give none.
        esperar(c.facturarVentaActiva());
        QCOMPARE(timbradas, (QList<qint64>{9, 9}));
        QVERIFY(usado && usado->embebido);
        QCOMPARE(usado,
                 r.buscarSiExiste<HistorialVentasController>(CobranzaCintaController::kEtiquetaFactura));
        QCOMPARE(backend_->cuantas("GET", kRutaCinta), cargas + (timbra ? 2 : 0));
        // The address in usado may no longer be valid after this line, so only the registry is
        // asked whether the tagged entry remains.
        r.quitar<CobranzaCintaController>(QString(), true);
        QCOMPARE(r.registrado<HistorialVentasController>(CobranzaCintaController::kEtiquetaFactura), ajeno);
    }

    // El enlace de la ruta deja el controlador perezoso: se crea al buscarlo y se vuelve a
    // crear, vacío, después de quitarlo.
    void enlacePerezosoYRecreable() {
        CobranzaCintaBinding().dependencies();
        auto& r = Registro::instancia();
        auto* primero = &r.buscar<CobranzaCintaController>();
        // Puts a mark on the first instance. An empty list after looking it up again proves that
        // the object is new; comparing addresses would not, since memory can be reused.
        primero->ventasConSaldo = QList<VentaDocumentoResumen>{VentaDocumentoResumen{}};
        QVERIFY(r.quitar<CobranzaCintaController>());
        auto& segundo = r.buscar<CobranzaCintaController>();
        QVERIFY(segundo.ventasConSaldo.value().isEmpty());
        QCOMPARE(segundo.idCliente, 0);
        QTest::qWait(20);
        // With idCliente at 0 neither instance should contact the backend. The wait lets a
        // deferred request appear before counting.
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Here the cinta closes without ever having invoiced, so it must not assume that whatever is
    // registered under the tag belongs to it.
    void cerrarSinTimbrarDejaElAjeno() {
        auto& r = Registro::instancia();
        r.poner(std::make_unique<HistorialVentasController>(OpcionesHistorialVentas{.embebido = true}),
                CobranzaCintaController::kEtiquetaFactura);
        r.poner(std::make_unique<CobranzaCintaController>(OpcionesCobranzaCinta{.cargarAlIniciar = false}));
        r.quitar<CobranzaCintaController>(QString(), true);
        QVERIFY(r.registrado<HistorialVentasController>(CobranzaCintaController::kEtiquetaFactura));
    }
};

// Q_OBJECT is used in a class declared inside a .cpp, so its moc file has to be included after the
// class for the slots to link.
NUVRA_PRUEBA(PruebaCobranzaCintaController)
#include "prueba_cobranza_cinta_controller.moc"
