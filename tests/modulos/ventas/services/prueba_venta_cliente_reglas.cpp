/*
 * Checks the SAT-list rules, the reader for RFC check results, the payment-form helpers and the
 * client search service. The first groups are pure functions, mostly fed by data tables whose rows
 * become the arguments and expected results. The search tests program a reply on the fake backend,
 * wait for the search to finish, then read the service's public state and count the requests made.
 * Replies must be programmed before the call that needs them, and setup and teardown run around
 * every test row.
 */
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "models/resultado_chequeo_rfc_cliente.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"
#include "modulos/ventas/services/venta_lista_sat_reglas.h"
#include "services/api_cliente_service.h"

#include <QDebug>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// Lets the enum travel through QVariant, which the addColumn and QFETCH calls for "accion" need.
// The macro has to sit at global scope, hence the qualified name.
Q_DECLARE_METATYPE(nuvra::AccionListaSat)

namespace {

// The tests compare these messages in full, so a change of wording in the rules, even in
// punctuation or accents, must be repeated here.
const QString kBloqueaFacturar = QStringLiteral(
    u"No se puede emitir CFDI: el RFC está en lista EFOS/EDOS (Art. 69-B). Las facturas ya timbradas no se "
    u"cancelan solas. Revise el caso.");
const QString kBloqueaCredito =
    QStringLiteral(u"No venda a crédito: el RFC está en lista EFOS/EDOS (Art. 69-B). Revise el caso.");
const QString kBloqueaContado = QStringLiteral(u"RFC en lista EFOS/EDOS (Art. 69-B). No emita CFDI ni venda "
                                               u"a crédito. Puede cobrar de contado. Revise el "
                                               u"caso.");
const QString kAdvertencia = QStringLiteral(u"Advertencia SAT (Art. 69). Revise el RFC antes de operar.");

// The alias is always sent, as an empty string when not given, so an absent or null field needs
// hand-built JSON.
Json clientePrueba(qint64 id, const std::string& nombre, const std::string& alias = "") {
    return Json{{"idCliente", id}, {"nombreCliente", nombre}, {"aliasCliente", alias}};
}

} // namespace

class PruebaVentaClienteReglas : public QObject, protected MontajeCliente {
    Q_OBJECT

    VentaClienteBusquedaService* busqueda_ = nullptr;

    // Keeps the input order, so comparisons made with it check ranking as well as membership.
    static QStringList nombres(const QList<Cliente>& clientes) {
        QStringList r;
        for (const Cliente& c : clientes)
            r << c.nombreCliente;
        return r;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The backend is mounted
    // before any service is requested; busqueda_ only borrows the service it points to.
    void init() {
        montarBackend();
        servicio<ApiClienteService>();
        busqueda_ = &servicio<VentaClienteBusquedaService>();
    }
    // The borrowed pointer is cleared before the teardown so that it never outlives the mounted
    // services.
    void cleanup() {
        busqueda_ = nullptr;
        desmontarBackend();
    }

    void restriccionListaSat_data() {
        QTest::addColumn<AccionListaSat>("accion");
        QTest::addColumn<QString>("severidad");
        QTest::addColumn<bool>("bloqueado");
        QTest::addColumn<bool>("aviso");
        QTest::addColumn<QString>("mensaje");
        // The padding and capitals are deliberate: the rule must trim and ignore case to recognise
        // this severity.
        const QString bloquea = QStringLiteral(" BLOQUEA ");
        QTest::newRow("bloquea facturar")
            << AccionListaSat::facturar << bloquea << true << true << kBloqueaFacturar;
        QTest::newRow("bloquea credito")
            << AccionListaSat::ventaCredito << bloquea << true << true << kBloqueaCredito;
        // A cash sale differs from the other two actions: the same severity shows a notice but
        // does not block.
        QTest::newRow("bloquea contado")
            << AccionListaSat::ventaContado << bloquea << false << true << kBloqueaContado;
        // Three severities for each of three actions give nine rows, twelve with the blocking ones
        // above. The action name in each tag keeps the rows distinguishable in a failure report.
        for (const auto accion :
             {AccionListaSat::facturar, AccionListaSat::ventaCredito, AccionListaSat::ventaContado}) {
            const QByteArray nombre = textoAccionListaSat(accion).toUtf8();
            QTest::newRow(("advertencia " + nombre).constData())
                << accion << QStringLiteral("advertencia") << false << true << kAdvertencia;
            QTest::newRow(("vacia " + nombre).constData())
                << accion << QString() << false << false << QString();
            QTest::newRow(("limpio " + nombre).constData())
                << accion << QStringLiteral("limpio") << false << false << QString();
        }
    }
    void restriccionListaSat() {
        QFETCH(AccionListaSat, accion);
        QFETCH(QString, severidad);
        QFETCH(bool, bloqueado);
        QFETCH(bool, aviso);
        QFETCH(QString, mensaje);
        const auto r = evaluarRestriccionListaSat(accion, severidad);
        QCOMPARE(r.bloqueado, bloqueado);
        QCOMPARE(r.mostrarAviso, aviso);
        QCOMPARE(r.mensaje, mensaje);
    }

    void accionSeImprimeConSuNombre() {
        QString texto;
        // The temporary QDebug is destroyed at the end of this statement, so the text is complete
        // before the comparison. Trimming drops the space QDebug may append.
        QDebug(&texto) << AccionListaSat::ventaCredito;
        QCOMPARE(texto.trimmed(), QStringLiteral("AccionListaSat.ventaCredito"));
    }

    void lectorChequeoRfc_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("severidad");
        QTest::addColumn<bool>("disponible");
        QTest::addColumn<QStringList>("faltantes");
        QTest::addColumn<bool>("bloquea");
        QTest::addColumn<bool>("advierte");
        // With no severity the reader falls back to "limpio", and with no availability flag it
        // assumes true.
        QTest::newRow("sin severidad: limpio")
            << QStringLiteral(R"({"chequeo":{"mensaje":"x"}})") << QStringLiteral("limpio") << true
            << QStringList{} << false << false;
        // The severity is stored exactly as received, spaces and capital included, yet
        // bloqueaEfos() still recognises it, so normalising happens in the query and not in the
        // reading.
        QTest::newRow("disponible false")
            << QStringLiteral(R"({"chequeo":{"severidad":" Bloquea ","disponible":false}})")
            << QStringLiteral(" Bloquea ") << false << QStringList{} << true << false;
        // The text "false" is not a JSON boolean, so the default of true stands.
        QTest::newRow("disponible como texto")
            << QStringLiteral(R"({"chequeo":{"severidad":"advertencia","disponible":"false"}})")
            << QStringLiteral("advertencia") << true << QStringList{} << false << true;
        // An array in place of the "chequeo" object counts as no data and gives the defaults. For
        // each missing item "mensaje" wins over "texto", and a plain element is turned into text,
        // so 7 becomes "7".
        QTest::newRow("faltantes: mensaje, texto o el elemento")
            << QStringLiteral(R"({"chequeo":[],"validacionLocal":{"faltantes":[{"texto":"Falta CP"},)"
                              R"({"mensaje":"Falta RFC","texto":"no"},"Falta uso",7]}})")
            << QStringLiteral("limpio") << true
            << QStringList{QStringLiteral("Falta CP"), QStringLiteral("Falta RFC"),
                           QStringLiteral("Falta uso"), QStringLiteral("7")}
            << false << false;
    }
    void lectorChequeoRfc() {
        QFETCH(QString, respuesta);
        QFETCH(QString, severidad);
        QFETCH(bool, disponible);
        QFETCH(QStringList, faltantes);
        QFETCH(bool, bloquea);
        QFETCH(bool, advierte);
        // Each row must hold valid JSON, because the parse result is dereferenced directly.
        const auto r = ResultadoChequeoRfcCliente::fromJson(*json::parsear(respuesta));
        QCOMPARE(r.severidad, severidad);
        QCOMPARE(r.disponible, disponible);
        QCOMPARE(r.faltantes, faltantes);
        QCOMPARE(r.tieneFaltantesLocales(), !faltantes.isEmpty());
        QCOMPARE(r.bloqueaEfos(), bloquea);
        QCOMPARE(r.advertenciaEfos(), advierte);
    }

    void opcionesFormaPago_data() {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("tipoCobro");
        QTest::addColumn<QString>("id");
        QTest::newRow("03 es transferencia") << QStringLiteral("03") << QString() << QStringLiteral("03");
        // The form alone cannot tell a transfer from a deposit; the collection type does, turning
        // " 03 " into "03D" after trimming.
        QTest::newRow("03 con deposito")
            << QStringLiteral(" 03 ") << QStringLiteral("deposito") << QStringLiteral("03D");
        QTest::newRow("99 es efectivo") << QStringLiteral("99") << QString() << QStringLiteral("01");
        QTest::newRow("28 es debito")
            << QStringLiteral("28") << QStringLiteral("TARJETA_DEBITO") << QStringLiteral("28");
    }
    void opcionesFormaPago() {
        QFETCH(QString, forma);
        QFETCH(QString, tipoCobro);
        QFETCH(QString, id);
        QCOMPARE(idOpcionFormaPagoCobro(forma, tipoCobro), id);
        // Looks the id up again, so the mapping can never yield an id missing from the option
        // list.
        const auto o = opcionFormaPagoCobroPorId(id);
        QVERIFY(o);
        QCOMPARE(o->id, id);
    }

    void buscarOpcionYValidarDatos() {
        QCOMPARE(opcionesFormaPagoCobro().size(), 5);
        // Lookup trims the id but respects case: "03d" finds nothing, while " 03D " below finds
        // the deposit.
        QVERIFY(!opcionFormaPagoCobroPorId(QStringLiteral("03d")));
        const auto deposito = opcionFormaPagoCobroPorId(QStringLiteral(" 03D "));
        // "03D" is an internal id; the form reported to SAT remains "03".
        QCOMPARE(deposito->formaPagoSat, QStringLiteral("03"));
        QCOMPARE(deposito->etiqueta, QStringLiteral(u"03 — Depósito bancario"));
        QVERIFY(deposito->requiereFolio && !deposito->requiereTerminacion);
        // An empty result means valid. Separators are ignored, so "12-34" counts as the four
        // digits 1234.
        QVERIFY(!validarTerminacionTarjetaBaucher(QStringLiteral("12-34")));
        // One digit short, one digit over and empty all give the same message.
        for (const char* malo : {"123", "12345", ""})
            QCOMPARE(validarTerminacionTarjetaBaucher(QString::fromLatin1(malo)),
                     std::optional<QString>(
                         QStringLiteral(u"Indica los 4 dígitos de la terminación del voucher")));
        // Trimming must come before the cut to 40: cutting first would keep the two spaces and
        // leave only 38 letters.
        QCOMPARE(normalizarFolioPago(QStringLiteral("  ") + QString(45, u'A')), QString(40, u'A'));
        QCOMPARE(normalizarFolioPago(QString(40, u'B')), QString(40, u'B'));
    }

    // --- Sugerencias ---

    void sugerenciasHastaOcho() {
        // Twelve clients match "ana" but only the first eight are offered, in list order. BETO
        // lies beyond that limit, so finding it later shows that the filter runs over the whole
        // list.
        Json lista = Json::array();
        for (int i = 1; i <= 12; ++i)
            lista.push_back(clientePrueba(i, "ANA " + std::to_string(i)));
        lista.push_back(clientePrueba(99, "BETO"));
        backend_->responder("GET", "/clientes", 200, lista);
        esperar(busqueda_->buscarClientes(QStringLiteral("  Ana ")));
        const auto s = busqueda_->sugerenciasClientes.value();
        QCOMPARE(s.size(), 8);
        QCOMPARE(s.first().nombreCliente, QStringLiteral("ANA 1"));
        QCOMPARE(s.last().nombreCliente, QStringLiteral("ANA 8"));
        // La lista se pidió una vez y se reusa.
        esperar(busqueda_->buscarClientes(QStringLiteral("beto")));
        QCOMPARE(nombres(busqueda_->sugerenciasClientes.value()), QStringList{QStringLiteral("BETO")});
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 1);
        // Solo blancos: vacía sin pedir nada.
        esperar(busqueda_->buscarClientes(QStringLiteral("   ")));
        QVERIFY(busqueda_->sugerenciasClientes.value().isEmpty());
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 1);
    }

    void sugerenciasPorIdAliasYSinId() {
        Json sinId = Json{{"idCliente", nullptr}, {"nombreCliente", "SIN ID"}};
        backend_->responder(
            "GET", "/clientes", 200,
            Json::array({clientePrueba(120, "CIENTO VEINTE"), clientePrueba(5, "CINCO", "Local 12b"),
                         clientePrueba(7, "SIETE"), sinId}));
        // "12" matches 120 by a partial id and client 5 through the alias "Local 12b".
        esperar(busqueda_->buscarClientes(QStringLiteral("12")));
        QCOMPARE(nombres(busqueda_->sugerenciasClientes.value()),
                 (QStringList{QStringLiteral("CIENTO VEINTE"), QStringLiteral("CINCO")}));
        // "0" matches the last digit of 120, and also the client with a null id, which is searched
        // as if its id were 0.
        esperar(busqueda_->buscarClientes(QStringLiteral("0")));
        QCOMPARE(nombres(busqueda_->sugerenciasClientes.value()),
                 (QStringList{QStringLiteral("CIENTO VEINTE"), QStringLiteral("SIN ID")}));
    }

    void laBusquedaLentaNoPisaALaNueva() {
        backend_->responder(
            "GET", "/clientes",
            RespuestaFalsa::json(200, Json::array({clientePrueba(1, "ANA"), clientePrueba(2, "BETO")}))
                .conRetraso(300));
        auto vieja = busqueda_->buscarClientes(QStringLiteral("ana"));
        // Waits until the first load is under way, so that the second search really overlaps it;
        // the 300 ms delay keeps that window open.
        QTRY_VERIFY(busqueda_->cargandoClientesBusqueda.value());
        auto nueva = busqueda_->buscarClientes(QStringLiteral("beto"));
        esperar(std::move(nueva));
        // The older search is also awaited before checking, since its late finish is what could
        // overwrite the newer suggestions.
        esperar(std::move(vieja));
        QCOMPARE(nombres(busqueda_->sugerenciasClientes.value()), QStringList{QStringLiteral("BETO")});
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 1);
        QVERIFY(!busqueda_->cargandoClientesBusqueda.value());
    }

    // Un alta hecha mientras llega la primera lista sigue ahí después, la primera; una búsqueda
    // de ese momento espera la lista en lugar de buscar solo entre las altas.
    void altaDuranteLaPrimeraCargaSeQueda() {
        backend_->responder(
            "GET", "/clientes",
            RespuestaFalsa::json(200, Json::array({clientePrueba(1, "ANA"), clientePrueba(2, "BETO")}))
                .conRetraso(300));
        auto primera = busqueda_->buscarClientes(QStringLiteral("an"));
        QTRY_VERIFY(busqueda_->cargandoClientesBusqueda.value());
        Cliente nuevo = Cliente::fromJson(clientePrueba(50, "ANABEL"));
        busqueda_->registrarClienteEnCache(nuevo);
        // "a" matches ANABEL and ANA but not BETO. Searching only the new registrations would have
        // returned ANABEL alone.
        auto segunda = busqueda_->buscarClientes(QStringLiteral("a"));
        esperar(std::move(segunda));
        esperar(std::move(primera));
        QCOMPARE(nombres(busqueda_->clientesCargados),
                 (QStringList{QStringLiteral("ANABEL"), QStringLiteral("ANA"), QStringLiteral("BETO")}));
        QCOMPARE(nombres(busqueda_->sugerenciasClientes.value()),
                 (QStringList{QStringLiteral("ANABEL"), QStringLiteral("ANA")}));
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 1);
    }

    void lecturaSilenciosaYResolverId() {
        backend_->responder("GET", "/clientes/9", 500);
        // A server error comes back as an empty result, not as a failure the caller must handle.
        QVERIFY(!esperar(busqueda_->obtenerClientePorIdSilencioso(9)));
        // Both clients are equal once name case, outer spaces and phone punctuation are ignored,
        // so the expected id 3 shows that the first match wins.
        backend_->responder(
            "GET", "/clientes", 200,
            Json::array(
                {Json{{"idCliente", 3}, {"nombreCliente", "ANA"}, {"telefonoCliente", "5512345678"}},
                 Json{{"idCliente", 4}, {"nombreCliente", " ana "}, {"telefonoCliente", "55-1234-5678"}}}));
        Cliente sinId;
        sinId.nombreCliente = QStringLiteral("Ana");
        sinId.telefonoCliente = QStringLiteral("(55) 1234 5678");
        QCOMPARE(esperar(busqueda_->resolverClienteConId(sinId)).idCliente, std::optional<qint64>(3));
        // The name still matches but the phone does not, so the client stays without an id.
        sinId.telefonoCliente = QStringLiteral("5500000000");
        QCOMPARE(esperar(busqueda_->resolverClienteConId(sinId)).idCliente, std::nullopt);
    }
};

// The .moc include that follows is required because a Q_OBJECT class is defined in this .cpp and
// not in a header.
NUVRA_PRUEBA(PruebaVentaClienteReglas)

#include "prueba_venta_cliente_reglas.moc"
