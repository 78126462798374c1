/*
 * Exercises how the article list is loaded, and where its rows come from: a page from the server,
 * a search over the catalogue held on the device, or the copy saved in the offline database. A
 * test sets the search text, order and page on the controller, runs a load, and checks both the
 * requests sent and the resulting rows, page and selection. The fake backend serves two kinds of
 * listing on the same route: with the parameter "pagina" it is a page, without it the whole
 * catalogue. Loads overlap in some tests, which rely on one running and at most one waiting.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/diagnostics/app_console_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"

#include <QMainWindow>
#include <QTest>
#include <QTimer>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Stock 3 and price 10 are fixed defaults that tests rely on: the invalid-row test expects 10, and
// the offline test raises one price to stand out from it.
Json articulo(qint64 id, const std::string& nombre, const std::string& sku = {}, double stock = 3) {
    return Json{{"idArticulo", id}, {"nombre", nombre}, {"sku", sku}, {"stock", stock}, {"precioVenta", 10}};
}

// The counters differ from one another (1, 2 and 3), so reading one in place of another would be
// noticed.
Json pagina(const Json& items, qint64 total, qint64 paginas) {
    return Json{{"items", items},
                {"total", total},
                {"totalPaginas", paginas},
                {"conteos", {{"todos", total}, {"agotados", 1}, {"negativos", 2}, {"bajos", 3}}}};
}

// Keeps the order of the rows, so comparing the result checks sorting as well as content.
QStringList nombres(const QList<ArticuloListaItem>& lista) {
    QStringList s;
    for (const auto& a : lista)
        s << a.nombre;
    return s;
}

QString textoBanner(const char* parte) {
    auto* vista = AppBanner::actual();
    if (!vista) return {};
    auto* t = vista->findChild<TextoLineas*>(QString::fromLatin1(parte));
    return t ? t->texto() : QString();
}

} // namespace

class PruebaCargaPaginas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // No answer for the listing is set here, so each test that loads must register its own. The
    // window is left null too, and only the offline test creates one.
    void init() {
        reiniciarEntorno();
        backend_ = std::make_unique<BackendFalso>();
        ApiConfig::fijar(backend_->url());
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        c_ = std::make_unique<ListarArticulosController>();
    }
    void cleanup() {
        // Tests may end with a load still running, for example after applying a suggestion. It has
        // to finish before the controller and the backend go.
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso(); }));
        c_.reset();
        AppBanner::cerrarActual();
        ventana_.reset();
        Registro::instancia().limpiar();
        // The company query is held outside the registry, so clearing the registry is not enough:
        // it is emptied here to keep the offline test from affecting the next one.
        ContextoOffline::ponerConsultaEmpresa({});
        backend_.reset();
    }

    void paginaDelServidorConSusParametros() {
        backend_->responder(
            "GET", "/articulos", 200,
            pagina(Json::array({articulo(4, "Cable HDMI"), articulo(5, "Cable UTP")}), 12, 3));
        // The order 9, 2 is deliberately not ascending: the parameter must keep it as it was
        // given.
        c_->etiquetasFiltroAplicadas = QList<qint64>{9, 2};
        c_->buscarEnDescripcion = true;
        c_->busqueda = QStringLiteral("  cable ");
        esperar(c_->cargarPaginaCatalogo());

        // Elegir la primera fila pide además sus relacionados: importa la página.
        const PeticionRecibida p = backend_->peticiones("GET", "/articulos").last();
        // While there is text, relevance replaces the chosen order in the request.
        QCOMPARE(p.parametro("orden"), QStringLiteral("relevancia"));
        QCOMPARE(p.parametro("q"), QStringLiteral("cable"));
        QCOMPARE(p.parametro("etiquetas"), QStringLiteral("9,2"));
        QCOMPARE(p.parametro("buscarDescripcion"), QStringLiteral("1"));
        QCOMPARE(p.parametro("limite"), QStringLiteral("50"));
        QVERIFY(c_->modoServidor());
        QCOMPARE(c_->totalRegistros.value(), qint64(12));
        // The page count is the server's own: 12 articles at 50 per page would fit on one, yet the
        // expected value is the 3 it reported.
        QCOMPARE(c_->totalPaginas(), 3);
        QCOMPARE(c_->conteoBajos.value(), qint64(3));
        QCOMPARE(nombres(c_->articulos.value()), (QStringList{"Cable HDMI", "Cable UTP"}));
        // Nothing was selected before, so the first row of the page is taken.
        QCOMPARE(c_->idArticuloSeleccionado.value(), std::optional<qint64>(4));

        // Sin búsqueda vuelve el orden elegido; una selección que sigue en la página se queda.
        c_->seleccionarArticuloParaPanel(5);
        c_->busqueda = QString();
        esperar(c_->cargarPaginaCatalogo());
        const PeticionRecibida sinTexto = backend_->peticiones("GET", "/articulos").last();
        QCOMPARE(sinTexto.parametro("orden"), QStringLiteral("recien_agregados"));
        QVERIFY(!sinTexto.tieneParametro("q"));
        QCOMPARE(c_->idArticuloSeleccionado.value(), std::optional<qint64>(5));
    }

    // Un renglón con un campo de otro tipo no se muestra a $0 ni se vende, ni se le piden sus
    // relacionados con el id 0 o acotado: la página lo omite y la consola lo cuenta.
    void renglonesDeOtroTipoSeOmitenYSeCuentan() {
        // The console service must be registered before the load, since the omitted rows are
        // looked for in its entries at the end.
        Registro::instancia().crear<AppConsoleService>();
        // Seven rows, five of them invalid: a text id, one below the smallest 64-bit integer, one
        // above the largest, a fraction, and a price sent as text. The large ids are parsed from
        // text because they do not fit a qint64. Only ids 4 and 5 remain, which matches the 5 in
        // the console message.
        Json items = Json::array({Json::parse(R"({"idArticulo":"abc","precioVenta":"caro","nombreArticulo":{"x":1}})"),
                                  Json::parse(R"({"idArticulo":-9223372036854775809,"nombre":"Borde"})"),
                                  Json::parse(R"({"idArticulo":9223372036854775808,"nombre":"Fuera"})"),
                                  Json::parse(R"({"idArticulo":1.5,"nombre":"Medio"})"),
                                  Json{{"idArticulo", 6}, {"nombre", "Nan"}, {"precioVenta", "NaN"}},
                                  articulo(4, "Cable HDMI"), articulo(5, "Cable UTP")});
        backend_->responder("GET", "/articulos", 200, pagina(items, 7, 1));
        esperar(c_->cargarPaginaCatalogo());
        QCOMPARE(nombres(c_->articulos.value()), (QStringList{"Cable HDMI", "Cable UTP"}));
        for (const ArticuloListaItem& a : c_->articulos.value())
            QCOMPARE(a.precioVenta, 10.0);
        QCOMPARE(c_->idArticuloSeleccionado.value(), std::optional<qint64>(4));
        // Selecting the first valid row asks for its related articles, so a request for article 4
        // is allowed. One for any other id would mean that an invalid row had been selected.
        for (const PeticionRecibida& p : backend_->peticiones())
            QVERIFY2(!p.ruta.contains(QStringLiteral("/relacionados")) || p.ruta == u"/articulos/4/relacionados",
                     qPrintable(p.ruta));
        bool contado = false;
        // The console may hold other entries, so the message is searched for instead of being
        // expected at a fixed place.
        for (const auto& e : buscar<AppConsoleService>().entradas.value())
            contado = contado || e.msg == u"Se omitieron 5 artículos inválidos de la respuesta del servidor";
        QVERIFY(contado);
    }

    // Tres pedidos durante una carga lenta dan una sola carga más, con indicador porque
    // uno de ellos lo pidió.
    void unaEnVueloYUnaPendiente() {
        backend_->responder("GET", "/articulos",
                            RespuestaFalsa::json(200, pagina(Json::array(), 0, 1)).conRetraso(300));
        QList<bool> indicador;
        // The handler must be kept in a variable: Qt removes the callback as soon as the handler
        // is destroyed.
        auto vigia = c_->cargando.onValueChanged([&] { indicador << c_->cargando.value(); });

        lanzar(c_->cargarPaginaCatalogo(false));
        // The first request has to have reached the server before the others are made. Its 300 ms
        // delay then keeps it in flight while they arrive.
        QVERIFY(backend_->esperarPeticiones(1));
        // These three calls return without waiting for a load; they only leave one pending. The
        // middle one asks for the indicator, and the later false must not cancel that.
        esperar(c_->cargarPaginaCatalogo(false));
        esperar(c_->cargarPaginaCatalogo(true));
        esperar(c_->cargarPaginaCatalogo(false));
        // Asking for the indicator does not turn it on over the silent load already running.
        QVERIFY(indicador.isEmpty());

        QVERIFY(hastaQue([&] { return backend_->cuantas() == 2 && !c_->cargaEnCurso(); }));
        // Gives a third request time to show up before counting again; the wait above would
        // already have been satisfied by the second.
        QTest::qWait(400);
        QCOMPARE(backend_->cuantas(), 2);
        // One pair of changes means that the first load stayed silent and the merged one showed
        // the indicator once.
        QCOMPARE(indicador, (QList<bool>{true, false}));
    }

    void busquedaEnClienteDesdeCuatroCaracteres_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<int>("peticionesCatalogo");
        // With three characters the catalogue is never requested; the empty page from the server
        // is the final answer.
        QTest::newRow("tres caracteres: lista vacía") << "cab" << QStringList{} << 0;
        // The UTP cable comes first although the server sends it second: it is the one with a
        // creation date.
        QTest::newRow("cuatro: busca en el equipo") << "cable" << QStringList{"Cable UTP", "Cable HDMI"} << 1;
        QTest::newRow("sin nada en el equipo") << "zzzzzz" << QStringList{} << 1;
    }
    void busquedaEnClienteDesdeCuatroCaracteres() {
        QFETCH(QString, consulta);
        QFETCH(QStringList, esperados);
        QFETCH(int, peticionesCatalogo);
        int catalogo = 0;
        // The page is empty in every case, which is what leads a text of four or more characters
        // to the catalogue. The counter grows only with requests for the catalogue.
        backend_->responderCon("GET", "/articulos", [&](const PeticionRecibida& p) {
            if (p.tieneParametro("pagina")) return RespuestaFalsa::json(200, pagina(Json::array(), 0, 0));
            ++catalogo;
            auto utp = articulo(1, "Cable UTP", "UTP-1");
            utp["fechaCreacion"] = "2026-12-01T10:00:00Z";
            return RespuestaFalsa::json(
                200, Json::array({articulo(2, "Cable HDMI", "HD-2"), utp, articulo(3, "Martillo", "MAR-3")}));
        });
        // Article 77 is in no response, so a selection recomputed from the rows would be noticed.
        c_->idArticuloSeleccionado = 77;
        c_->paginaActual = 3;
        c_->busqueda = consulta;
        esperar(c_->cargarPaginaCatalogo());

        QCOMPARE(catalogo, peticionesCatalogo);
        QCOMPARE(nombres(c_->articulosFiltrados()), esperados);
        QCOMPARE(c_->listaLocalActiva(), !esperados.isEmpty());
        QVERIFY(!c_->modoServidor() || peticionesCatalogo == 0);
        // The version rises once with the catalogue download, even if the search then finds
        // nothing in it.
        QCOMPARE(c_->versionCatalogo.value(), peticionesCatalogo);
        // The page goes back to 1 only when the local search finds rows: "cable" ends on 1, while
        // "cab" and "zzzzzz" stay on 3.
        QCOMPARE(c_->paginaActual.value(), esperados.isEmpty() ? 3 : 1);
        // Without a catalogue request the count is the server's 0. After a local search it is 1,
        // even with no rows.
        QCOMPARE(c_->totalPaginas(), peticionesCatalogo ? 1 : 0);
        // La búsqueda en el equipo no cambia la selección.
        QCOMPARE(c_->idArticuloSeleccionado.value(), std::optional<qint64>(77));
    }

    // La búsqueda en el equipo se espera fuera de la ventana: una tecla más nueva deja sin
    // poner lo hallado para la anterior, y mientras tanto la lista nunca pinta el catálogo
    // entero como si fuera la página del servidor.
    void unaTeclaNuevaDejaSinPonerLaBusquedaAnterior() {
        backend_->responderCon("GET", "/articulos", [&](const PeticionRecibida& p) {
            if (p.tieneParametro("pagina")) return RespuestaFalsa::json(200, pagina(Json::array(), 0, 0));
            return RespuestaFalsa::json(200, Json::array({articulo(1, "Cable UTP", "UTP-1"),
                                                          articulo(2, "Cable HDMI", "HD-2"),
                                                          articulo(3, "Martillo Acme", "MAR-3")}));
        });
        c_->busqueda = QStringLiteral("cable");
        esperar(c_->cargarPaginaCatalogo());
        // This first load brings the catalogue to the device and leaves two rows in view, which is
        // the state the samples below start from.
        QCOMPARE(nombres(c_->articulosFiltrados()), (QStringList{"Cable HDMI", "Cable UTP"}));

        QList<QStringList> vistos;
        QTimer muestreo;
        // An interval of 0 fires on each turn of the event loop, so the visible page is sampled
        // between the steps of the loads.
        muestreo.setInterval(0);
        QObject::connect(&muestreo, &QTimer::timeout, [&] { vistos << nombres(c_->articulosPagina()); });
        muestreo.start();
        // Both loads are launched without returning to the event loop in between, so the second
        // text is in place before the first search can deliver its rows.
        c_->busqueda = QStringLiteral("martillo");
        lanzar(c_->cargarPaginaCatalogo());
        c_->busqueda = QStringLiteral("hdmi");
        lanzar(c_->cargarPaginaCatalogo());
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso(); }));
        muestreo.stop();

        QCOMPARE(nombres(c_->articulosFiltrados()), (QStringList{"Cable HDMI"}));
        // Without at least one sample the loop below would pass having checked nothing.
        QVERIFY(!vistos.isEmpty());
        for (const QStringList& v : vistos) {
            QVERIFY2(!v.contains(QStringLiteral("Martillo Acme")), qPrintable(v.join(u',')));
            // Two rows may be the earlier "cable" result, still in view. Three would be the whole
            // catalogue.
            QVERIFY2(v.size() <= 2, qPrintable(v.join(u',')));
        }
    }

    // Starts on page 7, which comes back empty. If the server reports 5 pages, a second request
    // asks for page 5. With 0 pages there is nowhere to go, so it stays on 7 after one request.
    // With "tornillo" the second request is for the catalogue, and the local match puts the list
    // on page 1.
    void ajustaLaPaginaQueSePasa_data() {
        QTest::addColumn<int>("paginas");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<int>("paginaFinal");
        QTest::addColumn<int>("peticiones");
        QTest::newRow("ahora hay 5") << 5 << "" << 5 << 2;
        QTest::newRow("cero páginas: se queda") << 0 << "" << 7 << 1;
        QTest::newRow("con texto largo busca en el equipo") << 5 << "tornillo" << 1 << 2;
    }
    void ajustaLaPaginaQueSePasa() {
        QFETCH(int, paginas);
        QFETCH(QString, consulta);
        QFETCH(int, paginaFinal);
        QFETCH(int, peticiones);
        backend_->responderCon("GET", "/articulos", [&](const PeticionRecibida& p) {
            if (!p.tieneParametro("pagina"))
                return RespuestaFalsa::json(200, Json::array({articulo(8, "Tornillo 1/4")}));
            const bool vacia = p.parametro("pagina") == QStringLiteral("7");
            return RespuestaFalsa::json(
                200, pagina(vacia ? Json::array() : Json::array({articulo(1, "Tuerca")}), 40, paginas));
        });
        c_->paginaActual = 7;
        c_->busqueda = consulta;
        esperar(c_->cargarPaginaCatalogo());
        QCOMPARE(c_->paginaActual.value(), paginaFinal);
        QCOMPARE(backend_->cuantas("GET", "/articulos"), peticiones);
        // Only this case ends with a request for a page; with text the last one is the catalogue,
        // which has no "pagina".
        if (paginas == 5 && consulta.isEmpty())
            QCOMPARE(backend_->peticiones("GET", "/articulos").last().parametro("pagina"),
                     QStringLiteral("5"));
    }

    void sinRedMuestraElCatalogoGuardado() {
        // This test checks the banner, so it needs a visible window.
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(800, 600);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        // The query answers 1, the same number the rows are saved under below.
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        auto& db =
            Registro::instancia().poner(std::make_unique<OfflineDb>(carpetaArchivos() + "/nuvra_offline.db"));
        // The database must be initialised before the repository writes to it.
        esperar(db.init());
        auto& cache = Registro::instancia().crear<OfflineCacheRepository>();
        // Names and prices are chosen to disagree: by name the "barato" row goes first, by
        // descending price the "caro" one at 900 does.
        auto caro = articulo(1, "Cable UTP caro", "UTP-9");
        caro["precioVenta"] = 900;
        esperar(cache.upsertArticulosServidor(
            {caro, articulo(2, "Martillo"), articulo(3, "Cable UTP barato", "UTP-1")}, 1));
        // The route is cut rather than answered with an error, so the load meets a lost
        // connection.
        backend_->cortar("GET", "/articulos");

        c_->orden = QStringLiteral("precio_asc");
        c_->paginaActual = 2;
        c_->busqueda = QStringLiteral("cable");
        esperar(c_->cargarPaginaCatalogo());
        QVERIFY(c_->listaLocalActiva());
        // Two of the three saved articles contain "cable". They fit on one page, and the offline
        // load leaves the current page at 2.
        QCOMPARE(c_->totalRegistros.value(), qint64(2));
        QCOMPARE(c_->paginaActual.value(), 2);
        QCOMPARE(c_->totalPaginas(), 1);
        QVERIFY(hastaQue([] { return AppBanner::actual() != nullptr; }));
        QCOMPARE(textoBanner("tituloBanner"), QStringLiteral("Offline"));
        // Con texto, lo local va por relevancia aunque se haya elegido precio.
        c_->orden = QStringLiteral("nombre_asc");
        // The rows are sorted when they are read, so changing the order needs no new load. If the
        // chosen order were applied, the two lists would come out reversed.
        const QStringList porRelevancia = nombres(c_->articulosFiltrados());
        c_->orden = QStringLiteral("precio_desc");
        QCOMPARE(nombres(c_->articulosFiltrados()), porRelevancia);
        // Rules out that the lists matched above just because both were empty.
        QCOMPARE(porRelevancia.size(), 2);
    }

    // No offline database is registered here, so after the 500 there is nothing to replace the
    // rows with. The earlier page stays in view and the indicator is off.
    void falloSinCatalogoGuardadoDejaLasFilas() {
        backend_->responder("GET", "/articulos", 200, pagina(Json::array({articulo(4, "Broca")}), 1, 1));
        esperar(c_->cargarPaginaCatalogo());
        backend_->responder("GET", "/articulos", 500, Json{{"mensaje", "falló"}});
        esperar(c_->cargarPaginaCatalogo());
        QCOMPARE(nombres(c_->articulos.value()), QStringList{"Broca"});
        QVERIFY(!c_->cargando.value());
    }

    // The SKU wins when it has visible characters, otherwise the name is used, both trimmed. If
    // neither has any, nothing is applied.
    void aplicarSugerencias_data() {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("aplicada");
        QTest::newRow("sku") << " CAB-9 "
                             << "Cable"
                             << "CAB-9";
        QTest::newRow("sku en blanco: el nombre") << "  "
                                                  << " Cable "
                                                  << "Cable";
        QTest::newRow("nada") << ""
                              << "  "
                              << "";
    }
    void aplicarSugerencias() {
        QFETCH(QString, sku);
        QFETCH(QString, nombre);
        QFETCH(QString, aplicada);
        backend_->responder("GET", "/articulos", 200, pagina(Json::array(), 0, 1));
        ArticuloListaItem a;
        a.idArticulo = 3;
        a.sku = sku;
        a.nombre = nombre;
        // The suggestions and page 4 are set beforehand so that clearing them, or leaving them
        // alone, can be observed.
        c_->frasesSugeridas = QStringList{"cable"};
        c_->paginaActual = 4;
        c_->aplicarProductoSugerido(a);
        QCOMPARE(c_->busqueda.value(), aplicada);
        QCOMPARE(c_->textoBuscador.value(), aplicada);
        // An empty suggestion must leave no trace: the phrases stay and no request goes out.
        if (aplicada.isEmpty()) {
            QCOMPARE(c_->frasesSugeridas.value(), QStringList{"cable"});
            QCOMPARE(backend_->cuantas(), 0);
            return;
        }
        QVERIFY(c_->frasesSugeridas.value().isEmpty());
        QCOMPARE(c_->paginaActual.value(), 1);
        QCOMPARE(buscar<BusquedaArticulosService>().busquedasRecientes.value(), QStringList{aplicada});
        // The call returns no task to await, so the test waits for its request to reach the
        // backend.
        QVERIFY(backend_->esperarPeticiones(1));
        // Una página vacía con texto largo pide además el catálogo: importa la primera.
        QCOMPARE(backend_->peticiones().first().parametro("q"), aplicada);
    }

    // " x " is trimmed to a single character, which is searched for like any other text but is too
    // short to be kept among the recent searches.
    void unCaracterSeAplicaSinQuedarEnRecientes() {
        backend_->responder("GET", "/articulos", 200, pagina(Json::array(), 0, 1));
        c_->aplicarFraseSugerida(QStringLiteral(" x "));
        QCOMPARE(c_->busqueda.value(), QStringLiteral("x"));
        QVERIFY(buscar<BusquedaArticulosService>().busquedasRecientes.value().isEmpty());
        QVERIFY(backend_->esperarPeticiones(1));
    }

private:
    std::unique_ptr<BackendFalso> backend_;
    std::unique_ptr<ListarArticulosController> c_;
    std::unique_ptr<QMainWindow> ventana_;
};

NUVRA_PRUEBA(PruebaCargaPaginas)

#include "prueba_carga_paginas.moc"
