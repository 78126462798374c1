/*
 * Checks how an HTTP error turns into the text shown to the user and the longer technical text,
 * and how a server body becomes a notice. Tables of rows describe an error in plain values; armar
 * builds the ErrorHttp from them, and the test slots compare what the message functions return
 * with the expected columns. The rows together fix an order of preference: an operation saved
 * offline first, then what the server said, then a text chosen by error type, status or route. A
 * last slot covers the PDF invoice message with exceptions that are not HTTP errors.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/network/mensajes_error_http.h"
#include "marco/operacion_guardada_offline.h"
#include "marco/http/error_http.h"

#include <QTest>

using namespace nuvra;

namespace {

const QString kUrlBase = QStringLiteral("http://api.prueba");
// Serves both as the text carried by the offline exception in armar and as the expected result, so
// the rows prove that it comes through unchanged.
const QString kOffline = QStringLiteral("Abono guardado sin conexión. Se subirá al volver internet.");
const QString kTardo = QStringLiteral("La operación tardó demasiado. Intente de nuevo.");
// Ends in a line break because the rows append "{url}" right after it, which puts the address on
// its own line.
const QString kTardoTecnico =
    QStringLiteral("La operación tardó demasiado (timeout). Si no llevas foto, revisa la "
                   "conexión; si subes imágenes, usa fotos más pequeñas.\n");
const QString kSinConexionTecnico =
    QStringLiteral("No se pudo conectar con el servidor. Revisa internet o la URL del API.\n");
const QString kNoSePudo = QStringLiteral("No se pudo completar la operación.");
const QString kServidor = QStringLiteral("El servidor no pudo completar la solicitud. Intente de nuevo.");
const QString kSinPermiso = QStringLiteral("No tiene permiso para esta operación.");

// Builds the error from a row's values. The response and the cause are optional and stay absent
// unless the row asks for them, which lets a row tell "no response" apart from "response with
// nothing in it".
ErrorHttp armar(const QString& tipo, const QString& ruta, int estado, const QString& forma,
                const QString& cuerpo, const QString& causa, const QString& mensaje) {
    PeticionHttp p = PeticionHttp::get(ruta);
    p.urlBase = kUrlBase;
    std::optional<RespuestaHttp> r;
    // Status 0 with an empty forma means no response at all. Status 0 with "json" still creates
    // one, which the row "respuesta sin estado con mensaje" relies on; status 500 with an empty
    // forma gives a response whose body is left at its default.
    if (estado > 0 || !forma.isEmpty()) {
        r = RespuestaHttp{};
        r->estado = estado;
        if (forma == u"json") r->cuerpo = Json::parse(cuerpo.toStdString());
        // The text is stored as it is, even when it holds JSON, so the row "json como texto"
        // reaches the code under test undecoded.
        if (forma == u"texto") r->cuerpo = cuerpo;
    }
    // Stays null when causa is empty, which is how a row says that the error has no underlying
    // cause.
    std::exception_ptr c;
    // "offline" is a reserved word here: it selects the exception type the message functions must
    // recognise. Other non-empty text becomes the message of an ordinary runtime_error.
    if (causa == u"offline")
        c = std::make_exception_ptr(OperacionGuardadaOffline(kOffline));
    else if (!causa.isEmpty())
        c = std::make_exception_ptr(std::runtime_error(causa.toStdString()));
    static const QMap<QString, TipoErrorHttp> tipos{{"tiempoConexion", TipoErrorHttp::tiempoConexion},
                                                    {"tiempoEnvio", TipoErrorHttp::tiempoEnvio},
                                                    {"tiempoRecepcion", TipoErrorHttp::tiempoRecepcion},
                                                    {"respuestaInvalida", TipoErrorHttp::respuestaInvalida},
                                                    {"cancelado", TipoErrorHttp::cancelado},
                                                    {"errorConexion", TipoErrorHttp::errorConexion},
                                                    {"desconocido", TipoErrorHttp::desconocido}};
    // QMap::value returns a default enum value for a name it does not hold, without complaint, so
    // the tipo of a row must match a key of the map exactly.
    return ErrorHttp(tipos.value(tipo), p, mensaje, r, c);
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row.
// Q_OBJECT in a .cpp file needs the .moc include at the end, or the class is left without its
// meta-object.
class PruebaMensajesErrorHttp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each row as well as before each slot, so no row inherits the
    // environment of the previous one.
    void init() { pruebas::reiniciarEntorno(); }

    // The values of a row must follow the order and types of the columns, since Qt Test matches
    // them by position.
    void textos_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("forma"); // "", "json" o "texto"
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("causa"); // "", "offline" o el texto de una causa cualquiera
        // The error's own message, given to ErrorHttp; it is not the "mensaje" key that a JSON
        // body may carry.
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("tecnico"); // "{url}" se reemplaza por la dirección completa

        // The spaces around the text are deliberate: the rows expect it back trimmed.
        const QString mensajeJson = QStringLiteral(R"({"mensaje":"  Stock insuficiente  "})");
        // 6 characters of "<html>" plus 194 make exactly 200, the length at which the row below
        // expects the body to be dropped.
        const QString largo = QStringLiteral("<html>") + QString(194, QLatin1Char('x'));
        // One character short of 200, a length still expected to be shown whole.
        const QString de199 = QString(199, QLatin1Char('y'));

        // The response has a status and a usable "mensaje", yet both texts must be the offline
        // one, with no " (HTTP 500)" added.
        QTest::newRow("guardado offline gana al estado")
            << "respuestaInvalida"
            << "/ventas" << 500 << "json" << mensajeJson << "offline"
            << "" << kOffline << kOffline;
        QTest::newRow("guardado offline gana al tiempo") << "tiempoRecepcion"
                                                         << "/ventas" << 0 << ""
                                                         << ""
                                                         << "offline"
                                                         << "" << kOffline << kOffline;
        // The error's own message, "x", must appear in neither text: for a timeout the type
        // decides.
        QTest::newRow("tiempo de conexión") << "tiempoConexion"
                                            << "/ventas" << 0 << ""
                                            << ""
                                            << ""
                                            << "x" << kTardo << kTardoTecnico + "{url}";
        QTest::newRow("tiempo de envío") << "tiempoEnvio"
                                         << "/ventas" << 0 << ""
                                         << ""
                                         << ""
                                         << "" << kTardo << kTardoTecnico + "{url}";
        QTest::newRow("tiempo de recepción gana al mensaje") << "tiempoRecepcion"
                                                             << "/ventas" << 0 << ""
                                                             << ""
                                                             << ""
                                                             << "" << kTardo << kTardoTecnico + "{url}";
        // "Connection refused" is likewise left out of both texts; the technical one gives the
        // address instead.
        QTest::newRow("sin conexión") << "errorConexion"
                                      << "/ventas" << 0 << ""
                                      << ""
                                      << ""
                                      << "Connection refused"
                                      << "No hay conexión con el servidor." << kSinConexionTecnico + "{url}";
        // The server's "mensaje" goes to the user as it is, and the technical text only adds the
        // status.
        QTest::newRow("500 con mensaje") << "respuestaInvalida"
                                         << "/ventas" << 500 << "json" << mensajeJson << ""
                                         << ""
                                         << "Stock insuficiente"
                                         << "Stock insuficiente (HTTP 500)";
        // A bare 500 gets the general text, not the server one that the 502, 503 and 504 rows
        // expect.
        QTest::newRow("500 vacío") << "respuestaInvalida"
                                   << "/ventas" << 500 << ""
                                   << ""
                                   << ""
                                   << "" << kNoSePudo << "Error de red (HTTP 500)";
        // A short plain body is trimmed, line break included, and preferred to the fixed 404 text
        // of the next row.
        QTest::newRow("404 texto corto gana") << "respuestaInvalida"
                                              << "/ventas/9" << 404 << "texto"
                                              << " No existe la venta\n"
                                              << ""
                                              << ""
                                              << "No existe la venta"
                                              << "No existe la venta (HTTP 404)";
        QTest::newRow("404 sin cuerpo") << "respuestaInvalida"
                                        << "/ventas/9" << 404 << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "No se encontró el documento."
                                        << "Error de red (HTTP 404)";
        // A body this long is treated as a page, not a message: the user gets the text for the
        // status and the technical text does not quote the body.
        QTest::newRow("502 página de 200") << "respuestaInvalida"
                                           << "/ventas" << 502 << "texto" << largo << ""
                                           << "" << kServidor << "Error de red (HTTP 502)";
        QTest::newRow("texto de 199") << "respuestaInvalida"
                                      << "/ventas" << 500 << "texto" << de199 << ""
                                      << "" << de199 << de199 + " (HTTP 500)";
        // This body is short enough to be shown, but it speaks of the client's internals, so the
        // text for the status replaces it.
        QTest::newRow("validateStatus se ignora") << "respuestaInvalida"
                                                  << "/ventas" << 503 << "texto"
                                                  << "Falló ValidateStatus del cliente"
                                                  << ""
                                                  << "" << kServidor << "Error de red (HTTP 503)";
        // Only spaces count as no message, so the 403 text is used. The technical version has no
        // full stop before the status, unlike the 429 one.
        QTest::newRow("mensaje en blanco")
            << "respuestaInvalida"
            << "/ventas" << 403 << "json"
            << R"({"mensaje":"   "})"
            << ""
            << "" << kSinPermiso << "No tiene permiso para esta operación (HTTP 403)";
        // A "mensaje" holding a number is ignored rather than converted: "5" must not reach the
        // user.
        QTest::newRow("mensaje que no es texto")
            << "respuestaInvalida"
            << "/ventas" << 429 << "json"
            << R"({"mensaje":5})"
            << ""
            << ""
            << "Demasiadas solicitudes. Espera un momento e intenta de nuevo."
            << "Demasiadas solicitudes. Espera un momento e intenta de nuevo. (HTTP 429)";
        // On the login route a 401 means wrong credentials, and both texts are the same, without
        // the status.
        QTest::newRow("401 del login") << "respuestaInvalida"
                                       << "/auth/login" << 401 << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "Usuario o clave incorrectos"
                                       << "Usuario o clave incorrectos";
        // A server message replaces the fixed login text, and the status suffix comes back with
        // it.
        QTest::newRow("401 del login con mensaje") << "respuestaInvalida"
                                                   << "/auth/login" << 401 << "json"
                                                   << R"({"mensaje":"Cuenta bloqueada"})"
                                                   << ""
                                                   << ""
                                                   << "Cuenta bloqueada"
                                                   << "Cuenta bloqueada (HTTP 401)";
        // The same status outside the login reads as lack of permission for the user, while the
        // technical text also mentions the session.
        QTest::newRow("401 de otra ruta") << "respuestaInvalida"
                                          << "/ventas" << 401 << ""
                                          << ""
                                          << ""
                                          << "" << kSinPermiso << "Sesión no válida o sin permiso (HTTP 401)";
        QTest::newRow("504") << "respuestaInvalida"
                             << "/ventas" << 504 << ""
                             << ""
                             << ""
                             << "" << kServidor << "Error de red (HTTP 504)";
        QTest::newRow("409") << "respuestaInvalida"
                             << "/ventas" << 409 << ""
                             << ""
                             << ""
                             << "" << kNoSePudo << "Error de red (HTTP 409)";
        // The cause is preferred to the message "otro". Its runs of whitespace shrink to single
        // spaces and its ends are trimmed, leaving 8 + 400 = 408 characters; the first 300 are
        // kept ("uno dos " and 292 z), followed by an ellipsis.
        QTest::newRow("causa larga sin respuesta")
            << "desconocido"
            << "/ventas" << 0 << ""
            << ""
            << "  uno \n\t dos " + QString(400, QLatin1Char('z')) << "otro" << kNoSePudo
            << "La solicitud no pudo enviarse: " + ("uno dos " + QString(400, QLatin1Char('z'))).left(300) +
                   "…\n{url}";
        // With no cause, the error's own message takes its place in the technical text; the user
        // still sees only the general one.
        QTest::newRow("solo el mensaje") << "desconocido"
                                         << "/auth/me" << 0 << ""
                                         << ""
                                         << ""
                                         << "Sesi?n no disponible" << kNoSePudo
                                         << "La solicitud no pudo enviarse: Sesi?n no disponible\n{url}";
        QTest::newRow("cancelado") << "cancelado"
                                   << "/ventas" << 0 << ""
                                   << ""
                                   << ""
                                   << "Solicitud cancelada" << kNoSePudo
                                   << "La solicitud no pudo enviarse: Solicitud cancelada\n{url}";
        // With neither cause nor message there is a fixed sentence, and the address is still
        // added.
        QTest::newRow("sin nada") << "desconocido"
                                  << "/ventas" << 0 << ""
                                  << ""
                                  << ""
                                  << "" << kNoSePudo << "Error de red sin respuesta del servidor.\n{url}";
        // A response with status 0 still has its message used, but no "(HTTP 0)" or address is
        // added.
        QTest::newRow("respuesta sin estado con mensaje") << "desconocido"
                                                          << "/ventas" << 0 << "json"
                                                          << R"({"mensaje":"Hola"})"
                                                          << ""
                                                          << ""
                                                          << "Hola"
                                                          << "Hola";
    }
    void textos() {
        QFETCH(QString, tipo);
        QFETCH(QString, ruta);
        QFETCH(int, estado);
        QFETCH(QString, forma);
        QFETCH(QString, cuerpo);
        QFETCH(QString, causa);
        QFETCH(QString, mensaje);
        QFETCH(QString, usuario);
        QFETCH(QString, tecnico);
        const ErrorHttp e = armar(tipo, ruta, estado, forma, cuerpo, causa, mensaje);
        QCOMPARE(mensajeUsuarioDesdeDio(e), usuario);
        // Works on a copy because replace changes the string in place. Rows without "{url}" are
        // compared as written.
        QCOMPARE(mensajeDesdeDio(e), QString(tecnico).replace(QStringLiteral("{url}"), kUrlBase + ruta));
        // The PDF function receives the error wrapped in an exception_ptr and must give the same
        // user text as the direct call.
        QCOMPARE(mensajeUsuarioFacturaPdf(std::make_exception_ptr(e)), usuario);
    }

    // El texto del servidor para los avisos: su "mensaje" y no el JSON crudo, llegue el cuerpo
    // decodificado o como texto; otro cuerpo va tal cual.
    void textoDelCuerpo_data() {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("json con mensaje") << "json"
                                          << R"({"mensaje":" Falla simulada del servidor "})"
                                          << "Falla simulada del servidor";
        QTest::newRow("json como texto") << "texto"
                                         << R"({"mensaje":"Saldo insuficiente"})"
                                         << "Saldo insuficiente";
        // With no "mensaje" the whole body comes back as compact JSON, without added spaces.
        QTest::newRow("json sin mensaje") << "json"
                                          << R"({"error":"x"})"
                                          << R"({"error":"x"})";
        // A blank "mensaje" counts as missing, so the body is returned whole, with its two spaces
        // intact.
        QTest::newRow("mensaje vacío") << "json"
                                       << R"({"mensaje":"  "})"
                                       << R"({"mensaje":"  "})";
        QTest::newRow("texto plano") << "texto"
                                     << "Nota cerrada"
                                     << "Nota cerrada";
        QTest::newRow("sin cuerpo") << ""
                                    << ""
                                    << "Error de red";
    }
    void textoDelCuerpo() {
        QFETCH(QString, forma);
        QFETCH(QString, cuerpo);
        QFETCH(QString, esperado);
        // An empty forma must go with status 0: a 500 would make armar create a response, and the
        // row "sin cuerpo" would no longer test an error without one.
        const ErrorHttp e = armar(QStringLiteral("respuestaInvalida"), QStringLiteral("/ventas/abonos"),
                                  forma.isEmpty() ? 0 : 500, forma, cuerpo, QString(), QString());
        QCOMPARE(textoCuerpoODescripcion(e, QStringLiteral("Error de red")), esperado);
    }

    // Whatever the failure, if it is not an HTTP error the user gets one fixed text, and details
    // such as "pdf roto" stay out of it.
    void facturaPdfConOtroError() {
        const QString generico =
            QStringLiteral("No se pudo generar el documento. El detalle está en la consola de logs.");
        QCOMPARE(mensajeUsuarioFacturaPdf(std::make_exception_ptr(std::runtime_error("pdf roto"))), generico);
        // An int does not derive from std::exception, so a handler for that type alone would let
        // it escape.
        QCOMPARE(mensajeUsuarioFacturaPdf(std::make_exception_ptr(42)), generico);
        // A null pointer must be recognised before rethrowing, because std::rethrow_exception has
        // undefined behaviour with one.
        QCOMPARE(mensajeUsuarioFacturaPdf(std::exception_ptr()), generico);
    }
};

NUVRA_PRUEBA(PruebaMensajesErrorHttp)
#include "prueba_mensajes_error_http.moc"
