/*
 * Checks how a GPS route becomes drawable map layers: bearings and distances, merging of
 * stationary points, splitting at jumps, placing arrows, and the final set of lines and markers
 * built from all that. Most routes lie on the equator, where longitude converts linearly to
 * metres, so lineaEste builds a route from metres and metrosEste reads the results back in the
 * same unit. Qt Test calls a _data slot first and then runs the slot of the same name once per
 * row. The slots share no state, so their order does not matter.
 */
#include "apoyo/prueba.h"
#include "geovia/src/maps/polyline_flechas.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

using namespace nuvra;

namespace {

// Metros por grado de longitud sobre el ecuador, en la esfera de 6 371 000 m.
constexpr double mPorGrado = 6371000.0 * 3.14159265358979323846 / 180.0;

// Una línea recta hacia el este sobre el ecuador: `n` puntos separados `pasoM` metros.
QList<LatLng> lineaEste(int n, double pasoM, double desdeM = 0) {
    QList<LatLng> l;
    // lineaEste(4, 10, 350) gives points at 350, 360, 370 and 380 m. At latitude 0 the shortest
    // path follows the equator, so haversineM returns these same metres except for rounding.
    for (int i = 0; i < n; ++i) l.append({0, (desdeM + i * pasoM) / mPorGrado});
    return l;
}

// Inverse of lineaEste. It holds only at latitude 0, because a degree of longitude gets shorter
// away from the equator.
double metrosEste(LatLng p) { return p.lng * mPorGrado; }

QStringList claves(const QList<MarcadorMapa>& marcas) {
    QStringList c;
    // Keeps the first two fields of the key, so "trayecto-flecha-3" becomes "trayecto-flecha"
    // while "trayecto-inicio" stays whole. Expected lists can then ignore the running number.
    for (const MarcadorMapa& m : marcas) c << m.clave.section(QLatin1Char('-'), 0, 1);
    return c;
}

// Cuántos pixeles no transparentes deja una marca pintada en su caja.
int pixelesPintados(const MarcadorMapa& m) {
    QImage img(m.tamano.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this fill the count below would include
    // leftover pixels.
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        m.pintar(p, QRectF(QPointF(0, 0), m.tamano));
    }
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

} // namespace

class PruebaPolylineFlechas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rumbo_data() {
        QTest::addColumn<LatLng>("desde");
        QTest::addColumn<LatLng>("hasta");
        QTest::addColumn<double>("grados");
        QTest::newRow("este") << LatLng{0, 0} << LatLng{0, 1} << 90.0;
        QTest::newRow("sur") << LatLng{1, 0} << LatLng{0, 0} << 180.0;
        QTest::newRow("norte") << LatLng{0, 0} << LatLng{1, 0} << 0.0;
        // Going west gives -90° before normalising; the result must come back as 270, inside [0,
        // 360).
        QTest::newRow("oeste, nunca negativo") << LatLng{0, 1} << LatLng{0, 0} << 270.0;
        QTest::newRow("mismo punto") << LatLng{19.4, -99.1} << LatLng{19.4, -99.1} << 0.0;
    }
    void rumbo() {
        QFETCH(LatLng, desde);
        QFETCH(LatLng, hasta);
        QFETCH(double, grados);
        const double r = rumboGrados(desde, hasta);
        QVERIFY(r >= 0 && r < 360);
        QVERIFY2(std::abs(r - grados) < 1e-9, qPrintable(QString::number(r, 'f', 12)));
    }

    void distancias() {
        // Un grado sobre el ecuador en la esfera, y el mismo grado en el elipsoide.
        QVERIFY(std::abs(haversineM({0, 0}, {0, 1}) - mPorGrado) < 1e-6);
        // One degree of the WGS84 equator measures 111319.49 m, so the expected 111319.0 also
        // fixes that the result comes in whole metres.
        QCOMPARE(distanciaVincentyM({0, 0}, {0, 1}), 111319.0);
        QCOMPARE(extensionMaximaM({}), 0.0);
        QVERIFY(std::abs(extensionMaximaM(lineaEste(5, 100)) - 400) < 1e-6);
        // El más cercano a la media; en empate gana el primero.
        QCOMPARE(puntoMasCentrico(lineaEste(5, 10), 0, 5), lineaEste(5, 10)[2]);
        // The range is half open: 0 to 4 covers all four points. Their mean is 15 m, and the
        // points at 10 and 20 m are both 5 m away, so index 1 wins.
        QCOMPARE(puntoMasCentrico(lineaEste(4, 10), 0, 4), lineaEste(4, 10)[1]);
    }

    void colapso_data() {
        QTest::addColumn<QList<LatLng>>("puntos");
        QTest::addColumn<QList<LatLng>>("esperado");
        const QList<LatLng> quieto = lineaEste(5, 5); // 0..20 m
        QTest::newRow("vacía") << QList<LatLng>{} << QList<LatLng>{};
        QTest::newRow("dos puntos quedan igual") << lineaEste(2, 1) << lineaEste(2, 1);
        // When the whole route is one cluster, the last point is kept besides the central one, so
        // the line still has two ends to draw.
        QTest::newRow("quieto: el céntrico y el último") << quieto << QList<LatLng>{quieto[2], quieto[4]};
        QTest::newRow("en marcha no cambia") << lineaEste(4, 50) << lineaEste(4, 50);
        // 0, 10, 20, 30 m forman un racimo; 45 m abre otro con 55 m.
        const QList<LatLng> mixto = lineaEste(4, 10) + QList<LatLng>{lineaEste(1, 0, 45)[0], lineaEste(1, 0, 55)[0]};
        // The cluster from 0 to 30 m has its mean at 15, a tie that mixto[1] wins; 45 and 55 m tie
        // around 50 and mixto[4] wins. With several clusters the last point gets no extra copy, so
        // 55 m disappears.
        QTest::newRow("racimos") << mixto << QList<LatLng>{mixto[1], mixto[4]};
        // The two valid points are about 1.1 m apart and would merge if they were neighbours. The
        // NaN between them must split them and also survive as a point of its own.
        const QList<LatLng> conNan{{0, 0}, {std::nan(""), 0}, {0, 0.00001}};
        QTest::newRow("NaN cierra el racimo") << conNan << QList<LatLng>{conNan[0], conNan[1], conNan[2]};
    }
    void colapso() {
        QFETCH(QList<LatLng>, puntos);
        QFETCH(QList<LatLng>, esperado);
        const QList<LatLng> r = colapsarPuntosEstacionados(puntos);
        // QCOMPARE leaves the function on failure, so the loop never indexes past the end of
        // esperado.
        QCOMPARE(r.size(), esperado.size());
        for (qsizetype i = 0; i < r.size(); ++i) {
            QCOMPARE(r[i].lng, esperado[i].lng);
            // NaN differs from itself, so the row with a NaN latitude needs the explicit isnan
            // branch.
            QVERIFY(r[i].lat == esperado[i].lat || (std::isnan(r[i].lat) && std::isnan(esperado[i].lat)));
        }
    }

    void saltos_data() {
        QTest::addColumn<QList<LatLng>>("puntos");
        QTest::addColumn<double>("umbral");
        QTest::addColumn<QList<int>>("tamanos");
        QTest::newRow("vacía") << QList<LatLng>{} << 800.0 << QList<int>{};
        // A route that is a single point from the start is returned as a piece of one; only single
        // points left over by a split are dropped, as the last two rows show.
        QTest::newRow("un punto") << lineaEste(1, 0) << 800.0 << QList<int>{1};
        // Un paso de 300 m entre los puntos 5 y 6 de un rastro de 10 m.
        QTest::newRow("300 m parte a 220") << (lineaEste(6, 10) + lineaEste(4, 10, 350)) << 220.0
                                           << QList<int>{6, 4};
        QTest::newRow("300 m no parte a 800") << (lineaEste(6, 10) + lineaEste(4, 10, 350)) << 800.0
                                              << QList<int>{10};
        QTest::newRow("suelto entre dos saltos se pierde")
            << (lineaEste(3, 10) + lineaEste(1, 0, 2000) + lineaEste(3, 10, 4000)) << 800.0 << QList<int>{3, 3};
        QTest::newRow("todo saltos") << lineaEste(3, 1000) << 800.0 << QList<int>{};
    }
    void saltos() {
        QFETCH(QList<LatLng>, puntos);
        QFETCH(double, umbral);
        QFETCH(QList<int>, tamanos);
        const QList<QList<LatLng>> tramos = partirPolilineaPorSaltos(puntos, umbral);
        QList<int> r;
        for (const auto& t : tramos) r << static_cast<int>(t.size());
        QCOMPARE(r, tamanos);
        // Sizes alone would not show where the cut fell. Point 5 must close the first piece and
        // point 6 open the second, with neither repeated nor lost.
        if (tamanos == QList<int>{6, 4}) {
            QCOMPARE(tramos[0].last(), puntos[5]);
            QCOMPARE(tramos[1].first(), puntos[6]);
        }
    }

    void flechas_data() {
        QTest::addColumn<QList<LatLng>>("linea");
        QTest::addColumn<QList<double>>("metros");
        QTest::newRow("menos de 2 puntos") << lineaEste(1, 0) << QList<double>{};
        QTest::newRow("sin camino") << QList<LatLng>{{0, 0}, {0, 0}, {0, 0}} << QList<double>{};
        // Pasos de 10 m: el recorrido no da nada y queda una flecha al medio (500 m).
        QTest::newRow("1 km cada 10 m") << lineaEste(101, 10) << QList<double>{500};
        // One arrow every 130 m of path: 7 × 130 = 910 fits in 1000 m, while the eighth at 1040 m
        // does not.
        QTest::newRow("1 km cada 50 m") << lineaEste(21, 50)
                                        << QList<double>{130, 260, 390, 520, 650, 780, 910};
    }
    void flechas() {
        QFETCH(QList<LatLng>, linea);
        QFETCH(QList<double>, metros);
        const QList<MuestraFlecha> m = muestrasFlechasTrayecto(linea);
        QCOMPARE(m.size(), metros.size());
        for (qsizetype i = 0; i < m.size(); ++i) {
            QVERIFY2(std::abs(metrosEste(m[i].punto) - metros[i]) < 0.01,
                     qPrintable(QString::number(metrosEste(m[i].punto))));
            QVERIFY(std::abs(m[i].rumbo - 90) < 1e-6);
        }
        QCOMPARE(markersFlechasTrayecto(linea).size(), m.size());
    }

    void flechasConTope() {
        // 30 km a pasos de 50 m darían 230 flechas: quedan 90.
        const QList<MuestraFlecha> m = muestrasFlechasTrayecto(lineaEste(601, 50));
        QCOMPARE(m.size(), 90);
        // The last arrow at 90 × 130 = 11 700 m proves that the cap keeps the first 90 and leaves
        // the rest of the 30 km without arrows, instead of spreading them out.
        QVERIFY(std::abs(metrosEste(m.last().punto) - 90 * 130) < 0.01);
        // Un paso largo de ida y vuelta: las candidatas a menos de 55 m de la anterior se saltan.
        const QList<LatLng> vuelta{lineaEste(1, 0)[0], lineaEste(1, 0, 180)[0], lineaEste(1, 0, 0)[0]};
        const QList<MuestraFlecha> v = muestrasFlechasTrayecto(vuelta);
        QCOMPARE(v.size(), 1); // la de 260 m cae a 30 m de la de 130 m
        QCOMPARE(v[0].rumbo, 90.0);
    }

    void capas_data() {
        QTest::addColumn<QList<LatLng>>("puntos");
        QTest::addColumn<bool>("mostrarFin");
        // These two lists fix the order as well as the count. Arrows or dots come first and the
        // start and end pins last.
        QTest::addColumn<QList<int>>("lineas");   // puntos de cada línea
        QTest::addColumn<bool>("punteada");
        QTest::addColumn<QStringList>("marcas");  // claves sin su número
        QTest::newRow("nada") << QList<LatLng>{} << true << QList<int>{} << false << QStringList{};
        QTest::newRow("un punto") << lineaEste(1, 0) << true << QList<int>{1} << false
                                  << QStringList{"trayecto-inicio", "trayecto-fin"};
        QTest::newRow("un punto, hoy") << lineaEste(1, 0) << false << QList<int>{1} << false
                                       << QStringList{"trayecto-inicio"};
        // Quieto: quedan dos puntos a 15 m, con la flecha del medio.
        QTest::newRow("quieto") << lineaEste(6, 5) << true << QList<int>{2} << false
                                << QStringList{"trayecto-flecha", "trayecto-inicio", "trayecto-fin"};
        // Two points 1000 m apart leave no continuous piece, so the fallback is a dotted line
        // through the points with a dot on each one.
        QTest::newRow("un salto") << lineaEste(2, 1000) << true << QList<int>{2} << true
                                  << QStringList{"trayecto-punto", "trayecto-punto", "trayecto-inicio",
                                                 "trayecto-fin"};
        QTest::newRow("un salto, hoy") << lineaEste(2, 1000) << false << QList<int>{2} << true
                                       << QStringList{"trayecto-punto", "trayecto-punto", "trayecto-inicio"};
    }
    void capas() {
        QFETCH(QList<LatLng>, puntos);
        QFETCH(bool, mostrarFin);
        QFETCH(QList<int>, lineas);
        QFETCH(bool, punteada);
        QFETCH(QStringList, marcas);
        const CapasTrayecto c = capasTrayectoConFlechas(puntos, mostrarFin);
        QCOMPARE(c.vacia(), lineas.isEmpty());
        QList<int> tam;
        for (const PolilineaMapa& l : c.polilineas) {
            tam << static_cast<int>(l.puntos.size());
            // rgb() leaves the alpha out, so the base colour is compared here and the opacity
            // separately below.
            QCOMPARE(l.color.rgb(), colorTrayecto.rgb());
            QCOMPARE(l.guiones.isEmpty(), !punteada);
            QCOMPARE(l.ancho, punteada ? 3.0 : 4.0);
            QCOMPARE(l.color.alphaF(), punteada ? 0.75f : 1.0f);
        }
        QCOMPARE(tam, lineas);
        QCOMPARE(claves(c.marcadores), marcas);
        for (const MarcadorMapa& m : c.marcadores) QVERIFY2(pixelesPintados(m) > 0, qPrintable(m.clave));
    }

    void capasDeUnaRutaLarga() {
        // Cada 10 m: el colapso deja puntos a ~40 m y el recorrido pone las flechas.
        const CapasTrayecto c = capasTrayectoConFlechas(lineaEste(101, 10));
        QCOMPARE(c.polilineas.size(), 1);
        const QList<LatLng>& l = c.polilineas[0].puntos;
        // The 101 points come in groups of four or five, which leaves between 20 and 26 or so; the
        // bounds are loose on purpose of rounding at the group edge.
        QVERIFY(l.size() > 15 && l.size() < 40);
        QVERIFY(haversineM(l[1], l[2]) >= 40 - 1e-6 && haversineM(l[1], l[2]) <= 50);
        // The same raw line gives a single arrow in flechas_data. Seven here prove that stationary
        // points are merged before the arrows are placed, since only the longer steps let the 130
        // m walk work.
        QCOMPARE(claves(c.marcadores).count(QStringLiteral("trayecto-flecha")), 7);
        QCOMPARE(c.marcadores.last().clave, QStringLiteral("trayecto-fin"));

        // Dos tramos: las flechas solo sobre el más largo, inicio en el primero, fin en el último.
        const QList<LatLng> corto = lineaEste(6, 50);
        const QList<LatLng> largo = lineaEste(21, 50, 5000);
        const CapasTrayecto d = capasTrayectoConFlechas(corto + largo);
        QCOMPARE(d.polilineas.size(), 2);
        int flechas = 0;
        for (const MarcadorMapa& m : d.marcadores)
            if (m.clave.startsWith(QStringLiteral("trayecto-flecha-"))) {
                ++flechas;
                QCOMPARE(m.tamano, QSizeF(22, 22));
                QVERIFY(metrosEste(m.punto) > 5000);
            }
        QCOMPARE(flechas, 7);
        // Arrows go first in the list, so their count is also the index of the start pin. Changing
        // the marker order breaks this lookup.
        const MarcadorMapa& inicio = d.marcadores[flechas];
        QCOMPARE(inicio.punto, corto.first());
        QCOMPARE(inicio.tamano, QSizeF(28, 28));
        QCOMPARE(d.marcadores.last().punto, largo.last());
    }
};

// Q_OBJECT in a .cpp needs the .moc include that follows; without it the slots have no metadata
// and the class does not link.
NUVRA_PRUEBA(PruebaPolylineFlechas)

#include "prueba_polyline_flechas.moc"
