#pragma once

#include "marco/controlador.h"
#include "models/almacen_models.h"
#include "models/articulo_lista_item.h"
#include "modulos/almacen/models/reporte_tabular.h"

#include <QDateTime>
#include <QList>
#include <QProperty>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiAlmacenService;

// Las entradas y salidas de un artículo en un periodo, con el saldo después de cada una.
// El servidor lleva el libro; aquí se ordena, se suma y se presenta, en pantalla, PDF o CSV.
class KardexController : public Controlador {
    Q_OBJECT
public:
    KardexController();
    ~KardexController() override;

    void onInit() override;
    void onClose() override;

    QProperty<std::optional<ArticuloListaItem>> articulo;
    QProperty<QDateTime> desde;
    QProperty<QDateTime> hasta;
    // Del más viejo al más nuevo, por id.
    QProperty<QList<MovimientoInventario>> movimientos;
    QProperty<bool> cargando{false};

    QCoro::Task<> cargar();
    QCoro::Task<> elegirArticulo(QWidget* context);
    QCoro::Task<> cambiarRango(QDateTime nuevoDesde, QDateTime nuevoHasta);
    double totalEntradas() const;
    double totalSalidas() const;
    // Sin artículo no hay reporte.
    std::optional<ReporteTabular> reporte() const;
    QCoro::Task<> verPdf();
    QCoro::Task<> exportarCsv();
    void regresar();

    // El selector de artículo; las pruebas lo cambian.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(QWidget*, QString)> elegir;

private:
    ApiAlmacenService& api_;
    quint64 carga_ = 0;
};

// Los movimientos ordenados por id, del más viejo al más nuevo.
QList<MovimientoInventario> ordenarMovimientosKardex(QList<MovimientoInventario> movimientos);
// El reporte "KARDEX" del artículo en el periodo; sin movimientos los saldos son la
// existencia listada del artículo.
ReporteTabular reporteKardex(const ArticuloListaItem& articulo, const QDateTime& desde, const QDateTime& hasta,
                             const QList<MovimientoInventario>& ordenados);

} // namespace nuvra
