/*
 * Plain value structs that carry cash figures from JSON to the rest of the program: per user, per
 * team, per delivery, per day's sales and per closed cut. Each is built by its static fromJson,
 * and the row types are nested as lists inside the summaries. Amounts start at 0, so a
 * default-built struct is an empty summary.
 */
#pragma once

#include "marco/json/json_fwd.h"

#include <QList>
#include <QString>
#include <optional>

// Las cifras de caja del día. Las calcula el servidor; aquí solo viajan. Los lectores son
// estrictos con los números: una cifra que llega como texto hace fallar la lectura.
namespace nuvra {

// Shared row type: it serves as the team total in CajaEquipoResumen and as the per-user breakdown
// there and in CorteCaja.
struct CajaUsuarioResumen {
    qint64 idUsuario = 0;
    QString nombre;
    QString usuario;
    qint64 documentos = 0;
    double contado = 0;
    double abonos = 0;
    double cobrado = 0;
    double entregado = 0;
    double reserva = 0;
    double pagosDeuda = 0;
    double ahorroDepositosCaja = 0;
    double ahorroRetirosCaja = 0;
    double pendiente = 0;

    static CajaUsuarioResumen fromJson(const Json& j);
    QString etiquetaCorta() const;
    QString nombreParaIdentificar() const;
};

struct CajaEquipoResumen {
    CajaUsuarioResumen totales;
    QList<CajaUsuarioResumen> porUsuario;

    static CajaEquipoResumen fromJson(const Json& j);
};

struct EntregaCajaResumen {
    double ventas = 0;
    double abonos = 0;
    double cobrado = 0;
    double entregado = 0;
    double reserva = 0;
    double pagosDeuda = 0;
    double ahorroDepositosCaja = 0;
    double ahorroRetirosCaja = 0;
    double pendiente = 0;
    // Raw server objects, so whoever reads them must check keys and types.
    QList<Json> movimientos;

    static EntregaCajaResumen fromJson(const Json& j);
};

// Its fromJson fills the members by position, so their order matters.
struct VentaHoyCobrador {
    QString nombre;
    QString usuario;
    double cobrado = 0;

    static VentaHoyCobrador fromJson(const Json& j);
    QString etiquetaCorta() const;
};

struct VentasHoyResumen {
    qint64 totalDocumentos = 0;
    double totalImporte = 0;
    // When the server omits it, this is the sum of cobrado over porCobrador, and totalCredito is
    // then derived from it.
    double totalContado = 0;
    double totalCredito = 0;
    QList<VentaHoyCobrador> porCobrador;

    static VentasHoyResumen fromJson(const Json& j);
};

struct CorteCaja {
    qint64 idCorte = 0;
    qint64 folio = 0;
    QString fecha;
    // No value means the server sent no closing time.
    std::optional<QString> cerradoEn;
    QString nombreUsuarioCierre;
    QString usuarioCierre;
    qint64 documentos = 0;
    double contado = 0;
    double abonos = 0;
    double cobrado = 0;
    double entregado = 0;
    double reserva = 0;
    double pagosDeuda = 0;
    double ahorroDepositosCaja = 0;
    double ahorroRetirosCaja = 0;
    double pendiente = 0;
    double totalCredito = 0;
    double totalImporte = 0;
    double material = 0;
    double reinversion = 0;
    double gananciaCasa = 0;
    double personal = 0;
    QString observaciones;
    double totalTerminalMp = 0;
    double comisionTerminalMp = 0;
    double netoTerminalMp = 0;
    qint64 cobrosTerminalMp = 0;
    QList<CajaUsuarioResumen> porUsuario;

    static CorteCaja fromJson(const Json& j);
    QString etiquetaUsuarioCierre() const;
};

struct ListaCortesCaja {
    QList<CorteCaja> items;
    // Total reported by the server, or the number of items read when it reports none.
    qint64 total = 0;

    static ListaCortesCaja fromJson(const Json& j);
};

} // namespace nuvra
