/*
 * Gives the device its permanent id and its version text. The id is looked for in memory, then in
 * the preferences, and is created and stored when neither has a usable one. Both results stay in
 * function-local statics until olvidar empties them.
 */
#include "core/ids/identidad_dispositivo.h"

#include "core/ids/uuid.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "nuvra/version.h"

#include <optional>

namespace nuvra {

namespace {
std::optional<QString>& idEnMemoria() {
    static std::optional<QString> v;
    return v;
}
std::optional<QString>& versionEnMemoria() {
    static std::optional<QString> v;
    return v;
}

// Version "2.1" with compilacion "45" gives "2.1.45"; a blank compilacion leaves "2.1", and a
// blank version gives "0" whatever the compilacion.
QString calcularVersion(const QString& version, const QString& compilacion) {
    const QString v = version.trimmed();
    if (v.isEmpty()) return QStringLiteral("0");
    const QString c = compilacion.trimmed();
    return c.isEmpty() ? v : v + QLatin1Char('.') + c;
}
} // namespace

QString IdentidadDispositivo::claveId() {
    return QStringLiteral("nuvra.sync.idDispositivo");
}

QCoro::Task<QString> IdentidadDispositivo::id() {
    // Copias explícitas: QCoro mueve un co_return de un lvalue no constante, y vaciaría
    // lo guardado en memoria.
    if (idEnMemoria()) co_return QString(*idEnMemoria());
    auto& prefs = AlmacenPreferencias::actual();
    if (auto guardado = prefs.texto(claveId()); guardado && esUuidValido(*guardado)) {
        idEnMemoria() = *guardado;
        co_return QString(*guardado);
    }
    const QString nuevo = nuevoUuid();
    prefs.ponerTexto(claveId(), nuevo);
    idEnMemoria() = nuevo;
    co_return QString(nuevo);
}

QCoro::Task<QString> IdentidadDispositivo::versionApp() {
    if (!versionEnMemoria()) {
        versionEnMemoria() =
            calcularVersion(QString::fromUtf8(version::kVersion), QString::number(version::kBuild));
    }
    co_return QString(*versionEnMemoria());
}

// The stored preference is untouched, so the next id() reads it again and returns the same id if
// it is still valid.
void IdentidadDispositivo::olvidar() {
    idEnMemoria().reset();
    versionEnMemoria().reset();
}

} // namespace nuvra
