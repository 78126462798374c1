/*
 * Checks how customer records are read from JSON and written back, and which requests the customer
 * service sends. The model tests call fromJson and toJson directly. The service tests register a
 * canned reply for a verb and path, wait for the call with esperar, and then look at the recorded
 * request through backend_->ultima(). Qt Test runs init and cleanup around each test function and
 * each row of its data table, so api_ is meant for use within one run.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "services/api_cliente_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// QObject has to stay the first base, because moc requires it when a class inherits from several.
// The private slots are what Qt Test finds and runs; a slot ending in _data fills the table for
// the slot of the same name.
class PruebaApiClienteService : public QObject, protected MontajeCliente {
    Q_OBJECT

    ApiClienteService* api_ = nullptr;

private Q_SLOTS:
    void init() { api_ = &montarCon<ApiClienteService>(); }
    // Qt Test calls this after a failed check too, so the backend also comes down when a QCOMPARE
    // leaves the test early.
    void cleanup() { desmontarBackend(); }

    // An empty object is a valid customer: missing keys do not throw, they take defaults. The id
    // has no value at all, which keeps "no id" apart from an id of 0.
    void clienteVacioTieneLosValoresDeFabrica() {
        const Cliente c = Cliente::fromJson(Json::object());
        QVERIFY(!c.idCliente);
        QCOMPARE(c.eliminadoCliente, QStringLiteral("N"));
        QCOMPARE(c.severidadListaSat, QStringLiteral("limpio"));
        QCOMPARE(c.deudaCliente, 0.0);
        QVERIFY(!c.enviarFacturaEmail && !c.enviarCotizacionEmail && !c.enviarVentaEmail);
        QVERIFY(!c.estaOculto());
    }

    // Cada campo por su tipo: un id con fracción ya no se corta al de otro cliente, y una deuda o
    // un nombre de otro tipo no dan un cliente con deuda 0 o con el JSON por nombre: el cliente
    // no se lee (en una lista se omite y se cuenta).
    void idDelCliente_data() {
        // The value travels as raw JSON text and is parsed inside the test. That lets the rows
        // tell 42.0 from the text "42" and hold a number that no qint64 can represent.
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<qint64>("esperado"); // -1: sin id; -2: el cliente no se lee
        QTest::newRow("texto entero") << QByteArray(R"("42")") << qint64(42);
        QTest::newRow("número entero escrito como real") << QByteArray("42.0") << qint64(42);
        QTest::newRow("número con fracción") << QByteArray("42.9") << qint64(-2);
        QTest::newRow("texto con fracción") << QByteArray(R"("42.9")") << qint64(-2);
        QTest::newRow("texto") << QByteArray(R"("abc")") << qint64(-2);
        // One below the smallest qint64. The record must be refused, not wrapped or clamped to a
        // neighbouring id.
        QTest::newRow("-2^63 - 1") << QByteArray("-9223372036854775809") << qint64(-2);
        // An explicit null reads like a missing key: the customer is accepted and has no id.
        QTest::newRow("nulo") << QByteArray("null") << qint64(-1);
    }
    void idDelCliente() {
        QFETCH(QByteArray, valor);
        QFETCH(qint64, esperado);
        std::optional<Cliente> c;
        try {
            // RegistroInvalido is swallowed so that c stays empty and becomes -2 in the comparison
            // below. An exception of an unrelated type is not caught here and fails the test.
            c = Cliente::fromJson(Json{{"idCliente", *json::parsear(valor)}});
        } catch (const RegistroInvalido&) {
        }
        // Two sentinels keep two outcomes apart. For null, c exists without an id, so value_or
        // gives -1; for 42.9 the read throws, c is empty and the result is -2.
        QCOMPARE(c ? c->idCliente.value_or(-1) : qint64(-2), esperado);
    }

    // Each row carries a valid id, so the rejection has to come from the other field.
    void camposDeOtroTipo_data() {
        QTest::addColumn<QByteArray>("texto");
        QTest::newRow("deuda que no es número") << QByteArray(R"({"idCliente":1,"deudaCliente":"mucha"})");
        // Some text-to-number conversions accept the words NaN and Infinity. These rows require a
        // finite amount, not just a text that converts.
        QTest::newRow("deuda NaN") << QByteArray(R"({"idCliente":1,"deudaCliente":"NaN"})");
        QTest::newRow("crédito Infinity") << QByteArray(R"({"idCliente":1,"creditoCliente":"-Infinity"})");
        QTest::newRow("alias que es objeto") << QByteArray(R"({"idCliente":1,"aliasCliente":{"x":1}})");
        QTest::newRow("bandera que es lista") << QByteArray(R"({"idCliente":1,"enviarVentaEmail":["S"]})");
        QTest::newRow("notas con fracción") << QByteArray(R"({"idCliente":1,"notasActivasCliente":2.5})");
    }
    void camposDeOtroTipo() {
        QFETCH(QByteArray, texto);
        QVERIFY_THROWS_EXCEPTION(RegistroInvalido, Cliente::fromJson(*json::parsear(texto)));
    }

    // Text is trimmed and compared without regard to case, so " True" counts as yes. A number
    // counts when it is not zero, as 2 shows, and null counts as no.
    void banderas_data() {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<bool>("si");
        QTest::newRow("S") << QByteArray(R"(" s ")") << true;
        QTest::newRow("Y") << QByteArray(R"("y")") << true;
        QTest::newRow("TRUE") << QByteArray(R"(" True")") << true;
        QTest::newRow("1 texto") << QByteArray(R"("1")") << true;
        QTest::newRow("número 2") << QByteArray("2") << true;
        QTest::newRow("booleano") << QByteArray("true") << true;
        // Marks the limit of the accepted spellings: S alone is yes, but the whole word SI is no.
        // Widening the set would change how stored flags are read.
        QTest::newRow("SI") << QByteArray(R"("SI")") << false;
        QTest::newRow("0 texto") << QByteArray(R"("0")") << false;
        QTest::newRow("vacío") << QByteArray(R"("")") << false;
        QTest::newRow("nulo") << QByteArray("null") << false;
    }
    void banderas() {
        QFETCH(QByteArray, valor);
        QFETCH(bool, si);
        QCOMPARE(Cliente::interpretarBanderaSiNo(*json::parsear(valor)), si);
    }

    // The counterpart of camposDeOtroTipo: values of another type that convert without loss are
    // accepted. The number 12 becomes the alias "12", " 1200.50 " becomes 1200.5, the email is
    // trimmed and lowercased, and BLOQUEA is recognised in capitals.
    void lecturaTolerante() {
        const Json j{{"idCliente", 7},
                     {"nombreCliente", "Ana"},
                     {"aliasCliente", 12},
                     {"deudaCliente", " 1200.50 "},
                     {"creditoCliente", " 300.5 "},
                     {"emailCliente", "  Ana@Correo.MX "},
                     {"notasActivasCliente", "3"},
                     {"severidadListaSat", "BLOQUEA"},
                     {"fechaChequeoListaSat", "2026-03-07T10:00:00"},
                     {"lastUpdate", "2026-03-07"}};
        const Cliente c = Cliente::fromJson(j);
        QCOMPARE(c.aliasCliente, QStringLiteral("12"));
        QCOMPARE(c.deudaCliente, 1200.5);
        QCOMPARE(c.creditoCliente, 300.5);
        QCOMPARE(c.emailCliente, QStringLiteral("ana@correo.mx"));
        QCOMPARE(c.notasActivasCliente, 3);
        QVERIFY(c.estaBloqueadoListaSat());
        QVERIFY(c.fechaChequeoListaSat && c.fechaChequeoListaSat->isValid());
        QVERIFY(c.lastUpdate && c.lastUpdate->date() == QDate(2026, 3, 7));

        // De ida y vuelta, como la caché sin conexión, se pierde lo de las listas del SAT.
        const Json escrito = c.toJson();
        // The list is compared in order, so moving a key in toJson breaks this check as much as
        // dropping one.
        QCOMPARE(
            clavesDe(escrito),
            (QStringList{"idCliente", "nombreCliente", "aliasCliente", "nombreFacturacion",
                         "direccionCliente", "telefonoCliente", "notasActivasCliente", "eliminadoCliente",
                         "deudaCliente", "creditoCliente", "rfcCliente", "regimenFiscalCliente",
                         "codigoPostalFiscal", "usoCfdiCliente", "emailCliente", "enviarFacturaEmail",
                         "enviarCotizacionEmail", "enviarVentaEmail", "lastUpdate"}));
        // The count came in as the text "3" and goes out as an integer: reading normalises the
        // type, and writing does not bring back the original form.
        QVERIFY(escrito.at("notasActivasCliente").is_number_integer());
        QCOMPARE(escrito.at("enviarFacturaEmail"), Json("N"));
        const Cliente vuelta = Cliente::fromJson(escrito);
        // The severity was BLOQUEA before the round trip and falls back to its default after it,
        // so a restriction cannot be judged from a customer restored this way.
        QCOMPARE(vuelta.severidadListaSat, QStringLiteral("limpio"));
        QVERIFY(!vuelta.fechaChequeoListaSat);
        QCOMPARE(vuelta.lastUpdate, c.lastUpdate);

        // Fields not named in the call keep their value, including the two that toJson drops. A
        // copyWith built on a JSON round trip would therefore fail here.
        const Cliente credito = c.copyWith({.creditoCliente = 900.0});
        QCOMPARE(credito.creditoCliente, 900.0);
        QCOMPARE(credito.fechaChequeoListaSat, c.fechaChequeoListaSat);
        QCOMPARE(credito.severidadListaSat, c.severidadListaSat);
    }

    // Not every text field is as lenient as the alias, which accepts the number 12: a numeric
    // phone is a format error. The second half checks that such an error also reaches the caller
    // through the service's asynchronous call.
    void textoEstrictoFalla() {
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, Cliente::fromJson(Json{{"telefonoCliente", 5551234}}));
        backend_->responder("GET", "/clientes/3", 200, Json{{"nombreCliente", Json::array()}});
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->obtenerClientePorId(3)));
    }

    // The fiscal name is returned only if it adds something to the name shown. Outer spaces and
    // case do not count as a difference, so " TALLER ANA " against "Taller Ana" gives nothing, and
    // neither does a blank name.
    void nombreFiscal() {
        Cliente c;
        c.aliasCliente = QStringLiteral("Taller Ana");
        c.nombreFacturacion = QStringLiteral(" TALLER ANA ");
        QVERIFY(!c.nombreFiscalSiDifiere());
        c.nombreFacturacion = QStringLiteral("  ");
        QVERIFY(!c.nombreFiscalSiDifiere());
        // With alias and name both empty there is nothing to match, so the fiscal name is
        // returned, trimmed.
        c.aliasCliente.clear();
        c.nombreFacturacion = QStringLiteral(" Ana SA ");
        QCOMPARE(c.nombreFiscalSiDifiere(), std::optional<QString>(QStringLiteral("Ana SA")));
        // With no alias, nombreCliente is the name that identifies the customer, and "Ana SA"
        // still differs from it.
        c.nombreCliente = QStringLiteral("Ana");
        QCOMPARE(c.nombreParaIdentificar(), QStringLiteral("Ana"));
        QCOMPARE(c.nombreFiscalSiDifiere(), std::optional<QString>(QStringLiteral("Ana SA")));
    }

    void sucursalesPaginasYConstancia() {
        // A blank latitude has to mean no coordinate. Reading it as 0 would place the branch on
        // the equator.
        const ClienteSucursal s = ClienteSucursal::fromJson(Json{{"idSucursal", 2},
                                                                 {"latitud", " "},
                                                                 {"longitud", "-99.1"},
                                                                 {"nombreSucursal", " Centro "},
                                                                 {"eliminado", "s"}});
        QVERIFY(!s.latitud);
        QCOMPARE(s.longitud, std::optional<double>(-99.1));
        QCOMPARE(s.nombreSucursal, QStringLiteral("Centro"));
        QVERIFY(s.estaOculto());
        // The branch id, the hidden flag and the empty latitude are not written, while idCliente
        // is, although the input did not carry it.
        QCOMPARE(clavesDe(s.toJson()),
                 (QStringList{"idCliente", "nombreSucursal", "direccionTexto", "longitud"}));

        // A page skips elements that are not objects: of three entries, the 4 is dropped and two
        // remain. Without totals in the reply, total takes that count and totalPaginas becomes 1.
        const auto p = ClientesListadoPaginado::fromJson(
            Json{{"items", Json::array({Json::object(), 4, Json::object()})}});
        QCOMPARE(p.items.size(), 2);
        QCOMPARE(p.total, 2);
        QCOMPARE(p.totalPaginas, 1);
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, ClientesListadoPaginado::fromJson(Json{{"total", "9"}}));

        // The RFC is uppercased. The email is lowercased but keeps its leading space, unlike the
        // email of a customer, which is also trimmed.
        auto d = DatosConstanciaFiscal::fromJson(Json{{"rfc", "abc010101xx1"}, {"email", " A@B.MX"}});
        QCOMPARE(d.rfc, QStringLiteral("ABC010101XX1"));
        QCOMPARE(d.email, QStringLiteral(" a@b.mx"));
        QCOMPARE(d.usoCfdiSugerido, QStringLiteral("G03"));
        // The suggested G03 replaces a missing key only; an empty text sent by the server is kept.
        d = DatosConstanciaFiscal::fromJson(Json{{"usoCfdiSugerido", ""}});
        QVERIFY(d.usoCfdiSugerido.isEmpty());
    }

    void listas() {
        backend_->responder("GET", "/clientes", 200,
                            Json::array({Json{{"idCliente", 1}, {"nombreCliente", "Ana"}}}));
        auto lista = esperar(api_->obtenerClientes());
        QCOMPARE(lista.size(), 1);
        QVERIFY(backend_->ultima().consulta.isEmpty());
        esperar(api_->obtenerClientes(true));
        QCOMPARE(backend_->ultima().parametro("todos"), QStringLiteral("1"));

        // An empty body means no customers, but an object in place of the list is an error.
        backend_->responder("GET", "/clientes", RespuestaFalsa::vacia());
        QVERIFY(esperar(api_->obtenerClientes()).isEmpty());
        // The first element reads without trouble; the "x" makes the whole call fail. This is
        // stricter than a page, which skips such elements.
        backend_->responder("GET", "/clientes", 200, Json::array({Json::object(), "x"}));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->obtenerClientes()));
        backend_->responder("GET", "/clientes", 200, Json::object());
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->obtenerClientes()));

        backend_->responder("GET", "/clientes", 200,
                            Json{{"items", Json::array()}, {"total", 81}, {"totalPaginas", 3}});
        // The blank search is left out, so exactly two parameters remain, in this order. The reply
        // is coherent with the limit: 81 customers at 40 per page make 3 pages.
        const auto pagina =
            esperar(api_->obtenerClientesPaginado({.pagina = 2, .limite = 40, .q = QStringLiteral("   ")}));
        QCOMPARE(pagina.total, 81);
        const auto consulta = backend_->ultima().consulta;
        QCOMPARE(consulta.size(), 2);
        QCOMPARE(consulta[0], (QPair<QString, QString>("pagina", "2")));
        QCOMPARE(consulta[1], (QPair<QString, QString>("limite", "40")));

        backend_->responder("GET", "/clientes/9/sucursales", RespuestaFalsa::vacia());
        QVERIFY(esperar(api_->listarSucursales(9)).isEmpty());
    }

    // Without a key and a uuid, neither the header nor the body field may appear. When given, they
    // travel apart: offline-cli-abc in the header and abc as the last field of the body.
    void altaYCambios() {
        backend_->responder("POST", "/clientes", 201, Json{{"idCliente", 55}, {"nombreCliente", "Ana"}});
        Cliente c;
        c.nombreCliente = QStringLiteral("Ana");
        QCOMPARE(esperar(api_->crearCliente(c)).idCliente, std::optional<qint64>(55));
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));
        QVERIFY(!backend_->ultima().json().contains("uuid"));

        esperar(api_->crearCliente(c, QStringLiteral("offline-cli-abc"), QStringLiteral("abc")));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("offline-cli-abc"));
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(clavesDe(cuerpo).last(), QStringLiteral("uuid"));
        QCOMPARE(cuerpo.at("uuid"), Json("abc"));

        // Hiding sends no body. The returned customer is built from the reply, and its "S" is what
        // makes estaOculto true.
        backend_->responder("PATCH", "/clientes/55/ocultar", 200, Json{{"eliminadoCliente", "S"}});
        QVERIFY(esperar(api_->ocultarCliente(55)).estaOculto());
        QVERIFY(backend_->ultima().cuerpo.isEmpty());
    }

    // Deletion counts as done with a 204, not with any success status: a 200 with a body must
    // raise ErrorHttp. The error carries a fixed message and the request that caused it.
    void borradoSoloCon204() {
        backend_->responder("DELETE", "/clientes/8", 200, Json{{"ok", true}});
        try {
            esperar(api_->eliminarCliente(8));
            QFAIL("Un 200 no es borrado");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("Error al eliminar el cliente"));
            QCOMPARE(e.peticion().metodoMayusculas(), QStringLiteral("DELETE"));
        }
        backend_->responder("DELETE", "/clientes/8", RespuestaFalsa::vacia(204));
        // There is nothing to compare: a failure would come out of esperar as an exception and
        // fail the test.
        esperar(api_->eliminarCliente(8));
    }

    // The customer id goes in the path and not in the body. Texts are trimmed, and coordinates
    // without a value are omitted.
    void sucursalNueva() {
        backend_->responder("POST", "/clientes/4/sucursales", 200, Json{{"idSucursal", 3}, {"idCliente", 4}});
        esperar(api_->crearOReutilizarSucursal({.idCliente = 4,
                                                .nombreSucursal = QStringLiteral(" Norte "),
                                                .direccionTexto = QStringLiteral(" Av 1 ")}));
        // The extra parentheses around the expected object are needed: the preprocessor would take
        // the commas inside bare braces as separators between macro arguments.
        QVERIFY(backend_->ultima().json() == (Json{{"nombreSucursal", "Norte"}, {"direccionTexto", "Av 1"}}));
        esperar(api_->crearOReutilizarSucursal({.idCliente = 4, .latitud = 19.5, .longitud = -99.25}));
        // The two texts are sent even when the caller left them unset, so a branch can be given by
        // its coordinates alone.
        QCOMPARE(clavesDe(backend_->ultima().json()),
                 (QStringList{"nombreSucursal", "direccionTexto", "latitud", "longitud"}));
    }

    void chequeoDeRfc() {
        backend_->responder(
            "POST", "/clientes/check-rfc", 200,
            Json{{"chequeo", {{"severidad", "advertencia"}, {"disponible", false}, {"rfc", "X"}}},
                 {"validacionLocal", {{"faltantes", Json::array({"regimen"})}}}});
        // The result merges two parts of the reply: severity, availability and RFC come from
        // chequeo, and the missing fields from validacionLocal.
        const auto r = esperar(api_->verificarRfcCompliance({.rfc = QStringLiteral("  "),
                                                             .idCliente = 0,
                                                             .nombreFacturacion = QStringLiteral(" Ana "),
                                                             .usoCfdiCliente = QStringLiteral(" g03 "),
                                                             .emailCliente = QStringLiteral(" A@B.MX "),
                                                             .enviarFacturaEmail = true}));
        QCOMPARE(r.severidad, QStringLiteral("advertencia"));
        QVERIFY(!r.disponible);
        QCOMPARE(r.rfc, QStringLiteral("X"));
        QCOMPARE(r.faltantes, QStringList{"regimen"});
        // Blank input is treated in two ways. A blank RFC and a customer id of 0 are left out, but
        // the tax regime and postal code go as empty text. The usage code is uppercased and the
        // email lowercased.
        const Json esperado{
            {"rol", "receptor"},          {"exigirCompletos", false},   {"nombreFacturacion", "Ana"},
            {"regimenFiscalCliente", ""}, {"codigoPostalFiscal", ""},   {"usoCfdiCliente", "G03"},
            {"emailCliente", "a@b.mx"},   {"enviarFacturaEmail", true}, {"enviarCotizacionEmail", false},
            {"enviarVentaEmail", false}};
        // Comparing the dumped text also checks the order of the keys.
        QCOMPARE(backend_->ultima().json().dump(), esperado.dump());

        esperar(api_->verificarRfcCompliance({.rfc = QStringLiteral(" abc "), .idCliente = 12}));
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(clavesDe(cuerpo).mid(0, 4), (QStringList{"rol", "exigirCompletos", "rfc", "idCliente"}));
        QCOMPARE(cuerpo.at("rfc"), Json("ABC"));
    }

    // The test for the extension is case sensitive: "constancia.PDF" does not end in ".pdf", so it
    // gets a second extension.
    void constanciaFiscal_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("enviado");
        QTest::newRow("mayúsculas") << "constancia.PDF"
                                    << "constancia.PDF.pdf";
        QTest::newRow("ya termina en .pdf") << "constancia.pdf"
                                            << "constancia.pdf";
        QTest::newRow("sin extensión") << "csf"
                                       << "csf.pdf";
    }
    void constanciaFiscal() {
        QFETCH(QString, nombre);
        QFETCH(QString, enviado);
        backend_->responder("POST", "/clientes/parsear-constancia-fiscal", 200,
                            Json{{"rfc", "xaxx010101000"}});
        // The file must arrive as a single multipart part named archivo with its bytes unchanged;
        // only the file name may be adjusted.
        const auto d = esperar(api_->parsearConstanciaFiscal(QByteArray("%PDF-1.4"), nombre));
        QCOMPARE(d.rfc, QStringLiteral("XAXX010101000"));
        const auto p = backend_->ultima();
        QVERIFY(p.cabecera("Content-Type").startsWith(QStringLiteral("multipart/form-data")));
        const auto partes = p.partes();
        QCOMPARE(partes.size(), 1);
        QCOMPARE(partes[0].nombre, QStringLiteral("archivo"));
        QCOMPARE(partes[0].nombreArchivo, enviado);
        QCOMPARE(partes[0].datos, QByteArray("%PDF-1.4"));
    }

    // A reply without the alertas key gives an empty list, not an error.
    void alertas() {
        backend_->responder("GET", "/clientes/alertas-lista-sat", 200, Json{{"otra", 1}});
        QVERIFY(esperar(api_->obtenerAlertasListaSat()).isEmpty());
        backend_->responder(
            "GET", "/clientes/alertas-lista-sat", 200,
            Json{{"alertas", Json::array({Json{{"nombreCliente", "Ana"}, {"rfcCliente", "X"}}})}});
        const auto a = esperar(api_->obtenerAlertasListaSat());
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].rfcCliente, QStringLiteral("X"));
    }
};

// The moc include below has to stay after the class: the code generated for a Q_OBJECT declared in
// a .cpp needs the full definition in the same translation unit.
NUVRA_PRUEBA(PruebaApiClienteService)
#include "prueba_api_cliente_service.moc"
