#include "apoyo/prueba.h"
#include "modulos/articulos/services/busqueda_articulos_indice.h"

#include <QHash>
#include <QTest>
#include <algorithm>

using namespace nuvra;

// Cómo guarda el índice del buscador los números de artículo de sus listas al revés, los
// lugares de los textos de cada artículo y las tablas de claves: se leen igual que el arreglo
// simple o la tabla simple de la que salieron.
class PruebaListasIndice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Números de artículo en 16 bits y lo de arriba aparte, frente al arreglo simple: en cada
    // tamaño de catálogo (sin bits altos, con ocho, enteros), los bordes de 16 bits y el mayor; la
    // búsqueda en orden por iterador; y, sobre una tabla del tamaño del catálogo, que un tramo
    // de ellos (sin el primero ni el último) visita los mismos lugares, tantas veces como están.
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
        if (mayor <= (quint32(1) << 24)) {
            const size_t desde = 1, hasta = simple.size() - 1;
            std::vector<quint8> tabla(size_t(mayor) + 1, 0), esperada(size_t(mayor) + 1, 0);
            guardados.enTabla(desde, hasta, tabla.data(), [](quint8& e) { ++e; });
            for (size_t j = desde; j < hasta; ++j)
                ++esperada[simple[j]];
            QVERIFY(tabla == esperada);
        }
    }

    // Los lugares de los textos de un artículo en 16 bits desde sus primeras letras, frente a
    // los enteros de los que salieron: los bordes de 16 bits en el comienzo y en el largo, un
    // texto sin letras (su lugar no cuenta) y los que no caben o empiezan antes, que no se
    // guardan (el índice los guarda enteros aparte) y dejan lo que había.
    void lugaresComoLosEnteros_data() {
        using L = busqueda_interno::LugarTexto;
        QTest::addColumn<quint32>("desde");
        QTest::addColumn<std::vector<L>>("lugares");
        QTest::addColumn<bool>("caben");
        QTest::newRow("seguidos") << quint32(100) << std::vector<L>{{100, 5}, {106, 3}, {110, 0}, {0, 0}, {100, 13}, {100, 13}} << true;
        QTest::newRow("bordes de 16 bits") << quint32(7) << std::vector<L>{{7 + 65535, 1}, {7, 65535}, {8, 1}, {7, 0}, {7, 65535}, {7, 2}} << true;
        QTest::newRow("sin letras") << quint32(500) << std::vector<L>(6) << true;
        QTest::newRow("largo de más") << quint32(0) << std::vector<L>{{0, 65536}, {3, 1}, {0, 0}, {0, 0}, {0, 65536}, {0, 65536}} << false;
        QTest::newRow("comienzo de más") << quint32(1000) << std::vector<L>{{1000, 1}, {1000 + 65536, 2}, {0, 0}, {0, 0}, {1000, 3}, {1000, 3}} << false;
        QTest::newRow("antes de sus letras") << quint32(1000) << std::vector<L>{{999, 1}, {1000, 2}, {0, 0}, {0, 0}, {1000, 3}, {1000, 3}} << false;
    }
    void lugaresComoLosEnteros() {
        QFETCH(quint32, desde);
        QFETCH(std::vector<busqueda_interno::LugarTexto>, lugares);
        QFETCH(bool, caben);
        busqueda_interno::LugaresTexto l;
        std::copy(lugares.begin(), lugares.end(), l.begin());
        busqueda_interno::LugaresCortos cortos;
        const busqueda_interno::LugaresTexto antes{{{3, 1}, {4, 2}, {0, 0}, {6, 1}, {3, 4}, {3, 4}}};
        QVERIFY(cortos.poner(3, antes));
        QCOMPARE(cortos.poner(desde, l), caben);
        const busqueda_interno::LugaresTexto& esperado = caben ? l : antes;
        for (size_t k = 0; k < esperado.size(); ++k) {
            QCOMPARE(cortos[k].largo, esperado[k].largo);
            if (esperado[k].largo) QCOMPARE(cortos[k].desde, esperado[k].desde);
        }
    }

    // La tabla de claves que no las guarda, frente a un QHash: las mismas claves dan el mismo
    // número y los dos bits con que llegaron, y las que no están no dan ninguno, con pocas claves
    // o con muchas (la tabla crece y se ajusta), con claves que solo difieren en una letra, la
    // vacía y una larga, con lugar reservado o sin él; cambiando de lector por otro que da los
    // mismos textos desde otra memoria, y con los números cambiados por otros valores.
    void tablaClavesComoUnQHash_data() {
        QTest::addColumn<int>("cuantas");
        QTest::addColumn<int>("reservadas");
        QTest::newRow("una") << 1 << 0;
        QTest::newRow("antes de crecer") << 8 << 0;
        QTest::newRow("varias veces crecida") << 5000 << 0;
        QTest::newRow("reservada") << 5000 << 5000;
        QTest::newRow("reservada de menos") << 5000 << 100;
    }
    void tablaClavesComoUnQHash() {
        QFETCH(int, cuantas);
        QFETCH(int, reservadas);
        QStringList claves;
        for (int k = 0; k < cuantas; ++k)
            claves << (k % 3 == 0 ? QStringLiteral("abc-%1").arg(k) : QStringLiteral("x%1y").arg(k));
        if (cuantas > 2) {
            claves[1] = QString();
            claves[2] = QString(3000, u'q');
        }
        const QStringList esperadas = claves;
        // El valor de la clave k: su número, o después uno cualquiera que el lector sabe leer.
        quint32 desplazado = 0;
        std::vector<quint8> bitsLeidos(size_t(cuantas), 9);
        const auto lectorDe = [&](const QStringList& textos) {
            return [&textos, &desplazado, &bitsLeidos](quint32 v, quint8 bits) {
                const quint32 k = v - desplazado;
                bitsLeidos[k] = bits;
                return textos.at(qsizetype(k));
            };
        };
        busqueda_interno::TablaClaves tabla;
        tabla.leerCon(lectorDe(claves));
        tabla.reservar(size_t(reservadas));
        QHash<QString, quint32> simple;
        for (const QString& k : std::as_const(claves)) {
            const quint32 n = quint32(tabla.size());
            QVERIFY(tabla.constFind(k) == tabla.constEnd());
            tabla.insert(k, n, quint8(n % 4));
            simple.insert(k, n);
        }
        const auto comparar = [&] {
            QCOMPARE(tabla.size(), simple.size());
            for (const QString& k : esperadas) {
                const auto it = tabla.constFind(k);
                QVERIFY(it != tabla.constEnd());
                QCOMPARE(*it, simple.value(k) + desplazado);
                QCOMPARE(bitsLeidos[simple.value(k)], quint8(simple.value(k) % 4));
            }
            for (const QString& k : {QStringLiteral("abc-1"), QStringLiteral("x0y"), QStringLiteral("abc-00"),
                                     QString(2999, u'q'), QStringLiteral("zz")})
                QCOMPARE(tabla.constFind(k) != tabla.constEnd(), simple.contains(k));
        };
        comparar();
        tabla.ajustar();
        comparar();
        QStringList copias;
        for (const QString& k : esperadas)
            copias << QString(k.constData(), k.size());
        tabla.leerCon(lectorDe(copias));
        // El lector de antes ya no da esos textos: la tabla lee del nuevo.
        claves = QStringList(claves.size(), QStringLiteral("otra"));
        comparar();
        desplazado = 1000;
        tabla.cambiarValores([](quint32 n) { return n + 1000; });
        comparar();
    }
};

NUVRA_PRUEBA(PruebaListasIndice)
#include "prueba_listas_indice.moc"
