/*
 * Checks the synonyms learned from searches: which pairs are accepted, how they are printed, and
 * how they are loaded and cleaned up through the server. The filter and the printing are static
 * calls on a map. The reload and the maintenance go through ApiArticuloService to a fake backend,
 * and the tests then read the totals kept by the search service.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"

#include <QTest>

namespace nuvra {

using Sinonimos = QMap<QString, QSet<QString>>;

class PruebaSinonimosAprendidos : public QObject {
    Q_OBJECT
private:
    // Made anew for each row. cleanup() empties the registry first, so the API service is released
    // while the backend it points to still exists.
    std::unique_ptr<pruebas::BackendFalso> backend_;

    static Json aprendizaje(const Json& mapa) { return Json{{"sinonimosPorTermino", mapa}}; }

private Q_SLOTS:
    // The address exists once the backend is built, so it is set after that and before the service
    // is created.
    void init() {
        pruebas::reiniciarEntorno();
        backend_ = std::make_unique<pruebas::BackendFalso>();
        ApiConfig::fijar(backend_->url());
        Registro::instancia().crear<ApiArticuloService>();
    }
    void cleanup() {
        Registro::instancia().limpiar();
        backend_.reset();
    }

    // A pair stays if one word starts with the other or if they are one edit apart: camara loses
    // one letter to give camra, while tv and xy differ in both. Terms are normalised first, so 720
    // becomes 720p, equals its synonym and is dropped.
    void filtroDePares_data() {
        QTest::addColumn<QString>("termino");
        QTest::addColumn<QString>("sinonimo");
        QTest::addColumn<Sinonimos>("esperado");
        QTest::newRow("camara/camra: distancia 1") << "camara"
                                                   << "camra" << Sinonimos{{"camara", {"camra"}}};
        QTest::newRow("camara/domo: otra palabra") << "camara"
                                                   << "domo" << Sinonimos{};
        QTest::newRow("cctv/cctvs: una empieza con la otra") << "cctv"
                                                             << "cctvs" << Sinonimos{{"cctv", {"cctvs"}}};
        QTest::newRow("tv/tx: corta, distancia 1") << "tv"
                                                   << "tx" << Sinonimos{{"tv", {"tx"}}};
        QTest::newRow("tv/xy: distancia 2") << "tv"
                                            << "xy" << Sinonimos{};
        QTest::newRow("1080/1080: iguales tras la p") << "1080"
                                                      << "1080" << Sinonimos{};
        QTest::newRow("720/720p: iguales tras la p") << "720"
                                                     << "720p" << Sinonimos{};
        QTest::newRow("Cámara con acento y mayúsculas") << " Cámara "
                                                        << "CAMARAS" << Sinonimos{{"camara", {"camaras"}}};
    }
    void filtroDePares() {
        QFETCH(QString, termino);
        QFETCH(QString, sinonimo);
        QFETCH(Sinonimos, esperado);
        QCOMPARE(
            BusquedaArticulosService::filtrarSinonimosAprendidosValidos_(Sinonimos{{termino, {sinonimo}}}),
            esperado);
    }

    // A term without synonyms gives no line. The synonyms must come out sorted, since a QSet has
    // no fixed order; the terms follow the key order of the QMap.
    void lineasImprimibles() {
        const Sinonimos mapa{{"b", {"y", "x"}}, {"a", {}}, {"cctv", {"cctvs"}}};
        // The parentheses around the expected list keep the macro from splitting it at its commas.
        QCOMPARE(BusquedaArticulosService::formatearLineasSinonimosAprendidos(mapa),
                 (QStringList{QString::fromUtf8("b → x, y"), QString::fromUtf8("cctv → cctvs")}));
    }

    // Of the three terms sent, 1080 is stored as 1080p and keeps 1080i, camara keeps camra but not
    // domo, and tv disappears with its one rejected synonym. That leaves 2 terms and 2 synonyms.
    void recargaFiltraYFusionaYSuFalloVacia() {
        backend_->responder(
            "GET", "/articulos/aprendizaje-busqueda", 200,
            aprendizaje(Json{{"1080", {"1080i", "1080"}}, {"camara", {"camra", "domo"}}, {"tv", {"xy"}}}));
        BusquedaArticulosService s;
        pruebas::esperar(s.refrescarResumenAprendizajeLegacy());
        QCOMPARE(s.sinonimosAprendidosPorTermino(), (Sinonimos{{"1080p", {"1080i"}}, {"camara", {"camra"}}}));
        QCOMPARE(s.totalTokensAprendidos(), 2);
        QCOMPARE(s.totalSinonimosAprendidos(), 2);
        // Lo aprendido entra en las variantes de la palabra.
        QVERIFY(s.expandirTokens({QStringLiteral("camara")}).first().contains(QStringLiteral("camra")));

        // The failed reload must finish without throwing and must empty what the first one loaded,
        // not keep it.
        backend_->responder("GET", "/articulos/aprendizaje-busqueda", 500, Json::object());
        pruebas::esperar(s.refrescarResumenAprendizajeLegacy());
        QCOMPARE(s.totalTokensAprendidos(), 0);
    }

    // The second column serves twice: it is the number of GET requests and also the synonym total,
    // because one reload brings the single pair cctv and cctvs.
    void mantenimiento_data() {
        QTest::addColumn<int>("estadoLimpieza");
        QTest::addColumn<int>("lecturas");
        QTest::newRow("limpieza y recarga") << 200 << 1;
        QTest::newRow("sin limpieza en el servidor (404): sin recarga") << 404 << 0;
        QTest::newRow("limpieza fallida: sin recarga") << 500 << 0;
    }
    void mantenimiento() {
        QFETCH(int, estadoLimpieza);
        QFETCH(int, lecturas);
        backend_->responder("POST", "/articulos/aprendizaje-busqueda/limpiar-invalidos", estadoLimpieza,
                            Json{{"eliminados", 3}});
        backend_->responder("GET", "/articulos/aprendizaje-busqueda", 200,
                            aprendizaje(Json{{"cctv", {"cctvs"}}}));
        BusquedaArticulosService s;
        pruebas::esperar(s.ejecutarMantenimientoBusquedaAutomatico());
        // The cleanup is posted once in each row, so a 404 or a 500 is not retried.
        QCOMPARE(backend_->cuantas("POST", "/articulos/aprendizaje-busqueda/limpiar-invalidos"), 1);
        QCOMPARE(backend_->cuantas("GET", "/articulos/aprendizaje-busqueda"), lecturas);
        QCOMPARE(s.totalSinonimosAprendidos(), lecturas);
    }
};

} // namespace nuvra

using nuvra::PruebaSinonimosAprendidos;
NUVRA_PRUEBA(PruebaSinonimosAprendidos)
#include "prueba_sinonimos_aprendidos.moc"
