/*
 * Runs ClienteHttp end to end against servers on the local machine and checks what reaches the
 * wire, what comes back and which error each failure becomes. A typical test sets up a server,
 * builds the client through opciones, lets esperar or fallo run the returned task to its end, and
 * then compares the result with what the server recorded. The helper servers cover cases the
 * scripted backend cannot produce: a handshake that does not finish, an upload nobody reads, a
 * peer without TLS, and a sender faster than the client. The interceptors from anotador write into
 * a list owned by the test, so that list has to outlive the requests. Tests that depend on time
 * choose delays and limits far enough apart to show which limit fired.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/memoria_prueba.h"
#include "apoyo/prueba.h"
#include "apoyo/puerto_cerrado.h"
#include "apoyo/servidor_tls.h"
#include "core/network/mensajes_error_http.h"
#include "marco/operacion_guardada_offline.h"
#include "marco/http/cliente_http.h"
#include "marco/http/peticiones_en_curso.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Both limits default to 3 s, long enough not to interfere with tests that are not about time.
// Tests about limits pass their own values, and the send and total limits stay at the defaults of
// OpcionesClienteHttp unless the test sets them on the returned object.
OpcionesClienteHttp opciones(const QString& base, std::chrono::milliseconds conexion = 3000ms,
                             std::chrono::milliseconds recepcion = 3000ms) {
    OpcionesClienteHttp o;
    o.urlBase = base;
    o.limiteConexion = conexion;
    o.limiteRecepcion = recepcion;
    return o;
}

// Turns the expected failure into a value the test can inspect. The task is taken by value because
// it is consumed by waiting for it. A normal ending gives nullopt and drops the response, so
// callers check the optional first; an exception that is not an ErrorHttp passes through and fails
// the test.
std::optional<ErrorHttp> fallo(QCoro::Task<RespuestaHttp> tarea) {
    try {
        esperar(std::move(tarea));
    } catch (const ErrorHttp& e) {
        return e;
    }
    return std::nullopt;
}


// Un servidor cuya cola de conexiones está llena: el saludo TCP de un cliente nuevo no
// se completa nunca, que es como se ve un servidor inalcanzable, sin salir de 127.0.0.1.
class ServidorSaturado {
public:
    bool preparar() {
        // The backlog has to be set before listen, which is when the system receives it. With a
        // queue this small a single unaccepted connection is enough to fill it.
        servidor_.setListenBacklogSize(0);
        if (!servidor_.listen(QHostAddress::LocalHost, 0)) return false;
        // Goes after listen because it acts on the socket that is already listening. If Qt
        // accepted connections, the queue would empty and later clients would connect normally.
        servidor_.pauseAccepting();
        // This connection takes the free place in the queue. The system completes its handshake
        // although nobody accepts it, so waitForConnected can succeed; only after that does the
        // next client find the queue full. The socket is a member so that it stays connected for
        // as long as the test uses the server.
        relleno_.connectToHost(QHostAddress::LocalHost, servidor_.serverPort());
        return relleno_.waitForConnected(2000);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(servidor_.serverPort()); }

private:
    QTcpServer servidor_;
    QTcpSocket relleno_;
};

// Deja las conexiones en la cola del sistema sin aceptarlas, así nadie lee: una subida
// grande se atasca en cuanto se llenan los búferes del sistema.
class ServidorSordo : public QTcpServer {
public:
    // The system completes the TCP handshake by itself, so the client does get connected and its
    // connection limit does not come into play. What stalls is the body, which is what a test of
    // the send limit needs.
    ServidorSordo() {
        listen(QHostAddress::LocalHost, 0);
        pauseAccepting();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
};

// Contesta texto plano a cualquier cosa: un cliente TLS no puede completar el saludo.
class ServidorSinTls : public QTcpServer {
public:
    ServidorSinTls() {
        listen(QHostAddress::LocalHost, 0);
        // The loop drains the whole pending queue, so several connections arriving together are
        // all attended. Each reply is sent when the first bytes arrive, that is, in the middle of
        // the client's TLS greeting, and the client finds plain HTTP where it expects a TLS
        // record.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
                });
            }
        });
    }
};

// Interceptor de prueba: anota cada paso y, en la fase elegida, toma la decisión dada.
struct Decidido {
    // The step that acts: pedir, responder or fallar. In the other steps the interceptor just
    // records its passage and lets the chain go on.
    QString fase;
    // One of resolver, rechazar, lanzar or reemplazar. The last one is understood in the fallar
    // step alone, because it needs an existing error to overwrite; a word that is not recognised
    // means carry on.
    QString decision;
    // Handed to resolver and rechazar: true sends the outcome through the response or error steps
    // of the chain, false delivers it straight to the caller. It has no effect on lanzar or
    // reemplazar.
    bool seguirCadena = false;
};

// Every lambda copies its captures, but pasos is copied as a pointer: the list belongs to the test
// and must still exist when the last step runs, even if the client itself has been destroyed by
// then.
std::shared_ptr<InterceptorFunciones> anotador(const QString& nombre, QStringList* pasos,
                                               std::optional<Decidido> decide = std::nullopt) {
    auto i = std::make_shared<InterceptorFunciones>();
    // Gives nullopt unless the step matches the one chosen. With {"responder", "rechazar", true},
    // the pedir step gets nullopt and continues, and the responder step gets a rejection that goes
    // on through the error steps.
    auto decidir = [=](const QString& fase, const PeticionHttp& p) -> std::optional<DecisionHttp> {
        if (!decide || decide->fase != fase) return std::nullopt;
        if (decide->decision == u"resolver") {
            // The body says "interceptor" where the backend's says "servidor", so the test can
            // tell from the content who answered.
            return DecisionHttp::resolver(RespuestaHttp::conJson(200, Json{{"de", "interceptor"}}),
                                          decide->seguirCadena);
        }
        if (decide->decision == u"rechazar") {
            // The cause travels inside the error as an exception_ptr. The test later recovers it
            // with its concrete type through causaComo, which proves that the chain does not lose
            // it on the way to the caller.
            return DecisionHttp::rechazar(
                ErrorHttp(TipoErrorHttp::desconocido, p, QStringLiteral("rechazo"), std::nullopt,
                          std::make_exception_ptr(OperacionGuardadaOffline(QStringLiteral("Guardado")))),
                decide->seguirCadena);
        }
        // Thrown inside the coroutine of the step, so it comes out when the client waits for that
        // step. The test expects it to reach the caller as an ErrorHttp of type desconocido with
        // this same text and with the runtime_error as its cause.
        if (decide->decision == u"lanzar") throw std::runtime_error("se rompió el paso");
        return std::nullopt;
    };
    i->pedir = [=](PeticionHttp& p) -> QCoro::Task<DecisionHttp> {
        *pasos << nombre + QStringLiteral(".pedir");
        // The header is set before the decision is taken and on the request received by reference.
        // That is how the test can check at the server that changes made by a step are what is
        // actually sent.
        p.cabeceras.poner(QStringLiteral("X-Paso-") + nombre, QStringLiteral("si"));
        if (auto d = decidir(QStringLiteral("pedir"), p)) co_return *d;
        co_return DecisionHttp::seguir();
    };
    i->responder = [=](const PeticionHttp& p, RespuestaHttp&) -> QCoro::Task<DecisionHttp> {
        *pasos << nombre + QStringLiteral(".responder");
        if (auto d = decidir(QStringLiteral("responder"), p)) co_return *d;
        co_return DecisionHttp::seguir();
    };
    // The error arrives by reference, so a step can replace it in place and still answer seguir.
    // The following interceptors and the caller then see the new error, built from the same
    // request.
    i->fallar = [=](ErrorHttp& e) -> QCoro::Task<DecisionHttp> {
        *pasos << nombre + QStringLiteral(".fallar");
        if (decide && decide->fase == u"fallar" && decide->decision == u"reemplazar") {
            e = ErrorHttp(TipoErrorHttp::desconocido, e.peticion(), QStringLiteral("rechazo"));
            co_return DecisionHttp::seguir();
        }
        if (auto d = decidir(QStringLiteral("fallar"), e.peticion())) co_return *d;
        co_return DecisionHttp::seguir();
    };
    return i;
}

// Memoria residente del proceso, en megabytes.
qint64 residenteMb() {
    // The second field of statm is the number of resident pages, counted here as 4096 bytes each:
    // 25600 pages give 25600 * 4096 / 1048576 = 100 MB. If the file cannot be opened or has too
    // few fields the result is 0, so two such readings show no growth.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    if (campos.size() < 2) return 0;
    return campos[1].toLongLong() * 4096 / (1024 * 1024);
}

constexpr qint64 kMb = 1024 * 1024;

// Un servidor en su propio hilo que escribe tan rápido como el sistema acepta. El servidor
// falso de siempre vive en el hilo de la prueba, que es el del cliente, y no puede escribir
// más rápido de lo que el cliente lee; este, como uno real en la red local, sí.
class ServidorRapido {
public:
    // The server is created inside the new thread because Qt sockets belong to the thread that
    // uses them; only the port number comes back. The thread starts in the body, once the flags
    // and counters it reads are initialised, and waiting on the future means url() has a real port
    // as soon as the object exists.
    ServidorRapido(qint64 bytes, bool conLargo)
        : bytes_(bytes)
        , conLargo_(conLargo) {
        std::promise<quint16> listo;
        auto puerto = listo.get_future();
        hilo_ = std::thread([this, &listo] { correr(listo); });
        puerto_ = puerto.get();
    }
    ~ServidorRapido() {
        // The flag goes first, since join alone would wait for a loop that does not end. The
        // thread sees it at the top of its next round, after at most the short waits of the
        // current one. A std::thread that is still joinable when destroyed would end the program.
        parar_ = true;
        hilo_.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(puerto_); }
    // Counts the body bytes handed to the sockets, headers excluded. It includes what is still
    // queued in Qt or in the system, so it is an upper bound on what the client has received. It
    // is atomic because the test reads it while the server thread adds to it.
    qint64 enviado() const { return enviado_; }

private:
    struct Conexion {
        std::unique_ptr<QTcpSocket> s;
        // Request bytes gathered so far. The headers may arrive split over several reads, so the
        // search for the blank line is made over the accumulated text.
        QByteArray pedido;
        bool respondiendo = false;
        // Body bytes not yet handed to the socket. It starts at the full size, and zero alone does
        // not allow closing, because the socket may still have data queued.
        qint64 faltan = 0;
    };

    void correr(std::promise<quint16>& listo) {
        QTcpServer servidor;
        servidor.listen(QHostAddress::LocalHost, 0);
        // Given only after listen, because with port 0 the system chooses the number at that
        // moment. The constructor is blocked until this line.
        listo.set_value(servidor.serverPort());
        static const QByteArray bloque(256 * 1024, ' ');
        std::vector<Conexion> conexiones;
        while (!parar_) {
            // No event loop runs in this thread, so each waitFor call is what moves the sockets.
            // With no connections it waits up to 20 ms to avoid spinning; with some open it just
            // looks, so that sending is not held up.
            servidor.waitForNewConnection(conexiones.empty() ? 20 : 0);
            while (QTcpSocket* s = servidor.nextPendingConnection()) {
                // Qt creates the socket as a child of the server. Detaching it leaves the
                // unique_ptr as its only owner, so erasing the entry is what frees it.
                s->setParent(nullptr);
                conexiones.push_back(Conexion{std::unique_ptr<QTcpSocket>(s), {}, false, bytes_});
            }
            for (Conexion& c : conexiones) {
                if (c.s->state() != QAbstractSocket::ConnectedState) continue;
                c.s->waitForReadyRead(0);
                c.pedido += c.s->readAll();
                // The reply starts once the blank line that ends the headers is in. The method,
                // the path and a possible body do not matter: any request gets the same answer.
                if (!c.respondiendo && c.pedido.contains("\r\n\r\n")) {
                    c.respondiendo = true;
                    // With a length, the client can refuse the response on reading the headers.
                    // Without one, the end of the body is marked by closing the connection, so the
                    // client can only find out the size by counting what arrives.
                    c.s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" +
                               (conLargo_ ? "Content-Length: " + QByteArray::number(bytes_) + "\r\n"
                                          : QByteArray("Connection: close\r\n")) +
                               "\r\n");
                }
                if (!c.respondiendo) continue;
                // Keeps about 512 KB queued per connection: from 0 it adds 256 KB twice and stops.
                // Without this cap the entire 500 MB would pile up in this same process, and the
                // memory test would be measuring the server instead of the client. The min trims
                // the last piece to what is left.
                while (c.faltan > 0 && c.s->bytesToWrite() < 2 * bloque.size()) {
                    const qint64 n = std::min<qint64>(c.faltan, bloque.size());
                    c.s->write(bloque.constData(), n);
                    c.faltan -= n;
                    enviado_ += n;
                }
                // Pushes the queue to the system for up to 2 ms and moves on, so one slow client
                // does not stop the others.
                c.s->waitForBytesWritten(2);
                // Both conditions are needed: faltan reaches zero when the last block enters Qt's
                // queue, which is before it has left. The close is also the end of the body when
                // no length was announced.
                if (c.faltan == 0 && c.s->bytesToWrite() == 0) c.s->disconnectFromHost();
            }
            // Removal waits until the loop over the connections has ended, since erasing inside it
            // would invalidate the iteration. This also clears connections cut by the client,
            // which the loop skipped because they were no longer connected.
            std::erase_if(conexiones, [](const Conexion& c) {
                return c.s->state() == QAbstractSocket::UnconnectedState;
            });
        }
    }

    const qint64 bytes_;
    const bool conLargo_;
    quint16 puerto_ = 0;
    // Shared by the test thread, which sets it, and the server thread, which reads it each round;
    // hence the atomic.
    std::atomic<bool> parar_{false};
    std::atomic<qint64> enviado_{0};
    std::thread hilo_;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, which matters for the last one. A
// slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row.
class PruebaClienteHttp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and again before each row of a table, so the
    // rows do not inherit the environment left by the previous one.
    void init() { reiniciarEntorno(); }

    void idaYVueltaJson() {
        BackendFalso backend;
        backend.responderCon(QStringLiteral("POST"), QStringLiteral("/eco"), [](const PeticionRecibida& p) {
            return RespuestaFalsa::json(201, p.json()).conCabecera("X-Eco", "1");
        });
        ClienteHttp cliente(opciones(backend.url()));
        // Chosen for what a careless round trip would alter: z before a shows whether key order is
        // kept, 2.0 whether it is shortened to 2, and the accented text whether it travels as
        // UTF-8.
        const Json enviado = Json::parse(R"({"z":1,"a":2.0,"texto":"añá","lista":[1,"dos"]})");
        const RespuestaHttp r = esperar(cliente.post(QStringLiteral("/eco"), enviado));

        const PeticionRecibida p = backend.ultima();
        QCOMPARE(p.cuerpo, QByteArray(R"({"z":1,"a":2.0,"texto":"añá","lista":[1,"dos"]})"));
        QCOMPARE(p.cabecera(QStringLiteral("Content-Type")),
                 QStringLiteral("application/json; charset=utf-8"));
        QCOMPARE(r.estado, 201);
        QCOMPARE(r.mensajeEstado, QStringLiteral("Created"));
        // The server sent X-Eco and the lookup uses lower case: header names are compared without
        // regard to case.
        QCOMPARE(r.cabeceras.valor(QStringLiteral("x-eco")), QStringLiteral("1"));
        QVERIFY(r.esJson());
        QCOMPARE(json::aTexto(r.json()), json::aTexto(enviado));
        // Comparing the text is not enough to know the number's type; if 2.0 had been read as an
        // integer, code that distinguishes amounts from counters would change behaviour.
        QVERIFY(r.json()["a"].is_number_float());
    }

    void direccionConsultaYCabeceras() {
        BackendFalso backend;
        backend.responder(QStringLiteral("GET"), QStringLiteral("/api/buscar"),
                          RespuestaFalsa::json(200, Json::object()).conCabecera("Set-Cookie", "sesion=abc"));
        // The base ends in a slash and the path starts with one; they must join as /api/buscar,
        // not /api//buscar.
        ClienteHttp cliente(opciones(backend.url() + QStringLiteral("/api/")));

        PeticionHttp p = PeticionHttp::get(QStringLiteral("/buscar?fijo=1"));
        // Each entry covers one rule: reserved characters are escaped, a list repeats its key, a
        // null is left out, and numbers and booleans are written as text. These go after the
        // fijo=1 that the path already carried.
        p.consulta = Json{{"q", "a b+c&d=é"}, {"lista", {1, 2}}, {"nulo", nullptr}, {"n", 2.5}, {"b", true}};
        p.cabeceras.poner(QStringLiteral("X-Uno"), QStringLiteral("1"));
        // Un valor de fuera con saltos de línea no parte la cabecera.
        p.cabeceras.poner(QStringLiteral("X-Dos"), QStringLiteral("valor\r\nX-Inyectada: si"));
        // extra carries data for the interceptors within the program. The loop over the received
        // headers further down checks that it did not leave as a header.
        p.extra.insert(QStringLiteral("nuvra.idEmpresaOperacion"), 7);
        esperar(cliente.enviar(p));
        // Las cookies no se guardan ni vuelven solas.
        esperar(cliente.enviar(p));

        QCOMPARE(backend.cuantas(QStringLiteral("GET"), QStringLiteral("/api/buscar")), 2);
        const PeticionRecibida r = backend.ultima();
        // Compared as an ordered list of pairs, because a map would hide both the order and the
        // repeated lista key. The values here are already decoded by the server.
        const QList<QPair<QString, QString>> esperada{{"fijo", "1"},  {"q", "a b+c&d=é"}, {"lista", "1"},
                                                      {"lista", "2"}, {"n", "2.5"},       {"b", "true"}};
        QCOMPARE(r.consulta, esperada);
        QCOMPARE(r.cabecera(QStringLiteral("X-Uno")), QStringLiteral("1"));
        // The line break is removed and the rest kept, so the text after it stays as part of the
        // value of X-Dos and does not become a header of its own.
        QCOMPARE(r.cabecera(QStringLiteral("X-Dos")), QStringLiteral("valorX-Inyectada: si"));
        QVERIFY(!r.tieneCabecera(QStringLiteral("X-Inyectada")));
        QVERIFY(!r.tieneCabecera(QStringLiteral("Cookie")));
        for (const auto& [k, v] : r.cabeceras) {
            QVERIFY2(!k.contains(QLatin1String("nuvra"), Qt::CaseInsensitive), qPrintable(k));
        }
        QVERIFY(r.cuerpo.isEmpty());

        // Una dirección completa no usa la base.
        ClienteHttp otro(opciones(QStringLiteral("http://127.0.0.1:9")));
        // The client's base points to a different port, so the count can only rise to 3 if the
        // complete address replaced the base entirely.
        esperar(otro.get(backend.url(QStringLiteral("/api/buscar"))));
        QCOMPARE(backend.cuantas(), 3);
        p.urlBase = backend.url() + QStringLiteral("/api/");
        // Here the escaped form is checked, not the decoded one. The plus has to leave as %2B,
        // because many servers read a bare + in a query as a space; é takes two escapes, %C3%A9,
        // as it is two bytes in UTF-8.
        QCOMPARE(p.urlTexto(), backend.url() + QStringLiteral("/api/buscar?fijo=1&q=a%20b%2Bc%26d%3D%C3%A9"
                                                              "&lista=1&lista=2&n=2.5&b=true"));
    }

    void decodificacion_data() {
        QTest::addColumn<QByteArray>("tipoContenido");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("tipoRespuesta");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("valor");
        // The enum travels through the table as an int and decodificacion converts it back.
        const int j = int(TipoRespuestaHttp::json);
        QTest::newRow("json") << QByteArray("application/json") << QByteArray(R"({"a":1})") << j << "json"
                              << R"({"a":1})";
        QTest::newRow("json de problema")
            << QByteArray("application/problem+json") << QByteArray("[1]") << j << "json"
            << "[1]";
        // A body that announces JSON but does not parse is not an error: the caller receives it as
        // text, with nothing lost.
        QTest::newRow("json roto es texto")
            << QByteArray("application/json") << QByteArray("{roto") << j << "texto"
            << "{roto";
        QTest::newRow("sin tipo, objeto") << QByteArray() << QByteArray(R"({"b":2})") << j << "json"
                                          << R"({"b":2})";
        // 404 is valid JSON, but without a Content-Type it stays text. The row before this one
        // shows that an object in the same situation is decoded.
        QTest::newRow("sin tipo, número es texto") << QByteArray() << QByteArray("404") << j << "texto"
                                                   << "404";
        QTest::newRow("texto plano") << QByteArray("text/plain") << QByteArray("No encontrado") << j
                                     << "texto"
                                     << "No encontrado";
        // Having braces is not enough: when the server declares a type that is not JSON, the
        // declared type decides.
        QTest::newRow("html con llaves") << QByteArray("text/html") << QByteArray("{x}") << j << "texto"
                                         << "{x}";
        QTest::newRow("vacío") << QByteArray("application/json") << QByteArray() << j << "vacio"
                               << "";
        QTest::newRow("pedido como bytes") << QByteArray("application/json") << QByteArray(R"({"a":1})")
                                           << int(TipoRespuestaHttp::bytes) << "bytes"
                                           << R"({"a":1})";
        QTest::newRow("pedido como texto") << QByteArray("application/json") << QByteArray(R"({"a":1})")
                                           << int(TipoRespuestaHttp::texto) << "texto"
                                           << R"({"a":1})";
        // Una página grande se decodifica en otro hilo y queda igual que una chica.
        QByteArray grande = "[";
        // Adds items until the text passes 307200 bytes, with a comma before each one except the
        // first, and the bracket is closed afterwards. The size is set by bytes and not by a
        // number of items, so changing the item text does not bring it below the mark.
        for (int i = 0; grande.size() <= 300 * 1024; ++i)
            grande += (i ? "," : "") + QByteArrayLiteral(R"({"idArticulo":)") + QByteArray::number(i) +
                      QByteArrayLiteral(R"(,"nombre":"Tornillo )") + QByteArray::number(i) + "\"}";
        grande += "]";
        // Only the final bracket is missing, so the parser goes through the whole body before
        // failing, and the text returned must still be complete.
        const QByteArray grandeRoto = grande.chopped(1);
        QTest::newRow("json grande") << QByteArray("application/json; charset=utf-8") << grande << j << "json"
                                     << QString::fromUtf8(grande);
        QTest::newRow("json grande roto es texto")
            << QByteArray("application/json") << grandeRoto << j << "texto" << QString::fromUtf8(grandeRoto);
        QTest::newRow("sin tipo, lista grande")
            << QByteArray() << grande << j << "json" << QString::fromUtf8(grande);
        QTest::newRow("grande en texto plano")
            << QByteArray("text/plain") << grande << j << "texto" << QString::fromUtf8(grande);
        QTest::newRow("grande pedido como texto")
            << QByteArray("application/json") << grande << int(TipoRespuestaHttp::texto) << "texto"
            << QString::fromUtf8(grande);
        QTest::newRow("grande pedido como bytes")
            << QByteArray("application/json") << grande << int(TipoRespuestaHttp::bytes) << "bytes"
            << QString::fromUtf8(grande);
    }
    void decodificacion() {
        QFETCH(QByteArray, tipoContenido);
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, tipoRespuesta);
        QFETCH(QString, forma);
        QFETCH(QString, valor);
        BackendFalso backend;
        RespuestaFalsa rf = RespuestaFalsa::vacia(200);
        rf.cuerpo = cuerpo;
        // With no type in the row the header is not sent at all, which is a different case from
        // sending it empty.
        if (!tipoContenido.isEmpty()) rf.conCabecera("Content-Type", tipoContenido);
        backend.responder(QStringLiteral("GET"), QStringLiteral("/d"), rf);
        ClienteHttp cliente(opciones(backend.url()));
        PeticionHttp p = PeticionHttp::get(QStringLiteral("/d"));
        p.tipoRespuesta = TipoRespuestaHttp(tipoRespuesta);
        const RespuestaHttp r = esperar(cliente.enviar(p));
        if (forma == u"json") {
            QVERIFY(r.esJson());
            // The values are compared after writing them back as text, so a change in key order or
            // in the form of a number would also show.
            QCOMPARE(json::aTexto(r.json()), valor);
        } else if (forma == u"texto") {
            QVERIFY(r.esTexto());
            QCOMPARE(r.texto(), valor);
        } else if (forma == u"bytes") {
            QVERIFY(r.esBytes());
            QCOMPARE(r.bytes(), valor.toUtf8());
        } else {
            QVERIFY(r.vacio());
        }
    }

    void multiparte() {
        BackendFalso backend;
        backend.responder(QStringLiteral("POST"), QStringLiteral("/subir"), 200, Json{{"ok", true}});
        const QString ruta = carpetaArchivos() + QStringLiteral("/foto.jpg");
        {
            // The inner block closes the file before the upload, so that everything written is on
            // disk when the client reads it.
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The length is given by hand because the data has a zero byte in the middle: taken as
            // a C string it would end after three bytes instead of eight.
            f.write(QByteArray("\xFF\xD8\xFF\x00jpeg", 8));
        }
        FormularioMultiparte form;
        // Covers the three kinds of part. The file leaves its name empty and the server must see
        // foto.jpg, taken from the path; the quotes in the last name must arrive as %22, because a
        // bare quote would end the name in the part's header.
        form.campo(QStringLiteral("descripcion"), QStringLiteral("Foto de perfil ñ"))
            .archivo(QStringLiteral("file"), ruta, {}, QStringLiteral("image/jpeg"))
            .bytes(QStringLiteral("notas"), "abc", QStringLiteral("notas \"raras\".txt"),
                   QStringLiteral("text/plain"));
        ClienteHttp cliente(opciones(backend.url()));
        const RespuestaHttp r = esperar(cliente.post(QStringLiteral("/subir"), form));
        QCOMPARE(r.json()["ok"], true);

        const PeticionRecibida p = backend.ultima();
        QVERIFY(p.cabecera(QStringLiteral("Content-Type")).startsWith(QLatin1String("multipart/form-data")));
        const auto partes = p.partes();
        QCOMPARE(partes.size(), 3);
        QCOMPARE(partes[0].nombre, QStringLiteral("descripcion"));
        QCOMPARE(QString::fromUtf8(partes[0].datos), QStringLiteral("Foto de perfil ñ"));
        QCOMPARE(partes[1].nombre, QStringLiteral("file"));
        QCOMPARE(partes[1].nombreArchivo, QStringLiteral("foto.jpg"));
        QCOMPARE(partes[1].tipoContenido, QStringLiteral("image/jpeg"));
        QCOMPARE(partes[1].datos, QByteArray("\xFF\xD8\xFF\x00jpeg", 8));
        QCOMPARE(partes[2].nombreArchivo, QStringLiteral("notas %22raras%22.txt"));
        QCOMPARE(partes[2].tipoContenido, QStringLiteral("text/plain"));
        QCOMPARE(partes[2].datos, QByteArray("abc"));

        // Un archivo que no se puede leer falla antes de mandar nada.
        FormularioMultiparte roto;
        roto.archivo(QStringLiteral("file"), carpetaArchivos() + QStringLiteral("/no-existe.jpg"));
        const auto e = fallo(cliente.post(QStringLiteral("/subir"), roto));
        QVERIFY(e);
        QCOMPARE(e->tipo(), TipoErrorHttp::desconocido);
        // Still the one from the valid upload: the failed form did not reach the server.
        QCOMPARE(backend.cuantas(), 1);
    }

    void cadenaDeInterceptores_data() {
        QTest::addColumn<QString>("fase");
        QTest::addColumn<QString>("decision");
        QTest::addColumn<bool>("seguirCadena");
        QTest::addColumn<int>("estadoServidor");
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<int>("llegaronAlServidor");
        // "servidor", "interceptor" (respuestas) o el mensaje del error.
        QTest::addColumn<QString>("resultado");

        // The decision belongs to A, and B just records. The pasos column therefore shows which
        // steps of both ran, and the absence of B is what proves a chain was cut.
        const QString dePaso = QStringLiteral("A.pedir,B.pedir,");
        QTest::newRow("todos siguen")
            << ""
            << "" << false << 200 << dePaso + "A.responder,B.responder" << 1 << "servidor";
        QTest::newRow("todos siguen en error")
            << ""
            << "" << false << 500 << dePaso + "A.fallar,B.fallar" << 1 << "El servidor respondió HTTP 500";
        QTest::newRow("pedir resuelve") << "pedir"
                                        << "resolver" << false << 200 << "A.pedir" << 0 << "interceptor";
        // Resolving in pedir skips B.pedir and the network even when the chain goes on. What
        // continues is the response stage, and it starts from A, the same interceptor that
        // resolved.
        QTest::newRow("pedir resuelve y sigue")
            << "pedir"
            << "resolver" << true << 200 << "A.pedir,A.responder,B.responder" << 0 << "interceptor";
        QTest::newRow("pedir rechaza") << "pedir"
                                       << "rechazar" << false << 200 << "A.pedir" << 0 << "rechazo";
        QTest::newRow("pedir rechaza y sigue")
            << "pedir"
            << "rechazar" << true << 200 << "A.pedir,A.fallar,B.fallar" << 0 << "rechazo";
        QTest::newRow("pedir lanza") << "pedir"
                                     << "lanzar" << false << 200 << "A.pedir" << 0 << "se rompió el paso";
        QTest::newRow("responder resuelve")
            << "responder"
            << "resolver" << false << 200 << dePaso + "A.responder" << 1 << "interceptor";
        QTest::newRow("responder rechaza")
            << "responder"
            << "rechazar" << false << 200 << dePaso + "A.responder" << 1 << "rechazo";
        // A rejection made while handling a response changes stage: B.responder no longer runs and
        // the error steps start again from A. The server counts one request, because the response
        // had already arrived.
        QTest::newRow("responder rechaza y sigue")
            << "responder"
            << "rechazar" << true << 200 << dePaso + "A.responder,A.fallar,B.fallar" << 1 << "rechazo";
        QTest::newRow("fallar resuelve")
            << "fallar"
            << "resolver" << false << 500 << dePaso + "A.fallar" << 1 << "interceptor";
        QTest::newRow("fallar rechaza")
            << "fallar"
            << "rechazar" << false << 500 << dePaso + "A.fallar" << 1 << "rechazo";
        // Unlike a rejection, B.fallar does run here without seguirCadena being set, since A
        // answered seguir after changing the error.
        QTest::newRow("fallar cambia el error y sigue")
            << "fallar"
            << "reemplazar" << false << 500 << dePaso + "A.fallar,B.fallar" << 1 << "rechazo";
    }
    void cadenaDeInterceptores() {
        QFETCH(QString, fase);
        QFETCH(QString, decision);
        QFETCH(bool, seguirCadena);
        QFETCH(int, estadoServidor);
        QFETCH(QString, pasos);
        QFETCH(int, llegaronAlServidor);
        QFETCH(QString, resultado);

        BackendFalso backend;
        backend.responder(QStringLiteral("GET"), QStringLiteral("/x"), estadoServidor,
                          Json{{"de", "servidor"}});
        QStringList vistos;
        ClienteHttp cliente(opciones(backend.url()));
        std::optional<Decidido> d;
        // The rows without a step leave d empty, and then A behaves just like B.
        if (!fase.isEmpty()) d = Decidido{fase, decision, seguirCadena};
        // The order in which they are added is the order in which they run, also for responses and
        // errors: A goes before B in every stage and not in reverse on the way back.
        cliente.agregarInterceptor(anotador(QStringLiteral("A"), &vistos, d));
        cliente.agregarInterceptor(anotador(QStringLiteral("B"), &vistos));

        std::optional<RespuestaHttp> r;
        std::optional<ErrorHttp> e;
        try {
            r = esperar(cliente.get(QStringLiteral("/x")));
        } catch (const ErrorHttp& err) {
            e = err;
        }
        QCOMPARE(vistos.join(QLatin1Char(',')), pasos);
        QCOMPARE(backend.cuantas(), llegaronAlServidor);
        if (resultado == u"servidor" || resultado == u"interceptor") {
            QVERIFY2(r, e ? e->what() : "");
            QCOMPARE(json::leerTexto(r->json(), "de"), resultado);
        } else {
            QVERIFY(e);
            QCOMPARE(e->mensaje(), resultado);
        }
        // All the rejection rows expect an error, and the branch above has already verified that e
        // has a value before it is used here.
        if (decision == u"rechazar") {
            QCOMPARE(e->causaComo<OperacionGuardadaOffline>()->mensaje(), QStringLiteral("Guardado"));
        }
        if (decision == u"lanzar") {
            QCOMPARE(e->tipo(), TipoErrorHttp::desconocido);
            QVERIFY(e->causaComo<std::runtime_error>());
        }
        // Lo que un paso de petición cambia es lo que sale.
        if (llegaronAlServidor) {
            QCOMPARE(backend.ultima().cabecera(QStringLiteral("X-Paso-A")), QStringLiteral("si"));
            QCOMPARE(backend.ultima().cabecera(QStringLiteral("X-Paso-B")), QStringLiteral("si"));
        }
    }

    void errorDeEstadoLlevaLaRespuesta_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("500 json") << 500 << QByteArray("application/json")
                                  << QByteArray(R"({"mensaje":"Falló"})");
        QTest::newRow("502 html") << 502 << QByteArray("text/html") << QByteArray("<html>caído</html>");
        QTest::newRow("404 texto") << 404 << QByteArray("text/plain") << QByteArray("No existe");
        QTest::newRow("400 vacío") << 400 << QByteArray() << QByteArray();
        // A redirect with no Location has nowhere to go, so it is treated as one more invalid
        // status and not as a refused redirect.
        QTest::newRow("301 sin destino") << 301 << QByteArray() << QByteArray();
    }
    void errorDeEstadoLlevaLaRespuesta() {
        QFETCH(int, estado);
        QFETCH(QByteArray, tipo);
        QFETCH(QByteArray, cuerpo);
        BackendFalso backend;
        RespuestaFalsa rf = RespuestaFalsa::vacia(estado);
        rf.cuerpo = cuerpo;
        if (!tipo.isEmpty()) rf.conCabecera("Content-Type", tipo);
        backend.responder(QStringLiteral("PUT"), QStringLiteral("/v/1"), rf);
        ClienteHttp cliente(opciones(backend.url()));
        PeticionHttp p = PeticionHttp::put(QStringLiteral("/v/1"), Json{{"a", 1}});
        p.extra.insert(QStringLiteral("marca"), true);
        const auto e = fallo(cliente.enviar(p));
        QVERIFY(e);
        QCOMPARE(e->tipo(), TipoErrorHttp::respuestaInvalida);
        QVERIFY(e->tieneRespuesta());
        QCOMPARE(e->estadoHttp(), estado);
        // The original bytes are available in the error whatever the type was, JSON, text or
        // nothing, so a body that could not be decoded can still be examined.
        QCOMPARE(e->respuesta()->bytes(), cuerpo);
        if (tipo == "application/json") QCOMPARE(json::leerTexto(e->respuesta()->json(), "mensaje"), "Falló");
        // La petición queda entera en el error.
        QCOMPARE(e->peticion().metodo, QStringLiteral("PUT"));
        QCOMPARE(e->peticion().ruta, QStringLiteral("/v/1"));
        QCOMPARE(e->peticion().urlTexto(), backend.url(QStringLiteral("/v/1")));
        // The outer parentheses are needed: the preprocessor does not understand braces, and the
        // comma inside them would be taken as a separator of macro arguments.
        QCOMPARE(*e->peticion().cuerpo.json(), (Json{{"a", 1}}));
        QVERIFY(e->peticion().extra.value(QStringLiteral("marca")).toBool());
        // Los ganchos globales ven el estado sin conocer el cliente.
        QCOMPARE(describirExcepcion(std::make_exception_ptr(*e)).estadoHttp, estado);
        QCOMPARE(describirExcepcion(std::make_exception_ptr(*e)).tipo, QStringLiteral("ErrorHttp"));
    }

    void validacionDeEstadoPorPeticion() {
        BackendFalso backend;
        backend.responder(QStringLiteral("POST"), QStringLiteral("/auth/logout"), 401,
                          Json{{"mensaje", "x"}});
        backend.responder(QStringLiteral("POST"), QStringLiteral("/caido"), 503);
        ClienteHttp cliente(opciones(backend.url()));
        auto hasta500 = [](const QString& ruta) {
            PeticionHttp p = PeticionHttp::post(ruta);
            // Replaces the usual criterion for this request alone. With the limit at 500, a 401
            // comes back as a normal response and a 503 is still an error.
            p.validarEstado = [](int s) { return s < 500; };
            return p;
        };
        QCOMPARE(esperar(cliente.enviar(hasta500(QStringLiteral("/auth/logout")))).estado, 401);
        const auto e = fallo(cliente.enviar(hasta500(QStringLiteral("/caido"))));
        QVERIFY(e);
        QCOMPARE(e->estadoHttp(), 503);
    }

    void fallasDeRed_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("tipo");
        QTest::newRow("conexión rechazada") << "rechazada" << int(TipoErrorHttp::errorConexion);
        QTest::newRow("conexión cortada") << "cortada" << int(TipoErrorHttp::errorConexion);
        QTest::newRow("respuesta tardía") << "tardia" << int(TipoErrorHttp::tiempoRecepcion);
        QTest::newRow("respuesta que no llega") << "callada" << int(TipoErrorHttp::tiempoRecepcion);
        QTest::newRow("servidor inalcanzable") << "saturado" << int(TipoErrorHttp::tiempoConexion);
    }
    void fallasDeRed() {
        QFETCH(QString, caso);
        QFETCH(int, tipo);
        BackendFalso backend;
        // Built for every row but filled only in its own, as preparar is what starts it.
        ServidorSaturado saturado;
        const PuertoCerrado cerrado;
        QString base = backend.url();
        if (caso == u"rechazada") base = cerrado.url();
        if (caso == u"cortada") backend.cortar(QStringLiteral("GET"), QStringLiteral("/x"));
        if (caso == u"tardia") backend.retrasar(QStringLiteral("GET"), QStringLiteral("/x"), 1500);
        if (caso == u"callada") backend.callar(QStringLiteral("GET"), QStringLiteral("/x"));
        if (caso == u"saturado") {
            QVERIFY(saturado.preparar());
            base = saturado.url();
        }
        // Both limits are the same, so the time elapsed does not say which one fired; the type of
        // error and the message do.
        ClienteHttp cliente(opciones(base, 250ms, 250ms));
        QElapsedTimer reloj;
        reloj.start();
        const auto e = fallo(cliente.get(QStringLiteral("/x")));
        QVERIFY(e);
        // The names are compared instead of the enum values so that a failure prints something
        // readable.
        QCOMPARE(nombreTipoErrorHttp(e->tipo()), nombreTipoErrorHttp(TipoErrorHttp(tipo)));
        QVERIFY(!e->tieneRespuesta());
        QCOMPARE(e->estadoHttp(), 0);
        QVERIFY(!e->mensaje().isEmpty());
        if (caso == u"tardia")
            QCOMPARE(e->mensaje(), QStringLiteral("Se agotó el tiempo de recepción (250 ms)"));
        if (caso == u"saturado")
            QCOMPARE(e->mensaje(), QStringLiteral("Se agotó el tiempo de conexión (250 ms)"));
        // The upper bound is below the 1500 ms of the delayed response: passing it proves that the
        // client gave up at its limit and did not wait for the reply.
        QVERIFY2(reloj.elapsed() < 1200, qPrintable(QString::number(reloj.elapsed())));
    }

    void subidaAtascada() {
        ServidorSordo sordo;
        OpcionesClienteHttp o = opciones(sordo.url(), 1000ms, 3000ms);
        // The send limit is the shortest of the three, 200 ms against 1000 and 3000, so if the
        // upload stall were counted as connection or reception the type of error would give it
        // away.
        o.limiteEnvio = 200ms;
        ClienteHttp cliente(o);
        const auto e =
            fallo(cliente.post(QStringLiteral("/subir"), CuerpoHttp::bytes(QByteArray(32 << 20, 'x'))));
        // The body is 32 << 20 = 33554432 bytes, 32 MB, meant to exceed by far what the system's
        // buffers accept without a reader.
        QVERIFY(e);
        QCOMPARE(nombreTipoErrorHttp(e->tipo()), nombreTipoErrorHttp(TipoErrorHttp::tiempoEnvio));
    }

    void losLimitesSonDeSilencio() {
        BackendFalso backend;
        // Tarda más que el límite de conexión en contestar: eso ya es recepción.
        backend.retrasar(QStringLiteral("GET"), QStringLiteral("/lenta"), 300);
        // Cuatro trozos a 100 ms: más que el límite en total, nunca tanto callada.
        backend.responder(QStringLiteral("GET"), QStringLiteral("/goteo"),
                          RespuestaFalsa::texto(200, QString(4000, QLatin1Char('x'))).enTrozos(4, 100));
        // The reply takes 300 ms: three times the connection limit of 100 and half the reception
        // limit of 600. It only succeeds if the first clock stops once connected.
        ClienteHttp cliente(opciones(backend.url(), 100ms, 600ms));
        QCOMPARE(esperar(cliente.get(QStringLiteral("/lenta"))).estado, 200);

        // Each piece of 1000 bytes arrives within the 250 ms limit, although the sum of the pauses
        // exceeds it. If the limit counted from the start of the response, this would fail.
        ClienteHttp goteo(opciones(backend.url(), 1000ms, 250ms));
        QList<qint64> avance;
        PeticionHttp p = PeticionHttp::get(QStringLiteral("/goteo"));
        p.tipoRespuesta = TipoRespuestaHttp::bytes;
        // The values are running totals, not the size of each piece, which is why the last one
        // must be the 4000 bytes of the body.
        p.alProgresoDescarga = [&](qint64 recibidos, qint64) { avance << recibidos; };
        QCOMPARE(esperar(goteo.enviar(p)).bytes().size(), 4000);
        QVERIFY(avance.size() >= 2);
        QCOMPARE(avance.last(), 4000);
    }

    void cancelacionDelLlamador() {
        BackendFalso backend;
        backend.retrasar(QStringLiteral("GET"), QStringLiteral("/x"), 2000);
        ClienteHttp cliente(opciones(backend.url()));
        PeticionHttp p = PeticionHttp::get(QStringLiteral("/x"));
        p.cancelacion = std::make_shared<CancelacionHttp>();
        // The cancellation object is also the timer's context, so the call is dropped if the
        // object goes away first. At 50 ms the request is already waiting for a response that
        // would take 2000.
        QTimer::singleShot(50, p.cancelacion.get(), &CancelacionHttp::cancelar);
        auto e = fallo(cliente.enviar(p));
        QVERIFY(e);
        QCOMPARE(e->tipo(), TipoErrorHttp::cancelado);
        QCOMPARE(backend.cuantas(), 1);

        // Cancelada antes de salir: no llega nada.
        e = fallo(cliente.enviar(p));
        QVERIFY(e);
        QCOMPARE(e->tipo(), TipoErrorHttp::cancelado);
        QCOMPARE(backend.cuantas(), 1);
    }

    // Al cerrar el programa, lo que sigue en la red se corta y quien lo espera termina ya,
    // con «cancelado» (no es un fallo de red: nada cae a la cola sin conexión).
    void alSalirLasPeticionesEnCursoTerminan() {
        BackendFalso backend;
        backend.retrasar(QStringLiteral("GET"), QStringLiteral("/x"), 5000);
        ClienteHttp cliente(opciones(backend.url()));
        std::optional<TipoErrorHttp> tipo;
        bool termino = false;
        // The state comes in as parameters and not as captures: a coroutine keeps its parameters
        // in its own frame, while captures live in the lambda object, which may disappear before
        // the coroutine resumes. The two references point to locals declared before the task.
        auto espera = [](QCoro::Task<RespuestaHttp> t, std::optional<TipoErrorHttp>& tipo,
                         bool& termino) -> QCoro::Task<> {
            try {
                co_await std::move(t);
            } catch (const ErrorHttp& e) {
                tipo = e.tipo();
            }
            termino = true;
        };
        auto tarea = cliente.get(QStringLiteral("/x"));
        auto esperando = espera(std::move(tarea), tipo, termino);
        // Waits until the request is at the server; cutting earlier would test a request that had
        // not left, which is another case.
        QTRY_COMPARE(backend.cuantas(), 1);
        QCOMPARE(peticionesHttpEnCurso(), 1);

        QElapsedTimer reloj;
        reloj.start();
        terminarPeticionesAlSalir();
        // Checked right after the call, with no turn of the event loop in between: whoever was
        // waiting must have been resumed before terminarPeticionesAlSalir returns, since at exit
        // there may be no further turn.
        QVERIFY(termino);
        QVERIFY2(reloj.elapsed() < 1000, qPrintable(QString::number(reloj.elapsed())));
        QCOMPARE(nombreTipoErrorHttp(tipo.value_or(TipoErrorHttp::desconocido)),
                 nombreTipoErrorHttp(TipoErrorHttp::cancelado));
        QCOMPARE(peticionesHttpEnCurso(), 0);
    }

    void certificadoInvalido() {
        NUVRA_SALTAR_SIN_TLS_DE_PRUEBA();
        ServidorSinTls servidor;
        // An https address against a server that answers in plain text. The handshake fails
        // without a certificate ever being shown, and it is still reported as certificadoInvalido
        // and not as a connection error.
        ClienteHttp cliente(opciones(QStringLiteral("https://127.0.0.1:%1").arg(servidor.serverPort())));
        const auto e = fallo(cliente.get(QStringLiteral("/x")));
        QVERIFY(e);
        QCOMPARE(nombreTipoErrorHttp(e->tipo()), nombreTipoErrorHttp(TipoErrorHttp::certificadoInvalido));
    }

    // Un certificado que no vale se nombra como tal, no como falta de red ni como un fallo
    // cualquiera, y la clave del login no sale del equipo.
    void certificadoRechazadoDiceQueEsElCertificado_data() {
        QTest::addColumn<int>("certificado");
        QTest::newRow("firmado por sí mismo") << int(ServidorTls::Certificado::propio);
        QTest::newRow("vencido") << int(ServidorTls::Certificado::vencido);
        QTest::newRow("de otro servidor") << int(ServidorTls::Certificado::deOtroServidor);
    }
    void certificadoRechazadoDiceQueEsElCertificado() {
        QFETCH(int, certificado);
        NUVRA_SALTAR_SIN_TLS_DE_PRUEBA();
        ServidorTls servidor(static_cast<ServidorTls::Certificado>(certificado));
        ClienteHttp cliente(opciones(servidor.url()));
        PeticionHttp p = PeticionHttp::post(QStringLiteral("/auth/login"),
                                            Json{{"usuario", "ana"}, {"clave", "Clave-Secreta-123"}});
        const auto e = fallo(cliente.enviar(p));
        QVERIFY(e);
        QCOMPARE(nombreTipoErrorHttp(e->tipo()), nombreTipoErrorHttp(TipoErrorHttp::certificadoInvalido));
        const QString texto = QStringLiteral(
            u"El certificado de seguridad del servidor no es válido; no se envió nada. Avise al administrador.");
        QCOMPARE(mensajeUsuarioDesdeDio(*e), texto);
        // The user's message does not carry the address; the detailed one adds it on a second
        // line.
        QCOMPARE(mensajeDesdeDio(*e), texto + u'\n' + servidor.url() + QStringLiteral("/auth/login"));
        // The server counts the bytes it managed to decrypt. Zero means that the login body was
        // not sent before the certificate was judged.
        QCOMPARE(servidor.bytesDescifrados(), 0);
    }

    // Una redirección se sigue solo al mismo origen y en un GET o HEAD sin cuerpo (o, con
    // permiso, a otro servidor si la petición no lleva credencial). El otro servidor no
    // recibe nada de lo demás: ni la sesión, ni la clave del login, ni el cuerpo.
    void redirecciones_data() {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<int>("estado");
        // "mismo", "otroPuerto" u "otroServidor".
        QTest::addColumn<QString>("destino");
        QTest::addColumn<bool>("conToken");
        QTest::addColumn<bool>("aOtroServidor");
        QTest::addColumn<bool>("seSigue");
        QTest::newRow("GET al mismo origen") << "GET" << "/kits" << 302 << "mismo" << true << false << true;
        QTest::newRow("HEAD al mismo origen") << "HEAD" << "/kits" << 308 << "mismo" << true << false << true;
        // The same machine on another port is already another origin, so it is refused just like
        // another server.
        QTest::newRow("GET a otro puerto") << "GET" << "/kits" << 302 << "otroPuerto" << true << false << false;
        QTest::newRow("GET a otro servidor")
            << "GET" << "/licencias/alertas" << 307 << "otroServidor" << true << false << false;
        // Not even the same origin is enough here: following a 307 on a POST would mean sending
        // the body, with the password, a second time.
        QTest::newRow("login al mismo origen")
            << "POST" << "/auth/login" << 307 << "mismo" << false << false << false;
        QTest::newRow("login a otro puerto")
            << "POST" << "/auth/login" << 307 << "otroPuerto" << false << false << false;
        QTest::newRow("POST con cuerpo a otro puerto")
            << "POST" << "/ventas" << 308 << "otroPuerto" << true << false << false;
        // Together with the next row it separates the two conditions: the permission is the same
        // in both and only the session header changes the outcome.
        QTest::newRow("con permiso pero con sesión")
            << "GET" << "/foto" << 302 << "otroPuerto" << true << true << false;
        QTest::newRow("con permiso y sin credencial")
            << "GET" << "/foto" << 302 << "otroPuerto" << false << true << true;
    }
    void redirecciones() {
        QFETCH(QString, metodo);
        QFETCH(QString, ruta);
        QFETCH(int, estado);
        QFETCH(QString, destino);
        QFETCH(bool, conToken);
        QFETCH(bool, aOtroServidor);
        QFETCH(bool, seSigue);
        BackendFalso origen;
        BackendFalso otro;
        const QString base = destino == u"mismo"         ? origen.url()
                             : destino == u"otroPuerto" ? otro.url()
                                                        : QStringLiteral("http://localhost:%1").arg(otro.puerto());
        origen.responder(QStringLiteral("*"), ruta,
                         RespuestaFalsa::redireccion(estado, base + QStringLiteral("/destino?firma=SECRETO")));
        // Both servers have the destination ready, so a redirect followed by mistake would succeed
        // and be seen in the counts, instead of being hidden behind a 404.
        for (BackendFalso* b : {&origen, &otro})
            b->responder(QStringLiteral("*"), QStringLiteral("/destino"), 200, Json{{"de", "destino"}});

        ClienteHttp cliente(opciones(origen.url()));
        PeticionHttp p;
        p.metodo = metodo;
        p.ruta = ruta;
        if (ruta == u"/auth/login") {
            p.cuerpo = Json{{"usuario", "ana"}, {"clave", "clave-secreta"}};
        } else if (metodo == u"POST") {
            p.cuerpo = Json{{"total", 1}};
        }
        if (conToken) p.cabeceras.poner(QStringLiteral("Authorization"), QStringLiteral("Bearer tok-secreto"));
        p.redireccionesAOtroServidor = aOtroServidor;

        std::optional<RespuestaHttp> r;
        std::optional<ErrorHttp> e;
        try {
            r = esperar(cliente.enviar(p));
        } catch (const ErrorHttp& err) {
            e = err;
        }
        QCOMPARE(origen.cuantas(metodo, ruta), 1);
        if (seSigue) {
            QVERIFY2(r, e ? e->what() : "");
            QCOMPARE(r->estado, 200);
            // A HEAD response has no body, so there is no JSON to look at; the count at the
            // destination covers that row.
            if (metodo == u"GET") QCOMPARE(json::leerTexto(r->json(), "de"), QStringLiteral("destino"));
            BackendFalso& llego = destino == u"mismo" ? origen : otro;
            QCOMPARE(llego.cuantas(metodo, QStringLiteral("/destino")), 1);
            QCOMPARE(llego.ultima().parametro(QStringLiteral("firma")), QStringLiteral("SECRETO"));
            if (&llego == &otro) QVERIFY(!otro.ultima().tieneCabecera(QStringLiteral("Authorization")));
            return;
        }
        QVERIFY(e);
        QCOMPARE(otro.cuantas(), 0);
        // One request in total at the origin: the first one. In the rows that point to the same
        // origin this is what shows the jump was not made, as otro would have nothing to count
        // anyway.
        QCOMPARE(origen.cuantas(), 1);
        QCOMPARE(nombreTipoErrorHttp(e->tipo()), nombreTipoErrorHttp(TipoErrorHttp::respuestaInvalida));
        QCOMPARE(e->mensaje(),
                 QStringLiteral("El servidor respondió con una redirección a otra dirección; no se siguió."));
        QCOMPARE(e->estadoHttp(), estado);
        QCOMPARE(mensajeUsuarioDesdeDio(*e), e->mensaje());
        // Lo que queda del fallo para la consola no lleva la firma del destino.
        QVERIFY(!QString::fromUtf8(e->what()).contains(QLatin1String("SECRETO")));
        QVERIFY(!mensajeDesdeDio(*e).contains(QLatin1String("SECRETO")));
        const QString dondeIba = e->respuesta()->cabeceras.valor(QStringLiteral("Location"));
        // The Location saved in the error is cut before the query: the server sent
        // /destino?firma=... and what remains ends in /destino.
        QVERIFY2(dondeIba.endsWith(QLatin1String("/destino")), qPrintable(dondeIba));
    }

    // Quien sigue los saltos a mano recibe la 3xx tal cual.
    void sinSeguirLaRedireccionVuelveTalCual() {
        BackendFalso backend;
        backend.responder(QStringLiteral("GET"), QStringLiteral("/m"),
                          RespuestaFalsa::redireccion(302, QStringLiteral("http://otro.invalid/m")));
        ClienteHttp cliente(opciones(backend.url()));
        PeticionHttp p = PeticionHttp::get(QStringLiteral("/m"));
        p.seguirRedirecciones = false;
        // Needed along with the line above: without redirects being followed, a 302 would still be
        // an error under the usual status check.
        p.validarEstado = [](int e) { return e < 400; };
        const RespuestaHttp r = esperar(cliente.enviar(p));
        QCOMPARE(r.estado, 302);
        // The address arrives complete and unchanged, since the caller needs it to make the jump.
        // The .invalid domain is reserved and does not resolve, so an attempt to follow it would
        // not go unnoticed.
        QCOMPARE(r.cabeceras.valor(QStringLiteral("Location")), QStringLiteral("http://otro.invalid/m"));
    }

    // El plazo total corta a un servidor que gotea: cada byte renueva el límite de silencio,
    // el plazo no. Para archivos el plazo deducido es holgado.
    void plazoTotal_data() {
        QTest::addColumn<int>("plazoPeticion");
        QTest::addColumn<int>("plazoCliente");
        QTest::addColumn<bool>("comoBytes");
        QTest::addColumn<bool>("conJsonEscrito");
        QTest::addColumn<bool>("debeFallar");
        QTest::addColumn<int>("plazoEsperado");
        QTest::newRow("plazo de la petición") << 400 << 0 << false << false << true << 400;
        QTest::newRow("plazo del cliente") << 0 << 400 << false << false << true << 400;
        // With neither limit given, 0 in both columns, the deadline is the sum of 200 ms of
        // connection and 250 of reception.
        QTest::newRow("deducido de conexión y recepción") << 0 << 0 << false << false << true << 450;
        QTest::newRow("archivo con el plazo deducido") << 0 << 0 << true << false << false << 0;
        // Un JSON ya escrito en bytes no es un archivo: su plazo suma también el envío.
        QTest::newRow("JSON escrito con el plazo deducido") << 0 << 0 << false << true << true << 700;
    }
    void plazoTotal() {
        QFETCH(int, plazoPeticion);
        QFETCH(int, plazoCliente);
        QFETCH(bool, comoBytes);
        QFETCH(bool, conJsonEscrito);
        QFETCH(bool, debeFallar);
        QFETCH(int, plazoEsperado);
        // Los plazos crecen con la lentitud de la máquina: el silencio de 60 ms entre bytes queda
        // siempre muy por debajo del de recepción, y el goteo, más largo que el plazo total.
        const int lento = lentitudPruebas();
        plazoPeticion *= lento;
        plazoCliente *= lento;
        plazoEsperado *= lento;
        BackendFalso backend;
        // Un byte cada 60 ms: 1,8 s en total por cada vez de lentitud, nunca más de 60 ms callado.
        for (const char* metodo : {"GET", "POST"})
            backend.responder(
                QString::fromLatin1(metodo), QStringLiteral("/goteo"),
                RespuestaFalsa::texto(200, QString(30 * lento, QLatin1Char('x'))).enTrozos(30 * lento, 60));
        // With a factor of 1 the limits are 200 and 250 ms, and the drip of 60 ms stays inside
        // them. The only thing that can cut this response is the total deadline.
        OpcionesClienteHttp o = opciones(backend.url(), 200ms * lento, 250ms * lento);
        o.limiteTotal = std::chrono::milliseconds(plazoCliente);
        ClienteHttp cliente(o);
        PeticionHttp p = conJsonEscrito
                             ? PeticionHttp::post(QStringLiteral("/goteo"), CuerpoHttp::jsonEscrito("{\"a\":1}"))
                             : PeticionHttp::get(QStringLiteral("/goteo"));
        // The request's own deadline is set only when the row brings one; otherwise the client's
        // stands, and if that is 0 too, the deduced one.
        if (plazoPeticion > 0) p.limiteTotal = std::chrono::milliseconds(plazoPeticion);
        if (comoBytes) p.tipoRespuesta = TipoRespuestaHttp::bytes;
        QElapsedTimer reloj;
        reloj.start();
        const auto e = fallo(cliente.enviar(p));
        // The file row has to receive the whole drip, about 1.8 s, four times what the JSON
        // deadline would have allowed.
        if (!debeFallar) {
            QVERIFY2(!e, e ? e->what() : "");
            return;
        }
        QVERIFY(e);
        // The margin of 600 ms keeps the bound under the drip: the longest case is 700 + 600 =
        // 1300 against 1800, so a client that simply waited for the end would not pass.
        QVERIFY2(reloj.elapsed() < plazoEsperado + 600, qPrintable(QString::number(reloj.elapsed())));
        QCOMPARE(nombreTipoErrorHttp(e->tipo()), nombreTipoErrorHttp(TipoErrorHttp::tiempoRecepcion));
        QCOMPARE(e->mensaje(), QStringLiteral("Se agotó el plazo de la solicitud (%1 ms)").arg(plazoEsperado));
        QCOMPARE(mensajeUsuarioDesdeDio(*e), QStringLiteral("La operación tardó demasiado. Intente de nuevo."));
    }

    // Una respuesta mayor que su límite se corta sin guardarla: por su Content-Length antes
    // de leer nada, o contando lo que llega. El servidor deja de poder escribir cerca del
    // límite y el proceso no se queda con la memoria.
    void respuestaDemasiadoGrande_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<qint64>("limite");
        QTest::addColumn<qint64>("tamano");
        QTest::addColumn<bool>("conLargo");
        QTest::addColumn<bool>("debeFallar");
        const int json = int(TipoRespuestaHttp::json);
        const int bytes = int(TipoRespuestaHttp::bytes);
        // -1 means that the request sets no limit and the default for its type applies, 32 MB for
        // JSON and text.
        QTest::newRow("JSON con su largo") << json << qint64(-1) << 500 * kMb << true << true;
        QTest::newRow("JSON sin largo") << json << qint64(-1) << 500 * kMb << false << true;
        QTest::newRow("texto sin largo") << int(TipoRespuestaHttp::texto) << qint64(-1) << 100 * kMb << false
                                         << true;
        QTest::newRow("bytes sobre el límite de la petición") << bytes << 1 * kMb << 50 * kMb << false << true;
        QTest::newRow("bytes dentro del límite") << bytes << 2 * kMb << 1 * kMb << true << false;
    }
    void respuestaDemasiadoGrande() {
        QFETCH(int, tipo);
        QFETCH(qint64, limite);
        QFETCH(qint64, tamano);
        QFETCH(bool, conLargo);
        QFETCH(bool, debeFallar);
        BackendFalso backend;
        backend.responder(QStringLiteral("GET"), QStringLiteral("/todo"),
                          RespuestaFalsa::enorme(tamano, QByteArrayLiteral("application/json"), conLargo));
        ClienteHttp cliente(opciones(backend.url(), 3000ms, 5000ms));
        PeticionHttp p = PeticionHttp::get(QStringLiteral("/todo"));
        p.tipoRespuesta = TipoRespuestaHttp(tipo);
        if (limite > 0) p.limiteRespuesta = limite;
        const qint64 limiteEfectivo = limite > 0 ? limite : limiteRespuestaPorOmision(p.tipoRespuesta);
        // Fixes the default that the rest of the test relies on. If it changed, this would fail
        // first and with a clear figure, instead of the memory checks further down.
        QCOMPARE(limiteEfectivo, tipo == int(TipoRespuestaHttp::bytes) ? limite : 32 * kMb);

        const qint64 antes = residenteMb();
        std::optional<ErrorHttp> e;
        std::optional<RespuestaHttp> r;
        try {
            r = esperar(cliente.enviar(p));
        } catch (const ErrorHttp& err) {
            e = err;
        }
        if (!debeFallar) {
            QVERIFY2(r, e ? e->what() : "");
            QCOMPARE(r->bytes().size(), tamano);
            return;
        }
        QVERIFY(e);
        QCOMPARE(nombreTipoErrorHttp(e->tipo()), nombreTipoErrorHttp(TipoErrorHttp::respuestaInvalida));
        QCOMPARE(e->mensaje(), QStringLiteral("La respuesta del servidor es demasiado grande."));
        QCOMPARE(mensajeUsuarioDesdeDio(*e), e->mensaje());
        // Lo escrito por el servidor se queda cerca del límite (más lo que cabe en los búferes
        // del sistema), nunca el cuerpo entero.
        const qint64 margen = 16 * kMb;
        // With a length, the refusal comes on reading the headers and just the 16 MB margin is
        // allowed. Without it, up to limit plus margin: 32 + 16 = 48 MB of the 500 for JSON, 1 +
        // 16 = 17 of the 50 for bytes.
        QVERIFY2(backend.rellenoEnviado() < (conLargo ? margen : limiteEfectivo + margen),
                 qPrintable(QString::number(backend.rellenoEnviado())));
        // Con AddressSanitizer lo liberado se queda en su cuarentena (256 MB por omisión) antes
        // de volver al sistema; aun así queda lejos de los 500 MB del cuerpo.
#if defined(__SANITIZE_ADDRESS__) || defined(NUVRA_PRUEBAS_CON_ASAN)
        constexpr qint64 cuarentenaMb = 256;
#else
        constexpr qint64 cuarentenaMb = 0;
#endif
        const qint64 crecimiento = residenteMb() - antes;
        QVERIFY2(crecimiento < 48 + cuarentenaMb, qPrintable(QString::number(crecimiento)));
    }

    // Un servidor más rápido que el cliente: el búfer de Qt no se llena antes de que aquí se
    // cuente, y la memoria mientras llegan las respuestas queda cerca del límite de una.
    void respuestaRapidaNoLlenaLaMemoria_data() {
        QTest::addColumn<qint64>("tamano");
        QTest::addColumn<bool>("conLargo");
        QTest::addColumn<int>("cuantas");
        QTest::newRow("500 MB sin largo") << 500 * kMb << false << 1;
        QTest::newRow("cinco de 50 MB con largo") << 50 * kMb << true << 5;
    }
    void respuestaRapidaNoLlenaLaMemoria() {
        QFETCH(qint64, tamano);
        QFETCH(bool, conLargo);
        QFETCH(int, cuantas);
        // The peak is a maximum for the life of the process, so without resetting it an earlier
        // test could hide the growth of this one.
        if (!reiniciarPicoResidente()) QSKIP("El sistema no deja medir el pico de memoria");
        ServidorRapido servidor(tamano, conLargo);
        ClienteHttp cliente(opciones(servidor.url(), 3000ms, 10000ms));
        // Read after creating the server and the client, so that their own cost is not counted as
        // growth.
        const qint64 antes = picoResidenteMb();
        std::vector<QCoro::Task<RespuestaHttp>> tareas;
        // All the requests are started before waiting for the first, so the five responses compete
        // for memory at the same time; one after another they would prove much less.
        for (int i = 0; i < cuantas; ++i)
            tareas.push_back(cliente.get(QStringLiteral("/todo")));
        for (auto& t : tareas) {
            const auto e = fallo(std::move(t));
            QVERIFY(e);
            QCOMPARE(e->mensaje(), QStringLiteral("La respuesta del servidor es demasiado grande."));
        }
        // Lo contado (32 MB a lo más), lo que cabe en el búfer acotado de cada respuesta y los
        // del sistema; nunca lo que el servidor alcanzó a mandar.
        const qint64 crecimiento = picoResidenteMb() - antes;
        // With a length nothing should be stored, and 16 MB covers the five responses together,
        // 250 MB in all. Without it, 32 of counted body plus 40 for buffers gives 72, far from
        // 500. kCuarentenaAsanMb is added in both cases.
        const qint64 tope = (conLargo ? 16 : 32 + 40) + kCuarentenaAsanMb;
        qInfo().noquote() << QStringLiteral("pico: %1 MB de más; el servidor mandó %2 MB")
                                 .arg(crecimiento)
                                 .arg(servidor.enviado() / kMb);
        QVERIFY2(crecimiento < tope, qPrintable(QStringLiteral("%1 MB de más; el servidor mandó %2 MB")
                                                    .arg(crecimiento)
                                                    .arg(servidor.enviado() / kMb)));
    }

    // Un HEAD trae el largo de un cuerpo que no manda: no cuenta contra el límite.
    void unHeadNoSeMidePorElLargoQueAnuncia() {
        BackendFalso backend;
        backend.responder(QStringLiteral("HEAD"), QStringLiteral("/instalador"),
                          RespuestaFalsa::enorme(900 * kMb, QByteArrayLiteral("application/octet-stream")));
        ClienteHttp cliente(opciones(backend.url()));
        const RespuestaHttp r = esperar(cliente.head(QStringLiteral("/instalador")));
        QCOMPARE(r.estado, 200);
        // The announced length, 943718400 bytes, is kept for the caller: asking for the size
        // without downloading is the usual reason for a HEAD.
        QCOMPARE(r.cabeceras.valor(QStringLiteral("Content-Length")), QString::number(900 * kMb));
    }

    // Las peticiones que salen dentro de conCancelacionHttp llevan esa cancelación; las de
    // fuera, no.
    void cancelacionDelAmbito() {
        BackendFalso backend;
        backend.retrasar(QStringLiteral("GET"), QStringLiteral("/lenta"), 2000);
        backend.responder(QStringLiteral("GET"), QStringLiteral("/rapida"), 200, Json{{"ok", 1}});
        ClienteHttp cliente(opciones(backend.url()));
        auto cancelacion = std::make_shared<CancelacionHttp>();
        // The scope covers just the call that creates the request. The task goes on living after
        // it, so the request must have taken the token when it was created; the next line checks
        // that nothing remains set outside.
        auto lenta = conCancelacionHttp(cancelacion, [&] { return cliente.get(QStringLiteral("/lenta")); });
        QVERIFY(!detalle::cancelacionHttpDelAmbito());
        auto rapida = cliente.get(QStringLiteral("/rapida"));
        // Both requests must be under way before cancelling, otherwise it would not be shown that
        // one token stops its own request and leaves the other alone.
        QTRY_COMPARE(backend.cuantas(), 2);
        cancelacion->cancelar();
        const auto e = fallo(std::move(lenta));
        QVERIFY(e);
        QCOMPARE(nombreTipoErrorHttp(e->tipo()), nombreTipoErrorHttp(TipoErrorHttp::cancelado));
        QCOMPARE(esperar(std::move(rapida)).estado, 200);
    }

    void elClientePuedeIrseConPeticionesEnCurso() {
        BackendFalso backend;
        backend.responder(QStringLiteral("GET"), QStringLiteral("/x"), 200, Json{{"ok", 1}});
        // Adds the delay to the response already defined above, so the client has time to
        // disappear while the reply is pending.
        backend.retrasar(QStringLiteral("GET"), QStringLiteral("/x"), 100);
        QStringList pasos;
        auto cliente = std::make_unique<ClienteHttp>(opciones(backend.url()));
        cliente->agregarInterceptor(anotador(QStringLiteral("A"), &pasos));
        auto tarea = cliente->get(QStringLiteral("/x"));
        // The request is still waiting here. What it needs to finish, the interceptors included,
        // has to be kept alive by the task and not by the client; A.responder appearing in the
        // list proves it ran after this line.
        cliente.reset();
        QCOMPARE(esperar(std::move(tarea)).json()["ok"], 1);
        QCOMPARE(pasos.join(QLatin1Char(',')), QStringLiteral("A.pedir,A.responder"));
    }

    // Por el hilo de red aparte la petición sale y vuelve igual que por la ventana: la cadena
    // corre aquí, la red y la decodificación allá, y el fallo lleva la petición de quien llamó.
    // Va al final: cortar al salir deja al cliente en modo «cerrando».
    void porLaRedAparte_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("tipo");
        // -1 marks the row that expects a response; the others carry the type of error.
        QTest::newRow("ida y vuelta") << "eco" << -1;
        QTest::newRow("estado de error con su respuesta") << "500" << int(TipoErrorHttp::respuestaInvalida);
        QTest::newRow("respuesta que no llega") << "callada" << int(TipoErrorHttp::tiempoRecepcion);
        QTest::newRow("cancelada por quien llama") << "cancelada" << int(TipoErrorHttp::cancelado);
        QTest::newRow("escritura cortada al salir") << "salida" << int(TipoErrorHttp::errorConexion);
    }
    void porLaRedAparte() {
        QFETCH(QString, caso);
        QFETCH(int, tipo);
        BackendFalso backend;
        const QString ruta = QStringLiteral("/eco");
        backend.responderCon(QStringLiteral("POST"), ruta, [caso](const PeticionRecibida& r) {
            if (caso == u"500") return RespuestaFalsa::json(500, Json{{"mensaje", "Falló"}});
            return RespuestaFalsa::json(201, r.json()).conCabecera("X-Eco", "1");
        });
        if (caso == u"callada") backend.callar(QStringLiteral("POST"), ruta);
        if (caso == u"cancelada" || caso == u"salida") backend.retrasar(QStringLiteral("POST"), ruta, 5000);
        QStringList pasos;
        // Only the silent case shortens the reception limit. The others keep 3 s, so that what
        // ends them is the response, the cancellation or the cut and not a timeout.
        ClienteHttp cliente(opciones(backend.url(), 3000ms, caso == u"callada" ? 250ms : 3000ms));
        cliente.agregarInterceptor(anotador(QStringLiteral("A"), &pasos));
        PeticionHttp p = PeticionHttp::post(ruta, CuerpoHttp::jsonEscrito(R"({"a":[1,"dos"]})"));
        p.redAparte = true;
        p.extra.insert(QStringLiteral("marca"), true);
        QThread* const ventana = QThread::currentThread();
        // Written by the network thread and read by this one, hence the atomic. The shared_ptr
        // lets every copy of the validator point to the same value and keeps it alive as long as
        // one of them exists.
        auto hilo = std::make_shared<std::atomic<QThread*>>(nullptr);
        p.validarEstado = [hilo](int estado) {
            hilo->store(QThread::currentThread());
            return estado >= 200 && estado < 300;
        };
        if (caso == u"cancelada") {
            p.cancelacion = std::make_shared<CancelacionHttp>();
            QTimer::singleShot(100, p.cancelacion.get(), &CancelacionHttp::cancelar);
        }
        auto tarea = cliente.enviar(p);
        if (caso == u"salida") {
            // The POST must already be at the server. From then on its effect is unknown, and the
            // test expects errorConexion with its own message, unlike the GET cut at exit further
            // up, which ends as cancelado.
            QTRY_COMPARE(backend.cuantas(), 1);
            QElapsedTimer reloj;
            reloj.start();
            terminarPeticionesAlSalir();
            QVERIFY2(reloj.elapsed() < 1000, qPrintable(QString::number(reloj.elapsed())));
            QCOMPARE(peticionesHttpEnCurso(), 0);
        }
        if (tipo < 0) {
            const RespuestaHttp r = esperar(std::move(tarea));
            QCOMPARE(r.estado, 201);
            QCOMPARE(r.cabeceras.valor(QStringLiteral("x-eco")), QStringLiteral("1"));
            QVERIFY(r.esJson());
            QCOMPARE(json::aTexto(r.json()), QStringLiteral(R"({"a":[1,"dos"]})"));
            QCOMPARE(pasos.join(QLatin1Char(',')), QStringLiteral("A.pedir,A.responder"));
        } else {
            const auto e = fallo(std::move(tarea));
            QVERIFY(e);
            QCOMPARE(nombreTipoErrorHttp(e->tipo()), nombreTipoErrorHttp(TipoErrorHttp(tipo)));
            // It compares pointers: the error must bring back the caller's own cancellation
            // object, not one created for the trip to the other thread.
            QCOMPARE(e->peticion().cancelacion, p.cancelacion);
            QVERIFY(e->peticion().extra.value(QStringLiteral("marca")).toBool());
            QCOMPARE(e->peticion().urlTexto(), backend.url(ruta));
            QCOMPARE(pasos.join(QLatin1Char(',')), QStringLiteral("A.pedir,A.fallar"));
            if (caso == u"500") QCOMPARE(json::leerTexto(e->respuesta()->json(), "mensaje"), "Falló");
            if (caso == u"salida")
                QCOMPARE(e->mensaje(), QStringLiteral("La conexión se cortó al cerrar el programa"));
        }
        // Lo que tuvo estado se validó en el hilo de red, no en la ventana.
        if (caso == u"eco" || caso == u"500") {
            QVERIFY(hilo->load() != nullptr);
            QVERIFY(hilo->load() != ventana);
        }
    }
};

// Registers the test class. The .moc include that follows is needed because the class with
// Q_OBJECT is declared in a .cpp, and without it its meta-object code would not be compiled in.
NUVRA_PRUEBA(PruebaClienteHttp)
#include "prueba_cliente_http.moc"
