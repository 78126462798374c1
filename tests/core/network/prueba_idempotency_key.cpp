/*
 * Checks two halves of safe retries: how an idempotency key is built, and which failures leave it
 * unclear whether the server applied the operation. A key is the cleaned operation, the cleaned
 * seed if anything remains of it, and the time in microseconds, joined by hyphens and held to 128
 * characters. The tests install a fake clock to make the time part predictable; it has to be in
 * place before the key is created.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/network/claves_en_duda.h"
#include "core/network/idempotency_key.h"
#include "marco/operacion_guardada_offline.h"
#include "marco/http/error_http.h"

#include <QRegularExpression>
#include <QTest>

using namespace nuvra;

namespace {
// These are the symbols a segment may contain but must not end with, so the truncation test uses
// this to examine the character before the time.
bool esSeparador(QChar c) {
    return QStringView(u"-._:").contains(c);
}
} // namespace

class PruebaIdempotencyKey : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    void limpiezaDeSegmentos_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("semilla");
        QTest::addColumn<QString>("base");
        QTest::newRow("simple") << "venta.crear"
                                << ""
                                << "venta.crear";
        // An operation with nothing usable falls back to the word "operacion", so the key never
        // begins with the hyphen of the time part.
        QTest::newRow("operación vacía") << ""
                                         << ""
                                         << "operacion";
        QTest::newRow("solo símbolos") << "%%% ¿?"
                                       << ""
                                       << "operacion";
        // Outer spaces go, each inner run of spaces becomes one hyphen, and accented letters lose
        // their mark instead of being dropped: "señá" gives "sena".
        QTest::newRow("espacios y acentos") << "  Cobro   de  señá "
                                            << ""
                                            << "Cobro-de-sena";
        QTest::newRow("semilla en blanco") << "abono"
                                           << "   "
                                           << "abono";
        // A seed made only of separators counts as no seed, which avoids a dangling hyphen between
        // operation and time.
        QTest::newRow("semilla de separadores") << "abono"
                                                << "-._:"
                                                << "abono";
        QTest::newRow("con semilla") << "abono"
                                     << "venta 15"
                                     << "abono-venta-15";
        QTest::newRow("separadores en los bordes") << "--abono.."
                                                   << "::x::"
                                                   << "abono-x";
        // Slash and backslash each become a hyphen, and the double hyphen shrinks to one.
        QTest::newRow("rayas seguidas") << "a/b\\c--d"
                                        << ""
                                        << "a-b-c-d";
        QTest::newRow("conserva punto, guion bajo y dos puntos") << "caja:corte_1.0"
                                                                 << ""
                                                                 << "caja:corte_1.0";
    }
    void limpiezaDeSegmentos() {
        QFETCH(QString, operacion);
        QFETCH(QString, semilla);
        QFETCH(QString, base);
        auto reloj = pruebas::instalarRelojFalso();
        // The fake clock stands still, so the expected time can be worked out beforehand: a clock
        // at 5 ms would give the suffix "-5000".
        const QString sufijo = QStringLiteral("-%1").arg(reloj->ahoraMs() * 1000);
        QCOMPARE(crearIdempotencyKeySeguro(operacion, semilla), base + sufijo);
    }

    // Solo una falla que pudo quedar escrita en el servidor deja la clave para el reintento.
    void desenlaceDeUnaFalla_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("estado"); // 0: sin respuesta
        QTest::addColumn<bool>("guardadaSinRed");
        QTest::addColumn<bool>("incierto");
        // Spells out the column types once. The error type travels as an int and the test converts
        // it back.
        const auto fila = [](const char* nombre, TipoErrorHttp tipo, int estado, bool sinRed, bool incierto) {
            QTest::newRow(nombre) << int(tipo) << estado << sinRed << incierto;
        };
        fila("conexión cortada", TipoErrorHttp::errorConexion, 0, false, true);
        // Even a connection timeout counts as uncertain, like the other timeouts, so the key is
        // kept and a retry can be recognised as the same operation.
        fila("sin conectar a tiempo", TipoErrorHttp::tiempoConexion, 0, false, true);
        fila("envío callado", TipoErrorHttp::tiempoEnvio, 0, false, true);
        fila("respuesta callada", TipoErrorHttp::tiempoRecepcion, 0, false, true);
        fila("servidor caído", TipoErrorHttp::respuestaInvalida, 503, false, true);
        fila("error interno", TipoErrorHttp::respuestaInvalida, 500, false, true);
        // A 4xx such as 422 or 409 is a definite answer from the server, unlike the 500 and 503
        // above, so the outcome is not in doubt.
        fila("dato rechazado", TipoErrorHttp::respuestaInvalida, 422, false, false);
        fila("conflicto", TipoErrorHttp::respuestaInvalida, 409, false, false);
        fila("cancelado", TipoErrorHttp::cancelado, 0, false, false);
        fila("certificado", TipoErrorHttp::certificadoInvalido, 0, false, false);
        // The unknown error carries an OperacionGuardadaOffline as its cause: the operation is
        // already stored for later sending, so its outcome is not treated as doubtful.
        fila("guardado para cuando vuelva la red", TipoErrorHttp::desconocido, 0, true, false);
    }
    void desenlaceDeUnaFalla() {
        QFETCH(int, tipo);
        QFETCH(int, estado);
        QFETCH(bool, guardadaSinRed);
        QFETCH(bool, incierto);
        // Stays empty when the status is 0, which represents no response at all rather than a
        // response with status 0.
        std::optional<RespuestaHttp> respuesta;
        if (estado) {
            respuesta = RespuestaHttp{};
            respuesta->estado = estado;
        }
        const ErrorHttp e(static_cast<TipoErrorHttp>(tipo), PeticionHttp::post(QStringLiteral("/clientes")), {},
                          respuesta,
                          guardadaSinRed ? std::make_exception_ptr(OperacionGuardadaOffline(QStringLiteral("x")))
                                         : nullptr);
        QCOMPARE(desenlaceIncierto(std::make_exception_ptr(e)), incierto);
        // No exception means no doubt, and the offline notice gives the same answer whether it
        // arrives alone or wrapped in an ErrorHttp.
        QVERIFY(!desenlaceIncierto(nullptr));
        QVERIFY(!desenlaceIncierto(std::make_exception_ptr(OperacionGuardadaOffline(QStringLiteral("x")))));
    }

    void semillaLargaSeCortaSinDejarSeparador() {
        pruebas::instalarRelojFalso();
        const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9._:-]{1,128}$"));
        // Con distintos desfases el corte cae alguna vez justo sobre un separador.
        for (int desfase = 0; desfase < 4; ++desfase) {
            // Offset 2 gives "xxa-.a-." and so on. The loop stops between 300 and 302 characters,
            // far past the limit, so each key has to be cut.
            QString semilla = QString(desfase, QLatin1Char('x'));
            while (semilla.size() < 300)
                semilla += QStringLiteral("a-.");
            const QString clave = crearIdempotencyKeySeguro(QStringLiteral("inventario.ajuste"), semilla);
            QVERIFY2(clave.size() <= 128, qPrintable(clave));
            QVERIFY(forma.match(clave).hasMatch());
            // The time holds only digits, so the last hyphen is the one before it, and the
            // previous character is where the cut seed ends.
            const int guion = static_cast<int>(clave.lastIndexOf(QLatin1Char('-')));
            QVERIFY(!esSeparador(clave.at(guion - 1)));
            // The cut must fall on the seed and leave the operation whole. The seed begins with
            // "a" at offset 0 and with "x" at the others.
            QVERIFY(clave.startsWith(QLatin1String("inventario.ajuste-x")) ||
                    clave.startsWith(QLatin1String("inventario.ajuste-a")));
        }
    }

    void laHoraVaEnMicrosegundos() {
        auto reloj = pruebas::instalarRelojFalso();
        const QString a = crearIdempotencyKeySeguro(QStringLiteral("abono"), QStringLiteral("7"));
        // Within the same instant, equal operation and seed give equal keys, so the clock is all
        // that separates two calls.
        QCOMPARE(crearIdempotencyKeySeguro(QStringLiteral("abono"), QStringLiteral("7")), a);
        // One millisecond adds 1000 to the time part, enough to produce a different key.
        reloj->avanzarMs(1);
        QVERIFY(crearIdempotencyKeySeguro(QStringLiteral("abono"), QStringLiteral("7")) != a);

        // Removes the fake clock so that the last check runs on real time; nothing after this
        // point can rely on a fixed hour.
        Reloj::reemplazar(nullptr);
        const QString real = crearIdempotencyKeySeguro(QStringLiteral("abono"));
        const qint64 us = real.section(QLatin1Char('-'), -1).toLongLong();
        // Dividing by 1000 returns to milliseconds. The 5 second margin allows for a slow machine
        // but would still expose a wrong unit.
        QVERIFY(qAbs(us / 1000 - QDateTime::currentMSecsSinceEpoch()) < 5000);
    }
};

NUVRA_PRUEBA(PruebaIdempotencyKey)
#include "prueba_idempotency_key.moc"
