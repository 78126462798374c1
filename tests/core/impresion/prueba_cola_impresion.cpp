/*
 * Exercises the print queue from encolar to the final state of each job, over a loopback network
 * printer, a fake system printer and a channel that notes its calls. A job owns its channel and
 * sends its blocks one at a time, and the queue runs a single job before going on to the next,
 * even after a failure or a cancellation. The work advances in the event loop, so the tests wait
 * with hastaQue and then look at the state, the bytes received and the order of the calls. The
 * network limit and the raw printer are global and are restored around each test.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/impresora_loopback.h"
#include "apoyo/impresoras_falsas.h"
#include "apoyo/prueba.h"
#include "core/impresion/bluetooth_ticket_service.h"
#include "core/impresion/canales_ticket.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/impresora_raw_windows_io.h"
#include "core/impresion/impresora_red_io.h"
#include "core/settings/app_settings_service.h"
#include "marco/registro.h"

#include <QTest>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

using namespace nuvra;
using pruebas::hastaQue;
using pruebas::ImpresoraLoopback;

namespace {

// Como un canal de verdad, cada paso cede el ciclo de eventos antes de seguir.
QCoro::Task<> cederCiclo() {
    // The timer lives in the coroutine's frame, so it survives the suspension. It is started
    // before the await so that there is a timeout to wait for; with 0 ms it fires on the next turn
    // of the loop.
    QTimer t;
    t.setSingleShot(true);
    t.start(0);
    co_await t;
}

// Un canal que anota cada llamada; puede fallar al abrir o en el envío n (desde 1).
struct RegistroCanal {
    // llamadas notes attempts, including those that fail; enviados keeps just the blocks that got
    // through. The record is shared because the channel is handed over to the queue, and the test
    // still has to read it afterwards.
    QStringList llamadas;
    QList<QByteArray> enviados;
};

class CanalAnotado : public CanalImpresion {
public:
    // With fallaEnvio at 0 no send fails, because envios_ is raised before it is compared and so
    // starts at 1.
    explicit CanalAnotado(std::shared_ptr<RegistroCanal> r, bool fallaAbrir = false, int fallaEnvio = 0)
        : r_(std::move(r))
        , fallaAbrir_(fallaAbrir)
        , fallaEnvio_(fallaEnvio) {}
    QCoro::Task<> abrir() override {
        // Noted before the possible failure, so that an opening that throws still appears in the
        // record.
        r_->llamadas << QStringLiteral("abrir");
        co_await cederCiclo();
        if (fallaAbrir_) throw std::runtime_error("Connection refused");
        co_return;
    }
    QCoro::Task<> enviar(QByteArray bytes) override {
        r_->llamadas << QStringLiteral("enviar");
        co_await cederCiclo();
        // With fallaEnvio = 2 the first block is stored and the second throws: two "enviar" in
        // llamadas, one block in enviados.
        if (++envios_ == fallaEnvio_) throw std::runtime_error("se cayó");
        r_->enviados << bytes;
        co_return;
    }
    QCoro::Task<> cerrar() override {
        r_->llamadas << QStringLiteral("cerrar");
        co_return;
    }

private:
    std::shared_ptr<RegistroCanal> r_;
    bool fallaAbrir_;
    int fallaEnvio_;
    int envios_ = 0;
};

// Block i is filled with its own letter, so a lost, repeated or swapped block changes the joined
// bytes. For example, bloquesNumerados(3) gives eight a, eight b and eight c.
BloquesImpresion bloquesNumerados(int n, int tam = 8) {
    BloquesImpresion b;
    for (int i = 0; i < n; ++i)
        b << QByteArray(tam, char('a' + i));
    return b;
}

// True for a job that finished, failed or was cancelled alike, so the tests check estado
// separately after waiting.
bool terminoTrabajo(const TrabajoImpresionPtr& t) {
    return !t->activo();
}

} // namespace

class PruebaColaImpresion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        ConexionImpresoraRed::limiteSinAvance = std::chrono::seconds(20);
    }
    // QtTest runs this even when a check has cut the test short, so neither the fake printer nor a
    // shortened limit reaches the next test.
    void cleanup() {
        ImpresoraRaw::reemplazar(nullptr);
        ConexionImpresoraRed::limiteSinAvance = std::chrono::seconds(20);
    }

    void llegaByteAByte() {
        ImpresoraLoopback impresora;
        ColaImpresionService cola;
        const BloquesImpresion bloques = bloquesNumerados(5, 3000);
        auto t = cola.encolar(bloques,
                              std::make_unique<CanalRed>(QStringLiteral(" 127.0.0.1 "), impresora.puerto()),
                              QStringLiteral("Red"), QStringLiteral("Ticket V-1"));
        QVERIFY(hastaQue([&] { return terminoTrabajo(t); }));
        QCOMPARE(t->estado.value(), EstadoTrabajoImpresion::terminado);
        QCOMPARE(t->enviados.value(), 5);
        QCOMPARE(t->progreso(), 1.0);
        // The job can end before the other side has seen the close. recibido is read after that,
        // when no more bytes can arrive.
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        QCOMPARE(impresora.recibido(), bloques.join());
        QVERIFY(!cola.procesando());
    }

    void cancelarTrasTresDeDiez() {
        ImpresoraLoopback impresora;
        ColaImpresionService cola;
        const BloquesImpresion bloques = bloquesNumerados(10);
        auto t =
            cola.encolar(bloques, std::make_unique<CanalRed>(QStringLiteral("127.0.0.1"), impresora.puerto()),
                         QStringLiteral("Red"), QStringLiteral("Ticket"));
        // The handle has to stay in scope: when it is destroyed, the notice is disconnected and
        // nobody would cancel.
        auto vigia = t->enviados.onValueChanged([&cola, t] {
            // The cancellation comes from inside the change of the counter, right after the third
            // block, so the fourth must not go out.
            if (t->enviados.value() == 3) cola.cancelar(t);
        });
        QVERIFY(hastaQue([&] { return terminoTrabajo(t); }));
        QCOMPARE(t->estado.value(), EstadoTrabajoImpresion::cancelado);
        QCOMPARE(t->enviados.value(), 3);
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        // 3 × 8 = 24 bytes of blocks, and behind them the closing sequence, which is sent although
        // the job was cancelled.
        QCOMPARE(impresora.recibido(), bloques.mid(0, 3).join() + cierreCancelacionEscPos());
    }

    void puertoRechazado() {
        ImpresoraLoopback impresora;
        ColaImpresionService cola;
        int fallos = 0;
        // Set before the first encolar, because the failure may be reported during that very call.
        cola.alFallar = [&fallos](TrabajoImpresion&) { ++fallos; };
        auto malo = cola.encolar(
            bloquesNumerados(2),
            std::make_unique<CanalRed>(QStringLiteral("127.0.0.1"), ImpresoraLoopback::puertoRechazado()),
            QStringLiteral("Red"), QStringLiteral("Ticket 1"));
        auto bueno = cola.encolar(bloquesNumerados(2),
                                  std::make_unique<CanalRed>(QStringLiteral("127.0.0.1"), impresora.puerto()),
                                  QStringLiteral("Red"), QStringLiteral("Ticket 2"));
        // El rechazo puede llegar ya dentro de encolar (en wine, conectar a un puerto cerrado
        // falla enseguida): el segundo sigue pendiente, y cómo termina cada uno se mira al final.
        QVERIFY(!terminoTrabajo(bueno));
        // Waiting for the second job is enough: it does not start until the first one has ended.
        QVERIFY(hastaQue([&] { return terminoTrabajo(bueno); }));
        QCOMPARE(malo->estado.value(), EstadoTrabajoImpresion::error);
        QVERIFY(!malo->mensajeError.isEmpty());
        QCOMPARE(fallos, 1);
        QCOMPARE(bueno->estado.value(), EstadoTrabajoImpresion::terminado);
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        QCOMPARE(impresora.recibido(), bloquesNumerados(2).join());
    }

    // La impresora conecta y no lee: el envío se queda sin avanzar, falla por tiempo y la
    // cola sigue con el siguiente.
    void impresoraQueNoLee() {
        // Shortened before any job is queued, so that the stuck send fails in 300 ms and not in 20
        // seconds.
        ConexionImpresoraRed::limiteSinAvance = std::chrono::milliseconds(300);
        ImpresoraLoopback atascada(ImpresoraLoopback::Modo::aceptarSinLeer);
        ImpresoraLoopback buena;
        ColaImpresionService cola;
        int fallos = 0;
        cola.alFallar = [&fallos](TrabajoImpresion&) { ++fallos; };
        // 32 MiB is far more than the socket buffers hold. A small block would fit in them and
        // count as sent although nobody reads it.
        auto t = cola.encolar({QByteArray(32 * 1024 * 1024, 'x')},
                              std::make_unique<CanalRed>(QStringLiteral("127.0.0.1"), atascada.puerto()),
                              QStringLiteral("Red"), QStringLiteral("Ticket largo"));
        auto siguiente = cola.encolar(bloquesNumerados(1),
                                      std::make_unique<CanalRed>(QStringLiteral("127.0.0.1"), buena.puerto()),
                                      QStringLiteral("Red"), QStringLiteral("Ticket corto"));
        QVERIFY(hastaQue([&] { return terminoTrabajo(siguiente); }, 15000));
        QCOMPARE(t->estado.value(), EstadoTrabajoImpresion::error);
        QVERIFY2(t->mensajeError.contains(QStringLiteral(u"no aceptó datos")), qPrintable(t->mensajeError));
        QCOMPARE(fallos, 1);
        QCOMPARE(siguiente->estado.value(), EstadoTrabajoImpresion::terminado);
    }

    void impresoraQueCierra() {
        ImpresoraLoopback impresora(ImpresoraLoopback::Modo::cerrar);
        ColaImpresionService cola;
        // Large blocks again, so that there is still data to send when the other end closes; short
        // ones could pass as sent before the close is noticed.
        auto t = cola.encolar({QByteArray(8 * 1024 * 1024, 'x'), QByteArray(8 * 1024 * 1024, 'y')},
                              std::make_unique<CanalRed>(QStringLiteral("127.0.0.1"), impresora.puerto()),
                              QStringLiteral("Red"), QStringLiteral("Ticket"));
        QVERIFY(hastaQue([&] { return terminoTrabajo(t); }, 15000));
        QCOMPARE(t->estado.value(), EstadoTrabajoImpresion::error);
    }

    void pruebaDeConexion() {
        ImpresoraLoopback impresora;
        // Without bytes the call just connects and closes, which makes it a connection test: the
        // printer sees one connection and receives nothing.
        pruebas::esperar(enviarBytesImpresoraRed(QStringLiteral(" 127.0.0.1"), impresora.puerto()));
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        QVERIFY(impresora.recibido().isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 pruebas::esperar(enviarBytesImpresoraRed(
                                     QStringLiteral("127.0.0.1"), ImpresoraLoopback::puertoRechazado())));
    }

    void canalRedSinAbrir() {
        CanalRed canal(QStringLiteral("127.0.0.1"), 9);
        // Closing what was never opened has to end quietly; an exception would come out through
        // esperar and fail the test.
        pruebas::esperar(canal.cerrar());
    }

    void trabajoSinBloques() {
        ColaImpresionService cola;
        auto r = std::make_shared<RegistroCanal>();
        auto t =
            cola.encolar({}, std::make_unique<CanalAnotado>(r), QStringLiteral("x"), QStringLiteral("Vacío"));
        // With no blocks the progress is 1.0 from the start, before the job has run, and not a
        // division of 0 by 0.
        QCOMPARE(t->progreso(), 1.0);
        QVERIFY(hastaQue([&] { return terminoTrabajo(t); }));
        QCOMPARE(t->estado.value(), EstadoTrabajoImpresion::terminado);
        // The channel is opened and closed even when there is nothing to send.
        QCOMPARE(r->llamadas, (QStringList{"abrir", "cerrar"}));
        QCOMPARE(t->progreso(), 1.0);
    }

    void cancelarEnColaYSinCola() {
        ColaImpresionService cola;
        auto r1 = std::make_shared<RegistroCanal>();
        auto r2 = std::make_shared<RegistroCanal>();
        auto r3 = std::make_shared<RegistroCanal>();
        // El primero corre enseguida; el segundo espera y se cancela sin abrir su canal.
        auto primero =
            cola.encolar(bloquesNumerados(10), std::make_unique<CanalAnotado>(r1), "x", "1", QByteArray());
        auto segundo = cola.encolar(bloquesNumerados(1), std::make_unique<CanalAnotado>(r2), "x", "2");
        auto tercero = cola.encolar(bloquesNumerados(1), std::make_unique<CanalAnotado>(r3), "x", "3");
        // The queue takes the first job inside encolar, without waiting for the event loop.
        QCOMPARE(cola.actual(), primero);
        cola.cancelar(segundo);
        // A waiting job is cancelled on the spot, whereas the running one ends later, when the
        // loop lets its channel go on.
        QCOMPARE(segundo->estado.value(), EstadoTrabajoImpresion::cancelado);
        cola.cancelar(primero);
        QVERIFY(hastaQue([&] { return terminoTrabajo(tercero); }));
        QVERIFY(r2->llamadas.isEmpty());
        // Con un cierre vacío (etiquetas) no se manda cola de cancelación.
        QCOMPARE(primero->estado.value(), EstadoTrabajoImpresion::cancelado);
        // How many blocks went out before the cancellation is left open; the counter must agree
        // with the channel, and there must be fewer than 10.
        QCOMPARE(r1->enviados.size(), primero->enviados.value());
        QVERIFY(primero->enviados.value() < 10);
        QCOMPARE(tercero->estado.value(), EstadoTrabajoImpresion::terminado);
        QCOMPARE(cola.actual(), nullptr);
        QCOMPARE(cola.pendientes(), 0);
        // Cancelling a job that has already ended changes nothing: it stays terminado.
        cola.cancelar(tercero);
        QCOMPARE(tercero->estado.value(), EstadoTrabajoImpresion::terminado);
    }

    void falloAlEnviarCierraElCanal() {
        ColaImpresionService cola;
        auto r = std::make_shared<RegistroCanal>();
        QStringList avisos;
        // The message is read inside the notice, so mensajeError has to be filled in before
        // alFallar is called.
        cola.alFallar = [&avisos](TrabajoImpresion& t) { avisos << t.mensajeError; };
        auto t = cola.encolar(bloquesNumerados(3), std::make_unique<CanalAnotado>(r, false, 2), "x", "T");
        QVERIFY(hastaQue([&] { return terminoTrabajo(t); }));
        QCOMPARE(t->estado.value(), EstadoTrabajoImpresion::error);
        QCOMPARE(t->mensajeError, QStringLiteral(u"se cayó"));
        // The third block is not tried after the failure of the second, but the channel is still
        // closed because it had been opened.
        QCOMPARE(r->llamadas, (QStringList{"abrir", "enviar", "enviar", "cerrar"}));
        QCOMPARE(avisos, QStringList{QStringLiteral(u"se cayó")});
        // The counter stays at 1, as the block that failed does not count.
        QCOMPARE(t->enviados.value(), 1);
    }

    void falloAlAbrirNoCierra() {
        ColaImpresionService cola;
        auto r = std::make_shared<RegistroCanal>();
        auto t = cola.encolar(bloquesNumerados(3), std::make_unique<CanalAnotado>(r, true), "x", "T");
        QVERIFY(hastaQue([&] { return terminoTrabajo(t); }));
        QCOMPARE(t->estado.value(), EstadoTrabajoImpresion::error);
        QCOMPARE(t->mensajeError, QStringLiteral("Connection refused"));
        // An opening that fails is not followed by cerrar: there is nothing to release, and no
        // block is tried.
        QCOMPARE(r->llamadas, QStringList{"abrir"});
    }

    // Quince terminados se quedan; el que termina después desplaza al más viejo cuando se
    // encola otro.
    void historial() {
        ColaImpresionService cola;
        auto r = std::make_shared<RegistroCanal>();
        QList<TrabajoImpresionPtr> hechos;
        for (int i = 0; i < 15; ++i) {
            hechos << cola.encolar({}, std::make_unique<CanalAnotado>(r), "x", QString::number(i));
            // Each job has to end before the next one is queued, because the trimming concerns
            // finished jobs.
            QVERIFY(hastaQue([&] { return terminoTrabajo(hechos.back()); }));
        }
        // At this moment there are exactly 15 finished jobs, so none is dropped: 15 + 1 = 16.
        auto dieciseis = cola.encolar({}, std::make_unique<CanalAnotado>(r), "x", "15");
        QCOMPARE(cola.trabajos.value().size(), 16);
        QVERIFY(hastaQue([&] { return terminoTrabajo(dieciseis); }));
        auto otro = cola.encolar({}, std::make_unique<CanalAnotado>(r), "x", "16");
        // Now 16 have finished. The oldest, number 0, leaves, and the 15 that remain plus the new
        // one make 16 again.
        QCOMPARE(cola.trabajos.value().size(), 16);
        QVERIFY(!cola.trabajos.value().contains(hechos.front()));
        QVERIFY(hastaQue([&] { return terminoTrabajo(otro); }));
        // With no job active the list is left empty.
        cola.limpiarTerminados();
        QVERIFY(cola.trabajos.value().isEmpty());
    }

    void canalCrudoDelSistema() {
        auto falsa = std::make_shared<pruebas::ImpresoraRawFalsa>();
        ImpresoraRaw::reemplazar(falsa);
        ColaImpresionService cola;
        // Sin bloques no hay trabajo del sistema.
        auto vacio = cola.encolar({}, std::make_unique<CanalWindowsRaw>(QStringLiteral("POS")), "x", "vacío");
        QVERIFY(hastaQue([&] { return terminoTrabajo(vacio); }));
        QVERIFY(falsa->trabajos.isEmpty());
        auto t = cola.encolar(bloquesNumerados(3),
                              std::make_unique<CanalWindowsRaw>(QStringLiteral(" POS-80 ")), "x", "ticket");
        QVERIFY(hastaQue([&] { return terminoTrabajo(t); }));
        // The three blocks reach the system as one job of 24 bytes, not as three, and the printer
        // name arrives without its blanks.
        QCOMPARE(falsa->trabajos.size(), 1);
        QCOMPARE(falsa->trabajos[0].datos, bloquesNumerados(3).join());
        QCOMPARE(falsa->trabajos[0].nombre, QStringLiteral("Nuvra ticket"));
        QCOMPARE(falsa->trabajos[0].impresora, QStringLiteral("POS-80"));

        // Cancelado a medias: un solo trabajo con lo enviado y el cierre de cancelación. Otro
        // trabajo va delante para que este espere en la cola mientras se pone el vigía.
        cola.encolar(bloquesNumerados(1), std::make_unique<CanalAnotado>(std::make_shared<RegistroCanal>()),
                     "x", "antes");
        auto cancelado = cola.encolar(
            bloquesNumerados(3), std::make_unique<CanalWindowsRaw>(QStringLiteral("POS")), "x", "ticket");
        auto vigia = cancelado->enviados.onValueChanged([&cola, cancelado] {
            if (cancelado->enviados.value() == 1) cola.cancelar(cancelado);
        });
        QVERIFY(hastaQue([&] { return terminoTrabajo(cancelado); }));
        QCOMPARE(cancelado->estado.value(), EstadoTrabajoImpresion::cancelado);
        // Still just one more than before, because the job placed in front uses the noting channel
        // and never touches the fake printer.
        QCOMPARE(falsa->trabajos.size(), 2);
        QCOMPARE(falsa->trabajos[1].datos, bloquesNumerados(1).join() + cierreCancelacionEscPos());

        // From here on the fake fails, and its text has to reach mensajeError unchanged.
        falsa->fallo = QStringLiteral("WritePrinter falló (error 5)");
        auto fallido = cola.encolar(bloquesNumerados(1),
                                    std::make_unique<CanalWindowsRaw>(QStringLiteral("POS")), "x", "ticket");
        QVERIFY(hastaQue([&] { return terminoTrabajo(fallido); }));
        QCOMPARE(fallido->mensajeError, QStringLiteral("WritePrinter falló (error 5)"));
    }

    // A printer name made of blanks counts as empty. Both bad calls are refused before anything is
    // handed to the printer, so the fake has no jobs at the end.
    void crudoSinImpresora() {
        auto falsa = std::make_shared<pruebas::ImpresoraRawFalsa>();
        ImpresoraRaw::reemplazar(falsa);
        try {
            pruebas::esperar(
                enviarRawImpresoraWindows(QByteArray("x"), QStringLiteral("Nuvra cajón"), "   "));
            QFAIL("debía fallar");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral(u"Impresora o datos vacíos"));
        }
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            pruebas::esperar(enviarRawImpresoraWindows(QByteArray(), QStringLiteral("Nuvra cajón"), "POS")));
        QVERIFY(falsa->trabajos.isEmpty());
    }

    // La cola cruda del sistema de verdad, con una impresora que no existe: la biblioteca se
    // carga al primer uso y el fallo llega con el primer mensaje.
    void colaCrudaInexistente() {
        // No fake is installed here: cleanup has put back the real one after the previous test, so
        // this call goes to the system itself.
        try {
            pruebas::esperar(enviarRawImpresoraWindows(QByteArray("\x1b\x40"), QStringLiteral("Nuvra ticket"),
                                                       QStringLiteral("nuvra-prueba-inexistente")));
            QFAIL("debía fallar");
        } catch (const std::runtime_error& e) {
            const QString texto = QString::fromUtf8(e.what());
            // Just the beginning is compared; what comes after the parenthesis is left open, and
            // qPrintable shows the whole text if the check fails.
            QVERIFY2(texto.startsWith(
                         QStringLiteral(u"No se pudo abrir la impresora \"nuvra-prueba-inexistente\" (")),
                     qPrintable(texto));
        }
    }

    void bluetoothEnEscritorio() {
        auto& ajustes = Registro::instancia().crear<AppSettingsService>();
        BluetoothTicketService bt(ajustes);
        QCOMPARE(bt.estadoConexion(), ConnectionStatus::disconnected);
        ColaImpresionService cola;
        // A separate channel to look at its pause, since the one given to encolar belongs to the
        // queue.
        CanalBluetooth canal(bt);
        QCOMPARE(canal.pausa(), std::chrono::milliseconds(60));
        auto t = cola.encolar(bloquesNumerados(1), std::make_unique<CanalBluetooth>(bt), "x", "T");
        // On the desktop the job has to end with an explanation for the user and not remain
        // waiting for a connection.
        QVERIFY(hastaQue([&] { return terminoTrabajo(t); }));
        QCOMPARE(
            t->mensajeError,
            QStringLiteral(u"La impresora Bluetooth solo está disponible en la app para Android o iOS."));
    }
};

NUVRA_PRUEBA(PruebaColaImpresion)
#include "prueba_cola_impresion.moc"
