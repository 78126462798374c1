#include "apoyo/backend_falso.h"

#include "apoyo/esperar.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#if defined(Q_OS_LINUX)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace nuvra::pruebas {

namespace {

// El cliente HTTP de Qt manda el cuerpo de un POST en trozos de 16 KiB sin TCP_NODELAY: el
// último trozo espera en el núcleo (Nagle) hasta que este lado confirme el anterior, y Linux
// retrasa esa confirmación unos 40 ms esperando mandarla junto con la respuesta. Cada subida
// de un lote grande esperaba eso sin hacer nada. Aquí cada lectura confirma en el acto y la
// respuesta sale sin esperar a juntarse con otra cosa.
class ServidorTcpSinDemora : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    // Builds the socket here, in place of the base class, so that its options are set before a
    // request is read. Its parent is the server, so deleting the server closes it too.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
#if defined(Q_OS_LINUX) && defined(TCP_QUICKACK)
        // El modo de confirmación inmediata no dura: el núcleo lo deja al responder, así que
        // se pide otra vez en cada lectura, lo que además suelta la confirmación pendiente.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            const int si = 1;
            ::setsockopt(int(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &si, sizeof si);
        });
#endif
        addPendingConnection(socket);
    }
};

// El nombre de los métodos que conoce el servidor; cualquier otro queda como desconocido.
QString nombreMetodo(const QByteArray& m) {
    static const QByteArray conocidos[] = {"GET",     "PUT",   "DELETE",  "POST", "HEAD",
                                           "OPTIONS", "PATCH", "CONNECT", "TRACE"};
    if (std::find(std::begin(conocidos), std::end(conocidos), m) != std::end(conocidos))
        return QString::fromLatin1(m);
    return QStringLiteral("DESCONOCIDO");
}

// Una petición tal como viene en el cable, antes de decodificar su destino.
struct PeticionCruda {
    QByteArray metodo;
    QByteArray destino;
    QList<QPair<QByteArray, QByteArray>> cabeceras;
    QByteArray cuerpo;

    QByteArray cabecera(const char* nombre) const {
        for (const auto& [k, v] : cabeceras) {
            if (k.compare(nombre, Qt::CaseInsensitive) == 0) return v;
        }
        return {};
    }
};

constexpr qsizetype kLimiteCabeceras = 64 * 1024;
constexpr qsizetype kLimiteLineaTrozo = 1024;

// The 15-digit cap keeps toLongLong() from overflowing: 15 hexadecimal digits are 60 bits, which
// fit in a qint64. An empty text isn't a number, and neither is one with a sign.
bool soloDigitos(const QByteArray& b, bool hex) {
    return !b.isEmpty() && b.size() <= 15 && std::all_of(b.begin(), b.end(), [hex](char c) {
        return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    });
}

// Lee las peticiones HTTP/1.1 de una conexión en los pedazos en que lleguen: la línea de la
// petición, las cabeceras (hasta 64 KiB) y el cuerpo por Content-Length o en trozos.
class LectorPeticiones {
public:
    enum class Estado { faltan, completa, invalida };

    void agregar(const QByteArray& datos) { buffer_ += datos; }
    // Avanza con lo que llegó. Con `completa`, la petición queda en `peticion()` hasta la
    // siguiente llamada; una `invalida` deja al lector así para siempre.
    Estado avanzar();
    const PeticionCruda& peticion() const { return actual_; }
    // Si la petición espera "100 Continue" antes de mandar su cuerpo (una vez por petición).
    bool pideContinuar() { return std::exchange(continuar_, false); }

private:
    // Where the reader stands between calls. With a length it goes linea, cabeceras, cuerpo; with
    // chunks it goes linea, cabeceras, then tamanoTrozo, trozo and finTrozo in a loop until a
    // chunk of size 0, and colas. Both come back to linea for the next request on the same
    // connection.
    enum class Paso { linea, cabeceras, cuerpo, tamanoTrozo, trozo, finTrozo, colas };

    std::optional<QByteArray> linea(qsizetype limite);
    bool empezarCuerpo();
    bool leerCuerpo();
    Estado esperar();
    Estado fallar();

    QByteArray buffer_;
    qsizetype pos_ = 0;
    // Hasta dónde ya se buscó el fin de la línea en curso, para no repasar lo que llega poco a poco.
    qsizetype revisado_ = 0;
    bool excedida_ = false;
    Paso paso_ = Paso::linea;
    qsizetype largoCabeceras_ = 0;
    qint64 faltan_ = 0;
    bool continuar_ = false;
    bool rota_ = false;
    PeticionCruda actual_;
};

// La siguiente línea sin su fin (\r\n o \n); nada si no ha llegado entera o si pasa del límite
// (entonces queda `excedida_`).
std::optional<QByteArray> LectorPeticiones::linea(qsizetype limite) {
    // Starts at the later of the two marks: after "GET / HT" arrives without an end, revisado_ is
    // 8 and the next call searches from there rather than from 0.
    const qsizetype fin = buffer_.indexOf('\n', std::max(pos_, revisado_));
    if (fin < 0) {
        revisado_ = buffer_.size();
        // A line without an end is measured too, so the buffer can't keep growing while \n fails
        // to come.
        excedida_ = buffer_.size() - pos_ > limite;
        return std::nullopt;
    }
    if (fin - pos_ > limite) {
        excedida_ = true;
        return std::nullopt;
    }
    QByteArray l = buffer_.mid(pos_, fin - pos_);
    pos_ = fin + 1;
    if (l.endsWith('\r')) l.chop(1);
    return l;
}

// Con las cabeceras completas: de dónde sale el cuerpo.
bool LectorPeticiones::empezarCuerpo() {
    // Chunks win over Content-Length if both come. False means that the body can't be measured: a
    // coding that doesn't end in chunked or a length that isn't digits. With no body, or a length
    // of 0, paso_ returns to linea, which avanzar() reads as a request already complete.
    const QByteArray transferencia = actual_.cabecera("Transfer-Encoding").trimmed().toLower();
    const QByteArray largo = actual_.cabecera("Content-Length").trimmed();
    if (!transferencia.isEmpty()) {
        if (!transferencia.endsWith("chunked")) return false;
        paso_ = Paso::tamanoTrozo;
    } else if (!largo.isEmpty()) {
        if (!soloDigitos(largo, false)) return false;
        faltan_ = largo.toLongLong();
        paso_ = faltan_ > 0 ? Paso::cuerpo : Paso::linea;
    } else {
        paso_ = Paso::linea;
    }
    // Quien ya mandó parte del cuerpo no está esperando.
    continuar_ = paso_ != Paso::linea && pos_ == buffer_.size() &&
                 actual_.cabecera("Expect").trimmed().compare("100-continue", Qt::CaseInsensitive) == 0;
    return true;
}

// Pasa al cuerpo lo que haya de los bytes que faltan; verdadero al completarlos.
bool LectorPeticiones::leerCuerpo() {
    // Takes no more than what belongs to this body: with faltan_ at 5 and 8 bytes waiting, 5 go to
    // the body and 3 stay for what follows.
    const qint64 n = std::min<qint64>(faltan_, buffer_.size() - pos_);
    actual_.cuerpo.append(buffer_.constData() + pos_, n);
    pos_ += n;
    faltan_ -= n;
    return faltan_ == 0;
}

// Ends a call that ran out of bytes. An overlong line also lands here, since linea() gives nothing
// for it, and then it is a failure and not a wait. Otherwise the consumed bytes go and revisado_
// shifts by the same amount; pos_ is reset last because both steps use it.
LectorPeticiones::Estado LectorPeticiones::esperar() {
    if (excedida_) return fallar();
    buffer_.remove(0, pos_);
    revisado_ = std::max<qsizetype>(0, revisado_ - pos_);
    pos_ = 0;
    return Estado::faltan;
}

LectorPeticiones::Estado LectorPeticiones::fallar() {
    rota_ = true;
    buffer_.clear();
    return Estado::invalida;
}

// Advances until a request is whole, the bytes run out or the format fails; paso_ and faltan_ keep
// the place, so the next call resumes in mid-request. It returns after each complete request with
// the bytes of the following one still in buffer_, so the caller has to call again.
LectorPeticiones::Estado LectorPeticiones::avanzar() {
    if (rota_) return Estado::invalida;
    for (;;) {
        switch (paso_) {
        case Paso::linea: {
            const auto l = linea(kLimiteCabeceras);
            if (!l) return esperar();
            if (l->isEmpty()) continue; // las líneas vacías antes de una petición no cuentan
            const QList<QByteArray> partes = l->split(' ');
            if (partes.size() != 3 || partes[0].isEmpty() || partes[1].isEmpty() ||
                !partes[2].startsWith("HTTP/1."))
                return fallar();
            actual_ = PeticionCruda{partes[0], partes[1], {}, {}};
            largoCabeceras_ = l->size();
            paso_ = Paso::cabeceras;
            break;
        }
        // Headers and trailers share the parsing and differ at the blank line: after trailers it
        // ends the request, while after headers it leads to the body.
        case Paso::cabeceras:
        case Paso::colas: {
            const auto l = linea(kLimiteCabeceras - largoCabeceras_);
            if (!l) return esperar();
            largoCabeceras_ += l->size() + 2;
            if (l->isEmpty()) {
                if (paso_ == Paso::colas) {
                    paso_ = Paso::linea;
                    return Estado::completa;
                }
                if (!empezarCuerpo()) return fallar();
                if (paso_ == Paso::linea) return Estado::completa;
                break;
            }
            const qsizetype dos = l->indexOf(':');
            // With no colon dos is -1 and the name is left empty, so the line is refused; a line
            // that starts with a blank, as a folded header does, is refused too.
            const QByteArray nombre = l->left(std::max<qsizetype>(dos, 0));
            if (nombre.isEmpty() || nombre.contains(' ') || nombre.contains('\t')) return fallar();
            // Las cabeceras después de los trozos (colas) no se guardan.
            if (paso_ == Paso::cabeceras) actual_.cabeceras << qMakePair(nombre, l->mid(dos + 1).trimmed());
            break;
        }
        case Paso::cuerpo:
            if (!leerCuerpo()) return esperar();
            paso_ = Paso::linea;
            return Estado::completa;
        // For example, "5\r\nholas\r\n0\r\n\r\n" sets faltan_ to 5, moves "holas" to the body,
        // checks that its line ends there, reads size 0 and goes to the trailers, whose blank line
        // completes the request.
        case Paso::tamanoTrozo: {
            const auto l = linea(kLimiteLineaTrozo);
            if (!l) return esperar();
            // What follows a ';' is a chunk extension and is ignored: "1a;x=1" is a size of 26.
            const qsizetype extension = l->indexOf(';');
            const QByteArray tam = (extension < 0 ? *l : l->left(extension)).trimmed();
            if (!soloDigitos(tam, true)) return fallar();
            faltan_ = tam.toLongLong(nullptr, 16);
            paso_ = faltan_ > 0 ? Paso::trozo : Paso::colas;
            break;
        }
        case Paso::trozo:
            if (!leerCuerpo()) return esperar();
            paso_ = Paso::finTrozo;
            break;
        case Paso::finTrozo: {
            const auto l = linea(kLimiteLineaTrozo);
            if (!l) return esperar();
            if (!l->isEmpty()) return fallar();
            paso_ = Paso::tamanoTrozo;
            break;
        }
        }
    }
}

// La petición con su destino decodificado como lo hace QUrl: la ruta en modo tolerante y la
// consulta por QUrlQuery, sin tocar los "+".
PeticionRecibida recibida(const PeticionCruda& c) {
    QByteArray destino = c.destino;
    if (const qsizetype f = destino.indexOf('#'); f >= 0) destino.truncate(f);
    // Con la forma absoluta (http://anfitrion/ruta) solo cuenta la ruta.
    if (!destino.startsWith('/')) {
        const qsizetype esquema = destino.indexOf("://");
        const qsizetype barra = esquema < 0 ? -1 : destino.indexOf('/', esquema + 3);
        const qsizetype consulta = esquema < 0 ? -1 : destino.indexOf('?', esquema + 3);
        // The path starts at the first '/' after the host, unless a '?' comes before it:
        // anfitrion?x=/y after the scheme leaves "?x=/y", with an empty path. A target with
        // neither, or one such as "*" without a scheme, ends up empty.
        const qsizetype inicio = barra >= 0 && (consulta < 0 || barra < consulta) ? barra : consulta;
        destino = esquema < 0 || inicio < 0 ? QByteArray() : destino.mid(inicio);
    }
    const qsizetype q = destino.indexOf('?');
    QUrl url;
    url.setPath(QString::fromUtf8(q < 0 ? destino : destino.left(q)), QUrl::TolerantMode);
    if (q >= 0) url.setQuery(QString::fromUtf8(destino.mid(q + 1)));

    PeticionRecibida p;
    p.metodo = nombreMetodo(c.metodo);
    p.ruta = url.path(QUrl::FullyDecoded);
    // The two differ when the client encodes something: "/a%20b" gives "/a b" in ruta and stays
    // "/a%20b" in rutaCruda.
    p.rutaCruda = url.path(QUrl::FullyEncoded);
    for (const auto& [k, v] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        p.consulta << qMakePair(k, v);
    for (const auto& [k, v] : c.cabeceras)
        p.cabeceras << qMakePair(QString::fromLatin1(k), QString::fromLatin1(v));
    p.cuerpo = c.cuerpo;
    return p;
}

QByteArray frase(int estado) {
    switch (estado) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 422:
        return "Unprocessable Entity";
    case 426:
        return "Upgrade Required";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

// Valor de un parámetro de cabecera (name="x"), con o sin comillas.
QString parametroCabecera(const QString& cabecera, const QString& nombre) {
    // The name must come at the start or after a ';', so that name isn't found inside filename=:
    // form-data; filename="a.png"; name="foto" gives foto. It is escaped so that its characters
    // aren't taken as regular expression signs.
    const QRegularExpression re(
        QStringLiteral("(?:^|;)\\s*%1=(?:\"([^\"]*)\"|([^;]*))").arg(QRegularExpression::escape(nombre)),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(cabecera);
    if (!m.hasMatch()) return {};
    return m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2).trimmed();
}

} // namespace

// The first value if the name is repeated, matched with its case. Empty also when it is missing:
// tieneParametro() tells the two apart.
QString PeticionRecibida::parametro(const QString& nombre) const {
    for (const auto& [k, v] : consulta) {
        if (k == nombre) return v;
    }
    return {};
}

bool PeticionRecibida::tieneParametro(const QString& nombre) const {
    for (const auto& par : consulta) {
        if (par.first == nombre) return true;
    }
    return false;
}

QString PeticionRecibida::cabecera(const QString& nombre) const {
    for (const auto& [k, v] : cabeceras) {
        if (k.compare(nombre, Qt::CaseInsensitive) == 0) return v;
    }
    return {};
}

bool PeticionRecibida::tieneCabecera(const QString& nombre) const {
    for (const auto& par : cabeceras) {
        if (par.first.compare(nombre, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

Json PeticionRecibida::json() const {
    return json::parsear(cuerpo).value_or(Json());
}

// Splits a multipart body by the boundary in its Content-Type; without one there are no parts.
// With boundary X it reads --X, headers, blank line, data, --X and so on until --X--. A part with
// no blank line or no separator after it ends the reading, and those already found are returned.
QList<PeticionRecibida::Parte> PeticionRecibida::partes() const {
    QList<Parte> r;
    const QString limite =
        parametroCabecera(cabecera(QStringLiteral("Content-Type")), QStringLiteral("boundary"));
    if (limite.isEmpty()) return r;
    const QByteArray separador = "--" + limite.toLatin1();
    qsizetype pos = cuerpo.indexOf(separador);
    while (pos >= 0) {
        qsizetype inicio = pos + separador.size();
        if (cuerpo.mid(inicio, 2) == "--") break;
        inicio += 2; // \r\n tras el separador
        const qsizetype finCabeceras = cuerpo.indexOf("\r\n\r\n", inicio);
        const qsizetype siguiente = cuerpo.indexOf("\r\n" + separador, inicio);
        if (finCabeceras < 0 || siguiente < 0) break;
        Parte parte;
        const QList<QByteArray> lineas = cuerpo.mid(inicio, finCabeceras - inicio).split('\n');
        for (QByteArray linea : lineas) {
            linea = linea.trimmed();
            const qsizetype dos = linea.indexOf(':');
            if (dos < 0) continue;
            const QString nombre = QString::fromUtf8(linea.left(dos)).trimmed();
            const QString valor = QString::fromUtf8(linea.mid(dos + 1)).trimmed();
            if (nombre.compare(u"Content-Disposition", Qt::CaseInsensitive) == 0) {
                parte.nombre = parametroCabecera(valor, QStringLiteral("name"));
                parte.nombreArchivo = parametroCabecera(valor, QStringLiteral("filename"));
            } else if (nombre.compare(u"Content-Type", Qt::CaseInsensitive) == 0) {
                parte.tipoContenido = valor;
            }
        }
        // The 4 skips the \r\n\r\n after the headers, and the \r\n before the next separator stays
        // out: with the first at 40 and the second at 54, datos is the 10 bytes from 44.
        parte.datos = cuerpo.mid(finCabeceras + 4, siguiente - finCabeceras - 4);
        r << parte;
        pos = siguiente + 2;
    }
    return r;
}

RespuestaFalsa RespuestaFalsa::json(int estado, const Json& cuerpo) {
    RespuestaFalsa r;
    r.estado = estado;
    if (!cuerpo.is_null()) {
        r.cuerpo = json::aBytes(cuerpo);
        r.cabeceras << qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8"));
    }
    return r;
}

RespuestaFalsa RespuestaFalsa::texto(int estado, const QString& cuerpo, const QByteArray& tipo) {
    RespuestaFalsa r;
    r.estado = estado;
    r.cuerpo = cuerpo.toUtf8();
    r.cabeceras << qMakePair(QByteArray("Content-Type"), tipo);
    return r;
}

RespuestaFalsa RespuestaFalsa::png(const QByteArray& bytes) {
    RespuestaFalsa r;
    r.cuerpo = bytes;
    r.cabeceras << qMakePair(QByteArray("Content-Type"), QByteArray("image/png"));
    return r;
}

QByteArray RespuestaFalsa::pngLiso(QSize tam, const QColor& color) {
    // Con un color transparente la imagen lleva su canal alfa.
    QImage img(tam, color.alpha() < 255 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(color);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

RespuestaFalsa RespuestaFalsa::vacia(int estado) {
    RespuestaFalsa r;
    r.estado = estado;
    return r;
}

RespuestaFalsa RespuestaFalsa::corte() {
    RespuestaFalsa r;
    r.accion = Accion::cortar;
    return r;
}

RespuestaFalsa RespuestaFalsa::silencio() {
    RespuestaFalsa r;
    r.accion = Accion::callar;
    return r;
}

RespuestaFalsa RespuestaFalsa::redireccion(int estado, const QString& destino) {
    RespuestaFalsa r;
    r.estado = estado;
    r.cabeceras << qMakePair(QByteArray("Location"), destino.toUtf8());
    return r;
}

// Keeps the size and not the bytes, which escribirRelleno() makes as it sends them. Without
// conLargo there is no Content-Length, and the closing of the connection marks the end of the
// body.
RespuestaFalsa RespuestaFalsa::enorme(qint64 bytes, const QByteArray& tipo, bool conLargo) {
    RespuestaFalsa r;
    r.relleno = bytes;
    r.sinLargo = !conLargo;
    r.cabeceras << qMakePair(QByteArray("Content-Type"), tipo);
    return r;
}

RespuestaFalsa& RespuestaFalsa::conCabecera(const QByteArray& nombre, const QByteArray& valor) {
    cabeceras << qMakePair(nombre, valor);
    return *this;
}

RespuestaFalsa& RespuestaFalsa::conRetraso(int ms) {
    retrasoMs = ms;
    return *this;
}

RespuestaFalsa& RespuestaFalsa::enTrozos(int cantidad, int pausaMs) {
    trozos = qMax(1, cantidad);
    pausaTrozosMs = qMax(0, pausaMs);
    return *this;
}

BackendFalso::BackendFalso()
    : servidor_(new ServidorTcpSinDemora(this)) {
    connect(servidor_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = servidor_->nextPendingConnection())
            conectar(s);
    });
    // Port 0 lets the system pick a free one, so several servers can live at once; the real one is
    // known only after listen().
    if (servidor_->listen(QHostAddress::LocalHost, 0)) puerto_ = servidor_->serverPort();
    if (puerto_ == 0) throw std::runtime_error("El servidor falso no pudo escuchar en 127.0.0.1");
}

// Las conexiones se cierran con el servidor mientras lo demás sigue vivo.
BackendFalso::~BackendFalso() {
    delete servidor_;
}

QString BackendFalso::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(puerto_);
}

void BackendFalso::agregar(const QString& metodo, const QString& ruta, bool unaVez,
                           std::optional<RespuestaFalsa> fija, Manejador manejador) {
    Entrada e;
    e.metodo = metodo.toUpper();
    e.ruta = ruta;
    if (ruta.startsWith(QLatin1Char('^'))) e.patron = QRegularExpression(ruta);
    e.fija = std::move(fija);
    e.manejador = std::move(manejador);
    e.unaVez = unaVez;
    // One-shot entries don't replace each other: they pile up and resolver() spends them in order.
    if (!unaVez) {
        // Una respuesta fija nueva reemplaza la anterior de la misma ruta.
        std::erase_if(entradas_,
                      [&](const Entrada& x) { return !x.unaVez && x.metodo == e.metodo && x.ruta == ruta; });
    }
    entradas_.push_back(std::move(e));
}

void BackendFalso::responder(const QString& metodo, const QString& ruta, int estado, const Json& cuerpo) {
    responder(metodo, ruta, RespuestaFalsa::json(estado, cuerpo));
}

void BackendFalso::responderTexto(const QString& metodo, const QString& ruta, int estado,
                                  const QString& texto, const QByteArray& tipo) {
    responder(metodo, ruta, RespuestaFalsa::texto(estado, texto, tipo));
}

void BackendFalso::responder(const QString& metodo, const QString& ruta, RespuestaFalsa respuesta) {
    agregar(metodo, ruta, false, std::move(respuesta), {});
}

void BackendFalso::responderCon(const QString& metodo, const QString& ruta, Manejador manejador) {
    agregar(metodo, ruta, false, std::nullopt, std::move(manejador));
}

void BackendFalso::responderUnaVez(const QString& metodo, const QString& ruta, RespuestaFalsa respuesta) {
    agregar(metodo, ruta, true, std::move(respuesta), {});
}

// The lasting entry for that very method and text of ruta, made with an empty response if there
// was none, so that a route can be delayed or cut before being scripted. Use the reference at
// once: adding or removing entries can leave it dangling.
BackendFalso::Entrada& BackendFalso::entradaFija(const QString& metodo, const QString& ruta) {
    for (auto& e : entradas_) {
        if (!e.unaVez && e.metodo == metodo.toUpper() && e.ruta == ruta) {
            if (!e.fija && !e.manejador) e.fija = RespuestaFalsa::vacia();
            return e;
        }
    }
    agregar(metodo, ruta, false, RespuestaFalsa::vacia(), {});
    return entradas_.back();
}

void BackendFalso::retrasar(const QString& metodo, const QString& ruta, int ms) {
    Entrada& e = entradaFija(metodo, ruta);
    if (e.fija) {
        e.fija->retrasoMs = ms;
    } else {
        // Wraps the handler rather than replacing it, so the request is still resolved as before
        // and just the delay changes. The outer wrap has the last word: after retrasar() with 100
        // and then with 0, the response goes out with 0.
        e.manejador = [m = std::move(e.manejador), ms](const PeticionRecibida& p) {
            RespuestaFalsa r = m(p);
            r.retrasoMs = ms;
            return r;
        };
    }
}

void BackendFalso::cortar(const QString& metodo, const QString& ruta) {
    Entrada& e = entradaFija(metodo, ruta);
    // Read before fija is overwritten, so that a route already delayed is cut after that delay.
    // The handler is cleared next because resolver() prefers it to fija.
    const int retraso = e.fija ? e.fija->retrasoMs : 0;
    e.manejador = {};
    e.fija = RespuestaFalsa::corte().conRetraso(retraso);
}

void BackendFalso::callar(const QString& metodo, const QString& ruta) {
    Entrada& e = entradaFija(metodo, ruta);
    e.manejador = {};
    e.fija = RespuestaFalsa::silencio();
}

void BackendFalso::olvidarGuion() {
    entradas_.clear();
}

QList<PeticionRecibida> BackendFalso::peticiones(const QString& metodo, const QString& ruta) const {
    QList<PeticionRecibida> r;
    for (const auto& p : recibidas_) {
        if ((metodo == u"*" || p.metodo == metodo.toUpper()) && p.ruta == ruta) r << p;
    }
    return r;
}

int BackendFalso::cuantas(const QString& metodo, const QString& ruta) const {
    return static_cast<int>(peticiones(metodo, ruta).size());
}

PeticionRecibida BackendFalso::ultima() const {
    return recibidas_.isEmpty() ? PeticionRecibida{} : recibidas_.last();
}

// n is the total that recibidas_ holds, for any path, and not the new ones from this call: with 2
// already noted, waiting for one more is n = 3.
bool BackendFalso::esperarPeticiones(int n, int limiteMs) const {
    return hastaQue([&] { return recibidas_.size() >= n; }, limiteMs);
}

// A pattern needs a '$' to stop at the end: "^/items" also takes "/items/5". Both forms look at
// the decoded path without the query.
bool BackendFalso::coincide(const Entrada& e, const PeticionRecibida& p) {
    if (e.metodo != u"*" && e.metodo != p.metodo) return false;
    if (e.patron) return e.patron->match(p.ruta).hasMatch();
    return e.ruta == p.ruta;
}

// One-shot entries go first, the oldest that matches, and are used up. Then come the lasting ones:
// with "* /a", "GET ^/a" and "GET /a" in that order, a GET of /a takes the first, isn't moved by
// the second and ends with the third, which is exact. Between two that aren't exact, the earlier
// one stays.
RespuestaFalsa BackendFalso::resolver(const PeticionRecibida& p) {
    for (auto it = entradas_.begin(); it != entradas_.end(); ++it) {
        if (it->unaVez && coincide(*it, p)) {
            // Copied before erase() destroys the entry. fija has a value because
            // responderUnaVez(), which makes the one-shot entries, gives them one.
            RespuestaFalsa r = *it->fija;
            entradas_.erase(it);
            return r;
        }
    }
    const Entrada* elegida = nullptr;
    for (const auto& e : entradas_) {
        if (e.unaVez || !coincide(e, p)) continue;
        const bool exacta = !e.patron && e.metodo != u"*";
        if (!elegida || (exacta && (elegida->patron || elegida->metodo == u"*"))) elegida = &e;
    }
    if (!elegida) return RespuestaFalsa::vacia(404);
    if (elegida->manejador) return elegida->manejador(p);
    return *elegida->fija;
}

void BackendFalso::conectar(QTcpSocket* socket) {
    // deleteLater and not delete, because the signal can come while leer is still using the
    // socket, as when escribir() aborts it.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    auto lector = std::make_shared<LectorPeticiones>();
    auto leer = [this, socket, lector] {
        lector->agregar(socket->readAll());
        // Una petición tras otra mientras la conexión siga abierta: un corte la cierra.
        while (socket->state() == QAbstractSocket::ConnectedState) {
            const LectorPeticiones::Estado estado = lector->avanzar();
            // Goes before looking at estado: a request that awaits this reply comes back as
            // faltan, and returning first would leave the client waiting to send its body.
            if (lector->pideContinuar()) socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            if (estado == LectorPeticiones::Estado::faltan) return;
            if (estado == LectorPeticiones::Estado::invalida) {
                socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            atender(recibida(lector->peticion()), socket);
        }
    };
    connect(socket, &QTcpSocket::readyRead, socket, leer);
    // Bytes that came before readyRead was connected won't raise it again on their own, so they
    // are read now.
    if (socket->bytesAvailable() > 0) leer();
}

void BackendFalso::atender(const PeticionRecibida& p, QTcpSocket* socket) {
    // Noted before resolving, so that a handler already finds it in ultima(), and requests that
    // are cut or left unanswered count as well.
    recibidas_ << p;
    const RespuestaFalsa r = resolver(p);
    const bool esHead = p.metodo == u"HEAD";
    if (r.retrasoMs > 0) {
        QTimer::singleShot(r.retrasoMs, this, [this, s = QPointer<QTcpSocket>(socket), r, esHead] {
            if (s) escribir(s, r, esHead);
        });
    } else {
        escribir(socket, r, esHead);
    }
}

void BackendFalso::escribir(QTcpSocket* socket, const RespuestaFalsa& r, bool esHead) {
    switch (r.accion) {
    case RespuestaFalsa::Accion::callar:
        // Quien la hizo la corta (una cancelación): se anota, que es lo que ve el servidor.
        connect(socket, &QAbstractSocket::disconnected, this, [this] { ++cortadasPorElCliente_; });
        return;
    case RespuestaFalsa::Accion::cortar:
        socket->abort();
        return;
    case RespuestaFalsa::Accion::responder:
        break;
    }
    QByteArray salida = "HTTP/1.1 " + QByteArray::number(r.estado) + ' ' + frase(r.estado) + "\r\n";
    for (const auto& [k, v] : r.cabeceras)
        salida += k + ": " + v + "\r\n";
    if (r.relleno > 0) {
        salida += r.sinLargo ? QByteArray("Connection: close\r\n\r\n")
                             : "Content-Length: " + QByteArray::number(r.relleno) + "\r\n\r\n";
        socket->write(salida);
        if (!esHead) escribirRelleno(socket, r.relleno, r.sinLargo);
        return;
    }
    salida += "Content-Length: " + QByteArray::number(r.cuerpo.size()) + "\r\n\r\n";
    if (esHead || r.trozos <= 1 || r.cuerpo.size() < r.trozos) {
        if (!esHead) salida += r.cuerpo;
        socket->write(salida);
        return;
    }
    socket->write(salida);
    // Rounded up so that no bytes are left over: 10 bytes in 3 pieces give 4, 4 and 2. The last
    // ones may be empty: 5 bytes in 4 pieces give 2, 2, 1 and 0.
    const qsizetype largo = (r.cuerpo.size() + r.trozos - 1) / r.trozos;
    for (int i = 0; i < r.trozos; ++i) {
        const QByteArray trozo = r.cuerpo.mid(i * largo, largo);
        QTimer::singleShot((i + 1) * r.pausaTrozosMs, this, [s = QPointer<QTcpSocket>(socket), trozo] {
            if (s) s->write(trozo);
        });
    }
}

void BackendFalso::escribirRelleno(QTcpSocket* socket, qint64 bytes, bool cerrarAlFinal) {
    // Se escribe solo lo que el cliente va leyendo: así lo enviado mide lo que el cliente
    // aceptó, y el relleno no ocupa la memoria de la prueba.
    static const QByteArray bloque(64 * 1024, ' ');
    // Shared because connect() keeps its own copy of seguir: the direct call and those of the
    // signal must subtract from the same count.
    auto faltan = std::make_shared<qint64>(bytes);
    auto seguir = [this, s = QPointer<QTcpSocket>(socket), faltan, cerrarAlFinal] {
        if (!s || s->state() != QAbstractSocket::ConnectedState) return;
        // Stops once four blocks, 256 KiB, are waiting in the socket, and goes on when
        // bytesWritten says that some have gone out.
        while (*faltan > 0 && s->bytesToWrite() < 4 * bloque.size()) {
            const qint64 n = std::min<qint64>(*faltan, bloque.size());
            s->write(bloque.constData(), n);
            *faltan -= n;
            rellenoEnviado_ += n;
        }
        // Closes once the socket has nothing left to send; until then another bytesWritten is
        // still to come and will pass through here again.
        if (*faltan == 0 && cerrarAlFinal && s->bytesToWrite() == 0) s->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, this, seguir);
    seguir();
}

} // namespace nuvra::pruebas

namespace nuvra::pruebas {

// Scripts a route that remembers its responses by Idempotency-Key. The first request with a key
// runs manejador; later ones get the stored response, whatever its status, without running it
// again. Without the header each request runs it. The memory belongs to this handler, so scripting
// the route again starts with none.
void BackendFalso::responderIdempotente(const QString& metodo, const QString& ruta, Manejador manejador) {
    struct Atendida {
        RespuestaFalsa respuesta;
        qint64 terminaMs = 0;
        int vuelta = 0;
    };
    auto atendidas = std::make_shared<QHash<QString, Atendida>>();
    responderCon(
        metodo, ruta, [atendidas, manejador, vuelta = vueltaIdempotente_](const PeticionRecibida& p) {
            const QString clave = p.cabecera(QStringLiteral("Idempotency-Key"));
            const qint64 ahoraMs = QDateTime::currentMSecsSinceEpoch();
            if (!clave.isEmpty()) {
                if (auto it = atendidas->constFind(clave); it != atendidas->constEnd()) {
                    // With a delay of 500 ms, a repeat after 200 gets the 409 and one after 600
                    // the stored response. If the value behind vueltaIdempotente_ has changed
                    // since, the first request no longer counts as in progress and its response is
                    // repeated at once.
                    if (ahoraMs < it->terminaMs && it->vuelta == *vuelta)
                        return RespuestaFalsa::json(
                            409, Json{{"ok", false}, {"error", {{"codigo", "idempotency_in_progress"}}}});
                    RespuestaFalsa repetida = it->respuesta;
                    repetida.retrasoMs = 0;
                    return repetida;
                }
            }
            RespuestaFalsa r = manejador(p);
            // Stored before it is sent, so that a repeat during the delay finds it. *vuelta is
            // read now, to keep the value at the time of the request and not that of the
            // scripting.
            if (!clave.isEmpty()) atendidas->insert(clave, Atendida{r, ahoraMs + r.retrasoMs, *vuelta});
            return r;
        });
}

} // namespace nuvra::pruebas
