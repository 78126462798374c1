#include "core/network/claves_en_duda.h"

#include "core/network/idempotency_key.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/operacion_guardada_offline.h"
#include "marco/http/error_http.h"

namespace nuvra {

bool desenlaceIncierto(std::exception_ptr fallo) {
    if (!fallo) return false;
    try {
        std::rethrow_exception(fallo);
    } catch (const ErrorHttp& e) {
        if (e.causaComo<OperacionGuardadaOffline>()) return false;
        switch (e.tipo()) {
        case TipoErrorHttp::tiempoConexion:
        case TipoErrorHttp::tiempoEnvio:
        case TipoErrorHttp::tiempoRecepcion:
        case TipoErrorHttp::errorConexion:
            return true;
        default:
            break;
        }
        return e.estadoHttp() >= 500;
    } catch (...) {
    }
    return false;
}

namespace {

// Sin base local: por usuario y acción, las de esta corrida del programa.
QHash<QString, QHash<QString, QString>>& enMemoria() {
    static QHash<QString, QHash<QString, QString>> porUsuarioYAccion;
    return porUsuarioYAccion;
}

QString claveMemoria(qint64 idUsuario, const QString& accion) {
    return QString::number(idUsuario) + u'|' + accion;
}

// La base solo si se pudo usar: una que falla deja las claves en memoria, como sin base.
template <class F> bool enBase(F&& usar) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) return false;
    try {
        usar(*db);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

ClavesEnDuda ClavesEnDuda::deSesion(const QString& accion) {
    ClavesEnDuda c;
    c.accion_ = accion.isEmpty() ? QStringLiteral("sesion") : accion;
    return c;
}

QString ClavesEnDuda::clave(const QString& operacion, const QString& semilla,
                            const std::optional<QString>& firma) {
    return clave(firma.value_or(operacion + u'\n' + semilla),
                 [&] { return crearIdempotencyKeySeguro(operacion, semilla); });
}

QString ClavesEnDuda::clave(const QString& firma, const std::function<QString()>& nueva) {
    if (accion_.isEmpty()) {
        const auto it = pendientes_->constFind(firma);
        if (it != pendientes_->cend()) return *it;
        const QString k = nueva();
        pendientes_->insert(firma, k);
        return k;
    }
    // De quien compromete ahora (la sesión de lo comprometido en curso).
    const qint64 usuario = ContextoOffline::duenoActual().idUsuario;
    QString k;
    const bool leida = enBase([&](OfflineDb& db) {
        k = db.valor(QStringLiteral("SELECT clave FROM clave_en_duda WHERE idUsuario = ? AND accion = ? AND firma = ?"),
                     {usuario, accion_, firma})
                .toString();
    });
    if (leida && !k.isEmpty()) return k;
    auto& memoria = enMemoria()[claveMemoria(usuario, accion_)];
    if (!leida) {
        if (const auto it = memoria.constFind(firma); it != memoria.cend()) return *it;
    }
    k = nueva();
    const bool guardada = enBase([&](OfflineDb& db) {
        db.ejecutar(QStringLiteral("INSERT OR REPLACE INTO clave_en_duda (idUsuario, accion, firma, clave, creada) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {usuario, accion_, firma, k, offline::ahoraIso()});
    });
    if (!guardada) memoria.insert(firma, k);
    return k;
}

void ClavesEnDuda::concluir_(const QString& accion, Pendientes& pendientes, const QString& clave,
                             std::exception_ptr fallo) {
    if (desenlaceIncierto(fallo)) return;
    const auto esLaClave = [&clave](const auto& par) { return par.value() == clave; };
    if (accion.isEmpty()) {
        pendientes.removeIf(esLaClave);
        return;
    }
    // La suelta quien sea que tenga la sesión ahora: la clave es una sola en todo el equipo.
    enBase([&](OfflineDb& db) { db.ejecutar(QStringLiteral("DELETE FROM clave_en_duda WHERE clave = ?"), {clave}); });
    for (auto& porFirma : enMemoria())
        porFirma.removeIf(esLaClave);
}

} // namespace nuvra
