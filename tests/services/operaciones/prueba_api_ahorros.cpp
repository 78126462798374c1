/*
 * Checks how savings accounts, their printed tape and their history are read from JSON, and how
 * the savings service writes its requests. The first tests work on the models alone, with no
 * request, and pin the tolerance for odd numbers, blanks and missing fields. The last two go
 * through the fake backend and look at the exact form parts, JSON bodies, query order and
 * idempotency keys. The same amount is written differently from one endpoint to another, so those
 * checks must not be unified.
 */
#include "apoyo/prueba.h"
#include "apoyo_operaciones.h"
#include "services/api_ahorros_service.h"

#include <QTest>
#include <algorithm>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaApiAhorros : public QObject, protected MontajeCliente {
    Q_OBJECT

    ApiAhorrosService& api() { return Registro::instancia().crear<ApiAhorrosService>(); }
    // Returns the first part with that name as text. A missing part gives a marker instead of an
    // empty string, so a test can tell "not sent" from "sent empty".
    static QString campo(const PeticionRecibida& p, const QString& nombre) {
        for (const auto& parte : p.partes())
            if (parte.nombre == nombre) return QString::fromUtf8(parte.datos);
        return QStringLiteral("<sin parte>");
    }

private Q_SLOTS:
    void init() { montarBackend(); }
    void cleanup() { desmontarBackend(); }

    void cuentaYSusReglas() {
        // The id is cut and not rounded, so 12.9 gives 12. The goal may come as text, but privada
        // accepts no text, so "true" leaves it false, and the word "null" is not taken for a date.
        CuentaAhorro c = CuentaAhorro::fromJson(
            Json{{"idAhorro", 12.9}, {"metaMonto", "1500.5"}, {"privada", "true"}, {"metaFecha", "null"}});
        QCOMPARE(c.idAhorro, qint64(12));
        QCOMPARE(c.metaMonto, std::optional<double>(1500.5));
        QVERIFY(!c.privada);
        QVERIFY(!c.metaFecha);
        QVERIFY(!CuentaAhorro::fromJson(Json{{"metaMonto", "   "}}).metaMonto);
        QCOMPARE(CuentaAhorro::fromJson(Json{{"idAhorro", "12"}}).idAhorro, qint64(12));

        // The goal counts as reached when less than a cent is missing: 1000 - 999.996 leaves 0.004
        // and passes, while 1000 - 999.99 leaves 0.01 and does not. The difference is compared
        // with a margin because 999.99 has no exact binary form.
        c = CuentaAhorro{};
        c.metaMonto = 1000;
        c.saldo = 999.996;
        QVERIFY(c.metaAlcanzada());
        c.saldo = 999.99;
        QVERIFY(!c.metaAlcanzada());
        QVERIFY(std::abs(c.faltaParaMeta() - 0.01) < 1e-9);
        // A balance over the goal leaves 0 to go, not -200. A negative goal also leaves 0, yet it
        // is not reported as reached, so the two answers cannot be derived from each other.
        c.saldo = 1200;
        QCOMPARE(c.faltaParaMeta(), 0.0);
        c.metaMonto = -5;
        QCOMPARE(c.faltaParaMeta(), 0.0);
        QVERIFY(!c.metaAlcanzada());
    }

    void leyendaDelRecordatorio_data() {
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<int>("dia");
        QTest::addColumn<QString>("texto");
        // Weekdays run from 1 for Monday to 7 for Sunday and values outside are pulled to the
        // nearest end: 0 gives Monday and 9 gives Sunday.
        QTest::newRow("miércoles") << "SEMANAL" << 3 << "Cada miércoles";
        QTest::newRow("día 0") << "SEMANAL" << 0 << "Cada lunes";
        QTest::newRow("día 9") << "SEMANAL" << 9 << "Cada domingo";
        QTest::newRow("quincenal") << "QUINCENAL" << 15 << "Días 15 y 30";
        QTest::newRow("mensual") << "MENSUAL" << 4 << "Cada mes, día 4";
    }
    void leyendaDelRecordatorio() {
        QFETCH(QString, frecuencia);
        QFETCH(int, dia);
        QFETCH(QString, texto);
        CuentaAhorro c;
        c.recordatorioFrecuencia = frecuencia;
        c.recordatorioDia = dia;
        QCOMPARE(c.descripcionRecordatorio(), std::optional<QString>(texto));
        // Without a day there is no caption for any of these frequencies, not even the fortnightly
        // one, whose text does not show the day.
        c.recordatorioDia.reset();
        QVERIFY(!c.descripcionRecordatorio());
    }

    // Números imposibles del servidor dan textos acotados: el día dentro de lo que admite la
    // frecuencia y el avance de la meta entre 0 y 100 %.
    void numerosDesmedidosDelServidor_data() {
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<double>("dia");
        QTest::addColumn<QString>("texto");
        // These values lie beyond what qint64 can hold, about 9.22e18, and converting such a
        // double directly is undefined in C++. They have to be limited while still doubles, and
        // only then turned into a day.
        QTest::newRow("mensual 1e20") << "MENSUAL" << 1e20 << "Cada mes, día 31";
        QTest::newRow("mensual -1e20") << "MENSUAL" << -1e20 << "Cada mes, día 1";
        QTest::newRow("quincenal 1e20") << "QUINCENAL" << 1e20 << "Días 15 y 30";
        QTest::newRow("semanal 1e19") << "SEMANAL" << 1e19 << "Cada domingo";
    }
    void numerosDesmedidosDelServidor() {
        QFETCH(QString, frecuencia);
        QFETCH(double, dia);
        QFETCH(QString, texto);
        const CuentaAhorro c = CuentaAhorro::fromJson(
            Json{{"recordatorioFrecuencia", frecuencia.toStdString()}, {"recordatorioDia", dia}});
        QCOMPARE(c.descripcionRecordatorio(), std::optional<QString>(texto));
        // avanceMeta is already a percentage, not a fraction: 49.5 is printed as 50. The limit to
        // 0 and 100 applies before the conversion to integer, or 1e30 would not fit. The goal is
        // set because the tape shows no percentage without one.
        for (const auto& [avance, porcentaje] : {std::pair{1e30, 100}, {-1e30, 0}, {1e19, 100}, {49.5, 50}}) {
            CintaAhorro cinta = CintaAhorro::fromJson(Json{{"nombre", "Meta"}, {"saldo", 1}});
            cinta.cuenta.metaMonto = 1e30;
            cinta.cuenta.avanceMeta = avance;
            QVERIFY2(cinta.comoTexto().contains(QStringLiteral("(%1%)").arg(porcentaje)),
                     qPrintable(cinta.comoTexto()));
        }
    }

    void cintaComoTexto() {
        // The first entry has a blank concept, so its captured text is printed instead, with the
        // [Banco] label. The second has no source, counts as MANUAL and gets no label. Whole
        // amounts lose their decimals, and 1300 - 49.5 gives the 1,250.50 of the subtotal. A group
        // without entries still prints its heading and a zero subtotal.
        const Json j{{"nombre", "Vacaciones"},
                     {"saldo", 1250.5},
                     {"grupos",
                      {{{"nombreGrupo", "Enero"},
                        {"total", 1250.5},
                        {"renglones",
                         {{{"monto", 1300}, {"concepto", " "}, {"textoCaptura", "1300 sueldo"}, {"fuente", "BANCO"}},
                          {{"monto", -49.5}, {"concepto", "Comisión"}}}}},
                       {{"nombreGrupo", "Vacío"}}}}};
        const CintaAhorro c = CintaAhorro::fromJson(j);
        QCOMPARE(c.grupos[0].renglones[1].origen, QStringLiteral("MANUAL"));
        QCOMPARE(c.grupos[0].renglones[1].etiquetaOrigen(), QString());
        QCOMPARE(c.comoTexto(), QStringLiteral("Ahorro: Vacaciones\nSaldo: $1,250.50\n\nEnero\n"
                                               "  +$1,300  1300 sueldo [Banco]\n  -$49.50  Comisión\n"
                                               "  Subtotal: $1,250.50\n\nVacío\n  Subtotal: $0"));
        // fromJson is a plain function, but fallaCon waits for a task. The small coroutine turns
        // the exception into a failed task that it can examine.
        QVERIFY(fallaCon<ErrorFormato>([]() -> QCoro::Task<CintaAhorro> {
            co_return CintaAhorro::fromJson(Json{{"grupos", "no"}});
        }()));
    }

    void eventosYComprobantes() {
        // The cancelled mark is added to the readable title. A receipt whose address is blank is
        // dropped altogether, so the screens need only ask whether there is one.
        EventoHistorialAhorro e = EventoHistorialAhorro::fromJson(
            Json{{"tipo", "RETIRO"}, {"anulado", true}, {"comprobante", {{"accessUrl", "  "}}}});
        QCOMPARE(e.titulo(), QStringLiteral("Retiro anulado"));
        QVERIFY(!e.comprobante);
        // An unknown type is shown as it came. The receipt's address is trimmed and its MIME type
        // is compared without regard to case, so "IMAGE/png" is an image.
        e = EventoHistorialAhorro::fromJson(
            Json{{"tipo", "AJUSTE"}, {"comprobante", {{"accessUrl", " https://x/c.jpg "}, {"mimeType", "IMAGE/png"}}}});
        QCOMPARE(e.titulo(), QStringLiteral("AJUSTE"));
        QVERIFY(e.comprobante && e.comprobante->esImagen());
        QCOMPARE(e.comprobante->accessUrl, QStringLiteral("https://x/c.jpg"));
    }

    void montosYMetodosEnLaRed() {
        auto& a = api();
        // The true passed below selects the withdrawal route. The amount goes as form text with
        // two decimals, "150.00", and an absent group name sends no part. A blank file name
        // becomes "comprobante", and "IMAGE/JPEG " is trimmed and lowered.
        backend_->responder("POST", "/ahorros/4/retiro", 200, Json{{"idAhorro", 4}});
        ComprobanteArchivo comp{QByteArrayLiteral("jpg"), QStringLiteral("   "), QStringLiteral("IMAGE/JPEG ")};
        QCOMPARE(esperar(a.operacion(4, true, 150, QStringLiteral("EFECTIVO"), QStringLiteral("CAJA"), QString(),
                                     std::nullopt, comp, QStringLiteral("k-ret")))
                     .cuenta.idAhorro,
                 qint64(4));
        auto p = backend_->ultima();
        QCOMPARE(campo(p, QStringLiteral("monto")), QStringLiteral("150.00"));
        QCOMPARE(campo(p, QStringLiteral("nombreGrupo")), QStringLiteral("<sin parte>"));
        QCOMPARE(p.cabecera("Idempotency-Key"), QStringLiteral("k-ret"));
        const auto partes = p.partes();
        const auto archivo = std::find_if(partes.begin(), partes.end(),
                                          [](const auto& x) { return x.nombre == QStringLiteral("comprobante"); });
        QVERIFY(archivo != partes.end());
        QCOMPARE(archivo->nombreArchivo, QStringLiteral("comprobante"));
        QCOMPARE(archivo->tipoContenido, QStringLiteral("image/jpeg"));

        // Only outer spaces are forgiven: one inside the MIME type cannot be trimmed away and
        // makes the call fail with ErrorFormato.
        ComprobanteArchivo malo{QByteArrayLiteral("x"), QStringLiteral("a"), QStringLiteral("image/ jpeg")};
        QVERIFY(fallaCon<ErrorFormato>(a.rendimiento(4, 10, QString(), malo, QStringLiteral("k"))));

        // Here the amount is a JSON number, not text. BANCO is translated to TRANSFERENCIA, but
        // the comparison is exact, so "banco" in lower case ends as EFECTIVO. With no key given,
        // the service makes one with its own prefix.
        backend_->responder("POST", "/ahorros/4/movimientos", 200, Json::object());
        esperar(a.agregarRenglon(4, QStringLiteral("Enero"), QStringLiteral("150 x"), QString(), 150,
                                 QStringLiteral("BANCO")));
        QCOMPARE(backend_->ultima().json().at("monto"), Json(150.0));
        QCOMPARE(backend_->ultima().json().at("metodoPago"), Json("TRANSFERENCIA"));
        QVERIFY(backend_->ultima().cabecera("Idempotency-Key").startsWith(QStringLiteral("ahorro-renglon-")));
        esperar(a.agregarRenglon(4, QStringLiteral("Enero"), QStringLiteral("1"), QString(), 1, QStringLiteral("banco")));
        QCOMPARE(backend_->ultima().json().at("metodoPago"), Json("EFECTIVO"));

        // A transfer sends the amount as text with two decimals inside JSON, and the note even
        // when it is empty.
        backend_->responder("POST", "/ahorros/4/transferencia", 200, Json::object());
        esperar(a.transferir(4, 9, 250.5, QString(), QStringLiteral("k-t")));
        QVERIFY(backend_->ultima().json() == (Json{{"idAhorroDestino", 9}, {"monto", "250.50"}, {"nota", ""}}));
    }

    void historialYBolsa() {
        auto& a = api();
        // Filters without a value are left out: what remains is the limit, the source and, last,
        // the cursor 90. The next cursor is accepted as text, so "77" is read as 77.
        backend_->responder("GET", "/ahorros/historial", 200, Json{{"hayMas", true}, {"siguienteAntesDe", "77"}});
        FiltrosHistorialAhorro f;
        f.fuente = QStringLiteral("CAJA");
        const auto pagina = esperar(a.historial(f, 90));
        QVERIFY(pagina.hayMas);
        QCOMPARE(pagina.siguienteAntesDe, std::optional<qint64>(77));
        const auto consulta = backend_->ultima().consulta;
        QCOMPARE(consulta.size(), 3);
        QCOMPARE(consulta[0].first, QStringLiteral("limite"));
        QCOMPARE(consulta[2].first, QStringLiteral("antesDe"));

        // The available amount must be a JSON number; the text "500" gives no value, unlike the
        // goal of an account. A server error also gives no value instead of an exception, so the
        // caller cannot tell the two apart.
        backend_->responder("GET", "/ahorros/bolsa-personal", 200, Json{{"disponible", "500"}});
        QVERIFY(!esperar(a.bolsaPersonal()));
        backend_->responder("GET", "/ahorros/bolsa-personal", 200, Json{{"disponible", 500.25}});
        QCOMPARE(esperar(a.bolsaPersonal()), std::optional<double>(500.25));
        backend_->responder("GET", "/ahorros/bolsa-personal", 500, Json::object());
        QVERIFY(!esperar(a.bolsaPersonal()));
    }
};

NUVRA_PRUEBA(PruebaApiAhorros)
#include "prueba_api_ahorros.moc"
