#pragma once

#include "marco/http/interceptor_http.h"

#include <QString>
#include <functional>
#include <optional>

namespace nuvra {

// Pone en cada petición el token de sesión, la aplicación cliente y la empresa, y ante un
// 401 pide al servidor que confirme si la sesión sigue viva antes de dejar pasar el fallo.
class InterceptorSesion : public InterceptorHttp {
public:
    static inline const QString claveExtraIdEmpresa = QStringLiteral("nuvra.idEmpresaOperacion");
    static inline const QString aplicacionCliente = QStringLiteral("nuvra-desktop");

    InterceptorSesion(bool reaccionarSesionExpirada, std::function<std::optional<QString>()> tokenProvider);

    QCoro::Task<DecisionHttp> alPedir(PeticionHttp& peticion) override;
    QCoro::Task<DecisionHttp> alFallar(ErrorHttp& error) override;

private:
    QCoro::Task<std::optional<QString>> token_();

    bool reaccionarSesionExpirada_;
    std::function<std::optional<QString>()> tokenProvider_;
};

// La empresa activa (menor que 1: ninguna). La llena el contexto de empresa; sin ella no
// hay empresa activa.
void ponerProveedorEmpresaActiva(std::function<qint64()> proveedor);

} // namespace nuvra
