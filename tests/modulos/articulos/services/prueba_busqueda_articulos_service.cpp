/*
 * Tests the text search of the article catalogue step by step: a query is normalised, cut into
 * tokens, widened with synonyms and spelling variants, matched against each article and scored.
 * Most steps are static functions checked with tables of input and expected output. The filter and
 * the score run on Fila, a small row that has only the members the search reads. One service
 * instance serves all the tests, and its learned synonyms are the state they share, so init clears
 * them before each one. Two tests go further, into the reuse of memory tables between queries and
 * the suggestions computed on a prepared index.
 */
#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "models/articulo_lista_item.h"
#include "modulos/articulos/services/busqueda_articulos_preparados.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/resultado_sugerencias_busqueda.h"

#include <QTest>
#include <limits>
#include <random>

namespace nuvra {

namespace {

// Renglón con los nombres de miembro del artículo de la lista, más un id para reconocerlo.
struct Fila {
    int id = 0;
    QString nombre;
    QString sku;
    QString skuProveedor;
    QString codigoBarras;
    QString claveProdServ;
    std::optional<QString> descripcion;
    // One unit by default, so a row counts as in stock unless a test says otherwise; the score
    // depends on it.
    double stock = 1;
};

Fila fila(int id, const QString& nombre) {
    Fila f;
    f.id = id;
    f.nombre = nombre;
    return f;
}

// Keeps the order of the rows, so comparing ids also checks that the filter does not reorder them.
QList<int> ids(const QList<Fila>& filas) {
    QList<int> r;
    for (const Fila& f : filas)
        r.append(f.id);
    return r;
}

} // namespace

class PruebaBusquedaArticulos : public QObject {
    Q_OBJECT
private:
    // Shared by all the tests, so synonyms learned in one would change the matches of the next if
    // init did not clear them.
    BusquedaArticulosService s_;

    // Runs the real filter over a catalogue of one row: the row matches if it survives.
    bool coincide(const Fila& f, const QString& consulta, bool descripcion = false) const {
        return s_.filtrarCatalogoPorTexto(QList<Fila>{f}, consulta, descripcion).size() == 1;
    }

    // Prepares the query in the order the score expects: normalise, cut into tokens, then expand
    // those tokens. The score takes all three results, so they must come from the same normalised
    // text.
    int puntaje(const Fila& f, const QString& consulta) const {
        const QString q = BusquedaArticulosService::normalizarTexto(consulta);
        const QStringList tokens = BusquedaArticulosService::tokenizarTexto(q);
        return s_.puntajeRelevancia(f, q, tokens, s_.expandirTokens(tokens));
    }

private Q_SLOTS:
    // An empty object replaces whatever an earlier test taught the service.
    void init() { s_.aplicarSinonimosAprendidos_(Json::object()); }

    void normalizacion_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Only the outer blanks and the case change. The hyphen stays, and it is tokenizarTexto
        // that splits on it later.
        QTest::newRow("puntuación y espacios internos se quedan") << "  Caja-Registro  "
                                                                  << "caja-registro";
        // Accents, dieresis and tilde are dropped, so ñ becomes n and a query typed without them
        // finds the same articles.
        QTest::newRow("diacríticos latinos") << QString("Pingüino ÑU àéîõ") << "pinguino nu aeio";
        QTest::newRow("vacío") << "   "
                               << "";
        // Combining signs of other scripts are part of the word; removing them would change what
        // it says.
        QTest::newRow("signos fuera del bloque latino se quedan") << QString("हिंदी") << QString("हिंदी");
    }
    void normalizacion() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(BusquedaArticulosService::normalizarTexto(texto), esperado);
    }

    // Las tablas de lo recordado por palabra pasan de una consulta a otra por la reserva del
    // índice, con valores de uno a siete bits según quién las pida: en cada vuelta nueva, cada
    // celda se calcula otra vez (nada de la vuelta anterior, con valores de otro tamaño, se lee
    // como vigente) y una vez calculada se lee sin recalcular. Cientos de vueltas, más de las
    // que caben junto a un valor de un bit.
    void tablaRecordadaNuevaEnCadaVuelta() {
        auto reserva = std::make_shared<busqueda_interno::ReservaTablas>();
        // The fixed seed makes each run use the same widths and values, so a failure can be
        // repeated.
        std::mt19937 azar(7);
        constexpr size_t kPalabras = 300;
        // The tables live only inside one turn, and each turn asks the same shared reserve for new
        // ones.
        for (int vuelta = 0; vuelta < 600; ++vuelta) {
            // Unas consultas piden varias tablas a la vez, de tamaños distintos.
            std::vector<BusquedaArticulosService::TablaRecordada> tablas;
            std::vector<int> bits;
            // One, two or three tables are alive together, depending on the turn, so tables in use
            // at the same time must not share cells.
            for (int t = 0; t < 1 + vuelta % 3; ++t) {
                bits.push_back(1 + int(azar() % 7));
                tablas.emplace_back(kPalabras, bits.back(), reserva);
            }
            for (size_t t = 0; t < tablas.size(); ++t) {
                // The largest value that fits in the width: 3 bits give 7, so the values go from 0
                // to 7.
                const int mascara = (1 << bits[t]) - 1;
                std::vector<signed char> puestos(kPalabras);
                for (size_t id = 0; id < kPalabras; ++id) {
                    // Becomes true only if valor calls the function. On the first read of a cell
                    // it has to; otherwise a value from an earlier turn was taken as current.
                    bool calculado = false;
                    const signed char v = tablas[t].valor(id, [&] {
                        calculado = true;
                        return static_cast<signed char>(azar() & unsigned(mascara));
                    });
                    QVERIFY2(calculado,
                             qPrintable(QStringLiteral("vuelta %1, palabra %2").arg(vuelta).arg(id)));
                    puestos[id] = v;
                }
                // The second read passes a function that returns 0, so a cell computed again would
                // lose its value. Reading only after all 300 cells are written also shows that no
                // cell overwrote a neighbour.
                for (size_t id = 0; id < kPalabras; ++id)
                    QCOMPARE(tablas[t].valor(id, [] { return static_cast<signed char>(0); }), puestos[id]);
            }
        }
    }

    void tokens_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("vacío") << "" << QStringList{};
        QTest::newRow("blancos") << "   " << QStringList{};
        QTest::newRow("solo separadores") << "--" << QStringList{};
        QTest::newRow("separadores y megapíxeles")
            << QString("Cámara-Domo/2MP") << QStringList{"camara", "domo", "2mp"};
        // A number followed by a megapixel suffix becomes one token, so "2 mp" and "2mp" are the
        // same search.
        QTest::newRow("número y sufijo separados") << "2 mp" << QStringList{"2mp"};
        // Without its accent the suffix is megapixeles, which is not one of the known forms and is
        // changed to megapixel before it is joined to the number.
        QTest::newRow("sufijo mal escrito") << QString("2 Megapíxeles") << QStringList{"2megapixel"};
        QTest::newRow("megapixels se queda") << "5 megapixels" << QStringList{"5megapixels"};
        // The suffix joins only a number that comes before it; in the opposite order both tokens
        // stay as they are.
        QTest::newRow("sufijo antes del número") << "mp 2" << QStringList{"mp", "2"};
        QTest::newRow("eñe y acento") << QString("ÑANDÚ 4K") << QStringList{"nandu", "4k"};
        // The dot splits before the tokens are joined, so the 5 is what meets mp: the result is 2
        // and 5mp, not 2.5mp.
        QTest::newRow("el punto decimal separa")
            << QString("Cámara Domo 2.5 MP") << QStringList{"camara", "domo", "2", "5mp"};
    }
    void tokens() {
        QFETCH(QString, texto);
        QFETCH(QStringList, esperado);
        QCOMPARE(BusquedaArticulosService::tokenizarTexto(texto), esperado);
    }

    void formaAprendida_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("esperado");
        // Three or four digits get a final p, so 720 and 720p end up under one learned key.
        // Shorter or longer numbers stay as they are.
        QTest::newRow("tres dígitos") << "720"
                                      << "720p";
        QTest::newRow("cuatro dígitos") << "1080"
                                        << "1080p";
        QTest::newRow("cero a la izquierda") << "0720"
                                             << "0720p";
        QTest::newRow("dos dígitos") << "12"
                                     << "12";
        QTest::newRow("cinco dígitos") << "12345"
                                       << "12345";
        // A word is only trimmed and put in lower case.
        QTest::newRow("palabra") << " Cable "
                                 << "cable";
    }
    void formaAprendida() {
        QFETCH(QString, token);
        QFETCH(QString, esperado);
        QCOMPARE(BusquedaArticulosService::normalizarTokenAprendizaje(token), esperado);
    }

    void canonico_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("esperado");
        // The nearest key of the synonym table replaces the word if it is close enough; here one
        // deletion is enough.
        QTest::newRow("plural") << "cajas"
                                << "caja";
        QTest::newRow("letra faltante") << "camra"
                                        << "camara";
        QTest::newRow("plural largo") << "grabadoras"
                                      << "grabadora";
        QTest::newRow("una sustitución") << "dvd"
                                         << "dvr";
        QTest::newRow("dígitos") << "720"
                                 << "720p";
        // Deleting the 5 leaves mp, one edit away, so the number is lost in this form.
        QTest::newRow("megapíxeles a un borrado") << "5mp"
                                                  << "mp";
        QTest::newRow("marca lejana") << "hikvision"
                                      << "hikvision";
        // Swapping the last two letters costs two edits. It is accepted in this word of eight
        // letters, while the same kind of swap in cjaa, with four, is not: short words tolerate
        // less.
        QTest::newRow("dos ediciones con siete letras") << "registor"
                                                        << "registro";
        QTest::newRow("dos ediciones con cuatro letras") << "cjaa"
                                                         << "cjaa";
        // xvr is one substitution away from both nvr and dvr. The first key of the table wins, so
        // reordering the table would change this result.
        QTest::newRow("empate: gana la primera clave") << "xvr"
                                                       << "nvr";
        // Deleting the z gives camara and changing it gives camaras, one edit each, and again the
        // first key decides.
        QTest::newRow("empate entre camara y camaras") << "camaraz"
                                                       << "camara";
        // A word that already is a key stays as it is, although camara is only one letter away.
        QTest::newRow("clave tal cual") << QString("Cámaras") << "camaras";
    }
    void canonico() {
        QFETCH(QString, token);
        QFETCH(QString, esperado);
        QCOMPARE(BusquedaArticulosService::resolverTokenCanonico_(token), esperado);
    }

    void variantes_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("esperado");
        // The token itself comes first and the variants follow in a fixed order. The whole list is
        // compared, so a change of order fails too.
        QTest::newRow("camaras") << "camaras"
                                 << QStringList{"camaras", "cam", "cctv", "domo", "ptz", "camara"};
        // Manos and libres come out as two separate words, so each of them can match on its own.
        QTest::newRow("audifonos") << "audifonos"
                                   << QStringList{"audifonos", "audifono", "diadema",  "headset",
                                                  "manos",     "libres",   "microfono"};
        QTest::newRow("radio") << "radio" << QStringList{"radio",   "walkie",  "walkietalkie",
                                                         "kenwood", "baofeng", "intercom"};
        QTest::newRow("domo con índice inverso")
            << "domo" << QStringList{"domo", "camara", "cam", "cctv", "camaras"};
        // Radio brings kenwood as a variant, but not the other way round: asking for the brand
        // must not bring in other radios.
        QTest::newRow("marca estricta sin inversos") << "kenwood" << QStringList{"kenwood"};
        QTest::newRow("otra marca estricta") << "Baofeng" << QStringList{"baofeng"};
        // The forms with and without p lead to each other, each one with the word that was typed
        // in first place.
        QTest::newRow("720") << "720" << QStringList{"720", "720p"};
        QTest::newRow("1080p") << "1080p" << QStringList{"1080p", "1080"};
        // Gives the bare suffixes and also the number joined to each of the known suffixes. The
        // bare ones do not make the number optional: the coincidencia rows still tell 2mp from 4
        // MP.
        QTest::newRow("5mp") << "5mp"
                             << QStringList{"5mp",  "mp",    "megapixel", "mega",       "mpix",       "mpx",
                                            "5mpx", "5mpix", "5mega",     "5megapixel", "5megapixels"};
        QTest::newRow("corta sin singular") << "gas" << QStringList{"gas"};
        // The final s is dropped when enough letters remain: gases gives gase, while gas stays
        // whole.
        QTest::newRow("singular desde cuatro letras") << "gases" << QStringList{"gases", "gase"};
        QTest::newRow("vacío") << " " << QStringList{};
    }
    void variantes() {
        QFETCH(QString, token);
        QFETCH(QStringList, esperado);
        QCOMPARE(s_.variantesTokenBusqueda_(token), esperado);
    }

    void inversoEnOrdenDeTabla() {
        // 'cam' es sinónimo de cuatro claves: salen en el orden de la tabla.
        const QStringList v = s_.variantesTokenBusqueda_(QStringLiteral("cam"));
        QCOMPARE(v, (QStringList{"cam", "camara", "camaras", "domo", "domos"}));
    }

    void sinonimosAprendidos() {
        // Besides the good entries there is an empty key and a number among the words, and neither
        // may spoil the rest. Under Cámara, the word camara only repeats the key once normalised.
        const Json aprendido = Json::parse(R"({"720p": ["720px", "foto"], "1080": ["1080i"], "": ["x"],
                                               "Cámara": ["camarita", "camara", 7]})");
        s_.aplicarSinonimosAprendidos_(aprendido);
        // Bajo su forma aprendida: la entrada de '720p' sirve a '720' y la de '1080' queda
        // como '1080p'; 'foto' no se parece a '720p' y se descarta.
        QCOMPARE(s_.variantesTokenBusqueda_(QStringLiteral("720")), (QStringList{"720", "720p", "720px"}));
        QCOMPARE(s_.variantesTokenBusqueda_(QStringLiteral("1080")), (QStringList{"1080", "1080p", "1080i"}));
        // Learned words go after the built-in variants, so camarita is the last.
        QVERIFY(s_.variantesTokenBusqueda_(QStringLiteral("camara")).endsWith(QStringLiteral("camarita")));
        // Las marcas estrictas no se ensanchan ni con lo aprendido.
        s_.aplicarSinonimosAprendidos_(Json::parse(R"({"kenwood": ["kenwod"]})"));
        QCOMPARE(s_.variantesTokenBusqueda_(QStringLiteral("kenwood")), QStringList{"kenwood"});
        // Una respuesta ilegible deja el mapa vacío.
        s_.aplicarSinonimosAprendidos_(Json::parse(R"(["720p"])"));
        // The 720px learned at the start is gone: each call replaces the previous map instead of
        // adding to it.
        QCOMPARE(s_.variantesTokenBusqueda_(QStringLiteral("720")), (QStringList{"720", "720p"}));
    }

    // Una búsqueda reciente se sugiere mientras halle algo en el catálogo; sobre el mismo
    // índice, lo aprendido después cambia lo que halla, en un sentido y en el otro.
    void recienteSegunLoAprendido() {
        ArticuloListaItem bocina;
        bocina.idArticulo = 1;
        bocina.nombre = QStringLiteral("Bocina 10 pulgadas");
        bocina.stock = 1;
        const QList<ArticuloListaItem> catalogo{bocina};
        // The index is built once, before anything is learned, and the same one serves all the
        // checks below. A result kept in it must therefore not outlive a change of synonyms.
        const IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(catalogo);
        const QString reciente = QStringLiteral("bocinaamplificada");
        // Computes the suggestions again on each call, for the typed text boc, and tells whether
        // the recent search is among them.
        const auto sugerida = [&] {
            return s_.calcularSugerenciasBusqueda({reciente}, catalogo, false, QStringLiteral("boc"), &indice)
                .frases.contains(reciente);
        };
        // The long word on its own finds nothing in the catalogue, so it is not suggested. Once
        // bocina is learned as its synonym, it finds the only article.
        QVERIFY(!sugerida());
        s_.aplicarSinonimosAprendidos_(Json::parse(R"({"bocinaamplificada": ["bocina"]})"));
        QVERIFY(sugerida());
        // The copy meant for another thread must carry the learned synonyms too, or it would give
        // other suggestions than the original.
        QVERIFY(s_.copiaParaOtroHilo()
                    ->calcularSugerenciasBusqueda({reciente}, catalogo, false, QStringLiteral("boc"), &indice)
                    .frases.contains(reciente));
        // Forgetting the synonym must withdraw the suggestion, although the index is still the one
        // that gave a match a moment ago.
        s_.aplicarSinonimosAprendidos_(Json::object());
        QVERIFY(!sugerida());
    }

    void distancia_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("esperado");
        QTest::newRow("iguales") << "abc"
                                 << "abc" << 0;
        // Against an empty text the distance is the length of the other: four insertions.
        QTest::newRow("una vacía") << ""
                                   << "abcd" << 4;
        QTest::newRow("clásico") << "kitten"
                                 << "sitting" << 3;
        // A swap of neighbouring letters has no discount, it counts as two edits. The limits in
        // canonico depend on this.
        QTest::newRow("transposición cuesta dos") << "caja"
                                                  << "cjaa" << 2;
        QTest::newRow("unidades UTF-16: un emoji son dos") << QString("😀") << "" << 2;
        // Both emojis share their first UTF-16 unit and differ in the second, so the distance is
        // 1.
        QTest::newRow("emojis vecinos difieren en una unidad") << QString("a😀") << QString("a😁") << 1;
    }
    void distancia() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, esperado);
        QCOMPARE(BusquedaArticulosService::distanciaLevenshtein_(a, b), esperado);
        // The distance must not depend on the order of the arguments, so each row is checked both
        // ways.
        QCOMPARE(BusquedaArticulosService::distanciaLevenshtein_(b, a), esperado);
    }

    void megapixel() {
        using S = BusquedaArticulosService;
        QCOMPARE(S::numeroTokenMegapixel_("5mp"), std::optional<QString>("5"));
        QCOMPARE(S::numeroTokenMegapixel_("12megapix"), std::optional<QString>("12"));
        // Decimals are accepted here, and the case of the suffix does not matter.
        QCOMPARE(S::numeroTokenMegapixel_("2.5MPX"), std::optional<QString>("2.5"));
        // This text still has its inner blank and its accent; the joined and unaccented form in
        // the next check is recognised.
        QCOMPARE(S::numeroTokenMegapixel_(QString("5 MEGAPÍXELES")), std::nullopt);
        QCOMPARE(S::numeroTokenMegapixel_("5megapixeles"), std::optional<QString>("5"));
        QCOMPARE(S::numeroTokenMegapixel_("5"), std::nullopt);
        QCOMPARE(S::numeroTokenMegapixel_("5kg"), std::nullopt);
        QCOMPARE(S::numeroTokenMegapixel_("mp"), std::nullopt);
        // A dot needs digits after it: "2." is not taken as a number.
        QCOMPARE(S::numeroTokenMegapixel_("2.mp"), std::nullopt);

        // Known suffixes are kept as they are, plural included. Other words with the same
        // beginning, such as megapixles, become megapixel.
        QCOMPARE(S::normalizarSufijoMegapixel_("megapixels"), "megapixels");
        QCOMPARE(S::normalizarSufijoMegapixel_("megapixles"), "megapixel");
        QCOMPARE(S::normalizarSufijoMegapixel_("megapixelotes"), "megapixel");
        QCOMPARE(S::normalizarSufijoMegapixel_("MP"), "mp");
        QVERIFY(!S::esSufijoMegapixel_("kg"));

        // The list always has the same order, starting with mp, whichever suffix came in. Here
        // 8mpx comes second although it is the token given.
        QCOMPARE(S::variantesMegapixelToken_("8mpx"),
                 (QStringList{"8mp", "8mpx", "8mpix", "8mega", "8megapixel", "8megapixels"}));
        QCOMPARE(S::variantesMegapixelToken_("8kg"), QStringList{});
        // Pairs are joined from left to right: 5 with its corrected suffix, then 8 with mpx. The
        // mp that follows has no number left before it, and the 2 has no suffix after it, so both
        // stay alone.
        QCOMPARE(S::fusionarTokensMegapixel_({"5", "megapixeles", "8", "mpx", "mp", "2"}),
                 (QStringList{"5megapixel", "8mpx", "mp", "2"}));
        // Joining does accept a decimal number; it is tokenizarTexto that splits it earlier, when
        // the text passes through there.
        QCOMPARE(S::fusionarTokensMegapixel_({"2.5", "mp", "7"}), (QStringList{"2.5mp", "7"}));
    }

    void coincidencia_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("esperado");
        // The name does not contain domo, but camara is one of its variants and that is enough.
        QTest::newRow("sinónimo de domo") << "domo"
                                          << "Camara PTZ" << true;
        // The query now asks for camara in its own right, so that word of the name cannot also
        // answer for domo, and PTZ does not either.
        QTest::newRow("sinónimo pedido aparte no cuenta") << "camara domo"
                                                          << "Camara PTZ" << false;
        QTest::newRow("error de dedo hacia la clave") << "grabdora"
                                                      << "Grabadora NVR 8 canales" << true;
        // One changed letter is tolerated in a common word. In the Bosch row below there is also
        // one letter of difference, but strict brands must be written exactly.
        QTest::newRow("una edición") << "pinza"
                                     << "Pinsa de corte" << true;
        QTest::newRow("marca estricta no tolera errores") << "bosch"
                                                          << "Taladro Bosh" << false;
        // Both words are found inside the joined CamaraPTZ, and in the opposite order.
        QTest::newRow("palabras pegadas") << "ptz camara"
                                          << "CamaraPTZ" << true;
        QTest::newRow("megapíxeles separados") << "camara 5mp" << QString("Cámara 5 MP") << true;
        QTest::newRow("megapíxeles mal escritos") << "camara 5mp"
                                                  << "Camara 5 megapixeles" << true;
        // The shared suffix is not enough: the number before it has to be the same.
        QTest::newRow("otro número de megapíxeles") << "camara 2mp"
                                                    << "Camara 4 MP" << false;
        // Nor is the number enough without a megapixel suffix after it.
        QTest::newRow("número sin sufijo") << "camara 5mp"
                                           << "Camara 5 kg" << false;
        // Each word of the query has to find its match; cable alone does not make up for the
        // missing utp.
        QTest::newRow("palabra que falta") << "cable utp"
                                           << "Cable HDMI" << false;
        QTest::newRow("orden libre") << "hdmi cable"
                                     << "Cable HDMI 2m" << true;
        QTest::newRow("plural del artículo") << "caja registro"
                                             << "Cajas de registro" << true;
    }
    void coincidencia() {
        QFETCH(QString, consulta);
        QFETCH(QString, nombre);
        QFETCH(bool, esperado);
        QCOMPARE(coincide(fila(1, nombre), consulta), esperado);
    }

    void filtroConservaOrdenYVacio() {
        const QList<Fila> filas{fila(1, "Cable HDMI"), fila(2, "Taladro"), fila(3, "Cable USB"),
                                fila(4, "Caja")};
        // A query of blanks filters nothing and returns the whole catalogue.
        QCOMPARE(ids(s_.filtrarCatalogoPorTexto(filas, "  ")), (QList<int>{1, 2, 3, 4}));
        // Caja answers to cable as well, so one word alone reaches further than its literal text.
        // Adding usb in the next check leaves only row 3.
        QCOMPARE(ids(s_.filtrarCatalogoPorTexto(filas, "cable")), (QList<int>{1, 3, 4}));
        QCOMPARE(ids(s_.filtrarCatalogoPorTexto(filas, "cable usb")), QList<int>{3});
    }

    void descripcionSoloSiSePide() {
        Fila f = fila(1, "Mouse");
        // The word is inside tags and has an accent, and the plain query finds it, but only when
        // the third argument asks for descriptions.
        f.descripcion = QStringLiteral(u"<html><body><p>Mouse <b>inalámbrico</b></p></body></html>");
        QVERIFY(!coincide(f, "inalambrico"));
        QVERIFY(coincide(f, "inalambrico", true));
        QVERIFY(coincide(f, "mouse inalambrico", true));
        // La descripción entra en las pruebas de contención pero no aporta palabras al
        // emparejamiento: «usb» no tiene con qué palabra del nombre emparejarse.
        Fila g = fila(2, "Teclado");
        g.descripcion = QStringLiteral("Teclado USB");
        QVERIFY(coincide(g, "teclado usb", true));
        // In the order teclado usb the phrase is contained in the description as written. Turned
        // round it is not, and the words must then be matched one by one with those of the name.
        QVERIFY(!coincide(g, "usb teclado", true));
    }

    void claveSatIgualALaConsulta() {
        Fila f = fila(1, "Cable");
        f.claveProdServ = QStringLiteral("4319 1500");
        QVERIFY(coincide(f, "4319 1500"));
        // The same name without the key does not match, which shows that the match above came from
        // claveProdServ.
        QVERIFY(!coincide(fila(2, "Cable"), "4319 1500"));
    }

    // Each row keeps its code in a different field, so the id returned tells which field answered.
    void codigos() {
        Fila porSku = fila(1, "Camara bala");
        porSku.sku = QStringLiteral("DS2CD1023G0EI");
        Fila porBarras = fila(2, "Taquete");
        porBarras.codigoBarras = QStringLiteral("7501-234");
        Fila porNombre = fila(3, "Sensor ABC-123 exterior");
        Fila porSat = fila(4, "Servicio");
        porSat.claveProdServ = QStringLiteral("43211503");
        Fila porSkuProveedor = fila(5, "Caja");
        porSkuProveedor.skuProveedor = QStringLiteral("cj-40 x");
        const QList<Fila> filas{porSku, porBarras, porNombre, porSat, porSkuProveedor};
        // The hyphens of the query are in other places or missing in the SKU. Both are compared
        // without them, as ds2cd1023g0ei.
        QCOMPARE(ids(s_.filtrarCatalogoPorTexto(filas, "ds-2cd1023g0e-i")), QList<int>{1});
        QCOMPARE(ids(s_.filtrarCatalogoPorTexto(filas, "7501-234")), QList<int>{2});
        // The bar code is compared as it was written: without its hyphen the same number finds
        // nothing.
        QCOMPARE(ids(s_.filtrarCatalogoPorTexto(filas, "7501234")), QList<int>{});
        QCOMPARE(ids(s_.filtrarCatalogoPorTexto(filas, "ABC-123")), QList<int>{3});
        QCOMPARE(ids(s_.filtrarCatalogoPorTexto(filas, "43211503")), QList<int>{4});
        // The supplier's SKU is compacted like the SKU: "cj-40 x" becomes cj40x, equal to the
        // query in lower case.
        QCOMPARE(ids(s_.filtrarCatalogoPorTexto(filas, "CJ40X")), QList<int>{5});
        // Un código no se ensancha con sinónimos: «cam-1» no encuentra «Camara 1».
        QCOMPARE(ids(s_.filtrarCatalogoPorTexto(QList<Fila>{fila(9, "Camara 1")}, "cam-1")), QList<int>{});
    }

    // Any text contains the empty string, so a plain containment test with an empty second
    // argument would accept every article. It has to count as no match.
    void codigoExactoSinCodigoNoCoincideConTodo() {
        CamposBusquedaArticulo a;
        a.nombre = QStringLiteral("Sensor");
        QVERIFY(!BusquedaArticulosService::coincideCodigoExacto_(a, QString(), QStringLiteral("ab 12")));
    }

    void codigoUnico_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("con guion") << "ABC-123" << true;
        // Digits alone count as a code from three on: 123 is accepted and 12, further down, is
        // not.
        QTest::newRow("ocho dígitos") << "12345678" << true;
        QTest::newRow("código de barras") << "7501234567890" << true;
        QTest::newRow("tres dígitos") << "123" << true;
        QTest::newRow("letra y dígito") << "a1" << true;
        // Here a letter and a digit in one word are enough, so 5mp and 4k also pass for codes,
        // although the search handles megapixels separately.
        QTest::newRow("5mp") << "5mp" << true;
        QTest::newRow("4k") << "4k" << true;
        QTest::newRow("modelo") << "DS-2CD1023G0E-I" << true;
        // The parentheses and the blanks around the word are not taken as a separation between two
        // words.
        QTest::newRow("paréntesis con espacios") << "( abc )" << true;
        // One A and 79 B make 80 letters, not counting the hyphen. The row with 80 B has one more
        // and is turned down.
        QTest::newRow("código de 80") << QStringLiteral("A-") + QString(79, u'B') << true;
        QTest::newRow("dos dígitos") << "12" << false;
        QTest::newRow("una letra") << "x" << false;
        QTest::newRow("solo guion") << "-" << false;
        QTest::newRow("palabra") << "camara" << false;
        QTest::newRow("dos palabras") << "cable utp" << false;
        QTest::newRow("palabra y modelo") << "camara ds-2cd1023" << false;
        QTest::newRow("código de 81") << QStringLiteral("A-") + QString(80, u'B') << false;
        QTest::newRow("vacía") << "  " << false;
    }
    void codigoUnico() {
        QFETCH(QString, consulta);
        QFETCH(bool, esperado);
        QCOMPARE(BusquedaArticulosService::esBusquedaPorCodigoUnico(consulta), esperado);
    }

    void codigoModelo_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("modelo") << "DS-2CD1023G0E-I" << true;
        // A blank is allowed when the part with letters is short, as in ab 12. With usb, or with a
        // longer word in front, the text is an ordinary search.
        QTest::newRow("palabra corta y número") << "ab 12" << true;
        QTest::newRow("palabra de letras") << "usb 3.0" << false;
        QTest::newRow("palabra y modelo") << "camara ds-2cd1023" << false;
        // Digits alone are not a model here, although esBusquedaPorCodigoUnico accepts these same
        // eight; the two tests are not interchangeable.
        QTest::newRow("ocho dígitos") << "12345678" << false;
        QTest::newRow("corto") << "abc" << false;
        // Without a digit there is no model, whatever the length.
        QTest::newRow("sin dígito") << "abcdef" << false;
        QTest::newRow("vacío") << "" << false;
    }
    void codigoModelo() {
        QFETCH(QString, texto);
        QFETCH(bool, esperado);
        QCOMPARE(BusquedaArticulosService::esCodigoModeloArticulo(texto), esperado);
    }

    // Hyphens and blanks are removed and accents and case folded, so two ways of writing one model
    // give the same text and can be compared directly.
    void compactar() {
        QCOMPARE(BusquedaArticulosService::compactarCodigoModeloArticulo("DS-2CD1023G0E-I"), "ds2cd1023g0ei");
        QCOMPARE(BusquedaArticulosService::compactarCodigoModeloArticulo("ds 2cd 1023 g0e i"),
                 "ds2cd1023g0ei");
        QCOMPARE(BusquedaArticulosService::compactarCodigoModeloArticulo(QString("Ñú-1")), "nu1");
    }

    // The totals are exact, so changing a single weight of the score breaks several rows. The sums
    // written above them tell which part each amount comes from.
    void puntajes_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("claveSat");
        QTest::addColumn<double>("stock");
        QTest::addColumn<int>("esperado");
        // 480 + 130 + 130 + 250 + 88 + 88 + 50
        QTest::newRow("ejemplo completo") << "camara domo"
                                          << "Camara Domo 2MP"
                                          << ""
                                          << "" << 3.0 << 1216;
        // The 80 are the bonus of 50 that is lost plus a penalty of 30: 1216 − 50 − 30 = 1136.
        QTest::newRow("sin existencia resta 80") << "camara domo"
                                                 << "Camara Domo 2MP"
                                                 << ""
                                                 << "" << 0.0 << 1136;
        QTest::newRow("existencia negativa") << "camara domo"
                                             << "Camara Domo 2MP"
                                             << ""
                                             << "" << -2.0 << 1136;
        // A comparison with NaN is false, so an unreadable stock does not pass for more than zero
        // and must score as no stock.
        QTest::newRow("existencia no numérica") << "camara domo"
                                                << "Camara Domo 2MP"
                                                << ""
                                                << "" << std::numeric_limits<double>::quiet_NaN() << 1136;
        // 600 + 130 + 250 + 88 + 50
        QTest::newRow("nombre igual") << "camara"
                                      << "Camara"
                                      << ""
                                      << "" << 1.0 << 1118;
        // 480 + 130 + 250 + 88 + 50
        QTest::newRow("nombre que empieza igual") << "camara"
                                                  << "Camara IP"
                                                  << ""
                                                  << "" << 1.0 << 998;
        // 380 (SKU igual) + 75 (palabra en el SKU) + 50
        QTest::newRow("solo por SKU") << "abc"
                                      << "Sensor"
                                      << "ABC"
                                      << "" << 1.0 << 505;
        // 130 + 250 + 29 (distancia 1) + 50; sin los 8 extra por quedar debajo de 55
        QTest::newRow("error de dedo") << "pinza"
                                       << "Pinsa"
                                       << ""
                                       << "" << 1.0 << 459;
        // 360 (clave SAT) − 30
        QTest::newRow("clave SAT") << "4319 1500"
                                   << "Cable"
                                   << ""
                                   << "4319 1500" << 0.0 << 330;
    }
    void puntajes() {
        QFETCH(QString, consulta);
        QFETCH(QString, nombre);
        QFETCH(QString, sku);
        QFETCH(QString, claveSat);
        QFETCH(double, stock);
        QFETCH(int, esperado);
        Fila f = fila(1, nombre);
        f.sku = sku;
        f.claveProdServ = claveSat;
        f.stock = stock;
        QCOMPARE(puntaje(f, consulta), esperado);
    }

    void puntajeParDifuso() {
        // Parte de pares de palabras: 35 − 6 × distancia, nunca menos de 8 ni más de 35.
        const auto soloPares = [this](const QString& consulta, const QString& nombre) {
            // The tokens and groups are written by hand with just the query, so no synonym or
            // spelling variant enters the score.
            const QStringList tokens{consulta};
            const QList<QStringList> grupos{{consulta}};
            Fila f = fila(1, nombre);
            // Shares no letter with either query, so its score holds only the parts that do not
            // come from word pairs, such as the stock bonus.
            Fila vacio = fila(2, QStringLiteral("zzzz"));
            // Restar lo que no depende de los pares (todo igual salvo el nombre sin parecido).
            return s_.puntajeRelevancia(f, consulta, tokens, grupos) -
                   s_.puntajeRelevancia(vacio, consulta, tokens, grupos);
        };
        // Distancia 2 en palabras de 8 vale 23; distancia 3 en palabras de 10 vale 17.
        QCOMPARE(soloPares(QStringLiteral("abcdefgh"), QStringLiteral("abcdefxy")), 23);
        // In the check above two letters change, 35 − 6 × 2 = 23. Here hij becomes xyz, three
        // changes: 35 − 6 × 3 = 17.
        QCOMPARE(soloPares(QStringLiteral("abcdefghij"), QStringLiteral("abcdefgxyz")), 17);
    }
};

} // namespace nuvra

using nuvra::PruebaBusquedaArticulos;
// The class lives inside nuvra, so the using declaration above has to come first for the macro to
// name it without a qualifier.
NUVRA_PRUEBA(PruebaBusquedaArticulos)
#include "prueba_busqueda_articulos_service.moc"
