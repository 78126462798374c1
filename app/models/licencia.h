#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

struct LicenciaAsignacion {
    std::optional<qint64> idLicenciaAsignacion{};
    std::optional<qint64> idLicencia{};
    QString nombrePersona;
    QString nombreEquipo;
    QString usuarioEquipo;
    QString notas;

    static LicenciaAsignacion fromJson(const Json& j);
    Json toJson() const;
};

// Una licencia de software del inventario. `contrasenaCuenta` es la de la cuenta que
// acompaña a la licencia: viaja al servidor, pero nunca a la consola, y en la base local
// solo cifrada.
struct Licencia {
    std::optional<qint64> idLicencia{};
    QString tipo = QStringLiteral("OTRO");
    QString tipoOtro;
    QString claveProducto;
    QString nombreProducto;
    QString esCompartida = QStringLiteral("N");
    qint64 maxAsientos = 1;
    QString usuarioCuenta;
    QString contrasenaCuenta;
    std::optional<qint64> idCliente{};
    QString clienteNombre;
    QString proveedorNombre;
    QString proveedorWeb;
    QString proveedorTelefono;
    std::optional<QDateTime> fechaCompra{};
    std::optional<QDateTime> fechaActivacion{};
    std::optional<QDateTime> fechaVencimiento{};
    QString estado = QStringLiteral("DISPONIBLE");
    QString notas;
    qint64 asientosUsados = 0;
    QString usada = QStringLiteral("N");
    QList<LicenciaAsignacion> asignaciones{};

    bool esCompartidaBool() const { return esCompartida.toUpper() == QStringLiteral("S"); }
    bool estaDescartada() const { return estado.toUpper() == QStringLiteral("DESCARTADA"); }
    bool estaUsada() const;
    // Por día de calendario del valor guardado contra el día local de hoy.
    bool vencida() const;
    // Vence hoy o en los próximos 30 días, sin estar vencida.
    bool porVencer() const;
    QString etiquetaTipo() const;
    QString tituloCard() const;

    static Licencia fromJson(const Json& j);
    Json toJson() const;
};

struct LicenciaAlertas {
    qint64 vencidas = 0;
    qint64 porVencer = 0;
    qint64 total = 0;

    static LicenciaAlertas fromJson(const Json& j);
};

} // namespace nuvra
