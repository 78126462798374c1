#include "apoyo/prueba.h"
#include "modulos/articulos/services/busqueda_articulos_indice.h"

#include <QTest>
#include <algorithm>

using namespace nuvra;

// Cómo guarda el índice del buscador los números de artículo de sus listas al revés: se leen
// igual que el arreglo simple del que salieron.
class PruebaListasIndice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Números de artículo en 16 bits y lo de arriba aparte, frente al arreglo simple: en cada
    // tamaño de catálogo (sin bits altos, con ocho, enteros), los bordes de 16 bits y el mayor; y
    // la búsqueda en orden por iterador.
    void numerosComoElArregloSimple_data() {
        QTest::addColumn<quint32>("mayor");
        QTest::newRow("un artículo") << quint32(0);
        QTest::newRow("cabe en 16 bits") << quint32(65535);
        QTest::newRow("un bit arriba") << quint32(65536);
        QTest::newRow("catálogo de distribuidor") << quint32(199999);
        QTest::newRow("ocho bits arriba") << ((quint32(1) << 24) - 1);
        QTest::newRow("enteros") << (quint32(1) << 24);
        QTest::newRow("el mayor quint32") << quint32(0xFFFFFFFFu);
    }
    void numerosComoElArregloSimple() {
        QFETCH(quint32, mayor);
        std::vector<quint32> simple;
        for (quint32 v : {quint32(0), quint32(1), quint32(65534), quint32(65535), quint32(65536), quint32(131071),
                          quint32(131072), mayor / 3, mayor / 2, mayor - 1, mayor})
            if (v <= mayor) simple.push_back(v);
        for (quint32 k = 0; k < 300; ++k)
            simple.push_back(quint32(quint64(mayor) * k / 299));
        std::sort(simple.begin(), simple.end());
        busqueda_interno::NumerosArticulos guardados;
        guardados.asignar(simple.size(), mayor);
        for (size_t j = 0; j < simple.size(); ++j)
            guardados.poner(j, simple[j]);
        QCOMPARE(guardados.size(), simple.size());
        for (size_t j = 0; j < simple.size(); ++j)
            QCOMPARE(guardados[j], simple[j]);
        QVERIFY(std::equal(guardados.begin(), guardados.end(), simple.begin(), simple.end()));
        for (quint32 buscado : {quint32(0), quint32(65536), mayor / 2, mayor}) {
            const auto en = std::lower_bound(guardados.begin(), guardados.end(), buscado) - guardados.begin();
            QCOMPARE(en, std::lower_bound(simple.begin(), simple.end(), buscado) - simple.begin());
        }
    }
};

NUVRA_PRUEBA(PruebaListasIndice)
#include "prueba_listas_indice.moc"
