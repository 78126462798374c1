/*
 * Checks how the outcome of a task or a function becomes a Resultado with a value, a failure or an
 * operation saved for later upload, and how that outcome is shown to the user. Helper coroutines
 * suspend briefly and then return or throw; intentar wraps an awaited task and intentarAhora a
 * direct call. A controller in the registry covers the case where the owner is closed during the
 * wait. Each test has its own window for notices and a counter of globally reported errors, and
 * cleanup waits until no coroutine is left alive.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "core/ui/avisar_fallo.h"
#include "marco/alcance.h"
#include "marco/errores_globales.h"
#include "marco/http/error_http.h"
#include "marco/http/respuesta_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/operacion_guardada_offline.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QTest>
#include <QWidget>
#include <chrono>
#include <stdexcept>

using namespace nuvra;
using namespace std::chrono_literals;

namespace {

// The same scope is used to register the controller and to close it, so quitarAmbito() reaches it.
const QString kRutaResultado = QStringLiteral("/resultado");

// Lo que el controlador hizo después de su espera: vive fuera de él, que ya no existe al cerrarse.
int trasIntentar = 0;

// The pause makes the value or the exception arrive after a real suspension and not during the
// call itself.
QCoro::Task<int> tardarYQuizaFallar(int n, bool falla) {
    auto espera = pausa(1ms);
    co_await std::move(espera);
    if (falla) throw std::runtime_error("sin conexión");
    co_return n;
}

class ControladorIntenta : public Controlador {
public:
    // Espera algo que no es suyo (no se corta al cerrarse) y avisa si falla.
    QCoro::Task<> cargarYAvisar(std::chrono::milliseconds dura) {
        auto ajena = pausaAjena(dura);
        auto r = co_await intentar(ajena);
        // Counts resumptions after the await. If the owner was closed meanwhile, this line must
        // not run, and the counter stays at 0.
        ++trasIntentar;
        if (!r) avisarFallo(r.fallo(), {.titulo = QStringLiteral("Artículos"), .siNo = QStringLiteral("No se pudo")});
    }
    // Una tarea suya dentro de intentar: se cancela con él y tampoco llega como falla.
    QCoro::Task<> anidada() {
        auto propia = dormir();
        auto r = co_await intentar(propia);
        ++trasIntentar;
        if (!r) avisarFallo(r.fallo(), {.siNo = QStringLiteral("No se pudo")});
    }

private:
    // An hour is far beyond the test's waits, so this task can only finish there by being
    // cancelled.
    QCoro::Task<> dormir() {
        auto espera = pausa(1h);
        co_await std::move(espera);
    }
    // Being static, it does not use the controller and can go on after it is destroyed. It then
    // throws, which puts a late failure with nobody waiting to the test.
    static QCoro::Task<> pausaAjena(std::chrono::milliseconds dura) {
        auto espera = pausa(dura);
        co_await std::move(espera);
        throw std::runtime_error("falló tarde");
    }
};

// The exception is taken by value so that the coroutine keeps its own copy across the suspension.
// It always ends by throwing, hence no co_return.
QCoro::Task<int> tardarYTerminarCon(std::exception_ptr e) {
    auto espera = pausa(1ms);
    co_await std::move(espera);
    std::rethrow_exception(e);
}

// Gives the awaited path the same shape as intentarAhora, so a test can compare both. The task is
// a named local that lives until the wait is over.
Resultado<int> esperarTerminado(std::exception_ptr e) {
    auto tarea = tardarYTerminarCon(std::move(e));
    return pruebas::esperar(intentar(tarea));
}

// Builds a request error with or without a server reply; std::nullopt stands for a request that
// got no answer.
ErrorHttp errorHttp(TipoErrorHttp tipo, std::optional<RespuestaHttp> respuesta) {
    PeticionHttp p;
    p.ruta = QStringLiteral("/articulos");
    return ErrorHttp(tipo, p, QString(), std::move(respuesta));
}

} // namespace

class PruebaResultado : public QObject {
    Q_OBJECT

    int reportados_ = 0;
    // The handler that was in place before the test; cleanup() puts it back.
    ManejadorErrorPlataforma previo_;
    // Los avisos se muestran sobre una ventana.
    std::unique_ptr<QWidget> ventana_;

private Q_SLOTS:
    void init() {
        trasIntentar = 0;
        reportados_ = 0;
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(600, 400);
        ventana_->show();
        // Counts what reaches the global error handler. The lambda captures this, so it must not
        // remain installed after the test.
        previo_ = ponerManejadorErrorPlataforma([this](const ErrorCapturado&) {
            ++reportados_;
            return true;
        });
    }

    void cleanup() {
        // The counting handler goes first, then the registry closes its controllers, and the
        // notice is closed before the window it was shown on is destroyed.
        ponerManejadorErrorPlataforma(previo_);
        Registro::instancia().limpiar();
        AppBanner::cerrarActual();
        ventana_.reset();
        // Closing may leave coroutines finishing on their own time, so both counters must return
        // to zero here; otherwise they could carry over into the next test.
        QVERIFY(pruebas::hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
    }

    void intentarDaValorOFalla() {
        auto bien = tardarYQuizaFallar(7, false);
        auto r = pruebas::esperar(intentar(bien));
        QVERIFY(r.ok());
        QCOMPARE(*r, 7);
        // valorO() is called on an rvalue, so r is given up here, after its other checks.
        QCOMPARE(std::move(r).valorO(0), 7);

        auto mal = tardarYQuizaFallar(7, true);
        auto f = pruebas::esperar(intentar(mal));
        QVERIFY(!f);
        QVERIFY(f.fallo());
        // falloDe<T>() gives null when the stored exception is of another type, so one failure can
        // be probed for several types in turn.
        QVERIFY(f.falloDe<ErrorHttp>() == nullptr);
        QCOMPARE(QString::fromUtf8(f.falloDe<std::runtime_error>()->what()), QStringLiteral("sin conexión"));
        QCOMPARE(std::move(f).valorO(-1), -1);

        // Runs the function on the spot and turns its exception into a result; a function that
        // returns nothing gives a result that is simply ok.
        const auto ahora = intentarAhora([]() -> int { throw std::logic_error("json roto"); });
        QVERIFY(!ahora);
        QVERIFY(ahora.falloDe<std::logic_error>());
        QVERIFY(intentarAhora([] {}).ok());
    }

    // Lo guardado en el equipo para subir después es su propio estado y no una falla, venga
    // lanzado o como causa de la petición que tomó la cola, esperado o hecho ahora.
    void loGuardadoNoEsFalla_data() {
        QTest::addColumn<bool>("enLaPeticion");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("lanzado, esperado") << false << true;
        QTest::newRow("lanzado, ahora") << false << false;
        QTest::newRow("en la petición, esperado") << true << true;
        QTest::newRow("en la petición, ahora") << true << false;
    }

    void loGuardadoNoEsFalla() {
        QFETCH(bool, enLaPeticion);
        QFETCH(bool, esperado);
        const QString mensaje = OperacionGuardadaOffline::mensajeOperacion(QStringLiteral("Abono"));
        const auto guardado = std::make_exception_ptr(OperacionGuardadaOffline(mensaje));
        PeticionHttp p;
        p.ruta = QStringLiteral("/abonos");
        // In the request rows the saved operation travels as the cause of an ErrorHttp whose type
        // says nothing about it, so it has to be found by looking inside.
        const std::exception_ptr e = enLaPeticion
                                         ? std::make_exception_ptr(ErrorHttp(TipoErrorHttp::desconocido, p,
                                                                             mensaje, std::nullopt, guardado))
                                         : guardado;
        const auto r =
            esperado ? esperarTerminado(e) : intentarAhora([&]() -> int { std::rethrow_exception(e); });
        // There are three states: without a value, the result is either saved or failed. Even when
        // the outer exception is an ErrorHttp, both fallo() and falloDe<ErrorHttp>() must be
        // empty.
        QVERIFY(!r.ok());
        QVERIFY(r.guardado());
        QCOMPARE(r.guardado()->mensaje(), mensaje);
        QVERIFY(!r.fallo());
        QVERIFY(!r.falloDe<ErrorHttp>());
        // r is const and still needed below, so a copy is consumed; a saved operation carries no
        // value and gives the fallback -1.
        QCOMPARE(Resultado<int>(r).valorO(-1), -1);

        // Building the result directly from the exception classifies it the same way, despite the
        // name conFallo.
        const auto sinValor = Resultado<void>::conFallo(e);
        QVERIFY(!sinValor.ok());
        QVERIFY(sinValor.guardado());
        QVERIFY(!sinValor.fallo());

        // Pasado a quien espera otro tipo sigue siendo lo guardado; una falla sigue siendo falla.
        const auto pasado = Resultado<QString>::sinValorDe(r);
        QVERIFY(pasado.guardado() && !pasado.fallo());
        QCOMPARE(pasado.guardado()->mensaje(), mensaje);
        // The opposite case: a std::logic_error keeps its type when moved from an int result to a
        // void one.
        const auto falla =
            Resultado<void>::sinValorDe(intentarAhora([]() -> int { throw std::logic_error("roto"); }));
        QVERIFY(!falla.guardado());
        QVERIFY(falla.falloDe<std::logic_error>());
    }

    // Quien avisa la falla de un resultado sin haber mirado lo guardado no dice como falla lo
    // que quedó en el equipo: su mensaje, con el título del aviso y sin la clase de error.
    void avisarFalloDeUnResultado_data() {
        QTest::addColumn<bool>("guardado");
        QTest::addColumn<bool>("comoError");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("tipo");
        // In the saved rows this text is both what the exception carries and what the notice must
        // show; in the failure rows the expected text is the fallback.
        const QString enCola =
            OperacionGuardadaOffline::mensajePeticion(QStringLiteral("Departamentos · Alta"));
        QTest::newRow("guardado") << true << false << enCola << QStringLiteral("info");
        // Asking for an error notice changes only real failures: a saved operation is still shown
        // as "info".
        QTest::newRow("guardado, avisado como error") << true << true << enCola << QStringLiteral("info");
        QTest::newRow("falla") << false << false << QStringLiteral("No se pudo") << QStringLiteral("info");
        QTest::newRow("falla como error")
            << false << true << QStringLiteral("No se pudo") << QStringLiteral("error");
    }

    void avisarFalloDeUnResultado() {
        QFETCH(bool, guardado);
        QFETCH(bool, comoError);
        QFETCH(QString, mensaje);
        QFETCH(QString, tipo);
        const auto r = intentarAhora([&]() -> int {
            if (guardado) throw OperacionGuardadaOffline(mensaje);
            // "disco lleno" must not be shown: the caller's siNo text takes its place.
            throw std::runtime_error("disco lleno");
        });
        avisarFallo(r, {.titulo = QStringLiteral("Departamentos"),
                        .siNo = QStringLiteral("No se pudo"),
                        .comoError = comoError,
                        .contexto = ventana_.get()});
        // Checked before the comparisons because the last one dereferences the current notice.
        QVERIFY(AppBanner::actual());
        QCOMPARE(pruebas::tituloDelAviso(), QStringLiteral("Departamentos"));
        QCOMPARE(pruebas::mensajeDelAviso(), mensaje);
        QCOMPARE(AppBanner::actual()->nombreTipo(), tipo);
    }

    // Cerrar al dueño mientras espera: ni el resultado ni el aviso llegan, y el cierre no es
    // un error de la consola. Lo de otro dueño termina a su tiempo; lo suyo, en el acto.
    void elCierreNoLlegaComoFalla_data() {
        QTest::addColumn<bool>("propia");
        QTest::newRow("tarea ajena") << false;
        QTest::newRow("tarea propia") << true;
    }

    void elCierreNoLlegaComoFalla() {
        QFETCH(bool, propia);
        // c refers to an object owned by the registry and dangles after quitarAmbito(), so the
        // checks below use state kept outside it.
        auto& c = Registro::instancia().poner(std::make_unique<ControladorIntenta>(), {}, false, kRutaResultado);
        if (propia) {
            lanzar(c.anidada());
        } else {
            lanzar(c.cargarYAvisar(30ms));
        }
        // Proves that the coroutine is really suspended when the owner closes; without it the test
        // could pass with nothing in progress.
        QVERIFY(corrutinasConAlcanceVivas() > 0);
        Registro::instancia().quitarAmbito(kRutaResultado);
        // In the foreign task row this waits past the 30 ms pause and its late throw; in the own
        // task row the one hour pause must be cut short.
        QVERIFY(pruebas::hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
        QCOMPARE(trasIntentar, 0);
        QVERIFY(AppBanner::actual() == nullptr);
        QCOMPARE(reportados_, 0);
    }

    void conElDuenoAbiertoAvisaLaFalla() {
        auto& c = Registro::instancia().poner(std::make_unique<ControladorIntenta>(), {}, false, kRutaResultado);
        // With the owner still registered, the wait ends in the throw after 1 ms, the code after
        // the await runs once and the notice appears.
        pruebas::esperar(c.cargarYAvisar(1ms));
        QCOMPARE(trasIntentar, 1);
        QCOMPARE(pruebas::tituloDelAviso(), QStringLiteral("Artículos"));
        QCOMPARE(pruebas::mensajeDelAviso(), QStringLiteral("No se pudo"));
    }

    void textoDeFalloSegunComo_data() {
        QTest::addColumn<int>("como");
        QTest::addColumn<bool>("propio");
        QTest::addColumn<int>("falla");
        QTest::addColumn<QString>("texto");
        // The enum crosses the data table as int and is cast back in the test with
        // TextoDeFallo(como).
        const int servidor = int(TextoDeFallo::servidor), usuario = int(TextoDeFallo::usuario),
                  tecnico = int(TextoDeFallo::tecnico), fijo = int(TextoDeFallo::fijo);
        // falla: 0 respuesta con "mensaje", 1 sin red, 2 error propio con texto, 3 sin texto.
        QTest::newRow("servidor: su mensaje") << servidor << false << 0 << QStringLiteral("SKU repetido");
        QTest::newRow("servidor: sin red") << servidor << false << 1 << QStringLiteral("respaldo");
        QTest::newRow("servidor: error propio") << servidor << false << 2 << QStringLiteral("respaldo");
        // The last flag lets the exception's own text through: with the same std::runtime_error,
        // false gives "respaldo" and true gives "disco lleno".
        QTest::newRow("servidor: su texto") << servidor << true << 2 << QStringLiteral("disco lleno");
        QTest::newRow("usuario: su mensaje") << usuario << false << 0 << QStringLiteral("SKU repetido");
        // Without a connection this mode has a sentence of its own, where the servidor mode falls
        // back to the caller's text.
        QTest::newRow("usuario: sin red") << usuario << false << 1 << QStringLiteral("No hay conexión con el servidor.");
        QTest::newRow("usuario: error propio") << usuario << false << 2 << QStringLiteral("respaldo");
        QTest::newRow("usuario: su texto") << usuario << true << 2 << QStringLiteral("disco lleno");
        QTest::newRow("usuario: sin texto") << usuario << true << 3 << QStringLiteral("respaldo");
        QTest::newRow("técnico: error propio") << tecnico << false << 2 << QStringLiteral("respaldo");
        QTest::newRow("técnico: su texto") << tecnico << true << 2 << QStringLiteral("disco lleno");
        // With no text to show, this mode answers with a fixed phrase, while usuario falls back to
        // "respaldo".
        QTest::newRow("técnico: sin texto") << tecnico << true << 3 << QStringLiteral("Error desconocido");
        // The fixed mode ignores even a usable server message and always gives the caller's text.
        QTest::newRow("fijo") << fijo << true << 0 << QStringLiteral("respaldo");
    }

    void textoDeFalloSegunComo() {
        QFETCH(int, como);
        QFETCH(bool, propio);
        QFETCH(int, falla);
        QFETCH(QString, texto);
        std::exception_ptr e;
        switch (falla) {
        case 0:
            // The reply carries a JSON body with "mensaje", which is the text the servidor and
            // usuario rows expect back.
            e = std::make_exception_ptr(errorHttp(TipoErrorHttp::respuestaInvalida,
                                                  RespuestaHttp::conJson(409, Json{{"mensaje", "SKU repetido"}})));
            break;
        case 1:
            e = std::make_exception_ptr(errorHttp(TipoErrorHttp::errorConexion, std::nullopt));
            break;
        case 2:
            e = std::make_exception_ptr(std::runtime_error("disco lleno"));
            break;
        default:
            // A thrown int does not derive from std::exception, so it has no what() to read; this
            // is the case without text.
            e = std::make_exception_ptr(42);
        }
        QCOMPARE(textoDeFallo(e, QStringLiteral("respaldo"), TextoDeFallo(como), propio), texto);
    }
};

NUVRA_PRUEBA(PruebaResultado)

#include "prueba_resultado.moc"
