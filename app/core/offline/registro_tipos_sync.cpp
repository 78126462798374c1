#include "core/offline/registro_tipos_sync.h"

#include "core/offline/offline_comun.h"

#include <stdexcept>

namespace nuvra {

RegistroTiposSync::RegistroTiposSync() { registrarTiposSyncNucleo(*this); }

RegistroTiposSync& RegistroTiposSync::instancia() {
    static RegistroTiposSync r;
    return r;
}

void RegistroTiposSync::registrar(TipoFilaSync tipo) {
    auto& ops = porEntidad_[tipo.entityType];
    const QString op = tipo.op;
    ops.insert(op, std::move(tipo));
}

void RegistroTiposSync::registrarEntidad(TipoFilaSync tipo, std::initializer_list<const char*> ops,
                                         std::function<bool()> puedeSubir) {
    tipo.op.clear();
    registrar(tipo);
    tipo.puedeSubir = std::move(puedeSubir);
    for (const char* op : ops) {
        tipo.op = QString::fromLatin1(op);
        registrar(tipo);
    }
}

const TipoFilaSync* RegistroTiposSync::buscar(const QString& entityType, const QString& op) const {
    const auto entidad = porEntidad_.constFind(entityType);
    if (entidad == porEntidad_.constEnd()) return nullptr;
    if (const auto it = entidad->constFind(op); it != entidad->constEnd()) return &it.value();
    if (const auto it = entidad->constFind(QString()); it != entidad->constEnd()) return &it.value();
    return nullptr;
}

namespace repeticion_sync {

void fallar(const QString& mensaje) { throw std::runtime_error(mensaje.toStdString()); }

std::optional<QString> uuidDe(const QString& localId) {
    return offline::esUuidValido(localId) ? std::optional<QString>(localId) : std::nullopt;
}

} // namespace repeticion_sync

} // namespace nuvra
