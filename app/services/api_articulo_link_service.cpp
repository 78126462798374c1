/*
 * Asks the server for the state of an article's web link, and starts the two actions on it,
 * through paths that hang from one shared route. The replies about one article pass through the
 * same reader, which looks for a "link" object; the listing across articles is read from the whole
 * reply.
 */
#include "services/api_articulo_link_service.h"

#include "core/network/idempotency_key.h"

#include <QStringList>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

// A reply whose "link" is missing or is not an object gives an empty optional, not an error. An
// object that is present is handed to leerRegistro.
std::optional<ArticuloLinkEstado> link(const RespuestaHttp& r) {
    const Json* l = json::campo(r.json(), "link");
    if (!l || !l->is_object()) return std::nullopt;
    return json::leerRegistro<ArticuloLinkEstado>(*l);
}

QString rutaLink(qint64 id) {
    return QStringLiteral("/articulos/%1/link").arg(id);
}

} // namespace

ApiArticuloLinkService::ApiArticuloLinkService()
    : ApiClienteBase(15s, 40s) {}

QCoro::Task<std::optional<ArticuloLinkEstado>> ApiArticuloLinkService::estado(qint64 idArticulo) {
    auto tarea = dio().get(rutaLink(idArticulo));
    co_return link(co_await std::move(tarea));
}

QCoro::Task<std::optional<ArticuloLinkEstado>> ApiArticuloLinkService::marcarRevisado(qint64 idArticulo) {
    PeticionHttp p = PeticionHttp::post(rutaLink(idArticulo) + QStringLiteral("/revisado"));
    // The header must be set before the request is moved into enviar.
    p.cabeceras.poner(
        QStringLiteral("Idempotency-Key"),
        crearIdempotencyKeySeguro(QStringLiteral("link-revisado"), QString::number(idArticulo)));
    auto tarea = dio().enviar(std::move(p));
    co_return link(co_await std::move(tarea));
}

QCoro::Task<std::optional<ArticuloLinkEstado>> ApiArticuloLinkService::verificarAhora(qint64 idArticulo) {
    PeticionHttp p = PeticionHttp::post(rutaLink(idArticulo) + QStringLiteral("/verificar"));
    p.cabeceras.poner(
        QStringLiteral("Idempotency-Key"),
        crearIdempotencyKeySeguro(QStringLiteral("link-verificar"), QString::number(idArticulo)));
    auto tarea = dio().enviar(std::move(p));
    co_return link(co_await std::move(tarea));
}

QCoro::Task<ResumenLinksArticulos>
ApiArticuloLinkService::listarPorRevisar(QList<EstadoLinkArticulo> estados) {
    QStringList codigos;
    for (const EstadoLinkArticulo e : estados)
        codigos.push_back(codigoApi(e));
    Json consulta = Json::object();
    // Several states travel as one text parameter: codes "a" and "b" are sent as "a,b". An empty
    // list still sends "estado", as empty text.
    consulta["estado"] = codigos.join(QLatin1Char(','));
    auto tarea = dio().get(QStringLiteral("/articulos/links/revision"), std::move(consulta));
    const auto r = co_await std::move(tarea);
    co_return json::leerRegistro<ResumenLinksArticulos>(api::objetoDe(r));
}

} // namespace nuvra
