/*
 * Turns a failed request into text, as a short phrase for the user or a technical line with
 * address and status. Both go down the same ladder: offline causes, timeout, connection,
 * certificate, the server's own message, and last the HTTP status, so the first rung that matches
 * decides. The overloads that take an exception_ptr rethrow it to recover its type and hand over
 * to the ones that take a reference. Nothing is kept between calls except constant texts and one
 * compiled pattern.
 */
#include "core/network/mensajes_error_http.h"

#include "core/offline/errores_offline.h"
#include "core/offline/offline_db_reparacion.h"
#include "core/offline/operacion_guardada_offline.h"
#include "marco/errores_globales.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/texto_xml.h"

#include <QRegularExpression>
#include <optional>

namespace nuvra {

namespace {

// Looks at the cause inside the error, not at its type. Both ladders ask this first: if a saved
// operation arrives wrapped in a connection error, a later rung would say only that there is no
// connection and hide that the work was saved.
std::optional<QString> mensajeOffline(const ErrorHttp& error) {
    if (auto o = error.causaComo<OperacionGuardadaOffline>()) return o->mensaje();
    // Sin red y sin poder guardar en el equipo: lo que falló es lo segundo.
    if (auto o = error.causaComo<ErrorGuardadoOffline>()) return o->mensaje();
    return std::nullopt;
}

// El "mensaje" de un cuerpo JSON, también cuando llegó como texto o bytes (una respuesta de
// error no siempre se decodifica como la petición esperaba).
std::optional<QString> mensajeDelCuerpo(const RespuestaHttp& r) {
    // Declared out here because `j` may end up pointing into it; inside the branch it would be
    // destroyed before the field is read.
    std::optional<Json> leido;
    const Json* j = nullptr;
    // A body already decoded as JSON is read in place. Otherwise the bytes are parsed only if
    // their first non-blank character is '{', so an HTML page or a JSON array counts as having no
    // message.
    if (r.esJson()) {
        j = &r.json();
    } else if (const QByteArray b = r.bytes(); b.trimmed().startsWith('{')) {
        leido = json::parsear(b);
        if (leido) j = &*leido;
    }
    if (!j) return std::nullopt;
    const Json* m = json::campo(*j, "mensaje");
    // A "mensaje" that is null, a number or an object counts as absent, and so does a blank one
    // below; the caller then goes on to its next source of text.
    if (!m || !m->is_string()) return std::nullopt;
    const QString texto = json::textoDe(*m).trimmed();
    if (texto.isEmpty()) return std::nullopt;
    return texto;
}

std::optional<QString> mensajeApi(const ErrorHttp& error) {
    const RespuestaHttp* r = error.respuesta();
    if (!r) return std::nullopt;
    // JSON without a usable "mensaje" ends here with nothing, so the status phrase is used instead
    // of raw JSON.
    if (r->esJson()) return mensajeDelCuerpo(*r);
    if (r->esTexto()) {
        const QString texto = r->texto();
        // The limit is measured before trimming: 199 characters pass, 200 do not. Longer text,
        // such as an error page, gives way to the status phrase.
        if (!texto.trimmed().isEmpty() && texto.size() < 200 &&
            !texto.toLower().contains(QLatin1String("validatestatus"))) {
            return texto.trimmed();
        }
    }
    return std::nullopt;
}

// An exception_ptr can only be examined by rethrowing it, and rethrowing a null one is undefined,
// hence the early return with an empty text.
QString textoDeCausa(std::exception_ptr causa) {
    if (!causa) return {};
    try {
        std::rethrow_exception(causa);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // What does not derive from std::exception has no what(), so its type name stands in for
        // the text.
        return describirExcepcion(causa).tipo;
    }
}

std::optional<QString> detalleTecnico(const ErrorHttp& error) {
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    // The cause goes first because it is closer to the origin than the client's description; the
    // first one that is not blank wins. Runs of whitespace become one space, so a text of several
    // lines fits on one.
    for (const QString& fuente : {textoDeCausa(error.causa()), error.mensaje()}) {
        QString t = fuente;
        t.replace(blancos, QStringLiteral(" "));
        t = t.trimmed();
        if (t.isEmpty()) continue;
        if (t.size() <= 300) return t;
        // A 450-character text comes out as 301: the first 300 and the ellipsis.
        return t.left(300) + QStringLiteral("…");
    }
    return std::nullopt;
}

bool esConexion(const ErrorHttp& e) {
    return e.tipo() == TipoErrorHttp::errorConexion;
}

// Un certificado rechazado corta la conexión antes de mandar la petición: hay red, y lo que
// falla lo arregla quien administra el servidor, no el usuario.
const QString& textoCertificadoInvalido() {
    static const QString t = QStringLiteral(
        u"El certificado de seguridad del servidor no es válido; no se envió nada. Avise al administrador.");
    return t;
}

} // namespace

// The server's message outranks the status phrases: a 404 whose body has a "mensaje" shows that
// sentence, and "No se encontró el documento." appears only without one. An error with no status
// lands in `default`.
QString mensajeUsuarioDesdeDio(const ErrorHttp& error) {
    if (auto m = mensajeOffline(error)) return *m;
    if (error.esTiempoAgotado()) return QStringLiteral("La operación tardó demasiado. Intente de nuevo.");
    if (esConexion(error)) return QStringLiteral("No hay conexión con el servidor.");
    if (error.tipo() == TipoErrorHttp::certificadoInvalido) return textoCertificadoInvalido();
    if (auto m = mensajeApi(error)) return *m;
    switch (error.estadoHttp()) {
    case 401:
        // On the login route a 401 speaks of the credentials; on other routes it gets the same
        // phrase as a 403.
        if (error.peticion().ruta.contains(QLatin1String("/auth/login"))) {
            return QStringLiteral("Usuario o clave incorrectos");
        }
        return QStringLiteral("No tiene permiso para esta operación.");
    case 403:
        return QStringLiteral("No tiene permiso para esta operación.");
    case 404:
        return QStringLiteral("No se encontró el documento.");
    case 429:
        return QStringLiteral("Demasiadas solicitudes. Espera un momento e intenta de nuevo.");
    case 502:
    case 503:
    case 504:
        return QStringLiteral("El servidor no pudo completar la solicitud. Intente de nuevo.");
    default:
        return QStringLiteral("No se pudo completar la operación.");
    }
}

// Same ladder as mensajeUsuarioDesdeDio, but the timeout, connection and certificate texts carry
// the address on a second line, and status texts carry the number.
QString mensajeDesdeDio(const ErrorHttp& error) {
    if (auto m = mensajeOffline(error)) return *m;
    const QString url = error.peticion().urlTexto();
    if (error.esTiempoAgotado()) {
        return QStringLiteral(
                   "La operación tardó demasiado (timeout). Si no llevas foto, revisa la conexión; si "
                   "subes imágenes, usa fotos más pequeñas.\n") +
               url;
    }
    if (esConexion(error)) {
        return QStringLiteral("No se pudo conectar con el servidor. Revisa internet o la URL del API.\n") +
               url;
    }
    if (error.tipo() == TipoErrorHttp::certificadoInvalido) return textoCertificadoInvalido() + u'\n' + url;
    const int estado = error.estadoHttp();
    if (auto m = mensajeApi(error)) {
        // Status 0 means no HTTP status, so no "(HTTP 0)" is added. With a 409 and the message
        // "Folio repetido" the result is "Folio repetido (HTTP 409)".
        if (estado == 0) return *m;
        return QStringLiteral("%1 (HTTP %2)").arg(*m).arg(estado);
    }
    switch (estado) {
    // The one case that leaves the switch without returning, so the code after it runs only when
    // there is no status.
    case 0:
        break;
    case 401:
        if (url.contains(QLatin1String("/auth/login"))) return QStringLiteral("Usuario o clave incorrectos");
        return QStringLiteral("Sesión no válida o sin permiso (HTTP 401)");
    case 403:
        return QStringLiteral("No tiene permiso para esta operación (HTTP 403)");
    case 429:
        return QStringLiteral("Demasiadas solicitudes. Espera un momento e intenta de nuevo. (HTTP 429)");
    default:
        return QStringLiteral("Error de red (HTTP %1)").arg(estado);
    }
    if (auto d = detalleTecnico(error))
        return QStringLiteral("La solicitud no pudo enviarse: ") + *d + u'\n' + url;
    return QStringLiteral("Error de red sin respuesta del servidor.\n") + url;
}

// Casting pointers gives null on a mismatch instead of throwing, so the types can be tried in
// turn. Other errors get a general phrase and their what() is not shown to the user.
QString mensajeUsuarioFacturaPdf(const std::exception& error) {
    if (const auto* e = dynamic_cast<const ErrorHttp*>(&error)) return mensajeUsuarioDesdeDio(*e);
    // Un XML que no se lee dice qué tiene: el usuario sabe que el documento no está bien.
    if (dynamic_cast<const ErrorXmlIlegible*>(&error)) return QString::fromUtf8(error.what());
    return QStringLiteral("No se pudo generar el documento. El detalle está en la consola de logs.");
}

QString mensajeDesdeDio(std::exception_ptr fallo) {
    try {
        // A null pointer skips the rethrow and ends at "Error desconocido". The specific handlers
        // must stay above std::exception, because handlers are tried in order.
        if (fallo) std::rethrow_exception(fallo);
    } catch (const ErrorHttp& e) {
        return mensajeDesdeDio(e);
    } catch (const ErrorSqlOffline&) {
        // El texto de SQLite queda en la consola; el usuario lee la causa.
        return causaLegibleOffline(std::current_exception());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Error desconocido");
}

QString mensajeUsuarioFacturaPdf(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Caught by reference, the error keeps its real type, which the casts in the other
        // overload depend on.
        return mensajeUsuarioFacturaPdf(e);
    } catch (...) {
    }
    return QStringLiteral("No se pudo generar el documento. El detalle está en la consola de logs.");
}

QString textoCuerpoODescripcion(const ErrorHttp& error, const QString& sinTexto) {
    if (const RespuestaHttp* r = error.respuesta()) {
        // Un cuerpo JSON con "mensaje" trae la frase del servidor: el JSON crudo no se muestra.
        if (auto m = mensajeDelCuerpo(*r)) return *m;
        // Reached when the body has no usable "mensaje". It is returned whole, neither trimmed nor
        // shortened, unlike in mensajeApi.
        const QString cuerpo = QString::fromUtf8(r->bytes());
        if (!cuerpo.isEmpty()) return cuerpo;
    }
    if (!error.mensaje().isEmpty()) return error.mensaje();
    return sinTexto;
}

} // namespace nuvra
