/*
 * Checks the queue of pending line marks, kept as one JSON object in the preferences, from line id
 * to marked or not. The queue has static methods and its data lives in the preference store, so
 * each test mounts a backend first. enviar() passes the entries to a sender, and the way that
 * sender ends decides whether an entry leaves the queue or waits for another round.
 */
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "marco/http/error_http.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "modulos/proveedores/pedidos/pedido_cola_marcar.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Reads the raw text, bypassing the queue's own parser. The "<nada>" mark tells a missing key from
// one that holds an empty string.
QString guardado() {
    return AlmacenPreferencias::actual().texto(PedidoColaMarcar::clave).value_or(QStringLiteral("<nada>"));
}

} // namespace

// La cola de palomitas tal como queda en las preferencias.
class PruebaColaMarcar : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    void init() { montarBackend(); }
    void cleanup() { desmontarBackend(); }

    void textoGuardadoYUnaEntradaPorLinea() {
        PedidoColaMarcar::encolar(1532, true);
        PedidoColaMarcar::encolar(1533, false);
        QCOMPARE(guardado(), QStringLiteral(R"({"1532":true,"1533":false})"));
        // Queueing the same line again replaces its state instead of adding an entry, so after
        // these two calls there are still two lines.
        PedidoColaMarcar::encolar(1532, false);
        PedidoColaMarcar::encolar(1532, true);
        QCOMPARE(PedidoColaMarcar::cuantas(), 2);
        PedidoColaMarcar::quitar(1532);
        PedidoColaMarcar::quitar(1533);
        // Vacía, la clave se quita.
        QVERIFY(!AlmacenPreferencias::actual().contiene(PedidoColaMarcar::clave));
    }

    void lecturaTolerante_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("entradas");
        QTest::newRow("json roto") << "{no es json" << 0;
        QTest::newRow("arreglo") << "[1,2]" << 0;
        // "abc" is not a line id and is skipped. 7 and 8 are kept, which gives two entries,
        // although the value of 8 is not a boolean.
        QTest::newRow("clave no entera") << R"({"abc":true,"7":true,"8":"S"})" << 2;
        QTest::newRow("vacío") << "" << 0;
    }
    void lecturaTolerante() {
        QFETCH(QString, texto);
        // Written directly to the preferences, because encolar() could not produce damaged text.
        AlmacenPreferencias::actual().ponerTexto(PedidoColaMarcar::clave, texto);
        QTEST(int(PedidoColaMarcar::leer().size()), "entradas");
        const auto mapa = PedidoColaMarcar::leerMapa();
        if (mapa.contains(8)) QVERIFY(!mapa.value(8)); // solo true cuenta como palomeada
        // El valor dañado queda hasta la siguiente escritura.
        QCOMPARE(guardado(), texto.isEmpty() ? QStringLiteral("") : texto);
    }

    // En una vuelta: lo aceptado y lo rechazado (409) se van, lo que falla con 500 queda, y
    // una palomita cambiada mientras corría sobrevive con su estado nuevo.
    void vueltaDeEnvio() {
        PedidoColaMarcar::encolar(1, true);
        PedidoColaMarcar::encolar(2, true);
        PedidoColaMarcar::encolar(3, true);
        PedidoColaMarcar::encolar(4, true);
        backend_->responder("PATCH", "/l/1", 200, Json::object());
        backend_->responder("PATCH", "/l/2", 409, Json{{"mensaje", "Línea cerrada"}});
        backend_->responder("PATCH", "/l/3", 500, Json::object());
        backend_->responder("PATCH", "/l/4", 200, Json::object());
        auto cliente = clienteContra(*backend_);
        QStringList mandadas;
        // The sender notes the order and the state it was given, then performs a real request
        // against the test backend.
        const auto r = esperar(PedidoColaMarcar::enviar([&](qint64 id, bool marcado) -> QCoro::Task<> {
            mandadas << QString::number(id) + (marcado ? u'+' : u'-');
            if (id == 4) PedidoColaMarcar::encolar(4, false);
            auto tarea = cliente->enviar(
                PeticionHttp::patch(QStringLiteral("/l/") + QString::number(id), Json::object()));
            // An HTTP error leaves this coroutine as an exception, and that is how enviar() learns
            // that the line failed.
            co_await std::move(tarea);
        }));
        QCOMPARE(mandadas, (QStringList{"1+", "2+", "3+", "4+"}));
        QCOMPARE(r.aceptadas, 2);
        QCOMPARE(r.rechazadas, 1);
        QCOMPARE(r.motivoRechazo, QStringLiteral(u"Línea cerrada"));
        QCOMPARE(PedidoColaMarcar::leer(), (QList<PedidoColaMarcar::Entrada>{{3, true}, {4, false}}));
    }

    // A rejection is final, so repeating the request would not help. 408, 429 and 503 are passing
    // conditions and the mark must be kept for another try.
    void clasificacionDeFallas_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("rechazo");
        QTest::newRow("404") << 404 << true;
        QTest::newRow("409") << 409 << true;
        QTest::newRow("408") << 408 << false;
        QTest::newRow("429") << 429 << false;
        QTest::newRow("503") << 503 << false;
    }
    void clasificacionDeFallas() {
        QFETCH(int, estado);
        backend_->responder("PATCH", "/x", estado, Json::object());
        auto cliente = clienteContra(*backend_);
        std::exception_ptr falla;
        try {
            esperar(cliente->enviar(PeticionHttp::patch(QStringLiteral("/x"), Json::object())));
        } catch (...) {
            falla = std::current_exception();
        }
        // Guards the checks below: had the request not thrown, there would be no exception to
        // classify.
        QVERIFY(falla);
        QTEST(PedidoColaMarcar::esRechazo(falla), "rechazo");
        // An error that is not an HTTP answer says nothing about the line, so it is not a
        // rejection.
        QVERIFY(!PedidoColaMarcar::esRechazo(std::make_exception_ptr(std::runtime_error("sin red"))));
    }
};

NUVRA_PRUEBA(PruebaColaMarcar)

#include "prueba_cola_marcar.moc"
