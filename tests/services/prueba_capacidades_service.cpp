/*
 * Runs the capabilities service against a fake backend and an in-memory preference store, and
 * checks what it publishes, saves and falls back to. The tests create the service once init() has
 * mounted the backend, then drive it directly or through the session hooks. Results are read back
 * from the returned value, the published `capacidades` value and the saved keys, which have to
 * agree. Two tests depend on timing: a reply is held back so that a session close, or a newer
 * load, gets ahead of it.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/auth/ganchos_sesion.h"
#include "marco/registro.h"
#include "services/capacidades_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {
const QString kMe = QStringLiteral("/capacidades/me");
}

class PruebaCapacidadesService : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls init() before each test function and each data row, and cleanup() after it even
    // when a check fails, so no row works on the store of the previous one.
    void init() { prefs_ = montarBackend(); }
    void cleanup() { desmontarBackend(); }

    void antesDeRegistrarDaLosDelRol() {
        // These two calls have to stay ahead of crear(): they check the answer while no service is
        // registered, INSTALADOR without a role and the capabilities of the given role otherwise,
        // even in lower case.
        QCOMPARE(CapacidadesService::deSesion().rol(), QStringLiteral("INSTALADOR"));
        QVERIFY(CapacidadesService::deSesion(QStringLiteral("administrador")).puedeUsuarios());
        auto& s = Registro::instancia().crear<CapacidadesService>();
        QCOMPARE(s.capacidades.value().rol(), QStringLiteral("INSTALADOR"));
        QVERIFY(s.capacidades.value().permisos().isEmpty());
        // Later tests call both hooks without looking, so they must hold a callable as soon as the
        // service exists.
        QVERIFY(GanchosSesion::actuales().cargarCapacidades);
        QVERIFY(GanchosSesion::actuales().limpiarCapacidadesTrasCierreSesion);
    }

    void cargaPublicaYGuardaLaCopia() {
        auto& s = Registro::instancia().crear<CapacidadesService>();
        // The reply is untidy on purpose of the checks below: " vendedor " must end as VENDEDOR,
        // the four codes shrink to two (one trimmed, the empty one and the repeat dropped), and
        // esSuperAdmin sent as the text "true" must not count as true.
        backend_->responder("GET", kMe, 200,
                            Json{{"rol", " vendedor "},
                                 {"permisos", Json::array({"mod.ventas", " mod.crm ", "", "mod.ventas"})},
                                 {"campos", {{"verProveedor", true}}},
                                 {"esSuperAdmin", "true"}});
        // La carga pasa por el gancho de la sesión, como tras un inicio de sesión.
        esperar(GanchosSesion::actuales().cargarCapacidades(std::nullopt));
        const AppCapacidades c = s.capacidades.value();
        QCOMPARE(c.rol(), QStringLiteral("VENDEDOR"));
        QCOMPARE(c.permisos(), (QSet<QString>{QStringLiteral("mod.ventas"), QStringLiteral("mod.crm")}));
        QVERIFY(c.verProveedor());
        QVERIFY(!c.esSuperAdmin());
        // Unlike the set compared above, this list is compared in order: the saved copy keeps the
        // codes as they first appeared in the reply.
        QCOMPARE(prefs_->listaTextos(CapacidadesService::clavePermisos),
                 (QStringList{QStringLiteral("mod.ventas"), QStringLiteral("mod.crm")}));
        QCOMPARE(prefs_->texto(CapacidadesService::claveRol), QStringLiteral("VENDEDOR"));
        // The static lookup now follows the registered service instead of giving the INSTALADOR
        // default.
        QCOMPARE(CapacidadesService::deSesion().rol(), QStringLiteral("VENDEDOR"));
    }

    // Sin servidor: de la copia guardada o de los valores del rol.
    void respaldoSinServidor_data() {
        QTest::addColumn<QStringList>("cacheados");
        QTest::addColumn<QString>("rolCacheado");
        QTest::addColumn<QString>("rolFallback");
        QTest::addColumn<QString>("rolEsperado");
        QTest::addColumn<bool>("conCodigos");
        QTest::newRow("copia y rol guardados") << QStringList{"mod.crm"} << "COBRADOR"
                                               << ""
                                               << "COBRADOR" << true;
        // The role and the codes come from different places here: the role from the argument, the
        // codes still from the saved list.
        QTest::newRow("el rol dado gana") << QStringList{"mod.crm"} << "COBRADOR"
                                          << "vendedor"
                                          << "VENDEDOR" << true;
        QTest::newRow("sin copia ni rol") << QStringList{} << ""
                                          << ""
                                          << "INSTALADOR" << false;
        // With an empty list there are no codes to restore, and the role passed in still beats the
        // saved COBRADOR.
        QTest::newRow("lista guardada vacía") << QStringList{} << "COBRADOR"
                                              << "administrador"
                                              << "ADMINISTRADOR" << false;
    }
    void respaldoSinServidor() {
        QFETCH(QStringList, cacheados);
        QFETCH(QString, rolCacheado);
        QFETCH(QString, rolFallback);
        QFETCH(QString, rolEsperado);
        QFETCH(bool, conCodigos);
        prefs_->ponerListaTextos(CapacidadesService::clavePermisos, cacheados);
        if (!rolCacheado.isEmpty()) prefs_->ponerTexto(CapacidadesService::claveRol, rolCacheado);
        auto& s = Registro::instancia().crear<CapacidadesService>();
        backend_->cortar("GET", kMe);
        // The empty column stands for "no role given", which reaches the service as nullopt and
        // not as an empty text.
        const auto rol = rolFallback.isEmpty() ? std::nullopt : std::optional<QString>(rolFallback);
        const AppCapacidades c = esperar(s.cargarMisCapacidades(rol));
        QCOMPARE(c.rol(), rolEsperado);
        QCOMPARE(s.capacidades.value().rol(), rolEsperado);
        QCOMPARE(c.permisos().isEmpty(), !conCodigos);
        // mod.ventas must be missing even in the row that ends as VENDEDOR: when a saved list
        // exists, its codes are the ones that count.
        if (conCodigos) {
            QVERIFY(c.tiene(QStringLiteral("mod.crm")));
            QVERIFY(!c.tiene(QStringLiteral("mod.ventas")));
        }
    }

    void cierreDeSesionCierraTodoYOlvidaLaCopia() {
        auto& s = Registro::instancia().crear<CapacidadesService>();
        backend_->responder("GET", kMe, 200,
                            Json{{"rol", "VENDEDOR"}, {"permisos", Json::array({"mod.ventas"})}});
        esperar(s.cargarMisCapacidades());
        esperar(GanchosSesion::actuales().limpiarCapacidadesTrasCierreSesion());
        QVERIFY(!prefs_->contiene(CapacidadesService::clavePermisos));
        QVERIFY(!prefs_->contiene(CapacidadesService::claveRol));
        QVERIFY(!s.capacidades.value().tiene(QStringLiteral("mod.ventas")));
        QVERIFY(!s.capacidades.value().puedeVentas());

        // Un nuevo inicio cuya carga falla no reabre nada, ni con el rol del inicio.
        backend_->responder("GET", kMe, 500, Json::object());
        const AppCapacidades c = esperar(s.cargarMisCapacidades(QStringLiteral("ADMINISTRADOR")));
        // The set is not empty: it holds one code that stands for the closed session. That keeps
        // sales shut although ADMINISTRADOR was passed in, whereas a role given before any service
        // existed did open its capabilities.
        QCOMPARE(c.permisos(), QSet<QString>{QStringLiteral("acl.sesion_cerrada")});
        QVERIFY(!c.puedeVentas());
        QVERIFY(!c.tiene(QStringLiteral("mod.ventas")));
    }

    void cargaEnCursoAlCerrarSesionNoReabre() {
        auto& s = Registro::instancia().crear<CapacidadesService>();
        backend_->responder(
            "GET", kMe,
            RespuestaFalsa::json(200, Json{{"rol", "VENDEDOR"}, {"permisos", Json::array({"mod.ventas"})}})
                .conRetraso(300));
        auto carga = s.cargarMisCapacidades();
        // Fixes the order the test is about: request sent, session closed, reply received. Without
        // this wait the close could run before the request left.
        QVERIFY(backend_->esperarPeticiones(1));
        esperar(s.limpiarTrasCierreSesion());
        // The old load has to run to its end before the checks, or they would pass simply because
        // its reply had not been handled yet. The task is moved because QCoro tasks cannot be
        // copied.
        esperar(std::move(carga));
        QVERIFY(!s.capacidades.value().tiene(QStringLiteral("mod.ventas")));
        QVERIFY(!prefs_->contiene(CapacidadesService::clavePermisos));
    }

    // La carga de la empresa anterior llega después que la de la nueva: se descarta.
    void cargaSuperadaSeDescarta() {
        auto& s = Registro::instancia().crear<CapacidadesService>();
        int llamadas = 0;
        backend_->responderCon("GET", kMe, [&llamadas](const PeticionRecibida&) {
            ++llamadas;
            // The first request gets the slow reply and the second an immediate one, so the
            // replies arrive in the opposite order to the requests.
            if (llamadas == 1) {
                return RespuestaFalsa::json(
                           200, Json{{"rol", "ADMINISTRADOR"}, {"permisos", Json::array({"empresa.vieja"})}})
                    .conRetraso(300);
            }
            return RespuestaFalsa::json(
                200, Json{{"rol", "VENDEDOR"}, {"permisos", Json::array({"empresa.nueva"})}});
        });
        auto vieja = s.cargarMisCapacidades();
        // The handler tells the loads apart by counting, so the first request must have arrived
        // before the second is sent.
        QVERIFY(backend_->esperarPeticiones(1));
        const AppCapacidades nueva = esperar(s.cargarMisCapacidades());
        QCOMPARE(nueva.rol(), QStringLiteral("VENDEDOR"));
        // The superseded load neither throws nor returns its own reply: its caller receives the
        // VENDEDOR capabilities of the newer load.
        const AppCapacidades deLaVieja = esperar(std::move(vieja));
        QCOMPARE(deLaVieja.rol(), QStringLiteral("VENDEDOR"));
        QCOMPARE(s.capacidades.value().permisos(), QSet<QString>{QStringLiteral("empresa.nueva")});
        QCOMPARE(prefs_->listaTextos(CapacidadesService::clavePermisos),
                 QStringList{QStringLiteral("empresa.nueva")});
        QCOMPARE(prefs_->texto(CapacidadesService::claveRol), QStringLiteral("VENDEDOR"));
    }

    void llamadasDeOtroUsuario() {
        auto& s = Registro::instancia().crear<CapacidadesService>();
        // The result is what the server confirms, not what was sent: "3" is read as 3, "x" and 0
        // are dropped, 5 stays, and the 9 that was sent is absent from the reply and so from the
        // result.
        backend_->responder("PUT", "/usuarios/4/empresas", 200,
                            Json{{"idsEmpresas", Json::array({"3", "x", 0, 5})}});
        QCOMPARE(esperar(s.guardarEmpresasUsuario(4, {3, 5, 9})), (QList<qint64>{3, 5}));
        QCOMPARE(backend_->ultima().json(), (Json{{"idsEmpresas", Json::array({3, 5, 9})}}));

        // A null reply carries no list, so the codes that were sent come back as the result.
        backend_->responder("PUT", "/usuarios/4/permisos", 200, Json());
        const QStringList enviados{QStringLiteral("mod.crm")};
        QCOMPARE(esperar(s.guardarPermisosUsuario(4, enviados, 7)), enviados);
        // The company travels twice, as text in the request parameter and as a number in the body.
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("idEmpresa")), QStringLiteral("7"));
        QCOMPARE(backend_->ultima().json(), (Json{{"permisos", Json::array({"mod.crm"})}, {"idEmpresa", 7}}));

        // Of the three entries only the object can be read as a company; the text and the null are
        // skipped without failing the call.
        backend_->responder("GET", "/usuarios/4/empresas", 200,
                            Json{{"empresas", Json::array({Json{{"idEmpresa", 3}}, "x", nullptr})}});
        QCOMPARE(esperar(s.obtenerEmpresasUsuario(4)).size(), 1);
        // Here the failure reaches the caller, while a failed load of one's own capabilities ends
        // in a fallback value.
        backend_->responder("GET", "/usuarios/4/permisos", 404, Json::object());
        QVERIFY_THROWS_EXCEPTION(ErrorHttp, esperar(s.obtenerPermisosUsuario(4, 7)));
    }

private:
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
};

NUVRA_PRUEBA(PruebaCapacidadesService)
#include "prueba_capacidades_service.moc"
