/*
 * Checks how a scanned code is turned into articles in three settings: a catalogue in memory, a
 * server whose reply the test sets, and the offline cache with the server cut off. The helpers
 * hold one small catalogue in two forms, list items and server JSON, with ids 1 to 5 in common, so
 * the same codes must lead to the same articles in both. The offline tests save the JSON form, cut
 * the route and compare the indexed lookup with a search over the whole cached list. The last test
 * covers the fields prefilled for a new article.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/escaner/codigo_escaneado.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_operaciones_repository.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/resolver_escaneo_articulo.h"
#include "services/api_articulo_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

ArticuloListaItem art(qint64 id, const QString& nombre, const QString& sku = {},
                      const QString& skuProveedor = {}, const QString& barras = {}) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = sku;
    a.skuProveedor = skuProveedor;
    a.codigoBarras = barras;
    return a;
}

// Article 1's barcode equals article 5's SKU except for case, and article 1's SKU is also article
// 4's supplier SKU; the rows on precedence depend on both clashes. The order counts too, since a
// search by name must return 2 before 4.
const QList<ArticuloListaItem>& catalogoEscaneo() {
    static const QList<ArticuloListaItem> c{
        art(1, "Taladro percutor", "TAL-1", "", "cb7501234x"),
        art(2, "Cable HDMI 2m", "ab-12.3", "PROV-9"),
        art(3, "Broca 1/4", "BR-14", "X-77"),
        art(4, "Cable UTP", "UTP-1", "TAL-1"),
        art(5, "Tornillo", "CB7501234X"),
    };
    return c;
}

// The fixed stock of 3 is the base of the stock checks further on: a pending change of +1 on
// article 1 must give 4.
Json delServidor(qint64 id, const char* nombre, const char* sku, const char* proveedor, const char* barras) {
    return Json{{"idArticulo", id}, {"nombre", nombre}, {"sku", sku}, {"skuProveedor", proveedor},
                {"codigoBarras", barras}, {"precioVenta", 10}, {"stock", 3}};
}

// El artículo dado de alta sin red en el catálogo del escaneo: sin id del servidor, con el
// temporal que sale de su id local.
const QString& localIdCreadoSinRed() {
    // Made once per process. The data table and the saved catalogue ask for this id at different
    // moments, and a new uuid on each call would make the expected id differ from the stored one.
    static const QString localId = offline::nuevoUuid();
    return localId;
}
qint64 idCreadoSinRed() {
    return OfflineCacheRepository::idTemporalDesdeLocalId(localIdCreadoSinRed());
}

// El catálogo del escaneo guardado en el equipo como lo deja la descarga, más un código que
// tienen dos artículos, uno dado de baja, uno editado sin red y uno dado de alta sin red.
void guardarCatalogoEscaneo() {
    auto& cache = buscar<OfflineCacheRepository>();
    QList<Json> articulos{delServidor(1, "Taladro percutor", "TAL-1", "", "cb7501234x"),
                          delServidor(2, "Cable HDMI 2m", "ab-12.3", "PROV-9", ""),
                          delServidor(3, "Broca 1/4", "BR-14", "X-77", ""),
                          delServidor(4, "Cable UTP", "UTP-1", "TAL-1", ""),
                          delServidor(5, "Tornillo", "CB7501234X", "", ""),
                          delServidor(6, "Pija corta", "PIJ-1", "", "7500000000017"),
                          delServidor(7, "Pija larga", "PIJ-2", "", "7500000000017"),
                          delServidor(8, "Martillo viejo", "MAR-8", "", "7509999"),
                          delServidor(9, "Lija fina", "LIJ-9", "", "7508888")};
    // The server rows go in first because the next steps work on them: 8 is hidden and 9 is read
    // back to be edited.
    esperar(cache.upsertArticulosServidor(articulos));
    esperar(cache.marcarArticuloOcultoServidor(8));
    // The result is dereferenced without a check, so article 9 must already be stored. Starting
    // from its raw JSON keeps the other fields, such as name and price, while SKU and barcode
    // change.
    Json editado = *esperar(cache.leerArticuloRaw(OfflineCacheRepository::localIdArticuloServidor(9)));
    editado["sku"] = "LIJ-NUEVA";
    editado["codigoBarras"] = "7507777";
    esperar(cache.actualizarArticuloCache(editado, OfflineCacheRepository::localIdArticuloServidor(9), 9));
    // Unlike the edit of 9, no server id is passed, so this article is identified by its local id.
    // Its stock starts at 10.
    esperar(cache.actualizarArticuloCache(
        Json{{"nombre", "Taquete"}, {"sku", "TAQ-1"}, {"codigoBarras", "7506666"}, {"stock", 10}},
        localIdCreadoSinRed()));
    // Existencias con cambios sin subir, de artículos hallados (también del dado de alta sin
    // red, por su id temporal) y de uno que no se busca.
    OpcionesOperacionOffline venta;
    // Each delta is expected on top of the stored stock: 3 + 1 = 4 for article 1, and 10 - 0.5 =
    // 9.5 for the one created offline.
    venta.deltasStock = {DeltaStockLocal{1, 1}, DeltaStockLocal{6, -2}, DeltaStockLocal{3, -1},
                         DeltaStockLocal{idCreadoSinRed(), -0.5}};
    esperar(buscar<OfflineOperacionesRepository>().encolar(QStringLiteral("Devolución"), Json::object(),
                                                           QStringLiteral("venta.devolver"), venta));
}

// Keeps the order of the list, so comparisons made with it check the order of the results and not
// just which articles came back.
QList<qint64> idsDe(const QList<ArticuloListaItem>& lista) {
    QList<qint64> ids;
    for (const auto& a : lista)
        ids << a.idArticulo;
    return ids;
}

} // namespace

// QtTest pairs a test with the slot of the same name ending in _data and runs it once per row,
// with init() before and cleanup() after, so a backend reply has to be set inside the test that
// needs it.
class PruebaResolverEscaneo : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    void init() { montarCon<ApiArticuloService>(); }
    void cleanup() { desmontarBackend(); }

    void enElCatalogoLocal_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("via");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("código de barras en otras mayúsculas gana al SKU igual")
            << "CB7501234X" << int(ViaEscaneo::barras) << QList<qint64>{1};
        // Case and signs do not count: ab-12.3 and AB123 come down to the same letters and digits.
        QTest::newRow("SKU por sus formas compactadas")
            << "AB123" << int(ViaEscaneo::clave) << QList<qint64>{2};
        // TAL-1 is the SKU of 1 and the supplier SKU of 4. The SKU match settles it, so 4 is left
        // out.
        QTest::newRow("el SKU antes que el SKU del proveedor")
            << "tal-1" << int(ViaEscaneo::clave) << QList<qint64>{1};
        QTest::newRow("sin SKU, el del proveedor") << "X-77" << int(ViaEscaneo::clave) << QList<qint64>{3};
        QTest::newRow("QR con su clave") << "Cable|UTP-1" << int(ViaEscaneo::qr) << QList<qint64>{4};
        // No article has the key ZZ-99, so the text before the bar is searched as a name and Broca
        // finds article 3.
        QTest::newRow("QR cuya clave no existe: por su nombre")
            << "Broca|ZZ-99" << int(ViaEscaneo::nombre) << QList<qint64>{3};
        QTest::newRow("nombre, en el orden del catálogo")
            << "cable" << int(ViaEscaneo::nombre) << QList<qint64>{2, 4};
        // The letter x does occur in X-77, yet a code of one character gives no result.
        QTest::newRow("un carácter: nada") << "x" << int(ViaEscaneo::ninguno) << QList<qint64>{};
        QTest::newRow("vacío: nada") << "  \n " << int(ViaEscaneo::ninguno) << QList<qint64>{};
        QTest::newRow("nada coincide") << "martillo" << int(ViaEscaneo::ninguno) << QList<qint64>{};
    }
    void enElCatalogoLocal() {
        QFETCH(QString, codigo);
        QFETCH(int, via);
        QFETCH(QList<qint64>, ids);
        BusquedaArticulosService busqueda;
        const ResultadoEscaneoArticulo r =
            ResolverEscaneoArticulo::resolverEnCatalogo(codigo, catalogoEscaneo(), busqueda);
        QCOMPARE(int(r.via), via);
        QCOMPARE(idsDe(r.articulos), ids);
    }

    // AB123 is article 2 in the catalogue passed in, so the id list tells who decided: 500 gives 2
    // from the device, while a 200 with an empty list must stay empty.
    void elServidorDecide_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("pasaElError");
        QTest::newRow("401 pasa a quien llama") << 401 << QList<qint64>{} << true;
        QTest::newRow("403 también") << 403 << QList<qint64>{} << true;
        QTest::newRow("500 resuelve en el equipo") << 500 << QList<qint64>{2} << false;
        QTest::newRow("vacío del servidor es final") << 200 << QList<qint64>{} << false;
    }
    void elServidorDecide() {
        QFETCH(int, estado);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, pasaElError);
        backend_->responder("GET", "/articulos/resolver-escaneo", estado,
                            estado == 200 ? Json{{"via", "ninguno"}, {"articulos", Json::array()}}
                                          : Json{{"mensaje", "no"}});
        ResolverEscaneoArticulo resolver;
        if (pasaElError) {
            // The error is checked before it is dereferenced. The return keeps these rows away
            // from the comparisons below, which need a result.
            const auto e = fallaCon<ErrorHttp>(resolver.resolver(QStringLiteral("AB123"), catalogoEscaneo()));
            QVERIFY(e);
            QCOMPARE(e->estadoHttp(), estado);
            return;
        }
        const ResultadoEscaneoArticulo r =
            esperar(resolver.resolver(QStringLiteral("AB123"), catalogoEscaneo()));
        QCOMPARE(idsDe(r.articulos), ids);
        // This holds for the 500 row too: the server was asked, with the code as scanned, even
        // though the answer came from the device.
        QCOMPARE(backend_->ultima().parametro("codigoEscaneado"), QStringLiteral("AB123"));
    }

    // Sin servidor, cada código se busca en el índice de la caché; la respuesta es la misma
    // que daba leer el catálogo guardado entero y resolver sobre él, que queda aquí de
    // referencia.
    void sinRedPorIndiceComoConElCatalogoEntero_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("código de barras") << "CB7501234X" << QList<qint64>{1};
        QTest::newRow("SKU compactado") << "AB123" << QList<qint64>{2};
        QTest::newRow("SKU antes que el del proveedor") << "tal-1" << QList<qint64>{1};
        QTest::newRow("SKU del proveedor") << "x-77" << QList<qint64>{3};
        QTest::newRow("SKU de uno de los dos con el mismo código") << "PIJ-2" << QList<qint64>{7};
        QTest::newRow("QR con su clave") << "Cable|UTP-1" << QList<qint64>{4};
        QTest::newRow("un código de dos artículos") << "7500000000017" << QList<qint64>{6, 7};
        QTest::newRow("dado de baja") << "7509999" << QList<qint64>{};
        QTest::newRow("clave del dado de baja") << "MAR-8" << QList<qint64>{};
        QTest::newRow("editado sin red: su código nuevo") << "7507777" << QList<qint64>{9};
        QTest::newRow("editado sin red: su clave nueva") << "lij-nueva" << QList<qint64>{9};
        // The edit replaced 7508888 with 7507777, so an index entry left over from the download
        // would make this row fail.
        QTest::newRow("editado sin red: el código viejo ya no") << "7508888" << QList<qint64>{};
        // The id is worked out while the table is built, before init() runs for a row, so it must
        // not need the backend or an open database.
        QTest::newRow("dado de alta sin red") << "7506666" << QList<qint64>{idCreadoSinRed()};
        QTest::newRow("por nombre") << "cable" << QList<qint64>{2, 4};
        QTest::newRow("nada") << "martillo nuevo" << QList<qint64>{};
    }
    void sinRedPorIndiceComoConElCatalogoEntero() {
        QFETCH(QString, codigo);
        QFETCH(QList<qint64>, ids);
        // The repositories must be registered before the catalogue is saved, since
        // guardarCatalogoEscaneo() looks them up in the registry.
        abrirBaseOffline();
        registrarRepositoriosOffline();
        guardarCatalogoEscaneo();
        backend_->cortar("GET", "/articulos/resolver-escaneo");

        // The reference does without the code lookup: it maps each cached article to a list item
        // and runs the in-memory search over the whole list.
        QList<ArticuloListaItem> entero;
        for (const Json& j : esperar(buscar<OfflineCacheRepository>().listarArticulosCache()))
            entero << ApiArticuloService::mapearArticuloJson(j);
        BusquedaArticulosService busqueda;
        const ResultadoEscaneoArticulo referencia = ResolverEscaneoArticulo::resolverEnCatalogo(codigo, entero, busqueda);

        ResolverEscaneoArticulo resolver;
        // No catalogue is passed, so with the route cut the answer has to come from the cache.
        const ResultadoEscaneoArticulo r = esperar(resolver.resolver(codigo));
        QCOMPARE(idsDe(r.articulos), ids);
        QCOMPARE(idsDe(r.articulos), idsDe(referencia.articulos));
        // Fixed figures are needed here because the reference reads the same cache: if both left
        // out the pending deltas, the comparison between them further down would still pass.
        if (ids == QList<qint64>{1}) QCOMPARE(r.articulos[0].stock, 4.0);
        if (ids == QList<qint64>{idCreadoSinRed()}) QCOMPARE(r.articulos[0].stock, 9.5);
        QCOMPARE(int(r.via), int(referencia.via));
        // The id lists were equal above, so both results have the same length and one index serves
        // both.
        for (qsizetype i = 0; i < r.articulos.size(); ++i) {
            QCOMPARE(r.articulos[i].sku, referencia.articulos[i].sku);
            QCOMPARE(r.articulos[i].codigoBarras, referencia.articulos[i].codigoBarras);
            QCOMPARE(r.articulos[i].stock, referencia.articulos[i].stock);
        }
    }

    // Una base de antes de los códigos: la apertura los llena desde el JSON guardado.
    void laSubidaDeVersionLlenaLosCodigos() {
        abrirBaseOffline();
        registrarRepositoriosOffline();
        guardarCatalogoEscaneo();
        // Recreates the older state: the codes are emptied and the version goes back to 4, while
        // the article JSON stays. OfflineDb then leaves the registry so that opening the base
        // again goes through the upgrade.
        buscar<OfflineDb>().ejecutar(QStringLiteral("DELETE FROM articulo_codigo"));
        buscar<OfflineDb>().ejecutar(QStringLiteral("PRAGMA user_version = 4"));
        Registro::instancia().quitar<OfflineDb>({}, true);
        abrirBaseOffline();
        QCOMPARE(consultar(QStringLiteral("PRAGMA user_version")).toInt(), OfflineDb::versionEsquema);
        backend_->cortar("GET", "/articulos/resolver-escaneo");
        ResolverEscaneoArticulo resolver;
        // 7507777 comes from the offline edit of 9, so finding it shows that the refill reads the
        // edited JSON. AB123 shows that the compacted form of ab-12.3 is filled in as well.
        QCOMPARE(idsDe(esperar(resolver.resolver(QStringLiteral("7507777"))).articulos), QList<qint64>{9});
        QCOMPARE(idsDe(esperar(resolver.resolver(QStringLiteral("AB123"))).articulos), QList<qint64>{2});
    }

    // Sin servidor y sin catálogo guardado en el equipo: la respuesta vacía.
    void sinRedNiCatalogoGuardado() {
        // This test opens no offline base and passes no catalogue, so the resolver must end with
        // an empty result and not with an error.
        backend_->cortar("GET", "/articulos/resolver-escaneo");
        ResolverEscaneoArticulo resolver;
        const ResultadoEscaneoArticulo r = esperar(resolver.resolver(QStringLiteral("7501234567890")));
        QVERIFY(r.sinResultados());
        QCOMPARE(int(r.via), int(ViaEscaneo::ninguno));
    }

    // Expected values are in upper case. In these rows a code without blanks goes to the barcode,
    // one with a blank to the name, and a bar separates name from key. N/A does not count as a
    // key, so that row fills the name alone.
    void prellenadoDelAlta_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QVariantMap>("argumentos");
        QTest::newRow("código de barras") << "abc-123" << QVariantMap{{"codigoBarras", "ABC-123"}};
        QTest::newRow("nombre") << "cable rojo" << QVariantMap{{"nombre", "CABLE ROJO"}};
        QTest::newRow("QR") << "Taladro|tl-9" << QVariantMap{{"sku", "TL-9"}, {"nombre", "TALADRO"}};
        QTest::newRow("QR sin clave útil") << "Taladro|N/A" << QVariantMap{{"nombre", "TALADRO"}};
        QTest::newRow("vacío") << "  " << QVariantMap{};
    }
    void prellenadoDelAlta() {
        QFETCH(QString, codigo);
        QFETCH(QVariantMap, argumentos);
        // The whole map is compared, so an extra field fails the row just as a missing one does.
        QCOMPARE(CodigoEscaneado::prellenadoAlta(codigo).toArguments(), argumentos);
    }
};

NUVRA_PRUEBA(PruebaResolverEscaneo)
#include "prueba_resolver_escaneo.moc"
