/*
 * Exercises the day comparison that pairs GPS points kept by a device with those stored in the
 * cloud and lists what doesn't match. Small builders turn a base instant plus offsets in seconds
 * and metres into points for both sides. The tests feed these to the comparator held by the
 * controller, then check pairs, discrepancies, counters and exported text. Qt Test runs the
 * environment reset before each test and each data row, and empties the registry afterwards, so no
 * case relies on an earlier one.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/platform/plataforma_archivos.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/archive/gps_comparador_dia.h"
#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "geovia/src/ui/gps_comparacion_controller.h"
#include "marco/json/json.h"
#include "marco/registro.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

constexpr qint64 kBase = 1741111200000; // 2025-03-04 18:00:00 UTC

// Metros hacia el norte en grados de latitud (6 371 km).
double metrosALat(double m) {
    // Arc length over radius gives radians, then degrees: 24 m is about 0.000216°. This is exact
    // for points sharing a longitude, which is why both builders fix the same one.
    return m / 6371000.0 * 180.0 / 3.14159265358979323846;
}

GpsPuntoDia disp(qint64 tMs, double lat, QString estado = QStringLiteral("enviado"), bool tiempoReal = false,
                 std::optional<QString> enBd = std::nullopt) {
    GpsPuntoDia p;
    // State is part of the id, so two points at the same instant stay distinct if their states
    // differ.
    p.id = QString::number(tMs) + estado;
    p.tMs = tMs;
    p.lat = lat;
    p.lng = -99.1332;
    p.estado = estado;
    p.tiempoReal = tiempoReal;
    // When present, this database time text makes the point an anchor for estimating the offset
    // between clocks; without it the point says nothing about that offset.
    p.enBd = enBd;
    return p;
}

QString textoBd(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

GpsPuntoNube nube(qint64 ms, double lat) {
    GpsPuntoNube n;
    n.lat = lat;
    n.lng = -99.1332;
    n.reportadoEn = textoBd(ms);
    // The time goes through the real parser rather than being copied from ms, so it has
    // whole-second precision. Offsets from kBase must be whole seconds to survive the round trip.
    n.bdMs = GpsPuntoNube::parseBdMs(n.reportadoEn);
    return n;
}

const GpsComparadorDia& comparador() {
    // Borrows the controller's own comparator, so the limits tested here are the ones the
    // controller's instance carries.
    return GpsComparacionController::comparador;
}

} // namespace

class PruebaComparacionGps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { reiniciarEntorno(); }
    void cleanup() { Registro::instancia().limpiar(); }

    void sinPuntosNoHayNadaYLaEntregaEsCien() {
        const auto r = comparador().comparar({}, QStringLiteral("2025-03-04"), {});
        QVERIFY(r.emparejados.isEmpty() && r.discrepancias.isEmpty());
        QVERIFY(!r.hayAnclajesBd);
        QCOMPARE(r.resumenLinea(), QStringLiteral("disp: 0 · enviados: 0 · nube: 0 · faltan: 0 · solo-nube: 0 · "
                                                  "desfase: 0 · entrega: 100.0%"));
        QList<GpsPuntoNube> cinco;
        for (int i = 0; i < 5; ++i) cinco << nube(kBase + i * 600000, 19.4326);
        // Zero sent points means 100% only when the cloud is empty too; five cloud points with no
        // device points must give 0.0%.
        QVERIFY(comparador().comparar({}, {}, cinco).resumenLinea().endsWith(QStringLiteral("entrega: 0.0%")));
    }

    void ventanasYDistancia_data() {
        QTest::addColumn<bool>("tiempoReal");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<double>("metros");
        QTest::addColumn<bool>("empareja");
        // Rows sit on both sides of each limit: real-time points still pair at 29 s but not at 31
        // s, normal ones pair at 31 s but not at 91 s, and 26 m is too far even 5 s apart.
        QTest::newRow("tiempo real 29 s 10 m") << true << 29 << 10.0 << true;
        QTest::newRow("tiempo real 31 s") << true << 31 << 10.0 << false;
        QTest::newRow("normal 31 s") << false << 31 << 10.0 << true;
        QTest::newRow("normal 91 s") << false << 91 << 1.0 << false;
        QTest::newRow("26 m") << false << 5 << 26.0 << false;
    }
    void ventanasYDistancia() {
        QFETCH(bool, tiempoReal);
        QFETCH(int, segundos);
        QFETCH(double, metros);
        QFETCH(bool, empareja);
        const auto r = comparador().comparar({disp(kBase, 19.4326, QStringLiteral("capturado"), tiempoReal)}, {},
                                             {nube(kBase + segundos * 1000, 19.4326 + metrosALat(metros))});
        QCOMPARE(r.emparejados.size(), empareja ? 1 : 0);
        if (!empareja) {
            // A rejected pair leaves both halves unmatched, and the device entry must come before
            // the cloud entry.
            QCOMPARE(r.discrepancias.size(), 2);
            QCOMPARE(r.discrepancias.at(0).motivo, QStringLiteral("capturado sin confirmación de envío"));
            QCOMPARE(r.discrepancias.at(1).severidad, GpsDiscrepanciaSeveridad::soloNube);
        }
    }

    void ganaElMenorCostoYAIgualCostoElMasTemprano() {
        const auto r = comparador().comparar({disp(kBase, 19.4326, QStringLiteral("capturado"))}, {},
                                             {nube(kBase + 1000, 19.4326 + metrosALat(24)),
                                              nube(kBase + 60000, 19.4326 + metrosALat(2))});
        QCOMPARE(r.emparejados.size(), 1);
        // The candidate 1 s and 24 m away loses to the one 60 s and 2 m away, so cost can't be
        // time alone: 22 m less has to outweigh 59 s more.
        QCOMPARE(r.emparejados.first().deltaSeg, 60.0);
        // Dos a igual costo: 10 s antes y 10 s después.
        const auto igual = comparador().comparar({disp(kBase, 19.4326, QStringLiteral("capturado"))}, {},
                                                 {nube(kBase + 10000, 19.4326), nube(kBase - 10000, 19.4326)});
        // The later point is passed first, so winning by list order would fail here.
        QCOMPARE(igual.emparejados.first().nube.bdMs, kBase - 10000);
    }

    void desfases_data() {
        QTest::addColumn<int>("segundos");
        QTest::addColumn<double>("metros");
        QTest::addColumn<bool>("desfase");
        // Either measure is enough to flag a pair: 16 m does it at 18 s, and 21 s does it at 1 m.
        // Exactly 20 s with 15 m is still accepted.
        QTest::newRow("18 s 16 m") << 18 << 16.0 << true;
        QTest::newRow("20 s 15 m") << 20 << 15.0 << false;
        QTest::newRow("21 s 1 m") << 21 << 1.0 << true;
    }
    void desfases() {
        QFETCH(int, segundos);
        QFETCH(double, metros);
        QFETCH(bool, desfase);
        const auto r = comparador().comparar({disp(kBase, 19.4326, QStringLiteral("capturado"))}, {},
                                             {nube(kBase + segundos * 1000, 19.4326 + metrosALat(metros - 1e-9))});
        QCOMPARE(r.emparejados.size(), 1);
        QCOMPARE(r.desfases(), desfase ? 1 : 0);
    }

    void puntosSinParPorEstadoYHorasCortas() {
        QList<GpsPuntoNube> n{nube(kBase + 3600000, 20.0)};
        GpsPuntoNube corta;
        // Without seconds the text doesn't parse, so this point has no usable time.
        corta.reportadoEn = QStringLiteral("2025-03-04 18:00");
        corta.bdMs = GpsPuntoNube::parseBdMs(corta.reportadoEn);
        n << corta;
        const auto r = comparador().comparar(
            {disp(kBase, 19.4, QStringLiteral("enviado")), disp(kBase + 1000, 19.4, QStringLiteral("encolado")),
             disp(kBase + 2000, 19.4, QStringLiteral("descartado")), disp(kBase + 3000, 19.4, QStringLiteral("filtrado"))},
            QStringLiteral("2025-03-04"), n);
        QCOMPARE(r.totalNube, 2);
        QCOMPARE(r.totalDispositivo, 4);
        // Four device points and two cloud points yield three entries: sent, queued and one
        // cloud-only. Discarded and filtered points are expected to be missing from the cloud, and
        // totalNube counts both cloud points although just one is reported.
        QCOMPARE(r.discrepancias.size(), 3);
        QCOMPARE(r.discrepancias.at(0).severidad, GpsDiscrepanciaSeveridad::grave);
        QCOMPARE(r.discrepancias.at(0).motivo, QStringLiteral("enviado en dispositivo, falta en nube"));
        QCOMPARE(r.discrepancias.at(1).severidad, GpsDiscrepanciaSeveridad::pendiente);
        QCOMPARE(r.discrepancias.at(1).motivo, QStringLiteral("aún en cola, no en nube"));
        QCOMPARE(r.discrepancias.at(2).motivo, QStringLiteral("solo en nube (otra sesión o pre-archivo)"));
        QCOMPARE(r.faltanEnNubeGrave(), 1);
        QCOMPARE(r.faltanEnDispositivo(), 1);
        // Sin anclas: el aviso del texto exportado.
        QVERIFY(r.exportarTexto().contains(QStringLiteral("\nAVISO: offset BD no confiable; posibles falsos desfases.\n")));
    }

    void desfaseDeRelojes_data() {
        QTest::addColumn<QList<int>>("minutos");
        QTest::addColumn<int>("esperado");
        // Offsets are database minus device: -360 turns 18:00:00 into the text 12:00:00. With an
        // even count the middle value -359.5 must come out as -359.
        QTest::newRow("par") << QList<int>{-360, -359} << -359;
        // The median ignores the stray -300; a mean would give about -340.
        QTest::newRow("impar") << QList<int>{-361, -360, -300} << -360;
        QTest::newRow("sin anclas") << QList<int>{} << 0;
    }
    void desfaseDeRelojes() {
        QFETCH(QList<int>, minutos);
        QFETCH(int, esperado);
        QList<GpsPuntoDia> puntos;
        for (int i = 0; i < minutos.size(); ++i) {
            const qint64 t = kBase + i * 600000;
            puntos << disp(t, 19.4, QStringLiteral("enviado"), false, textoBd(t + qint64(minutos.at(i)) * 60000));
        }
        // A point without database time must be skipped. Counted as zero, it would make the odd
        // row four values with -360 and -300 in the middle.
        puntos << disp(kBase, 19.4, QStringLiteral("capturado"));
        QCOMPARE(GpsComparadorDia::estimarOffsetMs(puntos), qint64(esperado) * 60000);
    }

    void lasLecturasDeHoraNoMiranSeparadores() {
        QCOMPARE(GpsPuntoNube::parseBdMs(QStringLiteral("2025-03-04T18:00:00")), kBase);
        QCOMPARE(GpsPuntoNube::parseBdMs(QStringLiteral(" 2025/03/04 18.00.00 ")), kBase);
        QVERIFY(!GpsPuntoNube::parseBdMs(QStringLiteral("2025-03-04 18:00")));
        // Coordinates may arrive as text, and enBd supplies the time when reportadoEn is absent.
        const auto a = GpsPuntoNube::fromMap(Json{{"lat", "19.5"}, {"lng", -99.0}, {"enBd", "2025-03-04 18:00:00"}, {"idHistoria", 3}});
        QCOMPARE(a.lat, 19.5);
        QCOMPARE(a.reportadoEn, QStringLiteral("2025-03-04 18:00:00"));
        QCOMPARE(a.bdMs, kBase);
        const auto b = GpsPuntoNube::fromMap(Json{{"lng", "x"}, {"reportadoEn", " 2025-03-04 18:00:00 "}});
        // A missing latitude and a non-numeric longitude both become 0.0 instead of rejecting the
        // point.
        QCOMPARE(b.lat, 0.0);
        QCOMPARE(b.lng, 0.0);
        QCOMPARE(b.reportadoEn, QStringLiteral("2025-03-04 18:00:00"));
    }

    void lineaDeResumenYTextoExportado() {
        GpsDiscrepancia d;
        d.severidad = GpsDiscrepanciaSeveridad::desfase;
        d.motivo = QStringLiteral("emparejado con desfase");
        d.dispositivo = disp(kBase, 19.4326, QStringLiteral("enviado"));
        GpsPuntoNube n;
        n.lat = 19.43262;
        n.lng = -99.13318;
        n.reportadoEn = QStringLiteral("2025-03-04 18:05:11");
        d.nube = n;
        // The line prints these stored figures without recomputing them: the two times are 311 s
        // apart, yet 24.0s is expected.
        d.deltaSeg = 24.0;
        d.distanciaM = 3.1;
        QCOMPARE(d.lineaResumen(), QStringLiteral("[desfase] emparejado con desfase disp=19.43260,-99.13320 [enviado] "
                                                  "nube=19.43262,-99.13318 2025-03-04 18:05:11 Δt=24.0s Δm=3.1m"));
        GpsComparacionDia r;
        r.fecha = QStringLiteral("2025-03-04");
        // With anchors present the export must omit the offset warning, which the exact comparison
        // below enforces.
        r.hayAnclajesBd = true;
        r.discrepancias = {d};
        QCOMPARE(r.exportarTexto(), QStringLiteral("Nuvra GPS comparación 2025-03-04\n") + r.resumenLinea() +
                                        u'\n' + d.lineaResumen() + u'\n');
    }
};

// Since the Q_OBJECT class lives in a .cpp, the moc output has to be included after it, or its
// meta-object code would be undefined at link time.
NUVRA_PRUEBA(PruebaComparacionGps)

#include "prueba_comparacion_gps.moc"
