/*
 * Turns HTTP traffic into console entries: the request hook notes the start time and logs the
 * outgoing line, and the response and failure hooks build theirs from that time, the redacted path
 * and, for errors, the body. What the hooks share travels in the request's own extra map and the
 * interceptor has no fields, so overlapping requests do not mix their data. The text they log goes
 * through seguro as its last redaction, which needs the request to know which values to erase.
 * Every hook returns DecisionHttp::seguir().
 */
#include "core/diagnostics/interceptor_consola_http.h"
#include "marco/texto.h"

#include "core/diagnostics/app_console_service.h"
#include "core/diagnostics/redaccion_secretos.h"
#include "marco/errores_globales.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>

namespace nuvra {

namespace {

// Key in peticion.extra: alPedir writes the start time here and milisegundosTranscurridos reads it
// back.
const QString kInicio = QStringLiteral("inicioConsolaHttp");
// Los secretos de un cuerpo JSON ya escrito, leídos una vez al salir la petición.
const QString kSecretosEscritos = QStringLiteral("secretosCuerpoConsolaHttp");
const QString kFuenteEnvio = QStringLiteral("HTTP >>");
const QString kFuenteRespuesta = QStringLiteral("HTTP <<");
const QString kFuenteError = QStringLiteral("HTTP !!");

// Null when the service does not exist, so callers test the pointer before building any text.
AppConsoleService* consolaDisponible() {
    return buscarSiExiste<AppConsoleService>();
}

// With ruta "/items" and the query "page=2&token=abc" the result is "/items?page=2&token="
// followed by redaccion::marca.
QString rutaConConsulta(const PeticionHttp& p) {
    const QString consulta = p.url().query(QUrl::FullyEncoded);
    if (consulta.isEmpty()) return p.ruta;
    return p.ruta + u'?' + redaccion::redactarConsulta(consulta);
}

// Works on a local QUrl, so the request keeps its real query and password.
QString urlSegura(const PeticionHttp& p) {
    QUrl url = p.url();
    if (url.hasQuery())
        url.setQuery(redaccion::redactarConsulta(url.query(QUrl::FullyEncoded)), QUrl::StrictMode);
    // Una dirección con usuario y clave dentro (http://u:c@host) tampoco se anota entera.
    if (!url.password().isEmpty()) url.setPassword(redaccion::marca);
    return url.toString(QUrl::FullyEncoded);
}

// Gives 0 when the start time is missing or is not a valid QDateTime. The max keeps the result at
// 0 if the clock was set back in between; from 10:00:00.250 to 10:00:01.000 it gives 750.
qint64 milisegundosTranscurridos(const PeticionHttp& p) {
    const QVariant v = p.extra.value(kInicio);
    if (v.typeId() != QMetaType::QDateTime) return 0;
    const QDateTime inicio = v.toDateTime();
    if (!inicio.isValid()) return 0;
    return std::max<qint64>(0, inicio.msecsTo(ahora()));
}

// Json is redacted here while its structure is still known, and bytes are reduced to their size. A
// QString body comes back untouched, so the caller must pass the result through seguro before
// logging it.
QString valorCrudo(const RespuestaHttp::Cuerpo& cuerpo) {
    if (const auto* t = std::get_if<QString>(&cuerpo)) return *t;
    if (const auto* j = std::get_if<Json>(&cuerpo)) return json::aTexto(redaccion::redactarJson(*j));
    if (const auto* b = std::get_if<QByteArray>(&cuerpo)) return QStringLiteral("(%1 bytes)").arg(b->size());
    return QStringLiteral("null");
}

// La credencial que la petición llevó en "Authorization", sin su esquema.
QString credencialDe(const PeticionHttp& p) {
    // "Bearer abc123" gives "abc123", and a value with no space is taken whole. An empty result is
    // harmless, since quitarSecreto ignores secrets under four characters.
    const QString valor = p.cabeceras.valor(QStringLiteral("Authorization")).trimmed();
    const qsizetype espacio = valor.indexOf(u' ');
    return espacio < 0 ? valor : valor.mid(espacio + 1).trimmed();
}

// Los valores de texto de los campos secretos del cuerpo enviado (un token, una clave).
void secretosDelCuerpo(const Json& valor, QStringList& salida) {
    if (valor.is_object()) {
        for (auto it = valor.begin(); it != valor.end(); ++it) {
            // The value is trimmed because it is later searched for literally.
            // {"login":{"password":" abcd "},"page":2} yields just "abcd", found by recursing into
            // "login".
            if (it.value().is_string() && redaccion::esCampoSecreto(QString::fromStdString(it.key())))
                salida << QString::fromStdString(it.value().get<std::string>()).trimmed();
            else
                secretosDelCuerpo(it.value(), salida);
        }
    } else if (valor.is_array()) {
        for (const Json& v : valor)
            secretosDelCuerpo(v, salida);
    }
}

// Última pasada sobre todo lo que se anota. Un servidor que repite en su respuesta (en un
// "mensaje" de validación, por ejemplo) un secreto que se le mandó tampoco lo deja en la
// consola.
QString seguro(const QString& texto, const PeticionHttp& p) {
    // Redaction by field name and pattern runs first; then the known values are erased wherever
    // they appear, which catches a secret repeated in free text with no field name beside it.
    QString r = redaccion::quitarSecreto(redaccion::redactarTexto(texto), credencialDe(p));
    QStringList secretos;
    if (const Json* cuerpo = p.cuerpo.json()) {
        secretosDelCuerpo(*cuerpo, secretos);
    } else if (p.extra.contains(kSecretosEscritos)) {
        // A body that was already written as JSON is not parsed again here: alPedir left its
        // secrets in extra.
        secretos = p.extra.value(kSecretosEscritos).toStringList();
    }
    for (const QString& s : std::as_const(secretos))
        r = redaccion::quitarSecreto(r, s);
    return r;
}

QString textoDeCausa(std::exception_ptr causa) {
    const ErrorCapturado d = describirExcepcion(causa);
    return d.tipo + QStringLiteral(": ") + d.texto;
}

class InterceptorConsolaHttp : public InterceptorHttp {
public:
    QCoro::Task<DecisionHttp> alPedir(PeticionHttp& peticion) override {
        // Set before the co_await below, so the logged duration includes the time spent reading
        // the body's secrets.
        peticion.extra.insert(kInicio, ahora());
        if (consolaDisponible() && peticion.cuerpo.esJsonEscrito()) {
            // Un cuerpo escrito en otro hilo (un lote de la subida) se lee en otro hilo.
            auto leer = [datos = peticion.cuerpo.datos()->datos]() {
                QStringList secretos;
                if (const auto j = json::parsear(datos)) secretosDelCuerpo(*j, secretos);
                return secretos;
            };
            // The lambda owns its datos by value and does not touch peticion from the other
            // thread.
            auto tarea = enSegundoPlano(std::move(leer));
            const QStringList secretos = co_await std::move(tarea);
            peticion.extra.insert(kSecretosEscritos, secretos);
        }
        // The console is looked up again instead of keeping a pointer across the co_await, as the
        // service may have changed while the coroutine was suspended.
        if (auto* consola = consolaDisponible()) {
            consola->registrarInfo(
                seguro(peticion.metodoMayusculas() + u' ' + rutaConConsulta(peticion), peticion),
                kFuenteEnvio);
        }
        co_return DecisionHttp::seguir();
    }

    QCoro::Task<DecisionHttp> alResponder(const PeticionHttp& peticion, RespuestaHttp& respuesta) override {
        if (auto* consola = consolaDisponible()) {
            const int estado = respuesta.estado;
            // Concatenado y no con arg(): una ruta codificada ("%2F") se tomaría por un marcador.
            const QString linea = QString::number(estado) + u' ' + peticion.metodoMayusculas() + u' ' +
                                  rutaConConsulta(peticion) + u' ' +
                                  QString::number(milisegundosTranscurridos(peticion)) + QStringLiteral("ms");
            // El cuerpo solo se escribe para los errores: redactar y escribir una página de
            // 30 MB en cada respuesta buena detenía la ventana más de un segundo.
            const auto conCuerpo = [&] {
                return linea + QStringLiteral("\n    Respuesta cruda: ") + valorCrudo(respuesta.cuerpo);
            };
            // A 502 is logged as an error and a 404 as a warning, both with the body; a 200 or a
            // 302 leaves one info line without it.
            if (estado >= 500) {
                consola->registrarError(seguro(conCuerpo(), peticion), kFuenteRespuesta);
            } else if (estado >= 400) {
                consola->registrarWarning(seguro(conCuerpo(), peticion), kFuenteRespuesta);
            } else {
                consola->registrarInfo(seguro(linea, peticion), kFuenteRespuesta);
            }
        }
        co_return DecisionHttp::seguir();
    }

    QCoro::Task<DecisionHttp> alFallar(ErrorHttp& error) override {
        if (auto* consola = consolaDisponible()) {
            const PeticionHttp& p = error.peticion();
            QStringList primera{p.metodoMayusculas() + u' ' + rutaConConsulta(p),
                                nombreTipoErrorHttp(error.tipo()),
                                QStringLiteral("%1ms").arg(milisegundosTranscurridos(p))};
            // A failure without a response, or with status 0, has no status to show, so the first
            // line ends at the duration.
            if (error.tieneRespuesta() && error.estadoHttp() > 0) {
                primera << QStringLiteral("HTTP %1").arg(error.estadoHttp());
            }
            const QString texto = primera.join(u' ') + QStringLiteral("\n    URL: ") + urlSegura(p) + u'\n' +
                                  formatearErrorDioCrudo(error);
            consola->registrarError(recortarDerecha(seguro(texto, p)), kFuenteError);
        }
        co_return DecisionHttp::seguir();
    }
};

} // namespace

std::shared_ptr<InterceptorHttp> crearInterceptorConsolaHttp() {
    return std::make_shared<InterceptorConsolaHttp>();
}

// Redacts its own result, so it can be called outside the interceptor. alFallar passes the text
// through seguro once more because it adds the request line and the URL in front.
QString formatearErrorDioCrudo(const ErrorHttp& error) {
    QString r;
    r += QStringLiteral("    Error crudo: ErrorHttp: ") + QString::fromUtf8(error.what()) + u'\n';
    r += QStringLiteral("    Tipo de error HTTP: ") + nombreTipoErrorHttp(error.tipo()) + u'\n';
    if (error.causa()) r += QStringLiteral("    Causa cruda: ") + textoDeCausa(error.causa()) + u'\n';
    if (const RespuestaHttp* resp = error.respuesta()) {
        r += recortarDerecha(
                 QStringLiteral("    Respuesta: HTTP %1 %2").arg(resp->estado).arg(resp->mensajeEstado)) +
             u'\n';
        r += QStringLiteral("    Respuesta cruda: ") + valorCrudo(resp->cuerpo) + u'\n';
    } else {
        r += QStringLiteral("    Respuesta cruda: null\n");
    }
    return seguro(r, error.peticion());
}

} // namespace nuvra
