/*
 * Follows the text of a tapped notification until it becomes an open page, an appointment handed
 * to the agenda, or nothing. PushRouter takes the payload and, when there is no navigator or
 * agenda opener yet, keeps the destination until consumirDestinoPendiente is called. That pending
 * state is static, so it is cleared before and after each test. Tests that need pages build a
 * small Navegador over a QStackedWidget, while agenda deliveries are collected in abiertas_.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/push/push_bootstrap.h"
#include "core/push/push_router.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "core/agenda/crm_agenda_aviso_planificador.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

std::vector<PaginaRuta> tablaDePrueba() {
    std::vector<PaginaRuta> t;
    for (const char* nombre : {"/", "/deudas", "/crm-agenda", "/otra"}) {
        PaginaRuta p;
        p.nombre = QString::fromLatin1(nombre);
        // The name is copied into the lambda because p is moved into the vector right after and
        // does not outlive the loop pass.
        p.pantalla = [n = p.nombre] { return new QLabel(n); };
        t.push_back(std::move(p));
    }
    return t;
}

} // namespace

class PruebaPushRouter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        PushRouter::limpiar();
        abiertas_.clear();
    }
    void cleanup() {
        // The navigator goes first because it was built on a reference to the stack.
        nav_.reset();
        pila_.reset();
        PushRouter::limpiar();
    }

    void citaConSuServicioSeEntregaAEl() {
        ponerAbridorAgenda();
        esperar(PushRouter::abrirDesdePayloadLocal(QStringLiteral("  crm-agenda:77:recordatorio ")));
        // The outer blanks are trimmed, but the rest of the payload arrives whole, including its
        // last part.
        QCOMPARE(abiertas_, QStringList{"crm-agenda:77:recordatorio"});
        QVERIFY(!PushRouter::rutaPendiente());
    }

    void citaSinSuServicioQuedaPendienteYSeAbreAlConsumir() {
        // With no opener set, the payload is split into a route and an id, and both wait.
        esperar(PushRouter::abrirDesdePayloadLocal(QStringLiteral("crm-agenda:77:x")));
        QCOMPARE(PushRouter::rutaPendiente().value_or(QString()), QStringLiteral("/crm-agenda"));
        QCOMPARE(PushRouter::idAgendaPendiente().value_or(QString()), QStringLiteral("77"));

        ponerAbridorAgenda();
        esperar(PushRouter::consumirDestinoPendiente());
        // The payload is rebuilt from the stored id, so the final :x is no longer there.
        QCOMPARE(abiertas_, QStringList{"crm-agenda:77"});
        // Se consume una sola vez.
        esperar(PushRouter::consumirDestinoPendiente());
        QCOMPARE(abiertas_.size(), 1);
    }

    void rutaSegunCapacidades_data() {
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<bool>("abre");
        QTest::newRow("sin permiso de deudas") << QStringList{"mod.ventas"} << false;
        QTest::newRow("con permiso de deudas") << QStringList{"pag.deudas.panel"} << true;
    }
    void rutaSegunCapacidades() {
        QFETCH(QStringList, codigos);
        QFETCH(bool, abre);
        auto& caps = Registro::instancia().crear<CapacidadesService>();
        auto permisos = Json::array();
        for (const auto& c : codigos)
            permisos.push_back(c.toStdString());
        caps.capacidades = AppCapacidades::desdeJson(Json{{"rol", "VENDEDOR"}, {"permisos", permisos}});
        // Confirms that the codes mean what the row says before navigation is tested, so a failure
        // points to the right place.
        QCOMPARE(caps.capacidades.value().puedeVerDeudas(), abre);
        abrirNavegador();

        esperar(PushRouter::abrirDesdePayloadLocal(QStringLiteral("/deudas?id=5")));
        // Gives the event loop time to carry out a late navigation; without it the refused case
        // could pass too early.
        QTest::qWait(20);
        QCOMPARE(nav_->rutaActual(), abre ? QStringLiteral("/deudas") : QStringLiteral("/"));
        // A refused route is discarded rather than kept, so it cannot open later by surprise.
        QVERIFY(!PushRouter::rutaPendiente());
    }

    void antesDeNavegarQuedaLaUltimaYSeAbreTrasEntrar() {
        // There is room for a single pending destination: the second call replaces /deudas, and
        // /otra is stored without its query.
        esperar(PushRouter::abrirDesdePayloadLocal(QStringLiteral("/deudas")));
        esperar(PushRouter::abrirDesdePayloadLocal(QStringLiteral("/otra?x=1")));
        QCOMPARE(PushRouter::rutaPendiente().value_or(QString()), QStringLiteral("/otra"));

        // Lo que hace el inicio de sesión al entrar.
        PushBootstrap::instalarGanchos();
        abrirNavegador();
        esperar(GanchosSesion::actuales().consumirDestinoPushPendiente());
        QCOMPARE(nav_->rutaActual(), QStringLiteral("/otra"));
        // The x=1 of the query is not handed to the page as an argument either.
        QCOMPARE(nav_->argumentos(), QVariant());
        QVERIFY(!PushRouter::rutaPendiente());
    }

    void textoQueNoEsDestinoNoHaceNada_data() {
        QTest::addColumn<QString>("payload");
        QTest::newRow("vacío") << "   ";
        QTest::newRow("otro texto") << "ahorros";
        // The prefix alone is not enough: abc is not a numeric id, so this does not count as an
        // appointment.
        QTest::newRow("cita sin id") << "crm-agenda:abc";
    }
    void textoQueNoEsDestinoNoHaceNada() {
        QFETCH(QString, payload);
        abrirNavegador();
        esperar(PushRouter::abrirDesdePayloadLocal(payload));
        QTest::qWait(10);
        QCOMPARE(nav_->rutaActual(), QStringLiteral("/"));
        // Consuming afterwards proves that the text was not stored as pending, which the current
        // route alone would not show.
        esperar(PushRouter::consumirDestinoPendiente());
        QCOMPARE(nav_->rutaActual(), QStringLiteral("/"));
    }

    void registroPushDesactivado() {
        const auto r = esperar(PushBootstrap::registerToken());
        QCOMPARE(r.estado, QStringLiteral("disabled"));
        QVERIFY(r.token.isEmpty());
        QVERIFY(!r.mensaje.isEmpty());
        // The result is also kept, so it can be consulted without registering again.
        QCOMPARE(PushBootstrap::ultimoResultado()->estado, QStringLiteral("disabled"));
    }

private:
    void ponerAbridorAgenda() {
        // The lambda is not a coroutine itself: it records the payload at once and returns the
        // task of noHacerNada. Nothing it captured is needed after the call, even if the task is
        // awaited later.
        PushRouter::ponerAbridorAgenda([this](QString p) -> QCoro::Task<> {
            abiertas_ << p;
            return noHacerNada();
        });
    }
    static QCoro::Task<> noHacerNada() { co_return; }
    // Call it once per test at most: a second call would replace the stack while the previous
    // navigator still refers to it.
    void abrirNavegador() {
        pila_ = std::make_unique<QStackedWidget>();
        nav_ = std::make_unique<Navegador>(*pila_, tabla_);
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }

    QStringList abiertas_;
    // The declaration order matters: members are destroyed in reverse, so the navigator goes
    // before the stack and the table it was given.
    std::vector<PaginaRuta> tabla_ = tablaDePrueba();
    std::unique_ptr<QStackedWidget> pila_;
    std::unique_ptr<Navegador> nav_;
};

NUVRA_PRUEBA(PruebaPushRouter)
#include "prueba_push_router.moc"
