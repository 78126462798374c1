/*
 * Exercises creating and editing articles without a network, against a local database and with no
 * sync engine registered, so queued rows stay as the repository left them. Each test hands form
 * data to OfflineArticuloRepository and then reads back what it wrote: the outbox, through
 * filas(), and the article cache. init() rebuilds the environment and the services before each
 * test, so row counts and queue positions start from zero. tornillo() and articuloDelServidor()
 * hold the same values, so a test changes one of them and sees exactly what that difference
 * queues.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/registro_tipos_sync.h"
#include "core/offline/sync_engine.h"
#include "marco/registro.h"

#include <QFile>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaOfflineArticulo : public QObject {
    Q_OBJECT

    OfflineArticuloRepository& repo() { return buscar<OfflineArticuloRepository>(); }
    QList<OutboxItem> filas() { return esperar(buscar<OutboxRepository>().listarPendientes()); }

    // The content is three bytes of text, not a picture, so these tests depend on the path and the
    // extension alone. The QFile destructor closes and flushes the file on return, before the
    // repository gets the path.
    QString imagen(const QString& nombre) {
        const QString ruta = carpetaArchivos() + QLatin1Char('/') + nombre;
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write("img");
        return ruta;
    }
    // Matches the row that articuloDelServidor() stores. Saving it unchanged over article 57
    // therefore counts as no edit, and a new field here with a different value there would break
    // edicionSinCambiosNoEncola().
    DatosArticuloOffline tornillo() {
        DatosArticuloOffline d;
        d.nombre = QStringLiteral("Tornillo");
        d.sku = QStringLiteral("T-1");
        d.claveUnidad = QStringLiteral("H87");
        d.objetoImp = QStringLiteral("02");
        d.precioVenta = 12;
        d.precioCompra = 7;
        d.stock = 10;
        d.urlWeb = QString();
        return d;
    }
    // El artículo 57 tal como lo dejó la descarga del catálogo.
    void articuloDelServidor() {
        Json a = Json::object();
        a["idArticulo"] = 57;
        a["nombre"] = "Tornillo";
        a["descripcion"] = "";
        a["notasInternas"] = "";
        a["urlWeb"] = "";
        a["sku"] = "T-1";
        a["skuProveedor"] = "";
        a["codigoBarras"] = "";
        a["claveProdServ"] = "";
        a["claveUnidad"] = "H87";
        a["objetoImp"] = "02";
        a["precioVenta"] = 12.0;
        // Stored as text while the form carries the number 7. The tests that edit article 57
        // expect this not to show up as a modified field.
        a["precioCompra"] = "7";
        a["stock"] = 10;
        a["idDepartamento"] = nullptr;
        a["idCategoriaArticulo"] = nullptr;
        a["lastUpdate"] = "2026-12-01T10:00:00";
        QList<Json> lista{a};
        esperar(buscar<OfflineCacheRepository>().upsertArticulosServidor(lista));
    }

private Q_SLOTS:
    // The environment is reset first and the database is opened before the repositories are
    // created. Company 1 is fixed for each test and there is no user.
    void init() {
        reiniciarEntorno();
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        ContextoOffline::ponerConsultaUsuario({});
        abrirBaseOffline();
        Registro::instancia().crear<ConnectivityService>();
        Registro::instancia().crear<OutboxRepository>();
        Registro::instancia().crear<OfflineOperacionesRepository>();
        Registro::instancia().crear<OfflineCacheRepository>();
        Registro::instancia().crear<OfflineArticuloRepository>();
    }
    void cleanup() {
        // The company query is static state that outlives the test object, so it is cleared here
        // to keep company 1 from reaching other test classes.
        ContextoOffline::ponerConsultaEmpresa({});
    }

    void altaConImagenesEnDosCasillas() {
        QVERIFY(RegistroTiposSync::instancia().buscar(QStringLiteral("imagen_articulo"), QString()));
        auto d = tornillo();
        // The empty string holds the place of the second slot. Slots come from the position in the
        // list, so "c" is slot 2 and ends up in imagenUrl3, and having no extension it is stored
        // as .jpg.
        d.imagenes = {imagen(QStringLiteral("a.png")), QString(), imagen(QStringLiteral("c"))};
        const Json a = esperar(repo().crearArticuloOffline(d));
        // An article the server has not numbered yet gets a negative temporary id.
        QVERIFY(json::leerEntero(a, "idArticulo") < 0);
        QCOMPARE(a["imagenUrl2"], Json(nullptr));
        QVERIFY(json::leerTexto(a, "imagenUrl").endsWith(QStringLiteral("/img_0.png")));
        QVERIFY(json::leerTexto(a, "imagenUrl3").endsWith(QStringLiteral("/img_2.jpg")));
        QVERIFY(QFile::exists(json::leerTexto(a, "imagenUrl3")));

        const auto cola = filas();
        // Two images plus the article give three rows. The images come first and point to the
        // article through articuloLocalId, since no server id exists yet.
        QCOMPARE(cola.size(), 3);
        QCOMPARE(cola[0].entityType, QStringLiteral("imagen_articulo"));
        QCOMPARE(cola[0].payload()["slot"], Json(0));
        QCOMPARE(cola[1].payload()["slot"], Json(2));
        QCOMPARE(cola[2].entityType, QStringLiteral("articulo"));
        QCOMPARE(cola[2].op, QStringLiteral("crear"));
        const QString articulo = cola[2].localId;
        QCOMPARE(json::leerTexto(cola[0].payload(), "articuloLocalId"), articulo);

        // La subida registrada deja la dirección en la casilla de la caché.
        esperar(repo().aplicarUrlImagenSubida(articulo, 88, cola[1].localId, 2, QStringLiteral("https://img/x.jpg")));
        const auto enCache = esperar(buscar<OfflineCacheRepository>().leerArticuloRaw(articulo));
        QVERIFY(enCache);
        QCOMPARE((*enCache)["imagenUrl3"], Json("https://img/x.jpg"));
        QCOMPARE((*enCache)["idRecursoImagen3"], Json(88));
        QCOMPARE(buscar<OfflineDb>()
                     .valor(QStringLiteral("SELECT estado FROM articulo_imagen_local WHERE localId = ?"),
                            {cola[1].localId})
                     .toString(),
                 QStringLiteral("hecho"));
    }

    void edicionCampoPorCampoYAjusteDeExistencias() {
        articuloDelServidor();
        OpcionesOperacionOffline venta;
        // A pending movement of -2 on article 57. It lowers the stock the equipment counts with
        // from 10 to 8 without touching the cached figure.
        venta.deltasStock = {DeltaStockLocal{57, -2}};
        esperar(buscar<OfflineOperacionesRepository>().encolar(QStringLiteral("Devolución"), Json::object(),
                                                               QStringLiteral("venta.devolver"), venta));
        auto d = tornillo();
        d.precioVenta = 15;
        d.stock = 12;
        esperar(repo().actualizarArticuloOffline(57, d));

        QList<OutboxItem> ops;
        // The sale return only sets up the pending delta, so its row is left out and ops holds
        // just what the edit queued.
        for (const auto& f : filas())
            if (f.op != u"venta.devolver") ops << f;
        QCOMPARE(ops.size(), 2);
        QCOMPARE(ops[0].op, QStringLiteral("inventario.ajuste"));
        // The adjustment is measured from the stock after pending movements: 12 - (10 - 2) = 4.
        // Measuring from the cached 10 would give 2 and lose the return.
        QCOMPARE(ops[0].payload()["payload"]["body"]["delta"], Json(4.0));
        QCOMPARE(ops[1].op, QStringLiteral("articulo.actualizar"));
        const Json p = ops[1].payload()["payload"];
        QCOMPARE(p["camposModificados"], Json::array({"precioVenta"}));
        // The body carries its 14 fields even though only precioVenta changed; camposModificados
        // and valoresBase say what was edited and from which value.
        QCOMPARE(p["body"].size(), size_t(14));
        QCOMPARE(p["valoresBase"]["precioVenta"], Json(12.0));
        // La caché no guarda "lastUpdate": la edición sale sin marca de base.
        QVERIFY(p["lastUpdateBase"].is_null());
        QCOMPARE(p["articuloLocalId"], Json("srv-art-57"));
        const auto enCache = esperar(buscar<OfflineCacheRepository>().leerArticuloRaw(QStringLiteral("srv-art-57")));
        // The cached stock stays at 10 because the correction lives in its own queued operation.
        // Writing 12 here as well would count the change twice.
        QCOMPARE((*enCache)["stock"], Json(10));
        QCOMPARE(buscar<OfflineDb>()
                     .valor(QStringLiteral("SELECT descripcion FROM ajuste_local"))
                     .toString(),
                 QStringLiteral("Tornillo (+4.0)"));
    }

    // Una existencia con decimales tecleada sin red llega entera a la cola y a la caché, y
    // la corrección de un artículo del servidor es la diferencia exacta.
    void existenciaConDecimales() {
        auto d = tornillo();
        d.stock = 12.5;
        const Json a = esperar(repo().crearArticuloOffline(d));
        QCOMPARE(a["stock"], Json(12.5));
        const auto cola = filas();
        QCOMPARE(cola.size(), 1);
        QCOMPARE(cola[0].payload()["stock"], Json(12.5));
        const auto enCache = esperar(buscar<OfflineCacheRepository>().leerArticuloRaw(cola[0].localId));
        QCOMPARE((*enCache)["stock"], Json(12.5));
        // Editado otra vez sin red: sigue con sus decimales.
        d.stock = 7.25;
        // The negative id leads back to the local article. As it has not been uploaded, the new
        // stock travels as a plain 7.25 in the article payload and not as an adjustment.
        esperar(repo().actualizarArticuloOffline(json::leerEntero(a, "idArticulo"), d));
        QCOMPARE(filas().last().payload()["stock"], Json(7.25));

        articuloDelServidor();
        d = tornillo();
        d.stock = 12.5;
        esperar(repo().actualizarArticuloOffline(57, d));
        const auto ajuste = filas().last();
        QCOMPARE(ajuste.op, QStringLiteral("inventario.ajuste"));
        // With no pending movements the difference is taken straight from the cache: 12.5 - 10 =
        // 2.5.
        QCOMPARE(ajuste.payload()["payload"]["body"]["delta"], Json(2.5));
        // La fila que la descarga guardó como entero se lee igual que antes.
        const auto servidor =
            esperar(buscar<OfflineCacheRepository>().leerArticuloRaw(QStringLiteral("srv-art-57")));
        QCOMPARE((*servidor)["stock"], Json(10));
    }

    void edicionSinCambiosNoEncola() {
        articuloDelServidor();
        esperar(repo().actualizarArticuloOffline(57, tornillo()));
        QCOMPARE(filas().size(), 0);
        // Saving without changes must leave the cached row unmarked too, not just the queue empty.
        QCOMPARE(buscar<OfflineDb>()
                     .valor(QStringLiteral("SELECT dirty FROM articulo_cache WHERE localId = 'srv-art-57'"))
                     .toInt(),
                 0);
    }

    void edicionConImagenNuevaEsDeFilaEntera() {
        articuloDelServidor();
        auto d = tornillo();
        // The first slot already has a web address and needs no upload, and the third is empty, so
        // a single image row is queued.
        d.imagenes = {QStringLiteral("https://img/ya.jpg"), imagen(QStringLiteral("b.jpg")), QString()};
        esperar(repo().actualizarArticuloOffline(57, d));
        const auto cola = filas();
        QCOMPARE(cola.size(), 2);
        QCOMPARE(cola[0].entityType, QStringLiteral("imagen_articulo"));
        QCOMPARE(cola[1].entityType, QStringLiteral("articulo"));
        // A new image switches the edit from the field by field operation articulo.actualizar to a
        // whole article row, which carries the server id and asks for the stock to be applied.
        QCOMPARE(cola[1].op, QStringLiteral("actualizar"));
        QCOMPARE(cola[1].payload()["serverId"], Json(57));
        QCOMPARE(cola[1].payload()["aplicarStock"], Json(true));
    }
};

NUVRA_PRUEBA(PruebaOfflineArticulo)
#include "prueba_offline_articulo.moc"
