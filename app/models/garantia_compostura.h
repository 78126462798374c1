#pragma once

#include "marco/json/json_fwd.h"

#include <QDate>
#include <QString>
#include <optional>

namespace nuvra {

// Un equipo mandado al taller de un proveedor, en garantía o a compostura pagada.
struct GarantiaCompostura {
    std::optional<qint64> idGarantiaCompostura{};
    QString tipo = QStringLiteral("GARANTIA");
    std::optional<QDate> fechaEnvio{};
    std::optional<QDate> fechaAproxEntrega{};
    std::optional<QDate> fechaEntregaReal{};
    std::optional<qint64> idProveedor{};
    std::optional<qint64> idCliente{};
    QString descripcionEquipo;
    QString numeroSerie;
    QString folioGuiaProveedor;
    QString tieneCorto = QStringLiteral("N");
    QString descripcionCorto;
    QString observaciones;
    QString estado = QStringLiteral("ENVIADA");
    QString nombreProveedor;
    QString nombreCliente;

    bool tieneCortoSi() const { return tieneCorto.toUpper() == QStringLiteral("S"); }

    static GarantiaCompostura fromJson(const Json& j);
    Json toJson() const;
};

struct GarantiaComposturaResumenVencidas {
    qint64 total = 0;

    static GarantiaComposturaResumenVencidas fromJson(const Json& j);
};

namespace lecturaGarantia {
// El día escrito al principio ("2025-04-07T23:00:00-06:00" es el 7): la zona nunca lo mueve.
std::optional<QDate> fecha(const Json& j, std::string_view clave);
} // namespace lecturaGarantia

} // namespace nuvra
