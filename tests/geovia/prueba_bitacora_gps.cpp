#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "marco/json/json.h"
#include "marco/registro.h"

#include <QTest>
#include <QTimeZone>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

QDateTime utcBitacora(int a, int m, int d, int h, int min, int s) {
    return QDateTime(QDate(a, m, d), QTime(h, min, s), QTimeZone::utc());
}

QString claveDiaBitacora(const QString& dia) {
    return GpsCaptureLogService::prefijoDia + dia;
}

Json diaGuardado(AlmacenPreferencias& prefs, const QString& dia) {
    return json::parsear(prefs.texto(claveDiaBitacora(dia)).value_or(QString())).value_or(Json());
}

} // namespace

class PruebaBitacoraGps : public QObject {
    Q_OBJECT
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<RelojFalso> reloj_;

private Q_SLOTS:
    void init() {
        prefs_ = reiniciarEntorno();
        reloj_ = instalarRelojFalso(utcBitacora(2024, 5, 1, 10, 11, 12));
    }
    void cleanup() { Registro::instancia().limpiar(); }

    void lineaResumenYHora_data() {
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QString>("enBd");
        QTest::addColumn<bool>("conPosicion");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("solo evento y detalle") << "error"
                                               << "x"
                                               << "" << false << "10:11:12 [error] · x";
        QTest::newRow("posición y velocidad")
            << "capturado"
            << ""
            << "" << true << "10:11:12 [capturado] 19.43260,-99.13320 13km/h";
        QTest::newRow("hora del servidor") << "enviado"
                                           << ""
                                           << " 2024-05-01 08:30:15 " << false << "08:30:15 [enviado]";
        QTest::newRow("hora del servidor corta") << "enviado"
                                                 << ""
                                                 << "2024-05-01 08:30" << false << "10:11:12 [enviado]";
    }
    void lineaResumenYHora() {
        QFETCH(QString, evento);
        QFETCH(QString, detalle);
        QFETCH(QString, enBd);
        QFETCH(bool, conPosicion);
        QFETCH(QString, esperada);
        GpsLogEntrada e;
        // Hora local del equipo: lo que se muestra es la hora UTC.
        e.en = utcBitacora(2024, 5, 1, 10, 11, 12).toLocalTime();
        e.ev = evento;
        if (!detalle.isEmpty()) e.d = detalle;
        if (!enBd.isEmpty()) e.enBd = enBd;
        if (conPosicion) {
            e.lat = 19.4326;
            e.lng = -99.1332;
            e.velKmh = 12.6;
        }
        QCOMPARE(e.lineaResumen(), esperada);
    }

    void elRenglonGuardadoLlevaSusClavesEnOrdenYSeLeeConOmisiones() {
        GpsLogEntrada e;
        e.en = utcBitacora(2024, 5, 1, 10, 11, 12);
        e.ev = QStringLiteral("filtrado");
        e.enBd = QStringLiteral("2024-05-01 04:11:12");
        e.lat = 19.5;
        e.lng = -99.25;
        e.acc = 12.0;
        e.velKmh = 3.5;
        e.d = QStringLiteral("precisión");
        QCOMPARE(
            json::aTexto(e.toJson()),
            QStringLiteral(R"({"en":"2024-05-01T10:11:12.000Z","ev":"filtrado","enBd":"2024-05-01 04:11:12",)"
                           R"("lat":19.5,"lng":-99.25,"acc":12.0,"vel":3.5,"d":"precisión"})"));
        QCOMPARE(GpsLogEntrada::fromJson(e.toJson()), e);

        const auto leida =
            GpsLogEntrada::fromJson(Json::parse(R"({"en":"ayer","lat":"abc","lng":"-99.5","vel":null})"));
        QCOMPARE(leida.en, reloj_->ahora());
        QCOMPARE(leida.ev, QStringLiteral("capturado"));
        QVERIFY(!leida.lat);
        QCOMPARE(leida.lng, std::optional<double>(-99.5));
        QVERIFY(!leida.velKmh && !leida.enBd && !leida.d);
    }

    void elDiaEsElDelServidorCuandoLoHay() {
        // Ya es 2 de mayo en UTC, pero el servidor fechó el punto el 1.
        esperar(GpsCaptureLogService::registrarEstatico(QStringLiteral("a"), QStringLiteral("enviado"),
                                                        std::nullopt, utcBitacora(2024, 5, 2, 6, 0, 0),
                                                        QStringLiteral("2024-05-01 23:59:58")));
        esperar(GpsCaptureLogService::registrarEstatico(QStringLiteral("b"), QStringLiteral("capturado"),
                                                        std::nullopt, utcBitacora(2024, 5, 2, 6, 0, 0),
                                                        QStringLiteral("  ")));
        QCOMPARE(diaGuardado(*prefs_, QStringLiteral("2024-05-01")).size(), size_t(1));
        const Json sinBd = diaGuardado(*prefs_, QStringLiteral("2024-05-02"));
        QCOMPARE(sinBd.size(), size_t(1));
        QVERIFY(!sinBd[0].contains("enBd"));
        QCOMPARE(prefs_->listaTextos(GpsCaptureLogService::claveDias).value(),
                 QStringList({QStringLiteral("2024-05-01"), QStringLiteral("2024-05-02")}));
    }

    void laEntrada801QuitaLaMasViejaEnElAlmacenYEnLaLista() {
        Json lista = Json::array();
        for (int i = 0; i < 800; ++i)
            lista.push_back(
                {{"en", "2024-05-01T09:00:00.000Z"}, {"ev", "capturado"}, {"d", std::to_string(i)}});
        prefs_->ponerTexto(claveDiaBitacora(QStringLiteral("2024-05-01")), json::aTexto(lista));
        prefs_->ponerListaTextos(GpsCaptureLogService::claveDias, {QStringLiteral("2024-05-01")});
        auto& s = Registro::instancia().crear<GpsCaptureLogService>();
        esperar(s.cargarDia(QStringLiteral("2024-05-01")));
        QCOMPARE(s.entradas.value().size(), 800);

        esperar(GpsCaptureLogService::registrarEstatico(QStringLiteral("nueva"), QStringLiteral("encolado")));
        const Json guardado = diaGuardado(*prefs_, QStringLiteral("2024-05-01"));
        QCOMPARE(guardado.size(), size_t(800));
        QCOMPARE(guardado.front()["d"], Json("1"));
        QCOMPARE(guardado.back()["d"], Json("nueva"));
        QCOMPARE(s.entradas.value().size(), 800);
        QCOMPARE(s.entradas.value().first().d, std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(s.entradas.value().last().ev, QStringLiteral("encolado"));
    }

    void unDiaNuevoSacaAlMasViejoYUnDiaMasViejoQueTodosNoEntra() {
        QStringList indice;
        for (int d = 1; d <= 14; ++d) {
            const QString dia = QStringLiteral("2024-05-%1").arg(d, 2, 10, QLatin1Char('0'));
            indice << dia;
            prefs_->ponerTexto(claveDiaBitacora(dia), QStringLiteral("[]"));
        }
        prefs_->ponerListaTextos(GpsCaptureLogService::claveDias, indice);

        esperar(GpsCaptureLogService::registrarEstatico({}, QStringLiteral("enviado"), std::nullopt,
                                                        std::nullopt, QStringLiteral("2024-05-20 08:00:00")));
        auto ahora = prefs_->listaTextos(GpsCaptureLogService::claveDias).value();
        QCOMPARE(ahora.size(), 14);
        QCOMPARE(ahora.first(), QStringLiteral("2024-05-02"));
        QCOMPARE(ahora.last(), QStringLiteral("2024-05-20"));
        QVERIFY(!prefs_->contiene(claveDiaBitacora(QStringLiteral("2024-05-01"))));

        esperar(GpsCaptureLogService::registrarEstatico({}, QStringLiteral("enviado"), std::nullopt,
                                                        std::nullopt, QStringLiteral("2024-04-30 08:00:00")));
        QCOMPARE(prefs_->listaTextos(GpsCaptureLogService::claveDias).value(), ahora);
        QVERIFY(!prefs_->contiene(claveDiaBitacora(QStringLiteral("2024-04-30"))));
    }

    void unDiaIlegibleNoTomaRenglonesYUnoQueNoEsListaSeReemplaza() {
        const QString roto = claveDiaBitacora(QStringLiteral("2024-05-01"));
        prefs_->ponerTexto(roto, QStringLiteral("[{\"ev\":"));
        esperar(GpsCaptureLogService::registrarEstatico(QStringLiteral("x"), QStringLiteral("error")));
        QCOMPARE(prefs_->texto(roto).value(), QStringLiteral("[{\"ev\":"));

        prefs_->ponerTexto(roto, QStringLiteral("{\"no\":\"lista\"}"));
        esperar(GpsCaptureLogService::registrarEstatico(QStringLiteral("x"), QStringLiteral("error")));
        const Json dia = diaGuardado(*prefs_, QStringLiteral("2024-05-01"));
        QVERIFY(dia.is_array());
        QCOMPARE(dia.size(), size_t(1));
        QCOMPARE(dia[0]["d"], Json("x"));
    }

    void cadaRenglonVaALaBitacoraDelHost() {
        QStringList recibidos;
        GeoviaCallbacks c;
        c.logFn = [&recibidos](QString fuente, QString mensaje) {
            recibidos << fuente + QLatin1Char('|') + mensaje;
        };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(c)));
        esperar(
            GpsCaptureLogService::registrarEstatico(QStringLiteral("prueba"), QStringLiteral("capturado")));
        QCOMPARE(recibidos, QStringList{QStringLiteral("GPS|10:11:12 [capturado] · prueba")});
    }

    void elIndiceSeMuestraDelMasNuevoAlMasViejoYElInicioCargaElPrimero() {
        prefs_->ponerListaTextos(
            GpsCaptureLogService::claveDias,
            {QStringLiteral("2025-03-02"), QStringLiteral("2025-03-04"), QStringLiteral("2025-03-03")});
        prefs_->ponerTexto(
            claveDiaBitacora(QStringLiteral("2025-03-04")),
            QStringLiteral(R"([{"en":"2025-03-04T10:00:00Z","ev":"enviado"},3,{"ev":"error"}])"));
        auto& s = Registro::instancia().crear<GpsCaptureLogService>();
        esperar(s.init());
        QCOMPARE(s.dias.value(), QStringList({QStringLiteral("2025-03-04"), QStringLiteral("2025-03-03"),
                                              QStringLiteral("2025-03-02")}));
        QCOMPARE(s.diaSeleccionado.value(), QStringLiteral("2025-03-04"));
        QCOMPARE(s.entradas.value().size(), 2);
        QVERIFY(!s.cargando.value());
        QCOMPARE(s.exportarTextoDia(QStringLiteral("2025-03-04")).section(QLatin1Char('\n'), 0, 1),
                 QStringLiteral("Nuvra GPS log 2025-03-04 (hora BD)\n10:00:00 [enviado]"));

        // Sin índice, el día de hoy en UTC.
        prefs_->quitar(GpsCaptureLogService::claveDias);
        esperar(s.init());
        QCOMPARE(s.diaSeleccionado.value(), QStringLiteral("2024-05-01"));
        QVERIFY(s.entradas.value().isEmpty());
    }

    void borrarElDiaElegidoVaciaLaListaPeroLoDejaElegido() {
        auto& s = Registro::instancia().crear<GpsCaptureLogService>();
        esperar(s.cargarDia(QStringLiteral("2024-05-01")));
        esperar(GpsCaptureLogService::registrarEstatico(QStringLiteral("uno"), QStringLiteral("capturado")));
        esperar(GpsCaptureLogService::registrarEstatico(QStringLiteral("otro"), QStringLiteral("capturado"),
                                                        std::nullopt, std::nullopt,
                                                        QStringLiteral("2024-04-29 10:00:00")));
        QCOMPARE(s.dias.value(), QStringList({QStringLiteral("2024-04-29"), QStringLiteral("2024-05-01")}));

        esperar(s.borrarDia(QStringLiteral("2024-04-29")));
        QCOMPARE(s.entradas.value().size(), 1);
        esperar(s.borrarDia(QStringLiteral("2024-05-01")));
        QVERIFY(s.entradas.value().isEmpty());
        QCOMPARE(s.diaSeleccionado.value(), QStringLiteral("2024-05-01"));
        QVERIFY(s.dias.value().isEmpty());
        QVERIFY(prefs_->listaTextos(GpsCaptureLogService::claveDias).value().isEmpty());
        QVERIFY(!prefs_->contiene(claveDiaBitacora(QStringLiteral("2024-05-01"))));
    }

    void unAlmacenQueFallaNoLlegaAQuienEscribe() {
        prefs_->fallarEscrituras = true;
        esperar(GpsCaptureLogService::registrarEstatico(QStringLiteral("x"), QStringLiteral("error")));
        QVERIFY(!prefs_->contiene(claveDiaBitacora(QStringLiteral("2024-05-01"))));
    }
};

NUVRA_PRUEBA(PruebaBitacoraGps)
#include "prueba_bitacora_gps.moc"
