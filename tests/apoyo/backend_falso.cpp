#include "apoyo/backend_falso.h"

#include "apoyo/esperar.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QImage>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace nuvra::pruebas {

namespace {

QString nombreMetodo(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Connect:
        return QStringLiteral("CONNECT");
    case QHttpServerRequest::Method::Trace:
        return QStringLiteral("TRACE");
    default:
        return QStringLiteral("DESCONOCIDO");
    }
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
    const QRegularExpression re(
        QStringLiteral("(?:^|;)\\s*%1=(?:\"([^\"]*)\"|([^;]*))").arg(QRegularExpression::escape(nombre)),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(cabecera);
    if (!m.hasMatch()) return {};
    return m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2).trimmed();
}

} // namespace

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

BackendFalso::BackendFalso() {
    puerto_ = listen(QHostAddress::LocalHost, 0);
    if (puerto_ == 0) throw std::runtime_error("El servidor falso no pudo escuchar en 127.0.0.1");
}

BackendFalso::~BackendFalso() = default;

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
        e.manejador = [m = std::move(e.manejador), ms](const PeticionRecibida& p) {
            RespuestaFalsa r = m(p);
            r.retrasoMs = ms;
            return r;
        };
    }
}

void BackendFalso::cortar(const QString& metodo, const QString& ruta) {
    Entrada& e = entradaFija(metodo, ruta);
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

bool BackendFalso::esperarPeticiones(int n, int limiteMs) const {
    return hastaQue([&] { return recibidas_.size() >= n; }, limiteMs);
}

bool BackendFalso::coincide(const Entrada& e, const PeticionRecibida& p) {
    if (e.metodo != u"*" && e.metodo != p.metodo) return false;
    if (e.patron) return e.patron->match(p.ruta).hasMatch();
    return e.ruta == p.ruta;
}

RespuestaFalsa BackendFalso::resolver(const PeticionRecibida& p) {
    for (auto it = entradas_.begin(); it != entradas_.end(); ++it) {
        if (it->unaVez && coincide(*it, p)) {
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

bool BackendFalso::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    PeticionRecibida p;
    p.metodo = nombreMetodo(request.method());
    p.ruta = request.url().path(QUrl::FullyDecoded);
    p.rutaCruda = request.url().path(QUrl::FullyEncoded);
    for (const auto& [k, v] : request.query().queryItems(QUrl::FullyDecoded))
        p.consulta << qMakePair(k, v);
    for (const auto& [k, v] : request.headers()) {
        p.cabeceras << qMakePair(QString::fromLatin1(k), QString::fromLatin1(v));
    }
    p.cuerpo = request.body();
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
    return true;
}

void BackendFalso::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    escribir(socket, RespuestaFalsa::vacia(404), false);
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
    auto faltan = std::make_shared<qint64>(bytes);
    auto seguir = [this, s = QPointer<QTcpSocket>(socket), faltan, cerrarAlFinal] {
        if (!s || s->state() != QAbstractSocket::ConnectedState) return;
        while (*faltan > 0 && s->bytesToWrite() < 4 * bloque.size()) {
            const qint64 n = std::min<qint64>(*faltan, bloque.size());
            s->write(bloque.constData(), n);
            *faltan -= n;
            rellenoEnviado_ += n;
        }
        if (*faltan == 0 && cerrarAlFinal && s->bytesToWrite() == 0) s->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, this, seguir);
    seguir();
}

} // namespace nuvra::pruebas

namespace nuvra::pruebas {

void BackendFalso::responderIdempotente(const QString& metodo, const QString& ruta, Manejador manejador) {
    struct Atendida {
        RespuestaFalsa respuesta;
        qint64 terminaMs = 0;
    };
    auto atendidas = std::make_shared<QHash<QString, Atendida>>();
    responderCon(metodo, ruta, [atendidas, manejador](const PeticionRecibida& p) {
        const QString clave = p.cabecera(QStringLiteral("Idempotency-Key"));
        const qint64 ahoraMs = QDateTime::currentMSecsSinceEpoch();
        if (!clave.isEmpty()) {
            if (auto it = atendidas->constFind(clave); it != atendidas->constEnd()) {
                if (ahoraMs < it->terminaMs)
                    return RespuestaFalsa::json(
                        409, Json{{"ok", false}, {"error", {{"codigo", "idempotency_in_progress"}}}});
                RespuestaFalsa repetida = it->respuesta;
                repetida.retrasoMs = 0;
                return repetida;
            }
        }
        RespuestaFalsa r = manejador(p);
        if (!clave.isEmpty()) atendidas->insert(clave, Atendida{r, ahoraMs + r.retrasoMs});
        return r;
    });
}

} // namespace nuvra::pruebas
