// El mecanismo de las esperas ligadas a un dueño, compilado solo (marco/alcance y lo que pide) con
// las opciones del programa optimizado: lo que una tarea esperada lanza llega a quien espera como
// excepción, con el dueño vivo, y como cancelación si el dueño se cerró a media espera. Las
// pruebas de siempre corren sin optimizar; este programa ve lo que el optimizador cambia.
#include "alcance_optimizado/sin_esperas.h"
#include "marco/alcance.h"
#include "marco/controlador.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <optional>
#include <qcoro/qcoronetwork.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

using namespace nuvra;
using namespace std::chrono_literals;

namespace {

// Lo que lanza una conexión rechazada (un puerto cerrado en 127.0.0.1).
struct ConexionRechazada : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Una tarea que no es de ningún dueño y falla después de esperar: como la petición que el
// cliente HTTP termina con un error.
QCoro::Task<QList<QString>> conectarARechazado(quint16 puerto) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, puerto);
    // Donde el sistema rechaza la conexión en la llamada misma (wine lo hace con 127.0.0.1), la
    // falla llega igual tras una vuelta del bucle de eventos, como la de una petición HTTP.
    if (socket.state() == QAbstractSocket::UnconnectedState) {
        QTimer vuelta;
        vuelta.setSingleShot(true);
        vuelta.start(0);
        co_await vuelta;
    }
    while (socket.state() != QAbstractSocket::UnconnectedState && socket.state() != QAbstractSocket::ConnectedState) {
        auto cambio = qCoro(&socket, &QAbstractSocket::stateChanged, 10s);
        if (!(co_await std::move(cambio))) break;
    }
    if (socket.state() != QAbstractSocket::ConnectedState)
        throw ConexionRechazada(socket.errorString().toStdString());
    co_return QList<QString>{QStringLiteral("no debía conectar")};
}

QCoro::Task<QList<QString>> fallarTrasUnaVuelta() {
    QTimer t;
    t.setSingleShot(true);
    t.start(0);
    co_await t;
    throw std::runtime_error("falla simple");
}

enum class Fuente { rechazada, simple };

quint16 puertoCerrado() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost)) return 1;
    return s.serverPort(); // al salir se cierra: nadie escucha ahí
}

class Dueno : public Controlador {
public:
    Fuente fuente = Fuente::simple;
    quint16 puerto = 1;
    QString desenlace;
    int despuesDelCierre = 0;

    // Una corrutina ligada que falla, esperada a su vez por otra ligada (el mismo camino que la
    // lista de empresas esperada por su pantalla): dos trampolines en la pila.
    QCoro::Task<QList<QString>> interna() {
        auto t = fuente == Fuente::rechazada ? conectarARechazado(puerto) : fallarTrasUnaVuelta();
        co_return co_await std::move(t);
    }

    QCoro::Task<> externa() {
        // Lo que corre antes sin esperar nada (la corrutina sin código de reanudación) no cambia
        // lo que sigue.
        pruebas::SinEsperas previo;
        auto sinEsperas = previo.nuncaEspera();
        co_await std::move(sinEsperas);
        try {
            auto t = interna();
            const QList<QString> l = co_await std::move(t);
            desenlace = QStringLiteral("valor %1").arg(l.size());
        } catch (const std::exception& e) {
            desenlace = QString::fromUtf8(e.what());
        }
        ++despuesDelCierre;
    }

    // La espera directa de la tarea que falla, sin la corrutina ligada de en medio.
    QCoro::Task<> directa() {
        try {
            auto t = fuente == Fuente::rechazada ? conectarARechazado(puerto) : fallarTrasUnaVuelta();
            co_await std::move(t);
            desenlace = QStringLiteral("sin error");
        } catch (const std::exception& e) {
            desenlace = QString::fromUtf8(e.what());
        }
        ++despuesDelCierre;
    }
};

// Espera a que la tarea termine sin QCoro::waitFor (que no vuelve si la tarea lanza); lo que la
// tarea lanzó queda en `error`.
template <class T> bool esperarFin(QCoro::Task<T> tarea, std::exception_ptr& error) {
    bool listo = false;
    auto vigia = [](QCoro::Task<T> t, bool& l, std::exception_ptr& e) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            e = std::current_exception();
        }
        l = true;
    }(std::move(tarea), listo, error);
    return QTest::qWaitFor([&listo] { return listo; }, 20000);
}

} // namespace

class PruebaAlcanceOptimizado : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void laFallaLlegaAQuienEspera_data() {
        QTest::addColumn<int>("fuente");
        QTest::addColumn<bool>("conIntermedia");
        QTest::newRow("rechazada, ligada que espera a ligada") << int(Fuente::rechazada) << true;
        QTest::newRow("rechazada, directa") << int(Fuente::rechazada) << false;
        QTest::newRow("simple, ligada que espera a ligada") << int(Fuente::simple) << true;
        QTest::newRow("simple, directa") << int(Fuente::simple) << false;
    }

    // Con el dueño vivo, la excepción de la tarea esperada llega al catch de quien espera; antes
    // del arreglo, el programa optimizado terminaba en std::terminate.
    void laFallaLlegaAQuienEspera() {
        QFETCH(int, fuente);
        QFETCH(bool, conIntermedia);
        Dueno d;
        d.fuente = Fuente(fuente);
        d.puerto = puertoCerrado();
        std::exception_ptr error;
        QVERIFY(esperarFin(conIntermedia ? d.externa() : d.directa(), error));
        QVERIFY(!error);
        QCOMPARE(d.despuesDelCierre, 1);
        if (d.fuente == Fuente::simple) QCOMPARE(d.desenlace, QStringLiteral("falla simple"));
        else QVERIFY2(!d.desenlace.isEmpty() && !d.desenlace.startsWith(u"valor"), qPrintable(d.desenlace));
        QCOMPARE(trampolinesDeEsperaVivos(), 0);
        QCOMPARE(corrutinasConAlcanceVivas(), 0);
    }

    void cerradoAMediaEsperaTerminaCancelada_data() { laFallaLlegaAQuienEspera_data(); }

    // Con el dueño cerrado mientras la tarea que falla sigue su curso: la corrutina termina
    // cancelada al llegar la falla (ni su catch ni el código tras la espera corren) y nada escapa.
    void cerradoAMediaEsperaTerminaCancelada() {
        QFETCH(int, fuente);
        QFETCH(bool, conIntermedia);
        Dueno d;
        d.fuente = Fuente(fuente);
        d.puerto = puertoCerrado();
        auto tarea = conIntermedia ? d.externa() : d.directa();
        d.alcance().estado()->cerrar(false);
        std::exception_ptr error;
        QVERIFY(esperarFin(std::move(tarea), error));
        QVERIFY(error);
        bool cancelada = false;
        try {
            std::rethrow_exception(error);
        } catch (const TrabajoCanceladoPorCierre&) {
            cancelada = true;
        } catch (...) {
        }
        QVERIFY(cancelada);
        QCOMPARE(d.despuesDelCierre, 0);
        QVERIFY(d.desenlace.isEmpty());
        QTRY_COMPARE(trampolinesDeEsperaVivos(), 0);
        QCOMPARE(corrutinasConAlcanceVivas(), 0);
    }
};

QTEST_GUILESS_MAIN(PruebaAlcanceOptimizado)
#include "prueba_alcance_optimizado.moc"
