/*
 * Runs the article list controller against a fake HTTP backend and checks its filters, chips,
 * summary text, counters and paging, and how a server page is merged over the downloaded
 * catalogue. Before a test, init mounts the backend, registers the services, builds the controller
 * and loads a first page of 30 articles, then clears the request log so counts start at zero. The
 * tests change the controller through its methods or by assigning its properties, wait until
 * loading stops, and look at the last request or the derived values. Helpers above the class build
 * the JSON replies and a plain copying merge that serves as the reference result. The second half
 * first switches the controller to its local list, where the work is done on the downloaded
 * catalogue.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QTest>
#include <functional>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

using AccionFiltro = std::function<void(ListarArticulosController&)>;

// A row with few fields. The purchase price is 0, so in the local list these rows count as having
// no cost, and an empty depto ends up under "sin_departamento".
Json filaJson(qint64 id, const std::string& nombre, double stock, const std::string& depto = {}) {
    return Json{{"idArticulo", id},     {"nombre", nombre},           {"stock", stock},
                {"precioVenta", 50},    {"precioCompra", 0},          {"claveProdServ", "43211500"},
                {"claveUnidad", "H87"}, {"nombreDepartamento", depto}};
}

Json paginaJson(const Json& items, qint64 total, qint64 paginas) {
    return Json{{"items", items},
                {"total", total},
                {"totalPaginas", paginas},
                {"conteos",
                 {{"todos", total},
                  {"agotados", 1},
                  {"negativos", 2},
                  {"bajos", 3},
                  {"satError", 4},
                  {"sinCosto", 5}}}};
}

// Un artículo con cada campo puesto, como lo manda el servidor en sus listas.
Json filaCompletaJson(qint64 id, const std::string& nombre) {
    // The id goes into texts, links and numbers, so rows with different ids differ in many fields.
    // The date puts a single 0 before it, so ids must stay between 1 and 9: 4 gives "2025-03-04",
    // while 10 would give "2025-03-010".
    const std::string n = std::to_string(id);
    const Json etiqueta{{"idEtiqueta", 3}, {"nombreEtiqueta", "Oferta"}, {"idGrupoEtiqueta", 2}, {"nombreGrupo", "Promos"}};
    return Json{{"idArticulo", id},
                {"nombre", nombre},
                {"descripcion", "<p>Garantía de un año</p>"},
                {"notasInternas", "revisar empaque " + n},
                {"urlWeb", "https://tienda.example/a/" + n},
                {"sku", "SKU-" + n},
                {"skuProveedor", "PRV-" + n},
                {"codigoBarras", "75010000000" + n},
                {"claveProdServ", "43211500"},
                {"claveUnidad", "E48"},
                {"objetoImp", "01"},
                {"precioVenta", 120.5 + double(id)},
                {"precioCompra", 80.25},
                {"stock", 7 + id},
                {"stockMinimo", 2},
                {"unidadMedida", "caja"},
                {"permiteDecimales", true},
                {"separarGananciaInventario", true},
                {"esServicio", false},
                {"excluirMasVendidos", true},
                {"ubicacion", "Pasillo " + n},
                {"controlaSerie", true},
                {"idProveedorPreferido", 44},
                {"idDepartamento", 5},
                {"nombreDepartamento", "Redes"},
                {"idCategoriaArticulo", 6},
                {"nombreCategoriaArticulo", "Cables"},
                {"etiquetas", Json::array({etiqueta})},
                {"idRecursoImagen", 11},
                {"imagenUrl", "https://img.example/" + n + "-1.jpg"},
                {"idRecursoImagen2", 12},
                {"imagenUrl2", "https://img.example/" + n + "-2.jpg"},
                {"idRecursoImagen3", 13},
                {"imagenUrl3", "https://img.example/" + n + "-3.jpg"},
                {"imagenesExtra", Json::array({Json{{"idRecurso", 14}, {"url", "https://img.example/" + n + "-4.jpg"}}})},
                {"fechaCreacion", "2025-03-0" + n + "T10:11:12Z"}};
}

// Lo que daba la fusión del catálogo con la página copiando el catálogo entero: cada fila
// de la página sobre el último lugar con su id, o al final si no lo tiene.
QList<ArticuloListaItem> fusionCopiando(QList<ArticuloListaItem> copia, const QList<ArticuloListaItem>& pagina) {
    // Maps an id to its place in copia. Inserting an existing key overwrites it, so a repeated id
    // keeps its last place: for ids 1, 2, 2, 4 the map is 1→0, 2→2, 4→3.
    QHash<qint64, qsizetype> posicion;
    for (qsizetype i = 0; i < copia.size(); ++i)
        posicion.insert(copia.at(i).idArticulo, i);
    // With that catalogue and a page of ids 2 and 9, the 2 replaces the row at place 2, the one at
    // place 1 stays as it was, and 9 is added at place 4.
    for (const ArticuloListaItem& fila : pagina) {
        if (const auto it = posicion.constFind(fila.idArticulo); it != posicion.constEnd()) {
            copia[*it] = fila;
        } else {
            // The place is noted before appending, while size() is still the index the new row is
            // about to get. Noting it also means that a second row with the same new id replaces
            // the first instead of being added twice.
            posicion.insert(fila.idArticulo, copia.size());
            copia.append(fila);
        }
    }
    return copia;
}

// The first match wins here, unlike the merge, which writes on the last one. With a repeated id
// the panel check therefore expects the earlier row. Gives nullopt when the id is absent.
std::optional<ArticuloListaItem> primeroConId(const QList<ArticuloListaItem>& lista, qint64 id) {
    for (const ArticuloListaItem& a : lista)
        if (a.idArticulo == id) return a;
    return std::nullopt;
}

using HacerPagina = std::function<QList<ArticuloListaItem>(const QList<ArticuloListaItem>& catalogo)>;

// Keeps the chips in their order, so comparing the result checks the order as well as the texts.
QStringList textos(const QList<ChipFiltroActivoArticulo>& chips) {
    QStringList s;
    for (const auto& c : chips)
        s << c.texto;
    return s;
}

} // namespace

// Lets the test tables carry these function types through addColumn and QFETCH. The macro has to
// stand at global scope, outside the namespaces, and before the class that uses the types.
Q_DECLARE_METATYPE(AccionFiltro)
Q_DECLARE_METATYPE(HacerPagina)

class PruebaFiltrosChips : public QObject, protected MontajeCliente {
    Q_OBJECT

    // Espera a que la lista quede quieta con `n` páginas pedidas.
    bool hastaPeticiones(int n) {
        // The count must be exactly n while nothing is loading. If extra requests have already
        // gone past n the condition cannot become true again, so a doubled request makes the wait
        // fail.
        return hastaQue([&] { return backend_->cuantas("GET", "/articulos") == n && !c_->cargaEnCurso(); });
    }

    // Registers the capabilities service with the given role and permission codes. Tests call it
    // after init has built the controller, so the new role has to show in values read from then
    // on. With no codes, only the role decides.
    void capacidades(const QString& rol, QStringList codigos = {}) {
        Json permisos = Json::array();
        for (const auto& c : codigos)
            permisos.push_back(c.toStdString());
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", rol.toStdString()}, {"permisos", permisos}});
    }

    // Un resultado local: el servidor no encuentra "zeta" y el equipo busca en el catálogo.
    void cargarLocal(const Json& catalogo) {
        // One route answers two kinds of request: with "pagina" it is a search page, returned
        // empty, and without it the whole catalogue, returned as a bare array. The catalogue is
        // captured by value because the handler is still used after this helper returns.
        backend_->responderCon("GET", "/articulos", [catalogo](const PeticionRecibida& p) {
            if (p.tieneParametro("pagina")) return RespuestaFalsa::json(200, paginaJson(Json::array(), 0, 0));
            return RespuestaFalsa::json(200, catalogo);
        });
        c_->busqueda = QStringLiteral("zeta");
        esperar(c_->cargarPaginaCatalogo());
        // Checks that the switch really happened, since the values that follow are read from the
        // local list. A QVERIFY in a helper leaves only the helper, not the test that called it.
        QVERIFY(c_->listaLocalActiva());
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each row of its data table, so
    // rows don't inherit filters, pages or requests from one another.
    void init() {
        montarBackend();
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        c_ = std::make_unique<ListarArticulosController>();
        backend_->responder("GET", "/articulos", 200,
                            paginaJson(Json::array({filaJson(1, "Cable", 3)}), 30, 3));
        esperar(c_->cargarArticulos());
        // Drops the request made by the first load; without this the exact counts in the tests
        // would be off by one.
        backend_->olvidarPeticiones();
    }
    void cleanup() {
        // Waits for a running load to end before the controller goes away. The controller is then
        // destroyed ahead of the backend it talks to.
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso(); }));
        c_.reset();
        desmontarBackend();
    }

    // Each row holds an action, the query parameter it should change, and the value expected in
    // the last request sent.
    void cadaCambioPideSuPagina_data() {
        QTest::addColumn<AccionFiltro>("accion");
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<QString>("valor");
        QTest::newRow("estado") << AccionFiltro([](auto& c) { c.cambiarFiltrosEstado("agotados"); })
                                << "estado"
                                << "agotados";
        QTest::newRow("precio, un paso") << AccionFiltro([](auto& c) { c.cambiarRangoPrecio(); }) << "precio"
                                         << "0-100";
        QTest::newRow("precio desconocido vuelve a todos") << AccionFiltro([](auto& c) {
            c.filtroPrecio = QStringLiteral("raro");
            c.cambiarRangoPrecio();
        }) << "precio"
                                                           << "todos";
        QTest::newRow("precio tras 501+") << AccionFiltro([](auto& c) {
            c.filtroPrecio = QStringLiteral("501+");
            c.cambiarRangoPrecio();
        }) << "precio"
                                          << "todos";
        QTest::newRow("departamento")
            << AccionFiltro([](auto& c) { c.cambiarFiltroDepartamento("Ferretería"); }) << "depto"
            << "Ferretería";
        QTest::newRow("orden") << AccionFiltro([](auto& c) { c.cambiarOrden("precio_desc"); }) << "orden"
                               << "precio_desc";
        QTest::newRow("etiquetas en el orden en que se eligen") << AccionFiltro([](auto& c) {
            c.etiquetasFiltroAplicadas = QList<qint64>{4, 9};
            c.alternarEtiquetaFiltro(2);
        }) << "etiquetas"
                                                                << "4,9,2";
        // Starting from 4,9, the first call removes 4 and leaves 9; the second adds it again at
        // the end, giving 9,4. The order is that of choosing, not of the ids.
        QTest::newRow("la que se vuelve a elegir pasa al final") << AccionFiltro([](auto& c) {
            c.etiquetasFiltroAplicadas = QList<qint64>{4, 9};
            c.alternarEtiquetaFiltro(4);
            c.alternarEtiquetaFiltro(4);
        }) << "etiquetas"
                                                                 << "9,4";
        QTest::newRow("desde el chip del artículo") << AccionFiltro([](auto& c) {
            c.etiquetasFiltroAplicadas = QList<qint64>{4};
            c.filtrarPorEtiquetaDesdeChip(7);
        }) << "etiquetas"
                                                    << "4,7";
        // The first two calls touch only the pending tags. Applying them turns them into the real
        // filter, in the order they were marked, so 8 comes before 3.
        QTest::newRow("aplicar lo del diálogo") << AccionFiltro([](auto& c) {
            c.alternarEtiquetaFiltroPendiente(8);
            c.alternarEtiquetaFiltroPendiente(3);
            c.aplicarFiltrosEtiquetasPendientes();
        }) << "etiquetas"
                                                << "8,3";
    }
    void cadaCambioPideSuPagina() {
        QFETCH(AccionFiltro, accion);
        QFETCH(QString, parametro);
        QFETCH(QString, valor);
        // Starts away from page 1 so that the return to it can be seen. Staying on page 3 after
        // narrowing a filter could ask for a page that no longer exists.
        c_->paginaActual = 3;
        accion(*c_);
        // Accepts one or more requests because some rows call the controller several times. What
        // counts is the last one, which must carry the final state.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/articulos") >= 1 && !c_->cargaEnCurso(); }));
        const PeticionRecibida p = backend_->peticiones("GET", "/articulos").last();
        QCOMPARE(p.parametro(parametro), valor);
        QCOMPARE(p.parametro("pagina"), QStringLiteral("1"));
        QCOMPARE(c_->paginaActual.value(), 1);
    }

    // Lo marcado en el diálogo no pide nada hasta aplicarse; quitar del chip quita de los dos.
    void pendientesSinPedir() {
        c_->alternarEtiquetaFiltroPendiente(5);
        QVERIFY(c_->hayCambiosEtiquetasPendientes());
        c_->limpiarEtiquetasPendientes();
        QVERIFY(!c_->hayCambiosEtiquetasPendientes());
        // Leaves time for an unwanted request to arrive. Checking the count at once could pass
        // just because the request had not gone out yet.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/articulos"), 0);
        // Filtering from a chip is a toggle that works on the applied and the pending tags
        // together: the first call puts 5 in both, the second takes it out of both, and each call
        // asks for a page.
        c_->filtrarPorEtiquetaDesdeChip(5);
        QVERIFY(hastaPeticiones(1));
        QCOMPARE(c_->etiquetasFiltroPendientes.value(), QList<qint64>{5});
        c_->filtrarPorEtiquetaDesdeChip(5);
        QVERIFY(hastaPeticiones(2));
        QVERIFY(c_->etiquetasFiltroAplicadas.value().isEmpty());
        QVERIFY(c_->etiquetasFiltroPendientes.value().isEmpty());
        // Id 0 is not taken as a tag: nothing is requested and the count stays at 2.
        c_->filtrarPorEtiquetaDesdeChip(0);
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/articulos"), 2);
    }

    void chipsYResumen_data() {
        QTest::addColumn<AccionFiltro>("preparar");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("resumen");
        // Assigning the properties directly does not reload, so the rows that leave the totals
        // alone keep the 30 articles and 3 pages loaded by init.
        const QString base = QStringLiteral(u"30 artículos · Pág. 1/3 · ");
        QTest::newRow("nada") << AccionFiltro([](auto&) {}) << QStringList{}
                              << base + QStringLiteral(u"Filtro: Todos · Orden: Recién agregados");
        // The search text is shown without its outer spaces. A search with the default order is
        // summarised as relevance, but that change is automatic, so it gives no order chip; the
        // next row chooses relevance by hand and does get one.
        QTest::newRow("búsqueda con el orden de siempre: relevancia sin chip de orden")
            << AccionFiltro([](auto& c) { c.busqueda = QStringLiteral("  cable "); })
            << QStringList{QStringLiteral(u"Búsqueda: cable")}
            << base + QStringLiteral(u"Filtro: Todos · Orden: Relevancia");
        QTest::newRow("relevancia elegida y sin búsqueda")
            << AccionFiltro([](auto& c) { c.orden = QStringLiteral("relevancia"); })
            << QStringList{QStringLiteral("Orden: Relevancia")}
            << base + QStringLiteral("Filtro: Todos · Orden: Relevancia");
        // Fixes the chip order: state, price, department, sort order, then tags. Tags follow their
        // group rather than the order applied, so 3, 99, 1 shows C1 and then C3. Tag 99 is in no
        // loaded group and produces no chip.
        QTest::newRow("todo en orden") << AccionFiltro([](auto& c) {
            c.filtroEstado = QStringLiteral("bajos");
            c.filtroPrecio = QStringLiteral("101-500");
            c.filtroDepartamento = QStringLiteral("sin_departamento");
            c.orden = QStringLiteral("stock_desc");
            GrupoEtiqueta g;
            g.nombreGrupo = QStringLiteral("Color");
            for (qint64 id : {1, 2, 3}) {
                Etiqueta e;
                e.idEtiqueta = id;
                e.nombreEtiqueta = QStringLiteral("C%1").arg(id);
                g.etiquetas << e;
            }
            c.gruposEtiquetasFiltro = QList<GrupoEtiqueta>{g};
            c.etiquetasFiltroAplicadas = QList<qint64>{3, 99, 1};
        }) << QStringList{QStringLiteral("Bajo stock"),       QStringLiteral("Precio: 101-500"),
                          QStringLiteral("Depto: Sin depto"), QStringLiteral(u"Orden: Stock ↓"),
                          QStringLiteral("Color: C1"),        QStringLiteral("Color: C3")}
                                       << base + QStringLiteral(u"Filtro: Bajo stock · Orden: Stock ↓");
        QTest::newRow("un artículo, en singular")
            << AccionFiltro([](auto& c) {
                   c.totalRegistros = 1;
                   c.totalPaginasServidor = 1;
                   c.filtroDepartamento = QStringLiteral("Ropa");
               })
            << QStringList{QStringLiteral("Depto: Ropa")}
            << QStringLiteral(u"1 artículo · Pág. 1/1 · Filtro: Todos · Orden: Recién agregados");
    }
    void chipsYResumen() {
        QFETCH(AccionFiltro, preparar);
        QFETCH(QStringList, chips);
        QFETCH(QString, resumen);
        preparar(*c_);
        QCOMPARE(textos(c_->chipsFiltrosActivos()), chips);
        QCOMPARE(c_->textoResumenContexto(), resumen);
        // The flag must agree with the chips: true exactly when there is at least one to remove.
        QCOMPARE(c_->hayFiltrosActivos(), !chips.isEmpty());
    }

    void quitarUnChipPideLaPaginaSinEse() {
        c_->busqueda = QStringLiteral("taladro");
        c_->textoBuscador = QStringLiteral("taladro");
        c_->filtroPrecio = QStringLiteral("0-100");
        const auto chips = c_->chipsFiltrosActivos();
        chips.at(1).onQuitar();
        QVERIFY(hastaPeticiones(1));
        QCOMPARE(backend_->ultima().parametro("precio"), QStringLiteral("todos"));
        // The chips are read again because the price one is gone. Removing the search also has to
        // empty the text box, otherwise it would still show a word that no longer filters.
        c_->chipsFiltrosActivos().at(0).onQuitar();
        QVERIFY(hastaPeticiones(2));
        QVERIFY(!backend_->ultima().tieneParametro("q"));
        QCOMPARE(c_->textoBuscador.value(), QString());
    }

    void opcionesDeOrden() {
        QCOMPARE(c_->opcionesOrdenDisponibles().size(), 7);
        QCOMPARE(c_->opcionesOrdenDisponibles().first().second, QStringLiteral(u"Recién agregados"));
        // With search text present, relevance moves to the head of the options; without it the
        // first is the newest-first order.
        c_->busqueda = QStringLiteral("x");
        QCOMPARE(c_->opcionesOrdenDisponibles().first(),
                 (std::pair<QString, QString>{"relevancia", "Relevancia"}));
    }

    // Sin el derecho de ver costos, "Sin costo" cuenta 0 aunque el servidor diga otra cosa.
    void contadoresDelServidor_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<bool>("registrarCapacidades");
        QTest::addColumn<qint64>("sinCosto");
        // The fake server reports 5 articles without cost in all three rows. Only the
        // administrator sees the 5; a seller, or a session with no capabilities service
        // registered, gets 0 and is not offered the filter.
        QTest::newRow("sin servicio de capacidades") << "" << false << qint64(0);
        QTest::newRow("vendedor") << "VENDEDOR" << true << qint64(0);
        QTest::newRow("administrador") << "ADMINISTRADOR" << true << qint64(5);
    }
    void contadoresDelServidor() {
        QFETCH(QString, rol);
        QFETCH(bool, registrarCapacidades);
        QFETCH(qint64, sinCosto);
        if (registrarCapacidades) capacidades(rol);
        QCOMPARE(c_->totalArticulos(), qint64(30));
        QCOMPARE(c_->totalAgotados(), qint64(1));
        QCOMPARE(c_->totalSatError(), qint64(4));
        QCOMPARE(c_->totalSinCosto(), sinCosto);
        QCOMPARE(c_->puedeVerFiltroSinCosto(), sinCosto > 0);
    }

    // En la lista local se cuenta, filtra y pagina en el equipo: cambiar de página y de
    // filtro no pide nada; el tamaño de página y limpiar sí.
    void listaLocal() {
        // The administrator role is needed for the check of articles without cost further down;
        // without it that counter would be 0 instead of 25.
        capacidades(QStringLiteral("ADMINISTRADOR"));
        Json catalogo = Json::array();
        // Multiples of 5 have no stock, which makes 5 sold-out rows out of 25. Odd numbers go to
        // "Ropa", even ones to "ropa", and multiples of 6 have no department: 5 is "Ropa" with
        // stock 0, 2 is "ropa", 6 is empty.
        for (int i = 1; i <= 25; ++i)
            catalogo.push_back(filaJson(i, "zeta " + std::to_string(i), i % 5 == 0 ? 0 : i,
                                        i % 2 ? "Ropa" : (i % 3 ? "ropa" : "")));
        cargarLocal(catalogo);
        backend_->olvidarPeticiones();
        c_->cambiarPorPagina(10);
        QVERIFY(hastaPeticiones(1));
        // Changing the page size went to the server, so the local list is loaded again and the log
        // cleared. From here on, a request would come from the paging or filtering under test.
        cargarLocal(catalogo);
        backend_->olvidarPeticiones();

        QCOMPARE(c_->totalArticulos(), qint64(25));
        QCOMPARE(c_->totalAgotados(), qint64(5));
        QCOMPARE(c_->totalSinCosto(), qint64(25));
        // Names that differ only in case stay as separate departments, and the entry for rows
        // without one comes last.
        QCOMPARE(c_->departamentosFiltroDisponibles(),
                 (QStringList{"todos", "Ropa", "ropa", "sin_departamento"}));
        QCOMPARE(c_->totalPaginas(), 3);
        // With 10 per page, 25 rows make pages of 10, 10 and 5. Two steps reach the last one, and
        // the third step below must leave the page at 3.
        c_->paginaSiguiente();
        c_->paginaSiguiente();
        QCOMPARE(c_->articulosPagina().size(), 5);
        c_->paginaSiguiente();
        QCOMPARE(c_->paginaActual.value(), 3);
        c_->cambiarFiltrosEstado(QStringLiteral("agotados"));
        QCOMPARE(c_->paginaActual.value(), 1);
        QCOMPARE(c_->totalFiltradoVisible(), qint64(5));
        QVERIFY(c_->textoResumenContexto().startsWith(QStringLiteral(u"5 artículos · Pág. 1/1")));
        // No row has negative stock, so the list is empty. The summary still says page 1 of 1,
        // never page 1 of 0.
        c_->cambiarFiltrosEstado(QStringLiteral("negativos"));
        QVERIFY(c_->articulosPagina().isEmpty());
        QVERIFY(c_->textoResumenContexto().startsWith(QStringLiteral(u"0 artículos · Pág. 1/1")));
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/articulos"), 0);
        c_->limpiarFiltros();
        QVERIFY(hastaPeticiones(1));
    }

    void catalogoFusionadoYPanel() {
        Json catalogo =
            Json::array({filaJson(1, "zeta a", 1), filaJson(2, "zeta b", 1), filaJson(2, "zeta b2", 1)});
        cargarLocal(catalogo);
        // Un resultado local: el catálogo completo es la base; la página se pone encima.
        ArticuloListaItem nuevo;
        nuevo.idArticulo = 9;
        nuevo.nombre = QStringLiteral("nueve");
        ArticuloListaItem cambiado;
        cambiado.idArticulo = 2;
        cambiado.nombre = QStringLiteral("dos fresco");
        // Id 2 appears twice in the catalogue, and the page row replaces only the last of them, so
        // "zeta b" remains. Id 9 is not in the catalogue and goes to the end.
        c_->articulos = QList<ArticuloListaItem>{cambiado, nuevo};
        QStringList nombres;
        for (const auto& a : c_->catalogoFusionadoConPaginaActual())
            nombres << a.nombre;
        QCOMPARE(nombres, (QStringList{"zeta a", "zeta b", "dos fresco", "nueve"}));
        // Article 1 is not on the page just set, so the panel has to find it in the catalogue.
        c_->idArticuloSeleccionado = 1;
        QCOMPARE(c_->articuloSeleccionadoPanel()->nombre, QStringLiteral("zeta a"));
        // Changing company must drop both the selection shown in the panel and the merged
        // catalogue, so that rows of the previous company don't stay visible.
        c_->prepararCambioEmpresa();
        QVERIFY(!c_->articuloSeleccionadoPanel());
        QVERIFY(c_->catalogoFusionadoConPaginaActual().isEmpty());
    }

    // La página puesta sobre el catálogo descargado: el catálogo fusionado y el artículo del
    // panel son los de la fusión copiando (con cada campo), y cuando la página no cambia nada
    // el catálogo se comparte en vez de copiarse.
    void catalogoFusionadoSinCopia_data() {
        QTest::addColumn<HacerPagina>("hacerPagina");
        QTest::addColumn<bool>("compartido");
        QTest::newRow("las mismas filas") << HacerPagina([](const auto& cat) {
            return QList<ArticuloListaItem>{cat.at(3), cat.at(0)};
        }) << true;
        // The page row lands on the last row with id 2, at index 2, and equals it, so nothing
        // changes and the list is shared. In the next row the page brings the first one, from
        // index 1, which differs from what is at index 2 and forces a copy.
        QTest::newRow("la fila repetida del catálogo, igual a la última") << HacerPagina([](const auto& cat) {
            return QList<ArticuloListaItem>{cat.at(2)};
        }) << true;
        QTest::newRow("la fila repetida del catálogo, igual a la primera") << HacerPagina([](const auto& cat) {
            return QList<ArticuloListaItem>{cat.at(1)};
        }) << false;
        QTest::newRow("una con otra existencia") << HacerPagina([](const auto& cat) {
            ArticuloListaItem a = cat.at(0);
            a.stock += 1;
            return QList<ArticuloListaItem>{cat.at(3), a};
        }) << false;
        // Only the list of extra images differs, so comparing just the main fields would wrongly
        // report the row as unchanged.
        QTest::newRow("una con otra foto extra") << HacerPagina([](const auto& cat) {
            ArticuloListaItem a = cat.at(3);
            a.imagenesExtra.clear();
            return QList<ArticuloListaItem>{a};
        }) << false;
        QTest::newRow("una que el catálogo no tiene") << HacerPagina([](const auto& cat) {
            ArticuloListaItem a = cat.at(0);
            a.idArticulo = 9;
            return QList<ArticuloListaItem>{cat.at(0), a};
        }) << false;
        // The second row puts back what the first changed, so the merged contents equal the
        // catalogue. Even so a copy is expected: one differing row on the page is enough to stop
        // sharing.
        QTest::newRow("el mismo id dos veces en la página") << HacerPagina([](const auto& cat) {
            ArticuloListaItem a = cat.at(3);
            a.nombre = QStringLiteral("zeta cuatro nuevo");
            return QList<ArticuloListaItem>{a, cat.at(3)};
        }) << false;
        QTest::newRow("el mismo id dos veces, la última distinta") << HacerPagina([](const auto& cat) {
            ArticuloListaItem a = cat.at(3);
            a.nombre = QStringLiteral("zeta cuatro nuevo");
            return QList<ArticuloListaItem>{cat.at(3), a};
        }) << false;
    }
    void catalogoFusionadoSinCopia() {
        QFETCH(HacerPagina, hacerPagina);
        QFETCH(bool, compartido);
        cargarLocal(Json::array({filaCompletaJson(1, "zeta uno"), filaCompletaJson(2, "zeta dos"),
                                 filaCompletaJson(2, "zeta dos bis"), filaCompletaJson(4, "zeta cuatro")}));
        // QList shares its buffer between copies until one is modified. Being const, this one
        // never detaches, so its address can be compared later to tell sharing from copying.
        const QList<ArticuloListaItem> catalogo = c_->catalogoCompleto();
        QCOMPARE(catalogo.size(), 4);
        const QList<ArticuloListaItem> pagina = hacerPagina(catalogo);
        c_->articulos = pagina;
        const QList<ArticuloListaItem> esperado = fusionCopiando(catalogo, pagina);
        // Dos veces: la segunda lee lo ya comparado con esa misma página.
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            const QList<ArticuloListaItem> fusion = c_->catalogoFusionadoConPaginaActual();
            QCOMPARE(fusion, esperado);
            // Equal contents are not enough here: the same buffer address means that no rows were
            // copied, and a different one that a new list was built.
            QCOMPARE(fusion.constData() == catalogo.constData(), compartido);
        }
        // Covers ids present once, the repeated 2, the 9 that only one table row adds, and 77,
        // which is never there and must give an empty panel. The page is searched first, then the
        // merged list.
        for (qint64 id : {1, 2, 4, 9, 77}) {
            c_->idArticuloSeleccionado = id;
            const std::optional<ArticuloListaItem> enPagina = primeroConId(pagina, id);
            QCOMPARE(c_->articuloSeleccionadoPanel(), enPagina ? enPagina : primeroConId(esperado, id));
        }
        // Otra página con la misma base: se compara de nuevo.
        ArticuloListaItem otro = catalogo.at(0);
        otro.precioVenta = 1;
        c_->articulos = QList<ArticuloListaItem>{otro};
        QCOMPARE(c_->catalogoFusionadoConPaginaActual(), fusionCopiando(catalogo, {otro}));
        // After a page that differed, an identical one must share the catalogue again, so the
        // result kept for the previous page cannot be reused.
        c_->articulos = QList<ArticuloListaItem>{catalogo.at(0)};
        QCOMPARE(c_->catalogoFusionadoConPaginaActual().constData(), catalogo.constData());
    }

    // El renglón destacado como mejor coincidencia: el mismo que con la lista filtrada
    // entera, en cada orden, leyendo solo las dos primeras.
    void mejorCoincidenciaConLasDosPrimeras_data() {
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QStringList>("nombres");
        QTest::addColumn<bool>("destaca");
        const QStringList uno{"cable largo zeta rojo", "zeta", "zeta zeta", "otro zetas"};
        const QStringList empate{"zeta rojo", "zeta azul", "cable zeta"};
        QTest::newRow("de siempre") << QStringLiteral("recien_agregados") << uno << true;
        QTest::newRow("nombre") << QStringLiteral("nombre_asc") << uno << true;
        QTest::newRow("precio") << QStringLiteral("precio_desc") << uno << true;
        QTest::newRow("existencia") << QStringLiteral("stock_asc") << uno << true;
        // The first two names both begin with the searched word and neither stands out over the
        // other, so no row is highlighted.
        QTest::newRow("dos iguales al frente") << QStringLiteral("recien_agregados") << empate << false;
    }
    void mejorCoincidenciaConLasDosPrimeras() {
        QFETCH(QString, orden);
        QFETCH(QStringList, nombres);
        QFETCH(bool, destaca);
        Json catalogoJson = Json::array();
        // Ids start at 1 and are not repeated, which lets the final check identify the highlighted
        // row by id. Stock grows with the position, while the price is the same in all rows.
        for (qsizetype i = 0; i < nombres.size(); ++i)
            catalogoJson.push_back(filaJson(i + 1, nombres.at(i).toStdString(), double(i)));
        cargarLocal(catalogoJson);
        c_->orden = orden;
        const QList<ArticuloListaItem> catalogo = c_->catalogoCompleto();
        QList<bool> destacados;
        // The controller is asked about each row before the test itself calls articulosFiltrados,
        // so these answers don't depend on that call.
        for (const ArticuloListaItem& a : catalogo)
            destacados << c_->esMejorCoincidenciaDestacada(a);
        // From here the expected answer is worked out separately: normalise the search, split it
        // into words, expand them, and score the first two rows of the full filtered list.
        BusquedaArticulosService& b = Registro::instancia().buscar<BusquedaArticulosService>();
        const QString q = BusquedaArticulosService::normalizarTexto(c_->busqueda.value());
        const QStringList tokens = BusquedaArticulosService::tokenizarTexto(q);
        const QList<QStringList> grupos = b.expandirTokens(tokens);
        const QList<ArticuloListaItem> lista = c_->articulosFiltrados();
        // The next step reads rows 0 and 1, so there must be at least two.
        QVERIFY(lista.size() > 1);
        const bool sobresale = BusquedaArticulosService::primeroSobresale(
            b.puntajeRelevancia(lista.at(0), q, tokens, grupos), b.puntajeRelevancia(lista.at(1), q, tokens, grupos));
        QCOMPARE(sobresale, destaca);
        // At most one row may be highlighted: the first of the filtered list, and only if it
        // stands out over the second. In the tie case every answer must be false.
        for (qsizetype i = 0; i < catalogo.size(); ++i)
            QCOMPARE(destacados.at(i), sobresale && catalogo.at(i).idArticulo == lista.first().idArticulo);
    }

private:
    // Created in init and released in cleanup, so it is valid only while a test runs.
    std::unique_ptr<ListarArticulosController> c_;
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header; without it the class's meta-object code would be missing at link time.
NUVRA_PRUEBA(PruebaFiltrosChips)
#include "prueba_filtros_chips.moc"
