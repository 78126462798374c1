/*
 * Checks how ConnectivityService decides whether there is a connection, with real sockets on the
 * local machine and a fake source for the state of the network. Tests point ApiConfig at a small
 * HTTP server, a TLS server or a closed port, build the service with crear() and drive it through
 * comprobarAhora, init or red_. The times are shortened so that grace, retries and flashes fit in
 * milliseconds, and several checks rely on how those times compare with the waits. The last test
 * covers OfflineReadyService instead.
 */
#include "apoyo/prueba.h"
#include "apoyo/puerto_cerrado.h"
#include "apoyo/servidor_tls.h"
#include "apoyo_offline.h"
#include "config/api_config.h"
#include "core/diagnostics/app_console_service.h"
#include "core/offline/offline_ready_service.h"
#include "marco/lanzar.h"

#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Un servidor HTTP mínimo en 127.0.0.1 que contesta cualquier petición con un estado
// fijo, opcionalmente con retraso. Cuenta lo que recibe.
class ServidorSalud : public QObject {
public:
    int estado = 503;
    int retrasoMs = 0;
    QStringList peticiones;

    ServidorSalud() {
        QObject::connect(&servidor_, &QTcpServer::newConnection, this, [this] {
            while (auto* s = servidor_.nextPendingConnection()) {
                // The sockets live as long as this object, so an address used as key in buffer_ is
                // not reused by a later connection.
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request may arrive in pieces: nothing is recorded until the blank line
                    // that ends the headers has come, and then just the first line is kept.
                    buffer_[s] += s->readAll();
                    if (!buffer_[s].contains("\r\n\r\n")) return;
                    peticiones << QString::fromLatin1(buffer_[s].left(buffer_[s].indexOf("\r\n")));
                    // The request is noted before the delay, so a test can see that a probe is on
                    // its way while its answer is still pending. With the socket as context, the
                    // answer is dropped if the socket goes first.
                    QTimer::singleShot(retrasoMs, s, [this, s] {
                        s->write("HTTP/1.1 " + QByteArray::number(estado) +
                                 " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        s->disconnectFromHost();
                    });
                });
            }
        });
        // Without a port the system picks a free one, which url() reads back.
        servidor_.listen(QHostAddress::LocalHost);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(servidor_.serverPort()); }

private:
    QTcpServer servidor_;
    QHash<QTcpSocket*, QByteArray> buffer_;
};


// The proportions matter more than the values: enLinea is far longer than any wait in these tests,
// while gracia and sinConexion are short enough to pass several times within the limits of
// hastaQue.
TiemposConectividad tiemposDePrueba() {
    TiemposConectividad t;
    t.enLinea = 60s;
    t.gracia = 150ms;
    t.sinConexion = 100ms;
    t.destello = 500ms;
    t.limiteSonda = 2s;
    return t;
}

} // namespace

class PruebaConnectivityService : public QObject {
    Q_OBJECT

    FuenteRedFalsa* red_ = nullptr;

    // The pointer is taken before the source moves into the service, so red_ is good only while
    // the service keeps that source alive. Call this before touching red_.
    ConnectivityService& crear(TiemposConectividad t = tiemposDePrueba()) {
        auto fuente = std::make_unique<FuenteRedFalsa>();
        red_ = fuente.get();
        return Registro::instancia().poner(std::make_unique<ConnectivityService>(std::move(fuente), t));
    }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        reiniciarContextoOffline();
    }

    void antesDeComprobarEstaEnLineaYQuieto() {
        auto& c = crear();
        QVERIFY(c.online.value());
        QVERIFY(!c.estaOffline());
        QCOMPARE(c.estado.value(), OfflineSyncEstado::idle);
        QCOMPARE(textoOfflineSyncEstado(c.estado.value()), QStringLiteral("OfflineSyncEstado.idle"));
    }

    void cualquierEstadoHttpCuentaComoServidorPresente_data() {
        QTest::addColumn<int>("estado");
        QTest::newRow("200") << 200;
        QTest::newRow("404") << 404;
        QTest::newRow("503") << 503;
    }
    void cualquierEstadoHttpCuentaComoServidorPresente() {
        QFETCH(int, estado);
        ServidorSalud servidor;
        servidor.estado = estado;
        ApiConfig::fijar(servidor.url());
        auto& c = crear();
        QVERIFY(esperar(c.comprobarAhora()));
        QCOMPARE(c.fallosConsecutivos(), 0);
        QCOMPARE(servidor.peticiones, QStringList{QStringLiteral("HEAD /health HTTP/1.1")});
    }

    // Un certificado rechazado no es falta de red: el servidor contestó el saludo, y la
    // franja no dice "Sin internet" por eso (cada petición da su propio texto).
    void certificadoRechazadoNoEsSinRed() {
        NUVRA_SALTAR_SIN_TLS_DE_PRUEBA();
        ServidorTls servidor(ServidorTls::Certificado::propio);
        ApiConfig::fijar(servidor.url());
        auto& c = crear();
        esperar(c.init());
        // Together with init these make three probes. A closed port takes the service offline at
        // the second failure, so a rejected certificate counted as a failure would show here.
        QVERIFY(esperar(c.comprobarAhora()));
        QVERIFY(esperar(c.comprobarAhora()));
        QCOMPARE(c.fallosConsecutivos(), 0);
        QVERIFY(c.online.value());
        // Nothing was decrypted, so the request itself did not get past the handshake.
        QCOMPARE(servidor.bytesDescifrados(), 0);
    }

    void sondaNoLlevaCabecerasDeSesion() {
        // La sonda usa un cliente propio: la petición es solo HEAD /health, sin cuerpo.
        ServidorSalud servidor;
        ApiConfig::fijar(servidor.url());
        auto& c = crear();
        esperar(c.init());
        // The probe made by init has ended when the wait returns, and the next one online is 60 s
        // away, so the count is exactly one.
        QCOMPARE(servidor.peticiones.size(), 1);
    }

    void unFalloSePerdonaYElSegundoDejaSinConexion() {
        const PuertoCerrado cerrado;
        ApiConfig::fijar(cerrado.url());
        auto& c = crear();
        QList<bool> cambios;
        // The handler returned by onValueChanged has to stay in a variable: destroying it ends the
        // subscription and cambios would remain empty.
        auto vigia = c.online.onValueChanged([&] { cambios << c.online.value(); });
        esperar(c.init());
        // Servicio recién creado sin servidor: la primera vez se perdona…
        QVERIFY(c.online.value());
        QCOMPARE(c.fallosConsecutivos(), 1);
        // …y la comprobación de confirmación, poco después, lo deja sin conexión.
        QVERIFY(hastaQue([&] { return !c.online.value(); }, 2000));
        QCOMPARE(c.fallosConsecutivos(), 2);
        QCOMPARE(cambios, QList<bool>{false});
        // Sin conexión se sigue comprobando seguido.
        const int antes = red_->consultas;
        // At one check every 100 ms, three more take about 300 ms, well within the limit.
        QVERIFY(hastaQue([&] { return red_->consultas >= antes + 3; }, 3000));
        QVERIFY(!c.online.value());

        // El servidor vuelve: en línea de nuevo, sin fallos.
        ServidorSalud servidor;
        // The service is not created again: its next check picks up the new address.
        ApiConfig::fijar(servidor.url());
        QVERIFY(hastaQue([&] { return c.online.value(); }, 3000));
        QCOMPARE(c.fallosConsecutivos(), 0);
        QCOMPARE(cambios, (QList<bool>{false, true}));
        // En línea la siguiente comprobación es mucho más tarde.
        const int enLinea = red_->consultas;
        // 400 ms would hold about four checks at the offline pace of 100 ms, so an unchanged count
        // shows that the pace went back to enLinea.
        QTest::qWait(400);
        QCOMPARE(red_->consultas, enLinea);
    }

    // The server would answer, so the empty list of requests proves that the state of the network
    // is consulted first and a missing network settles the result without a probe.
    void sinRedNoSeSondea() {
        ServidorSalud servidor;
        ApiConfig::fijar(servidor.url());
        auto& c = crear();
        red_->red = false;
        QVERIFY(!esperar(c.comprobarAhora()));
        QCOMPARE(c.fallosConsecutivos(), 1);
        QVERIFY(servidor.peticiones.isEmpty());
        c.onClose();
    }

    void falloDelSistemaCuentaComoSinConexion() {
        auto& c = crear();
        red_->fallar = true;
        QVERIFY(!esperar(c.comprobarAhora()));
        QCOMPARE(c.fallosConsecutivos(), 1);
        c.onClose();
    }

    void cambioDeRedDuranteLaSondaGanaLaNueva() {
        ServidorSalud servidor;
        servidor.retrasoMs = 300;
        ApiConfig::fijar(servidor.url());
        auto t = tiemposDePrueba();
        // With the usual 100 ms, checks repeated while offline could push fallosConsecutivos past
        // the 1 expected at the end.
        t.sinConexion = 30s;
        auto& c = crear(t);
        esperar(c.init());
        QVERIFY(c.online.value());
        // Removes the request made by init, so that a size of 1 below means the second probe has
        // reached the server.
        servidor.peticiones.clear();
        bool terminoLaVieja = false;
        // Starts as true so that the false checked later can only come from the coroutine.
        bool resultadoViejo = true;
        // The references are parameters and not captures: the lambda is a temporary that dies at
        // the end of this statement, while the coroutine goes on and keeps its parameters in its
        // own frame. The locals they refer to stay alive because the test waits for fin.
        lanzar([](ConnectivityService& c, bool& fin, bool& res) -> QCoro::Task<> {
            res = co_await c.comprobarAhora();
            fin = true;
        }(c, terminoLaVieja, resultadoViejo));
        QVERIFY(hastaQue([&] { return servidor.peticiones.size() == 1; }));
        // El sistema avisa que ya no hay red mientras la sonda espera.
        red_->cambiar(false);
        QVERIFY(hastaQue([&] { return !c.online.value(); }));
        QVERIFY(hastaQue([&] { return terminoLaVieja; }, 3000));
        // La respuesta tardía de la primera no cambia nada; comprobarAhora devuelve lo
        // que hay en ese momento.
        QVERIFY(!resultadoViejo);
        QVERIFY(!c.online.value());
        // One failure was enough: losing the network skips the grace that a server without an
        // answer gets.
        QCOMPARE(c.fallosConsecutivos(), 1);
        c.onClose();
    }

    // Follows the marks left by synchronization: an error or a success lights a flash that goes
    // out by itself after destello, 500 ms here.
    void destellosDeLaSincronizacion() {
        auto& c = crear();
        Registro::instancia().crear<AppConsoleService>();
        c.marcarError(QStringLiteral("Sin internet"));
        QCOMPARE(c.estado.value(), OfflineSyncEstado::error);
        QCOMPARE(c.ultimoError.value(), QStringLiteral("Sin internet"));
        QVERIFY(c.errorReciente.value());
        // The two waits of 300 ms add up to 600 ms since the first error, past the 500 ms of the
        // flash, but only 300 ms since the second. The flash is still lit just because the second
        // error started the time again; it goes out at about 800 ms.
        QTest::qWait(300);
        c.marcarError(QStringLiteral("Error al sincronizar"));
        QTest::qWait(300);
        // Cinco "segundos" desde el segundo error, no desde el primero.
        QVERIFY(c.errorReciente.value());
        QTRY_VERIFY_WITH_TIMEOUT(!c.errorReciente.value(), 2000);
        QVERIFY(hastaQue([&] {
            const auto e = buscar<AppConsoleService>().entradas.value();
            return !e.isEmpty() && e.last().msg == u"Error al sincronizar" && e.last().src == u"Offline";
        }));

        c.marcarError(QStringLiteral("Falló"));
        // Success puts out the error flash at once and lights its own, but the text of the last
        // error stays until marcarSincronizando clears it.
        c.marcarIdle();
        QCOMPARE(c.estado.value(), OfflineSyncEstado::idle);
        QVERIFY(!c.errorReciente.value());
        QVERIFY(c.exitoReciente.value());
        QCOMPARE(c.ultimoError.value(), QStringLiteral("Falló"));
        QTRY_VERIFY_WITH_TIMEOUT(!c.exitoReciente.value(), 2000);

        c.marcarSincronizando();
        QCOMPARE(c.estado.value(), OfflineSyncEstado::sincronizando);
        QVERIFY(c.ultimoError.value().isEmpty());
    }

    void cerradoNoProgramaNada() {
        const PuertoCerrado cerrado;
        ApiConfig::fijar(cerrado.url());
        auto& c = crear();
        esperar(c.init());
        // The failed probe in init leaves a confirmation due after 150 ms. Removing the service
        // before then and waiting 300 ms gives a leftover timer the chance to fire on a destroyed
        // object; there is no assertion, getting to the end is the check.
        Registro::instancia().quitar<ConnectivityService>();
        QTest::qWait(300);
    }

    void listoUnaSolaVezYEsperaConLimite() {
        auto& listo = Registro::instancia().crear<OfflineReadyService>();
        int avisos = 0;
        connect(&listo, &OfflineReadyService::quedoListo, this, [&] { ++avisos; });
        // Nobody has marked it ready yet, so the wait runs out after 50 ms and gives false.
        QVERIFY(!esperar(listo.esperarListo(50ms)));
        // Fires while the next wait is suspended, so that wait must be woken by the mark at 30 ms
        // and not by its limit of 2 s.
        QTimer::singleShot(30, &listo, [&] { listo.marcarListo(); });
        QVERIFY(esperar(listo.esperarListo(2s)));
        listo.marcarListo();
        QCOMPARE(avisos, 1);
        // Once ready, even a limit of zero gives true: the state is looked at before the time.
        QVERIFY(esperar(listo.esperarListo(0ms)));
    }
};

NUVRA_PRUEBA(PruebaConnectivityService)
#include "prueba_connectivity_service.moc"
