#pragma once

#include "marco/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Los registros de la cinta de cuentas por cobrar de un cliente tal como los devuelve el
// servidor después de cada cambio.
namespace nuvra {

struct CintaCxcCliente {
    qint64 idCliente = 0;
    QString nombreCliente;
    QString aliasCliente;
    double totalCliente = 0;
    // Los subgrupos (cuentas) con sus renglones.
    QList<Json> grupos;
    QList<Json> cargosAuto;
    QList<Json> pagosProximos;
    QList<Json> cargosAutoPausados;

    static CintaCxcCliente fromJson(const Json& j);
};

struct ResultadoFacturarCinta {
    qint64 idVenta = 0;
    QString folio;
    CintaCxcCliente cinta;

    static ResultadoFacturarCinta fromJson(const Json& j);
};

struct ResultadoFusionarCinta {
    QString nombreGrupoDestino;
    CintaCxcCliente cinta;

    static ResultadoFusionarCinta fromJson(const Json& j);
};

struct MovimientoCintaArchivado {
    qint64 idMovimiento = 0;
    qint64 idCuenta = 0;
    qint64 orden = 0;
    QString nombreGrupo;
    QString concepto;
    QString textoCaptura;
    double monto = 0;
    std::optional<QDateTime> fecha;

    static MovimientoCintaArchivado fromJson(const Json& j);
};

struct ResultadoArchivarCinta {
    Json cinta = Json::object();
    QList<MovimientoCintaArchivado> archivados;
    qint64 totalArchivados = 0;

    static ResultadoArchivarCinta fromJson(const Json& j);
};

struct MovimientoCintaHistorial {
    qint64 idMovimiento = 0;
    qint64 idCuenta = 0;
    qint64 idCliente = 0;
    QString nombreCliente;
    QString nombreGrupo;
    QString concepto;
    QString textoCaptura;
    QString tipo;
    double monto = 0;
    std::optional<QDateTime> fecha;

    static MovimientoCintaHistorial fromJson(const Json& j);
};

struct PaginaHistorialCinta {
    QList<MovimientoCintaHistorial> items;
    bool hayMas = false;

    static PaginaHistorialCinta fromJson(const Json& j);
};

struct PanelCargosAuto {
    QList<Json> cargos;
    qint64 activos = 0;
    qint64 pausados = 0;
    qint64 clientes = 0;
    double totalMensualEstimado = 0;

    static PanelCargosAuto fromJson(const Json& j);
};

struct ResultadoCargoAutoCinta {
    std::optional<Json> cargo;
    CintaCxcCliente cinta;

    static ResultadoCargoAutoCinta fromJson(const Json& j);
};

} // namespace nuvra
