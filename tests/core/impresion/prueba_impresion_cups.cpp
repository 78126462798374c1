/*
 * Sends raw print jobs through the program's own queue to a private cupsd and checks that a
 * loopback printer gets the same bytes. The server, the printer and the CUPS queue "Mostrador" are
 * set up once, in that order, and CUPS_SERVER then points the CUPS library at them. The tests
 * share the printer object, so they measure its counters and received bytes as differences from a
 * value taken earlier. Jobs run asynchronously: a test first waits for the job to leave the queued
 * and printing states, and then looks at what reached the printer.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/impresora_loopback.h"
#include "apoyo/prueba.h"
#include "core/impresion/canales_ticket.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/impresion_ticket_service.h"
#include "core/impresion/tspl_etiqueta.h"
#include "core/settings/app_settings_service.h"
#include "marco/plataforma/impresora_raw.h"
#include "marco/registro.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

using namespace nuvra;
using pruebas::hastaQue;
using pruebas::ImpresoraLoopback;

namespace {

// With an explicit list of folders, findExecutable searches those and not PATH. The sbin folders
// matter because cupsd usually lives there and an ordinary user's PATH may leave them out. The
// result is empty when nothing is found, and the callers turn that into a failure text.
QString programaCups(const QString& nombre) {
    return QStandardPaths::findExecutable(nombre, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                   QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

// Listening on port 0 makes the system choose a free port. The socket closes when s goes out of
// scope, which leaves the number free for cupsd to bind.
quint16 puertoLibre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Un cupsd propio, en primer plano, con su configuración, su cola de trabajos y su registro
// en una carpeta temporal, escuchando solo en 127.0.0.1: nada del servicio del equipo, y se
// detiene al destruirse.
class CupsPropio {
public:
    // The body runs before the members are destroyed, so cupsd has stopped while its folder still
    // exists. It gets 10 seconds to end in an orderly way before it is killed. If it never started
    // or has already ended, there is nothing to stop.
    ~CupsPropio() {
        if (proceso_.state() == QProcess::NotRunning) return;
        proceso_.terminate();
        if (!proceso_.waitForFinished(10000)) {
            proceso_.kill();
            proceso_.waitForFinished(5000);
        }
    }

    // Vacío si arrancó; si no, por qué.
    QString arrancar() {
        if (!carpeta_.isValid()) return QStringLiteral("no se pudo crear la carpeta temporal");
        const QString cupsd = programaCups(QStringLiteral("cupsd"));
        if (cupsd.isEmpty())
            return QStringLiteral("no está cupsd (paquete cups de scripts/instalar-dependencias.sh)");
        // Como root, cupsd corre los backends con el usuario lp: debe poder entrar a la carpeta.
        if (geteuid() == 0)
            QFile::setPermissions(carpeta_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                       QFile::ExeOther);
        // The folders named in cups-files.conf must exist before cupsd starts. mkpath also creates
        // missing parents and accepts a folder that is already there.
        for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "ppd", "ssl"})
            QDir(carpeta_.path()).mkpath(QString::fromLatin1(sub));
        // Chosen once and kept, because the same number goes into the Listen line, the connection
        // probe below and servidor().
        puerto_ = puertoLibre();
        const QString raiz = carpeta_.path();
        // Both the location and the default policy allow everything without authentication. That
        // lets lpadmin and cupsdisable create and pause queues without a password prompt, which
        // would stall an unattended test.
        escribir(QStringLiteral("cupsd.conf"),
                 QStringLiteral("Listen 127.0.0.1:%1\n"
                                "LogLevel info\n"
                                "Browsing No\n"
                                "WebInterface No\n"
                                "DefaultAuthType None\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n"
                                "</Location>\n"
                                "<Policy default>\n  <Limit All>\n"
                                "    Order allow,deny\n    Allow all\n"
                                "  </Limit>\n</Policy>\n")
                     .arg(puerto_));
        // One arg() call replaces all the %1 marks, so each path here ends up under the temporary
        // folder. A path left out would fall back to the default built into cupsd.
        escribir(QStringLiteral("cups-files.conf"), QStringLiteral("ServerRoot %1\n"
                                                                   "RequestRoot %1/spool\n"
                                                                   "TempDir %1/spool/tmp\n"
                                                                   "CacheDir %1/cache\n"
                                                                   "StateDir %1/state\n"
                                                                   "Printcap %1/printcap\n"
                                                                   "ErrorLog %1/log/error_log\n"
                                                                   "AccessLog %1/log/access_log\n"
                                                                   "PageLog %1/log/page_log\n"
                                                                   "FileDevice No\n")
                                                        .arg(raiz));
        // Standard error is merged in so that the readAll() in the failure text below also carries
        // what cupsd printed there.
        proceso_.setProcessChannelMode(QProcess::MergedChannels);
        // The -f option keeps cupsd in the foreground as a direct child. If it went to the
        // background, proceso_ would see an exit, and terminate() would not reach the real server.
        proceso_.start(cupsd,
                       {QStringLiteral("-f"), QStringLiteral("-c"), raiz + QStringLiteral("/cupsd.conf"),
                        QStringLiteral("-s"), raiz + QStringLiteral("/cups-files.conf")});
        // This proves just that the program was launched. Whether it accepts connections is found
        // out by the probe that follows.
        if (!proceso_.waitForStarted(5000))
            return QStringLiteral("cupsd no arrancó: ") + proceso_.errorString();
        // The condition is also true when the process has ended, so a cupsd that rejects its
        // configuration ends the wait at once instead of using up the 15 seconds.
        const bool escucha = hastaQue(
            [&] {
                if (proceso_.state() == QProcess::NotRunning) return true;
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, puerto_);
                return s.waitForConnected(200);
            },
            15000);
        // The state is checked again because the wait succeeds in two ways. If cupsd exits with
        // code 1, escucha is true but the process is not running, and the text says "salió con 1".
        // If it runs but never answers, escucha is false and the text says "sin respuesta".
        if (proceso_.state() == QProcess::NotRunning || !escucha)
            return QStringLiteral("cupsd no quedó escuchando en 127.0.0.1:%1 (%2)\n%3\n%4")
                .arg(puerto_)
                .arg(proceso_.state() == QProcess::NotRunning
                         ? QStringLiteral("salió con %1").arg(proceso_.exitCode())
                         : QStringLiteral("sin respuesta"),
                     QString::fromLocal8Bit(proceso_.readAll()), registro());
        return {};
    }

    QString servidor() const { return QStringLiteral("127.0.0.1:%1").arg(puerto_); }
    // Returns at most the last 4000 bytes of the error log, enough to explain a failed check, or
    // an empty string if the log cannot be opened.
    QString registro() const {
        QFile f(carpeta_.filePath(QStringLiteral("log/error_log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(4000)) : QString();
    }

    // Una orden de cups-client contra este servidor; vacío si salió bien, si no su salida.
    QString orden(const QString& programa, const QStringList& argumentos) const {
        const QString ruta = programaCups(programa);
        if (ruta.isEmpty()) return QStringLiteral("no está %1 (paquete cups-client)").arg(programa);
        QProcess p;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        // Set in the child's environment alone, so these commands reach the private server even
        // before initTestCase() changes the variable for the whole process.
        entorno.insert(QStringLiteral("CUPS_SERVER"), servidor());
        p.setProcessEnvironment(entorno);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(ruta, argumentos);
        // waitForFinished is also false when the program could not start, so that case gives the
        // same text. A command still running after 20 seconds is killed when p is destroyed.
        if (!p.waitForFinished(20000)) return programa + QStringLiteral(" no terminó");
        // The exit code means nothing after a crash, so the exit status has to be normal as well.
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
        return programa + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
    }

private:
    void escribir(const QString& nombre, const QString& texto) {
        QFile f(carpeta_.filePath(nombre));
        if (f.open(QIODevice::WriteOnly)) f.write(texto.toUtf8());
    }

    // Como root, cupsd corre los backends con el usuario lp, que debe poder entrar a la
    // carpeta y a todas las de arriba: la temporal de la prueba está dentro de la compilación
    // (bajo /root, cerrada a los demás), así que la de cupsd va en la del sistema, y se borra
    // igual al terminar.
    QTemporaryDir carpeta_{geteuid() == 0 ? QStringLiteral("/tmp/nuvra-cups-XXXXXX")
                                          : QDir::tempPath() + QStringLiteral("/nuvra-cups-XXXXXX")};
    // Declared after carpeta_ and therefore destroyed before it: the folder is removed last.
    QProcess proceso_;
    // Stays 0 until arrancar() picks a port, so servidor() is usable only after that.
    quint16 puerto_ = 0;
};

// Joins the blocks in order, which gives the stream the printer should receive. Where one block
// ends and the next begins does not affect the comparison.
QByteArray bytesDeBloquesCups(const BloquesImpresion& bloques) {
    QByteArray b;
    for (const auto& x : bloques)
        b += x;
    return b;
}

} // namespace

// La impresión cruda de verdad: el camino de CUPS del programa contra un cupsd propio cuya
// cola "raw" manda a la impresora de bucle local. Sin cupsd la prueba falla, no se salta.
class PruebaImpresionCups : public QObject {
    Q_OBJECT

    std::unique_ptr<CupsPropio> cups_;
    // Lives through all the tests, so its counters and received bytes keep growing from one to the
    // next.
    std::unique_ptr<ImpresoraLoopback> impresora_;
    // Not owned here: init() takes the address of the service it creates in Registro.
    AppSettingsService* ajustes_ = nullptr;
    // CUPS_SERVER as it was before the tests; empty also stands for not set.
    QByteArray servidorPrevio_;

    // True for success and for failure alike, so a wait on it ends in both cases and the test then
    // checks which state was reached.
    static bool terminado(const TrabajoImpresionPtr& t) {
        return t->estado.value() != EstadoTrabajoImpresion::enCola &&
               t->estado.value() != EstadoTrabajoImpresion::imprimiendo;
    }

    // Un trabajo por la cola del programa, en crudo a la cola de CUPS indicada.
    TrabajoImpresionPtr encolarCrudo(const BloquesImpresion& bloques, const QString& cola) {
        // The channel receives a queue name and no server. Which server it talks to depends on the
        // CUPS_SERVER value set in initTestCase().
        return ColaImpresionService::compartida().encolar(bloques, std::make_unique<CanalWindowsRaw>(cola),
                                                          QStringLiteral("Directo a ") + cola,
                                                          QStringLiteral("Prueba"));
    }

private Q_SLOTS:
    void initTestCase() {
        cups_ = std::make_unique<CupsPropio>();
        const QString fallo = cups_->arrancar();
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        impresora_ = std::make_unique<ImpresoraLoopback>();
        // Here cola holds the error text of lpadmin, not a queue name. The printer must exist
        // first because its port goes into the socket address. Placed after -p, the -E option
        // enables the queue and makes it accept jobs.
        const QString cola = cups_->orden(
            QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), QStringLiteral("Mostrador"), QStringLiteral("-v"),
             QStringLiteral("socket://127.0.0.1:%1").arg(impresora_->puerto()), QStringLiteral("-E")});
        QVERIFY2(cola.isEmpty(), qPrintable(cola + cups_->registro()));
        // La biblioteca toma el servidor del entorno en cada hilo que la usa.
        servidorPrevio_ = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", cups_->servidor().toLatin1());
    }
    void cleanupTestCase() {
        // An empty saved value removes the variable instead of leaving it defined as empty.
        if (servidorPrevio_.isEmpty())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", servidorPrevio_);
        // cupsd is stopped before the printer goes away, so its backend does not lose the other
        // end while still running.
        cups_.reset();
        impresora_.reset();
    }
    void init() {
        pruebas::reiniciarEntorno();
        pruebas::instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
        ImpresoraRaw::reemplazar(nullptr);
        ajustes_ = &Registro::instancia().crear<AppSettingsService>();
    }
    void cleanup() { Registro::instancia().limpiar(); }

    // El ticket de 80 mm por el servicio de tickets y una etiqueta TSPL por la cola: la
    // impresora recibe exactamente los bytes de cada trabajo.
    void ticketYEtiquetaLleganEnteros() {
        // The name has to match the queue created in initTestCase(), since the ticket service
        // finds its printer through these settings.
        ajustes_->impresoraTipo = QStringLiteral("SISTEMA");
        ajustes_->impresoraSistemaTicketNombre = QStringLiteral("Mostrador");
        ajustes_->impresoraWindowsDirecto = true;
        ajustes_->impresoraAnchoMm = 80;
        // Starting points for the comparisons. If 2 connections were already closed and 300 bytes
        // received, the test waits for 3 closed and compares from byte 300 on.
        const int antes = impresora_->cerradas();
        const QByteArray recibidoAntes = impresora_->recibido();
        const QByteArray pdf = pruebas::esperar(pdfTiraModelo(80, QStringLiteral("1. Prueba de CUPS")));
        pruebas::esperar(ImpresionTicketService().imprimirPdfTicket(pdf, QStringLiteral("T80")));
        auto& cola = ColaImpresionService::compartida();
        QCOMPARE(cola.trabajos.value().size(), 1);
        const TrabajoImpresionPtr ticket = cola.trabajos.value().first();
        QVERIFY(hastaQue([&] { return terminado(ticket); }, 20000));
        QCOMPARE(ticket->estado.value(), EstadoTrabajoImpresion::terminado);
        // CUPS delivers through a backend of its own, so the end of the job in the program does
        // not prove arrival. A closed connection marks the end of the stream, and only then are
        // the bytes compared.
        QVERIFY2(hastaQue([&] { return impresora_->cerradas() == antes + 1; }, 20000),
                 qPrintable(cups_->registro()));
        const QByteArray bytesTicket = bytesDeBloquesCups(ticket->bloques);
        // The input was a PDF, but the job must start with ESC @, which shows it was turned into
        // printer commands.
        QVERIFY(bytesTicket.startsWith("\x1b\x40"));
        QCOMPARE(impresora_->recibido().mid(recibidoAntes.size()), bytesTicket);

        ConfigImpresoraEtiquetas config;
        DatosEtiquetaArticulo datos{QStringLiteral("Tornillo 1/4"), QStringLiteral("TOR-14"),
                                    QStringLiteral("7501234567890"), 12.5};
        const BloquesImpresion etiqueta = TsplEtiqueta::bloquesLote({datos}, config);
        // A new starting point, because the received bytes now include the ticket.
        const QByteArray recibidoTrasTicket = impresora_->recibido();
        const TrabajoImpresionPtr trabajo = encolarCrudo(etiqueta, QStringLiteral("Mostrador"));
        QVERIFY(hastaQue([&] { return terminado(trabajo); }, 20000));
        QCOMPARE(trabajo->estado.value(), EstadoTrabajoImpresion::terminado);
        // Plus 2 because the ticket closed the first connection since antes and the label closes
        // the second.
        QVERIFY2(hastaQue([&] { return impresora_->cerradas() == antes + 2; }, 20000),
                 qPrintable(cups_->registro()));
        QCOMPARE(impresora_->recibido().mid(recibidoTrasTicket.size()), bytesDeBloquesCups(etiqueta));
    }

    // Una cola en pausa retendría el trabajo sin imprimirlo y una que no existe no lo recibe:
    // en ambos casos el trabajo queda en error con un texto claro y nada llega a la impresora.
    void colaEnPausaOInexistente_data() {
        // The first column is the queue to print to, the second a fragment that the error text
        // must contain.
        QTest::addColumn<QString>("cola");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("en pausa") << "Pausada" << QStringLiteral(u"está en pausa");
        QTest::newRow("inexistente") << "NoExiste" << QStringLiteral(u"no existe en el sistema de impresión");
    }
    void colaEnPausaOInexistente() {
        QFETCH(QString, cola);
        QFETCH(QString, mensaje);
        // Only the paused row needs a queue. It is created enabled and then stopped with
        // cupsdisable, while "NoExiste" is deliberately never created.
        if (cola == u"Pausada") {
            const QString alta = cups_->orden(
                QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), cola, QStringLiteral("-v"),
                 QStringLiteral("socket://127.0.0.1:%1").arg(impresora_->puerto()), QStringLiteral("-E")});
            QVERIFY2(alta.isEmpty(), qPrintable(alta));
            const QString pausa = cups_->orden(QStringLiteral("cupsdisable"), {cola});
            QVERIFY2(pausa.isEmpty(), qPrintable(pausa));
        }
        const int conexiones = impresora_->conexiones();
        QString falloAvisado;
        ColaImpresionService::compartida().alFallar = [&](TrabajoImpresion& t) {
            falloAvisado = t.mensajeError;
        };
        // The length counts ESC, @, the four letters of "hola" and the line break: 1 + 1 + 4 + 1 =
        // 7. The \x40 escape ends at the h because that is not a hexadecimal digit; a letter from
        // a to f would have become part of it.
        const TrabajoImpresionPtr trabajo = encolarCrudo({QByteArray("\x1b\x40hola\n", 7)}, cola);
        QVERIFY(hastaQue([&] { return terminado(trabajo); }, 20000));
        QCOMPARE(trabajo->estado.value(), EstadoTrabajoImpresion::error);
        // The error has two parts, each checked on its own: which printer could not be opened,
        // then the reason given by the row.
        QVERIFY2(
            trabajo->mensajeError.contains(QStringLiteral(u"No se pudo abrir la impresora \"%1\"").arg(cola)),
            qPrintable(trabajo->mensajeError));
        QVERIFY2(trabajo->mensajeError.contains(mensaje), qPrintable(trabajo->mensajeError));
        // Compared without another wait, so alFallar must have run by the time the job is seen as
        // finished.
        QCOMPARE(falloAvisado, trabajo->mensajeError);
        // Gives a stray connection time to show up; comparing the counter at once could pass too
        // early.
        QTest::qWait(300);
        QCOMPARE(impresora_->conexiones(), conexiones);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp.
NUVRA_PRUEBA(PruebaImpresionCups)
#include "prueba_impresion_cups.moc"
