/*
 * Writes articles and clients into the local cache as a download or an offline edit would, then
 * reads them back through the repository and with direct SQL. A row is tied to the server by its
 * local id, its server id and the id map, while stock and balance changes still waiting in the
 * queue are added when reading and not stored in the row. The tests check that downloads respect
 * unsent local edits, that the active company limits what is seen, and that batch writes and
 * converted reads match their simple equivalents. The company comes from a member that tests
 * change halfway through.
 */
#include "apoyo/prueba.h"
#include "apoyo_offline.h"
#include "core/offline/codigos_articulo_cache.h"
#include "core/offline/errores_offline.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Sends only six fields, which lets the tests see what the cache fills in by itself. The SKU
// derived from the id gives each article its own code, and the purchase price is not zero so that
// clearing it can be noticed.
Json articulo(qint64 id, const char* nombre, double stock = 1) {
    return Json{{"idArticulo", id}, {"nombre", nombre},    {"sku", "SKU-" + std::to_string(id)},
                {"stock", stock},   {"precioCompra", 7.5}, {"precioVenta", 10}};
}

// The debt is the balance as the server knows it; movements not yet sent are added separately with
// saldo.
Json cliente(qint64 id, const char* nombre, double deuda = 0, const char* alias = "") {
    return Json{
        {"idCliente", id}, {"nombreCliente", nombre}, {"aliasCliente", alias}, {"deudaCliente", deuda}};
}

// Sorts the result, so comparing with it says which rows came back but not in what order. Tests
// that care about order have to check positions as well. The key must be present and numeric in
// each element.
QList<qint64> ids(const QList<Json>& lista, const char* clave) {
    QList<qint64> r;
    for (const auto& e : lista)
        r << e[clave].get<qint64>();
    std::sort(r.begin(), r.end());
    return r;
}

// "3:A,1:B" → los artículos 3 "A" y 1 "B", en ese orden.
QList<Json> articulosDe(const QString& lista) {
    // An empty text gives an empty list, because empty parts are skipped. The text from qPrintable
    // lasts only until the end of its statement, which is enough because articulo copies it into
    // the Json before returning.
    QList<Json> r;
    for (const QString& e : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList partes = e.split(QLatin1Char(':'));
        r << articulo(partes[0].toLongLong(), qPrintable(partes[1]));
    }
    return r;
}

// Las filas de la caché en el orden de la tabla: localId|serverId|dirty|pendingDelete|nombre.
QString filasCache() {
    // The rowid shows the order of writing, so a row that was replaced moves to the end. In SQL,
    // joining with NULL gives NULL and group_concat skips it, so a row without serverId or nombre
    // would vanish from this text; the tests that use it have both.
    return consultar("SELECT group_concat(f, ';') FROM (SELECT localId || '|' || serverId || '|' || dirty || '|' || "
                     "pendingDelete || '|' || json_extract(json, '$.nombre') AS f FROM articulo_cache ORDER BY rowid)")
        .toString();
}

// Sorted by its own text and not by rowid, so two ways of filling the table compare equal when
// they leave the same codes, whatever the order of insertion.
QString codigosCache() {
    return consultar("SELECT group_concat(c, ';') FROM (SELECT campo || ':' || codigo || ':' || localId AS c "
                     "FROM articulo_codigo ORDER BY 1)")
        .toString();
}

} // namespace

class PruebaOfflineCache : public QObject {
    Q_OBJECT

    qint64 empresa_ = 1;

    OfflineCacheRepository& cache() { return buscar<OfflineCacheRepository>(); }
    // Queues an operation whose only effect is a change of balance. The client's row is not
    // touched; the amount shows up when the list is read, and it belongs to the company active at
    // the time of the call.
    void saldo(qint64 idCliente, double delta) {
        OpcionesOperacionOffline o;
        o.deltasSaldo = {{QStringLiteral("cliente"), idCliente, delta}};
        esperar(buscar<OfflineOperacionesRepository>().encolar("Abono", Json::object(), "venta.abono", o));
    }

private Q_SLOTS:
    // The lambda reads empresa_ each time it is asked, so a test changes company just by assigning
    // the member. It is reset to 1 because the same object runs all the tests and an earlier one
    // may have left it at 0 or 2. The repositories are registered once the database is open.
    void init() {
        reiniciarEntorno();
        reiniciarContextoOffline();
        empresa_ = 1;
        ContextoOffline::ponerConsultaEmpresa([this] { return empresa_; });
        abrirBaseOffline();
        registrarRepositoriosOffline();
    }

    // The temporary id is the negative of seven hex digits taken from the local id. "abc" is
    // padded on the right to abc0000, which is 180092928. Zero would not be negative, so seven
    // zeros give -1, and so does a text that is not hexadecimal.
    void idTemporal_data() {
        QTest::addColumn<QString>("localId");
        QTest::addColumn<qint64>("id");
        QTest::newRow("corto, se rellena") << "abc" << qint64(-180092928);
        QTest::newRow("ceros") << "0000000" << qint64(-1);
        QTest::newRow("no hexadecimal") << "zz-zzzzz-9" << qint64(-1);
        // A v7 UUID begins with a timestamp, so two made close together share their first digits;
        // the end is the part that varies. Here 1b2c3d4 gives -28492756.
        QTest::newRow("v7 toma el final") << "0190f5a2-3c4d-7e8f-9a0b-1c2da1b2c3d4" << -qint64(0x1b2c3d4);
        // The 4 that opens the third group marks a v4, whose first digits are already random.
        // Capitals and lower case are read alike: A1B2C3D gives -169552957.
        QTest::newRow("v4 toma el principio") << "A1B2C3D4-3c4d-4e8f-9a0b-1c2d00000000" << -qint64(0xa1b2c3d);
        QTest::newRow("servidor") << "srv-art-15" << qint64(-1);
    }
    void idTemporal() {
        QFETCH(QString, localId);
        QFETCH(qint64, id);
        QCOMPARE(OfflineCacheRepository::idTemporalDesdeLocalId(localId), id);
    }

    // A downloaded article gets a local id built from its server id, is not dirty and belongs to
    // the active company. It is also entered in the id map, which is how the lookup by 5 finds
    // "srv-art-5".
    void descargaGuardaConIdLocalDelServidor() {
        esperar(cache().upsertArticulosServidor({articulo(5, "Martillo", 3)}));
        QCOMPARE(
            consultar(
                "SELECT localId || '|' || serverId || '|' || dirty || '|' || idEmpresa FROM articulo_cache")
                .toString(),
            QStringLiteral("srv-art-5|5|0|1"));
        QCOMPARE(esperar(cache().localIdArticuloPorServerOTemp(5)), std::optional<QString>("srv-art-5"));
        const Json guardado = *esperar(cache().leerArticuloRaw("srv-art-5"));
        // The order of the keys matters here: the id has to stay first in the stored JSON.
        QCOMPARE(guardado.begin().key(), std::string("idArticulo"));
        QCOMPARE(guardado["stock"], Json(3));
        // Six fields were sent and 28 are stored: the rest are filled with defaults such as "H87"
        // or "PIEZA" when writing, so a reader can count on the keys being there even if the
        // server left them out.
        QCOMPARE(guardado.size(), 28u);

        const auto lista = esperar(cache().listarArticulosCache());
        QCOMPARE(lista.size(), 1);
        const Json& a = lista.first();
        QCOMPARE(a["idArticulo"], Json(5));
        QCOMPARE(a["claveUnidad"], Json("H87"));
        QCOMPARE(a["objetoImp"], Json("02"));
        QCOMPARE(a["unidadMedida"], Json("PIEZA"));
        QCOMPARE(a["categoria"], Json("General"));
        QCOMPARE(a["descripcion"], Json(nullptr));
        QCOMPARE(a["controlaSerie"], Json(false));
        QCOMPARE(a["etiquetas"], Json::array());
    }

    // Without a server id the article is listed under a negative id derived from its UUID. Loose
    // values are normalised on the way: "TRUE" and 1 both become true, and "1,5" becomes 15
    // because the comma is dropped and not read as a decimal point.
    void articuloCreadoEnElEquipoConservaSuUuid() {
        const QString uuid = QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-1c2da1b2c3d4");
        esperar(cache().actualizarArticuloCache(
            Json{{"nombre", "Nuevo"}, {"permiteDecimales", "TRUE"}, {"esServicio", 1}, {"stock", "1,5"}},
            uuid));
        const qint64 temporal = OfflineCacheRepository::idTemporalDesdeLocalId(uuid);
        auto lista = esperar(cache().listarArticulosCache());
        QCOMPARE(lista.first()["idArticulo"], Json(temporal));
        QCOMPARE(lista.first()["permiteDecimales"], Json(true));
        QCOMPARE(lista.first()["esServicio"], Json(true));
        QCOMPARE(lista.first()["stock"], Json(15.0));
        QCOMPARE(esperar(cache().localIdArticuloPorServerOTemp(temporal)), std::optional<QString>(uuid));

        // Subido: recibe su id y la siguiente descarga actualiza esa misma fila.
        esperar(cache().marcarArticuloServerId(uuid, 40));
        // Nothing is waiting in the outbox for this article, so receiving its id also clears the
        // mark. The next test shows the opposite case.
        QCOMPARE(consultar("SELECT dirty FROM articulo_cache WHERE localId = ?", {uuid}).toInt(), 0);
        // Id 40 is already mapped to the UUID, so the download updates that row. Writing under
        // "srv-art-40" would show the article twice.
        esperar(cache().upsertArticulosServidor({articulo(40, "Nuevo del servidor")}));
        QCOMPARE(consultar("SELECT COUNT(*) FROM articulo_cache").toInt(), 1);
        QCOMPARE(esperar(cache().listarArticulosCache()).first()["nombre"], Json("Nuevo del servidor"));
    }

    // Here an update is still queued when the server id arrives, so the row has to stay dirty.
    // Clearing the mark would let the next download replace "Editado" before it was ever sent.
    void filaConCambiosLocalesNoSePisa() {
        const QString uuid = QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-000000000001");
        esperar(cache().actualizarArticuloCache(Json{{"nombre", "Editado"}}, uuid, 8));
        esperar(buscar<OutboxRepository>().guardarIdMap("articulo", uuid, 8));
        esperar(buscar<OutboxRepository>().encolar("articulo", uuid, "actualizar", Json::object()));
        esperar(cache().marcarArticuloServerId(uuid, 8));
        QCOMPARE(consultar("SELECT dirty FROM articulo_cache WHERE localId = ?", {uuid}).toInt(), 1);

        // Protection goes row by row: 8 keeps its local name, while 9, in the same page, is
        // written and mapped as usual.
        esperar(cache().upsertArticulosServidor({articulo(8, "Del servidor"), articulo(9, "Otro")}));
        QCOMPARE(esperar(cache().leerArticuloRaw(uuid)).value()["nombre"], Json("Editado"));
        QCOMPARE(esperar(buscar<OutboxRepository>().resolverLocalId("articulo", 9)),
                 std::optional<QString>("srv-art-9"));
        // Ocultar desde el servidor tampoco la toca.
        esperar(cache().marcarArticuloOcultoServidor(8));
        QCOMPARE(esperar(cache().listarArticulosCache()).size(), 2);
    }

    // Una página del servidor deja la caché, el mapa de ids y los códigos como si cada
    // artículo se escribiera uno tras otro: un id repetido queda una vez, con lo último y en
    // su lugar; un cambio local sin subir no se pisa; un id ya ligado a un UUID local
    // actualiza esa fila; las bajas de la página se marcan.
    void paginaComoArticuloTrasArticulo_data() {
        // "antes" names the state prepared before the page, "pagina" is what the server sends,
        // "ocultos" the ids it removes, and "filas" the table expected afterwards in writing
        // order.
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QList<qint64>>("ocultos");
        QTest::addColumn<QString>("filas");
        const QString u1 = QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-000000000001");
        const QString u2 = QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-000000000002");
        QTest::newRow("nuevos, en el orden de la página")
            << "" << "3:A,1:B,2:C" << QList<qint64>{} << "srv-art-3|3|0|0|A;srv-art-1|1|0|0|B;srv-art-2|2|0|0|C";
        QTest::newRow("repetido: gana el último, en su lugar")
            << "" << "1:A,2:B,1:C" << QList<qint64>{} << "srv-art-2|2|0|0|B;srv-art-1|1|0|0|C";
        // Id 8 comes both as an update and as a removal, and the unsent edit survives the two: it
        // stays dirty, not marked for deletion, and with its own name.
        QTest::newRow("cambio local sin subir") << "cambioLocal" << "8:X,9:Y" << QList<qint64>{8}
                                                << u1 + "|8|1|0|Editado;srv-art-9|9|0|0|Y";
        QTest::newRow("ligado a un UUID local") << "ligado" << "40:Z" << QList<qint64>{} << u2 + "|40|0|0|Z";
        // The edited row has no entry in the id map, so the page has to recognise it some other
        // way, leave it alone and still add the missing entry, which the check on id_map verifies.
        QTest::newRow("cambio local sin mapa") << "sinMapa" << "7:S,6:T" << QList<qint64>{}
                                               << "srv-art-7|7|1|0|Mío;srv-art-6|6|0|0|T";
        // Starts with 1 and 2 stored. Article 2 keeps its place and is only marked, 3 is new, and
        // 1 is rewritten and so moves behind it: the order ends as 2, 3, 1.
        QTest::newRow("baja y alta en la misma página")
            << "previos" << "3:C,1:A2" << QList<qint64>{2}
            << "srv-art-2|2|0|1|B;srv-art-3|3|0|0|C;srv-art-1|1|0|0|A2";
    }
    void paginaComoArticuloTrasArticulo() {
        QFETCH(QString, antes);
        QFETCH(QString, pagina);
        QFETCH(QList<qint64>, ocultos);
        QFETCH(QString, filas);
        // An empty "antes" matches no branch, so those cases start from an empty cache.
        if (antes == u"cambioLocal") {
            const QString u1 = QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-000000000001");
            esperar(cache().actualizarArticuloCache(Json{{"nombre", "Editado"}}, u1, 8));
            esperar(buscar<OutboxRepository>().guardarIdMap("articulo", u1, 8));
            esperar(cache().marcarArticuloDirty(u1));
        } else if (antes == u"ligado") {
            const QString u2 = QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-000000000002");
            esperar(cache().actualizarArticuloCache(Json{{"nombre", "Nuevo"}}, u2));
            esperar(cache().marcarArticuloServerId(u2, 40));
        } else if (antes == u"sinMapa") {
            esperar(cache().actualizarArticuloCache(Json{{"nombre", "Mío"}}, QStringLiteral("srv-art-7"), 7));
            esperar(cache().marcarArticuloDirty(QStringLiteral("srv-art-7")));
            // Makes sure the case is the intended one: if the preparation had created a map entry,
            // this would be the same as the mapped case and prove nothing new.
            QCOMPARE(consultar("SELECT COUNT(*) FROM id_map").toInt(), 0);
        } else if (antes == u"previos") {
            esperar(cache().upsertArticulosServidor(articulosDe(QStringLiteral("1:A,2:B"))));
        }
        esperar(cache().upsertArticulosServidor(articulosDe(pagina), std::nullopt, ocultos));
        QCOMPARE(filasCache(), filas);
        // Cada fila de la caché tiene su id en el mapa, y solo uno.
        QCOMPARE(consultar("SELECT COUNT(*) FROM articulo_cache c WHERE (SELECT COUNT(*) FROM id_map m WHERE "
                           "m.entityType = 'articulo' AND m.localId = c.localId AND m.serverId = c.serverId) <> 1")
                     .toInt(),
                 0);
        // Los códigos, los mismos que da escribir cada fila por separado.
        const QString codigos = codigosCache();
        // Checks that there are codes to compare, since two empty texts would also be equal. It
        // also shows that "SKU-" is stored in lower case, under field 2.
        QVERIFY(codigos.contains(QStringLiteral("2:sku-")));
        // Rebuilds the codes of the whole table from the rows and compares the result with what
        // the batch left, so the incremental path and the full one have to agree.
        codigos_articulo::llenarTodos(buscar<OfflineDb>());
        QCOMPARE(codigosCache(), codigos);
    }

    // Un lote mayor que un tramo (la lista entera de una descarga sin cursor) se escribe
    // completo, en su orden.
    void loteDeVariosTramos() {
        // 2501 items with one id repeated must give 2500 rows. The repeat is at the very end, far
        // from the first appearance of 10, so duplicates have to be resolved over the whole batch
        // and not only within one chunk.
        QList<Json> lote;
        for (int i = 1; i <= 2'500; ++i)
            lote << articulo(i, "Pieza");
        lote << articulo(10, "Repetida");
        esperar(cache().upsertArticulosServidor(lote));
        QCOMPARE(consultar("SELECT COUNT(*) FROM articulo_cache").toInt(), 2'500);
        QCOMPARE(consultar("SELECT group_concat(serverId) FROM (SELECT serverId FROM articulo_cache "
                           "ORDER BY rowid LIMIT 3)")
                     .toString(),
                 QStringLiteral("1,2,3"));
        QCOMPARE(consultar("SELECT json_extract(json, '$.nombre') FROM articulo_cache WHERE serverId = 10").toString(),
                 QStringLiteral("Repetida"));
        // One SKU code for each article: the repeated one must not leave its earlier code behind.
        QCOMPARE(consultar("SELECT COUNT(*) FROM articulo_codigo WHERE campo = 2").toInt(), 2'500);
    }

    // Hiding only marks the row, so the list leaves it out while the count, which goes over what
    // is stored, still gives 2. Another download of the same article brings it back to the list.
    void ocultoNoSeListaPeroSeCuenta() {
        esperar(cache().upsertArticulosServidor({articulo(1, "A"), articulo(2, "B")}));
        esperar(cache().marcarArticuloOcultoServidor(2));
        QCOMPARE(ids(esperar(cache().listarArticulosCache()), "idArticulo"), QList<qint64>({1}));
        QCOMPARE(esperar(cache().contarArticulosCache()), 2);
        esperar(cache().upsertArticulosServidor({articulo(2, "B")}));
        QCOMPARE(ids(esperar(cache().listarArticulosCache()), "idArticulo"), QList<qint64>({1, 2}));
    }

    // Company 0 stands for none active. For articles that removes the filter, and the three from
    // both companies appear; for clients it gives an empty list and a count of zero.
    void sinEmpresaSeVenTodasLasEmpresas() {
        esperar(cache().upsertArticulosServidor({articulo(1, "A")}));
        empresa_ = 2;
        esperar(cache().upsertArticulosServidor({articulo(2, "B"), articulo(3, "C")}));
        QCOMPARE(ids(esperar(cache().listarArticulosCache()), "idArticulo"), QList<qint64>({2, 3}));
        empresa_ = 0;
        QCOMPARE(ids(esperar(cache().listarArticulosCache()), "idArticulo"), QList<qint64>({1, 2, 3}));
        QCOMPARE(esperar(cache().contarArticulosCache()), 3);
        // Los clientes, en cambio, piden empresa.
        QVERIFY(esperar(cache().listarClientesCache()).isEmpty());
        QCOMPARE(esperar(cache().contarClientesCache()), 0);
    }

    // The multiples of 3 up to 30 are the ten "Tornillo largo". The other two articles match
    // through something else: one through its barcode, the other through a name that begins with
    // Ñ.
    void paginaFiltrada() {
        QList<Json> lote;
        for (int i = 1; i <= 30; ++i)
            lote << articulo(i, i % 3 == 0 ? "Tornillo largo" : "Clavo");
        lote << Json{{"idArticulo", 100}, {"nombre", "Pieza"}, {"codigoBarras", "750TORN"}};
        lote << Json{{"idArticulo", 101}, {"nombre", "Ñandú de peluche"}};
        esperar(cache().upsertArticulosServidor(lote));
        // The text is trimmed and compared without regard to case. Of 3, 6, 9, 12, 15 and so on,
        // the first two are skipped and three are taken: 9, 12 and 15.
        const auto pagina = esperar(cache().listarArticulosCache({QStringLiteral(" TORNILLO "), 2, 3}));
        QCOMPARE(ids(pagina, "idArticulo"), QList<qint64>({9, 12, 15}));
        // Ten by name plus the one whose barcode is "750TORN".
        QCOMPARE(esperar(cache().listarArticulosCache({QStringLiteral("torn")})).size(), 11);
        // SQLite's own lower() changes only ASCII letters, so a search relying on it alone would
        // not match this Ñ.
        QCOMPARE(esperar(cache().listarArticulosCache({QStringLiteral("ñandú")})).size(), 1);
        // Los nombres de las claves del JSON guardado no cuentan como texto buscado.
        QCOMPARE(esperar(cache().listarArticulosCache({QStringLiteral("sku-30")})).size(), 1);
        // The key "idArticulo" is in each stored JSON; a search over the raw text would return the
        // whole catalogue.
        QCOMPARE(esperar(cache().listarArticulosCache({QStringLiteral("idArticulo")})).size(), 0);
    }

    // Un catálogo de miles se lee por tramos repartidos entre hilos: el orden, la página con
    // texto que cruza de un tramo al siguiente y lo pendiente de existencias quedan igual.
    void catalogoDeVariosTramos() {
        QList<Json> lote;
        for (int i = 1; i <= 9000; ++i)
            lote << articulo(i, i % 1000 == 0 ? "Tornillo largo" : "Clavo");
        esperar(cache().upsertArticulosServidor(lote));
        OpcionesOperacionOffline o;
        // Every article starts with stock 1, so 5000 must read -1 and 8999 must read 2. A negative
        // stock is shown as it is and not raised to zero.
        o.deltasStock = {{5000, -2}, {8999, 1}};
        esperar(buscar<OfflineOperacionesRepository>().encolar("Venta", Json::object(), "venta.crear", o));

        const QList<Json> todo = esperar(cache().listarArticulosCache());
        QCOMPARE(todo.size(), 9000);
        QList<qint64> esperados;
        for (qint64 i = 1; i <= 9000; ++i)
            esperados << i;
        QCOMPARE(ids(todo, "idArticulo"), esperados);
        // ids sorts its result and cannot prove the order, so these positions do: index 4998 is
        // article 4999, with no pending change, next to 5000, which has one.
        QCOMPARE(todo[4998]["stock"].get<double>(), 1.0);
        QCOMPARE(todo[4999]["stock"].get<double>(), -1.0);
        QCOMPARE(todo[8998]["stock"].get<double>(), 2.0);
        // The matches are 1000, 2000 and so on up to 9000. Skipping and taking have to count
        // matches over the whole catalogue; counting them separately in each chunk would give
        // other rows.
        QCOMPARE(ids(esperar(cache().listarArticulosCache({QStringLiteral("tornillo"), 3, 4})), "idArticulo"),
                 QList<qint64>({4000, 5000, 6000, 7000}));
        QCOMPARE(esperar(cache().listarArticulosGuardados({QStringLiteral("tornillo")})).size(), 9);
    }

    // Las lecturas que llegan ya convertidas (la lista de artículos, la precarga de
    // imágenes) dan las mismas filas, en el mismo orden, que la lectura en JSON.
    void lecturasConvertidasDanLasMismasFilas_data() {
        QTest::addColumn<QString>("q");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("limite");
        // A limit of 0 means no limit, not an empty page.
        QTest::newRow("todo") << QString() << 0 << 0;
        QTest::newRow("página sin texto") << QString() << 3 << 4;
        // The odd articles match, so skipping 1 and taking 2 gives 3 and 5: one with an image and
        // the other with a pending stock change.
        QTest::newRow("búsqueda con página") << QStringLiteral("tornillo") << 1 << 2;
    }
    // The JSON reading serves as reference and each converted item is compared with fromJson of
    // the same position. That way a filter, a pending delta or an order applied in only one of the
    // two paths shows up.
    void lecturasConvertidasDanLasMismasFilas() {
        QFETCH(QString, q);
        QFETCH(int, desde);
        QFETCH(int, limite);
        QList<Json> lote;
        for (int i = 1; i <= 12; ++i) {
            Json a = articulo(i, i % 2 ? "Tornillo" : "Clavo", i);
            if (i % 3 == 0) a["imagenUrl"] = "https://img.example/" + std::to_string(i) + ".png";
            lote << a;
        }
        esperar(cache().upsertArticulosServidor(lote, std::nullopt, {4}));
        OpcionesOperacionOffline o;
        // Article 5 goes from 5 to 2.5, a fraction that would be lost if the converted reading
        // treated stock as an integer.
        o.deltasStock = {{5, -2.5}};
        esperar(buscar<OfflineOperacionesRepository>().encolar("Venta", Json::object(), "venta.crear", o));

        const FiltroArticulosCache filtro{q, desde, limite};
        const QList<Json> referencia = esperar(cache().listarArticulosCache(filtro));
        // With no rows the loop below would compare nothing and pass.
        QVERIFY(!referencia.isEmpty());
        const QList<ArticuloListaItem> items = esperar(cache().listarArticulosGuardados(filtro));
        QCOMPARE(items.size(), referencia.size());
        for (int i = 0; i < items.size(); ++i) {
            const ArticuloListaItem esperado = ArticuloListaItem::fromJson(referencia[i]);
            QCOMPARE(items[i].idArticulo, esperado.idArticulo);
            QCOMPARE(items[i].nombre, esperado.nombre);
            QCOMPARE(items[i].sku, esperado.sku);
            QCOMPARE(items[i].stock, esperado.stock);
            QCOMPARE(items[i].imagenUrl, esperado.imagenUrl);
        }
        // The image reading takes no filter, so it can be compared only with the complete list. An
        // article without an image contributes an empty text, which keeps both lists aligned
        // position by position.
        if (q.isEmpty() && limite == 0) {
            QStringList urls;
            for (const Json& a : referencia)
                urls << (a["imagenUrl"].is_string()
                             ? QString::fromStdString(a["imagenUrl"].get<std::string>())
                             : QString());
            QCOMPARE(esperar(cache().listarImagenesArticulosCache()), urls);
            QVERIFY(urls.contains(QStringLiteral("https://img.example/6.png")));
        }
    }

    // Rows saved without a company are repaired by the first listing. "u-a" takes company 7 from
    // its queued operation; "u-b" has nothing to deduce it from and stays NULL. The article cursor
    // is dropped, the client cursor is kept, and a saved state records that the repair is done.
    void reparacionDeEmpresaUnaVez() {
        esperar(cache().guardarEstado("cursor.articulos.e1", "c|1"));
        esperar(cache().guardarEstado("cursor.clientes.e1", "c|1"));
        auto& db = buscar<OfflineDb>();
        db.ejecutar(QStringLiteral(
            "INSERT INTO articulo_cache (localId, json, updatedAt) VALUES ('u-a', '{}', 'x')"));
        db.ejecutar(QStringLiteral(
            "INSERT INTO articulo_cache (localId, json, updatedAt) VALUES ('u-b', '{}', 'x')"));
        OpcionesEncolar deLaEmpresa7;
        deLaEmpresa7.idEmpresa = 7;
        esperar(buscar<OutboxRepository>().encolar("articulo", "u-a", "crear", Json::object(), deLaEmpresa7));
        esperar(cache().listarArticulosCache());
        QCOMPARE(consultar("SELECT idEmpresa FROM articulo_cache WHERE localId = 'u-a'").toInt(), 7);
        QVERIFY(consultar("SELECT idEmpresa FROM articulo_cache WHERE localId = 'u-b'").isNull());
        QVERIFY(!esperar(cache().leerEstado("cursor.articulos.e1")));
        QCOMPARE(esperar(cache().leerEstado("cursor.clientes.e1")), std::optional<QString>("c|1"));
        QCOMPARE(esperar(cache().leerEstado("reparacion.articulos.empresa")), std::optional<QString>("1"));
        // Unlike the repair, this reset also removes the client cursor.
        esperar(cache().reiniciarCursoresPull());
        QVERIFY(!esperar(cache().leerEstado("cursor.clientes.e1")));
    }

    // Company 2 is active when the prices are cleared, yet the article of company 1 must change as
    // well. Switching to 0 afterwards is what lets a single listing see both.
    void precioDeCompraEnCeroEnTodasLasEmpresas() {
        esperar(cache().upsertArticulosServidor({articulo(1, "A")}));
        empresa_ = 2;
        esperar(cache().upsertArticulosServidor({articulo(2, "B")}));
        esperar(cache().anularPrecioCompraEnCache());
        empresa_ = 0;
        for (const auto& a : esperar(cache().listarArticulosCache()))
            QCOMPARE(a["precioCompra"].get<double>(), 0.0);
    }

    // Clients with id 0 or a negative one are discarded on download. For 17 the debt is 1200.5 -
    // 200 - 0.25 = 1000.25; the 1000 queued under company 2 must not be taken off in company 1.
    void clientesConSaldosPendientesYBusqueda() {
        esperar(
            cache().upsertClientesServidor({cliente(17, "Ana", 1200.5), cliente(3, "Luis", 10, "EL CHATO"),
                                            cliente(0, "Sin id"), cliente(-4, "Mal")}));
        saldo(17, -200);
        saldo(17, -0.25);
        empresa_ = 2;
        saldo(17, -1000);
        empresa_ = 1;
        const auto lista = esperar(cache().listarClientesCache());
        QCOMPARE(ids(lista, "idCliente"), QList<qint64>({3, 17}));
        for (const auto& c : lista) {
            if (c["idCliente"] == 17) QCOMPARE(c["deudaCliente"].get<double>(), 1000.25);
        }
        // The search also looks at the id: " 7 " is trimmed and found inside 17. The next two
        // match by alias and by name, in either case.
        QCOMPARE(ids(esperar(cache().listarClientesCache(QStringLiteral(" 7 "))), "idCliente"),
                 QList<qint64>({17}));
        QCOMPARE(ids(esperar(cache().listarClientesCache(QStringLiteral("chato"))), "idCliente"),
                 QList<qint64>({3}));
        QCOMPARE(ids(esperar(cache().listarClientesCache(QStringLiteral("ANA"))), "idCliente"),
                 QList<qint64>({17}));
    }

    // The same server id may exist in two companies, so the company is part of the local id;
    // without it the second download would overwrite the first client. Counting and hiding also
    // act on the active company alone.
    void clientesSonPorEmpresa() {
        empresa_ = 3;
        esperar(cache().upsertClientesServidor({cliente(42, "Ana")}));
        empresa_ = 5;
        esperar(cache().upsertClientesServidor({cliente(42, "Ana en otra")}));
        QCOMPARE(consultar(
                     "SELECT group_concat(localId) FROM (SELECT localId FROM cliente_cache ORDER BY localId)")
                     .toString(),
                 QStringLiteral("srv-cli-e3-42,srv-cli-e5-42"));
        QCOMPARE(esperar(cache().contarClientesCache()), 1);
        esperar(cache().eliminarClienteOcultoServidor(42));
        QCOMPARE(esperar(cache().contarClientesCache()), 0);
        empresa_ = 3;
        QCOMPARE(esperar(cache().contarClientesCache()), 1);

        buscar<OfflineDb>().ejecutar(QStringLiteral(
            "INSERT INTO cliente_cache (localId, json, updatedAt) VALUES ('viejo', '{}', 'x')"));
        // Removes the row that has no company and nothing else. The one left is client 42 of
        // company 3, as the one of company 5 had already been deleted from the table and not
        // merely marked.
        esperar(cache().limpiarClientesSinEmpresa());
        QCOMPARE(consultar("SELECT COUNT(*) FROM cliente_cache").toInt(), 1);
    }

    // Follows a client made without a network from its creation to its upload. Saving writes the
    // cached row and a "crear" row in outbox under the same local id, and the temporary id goes in
    // the payload too, so other operations can refer to the client meanwhile.
    void clienteCreadoSinRed() {
        const QString localId = esperar(cache().guardarClienteOffline(
            Json{{"nombreCliente", "Nueva"}, {"deudaCliente", 0}, {"lastUpdate", "2026-01-01T00:00:00"}}));
        const qint64 temporal = OfflineCacheRepository::idTemporalDesdeLocalId(localId);
        QVERIFY(temporal < 0);
        const auto lista = esperar(cache().listarClientesCache());
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista.first()["idCliente"], Json(temporal));
        QVERIFY(!lista.first().contains("lastUpdate"));
        QCOMPARE(esperar(cache().localIdClientePorServerOTemp(temporal)), std::optional<QString>(localId));
        QCOMPARE(consultar("SELECT entityType || '/' || op || '|' || localId || '|' || idEmpresa FROM outbox")
                     .toString(),
                 QStringLiteral("cliente/crear|%1|1").arg(localId));
        QCOMPARE(json::parsear(consultar("SELECT payloadJson FROM outbox").toString())->at("idCliente"),
                 Json(temporal));

        // Una venta a crédito hecha al cliente nuevo suma a su deuda por su id temporal.
        saldo(temporal, 80);
        QCOMPARE(esperar(cache().listarClientesCache()).first()["deudaCliente"].get<double>(), 80.0);

        // Subido mientras su alta sigue pendiente: queda marcado hasta que la fila termine.
        esperar(cache().marcarClienteServerId(localId, 900));
        QCOMPARE(consultar("SELECT serverId || '|' || dirty FROM cliente_cache").toString(),
                 QStringLiteral("900|1"));
        QCOMPARE(esperar(cache().localIdClientePorServerOTemp(900)), std::optional<QString>(localId));
        QCOMPARE(esperar(cache().listarClientesCache()).first()["idCliente"], Json(900));

        // La descarga lo guarda aparte, bajo su propio id local de servidor.
        esperar(cache().upsertClientesServidor({cliente(900, "Nueva del servidor")}));
        QCOMPARE(consultar("SELECT COUNT(*) FROM cliente_cache WHERE serverId = 900").toInt(), 2);
        // With no active company there is no owner to assign, so saving must throw and not create
        // a row that no listing would show. QFAIL covers the case in which nothing is thrown.
        empresa_ = 0;
        try {
            esperar(cache().guardarClienteOffline(Json::object()));
            QFAIL("sin empresa no se crea");
        } catch (const ErrorEstadoOffline& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("Sin empresa activa para cliente offline"));
        }
    }
};

NUVRA_PRUEBA(PruebaOfflineCache)
#include "prueba_offline_cache.moc"
