/*
 * Resolves routes of the real page table through Navegador and compares the page and arguments
 * finally reached with those expected for a given session, role and set of permission codes. The
 * guards get that input from services placed in Registro: a token provider and, in most rows, a
 * capabilities service, so both must be registered before resolver runs. The environment is reset
 * before each test and the registry emptied after it, which keeps one row's session out of the
 * next.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/navigation/auth_middleware.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "routes/app_pages.h"
#include "services/capacidades_service.h"

#include <QSet>
#include <QTest>

using namespace nuvra;

namespace {

// Not having read the session differs from having read it and found no token: for the same
// protected route the first ends at /arranque and the second at /auth-usuarios.
enum class Sesion { sinLeer, leidaSinToken, conToken };

} // namespace

// Stays outside the unnamed namespace because the macro specialises a Qt template at global scope.
// The Sesion column and its QFETCH need it.
Q_DECLARE_METATYPE(Sesion)

class PruebaGuardias : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }
    // Qt Test calls this after each data row, also when the row fails, so the next crear starts
    // from an empty registry.
    void cleanup() { Registro::instancia().limpiar(); }

    void laTablaTieneCadaRutaUnaVezConSusGuardias() {
        const auto& t = AppPages::paginas();
        // The list size and the set size are checked against the same number: one repeated name
        // would still give 89 entries but only 88 names. Adding a page means raising both.
        QCOMPARE(int(t.size()), 89);
        QSet<QString> nombres;
        int publicas = 0;
        for (const auto& p : t) {
            nombres.insert(p.nombre);
            if (p.guardias.empty()) ++publicas;
        }
        QCOMPARE(nombres.size(), 89);
        // A page entered without guards would make this 3, so a route cannot become public without
        // this test noticing.
        QCOMPARE(publicas, 2);
        QCOMPARE(t.front().nombre, QStringLiteral("/arranque"));
        QCOMPARE(t.back().nombre, QStringLiteral("/lista-reinversion-compra"));
    }

    void destinoFinal_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<Sesion>("sesion");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QVariant>("argumentos");

        const QStringList ninguno;
        // An invalid QVariant stands for a page reached with no arguments at all, which is not the
        // same as an empty map.
        const QVariant sinArgs;
        QTest::newRow("publica sin sesion")
            << "/auth-usuarios" << Sesion::sinLeer << "" << ninguno << "/auth-usuarios" << sinArgs;
        QTest::newRow("protegida antes de leer la sesion")
            << "/listar-clientes" << Sesion::sinLeer << "" << ninguno << "/arranque" << sinArgs;
        QTest::newRow("protegida con la sesion leida y vacia")
            << "/listar-clientes" << Sesion::leidaSinToken << "" << ninguno << "/auth-usuarios" << sinArgs;
        QTest::newRow("protegida con sesion") << "/listar-clientes" << Sesion::conToken << "VENDEDOR"
                                              << ninguno << "/listar-clientes" << sinArgs;
        // The seller does hold a code, but not one that /menu-almacen accepts, and is sent to the
        // home page rather than to the login. The next row shows the same code opening another
        // route.
        QTest::newRow("sin ningun codigo de la lista") << "/menu-almacen" << Sesion::conToken << "VENDEDOR"
                                                       << QStringList{"pag.ventas.crear"} << "/" << sinArgs;
        QTest::newRow("un codigo de la lista basta")
            << "/conciliacion-mercadopago" << Sesion::conToken << "VENDEDOR"
            << QStringList{"pag.ventas.crear"} << "/conciliacion-mercadopago" << sinArgs;
        QTest::newRow("administrador pasa cualquier permiso")
            << "/almacen/series" << Sesion::conToken << "ADMINISTRADOR" << ninguno << "/almacen/series"
            << sinArgs;
        QTest::newRow("solo administradores: un vendedor con todo va a /")
            << "/configuracion-mercadopago" << Sesion::conToken << "VENDEDOR"
            << QStringList{"pag.ventas.crear", "mod.cobranza", "acc.usuarios.admin"} << "/" << sinArgs;
        QTest::newRow("solo administradores: administrador")
            << "/configuracion-mercadopago" << Sesion::conToken << "ADMINISTRADOR" << ninguno
            << "/configuracion-mercadopago" << sinArgs;
        QTest::newRow("ia sin derecho") << "/configuracion-ia" << Sesion::conToken << "VENDEDOR"
                                        << QStringList{"mod.reportes"} << "/" << sinArgs;
        QTest::newRow("ia administrador") << "/configuracion-ia" << Sesion::conToken << "ADMINISTRADOR"
                                          << ninguno << "/configuracion-ia" << sinArgs;
        QTest::newRow("impresora con sesion") << "/configuracion-impresora" << Sesion::conToken << "VENDEDOR"
                                              << ninguno << "/modulo-impresoras-bluetooth" << sinArgs;
        // Same route as the row above, but without a token it ends at the login, so the
        // redirection to the Bluetooth module does not get round the session check.
        QTest::newRow("impresora sin sesion: redireccion y luego la sesion")
            << "/configuracion-impresora" << Sesion::leidaSinToken << "" << ninguno << "/auth-usuarios"
            << sinArgs;
        // The page reached is the home page, and the tab survives the redirection as an argument:
        // ?tab=productos arrives as the map {tab: productos}.
        QTest::newRow("menu de ventas con pestaña")
            << "/menu-principal-ventas?tab=productos" << Sesion::conToken << "VENDEDOR" << ninguno << "/"
            << QVariant(QVariantMap{{"tab", "productos"}});
        // %20%20 decodes to two spaces, which count as no tab, so no arguments are expected
        // instead of a map with a blank value.
        QTest::newRow("menu de ventas con pestaña en blanco")
            << "/menu-principal-ventas?tab=%20%20" << Sesion::conToken << "VENDEDOR" << ninguno << "/"
            << sinArgs;
        QTest::newRow("menu de ventas sin sesion") << "/menu-principal-ventas?tab=venta" << Sesion::sinLeer
                                                   << "" << ninguno << "/arranque" << sinArgs;
        // The role "-" is a mark for the test body, which then registers no CapacidadesService.
        QTest::newRow("sin servicio de capacidades: las de instalador")
            << "/datos-empresa" << Sesion::conToken << "-" << ninguno << "/" << sinArgs;
    }

    void destinoFinal() {
        QFETCH(QString, ruta);
        QFETCH(Sesion, sesion);
        QFETCH(QString, rol);
        QFETCH(QStringList, codigos);
        QFETCH(QString, destino);
        QFETCH(QVariant, argumentos);

        auto& tokens = Registro::instancia().crear<AuthTokenProvider>();
        // For sinLeer the provider is left untouched. Passing nullopt is not equivalent, because
        // that call is what records that the session was read and held nothing.
        if (sesion != Sesion::sinLeer)
            tokens.establecerTokenEnMemoria(
                sesion == Sesion::conToken ? std::optional<QString>(QStringLiteral("t")) : std::nullopt);
        if (rol != QStringLiteral("-")) {
            auto& caps = Registro::instancia().crear<CapacidadesService>();
            AppCapacidades::Datos d;
            // Rows without a session leave the role empty and run as VENDEDOR, so their result
            // cannot come from administrator rights.
            d.rol = rol.isEmpty() ? QStringLiteral("VENDEDOR") : rol;
            d.permisos = QSet<QString>(codigos.begin(), codigos.end());
            caps.capacidades = AppCapacidades(d);
        }

        const auto r = Navegador::resolver(AppPages::paginas(), ruta, {});
        // QVERIFY leaves the function on failure, which protects the dereferences below from an
        // empty result.
        QVERIFY(r.has_value());
        QCOMPARE(r->pagina->nombre, destino);
        QCOMPARE(r->argumentos, argumentos);
    }

    void laSesionComparaLasRutasPublicasExactas() {
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(std::nullopt);
        const AuthMiddleware g;
        QVERIFY(!g.redirect(QStringLiteral("/arranque")));
        QVERIFY(!g.redirect(QStringLiteral("/auth-usuarios")));
        // An empty result from redirect lets the route through. The comparison covers the whole
        // text, so "/arranque?x=1" does not equal "/arranque" and is sent to the login.
        QCOMPARE(g.redirect(QStringLiteral("/arranque?x=1"))->ruta, QStringLiteral("/auth-usuarios"));
    }

    void nombreDesconocidoNoResuelve() {
        QString motivo;
        // The optional last argument receives the reason for the failure, which has to name the
        // requested route.
        QVERIFY(!Navegador::resolver(AppPages::paginas(), QStringLiteral("/no-existe"), {}, &motivo));
        QVERIFY(motivo.contains(QStringLiteral("/no-existe")));
    }
};

NUVRA_PRUEBA(PruebaGuardias)
#include "prueba_guardias.moc"
