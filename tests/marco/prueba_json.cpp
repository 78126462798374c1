/*
 * Checks the JSON layer from raw bytes to typed values: how numbers are written, which documents
 * the reader accepts, and how fields are then taken out of a parsed value. Reading reports bad
 * input with an empty optional, while the record checks and the porTipo readers throw
 * RegistroInvalido. Two further families of readers are compared by strictness: the leer ones
 * convert or fall back to a default, and the exigir ones throw ErrorFormato. Most cases are tables
 * with rows just inside and just outside a limit.
 */
#include "apoyo/prueba.h"
#include "marco/json/json.h"

#include <QTest>

using namespace nuvra;

// A slot whose name ends in _data fills the table, and the slot with the same name without that
// ending runs once per row.
class PruebaJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numeroComoTexto_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        // A whole double keeps its ".0", so reading the text back gives a real number again and
        // not an integer.
        QTest::newRow("entero") << 150.0 << "150.0";
        QTest::newRow("cero") << 0.0 << "0.0";
        QTest::newRow("negativo") << -2.5 << "-2.5";
        QTest::newRow("decimal corto") << 0.1 << "0.1";
        // The sum isn't exactly 0.3 in binary, and all 17 digits are needed to get the same double
        // back.
        QTest::newRow("suma inexacta") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("grande") << 123456789.0 << "123456789.0";
        QTest::newRow("exponente alto") << 1e21 << "1e+21";
        // The exponent has no leading zero. Together with the next row this fixes where the
        // notation changes: 0.000001 stays decimal and 1e-7 does not.
        QTest::newRow("exponente bajo") << 1e-7 << "1e-7";
        QTest::newRow("pequeño decimal") << 0.000001 << "0.000001";
    }
    void numeroComoTexto() {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(json::numeroComoTexto(valor), texto);
    }

    void conservaOrdenYDistingueEnteroDeDecimal() {
        const auto j = json::parsear(QByteArrayLiteral(R"({"z":2,"a":2.0,"m":"x"})"));
        QVERIFY(j);
        // Sorted keys would put "a" before "z", and a lost number type would turn 2.0 into 2.
        // Comparing the whole text catches both.
        QCOMPARE(json::aTexto(*j), QStringLiteral(R"({"z":2,"a":2.0,"m":"x"})"));
        QVERIFY((*j)["z"].is_number_integer());
        QVERIFY((*j)["a"].is_number_float());
        QVERIFY(!json::parsear(QByteArrayLiteral("{no es json")));
    }

    // El lector arma el documento a su manera: sale lo mismo que del lector de nlohmann, con
    // las claves en su orden, la última de una clave repetida en el lugar de la primera, y
    // nada de un texto que no es JSON entero.
    void leeLoMismoQueElLectorDeNlohmann_data() {
        QTest::addColumn<QByteArray>("texto");
        QTest::newRow("escalares") << QByteArray(
            R"([null,true,false,0,-7,18446744073709551615,2.0,-1.5e-3,"ñ\u00e9\n"])");
        QTest::newRow("anidado, la lista primero") << QByteArray(
            R"({"operaciones":[{"opUuid":"a","payload":{"body":{"x":[1,{"y":{}}]}}},{"z":[]}],"b":1,"c":2,"d":3,"e":{"f":[[],[[]]]}})");
        // Traced by hand, this gives {"a":{"d":[2]},"b":null,"e":3}: each repeated key takes its
        // last value but stays where it first appeared.
        QTest::newRow("clave repetida") << QByteArray(R"({"a":1,"b":{"c":1},"a":{"d":[2]},"e":3,"b":null})");
        QTest::newRow("solo un texto") << QByteArray(R"(  "hola"  )");
        QTest::newRow("vacío") << QByteArray("");
        QTest::newRow("sin cerrar") << QByteArray(R"({"a":[1,2)");
        QTest::newRow("basura al final") << QByteArray(R"({"a":1} x)");
        QTest::newRow("coma de más") << QByteArray(R"([1,2,])");
    }
    void leeLoMismoQueElLectorDeNlohmann() {
        QFETCH(QByteArray, texto);
        // With exceptions turned off, nlohmann returns a discarded value for bad input, which
        // matches the empty optional of the other reader.
        const Json esperado = Json::parse(texto.constBegin(), texto.constEnd(), nullptr, false);
        const std::optional<Json> leido = json::parsear(texto);
        QCOMPARE(leido.has_value(), !esperado.is_discarded());
        if (!leido) return;
        // The text comparison is needed besides the one below, because nlohmann treats 2 and 2.0
        // as equal; the text also shows the key order.
        QCOMPARE(json::aTexto(*leido), json::aTexto(esperado));
        QCOMPARE(*leido, esperado);
    }

    // Más hondo que el tope no es JSON: copiar, escribir o redactar un valor así (todo
    // recursivo) agotaba la pila con 20 000 listas anidadas.
    void profundidadAcotada_data() {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("seLee");
        // Builds n openings, the content and n closings: three lists give [[[]]].
        const auto anidadas = [](qsizetype n, char abre, char cierra, const QByteArray& dentro = {}) {
            return QByteArray(n, abre) + dentro + QByteArray(n, cierra);
        };
        const qsizetype tope = qsizetype(json::profundidadMaximaJson);
        // The limit itself is still accepted; one level more is refused.
        QTest::newRow("listas en el tope") << anidadas(tope, '[', ']') << true;
        QTest::newRow("listas pasado el tope") << anidadas(tope + 1, '[', ']') << false;
        QTest::newRow("20 000 listas") << anidadas(20000, '[', ']') << false;
        QTest::newRow("100 000 listas") << anidadas(100000, '[', ']') << false;
        QByteArray objetos;
        for (int i = 0; i < 20000; ++i)
            objetos += R"({"a":)";
        objetos += "1" + QByteArray(20000, '}');
        QTest::newRow("20 000 objetos") << objetos << false;
        QTest::newRow("sin cerrar, muy hondo") << QByteArray(100000, '[') << false;
    }
    void profundidadAcotada() {
        QFETCH(QByteArray, texto);
        QFETCH(bool, seLee);
        const std::optional<Json> j = json::parsear(texto);
        QCOMPARE(j.has_value(), seLee);
        if (!j) return;
        // Lo que se lee se puede copiar y escribir de vuelta tal cual.
        const Json copia = *j;
        // The accepted row has no spaces, so writing it back must give the very same bytes.
        QCOMPARE(json::aBytes(copia), texto);
    }

    // Los límites de cordura de un registro: textos enormes e ids que no caben en 64 bits
    // hacen inválida la fila, sin copiar el texto para medirlo.
    void registroCuerdo_data() {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("valido");
        // Each of these texts is one character over its limit, the smallest length that must be
        // refused.
        const QByteArray nombreLargo(json::largoMaximoNombre + 1, 'x');
        const QByteArray textoLargo(json::largoMaximoTexto + 1, 'x');
        QTest::newRow("normal") << QByteArray(R"({"id":9223372036854775807,"nombre":"Taladro","d":"x"})") << true;
        QTest::newRow("nombre en el tope")
            << json::aBytes(Json{{"nombre", std::string(json::largoMaximoNombre, 'x')}}) << true;
        QTest::newRow("nombre largo") << json::aBytes(Json{{"nombre", nombreLargo.toStdString()}}) << false;
        // The same text that is too long for "nombre" passes here, because the shorter limit
        // applies just to the keys named in the call and "d" isn't one of them.
        QTest::newRow("descripción larga pero cuerda") << json::aBytes(Json{{"d", nombreLargo.toStdString()}})
                                                       << true;
        // The long text is inside an object within a list, so looking only at the top-level fields
        // would miss it.
        QTest::newRow("texto enorme anidado")
            << json::aBytes(Json{{"l", Json::array({Json{{"x", textoLargo.toStdString()}}})}}) << false;
        // This is 2^63, one more than the largest signed 64-bit integer, which the first row
        // accepts.
        QTest::newRow("id sin signo fuera de rango") << QByteArray(R"({"id":9223372036854775808})") << false;
        QTest::newRow("id real fuera de rango") << QByteArray(R"({"id":1e19})") << false;
        QTest::newRow("id negativo fuera de rango") << QByteArray(R"({"id":-1e19})") << false;
        QTest::newRow("id texto fuera de rango") << QByteArray(R"({"id":"99999999999999999999"})") << false;
        QTest::newRow("id mínimo") << QByteArray(R"({"id":-9223372036854775808})") << true;
        // The number doesn't fit in 64 bits, so it is read as a double and rounds to exactly
        // -2^63, the valid minimum of the row above. A range check on the rounded value alone
        // couldn't tell them apart.
        QTest::newRow("id -2^63 - 1, leído como real") << QByteArray(R"({"id":-9223372036854775809})") << false;
        QTest::newRow("id con fracción") << QByteArray(R"({"id":1.5})") << false;
        QTest::newRow("id con fracción en texto") << QByteArray(R"({"id":"7.25"})") << false;
        // An id made of text that isn't a number is accepted; the range applies to numeric ones.
        QTest::newRow("id de texto que no es número") << QByteArray(R"({"id":"a1b2-c3"})") << true;
    }

    // Cada campo por su tipo: lo que falta da nada; lo que es de otro tipo, "NaN", "Infinity" o
    // queda fuera del rango lanza RegistroInvalido (la fila se omite), nunca un 0 o el JSON.
    void campoPorTipo_data() {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("esperado"); // "!": inválido; "": nada
        // The value is pasted in as raw JSON, so 12.5 becomes {"v":12.5} and a text has to bring
        // its own quotes.
        const auto fila = [](const char* nombre, const char* valor, const char* tipo, const char* esperado) {
            QTest::newRow(nombre) << (QByteArray(R"({"v":)") + valor + '}') << QString::fromUtf8(tipo)
                                  << QString::fromUtf8(esperado);
        };
        fila("texto", R"("Taladro")", "texto", "Taladro");
        fila("número como texto", "750100", "texto", "750100");
        fila("objeto como texto", R"({"x":1})", "texto", "!");
        fila("booleano como texto", "true", "texto", "!");
        fila("null como texto", "null", "texto", "");
        fila("número", "12.5", "numero", "12.5");
        // Outer spaces, a plus sign and an exponent are all accepted in a numeric text: " +3e2 "
        // is 300.
        fila("número en texto", R"(" +3e2 ")", "numero", "300");
        // A blank text counts as no value, unlike "caro" in the next row, which is invalid.
        fila("texto en blanco", R"("  ")", "numero", "");
        fila("texto que no es número", R"("caro")", "numero", "!");
        fila("NaN", R"("NaN")", "numero", "!");
        fila("Infinity", R"("-Infinity")", "numero", "!");
        fila("1e999", R"("1e999")", "numero", "!");
        fila("lista como número", "[1]", "numero", "!");
        fila("entero", "42", "entero", "42");
        fila("entero en texto", R"(" -42 ")", "entero", "-42");
        fila("entero escrito como real", "42.0", "entero", "42");
        fila("real con fracción", "1.5", "entero", "!");
        fila("texto que no es entero", R"("abc")", "entero", "!");
        fila("real en el borde", "-9223372036854775809", "entero", "!");
        fila("2^63", "9223372036854775808", "entero", "!");
        // Four hundred nines exceed the largest double, about 1.8e308. The temporary string lives
        // until the call ends, and fila copies its characters before that.
        fila("cifras que no caben en un real", (R"(")" + std::string(400, '9') + R"(")").c_str(), "entero", "!");
        fila("máximo", "9223372036854775807", "entero", "9223372036854775807");
        // Spaces around the text are ignored when it is compared with the accepted words.
        fila("bandera S", R"(" s ")", "bandera", "1");
        fila("bandera otra", R"("quizá")", "bandera", "0");
        // A number is true when it isn't zero, even though 2 is not among the accepted words.
        fila("bandera número", "2", "bandera", "1");
        fila("bandera objeto", "{}", "bandera", "!");
    }
    void campoPorTipo() {
        QFETCH(QByteArray, texto);
        QFETCH(QString, tipo);
        QFETCH(QString, esperado);
        // There is no check before the dereference, so every row in the table must be valid JSON.
        const Json j = *json::parsear(texto);
        QString leido;
        try {
            if (tipo == u"texto") leido = json::porTipo::texto(j, "v").value_or(QString());
            if (tipo == u"numero") {
                const auto n = json::porTipo::numero(j, "v");
                // A value of zero would print as "0", so it can't be confused with the empty text
                // that stands for no value.
                leido = n ? QString::number(*n) : QString();
            }
            if (tipo == u"entero") {
                const auto n = json::porTipo::entero(j, "v");
                leido = n ? QString::number(*n) : QString();
            }
            if (tipo == u"bandera") {
                const auto b = json::porTipo::bandera(j, "v", {u"s", u"1"});
                leido = b ? QString::number(int(*b)) : QString();
            }
        } catch (const RegistroInvalido&) {
            leido = QStringLiteral("!");
        }
        QCOMPARE(leido, esperado);
    }
    void registroCuerdo() {
        QFETCH(QByteArray, texto);
        QFETCH(bool, valido);
        const Json j = *json::parsear(texto);
        bool paso = true;
        try {
            // Either check may reject the record. Rows without an "id" are expected to pass, so a
            // missing id counts as valid.
            json::exigirTextosAcotados(j, {"nombre"});
            json::idEnRango(json::campo(j, "id"));
        } catch (const RegistroInvalido&) {
            paso = false;
        }
        QCOMPARE(paso, valido);
    }

    void lectoresTolerantes() {
        const Json o = Json::parse(
            R"({"n":"42","d":"3.5","f":7.9,"b":"S","t":null,"l":["a",1,null],"fecha":"2026-12-15T10:20:30","s":"N"})");
        QCOMPARE(json::leerEntero(o, "n"), 42);
        // The fraction is cut off, not rounded: 7.9 gives 7.
        QCOMPARE(json::leerEntero(o, "f"), 7);
        QCOMPARE(json::leerEntero(o, "falta", -1), -1);
        QCOMPARE(json::leerDoble(o, "d"), 3.5);
        QCOMPARE(json::leerTexto(o, "f"), QStringLiteral("7.9"));
        // A null field gives the default, just as a missing one does.
        QCOMPARE(json::leerTexto(o, "t", QStringLiteral("x")), QStringLiteral("x"));
        QVERIFY(json::leerBandera(o, "b"));
        QVERIFY(!json::leerBandera(o, "s"));
        QVERIFY(json::leerBool(o, "b"));
        // The number 1 becomes text and the null is dropped, so three elements give two.
        QCOMPARE(json::leerListaTextos(o, "l"), (QStringList{"a", "1"}));
        QCOMPARE(json::leerFecha(o, "fecha"), QDate(2026, 12, 15));
        QCOMPARE(json::leerFechaHora(o, "fecha"), QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30)));
        // A list can't be turned into an integer, and the next line asks a value that isn't an
        // object for a field. Both give an empty optional instead of throwing.
        QVERIFY(!json::leerEnteroOpcional(o, "l"));
        QVERIFY(!json::leerEnteroOpcional(Json::array(), "n"));
    }

    void lectoresEstrictos() {
        const Json o = Json::parse(R"({"n":"42","i":5,"x":1.5})");
        QCOMPARE(json::exigirEntero(o, "i"), 5);
        // An integer is accepted where a double is required, but not the reverse: 1.5 is refused
        // as an integer below. The text "42", which the tolerant reader converts, is refused too.
        QCOMPARE(json::exigirDoble(o, "i"), 5.0);
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, json::exigirEntero(o, "n"));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, json::exigirEntero(o, "x"));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, json::exigirTexto(o, "falta"));
    }

    void qstringViajaComoTexto() {
        Json o;
        // The accented letters and the dot take more than one byte each in UTF-8, so a conversion
        // that went byte by byte would not return the same text.
        o["nombre"] = QStringLiteral("Cañón ·");
        QCOMPARE(o["nombre"].get<QString>(), QStringLiteral("Cañón ·"));
    }
};

NUVRA_PRUEBA(PruebaJson)
#include "prueba_json.moc"
