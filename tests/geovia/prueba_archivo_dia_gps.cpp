#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "geovia/src/config/geovia_config.h"
#include "marco/json/json.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

QDateTime utcArchivo(int a, int m, int d, int h, int min, int s = 0) {
    return QDateTime(QDate(a, m, d), QTime(h, min, s), QTimeZone::utc());
}

QString rutaDiaGps(const QString& dia) {
    return CarpetasApp::soporte() + QStringLiteral("/gps_dia/") + dia + QStringLiteral(".jsonl");
}

QByteArrayList renglonesDe(const QString& dia) {
    QFile f(rutaDiaGps(dia));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArrayList r = f.readAll().split('\n');
    if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    return r;
}

void escribirDia(const QString& dia, const QByteArray& contenido) {
    QDir().mkpath(CarpetasApp::soporte() + QStringLiteral("/gps_dia"));
    QFile f(rutaDiaGps(dia));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenido);
}

std::optional<QString> archivar(double lat, double lng, qint64 tMs) {
    return esperar(GpsDiaArchivoService::archivarEstatico(lat, lng, tMs, 8.5, std::nullopt,
                                                          QStringLiteral("fg"), false));
}

} // namespace

class PruebaArchivoDiaGps : public QObject {
    Q_OBJECT
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<RelojFalso> reloj_;
    QStringList bitacora_;

    void instalarConfig() {
        GeoviaCallbacks c;
        c.logFn = [this](QString fuente, QString mensaje) {
            bitacora_ << fuente + QLatin1Char('|') + mensaje;
        };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(c)));
    }

private Q_SLOTS:
    void init() {
        prefs_ = reiniciarEntorno();
        reloj_ = instalarRelojFalso(utcArchivo(2024, 5, 2, 3, 10));
        QDir(CarpetasApp::soporte() + QStringLiteral("/gps_dia")).removeRecursively();
        bitacora_.clear();
    }
    void cleanup() { Registro::instancia().limpiar(); }

    void elDesfaseDelServidorEligeElArchivoDelDia() {
        prefs_->ponerEntero(GpsDiaArchivoService::clavePrefOffset, -360);
        const auto id = archivar(19.4, -99.1, 1714619400000);
        QVERIFY(id);
        QCOMPARE(id->size(), QString::number(reloj_->ahoraUs()).size() + 6);
        QVERIFY(QFile::exists(rutaDiaGps(QStringLiteral("2024-05-01"))));
        QVERIFY(!QFile::exists(rutaDiaGps(QStringLiteral("2024-05-02"))));
        const QByteArrayList r = renglonesDe(QStringLiteral("2024-05-01"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0], QByteArray("{\"i\":\"") + id->toUtf8() +
                           "\",\"t\":1714619400000,\"lat\":19.4,\"lng\":-99.1,\"acc\":8.5,\"tr\":false,\"e\":"
                           "\"capturado\",\"o\":\"fg\"}");
    }

    void unaConfirmacionTrasLaMedianocheDelServidorLlegaALosDosArchivos() {
        reloj_->fijar(utcArchivo(2024, 5, 1, 23, 59, 50));
        const auto id = archivar(19.4, -99.1, reloj_->ahoraMs());
        reloj_->fijar(utcArchivo(2024, 5, 2, 0, 1, 0));
        const auto otro = archivar(19.5, -99.2, reloj_->ahoraMs());
        QVERIFY(id && otro);
        esperar(GpsDiaArchivoService::marcarEstatico(*id, QStringLiteral("enviado"),
                                                     QStringLiteral("2024-05-01 23:59:58")));

        QCOMPARE(renglonesDe(QStringLiteral("2024-05-02")).size(), 2);
        const auto plegados = GpsPuntoDia::plegarLineas(renglonesDe(QStringLiteral("2024-05-01")));
        QCOMPARE(plegados.size(), 1);
        QCOMPARE(plegados[0].estado, QStringLiteral("enviado"));
        QCOMPARE(plegados[0].enBd, std::optional<QString>(QStringLiteral("2024-05-01 23:59:58")));
        // 62 s atrás: un minuto, truncado hacia cero.
        QCOMPARE(prefs_->entero(GpsDiaArchivoService::clavePrefOffset), std::optional<qint64>(-1));
    }

    void unaHoraDelServidorFueraDeCatorceHorasNoCambiaElDesfase_data() {
        QTest::addColumn<QString>("enBd");
        QTest::addColumn<qint64>("esperado");
        QTest::newRow("20 horas") << "2024-05-02 23:10:00" << qint64(-360);
        QTest::newRow("ilegible") << "2024-05-02 xx:10:00" << qint64(-360);
        QTest::newRow("14 horas justas") << "2024-05-02 17:10:00" << qint64(840);
        QTest::newRow("separadores cualesquiera") << "2024/05/01T21:10:30" << qint64(-359);
    }
    void unaHoraDelServidorFueraDeCatorceHorasNoCambiaElDesfase() {
        QFETCH(QString, enBd);
        QFETCH(qint64, esperado);
        prefs_->ponerEntero(GpsDiaArchivoService::clavePrefOffset, -360);
        esperar(GpsDiaArchivoService::marcarEstatico(QStringLiteral("1"), QStringLiteral("enviado"), enBd));
        QCOMPARE(prefs_->entero(GpsDiaArchivoService::clavePrefOffset), std::optional<qint64>(esperado));
    }

    void unaHoraDelServidorQueNoEsFechaNoEscribeFueraDelArchivo() {
        const auto id = archivar(19.4, -99.1, reloj_->ahoraMs());
        QVERIFY(id);
        const QString fuera = CarpetasApp::soporte() + QStringLiteral("/gps_dia/../../../x.jsonl");
        esperar(GpsDiaArchivoService::marcarEstatico(*id, QStringLiteral("enviado"),
                                                     QStringLiteral("../../../x 00:00:00")));
        QVERIFY(!QFile::exists(fuera));
        QCOMPARE(QDir(CarpetasApp::soporte() + QStringLiteral("/gps_dia")).entryList(QDir::Files),
                 QStringList{QStringLiteral("2024-05-02.jsonl")});
        // Solo el archivo de hoy toma el cambio.
        QCOMPARE(GpsPuntoDia::plegarLineas(renglonesDe(QStringLiteral("2024-05-02")))[0].estado,
                 QStringLiteral("enviado"));
    }

    void unCambioSinHoraDelServidorSoloCambiaElEstado() {
        auto& s = Registro::instancia().crear<GpsDiaArchivoService>();
        esperar(s.cargarDia(QStringLiteral("2024-05-02")));
        const auto id = archivar(19.4, -99.1, reloj_->ahoraMs());
        QCOMPARE(s.puntos.value().size(), 1);
        QCOMPARE(s.dias.value(), QStringList{QStringLiteral("2024-05-02")});
        esperar(GpsDiaArchivoService::marcarEstatico(*id, QStringLiteral("enviado"),
                                                     QStringLiteral("2024-05-02 03:09:00")));
        esperar(
            GpsDiaArchivoService::marcarEstatico(*id, QStringLiteral("descartado"), QStringLiteral("   ")));
        QCOMPARE(s.puntos.value()[0].estado, QStringLiteral("descartado"));
        QCOMPARE(s.puntos.value()[0].enBd, std::optional<QString>(QStringLiteral("2024-05-02 03:09:00")));
        const auto plegados = GpsPuntoDia::plegarLineas(renglonesDe(QStringLiteral("2024-05-02")));
        QCOMPARE(plegados[0].estado, QStringLiteral("descartado"));
        QCOMPARE(plegados[0].enBd, std::optional<QString>(QStringLiteral("2024-05-02 03:09:00")));

        esperar(GpsDiaArchivoService::marcarEstatico(QString(), QStringLiteral("enviado")));
        QCOMPARE(renglonesDe(QStringLiteral("2024-05-02")).size(), 3);
    }

    void quedanLosCatorceDiasMasNuevos() {
        for (int d = 1; d <= 15; ++d)
            escribirDia(QStringLiteral("2024-04-%1").arg(d, 2, 10, QLatin1Char('0')), "");
        escribirDia(QStringLiteral("notas"), "");
        QFile otro(CarpetasApp::soporte() + QStringLiteral("/gps_dia/leeme.txt"));
        QVERIFY(otro.open(QIODevice::WriteOnly));
        otro.close();
        QVERIFY(archivar(19.4, -99.1, reloj_->ahoraMs()));
        const QStringList quedan =
            QDir(CarpetasApp::soporte() + QStringLiteral("/gps_dia")).entryList(QDir::Files, QDir::Name);
        QCOMPARE(quedan.size(), 16);
        QCOMPARE(quedan.first(), QStringLiteral("2024-04-03.jsonl"));
        QVERIFY(quedan.contains(QStringLiteral("2024-05-02.jsonl")));
        QVERIFY(quedan.contains(QStringLiteral("notas.jsonl")) &&
                quedan.contains(QStringLiteral("leeme.txt")));
    }

    void unArchivoQueNoSePuedeAbrirSeAnotaYNoDaId() {
        instalarConfig();
        QDir().mkpath(rutaDiaGps(QStringLiteral("2024-05-02")));
        QVERIFY(!archivar(19.4, -99.1, reloj_->ahoraMs()));
        QCOMPARE(bitacora_.size(), 1);
        QVERIFY2(bitacora_[0].startsWith(QStringLiteral("gps_dia|archivar: ")), qPrintable(bitacora_[0]));
        bitacora_.clear();
        esperar(GpsDiaArchivoService::marcarEstatico(QStringLiteral("7"), QStringLiteral("enviado")));
        QCOMPARE(bitacora_.size(), 1);
        QVERIFY2(bitacora_[0].startsWith(QStringLiteral("gps_dia|marcar: ")), qPrintable(bitacora_[0]));
    }

    void elPlegadoDeUnDia_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("alta y luego envío")
            << QByteArray("{\"i\":\"a\",\"t\":5,\"lat\":1.5,\"lng\":2,\"tr\":true,\"e\":\"capturado\",\"o\":"
                          "\"despertador\"}\n"
                          "{\"i\":\"a\",\"e\":\"enviado\",\"bd\":\" 2025-03-04 10:00:00 \"}\n")
            << "a|5|1.5|2|1|enviado|despertador|2025-03-04 10:00:00";
        QTest::newRow("cambio antes del alta se pierde")
            << QByteArray("{\"i\":\"a\",\"e\":\"enviado\"}\n"
                          "{\"i\":\"a\",\"t\":5,\"lat\":1,\"lng\":2}\n")
            << "a|5|1|2|0|capturado|fg|";
        QTest::newRow("segunda alta solo cambia estado")
            << QByteArray("{\"i\":\"a\",\"t\":5,\"lat\":1,\"lng\":2}\n"
                          "{\"i\":\"a\",\"t\":9,\"lat\":7,\"lng\":8,\"e\":\"encolado\",\"bd\":\"\"}\n")
            << "a|5|1|2|0|encolado|fg|";
        QTest::newRow("hora como texto, tr como texto")
            << QByteArray("{\"i\":7,\"t\":\"12\",\"lat\":\"1.25\",\"lng\":2,\"tr\":\"true\"}")
            << "7|12|1.25|2|0|capturado|fg|";
        QTest::newRow("sin id, texto suelto y renglón a medias")
            << QByteArray("{\"i\":\" "
                          "\",\"t\":1,\"lat\":1,\"lng\":1}\nhola\n[1]\n{\"i\":\"b\",\"t\":3,\"lat\":1,"
                          "\"lng\":1}\n{\"i\":\"c\",\"t\":4,\"la")
            << "b|3|1|1|0|capturado|fg|";
        QTest::newRow("hora con punto decimal")
            << QByteArray("{\"i\":\"a\",\"t\":5.0,\"lat\":1,\"lng\":2}") << "";
    }
    void elPlegadoDeUnDia() {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, esperado);
        QStringList obtenidos;
        for (const auto& p : GpsPuntoDia::plegarLineas(contenido.split('\n'))) {
            obtenidos << QStringList{p.id,
                                     QString::number(p.tMs),
                                     json::numeroComoTexto(p.lat).remove(QStringLiteral(".0")),
                                     json::numeroComoTexto(p.lng).remove(QStringLiteral(".0")),
                                     QString::number(p.tiempoReal),
                                     p.estado,
                                     p.origen,
                                     p.enBd.value_or(QString())}
                             .join(QLatin1Char('|'));
        }
        QCOMPARE(obtenidos.join(QLatin1Char('\n')), esperado);
        // El archivo entero, como lo lee el servicio, pliega igual.
        QCOMPARE(GpsPuntoDia::plegarTexto(contenido), GpsPuntoDia::plegarLineas(contenido.split('\n')));
    }

    void unDiaDeBaseSeJuntaDeSusVecinos() {
        prefs_->ponerEntero(GpsDiaArchivoService::clavePrefOffset, -360);
        const qint64 t0305 = utcArchivo(2025, 3, 5, 5, 30).toMSecsSinceEpoch();
        escribirDia(QStringLiteral("2025-03-04"),
                    // "b" la guardó el servidor el 5; "c", sin hora del servidor, es del 4 con el desfase.
                    QByteArray("{\"i\":\"a\",\"t\":100,\"lat\":1,\"lng\":1,\"bd\":\"2025-03-04 09:00:00\"}\n"
                               "{\"i\":\"b\",\"t\":200,\"lat\":1,\"lng\":1,\"bd\":\"2025-03-05 00:10:00\"}\n"
                               "{\"i\":\"x\",\"t\":50,\"lat\":1,\"lng\":1}\n"
                               "{\"i\":\"c\",\"t\":") +
                        QByteArray::number(t0305) + ",\"lat\":1,\"lng\":1,\"e\":\"encolado\"}\n");
        escribirDia(
            QStringLiteral("2025-03-05"),
            "{\"i\":\"x\",\"t\":50,\"lat\":9,\"lng\":9,\"e\":\"enviado\",\"bd\":\"2025-03-04 23:30:00\"}\n");
        auto& s = Registro::instancia().crear<GpsDiaArchivoService>();
        const auto del4 = esperar(s.cargarDiaConVecinos(QStringLiteral("2025-03-04")));
        QStringList ids;
        for (const auto& p : del4)
            ids << p.id;
        QCOMPARE(ids, QStringList({QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("c")}));
        // El archivo del día siguiente gana con todos sus campos.
        QCOMPARE(del4[0].lat, 9.0);
        QCOMPARE(del4[0].estado, QStringLiteral("enviado"));
        const auto del5 = esperar(s.cargarDiaConVecinos(QStringLiteral("2025-03-05")));
        QCOMPARE(del5.size(), 1);
        QCOMPARE(del5[0].id, QStringLiteral("b"));
        QVERIFY(s.puntos.value().isEmpty());

        QCOMPARE(GpsDiaArchivoService::diasVecinos(QStringLiteral("2024-03-01")),
                 QStringList({QStringLiteral("2024-02-29"), QStringLiteral("2024-03-01"),
                              QStringLiteral("2024-03-02")}));
        QCOMPARE(GpsDiaArchivoService::diasVecinos(QStringLiteral("no es fecha")),
                 QStringList{QStringLiteral("no es fecha")});
        QCOMPARE(GpsDiaArchivoService::diasVecinos(QStringLiteral("x")), QStringList{QStringLiteral("x")});
    }

    void elCsvDeUnDia() {
        auto& s = Registro::instancia().crear<GpsDiaArchivoService>();
        QCOMPARE(esperar(s.exportarCsvDia(QStringLiteral("2025-03-04"))),
                 QStringLiteral("id,en_ms,en_bd,lat,lng,acc_m,vel_kmh,estado,origen,tiempo_real\n"));
        escribirDia(QStringLiteral("2025-03-04"),
                    "{\"i\":\"a\",\"t\":100,\"lat\":19,\"lng\":-99.125,\"acc\":12,\"v\":0.1,\"tr\":true,"
                    "\"e\":\"enviado\",\"o\":\"fg\",\"bd\":\"2025-03-04 09:00:00\"}\n"
                    "{\"i\":\"b\",\"t\":200,\"lat\":19.5,\"lng\":-99,\"bd\":\"2025-03-04 09:00:05\"}\n");
        QCOMPARE(esperar(s.exportarCsvDia(QStringLiteral("2025-03-04"))),
                 QStringLiteral("id,en_ms,en_bd,lat,lng,acc_m,vel_kmh,estado,origen,tiempo_real\n"
                                "a,100,2025-03-04 09:00:00,19.0,-99.125,12.0,0.1,enviado,fg,true\n"
                                "b,200,2025-03-04 09:00:05,19.5,-99.0,,,capturado,fg,false\n"));
    }

    void laListaDeDiasSiempreTraeElDiaDelServidorYElInicioElDiaUtc() {
        // 20:00 en un lugar seis horas detrás de UTC: en UTC ya es el día siguiente.
        reloj_->fijar(utcArchivo(2025, 3, 5, 2, 0));
        prefs_->ponerEntero(GpsDiaArchivoService::clavePrefOffset, -360);
        escribirDia(QStringLiteral("2025-03-01"), "{\"i\":\"a\",\"t\":1,\"lat\":1,\"lng\":1}\n");
        escribirDia(QStringLiteral("2025-3-2"), "");
        auto& s = Registro::instancia().crear<GpsDiaArchivoService>();
        esperar(s.init());
        QCOMPARE(s.dias.value(), QStringList({QStringLiteral("2025-03-01"), QStringLiteral("2025-03-04")}));
        QCOMPARE(s.diaSeleccionado.value(), QStringLiteral("2025-03-05"));
        QVERIFY(s.puntos.value().isEmpty());
        esperar(s.cargarDia(QStringLiteral("2025-03-01")));
        QCOMPARE(s.puntos.value().size(), 1);
        QVERIFY(!s.cargando.value());
    }
};

NUVRA_PRUEBA(PruebaArchivoDiaGps)
#include "prueba_archivo_dia_gps.moc"
