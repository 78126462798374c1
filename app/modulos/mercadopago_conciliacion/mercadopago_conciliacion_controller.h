#pragma once

#include "marco/controlador.h"
#include "modulos/almacen/models/reporte_tabular.h"
#include "modulos/mercadopago_config/models/mercadopago_models.h"

#include <QDate>
#include <QList>
#include <QProperty>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Qué cobros se ven; la lista local, sin volver a pedir nada.
enum class FiltroConciliacionMp { todos, sinAplicar, aprobado, pendiente, reembolsado, fallidos };

// En el orden del menú.
QList<FiltroConciliacionMp> filtrosConciliacionMp();
QString etiquetaFiltroConciliacionMp(FiltroConciliacionMp filtro);
bool pasaFiltroConciliacionMp(const CobroTerminal& cobro, FiltroConciliacionMp filtro);

// "Aprobado sin aplicar" para un aprobado que no quedó en una venta o abono; si no, la
// etiqueta de su estado.
QString estadoConciliacionMp(const CobroTerminal& cobro);

// El reporte para el contador de los cobros dados, en su orden: bruto, reembolsos,
// comisión y neto de cada cobro cobrado (cero en los demás), totales y resumen. Sin efectos.
ReporteTabular construirReporteConciliacionMp(const QList<CobroTerminal>& cobros, const QDate& desde,
                                              const QString& etiquetaFiltro, const QDate& hasta);

// La conciliación de los cobros con terminal de un rango de días: los totales del servidor,
// la lista con su filtro local y las acciones de cada cobro, una a la vez.
class MercadoPagoConciliacionController : public Controlador {
    Q_OBJECT
public:
    QProperty<QDate> desde;
    QProperty<QDate> hasta;
    QProperty<bool> cargando{false};
    // El cobro cuya acción corre; sin valor, ninguno.
    QProperty<std::optional<qint64>> procesando;
    QProperty<std::optional<QString>> error;
    QProperty<QList<CobroTerminal>> cobros;
    QProperty<std::optional<TotalesCobrosTerminal>> totales;
    QProperty<FiltroConciliacionMp> filtro{FiltroConciliacionMp::todos};

    // El diálogo del folio de venta; las pruebas de la lógica lo pueden sustituir.
    std::function<QCoro::Task<std::optional<QString>>(CobroTerminal)> pedirFolioVenta;

    MercadoPagoConciliacionController();

    // El rango: los siete días de calendario hasta hoy (hoy incluido como último día).
    void onInit() override;
    void onClose() override;

    // Los cobros que pasan el filtro, en el orden en que llegaron.
    QList<CobroTerminal> visibles() const;

    QCoro::Task<> cargar();
    QCoro::Task<> cambiarRango(QDate inicio, QDate fin);

    QCoro::Task<> refrescar(CobroTerminal cobro);
    QCoro::Task<> cancelar(CobroTerminal cobro);
    QCoro::Task<> aplicar(CobroTerminal cobro);
    QCoro::Task<> reembolsar(CobroTerminal cobro);

    // Sin cobros visibles avisa y no da nada.
    std::optional<ReporteTabular> reporteContable();
    QCoro::Task<> verPdf();
    QCoro::Task<> exportarExcel();

private:
    // Si ya corre otra acción, no hace nada (sin aviso).
    QCoro::Task<> conProceso_(CobroTerminal cobro, std::function<QCoro::Task<>()> accion);
    void reemplazar_(const CobroTerminal& cobro);
    // Las acciones sobre un cobro, con lo que necesitan copiado.
    QCoro::Task<> consultar_(qint64 id);
    QCoro::Task<> cancelar_(qint64 id);
    QCoro::Task<> aplicarAbono_(CobroTerminal cobro);
    QCoro::Task<> aplicarFolio_(qint64 id, QString folio, QString folioCobro);
};

} // namespace nuvra
