/*
 * Checks the rules that API clients inherit from ApiClienteBase, using a small client defined here
 * instead of a real service. Registro creates the client, which sets up its HTTP access; each call
 * then goes to the fake backend, and the api:: helpers turn the response into an object, a member
 * or a list. The tests cover the edges of that path: empty bodies, wrong JSON types, time limits
 * and uploads without a file. Some call the helpers directly, with no request.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "marco/registro.h"
#include "services/api_cliente_base.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

struct Registro1 {
    qint64 id = 0;
    QString nombre;
    // The braces fill the fields by position, so the two reads must stay in the order id, nombre.
    // Missing keys give 0 and an empty string, and an id sent as text, such as "12", is read as a
    // number.
    static Registro1 desdeJson(const Json& j) {
        return {json::leerEntero(j, "id"), json::leerTexto(j, "nombre")};
    }
};

// Un cliente mínimo con las reglas comunes: un registro bajo "dato" y una lista bajo
// "datos", con el modo de elemento que elija la prueba.
class ClientePrueba : public ApiClienteBase {
public:
    // The first limit is for connecting, the second for receiving. The short 300 ms keeps the
    // slow-answer test brief.
    ClientePrueba()
        : ApiClienteBase(2s, 300ms) {}

    QCoro::Task<Registro1> obtener() {
        auto tarea = dio().get(QStringLiteral("/dato"));
        const auto r = co_await std::move(tarea);
        // An empty body passes through both helpers as an empty object, so the record gets its
        // defaults instead of an error.
        co_return Registro1::desdeJson(api::miembroObjeto(api::objetoDe(r), "dato"));
    }
    QCoro::Task<QList<Registro1>> listar(api::ElementoNoObjeto modo, bool ocultos = false) {
        Json consulta = Json::object();
        api::ponerIncluirOcultos(consulta, ocultos);
        auto tarea = dio().get(QStringLiteral("/datos"), consulta);
        const auto r = co_await std::move(tarea);
        // The same modo goes to both steps, finding the list and reading its elements, so they
        // agree on what to do with an element that is not an object.
        co_return api::leerLista<Registro1>(api::miembroLista(api::objetoDe(r), "datos", modo),
                                            &Registro1::desdeJson, modo);
    }
};

} // namespace

class PruebaApiClienteBase : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    void init() { montarBackend(); }
    void cleanup() { desmontarBackend(); }

    void clienteHechoUnaVezAlRegistrar() {
        // A client built by hand has not been initialised, so dio() throws. Creating it through
        // Registro runs onInit, and calling onInit again throws as well, so it must run exactly
        // once.
        ClientePrueba suelto;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, suelto.dio());

        auto& c = Registro::instancia().crear<ClientePrueba>();
        QCOMPARE(c.dio().opciones().limiteConexion, 2000ms);
        QCOMPARE(c.dio().opciones().limiteRecepcion, 300ms);
        QCOMPARE(c.dio().opciones().urlBase, backend_->url());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, c.onInit());
    }

    void cuerpoNuloDaValoresPorOmision() {
        auto& c = Registro::instancia().crear<ClientePrueba>();
        // Two kinds of emptiness are tried, a response with no body and one whose body is JSON
        // null. Both count as an empty object, even in the mode that rejects bad elements.
        backend_->responder("GET", "/dato", RespuestaFalsa::vacia());
        backend_->responder("GET", "/datos", 200, Json());
        const auto r = esperar(c.obtener());
        QCOMPARE(r.id, 0);
        QVERIFY(r.nombre.isEmpty());
        QVERIFY(esperar(c.listar(api::ElementoNoObjeto::fallar)).isEmpty());

        backend_->responder("GET", "/dato", 200, Json{{"dato", {{"id", "12"}, {"nombre", "Norte"}}}});
        const auto leido = esperar(c.obtener());
        QCOMPARE(leido.id, 12);
        QCOMPARE(leido.nombre, QStringLiteral("Norte"));
    }

    void respuestaQueNoEsObjetoFalla() {
        auto& c = Registro::instancia().crear<ClientePrueba>();
        backend_->responder("GET", "/dato", 200, Json::array({1, 2}));
        // A 200 status does not help when the top level is a list: the failure is one of format,
        // ErrorFormato.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(c.obtener()));
    }

    // Sacar el cuerpo de una respuesta que ya no se usa da lo mismo que copiarlo, y falla
    // en los mismos casos.
    void objetoDeMovidoComoCopiado_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("falla");
        // The number selects the case in the switch of the test below. Zero falls to default,
        // which leaves the body unset.
        QTest::newRow("sin cuerpo") << 0 << false;
        QTest::newRow("texto en blanco") << 1 << false;
        QTest::newRow("json nulo") << 2 << false;
        QTest::newRow("objeto") << 3 << false;
        QTest::newRow("lista") << 4 << true;
        QTest::newRow("texto") << 5 << true;
        QTest::newRow("bytes") << 6 << true;
    }

    void objetoDeMovidoComoCopiado() {
        QFETCH(int, tipo);
        QFETCH(bool, falla);
        RespuestaHttp r;
        r.estado = 200;
        switch (tipo) {
        case 1:
            r.cuerpo = QStringLiteral("  \n");
            break;
        case 2:
            r.cuerpo = Json();
            break;
        case 3:
            r.cuerpo = Json{{"items", Json::array({Json{{"id", 1}}, Json{{"id", 2}}})}, {"hayMas", true}};
            break;
        case 4:
            r.cuerpo = Json::array({1, 2});
            break;
        case 5:
            r.cuerpo = QStringLiteral("<html>");
            break;
        case 6:
            r.cuerpo = QByteArray("\x01\x02");
            break;
        default:
            break;
        }
        if (falla) {
            QVERIFY_THROWS_EXCEPTION(ErrorFormato, api::objetoDe(r));
            // The call that moves comes last, because r must not be read once its body may have
            // been taken out. The success path follows the same order, keeping the copied result
            // first to compare against.
            QVERIFY_THROWS_EXCEPTION(ErrorFormato, api::objetoDe(std::move(r)));
            return;
        }
        const Json copiado = api::objetoDe(r);
        // The blank cases must also give an object; comparing the two results alone would pass if
        // both were null.
        QVERIFY(copiado.is_object());
        QCOMPARE(api::objetoDe(std::move(r)), copiado);
    }

    void elementosQueNoSonObjeto() {
        auto& c = Registro::instancia().crear<ClientePrueba>();
        // Of the three elements just the first is an object. With omitir the text and the null are
        // dropped and one record remains; with fallar the same answer throws.
        backend_->responder("GET", "/datos", 200,
                            Json{{"datos", Json::array({Json{{"id", 3}}, "x", nullptr})}});
        const auto lista = esperar(c.listar(api::ElementoNoObjeto::omitir));
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista[0].id, 3);
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(c.listar(api::ElementoNoObjeto::fallar)));
    }

    void incluirOcultosSoloCuandoSePide() {
        auto& c = Registro::instancia().crear<ClientePrueba>();
        backend_->responder("GET", "/datos", 200, Json{{"datos", Json::array()}});
        esperar(c.listar(api::ElementoNoObjeto::omitir));
        // The parameter is absent when hidden items are not wanted, rather than sent with a value
        // such as 0.
        QVERIFY(backend_->ultima().consulta.isEmpty());
        esperar(c.listar(api::ElementoNoObjeto::omitir, true));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("todos")), QStringLiteral("1"));
    }

    void respuestaLentaAgotaLaRecepcion() {
        auto& c = Registro::instancia().crear<ClientePrueba>();
        // The answer takes 900 ms, beyond the 300 ms receive limit but under the 2 s for
        // connecting, so the error type tells which limit ran out.
        backend_->responder("GET", "/dato", RespuestaFalsa::json(200, Json::object()).conRetraso(900));
        try {
            esperar(c.obtener());
            QFAIL("debía agotarse");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.tipo(), TipoErrorHttp::tiempoRecepcion);
        }
    }

    void nombreArchivo_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("nombre");
        // Both separators count whatever the platform, and in a mixed path the last one of either
        // kind marks where the name starts.
        QTest::newRow("windows") << "C:\\fotos\\logo.png"
                                 << "logo.png";
        QTest::newRow("unix") << "/tmp/a/b.jpg"
                              << "b.jpg";
        QTest::newRow("mezcla") << "C:/x\\y/z.webp"
                                << "z.webp";
        QTest::newRow("sin carpeta") << "solo.png"
                                     << "solo.png";
    }
    void nombreArchivo() {
        QFETCH(QString, ruta);
        QFETCH(QString, nombre);
        QCOMPARE(api::nombreArchivoDeRuta(ruta), nombre);
    }

    void subidaSinRutaFallaSinMandar() {
        try {
            // This fails while the form is being built, before any request. The error still names
            // the intended route, so a caller can handle it like other ErrorHttp failures.
            api::formularioArchivo(QStringLiteral("/empresa/logo"), QStringLiteral("   "));
            QFAIL("debía fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.peticion().ruta, QStringLiteral("/empresa/logo"));
            QCOMPARE(e.mensaje(), QStringLiteral("No hay archivo para subir"));
        }
    }

private:
};

NUVRA_PRUEBA(PruebaApiClienteBase)
#include "prueba_api_cliente_base.moc"
