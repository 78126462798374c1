/*
 * Reads and writes the cable label printer's settings through AlmacenPreferencias. Nothing is
 * cached: each call goes back to the store, and the coroutines finish without suspending. Rolls
 * are kept as JSON text, while the other settings are plain values with a default.
 */
#include "core/impresion/niimbot/niimbot_preferencias.h"

#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

const QString claveRollosAsociadosNiimbot = QStringLiteral("niimbot_rollos_asociados");
const QString claveRolloManualNiimbot = QStringLiteral("niimbot_rollo_manual");

// Absent, blank, unparseable and non-object text all end as nullopt, so callers have a single
// "nothing saved" case to handle.
std::optional<Json> objetoNiimbot(const QString& clave) {
    const auto texto = AlmacenPreferencias::actual().texto(clave);
    if (!texto || texto->trimmed().isEmpty()) return std::nullopt;
    auto j = json::parsear(*texto);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

QHash<QString, RolloNiimbot> leerAsociadosNiimbot() {
    QHash<QString, RolloNiimbot> mapa;
    const auto j = objetoNiimbot(claveRollosAsociadosNiimbot);
    if (!j) return mapa;
    // An entry that is not an object is skipped and the others are kept.
    for (auto it = j->begin(); it != j->end(); ++it)
        if (it.value().is_object()) mapa.insert(QString::fromStdString(it.key()), RolloNiimbot::fromJson(it.value()));
    return mapa;
}

} // namespace

QCoro::Task<QHash<QString, RolloNiimbot>> NiimbotPreferencias::rollosAsociados() {
    co_return leerAsociadosNiimbot();
}

QCoro::Task<> NiimbotPreferencias::asociarRollo(QString codigo, RolloNiimbot rollo) {
    // The whole map is read, changed and written back, with no suspension in between, so another
    // coroutine on this thread cannot slip in a change that would be lost. A code already present
    // is replaced.
    QHash<QString, RolloNiimbot> mapa = leerAsociadosNiimbot();
    mapa.insert(codigo, rollo);
    QStringList claves = mapa.keys();
    // QHash gives its keys in no fixed order; sorting makes the order of insertion repeatable.
    claves.sort();
    Json j = Json::object();
    for (const QString& c : claves)
        j[c.toStdString()] = mapa.value(c).toJson();
    AlmacenPreferencias::actual().ponerTexto(claveRollosAsociadosNiimbot, json::aTexto(j));
    co_return;
}

QCoro::Task<std::optional<RolloNiimbot>> NiimbotPreferencias::rolloManual() {
    const auto j = objetoNiimbot(claveRolloManualNiimbot);
    if (!j) co_return std::nullopt;
    co_return RolloNiimbot::fromJson(*j);
}

QCoro::Task<double> NiimbotPreferencias::desfaseMm() {
    const double d = AlmacenPreferencias::actual().doble(QStringLiteral("niimbot_desfase_mm")).value_or(0.0);
    // The finite test is needed because clamp hands NaN back unchanged. A stored 14 gives 10.
    co_return std::isfinite(d) ? std::clamp(d, -10.0, 10.0) : 0.0;
}

QCoro::Task<bool> NiimbotPreferencias::colaPrimero() {
    co_return AlmacenPreferencias::actual().booleano(QStringLiteral("niimbot_cola_primero")).value_or(false);
}

QCoro::Task<int> NiimbotPreferencias::densidad() {
    const qint64 d = AlmacenPreferencias::actual().entero(QStringLiteral("niimbot_densidad")).value_or(2);
    // Clamped while still 64 bits wide: 4294967297 gives 3, whereas narrowing it to int first
    // would give 1.
    co_return int(std::clamp<qint64>(d, 1, 3));
}

} // namespace nuvra
