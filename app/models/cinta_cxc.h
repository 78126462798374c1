#pragma once

#include "marco/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Los registros de la cinta de cuentas por cobrar de un cliente tal como los devuelve el
// servidor después de cada cambio.
namespace nuvra {

// El artículo del catálogo ligado a un renglón.
struct CintaArticuloVinculado {
    qint64 idArticulo = 0;
    QString nombre;
    QString sku;
    std::optional<QString> imagenUrl;

    // Solo de un objeto con "idArticulo" mayor que 0.
    static std::optional<CintaArticuloVinculado> fromJson(const Json& valor);
};

// El concepto SAT asignado a un renglón.
struct CintaConceptoSat {
    QString origen;
    QString descripcion;
    QString claveProdServ;
    QString claveUnidad;
    QString objetoImp = QStringLiteral("02");

    // Las claves vienen de un artículo del catálogo.
    bool esArticulo() const { return origen.toUpper() == u"ARTICULO"; }

    // Solo de un objeto.
    static std::optional<CintaConceptoSat> fromJson(const Json& valor);
};

// Un renglón de un subgrupo: positivo es un cargo, negativo un pago o un crédito.
struct CintaCxcMovimiento {
    qint64 idMovimiento = 0;
    double monto = 0;
    QString concepto;
    // Lo que el usuario tecleó.
    QString textoCaptura;
    // "LIBRE", "RESERVADO" o "FACTURADO", recortado y en mayúsculas.
    QString estadoFactura = QStringLiteral("LIBRE");
    // El documento de cinta (factura) que lo contiene.
    std::optional<qint64> idVentaFactura;
    QString folioFactura;
    // La venta de la que salió, si salió de una.
    std::optional<qint64> idVentaOrigen;
    std::optional<qint64> idArticulo;
    std::optional<CintaArticuloVinculado> articulo;
    std::optional<double> cantidadArticulo;
    // Piezas del artículo descontadas del inventario; 0 si ninguna.
    qint64 stockDescontado = 0;
    std::optional<CintaConceptoSat> conceptoSat;
    // El cargo automático que lo asentó.
    std::optional<qint64> idCargoAuto;

    bool estaFacturado() const;
    bool estaReservado() const;
    // Facturado o reservado: no se edita, no se borra ni se reordena.
    bool estaBloqueado() const;

    static CintaCxcMovimiento fromJson(const Json& j);
};

// Un subgrupo (una cuenta de la cinta, un chip en pantalla).
struct CintaCxcGrupo {
    // 0 cuando no tiene cuenta.
    qint64 idCuenta = 0;
    QString nombreGrupo;
    bool aplicaIva = false;
    double subtotal = 0;
    double ivaMonto = 0;
    double total = 0;
    // Si tiene renglones facturados o reservados.
    bool tieneFacturados = false;
    QList<CintaCxcMovimiento> movimientos;

    // Los renglones que aún se pueden facturar, en el orden de la cinta: cargos de más de
    // 0.009 ni facturados ni reservados.
    QList<CintaCxcMovimiento> movimientosFacturables() const;
    // El monto (negativo) del renglón que asienta un pago recibido en este subgrupo: con
    // IVA, la parte del pago antes del IVA.
    double montoRenglonParaPago(double pago) const;

    static CintaCxcGrupo fromJson(const Json& j);
};

// Lo que cubriría un pago adelantado: cuántos periodos, el renglón que los lleva y el total.
struct PreviaAdelantoCargoAuto {
    int periodos = 0;
    QString texto;
    double total = 0;
};

// Un cargo automático que el servidor asienta cada mes o cada semana en un subgrupo.
struct CintaCargoAuto {
    qint64 idCargo = 0;
    qint64 idCliente = 0;
    QString nombreCliente;
    std::optional<qint64> idCuenta;
    QString nombreGrupo;
    double monto = 0;
    QString concepto;
    QString textoCaptura;
    // "MENSUAL" o "SEMANAL".
    QString frecuencia = QStringLiteral("MENSUAL");
    std::optional<qint64> diaMes;
    // 1 lunes a 7 domingo.
    std::optional<qint64> diaSemana;
    // "AAAA-MM-DD".
    std::optional<QString> fechaFin;
    std::optional<QString> proximaFecha;
    // "ACTIVO", "PAUSADO_SIN_SUBGRUPO", "CANCELADO" o "TERMINADO", tal como llega.
    QString estado = QStringLiteral("ACTIVO");
    QString nombreUsuarioCreador;
    std::optional<qint64> diasParaProximo;
    bool esPagoProximo = false;
    std::optional<QString> pagadoHasta;
    bool puedeDeshacerAdelanto = false;
    QStringList saltados;

    bool esActivo() const { return estado == u"ACTIVO"; }

    // Calendario y etiquetas del cargo (cinta_cargo_auto_calendario.cpp).
    bool esPausado() const;
    bool esVigente() const;
    bool esSemanal() const;
    QString descripcion() const;
    QString etiquetaFrecuencia() const;
    QString etiquetaCuando() const;
    QString etiquetaPagadoHasta() const;
    int periodosAdelantoSugeridos() const;
    QList<QDate> fechasAdelanto(int periodos) const;
    PreviaAdelantoCargoAuto previaAdelanto(int periodos) const;
    // Lo que el cargo suma en un mes: uno semanal, 52 cobros entre 12 (cargos_auto_grupos.cpp).
    double montoMensualEstimado() const;

    static CintaCargoAuto fromJson(const Json& j);
    // Los objetos de la lista; lo que no es lista da una vacía.
    static QList<CintaCargoAuto> listaDesdeJson(const Json& valor);
};

struct CintaCxcCliente {
    qint64 idCliente = 0;
    QString nombreCliente;
    QString aliasCliente;
    double totalCliente = 0;
    // Los subgrupos (cuentas) con sus renglones, en el orden del servidor.
    QList<CintaCxcGrupo> grupos;
    QList<CintaCargoAuto> cargosAuto;
    // Los cargos que vencen pronto y se anuncian en la cinta.
    QList<CintaCargoAuto> pagosProximos;
    QList<CintaCargoAuto> cargosAutoPausados;

    // Los cargos automáticos activos (estado exactamente "ACTIVO") de un subgrupo.
    QList<CintaCargoAuto> cargosDeGrupo(qint64 idCuenta) const;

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

// Un renglón del historial de movimientos de las cintas. Los textos ausentes quedan vacíos y
// no se recortan.
struct MovimientoCintaHistorial {
    qint64 idMovimiento = 0;
    qint64 idCuenta = 0;
    qint64 idCliente = 0;
    QString nombreCliente;
    QString nombreGrupo;
    // Solo un true del servidor: el subgrupo del renglón está oculto.
    bool grupoOculto = false;
    QString concepto;
    QString textoCaptura;
    QString tipo;
    // Positivo un cargo, negativo un pago.
    double monto = 0;
    std::optional<QDateTime> fecha;
    QString usuario;
    // El cargo automático que hizo el renglón; nunca menor que 1.
    std::optional<qint64> idCargoAuto;
    std::optional<qint64> idVentaOrigen;
    QString folioVentaOrigen;
    std::optional<qint64> idVentaFactura;
    QString folioFactura;
    // Recortado y en mayúsculas; "LIBRE" cuando no viene.
    QString estadoFactura = QStringLiteral("LIBRE");

    // El concepto recortado; en blanco, lo tecleado recortado.
    QString conceptoVisible() const;

    static MovimientoCintaHistorial fromJson(const Json& j);
};

// Una página del historial. Una lista "items" que no es lista, o con un elemento que no es
// objeto, hace fallar la lectura.
struct PaginaHistorialCinta {
    QList<MovimientoCintaHistorial> items;
    bool hayMas = false;

    static PaginaHistorialCinta fromJson(const Json& j);
};

struct PanelCargosAuto {
    QList<CintaCargoAuto> cargos;
    qint64 activos = 0;
    qint64 pausados = 0;
    qint64 clientes = 0;
    double totalMensualEstimado = 0;

    static PanelCargosAuto fromJson(const Json& j);
};

struct ResultadoCargoAutoCinta {
    std::optional<CintaCargoAuto> cargo;
    CintaCxcCliente cinta;

    static ResultadoCargoAutoCinta fromJson(const Json& j);
};

} // namespace nuvra
