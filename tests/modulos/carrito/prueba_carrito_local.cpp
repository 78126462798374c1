/*
 * Checks the local cart service without any widgets: saving and restoring per user and company,
 * merging, SKU matching, article snapshots, and the floating button and app bar flash. Each test
 * starts with fresh in-memory preferences and user 7 logged in; prefs_ plays the disk, so it
 * outlives a simulated restart while the cart service does not. Tests seed prefs_ first, start the
 * cart with arrancarCarrito(), then compare the service's observable values with the JSON read
 * back through guardado(). The order matters, because the cart works out its key and restores its
 * contents while starting.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_session_store.h"
#include "marco/registro.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/ventas/services/venta_pedido_proveedor_service.h"
#include "services/api_empresa_service.h"
#include "services/empresa_contexto_service.h"

#include <QTest>
#include <qcoro/qcorotimer.h>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// The price is ten times the id, and an empty sku is replaced by "SKU-<id>", so this helper cannot
// build an article without a SKU.
ArticuloListaItem articulo(qint64 id, const QString& sku = {}) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = QStringLiteral("Artículo %1").arg(id);
    a.sku = sku.isEmpty() ? QStringLiteral("SKU-%1").arg(id) : sku;
    a.precioVenta = 10.0 * double(id);
    return a;
}

// Even a zero wait goes through the event loop, which lets work already queued there, such as the
// cart's restoration, run before the caller continues.
QCoro::Task<> unaVuelta() {
    co_await QCoro::sleepFor(0ms);
}

// Company 0 stands for no active company; user 7 then gets the plain key ending in ".7".
QString claveUsuario7(qint64 empresa = 0) {
    return CarritoLocalService::construirClavePersistencia(7, empresa);
}

} // namespace

class PruebaCarritoLocal : public QObject {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

    // Writes the identity straight into the preferences. A cart that is already running keeps its
    // old key until it is told of the new login.
    void sesionDe(qint64 idUsuario) {
        prefs_->escribir(AuthSessionStore::claveUsuarioNombre, QStringLiteral("usuario%1").arg(idUsuario));
        prefs_->escribir(AuthSessionStore::claveUsuarioId, idUsuario);
    }
    void conEmpresaActiva(qint64 id) {
        // The active id is written before the company service is created, so that a cart started
        // afterwards restores under that company's key.
        prefs_->escribir(EmpresaContextoService::claveIdActiva, id);
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<ApiEmpresaService>();
        r.crear<EmpresaContextoService>();
    }
    // Como al arrancar: se registra y su restauración termina en la siguiente vuelta.
    CarritoLocalService& arrancarCarrito() {
        // The session store is created once and kept across simulated restarts; only the cart is
        // created again.
        if (!registrado<AuthSessionStore>()) Registro::instancia().crear<AuthSessionStore>();
        auto& c = Registro::instancia().crear<CarritoLocalService>();
        esperar(unaVuelta());
        return c;
    }
    // Removes just the cart service and leaves prefs_ alone, so the next start has something to
    // restore. References to the old cart must not be used after this; take the one that
    // arrancarCarrito() returns.
    void reiniciarPrograma() { Registro::instancia().quitar<CarritoLocalService>(QString(), true); }
    // A missing key and text that does not parse both give a null Json, so a caller cannot tell
    // the two apart.
    Json guardado(const QString& clave) {
        return json::parsear(prefs_->texto(clave).value_or(QString())).value_or(Json());
    }

private Q_SLOTS:
    void init() {
        // The entorno is reset before the session is written, because sesionDe() needs the new
        // prefs_.
        prefs_ = reiniciarEntorno();
        sesionDe(7);
    }
    void cleanup() { Registro::instancia().limpiar(); }

    void sobreviveReinicioPorUsuarioYEmpresa() {
        auto& c = arrancarCarrito();
        QCOMPARE(c.clavePersistencia(),
                 std::optional<QString>(QStringLiteral("app.articulos.carrito_local.7")));
        QVERIFY(c.agregarConCantidad(articulo(5), 2, DestinoCarrito::venta));
        QVERIFY(guardado(claveUsuario7()).at("venta").contains("5"));

        // Changing company changes the key and swaps the contents: the two units of article 5 stay
        // under the key without company, and company 3 starts empty.
        esperar(c.cambiarContextoEmpresa(3));
        QCOMPARE(c.clavePersistencia(), std::optional<QString>(claveUsuario7(3)));
        QVERIFY(c.venta.value().isEmpty());
        c.agregarConCantidad(articulo(9), 1, DestinoCarrito::cotizacion);
        c.actualizarTextoPersonalizado(9, QStringLiteral("Para la obra"));

        reiniciarPrograma();
        conEmpresaActiva(3);
        auto& otra = arrancarCarrito();
        QCOMPARE(otra.clavePersistencia(), std::optional<QString>(claveUsuario7(3)));
        QCOMPARE(otra.cotizacion.value().claves(), QList<qint64>{9});
        QCOMPARE(otra.config.value().valor(9).textoPersonalizado,
                 std::optional<QString>(QStringLiteral("Para la obra")));
        QCOMPARE(otra.articulos.value().valor(9).nombre, QStringLiteral("Artículo 9"));

        // El cambio de empresa llega por el servicio de empresa; la de antes sigue guardada.
        Empresa sinEmpresa;
        sinEmpresa.idEmpresa = 2;
        // This time the cart is not called directly. Its key has to move from company 3 to company
        // 2 because the company service changed, and going back to 3 must bring the single quoted
        // unit back.
        esperar(buscar<EmpresaContextoService>().cambiarEmpresa(sinEmpresa));
        QCOMPARE(otra.clavePersistencia(), std::optional<QString>(claveUsuario7(2)));
        QVERIFY(otra.cotizacion.value().isEmpty());
        esperar(otra.cambiarContextoEmpresa(3));
        QCOMPARE(otra.totalCarrito(), 1);

        // Otro usuario no ve el carrito de este.
        sesionDe(8);
        // The login changes the user but keeps the company the cart was on, so the key becomes
        // user 8 with company 3, and nothing from user 7 shows up there.
        esperar(otra.reiniciarTrasNuevoLogin());
        QCOMPARE(otra.clavePersistencia(),
                 std::optional<QString>(CarritoLocalService::construirClavePersistencia(8, 3)));
        QCOMPARE(otra.totalCarrito(), 0);
    }

    // Each stored entry is judged on its own. In "venta" only 5 and 9 survive: the text "4" is
    // read as 4, while a negative id, a zero quantity, 1.5 and even 2.0 are dropped. An empty
    // config, a blank text and id 0 are dropped too.
    void restauracionTolerante() {
        prefs_->ponerTexto(claveUsuario7(), QString::fromUtf8(R"({
            "venta": {"5": 2, "-3": 1, "8": 0, "9": "4", "10": 1.5, "11": 2.0},
            "cotizacion": {"x": 1, "12": 3},
            "config": {"5": {}, "9": {"texto": "   "}, "12": {"precioUnitario": 12.5},
                       "13": {"precioUnitario": "12", "texto": "roto"}, "14": {"texto": " Caja "}, "0": {"texto": "a"}},
            "articulos": {"99": {"idArticulo": "5", "nombre": "Cinco", "stock": "1,234.5", "esServicio": "TRUE",
                                 "separarGananciaInventario": 1, "claveUnidad": "  "},
                          "9": {"idArticulo": 0, "nombreArticulo": "cero"},
                          "12": {"idArticulo": 12.7, "nombreArticulo": "Doce", "nombreDepartamento": "Redes"},
                          "13": "no es objeto"}
        })"));
        auto& c = arrancarCarrito();
        QCOMPARE(c.venta.value().claves(), (QList<qint64>{5, 9}));
        QCOMPARE(c.venta.value().valor(9), 4);
        QCOMPARE(c.cotizacion.value().claves(), QList<qint64>{12});
        // El renglón de precio ilegible se salta sin tirar los demás.
        QCOMPARE(c.config.value().claves(), (QList<qint64>{12, 14}));
        QCOMPARE(c.config.value().valor(12).precioUnitarioPersonalizado, std::optional<double>(12.5));
        QCOMPARE(c.config.value().valor(14).textoPersonalizado,
                 std::optional<QString>(QStringLiteral("Caja")));
        // The idArticulo inside the snapshot decides, not the outer key: the entry under "99" ends
        // up as article 5, and 12.7 is cut to 12. Entry 9 has id 0, so it has no snapshot although
        // it is still in the sale.
        QCOMPARE(c.articulos.value().claves(), (QList<qint64>{5, 12}));
        const ArticuloListaItem cinco = c.articulos.value().valor(5);
        QCOMPARE(cinco.nombre, QStringLiteral("Cinco"));
        QCOMPARE(cinco.stock, 1234.5);
        QVERIFY(cinco.esServicio);
        QVERIFY(cinco.separarGananciaInventario);
        // A blank unit key falls back to "H87". The category falls back to "General" when no
        // department is stored, but the department itself stays unset; article 12 takes "Redes"
        // from its department.
        QCOMPARE(cinco.claveUnidad, QStringLiteral("H87"));
        QCOMPARE(cinco.categoria, QStringLiteral("General"));
        QVERIFY(!cinco.nombreDepartamento);
        QCOMPARE(c.articulos.value().valor(12).categoria, QStringLiteral("Redes"));

        // El siguiente guardado conserva todo lo que sí se pudo leer.
        c.agregar(articulo(20));
        const Json g = guardado(claveUsuario7());
        // Saving writes the restored state plus the new article, so the dropped entries 8, 10, 11
        // and -3 disappear from storage at this point.
        QCOMPARE(g.at("venta"), (Json{{"5", 2}, {"9", 4}, {"20", 1}}));
        QCOMPARE(g.at("config").at("12"), (Json{{"precioUnitario", 12.5}}));
    }

    void guardadoIlegibleNoCambiaLaMemoria() {
        auto& c = arrancarCarrito();
        c.agregar(articulo(1));
        // Valid JSON, but an array where an object is expected. Restoring from it must leave the
        // cart as it was, not empty it.
        prefs_->ponerTexto(claveUsuario7(), QStringLiteral("[1, 2]"));
        esperar(c.inicializarPersistencia());
        QCOMPARE(c.totalCarrito(), 1);
    }

    void agregadosAntesDeTerminarLaRestauracion() {
        prefs_->ponerTexto(claveUsuario7(),
                           QStringLiteral(R"({"venta": {"5": 2}, "articulos": {"5": {"idArticulo": 5}}})"));
        Registro::instancia().crear<AuthSessionStore>();
        auto& c = Registro::instancia().crear<CarritoLocalService>();
        // Aún no se sabe la clave: lo agregado se queda en memoria.
        QVERIFY(c.agregar(articulo(6)));
        // Article 5 is both in storage (2) and in memory (3). The first restoration adds them,
        // giving 5, and writes the merged cart back.
        QVERIFY(c.agregarConCantidad(articulo(5), 3, DestinoCarrito::venta));
        esperar(unaVuelta());
        QCOMPARE(c.venta.value().claves(), (QList<qint64>{5, 6}));
        QCOMPARE(c.venta.value().valor(5), 5);
        QCOMPARE(guardado(claveUsuario7()).at("venta"), (Json{{"5", 5}, {"6", 1}}));
        // Restaurar otra vez con la misma clave no duplica lo que ya quedó guardado.
        auto segunda = c.inicializarPersistencia();
        c.agregar(articulo(6));
        esperar(std::move(segunda));
        QCOMPARE(c.venta.value().valor(6), 2);
        // Counts successful additions, not units: three calls brought in five units, and restoring
        // adds nothing to it.
        QCOMPARE(c.contadorAgregados.value(), 3);
    }

    void instantaneaEnOrden() {
        ArticuloListaItem a = articulo(4);
        a.descripcion = QStringLiteral("<p>x</p>");
        a.stock = 2.5;
        a.stockMinimo = 3;
        a.idProveedorPreferido = 6;
        a.categoria = QStringLiteral("Cámaras");
        a.imagenUrl = QStringLiteral("https://img/a.jpg");
        a.imagenesExtra = {ImagenArticulo{11, QStringLiteral("https://img/b.jpg")}};
        a.ubicacion = QStringLiteral("A-1");
        const Json j = CarritoLocalService::instantaneaAJson(a);
        QStringList claves;
        for (auto it = j.begin(); it != j.end(); ++it)
            claves << QString::fromStdString(it.key());
        // The number of keys and the first and last of them are fixed here, so a field added to
        // the snapshot, or one moved to either end, needs this test updated.
        QCOMPARE(claves.size(), 23);
        QCOMPARE(claves.first(), QStringLiteral("idArticulo"));
        QCOMPARE(claves.last(), QStringLiteral("imagenesExtra"));
        QCOMPARE(j.at("stockMinimo"), Json(3));
        // The article has a category but no department, and the category is what gets written as
        // the department name.
        QCOMPARE(j.at("nombreDepartamento"), Json("Cámaras"));
        QVERIFY(j.at("imagenUrl2").is_null());
        const auto leido = CarritoLocalService::instantaneaDesdeJson(j);
        QVERIFY(leido);
        QCOMPARE(leido->stock, 2.5);
        QCOMPARE(leido->idProveedorPreferido, std::optional<qint64>(6));
        QCOMPARE(leido->imagenesExtra, a.imagenesExtra);
        QCOMPARE(leido->descripcion, a.descripcion);
        // The location does not survive the round trip: "A-1" goes in and an empty text comes
        // back, while stock, supplier, description and extra images return intact.
        QVERIFY(leido->ubicacion.isEmpty());
    }

    void quitarYResumen() {
        auto& c = arrancarCarrito();
        c.agregarConCantidad(articulo(3), 1, DestinoCarrito::cotizacion);
        c.agregarConCantidad(articulo(1), 2, DestinoCarrito::venta);
        c.agregar(articulo(3), DestinoCarrito::venta);
        c.actualizarPrecioPersonalizado(3, 99.5);
        // Article 3 is in both destinations. Leaving the sale must not take its snapshot or custom
        // price, because the quotation still uses them; they go only when the last destination
        // lets go, further down.
        c.quitar(DestinoCarrito::venta, 3);
        QVERIFY(c.articulos.value().contiene(3));
        QCOMPARE(c.config.value().valor(3).precioUnitarioPersonalizado, std::optional<double>(99.5));

        const auto filas = c.construirResumen({}, {});
        QCOMPARE(filas.size(), 2);
        // Rows come in id order, not in the order of adding: article 3 was added first but is
        // listed after article 1.
        QCOMPARE(filas[0].articulo.idArticulo, 1);
        QCOMPARE(filas[0].cantidadVenta, 2);
        QCOMPARE(filas[1].articulo.idArticulo, 3);
        QCOMPARE(filas[1].cantidadCotizacion, 1);
        QCOMPARE(filas[1].precioUnitarioPersonalizado, std::optional<double>(99.5));

        c.quitar(DestinoCarrito::cotizacion, 3);
        QVERIFY(!c.articulos.value().contiene(3));
        QVERIFY(!c.config.value().contiene(3));

        // Sin copia, se busca en la página y luego en el catálogo; sin ninguno, se omite.
        prefs_->ponerTexto(claveUsuario7(), QStringLiteral(R"({"venta": {"1": 1, "2": 1, "8": 1}})"));
        esperar(c.inicializarPersistencia());
        ArticuloListaItem enPagina = articulo(2);
        enPagina.nombre = QStringLiteral("de la página");
        // Article 2 is in both lists and the page's copy wins. Article 8 is in neither, so three
        // stored ids give two rows.
        const auto otras = c.construirResumen({enPagina}, {articulo(1), articulo(2)});
        QCOMPARE(otras.size(), 2);
        QCOMPARE(otras[1].articulo.nombre, QStringLiteral("de la página"));
    }

    void agregarSinIdUsaElSku() {
        auto& c = arrancarCarrito();
        QVERIFY(!c.agregarConCantidad(articulo(1), 0, DestinoCarrito::venta));
        // Id 0 can only be resolved through a SKU already in the cart, and the cart is still empty
        // here. Once article 4 is in, " X-1 " matches its "x-1", ignoring case and outer spaces,
        // and adds a unit to 4.
        QVERIFY(!c.agregar(articulo(0, QStringLiteral("X-1"))));
        c.agregar(articulo(4, QStringLiteral("x-1")));
        QVERIFY(c.agregar(articulo(0, QStringLiteral(" X-1 "))));
        QCOMPARE(c.venta.value().valor(4), 2);
        QCOMPARE(c.articulos.value().valor(4).idArticulo, 4);
        QCOMPARE(c.totalEnCarritoPorArticulo(4), 2);
    }

    void copiaReidentificadaPorSku() {
        auto& c = arrancarCarrito();
        c.agregar(articulo(42, QStringLiteral("ABC-1")));
        c.actualizarPrecioPersonalizado(42, 99);
        // A negative id is treated like a missing one: the SKU leads to article 42, whose quantity
        // grows to 2, and the snapshot is replaced under id 42 rather than -3.
        ArticuloListaItem local = articulo(-3, QStringLiteral(" abc-1 "));
        local.nombre = QStringLiteral("Hecho sin red");
        local.stockMinimo = 4;
        local.unidadMedida = QStringLiteral("CAJA");
        local.esServicio = true;
        local.ubicacion = QStringLiteral("A1");
        local.idProveedorPreferido = 5;
        local.precioVenta = 12;
        QVERIFY(c.agregar(local));
        QCOMPARE(c.venta.value().valor(42), 2);
        const ArticuloListaItem copia = c.articulos.value().valor(42);
        QCOMPARE(copia.idArticulo, 42);
        // Lo que se muestra viene del artículo; lo de inventario, de los valores de siempre.
        QCOMPARE(copia.nombre, QStringLiteral("Hecho sin red"));
        QCOMPARE(copia.precioVenta, 12.0);
        QCOMPARE(copia.unidadMedida, QStringLiteral("PIEZA"));
        QCOMPARE(copia.stockMinimo, 0.0);
        QVERIFY(!copia.esServicio);
        QVERIFY(copia.ubicacion.isEmpty());
        QVERIFY(!copia.idProveedorPreferido);
        // The custom price lives in config, apart from the snapshot, so replacing the copy (price
        // now 12) leaves the 99 alone.
        QCOMPARE(c.config.value().valor(42).precioUnitarioPersonalizado, std::optional<double>(99));
        // Un SKU que el carrito no tiene no entra.
        QVERIFY(!c.agregar(articulo(-4, QStringLiteral("otro"))));
    }

    void arrastres_data() {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<QPointF>("esperado");
        // Positions are offsets from the button's home, which is 334 from the left on a 400 wide
        // screen (400 - 10 - 56). Stopping 10 from the left edge therefore gives 10 - 334 = -324.
        const double minimoX = 10 - (400 - 10 - 56);
        QTest::newRow("+1000 se queda en casa") << 1000.0 << 0.0 << QPointF(0, 0);
        QTest::newRow("-100000 a 10 de la orilla") << -100000.0 << 0.0 << QPointF(minimoX, 0);
        QTest::newRow("NaN no mueve") << std::numeric_limits<double>::quiet_NaN() << 0.0 << QPointF(0, 0);
        QTest::newRow("infinito no mueve") << 0.0 << std::numeric_limits<double>::infinity() << QPointF(0, 0);
    }
    void arrastres() {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(QPointF, esperado);
        auto& c = arrancarCarrito();
        c.moverFabConDelta(QSizeF(400, 800), {}, dx, dy);
        QCOMPARE(c.posicionFab.value(), esperado);
        // Sin alto libre para el botón (márgenes que dejan 56 o menos), nada.
        c.moverFabConDelta(QSizeF(400, 200), QMarginsF(0, 80, 0, 64), -50, 0);
        QCOMPARE(c.posicionFab.value(), esperado);
    }

    void destelloTrasDosAltas() {
        auto& c = arrancarCarrito();
        const int antes = c.contadorAgregados.value();
        c.agregar(articulo(1));
        c.destellarAppBarAgregado();
        // The second call must extend the flash. If the first call's wait could still switch it
        // off, two quick additions would cut the second flash short.
        esperar(QCoro::sleepFor(500ms));
        c.agregar(articulo(1));
        c.destellarAppBarAgregado();
        QCOMPARE(c.contadorAgregados.value(), antes + 2);
        esperar(QCoro::sleepFor(700ms));
        // 1.2 s tras la primera, 0.7 s tras la segunda: sigue encendido.
        QVERIFY(c.destelloAppBar.value());
        QVERIFY(hastaQue([&] { return !c.destelloAppBar.value(); }));
    }

    void cierreDeSesion() {
        auto& c = arrancarCarrito();
        c.agregar(articulo(1));
        c.posicionFab = QPointF(-20, 5);
        // Logging out clears the memory, the key and the button position, but not what is stored
        // under user 7's key.
        esperar(GanchosSesion::actuales().reiniciarCarritoTrasCierreSesion());
        QCOMPARE(c.totalCarrito(), 0);
        QVERIFY(!c.clavePersistencia());
        QCOMPARE(c.posicionFab.value(), QPointF());
        // Sin clave nada se guarda; lo guardado espera al siguiente inicio de sesión.
        c.agregar(articulo(2));
        QCOMPARE(guardado(claveUsuario7()).at("venta"), (Json{{"1", 1}}));
        esperar(GanchosSesion::actuales().reiniciarCarritoTrasNuevoLogin());
        // Article 2, added while logged out, is gone. This differs from the first start, where
        // additions made before the key is known are merged into the restored cart.
        QCOMPARE(c.venta.value().claves(), QList<qint64>{1});
    }

    void insignia_data() {
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<QString>("texto");
        // Zero and negative totals give an empty text, 99 is the last number shown as it is, and
        // from 100 on the badge reads "99+".
        QTest::newRow("cero") << 0 << QString();
        QTest::newRow("negativo") << -3 << QString();
        QTest::newRow("siete") << 7 << QStringLiteral("7");
        QTest::newRow("99") << 99 << QStringLiteral("99");
        QTest::newRow("100") << 100 << QStringLiteral("99+");
    }
    void insignia() {
        QFETCH(int, cantidad);
        QFETCH(QString, texto);
        QCOMPARE(etiquetaBadgeCarrito(cantidad), texto);
    }

    void moverBoton() {
        auto& c = arrancarCarrito();
        const QSizeF pantalla(400, 800);
        c.moverFabConDelta(pantalla, {}, 50, 0);
        QCOMPARE(c.posicionFab.value(), QPointF());
        c.moverFabConDelta(pantalla, {}, -1000, -1000);
        // Hasta 10 px de la orilla izquierda y de la de arriba.
        QCOMPARE(c.posicionFab.value(), QPointF(10 - (400 - 10 - 56), 10 - (10 + 734) / 2.0));
        const QPointF antes = c.posicionFab.value();
        // One NaN cancels the move on both axes, including the valid 5. The button sits in the top
        // left corner, where a move of +5 would be allowed, so an unchanged position proves that
        // both calls were refused.
        c.moverFabConDelta(pantalla, {}, std::numeric_limits<double>::quiet_NaN(), 5);
        c.moverFabConDelta(QSizeF(60, 60), {}, 5, 5);
        QCOMPARE(c.posicionFab.value(), antes);
    }

    void textoProveedorDesdeElCarrito() {
        auto& c = arrancarCarrito();
        ArticuloListaItem cable = articulo(1, QStringLiteral("cab-01"));
        cable.skuProveedor = QStringLiteral("prov-77");
        c.agregarConCantidad(cable, 3, DestinoCarrito::venta);
        c.agregarConCantidad(articulo(2, QStringLiteral("tor-5")), 4, DestinoCarrito::cotizacion);
        c.agregarConCantidad(articulo(3, QStringLiteral("TOR-5 ")), 1, DestinoCarrito::venta);
        const auto filas = c.construirResumen({}, {});
        // The supplier's SKU is preferred over the article's own, and texts are trimmed and put in
        // capitals. "tor-5" and "TOR-5 " then become one line that adds both destinations, 4 + 1 =
        // 5.
        QCOMPARE(VentaPedidoProveedorService::construirContenidoTxtDesdeCarrito(filas),
                 QStringLiteral("3 X PROV-77\n5 X TOR-5"));
    }

    void columnaDelDocumentoAbierto() {
        auto& c = arrancarCarrito();
        c.agregarConCantidad(articulo(12), 2, DestinoCarrito::venta);
        // Each line is rounded before adding: 0.5 counts as 1 and 2.5 as 3, giving 4, whereas
        // adding first would give 3. Lines without an id or with id 0 are left out.
        const auto enDocumento = cantidadesEnDocumento({{12, 0.5}, {12, 2.5}, {std::nullopt, 4}, {0, 1}});
        QCOMPARE(enDocumento.value(12), 4);
        QCOMPARE(enDocumento.size(), 1);
        const auto filas =
            resumenConDocumento(c.construirResumen({}, {}), cantidadesEnDocumento({{12, 2.5}}));
        QCOMPARE(filas[0].cantidadVenta, 2);
        // The open document's 2.5 shows up as 3 in the quotation column, and the sale quantity
        // stays at 2.
        QCOMPARE(filas[0].cantidadCotizacion, 3);
    }
};

NUVRA_PRUEBA(PruebaCarritoLocal)
#include "prueba_carrito_local.moc"
