/*
 * Decides what a failed upload does to its row and to the running pass, and keeps the table of row
 * types by entity and op. The table fills itself with the core types when first requested; other
 * types are added through the two registration methods, and lookup falls back from the exact op to
 * the entity's empty op.
 */
#include "core/offline/registro_tipos_sync.h"

#include "core/offline/offline_comun.h"

#include <stdexcept>

namespace nuvra {

DecisionFallaSync decisionComunSync(const FallaSync& falla, AlcanceFallaSync alcance) {
    using Fila = DecisionFallaSync::Fila;
    DecisionFallaSync d;
    d.cuentaIntento = falla.cuentaIntento();
    if (alcance == AlcanceFallaSync::lote) {
        // El lote siguiente llevaría lo mismo al mismo servidor.
        d.detener = true;
        return d;
    }
    switch (falla.clase) {
    case ClaseFallaSync::sinRespuesta:
    case ClaseFallaSync::sesion:
    case ClaseFallaSync::version:
        d.detener = true;
        break;
    case ClaseFallaSync::sinPermiso:
        // Lo que el usuario hizo sin red no se pierde en silencio: queda en conflicto en la
        // pantalla de sincronización, donde él decide descartarlo.
        d.fila = Fila::conflicto;
        // Overrides the value taken from the failure: with 3 attempts, intentosTras still gives 3.
        d.cuentaIntento = false;
        d.mensaje = mensajeSinPermisoSync();
        d.errorDeCorrida = false;
        break;
    case ClaseFallaSync::conflicto:
        d.fila = Fila::conflicto;
        break;
    // These keep the defaults: the row is retried, the pass goes on, and only cuentaIntento varies
    // with the failure.
    case ClaseFallaSync::esperar:
    case ClaseFallaSync::respuesta:
    case ClaseFallaSync::otra:
        break;
    }
    return d;
}

// Works on *this because calling instancia() here would re-enter the static's own initialization.
RegistroTiposSync::RegistroTiposSync() { registrarTiposSyncNucleo(*this); }

RegistroTiposSync& RegistroTiposSync::instancia() {
    static RegistroTiposSync r;
    return r;
}

void RegistroTiposSync::registrar(TipoFilaSync tipo) {
    auto& ops = porEntidad_[tipo.entityType];
    // Copied first, since the move in the next line could empty tipo.op before it is read as the
    // key.
    const QString op = tipo.op;
    ops.insert(op, std::move(tipo));
}

void RegistroTiposSync::registrarEntidad(TipoFilaSync tipo, std::initializer_list<const char*> ops,
                                         std::function<bool()> puedeSubir) {
    tipo.op.clear();
    // Registered before puedeSubir is assigned, so the catch-all entry does not wait on that
    // condition.
    registrar(tipo);
    tipo.puedeSubir = std::move(puedeSubir);
    for (const char* op : ops) {
        tipo.op = QString::fromLatin1(op);
        registrar(tipo);
    }
}

// The pointer aims into the hash, so a later registrar can invalidate it.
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
