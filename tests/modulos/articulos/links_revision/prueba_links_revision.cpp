/*
 * Drives the link review screen and its controller through the real navigator, with a fake backend
 * that serves the list, the counts and the actions. Each test sets its replies first, opens the
 * screen with abrir, which starts the first load, and then acts on the chips or on the controller
 * that the screen registered. Results are read from the list model, the controller's observable
 * values, the banner and the requests the backend recorded. Since loads are asynchronous, most
 * checks wait, and a reply must be in place before the action that asks for it. The date and price
 * tests call static functions and need none of this.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "modulos/articulos/links_revision/links_revision_controller.h"
#include "modulos/articulos/links_revision/links_revision_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_articulo_link_service.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

const QString kRutaRevisionLinks = QStringLiteral("/articulos/links/revision");

// All the items share a name and, unless given, an address, so the tests tell them apart by id and
// state.
Json linkPrueba(qint64 id, const char* estado, const char* url = "https://prov.mx/p") {
    return Json{{"idArticulo", id}, {"estado", estado}, {"nombreArticulo", "Taladro"}, {"urlWeb", url}};
}

// The counts are passed apart from the items and need not agree with them: two items can travel
// with counts of 2 and 3, which shows that the chips use the counts and not the number of rows.
Json resumenLinks(Json items, int rotos, int cambios, int noVerificables = 0) {
    return Json{{"items", std::move(items)},
                {"conteo", Json{{"PENDIENTE", 0},
                                {"OK", 4},
                                {"ROTO", rotos},
                                {"CAMBIO", cambios},
                                {"NO_VERIFICABLE", noVerificables}}}};
}

// Gives an empty string when the parameter is missing, so a comparison with the expected states
// fails normally.
QString consultaEstado(const PeticionRecibida& p) {
    for (const auto& [clave, valor] : p.consulta)
        if (clave == u"estado") return valor;
    return {};
}

} // namespace

// La revisión de enlaces desde su ruta, contra el servidor falso.
class PruebaLinksRevision : public QObject, protected MontajeCliente {
    Q_OBJECT

    LinksRevisionPantalla* abrir() {
        // Returns null both when navigation is refused and when the current screen is of another
        // type, hence the QVERIFY on the result in the tests.
        if (!nav_->irA(QStringLiteral("/articulos-links"))) return nullptr;
        return qobject_cast<LinksRevisionPantalla*>(nav_->pantallaActual());
    }
    // The object name ends in the integer value of the filter, and the search starts at the
    // current screen, so this works only after abrir.
    QPushButton* chip(FiltroLinks f) {
        return nav_->pantallaActual()->findChild<QPushButton*>(
            QStringLiteral("chipFiltroLinks%1").arg(int(f)));
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiArticuloLinkService>();
        servicio<ApiArticuloService>();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        // The home route gets a bare label, so the tests do not build the real home screen. The
        // attachment it replaces is kept for cleanup to put back.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        ventana_->resize(1280, 800);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        // Keeps the navigator's notices, so that a failed opening can print its reason.
        nav_->ponerAviso([this](const QString& m) { avisos_ << m; });
        // A child widget counts as visible only if its window is shown, and one test checks
        // isVisible on the empty-list label.
        ventana_->show();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    void cleanup() {
        AppBanner::cerrarActual();
        // The navigator goes before the window because it works on the stack that the window owns.
        // The backend is taken down last, once the screens are gone.
        nav_.reset();
        ventana_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        avisos_.clear();
        desmontarBackend();
    }

    // Los chips llevan la suma de sus estados (sin paréntesis en cero); cambiar de chip pide
    // sus estados.
    void chipsConSusCuentas() {
        // The counts are ROTO 2, CAMBIO 3 and NO_VERIFICABLE 0: the attention chip adds the first
        // two and shows 5, and the last chip shows no number.
        backend_->responder(
            "GET", kRutaRevisionLinks, 200,
            resumenLinks(Json::array({linkPrueba(1, "ROTO"), linkPrueba(2, "CAMBIO")}), 2, 3));
        auto* p = abrir();
        QVERIFY(p);
        QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(u'\n')));
        QTRY_COMPARE(p->lista()->model()->rowCount(), 2);
        // Los chips se ponen al día en su propia vuelta, no con las filas.
        QTRY_COMPARE(chip(FiltroLinks::atencion)->text(), QStringLiteral("Por revisar (5)"));
        QCOMPARE(chip(FiltroLinks::rotos)->text(), QStringLiteral("Rotos (2)"));
        QCOMPARE(chip(FiltroLinks::cambios)->text(), QStringLiteral("Cambiaron (3)"));
        QCOMPARE(chip(FiltroLinks::noVerificables)->text(), QStringLiteral("No verificables"));
        QVERIFY(chip(FiltroLinks::atencion)->isChecked());
        // The attention filter sends its two states in a single parameter, joined by a comma.
        QCOMPARE(consultaEstado(backend_->ultima()), QStringLiteral("ROTO,CAMBIO"));

        // Set before the click, since the click is what starts the new load. The counts stay the
        // same and the list comes back empty.
        backend_->responder("GET", kRutaRevisionLinks, 200, resumenLinks(Json::array(), 2, 3));
        chip(FiltroLinks::noVerificables)->click();
        QTRY_COMPARE(p->lista()->model()->rowCount(), 0);
        QCOMPARE(consultaEstado(backend_->ultima()), QStringLiteral("NO_VERIFICABLE"));
        QVERIFY(chip(FiltroLinks::noVerificables)->isChecked());
        QVERIFY(!chip(FiltroLinks::atencion)->isChecked());
        auto* vacio = p->findChild<QLabel*>(QStringLiteral("sinLinks"));
        QTRY_VERIFY(vacio->isVisible());
        QCOMPARE(vacio->text(), QStringLiteral("No hay links bloqueados para revisión automática."));
    }

    // Dos cargas encimadas: la respuesta vieja que llega después no pisa la nueva, y
    // `cargando` sigue hasta que termina la última.
    void laCargaViejaNoPisaLaNueva() {
        backend_->responder("GET", kRutaRevisionLinks, 200, resumenLinks(Json::array(), 0, 0));
        QVERIFY(abrir());
        auto& c = buscar<LinksRevisionController>();
        // The load started by opening the screen has to end first; otherwise it could take one of
        // the single-use replies queued below.
        QTRY_VERIFY(!c.cargando.value());
        auto vieja = RespuestaFalsa::json(200, resumenLinks(Json::array({linkPrueba(1, "ROTO")}), 1, 0));
        vieja.conRetraso(400);
        auto nueva = RespuestaFalsa::json(200, resumenLinks(Json::array({linkPrueba(2, "ROTO")}), 1, 0));
        nueva.conRetraso(100);
        // Single-use replies go out in the order they were queued: the first load gets item 1
        // after 400 ms and the second gets item 2 after 100 ms, so the newer one arrives first.
        backend_->responderUnaVez("GET", kRutaRevisionLinks, vieja);
        backend_->responderUnaVez("GET", kRutaRevisionLinks, nueva);
        lanzar(c.cargar());
        // The two requests are the one made on opening and the first cargar. Waiting for them
        // ensures that the slow reply is already taken when the second load starts.
        QVERIFY(backend_->esperarPeticiones(2));
        lanzar(c.cargar());
        QTRY_VERIFY(!c.cargando.value());
        QCOMPARE(c.items.value().size(), 1);
        QCOMPARE(c.items.value()[0].idArticulo, 2);
        // Waits longer than the 400 ms of the old reply, so the last check runs when that reply
        // has already arrived and been discarded.
        QTest::qWait(450);
        QCOMPARE(c.items.value()[0].idArticulo, 2);
    }

    // Verificar: una segunda vez mientras corre no sale al servidor; un estado que ya no es
    // del filtro quita el renglón y el aviso dice cómo quedó.
    void verificarUnaVezYQuitarElRenglon() {
        backend_->responder(
            "GET", kRutaRevisionLinks, 200,
            resumenLinks(Json::array({linkPrueba(7, "ROTO"), linkPrueba(8, "CAMBIO")}), 1, 1));
        auto* p = abrir();
        QVERIFY(p);
        QTRY_COMPARE(p->lista()->model()->rowCount(), 2);
        auto lento = RespuestaFalsa::json(200, Json{{"link", linkPrueba(7, "OK")}});
        // Keeps the first verification in flight while the second is requested; with an immediate
        // reply they might not overlap.
        lento.conRetraso(150);
        backend_->responder("POST", QStringLiteral("/articulos/7/link/verificar"), lento);
        auto& c = buscar<LinksRevisionController>();
        // A copy, because the item leaves the list when its state becomes OK and the same row is
        // still needed for the second call.
        const ArticuloLinkEstado fila = c.items.value()[0];
        lanzar(c.verificar(fila));
        // Checked right after launching, without returning to the event loop: the id must be
        // marked before the call first suspends, since that mark is what stops the second one.
        QVERIFY(c.verificando.value().contains(7));
        esperar(c.verificar(fila));
        QTRY_VERIFY(c.verificando.value().isEmpty());
        QCOMPARE(backend_->cuantas("POST", QStringLiteral("/articulos/7/link/verificar")), 1);
        QCOMPARE(p->lista()->model()->rowCount(), 1);
        // Item 7 came back as OK, which is outside the ROTO,CAMBIO filter, so only item 8 is left.
        QCOMPARE(c.items.value()[0].idArticulo, 8);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Link funciona"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("La página responde bien"));
    }

    // Aceptar un cambio avisa que se toma de referencia y recarga las cuentas.
    void aceptarUnCambioRecarga() {
        backend_->responder("GET", kRutaRevisionLinks, 200,
                            resumenLinks(Json::array({linkPrueba(8, "CAMBIO")}), 0, 1));
        QVERIFY(abrir());
        auto& c = buscar<LinksRevisionController>();
        QTRY_COMPARE(c.items.value().size(), 1);
        backend_->responder("POST", QStringLiteral("/articulos/8/link/revisado"), 200,
                            Json{{"link", linkPrueba(8, "OK")}});
        // Replaces the list reply before the action, because the reload happens inside
        // marcarRevisado. The count of zero checked below can come only from this second reply, as
        // the first one had CAMBIO 1.
        backend_->responder("GET", kRutaRevisionLinks, 200, resumenLinks(Json::array(), 0, 0));
        esperar(c.marcarRevisado(c.items.value()[0]));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Link"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Listo: se tomarán los datos actuales como referencia"));
        QCOMPARE(c.cuantos(FiltroLinks::atencion), 0);
        QVERIFY(c.items.value().isEmpty());
    }

    // Corregir: tras cerrar el formulario, solo una dirección distinta se verifica de nuevo.
    void corregirVerificaSoloSiCambioLaDireccion_data() {
        QTest::addColumn<QString>("urlDespues");
        QTest::addColumn<int>("verificaciones");
        QTest::newRow("otra dirección") << "https://prov.mx/nuevo" << 1;
        // This is the address linkPrueba gives by default, so the row in the list and the later
        // query agree.
        QTest::newRow("la misma") << "https://prov.mx/p" << 0;
    }
    void corregirVerificaSoloSiCambioLaDireccion() {
        QFETCH(QString, urlDespues);
        QFETCH(int, verificaciones);
        // A label takes the place of the real form: the test needs only a page that opens and
        // closes. The previous attachment is kept to be restored at the end.
        const auto formulario = AppPages::reemplazarAdjunto(
            QStringLiteral("/agregar-articulo"),
            AppPages::Adjunto{[] { return new QLabel(QStringLiteral("formulario")); }, {}});
        backend_->responder("GET", kRutaRevisionLinks, 200,
                            resumenLinks(Json::array({linkPrueba(7, "ROTO")}), 1, 0));
        backend_->responder("GET", QStringLiteral("/articulos/7"), 200,
                            Json{{"idArticulo", 7}, {"nombreArticulo", "Taladro"}});
        // This query reports the address after the form closes, while the list still holds the old
        // one; the difference between them decides whether the POST goes out.
        backend_->responder("GET", QStringLiteral("/articulos/7/link"), 200,
                            Json{{"link", linkPrueba(7, "ROTO", urlDespues.toUtf8().constData())}});
        backend_->responder("POST", QStringLiteral("/articulos/7/link/verificar"), 200,
                            Json{{"link", linkPrueba(7, "OK")}});
        QVERIFY(abrir());
        auto& c = buscar<LinksRevisionController>();
        QTRY_COMPARE(c.items.value().size(), 1);
        bool terminado = false;
        // The coroutine receives everything as parameters and captures nothing: parameters are
        // kept in its frame, whereas captures would live in a temporary closure that is gone when
        // this statement ends. It cannot simply be awaited here, because it finishes only after
        // the form closes, which the test itself does further down.
        [](LinksRevisionController& ctl, ArticuloLinkEstado fila, bool& fin) -> QCoro::Task<> {
            auto t = ctl.editarArticulo(std::move(fila));
            co_await std::move(t);
            fin = true;
        }(c, c.items.value()[0], terminado);
        QTRY_COMPARE(nav_->nombreActual(), QStringLiteral("/agregar-articulo"));
        const QVariantMap args = nav_->argumentos().toMap();
        QVERIFY(args.contains(QStringLiteral("articulo")));
        QCOMPARE(args.value(QStringLiteral("articulo")).value<ArticuloListaItem>().idArticulo, 7);
        // Counted with the form still open, so the final check requires exactly one reload after
        // closing it, whether or not the address changed.
        const int cargasAntes = backend_->cuantas("GET", kRutaRevisionLinks);
        // Going back closes the form and lets editarArticulo continue.
        QVERIFY(nav_->volver());
        QTRY_VERIFY(terminado);
        QCOMPARE(backend_->cuantas("POST", QStringLiteral("/articulos/7/link/verificar")), verificaciones);
        QCOMPARE(backend_->cuantas("GET", kRutaRevisionLinks), cargasAntes + 1);
        AppPages::reemplazarAdjunto(QStringLiteral("/agregar-articulo"), formulario);
    }

    // An invalid QVariant stands for the missing date and is turned into nullopt before the call.
    void fechaYPrecio_data() {
        QTest::addColumn<QVariant>("momento");
        QTest::addColumn<QString>("fecha");
        QTest::newRow("sin fecha") << QVariant() << "—";
        // Day and month take two digits but the hour takes no leading zero: 9:07, not 09:07. In
        // the next row, 18:30 becomes 6:30 p. m.
        QTest::newRow("mañana con cero")
            << QVariant(QDateTime(QDate(2025, 3, 5), QTime(9, 7))) << "05/03/2025 9:07 a. m.";
        QTest::newRow("tarde") << QVariant(QDateTime(QDate(2025, 12, 24), QTime(18, 30)))
                               << "24/12/2025 6:30 p. m.";
    }
    void fechaYPrecio() {
        QFETCH(QVariant, momento);
        QFETCH(QString, fecha);
        const std::optional<QDateTime> m =
            momento.isValid() ? std::optional<QDateTime>(momento.toDateTime()) : std::nullopt;
        QCOMPARE(LinksRevisionController::fecha(m), fecha);
    }

    void precios_data() {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QVariant>("moneda");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sin precio") << QVariant() << QVariant("USD") << "—";
        QTest::newRow("pesos sin moneda") << QVariant(1250.5) << QVariant() << "$1,250.50";
        // The currency is compared without regard to case, so mxn adds no suffix, just like a
        // missing currency. A whole amount drops its decimals, while 1250.5 shows two.
        QTest::newRow("mxn en minúsculas") << QVariant(10.0) << QVariant("mxn") << "$10";
        // Any other currency is appended as it was received, here in lower case.
        QTest::newRow("dólares") << QVariant(10.0) << QVariant("usd") << "$10 usd";
    }
    void precios() {
        QFETCH(QVariant, valor);
        QFETCH(QVariant, moneda);
        QFETCH(QString, texto);
        // Without this check an invalid value would become 0.0, which is a price, instead of the
        // absence that gives the dash.
        const std::optional<double> v =
            valor.isValid() ? std::optional<double>(valor.toDouble()) : std::nullopt;
        const std::optional<QString> m =
            moneda.isValid() ? std::optional<QString>(moneda.toString()) : std::nullopt;
        QCOMPARE(LinksRevisionController::precio(v, m), texto);
    }

private:
    AppPages::Adjunto previo_;
    std::unique_ptr<QMainWindow> ventana_;
    // Declared after the window so that it is destroyed before it, the same order cleanup follows.
    std::unique_ptr<Navegador> nav_;
    QStringList avisos_;
};

NUVRA_PRUEBA(PruebaLinksRevision)
#include "prueba_links_revision.moc"
