#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <optional>

namespace nuvra {

// Los ajustes del servicio de timbrado de una empresa. Las credenciales solo llegan
// enmascaradas: las verdaderas las escribe el usuario y viajan solo al guardar o probar.
struct EmpresaFacturacionConfig {
    QString serieFactura = QStringLiteral("A");
    QString formaPagoSatDefault = QStringLiteral("03");
    QString baseUrl;
    QString ambiente = QStringLiteral("produccion");
    bool estaConfigurada = false;
    QString apiKeyEnmascarada;
    QString signingSecretEnmascarado;
    bool apiKeyDesdeBd = false;
    bool signingSecretDesdeBd = false;
    bool desdeFallbackBase = false;

    static EmpresaFacturacionConfig fromJson(const Json& j);

    bool operator==(const EmpresaFacturacionConfig&) const = default;
};

struct Empresa {
    std::optional<qint64> idEmpresa;
    QString nombreEmpresa;
    QString direccionEmpresa;
    QString telefonoEmpresa;
    QString emailEmpresa;
    QString webEmpresa;
    std::optional<qint64> idRecursoLogo;
    QString logoUrl;
    QString bancoNormal;
    QString titularNormal;
    QString clabeNormal;
    QString cuentaNormal;
    QString rfcNormal;
    QString bancoFiscal;
    QString titularFiscal;
    QString clabeFiscal;
    QString cuentaFiscal;
    QString rfcFiscal;
    QString serieFactura = QStringLiteral("A");
    QString formaPagoSatDefault = QStringLiteral("03");
    EmpresaFacturacionConfig facturacion;
    bool esEmpresaBase = false;

    static Empresa fromJson(const Json& j);
    // Sin "facturacion" ni "esEmpresaBase": esos no se escriben.
    Json toJson() const;

    bool operator==(const Empresa&) const = default;
};

} // namespace nuvra
