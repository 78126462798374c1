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

namespace {

QHash<QString, std::shared_ptr<QHash<QString, QString>>>& deLaSesion() {
    static QHash<QString, std::shared_ptr<QHash<QString, QString>>> porAccion;
    return porAccion;
}

} // namespace

ClavesEnDuda ClavesEnDuda::deSesion(const QString& accion) {
    auto& pendientes = deLaSesion()[accion];
    if (!pendientes) pendientes = std::make_shared<Pendientes>();
    ClavesEnDuda c;
    c.pendientes_ = pendientes;
    return c;
}

void ClavesEnDuda::olvidarDeSesion() {
    // Se vacían en su lugar: las pantallas que aún tienen su copia ven lo mismo.
    for (const auto& pendientes : std::as_const(deLaSesion()))
        pendientes->clear();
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
