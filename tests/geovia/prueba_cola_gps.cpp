#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "geovia/src/capture/gps_cola_store.h"
#include "marco/json/json.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// El candado de otro proceso sobre el archivo, como lo toma la cola (flock; en Windows,
// LockFileEx sobre todo el archivo).
bool candado(QFile& archivo, bool tomar) {
#ifdef Q_OS_WIN
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(archivo.handle()));
    OVERLAPPED o{};
    return tomar
               ? LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &o)
               : UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &o);
#else
    return ::flock(archivo.handle(), tomar ? LOCK_EX | LOCK_NB : LOCK_UN) == 0;
#endif
}

Json puntoCola(double lat, double lng, qint64 t) {
    return Json{{"lat", lat}, {"lng", lng}, {"t", t}, {"tr", false}};
}

Json colaDe(int n) {
    Json l = Json::array();
    for (int i = 0; i < n; ++i)
        l.push_back(puntoCola(19 + i * 0.001, -99, 1000000 + i * 60000LL));
    return l;
}

void escribirCola(const Json& lista) {
    QFile f(GpsColaStore::archivo());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(json::aBytes(lista));
}

Json colaEnDisco() {
    QFile f(GpsColaStore::archivo());
    if (!f.open(QIODevice::ReadOnly)) return Json();
    return json::parsear(f.readAll()).value_or(Json());
}

} // namespace

class PruebaColaGps : public QObject {
    Q_OBJECT
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

private Q_SLOTS:
    void init() {
        prefs_ = reiniciarEntorno();
        QDir(CarpetasApp::soporte() + QStringLiteral("/gps_cola")).removeRecursively();
        GpsColaStore::ponerRenombrador({});
    }
    void cleanup() {
        GpsColaStore::ponerRenombrador({});
        Registro::instancia().limpiar();
    }

    void unPuntoCercanoAlUltimoNoSeEscribe_data() {
        QTest::addColumn<qint64>("dtMs");
        QTest::addColumn<double>("metros");
        QTest::addColumn<bool>("primeroComoTexto");
        QTest::addColumn<int>("quedan");
        QTest::newRow("1.5 s y 2 m") << qint64(1500) << 2.0 << false << 1;
        QTest::newRow("2.0 s y 2 m") << qint64(2000) << 2.0 << false << 2;
        QTest::newRow("1.5 s y 3.5 m") << qint64(1500) << 3.5 << false << 2;
        QTest::newRow("hora guardada como texto") << qint64(1500) << 2.0 << true << 1;
    }
    void unPuntoCercanoAlUltimoNoSeEscribe() {
        QFETCH(qint64, dtMs);
        QFETCH(double, metros);
        QFETCH(bool, primeroComoTexto);
        QFETCH(int, quedan);
        Json primero = puntoCola(19.4, -99.1, 1000000);
        if (primeroComoTexto) primero["t"] = "1000000";
        QVERIFY(esperar(GpsColaStore::encolar(primero)));
        QVERIFY(
            QFile::exists(CarpetasApp::soporte() + QStringLiteral("/gps_cola/monitoreo_gps_cola_v2.json")));
        QVERIFY(esperar(GpsColaStore::encolar(puntoCola(19.4 + metros / 111000.0, -99.1, 1000000 + dtMs))));
        QCOMPARE(static_cast<int>(colaEnDisco().size()), quedan);
        // El candado sigue en su lugar; lo temporal no.
        QVERIFY(QFile::exists(GpsColaStore::archivoCandado()));
        QVERIFY(!QFile::exists(GpsColaStore::archivo() + QStringLiteral(".tmp")));
    }

    void unaColaLlenaSeAdelgazaAntesDeEncolar() {
        escribirCola(colaDe(1999));
        QStringList avisos;
        auto aviso = [&avisos](QString t) { avisos << t; };
        QVERIFY(esperar(GpsColaStore::encolar(puntoCola(30, -99, 9000000000), aviso)));
        QCOMPARE(colaEnDisco().size(), size_t(2000));
        QVERIFY(avisos.isEmpty());

        const Json antes = colaEnDisco();
        QVERIFY(esperar(GpsColaStore::encolar(puntoCola(31, -99, 9100000000), aviso)));
        QCOMPARE(avisos, QStringList{QStringLiteral("cola saturada (2000): downsample antes de encolar")});
        const Json despues = colaEnDisco();
        QCOMPARE(despues.size(), size_t(1002));
        QCOMPARE(despues[0], antes[0]);
        QCOMPARE(despues[1000], antes[1999]);
        QCOMPARE(despues[1001]["lat"], Json(31));
    }

    void adelgazar_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("quedan");
        QTest::addColumn<int>("segundoIndice");
        QTest::newRow("3 puntos") << 3 << 3 << 1;
        QTest::newRow("1401 puntos, paso 2") << 1401 << 701 << 2;
        QTest::newRow("70 001 puntos, paso 50") << 70001 << 1401 << 50;
    }
    void adelgazar() {
        QFETCH(int, n);
        QFETCH(int, quedan);
        QFETCH(int, segundoIndice);
        Json l = Json::array();
        for (int i = 0; i < n; ++i)
            l.push_back(Json{{"i", i}});
        const Json r = GpsColaStore::downsample(l);
        QCOMPARE(static_cast<int>(r.size()), quedan);
        QCOMPARE(r[1]["i"].get<int>(), segundoIndice);
        QCOMPARE(r.back()["i"].get<int>(), n - 1);
    }

    void quitarElPrefijoReconocido() {
        escribirCola(colaDe(3));
        const auto igual = esperar(GpsColaStore::removerPrefijo(0));
        QVERIFY(igual);
        QCOMPARE(igual->size(), size_t(3));
        QCOMPARE(colaEnDisco().size(), size_t(3));
        const auto resto = esperar(GpsColaStore::removerPrefijo(2));
        QCOMPARE(resto->size(), size_t(1));
        QCOMPARE((*resto)[0]["lat"], colaDe(3)[2]["lat"]);
        const auto vacia = esperar(GpsColaStore::removerPrefijo(5));
        QVERIFY(vacia && vacia->empty());
        QCOMPARE(json::aTexto(colaEnDisco()), QStringLiteral("[]"));
    }

    void laColaAntiguaDeLasPreferenciasPasaAlArchivo() {
        prefs_->ponerTexto(
            GpsColaStore::clavePrefAntigua,
            QStringLiteral(
                R"([{"lat":1,"lng":2,"t":3},{"lat":4,"lng":5,"t":6},{"lat":7,"lng":8,"t":9},12])"));
        const auto cola = esperar(GpsColaStore::leer());
        QVERIFY(cola);
        QCOMPARE(cola->size(), size_t(3));
        QCOMPARE(colaEnDisco().size(), size_t(3));
        QVERIFY(!prefs_->contiene(GpsColaStore::clavePrefAntigua));

        // Con una cola en el archivo, la antigua espera.
        prefs_->ponerTexto(GpsColaStore::clavePrefAntigua, QStringLiteral(R"([{"lat":1,"lng":2,"t":3}])"));
        QCOMPARE(esperar(GpsColaStore::leer())->size(), size_t(3));
        QVERIFY(prefs_->contiene(GpsColaStore::clavePrefAntigua));
    }

    void unCandadoAjenoHaceFallarSinFrenarLaVentana() {
        escribirCola(colaDe(1));
        QFile ajeno(GpsColaStore::archivoCandado());
        QVERIFY(ajeno.open(QIODevice::WriteOnly | QIODevice::Append));
        QVERIFY(candado(ajeno, true));
        // El otro proceso no suelta el candado mientras se espera: la cola se rinde sola.
        int vueltas = 0;
        QTimer latido;
        connect(&latido, &QTimer::timeout, this, [&vueltas] { ++vueltas; });
        latido.start(100);
        const auto encolado = esperar(GpsColaStore::encolar(puntoCola(20, -99, 5000000)));
        candado(ajeno, false);
        QVERIFY(!encolado);
        QVERIFY2(vueltas >= 20, qPrintable(QString::number(vueltas)));
        QCOMPARE(colaEnDisco().size(), size_t(1));
    }

    void unReemplazoQueFallaDejaLaColaAnterior() {
        escribirCola(colaDe(2));
        const Json antes = colaEnDisco();
        GpsColaStore::ponerRenombrador([](const QString&, const QString&) { return false; });
        QVERIFY(!esperar(GpsColaStore::encolar(puntoCola(25, -99, 9000000000))));
        QVERIFY(!esperar(GpsColaStore::removerPrefijo(1)));
        QCOMPARE(colaEnDisco(), antes);
        QVERIFY(!QFile::exists(GpsColaStore::archivo() + QStringLiteral(".tmp")));
    }

    void elPuntoTipadoLeeLoQueVieneComoTexto() {
        const auto p = PuntoGpsCola::fromJson(
            Json::parse(R"({"lat":"19.5","lng":-99,"t":"12","acc":null,"vel":"x","tr":"true","ia":"  "})"));
        QVERIFY(p);
        QCOMPARE(p->lat, 19.5);
        QCOMPARE(p->t, qint64(12));
        QVERIFY(!p->acc && !p->vel && !p->tr && !p->ia);
        QVERIFY(!PuntoGpsCola::fromJson(Json::parse(R"({"lat":1,"lng":2})")));
        PuntoGpsCola q;
        q.lat = 1.5;
        q.lng = 2;
        q.vel = 3;
        q.t = 4;
        q.ia = QStringLiteral("77");
        QCOMPARE(json::aTexto(q.toJson()),
                 QStringLiteral(R"({"lat":1.5,"lng":2.0,"vel":3.0,"t":4,"tr":false,"ia":"77"})"));
    }

    void elLatidoVivoDuranteTresMinutos_data() {
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<qint64>("ahora");
        QTest::addColumn<bool>("vivo");
        QTest::newRow("180000") << qint64(1000) << qint64(181000) << true;
        QTest::newRow("180001") << qint64(1000) << qint64(181001) << false;
        QTest::newRow("edad negativa") << qint64(5000) << qint64(4999) << false;
        QTest::newRow("valor 0") << qint64(0) << qint64(100) << false;
    }
    void elLatidoVivoDuranteTresMinutos() {
        QFETCH(qint64, valor);
        QFETCH(qint64, ahora);
        QFETCH(bool, vivo);
        QCOMPARE(GpsStreamLatido::vivoDesde(valor, ahora), vivo);
    }

    void elLatidoSeGuardaYSeQuita() {
        auto reloj = instalarRelojFalso();
        esperar(GpsStreamLatido::marcar(reloj->ahora().addSecs(-100)));
        QVERIFY(esperar(GpsStreamLatido::estaVivo()));
        reloj->avanzarMs(100000);
        QVERIFY(!esperar(GpsStreamLatido::estaVivo()));
        esperar(GpsStreamLatido::limpiar());
        QVERIFY(!prefs_->contiene(GpsStreamLatido::clave));
        QCOMPARE(GpsColaLockException(QStringLiteral("timeout mutex cola GPS")).texto(),
                 QStringLiteral("GpsColaLockException: timeout mutex cola GPS"));
    }
};

NUVRA_PRUEBA(PruebaColaGps)
#include "prueba_cola_gps.moc"
