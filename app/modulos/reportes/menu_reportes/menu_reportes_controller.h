#pragma once

#include "marco/controlador.h"
#include "models/ahorro.h"
#include "models/balance_operativo.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QProperty>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class AppCapacidades;
class ApiReportesService;

// Una tarjeta de indicador del balance: lo que dibuja y a dónde lleva (vacío: sin toque).
struct TarjetaIndicadorReporte {
    QString codigo;
    QString titulo;
    QString valor;
    QString detalle;
    QString icono;
    QColor color;
    QString ruta;

    bool operator==(const TarjetaIndicadorReporte&) const = default;
};

// Límites de un selector de fecha: el día en que abre y el rango que ofrece.
struct LimitesFechaReporte {
    QDate inicial;
    QDate minimo;
    QDate maximo;
};

// El balance operativo del periodo elegido, con el resumen de ahorros aparte.
class MenuReportesController : public Controlador {
    Q_OBJECT
public:
    MenuReportesController();
    ~MenuReportesController() override;

    void onInit() override;
    void onReady() override;

    QProperty<bool> cargando{false};
    QProperty<QString> error;
    QProperty<std::optional<BalanceOperativo>> balance;
    QProperty<std::optional<ResumenAhorro>> resumenAhorro;
    QProperty<std::optional<QDate>> fechaDesde;
    QProperty<std::optional<QDate>> fechaHasta;

    QDateTime hoy() const { return hoy_; }
    bool esAlcancePropio() const;

    QCoro::Task<> cargarResumen();
    QCoro::Task<> cargarAhorros();
    QCoro::Task<> elegirFechaDesde(QWidget* contexto);
    QCoro::Task<> elegirFechaHasta(QWidget* contexto);
    // Guarda el día elegido y recarga el balance.
    QCoro::Task<> ponerFechaDesde(QDate dia);
    QCoro::Task<> ponerFechaHasta(QDate dia);
    LimitesFechaReporte limitesDesde() const;
    LimitesFechaReporte limitesHasta() const;

    static QString formatoFecha(QDate fecha);
    static QString etiquetaFecha(const std::optional<QDate>& fecha);

    void irAReportesDinero();
    void irAMasVendidos();
    void irACobranza();
    void irADeudaProveedores();
    void irADeudas();
    void irAPanelSaldos();
    void irAHistorialCortes();
    void irAConciliacionMercadoPago();
    QCoro::Task<> irAAhorros();
    // Abre la ruta de una tarjeta; "/ahorros" recarga el resumen al volver.
    void abrirTarjeta(const QString& ruta);

    // Las tarjetas visibles, en orden, para el balance, el resumen y los derechos dados.
    static QList<TarjetaIndicadorReporte> tarjetas(const BalanceOperativo& balance,
                                                   const std::optional<ResumenAhorro>& ahorro,
                                                   const AppCapacidades& capacidades);

private:
    ApiReportesService* api_ = nullptr;
    QDateTime hoy_;
    // Cada carga del balance toma un número; solo la más reciente escribe su resultado.
    quint64 vueltaResumen_ = 0;
};

} // namespace nuvra
