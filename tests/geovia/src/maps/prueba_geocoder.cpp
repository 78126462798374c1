#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "geovia/src/maps/mapa_vista.h"
#include "geovia/src/maps/osm_geocoder.h"
#include "marco/json/json.h"

#include <QMainWindow>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaGeocoder : public QObject {
    Q_OBJECT
    std::unique_ptr<BackendFalso> servicio_;

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        servicio_ = std::make_unique<BackendFalso>();
        qputenv("NUVRA_MAPAS_GEOCODER", servicio_->url().toUtf8());
        qputenv("NUVRA_MAPAS_APP_ID", "mx.nuvra.pruebas");
    }
    void cleanup() {
        qunsetenv("NUVRA_MAPAS_GEOCODER");
        qunsetenv("NUVRA_MAPAS_APP_ID");
        servicio_.reset();
    }

    void coordenadasEscritas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::newRow("coma") << "19.4326,-99.1332" << true << 19.4326 << -99.1332;
        QTest::newRow("coma y espacio") << "19.4326, -99.1332" << true << 19.4326 << -99.1332;
        QTest::newRow("espacio") << "19.4326 -99.1332" << true << 19.4326 << -99.1332;
        QTest::newRow("punto y coma") << "19.4326;-99.1332" << true << 19.4326 << -99.1332;
        QTest::newRow("enteros") << "19 -99" << true << 19.0 << -99.0;
        QTest::newRow("con blancos") << "  19.43;-99.13  " << true << 19.43 << -99.13;
        QTest::newRow("coma decimal") << "19,4326 -99,1332" << false << 0.0 << 0.0;
        QTest::newRow("signo más") << "+19.4, -99.1" << false << 0.0 << 0.0;
        QTest::newRow("grados") << "19.4°, -99.1°" << false << 0.0 << 0.0;
        QTest::newRow("hemisferio") << "19.4N, 99.1W" << false << 0.0 << 0.0;
        QTest::newRow("latitud de tres cifras") << "119.4, -99.1" << false << 0.0 << 0.0;
        QTest::newRow("latitud fuera") << "95,10" << false << 0.0 << 0.0;
        QTest::newRow("longitud fuera") << "19.4326,-199.5" << false << 0.0 << 0.0;
        QTest::newRow("cifras árabes orientales") << QString::fromUtf8("١٩, ٩٩") << false << 0.0 << 0.0;
    }
    void coordenadasEscritas() {
        QFETCH(QString, texto);
        QFETCH(bool, acepta);
        QFETCH(double, lat);
        QFETCH(double, lng);
        const auto p = OsmGeocoder::parsearCoordenadas(texto);
        QCOMPARE(p.has_value(), acepta);
        if (p) QCOMPARE(*p, (LatLng{lat, lng}));
    }

    void coordenadasConReverseQueFallaSeNombranConCincoDecimales() {
        servicio_->responder(QStringLiteral("GET"), QStringLiteral("/reverse"), 500, Json::object());
        const auto r = esperar(OsmGeocoder::buscar(QStringLiteral("  19.43;-99.13  ")));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().displayName, QStringLiteral("19.43000, -99.13000"));
        QCOMPARE(servicio_->cuantas(QStringLiteral("GET"), QStringLiteral("/search")), 0);
        const auto p = servicio_->ultima();
        QCOMPARE(p.parametro(QStringLiteral("lat")), QStringLiteral("19.43"));
        QCOMPARE(p.parametro(QStringLiteral("lon")), QStringLiteral("-99.13"));
        QCOMPARE(p.parametro(QStringLiteral("format")), QStringLiteral("json"));

        servicio_->responder(QStringLiteral("GET"), QStringLiteral("/reverse"), 200,
                             Json{{"display_name", "Zócalo, Ciudad de México"}});
        const auto nombrado = esperar(OsmGeocoder::buscar(QStringLiteral("19 -99")));
        QCOMPARE(nombrado.first().displayName, QStringLiteral("Zócalo, Ciudad de México"));
        QCOMPARE(servicio_->ultima().parametro(QStringLiteral("lat")), QStringLiteral("19.0"));
    }

    void textoFueraDeRangoSeBuscaComoTexto() {
        servicio_->responder(QStringLiteral("GET"), QStringLiteral("/search"), 200,
                             Json::parse(R"([{"lat": 19.5, "lon": "-99.2", "display_name": " Lugar "},
                                             {"lat": "x", "lon": "1"}, 5, {"lat": "1", "lon": "2"}])"));
        const auto r = esperar(OsmGeocoder::buscar(QStringLiteral("95,10")));
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(0), (OsmLugar{{19.5, -99.2}, QStringLiteral("Lugar")}));
        QCOMPARE(r.at(1).displayName, QStringLiteral("95,10")); // sin nombre: el texto buscado
        const auto p = servicio_->ultima();
        QCOMPARE(p.parametro(QStringLiteral("q")), QStringLiteral("95,10"));
        QCOMPARE(p.parametro(QStringLiteral("limit")), QStringLiteral("6"));
        QCOMPARE(p.parametro(QStringLiteral("addressdetails")), QStringLiteral("0"));
        QCOMPARE(p.cabecera(QStringLiteral("User-Agent")), QStringLiteral("Nuvra/1.0 (mx.nuvra.pruebas; tareas-pin)"));
        QCOMPARE(p.cabecera(QStringLiteral("Accept")), QStringLiteral("application/json"));
        esperar(OsmGeocoder::buscar(QStringLiteral("19.4326,-199.5")));
        QCOMPARE(servicio_->cuantas(QStringLiteral("GET"), QStringLiteral("/search")), 2);
        // Lo que no es una lista no da resultados.
        servicio_->responder(QStringLiteral("GET"), QStringLiteral("/search"), 200, Json::object());
        QVERIFY(esperar(OsmGeocoder::buscar(QStringLiteral("nada"))).isEmpty());
        QVERIFY(esperar(OsmGeocoder::buscar(QStringLiteral("   "))).isEmpty());
    }

    void unEstadoQueNoEs200Falla() {
        servicio_->responder(QStringLiteral("GET"), QStringLiteral("/search"), 503, Json::object());
        try {
            esperar(OsmGeocoder::buscar(QStringLiteral("Puebla")));
            QFAIL("debía fallar");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Búsqueda OSM HTTP 503"));
        }
    }

    void elCuerpoSeLeePorSuCharsetYSinElComoUtf8() {
        const QByteArray utf8 = QStringLiteral(R"([{"lat":"19.43","lon":"-99.13","display_name":"Ciudad de México"}])").toUtf8();
        servicio_->responder(QStringLiteral("GET"), QStringLiteral("/search"),
                             RespuestaFalsa{200, utf8, {{"Content-Type", "application/json"}}});
        QCOMPARE(esperar(OsmGeocoder::buscar(QStringLiteral("cdmx"))).first().displayName,
                 QStringLiteral("Ciudad de México"));
        const QByteArray latin1 = QStringLiteral(R"([{"lat":"19.43","lon":"-99.13","display_name":"Ciudad de México"}])").toLatin1();
        servicio_->responder(QStringLiteral("GET"), QStringLiteral("/search"),
                             RespuestaFalsa{200, latin1, {{"Content-Type", "application/json; charset=ISO-8859-1"}}});
        QCOMPARE(esperar(OsmGeocoder::buscar(QStringLiteral("cdmx"))).first().displayName,
                 QStringLiteral("Ciudad de México"));
        servicio_->responder(QStringLiteral("GET"), QStringLiteral("/reverse"),
                             RespuestaFalsa{200, QStringLiteral(R"({"display_name":"Mérida"})").toUtf8(), {}});
        QCOMPARE(*esperar(OsmGeocoder::reverse({20.97, -89.62})), QStringLiteral("Mérida"));
    }

    void ajustarCamaraAPuntos() {
        QMainWindow v;
        auto* mapa = new MapaVista(osmMapOptions({10, 10}, 5), osmTileLayer());
        v.setCentralWidget(mapa);
        v.resize(500, 400);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        MapaController camara;
        camara.adjuntar(mapa);
        QTRY_VERIFY(camara.dibujado());
        nuvra::ajustarCamaraAPuntos(camara, {});
        QCOMPARE(camara.camara()->centro, (LatLng{10, 10}));
        nuvra::ajustarCamaraAPuntos(camara, {{19.4, -99.1}});
        QCOMPARE(camara.camara()->centro, (LatLng{19.4, -99.1}));
        QCOMPARE(camara.camara()->zoom, 15.0);
        nuvra::ajustarCamaraAPuntos(camara, {{19.4, -99.1}, {19.5, -99.3}, {19.45, -99.2}});
        const QPointF a = mapa->aPantalla({19.5, -99.3});
        QVERIFY(a.x() >= 55.5 && a.y() >= 55.5);
    }
};

NUVRA_PRUEBA(PruebaGeocoder)

#include "prueba_geocoder.moc"
