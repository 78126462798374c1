#pragma once

#include "models/ahorro.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Quién tiene la deuda: un proveedor u otro acreedor.
enum class TipoTitularCxp { proveedor, acreedor };
enum class EstadoVencimientoCxp { ok, pronto, vencida };
enum class ClaseHistorialCxp { todo, pagos, cargos };

namespace TipoTitularCxpApi {
// "PROVEEDOR" en cualquier caja es proveedor; todo lo demás, acreedor.
TipoTitularCxp desde(const Json& valor);
// "proveedor" o "acreedor", como va en las rutas y en las semillas.
QString ruta(TipoTitularCxp tipo);
} // namespace TipoTitularCxpApi

namespace EstadoVencimientoCxpApi {
std::optional<EstadoVencimientoCxp> desde(const Json& valor);
}

namespace ClaseHistorialCxpApi {
QString api(ClaseHistorialCxp clase);
}

// La fuente del dinero que sugiere un método de pago: caja solo para efectivo.
QString fuentePorDefecto(const QString& metodoPago);

struct TitularCxp {
    TipoTitularCxp tipo = TipoTitularCxp::acreedor;
    qint64 idTitular = 0;
    QString nombre;
    QString telefono;
    double saldo = 0;
    std::optional<QString> proximoVencimiento;
    std::optional<EstadoVencimientoCxp> estadoVencimiento;

    // "proveedor:12": distingue a los titulares y siembra las claves de sus pagos.
    QString clave() const;
    static TitularCxp fromJson(const Json& j);
};

struct ResumenCxp {
    QList<TitularCxp> titulares;
    double totalProveedores = 0;
    double totalAcreedores = 0;
    double totalPagar = 0;
    qint64 vencidas = 0;
    std::optional<double> totalPorCobrar;

    static ResumenCxp fromJson(const Json& j);
};

struct RenglonCxp : RenglonMovimiento {
    std::optional<qint64> idPago;

    bool esAbono() const { return origen == QStringLiteral("ABONO") && idPago.has_value(); }
    static RenglonCxp fromJson(const Json& j);
};

struct GrupoCxp {
    qint64 idCuentaCxp = 0;
    QString nombreGrupo;
    double total = 0;
    std::optional<QString> fechaVencimiento;
    std::optional<EstadoVencimientoCxp> estadoVencimiento;
    QList<RenglonCxp> renglones;

    static GrupoCxp fromJson(const Json& j);
};

struct CintaCxp {
    TipoTitularCxp tipo = TipoTitularCxp::acreedor;
    qint64 idTitular = 0;
    QString nombre;
    QString telefono;
    QString notas;
    double saldo = 0;
    double saldoSinDetalle = 0;
    QList<GrupoCxp> grupos;

    // La cinta como texto para copiar o compartir.
    QString comoTexto() const;
    static CintaCxp fromJson(const Json& j);
};

struct EventoHistorialCxp {
    TipoTitularCxp tipo = TipoTitularCxp::acreedor;
    qint64 idTitular = 0;
    QString nombreTitular;
    QString nombreGrupo;
    double monto = 0;
    QString concepto;
    QString textoCaptura;
    QString origen = QStringLiteral("MANUAL");
    std::optional<QDateTime> creadoEn;
    QString nombreUsuario;
    std::optional<QString> metodoPago;
    std::optional<QString> fuente;
    bool anulado = false;
    std::optional<QDateTime> anuladoEn;
    std::optional<ComprobanteCxp> comprobante;

    QString titulo() const;
    static EventoHistorialCxp fromJson(const Json& j);
};

struct PaginaHistorialCxp {
    QList<EventoHistorialCxp> eventos;
    bool hayMas = false;
    std::optional<qint64> siguienteAntesDe;

    static PaginaHistorialCxp fromJson(const Json& j);
};

struct AcreedorCxp {
    qint64 idAcreedor = 0;
    QString nombre;
    QString telefono;

    static AcreedorCxp fromJson(const Json& j);
};

} // namespace nuvra
