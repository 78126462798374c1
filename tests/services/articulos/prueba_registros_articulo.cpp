/*
 * Checks how article records are built from server JSON and what is derived from them: defaults,
 * flags, category, photo gallery, tags, stock state, catalog pages and scan results. Most cases go
 * through leer, the tolerant reader; the limits case uses filaDeCatalogo, which throws on an
 * unusable row, and then passes that same reader to the page reader, which drops the row. The
 * memory-sharing cases rely on state that outlives a single read, so there the order of reads is
 * part of what is tested. Cases with a _data slot run once per row of their table.
 */
#include "apoyo/json_prueba.h"
#include "apoyo/prueba.h"
#include "models/articulo_lista_item.h"
#include "models/articulos_listado_paginado.h"
#include "models/resultado_busqueda_imagen.h"
#include "models/resultado_escaneo_articulo.h"

#include <QTest>
#include <cmath>

using namespace nuvra;

namespace {
// Json{{"id", 7}} becomes an object because each inner pair starts with a string; a list without
// such pairs would become an array, which is why the lists here are written with Json::array.
ArticuloListaItem leer(const Json& j) {
    return ArticuloListaItem::fromJson(j);
}
} // namespace

// QTest runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot with the same name without the suffix, so the two must be renamed
// together.
class PruebaRegistrosArticulo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A blank text counts as absent, so "  " in claveUnidad gives the same H87 as leaving the key
    // out. unidadMedida is also trimmed and put in upper case, while descripcion has no default
    // and stays without a value.
    void idsYTextosPorOmision() {
        QCOMPARE(leer(Json{{"id", 7}}).idArticulo, 7);
        // A null idArticulo does not stop the search: the reader goes on to "id" and takes 8.
        QCOMPARE(leer(Json{{"idArticulo", nullptr}, {"id", 8}}).idArticulo, 8);
        QCOMPARE(leer(Json{{"idArticulo", " 12 "}}).idArticulo, 12);
        QCOMPARE(leer(Json{{"idArticulo", 12.0}}).idArticulo, 12);
        const auto a = leer(Json{{"nombre", "Cable"}, {"claveUnidad", "  "}, {"unidadMedida", " pieza"}});
        QCOMPARE(a.nombre, QStringLiteral("Cable"));
        QCOMPARE(a.claveUnidad, QStringLiteral("H87"));
        QCOMPARE(a.objetoImp, QStringLiteral("02"));
        QCOMPARE(a.unidadMedida, QStringLiteral("PIEZA"));
        QVERIFY(!a.descripcion);
        QCOMPARE(leer(Json::object()).unidadMedida, QStringLiteral("PIEZA"));
        // La existencia se lee con comas de miles; el precio, que no se adivina, no (artículoFueraDeLimites).
        const auto b = leer(Json{{"precioVenta", " 1200.5 "}, {"stock", "1,200"}});
        QCOMPARE(b.precioVenta, 1200.5);
        QCOMPARE(b.stock, 1200.0);
        // 0 es un id presente; un número entero, escrito como real o como texto, también es id.
        const auto c =
            leer(Json{{"idDepartamento", 0}, {"idCategoriaArticulo", "4.0"}, {"idRecursoImagen", 3.0}});
        // An optional holding 0 is different from an empty one, so this fails if the reader ever
        // treats 0 as "no department".
        QCOMPARE(c.idDepartamento, std::optional<qint64>(0));
        QCOMPARE(c.idCategoriaArticulo, std::optional<qint64>(4));
        QCOMPARE(c.idRecursoImagen, std::optional<qint64>(3));
        // The text carries no zone, so the expected value is a local QDateTime. An unreadable date
        // leaves the field empty instead of rejecting the article.
        const auto d = leer(Json{{"fechaCreacion", " 2026-03-04T10:11:12 "}});
        QCOMPARE(d.fechaCreacion, std::optional<QDateTime>(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))));
        QVERIFY(!leer(Json{{"fechaCreacion", "ayer"}}).fechaCreacion);
    }

    // Texts count as true in the forms "S", "si" and "1", next to the number 1 and the boolean
    // true. What is not recognised is false rather than an error, so a new spelling sent by the
    // server would silently read as "no".
    void banderas_data() {
        // QFETCH finds a column by its name and type; both must match what banderas() declares or
        // the test aborts.
        QTest::addColumn<Json>("valor");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("S") << Json("S") << true;
        QTest::newRow("si") << Json("si") << true;
        QTest::newRow("texto 1") << Json("1") << true;
        QTest::newRow("numero 1") << Json(1) << true;
        QTest::newRow("true") << Json(true) << true;
        QTest::newRow("N") << Json("N") << false;
        QTest::newRow("yes") << Json("yes") << false;
        // Accents are not folded: "sí" is a different text from "si" and reads as false.
        QTest::newRow("sí") << Json("sí") << false;
        QTest::newRow("0") << Json(0) << false;
        QTest::newRow("null") << Json(nullptr) << false;
    }
    void banderas() {
        QFETCH(Json, valor);
        QFETCH(bool, esperado);
        // The same value goes through two fields, so a flag that stopped using the common rule
        // would show up here.
        QCOMPARE(leer(Json{{"esServicio", valor}}).esServicio, esperado);
        QCOMPARE(leer(Json{{"controlaSerie", valor}}).controlaSerie, esperado);
    }

    // The department wins whenever it has text, once trimmed. Without one, the category is guessed
    // from words in the name: "Monitor 24 pulgadas" gives Computo, yet "Monitor" with department "
    // Audio " gives Audio. The single space in the "moviles" row checks that a blank department
    // also leads to the guess.
    void categoriaAdivinada_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("depto");
        QTest::addColumn<QString>("categoria");
        QTest::newRow("computo") << "Monitor 24 pulgadas"
                                 << ""
                                 << "Computo";
        QTest::newRow("moviles") << "Funda celular"
                                 << " "
                                 << "Moviles";
        QTest::newRow("accesorios") << "Cable HDMI"
                                    << ""
                                    << "Accesorios";
        QTest::newRow("departamento") << "Monitor"
                                      << "  Audio "
                                      << "Audio";
    }
    void categoriaAdivinada() {
        QFETCH(QString, nombre);
        QFETCH(QString, depto);
        QFETCH(QString, categoria);
        QCOMPARE(leer(Json{{"nombreArticulo", nombre}, {"nombreDepartamento", depto}}).categoria, categoria);
    }

    void fotosExtraYGaleria() {
        // Photos a and b are also sent as main photos in the cases that follow; c and d are the
        // ones that can end up as extras. The last one brings its resource id as text.
        const Json img = Json::array({Json{{"url", "a"}}, Json{{"url", "b"}}, Json{{"url", "c"}},
                                      Json{{"url", "d"}, {"idRecurso", "5"}}});
        // The extras come from "imagenes" minus what the main photos already show: four photos
        // less a and b leave c and d, in their original order.
        auto a = leer(Json{{"imagenUrl", "a"}, {"imagenUrl2", "b"}, {"imagenes", img}});
        QCOMPARE(a.imagenesExtra.size(), 2);
        QCOMPARE(a.imagenesExtra[0].url, QStringLiteral("c"));
        QCOMPARE(a.imagenesExtra[1].idRecurso, std::optional<qint64>(5));
        // When the list brings nothing beyond the main photos, no extra remains and the gallery
        // does not repeat them.
        a = leer(Json{{"imagenUrl", "a"}, {"imagenUrl2", "b"}, {"imagenes", Json::array({img[0], img[1]})}});
        QVERIFY(a.imagenesExtra.isEmpty());
        // Una lista "imagenesExtra" manda aunque venga vacía.
        QVERIFY(leer(Json{{"imagenesExtra", Json::array()}, {"imagenes", img}}).imagenesExtra.isEmpty());
        // Of the three entries one survives: the blank url and the bare 5 are dropped without
        // rejecting the article. A resource id of "0" means no resource here, unlike
        // idDepartamento, where 0 is kept.
        a = leer(Json{
            {"imagenesExtra", Json::array({Json{{"url", " "}}, Json{{"url", "x"}, {"idRecurso", "0"}}, 5})}});
        QCOMPARE(a.imagenesExtra.size(), 1);
        QVERIFY(!a.imagenesExtra[0].idRecurso);
        // The absent id is written as an explicit null, so the key is still present in what goes
        // out.
        QCOMPARE(a.imagenesExtra[0].toJson(), (Json{{"idRecurso", nullptr}, {"url", "x"}}));

        // The gallery order is main photo, second, third and then extras, skipping blanks. An
        // explicit "imagenesExtra" is not compared with the main photos, so u1 comes out twice:
        // u1, u3, u1.
        a = leer(Json{{"imagenUrl", " u1 "},
                      {"idRecursoImagen", 9},
                      {"imagenUrl2", "  "},
                      {"imagenUrl3", "u3"},
                      {"imagenesExtra", Json::array({Json{{"url", "u1"}}})}});
        QCOMPARE(a.urlsGaleria(), (QStringList{"u1", "u3", "u1"}));
        QCOMPARE(a.primeraImagenDisponible(), std::optional<QString>("u1"));
        const auto imgs = a.imagenes();
        QCOMPARE(imgs.size(), 3);
        // idRecursoImagen belongs to the main photo, so 9 travels with u1 when the gallery is
        // returned as url and resource pairs.
        QCOMPARE(imgs[0], (ImagenArticulo{9, QStringLiteral("u1")}));
        QVERIFY(!leer(Json::object()).primeraImagenDisponible());
    }

    // A tag entry that is not an object is skipped and the rest keep their order, so "x"
    // disappears and the third entry becomes index 1. A tag without an id or a name is still
    // accepted by this reader.
    void etiquetasDelArticulo() {
        const auto a =
            leer(Json{{"etiquetas", Json::array({Json{{"idEtiqueta", "3"}, {"nombreEtiqueta", "Rojo"}}, "x",
                                                 Json{{"idGrupoEtiqueta", 2}}})}});
        QCOMPARE(a.etiquetas.size(), 2);
        QCOMPARE(a.etiquetas[0].idEtiqueta, 3);
        QCOMPARE(a.etiquetas[1].idGrupoEtiqueta, 2);
    }

    // Dos artículos con la misma unidad, clave SAT, departamento y etiquetas: lo repetido
    // queda en una sola memoria y cada uno sigue leyendo lo que mandó el servidor.
    void repetidosEntreArticulosCompartenMemoria() {
        const Json etiquetas =
            Json::array({Json{{"idEtiqueta", 4}, {"nombreEtiqueta", "Oferta"}, {"idGrupoEtiqueta", 1}},
                         Json{{"idEtiqueta", 5}, {"nombreEtiqueta", "Kit"}, {"nombreGrupo", "Tipo"}}});
        // Just the id and the name change between the two articles; the remaining fields must be
        // equal for the sharing checks to mean anything.
        const auto articulo = [&](int id, const char* nombre) {
            return Json{{"idArticulo", id},
                        {"nombre", nombre},
                        {"claveUnidad", "KGM"},
                        {"objetoImp", "03"},
                        {"unidadMedida", "kilo"},
                        {"claveProdServ", "46171610"},
                        {"ubicacion", "Bodega"},
                        {"nombreDepartamento", "Ferretería"},
                        {"nombreCategoriaArticulo", "Tornillos"},
                        {"etiquetas", etiquetas}};
        };
        const auto a = leer(articulo(1, "Tornillo"));
        const auto b = leer(articulo(2, "Taquete"));
        QCOMPARE(b.nombre, QStringLiteral("Taquete"));
        // Pointers to members let one loop check the six text fields. The unit is expected as KILO
        // because it is compared after being put in upper case, and categoria is expected to be
        // the department, not "Tornillos".
        const std::pair<QString ArticuloListaItem::*, const char*> textos[] = {
            {&ArticuloListaItem::claveUnidad, "KGM"},   {&ArticuloListaItem::objetoImp, "03"},
            {&ArticuloListaItem::unidadMedida, "KILO"}, {&ArticuloListaItem::claveProdServ, "46171610"},
            {&ArticuloListaItem::ubicacion, "Bodega"},  {&ArticuloListaItem::categoria, "Ferretería"}};
        for (const auto& [campo, esperado] : textos) {
            QCOMPARE(b.*campo, QString::fromUtf8(esperado));
            // Equal text is not enough: isSharedWith is true when both strings point to the same
            // buffer. The expected text is passed as the message to tell which field failed.
            QVERIFY2((a.*campo).isSharedWith(b.*campo), esperado);
        }
        QCOMPARE(b.nombreDepartamento, std::optional<QString>(QStringLiteral("Ferretería")));
        QVERIFY(a.nombreDepartamento->isSharedWith(*b.nombreDepartamento));
        QVERIFY(a.nombreCategoriaArticulo->isSharedWith(*b.nombreCategoriaArticulo));
        QCOMPARE(b.etiquetas.size(), 2);
        QCOMPARE(b.etiquetas[1].nombreGrupo, std::optional<QString>(QStringLiteral("Tipo")));
        // The list is shared as a whole, not just its texts. Two articles reach the same buffer
        // when their tags match one by one.
        QVERIFY(a.etiquetas.isSharedWith(b.etiquetas));
        // Cambiar las etiquetas de uno no toca las del otro.
        auto c = b;
        // The non-const index makes QList detach before the write, so c gets its own buffer.
        // Without that copy the change would reach every article holding the shared list.
        c.etiquetas[0].nombreEtiqueta = QStringLiteral("Nuevo");
        QCOMPARE(b.etiquetas[0].nombreEtiqueta, QStringLiteral("Oferta"));
    }

    // Un catálogo con una ubicación distinta en cada artículo (más de las que se guardan) no
    // deja sin compartir lo que sí se repite después.
    void ubicacionesUnicasNoAgotanLoRepetido() {
        // The count has to stay above the number of texts that are kept. If that limit grows past
        // 5000, this loop no longer fills it and the case stops proving what it describes.
        for (int i = 0; i < 5000; ++i)
            leer(Json{{"ubicacion", "Pasillo " + std::to_string(i)}});
        // This key and this department appear nowhere else in these tests, so they can only be
        // kept after the 5000 locations have gone through.
        const auto a = leer(Json{{"claveProdServ", "39121700"}, {"nombreDepartamento", "Jardín"}});
        const auto b = leer(Json{{"claveProdServ", "39121700"}, {"nombreDepartamento", "Jardín"}});
        QVERIFY(a.claveProdServ.isSharedWith(b.claveProdServ));
        QVERIFY(a.categoria.isSharedWith(b.categoria));
        QCOMPARE(b.categoria, QStringLiteral("Jardín"));
    }

    // Etiquetas que difieren de otras ya leídas en un solo dato no toman la lista de aquellas.
    void etiquetasParecidasNoSeConfunden_data() {
        QTest::addColumn<QByteArray>("otras");
        // Each row is one tag wrapped in a list and stored as JSON text, which the test parses
        // again before reading it.
        const auto fila = [](const char* nombre, const Json& e) {
            QTest::newRow(nombre) << QByteArray::fromStdString(Json::array({e}).dump());
        };
        fila("otro nombre", Json{{"idEtiqueta", 4}, {"nombreEtiqueta", "Ofertas"}, {"idGrupoEtiqueta", 1}});
        fila("otro grupo", Json{{"idEtiqueta", 4}, {"nombreEtiqueta", "Oferta"}, {"idGrupoEtiqueta", 2}});
        // An empty group name against no group name at all. The result has to be what
        // EtiquetaArticulo::fromJson gives for this tag, not the earlier list that came without
        // the field.
        fila("grupo con nombre vacío", Json{{"idEtiqueta", 4},
                                            {"nombreEtiqueta", "Oferta"},
                                            {"idGrupoEtiqueta", 1},
                                            {"nombreGrupo", ""}});
        // The name ends in a control character and a 1, and there is no group id. If lists were
        // looked up by fields joined with that character, this could pass for "Oferta" in group 1.
        // The literal is split because a hex escape takes every hex digit that follows, so "\x1f1"
        // would be read as one escape.
        fila("separador en el nombre", Json{{"idEtiqueta", 4},
                                            {"nombreEtiqueta", "Oferta\x1f"
                                                               "1"}});
        // The same two tags in reverse order are a different list, so order must count when
        // looking for an equal one. It is written in full because fila wraps a single tag.
        QTest::newRow("otro orden") << QByteArray(
            R"([{"idEtiqueta":5,"nombreEtiqueta":"Kit"},{"idEtiqueta":4,"nombreEtiqueta":"Oferta","idGrupoEtiqueta":1}])");
    }
    void etiquetasParecidasNoSeConfunden() {
        QFETCH(QByteArray, otras);
        // These two reads leave the similar lists behind first; their results are discarded on
        // purpose. Done after the read being checked, they could not influence it.
        leer(Json{{"etiquetas",
                   Json::array({Json{{"idEtiqueta", 4}, {"nombreEtiqueta", "Oferta"}, {"idGrupoEtiqueta", 1}},
                                Json{{"idEtiqueta", 5}, {"nombreEtiqueta", "Kit"}}})}});
        leer(Json{
            {"etiquetas",
             Json::array({Json{{"idEtiqueta", 4}, {"nombreEtiqueta", "Oferta"}, {"idGrupoEtiqueta", 1}}})}});
        const Json lista = Json::parse(otras.toStdString());
        // The expected list is built tag by tag, without going through an article, so it does not
        // depend on lists being shared between articles.
        QList<EtiquetaArticulo> esperadas;
        for (const Json& e : lista)
            esperadas.append(EtiquetaArticulo::fromJson(e));
        QCOMPARE(leer(Json{{"etiquetas", lista}}).etiquetas, esperadas);
    }

    // Zero or less is decided before looking at the minimum: 0 with minimum 5 is agotado, not
    // bajo. The minimum itself is included, so 5 of 5 is bajo and 6 is ok. With minimum 0, any
    // positive stock is ok.
    void estadoDeExistencias_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<int>("estado");
        QTest::newRow("negativo") << -1.0 << 0.0 << int(ArticulosEstadoStock::negativo);
        QTest::newRow("agotado") << 0.0 << 5.0 << int(ArticulosEstadoStock::agotado);
        QTest::newRow("bajo") << 3.0 << 5.0 << int(ArticulosEstadoStock::bajo);
        QTest::newRow("en minimo") << 5.0 << 5.0 << int(ArticulosEstadoStock::bajo);
        QTest::newRow("sobre minimo") << 6.0 << 5.0 << int(ArticulosEstadoStock::ok);
        QTest::newRow("sin minimo") << 3.0 << 0.0 << int(ArticulosEstadoStock::ok);
    }
    void estadoDeExistencias() {
        QFETCH(double, stock);
        QFETCH(double, minimo);
        QFETCH(int, estado);
        // The fields are set directly, so the state is computed from these two numbers without the
        // JSON reader taking part.
        ArticuloListaItem a;
        a.stock = stock;
        a.stockMinimo = minimo;
        QCOMPARE(int(a.estadoStock()), estado);
    }

    // A cost of zero or below counts as having no cost, except for services: with esServicio set,
    // the same -3 is no longer reported and the stock text becomes "Sin inventario".
    void derivadosDelRenglon() {
        ArticuloListaItem a = leer(Json{{"stock", 2.5}, {"precioCompra", 0}});
        QCOMPARE(a.stockVisible(), QStringLiteral("2.5"));
        QVERIFY(articuloSinCostoCompra(a));
        a.precioCompra = -3;
        QVERIFY(articuloSinCostoCompra(a));
        a.esServicio = true;
        QVERIFY(!articuloSinCostoCompra(a));
        QCOMPARE(a.stockVisible(), QStringLiteral("Sin inventario"));
        // conSat returns a copy with the new tax keys. The rest, such as the stock, is carried
        // over, and the original keeps its H87.
        const auto b = a.conSat(QStringLiteral("43211500"), QStringLiteral("E48"), QStringLiteral("01"));
        QCOMPARE(b.claveUnidad, QStringLiteral("E48"));
        QCOMPARE(b.stock, a.stock);
        QCOMPARE(a.claveUnidad, QStringLiteral("H87"));
    }

    void paginaDelCatalogo() {
        // The page takes the row reader as an argument. Without "total" it uses the rows that were
        // kept: four entries less the bare 3 give 3, in a single page with zero counts.
        auto p = ArticulosListadoPaginado::fromJson(
            Json{{"items", Json::array({Json{{"id", 1}}, 3, Json{{"id", 2}}, Json{{"id", 3}}})}},
            &ArticuloListaItem::fromJson);
        QCOMPARE(p.items.size(), 3);
        QCOMPARE(p.total, 3);
        QCOMPARE(p.totalPaginas, 1);
        QCOMPARE(p.conteos, ArticulosConteosStock::ceros);
        // A page with no "items" is valid, a whole number written as 40.0 is accepted, and a null
        // count is tolerated.
        p = ArticulosListadoPaginado::fromJson(
            Json{{"total", 40.0}, {"totalPaginas", 4}, {"conteos", {{"agotados", 2}, {"sinCosto", nullptr}}}},
            &ArticuloListaItem::fromJson);
        QCOMPARE(p.total, 40);
        QCOMPARE(p.totalPaginas, 4);
        QCOMPARE(p.conteos.agotados, 2);
        // Page figures are stricter than article fields: a number sent as text raises ErrorFormato
        // and rejects the whole page, instead of being converted or dropped like a bad row.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, ArticulosListadoPaginado::fromJson(
                                                   Json{{"total", "3"}}, &ArticuloListaItem::fromJson));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, ArticulosListadoPaginado::fromJson(
                                                   Json{{"pagina", "1"}}, &ArticuloListaItem::fromJson));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato,
                                 ArticulosListadoPaginado::fromJson(Json{{"conteos", {{"bajos", "1"}}}},
                                                                    &ArticuloListaItem::fromJson));
    }

    // Lo que no es un artículo usable se rechaza en el renglón, y la página lo omite y lo cuenta:
    // un precio negativo se mostraba y se cobraba, un id fuera de 64 bits se acotaba al id de
    // otro, un nombre enorme llegaba entero a la ventana, y un campo de otro tipo daba un
    // artículo a $0 con el JSON del objeto por nombre y el id 0 (que luego se pedía al servidor).
    // Las existencias negativas sí valen.
    void articuloFueraDeLimites_data() {
        // Rows are kept as raw JSON so that oversized integers go through the real parser; many of
        // them could not be written as a C++ integer.
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("valido");
        QTest::newRow("existencia negativa") << QByteArray(R"({"id":1,"precioVenta":10,"stock":-3})") << true;
        // -0.0 equals 0 when compared, so the test has to look at the sign bit as well to see that
        // the sign is gone.
        QTest::newRow("existencia -0") << QByteArray(R"({"id":1,"precioVenta":10,"stock":"-0"})") << true;
        QTest::newRow("precio en texto") << QByteArray(R"({"id":1,"precioVenta":" 12.5 "})") << true;
        // Codes may arrive as numbers and are still accepted, while an object, a list or a boolean
        // where text is expected rejects the row.
        QTest::newRow("código numérico") << QByteArray(R"({"id":1,"sku":12345,"codigoBarras":750100})") << true;
        QTest::newRow("id entero escrito como real") << QByteArray(R"({"idArticulo":7.0})") << true;
        QTest::newRow("precio de venta negativo") << QByteArray(R"({"id":1,"precioVenta":-116})") << false;
        QTest::newRow("precio de compra negativo") << QByteArray(R"({"id":1,"precioCompra":"-0.5"})") << false;
        QTest::newRow("precio cero") << QByteArray(R"({"id":1,"precioVenta":0,"precioCompra":0})") << true;
        QTest::newRow("precio que no es número") << QByteArray(R"({"id":1,"precioVenta":"caro"})") << false;
        QTest::newRow("precio NaN") << QByteArray(R"({"id":1,"precioVenta":"NaN"})") << false;
        QTest::newRow("precio Infinity") << QByteArray(R"({"id":1,"precioCompra":"Infinity"})") << false;
        QTest::newRow("precio con coma de miles") << QByteArray(R"({"id":1,"precioVenta":"1,200"})") << false;
        QTest::newRow("existencia que no es número") << QByteArray(R"({"id":1,"stock":"mucho"})") << false;
        QTest::newRow("precio que es objeto") << QByteArray(R"({"id":1,"precioVenta":{"v":1}})") << false;
        QTest::newRow("nombre que es objeto") << QByteArray(R"({"id":1,"nombreArticulo":{"x":1}})") << false;
        QTest::newRow("sku que es lista") << QByteArray(R"({"id":1,"sku":["A"]})") << false;
        QTest::newRow("descripción que es booleano") << QByteArray(R"({"id":1,"descripcion":true})") << false;
        QTest::newRow("bandera que es objeto") << QByteArray(R"({"id":1,"esServicio":{}})") << false;
        QTest::newRow("etiquetas que no son lista") << QByteArray(R"({"id":1,"etiquetas":"x"})") << false;
        QTest::newRow("etiqueta con id de texto")
            << QByteArray(R"({"id":1,"etiquetas":[{"idEtiqueta":"uno"}]})") << false;
        QTest::newRow("id que es texto") << QByteArray(R"({"idArticulo":"abc","precioVenta":"caro"})") << false;
        QTest::newRow("id con fracción") << QByteArray(R"({"idArticulo":1.5})") << false;
        QTest::newRow("id con fracción en texto") << QByteArray(R"({"idArticulo":"12.7"})") << false;
        // As a double this rounds to exactly -2^63, which fits in 64 bits. A range check made
        // after that conversion must not accept it as a valid id.
        QTest::newRow("id -2^63 - 1") << QByteArray(R"({"idArticulo":-9223372036854775809})") << false;
        // One above the largest signed 64-bit value; converted without a check it would wrap to a
        // negative id. The row "id en el tope", one unit lower, has to pass.
        QTest::newRow("id 2^63") << QByteArray(R"({"idArticulo":9223372036854775808})") << false;
        QTest::newRow("id real fuera de rango") << QByteArray(R"({"idArticulo":-1e30})") << false;
        QTest::newRow("id de departamento fuera de rango")
            << QByteArray(R"({"id":1,"idDepartamento":"18446744073709551616"})") << false;
        QTest::newRow("id de recurso con fracción") << QByteArray(R"({"id":1,"idRecursoImagen":2.5})") << false;
        QTest::newRow("id en el tope") << QByteArray(R"({"idArticulo":9223372036854775807})") << true;
        // A catalog row needs its own id: absent and 0 are both rejected here, although 0 is a
        // value that idDepartamento can hold.
        QTest::newRow("sin id") << QByteArray(R"({"nombreArticulo":"Sin id","precioVenta":10})") << false;
        QTest::newRow("id 0") << QByteArray(R"({"idArticulo":0,"nombreArticulo":"Cero"})") << false;
        // The length is taken from the constant plus one, so the row stays just past the limit if
        // the limit changes.
        QTest::newRow("nombre enorme")
            << json::aBytes(Json{{"id", 1}, {"nombreArticulo", std::string(json::largoMaximoNombre + 1, 'x')}})
            << false;
        QTest::newRow("código enorme")
            << json::aBytes(Json{{"id", 1}, {"codigoBarras", std::string(json::largoMaximoNombre + 1, '7')}})
            << false;
        // The description is measured against largoMaximoTexto, which has to leave room for these
        // 65536 characters.
        QTest::newRow("descripción larga")
            << json::aBytes(Json{{"id", 1}, {"descripcion", std::string(64 * 1024, 'd')}}) << true;
        QTest::newRow("descripción enorme")
            << json::aBytes(Json{{"id", 1}, {"descripcion", std::string(json::largoMaximoTexto + 1, 'd')}})
            << false;
    }
    void articuloFueraDeLimites() {
        QFETCH(QByteArray, texto);
        QFETCH(bool, valido);
        // The parse result is dereferenced directly, so each row must be well-formed JSON; what is
        // tested is the content, not the syntax.
        const Json j = *json::parsear(texto);
        std::optional<ArticuloListaItem> leido;
        // Just RegistroInvalido counts as a rejection. Any other exception escapes and fails the
        // test, so a row cannot be refused for the wrong reason.
        try {
            leido = ArticuloListaItem::filaDeCatalogo(j);
        } catch (const RegistroInvalido&) {
        }
        QCOMPARE(leido.has_value(), valido);
        // -0 es 0: no se muestra "-0".
        if (leido && leido->stock == 0) QVERIFY(!std::signbit(leido->stock));
        // En una página la fila mala se omite y las demás quedan.
        const auto p = ArticulosListadoPaginado::fromJson(
            Json{{"items", Json::array({Json{{"id", 5}}, j, Json{{"id", 6}}})}}, &ArticuloListaItem::filaDeCatalogo);
        // The row under test sits between ids 5 and 6. Finding 6 at the end shows that reading
        // goes on after a bad row instead of stopping there.
        QCOMPARE(p.items.size(), valido ? 3 : 2);
        QCOMPARE(p.items.last().idArticulo, 6);
    }

    // The scan route is compared trimmed and without regard to case; an unknown route, an empty
    // text and no value at all give ninguno.
    void escaneoYPorcentaje() {
        QCOMPARE(viaEscaneoDesdeTexto(QStringLiteral(" QR ")), ViaEscaneo::qr);
        QCOMPARE(viaEscaneoDesdeTexto(QString()), ViaEscaneo::ninguno);
        QCOMPARE(viaEscaneoDesdeTexto(QStringLiteral("sku")), ViaEscaneo::ninguno);
        QCOMPARE(viaEscaneoDesdeTexto(std::nullopt), ViaEscaneo::ninguno);
        // One article is not enough to be exact: found by name it is just a match, and the same
        // result by barcode is exact.
        ResultadoEscaneoArticulo r{ViaEscaneo::nombre, {ArticuloListaItem{}}};
        QVERIFY(!r.esExactoUnico());
        r.via = ViaEscaneo::barras;
        QVERIFY(r.esExactoUnico());
        QVERIFY(ResultadoEscaneoArticulo{}.sinResultados());

        // The similarity is scaled to 100, rounded and kept between 0 and 100: 0.875 gives 87.5
        // and rounds up to 88, 1.2 is held at 100 and -0.1 at 0.
        const std::pair<double, int> casos[] = {{0.874, 87}, {0.875, 88}, {1.2, 100}, {-0.1, 0}, {0.5, 50}};
        for (const auto& [similitud, porcentaje] : casos)
            QCOMPARE((CoincidenciaImagenArticulo{{}, similitud, 0}).porcentaje(), porcentaje);
    }
};

// The .moc include has to come after the class, because Q_OBJECT is used in a .cpp and its
// generated code needs the full definition.
NUVRA_PRUEBA(PruebaRegistrosArticulo)
#include "prueba_registros_articulo.moc"
