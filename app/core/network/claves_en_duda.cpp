#include "core/network/claves_en_duda.h"

#include "core/network/idempotency_key.h"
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

ClavesEnDuda ClavesEnDuda::deSesion(const QString& accion) {
    static QHash<QString, std::shared_ptr<Pendientes>> porAccion;
    auto& pendientes = porAccion[accion];
    if (!pendientes) pendientes = std::make_shared<Pendientes>();
    ClavesEnDuda c;
    c.pendientes_ = pendientes;
    return c;
}

QString ClavesEnDuda::clave(const QString& operacion, const QString& semilla,
                            const std::optional<QString>& firma) {
    return clave(firma.value_or(operacion + u'\n' + semilla),
                 [&] { return crearIdempotencyKeySeguro(operacion, semilla); });
}

QString ClavesEnDuda::clave(const QString& firma, const std::function<QString()>& nueva) {
    const auto it = pendientes_->constFind(firma);
    if (it != pendientes_->cend()) return *it;
    const QString k = nueva();
    pendientes_->insert(firma, k);
    return k;
}

void ClavesEnDuda::concluir_(Pendientes& pendientes, const QString& clave, std::exception_ptr fallo) {
    if (desenlaceIncierto(fallo)) return;
    pendientes.removeIf([&clave](const auto& par) { return par.value() == clave; });
}

} // namespace nuvra
