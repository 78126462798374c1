#include "marco/http/cliente_http.h"
#include "marco/http/peticiones_en_curso.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

namespace nuvra {

namespace {

// Un solo gestor para todos los clientes del hilo de la interfaz: cada gestor abre su
// propio hilo de red y su reserva de conexiones, y los clientes son decenas.
QPointer<QNetworkAccessManager>& gestorCreado() {
    static QPointer<QNetworkAccessManager> gestor;
    return gestor;
}

QNetworkAccessManager& gestorRed() {
    auto& gestor = gestorCreado();
    if (!gestor) gestor = new QNetworkAccessManager(QCoreApplication::instance());
    return *gestor;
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
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, p.seguirRedirecciones
                                                                   ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                   : QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [nombre, valor] : p.cabeceras.lista()) {
        if (p.cuerpo.esMultiparte() && nombre.compare(u"Content-Type", Qt::CaseInsensitive) == 0) continue;
        req.setRawHeader(nombre.toLatin1(), valor.toLatin1());
    }
    if (!p.cabeceras.contiene(QStringLiteral("Content-Type"))) {
        if (p.cuerpo.esJson()) {
            req.setRawHeader("Content-Type", "application/json; charset=utf-8");
        } else if (const auto* b = p.cuerpo.datos()) {
            const QString tipo = CabecerasHttp::limpiarValor(b->tipoContenido);
            req.setRawHeader("Content-Type",
                             tipo.isEmpty() ? QByteArray("application/octet-stream") : tipo.toLatin1());
        }
    }
    return req;
}

enum class Fase { conectando, enviando, recibiendo };

struct Vigilancia {
    Fase fase = Fase::conectando;
    std::optional<TipoErrorHttp> agotado;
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

QCoro::Task<RespuestaHttp> transportar(PeticionHttp& p) {
    if (p.cancelacion && p.cancelacion->cancelada()) {
        throw ErrorHttp(TipoErrorHttp::cancelado, p, QStringLiteral("Solicitud cancelada"));
    }
    const QString metodo = p.metodoMayusculas();
    if (!esToken(metodo))
        throw ErrorHttp(TipoErrorHttp::desconocido, p, QStringLiteral("Método HTTP no válido"));
    const QUrl url = p.url();
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != u"http" && esquema != u"https")) {
        throw ErrorHttp(TipoErrorHttp::desconocido, p,
                        QStringLiteral("Dirección no válida: %1").arg(p.urlTexto()));
    }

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

    const auto limiteConexion = p.limiteConexion.value_or(std::chrono::milliseconds{0});
    const auto limiteRecepcion = p.limiteRecepcion.value_or(std::chrono::milliseconds{0});
    const auto limiteEnvio = p.limiteEnvio.value_or(limiteRecepcion);

    Vigilancia v;
    QTimer relojConexion;
    QTimer relojSilencio;
    relojConexion.setSingleShot(true);
    relojSilencio.setSingleShot(true);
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
    auto vigilarSilencio = [&relojSilencio](std::chrono::milliseconds limite) {
        if (limite.count() > 0) {
            relojSilencio.start(limite);
        } else {
            relojSilencio.stop();
        }
    };
    auto pasarA = [&](Fase fase) {
        if (fase > v.fase) v.fase = fase;
        relojConexion.stop();
        vigilarSilencio(v.fase == Fase::enviando ? limiteEnvio : limiteRecepcion);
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
    QObject::connect(r, &QNetworkReply::metaDataChanged, &guardia, [&] { pasarA(Fase::recibiendo); });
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
    if (limiteConexion.count() > 0) relojConexion.start(limiteConexion);

    co_await r;

    relojConexion.stop();
    relojSilencio.stop();
    const auto error = r->error();
    if (error == QNetworkReply::OperationCanceledError) {
        if (v.agotado) {
            const auto tipo = *v.agotado;
            const QString texto = tipo == TipoErrorHttp::tiempoConexion
                                      ? textoLimite(QStringLiteral("conexión"), limiteConexion)
                                  : tipo == TipoErrorHttp::tiempoEnvio
                                      ? textoLimite(QStringLiteral("envío"), limiteEnvio)
                                      : textoLimite(QStringLiteral("recepción"), limiteRecepcion);
            throw ErrorHttp(tipo, p, texto);
        }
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

    RespuestaHttp respuesta;
    respuesta.estado = estado;
    respuesta.mensajeEstado = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto& [nombre, valor] : r->rawHeaderPairs()) {
        respuesta.cabeceras.agregar(QString::fromLatin1(nombre), QString::fromLatin1(valor));
    }
    respuesta.cuerpo =
        decodificar(r->readAll(), respuesta.cabeceras.valor(QStringLiteral("Content-Type")), p.tipoRespuesta);

    if (!p.estadoAceptado(estado)) {
        const QString texto = QStringLiteral("El servidor respondió HTTP %1").arg(estado);
        throw ErrorHttp(TipoErrorHttp::respuestaInvalida, p, texto, std::move(respuesta));
    }
    co_return respuesta;
}

void completar(PeticionHttp& p, const OpcionesClienteHttp& op) {
    if (p.urlBase.isEmpty()) p.urlBase = op.urlBase;
    if (!p.limiteConexion) p.limiteConexion = op.limiteConexion;
    if (!p.limiteRecepcion) p.limiteRecepcion = op.limiteRecepcion;
    if (!p.limiteEnvio && op.limiteEnvio.count() > 0) p.limiteEnvio = op.limiteEnvio;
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
            respuesta = co_await transportar(p);
        } catch (...) {
            error = comoErrorHttp(std::current_exception(), p);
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

int peticionesHttpEnCurso() {
    return enCurso();
}

void terminarPeticionesAlSalir(std::chrono::milliseconds limite) {
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        // Lo que se reanuda puede pedir algo más: cada vuelta corta también eso.
        if (QNetworkAccessManager* gestor = gestorCreado()) {
            for (QNetworkReply* r : gestor->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
                if (r->isRunning()) r->abort();
        }
        if (enCurso() == 0 || reloj.hasExpired(limite.count())) break;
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
