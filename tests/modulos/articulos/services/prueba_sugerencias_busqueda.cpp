#include "apoyo/prueba.h"
#include "models/articulo_lista_item.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/resultado_sugerencias_busqueda.h"

#include <QTest>

using namespace nuvra;

namespace {

ArticuloListaItem articuloSugerible(qint64 id, const QString& nombre, const QString& sku = {},
                                    const QString& codigoBarras = {}) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = sku;
    a.codigoBarras = codigoBarras;
    a.stock = 1;
    return a;
}

} // namespace

class PruebaSugerenciasBusqueda : public QObject {
    Q_OBJECT
private:
    BusquedaArticulosService s_;

    ResultadoSugerenciasBusqueda sugerir(const QList<ArticuloListaItem>& catalogo, const QString& consulta,
                                         const QStringList& recientes = {}) const {
        return s_.calcularSugerenciasBusqueda(recientes, catalogo, false, consulta);
    }

private Q_SLOTS:
    void sinSugerencias_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("conCatalogo");
        QTest::newRow("un carácter") << "c" << true;
        QTest::newRow("sin palabras") << "--" << true;
        QTest::newRow("catálogo vacío") << "camara" << false;
    }
    void sinSugerencias() {
        QFETCH(QString, consulta);
        QFETCH(bool, conCatalogo);
        QList<ArticuloListaItem> catalogo;
        if (conCatalogo) catalogo = {articuloSugerible(1, QStringLiteral("Camara bala"))};
        QVERIFY(!sugerir(catalogo, consulta).tieneContenido());
    }

    void codigoDeBarrasDaSoloElProducto() {
        const QList<ArticuloListaItem> catalogo{
            articuloSugerible(1, QStringLiteral("Camara 7501234567890 bala")),
            articuloSugerible(2, QStringLiteral("Cable"), QStringLiteral("CB-1"),
                              QStringLiteral("7501234567890"))};
        const auto r = sugerir(catalogo, QStringLiteral(" 7501234567890 "));
        QVERIFY(r.productoSugerido);
        QCOMPARE(r.productoSugerido->idArticulo, 2);
        QVERIFY(r.frases.isEmpty());
        // La clave compactada también lo halla.
        QCOMPARE(sugerir(catalogo, QStringLiteral("cb1")).productoSugerido->idArticulo, 2);
    }

    void primeroSobresale_data() {
        QTest::addColumn<int>("primero");
        QTest::addColumn<int>("segundo"); // -1: no hay segundo
        QTest::addColumn<bool>("esperado");
        QTest::newRow("130 y 100: diferencia 30") << 130 << 100 << false;
        QTest::newRow("130 y 95: diferencia 35") << 130 << 95 << true;
        QTest::newRow("uno solo con 120") << 120 << -1 << true;
        QTest::newRow("uno solo con 119") << 119 << -1 << false;
    }
    void primeroSobresale() {
        QFETCH(int, primero);
        QFETCH(int, segundo);
        QFETCH(bool, esperado);
        const std::optional<int> s = segundo < 0 ? std::nullopt : std::optional<int>(segundo);
        QCOMPARE(BusquedaArticulosService::primeroSobresale(primero, s), esperado);
    }

    void completarMarca_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("de las palabras del catálogo") << "Camara bala Hikvision 2MP";
        QTest::newRow("de la lista de marcas") << "Camara domo Dahua";
    }
    void completarMarca() {
        QFETCH(QString, nombre);
        const auto r = sugerir({articuloSugerible(1, nombre)}, QStringLiteral("cam hik"));
        QCOMPARE(r.frases.count(QStringLiteral("cam hikvision")), 1);
        QVERIFY(r.frases.size() <= 6);
        for (const QString& f : r.frases)
            QVERIFY2(BusquedaArticulosService::normalizarTexto(f).startsWith(QStringLiteral("cam hik")),
                     qPrintable(f));
    }

    void nombreLargoCortadoConSuArticulo() {
        const ArticuloListaItem largo = articuloSugerible(
            7, QStringLiteral("Camara domo exterior vision nocturna metalica blanca con audio integrado"));
        const auto r = sugerir({largo}, QStringLiteral("camara domo"));
        const QString cortado = QStringLiteral("Camara domo exterior vision nocturna metalica blanca con");
        QVERIFY(r.frases.contains(cortado));
        QCOMPARE(r.articulosPorFrase.value(cortado).idArticulo, 7);
        QCOMPARE(r.articulosPorFrase.size(), 1);
    }

    // Los blancos de ASCII de una frase se juntan en uno; uno que no es de ASCII (pegado de
    // otro lado) es parte de la palabra y se queda.
    void blancosDeUnaFrase_data() {
        QTest::addColumn<QString>("reciente");
        QTest::addColumn<QString>("frase");
        QTest::newRow("dos espacios") << " cable  utp "
                                      << "cable utp";
        QTest::newRow("tabulador y salto") << "cable\t utp\ncat6"
                                           << "cable utp cat6";
        QTest::newRow("no separable") << QStringLiteral("cable\u00A0utp") << QStringLiteral("cable\u00A0utp");
    }
    void blancosDeUnaFrase() {
        QFETCH(QString, reciente);
        QFETCH(QString, frase);
        const auto r = sugerir({articuloSugerible(1, QStringLiteral("Cable UTP cat6"))},
                               QStringLiteral("cable"), {reciente});
        QCOMPARE(r.frases.value(0), frase);
    }

    void recientes() {
        const QList<ArticuloListaItem> catalogo{articuloSugerible(1, QStringLiteral("Cable UTP cat6"))};
        const auto r = sugerir(
            catalogo, QStringLiteral("cable"),
            {QStringLiteral("cable"), QStringLiteral("cable coaxial rg59"), QStringLiteral(" cable utp ")});
        // Va primero lo ya buscado que aún halla algo; ni lo igual a lo escrito ni lo que ya no halla nada.
        QCOMPARE(r.frases.first(), QStringLiteral("cable utp"));
        QVERIFY(!r.frases.contains(QStringLiteral("cable")));
        QVERIFY(!r.frases.contains(QStringLiteral("cable coaxial rg59")));
    }
};

NUVRA_PRUEBA(PruebaSugerenciasBusqueda)
#include "prueba_sugerencias_busqueda.moc"
