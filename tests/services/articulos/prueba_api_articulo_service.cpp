/*
 * Runs the article service against a fake backend and checks both directions: what each call puts
 * on the wire and how the reply is turned into values or exceptions. A test usually registers a
 * reply for a method and path, calls the service, waits with esperar(), and then compares the
 * result and the last request the backend recorded. The mounted service and the backend are shared
 * by the steps of one test, and a later reply for the same method and path takes the place of the
 * earlier one, so the order of the steps matters. Many replies are deliberately loose (numbers as
 * text, nulls, empty bodies) to fix where the service tolerates them and where it throws.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/json_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "marco/registro.h"
#include "services/api_articulo_service.h"

#include <QFile>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Leaves the optional fields unset, which is what lets cuerpoDelArticulo() check that they travel
// as null. That test also relies on the price of 10 and the stock of 5, so changing them here
// changes what it must expect.
DatosArticulo datosMinimos() {
    DatosArticulo d;
    d.nombreArticulo = QStringLiteral("Cable");
    d.sku = QStringLiteral("CAB-1");
    d.claveProdServ = QStringLiteral("26121600");
    d.claveUnidad = QStringLiteral("H87");
    d.objetoImp = QStringLiteral("02");
    d.precioVenta = 10;
    d.stock = 5;
    return d;
}

} // namespace

// backend_ and the mounting functions come from MontajeCliente. QtTest runs init() and cleanup()
// around each test function and around each row of the data-driven ones, so registered replies and
// a shortened polling interval do not pass from one row to the next.
class PruebaApiArticuloService : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    void init() { api_ = &montarCon<ApiArticuloService>(); }
    void cleanup() { desmontarBackend(); }

    // El catálogo entero llega en una sola respuesta, sin páginas: uno mayor que el límite
    // común de una respuesta JSON se recibe entero.
    void catalogoEnteroMayorQueElLimiteComun() {
        const qint64 comun = limiteRespuestaPorOmision(TipoRespuestaHttp::json);
        const QString relleno(64 * 1024, u'x');
        // Each item carries 65536 characters of filler, one byte each in JSON, so dividing gives
        // the items that fit in the common limit and the 16 extra ones push the body past it
        // whatever the limit is. With a limit of 1 MiB it would be 16 + 16 = 32 items and 2 MiB of
        // filler.
        const qsizetype cantidad = qsizetype(comun / relleno.size()) + 16;
        Json todos = Json::array();
        for (qsizetype i = 1; i <= cantidad; ++i)
            todos.push_back(Json{{"idArticulo", i}, {"nombreArticulo", "Cable"}, {"descripcion", relleno}});
        backend_->responder("GET", "/articulos", 200, todos);
        // Drops the test's own array before the long wait. What is compared later is cantidad, not
        // the array.
        todos = Json();
        const QList<ArticuloListaItem> recibidos = esperar(api_->obtenerArticulos(), 120000);
        QCOMPARE(recibidos.size(), cantidad);
        QCOMPARE(recibidos.last().idArticulo, qint64(cantidad));
        // Ties the test to its cause: the catalogue call needs a limit of its own that is larger
        // than the common one.
        QVERIFY(ApiArticuloService::kLimiteRespuestaCatalogoCompleto > comun);
    }

    void listasYConsultas() {
        backend_->responder("GET", "/articulos", 200, Json::array({Json{{"idArticulo", 1}}}));
        // A search text of only blanks counts as no search, so no q parameter is sent at all.
        QCOMPARE(esperar(api_->obtenerArticulos(QStringLiteral("   "))).size(), 1);
        QVERIFY(backend_->ultima().consulta.isEmpty());
        // One element that is not an object (the 5) makes the whole list fail with ErrorFormato;
        // it is not skipped. The request did go out before that, so the trimmed q can still be
        // read from it.
        backend_->responder("GET", "/articulos", 200, Json::array({Json{{"idArticulo", 1}}, 5}));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->obtenerArticulos(QStringLiteral(" hdmi "))));
        QCOMPARE(backend_->ultima().parametro("q"), QStringLiteral("hdmi"));

        backend_->responder("GET", "/articulos", 200, Json{{"items", Json::array()}, {"total", 0}});
        esperar(api_->obtenerArticulosPaginado({.limite = 50, .pagina = 2}));
        auto c = backend_->ultima().consulta;
        // The comparisons go by position, so the order of the parameters is part of what is
        // checked: six are sent even without filters, pagina first and orden last.
        QCOMPARE(c.size(), 6);
        QCOMPARE(c[0], (QPair<QString, QString>("pagina", "2")));
        QCOMPARE(c[5], (QPair<QString, QString>("orden", "recien_agregados")));
        esperar(api_->obtenerArticulosPaginado({.limite = 50,
                                                .pagina = 1,
                                                .idEtiquetasFiltro = {4, 9},
                                                .q = QStringLiteral(" x "),
                                                .buscarEnDescripcion = true}));
        c = backend_->ultima().consulta;
        // Optional filters are appended after the six fixed parameters, hence indexes 6, 7 and 8.
        // The list of ids becomes one value joined by commas, q is trimmed, and the flag travels
        // as 1.
        QCOMPARE(c[6], (QPair<QString, QString>("etiquetas", "4,9")));
        QCOMPARE(c[7], (QPair<QString, QString>("q", "x")));
        QCOMPARE(c[8], (QPair<QString, QString>("buscarDescripcion", "1")));
    }

    // The rows sit around the accepted form, 8 to 128 characters from letters, digits, dot,
    // underscore, colon and hyphen. "offline:1" has nine and passes; "abc-123" uses permitted
    // characters but has only seven; the blank and the slash are not permitted at any length.
    void claveDeCreacion_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<int>("forma"); // 0 sin cabecera, 1 tal cual, 2 limpiada
        QTest::newRow("nueve permitidos") << "offline:1" << 1;
        QTest::newRow("siete") << "abc-123" << 2;
        QTest::newRow("con blanco") << "clave con blanco" << 2;
        QTest::newRow("con diagonal") << "offline/123456" << 2;
        QTest::newRow("en blanco") << "   " << 0;
    }
    void claveDeCreacion() {
        QFETCH(QString, clave);
        QFETCH(int, forma);
        backend_->responder("POST", "/articulos", 200, Json{{"idArticulo", 10}});
        QCOMPARE(esperar(api_->crearArticulo(datosMinimos(), clave)).idArticulo, 10);
        const auto p = backend_->ultima();
        if (forma == 0) {
            QVERIFY(!p.tieneCabecera("Idempotency-Key"));
        } else if (forma == 1) {
            QCOMPARE(p.cabecera("Idempotency-Key"), clave);
        } else {
            // The exact cleaned value is left open: it only has to differ from the key received
            // and fit the accepted form. A different way of cleaning would still pass.
            const QString v = p.cabecera("Idempotency-Key");
            QVERIFY(v != clave);
            QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9._:-]{8,128}$")).match(v).hasMatch());
        }
    }

    void cuerpoDelArticulo() {
        backend_->responder("POST", "/articulos", 200, Json{{"id", 3}});
        esperar(api_->crearArticulo(datosMinimos(), std::nullopt, QStringLiteral("u-1")));
        Json b = backend_->ultima().json();
        // clavesDe() is compared with an ordered list, so this fixes the order of the fields as
        // well as their presence. A field added to the body, or moved within it, has to be changed
        // here too.
        QCOMPARE(clavesDe(b), (QStringList{"uuid",
                                           "nombreArticulo",
                                           "descripcion",
                                           "notasInternas",
                                           "sku",
                                           "skuProveedor",
                                           "claveProdServ",
                                           "claveUnidad",
                                           "objetoImp",
                                           "precioVenta",
                                           "precioCompra",
                                           "stock",
                                           "stockMinimo",
                                           "separarGananciaInventario",
                                           "esServicio",
                                           "excluirMasVendidos",
                                           "idProveedorPreferido",
                                           "idDepartamento",
                                           "idCategoriaArticulo",
                                           "idRecursoImagen",
                                           "imagenUrl",
                                           "idRecursoImagen2",
                                           "imagenUrl2",
                                           "idRecursoImagen3",
                                           "imagenUrl3",
                                           "idEtiquetas"}));
        // Fields without a value are sent as an explicit null and not left out.
        QVERIFY(b.at("idProveedorPreferido").is_null());
        QVERIFY(b.at("imagenUrl3").is_null());
        QCOMPARE(b.at("stock"), Json(5));
        // The price must keep its decimal form on the wire (10.0, not 10) even when it is a whole
        // number. The stock check above is looser, because the JSON library treats 5 and 5.0 as
        // equal.
        QVERIFY(b.at("precioVenta").is_number_float());

        DatosArticulo d = datosMinimos();
        // Has more decimals than are sent: the body carries it rounded to three, so 2.34567
        // becomes 2.346.
        d.stock = 2.34567;
        d.urlWeb = QStringLiteral("https://x");
        d.imagenes = QList<ImagenArticulo>{{std::nullopt, QStringLiteral("e1")}};
        d.idEtiquetas = {4};
        backend_->responder("PUT", "/articulos/3", 200, Json{{"idArticulo", 3}});
        esperar(api_->actualizarArticulo(3, d, false));
        b = backend_->ultima().json();
        QCOMPARE(b.at("stock"), Json(2.346));
        // The false is the third argument of actualizarArticulo(). It travels in the body next to
        // the stock value, which is still sent.
        QCOMPARE(b.at("aplicarStock"), Json(false));
        // The uuid belongs to the creation body only; an update names the article by the id in its
        // path.
        QVERIFY(!b.contains("uuid"));
        QCOMPARE(b.at("imagenes"), Json::parse(R"([{"idRecurso":null,"url":"e1"}])"));
        QCOMPARE(b.at("idEtiquetas"), Json::array({4}));
        // aplicarStock has a fixed place too, right after idProveedorPreferido.
        QCOMPARE(clavesDe(b).indexOf("aplicarStock"), clavesDe(b).indexOf("idProveedorPreferido") + 1);
    }

    void respuestasSinId() {
        // The article was accepted with a 200 but the reply has no id, and the service treats that
        // as a failure instead of returning an article with id 0. The message ends with the start
        // of the reply's body, hence the brace in the expected prefix.
        backend_->responder("POST", "/articulos", 200, Json{{"nombre", "X"}});
        try {
            esperar(api_->crearArticulo(datosMinimos()));
            QFAIL("debía fallar");
        } catch (const std::logic_error& e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("POST /articulos respondió sin un idArticulo válido: {")));
        }
        // An update answered with an empty body makes the service read the article with a GET on
        // the same path. The name "Leído" exists only in that second reply, which proves where the
        // result came from.
        backend_->responder("PUT", "/articulos/8", RespuestaFalsa::vacia());
        backend_->responder("GET", "/articulos/8", 200, Json{{"idArticulo", 8}, {"nombreArticulo", "Leído"}});
        QCOMPARE(esperar(api_->actualizarArticulo(8, datosMinimos())).nombre, QStringLiteral("Leído"));

        backend_->responder("PATCH", "/articulos/8/sat", RespuestaFalsa::vacia());
        // With an empty reply the result is built from the values that were sent.
        auto sat = esperar(api_->actualizarSatArticulo(8, "1", "H87", "02"));
        QCOMPARE(sat.claveProdServ, QStringLiteral("1"));
        QCOMPARE(backend_->ultima().json(),
                 (Json{{"claveProdServ", "1"}, {"claveUnidad", "H87"}, {"objetoImp", "02"}}));
        // The same fallback works field by field: claveUnidad comes from the reply (E48), while
        // objetoImp, which is null there, keeps the value sent (02).
        backend_->responder("PATCH", "/articulos/8/sat", 200,
                            Json{{"claveUnidad", "E48"}, {"objetoImp", nullptr}});
        sat = esperar(api_->actualizarSatArticulo(8, "1", "H87", "02"));
        QCOMPARE(sat.claveUnidad, QStringLiteral("E48"));
        QCOMPARE(sat.objetoImp, QStringLiteral("02"));

        backend_->responder("PATCH", "/articulos/8/ocultar", 200, Json{{"idArticulo", 8}});
        QCOMPARE(esperar(api_->ocultarArticulo(8)).idArticulo, 8);
    }

    void escaneoYValidaciones() {
        backend_->responder("GET", "/articulos/resolver-escaneo", 200, Json::object());
        // An object without articulos is a valid scan with no results. The code is sent exactly as
        // read, outer blanks and bar included, unlike the search texts, which are trimmed.
        auto r = esperar(api_->resolverEscaneo(QStringLiteral(" 750|x ")));
        QVERIFY(r.sinResultados());
        QCOMPARE(r.via, ViaEscaneo::ninguno);
        QCOMPARE(backend_->ultima().parametro("codigoEscaneado"), QStringLiteral(" 750|x "));
        backend_->responder("GET", "/articulos/resolver-escaneo", 200,
                            Json{{"articulos", Json::array({Json{{"idArticulo", 4}}})}, {"via", "barras"}});
        r = esperar(api_->resolverEscaneo(QStringLiteral("750")));
        QVERIFY(r.esExactoUnico());
        // A missing list is accepted, but one of the wrong type is a format error.
        backend_->responder("GET", "/articulos/resolver-escaneo", 200, Json{{"articulos", "x"}});
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->resolverEscaneo(QStringLiteral("1"))));

        // Only a real boolean counts: the text "true" is read as not existing.
        backend_->responder("GET", "/articulos/validar-sku", 200, Json{{"existe", "true"}});
        QVERIFY(!esperar(api_->existeSku(QStringLiteral("A"))));
        // Without an id to exclude, the query carries nothing but the SKU; the next call passes 4
        // and gets excluirId=4.
        QCOMPARE(backend_->ultima().consulta.size(), 1);
        backend_->responder("GET", "/articulos/validar-sku-proveedor", 200, Json{{"existe", true}});
        QVERIFY(esperar(api_->existeSkuProveedor(QStringLiteral("P"), 4)));
        QCOMPARE(backend_->ultima().parametro("excluirId"), QStringLiteral("4"));

        // existe decides. A name in the reply does not make an owner when it is false.
        backend_->responder("GET", "/articulos/validar-codigo-barras", 200,
                            Json{{"existe", false}, {"nombreArticulo", "Otro"}});
        QVERIFY(!esperar(api_->buscarDuenoCodigoBarras(QStringLiteral("750"))));
        backend_->responder(
            "GET", "/articulos/validar-codigo-barras", 200,
            Json{{"existe", true}, {"idArticulo", 3}, {"sku", " A1 "}, {"nombreArticulo", "Cable"}});
        auto dueno = esperar(api_->buscarDuenoCodigoBarras(QStringLiteral("750")));
        QVERIFY(dueno);
        QCOMPARE(dueno->descripcion(), QStringLiteral("A1 - Cable"));
        QCOMPARE(DuenoCodigoBarras{}.descripcion(), QStringLiteral("otro artículo"));
        // Here an id given as text is rejected, while other replies in these tests, such as
        // idRecurso in the photo upload, accept numbers as text. Sharing one lenient reader among
        // them would break this check.
        backend_->responder("GET", "/articulos/validar-codigo-barras", 200,
                            Json{{"existe", true}, {"idArticulo", "3"}});
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->buscarDuenoCodigoBarras(QStringLiteral("750"))));
    }

    void aprendizajeDeBusqueda() {
        // Terms and synonyms are trimmed and lowercased, so "UTP" and " utp " merge into one entry
        // and the empty one disappears. "hdmi" is dropped because its value is not a list, and
        // "vacio" because nothing remains in its list; only "cable" survives.
        backend_->responder("GET", "/articulos/aprendizaje-busqueda", 200,
                            Json{{"sinonimosPorTermino",
                                  {{" Cable ", Json::array({"UTP", " utp ", ""})},
                                   {"hdmi", "texto"},
                                   {"vacio", Json::array({" "})}}}});
        const auto s = esperar(api_->obtenerAprendizajeBusquedaArticulos());
        QCOMPARE(s.size(), 1);
        QCOMPARE(s.value(QStringLiteral("cable")), (QSet<QString>{"utp"}));

        // A count written as 3.0 is accepted as the whole number 3, and an empty reply counts as 0
        // removed.
        backend_->responder("POST", "/articulos/aprendizaje-busqueda/limpiar-invalidos", 200,
                            Json{{"eliminados", 3.0}});
        QCOMPARE(esperar(api_->limpiarAprendizajeInvalidoBusquedaArticulos()), 3);
        backend_->responder("POST", "/articulos/aprendizaje-busqueda/limpiar-invalidos",
                            RespuestaFalsa::vacia());
        QCOMPARE(esperar(api_->limpiarAprendizajeInvalidoBusquedaArticulos()), 0);
    }

    void subidaDeFotos() {
        backend_->responder("POST", "/articulos/upload-imagen", 200,
                            Json{{"idRecurso", "15"}, {"accessUrl", "https://f/1"}});
        // A file name of only blanks is replaced by imagen.jpg, and the id received as text
        // becomes 15.
        auto r = esperar(api_->subirImagenArticulo(QByteArray("jpg"), QStringLiteral("  ")));
        QCOMPARE(r.idRecurso, 15);
        QCOMPARE(r.accessUrl, QStringLiteral("https://f/1"));
        auto partes = backend_->ultima().partes();
        QCOMPARE(partes.size(), 1);
        QCOMPARE(partes[0].nombre, QStringLiteral("file"));
        QCOMPARE(partes[0].nombreArchivo, QStringLiteral("imagen.jpg"));
        QCOMPARE(partes[0].datos, QByteArray("jpg"));

        const QString ruta = carpetaArchivos() + QStringLiteral("/foto1.png");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("png");
        // Closing writes out the buffered bytes; without it the service could open the file by its
        // path and find it empty.
        f.close();
        QString conDiagonales = ruta;
        // The path is given backslashes to check that the file name is found after that separator
        // as well.
        conDiagonales.replace(QLatin1Char('/'), QLatin1Char('\\'));
        QCOMPARE(api::nombreArchivoDeRuta(conDiagonales), QStringLiteral("foto1.png"));
        backend_->responder("POST", "/articulos/upload-imagen", RespuestaFalsa::vacia());
        // With no bytes in memory the content is read from the path, and the name of that file
        // wins over the "otro.jpg" passed along. The empty reply gives id 0 and an empty address
        // instead of an exception.
        r = esperar(api_->subirImagenArticulo(QByteArray(), QStringLiteral("otro.jpg"), ruta));
        QCOMPARE(r.idRecurso, 0);
        QVERIFY(r.accessUrl.isEmpty());
        partes = backend_->ultima().partes();
        QCOMPARE(partes[0].nombreArchivo, QStringLiteral("foto1.png"));
        QCOMPARE(partes[0].datos, QByteArray("png"));

        // Forgets the two uploads above, so that the final count of 0 proves the failure happened
        // before anything was sent.
        backend_->olvidarPeticiones();
        try {
            esperar(api_->subirImagenArticulo(QByteArray(), QString(), QStringLiteral("  ")));
            QFAIL("debía fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("No hay archivo para subir"));
            // Although no request left, the exception still carries the path it was meant for, so
            // callers can handle it like other HTTP errors.
            QCOMPARE(e.peticion().ruta, QStringLiteral("/articulos/upload-imagen"));
        }
        QCOMPARE(backend_->cuantas(), 0);
    }

    void busquedaPorFoto() {
        backend_->responder(
            "POST", "/articulos/buscar-por-imagen", 200,
            Json{{"articulos",
                  Json::array({Json{{"idArticulo", 4}, {"similitud", "0.5"}, {"slotCoincidente", 4.0}},
                               Json{{"idArticulo", 0}, {"similitud", 0.9}}, "x"})},
                 {"indexados", "10"},
                 {"pendientes", 2},
                 {"totalFotos", 12.0}});
        // The content type is trimmed and lowercased, and an empty name becomes foto.jpg.
        const auto r =
            esperar(api_->buscarArticulosPorImagen(QByteArray("x"), QStringLiteral(" IMAGE/JPEG "), ""));
        QCOMPARE(r.articulos.size(), 1);
        QCOMPARE(r.articulos[0].porcentaje(), 50);
        QCOMPARE(r.articulos[0].slotCoincidente, 4);
        QCOMPARE(r.indexados, 10);
        QCOMPARE(r.pendientes, 2);
        QCOMPARE(r.totalFotos, 12);
        auto partes = backend_->ultima().partes();
        QCOMPARE(partes[0].tipoContenido, QStringLiteral("image/jpeg"));
        QCOMPARE(partes[0].nombreArchivo, QStringLiteral("foto.jpg"));

        esperar(api_->buscarArticulosPorImagen(QByteArray("x"), QStringLiteral("application/octet-stream"),
                                               "a.bin"));
        partes = backend_->ultima().partes();
        // A type that is not an image is not passed off as one, and the name given by the caller
        // is kept.
        QVERIFY(!partes[0].tipoContenido.startsWith(QLatin1String("image/")));
        QCOMPARE(partes[0].nombreArchivo, QStringLiteral("a.bin"));

        backend_->olvidarPeticiones();
        // Trimming only reaches the ends: a blank inside the type makes it malformed, and the call
        // fails without sending a request.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->buscarArticulosPorImagen(
                                                   QByteArray("x"), QStringLiteral("image/ jpeg"), "")));
        QCOMPARE(backend_->cuantas(), 0);
    }

    void relaciones() {
        // An empty relaciones list is an answer in itself; the ids in idsRelacionados do not fill
        // it in.
        backend_->responder("GET", "/articulos/2/relacionados", 200,
                            Json{{"relaciones", Json::array()}, {"idsRelacionados", Json::array({5})}});
        QVERIFY(esperar(api_->obtenerRelacionesAgrupadas(2)).isEmpty());
        // Ids are accepted as numbers or as numeric text; 0 and "abc" are discarded, which leaves
        // 5 and 7 in their original order.
        backend_->responder("GET", "/articulos/2/relacionados", 200,
                            Json{{"idsRelacionados", Json::array({5, "7", 0, "abc"})}});
        QCOMPARE(esperar(api_->obtenerRelacionados(2)), (QList<qint64>{5, 7}));
        // Separates an absent inverse group from a null one. The first entry lacks the field and
        // takes its own group, 3; the second has it as null and stays without a value. The third
        // is dropped for its id 0.
        backend_->responder(
            "GET", "/articulos/2/relacionados", 200,
            Json{{"relaciones", Json::array({Json{{"idArticulo", 5}, {"idGrupoCompatibilidad", 3}},
                                             Json{{"idArticulo", "6"},
                                                  {"idGrupoCompatibilidad", 3},
                                                  {"idGrupoCompatibilidadInverso", nullptr}},
                                             Json{{"idArticulo", 0}}})}});
        const auto rel = esperar(api_->obtenerRelacionesAgrupadas(2));
        QCOMPARE(rel.size(), 2);
        QCOMPARE(rel[0].idGrupoCompatibilidadInverso, std::optional<qint64>(3));
        QVERIFY(!rel[1].idGrupoCompatibilidadInverso);
        backend_->responder("GET", "/articulos/2/relacionados", 200, Json{{"relaciones", Json::array({1})}});
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->obtenerRelacionesAgrupadas(2)));

        backend_->responder("PUT", "/articulos/2/relacionados", RespuestaFalsa::vacia());
        // The third member of each relation is not sent: the expected body has only the article
        // and its two groups. Members without a value go as null, and an empty reply gives an
        // empty list.
        const auto guardadas =
            esperar(api_->guardarRelacionesAgrupadas(2, {{5, 2, std::nullopt, 4}, {9, {}, {}, {}}}));
        QVERIFY(guardadas.isEmpty());
        QCOMPARE(
            backend_->ultima().json(),
            Json::parse(
                R"({"relaciones":[{"idArticulo":5,"idGrupoCompatibilidad":2,"idGrupoCompatibilidadInverso":4},
                                {"idArticulo":9,"idGrupoCompatibilidad":null,"idGrupoCompatibilidadInverso":null}]})"));
    }

    void sugerencias() {
        backend_->responder("GET", "/articulos/sugerir-sku", 200,
                            Json{{"sku", " abc-01 "}, {"motor", "gpt"}});
        // The suggested SKU is trimmed and put in capitals, while motor is returned as received.
        const auto s = esperar(api_->sugerirSku(QStringLiteral("Cable")));
        QCOMPARE(s.sku, QStringLiteral("ABC-01"));
        QCOMPARE(s.motor, QStringLiteral("gpt"));
        QCOMPARE(backend_->ultima().parametro("nombre"), QStringLiteral("Cable"));
        backend_->responder("GET", "/articulos/sugerir-sku", 200, Json::object());
        try {
            esperar(api_->sugerirSku(QStringLiteral("Cable")));
            QFAIL("debía fallar");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("El servidor no devolvió un SKU sugerido"));
        }
        backend_->responder("GET", "/articulos/sugerir-clave-sat", 200,
                            Json{{"claveProdServ", " 26121600 "}, {"claveUnidad", "h87"}});
        QCOMPARE(esperar(api_->sugerirClaveSat(QStringLiteral("Cable"))).claveUnidad, QStringLiteral("H87"));
        // A suggestion with only one of the two codes is refused whole, so a caller never gets
        // half of it.
        backend_->responder("GET", "/articulos/sugerir-clave-sat", 200, Json{{"claveProdServ", "1"}});
        QVERIFY_THROWS_EXCEPTION(std::logic_error, esperar(api_->sugerirClaveSat(QStringLiteral("Cable"))));
    }

    void trabajoIaTerminaEnElActo() {
        // A reply with guardados and no idTrabajo is already the final result, so the single
        // request counted below shows that no polling was started.
        backend_->responder("POST", "/articulos/aprendizaje-busqueda/generar-ia", 200,
                            Json{{"guardados", 12.0}, {"motor", " gpt "}});
        const auto r = esperar(api_->generarSinonimosBusquedaConIa());
        QCOMPARE(r.guardados, 12);
        QCOMPARE(r.motor, QStringLiteral("gpt"));
        QVERIFY(r.mensaje.isEmpty());
        QCOMPARE(backend_->cuantas(), 1);

        // With neither a result nor a job id there is nothing to poll, and the service reports it
        // as an HTTP error.
        backend_->responder("POST", "/articulos/aprendizaje-busqueda/generar-ia", 200, Json::object());
        try {
            esperar(api_->generarSinonimosBusquedaConIa());
            QFAIL("debía fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("El servidor no devolvió idTrabajo"));
        }
    }

    void trabajoIaSondeaHastaListo() {
        // Must come before the job is started, so that the waits between polls do not slow the
        // test.
        api_->fijarIntervaloSondeoIa(1ms);
        backend_->responder("POST", "/articulos/aprendizaje-busqueda/generar-ia", 200,
                            Json{{"idTrabajo", " t1 "}});
        // The one-time reply is served first and the fixed one afterwards, which gives two polls:
        // one in progress and one finished. The job id " t1 " is trimmed before it goes into the
        // path.
        backend_->responderUnaVez(
            "GET", "/articulos/aprendizaje-busqueda/generar-ia/t1",
            RespuestaFalsa::json(200, Json{{"estado", "procesando"}, {"mensajeEstado", " Leyendo "}}));
        backend_->responder("GET", "/articulos/aprendizaje-busqueda/generar-ia/t1", 200,
                            Json{{"estado", "listo"}, {"mensajeEstado", "Hecho "}, {"guardados", "7"}});
        QStringList avisos;
        const auto r = esperar(api_->generarSinonimosBusquedaConIa([&](const QString& m) { avisos << m; }));
        // "En cola" is in none of the replies: the service gives that notice itself. The other two
        // are the trimmed messages of each poll, and the last one also stays in the result.
        QCOMPARE(avisos, (QStringList{"En cola", "Leyendo", "Hecho"}));
        QCOMPARE(r.guardados, 7);
        QCOMPARE(r.mensaje, QStringLiteral("Hecho"));
        QCOMPARE(backend_->cuantas("GET", "/articulos/aprendizaje-busqueda/generar-ia/t1"), 2);
    }

    // "cancelado" brings no errorMsg and gets the general message; "error" shows the one from the
    // server. Both stop at the first poll. In "limite" the job never leaves the queue, and the
    // service gives up after 90 polls.
    void trabajoIaSeDetiene_data() {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("sondeos");
        QTest::newRow("cancelado") << Json{{"estado", "cancelado"}} << "No se pudieron generar sinónimos"
                                   << 1;
        QTest::newRow("error") << Json{{"estado", "error"}, {"errorMsg", "Sin proveedor"}} << "Sin proveedor"
                               << 1;
        QTest::newRow("limite") << Json{{"estado", "en_cola"}}
                                << "Tiempo de espera agotado al generar sinónimos" << 90;
    }
    void trabajoIaSeDetiene() {
        QFETCH(Json, respuesta);
        QFETCH(QString, mensaje);
        QFETCH(int, sondeos);
        // The limit is a number of polls, so with 1 ms between them the 90 of the last row fit
        // well within the 30 seconds given to esperar().
        api_->fijarIntervaloSondeoIa(1ms);
        backend_->responder("POST", "/articulos/aprendizaje-busqueda/generar-ia", 200,
                            Json{{"idTrabajo", "t2"}});
        backend_->responder("GET", "/articulos/aprendizaje-busqueda/generar-ia/t2", 200, respuesta);
        try {
            esperar(api_->generarSinonimosBusquedaConIa(), 30000);
            QFAIL("debía fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.mensaje(), mensaje);
        }
        QCOMPARE(backend_->cuantas("GET", "/articulos/aprendizaje-busqueda/generar-ia/t2"), sondeos);
    }

    void registroDelServicio() {
        QCOMPARE(api_->dio().opciones().limiteConexion, 15000ms);
        // The mapper also accepts the id under the name id when idArticulo is missing, as the
        // reply in cuerpoDelArticulo() does.
        QCOMPARE(ApiArticuloService::mapearArticuloJson(Json{{"id", 4}}).idArticulo, 4);
    }

private:
    // Not owned: init() points it at the service mounted for the current test, and nothing here
    // deletes it.
    ApiArticuloService* api_ = nullptr;
};

NUVRA_PRUEBA(PruebaApiArticuloService)
#include "prueba_api_articulo_service.moc"
