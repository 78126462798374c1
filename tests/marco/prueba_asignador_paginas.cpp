#include "apoyo/prueba.h"
#include "marco/asignador_paginas.h"

#include <QTest>
#include <cstdint>
#include <vector>

using namespace nuvra;

// Un arreglo con el asignador de páginas guarda y lee lo mismo que uno del montón, a los dos
// lados del tamaño desde el que pide páginas al sistema y al cruzarlo mientras crece.
class PruebaAsignadorPaginas : public QObject {
    Q_OBJECT

private slots:
    void comoUnArregloDelMonton_data() {
        QTest::addColumn<qsizetype>("cuantos");
        const qsizetype borde = qsizetype(AsignadorPaginas<quint64>::kDesde / sizeof(quint64));
        QTest::newRow("vacío") << qsizetype(0);
        QTest::newRow("chico") << qsizetype(3);
        QTest::newRow("uno antes del borde") << borde - 1;
        QTest::newRow("en el borde") << borde;
        QTest::newRow("varias veces el borde") << 5 * borde + 7;
    }
    void comoUnArregloDelMonton() {
        QFETCH(qsizetype, cuantos);
        std::vector<quint64> simple;
        std::vector<quint64, AsignadorPaginas<quint64>> paginas;
        // Crece de a uno (cruza el borde a medio camino), se copia, se encoge y se suelta.
        for (qsizetype k = 0; k < cuantos; ++k) {
            simple.push_back(quint64(k) * 0x9E3779B97F4A7C15ull);
            paginas.push_back(quint64(k) * 0x9E3779B97F4A7C15ull);
        }
        QVERIFY(std::equal(simple.begin(), simple.end(), paginas.begin(), paginas.end()));
        QCOMPARE(reinterpret_cast<std::uintptr_t>(paginas.data()) % alignof(quint64), std::uintptr_t(0));
        auto copia = paginas;
        paginas.resize(size_t(cuantos / 2));
        paginas.shrink_to_fit();
        QVERIFY(std::equal(paginas.begin(), paginas.end(), simple.begin(), simple.begin() + cuantos / 2));
        QVERIFY(std::equal(simple.begin(), simple.end(), copia.begin(), copia.end()));
        decltype(copia)().swap(copia);
        QVERIFY(copia.empty());
    }
};

NUVRA_PRUEBA(PruebaAsignadorPaginas)
#include "prueba_asignador_paginas.moc"
