#include "core/network/interceptor_sesion.h"

#include "core/background/api_dio_background_overrides.h"
#include "core/network/auth_sesion_expirada_handler.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/registro.h"

#include <QMetaType>

namespace nuvra {

namespace {

std::function<qint64()>& proveedorEmpresa() {
    static std::function<qint64()> p;
    return p;
}

// Solo un entero cuenta: un texto "7" o un 7.0 no nombran empresa.
std::optional<qint64> enteroDe(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toLongLong();
    case QMetaType::ULongLong: {
        const auto n = v.toULongLong();
        if (n > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(n);
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> empresaDe(const PeticionHttp& p) {
    if (const auto id = enteroDe(p.extra.value(InterceptorSesion::claveExtraIdEmpresa)); id && *id >= 1)
        return id;
    if (const auto id = ApiDioBackgroundOverrides::idEmpresa; id && *id >= 1) return id;
    if (const auto& f = proveedorEmpresa()) {
        const qint64 id = f();
        if (id >= 1) return id;
    }
    return std::nullopt;
}

bool rutaSinVerificacion(const QString& ruta) {
    return ruta.contains(u"/auth/login") || ruta.contains(u"/auth/registro") ||
           ruta.contains(u"/auth/logout");
}

} // namespace

void ponerProveedorEmpresaActiva(std::function<qint64()> proveedor) {
    proveedorEmpresa() = std::move(proveedor);
}

InterceptorSesion::InterceptorSesion(bool reaccionarSesionExpirada,
                                     std::function<std::optional<QString>()> tokenProvider)
    : reaccionarSesionExpirada_(reaccionarSesionExpirada)
    , tokenProvider_(std::move(tokenProvider)) {}

QCoro::Task<std::optional<QString>> InterceptorSesion::token_() {
    std::optional<QString> t;
    if (tokenProvider_) {
        t = tokenProvider_();
    } else if (auto* p = buscarSiExiste<AuthTokenProvider>()) {
        t = p->token.value();
    }
    if (!t || t->isEmpty()) {
        if (auto* store = buscarSiExiste<AuthSessionStore>()) t = co_await store->leerTokenSesion();
    }
    co_return t;
}

QCoro::Task<DecisionHttp> InterceptorSesion::alPedir(PeticionHttp& peticion) {
    const auto token = co_await token_();
    if (token && !token->isEmpty()) {
        peticion.cabeceras.poner(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    }
    peticion.cabeceras.poner(QStringLiteral("X-NUVRA-Client-App"), aplicacionCliente);
    if (const auto empresa = empresaDe(peticion)) {
        peticion.cabeceras.poner(QStringLiteral("X-Id-Empresa"), QString::number(*empresa));
    }
    co_return DecisionHttp::seguir();
}

QCoro::Task<DecisionHttp> InterceptorSesion::alFallar(ErrorHttp& error) {
    if (!reaccionarSesionExpirada_ || !error.tieneRespuesta() || error.estadoHttp() != 401) {
        co_return DecisionHttp::seguir();
    }
    if (rutaSinVerificacion(error.peticion().ruta) || AuthRepository::cerrandoSesion()) {
        co_return DecisionHttp::seguir();
    }
    const auto* proveedor = buscarSiExiste<AuthTokenProvider>();
    if (!proveedor || !proveedor->tieneToken()) co_return DecisionHttp::seguir();

    // El fallo original sigue su camino después de la verificación, tal cual: quien hizo
    // la petición recibe su 401 aunque la sesión siga viva.
    co_await AuthSesionExpiradaHandler::manejar();
    co_return DecisionHttp::seguir();
}

} // namespace nuvra
