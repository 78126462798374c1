#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "models/articulo_lista_item.h"
#include "models/lectores_modelo.h"

#include <QTest>
#include <limits>

using namespace nuvra;

// Los textos e ids que pueden faltar en el renglón de artículo se guardan sin un bool aparte:
// tienen que seguir distinguiendo lo que falta, el null, el vacío y el valor, en la lectura,
// en la comparación y al escribirse de vuelta.
class PruebaOpcionalesArticulo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Cada forma de mandar un texto opcional, leída y escrita de vuelta: la que falta y el null
    // dan null; el vacío sigue vacío; un texto con espacios llega tal cual.
    void textoOpcionalIdaYVuelta_data() {
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<bool>("presente");
        QTest::addColumn<QByteArray>("salida");
        QTest::newRow("falta") << QByteArray("{}") << false << QByteArray("null");
        QTest::newRow("null") << QByteArray(R"({"descripcion":null})") << false << QByteArray("null");
        QTest::newRow("vacío") << QByteArray(R"({"descripcion":""})") << true << QByteArray(R"("")");
        QTest::newRow("espacios") << QByteArray(R"({"descripcion":" a "})") << true << QByteArray(R"(" a ")");
        QTest::newRow("acentos") << QByteArray(R"({"descripcion":"Pañal ñ"})") << true
                                 << QByteArray(R"("Pañal ñ")");
    }
    void textoOpcionalIdaYVuelta() {
        QFETCH(QByteArray, entrada);
        QFETCH(bool, presente);
        QFETCH(QByteArray, salida);
        const Json j = *json::parsear(entrada);
        const ArticuloListaItem a = ArticuloListaItem::fromJson(j);
        const std::optional<QString> esperado = modelo::textoOpcional(j, "descripcion");
        QCOMPARE(a.descripcion.has_value(), presente);
        QCOMPARE(bool(a.descripcion), presente);
        QVERIFY(a.descripcion == esperado);
        QVERIFY(std::optional<QString>(a.descripcion) == esperado);
        QCOMPARE(QByteArray::fromStdString(Json(a.descripcion).dump()), salida);
        QCOMPARE(QByteArray::fromStdString(modelo::opcionalJson(a.descripcion).dump()), salida);
        QCOMPARE(a.descripcion.value_or(QStringLiteral("otro")), esperado.value_or(QStringLiteral("otro")));
        // El carrito guarda el artículo y lo relee igual.
        Json guardado = CarritoLocalService::instantaneaAJson(a);
        QCOMPARE(QByteArray::fromStdString(guardado.at("descripcion").dump()), salida);
        guardado["idArticulo"] = 1;
        QVERIFY(CarritoLocalService::instantaneaDesdeJson(guardado)->descripcion == a.descripcion);
    }

    // Cada par de valores se compara como se comparaba el std::optional: un texto vacío nulo
    // y uno vacío no nulo son el mismo texto presente; lo que falta solo es igual a lo que falta.
    void textoOpcionalComparaComoOptional() {
        const std::optional<QString> valores[] = {std::nullopt, QString(), QStringLiteral(""), QStringLiteral("a"),
                                                  QStringLiteral("A")};
        for (const auto& x : valores) {
            const TextoOpcional t = x;
            QCOMPARE(t.has_value(), x.has_value());
            QCOMPARE(t == std::nullopt, !x.has_value());
            if (x) QCOMPARE(*t, *x);
            for (const auto& y : valores) {
                QCOMPARE(t == TextoOpcional(y), x == y);
                QCOMPARE(t == y, x == y);
                if (y) QCOMPARE(t == *y, x == *y);
            }
        }
        TextoOpcional t = QString();
        QVERIFY(t.has_value());
        QVERIFY(!t->isNull());
        t = std::nullopt;
        QVERIFY(!t);
        QVERIFY_THROWS_EXCEPTION(std::bad_optional_access, t.value());
        t.emplace(QStringLiteral("b"));
        QCOMPARE(t.value(), QStringLiteral("b"));
        t.reset();
        QCOMPARE(t.value_or(QStringLiteral("c")), QStringLiteral("c"));
    }

    // Los ids opcionales: 0 y los negativos son ids presentes, y un número entero lo es aunque
    // venga como real o como texto. Se escriben de vuelta como número o null.
    void idOpcionalIdaYVuelta_data() {
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QByteArray>("salida");
        QTest::newRow("falta") << QByteArray("{}") << QByteArray("null");
        QTest::newRow("null") << QByteArray(R"({"idDepartamento":null})") << QByteArray("null");
        QTest::newRow("cero") << QByteArray(R"({"idDepartamento":0})") << QByteArray("0");
        QTest::newRow("negativo") << QByteArray(R"({"idDepartamento":-3})") << QByteArray("-3");
        QTest::newRow("texto") << QByteArray(R"({"idDepartamento":" 12 "})") << QByteArray("12");
        QTest::newRow("real") << QByteArray(R"({"idDepartamento":4.0})") << QByteArray("4");
        QTest::newRow("máximo") << QByteArray(R"({"idDepartamento":9223372036854775807})")
                                << QByteArray("9223372036854775807");
        QTest::newRow("casi el mínimo") << QByteArray(R"({"idDepartamento":-9223372036854775807})")
                                        << QByteArray("-9223372036854775807");
    }
    void idOpcionalIdaYVuelta() {
        QFETCH(QByteArray, entrada);
        QFETCH(QByteArray, salida);
        const Json j = *json::parsear(entrada);
        const ArticuloListaItem a = ArticuloListaItem::fromJson(j);
        const std::optional<qint64> esperado = json::porTipo::entero(j, "idDepartamento");
        QCOMPARE(a.idDepartamento.has_value(), esperado.has_value());
        QVERIFY(a.idDepartamento == esperado);
        QVERIFY(std::optional<qint64>(a.idDepartamento) == esperado);
        QCOMPARE(a.idDepartamento.value_or(-77), esperado.value_or(-77));
        QCOMPARE(QByteArray::fromStdString(Json(a.idDepartamento).dump()), salida);
        QCOMPARE(QByteArray::fromStdString(modelo::opcionalJson(a.idDepartamento).dump()), salida);
        const Json guardado = CarritoLocalService::instantaneaAJson(a);
        QCOMPARE(QByteArray::fromStdString(guardado.at("idDepartamento").dump()), salida);
    }

    void idOpcionalComparaComoOptional() {
        const std::optional<qint64> valores[] = {std::nullopt, 0, -1, 7, std::numeric_limits<qint64>::max(),
                                                 std::numeric_limits<qint64>::min() + 1};
        for (const auto& x : valores) {
            const IdOpcional id = x;
            QCOMPARE(id.has_value(), x.has_value());
            QCOMPARE(id == std::nullopt, !x.has_value());
            for (const auto& y : valores) {
                QCOMPARE(id == IdOpcional(y), x == y);
                QCOMPARE(id == y, x == y);
                if (y) QCOMPARE(id == *y, x == *y);
            }
        }
        IdOpcional id = 5;
        QCOMPARE(*id, 5);
        id.reset();
        QVERIFY(!id);
        QVERIFY_THROWS_EXCEPTION(std::bad_optional_access, id.value());
    }

    // La fecha de alta: falta si no viene, es null, vacía o no es fecha; la que llega con zona
    // se guarda en UTC. El renglón la guarda en 8 bytes y se lee como el std::optional.
    void fechaOpcionalIdaYVuelta_data() {
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QDateTime>("esperada"); // nula: falta
        const QDateTime ninguna;
        QTest::newRow("falta") << QByteArray("{}") << ninguna;
        QTest::newRow("null") << QByteArray(R"({"fechaCreacion":null})") << ninguna;
        QTest::newRow("vacía") << QByteArray(R"({"fechaCreacion":"  "})") << ninguna;
        QTest::newRow("no es fecha") << QByteArray(R"({"fechaCreacion":"ayer"})") << ninguna;
        QTest::newRow("UTC") << QByteArray(R"({"fechaCreacion":"2026-03-04T10:11:12Z"})")
                             << QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12), Qt::UTC);
        QTest::newRow("con zona") << QByteArray(R"({"fechaCreacion":"2026-03-04T10:11:12-06:00"})")
                                  << QDateTime(QDate(2026, 3, 4), QTime(16, 11, 12), Qt::UTC);
        QTest::newRow("solo el día") << QByteArray(R"({"fechaCreacion":"2026-03-04"})")
                                     << QDateTime(QDate(2026, 3, 4), QTime(0, 0));
    }
    void fechaOpcionalIdaYVuelta() {
        QFETCH(QByteArray, entrada);
        QFETCH(QDateTime, esperada);
        const ArticuloListaItem a = ArticuloListaItem::fromJson(*json::parsear(entrada));
        const std::optional<QDateTime> esperado =
            esperada.isNull() ? std::nullopt : std::optional<QDateTime>(esperada);
        QCOMPARE(a.fechaCreacion.has_value(), esperado.has_value());
        QCOMPARE(bool(a.fechaCreacion), esperado.has_value());
        QVERIFY(a.fechaCreacion == esperado);
        QVERIFY(std::optional<QDateTime>(a.fechaCreacion) == esperado);
        if (esperado) {
            QCOMPARE(*a.fechaCreacion, *esperado);
            QCOMPARE(a.fechaCreacion->timeSpec(), esperado->timeSpec());
        }
        const QDateTime otra(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        QCOMPARE(a.fechaCreacion.value_or(otra), esperado.value_or(otra));
    }

    void fechaOpcionalComparaComoOptional() {
        const QDateTime utc(QDate(2026, 3, 4), QTime(16, 0), Qt::UTC);
        const std::optional<QDateTime> valores[] = {std::nullopt, utc, utc.toOffsetFromUtc(-6 * 3600),
                                                    utc.addSecs(1)};
        for (const auto& x : valores) {
            const FechaOpcional f = x;
            QCOMPARE(f.has_value(), x.has_value());
            QCOMPARE(f == std::nullopt, !x.has_value());
            for (const auto& y : valores) {
                QCOMPARE(f == FechaOpcional(y), x == y);
                QCOMPARE(f == y, x == y);
                if (y) QCOMPARE(f == *y, x == *y);
            }
        }
        static_assert(sizeof(FechaOpcional) == 8);
        FechaOpcional f = utc;
        QCOMPARE(f.value(), utc);
        f.reset();
        QVERIFY(!f);
        QVERIFY_THROWS_EXCEPTION(std::bad_optional_access, f.value());
        // Una fecha nula no es una fecha: guardarla es no guardar ninguna.
        f = QDateTime();
        QVERIFY(!f.has_value());
    }

    // Los textos propios de un artículo leído comparten su memoria: cada uno se sigue leyendo
    // entero y con su fin en cero, y cambiar uno (con otros vivos o ya sin ellos) no toca a los
    // demás ni a las copias del artículo.
    void textosPropiosJuntosSonIndependientes() {
        const Json j{{"nombre", "Cámara bala 4MP"}, {"sku", "CAM-1"},  {"skuProveedor", "P-9"},
                     {"codigoBarras", "7501"},      {"descripcion", ""}, {"imagenUrl", "https://f/1.jpg"},
                     {"urlWeb", "https://w"}};
        ArticuloListaItem a = ArticuloListaItem::fromJson(j);
        const ArticuloListaItem copia = a;
        const std::pair<const QString*, const char*> esperados[] = {
            {&a.nombre, "Cámara bala 4MP"}, {&a.sku, "CAM-1"},  {&a.skuProveedor, "P-9"}, {&a.codigoBarras, "7501"},
            {&*a.descripcion, ""},          {&*a.imagenUrl, "https://f/1.jpg"}, {&*a.urlWeb, "https://w"}};
        for (const auto& [texto, esperado] : esperados) {
            QCOMPARE(*texto, QString::fromUtf8(esperado));
            QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(texto->utf16())), QString::fromUtf8(esperado));
        }
        QVERIFY(a.nombre.isSharedWith(a.sku));
        a.sku.append(QStringLiteral("-XYZ"));
        a.nombre.prepend(QStringLiteral("Nueva "));
        QCOMPARE(a.sku, QStringLiteral("CAM-1-XYZ"));
        QCOMPARE(a.nombre, QStringLiteral("Nueva Cámara bala 4MP"));
        QCOMPARE(a.skuProveedor, QStringLiteral("P-9"));
        QCOMPARE(copia.sku, QStringLiteral("CAM-1"));
        QCOMPARE(copia.nombre, QStringLiteral("Cámara bala 4MP"));
        // El último que queda del bloque crece sobre lo que fue de los demás, o se muda si no cabe.
        QString solo = ArticuloListaItem::fromJson(j).codigoBarras;
        solo.append(QStringLiteral("-X"));
        QCOMPARE(solo, QStringLiteral("7501-X"));
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(solo.utf16())), QStringLiteral("7501-X"));
        solo.append(QString(200, u'9'));
        QCOMPARE(solo, QStringLiteral("7501-X") + QString(200, u'9'));
        QVERIFY(copia == ArticuloListaItem::fromJson(j));
    }

    // El renglón entero: dos artículos que solo difieren en un texto que falta o viene vacío,
    // o en un id que falta o es 0, no son iguales.
    void renglonDistingueFaltaDeVacio() {
        const auto leer = [](const Json& j) { return ArticuloListaItem::fromJson(j); };
        QVERIFY(leer(Json{{"imagenUrl", ""}}) != leer(Json::object()));
        QVERIFY(leer(Json{{"nombreDepartamento", nullptr}}) == leer(Json::object()));
        QVERIFY(leer(Json{{"idRecursoImagen2", 0}}) != leer(Json::object()));
        QVERIFY(leer(Json{{"idRecursoImagen2", "0"}}) == leer(Json{{"idRecursoImagen2", 0}}));
    }
};

NUVRA_PRUEBA(PruebaOpcionalesArticulo)
#include "prueba_opcionales_articulo.moc"
