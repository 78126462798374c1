/*
 * Tests the client picker from its plain functions up to whole keyboard and mouse sessions. The
 * first tests check filtering, initials and sizes without a window; the next ones check where the
 * catalogue comes from: the server, the offline cache or a loader given by the caller. The window
 * tests start mostrarDialogo without waiting for it, work the visible dialog or page, and then
 * wait for the task to read the chosen client. The quick-add hook, the company query and Registro
 * are shared by the whole process, so cleanup empties them after each test.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/selector_cliente.h"
#include "core/ui/ventana_prueba.h"
#include "marco/registro.h"
#include "services/api_cliente_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds a client with just the fields the picker searches or shows. An id of nullopt stands for a
// client without id, and a negative one for a client with a temporary id.
Cliente cliente(std::optional<qint64> id, const QString& nombre, const QString& alias = {},
                const QString& fiscal = {}) {
    Cliente c;
    c.idCliente = id;
    c.nombreCliente = nombre;
    c.aliasCliente = alias;
    c.nombreFacturacion = fiscal;
    return c;
}

// A client without id comes out as 0, so the expected lists can name it, and the order is kept
// because the tests compare order too.
QList<qint64> ids(const QList<Cliente>& l) {
    QList<qint64> r;
    for (const auto& c : l)
        r << c.idCliente.value_or(0);
    return r;
}

// Reads the chip from the model and not from the painting: a row has one when its RolFiscal text
// is not empty.
int filasConChipFiscal(const QListView* lista) {
    int n = 0;
    for (int i = 0; i < lista->model()->rowCount(); ++i)
        if (!lista->model()->index(i, 0).data(SelectorClienteCuerpo::RolFiscal).toString().isEmpty()) ++n;
    return n;
}

} // namespace

class PruebaSelectorCliente : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { reiniciarEntorno(); }
    void cleanup() {
        // The hook set by a test may capture that test's local variables by reference, so it must
        // not outlive the test.
        SelectorCliente::fijarAltaRapida({});
        ContextoOffline::ponerConsultaEmpresa({});
        // The services go before the backend whose address they use.
        Registro::instancia().limpiar();
        backend_.reset();
    }

    void filtrarPorSubcadena_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<qint64>>("esperados");
        QTest::addColumn<QString>("conteo");
        // The order expected is that of the source list, so filtering must not sort. Text made
        // only of blanks counts as no text, in the result and in the count line.
        QTest::newRow("sin texto") << "" << QList<qint64>{120, 7, 0, -3} << "4 clientes";
        QTest::newRow("blancos") << "   " << QList<qint64>{120, 7, 0, -3} << "4 clientes";
        QTest::newRow("alias en mayúsculas") << " CHATO " << QList<qint64>{7} << "1 cliente encontrados";
        // 120 matches by its id and 7 by its name, "Taller 12".
        QTest::newRow("cifras en id y nombre") << "12" << QList<qint64>{120, 7} << "2 clientes encontrados";
        // A client without id is searched as if its id were 0, so "0" finds it as well as 120.
        QTest::newRow("cero incluye sin id") << "0" << QList<qint64>{120, 0} << "2 clientes encontrados";
        QTest::newRow("id temporal negativo") << "-3" << QList<qint64>{-3} << "1 cliente encontrados";
        // Capitals are ignored but accents are not: "jose" does not find "José".
        QTest::newRow("sin acentos no empata") << "jose" << QList<qint64>{} << "Sin coincidencias";
    }
    void filtrarPorSubcadena() {
        QFETCH(QString, texto);
        QFETCH(QList<qint64>, esperados);
        QFETCH(QString, conteo);
        const QList<Cliente> lista{cliente(120, QStringLiteral("Ana")),
                                   cliente(7, QStringLiteral("Taller 12"), QStringLiteral("El Chato")),
                                   cliente(std::nullopt, QStringLiteral("Mostrador")),
                                   cliente(-3, QStringLiteral("José"))};
        const auto r = SelectorCliente::filtrar(lista, texto);
        QCOMPARE(ids(r), esperados);
        // The count line needs the text as well as the number: four results read "4 clientes" with
        // a blank search, while two results of a real search read "2 clientes encontrados".
        QCOMPARE(detalle_selector_cliente::lineaConteo(int(r.size()), texto), conteo);
    }

    void iniciales_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("iniciales");
        // One word gives up to its first two letters, several words give the first letter of the
        // first two, and a blank name gives "?". So "el   chato  lópez" is EC, whatever the number
        // of blanks between words.
        QTest::newRow("una letra") << "a"
                                   << "A";
        QTest::newRow("una palabra") << "  ferretería "
                                     << "FE";
        QTest::newRow("varias palabras") << "el   chato  lópez"
                                         << "EC";
        QTest::newRow("en blanco") << "   "
                                   << "?";
    }
    void iniciales() {
        QFETCH(QString, nombre);
        QFETCH(QString, iniciales);
        QCOMPARE(detalle_selector_cliente::inicialesCliente(nombre), iniciales);
    }

    void medidasDelDialogo() {
        // The results fit 85% of the window height kept between 420 and 720: 400 gives 340 and
        // rises to 420, 1000 gives 850 and drops to 720, and 600 gives 510 as it is.
        QCOMPARE(SelectorCliente::altoDialogo(400), 420);
        QCOMPARE(SelectorCliente::altoDialogo(1000), 720);
        QCOMPARE(SelectorCliente::altoDialogo(600), 510);
    }

    void enLineaPideLosClientesSinOcultos() {
        backend_ = std::make_unique<BackendFalso>();
        // The address must be set before the catalogue is loaded, or the request would not reach
        // this backend.
        ApiConfig::fijar(backend_->url());
        Registro::instancia().crear<ConnectivityService>();
        Registro::instancia().crear<ApiClienteService>();
        backend_->responder("GET", "/clientes", 200,
                            Json::array({Json{{"idCliente", 5}, {"nombreCliente", "Ana"}},
                                         Json{{"idCliente", 51}, {"nombreCliente", "Beto"}}}));
        const auto lista = esperar(SelectorCliente::cargarCatalogo());
        QCOMPARE(ids(lista), (QList<qint64>{5, 51}));
        QVERIFY(!backend_->ultima().tieneParametro("todos"));
        // An id matches by part of its digits too, so "5" finds both 5 and 51.
        QCOMPARE(ids(SelectorCliente::filtrar(lista, QStringLiteral("5"))), (QList<qint64>{5, 51}));
        QCOMPARE(ids(SelectorCliente::filtrar(lista, QStringLiteral("bet"))), (QList<qint64>{51}));
    }

    void sinRedLeeLaCacheDeLaEmpresa() {
        backend_ = std::make_unique<BackendFalso>();
        ApiConfig::fijar(backend_->url());
        // The cache belongs to a company, so the company is fixed before anything is written to or
        // read from it.
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        auto& db = Registro::instancia().poner(
            std::make_unique<OfflineDb>(carpetaArchivos() + QStringLiteral("/nuvra_offline.db")));
        // The database has to finish opening before the repository writes to it.
        esperar(db.init());
        // This flag alone sends the load to the cache. The backend stays up on purpose, so that
        // the zero requests counted below mean that nobody asked it.
        Registro::instancia().crear<ConnectivityService>().online = false;
        auto& cache = Registro::instancia().crear<OfflineCacheRepository>();
        Registro::instancia().crear<ApiClienteService>();
        QList<Json> servidor{
            Json{{"idCliente", 17}, {"nombreCliente", "Ana"}, {"aliasCliente", "La tienda"}}};
        esperar(cache.upsertClientesServidor(servidor));
        // Saved without a server id, this client must come back with a negative one, which is how
        // it is told apart from those of the server.
        esperar(cache.guardarClienteOffline(Json{{"nombreCliente", "Nuevo sin red"}}));

        const auto lista = esperar(SelectorCliente::cargarCatalogo());
        QCOMPARE(backend_->cuantas(), 0);
        QCOMPARE(lista.size(), 2);
        const auto nuevo = SelectorCliente::filtrar(lista, QStringLiteral("sin red"));
        QCOMPARE(nuevo.size(), 1);
        QVERIFY(nuevo.first().idCliente.value_or(0) < 0);
        QCOMPARE(ids(SelectorCliente::filtrar(lista, QStringLiteral("tienda"))), (QList<qint64>{17}));
    }

    void elCargadorDelLlamadorManda() {
        int llamadas = 0;
        // The loader is a coroutine lambda that uses its captures, so it is kept in a named
        // variable that lasts until the task has finished.
        SelectorCliente::Cargador cargar = [&]() -> QCoro::Task<QList<Cliente>> {
            ++llamadas;
            co_return QList<Cliente>{cliente(9, QStringLiteral("Nueve"))};
        };
        QCOMPARE(ids(esperar(SelectorCliente::cargarCatalogo(cargar))), QList<qint64>{9});
        QCOMPARE(llamadas, 1);
        // With no loader and no services registered, the load ends in an empty list instead of
        // failing.
        QVERIFY(esperar(SelectorCliente::cargarCatalogo()).isEmpty());
    }

    // Desde 768 de ancho abre el diálogo; escribir filtra al momento y tocar una tarjeta la elige.
    void dialogoFiltraYDevuelveLaTarjetaTocada() {
        auto v = abrirVentanaPrueba(768, 700);
        SelectorCliente::Opciones op;
        op.cargarClientes = []() -> QCoro::Task<QList<Cliente>> {
            co_return QList<Cliente>{
                cliente(1, QStringLiteral("Ana"), {}, QStringLiteral("ANA SA")),
                cliente(2, QStringLiteral("Beto"), QStringLiteral("beto"), QStringLiteral("BETO"))};
        };
        // An initial search of blanks must leave the list unfiltered, which is why the count below
        // reads "2 clientes" and not "2 clientes encontrados".
        op.textoBusquedaInicial = QStringLiteral("  ");
        // The task stays pending while the dialog is open. Waiting for it here would block the
        // test before it could touch a card.
        auto tarea = SelectorCliente::mostrarDialogo(v->centralWidget(), op);
        DialogoTarjeta* d = nullptr;
        // The assignment sits inside the condition because the dialog appears only after the load
        // ends: each retry searches again until d is found and visible.
        QTRY_VERIFY((d = v->findChild<DialogoTarjeta*>(QStringLiteral("selectorCliente"))) && d->isVisible());
        // 595 is 85% of the 700 height of the window, within the limits of altoDialogo.
        QCOMPARE(d->tarjeta()->height(), 595);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("tituloSelector"))->text(),
                 QStringLiteral("Seleccionar cliente"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("conteo"))->text(), QStringLiteral("2 clientes"));
        // Sin página de alta registrada no se ofrece el botón.
        QVERIFY(!d->findChild<QToolButton*>(QStringLiteral("altaRapida")));
        // El nombre fiscal que solo difiere en mayúsculas no lleva chip.
        auto* lista = d->findChild<QListView*>(QStringLiteral("listaClientes"));
        QVERIFY(lista);
        QCOMPARE(filasConChipFiscal(lista), 1);
        auto* busqueda = d->findChild<QLineEdit*>(QStringLiteral("busqueda"));
        QTest::keyClicks(busqueda, QStringLiteral("bet"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("conteo"))->text(),
                 QStringLiteral("1 cliente encontrados"));
        // The search is now "betx", which matches nobody. Deleting the x returns to "bet" and
        // brings back one card.
        QTest::keyClicks(busqueda, QStringLiteral("x"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("vacioTitulo"))->text(),
                 QStringLiteral("No encontramos coincidencias"));
        QTest::keyClick(busqueda, Qt::Key_Backspace);
        QTRY_COMPARE(lista->model()->rowCount(), 1);
        // The list must be laid out and visible again before asking for the card's rectangle, or
        // the click could land elsewhere.
        QTRY_VERIFY(lista->isVisible());
        const QRect tarjeta = lista->visualRect(lista->model()->index(0, 0));
        // visualRect gives coordinates of the viewport, so the click goes to the viewport and not
        // to the list. The 20 pixels move it from the corner to the inside of the card.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, tarjeta.topLeft() + QPoint(20, 20));
        const auto elegido = esperar(std::move(tarea));
        QVERIFY(elegido);
        QCOMPARE(elegido->idCliente, std::optional<qint64>(2));
    }

    // En ventana angosta abre la página completa; el alta rápida recibe la búsqueda y su
    // cliente vuelve como elegido; cerrar el alta sin guardar deja el selector abierto.
    void altaRapidaEnPaginaCompleta() {
        // One pixel less than the 768 that opens the dialog, so the pair of tests fixes the exact
        // limit.
        auto v = abrirVentanaPrueba(767, 700);
        QStringList nombres;
        int vuelta = 0;
        SelectorCliente::fijarAltaRapida(
            [&](QWidget*, QString nombre) -> QCoro::Task<std::optional<Cliente>> {
                nombres << nombre;
                // The first call answers as a form closed without saving, and the second returns a
                // new client with a temporary id.
                if (vuelta++ == 0) co_return std::nullopt;
                co_return cliente(-1, nombre);
            });
        SelectorCliente::Opciones op;
        op.cargarClientes = []() -> QCoro::Task<QList<Cliente>> { co_return QList<Cliente>{}; };
        op.textoBusquedaInicial = QStringLiteral("  Carla  ");
        op.titulo = QStringLiteral("Cliente para deuda");
        auto tarea = SelectorCliente::mostrarDialogo(v->centralWidget(), op);
        PaginaModal* p = nullptr;
        QTRY_VERIFY((p = v->findChild<PaginaModal*>()) && p->isVisible());
        // With an empty catalogue the title speaks of having no clients, even though there is an
        // initial search that would match nothing.
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("vacioTitulo"))->text(),
                 QStringLiteral("Aún no hay clientes"));
        auto* alta = p->findChild<QToolButton*>(QStringLiteral("altaRapida"));
        QVERIFY(alta);
        QTest::mouseClick(alta, Qt::LeftButton);
        // Waits for the button to be usable before checking that the nullopt of the first quick
        // add left the page open.
        QTRY_VERIFY(alta->isEnabled());
        QVERIFY(p->isVisible());
        QCOMPARE(p->findChild<QLineEdit*>(QStringLiteral("busqueda"))->text(), QStringLiteral("Carla"));
        // This is the other button for adding, the one of the empty state. Both lead to the same
        // hook, so the trimmed name "Carla" is noted twice.
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("agregarCliente")), Qt::LeftButton);
        const auto elegido = esperar(std::move(tarea));
        QCOMPARE(nombres, (QStringList{"Carla", "Carla"}));
        QVERIFY(elegido);
        QCOMPARE(elegido->nombreCliente, QStringLiteral("Carla"));
    }

    // Con el teclado: las flechas recorren las tarjetas del filtro y Enter elige la actual.
    void flechasYEnterEligen() {
        auto v = abrirVentanaPrueba(1000, 700);
        QList<Cliente> elegidos;
        // The body is built directly in the window, without dialog or page, so each choice reaches
        // the callback and nothing closes after it. That allows two choices in a row.
        auto* cuerpo = new SelectorClienteCuerpo(
            {cliente(1, QStringLiteral("Ana")), cliente(2, QStringLiteral("Beto")),
             cliente(3, QStringLiteral("Bruno"))},
            std::nullopt, false, [&](const Cliente& c) { elegidos << c; }, v->centralWidget());
        cuerpo->resize(560, 600);
        cuerpo->show();
        QTest::keyClicks(cuerpo->findChild<QLineEdit*>(QStringLiteral("busqueda")), QStringLiteral("b"));
        auto* lista = cuerpo->findChild<QListView*>(QStringLiteral("listaClientes"));
        QTRY_VERIFY(lista->isVisible());
        // "b" leaves Beto and Bruno, with Beto first. Down goes to Bruno, which is id 3, and Up
        // goes back to Beto, which is id 2.
        QCOMPARE(lista->model()->index(0, 0).data().toString(), QStringLiteral("Beto"));
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Return);
        QCOMPARE(ids(elegidos), QList<qint64>{3});
        QTest::keyClick(lista, Qt::Key_Up);
        // Key_Enter is the one on the numeric keypad and has to choose just like Key_Return.
        QTest::keyClick(lista, Qt::Key_Enter);
        QCOMPARE(ids(elegidos), (QList<qint64>{3, 2}));
    }

    // Desde la búsqueda, sin soltarla: Enter elige la primera tarjeta, las flechas cambian la
    // marcada y un id tecleado completo elige a ese cliente aunque otros lo contengan.
    void desdeLaBusquedaConElTeclado_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("flechasAbajo");
        QTest::addColumn<qint64>("elegido");
        QTest::newRow("Enter elige la primera") << "b" << 0 << qint64(2);
        QTest::newRow("flecha abajo y Enter") << "b" << 1 << qint64(3);
        // Five presses with only two cards stay on Bruno: the mark neither leaves the list nor
        // goes back to the start.
        QTest::newRow("la flecha no pasa de la última") << "b" << 5 << qint64(3);
        // 120 also contains "12" and comes first in the list, so choosing the first card would
        // give the wrong client. The exact id wins over the position.
        QTest::newRow("id exacto") << "12" << 0 << qint64(12);
        QTest::newRow("id exacto con blancos") << " 12 " << 0 << qint64(12);
    }
    void desdeLaBusquedaConElTeclado() {
        QFETCH(QString, texto);
        QFETCH(int, flechasAbajo);
        QFETCH(qint64, elegido);
        auto v = abrirVentanaPrueba(1000, 700);
        QList<Cliente> elegidos;
        // "Ana 120" va antes que el 12 y también contiene sus cifras.
        auto* cuerpo = new SelectorClienteCuerpo(
            {cliente(120, QStringLiteral("Ana")), cliente(2, QStringLiteral("Beto")),
             cliente(3, QStringLiteral("Bruno")), cliente(12, QStringLiteral("Carla"))},
            std::nullopt, false, [&](const Cliente& c) { elegidos << c; }, v->centralWidget());
        cuerpo->resize(560, 600);
        cuerpo->show();
        auto* busqueda = cuerpo->findChild<QLineEdit*>(QStringLiteral("busqueda"));
        busqueda->setFocus();
        QTest::keyClicks(busqueda, texto);
        for (int i = 0; i < flechasAbajo; ++i)
            QTest::keyClick(busqueda, Qt::Key_Down);
        // The arrows move the mark in the list but must leave the focus in the search box, or the
        // next letters typed would be lost.
        QVERIFY(busqueda->hasFocus());
        QTest::keyClick(busqueda, Qt::Key_Return);
        QCOMPARE(ids(elegidos), QList<qint64>{elegido});
    }

    void sinClientesYSinAltaNoHayBoton() {
        auto v = abrirVentanaPrueba(1000, 700);
        // The hook is registered on purpose: that way the missing buttons can only be due to
        // permitirAltaRapida being false.
        SelectorCliente::fijarAltaRapida(
            [](QWidget*, QString) -> QCoro::Task<std::optional<Cliente>> { co_return std::nullopt; });
        SelectorCliente::Opciones op;
        op.permitirAltaRapida = false;
        // There is no loader and no service either, so the catalogue is empty, and the dialog must
        // open all the same.
        auto tarea = SelectorCliente::mostrarDialogo(v->centralWidget(), op);
        DialogoTarjeta* d = nullptr;
        QTRY_VERIFY((d = v->findChild<DialogoTarjeta*>(QStringLiteral("selectorCliente"))) && d->isVisible());
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("conteo"))->text(), QStringLiteral("Sin clientes"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("vacioTitulo"))->text(),
                 QStringLiteral("Aún no hay clientes"));
        QVERIFY(!d->findChild<QToolButton*>(QStringLiteral("altaRapida")));
        QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("agregarCliente")));
        QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("cerrar")), Qt::LeftButton);
        // Closing without choosing ends the task with no client, so the caller is not left
        // waiting.
        QVERIFY(!esperar(std::move(tarea)));
    }

    void unaCargaFallidaTerminaSinNada() {
        auto v = abrirVentanaPrueba(1000, 700);
        SelectorCliente::Opciones op;
        op.cargarClientes = []() -> QCoro::Task<QList<Cliente>> {
            // The co_return that follows is never reached, but it makes the lambda a coroutine.
            // Thanks to it the exception travels inside the task and comes out when the picker
            // awaits it, not when it calls the loader.
            throw std::runtime_error("sin red");
            co_return QList<Cliente>{};
        };
        // A failed load is told to the caller just like a cancelled choice, and no dialog is left
        // in the window.
        QVERIFY(!esperar(SelectorCliente::mostrarDialogo(v->centralWidget(), op)));
        QVERIFY(!v->findChild<DialogoTarjeta*>(QStringLiteral("selectorCliente")));
    }

private:
    // Only the tests that load from services create it; in the others it stays null, and resetting
    // it does nothing.
    std::unique_ptr<BackendFalso> backend_;
};

NUVRA_PRUEBA(PruebaSelectorCliente)
#include "prueba_selector_cliente.moc"
