#include "core/offline/offline_comun.h"

#include "marco/json/json.h"
#include "marco/reloj.h"

#include <QRandomGenerator>

namespace nuvra::offline {

QString nuevoUuid() {
    quint8 b[16];
    const quint64 ms = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    for (int i = 0; i < 6; ++i)
        b[i] = static_cast<quint8>(ms >> (40 - 8 * i));
    quint32 azar[3];
    QRandomGenerator::system()->fillRange(azar);
    for (int i = 0; i < 8; ++i)
        b[8 + i] = static_cast<quint8>(azar[i / 4] >> (8 * (i % 4)));
    b[6] = static_cast<quint8>(0x70 | (azar[2] & 0x0F));
    b[7] = static_cast<quint8>(azar[2] >> 8);
    b[8] = static_cast<quint8>(0x80 | (b[8] & 0x3F));
    static const char* hex = "0123456789abcdef";
    QString s;
    s.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s += QLatin1Char('-');
        s += QLatin1Char(hex[b[i] >> 4]);
        s += QLatin1Char(hex[b[i] & 0x0F]);
    }
    return s;
}

bool esUuidValido(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.size() != 36) return false;
    for (int i = 0; i < 36; ++i) {
        const QChar c = t.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-')) return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

std::optional<int> versionUuid(const QString& texto) {
    if (!esUuidValido(texto)) return std::nullopt;
    bool ok = false;
    const int v = texto.trimmed().mid(14, 1).toInt(&ok, 16);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString textoIso(const QDateTime& momento) {
    return json::fechaHoraATexto(momento);
}

QString ahoraIso() {
    return textoIso(ahora());
}

std::optional<QDateTime> leerIso(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<qint64> enteroOpcional(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QString> textoOpcional(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

} // namespace nuvra::offline
