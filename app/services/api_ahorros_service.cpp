/*
 * Talks to the savings endpoints over HTTP: each coroutine builds a path under /ahorros, sends it
 * through dio() and converts the JSON answer into a typed record. Most changes return the updated
 * CintaAhorro, so the caller can redraw from the reply. Protection against repeated sends comes in
 * two forms: crearCuenta and agregarRenglon obtain their key from claves_, while the money
 * operations receive it from the caller. The PUT and PATCH calls and crearGrupo carry no key.
 * Errors reach whoever awaits the task, except in bolsaPersonal, which turns them into an empty
 * result.
 */
#include "services/api_ahorros_service.h"

#include "services/api_catalogo_comun.h"
#include "services/api_operaciones_comun.h"

#include <QRegularExpression>

using namespace std::chrono_literals;

namespace nuvra {

namespace api {
// Adds the receipt to the form under the field "comprobante". The type is checked before anything
// is added, so a malformed one throws and the calling operation ends without sending a request.
void agregarComprobante(FormularioMultiparte& f, const ComprobanteArchivo& c) {
    // Accepts type/subtype plus optional parameters, as in image/jpeg; name="a b". Only lowercase
    // letters are listed, which is why the type is lowercased before matching. Being static, the
    // expression is compiled once.
    static const QRegularExpression tipoValido(QStringLiteral(
        R"(^[a-z0-9!#$&^_.+-]+/[a-z0-9!#$&^_.+-]+(\s*;\s*[a-z0-9!#$&^_.+-]+=("[^"]*"|[^;\s"]+))*$)"));
    // A blank name gets a default; any other is kept exactly as given, including outer spaces.
    const QString nombre = c.nombre.trimmed().isEmpty() ? QStringLiteral("comprobante") : c.nombre;
    QString tipo = c.mimeType.trimmed().toLower();
    // The slash decides between two outcomes: "pdf" has none and is sent as an empty type, while
    // "image/" has one but no subtype and throws.
    if (tipo.contains(QLatin1Char('/'))) {
        if (!tipoValido.match(tipo).hasMatch()) throw ErrorFormato("Tipo de archivo no válido");
    } else {
        tipo.clear();
    }
    f.bytes(QStringLiteral("comprobante"), c.bytes, nombre, tipo);
}
} // namespace api

namespace {

CintaAhorro cintaDe(const RespuestaHttp& r) {
    return json::leerRegistro<CintaAhorro>(api::objetoDe(r));
}

QString rutaAhorro(qint64 id) {
    return QStringLiteral("/ahorros/") + api::segmento(id);
}

// Only the exact text BANCO means a transfer; an empty, lowercase or unknown source falls to
// EFECTIVO.
QString metodoDeFuente(const QString& fuente) {
    return fuente == QStringLiteral("BANCO") ? QStringLiteral("TRANSFERENCIA") : QStringLiteral("EFECTIVO");
}

} // namespace

ApiAhorrosService::ApiAhorrosService()
    : ApiClienteBase(15s, 25s) {}

QCoro::Task<ResumenAhorro> ApiAhorrosService::resumen() {
    auto tarea = dio().get(QStringLiteral("/ahorros"));
    co_return json::leerRegistro<ResumenAhorro>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<CintaAhorro> ApiAhorrosService::cinta(qint64 idAhorro) {
    auto tarea = dio().get(rutaAhorro(idAhorro));
    co_return cintaDe(co_await std::move(tarea));
}

QCoro::Task<CintaAhorro> ApiAhorrosService::crearCuenta(Json cuenta) {
    // The name must be read here, before cuenta is moved into the request. A body that is not an
    // object, or has no name, supplies a null value instead of being indexed.
    const QString semilla = json::textoDe(cuenta.is_object() && cuenta.contains("nombre") ? cuenta["nombre"] : Json());
    const QString clave = claves_.clave(QStringLiteral("ahorro-cuenta"), semilla);
    PeticionHttp p =
        api::conClaveIdempotencia(PeticionHttp::post(QStringLiteral("/ahorros"), std::move(cuenta)), clave);
    // The send is handed to claves_ together with the key it issued, so both must refer to the
    // same clave that went into the request.
    auto envio = claves_.esperar(clave, dio().enviar(std::move(p)));
    const RespuestaHttp r = co_await envio;
    co_return cintaDe(r);
}

QCoro::Task<CintaAhorro> ApiAhorrosService::actualizarCuenta(qint64 idAhorro, Json cuenta) {
    auto tarea = dio().put(rutaAhorro(idAhorro), std::move(cuenta));
    co_return cintaDe(co_await std::move(tarea));
}

// The reply body is ignored, but awaiting the task still lets a failed request reach the caller.
QCoro::Task<> ApiAhorrosService::ocultarCuenta(qint64 idAhorro) {
    auto tarea = dio().patch(rutaAhorro(idAhorro) + QStringLiteral("/ocultar"));
    co_await std::move(tarea);
}

QCoro::Task<CintaAhorro> ApiAhorrosService::crearGrupo(qint64 idAhorro, QString nombreGrupo) {
    Json cuerpo{{"nombreGrupo", nombreGrupo}};
    auto tarea = dio().post(rutaAhorro(idAhorro) + QStringLiteral("/grupos"), std::move(cuerpo));
    co_return cintaDe(co_await std::move(tarea));
}

// The group is addressed by its own id, without the account; the reply still brings a CintaAhorro.
QCoro::Task<CintaAhorro> ApiAhorrosService::renombrarGrupo(qint64 idGrupo, QString nombreGrupo) {
    Json cuerpo{{"nombreGrupo", nombreGrupo}};
    auto tarea = dio().patch(QStringLiteral("/ahorros/grupos/") + api::segmento(idGrupo), std::move(cuerpo));
    co_return cintaDe(co_await std::move(tarea));
}

QCoro::Task<CintaAhorro> ApiAhorrosService::agregarRenglon(qint64 idAhorro, QString nombreGrupo, QString textoCaptura,
                                                           QString concepto, double monto, QString fuente) {
    // metodoPago is derived from fuente rather than asked for: BANCO gives TRANSFERENCIA. The
    // amount travels as a JSON number here, unlike in the money operations, which send it as text
    // through montoTexto.
    Json cuerpo{{"nombreGrupo", nombreGrupo}, {"textoCaptura", textoCaptura}, {"concepto", concepto},
                {"monto", monto},             {"fuente", fuente},             {"metodoPago", metodoDeFuente(fuente)}};
    const QString semilla = QString::number(idAhorro) + textoCaptura + fuente;
    const QString clave = claves_.clave(QStringLiteral("ahorro-renglon"), semilla);
    PeticionHttp p = api::conClaveIdempotencia(
        PeticionHttp::post(rutaAhorro(idAhorro) + QStringLiteral("/movimientos"), std::move(cuerpo)), clave);
    auto envio = claves_.esperar(clave, dio().enviar(std::move(p)));
    const RespuestaHttp r = co_await envio;
    co_return cintaDe(r);
}

QCoro::Task<CintaAhorro> ApiAhorrosService::editarRenglon(qint64 idMovimiento, QString textoCaptura, QString concepto,
                                                          double monto, QString fuente) {
    // Rebuilds metodoPago from the new source, so the two fields stay consistent after an edit.
    // The group is not sent.
    Json cuerpo{{"textoCaptura", textoCaptura}, {"concepto", concepto}, {"monto", monto},
                {"fuente", fuente},             {"metodoPago", metodoDeFuente(fuente)}};
    auto tarea =
        dio().patch(QStringLiteral("/ahorros/movimientos/") + api::segmento(idMovimiento), std::move(cuerpo));
    co_return cintaDe(co_await std::move(tarea));
}

// Removal is a PATCH to /ocultar, not a DELETE.
QCoro::Task<CintaAhorro> ApiAhorrosService::quitarRenglon(qint64 idMovimiento) {
    auto tarea = dio().patch(QStringLiteral("/ahorros/movimientos/") + api::segmento(idMovimiento) +
                             QStringLiteral("/ocultar"));
    co_return cintaDe(co_await std::move(tarea));
}

QCoro::Task<CintaAhorro> ApiAhorrosService::anularOperacion(qint64 idOperacion) {
    auto tarea = dio().patch(QStringLiteral("/ahorros/operaciones/") + api::segmento(idOperacion) +
                             QStringLiteral("/anular"));
    co_return cintaDe(co_await std::move(tarea));
}

// Serves both deposits and withdrawals, which share one form and differ only in the final path
// segment. A retry of the same operation must reuse idempotencyKey, and a new operation needs a
// new one.
QCoro::Task<CintaAhorro> ApiAhorrosService::operacion(qint64 idAhorro, bool retiro, double monto, QString metodoPago,
                                                      QString fuente, QString nota, std::optional<QString> nombreGrupo,
                                                      std::optional<ComprobanteArchivo> comprobante,
                                                      QString idempotencyKey) {
    FormularioMultiparte f;
    f.campo(QStringLiteral("monto"), lecturaAhorro::montoTexto(monto));
    f.campo(QStringLiteral("metodoPago"), metodoPago);
    f.campo(QStringLiteral("fuente"), fuente);
    f.campo(QStringLiteral("nota"), nota);
    // Only a missing group is left out; a present but empty name is still sent as a field.
    if (nombreGrupo) f.campo(QStringLiteral("nombreGrupo"), *nombreGrupo);
    if (comprobante) api::agregarComprobante(f, *comprobante);
    PeticionHttp p = api::conClaveIdempotencia(
        PeticionHttp::post(rutaAhorro(idAhorro) +
                               (retiro ? QStringLiteral("/retiro") : QStringLiteral("/deposito")),
                           std::move(f)),
        idempotencyKey);
    // Allows more time to send, since the form may carry a file. It applies with or without a
    // receipt; the JSON operations leave this limit alone.
    p.limiteEnvio = 60s;
    auto tarea = dio().enviar(std::move(p));
    co_return cintaDe(co_await std::move(tarea));
}

QCoro::Task<CintaAhorro> ApiAhorrosService::rendimiento(qint64 idAhorro, double monto, QString nota,
                                                        std::optional<ComprobanteArchivo> comprobante,
                                                        QString idempotencyKey) {
    // No source or payment method is sent for a yield, only amount, note and optional receipt.
    FormularioMultiparte f;
    f.campo(QStringLiteral("monto"), lecturaAhorro::montoTexto(monto));
    f.campo(QStringLiteral("nota"), nota);
    if (comprobante) api::agregarComprobante(f, *comprobante);
    PeticionHttp p = api::conClaveIdempotencia(
        PeticionHttp::post(rutaAhorro(idAhorro) + QStringLiteral("/rendimiento"), std::move(f)),
        idempotencyKey);
    p.limiteEnvio = 60s;
    auto tarea = dio().enviar(std::move(p));
    co_return cintaDe(co_await std::move(tarea));
}

QCoro::Task<CintaAhorro> ApiAhorrosService::transferir(qint64 idAhorro, qint64 idAhorroDestino, double monto,
                                                       QString nota, QString idempotencyKey) {
    // The account in the path and the one in the body play different roles: idAhorroDestino is the
    // receiving side, so exchanging them reverses the transfer.
    Json cuerpo{{"idAhorroDestino", idAhorroDestino}, {"monto", lecturaAhorro::montoTexto(monto)}, {"nota", nota}};
    PeticionHttp p = api::conClaveIdempotencia(
        PeticionHttp::post(rutaAhorro(idAhorro) + QStringLiteral("/transferencia"), std::move(cuerpo)),
        idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return cintaDe(co_await std::move(tarea));
}

QCoro::Task<CintaAhorro> ApiAhorrosService::pagarDeuda(qint64 idAhorro, QString tipoTitular, qint64 idTitular,
                                                       double monto, QString nota, QString idempotencyKey) {
    // The holder is identified by type and id together, and both travel in the body; the path
    // names only the savings account.
    Json cuerpo{{"tipoTitular", tipoTitular},
                {"idTitular", idTitular},
                {"monto", lecturaAhorro::montoTexto(monto)},
                {"nota", nota}};
    PeticionHttp p = api::conClaveIdempotencia(
        PeticionHttp::post(rutaAhorro(idAhorro) + QStringLiteral("/pagar-deuda"), std::move(cuerpo)),
        idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return cintaDe(co_await std::move(tarea));
}

QCoro::Task<PaginaHistorialAhorro> ApiAhorrosService::historial(FiltrosHistorialAhorro filtros,
                                                                std::optional<qint64> antesDe) {
    // Each request asks for at most 60 events. Filters without a value are omitted rather than
    // sent as null, and antesDe is added only when the caller wants to continue from an earlier
    // page.
    Json consulta{{"limite", 60}};
    if (filtros.idAhorro) consulta["idAhorro"] = *filtros.idAhorro;
    if (filtros.tipo) consulta["tipo"] = *filtros.tipo;
    if (filtros.fuente) consulta["fuente"] = *filtros.fuente;
    if (filtros.desde) consulta["desde"] = *filtros.desde;
    if (filtros.hasta) consulta["hasta"] = *filtros.hasta;
    if (antesDe) consulta["antesDe"] = *antesDe;
    auto tarea = dio().get(QStringLiteral("/ahorros/historial"), std::move(consulta));
    co_return json::leerPagina<PaginaHistorialAhorro>(api::objetoDe(co_await std::move(tarea)), {"eventos"});
}

QCoro::Task<std::optional<double>> ApiAhorrosService::bolsaPersonal() {
    std::optional<double> disponible;
    try {
        // Both creating and awaiting the request sit inside the try, so a failure in either leaves
        // disponible empty.
        auto tarea = dio().get(QStringLiteral("/ahorros/bolsa-personal"));
        const RespuestaHttp r = co_await std::move(tarea);
        if (r.esJson() && r.json().is_object()) {
            // d points into the JSON held by r, so r must stay alive while it is read. Only a real
            // number is accepted: 0 is returned as a value, while a missing field or the text
            // "12.5" gives an empty result.
            const Json* d = json::campo(r.json(), "disponible");
            if (d && d->is_number()) disponible = d->get<double>();
        }
    } catch (...) {
        // Es solo un dato de ayuda para el diálogo: sin él, el diálogo no lo muestra.
    }
    co_return disponible;
}

} // namespace nuvra
