#include "core/offline/offline_comun.h"

#include "core/ids/uuid.h"
#include "core/offline/connectivity_service.h"
#include "marco/registro.h"

#include "marco/json/json.h"
#include "marco/reloj.h"

#include <QRandomGenerator>

namespace nuvra::offline {

// Los ids del equipo salen de core/ids; aquí solo se aceptan además mayúsculas y blancos
// alrededor, como pueden llegar en datos guardados o de otros equipos.
QString nuevoUuid() { return nuvra::nuevoUuid(); }

bool esUuidValido(const QString& texto) { return nuvra::esUuidValido(texto.trimmed().toLower()); }

std::optional<int> versionUuid(const QString& texto) { return nuvra::versionUuid(texto.trimmed().toLower()); }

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

bool hayConexion() {
    auto* c = buscarSiExiste<ConnectivityService>();
    return !c || c->online.value();
}

} // namespace nuvra::offline
