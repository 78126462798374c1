#include "marco/http/cliente_http.h"
#include "marco/http/peticiones_en_curso.h"
#include "marco/segundo_plano.h"
#include "marco/trabajo_comprometido.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <qcoro/qcoronetworkreply.h>

namespace nuvra {

namespace {

// Un solo gestor para todos los clientes del hilo de la interfaz: cada gestor abre su
// propio hilo de red y su reserva de conexiones, y los clientes son decenas.
QPointer<QNetworkAccessManager>& gestorCreado() {
    static QPointer<QNetworkAccessManager> gestor;
    return gestor;
}

// El gestor del hilo de red aparte, visto solo desde ese hilo; nulo en cualquier otro.
thread_local QNetworkAccessManager* gestorDelHilo = nullptr;

QNetworkAccessManager& gestorRed() {
    if (gestorDelHilo) return *gestorDelHilo;
    auto& gestor = gestorCreado();
    if (!gestor) gestor = new QNetworkAccessManager(QCoreApplication::instance());
    return *gestor;
}

void abortarRespuestas(QNetworkAccessManager& gestor) {
    for (QNetworkReply* r : gestor.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
        if (r->isRunning()) r->abort();
}

// El hilo de las peticiones con `redAparte`: su ciclo de eventos y su propio gestor de red,
// con la misma configuración que el de la ventana (la de Qt por omisión). Uno para el
// proceso, como el gestor de la ventana; se arranca con la primera de esas peticiones y se
// espera al destruirse la aplicación, que es su dueña.
class HiloRedAparte final : public QThread {
public:
    HiloRedAparte()
        : QThread(QCoreApplication::instance()) {
        setObjectName(QStringLiteral("red aparte"));
        contexto_.moveToThread(this);
        start();
    }
    ~HiloRedAparte() override {
        quit();
        wait();
    }
    HiloRedAparte(const HiloRedAparte&) = delete;
    HiloRedAparte& operator=(const HiloRedAparte&) = delete;

    // Corre `f` en el hilo, tras lo ya encargado.
    template <class F> void encargar(F f) {
        QMetaObject::invokeMethod(&contexto_, std::move(f), Qt::QueuedConnection);
    }

protected:
    void run() override {
        QNetworkAccessManager gestor;
        gestorDelHilo = &gestor;
        exec();
        // Lo que siga en la red al cerrar se corta, y su corrutina termina aquí antes de
        // soltar el gestor (y con él sus respuestas).
        abortarRespuestas(gestor);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        gestorDelHilo = nullptr;
    }

private:
    QObject contexto_;
};

QPointer<HiloRedAparte>& hiloRedCreado() {
    static QPointer<HiloRedAparte> hilo;
    return hilo;
}

HiloRedAparte& hiloRedAparte() {
    auto& hilo = hiloRedCreado();
    if (!hilo) hilo = new HiloRedAparte();
    return *hilo;
}

ErrorHttp comoErrorHttp(std::exception_ptr e, const PeticionHttp& p) {
    try {
        std::rethrow_exception(e);
    } catch (const ErrorHttp& err) {
        return err;
    } catch (const std::exception& ex) {
        return ErrorHttp(TipoErrorHttp::desconocido, p, QString::fromUtf8(ex.what()), std::nullopt, e);
    } catch (...) {
    }
    return ErrorHttp(TipoErrorHttp::desconocido, p, QStringLiteral("Error desconocido"), std::nullopt, e);
}

bool esToken(const QString& s) {
    if (s.isEmpty()) return false;
    return CabecerasHttp::limpiarNombre(s) == s;
}

bool esTipoJson(const QString& tipoContenido) {
    const QString t = tipoContenido.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return t == u"application/json" || t == u"text/json" || t.endsWith(u"+json");
}

bool empiezaComoObjetoOLista(const QByteArray& datos) {
    for (char c : datos) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        return c == '{' || c == '[';
    }
    return false;
}

// Desde este tamaño el cuerpo se decodifica fuera del hilo que espera la respuesta.
constexpr qsizetype kCuerpoQueSeDecodificaAparte = 256 * 1024;

RespuestaHttp::Cuerpo decodificar(const QByteArray& datos, const QString& tipoContenido,
                                  TipoRespuestaHttp tipo) {
    switch (tipo) {
    case TipoRespuestaHttp::bytes:
        return datos;
    case TipoRespuestaHttp::texto:
        return QString::fromUtf8(datos);
    case TipoRespuestaHttp::json:
        break;
    }
    if (datos.isEmpty()) return std::monostate{};
    const bool sinTipo = tipoContenido.trimmed().isEmpty();
    if (esTipoJson(tipoContenido) || (sinTipo && empiezaComoObjetoOLista(datos))) {
        if (auto j = json::parsear(datos)) return std::move(*j);
    }
    return QString::fromUtf8(datos);
}

// Nombres dentro de Content-Disposition: sin controles y con las comillas escapadas, para
// que un nombre de archivo de fuera no cierre el parámetro ni parta la cabecera.
QByteArray parametroDisposicion(const QString& valor) {
    QString r;
    for (QChar c : valor) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) continue;
        if (c == QLatin1Char('"')) {
            r += QStringLiteral("%22");
        } else {
            r += c;
        }
    }
    return r.toUtf8();
}

std::unique_ptr<QHttpMultiPart> armarMultiparte(const FormularioMultiparte& f, const PeticionHttp& p) {
    auto multi = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto& c : f.campos()) {
        QHttpPart parte;
        parte.setRawHeader("Content-Disposition",
                           "form-data; name=\"" + parametroDisposicion(c.nombre) + '"');
        parte.setBody(c.valor.toUtf8());
        multi->append(parte);
    }
    for (const auto& a : f.archivos()) {
        QHttpPart parte;
        parte.setRawHeader("Content-Disposition", "form-data; name=\"" + parametroDisposicion(a.campo) +
                                                      "\"; filename=\"" +
                                                      parametroDisposicion(a.nombreArchivo) + '"');
        const QString tipo = CabecerasHttp::limpiarValor(a.tipoContenido);
        parte.setRawHeader("Content-Type",
                           tipo.isEmpty() ? QByteArray("application/octet-stream") : tipo.toLatin1());
        if (!a.ruta.isEmpty()) {
            auto* archivo = new QFile(a.ruta, multi.get());
            if (!archivo->open(QIODevice::ReadOnly)) {
                throw ErrorHttp(
                    TipoErrorHttp::desconocido, p,
                    QStringLiteral("No se pudo leer el archivo %1: %2").arg(a.ruta, archivo->errorString()));
            }
            parte.setBodyDevice(archivo);
        } else {
            parte.setBody(a.datos);
        }
        multi->append(parte);
    }
    return multi;
}

QNetworkRequest armarPeticionRed(const PeticionHttp& p, const QUrl& url) {
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Las redirecciones las sigue transportar(), que decide a dónde puede ir la petición.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [nombre, valor] : p.cabeceras.lista()) {
        if (p.cuerpo.esMultiparte() && nombre.compare(u"Content-Type", Qt::CaseInsensitive) == 0) continue;
        req.setRawHeader(nombre.toLatin1(), valor.toLatin1());
    }
    if (!p.cabeceras.contiene(QStringLiteral("Content-Type"))) {
        if (p.cuerpo.esJson()) {
            req.setRawHeader("Content-Type", CuerpoHttp::tipoContenidoJson().toLatin1());
        } else if (const auto* b = p.cuerpo.datos()) {
            const QString tipo = CabecerasHttp::limpiarValor(b->tipoContenido);
            req.setRawHeader("Content-Type",
                             tipo.isEmpty() ? QByteArray("application/octet-stream") : tipo.toLatin1());
        }
    }
    return req;
}

// Lo lee también el hilo de red aparte.
std::atomic<bool>& cerrandoPrograma() {
    static std::atomic<bool> cerrando = false;
    return cerrando;
}

bool esLectura(const QString& metodo) {
    return metodo == u"GET" || metodo == u"HEAD" || metodo == u"OPTIONS";
}

constexpr qint64 kBuferLecturaRed = 512 * 1024;

enum class Fase { conectando, enviando, recibiendo };

struct Vigilancia {
    Fase fase = Fase::conectando;
    std::optional<TipoErrorHttp> agotado;
    bool plazoTotal = false;
    bool demasiadoGrande = false;
    bool canceladoPorLlamador = false;
};

// Qué clase de fallo es un error de red sin respuesta HTTP.
TipoErrorHttp clasificar(QNetworkReply::NetworkError e, Fase fase) {
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return TipoErrorHttp::errorConexion;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return fase == Fase::recibiendo ? TipoErrorHttp::tiempoRecepcion : TipoErrorHttp::tiempoConexion;
    case QNetworkReply::SslHandshakeFailedError:
        return TipoErrorHttp::certificadoInvalido;
    default:
        return TipoErrorHttp::desconocido;
    }
}

QString textoLimite(const QString& que, std::chrono::milliseconds limite) {
    return QStringLiteral("Se agotó el tiempo de %1 (%2 ms)").arg(que).arg(limite.count());
}

// Borra la respuesta de red al terminar, después de que Qt acabe de emitir sus señales.
struct RespuestaRed {
    QPointer<QNetworkReply> r;
    ~RespuestaRed() {
        if (r) r->deleteLater();
    }
};

using std::chrono::milliseconds;

struct Limites {
    milliseconds conexion{0};
    milliseconds envio{0};
    milliseconds recepcion{0};
    milliseconds total{0};
    // Sin plazo total cuando `total` es cero o menos.
    QDeadlineTimer plazo = QDeadlineTimer::Forever;
    qint64 bytes = 0;
};

bool esDeArchivos(const PeticionHttp& p) {
    // Un JSON escrito de antemano viaja como bytes, pero es un cuerpo como cualquier otro.
    return p.cuerpo.esMultiparte() || (p.cuerpo.esBytes() && !p.cuerpo.esJsonEscrito()) ||
           p.tipoRespuesta == TipoRespuestaHttp::bytes;
}

milliseconds plazoPorOmision(const PeticionHttp& p, const Limites& l) {
    const auto positivo = [](milliseconds m) { return std::max(m, milliseconds{0}); };
    milliseconds base = positivo(l.conexion) + positivo(l.recepcion);
    if (!p.cuerpo.vacio()) base += positivo(l.envio);
    if (base.count() <= 0) return milliseconds{0};
    if (esDeArchivos(p)) return std::max(base * 10, milliseconds(std::chrono::minutes(10)));
    return base;
}

Limites limitesDe(const PeticionHttp& p) {
    Limites l;
    l.conexion = p.limiteConexion.value_or(milliseconds{0});
    l.recepcion = p.limiteRecepcion.value_or(milliseconds{0});
    l.envio = p.limiteEnvio.value_or(l.recepcion);
    l.total = p.limiteTotal ? *p.limiteTotal : plazoPorOmision(p, l);
    if (l.total.count() > 0) l.plazo = QDeadlineTimer(l.total);
    l.bytes = p.limiteRespuesta.value_or(limiteRespuestaPorOmision(p.tipoRespuesta));
    return l;
}

// Lo que llegó en un intercambio con el servidor, antes de decodificarlo.
struct Intercambio {
    int estado = 0;
    QString mensajeEstado;
    CabecerasHttp cabeceras;
    QByteArray datos;
};

ErrorHttp errorTiempo(const PeticionHttp& p, TipoErrorHttp tipo, const Limites& l, bool plazoTotal) {
    if (plazoTotal) {
        return ErrorHttp(tipo, p,
                         QStringLiteral("Se agotó el plazo de la solicitud (%1 ms)").arg(l.total.count()));
    }
    const QString texto = tipo == TipoErrorHttp::tiempoConexion ? textoLimite(QStringLiteral("conexión"), l.conexion)
                          : tipo == TipoErrorHttp::tiempoEnvio
                              ? textoLimite(QStringLiteral("envío"), l.envio)
                              : textoLimite(QStringLiteral("recepción"), l.recepcion);
    return ErrorHttp(tipo, p, texto);
}

// Un fallo armado por el cliente sobre una respuesta que sí llegó: lleva su estado y, como
// cuerpo, el texto, que es lo que se muestra al usuario.
ErrorHttp errorSobreRespuesta(const PeticionHttp& p, const Intercambio& x, const QString& texto,
                              CabecerasHttp cabeceras) {
    RespuestaHttp r = RespuestaHttp::conTexto(x.estado, texto);
    r.mensajeEstado = x.mensajeEstado;
    r.cabeceras = std::move(cabeceras);
    return ErrorHttp(TipoErrorHttp::respuestaInvalida, p, texto, std::move(r));
}

// Un intercambio con el servidor en `url`: envía, vigila los límites y junta la respuesta.
QCoro::Task<Intercambio> intercambiar(const PeticionHttp& p, QUrl url, const Limites& l) {
    if (l.plazo.hasExpired()) throw errorTiempo(p, TipoErrorHttp::tiempoRecepcion, l, true);
    const QString metodo = p.metodoMayusculas();
    const QNetworkRequest req = armarPeticionRed(p, url);
    QNetworkAccessManager& red = gestorRed();
    const QByteArray verbo = metodo.toLatin1();
    RespuestaRed reply;
    bool cuerpoVacio = p.cuerpo.vacio();
    if (const auto* f = p.cuerpo.formulario()) {
        auto multi = armarMultiparte(*f, p);
        if (metodo == u"POST") {
            reply.r = red.post(req, multi.get());
        } else if (metodo == u"PUT") {
            reply.r = red.put(req, multi.get());
        } else {
            reply.r = red.sendCustomRequest(req, verbo, multi.get());
        }
        // El formulario (y los archivos abiertos) viven lo que viva la respuesta.
        multi.release()->setParent(reply.r);
    } else {
        QByteArray datos;
        if (const auto* j = p.cuerpo.json()) {
            datos = json::aBytes(*j);
        } else if (const auto* b = p.cuerpo.datos()) {
            datos = b->datos;
        }
        const bool sinCuerpo = p.cuerpo.vacio();
        cuerpoVacio = datos.isEmpty();
        if (metodo == u"GET" && sinCuerpo) {
            reply.r = red.get(req);
        } else if (metodo == u"HEAD") {
            reply.r = red.head(req);
        } else if (metodo == u"DELETE" && sinCuerpo) {
            reply.r = red.deleteResource(req);
        } else if (metodo == u"POST") {
            reply.r = red.post(req, datos);
        } else if (metodo == u"PUT") {
            reply.r = red.put(req, datos);
        } else {
            reply.r = red.sendCustomRequest(req, verbo, datos);
        }
    }
    QNetworkReply* r = reply.r;
    // Sin tope, el hilo de red de Qt lee del servidor tan rápido como este escribe y lo
    // apila en su búfer antes de que aquí se cuente: un servidor rápido llenaba cientos de MB
    // más allá del límite de la respuesta. Con él, Qt deja de leer hasta que se saque lo suyo.
    r->setReadBufferSize(kBuferLecturaRed);

    Vigilancia v;
    QTimer relojConexion;
    QTimer relojSilencio;
    QTimer relojTotal;
    relojConexion.setSingleShot(true);
    relojSilencio.setSingleShot(true);
    relojTotal.setSingleShot(true);
    // Abortar desde el ciclo de eventos y no dentro de la señal del temporizador: el
    // aborto reanuda esta corrutina, que al terminar destruye los temporizadores.
    auto abortar = [rp = QPointer<QNetworkReply>(r)] {
        if (rp) QMetaObject::invokeMethod(rp, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(&relojConexion, &QTimer::timeout, [&v, abortar] {
        if (!v.agotado) v.agotado = TipoErrorHttp::tiempoConexion;
        abortar();
    });
    QObject::connect(&relojSilencio, &QTimer::timeout, [&v, abortar] {
        if (!v.agotado) {
            v.agotado =
                v.fase == Fase::enviando ? TipoErrorHttp::tiempoEnvio : TipoErrorHttp::tiempoRecepcion;
        }
        abortar();
    });
    QObject::connect(&relojTotal, &QTimer::timeout, [&v, abortar] {
        if (!v.agotado) {
            v.agotado = TipoErrorHttp::tiempoRecepcion;
            v.plazoTotal = true;
        }
        abortar();
    });
    auto vigilarSilencio = [&relojSilencio](milliseconds limite) {
        if (limite.count() > 0) {
            relojSilencio.start(limite);
        } else {
            relojSilencio.stop();
        }
    };
    auto pasarA = [&](Fase fase) {
        if (fase > v.fase) v.fase = fase;
        relojConexion.stop();
        vigilarSilencio(v.fase == Fase::enviando ? l.envio : l.recepcion);
    };

    // Lo recibido se saca de Qt según llega, para contarlo y no dejar que su búfer crezca.
    QByteArray recibido;
    auto demasiadoGrande = [&] {
        if (v.demasiadoGrande) return;
        v.demasiadoGrande = true;
        recibido = QByteArray();
        abortar();
    };

    // Qt avisa "enviada" en cuanto salen las cabeceras; el cuerpo termina de subir cuando
    // el avance de subida llega al total.
    bool subidaCompleta = cuerpoVacio;
    QObject guardia;
    QObject::connect(r, &QNetworkReply::uploadProgress, &guardia, [&](qint64 enviados, qint64 total) {
        if (total > 0 && enviados >= total) subidaCompleta = true;
        if (enviados <= 0 && v.fase == Fase::conectando) return;
        pasarA(subidaCompleta ? Fase::recibiendo : Fase::enviando);
    });
    QObject::connect(r, &QNetworkReply::requestSent, &guardia,
                     [&] { pasarA(subidaCompleta ? Fase::recibiendo : Fase::enviando); });
    // La respuesta a un HEAD dice el largo de lo que no manda.
    const bool esperaCuerpo = metodo != u"HEAD";
    QObject::connect(r, &QNetworkReply::metaDataChanged, &guardia, [&] {
        pasarA(Fase::recibiendo);
        const QVariant largo = r->header(QNetworkRequest::ContentLengthHeader);
        if (esperaCuerpo && largo.isValid() && largo.toLongLong() > l.bytes) demasiadoGrande();
    });
    QObject::connect(r, &QNetworkReply::readyRead, &guardia, [&] {
        // Pasado el límite ya no se saca nada: el búfer de Qt se queda lleno y su hilo de red
        // deja de leer del servidor mientras llega el aborto (sacarlo lo dejaba seguir leyendo
        // tanto como tardara la ventana en atenderlo).
        if (v.demasiadoGrande) return;
        const QByteArray trozo = r->readAll();
        if (recibido.size() + trozo.size() > l.bytes) {
            demasiadoGrande();
            return;
        }
        recibido += trozo;
    });
    QObject::connect(r, &QNetworkReply::downloadProgress, &guardia, [&](qint64 recibidos, qint64 total) {
        pasarA(Fase::recibiendo);
        if (p.alProgresoDescarga) p.alProgresoDescarga(recibidos, total);
    });
    if (p.cancelacion) {
        QObject::connect(p.cancelacion.get(), &CancelacionHttp::alCancelar, &guardia, [&v, abortar] {
            v.canceladoPorLlamador = true;
            abortar();
        });
    }
    if (l.conexion.count() > 0) relojConexion.start(l.conexion);
    if (!l.plazo.isForever()) relojTotal.start(std::max<qint64>(0, l.plazo.remainingTime()));

    co_await r;

    relojConexion.stop();
    relojSilencio.stop();
    relojTotal.stop();
    const auto error = r->error();
    if (v.demasiadoGrande) {
        Intercambio x;
        x.estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        x.mensajeEstado = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw errorSobreRespuesta(p, x, textoRespuestaDemasiadoGrande(), {});
    }
    if (error == QNetworkReply::OperationCanceledError) {
        if (v.agotado) throw errorTiempo(p, *v.agotado, l, v.plazoTotal);
        // Una escritura cortada por la salida del programa pudo llegar al servidor: su desenlace
        // es incierto (como una conexión caída), nunca «el usuario canceló».
        if (!v.canceladoPorLlamador && cerrandoPrograma() && !esLectura(metodo))
            throw ErrorHttp(TipoErrorHttp::errorConexion, p,
                            QStringLiteral("La conexión se cortó al cerrar el programa"));
        throw ErrorHttp(TipoErrorHttp::cancelado, p, QStringLiteral("Solicitud cancelada"));
    }

    const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Los errores de la capa de red y de proxy (1-199) y un protocolo ilegible no traen
    // una respuesta utilizable aunque haya llegado una línea de estado.
    const bool errorDeRed =
        (error > QNetworkReply::NoError && error < 200) || error == QNetworkReply::ProtocolFailure;
    if (errorDeRed || (error != QNetworkReply::NoError && estado <= 0)) {
        throw ErrorHttp(clasificar(error, v.fase), p, r->errorString());
    }

    const QByteArray resto = r->readAll();
    if (recibido.size() + resto.size() > l.bytes) {
        Intercambio x;
        x.estado = estado;
        throw errorSobreRespuesta(p, x, textoRespuestaDemasiadoGrande(), {});
    }
    recibido += resto;

    Intercambio x;
    x.estado = estado;
    x.mensajeEstado = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto& [nombre, valor] : r->rawHeaderPairs()) {
        x.cabeceras.agregar(QString::fromLatin1(nombre), QString::fromLatin1(valor));
    }
    x.datos = std::move(recibido);
    co_return x;
}

bool esRedireccion(int estado) {
    return estado == 301 || estado == 302 || estado == 303 || estado == 307 || estado == 308;
}

int puertoDe(const QUrl& u) {
    return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

bool mismoOrigen(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && puertoDe(a) == puertoDe(b);
}

bool llevaCredencial(const PeticionHttp& p, const QUrl& url) {
    return p.cabeceras.contiene(QStringLiteral("Authorization")) ||
           p.cabeceras.contiene(QStringLiteral("Proxy-Authorization")) ||
           p.cabeceras.contiene(QStringLiteral("Cookie")) || !url.userInfo().isEmpty();
}

// Si la redirección de `actual` a `destino` se sigue. `origen` es la dirección de la petición.
bool sePuedeSeguir(const PeticionHttp& p, const QUrl& origen, const QUrl& actual, const QUrl& destino) {
    const QString metodo = p.metodoMayusculas();
    if ((metodo != u"GET" && metodo != u"HEAD") || !p.cuerpo.vacio()) return false;
    const QString esquema = destino.scheme().toLower();
    if (!destino.isValid() || destino.host().isEmpty() || (esquema != u"http" && esquema != u"https"))
        return false;
    if (mismoOrigen(origen, destino)) return true;
    if (!p.redireccionesAOtroServidor || llevaCredencial(p, actual) || !destino.userInfo().isEmpty())
        return false;
    // Como el navegador: de https nunca se baja a http.
    return !(actual.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && esquema != u"https");
}

// Las cabeceras de una redirección no seguida, con el destino reducido a su servidor y su
// ruta: una dirección firmada lleva la credencial en la consulta.
CabecerasHttp cabecerasSinDestinoCompleto(const CabecerasHttp& cabeceras, const QUrl& destino) {
    CabecerasHttp r;
    for (const auto& [nombre, valor] : cabeceras.lista()) {
        if (nombre.compare(u"Set-Cookie", Qt::CaseInsensitive) == 0) continue;
        if (nombre.compare(u"Location", Qt::CaseInsensitive) == 0) {
            r.agregar(nombre, destino.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                  .toString(QUrl::FullyEncoded));
            continue;
        }
        r.agregar(nombre, valor);
    }
    return r;
}

constexpr int kMaximoSaltos = 10;

QCoro::Task<RespuestaHttp> transportar(PeticionHttp& p) {
    if (p.cancelacion && p.cancelacion->cancelada()) {
        throw ErrorHttp(TipoErrorHttp::cancelado, p, QStringLiteral("Solicitud cancelada"));
    }
    const QString metodo = p.metodoMayusculas();
    if (!esToken(metodo))
        throw ErrorHttp(TipoErrorHttp::desconocido, p, QStringLiteral("Método HTTP no válido"));
    const QUrl origen = p.url();
    const QString esquema = origen.scheme().toLower();
    if (!origen.isValid() || origen.host().isEmpty() || (esquema != u"http" && esquema != u"https")) {
        throw ErrorHttp(TipoErrorHttp::desconocido, p,
                        QStringLiteral("Dirección no válida: %1").arg(p.urlTexto()));
    }
    const Limites limites = limitesDe(p);

    QUrl actual = origen;
    for (int salto = 0;; ++salto) {
        auto envio = intercambiar(p, actual, limites);
        Intercambio x = co_await std::move(envio);
        const QString destinoDado = x.cabeceras.valor(QStringLiteral("Location")).trimmed();
        if (p.seguirRedirecciones && esRedireccion(x.estado) && !destinoDado.isEmpty()) {
            const QUrl destino = actual.resolved(QUrl(destinoDado));
            if (salto < kMaximoSaltos && sePuedeSeguir(p, origen, actual, destino)) {
                actual = destino;
                continue;
            }
            throw errorSobreRespuesta(p, x, textoRedireccionNoSeguida(),
                                      cabecerasSinDestinoCompleto(x.cabeceras, destino));
        }

        RespuestaHttp respuesta;
        respuesta.estado = x.estado;
        respuesta.mensajeEstado = std::move(x.mensajeEstado);
        respuesta.cabeceras = std::move(x.cabeceras);
        const QString tipoContenido = respuesta.cabeceras.valor(QStringLiteral("Content-Type"));
        // En el hilo de red aparte se decodifica ahí mismo: ya no es la ventana.
        if (!gestorDelHilo && p.tipoRespuesta != TipoRespuestaHttp::bytes &&
            (x.datos.size() > kCuerpoQueSeDecodificaAparte || (p.decodificarAparte && !x.datos.isEmpty()))) {
            // Decodificar una página grande del catálogo detendría la ventana decenas de
            // milisegundos; las respuestas chicas siguen aquí, sin el viaje a otro hilo.
            auto trabajo = [datos = std::exchange(x.datos, QByteArray()), tipoContenido,
                            tipo = p.tipoRespuesta] { return decodificar(datos, tipoContenido, tipo); };
            auto tarea = enSegundoPlano(std::move(trabajo));
            respuesta.cuerpo = co_await std::move(tarea);
        } else {
            respuesta.cuerpo = decodificar(x.datos, tipoContenido, p.tipoRespuesta);
        }
        x.datos = QByteArray();

        if (!p.estadoAceptado(respuesta.estado)) {
            const QString texto = QStringLiteral("El servidor respondió HTTP %1").arg(respuesta.estado);
            throw ErrorHttp(TipoErrorHttp::respuestaInvalida, p, texto, std::move(respuesta));
        }
        co_return respuesta;
    }
}

// Lo que vuelve del hilo de red aparte. El fallo vuelve sin la petición de allá (su
// cancelación es un objeto de ese hilo): se arma otra vez aquí con la de quien llamó.
struct EnvioAparte {
    QPromise<void> promesa;
    std::optional<RespuestaHttp> respuesta;
    std::optional<TipoErrorHttp> tipoFallo;
    QString mensajeFallo;
    std::optional<RespuestaHttp> respuestaFallo;
    std::exception_ptr otroFallo;
    // Solo se toca en el hilo de red; se suelta allá al terminar.
    std::shared_ptr<CancelacionHttp> cancelacion;
};

// Corre en el hilo de red aparte.
QCoro::Task<> transportarEnHilo(std::shared_ptr<EnvioAparte> e, PeticionHttp p) {
    try {
        auto tarea = transportar(p);
        e->respuesta.emplace(co_await std::move(tarea));
    } catch (const ErrorHttp& error) {
        e->tipoFallo = error.tipo();
        e->mensajeFallo = error.mensaje();
        if (const RespuestaHttp* r = error.respuesta()) e->respuestaFallo = *r;
    } catch (...) {
        e->otroFallo = std::current_exception();
    }
    p.cancelacion.reset();
    e->cancelacion.reset();
    e->promesa.finish();
}

bool puedeIrAparte(const PeticionHttp& p) {
    return p.redAparte && !p.alProgresoDescarga && !p.cuerpo.esMultiparte();
}

// La red de la petición en el hilo aparte; la espera, aquí. La cancelación de quien llama
// se pasa al hilo como un aviso.
QCoro::Task<RespuestaHttp> transportarAparte(PeticionHttp& p) {
    if (p.cancelacion && p.cancelacion->cancelada()) {
        throw ErrorHttp(TipoErrorHttp::cancelado, p, QStringLiteral("Solicitud cancelada"));
    }
    auto e = std::make_shared<EnvioAparte>();
    e->promesa.start();
    QFuture<void> futuro = e->promesa.future();
    HiloRedAparte& hilo = hiloRedAparte();
    QObject guardia;
    const bool cancelable = p.cancelacion != nullptr;
    if (cancelable) {
        QObject::connect(p.cancelacion.get(), &CancelacionHttp::alCancelar, &guardia, [e] {
            hiloRedAparte().encargar([e] {
                if (e->cancelacion) e->cancelacion->cancelar();
            });
        });
    }
    PeticionHttp copia = p;
    copia.cancelacion.reset();
    hilo.encargar([e, copia = std::move(copia), cancelable]() mutable {
        if (cancelable) {
            e->cancelacion = std::make_shared<CancelacionHttp>();
            copia.cancelacion = e->cancelacion;
        }
        // Sigue sola: avisa con la promesa.
        transportarEnHilo(e, std::move(copia));
    });
    auto fin = alTerminar(std::move(futuro));
    co_await std::move(fin);
    if (e->respuesta) co_return std::move(*e->respuesta);
    if (e->otroFallo) std::rethrow_exception(e->otroFallo);
    throw ErrorHttp(*e->tipoFallo, p, e->mensajeFallo, std::move(e->respuestaFallo));
}

void completar(PeticionHttp& p, const OpcionesClienteHttp& op) {
    if (p.urlBase.isEmpty()) p.urlBase = op.urlBase;
    if (!p.limiteConexion) p.limiteConexion = op.limiteConexion;
    if (!p.limiteRecepcion) p.limiteRecepcion = op.limiteRecepcion;
    if (!p.limiteEnvio && op.limiteEnvio.count() > 0) p.limiteEnvio = op.limiteEnvio;
    if (!p.limiteTotal && op.limiteTotal.count() > 0) p.limiteTotal = op.limiteTotal;
    if (!p.cancelacion) p.cancelacion = detalle::cancelacionHttpDelAmbito();
    if (p.consulta.is_null()) p.consulta = Json::object();
}

int& enCurso() {
    static int n = 0;
    return n;
}

// Cuenta la petición mientras su corrutina vive, termine como termine.
struct ContadorEnCurso {
    ContadorEnCurso() { ++enCurso(); }
    ~ContadorEnCurso() { --enCurso(); }
    ContadorEnCurso(const ContadorEnCurso&) = delete;
    ContadorEnCurso& operator=(const ContadorEnCurso&) = delete;
};

QCoro::Task<RespuestaHttp> ejecutar(OpcionesClienteHttp op,
                                    std::vector<std::shared_ptr<InterceptorHttp>> cadena, PeticionHttp p) {
    const ContadorEnCurso contador;
    completar(p, op);
    std::optional<RespuestaHttp> respuesta;
    std::optional<ErrorHttp> error;
    bool pasosRespuesta = true;
    bool pasosError = true;

    bool decidida = false;
    for (const auto& i : cadena) {
        std::optional<DecisionHttp> d;
        try {
            d.emplace(co_await i->alPedir(p));
        } catch (...) {
            d.emplace(DecisionHttp::rechazar(comoErrorHttp(std::current_exception(), p)));
        }
        if (d->tipo() == DecisionHttp::Tipo::seguir) continue;
        decidida = true;
        if (d->tipo() == DecisionHttp::Tipo::resolver) {
            respuesta = d->respuesta();
            pasosRespuesta = d->seguirCadena();
        } else {
            error = d->error();
            pasosError = d->seguirCadena();
        }
        break;
    }

    if (!decidida) {
        try {
            if (puedeIrAparte(p)) {
                auto tarea = transportarAparte(p);
                respuesta = co_await std::move(tarea);
            } else {
                auto tarea = transportar(p);
                respuesta = co_await std::move(tarea);
            }
        } catch (...) {
            error = comoErrorHttp(std::current_exception(), p);
        }
        if (respuesta && p.alTomarRespuesta) {
            try {
                p.alTomarRespuesta(*respuesta);
            } catch (...) {
                // Es de quien lo puso avisar su falla; la respuesta llegó igual.
            }
        }
    }

    if (respuesta && pasosRespuesta) {
        for (const auto& i : cadena) {
            std::optional<DecisionHttp> d;
            try {
                d.emplace(co_await i->alResponder(p, *respuesta));
            } catch (...) {
                d.emplace(DecisionHttp::rechazar(comoErrorHttp(std::current_exception(), p)));
            }
            if (d->tipo() == DecisionHttp::Tipo::seguir) continue;
            if (d->tipo() == DecisionHttp::Tipo::resolver) {
                respuesta = d->respuesta();
            } else {
                respuesta.reset();
                error = d->error();
                pasosError = d->seguirCadena();
            }
            break;
        }
    }

    if (error && pasosError) {
        for (const auto& i : cadena) {
            std::optional<DecisionHttp> d;
            try {
                d.emplace(co_await i->alFallar(*error));
            } catch (...) {
                d.emplace(DecisionHttp::rechazar(comoErrorHttp(std::current_exception(), p)));
            }
            if (d->tipo() == DecisionHttp::Tipo::seguir) continue;
            if (d->tipo() == DecisionHttp::Tipo::resolver) {
                error.reset();
                respuesta = d->respuesta();
            } else {
                error = d->error();
            }
            break;
        }
    }

    if (error) throw *error;
    co_return std::move(*respuesta);
}

} // namespace

QString textoRedireccionNoSeguida() {
    return QStringLiteral("El servidor respondió con una redirección a otra dirección; no se siguió.");
}

QString textoRespuestaDemasiadoGrande() {
    return QStringLiteral("La respuesta del servidor es demasiado grande.");
}

int peticionesHttpEnCurso() {
    return enCurso();
}

void terminarPeticionesAlSalir(std::chrono::milliseconds limite) {
    QElapsedTimer reloj;
    reloj.start();
    cerrandoPrograma() = true;
    for (;;) {
        // Lo que se reanuda puede pedir algo más: cada vuelta corta también eso.
        if (QNetworkAccessManager* gestor = gestorCreado()) abortarRespuestas(*gestor);
        if (HiloRedAparte* hilo = hiloRedCreado()) {
            hilo->encargar([] {
                if (gestorDelHilo) abortarRespuestas(*gestorDelHilo);
            });
        }
        // Lo comprometido que perdió su respuesta cae a su respaldo (la base local) en estas vueltas.
        if ((enCurso() == 0 && TrabajoComprometido::enCurso() == 0) || reloj.hasExpired(limite.count())) break;
        // Sin tocar lo que el usuario haga en la ventana que se cierra.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
}

ClienteHttp::ClienteHttp(OpcionesClienteHttp opciones)
    : opciones_(std::move(opciones)) {}

void ClienteHttp::agregarInterceptor(std::shared_ptr<InterceptorHttp> interceptor) {
    if (interceptor) interceptores_.push_back(std::move(interceptor));
}

QCoro::Task<RespuestaHttp> ClienteHttp::enviar(PeticionHttp peticion) {
    return ejecutar(opciones_, interceptores_, std::move(peticion));
}

QCoro::Task<RespuestaHttp> ClienteHttp::get(const QString& ruta, Json consulta) {
    return enviar(PeticionHttp::get(ruta, std::move(consulta)));
}
QCoro::Task<RespuestaHttp> ClienteHttp::head(const QString& ruta) {
    return enviar(PeticionHttp::head(ruta));
}
QCoro::Task<RespuestaHttp> ClienteHttp::post(const QString& ruta, CuerpoHttp cuerpo) {
    return enviar(PeticionHttp::post(ruta, std::move(cuerpo)));
}
QCoro::Task<RespuestaHttp> ClienteHttp::put(const QString& ruta, CuerpoHttp cuerpo) {
    return enviar(PeticionHttp::put(ruta, std::move(cuerpo)));
}
QCoro::Task<RespuestaHttp> ClienteHttp::patch(const QString& ruta, CuerpoHttp cuerpo) {
    return enviar(PeticionHttp::patch(ruta, std::move(cuerpo)));
}
QCoro::Task<RespuestaHttp> ClienteHttp::eliminar(const QString& ruta, CuerpoHttp cuerpo) {
    return enviar(PeticionHttp::eliminar(ruta, std::move(cuerpo)));
}

} // namespace nuvra
