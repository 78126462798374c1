/*
 * Drives the choice and change of the active company, with a fake backend that returns as company
 * whatever id the request header carried. registrar() creates the services and
 * ponerTodosLosPasos() fills each step with a recorder that appends to `llamadas_`. The tests then
 * compare that log with the active id, the saved id and the headers of the requests. Preferences
 * are seeded before registrar(), because the saved id is expected to be active as soon as the
 * context service exists.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/auth/ganchos_sesion.h"
#include "core/settings/app_settings_service.h"
#include "marco/registro.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

Json empresaJson(qint64 id, const char* nombre) {
    return Json{{"idEmpresa", id}, {"nombreEmpresa", nombre}};
}

Empresa empresa(qint64 id) {
    Empresa e;
    e.idEmpresa = id;
    e.nombreEmpresa = QStringLiteral("Empresa %1").arg(id);
    return e;
}

// One step that ran and the company id it was handed, so a step run for a stale company shows up
// by its id.
struct Llamada {
    PasoEmpresa paso;
    qint64 id;
};

} // namespace

class PruebaEmpresaContextoService : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        prefs_ = montarBackend();
        // Cada respuesta dice con qué empresa llegó la petición.
        backend_->responderCon("GET", "/empresa", [](const PeticionRecibida& p) {
            // The id goes back as the text found in the header, so obtenerEmpresa() has to turn
            // "9" into 9 for the comparisons to hold.
            return RespuestaFalsa::json(200, Json{{"empresa", {{"idEmpresa", p.cabecera("X-Id-Empresa")}}}});
        });
        backend_->responder("GET", "/capacidades/me", 200,
                            Json{{"rol", "VENDEDOR"}, {"permisos", Json::array({"mod.ventas"})}});
        // QTest uses the same object for all tests and rows, so without this the log of one would
        // leak into the next.
        llamadas_.clear();
    }
    void cleanup() { desmontarBackend(); }

    void elegirDeLaLista_data() {
        QTest::addColumn<qint64>("guardado");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("esperado");
        // 7 is kept although 3 comes first: the order of the list only matters when the saved id
        // is not in it.
        QTest::newRow("la guardada sigue") << qint64(7) << QList<qint64>{3, 7, 9} << qint64(7);
        // 8 is no longer in the list, so the first entry, 3, takes its place.
        QTest::newRow("ya no permitida") << qint64(8) << QList<qint64>{3, 7} << qint64(3);
        // With nothing to choose from, the saved id stays active and stays saved.
        QTest::newRow("lista vacía") << qint64(8) << QList<qint64>{} << qint64(8);
    }
    void elegirDeLaLista() {
        QFETCH(qint64, guardado);
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, esperado);
        prefs_->ponerEntero(EmpresaContextoService::claveIdActiva, guardado);
        Json lista = Json::array();
        // The spaces around the name are there to be trimmed: the context and the settings must
        // both end with "Norte".
        for (qint64 id : ids)
            lista.push_back(empresaJson(id, " Norte "));
        backend_->responder("GET", "/empresas", 200, Json{{"empresas", lista}});
        auto& ctx = registrar();
        QCOMPARE(ctx.idEmpresaActiva.value(), guardado);
        ponerTodosLosPasos(ctx);

        esperar(GanchosSesion::actuales().cargarEmpresas(true));
        QCOMPARE(ctx.idEmpresaActiva.value(), esperado);
        QCOMPARE(prefs_->entero(EmpresaContextoService::claveIdActiva), esperado);
        QVERIFY(!ctx.cargando.value());
        QCOMPARE(ctx.empresas.value().size(), ids.size());
        // Sin recarga: solo los almacenes, con la empresa elegida.
        QCOMPARE(llamadas_.size(), ids.isEmpty() ? 0 : 5);
        for (const auto& l : llamadas_) {
            QVERIFY(l.paso <= PasoEmpresa::offlineCachePull);
            QCOMPARE(l.id, esperado);
        }
        if (ids.isEmpty()) {
            QVERIFY(!ctx.empresaActiva.value());
        } else {
            QCOMPARE(ctx.nombreEmpresaActiva(), QStringLiteral("Norte"));
            QCOMPARE(buscar<AppSettingsService>().empresaNombre.value(), QStringLiteral("Norte"));
        }
        // The backend echoes the header, so this shows which company a request made after the load
        // really carries, even when the list was empty.
        QCOMPARE(esperar(buscar<ApiEmpresaService>().obtenerEmpresa()).idEmpresa,
                 std::optional<qint64>(esperado));
    }

    void cambioAvisaATodosUnaVezEnOrden() {
        prefs_->ponerEntero(EmpresaContextoService::claveIdActiva, 3);
        auto& ctx = registrar();
        ponerTodosLosPasos(ctx);
        QString ruta = QStringLiteral("/detalle-articulo");
        GanchosSesion::actuales().rutaActual = [&ruta] { return ruta; };

        esperar(ctx.cambiarEmpresa(empresa(9)));
        // iaConfig is taken as the last value of the enum, hence the + 1. Entry i of the log must
        // be step i, so the enum order is also the order in which the steps run, once each.
        QCOMPARE(llamadas_.size(), static_cast<int>(PasoEmpresa::iaConfig) + 1);
        for (int i = 0; i < llamadas_.size(); ++i) {
            QCOMPARE(static_cast<int>(llamadas_[i].paso), i);
            QCOMPARE(llamadas_[i].id, 9);
        }
        QCOMPARE(ctx.idEmpresaActiva.value(), 9);
        QCOMPARE(prefs_->entero(EmpresaContextoService::claveIdActiva), 9);
        // Las capacidades se pidieron ya con la empresa nueva, y la siguiente petición la lleva.
        QCOMPARE(backend_->peticiones("GET", "/capacidades/me").size(), 1);
        QCOMPARE(backend_->peticiones("GET", "/capacidades/me")[0].cabecera("X-Id-Empresa"),
                 QStringLiteral("9"));
        QCOMPARE(esperar(buscar<ApiEmpresaService>().obtenerEmpresa()).idEmpresa, std::optional<qint64>(9));
        QVERIFY(buscar<CapacidadesService>().capacidades.value().tiene(QStringLiteral("mod.ventas")));

        // La misma empresa, o una sin id, no hace nada.
        llamadas_.clear();
        esperar(ctx.cambiarEmpresa(empresa(9)));
        esperar(ctx.cambiarEmpresa(Empresa{}));
        QVERIFY(llamadas_.isEmpty());
    }

    // La pantalla de la empresa A tarda; el cambio a B llega mientras tanto. Al final todo
    // queda en B: ningún paso de A corre después de los de B.
    void dosCambiosSeguidosTerminanEnElSegundo() {
        prefs_->ponerEntero(EmpresaContextoService::claveIdActiva, 3);
        auto& ctx = registrar();
        ponerTodosLosPasos(ctx);
        int respuestas = 0;
        backend_->responderCon("GET", "/empresa", [&respuestas](const PeticionRecibida& p) {
            auto r =
                RespuestaFalsa::json(200, Json{{"empresa", {{"idEmpresa", p.cabecera("X-Id-Empresa")}}}});
            // Only the first reply is slow, the one asked for company 5. Later ones return at
            // once, which would let B overtake A.
            return ++respuestas == 1 ? r.conRetraso(400) : r;
        });
        std::optional<qint64> mostrada;
        // Takes the place of the recorder for this step, so it no longer appears in `llamadas_`.
        // `mostrada` keeps the last id written: a reply for 5 handled after the one for 6 would
        // leave 5 there.
        ctx.ponerPaso(PasoEmpresa::listarClientes, [&mostrada](qint64) -> QCoro::Task<> {
            auto tarea = buscar<ApiEmpresaService>().obtenerEmpresa();
            const Empresa e = co_await std::move(tarea);
            mostrada = e.idEmpresa;
        });

        auto primero = ctx.cambiarEmpresa(empresa(5));
        QVERIFY(backend_->esperarPeticiones(2)); // capacidades y la pantalla lenta de A
        // A is now held inside its slow step. Clearing here drops what it had already logged, so
        // an entry with id 5 from now on would mean that A went on with its steps.
        llamadas_.clear();
        auto segundo = ctx.cambiarEmpresa(empresa(6));
        esperar(std::move(segundo));
        // Both tasks are awaited before the function ends, since the step and the handler write to
        // its local variables by reference.
        esperar(std::move(primero));

        QCOMPARE(ctx.idEmpresaActiva.value(), 6);
        QCOMPARE(prefs_->entero(EmpresaContextoService::claveIdActiva), 6);
        QCOMPARE(mostrada, std::optional<qint64>(6));
        QCOMPARE(llamadas_.size(),
                 static_cast<int>(PasoEmpresa::iaConfig) - 1); // sin los dos de antes ni la pantalla
        for (const auto& l : llamadas_)
            QCOMPARE(l.id, 6);
        // The first capabilities request belonged to company 5, so the last one is the one that
        // must carry 6.
        const auto caps = backend_->peticiones("GET", "/capacidades/me");
        QCOMPARE(caps.last().cabecera("X-Id-Empresa"), QStringLiteral("6"));
        QCOMPARE(esperar(buscar<ApiEmpresaService>().obtenerEmpresa()).idEmpresa, std::optional<qint64>(6));
    }

    void cargaSinForzarMientrasOtraCorreNoHaceNada() {
        backend_->responder("GET", "/empresas",
                            RespuestaFalsa::json(200, Json{{"empresas", Json::array({empresaJson(3, "A")})}})
                                .conRetraso(200));
        auto& ctx = registrar();
        // A QCoro task starts running when it is called, so this load is already under way when
        // the next line asks for another. That second call returns without sending a request.
        auto primera = ctx.cargarEmpresas();
        esperar(ctx.cargarEmpresas());
        QVERIFY(backend_->esperarPeticiones(1));
        QCOMPARE(backend_->cuantas("GET", "/empresas"), 1);
        // A forced load does send its own request, even if the first is still pending, which
        // brings the count to 2.
        esperar(ctx.cargarEmpresas(true));
        esperar(std::move(primera));
        QCOMPARE(backend_->cuantas("GET", "/empresas"), 2);
        QCOMPARE(ctx.idEmpresaActiva.value(), 3);
    }

private:
    EmpresaContextoService& registrar() {
        // The tests reach the other services through buscar<>(), so they must all be registered
        // here. The context service is created last, once the others can be found.
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<CapacidadesService>();
        r.crear<ApiEmpresaService>();
        return r.crear<EmpresaContextoService>();
    }

    void ponerTodosLosPasos(EmpresaContextoService& ctx) {
        // Relies on the enum running without gaps from 0 to iaConfig. A step added after iaConfig
        // would get no recorder and would escape the counts in these tests.
        for (int p = 0; p <= static_cast<int>(PasoEmpresa::iaConfig); ++p) {
            const auto paso = static_cast<PasoEmpresa>(p);
            // `paso` is captured by value because the loop is over when the step runs. Captures
            // live in the lambda and not in the coroutine frame; this body never suspends, so it
            // reads them while the call is still in progress.
            ctx.ponerPaso(paso, [this, paso](qint64 id) -> QCoro::Task<> {
                llamadas_.push_back({paso, id});
                co_return;
            });
        }
    }

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    QList<Llamada> llamadas_;
};

NUVRA_PRUEBA(PruebaEmpresaContextoService)
#include "prueba_empresa_contexto_service.moc"
