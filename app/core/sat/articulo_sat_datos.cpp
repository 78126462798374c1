/*
 * Checks the SAT keys of an article and builds the texts that show them. The checks look only at
 * the shape of the trimmed key, not at a catalogue. The badge and copy functions pass through them
 * first, so an incomplete key gives no value instead of a partial text.
 */
#include "core/sat/articulo_sat_datos.h"

#include <QRegularExpression>

namespace nuvra {

bool claveProdServSatCompleta(const QString& clave) {
    static const QRegularExpression re(QStringLiteral("^\\d{8}$"));
    return re.match(clave.trimmed()).hasMatch();
}

bool claveUnidadSatCompleta(const QString& clave) {
    // The pattern accepts capitals only, so the key is raised first: "h87" passes as "H87".
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9]{1,20}$"));
    return re.match(clave.trimmed().toUpper()).hasMatch();
}

bool articuloTieneDatosSat(const QString& claveProdServ, const QString& claveUnidad) {
    return claveProdServSatCompleta(claveProdServ) && claveUnidadSatCompleta(claveUnidad);
}

QString etiquetaObjetoImpSat(const QString& codigo) {
    const QString c = codigo.trimmed();
    if (c == u"01") return QStringLiteral("01 — No objeto de impuesto");
    if (c == u"02") return QStringLiteral("02 — Sí objeto de impuesto");
    if (c == u"03") return QStringLiteral("03 — Sí objeto, no desglose");
    if (c == u"04") return QStringLiteral("04 — Sí objeto, no causa impuesto");
    return c;
}

QString etiquetaClaveSatConDescripcion(const QString& clave, const std::optional<QString>& descripcion) {
    const QString c = clave.trimmed();
    if (c.isEmpty()) return {};
    const QString d = descripcion.value_or(QString()).trimmed();
    if (d.isEmpty()) return c;
    return c + QStringLiteral(" - ") + d;
}

std::optional<QString> textoBadgeDatosSat(const QString& claveProdServ, const QString& claveUnidad,
                                          const std::optional<QString>& descripcionProdServ,
                                          const std::optional<QString>& descripcionUnidad) {
    if (!articuloTieneDatosSat(claveProdServ, claveUnidad)) return std::nullopt;
    // The check accepts a lowercase unit without changing it, so it is normalised again here:
    // "01010101", no description, "h87" and "Pieza" give "01010101 · H87 - Pieza".
    return etiquetaClaveSatConDescripcion(claveProdServ, descripcionProdServ) + QStringLiteral(" · ") +
           etiquetaClaveSatConDescripcion(claveUnidad.trimmed().toUpper(), descripcionUnidad);
}

std::optional<QString> claveSatParaCopiar(const QString& claveProdServ) {
    // Only the product key must be complete; the unit plays no part in copying.
    if (!claveProdServSatCompleta(claveProdServ)) return std::nullopt;
    return claveProdServ.trimmed();
}

} // namespace nuvra
