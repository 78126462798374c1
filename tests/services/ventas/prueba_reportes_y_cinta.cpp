/*
 * Checks the report, reinvestment and client account calls against the fake backend, using the
 * same setup as the sales tests. The services are registered before each test and looked up in the
 * Registro, and consultaUltima() turns the last query into comparable text. The cases fix two
 * kinds of contract: how much disorder in a reply is tolerated before ErrorFormato, and exactly
 * which keys and parameters go out when optional data is missing. Tolerance differs by model, so a
 * rule seen in one test should not be carried over to another.
 */
#include "apoyo/prueba.h"
#include "apoyo_ventas.h"
#include "marco/operacion_guardada_offline.h"
#include "services/api_cliente_service.h"
#include "services/api_reinversion_service.h"
#include "services/api_reportes_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// The protected base provides backend_ and the helpers without exposing them, while QObject is
// what Qt Test needs to find the slots. QObject has to be the first base for moc.
class PruebaReportesYCinta : public QObject, protected MontajeVentas {
    Q_OBJECT

    QStringList consultaUltima() const {
        // Keeps the order in which the parameters were sent, so the comparisons check the order as
        // well as the values. An unexpected parameter also makes them fail.
        QStringList r;
        for (const auto& [k, v] : backend_->ultima().consulta)
            r << k + QLatin1Char('=') + v;
        return r;
    }

private Q_SLOTS:
    void init() {
        // The setup goes first, and then the three services that the tests request with buscar().
        // Without being registered here they would not be available there.
        montarVentas();
        Registro::instancia().crear<ApiReportesService>();
        Registro::instancia().crear<ApiReinversionService>();
        Registro::instancia().crear<ApiClienteService>();
    }
    void cleanup() { desmontarVentas(); }

    void balanceTolerante() {
        // An empty object is a valid balance: company scope, zeros and no best sellers.
        auto b = BalanceOperativo::fromJson(Json::object());
        QCOMPARE(b.alcance, QStringLiteral("empresa"));
        QVERIFY(!b.esAlcancePropio());
        QCOMPARE(b.totalImporte, 0.0);
        QVERIFY(b.masVendidos.isEmpty());
        // Numbers may come as text here: "1500.5" and "7" are converted, 7.9 is truncated to 7 and
        // "mucho" becomes 0. The loose 1 among the best sellers is skipped, which leaves one.
        b = BalanceOperativo::fromJson(
            leerJson(R"({"alcance": "PROPIO", "ventas": {"totalImporte": "1500.5", "totalDocumentos": "7"},
                                                "inventario": {"totalArticulos": 7.9, "valorVenta": "mucho"},
                                                "masVendidos": [{"sku": "A"}, 1]})"));
        QVERIFY(b.esAlcancePropio());
        QCOMPARE(b.totalImporte, 1500.5);
        QCOMPARE(b.totalDocumentos, 7);
        QCOMPARE(b.totalArticulos, 7);
        QCOMPARE(b.valorVenta, 0.0);
        QCOMPARE(b.masVendidos.size(), 1);
        // The tolerance covers values inside a section, not the section itself: a number where the
        // "ventas" object belongs makes the reading fail.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, BalanceOperativo::fromJson(leerJson(R"({"ventas": 5})")));
    }

    void consultasDeReportes() {
        auto& api = buscar<ApiReportesService>();
        backend_->responder("GET", "/reportes/resumen", 200,
                            leerJson(R"({"ventas": {"totalDocumentos": 3}})"));
        QCOMPARE(
            esperar(api.obtenerResumenBalance(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31")))
                .totalDocumentos,
            3);
        QCOMPARE(consultaUltima(), (QStringList{"fechaDesde=2026-03-01", "fechaHasta=2026-03-31"}));
        backend_->responder("GET", "/reportes/anomalias", 200, Json::object());
        // The flag travels as S or N and is sent in both cases, so false is not the same as
        // leaving it out.
        esperar(api.anomaliasDinero(true));
        QCOMPARE(consultaUltima(), QStringList{"conIa=S"});
        esperar(api.anomaliasDinero(false));
        QCOMPARE(consultaUltima(), QStringList{"conIa=N"});
        backend_->responder("POST", "/reportes/nl", 200, Json{{"resumen", "Bien"}});
        // The reply is returned as plain JSON, and the question is sent unchanged under
        // "pregunta".
        QCOMPARE(esperar(api.consultarNl(QStringLiteral("¿Cómo voy?"))).at("resumen"), Json("Bien"));
        QCOMPARE(backend_->ultima().json().dump(), Json({{"pregunta", "¿Cómo voy?"}}).dump());
        backend_->responder("GET", "/reportes/proyecciones-reorden", 200, Json::object());
        esperar(api.proyeccionesReorden());
        // The call is made without arguments: the window of 30 days and the limit of 40 are its
        // defaults.
        QCOMPARE(consultaUltima(), (QStringList{"diasVentana=30", "limite=40"}));
    }

    void reinversion() {
        auto& api = buscar<ApiReinversionService>();
        // The confirmation does not depend on the body of the reply: text that is not JSON must
        // not turn a 200 into an error.
        backend_->responderTexto("POST", "/reinversion/lista-compra/8/confirmar", 200,
                                 QStringLiteral("no es json"));
        esperar(api.confirmarItemLista(8, QStringLiteral("reinversion-confirmar-8-1")));
        // With no data to send, the body is still an empty JSON object and not an empty body.
        QCOMPARE(backend_->ultima().cuerpo, QByteArray("{}"));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("reinversion-confirmar-8-1"));

        backend_->responder("POST", "/inventario/ajustar", 200, Json{{"stock", 3}});
        // Neither reason nor note is given. Both keys are sent anyway, and the reason defaults to
        // CORRECCION.
        esperar(api.ajustarInventario(
            {.idArticulo = 15, .idempotencyKey = QStringLiteral("aj"), .delta = 0.12345}));
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(clavesDe(cuerpo), (QStringList{"idArticulo", "delta", "motivo", "nota", "uuid"}));
        // The quantity goes out with three decimals: 0.12345 is sent as 0.123.
        QCOMPARE(cuerpo.at("delta").get<double>(), 0.123);
        QCOMPARE(cuerpo.at("motivo"), Json("CORRECCION"));
    }

    void ajusteDeInventarioSinRed() {
        // With connectivity marked as down no request is attempted, which is why the backend must
        // have counted 0 below.
        buscar<ConnectivityService>().online = false;
        try {
            esperar(buscar<ApiReinversionService>().ajustarInventario(
                {.idArticulo = 15, .nota = QStringLiteral("rota"), .delta = -2}));
            QFAIL("Debió guardarse");
        } catch (const OperacionGuardadaOffline& e) {
            QCOMPARE(
                e.mensaje(),
                QStringLiteral("Ajuste de inventario guardado sin conexión. Se subirá al volver internet."));
        }
        QCOMPARE(backend_->cuantas(), 0);
        const Json op = operacionEnCola();
        // The same quantity has two forms: the description shows it as a real number, -2.0, while
        // the stored body keeps it as the integer -2.
        QCOMPARE(op.at("descripcion"), Json("Artículo 15 (-2.0)"));
        const Json body = op.at("payload").at("body");
        QVERIFY(body.at("delta").is_number_integer());
        QCOMPARE(body.at("delta").get<int>(), -2);
        // The online body has "uuid", but the queued one must not.
        QVERIFY(!body.contains("uuid"));
        // Besides the queued operation, the change is noted per article in stock_delta_local, so
        // local stock can reflect it before the upload. SQLite writes a real number with its
        // decimal, hence "15:-2.0".
        QCOMPARE(
            consultar(QStringLiteral("SELECT idArticulo || ':' || delta FROM stock_delta_local")).toString(),
            QStringLiteral("15:-2.0"));
    }

    void historialDeLaCinta() {
        auto& api = buscar<ApiClienteService>();
        backend_->responder("GET", "/cuentas-cxc/movimientos", 200, Json{{"items", Json::array()}});
        // Client 0 means no client filter, and a blank search counts as none. Only the default
        // limit of 100 remains.
        esperar(api.historialMovimientosCinta(0, {.q = QStringLiteral("  ")}));
        QCOMPARE(consultaUltima(), QStringList{"limite=100"});
        // With filters the order is fixed: limit, client, start date, type and, last, the movement
        // from which to go back.
        esperar(api.historialMovimientosCinta(4, {.limite = 300,
                                                  .fechaInicio = QStringLiteral("2026-03-01"),
                                                  .tipo = QStringLiteral("PAGO"),
                                                  .antesDe = 90}));
        QCOMPARE(consultaUltima(), (QStringList{"limite=300", "idCliente=4", "fechaInicio=2026-03-01",
                                                "tipo=PAGO", "antesDe=90"}));
    }

    // paginasLlenas is how many full pages are served before the last one; ultimaVacia makes that
    // last one arrive empty while still announcing more.
    void movimientosDelPeriodo_data() {
        QTest::addColumn<int>("paginasLlenas");
        QTest::addColumn<bool>("ultimaVacia");
        QTest::addColumn<int>("peticiones");
        QTest::addColumn<int>("lineas");
        // No full page: the only reply has 2 lines and says there are no more, so one request is
        // enough.
        QTest::newRow("una página sin más") << 0 << false << 1 << 2;
        // The server would never stop announcing more, so the service stops by itself after 10
        // requests: 10 x 300 = 3000 lines.
        QTest::newRow("siempre llenas") << 99 << false << 10 << 3000;
        // Two full pages give 600 lines. The third is empty but says there are more, and the
        // service must stop there: with no last id it could not move forward.
        QTest::newRow("página vacía con más") << 2 << true << 3 << 600;
    }
    void movimientosDelPeriodo() {
        QFETCH(int, paginasLlenas);
        QFETCH(bool, ultimaVacia);
        QFETCH(int, peticiones);
        QFETCH(int, lineas);
        int servidas = 0;
        backend_->responderCon("GET", "/cuentas-cxc/movimientos", [&](const PeticionRecibida& p) {
            const int n = servidas++;
            Json items = Json::array();
            // Ids go down from the cursor. The first page starts under 100000 and covers 99999 to
            // 99700; with antesDe=99700 the next one starts at 99699, so nothing is repeated.
            const qint64 base = p.tieneParametro("antesDe") ? p.parametro("antesDe").toLongLong() : 100000;
            int cuantas = n < paginasLlenas ? 300 : (ultimaVacia ? 0 : 2);
            for (int i = 1; i <= cuantas; ++i)
                items.push_back(Json{{"idMovimiento", base - i}});
            // hayMas is true on full pages and also on the empty last one, the contradictory case
            // of the third row.
            return RespuestaFalsa::json(200,
                                        Json{{"items", items}, {"hayMas", n < paginasLlenas || ultimaVacia}});
        });
        const auto todos = esperar(buscar<ApiClienteService>().movimientosCintaPeriodo(
            7, QStringLiteral("2026-01-01"), QStringLiteral("2026-03-31")));
        QCOMPARE(backend_->cuantas(), peticiones);
        QCOMPARE(todos.size(), lineas);
        const auto lista = backend_->peticiones();
        QVERIFY(!lista.first().tieneParametro("antesDe"));
        QCOMPARE(lista.first().parametro("limite"), QStringLiteral("300"));
        // The cursor of the second request is the id of the last line on the first page: position
        // 299, which is 99700.
        if (lista.size() > 1) QCOMPARE(lista[1].parametro("antesDe").toLongLong(), todos[299].idMovimiento);
    }

    void cintaTipada() {
        auto& api = buscar<ApiClienteService>();
        backend_->responder("GET", "/clientes/3/cuentas-cxc", 200,
                            leerJson(R"({"idCliente": 3, "grupos": [{"nombreGrupo": "Renta", "movimientos": [
                                             {"idMovimiento": 8, "monto": 1500, "estadoFactura": "reservado"}]}],
                                         "cargosAuto": [{"idCargo": 2, "idCuenta": 4}]})"));
        // The "reservado" state already makes its group count as having invoiced movements.
        const auto cinta = esperar(api.obtenerCintaCxc(3));
        QCOMPARE(cinta.grupos[0].movimientos[0].monto, 1500.0);
        QVERIFY(cinta.grupos[0].tieneFacturados);
        // Automatic charges are matched by idCuenta, 4 here, and not by their own idCargo, which
        // is 2.
        QCOMPARE(cinta.cargosDeGrupo(4).size(), 1);
        // Un monto en texto no es un número: la llamada falla.
        backend_->responder("GET", "/clientes/3/cuentas-cxc", 200,
                            leerJson(R"({"grupos": [{"movimientos": [{"idMovimiento": 8, "monto": "1500"}]}]})"));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api.obtenerCintaCxc(3)));
        backend_->responder("PATCH", "/cuentas-cxc/cargos-auto/2/saltar", 200,
                            leerJson(R"({"cargo": {"idCargo": 2, "monto": "500"}})"));
        // The amount of a charge follows the same strict rule as that of a movement.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api.saltarCargoAutoCinta(2)));
        backend_->responder("POST", "/clientes/3/cuentas-cxc/archivar-saldados", 200,
                            leerJson(R"({"archivados": [{"idMovimiento": 1}, "x"]})"));
        // Here a loose "x" in the list makes the call fail, unlike the panel below, which skips
        // entries that are not objects.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api.archivarSaldadosCintaCxc(3, QStringLiteral("k"))));
        backend_->responder("GET", "/cuentas-cxc/cargos-auto", 200,
                            leerJson(R"({"cargos": [{"idCargo": 5, "frecuencia": "semanal"}, 3]})"));
        const auto panel = esperar(api.obtenerPanelCargosAuto());
        QCOMPARE(panel.cargos.size(), 1);
        // The frequency is put in capitals on reading, so later comparisons need only one
        // spelling.
        QCOMPARE(panel.cargos[0].frecuencia, QStringLiteral("SEMANAL"));
    }

    void cuerposDeLaCinta() {
        auto& api = buscar<ApiClienteService>();
        backend_->responder("POST", "/clientes/3/cuentas-cxc/fusionar", 200,
                            leerJson(R"({"nombreGrupoDestino": "Obra", "cinta": "x"})"));
        // Account 0 means that the destination is a group given by name, which is sent trimmed.
        const auto f = esperar(api.fusionarCintaCxc({.idCliente = 3,
                                                     .idCuentas = {1, 2},
                                                     .idCuentaDestino = 0,
                                                     .nombreGrupoDestino = QStringLiteral(" Obra "),
                                                     .idempotencyKey = QStringLiteral("cinta-fusionar-3")}));
        QCOMPARE(f.nombreGrupoDestino, QStringLiteral("Obra"));
        // A "cinta" that is not an object does not spoil the merge: an empty one with client 0 is
        // returned.
        QCOMPARE(f.cinta.idCliente, 0);
        // The empty list of sales and the false VAT flag are sent explicitly, not left out.
        QCOMPARE(
            backend_->ultima().json().dump(),
            leerJson(
                R"({"idCuentas": [1, 2], "idsVenta": [], "destino": {"nombreGrupo": "Obra"}, "aplicaIva": false})")
                .dump());
        // With a destination account the name is ignored: only idCuenta goes inside "destino".
        esperar(api.fusionarCintaCxc(
            {.idCliente = 3, .idCuentaDestino = 5, .nombreGrupoDestino = QStringLiteral("Obra")}));
        QCOMPARE(backend_->ultima().json().at("destino").dump(), Json({{"idCuenta", 5}}).dump());

        backend_->responder("PATCH", "/cuentas-cxc/movimientos/4/articulo", 200, Json{{"idCliente", 3}});
        esperar(api.vincularArticuloMovimientoCintaCxc({.idMovimiento = 4,
                                                        .idArticulo = 10,
                                                        .claveProdServ = QStringLiteral("  "),
                                                        .claveUnidad = QStringLiteral("H87")}));
        // The SAT keys go together or not at all: as claveProdServ is blank, claveUnidad is
        // dropped even though it has a value. The quantity that was not given is left out too.
        QCOMPARE(backend_->ultima().json().dump(),
                 Json({{"idArticulo", 10}, {"descontarStock", false}}).dump());
        esperar(api.vincularArticuloMovimientoCintaCxc({.idMovimiento = 4,
                                                        .cantidad = 2.5,
                                                        .descontarStock = true,
                                                        .claveProdServ = QStringLiteral(" 01 "),
                                                        .claveUnidad = QStringLiteral(" H87 ")}));
        // With both SAT keys present the group is sent, and objetoImp joins it without having been
        // given.
        QCOMPARE(clavesDe(backend_->ultima().json()),
                 (QStringList{"idArticulo", "cantidad", "descontarStock", "claveProdServ", "claveUnidad",
                              "objetoImp"}));
        // Without an article the key is still sent, as null; it is not omitted like the quantity.
        QVERIFY(backend_->ultima().json().at("idArticulo").is_null());

        backend_->responder("POST", "/clientes/3/cuentas-cxc/facturar/previa", 200, Json{{"total", 10}});
        // The preview sends just the movements, because the payment form is blank, and carries no
        // idempotency key.
        esperar(api.previaFacturarMovimientosCintaCxc(
            {.idCliente = 3, .idMovimientos = {7}, .formaPagoSat = QStringLiteral(" ")}));
        QCOMPARE(backend_->ultima().json().dump(), Json({{"idMovimientos", {7}}}).dump());
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));

        backend_->responder(
            "POST", "/clientes/3/cuentas-cxc/archivar-saldados", 200,
            leerJson(R"({"archivados": [{"idMovimiento": 1, "fecha": "2026-03-07T18:00:00Z"}]})"));
        const auto a = esperar(api.archivarSaldadosCintaCxc(3, QStringLiteral("archivar-cinta-3")));
        QCOMPARE(backend_->ultima().cuerpo, QByteArray("{}"));
        // The reply has no total, so the number of archived items is used.
        QCOMPARE(a.totalArchivados, 1);
        // The date arrives in UTC, marked by the Z, and must already be converted to local time
        // when read.
        QCOMPARE(a.archivados[0].fecha->timeSpec(), Qt::LocalTime);

        // Items of the wrong type are an error, but a reply with no items at all is an empty list.
        backend_->responder("GET", "/clientes/3/cuentas-cxc/archivados", 200, Json{{"items", "no"}});
        QVERIFY_THROWS_EXCEPTION(
            ErrorFormato, esperar(api.listarArchivadosCintaCxc(3, QStringLiteral("a"), QStringLiteral("b"))));
        backend_->responder("GET", "/clientes/3/cuentas-cxc/archivados", 200, Json::object());
        QVERIFY(esperar(api.listarArchivadosCintaCxc(3, QStringLiteral("a"), QStringLiteral("b"))).isEmpty());
    }

    void cargosAutoYCobranza() {
        auto& api = buscar<ApiClienteService>();
        backend_->responder("POST", "/clientes/3/cuentas-cxc/cargos-auto", 200,
                            leerJson(R"({"cargo": {"idCargo": 2}, "cinta": {"idCliente": 3}})"));
        // The caption and the concept are not given and their keys are sent all the same. The
        // idempotency key stays out of the body.
        const auto r = esperar(api.crearCargoAutoCinta({.idCliente = 3,
                                                        .idCuenta = 4,
                                                        .monto = 500,
                                                        .frecuencia = QStringLiteral("MENSUAL"),
                                                        .diaMes = 5,
                                                        .fechaInicio = QStringLiteral("2026-04-01"),
                                                        .idempotencyKey = QStringLiteral("cargo-auto-3")}));
        QCOMPARE(r.cargo->idCargo, 2);
        QCOMPARE(r.cinta.idCliente, 3);
        QCOMPARE(clavesDe(backend_->ultima().json()),
                 (QStringList{"idCuenta", "textoCaptura", "concepto", "monto", "frecuencia", "diaMes",
                              "fechaInicio"}));

        backend_->responder("GET", "/clientes/cxc/ranking", 200, Json{{"otra", 1}});
        // An object without the expected list gives an empty ranking and not an error. The limit
        // of 50 is the default.
        QVERIFY(esperar(api.obtenerRankingCxc()).isEmpty());
        QCOMPARE(consultaUltima(), QStringList{"limite=50"});
        backend_->responder("GET", "/clientes/cxc/resumen", 200,
                            Json::array({Json{{"idCliente", 3}, {"diasAtraso", 12}}}));
        QCOMPARE(esperar(api.obtenerResumenCxc())[0].diasAtraso, 12);
        // The summary is stricter: it has to be an array at the top level, and an object makes it
        // fail.
        backend_->responder("GET", "/clientes/cxc/resumen", 200, Json::object());
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api.obtenerResumenCxc()));
        backend_->responder("POST", "/clientes/3/cxc/borrador-cobro", RespuestaFalsa::vacia());
        // A reply without a body becomes an empty object, so the caller can look up keys without
        // first checking for null.
        QVERIFY(esperar(api.borradorCobroCxc(3)) == Json::object());
    }
};

// As the class is declared in this .cpp with Q_OBJECT, its .moc must be included below, once the
// class is complete.
NUVRA_PRUEBA(PruebaReportesYCinta)
#include "prueba_reportes_y_cinta.moc"
