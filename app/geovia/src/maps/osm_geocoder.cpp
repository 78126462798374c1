/*
 * Resolves typed text into places and a position into a name through the installation's geocoding
 * service, and frames points on a map camera. buscar first tries to read the text as coordinates;
 * if that works it asks reverse for a name, otherwise it sends the text to the search route. Both
 * requests are built by peticionGeocoder and their bodies pass through decodificarCuerpo before
 * being parsed. The two differ on failure: reverse gives an empty optional, while buscar throws on
 * a bad status or a body that is not JSON.
 */
#include "geovia/src/maps/osm_geocoder.h"
#include "geovia/src/maps/coordenadas.h"

#include "geovia/src/maps/mapa_vista.h"
#include "geovia/src/maps/mapas_instalacion.h"
#include "marco/http/cliente_http.h"
#include "marco/json/json.h"
#include "marco/resultado.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <stdexcept>

namespace nuvra {

namespace {

PeticionHttp peticionGeocoder(const QString& ruta, Json consulta) {
    PeticionHttp p = PeticionHttp::get(MapasInstalacion::origenGeocodificador() + ruta, std::move(consulta));
    p.cabeceras.poner(QStringLiteral("User-Agent"),
                      QStringLiteral("Nuvra/1.0 (") + MapasInstalacion::idAplicacion() + QStringLiteral("; tareas-pin)"));
    p.cabeceras.poner(QStringLiteral("Accept"), QStringLiteral("application/json"));
    // Raw bytes are requested because decodificarCuerpo picks the text encoding from the
    // Content-Type header.
    p.tipoRespuesta = TipoRespuestaHttp::bytes;
    // Every status is accepted here so that the callers can test estado themselves and react
    // differently to anything other than 200.
    p.validarEstado = [](int) { return true; };
    return p;
}

// Goes through text so that a coordinate sent as 19.43 or as "19.43" reads the same. Text such as
// "nan" or "inf" converts correctly in Qt, so the finite check is what drops it.
std::optional<double> realDe(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    bool ok = false;
    const double d = json::textoDe(*v).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

} // namespace

// QString::number uses a point for decimals whatever the locale, so parsearCoordenadas can read
// this text back.
QString OsmGeocoder::textoCoordenadas(LatLng p) {
    return QString::number(p.lat, 'f', 5) + QStringLiteral(", ") + QString::number(p.lng, 'f', 5);
}

std::optional<LatLng> OsmGeocoder::parsearCoordenadas(const QString& texto) {
    QString t = texto.trimmed();
    t.replace(u';', u',');
    // Latitude takes up to two whole digits and longitude up to three, separated by a comma or a
    // space. "19.43; -99.13" becomes "19.43, -99.13" above and matches.
    static const QRegularExpression patron(
        QStringLiteral(R"(^(-?[0-9]{1,2}(?:\.[0-9]+)?)\s*[, ]\s*(-?[0-9]{1,3}(?:\.[0-9]+)?)$)"));
    const auto m = patron.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const double lat = m.captured(1).toDouble();
    const double lng = m.captured(2).toDouble();
    // The pattern admits values outside the globe: "95, 10" matches but is rejected here, and
    // buscar then searches for it as ordinary text.
    if (lat < -90 || lat > 90 || lng < -180 || lng > 180) return std::nullopt;
    return LatLng{lat, lng};
}

QString OsmGeocoder::decodificarCuerpo(const QByteArray& cuerpo, const QString& tipoContenido) {
    static const QRegularExpression charset(QStringLiteral(R"(charset\s*=\s*"?([^";\s]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = charset.match(tipoContenido);
    if (m.hasMatch()) {
        QStringDecoder dec(m.captured(1).toLatin1().constData());
        // An encoding name that Qt does not recognise falls through to UTF-8.
        if (dec.isValid()) return dec.decode(cuerpo);
    }
    // El JSON es UTF-8; sin charset no se lee como Latin-1.
    return QString::fromUtf8(cuerpo);
}

QCoro::Task<std::optional<QString>> OsmGeocoder::reverse(LatLng posicion) {
    Json consulta = Json::object();
    consulta["lat"] = json::numeroComoTexto(posicion.lat).toStdString();
    consulta["lon"] = json::numeroComoTexto(posicion.lng).toStdString();
    consulta["format"] = "json";
    ClienteHttp cliente;
    // Sin respuesta el punto se queda sin nombre: quien pregunta muestra sus coordenadas.
    auto envio = cliente.enviar(peticionGeocoder(QStringLiteral("/reverse"), consulta));
    auto respuesta = co_await intentar(envio);
    if (!respuesta || respuesta->estado != 200) co_return std::nullopt;
    const RespuestaHttp& r = *respuesta;
    const auto j = json::parsear(decodificarCuerpo(r.bytes(), r.cabeceras.valor(QStringLiteral("Content-Type"))));
    if (!j || !j->is_object()) co_return std::nullopt;
    const Json* nombre = json::campo(*j, "display_name");
    if (!nombre || nombre->is_null()) co_return std::nullopt;
    co_return json::textoDe(*nombre);
}

QCoro::Task<QList<OsmLugar>> OsmGeocoder::buscar(QString texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) co_return {};
    if (const auto p = parsearCoordenadas(t)) {
        auto nombrar = reverse(*p);
        const auto nombre = co_await std::move(nombrar);
        // One result at the typed position; if reverse found no name, the coordinates themselves
        // become the visible text.
        co_return QList<OsmLugar>{{*p, nombre ? *nombre : textoCoordenadas(*p)}};
    }
    Json consulta = Json::object();
    consulta["q"] = t.toStdString();
    consulta["format"] = "json";
    consulta["limit"] = "6";
    consulta["addressdetails"] = "0";
    ClienteHttp cliente;
    auto envio = cliente.enviar(peticionGeocoder(QStringLiteral("/search"), consulta));
    const RespuestaHttp r = co_await std::move(envio);
    if (r.estado != 200) throw std::runtime_error("Búsqueda OSM HTTP " + std::to_string(r.estado));
    const QString cuerpo = decodificarCuerpo(r.bytes(), r.cabeceras.valor(QStringLiteral("Content-Type")));
    const auto j = json::parsear(cuerpo);
    if (!j) throw std::runtime_error("La búsqueda no devolvió JSON");
    QList<OsmLugar> lugares;
    // Valid JSON that is not an array counts as no results, not as an error.
    if (!j->is_array()) co_return lugares;
    DescartesCoordenadas descartes(QStringLiteral("Búsqueda de lugares"));
    for (const Json& e : *j) {
        if (!e.is_object()) continue;
        const auto lat = realDe(json::campo(e, "lat"));
        const auto lon = realDe(json::campo(e, "lon"));
        // Both optionals are dereferenced below, so nothing may reach that line unless admite has
        // accepted the pair.
        if (!descartes.admite(lat, lon)) continue;
        const Json* nombre = json::campo(e, "display_name");
        // A place without a name shows the text that was searched.
        const QString n = (nombre && !nombre->is_null()) ? json::textoDe(*nombre) : t;
        lugares.append({{*lat, *lon}, n.trimmed()});
    }
    co_return lugares;
}

void ajustarCamaraAPuntos(MapaController& camara, const QList<LatLng>& puntos) {
    if (puntos.isEmpty()) return;
    if (puntos.size() == 1) {
        camara.mover(puntos.first(), 15);
        return;
    }
    // Each side starts at the opposite extreme so that the first point replaces all four. Points
    // (19, -99) and (20, -103) end as north 20, south 19, east -99 and west -103.
    LimitesMapa caja{-90, 90, -180, 180};
    for (const LatLng& p : puntos) {
        caja.norte = std::max(caja.norte, p.lat);
        caja.sur = std::min(caja.sur, p.lat);
        caja.este = std::max(caja.este, p.lng);
        caja.oeste = std::min(caja.oeste, p.lng);
    }
    camara.ajustarLimites(caja, 56, 0, 16);
}

} // namespace nuvra
