#include "apoyo/prueba.h"
#include "marco/json/json.h"

#include <QTest>

using namespace nuvra;

class PruebaJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numeroComoTexto_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entero") << 150.0 << "150.0";
        QTest::newRow("cero") << 0.0 << "0.0";
        QTest::newRow("negativo") << -2.5 << "-2.5";
        QTest::newRow("decimal corto") << 0.1 << "0.1";
        QTest::newRow("suma inexacta") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("grande") << 123456789.0 << "123456789.0";
        QTest::newRow("exponente alto") << 1e21 << "1e+21";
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
        QCOMPARE(json::aTexto(*j), QStringLiteral(R"({"z":2,"a":2.0,"m":"x"})"));
        QVERIFY((*j)["z"].is_number_integer());
        QVERIFY((*j)["a"].is_number_float());
        QVERIFY(!json::parsear(QByteArrayLiteral("{no es json")));
    }

    void lectoresTolerantes() {
        const Json o = Json::parse(
            R"({"n":"42","d":"3.5","f":7.9,"b":"S","t":null,"l":["a",1,null],"fecha":"2026-12-15T10:20:30","s":"N"})");
        QCOMPARE(json::leerEntero(o, "n"), 42);
        QCOMPARE(json::leerEntero(o, "f"), 7);
        QCOMPARE(json::leerEntero(o, "falta", -1), -1);
        QCOMPARE(json::leerDoble(o, "d"), 3.5);
        QCOMPARE(json::leerTexto(o, "f"), QStringLiteral("7.9"));
        QCOMPARE(json::leerTexto(o, "t", QStringLiteral("x")), QStringLiteral("x"));
        QVERIFY(json::leerBandera(o, "b"));
        QVERIFY(!json::leerBandera(o, "s"));
        QVERIFY(json::leerBool(o, "b"));
        QCOMPARE(json::leerListaTextos(o, "l"), (QStringList{"a", "1"}));
        QCOMPARE(json::leerFecha(o, "fecha"), QDate(2026, 12, 15));
        QCOMPARE(json::leerFechaHora(o, "fecha"), QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30)));
        QVERIFY(!json::leerEnteroOpcional(o, "l"));
        QVERIFY(!json::leerEnteroOpcional(Json::array(), "n"));
    }

    void lectoresEstrictos() {
        const Json o = Json::parse(R"({"n":"42","i":5,"x":1.5})");
        QCOMPARE(json::exigirEntero(o, "i"), 5);
        QCOMPARE(json::exigirDoble(o, "i"), 5.0);
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, json::exigirEntero(o, "n"));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, json::exigirEntero(o, "x"));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, json::exigirTexto(o, "falta"));
    }

    void qstringViajaComoTexto() {
        Json o;
        o["nombre"] = QStringLiteral("Cañón ·");
        QCOMPARE(o["nombre"].get<QString>(), QStringLiteral("Cañón ·"));
    }
};

NUVRA_PRUEBA(PruebaJson)
#include "prueba_json.moc"
