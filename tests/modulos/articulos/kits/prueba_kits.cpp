/*
 * Drives the kit list and the kit form against scripted HTTP replies, and judges the result by
 * controller state, banner text and the requests the server recorded. Before each test a window, a
 * navigator and a fake file platform are mounted, and afterwards they are taken down again. Most
 * form tests get a controller that has finished loading from the private helpers, change its
 * fields directly and then run one operation. Replies must be scripted before the action that asks
 * for them. Tests use esperar to see an operation through, and lanzar when something else has to
 * happen while it is still running.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/platform/plataforma_archivos.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/boton_modulo_menu.h"
#include "core/ui/dialogo_kit.h"
#include "data/auth/auth_token_provider.h"
#include "marco/http/interceptor_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/operacion_guardada_offline.h"
#include "marco/plataforma/carpetas_app.h"
#include "modulos/articulos/kits/kit_formulario_controller.h"
#include "modulos/articulos/kits/kit_formulario_pantalla.h"
#include "modulos/articulos/kits/kit_pedido_proveedor_service.h"
#include "modulos/articulos/kits/kits_controller.h"
#include "modulos/articulos/kits/kits_pantalla.h"
#include "modulos/articulos/kits/lista_lineas_formulario.h"
#include "modulos/articulos/kits/mini_foto_formulario.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/api_empresa_service.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QUuid>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds one entry of the GET /articulos reply, so the catalogue goes through the real parsing on
// its way to the controller.
Json articulo(qint64 id, const QString& nombre, const QString& sku, double compra, double venta = 0,
              const QString& skuProveedor = {}) {
    return Json{{"idArticulo", id},         {"nombre", nombre.toStdString()},
                {"sku", sku.toStdString()}, {"skuProveedor", skuProveedor.toStdString()},
                {"precioCompra", compra},   {"precioVenta", venta}};
}

// Gives the already parsed form of an article, for tests that fill the catalogue by hand. The sale
// price is not a parameter, so a test that needs it sets it on the result.
ArticuloListaItem item(qint64 id, const QString& nombre, const QString& sku, double compra,
                       const QString& skuProveedor = {}) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = sku;
    a.skuProveedor = skuProveedor;
    a.precioCompra = compra;
    return a;
}

// Serves both as a GET reply and as the answer to a POST. The blank objetoImp is deliberate input:
// the opening test expects the form to turn it into "02". The description is longer than 10
// characters, so a kit loaded from here passes that check when it is saved.
Json kitJson(qint64 id, const char* nombre, const char* sku, double precio, const char* eliminado = "N",
             Json items = Json::array()) {
    return Json{{"idKit", id},
                {"nombreKit", nombre},
                {"sku", sku},
                {"skuProveedor", "PROV-9"},
                {"claveProdServ", "43211500"},
                {"claveUnidad", "H87"},
                {"objetoImp", "  "},
                {"precioVenta", precio},
                {"descripcionCotizacion", "Kit completo para casa"},
                {"lineaFactura", "Pie"},
                {"notas", "n"},
                {"eliminado", eliminado},
                {"items", items}};
}

// The kit id is fixed at 5, so these components belong in replies for /kits/5. The stored orden is
// a parameter because tests pass numbers with gaps or out of sequence to see them renumbered.
Json componente(qint64 idItem, qint64 idArticulo, double cantidad, double costo, qint64 orden) {
    return Json{
        {"idKitItem", idItem},    {"idKit", 5},     {"idArticulo", idArticulo},  {"cantidad", cantidad},
        {"costoUnitario", costo}, {"orden", orden}, {"nombreArticulo", "Cámara"}};
}

// Makes a component as the form holds it, without an idKitItem. The two codes matter when the
// catalogue does not contain the article, since the supplier text then has to take the code from
// the component itself.
KitItem componenteLocal(qint64 idArticulo, double cantidad, double costo, const QString& sku = {},
                        const QString& skuProv = {}) {
    KitItem k;
    k.idArticulo = idArticulo;
    k.cantidad = cantidad;
    k.costoUnitario = costo;
    k.skuArticulo = sku;
    k.skuProveedorArticulo = skuProv;
    return k;
}

} // namespace

// Los kits de venta: su lista y su formulario, contra el servidor falso.
class PruebaKits : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    // Token and administrator capabilities are in place before the window is mounted, so any
    // screen a test opens later finds them.
    void init() {
        montarCon<ApiKitService>();
        servicio<ApiArticuloService>();
        servicio<ApiPrecargaService>();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        // Los avisos se muestran sobre la ventana principal.
        montarVentana();
        // The pointer is shared with the platform slot, so a test can read the opened paths or
        // hook the handover on the very object the code under test is using.
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
    }
    // The order matters: the banner sits over the main window, and the navigator works on a stack
    // that the window owns, so both go before the window is destroyed.
    void cleanup() {
        AppBanner::cerrarActual();
        nav_.reset();
        ventana_.reset();
        // The root route belongs to a table that outlives the test, so the screen found there by
        // montarVentana is put back. Since previo_ has been moved from, it is then reset, and the
        // next test starts with an empty value.
        if (previo_.pantalla) AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        previo_ = {};
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    // Lo que se abre según los argumentos: sin mapa o sin claves, un kit nuevo con sus valores
    // de inicio; "idKit" gana a "clonarDe"; una copia pierde SKU e id y los componentes se
    // numeran desde 1; el precio se escribe "150.0".
    void aperturaSegunArgumentos_data() {
        QTest::addColumn<QVariant>("args");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<qint64>("idKit");
        QTest::addColumn<QString>("ruta");
        // The two ids differ so that the requested path shows which key was followed: 5 must be
        // asked for, and 8 has no reply scripted.
        QVariantMap ambos{{QStringLiteral("idKit"), 5}, {QStringLiteral("clonarDe"), 8}};
        QTest::newRow("sin mapa") << QVariant(QStringLiteral("x")) << QString() << QString() << qint64(0)
                                  << QString();
        QTest::newRow("mapa vacío") << QVariant(QVariantMap{}) << QString() << QString() << qint64(0)
                                    << QString();
        QTest::newRow("edición gana") << QVariant(ambos) << QStringLiteral("Kit casa")
                                      << QStringLiteral("K-1") << qint64(5) << QStringLiteral("/kits/5");
        // The id arrives as the double 5.0 and must still lead to /kits/5, without a decimal part
        // in the path.
        QTest::newRow("copia") << QVariant(QVariantMap{{QStringLiteral("clonarDe"), 5.0}})
                               << QStringLiteral("Copia de Kit casa") << QString() << qint64(0)
                               << QStringLiteral("/kits/5");
    }
    void aperturaSegunArgumentos() {
        QFETCH(QVariant, args);
        QFETCH(QString, nombre);
        QFETCH(QString, sku);
        QFETCH(qint64, idKit);
        QFETCH(QString, ruta);
        // Both replies are set first because abrirControlador does not return until the controller
        // has finished loading.
        backend_->responder("GET", "/articulos", 200,
                            Json::array({articulo(1, QStringLiteral("Cámara"), "CAM", 100)}));
        // The stored orden values are 5, 2 and 9, which are neither consecutive nor ascending, so
        // keeping them or sorting by them would both show up in the checks below.
        backend_->responder("GET", "/kits/5", 200,
                            kitJson(5, "Kit casa", "K-1", 150, "N",
                                    Json::array({componente(11, 1, 2, 100, 5), componente(12, 2, 1, 30, 2),
                                                 componente(13, 3, 1, 10, 9)})));
        auto& c = abrirControlador(args);
        QCOMPARE(c.nombreKitCtrl.texto(), nombre);
        QCOMPARE(c.skuCtrl.texto(), sku);
        QCOMPARE(c.idKit.value_or(0), idKit);
        // Holds in every row: a new kit starts with "02", and a loaded one gets it in place of the
        // blanks sent by kitJson.
        QCOMPARE(c.objetoImp.value(), QStringLiteral("02"));
        QCOMPARE(c.cantidadKitsCtrl.texto(), QStringLiteral("1"));
        QCOMPARE(c.claveUnidadCtrl.texto(), QStringLiteral("H87"));
        // An empty path marks a new kit, which must not ask for any kit and must start without
        // components.
        if (ruta.isEmpty()) {
            QCOMPARE(backend_->cuantas("GET", "/kits/5"), 0);
            QVERIFY(c.lineas.value().isEmpty());
            return;
        }
        QCOMPARE(backend_->cuantas("GET", ruta), 1);
        QCOMPARE(c.precioVentaCtrl.texto(), QStringLiteral("150.0"));
        QCOMPARE(c.skuProveedorCtrl.texto(), QStringLiteral("PROV-9"));
        QCOMPARE(c.descripcionComponentesCtrl.texto(), QString());
        QList<qint64> ordenes;
        for (const KitItem& k : c.lineas.value())
            ordenes << k.orden;
        // Numbers follow the position in the reply: 5, 2, 9 become 1, 2, 3.
        QCOMPARE(ordenes, (QList<qint64>{1, 2, 3}));
        // The first line is still component 11. Sorting by the stored orden would have put
        // component 12, with orden 2, in its place.
        QCOMPARE(c.lineas.value().at(0).idKitItem, std::optional<qint64>(11));
    }

    // Las operaciones de los componentes: el mismo artículo dos veces suma a 2 con su costo de
    // compra; cantidad 0 o restar de 1 quitan; la búsqueda corta y el tope de 12; el margen
    // con un precio que no es número; los reordenes por lugar de soltado.
    void operacionesDeComponentes() {
        // The catalogue has 30 articles that all match "cable", more than the 12 a search may
        // return, so the cut can be seen.
        auto& c = controladorSuelto();
        QList<ArticuloListaItem> cat;
        for (int i = 1; i <= 30; ++i)
            cat << item(i, QStringLiteral("Cable %1").arg(i), QStringLiteral("CB%1").arg(i), 10);
        c.catalogo = cat;
        // Every name contains a "c", so the empty result comes from the length of the query and
        // not from a lack of matches.
        c.buscarArticulos(QStringLiteral("c"));
        QVERIFY(c.resultadosBusqueda.value().isEmpty());
        // Spaces and capitals are there to be normalised: " CaBle " has to be kept as "cable" and
        // still find the articles.
        c.busquedaCtrl.ponerTexto(QStringLiteral(" CaBle "));
        c.buscarArticulos(c.busquedaCtrl.texto());
        QCOMPARE(c.consulta.value(), QStringLiteral("cable"));
        QCOMPARE(c.resultadosBusqueda.value().size(), 12);
        // First id 1 and last id 12 show that the cut keeps the catalogue order and takes the
        // beginning of it.
        QCOMPARE(c.resultadosBusqueda.value().first().idArticulo, 1);
        QCOMPARE(c.resultadosBusqueda.value().last().idArticulo, 12);

        // Adding the same article again raises the quantity of its line instead of adding another.
        // It also clears the search box, the results and the stored query, so the next search
        // starts clean.
        c.agregarArticulo(cat.at(0));
        c.agregarArticulo(cat.at(0));
        QCOMPARE(c.lineas.value().size(), 1);
        QCOMPARE(c.lineas.value().at(0).cantidad, 2.0);
        QCOMPARE(c.lineas.value().at(0).costoUnitario, 10.0);
        QCOMPARE(c.busquedaCtrl.texto(), QString());
        QVERIFY(c.resultadosBusqueda.value().isEmpty());
        QCOMPARE(c.consulta.value(), QString());

        // Text that is not a number counts as price 0, so the margin is 0 - 2 x 10 = -20. With "
        // 50.5 " the spaces are ignored and it is 50.5 - 20 = 30.5.
        c.precioVentaCtrl.ponerTexto(QStringLiteral("abc"));
        QCOMPARE(c.margenKit(), -20.0);
        c.precioVentaCtrl.ponerTexto(QStringLiteral(" 50.5 "));
        QCOMPARE(c.margenKit(), 30.5);

        c.agregarArticulo(cat.at(1));
        c.agregarArticulo(cat.at(2));
        // Reads the article ids in line order, which makes each move and removal below easy to
        // compare.
        auto orden = [&c] {
            QList<qint64> ids;
            for (const KitItem& k : c.lineas.value())
                ids << k.idArticulo;
            return ids;
        };
        c.reordenarLinea(0, 2); // debajo del segundo
        QCOMPARE(orden(), (QList<qint64>{2, 1, 3}));
        c.reordenarLinea(1, 3); // debajo del último
        QCOMPARE(orden(), (QList<qint64>{2, 3, 1}));
        c.reordenarLinea(0, 1); // a su mismo lugar
        // Three lines have gaps 0 to 3, so gap 4 does not exist and the call must leave the order
        // alone.
        c.reordenarLinea(0, 4); // fuera de rango
        c.reordenarLinea(2, 0);
        QCOMPARE(orden(), (QList<qint64>{1, 2, 3}));

        // The argument is a line index, not an article id: index 1 holds article 2 with quantity
        // 1, so that article is the one that disappears.
        c.decrementarCantidad(1);
        QCOMPARE(orden(), (QList<qint64>{1, 3}));
        c.actualizarCantidad(1, 0);
        QCOMPARE(orden(), (QList<qint64>{1}));
        c.actualizarCantidad(5, 3);
        QCOMPARE(orden(), (QList<qint64>{1}));
    }

    // Las validaciones del guardado en su orden, sin petición; 10 caracteres pasan y 9 no.
    void validacionesDelGuardado_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<bool>("componentes");
        QTest::addColumn<QString>("aviso");
        // Each row breaks one rule and meets the others, so the banner text identifies the check
        // that stopped the save.
        QTest::newRow("sin nombre") << ""
                                    << "K"
                                    << "0123456789" << true << "Indica el nombre del kit";
        QTest::newRow("sin sku") << "Kit"
                                 << " "
                                 << "0123456789" << true << "Indica el SKU del kit";
        // The text has 11 characters counting its outer spaces but 9 once trimmed, so the minimum
        // applies to the trimmed text.
        QTest::newRow("9 caracteres")
            << "Kit"
            << "K"
            << " 012345678 " << true << "La descripción comercial debe tener al menos 10 caracteres";
        // The description has exactly 10 characters. Reaching the message about components proves
        // that this length was accepted.
        QTest::newRow("sin componentes") << "Kit"
                                         << "K"
                                         << "0123456789" << false << "Agrega al menos un componente";
    }
    void validacionesDelGuardado() {
        QFETCH(QString, nombre);
        QFETCH(QString, sku);
        QFETCH(QString, descripcion);
        QFETCH(bool, componentes);
        QFETCH(QString, aviso);
        auto& c = controladorSuelto();
        c.nombreKitCtrl.ponerTexto(nombre);
        c.skuCtrl.ponerTexto(sku);
        c.descripcionCotizacionCtrl.ponerTexto(descripcion);
        if (componentes) c.lineas = QList<KitItem>{componenteLocal(1, 1, 5)};
        // Opening the controller already loads the catalogue, so those requests are dropped to let
        // the count of zero below speak for the save alone.
        backend_->olvidarPeticiones();
        esperar(c.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Kits"));
        QCOMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Una copia se guarda con POST y su llave UUID; el cuerpo deja fuera las claves en blanco
    // y manda "H87"; un fallo de la revisión del SKU no detiene el guardado; el SKU ocupado sí.
    void guardadoDeUnaCopia() {
        backend_->responder("GET", "/articulos", 200, Json::array());
        backend_->responder(
            "GET", "/kits/5", 200,
            kitJson(5, "Kit casa", "K-1", 150, "N", Json::array({componente(11, 1, 2, 100, 4)})));
        auto& c = abrirControlador(QVariantMap{{QStringLiteral("clonarDe"), 5}});
        // A copy opens without a SKU and the save would stop there, so one is typed in. The other
        // two fields are left blank with different outcomes: the unit key falls back to "H87",
        // while the invoice line is left out of the body.
        c.skuCtrl.ponerTexto(QStringLiteral("K-2"));
        c.claveUnidadCtrl.ponerTexto(QStringLiteral("  "));
        c.lineaFacturaCtrl.ponerTexto(QStringLiteral("  "));
        c.precioVentaCtrl.ponerTexto(QStringLiteral("150"));
        // In the first attempt the server says that the SKU exists, which must end the save before
        // any POST.
        backend_->responder("GET", "/kits/validar-sku", 200, Json{{"existe", true}});
        esperar(c.guardar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Ese SKU ya está en uso"));
        QCOMPARE(backend_->cuantas("POST", "/kits"), 0);

        // In the second attempt the check itself fails with 500. That says nothing about the SKU
        // being taken, so the save carries on to the POST.
        backend_->responder("GET", "/kits/validar-sku", 500, Json{{"mensaje", "no"}});
        backend_->responder("POST", "/kits", 200, kitJson(9, "x", "K-2", 150));
        esperar(c.guardar());
        const auto altas = backend_->peticiones("POST", "/kits");
        QCOMPARE(altas.size(), 1);
        QCOMPARE(backend_->cuantas("PUT", "/kits/5"), 0);
        // QUuid gives a null value for text that is not a UUID, so this covers both a missing
        // header and a malformed one.
        QVERIFY(!QUuid(altas[0].cabecera(QStringLiteral("Idempotency-Key"))).isNull());
        const Json cuerpo = altas[0].json();
        // The full list of keys is compared, so an extra field fails as well as a missing one.
        // Neither lineaFactura nor an idKit appears in it.
        QCOMPARE(clavesDe(cuerpo),
                 (QStringList{"nombreKit", "sku", "skuProveedor", "claveProdServ", "claveUnidad", "objetoImp",
                              "precioVenta", "descripcionCotizacion", "notas", "items"}));
        QCOMPARE(cuerpo.at("claveUnidad"), Json("H87"));
        QCOMPARE(cuerpo.at("nombreKit"), Json("Copia de Kit casa"));
        // The component was stored with orden 4 and is sent with 1, its place in the form. Its own
        // idKitItem still travels, even though the kit is saved as a new one.
        QCOMPARE(cuerpo.at("items").at(0).at("orden"), Json(1));
        QCOMPARE(cuerpo.at("items").at(0).at("idKitItem"), Json(11));
    }

    // Dos toques de "Guardar" durante una revisión lenta del SKU hacen un solo POST.
    void dosToquesUnSoloKit() {
        auto& c = controladorListoParaGuardar();
        // The 300 ms delay holds the first save at the SKU check while the second call comes in.
        // With an immediate reply the two might not overlap.
        backend_->responder("GET", "/kits/validar-sku",
                            RespuestaFalsa::json(200, Json{{"existe", false}}).conRetraso(300));
        backend_->responder("POST", "/kits", 200, kitJson(9, "x", "K", 1));
        lanzar(c.guardar());
        lanzar(c.guardar());
        QTRY_COMPARE(backend_->cuantas("POST", "/kits"), 1);
        QTRY_VERIFY(!c.guardando.value());
        // Leaves time for a late second POST to arrive before counting again. The count reached 1
        // earlier, so without this pause a duplicate could go unseen.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("POST", "/kits"), 1);
        // A single SKU check shows that the second call gave up at the start, not just before its
        // POST.
        QCOMPARE(backend_->cuantas("GET", "/kits/validar-sku"), 1);
    }

    // Un alta que la cola sin conexión tomó para subir después se dice con su mensaje, no como
    // falla ni en silencio; el formulario sigue abierto y no queda ocupado.
    void unKitGuardadoEnElEquipoLoDice() {
        auto& c = controladorListoParaGuardar();
        backend_->responder("GET", "/kits/validar-sku", 200, Json{{"existe", false}});
        // Plays the part of the offline queue by rejecting the request inside the client, before
        // it goes out.
        auto cola = std::make_shared<InterceptorFunciones>();
        cola->pedir = [](PeticionHttp& p) -> QCoro::Task<DecisionHttp> {
            // Everything except the POST that creates the kit passes through, so the SKU check
            // still gets its reply from the fake server.
            if (p.metodo != u"POST" || !p.ruta.endsWith(QStringLiteral("/kits")))
                co_return DecisionHttp::seguir();
            // The offline operation travels as the cause inside a general HTTP error. The form has
            // to look into that cause: its text is the one expected in the banner, not "sin red".
            co_return DecisionHttp::rechazar(
                ErrorHttp(TipoErrorHttp::desconocido, p, QStringLiteral("sin red"), std::nullopt,
                          std::make_exception_ptr(
                              OperacionGuardadaOffline(QStringLiteral("Kit guardado para subir")))));
        };
        buscar<ApiKitService>().dio().agregarInterceptor(cola);
        esperar(c.guardar());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Offline"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Kit guardado para subir"));
        QCOMPARE(backend_->cuantas("POST", "/kits"), 0);
        // The save ended through an error path, and the busy flag must be lowered there too, or
        // the form could not be saved again.
        QVERIFY(!c.guardando.value());
    }

    // La respuesta para "AB" que llega después de la de "ABC" no cambia lo que dijo "ABC".
    void laRevisionMasNuevaManda() {
        auto& c = controladorSuelto();
        // The reply depends on the SKU asked for: "AB" is reported as taken after 250 ms, and
        // "ABC" as free at once, so the older answer comes in last.
        backend_->responderCon("GET", "/kits/validar-sku", [](const PeticionRecibida& p) {
            if (p.parametro(QStringLiteral("sku")) == u"AB")
                return RespuestaFalsa::json(200, Json{{"existe", true}}).conRetraso(250);
            return RespuestaFalsa::json(200, Json{{"existe", false}});
        });
        c.skuCtrl.ponerTexto(QStringLiteral("AB"));
        lanzar(c.validarSkuSilencioso());
        c.skuCtrl.ponerTexto(QStringLiteral("ABC"));
        lanzar(c.validarSkuSilencioso());
        // Both requests must have reached the server before the wait starts. The 400 ms are longer
        // than the 250 ms delay, so the late answer has arrived by the time of the final check.
        QTRY_COMPARE(backend_->cuantas("GET", "/kits/validar-sku"), 2);
        QTest::qWait(400);
        QVERIFY(c.skuDisponible.value());
    }

    // Los avisos de la importación de una precarga.
    void importarDesdePrecarga_data() {
        QTest::addColumn<QString>("nombreKit");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("nombreFinal");
        QTest::addColumn<int>("componentes");
        // Counts for the four lines of the preload: article 1 is already a component, article 2 is
        // new and comes twice, and 99 is not in the catalogue. That makes 1 new, 3 applied and 1
        // skipped. With no kit name written, the form takes the name of the preload.
        QTest::newRow("sumas y omitido") << ""
                                         << "Base: 1 nuevo(s), 3 línea(s) aplicadas · 1 omitido(s)"
                                         << "Base" << 2;
        QTest::newRow("nombre escrito") << "Mío"
                                        << "Base: 1 nuevo(s), 3 línea(s) aplicadas · 1 omitido(s)"
                                        << "Mío" << 2;
    }
    void importarDesdePrecarga() {
        QFETCH(QString, nombreKit);
        QFETCH(QString, aviso);
        QFETCH(QString, nombreFinal);
        QFETCH(int, componentes);
        auto& c = controladorSuelto();
        c.catalogo = QList<ArticuloListaItem>{item(1, "A", "A1", 10), item(2, "B", "B1", 20)};
        // Article 1 starts with quantity 1 and cost 7, which differs from both the catalogue cost
        // of 10 and the preload price of 1, so it is clear which cost survives.
        c.lineas = QList<KitItem>{componenteLocal(1, 1, 7)};
        c.nombreKitCtrl.ponerTexto(nombreKit);
        const Json items = Json::array(
            {Json{{"idArticulo", 1}, {"cantidad", 2}, {"precioUnitario", 1}, {"nombreLinea", "a"}},
             Json{{"idArticulo", 2}, {"cantidad", 1}, {"precioUnitario", 1}, {"nombreLinea", ""}},
             Json{{"idArticulo", 2}, {"cantidad", 3}, {"precioUnitario", 1}, {"nombreLinea", ""}},
             Json{{"idArticulo", 99}, {"cantidad", 1}, {"precioUnitario", 1}, {"nombreLinea", ""}}});
        backend_->responder(
            "GET", "/precargas", 200,
            Json::array({Json{{"idPrecarga", 7}, {"nombrePrecarga", "Base"}, {"totalItems", 4}}}));
        backend_->responder("GET", "/precargas/7", 200,
                            Json{{"idPrecarga", 7}, {"nombrePrecarga", "Base"}, {"items", items}});
        QList<PrecargaVenta> ofrecidas;
        // Replaces the question to the user: it notes the preloads on offer and picks number 7. It
        // writes to a local list by reference, so it must not be called after this test ends.
        c.elegirPrecargaOrigen = [&ofrecidas](QList<PrecargaVenta> l) -> QCoro::Task<std::optional<qint64>> {
            ofrecidas = l;
            co_return qint64(7);
        };
        esperar(c.abrirSelectorPrecargaOrigen());
        QCOMPARE(ofrecidas.size(), 1);
        QVERIFY(!backend_->peticiones("GET", "/precargas").first().tieneParametro(QStringLiteral("todos")));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Precarga"));
        QCOMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(c.nombreKitCtrl.texto(), nombreFinal);
        QCOMPARE(c.lineas.value().size(), componentes);
        // The quantity adds up, 1 + 2 = 3, while the cost of an existing line stays at 7.
        QCOMPARE(c.lineas.value().at(0).cantidad, 3.0);
        QCOMPARE(c.lineas.value().at(0).costoUnitario, 7.0);
        // The two lines for article 2 merge into one, 1 + 3 = 4. Its cost is the catalogue's 20
        // and not the unit price of 1 that came in the preload.
        QCOMPARE(c.lineas.value().at(1).cantidad, 4.0);
        QCOMPARE(c.lineas.value().at(1).costoUnitario, 20.0);
        QVERIFY(!c.importandoPrecarga.value());

        // Todas ya son componentes: solo cantidades; sin artículos válidos: nada cambia.
        backend_->responder("GET", "/precargas/7", 200,
                            Json{{"idPrecarga", 7},
                                 {"nombrePrecarga", "Base"},
                                 {"items", Json::array({Json{{"idArticulo", 2}, {"cantidad", 1}}})}});
        // Article 2 goes from 4 to 5. As no line is added, the banner uses the wording for updated
        // quantities instead of the counts of new and skipped ones.
        esperar(c.importarDesdePrecarga(7));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Base: cantidades actualizadas (1 línea(s))"));
        backend_->responder("GET", "/precargas/7", 200,
                            Json{{"idPrecarga", 7},
                                 {"nombrePrecarga", "Base"},
                                 {"items", Json::array({Json{{"idArticulo", 99}, {"cantidad", 1}}})}});
        esperar(c.importarDesdePrecarga(7));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("La precarga no tiene artículos válidos en el catálogo"));
        // Still 5 after the preload whose one article is unknown, so the failed import left the
        // components as they were.
        QCOMPARE(c.lineas.value().at(1).cantidad, 5.0);
    }

    // El texto para el proveedor y su archivo.
    void textoParaProveedor() {
        // The supplier codes differ in case alone, and each article also has its own SKU. The
        // supplier code is preferred over the SKU, and both articles end up under the same one.
        const QList<ArticuloListaItem> cat{item(1, "A", "x1", 0, "ab-1"), item(2, "B", "x2", 0, "AB-1")};
        KitVenta kit;
        kit.items = {componenteLocal(1, 2, 0), componenteLocal(2, 1, 0)};
        // The lines are grouped by the code in capitals and multiplied by the number of kits: (2 +
        // 1) x 3 = 9.
        QCOMPARE(KitPedidoProveedorService::construirContenidoTxt(cat, kit, 3), QStringLiteral("9 X AB-1"));
        // With an empty catalogue the code comes from the component. The second component has no
        // code at all, so it adds no line to the text.
        KitVenta cable;
        cable.items = {componenteLocal(5, 0.5, 0, QStringLiteral("CAB01")), componenteLocal(6, 1, 0)};
        QCOMPARE(KitPedidoProveedorService::construirContenidoTxt({}, cable, 3),
                 QStringLiteral("1.5 X CAB01"));
        // Here 0 kits counts as 1, so the result is 0.5 and not an empty order. The form is
        // stricter and rejects a typed 0 further down.
        QCOMPARE(KitPedidoProveedorService::construirContenidoTxt({}, cable, 0),
                 QStringLiteral("0.5 X CAB01"));

        auto& c = controladorSuelto();
        c.lineas = QList<KitItem>{componenteLocal(6, 1, 0)};
        esperar(c.generarTxtProveedor());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No hay códigos válidos en los componentes"));
        // The components still have no code, yet the banner now speaks of the quantity, which
        // means that the quantity is checked first.
        c.cantidadKitsCtrl.ponerTexto(QStringLiteral("0"));
        esperar(c.generarTxtProveedor());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Cantidad de kits inválida"));
        // An empty quantity is not an error: it counts as one kit, and so the file contains 0.5.
        c.cantidadKitsCtrl.ponerTexto(QString());
        c.lineas = QList<KitItem>{componenteLocal(5, 0.5, 0, QStringLiteral("CAB01"))};
        // A slash in the SKU would split the file name into a folder and a file, so the name
        // expected below has an underscore in its place.
        c.skuCtrl.ponerTexto(QStringLiteral("A/B"));
        esperar(c.generarTxtProveedor());
        // One opened file in total: the two rejected attempts above handed nothing over to the
        // system.
        QCOMPARE(archivos_->abiertos.size(), 1);
        const QFileInfo archivo(archivos_->abiertos.first());
        QVERIFY2(QRegularExpression(QStringLiteral("^pedido_proveedor_kit_A_B_\\d+\\.txt$"))
                     .match(archivo.fileName())
                     .hasMatch(),
                 qPrintable(archivo.fileName()));
        QCOMPARE(archivo.absolutePath(), QFileInfo(CarpetasApp::temporal()).absoluteFilePath());
        QFile f(archivo.absoluteFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("0.5 X CAB01"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("TXT generado correctamente"));
    }

    // El formulario se cierra mientras el sistema abre el TXT: el aviso de falla no sale sobre
    // la pantalla siguiente.
    void cerrarMientrasAbreElTxtNoAvisa() {
        auto& c = controladorSuelto();
        c.lineas = QList<KitItem>{componenteLocal(5, 1, 0, QStringLiteral("CAB01"))};
        // Removes the controller from the registry in the middle of its own operation. The
        // reference c must not be used from that moment on, so the checks below look at the
        // coroutine counters and the banner instead.
        archivos_->alEntregar = [] { QVERIFY(Registro::instancia().quitar<KitFormularioController>({}, true)); };
        lanzar(c.generarTxtProveedor());
        // Waits until no coroutine or pending wait is left alive. Looking for the banner earlier
        // would pass simply because the operation had not ended yet.
        QVERIFY(hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
        QTest::qWait(0);
        QCOMPARE(mensajeDelAviso(), QString());
    }

    // Del menú de artículos a la lista, de "Nuevo kit" al formulario; lo guardado aparece en
    // la lista al volver. En la lista, $1,250 sin centavos; cancelar el quitar no manda nada.
    void desdeElMenuHastaLaLista() {
        backend_->responder("GET", "/kits", 200, Json::array({kitJson(3, "Kit oficina", "K-3", 1250.40)}));
        QVERIFY(nav_->irA(QStringLiteral("/menu-principal-articulos")));
        auto* entrada = nav_->pantallaActual()->findChild<BotonModuloMenu*>(QStringLiteral("entradaKits"));
        QVERIFY(entrada);
        entrada->click();
        QTRY_VERIFY(qobject_cast<KitsPantalla*>(nav_->pantallaActual()));
        // This pointer is used again after the form closes, which relies on the list screen
        // staying alive underneath it.
        auto* lista = static_cast<KitsPantalla*>(nav_->pantallaActual())->lista();
        QTRY_COMPARE(lista->model()->rowCount(), 1);
        QCOMPARE(lista->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("SKU K-3 · 0 componente(s) · $1,250"));

        auto& kits = buscar<KitsController>();
        // Answers "no" in place of the confirmation dialog, so the removal can run to its end
        // without a user.
        kits.confirmarQuitar = [](KitVenta) -> QCoro::Task<bool> { co_return false; };
        esperar(kits.quitar(kits.kits.value().first()));
        QCOMPARE(backend_->cuantas("PATCH", "/kits/3/ocultar"), 0);

        // The form asks for the catalogue as it opens, so the reply has to be ready before the
        // button is pressed.
        backend_->responder("GET", "/articulos", 200,
                            Json::array({articulo(1, QStringLiteral("Cámara"), "CAM", 100)}));
        nav_->pantallaActual()
            ->findChild<AppBarAccionPrincipal*>(QStringLiteral("nuevoKit"))
            ->botonConEtiqueta()
            ->click();
        QTRY_VERIFY(qobject_cast<KitFormularioPantalla*>(nav_->pantallaActual()));
        auto* form = static_cast<KitFormularioPantalla*>(nav_->pantallaActual());
        auto& c = buscar<KitFormularioController>();
        QTRY_VERIFY(!c.cargando.value());
        QCOMPARE(c.catalogo.value().size(), 1);

        // El margen sigue al precio en cuanto se teclea.
        c.agregarArticulo(c.catalogo.value().first());
        auto* precio = form->findChild<QLineEdit*>(QStringLiteral("precioVentaKit"));
        QVERIFY(precio);
        // Typing real keys goes through the field and its link with the controller, which setting
        // the text from code would not prove. The margin is 250 - 1 x 100 = 150.
        QTest::keyClicks(precio, QStringLiteral("250"));
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("margenKit"))->text(),
                 QStringLiteral("Margen: $150"));

        // El editor del componente: 1,5 se aplica como 1.5; el costo borrado se queda.
        lanzar(form->abrirEditorLinea(0));
        QTRY_VERIFY(DialogoKit::tope() && DialogoKit::tope()->objectName() == u"hojaEditorComponenteKit");
        auto* hoja = DialogoKit::tope();
        auto* cantidad = hoja->findChild<QLineEdit*>(QStringLiteral("cantidadComponente"));
        auto* costo = hoja->findChild<QLineEdit*>(QStringLiteral("costoComponente"));
        QCOMPARE(cantidad->text(), QStringLiteral("1"));
        QCOMPARE(costo->text(), QStringLiteral("100.00"));
        // Both fields are emptied as a user would do it. The quantity gets new text and the cost
        // stays blank, which must keep the previous 100 rather than set it to 0.
        for (QLineEdit* campo : {cantidad, costo}) {
            campo->selectAll();
            QTest::keyClick(campo, Qt::Key_Backspace);
        }
        QCOMPARE(costo->text(), QString());
        QTest::keyClicks(cantidad, QStringLiteral("1,5"));
        hoja->findChild<QPushButton*>(QStringLiteral("aplicarComponente"))->click();
        QTRY_COMPARE(c.lineas.value().first().cantidad, 1.5);
        QCOMPARE(c.lineas.value().first().costoUnitario, 100.0);

        c.nombreKitCtrl.ponerTexto(QStringLiteral("Kit nuevo"));
        c.skuCtrl.ponerTexto(QStringLiteral("K-9"));
        c.descripcionCotizacionCtrl.ponerTexto(QStringLiteral("Una cámara para la tienda"));
        backend_->responder("GET", "/kits/validar-sku", 200, Json{{"existe", false}});
        backend_->responder("POST", "/kits", 200, kitJson(9, "Kit nuevo", "K-9", 250));
        // Replaces the reply with one kit set at the start. The second row appears if the list
        // asks the server again on returning from the form.
        backend_->responder(
            "GET", "/kits", 200,
            Json::array({kitJson(3, "Kit oficina", "K-3", 1250.40), kitJson(9, "Kit nuevo", "K-9", 250)}));
        form->findChild<QPushButton*>(QStringLiteral("guardarKit"))->click();
        QTRY_VERIFY(qobject_cast<KitsPantalla*>(nav_->pantallaActual()));
        QTRY_COMPARE(lista->model()->rowCount(), 2);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Kit guardado correctamente"));
    }

    // Una carga vieja que contesta después de una nueva no reemplaza la lista.
    void laCargaMasNuevaGana() {
        // The slow reply is good for a single request, so the load that the controller starts when
        // it is registered uses it up and the next one is not delayed.
        backend_->responderUnaVez(
            "GET", "/kits",
            RespuestaFalsa::json(200, Json::array({kitJson(1, "Viejo", "V", 1)})).conRetraso(300));
        auto& c = Registro::instancia().poner(std::make_unique<KitsController>());
        // La primera ya llegó al servidor (y se llevó la respuesta lenta) antes de pedir la
        // segunda: dos conexiones a la vez no llegan en un orden fijo.
        QTRY_COMPARE(backend_->peticiones("GET", "/kits").size(), 1);
        backend_->responder("GET", "/kits", 200,
                            Json::array({kitJson(2, "Nuevo", "N", 1), kitJson(3, "Otro", "O", 1)}));
        lanzar(c.cargar());
        QTRY_COMPARE(c.kits.value().size(), 2);
        // The newer load has finished, so the list no longer counts as loading even though the
        // older reply may still be on its way.
        QVERIFY(c.cargando.value() == false);
        // Longer than the 300 ms of the old reply, so it has arrived by now and had its chance to
        // overwrite the list.
        QTest::qWait(400);
        QCOMPARE(c.kits.value().size(), 2);
        QCOMPARE(c.kits.value().first().nombreKit, QStringLiteral("Nuevo"));
    }

    // Con la lista abierta, un cambio de empresa la recarga con la empresa nueva; cerrada, el
    // cambio ya no la busca.
    void cambioDeEmpresaRecarga() {
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<ApiEmpresaService>();
        auto& ctx = r.crear<EmpresaContextoService>();
        backend_->responder("GET", "/capacidades/me", 200, Json{{"rol", "ADMINISTRADOR"}});
        backend_->responder("GET", "/kits", 200, Json::array({kitJson(1, "Uno", "U", 1)}));
        QVERIFY(nav_->irA(QStringLiteral("/kits-ventas")));
        auto& c = buscar<KitsController>();
        QTRY_COMPARE(c.kits.value().size(), 1);
        // Two kits instead of one, so the reload can be recognised by the size of the list.
        backend_->responder("GET", "/kits", 200,
                            Json::array({kitJson(2, "Norte", "N", 1), kitJson(3, "Sur", "S", 1)}));
        // Drops the first load, so that the first GET /kits read below is the one caused by the
        // change of company.
        backend_->olvidarPeticiones();
        Empresa e;
        e.idEmpresa = 5;
        e.nombreEmpresa = QStringLiteral("Norte");
        esperar(ctx.cambiarEmpresa(e));
        QTRY_COMPARE(c.kits.value().size(), 2);
        // The header proves that the new company was already in force when the reload went out,
        // not just that some reload happened.
        QCOMPARE(backend_->peticiones("GET", "/kits").first().cabecera(QStringLiteral("X-Id-Empresa")),
                 QStringLiteral("5"));
        nav_->volver();
        // Waits until the list has been left for the root screen before changing the company
        // again.
        QTRY_COMPARE(nav_->nombreActual(), QStringLiteral("/"));
        backend_->olvidarPeticiones();
        // A different id from the previous one, so this is a real change and the absence of
        // requests is due to the closed list.
        e.idEmpresa = 6;
        esperar(ctx.cambiarEmpresa(e));
        QCOMPARE(backend_->cuantas("GET", "/kits"), 0);
    }

    // El detalle de una sugerencia: el SKU aunque esté vacío, el del proveedor si lo hay.
    void detalleDeSugerencia() {
        // An empty SKU still leaves its separator in front, giving " · $12".
        ArticuloListaItem a = item(1, "A", "", 0);
        a.precioVenta = 12;
        QCOMPARE(detalleSugerencia(a), QStringLiteral(" · $12"));
        a.sku = QStringLiteral("S1");
        // The supplier code is shown as it comes, spaces included, which is why the expected text
        // has two spaces on each side of the P.
        a.skuProveedor = QStringLiteral(" P ");
        // Cents appear when there are any: 12 is written "$12" and 12.5 is written "$12.50". The
        // kit list, by contrast, drops them.
        a.precioVenta = 12.5;
        QCOMPARE(detalleSugerencia(a), QStringLiteral("S1 ·  P  · $12.50"));
    }

private:
    // Opens a form controller and returns it once it has loaded. The arguments are set before
    // registering it, because loading begins from there. The registry owns the object, so the
    // reference is good until the controller is removed from it.
    KitFormularioController& abrirControlador(const QVariant& args) {
        auto c = std::make_unique<KitFormularioController>();
        c->argumentos = args;
        auto& r = Registro::instancia().poner(std::move(c));
        QTest::qWait(0);
        // On failure QTRY_VERIFY runs a plain return, which does not compile in a function that
        // returns a reference, so it goes inside a void lambda. A timeout is recorded as a
        // failure, but the function still returns the controller.
        [&r] { QTRY_VERIFY(!r.cargando.value()); }();
        return r;
    }
    // A new kit with an empty catalogue. Tests that need articles assign the catalogue afterwards,
    // and since loading has ended it is not overwritten.
    KitFormularioController& controladorSuelto() {
        backend_->responder("GET", "/articulos", 200, Json::array());
        return abrirControlador(QVariant());
    }
    // Fills in just what the save checks require: name, SKU, a description of exactly 10
    // characters and one component.
    KitFormularioController& controladorListoParaGuardar() {
        auto& c = controladorSuelto();
        c.nombreKitCtrl.ponerTexto(QStringLiteral("Kit"));
        c.skuCtrl.ponerTexto(QStringLiteral("K"));
        c.descripcionCotizacionCtrl.ponerTexto(QStringLiteral("0123456789"));
        c.lineas = QList<KitItem>{componenteLocal(1, 1, 5)};
        return c;
    }
    // The root route gets a plain label, so the navigation has a base to return to without opening
    // the real start screen. The page table is read after that change, and the navigator is built
    // on a stack that already belongs to the window.
    void montarVentana() {
        servicio<AppSettingsService>();
        servicio<BusquedaArticulosService>();
        servicio<CarritoLocalService>();
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        // The window is the parent and deletes the stack, so the pointer kept here must not be
        // deleted or used once the window is gone.
        pila_ = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila_);
        ventana_->resize(1280, 800);
        nav_ = std::make_unique<Navegador>(*pila_, AppPages::paginas());
        ventana_->show();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }

    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    // Holds the real root screen while a test runs, and is empty between tests.
    AppPages::Adjunto previo_;
    std::unique_ptr<QMainWindow> ventana_;
    QStackedWidget* pila_ = nullptr;
    // Declared after the window, so it is also destroyed before it if the members are released
    // without cleanup.
    std::unique_ptr<Navegador> nav_;
};

// The class is declared in a .cpp with Q_OBJECT, so the code that moc generates for it has to be
// included at the end, once the class is complete.
NUVRA_PRUEBA(PruebaKits)
#include "prueba_kits.moc"
