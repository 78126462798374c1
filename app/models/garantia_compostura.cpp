/*
 * Converts warranty and repair records from and to JSON. Codes are normalised to upper case on
 * reading, and dates are handled as calendar days with no time or zone. Reading and writing are
 * not symmetric: the supplier and customer names are read but never written, so only their ids go
 * back.
 */
#include "models/garantia_compostura.h"

#include "models/ahorro.h"

#include <QDateTime>
#include <QRegularExpression>

namespace nuvra {

using lecturaAhorro::enteroOpcional;
using lecturaAhorro::texto;

namespace {

// The default applies only to an absent or null member; an empty text stays empty. Example:
// "enviada" becomes "ENVIADA".
QString codigo(const Json& j, std::string_view clave, const QString& porOmision) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return porOmision;
    return json::textoDe(*v).toUpper();
}

// Pads with zeros to keep the fixed yyyy-mm-dd width: 5 March 2024 gives "2024-03-05", which
// lecturaGarantia::fecha reads back as the same day.
QString diaTextoGarantia(const QDate& d) {
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

namespace lecturaGarantia {
// Takes the day from the leading yyyy-mm-dd and ignores what follows, so "2024-03-05T23:30:00Z" is
// 5 March in any time zone. Converting it as an instant could shift the day.
std::optional<QDate> fecha(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return std::nullopt;
    const QString t = json::textoDe(*v).trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Static so the pattern is built once and not on every call.
    static const QRegularExpression dia(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2}))"));
    if (const auto m = dia.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid()) return d;
        // A well-shaped but impossible day, such as "2024-02-30", ends here as empty and does not
        // reach the parsers below.
        return std::nullopt;
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) return std::nullopt;
    return dt.date();
}
} // namespace lecturaGarantia

GarantiaCompostura GarantiaCompostura::fromJson(const Json& j) {
    GarantiaCompostura g;
    g.idGarantiaCompostura = enteroOpcional(j, "idGarantiaCompostura");
    g.tipo = codigo(j, "tipo", QStringLiteral("GARANTIA"));
    g.fechaEnvio = lecturaGarantia::fecha(j, "fechaEnvio");
    g.fechaAproxEntrega = lecturaGarantia::fecha(j, "fechaAproxEntrega");
    g.fechaEntregaReal = lecturaGarantia::fecha(j, "fechaEntregaReal");
    g.idProveedor = enteroOpcional(j, "idProveedor");
    g.idCliente = enteroOpcional(j, "idCliente");
    g.descripcionEquipo = texto(j, "descripcionEquipo");
    g.numeroSerie = texto(j, "numeroSerie");
    g.folioGuiaProveedor = texto(j, "folioGuiaProveedor");
    g.tieneCorto = codigo(j, "tieneCorto", QStringLiteral("N"));
    g.descripcionCorto = texto(j, "descripcionCorto");
    g.observaciones = texto(j, "observaciones");
    g.estado = codigo(j, "estado", QStringLiteral("ENVIADA"));
    g.nombreProveedor = texto(j, "nombreProveedor");
    g.nombreCliente = texto(j, "nombreCliente");
    return g;
}

Json GarantiaCompostura::toJson() const {
    Json j = Json::object();
    if (idGarantiaCompostura) j["idGarantiaCompostura"] = *idGarantiaCompostura;
    j["tipo"] = tipo;
    if (fechaEnvio) j["fechaEnvio"] = diaTextoGarantia(*fechaEnvio);
    if (fechaAproxEntrega) j["fechaAproxEntrega"] = diaTextoGarantia(*fechaAproxEntrega);
    if (fechaEntregaReal) j["fechaEntregaReal"] = diaTextoGarantia(*fechaEntregaReal);
    if (idProveedor) j["idProveedor"] = *idProveedor;
    // The customer is written as an explicit null when absent, whereas an absent supplier is
    // simply left out above. The receiver can therefore see that there is no customer.
    j["idCliente"] = idCliente ? Json(*idCliente) : Json(nullptr);
    j["descripcionEquipo"] = descripcionEquipo;
    j["numeroSerie"] = numeroSerie;
    j["folioGuiaProveedor"] = folioGuiaProveedor;
    // Writes the flag derived from tieneCortoSi() instead of the stored text.
    j["tieneCorto"] = json::banderaSN(tieneCortoSi());
    j["descripcionCorto"] = descripcionCorto;
    j["observaciones"] = observaciones;
    j["estado"] = estado;
    return j;
}

GarantiaComposturaResumenVencidas GarantiaComposturaResumenVencidas::fromJson(const Json& j) {
    // A missing total counts as 0.
    return {enteroOpcional(j, "total").value_or(0)};
}

} // namespace nuvra
