#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// El texto que lleva el aviso de una cita de la agenda ("crm-agenda:<idAgenda>"): lo
// escriben los avisos de la agenda y lo lee el enrutador de toques.
class PayloadAvisoAgenda {
public:
    PayloadAvisoAgenda() = delete;

    static inline const QString prefijo = QStringLiteral("crm-agenda:");

    static QString deId(qint64 idAgenda) { return prefijo + QString::number(idAgenda); }
    // El id de la cita, o nada si el texto no es de un aviso de cita o su id no se lee.
    static std::optional<qint64> idAgendaDe(const std::optional<QString>& payload) {
        const QString p = payload.value_or(QString()).trimmed();
        if (!p.startsWith(prefijo)) return std::nullopt;
        const QString id = p.mid(prefijo.size()).section(QLatin1Char(':'), 0, 0);
        bool ok = false;
        const qint64 n = id.toLongLong(&ok, 10);
        if (!ok) return std::nullopt;
        return n;
    }
};

} // namespace nuvra
