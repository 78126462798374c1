/*
 * Helpers shared by the local database code: they turn dates, ids and nullable columns into the
 * text or optionals that the queries use, and back. Both list builders assemble a JSON array by
 * hand, and the text one passes each element through the escaping routine. Nothing here keeps
 * state; the current time and the connectivity flag are read anew on each call.
 */
#include "core/offline/offline_comun.h"

#include "core/ids/uuid.h"
#include "core/offline/connectivity_service.h"
#include "marco/registro.h"

#include "marco/json/json.h"
#include "marco/reloj.h"

#include <QRandomGenerator>
#include <algorithm>

namespace nuvra::offline {

// Los ids del equipo salen de core/ids; aquí solo se aceptan además mayúsculas y blancos
// alrededor, como pueden llegar en datos guardados o de otros equipos.
QString nuevoUuid() { return nuvra::nuevoUuid(); }

bool esUuidValido(const QString& texto) { return nuvra::esUuidValido(texto.trimmed().toLower()); }

std::optional<int> versionUuid(const QString& texto) { return nuvra::versionUuid(texto.trimmed().toLower()); }

QString textoIso(const QDateTime& momento) {
    return json::fechaHoraATexto(momento);
}

QString listaJson(const QList<qint64>& ids) {
    QString texto;
    texto.reserve(2 + ids.size() * 8);
    texto += QLatin1Char('[');
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0) texto += QLatin1Char(',');
        texto += QString::number(ids[i]);
    }
    texto += QLatin1Char(']');
    return texto;
}

QString listaJson(const QList<QString>& textos) {
    QString texto;
    // Room for one UUID per element: 36 characters, two quotes and a comma make 39. Longer texts
    // only make the string grow.
    texto.reserve(2 + textos.size() * 40);
    texto += QLatin1Char('[');
    for (qsizetype i = 0; i < textos.size(); ++i) {
        if (i > 0) texto += QLatin1Char(',');
        anadirCadenaJson(texto, textos[i]);
    }
    texto += QLatin1Char(']');
    return texto;
}

void anadirCadenaJson(QString& destino, const QString& texto) {
    destino += QLatin1Char('"');
    // One scan first, so text with nothing to escape, such as a UUID, is appended whole instead of
    // character by character.
    const bool tal = std::none_of(texto.cbegin(), texto.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c == u'"' || c == u'\\';
    });
    if (tal) {
        destino += texto;
        destino += QLatin1Char('"');
        return;
    }
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            destino += QLatin1Char('\\');
            destino += c;
        } else if (u < 0x20) {
            destino += QStringLiteral("\\u00");
            destino += QLatin1Char("0123456789abcdef"[u >> 4]);
            destino += QLatin1Char("0123456789abcdef"[u & 0xF]);
        } else {
            destino += c;
        }
    }
    destino += QLatin1Char('"');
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
    // A NULL column stays apart from a stored 0.
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // Text that is not a number also gives nullopt, not the 0 that toLongLong returns on failure.
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QString> textoOpcional(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

bool hayConexion() {
    auto* c = buscarSiExiste<ConnectivityService>();
    return !c || c->online.value();
}

} // namespace nuvra::offline
