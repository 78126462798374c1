/*
 * Extracts the id from an agenda notice: "crm-agenda:42:x" gives 42, while another prefix or a
 * non-numeric id gives no value.
 */
#include "core/push/payload_aviso_agenda.h"

namespace nuvra {

std::optional<qint64> PayloadAvisoAgenda::idAgendaDe(const std::optional<QString>& payload) {
    const QString p = payload.value_or(QString()).trimmed();
    if (!p.startsWith(prefijo)) return std::nullopt;
    const QString id = p.mid(prefijo.size()).section(QLatin1Char(':'), 0, 0);
    bool ok = false;
    const qint64 n = id.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

} // namespace nuvra
