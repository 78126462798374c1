/*
 * Talks to BackendFalso through a raw QTcpSocket, so each test controls the exact bytes the server
 * has to parse. mandar writes a request and respuesta collects the reply, turning the event loop
 * so the server can work meanwhile. Each test then checks both the reply and what the backend
 * recorded in its list of requests. Requests on one connection go strictly in turn, because
 * respuesta drains the socket and would swallow the start of a later reply.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"

#include <QTcpSocket>
#include <QTest>

using namespace nuvra::pruebas;

namespace {

// Manda los bytes de una vez o de uno en uno, cada uno leído por el servidor antes del siguiente.
void mandar(QTcpSocket& c, const QByteArray& bytes, bool porByte) {
    if (!porByte) {
        c.write(bytes);
        c.flush();
        return;
    }
    // Single bytes split the request at every possible point, such as between CR and LF or inside
    // a chunk size.
    for (char b : bytes) {
        c.write(&b, 1);
        c.flush();
        QCoreApplication::processEvents();
    }
}

// Lo que contestó el servidor hasta completar una respuesta (con su Content-Length) o cerrar.
QByteArray respuesta(QTcpSocket& c) {
    QByteArray r;
    // The condition runs repeatedly, so r lives outside it and keeps what earlier reads brought.
    hastaQue([&] {
        r += c.readAll();
        const qsizetype fin = r.indexOf("\r\n\r\n");
        // Until the blank line arrives, only a closed connection ends the wait.
        if (fin < 0) return c.state() != QAbstractSocket::ConnectedState;
        const qsizetype largo = r.indexOf("Content-Length: ");
        // 16 is the length of "Content-Length: ". With the header at 17 and its CR at 34, mid(33,
        // 1) gives "5". Without the header the reply ends at the blank line.
        const qsizetype n =
            largo < 0 ? 0 : r.mid(largo + 16, r.indexOf("\r\n", largo) - largo - 16).toLongLong();
        return r.size() >= fin + 4 + n;
    });
    return r;
}

} // namespace

class PruebaBackendFalso : public QObject {
    Q_OBJECT

private slots:
    // Varias peticiones en una conexión, cada una tras la respuesta de la anterior, con el
    // cuerpo por Content-Length o en trozos y llegando de golpe o byte por byte.
    void leeLasPeticionesDeUnaConexion_data() {
        QTest::addColumn<bool>("porByte");
        QTest::newRow("de golpe") << false;
        QTest::newRow("byte por byte") << true;
    }
    void leeLasPeticionesDeUnaConexion() {
        QFETCH(bool, porByte);
        BackendFalso backend;
        // One entry answers all three requests: any method, and any path starting with a slash.
        backend.responder(QStringLiteral("*"), QStringLiteral("^/"),
                          RespuestaFalsa::texto(200, QStringLiteral("listo")));
        QTcpSocket c;
        c.connectToHost(QHostAddress::LocalHost, backend.puerto());
        QVERIFY(c.waitForConnected());
        // The chunks carry 3 and 2 bytes, giving "abcde"; the extension after ";" is dropped and
        // size 0 ends the body. The last request ends its lines with a bare LF.
        const QList<QByteArray> peticiones = {
            "POST /uno HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhola!",
            "PUT /dos%20b?x=1 HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n"
            "3\r\nabc\r\n2;ext=1\r\nde\r\n0\r\nX-Cola: si\r\n\r\n",
            "GET /tres HTTP/1.1\nX-Solo-Lf: si\n\n",
        };
        for (const QByteArray& p : peticiones) {
            mandar(c, p, porByte);
            QVERIFY(respuesta(c).startsWith("HTTP/1.1 200 OK\r\n"));
        }
        QStringList leidas;
        for (const PeticionRecibida& p : backend.peticiones())
            leidas << p.metodo + u' ' + p.rutaCruda + u' ' + p.parametro(QStringLiteral("x")) + u' ' +
                          QString::fromLatin1(p.cuerpo);
        // A missing x leaves two spaces in a row, and "GET /tres" ends in two because its body is
        // empty too.
        QCOMPARE(leidas, QStringList({"POST /uno  hola!", "PUT /dos%20b 1 abcde", "GET /tres  "}));
        QCOMPARE(backend.ultima().cabecera(QStringLiteral("x-solo-lf")), QStringLiteral("si"));
        // Las cabeceras después de los trozos no son de la petición.
        QVERIFY(!backend.peticiones().at(1).tieneCabecera(QStringLiteral("X-Cola")));
    }

    void contestaContinuarAntesDelCuerpo() {
        BackendFalso backend;
        backend.responder(QStringLiteral("POST"), QStringLiteral("/subir"), 201);
        QTcpSocket c;
        c.connectToHost(QHostAddress::LocalHost, backend.puerto());
        QVERIFY(c.waitForConnected());
        mandar(c, "POST /subir HTTP/1.1\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n", false);
        QByteArray r;
        // 25 is the exact length of the interim reply, blank line included.
        QVERIFY(hastaQue([&] { return (r += c.readAll()).size() >= 25; }));
        QCOMPARE(r, QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
        // A request is recorded only once its body is complete.
        QCOMPARE(backend.cuantas(), 0);
        mandar(c, "abcd", false);
        QVERIFY(respuesta(c).startsWith("HTTP/1.1 201 Created\r\n"));
        QCOMPARE(backend.ultima().cuerpo, QByteArray("abcd"));
    }

    void rechazaLoMalFormadoYCierra_data() {
        QTest::addColumn<QByteArray>("peticion");
        QTest::newRow("sin versión") << QByteArray("GET /x\r\n\r\n");
        QTest::newRow("cabecera sin dos puntos") << QByteArray("GET /x HTTP/1.1\r\nMala\r\n\r\n");
        QTest::newRow("largo que no es número")
            << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 1x\r\n\r\nab");
        QTest::newRow("trozo que no es hexadecimal")
            << QByteArray("POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n");
        // 70 * 1024 is 71680 bytes, above the limit of 65536.
        QTest::newRow("cabeceras de más de 64 KiB")
            << "GET /x HTTP/1.1\r\nX-Relleno: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n";
    }
    void rechazaLoMalFormadoYCierra() {
        QFETCH(QByteArray, peticion);
        BackendFalso backend;
        QTcpSocket c;
        c.connectToHost(QHostAddress::LocalHost, backend.puerto());
        QVERIFY(c.waitForConnected());
        mandar(c, peticion, false);
        // No reply is prepared here, so a request that parsed would get 404; 400 can only come
        // from the parser.
        QVERIFY(respuesta(c).startsWith("HTTP/1.1 400 Bad Request\r\n"));
        QVERIFY(hastaQue([&] { return c.state() == QAbstractSocket::UnconnectedState; }));
        QCOMPARE(backend.cuantas(), 0);
    }
};

NUVRA_PRUEBA(PruebaBackendFalso)
#include "prueba_backend_falso.moc"
