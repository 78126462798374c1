/*
 * Runs the accounts payable, warranty and licence API services against a fake HTTP backend and
 * checks both directions: how server JSON becomes typed objects, and what a call puts on the wire.
 * The request tests register the backend's answers, await a service call and then inspect the last
 * recorded request for path, query, body and headers. Two tests also raise the offline layer,
 * switch the connectivity flag off and look in the outbox table for what was stored. Setup and
 * teardown run around each test, so a test registers the answers it needs and relies on nothing
 * left by another.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "apoyo_operaciones.h"
#include "config/api_config.h"
#include "core/diagnostics/app_console_service.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/cifrado_local.h"
#include "core/offline/interceptor_offline_generico.h"
#include "marco/operacion_guardada_offline.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/api_garantia_compostura_service.h"
#include "services/api_licencia_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {
// Request bodies are compared as serialized text rather than as Json values, so the order of the
// keys is checked along with their contents.
QString texto(const Json& j) {
    return json::aTexto(j);
}
// Gives the expected query the same list type as the recorded one. The comparison is positional:
// the same parameters sent in another order fail the test.
QList<QPair<QString, QString>> pares(std::initializer_list<QPair<QString, QString>> l) {
    return QList<QPair<QString, QString>>(l);
}
} // namespace

class PruebaApiCxpGarantiasLicencias : public QObject, protected MontajeCliente {
    Q_OBJECT

    template <class T> T& servicio() { return Registro::instancia().crear<T>(); }
    // Both tests that use this call it before they create the service, so the factory is already
    // in place when the service is built. It stays set until cleanup replaces it with an empty
    // one.
    void conCapaOffline() {
        levantarCapaOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
    }

private Q_SLOTS:
    void init() { montarBackend(); }
    // Qt Test runs this after every slot and data row, failed ones included. The factory and the
    // key provider outlive a test unless they are replaced, so without these two empty functions
    // the next test would start with the previous one's offline hooks.
    void cleanup() {
        ponerFabricaInterceptorOffline({});
        CifradoLocal::ponerProveedorClave({});
        desmontarBackend();
    }

    void resumenYCintaLeidos() {
        // The type is read without regard to case but must match as a whole word: "PROVEEDORES"
        // does not count as "PROVEEDOR". Unknown, empty, null and missing types all fall back to
        // acreedor instead of failing.
        for (const Json& t : {Json("Proveedor"), Json("PROVEEDOR")})
            QCOMPARE(TitularCxp::fromJson(Json{{"tipo", t}}).tipo, TipoTitularCxp::proveedor);
        for (const Json& t : {Json("PROVEEDORES"), Json(""), Json()})
            QCOMPARE(TitularCxp::fromJson(Json{{"tipo", t}}).tipo, TipoTitularCxp::acreedor);
        QCOMPARE(TitularCxp::fromJson(Json::object()).tipo, TipoTitularCxp::acreedor);

        // The id arrives as text and still ends up in the key, which joins type and id with a
        // colon: "proveedor" and "12" give "proveedor:12".
        const TitularCxp t = TitularCxp::fromJson(
            Json{{"tipo", "proveedor"}, {"idTitular", "12"}, {"estadoVencimiento", "vencida"}});
        QCOMPARE(t.clave(), QStringLiteral("proveedor:12"));
        QCOMPARE(t.estadoVencimiento, std::optional(EstadoVencimientoCxp::vencida));
        // "VENCIDO" differs from the accepted "vencida" by its ending, not just by case, so the
        // state stays unset rather than being guessed.
        QVERIFY(!TitularCxp::fromJson(Json{{"estadoVencimiento", "VENCIDO"}}).estadoVencimiento);

        // Missing and null leave the total unset, which keeps "not reported" apart from a real
        // zero. Text that is not a number gives 0.0, and a titulares value that is not a list is a
        // format error.
        QVERIFY(!ResumenCxp::fromJson(Json::object()).totalPorCobrar);
        QVERIFY(!ResumenCxp::fromJson(Json{{"totalPorCobrar", nullptr}}).totalPorCobrar);
        QCOMPARE(ResumenCxp::fromJson(Json{{"totalPorCobrar", "abc"}}).totalPorCobrar, std::optional(0.0));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, ResumenCxp::fromJson(Json{{"titulares", "x"}}));

        // The origin alone does not make a line a payment: it also needs idPago. A null origin is
        // read as MANUAL.
        const RenglonCxp sinPago = RenglonCxp::fromJson(Json{{"origen", "ABONO"}});
        QVERIFY(!sinPago.esAbono());
        QVERIFY(RenglonCxp::fromJson(Json{{"origen", "ABONO"}, {"idPago", 3}}).esAbono());
        QCOMPARE(RenglonCxp::fromJson(Json{{"origen", nullptr}}).origen, QStringLiteral("MANUAL"));

        // Here case does matter: "EFECTIVO" maps to CAJA, while lowercase "efectivo" takes the
        // BANCO default just like a card.
        QCOMPARE(fuentePorDefecto(QStringLiteral("TARJETA")), QStringLiteral("BANCO"));
        QCOMPARE(fuentePorDefecto(QStringLiteral("efectivo")), QStringLiteral("BANCO"));
        QCOMPARE(fuentePorDefecto(QStringLiteral("EFECTIVO")), QStringLiteral("CAJA"));
    }

    void cintaComoTexto() {
        // The figures add up: 1500 - 249.5 = 1250.5, the group total. The second line has a blank
        // concept, so its captured text "-249.5" is printed in the concept's place.
        const Json grupo{
            {"nombreGrupo", "Luz"},
            {"total", 1250.5},
            {"fechaVencimiento", "2025-03-31"},
            {"renglones",
             Json::array({Json{{"monto", 1500}, {"concepto", "Recibo"}},
                          Json{{"monto", -249.5}, {"concepto", " "}, {"textoCaptura", "-249.5"}}})}};
        // A remainder of -0.005 is below what the text reports, so no line about the undetailed
        // balance is expected.
        CintaCxp c = CintaCxp::fromJson(Json{{"nombre", "CFE"},
                                             {"saldo", 1250.5},
                                             {"saldoSinDetalle", -0.005},
                                             {"grupos", Json::array({grupo})}});
        // Whole amounts print without decimals ($1,500) and the others with two ($249.50). The
        // sign goes before the currency symbol, and lines carry an explicit plus, while balance
        // and subtotal do not.
        QCOMPARE(c.comoTexto(),
                 QStringLiteral("Deuda con CFE\nSaldo: $1,250.50\n\nLuz (vence 2025-03-31)\n"
                                "  +$1,500  Recibo\n  -$249.50  -249.5\n  Subtotal: $1,250.50"));
        // One whole cent is enough to show the undetailed balance, so the cut-off lies between
        // 0.005 and 0.01. With no groups left, the blank line that separated them goes too.
        c.saldoSinDetalle = -0.01;
        c.grupos.clear();
        QCOMPARE(c.comoTexto(),
                 QStringLiteral("Deuda con CFE\nSaldo: $1,250.50\nSaldo anterior sin detalle: -$0.01"));
    }

    // The rows fix the order of the decisions: an ABONO origin is looked at first, with the
    // annulled flag choosing between its two titles, then INGRESO_CREDITO, and for other origins
    // the sign of the amount decides. Zero counts as new debt.
    void tituloDelEvento_data() {
        QTest::addColumn<QString>("origen");
        QTest::addColumn<double>("monto");
        QTest::addColumn<bool>("anulado");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("abono anulado") << "ABONO" << 100.0 << true << "Abono anulado";
        QTest::newRow("abono") << "ABONO" << 100.0 << false << "Abono";
        QTest::newRow("credito") << "INGRESO_CREDITO" << 10.0 << false << "Compra a crédito";
        QTest::newRow("baja") << "MANUAL" << -300.0 << false << "Bajó la deuda";
        QTest::newRow("cero") << "MANUAL" << 0.0 << false << "Nueva deuda";
        // Origin is compared exactly here, so lowercase "abono" is treated as an ordinary movement
        // and its amount of 5 makes it new debt.
        QTest::newRow("minusculas") << "abono" << 5.0 << false << "Nueva deuda";
    }
    void tituloDelEvento() {
        QFETCH(QString, origen);
        QFETCH(double, monto);
        QFETCH(bool, anulado);
        QFETCH(QString, titulo);
        const auto e =
            EventoHistorialCxp::fromJson(Json{{"origen", origen}, {"monto", monto}, {"anulado", anulado}});
        QCOMPARE(e.titulo(), titulo);
    }

    void peticionesDeCuentasPorPagar() {
        auto& api = servicio<ApiCuentasCxpService>();
        // A catch-all for the routes below. Its type is PROVEEDOR on purpose, to differ from the
        // acreedor used in a later request.
        backend_->responder("*", "^/cuentas-cxp/.*$", 200, Json{{"tipo", "PROVEEDOR"}, {"idTitular", 7}});

        // The final flag wins over the date passed beside it: the body carries an explicit null.
        // The absent name is left out altogether, so null and "not sent" stay two different
        // things.
        esperar(api.actualizarGrupo(4, std::nullopt, QStringLiteral("2025-03-31"), true));
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/cuentas-cxp/grupos/4"));
        QCOMPARE(texto(backend_->ultima().json()), QStringLiteral(R"({"fechaVencimiento":null})"));
        // With nothing to change the request still goes out, with an empty object as its body. The
        // raw bytes are compared, so a body of null or no body at all would fail.
        esperar(api.actualizarGrupo(4));
        QCOMPARE(backend_->ultima().cuerpo, QByteArray("{}"));
        esperar(api.actualizarGrupo(4, QStringLiteral("Luz"), QStringLiteral("2025-03-31")));
        QCOMPARE(texto(backend_->ultima().json()),
                 QStringLiteral(R"({"nombreGrupo":"Luz","fechaVencimiento":"2025-03-31"})"));

        // The request names an acreedor but the reply says PROVEEDOR, and the returned object
        // follows the reply, not the arguments. The integer 500 is written as 500.0 because the
        // amount travels as a floating-point number.
        const CintaCxp c = esperar(api.agregarRenglon(TipoTitularCxp::acreedor, 7, QStringLiteral("Luz"),
                                                      QStringLiteral("500 luz"), QStringLiteral("Luz"), 500));
        QCOMPARE(c.tipo, TipoTitularCxp::proveedor);
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/cuentas-cxp/acreedor/7/movimientos"));
        QCOMPARE(texto(backend_->ultima().json()),
                 QStringLiteral(
                     R"({"nombreGrupo":"Luz","textoCaptura":"500 luz","concepto":"Luz","monto":500.0})"));
        // The key joins its pieces without a separator, so id 7 followed by 500 reads as 7500.
        // Only the start is compared, which leaves the rest of the key free to vary.
        QVERIFY(backend_->ultima()
                    .cabecera("Idempotency-Key")
                    .startsWith(QStringLiteral("cxp-renglon-acreedor7500")));

        // This answer takes over from the catch-all for its route; otherwise the reply would have
        // no idAcreedor. The id comes as text and is read as a 64-bit number.
        backend_->responder("POST", "/cuentas-cxp/acreedores", 200,
                            Json{{"idAcreedor", "9"}, {"nombre", "Juan"}});
        QCOMPARE(esperar(api.crearAcreedor(QStringLiteral("Juan"), QStringLiteral("n"), QStringLiteral("55")))
                     .idAcreedor,
                 qint64(9));
        // The arguments go name, notes, phone, but the body is written name, phone, notes. Both
        // are plain strings, so the compiler would not notice if a caller swapped them.
        QCOMPARE(texto(backend_->ultima().json()),
                 QStringLiteral(R"({"nombre":"Juan","telefono":"55","notas":"n"})"));
        QVERIFY(
            backend_->ultima().cabecera("Idempotency-Key").startsWith(QStringLiteral("cxp-acreedor-Juan-")));

        // The reply holds no statement, so the result is made of defaults: it says acreedor with
        // no groups although the payment was for a proveedor. Callers cannot use it to tell who
        // was paid.
        backend_->responder("POST", "/cuentas-cxp/proveedor/12/abono", 200, Json{{"ok", true}});
        ComprobanteArchivo recibo{QByteArray("pdf"), QStringLiteral("r.pdf"),
                                  QStringLiteral("application/pdf")};
        const CintaCxp sinCinta = esperar(api.abonar(
            TipoTitularCxp::proveedor, 12, 250.5, QStringLiteral("EFECTIVO"), QStringLiteral("CAJA"),
            QStringLiteral("pago"), std::nullopt, recibo, QStringLiteral("abono-k1")));
        QCOMPARE(sinCinta.tipo, TipoTitularCxp::acreedor);
        QVERIFY(sinCinta.grupos.isEmpty());
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("abono-k1"));
        // File parts are listed by file name and the rest by content, which makes the whole form
        // comparable as one list. The amount is sent with two decimals, 250.5 as "250.50", and the
        // argument passed as nullopt adds no part.
        QStringList nombres;
        for (const auto& p : backend_->ultima().partes())
            nombres << p.nombre + u'=' +
                           (p.nombreArchivo.isEmpty() ? QString::fromUtf8(p.datos) : p.nombreArchivo);
        QCOMPARE(nombres, QStringList({"monto=250.50", "metodoPago=EFECTIVO", "fuente=CAJA", "nota=pago",
                                       "comprobante=r.pdf"}));

        // The stray 3 in the events is skipped, leaving one event. A search of blanks is dropped
        // from the query, while the class and the limit of 60 are sent without the caller giving a
        // limit.
        backend_->responder("GET", "/cuentas-cxp/historial", 200,
                            Json{{"eventos", Json::array({Json{{"origen", "PAGO"}}, 3})},
                                 {"hayMas", true},
                                 {"siguienteAntesDe", 55}});
        auto pagina = esperar(api.historial(ClaseHistorialCxp::pagos, QStringLiteral("   ")));
        QCOMPARE(backend_->ultima().consulta, pares({{"clase", "PAGOS"}, {"limite", "60"}}));
        QCOMPARE(pagina.eventos.size(), 1);
        QVERIFY(pagina.hayMas);
        // The cursor of the first page, 55, is passed back as antesDe to ask for the next one, and
        // the search text is trimmed before it is sent.
        pagina =
            esperar(api.historial(ClaseHistorialCxp::todo, QStringLiteral(" luz "), pagina.siguienteAntesDe));
        QCOMPARE(backend_->ultima().consulta,
                 pares({{"clase", "TODO"}, {"limite", "60"}, {"q", "luz"}, {"antesDe", "55"}}));

        // This list is lenient: the "x" is skipped and the valid entry is kept. A 200 with an
        // empty body counts as an empty list, not as an error.
        backend_->responder("GET", "/cuentas-cxp/acreedores", 200,
                            Json::array({Json{{"idAcreedor", 1}}, "x"}));
        QCOMPARE(esperar(api.acreedores()).size(), 1);
        backend_->responder("GET", "/cuentas-cxp/acreedores", RespuestaFalsa::vacia(200));
        QVERIFY(esperar(api.acreedores()).isEmpty());
    }

    // Sin red, un cambio con cuerpo JSON queda en la cola; el abono, que lleva archivo,
    // nunca se guarda: sale a la red y su fallo llega tal cual.
    void cuentasPorPagarSinRed() {
        conCapaOffline();
        auto& api = servicio<ApiCuentasCxpService>();
        // Going offline is simulated through this flag alone; no route of the fake backend is cut.
        buscar<ConnectivityService>().online = false;
        // A stored change still ends in an ErrorHttp. What tells it apart from a real failure is
        // its cause, OperacionGuardadaOffline, so callers must look at the cause before they
        // report an error.
        const auto guardado =
            fallaCon<ErrorHttp>(api.editarRenglon(5, QStringLiteral("100"), QStringLiteral("Agua"), 100));
        QVERIFY(guardado && guardado->causaComo<OperacionGuardadaOffline>());
        const auto abono = fallaCon<ErrorHttp>(
            api.abonar(TipoTitularCxp::acreedor, 2, 10, QStringLiteral("EFECTIVO"), QStringLiteral("CAJA"),
                       {}, std::nullopt, std::nullopt, QStringLiteral("k")));
        QVERIFY(abono && !abono->causaComo<OperacionGuardadaOffline>());
        // One row for two attempts: the edit was stored and the payment was not. The PATCH count
        // of zero shows that the edit waited in the queue without also being sent.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        QCOMPARE(backend_->cuantas("PATCH", "/cuentas-cxp/movimientos/5"), 0);
    }

    void envioLeidoConSusReglas() {
        // Type and tieneCorto are raised to upper case, and the missing state becomes ENVIADA. The
        // send time is already 8 April in UTC (23:30 plus six hours is 05:30), yet 7 April is
        // expected: the day is kept as written.
        GarantiaCompostura g = GarantiaCompostura::fromJson(Json{{"tipo", "compostura"},
                                                                 {"tieneCorto", "s"},
                                                                 {"fechaEnvio", "2025-04-07T23:30:00-06:00"},
                                                                 {"fechaAproxEntrega", "2025-04-20"},
                                                                 {"fechaEntregaReal", "07/04/2025"},
                                                                 {"idCliente", "4"}});
        QCOMPARE(g.tipo, QStringLiteral("COMPOSTURA"));
        QCOMPARE(g.estado, QStringLiteral("ENVIADA"));
        QCOMPARE(g.tieneCorto, QStringLiteral("S"));
        QVERIFY(g.tieneCortoSi());
        QCOMPARE(g.fechaEnvio, std::optional(QDate(2025, 4, 7)));
        QCOMPARE(g.fechaAproxEntrega, std::optional(QDate(2025, 4, 20)));
        // A day/month/year date is not parsed, and neither is an empty one. Both leave the field
        // unset instead of raising an error.
        QVERIFY(!g.fechaEntregaReal);
        QVERIFY(!GarantiaCompostura::fromJson(Json{{"fechaEnvio", ""}}).fechaEnvio);

        // Without values the client id is written as null, but the record id and the dates are
        // left out completely.
        QCOMPARE(texto(GarantiaCompostura{}.toJson()),
                 QStringLiteral(
                     R"({"tipo":"GARANTIA","idCliente":null,"descripcionEquipo":"","numeroSerie":"",)"
                     R"("folioGuiaProveedor":"","tieneCorto":"N","descripcionCorto":"","observaciones":"",)"
                     R"("estado":"ENVIADA"})"));
        // Once it is set, the record id comes first in the object. The send date loses its time
        // when written, and the date that could not be read is still omitted.
        g.idGarantiaCompostura = 3;
        const Json escrito = g.toJson();
        QCOMPARE(escrito.begin().key(), std::string("idGarantiaCompostura"));
        QCOMPARE(escrito.at("fechaEnvio"), Json("2025-04-07"));
        QVERIFY(!escrito.contains("fechaEntregaReal"));

        // Counts accept numeric text, and fractions are truncated rather than rounded: 2.9 gives
        // 2.
        QCOMPARE(GarantiaComposturaResumenVencidas::fromJson(Json{{"total", "3"}}).total, qint64(3));
        QCOMPARE(GarantiaComposturaResumenVencidas::fromJson(Json{{"total", 2.9}}).total, qint64(2));
    }

    void peticionesDeGarantias() {
        auto& api = servicio<ApiGarantiaComposturaService>();
        backend_->responder("GET", "/garantias-composturas", 200,
                            Json::array({Json{{"idGarantiaCompostura", 1}}}));
        // A blank state filter counts as no filter. The overdue flag is sent as "1" when true and
        // does not appear at all otherwise.
        QCOMPARE(esperar(api.listar(QStringLiteral("  "))).size(), 1);
        QVERIFY(backend_->ultima().consulta.isEmpty());
        esperar(api.listar(std::nullopt, std::nullopt, true));
        QCOMPARE(backend_->ultima().consulta, pares({{"vencidas", "1"}}));
        esperar(api.listar(QStringLiteral(" LISTA "), QStringLiteral("GARANTIA"), true));
        QCOMPARE(backend_->ultima().consulta,
                 pares({{"estado", "LISTA"}, {"tipo", "GARANTIA"}, {"vencidas", "1"}}));

        // Unlike the list of acreedores, this one is strict: a single element that is not an
        // object makes the whole call fail. The empty object is not the cause, since missing
        // fields have defaults.
        backend_->responder("GET", "/garantias-composturas", 200, Json::array({Json::object(), 4}));
        QVERIFY(fallaCon<ErrorFormato>(api.listar()));

        // A null body after creating gives an object without an id, not an error, so the id has to
        // be checked before it is used.
        backend_->responder("POST", "/garantias-composturas", 200, Json());
        const GarantiaCompostura creada = esperar(api.crear(GarantiaCompostura{}, QStringLiteral("gar-1")));
        QVERIFY(!creada.idGarantiaCompostura);
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("gar-1"));
        backend_->responder("PATCH", "/garantias-composturas/3/ocultar", 200, Json{{"estado", "cancelada"}});
        QCOMPARE(esperar(api.ocultar(3)).estado, QStringLiteral("CANCELADA"));
    }

    // Today is fixed at 10 May 2025. Thirty days later is 9 June, the last day that still counts
    // as close to expiry; 10 June is day 31 and falls outside. Expiry day itself is not yet
    // expired, and a date that cannot be read is neither expired nor close.
    void vencimientoDeLicencias_data() {
        QTest::addColumn<QString>("vence");
        QTest::addColumn<bool>("vencida");
        QTest::addColumn<bool>("porVencer");
        QTest::newRow("ayer") << "2025-05-09" << true << false;
        QTest::newRow("hoy") << "2025-05-10" << false << true;
        QTest::newRow("a 30 dias") << "2025-06-09" << false << true;
        QTest::newRow("a 31 dias") << "2025-06-10" << false << false;
        QTest::newRow("fecha-hora") << "2025-05-09T23:30:00Z" << true << false;
        QTest::newRow("dia/mes/año") << "09/05/2025" << false << false;
    }
    void vencimientoDeLicencias() {
        QFETCH(QString, vence);
        QFETCH(bool, vencida);
        QFETCH(bool, porVencer);
        // Both answers depend on the current day, so the clock is replaced before they are asked
        // for. With the real clock the rows would change their result as time passes.
        instalarRelojFalso(QDateTime(QDate(2025, 5, 10), QTime(12, 0)));
        const Licencia l = Licencia::fromJson(Json{{"fechaVencimiento", vence}});
        QCOMPARE(l.vencida(), vencida);
        QCOMPARE(l.porVencer(), porVencer);
    }

    void licenciaLeidaConSusReglas() {
        // The 3 between the two people is skipped, so two assignments remain. With no
        // asientosUsados in the JSON, the used seats are taken from that count. The seat limit
        // defaults to 1 and is not raised to fit them.
        const Json dos = Json::array({Json{{"nombrePersona", "Ana"}}, 3, Json{{"nombrePersona", "Beto"}}});
        Licencia l = Licencia::fromJson(Json{{"asignaciones", dos}});
        QCOMPARE(l.asignaciones.size(), 2);
        QCOMPARE(l.asientosUsados, qint64(2));
        QVERIFY(l.estaUsada());
        QCOMPARE(l.maxAsientos, qint64(1));
        // Explicit values win over what the list suggests: with 0 used seats and "N" the licence
        // is unused even though two people are assigned.
        l = Licencia::fromJson(
            Json{{"asignaciones", dos}, {"asientosUsados", 0}, {"usada", "N"}, {"maxAsientos", "3"}});
        QVERIFY(!l.estaUsada());
        QCOMPARE(l.maxAsientos, qint64(3));
        QVERIFY(Licencia::fromJson(Json{{"asignaciones", "x"}}).asignaciones.isEmpty());

        // For OTRO the label is the trimmed free text, or "Otro" if that is blank. Known types get
        // a readable name whatever their case, and an unknown one such as ADOBE is shown as
        // received. The card title falls back to this label when the product name is blank.
        QCOMPARE(Licencia::fromJson(Json{{"tipo", "otro"}, {"tipoOtro", "  Adobe CC "}}).etiquetaTipo(),
                 QStringLiteral("Adobe CC"));
        QCOMPARE(Licencia::fromJson(Json{{"tipo", "OTRO"}, {"tipoOtro", " "}}).etiquetaTipo(),
                 QStringLiteral("Otro"));
        QCOMPARE(Licencia::fromJson(Json{{"tipo", "windows"}}).etiquetaTipo(), QStringLiteral("Windows"));
        QCOMPARE(Licencia::fromJson(Json{{"tipo", "ADOBE"}}).etiquetaTipo(), QStringLiteral("ADOBE"));
        QCOMPARE(Licencia::fromJson(Json{{"tipo", "OFFICE"}, {"nombreProducto", "  "}}).tituloCard(),
                 QStringLiteral("Office"));

        // Unset dates are written here as explicit nulls, whereas warranties omit them. The used
        // seats and the usada mark are read from the server but not sent back.
        const Json escrito = Licencia{}.toJson();
        QVERIFY(escrito.at("fechaCompra").is_null() && escrito.at("fechaActivacion").is_null() &&
                escrito.at("fechaVencimiento").is_null());
        QVERIFY(!escrito.contains("asientosUsados") && !escrito.contains("usada") &&
                !escrito.contains("idLicencia"));
        QCOMPARE(escrito.at("asignaciones"), Json::array());
        l = Licencia::fromJson(Json{{"idLicencia", 2}, {"fechaCompra", "2024-01-31T10:00:00"}});
        QCOMPARE(l.toJson().at("fechaCompra"), Json("2024-01-31"));
        QCOMPARE(l.toJson().begin().key(), std::string("idLicencia"));
    }

    void peticionesDeLicencias() {
        auto& api = servicio<ApiLicenciaService>();
        backend_->responder("GET", "/licencias", 200, Json::array({Json{{"idLicencia", 1}}}));
        FiltrosLicencias f;
        f.q = QStringLiteral("  ");
        esperar(api.listar(f));
        QVERIFY(backend_->ultima().consulta.isEmpty());
        // The struct is filled by position (state, used, search, type, expiry), while the query
        // goes out in another order. All of them are text, so reordering the fields would compile
        // and send wrong filters.
        f = {QStringLiteral("DISPONIBLE"), QStringLiteral("N"), QStringLiteral(" office "),
             QStringLiteral("OFFICE"), QStringLiteral("por_vencer")};
        esperar(api.listar(f));
        QCOMPARE(backend_->ultima().consulta, pares({{"q", "office"},
                                                     {"tipo", "OFFICE"},
                                                     {"estado", "DISPONIBLE"},
                                                     {"usada", "N"},
                                                     {"vencimiento", "por_vencer"}}));
        backend_->responder("GET", "/licencias", 200, Json::array({Json::object(), "x"}));
        QVERIFY(fallaCon<ErrorFormato>(api.listar()));

        // One pattern covers the licence itself and any action under it, for every method. The
        // null body makes each action return a default licence, which is why the state is
        // DISPONIBLE even after hiding or discarding.
        backend_->responder("*", "^/licencias/8(/.*)?$", 200, Json());
        for (const auto& [accion, ruta] :
             {std::pair{0, "/licencias/8/ocultar"}, std::pair{1, "/licencias/8/descartar"},
              std::pair{2, "/licencias/8/reactivar"}}) {
            Licencia l;
            if (accion == 0)
                l = esperar(api.ocultar(8));
            else if (accion == 1)
                l = esperar(api.descartar(8));
            else
                l = esperar(api.reactivar(8));
            QCOMPARE(backend_->ultima().metodo, QStringLiteral("PATCH"));
            QCOMPARE(backend_->ultima().ruta, QString::fromLatin1(ruta));
            QCOMPARE(l.estado, QStringLiteral("DISPONIBLE"));
        }
        esperar(api.eliminarPermanente(8));
        QCOMPARE(backend_->ultima().metodo, QStringLiteral("DELETE"));

        // The total is taken from the reply and not computed: with 2 expired and 1 close to expiry
        // but no total sent, it stays 0 rather than 3.
        backend_->responder("GET", "/licencias/alertas", 200,
                            Json{{"vencidas", "2"}, {"porVencer", 1}, {"diasUmbral", 30}});
        const LicenciaAlertas a = esperar(api.obtenerAlertas());
        QCOMPARE(a.vencidas, qint64(2));
        QCOMPARE(a.porVencer, qint64(1));
        QCOMPARE(a.total, qint64(0));
    }

    // La contraseña de la cuenta llega al servidor tal cual, pero la copia sin red queda
    // cifrada y la consola no la muestra.
    void contrasenaDeCuentaSinRastroEnClaro() {
        conCapaOffline();
        // Supplies a fixed 32-byte key for local encryption during this test; cleanup removes the
        // provider again.
        CifradoLocal::ponerProveedorClave([] { return QByteArray(32, '\x21'); });
        auto& consola = servicio<AppConsoleService>();
        auto& api = servicio<ApiLicenciaService>();
        const QString clave = QStringLiteral("Cuenta#Secreta-58");
        Licencia l;
        l.usuarioCuenta = QStringLiteral("ventas@negocio.mx");
        l.contrasenaCuenta = clave;

        // While online, the rejected request shows the password reaching the server unchanged. It
        // must happen before the connectivity flag is switched off, because after that the change
        // is stored instead of sent.
        backend_->responder("POST", "/licencias", 422, Json{{"mensaje", "falta tipo"}});
        QVERIFY(fallaCon<ErrorHttp>(api.crear(l, QStringLiteral("lic-1"))));
        QCOMPARE(backend_->ultima().json().at("contrasenaCuenta"), Json(clave));

        buscar<ConnectivityService>().online = false;
        const auto guardada = fallaCon<ErrorHttp>(api.actualizar(4, l));
        QVERIFY(guardada && guardada->causaComo<OperacionGuardadaOffline>());
        // This count comes first for a reason: it proves that a row exists, so the zero in the
        // next query means the password is unreadable there and not that the table is empty. The
        // password has no % or _, so LIKE searches for it literally.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE payloadJson LIKE ?"),
                           {QStringLiteral("%") + clave + QStringLiteral("%")})
                     .toInt(),
                 0);
        for (const auto& e : consola.entradas.value())
            QVERIFY2(!e.msg.contains(clave), qPrintable(e.msg));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be missing at link time.
NUVRA_PRUEBA(PruebaApiCxpGarantiasLicencias)
#include "prueba_api_cxp_garantias_licencias.moc"
