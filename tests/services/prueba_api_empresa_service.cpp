/*
 * Checks how the company client reads company data, with its fallbacks, and what it puts in the
 * requests that update, test invoicing or upload a logo. Before each test, init mounts the backend
 * and stores the client in api_; the test then programs an answer, waits for the call and compares
 * the parsed Empresa or the recorded request. Reading is lenient, while sending leaves blank
 * credentials out.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "marco/registro.h"
#include "services/api_empresa_service.h"

#include <QFile>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaApiEmpresaService : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    void init() { api_ = &montarCon<ApiEmpresaService>(); }
    void cleanup() { desmontarBackend(); }

    void lecturaDeLaEmpresa() {
        backend_->responder(
            "GET", "/empresa", 200,
            Json{{"empresa", {{"idEmpresa", "12"}, {"serieFactura", "B"}, {"esEmpresaBase", 1}}}});
        Empresa e = esperar(api_->obtenerEmpresa());
        QCOMPARE(e.idEmpresa, std::optional<qint64>(12));
        QCOMPARE(e.serieFactura, QStringLiteral("B"));
        QCOMPARE(e.formaPagoSatDefault, QStringLiteral("03"));
        // With no facturacion block in the answer, the block is filled from the top-level fields,
        // so both hold "B".
        QCOMPARE(e.facturacion.serieFactura, QStringLiteral("B"));
        QCOMPARE(e.facturacion.ambiente, QStringLiteral("produccion"));
        // The number 1 is not taken as true for this flag.
        QVERIFY(!e.esEmpresaBase);

        backend_->responder(
            "GET", "/empresa", 200,
            Json{{"empresa",
                  {{"serieFactura", "Z"},
                   {"facturacion", {{"serieFactura", " C "}, {"formaPagoSatDefault", ""}}}}}});
        e = esperar(api_->obtenerEmpresa());
        // When the block is present it wins over the top level: " C " is trimmed and replaces "Z".
        // A blank payment form counts as missing and falls back to "03".
        QCOMPARE(e.serieFactura, QStringLiteral("C"));
        QCOMPARE(e.formaPagoSatDefault, QStringLiteral("03"));

        backend_->responder("GET", "/empresa", 200, Json::object());
        e = esperar(api_->obtenerEmpresa());
        QVERIFY(!e.idEmpresa);
        QVERIFY(e.nombreEmpresa.isEmpty());
        QCOMPARE(e.serieFactura, QStringLiteral("A"));
        // What is written back leaves out an id that is not set, and has no nested facturacion
        // block.
        QVERIFY(!e.toJson().contains("idEmpresa"));
        QVERIFY(!e.toJson().contains("facturacion"));
    }

    void listaSaltaLoQueNoEsObjeto() {
        backend_->responder("GET", "/empresas", 200,
                            Json{{"empresas", Json::array({Json{{"idEmpresa", 3}, {"nombreEmpresa", "Norte"}},
                                                           "x", nullptr})}});
        const auto lista = esperar(api_->listarEmpresas());
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista[0].nombreEmpresa, QStringLiteral("Norte"));
        // A member that is not a list gives an empty result, not an error, so an empty list does
        // not prove that there are no companies.
        backend_->responder("GET", "/empresas", 200, Json{{"empresas", "no"}});
        QVERIFY(esperar(api_->listarEmpresas()).isEmpty());
    }

    void credencialesEnBlancoNoViajan() {
        backend_->responder("PUT", "/empresas/4", 200, Json{{"empresa", {{"idEmpresa", 4}}}});
        Empresa datos;
        datos.nombreEmpresa = QStringLiteral(" Norte ");
        // Credentials are trimmed, and those blank or not given are left out of the body, so the
        // server can tell "not supplied" from a new value. The company's own fields go out as they
        // are, which is why " Norte " keeps its spaces.
        esperar(api_->actualizarEmpresaPorId(
            4, datos,
            {.baseUrl = QStringLiteral(" https://timbre.example "), .apiKey = QStringLiteral("   ")}));
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(cuerpo.at("nombreEmpresa"), Json(" Norte "));
        QVERIFY(!cuerpo.contains("facturacionApiKey"));
        QVERIFY(!cuerpo.contains("facturacionSigningSecret"));
        QCOMPARE(cuerpo.at("facturacionBaseUrl"), Json("https://timbre.example"));

        backend_->responder("POST", "/empresa/facturacion/probar", 200,
                            Json{{"ok", true}, {"mensaje", "Listo"}});
        const Json r =
            esperar(api_->probarFacturacion(QStringLiteral(" k-1 "), QString(), QStringLiteral("")));
        QCOMPARE(r.at("mensaje"), Json("Listo"));
        // A null string and an empty one are treated alike: neither adds a key, and the one that
        // remains is trimmed.
        QCOMPARE(backend_->ultima().json(), (Json{{"facturacionApiKey", "k-1"}}));
    }

    void subidaDelLogo() {
        const QString ruta = carpetaArchivos() + QStringLiteral("/logo.png");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("png");
        // The file is closed before the upload so that its bytes are on disk when the client reads
        // it.
        f.close();
        backend_->responder("POST", "/empresas/9/logo", 200,
                            Json{{"empresa", {{"logoUrl", "https://x/l.png"}}}});
        // The spaces before the path are trimmed, or the file would not be found. The part sent
        // carries the file name alone, without its folder.
        const Empresa e = esperar(api_->subirLogoEmpresaPorId(9, QStringLiteral("  ") + ruta));
        QCOMPARE(e.logoUrl, QStringLiteral("https://x/l.png"));
        const auto partes = backend_->ultima().partes();
        QCOMPARE(partes.size(), 1);
        QCOMPARE(partes[0].nombre, QStringLiteral("file"));
        QCOMPARE(partes[0].nombreArchivo, QStringLiteral("logo.png"));

        // The successful upload above is cleared from the record, so the final count of 0 shows
        // that the blank path sent nothing.
        backend_->olvidarPeticiones();
        try {
            esperar(api_->subirLogoEmpresa(QStringLiteral(" ")));
            QFAIL("debía fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("No hay archivo para subir"));
            QCOMPARE(e.peticion().ruta, QStringLiteral("/empresa/logo"));
        }
        QCOMPARE(backend_->cuantas(), 0);
    }

private:
    // Points to the client that montarCon returned by reference; this class does not delete it,
    // and init sets it again before each test.
    ApiEmpresaService* api_ = nullptr;
};

NUVRA_PRUEBA(PruebaApiEmpresaService)
#include "prueba_api_empresa_service.moc"
