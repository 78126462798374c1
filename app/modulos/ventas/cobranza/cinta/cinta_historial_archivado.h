#pragma once

#include "models/cinta_cxc.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class QToolButton;
class QWidget;

namespace nuvra {

class ApiClienteService;
class CobranzaCintaController;

// Los pagos de cinta del cliente en el periodo, página tras página ("antesDe" el id del
// último renglón recibido) mientras el servidor diga que hay más.
QCoro::Task<QList<MovimientoCintaHistorial>> pagosCintaDelPeriodo(ApiClienteService& api, qint64 idCliente,
                                                                  QString fechaInicio, QString fechaFin);

// Los renglones archivados y, detrás, los pagos de cinta que no están entre ellos (sin
// subgrupo, en el orden recibido).
QList<MovimientoCintaArchivado> unirArchivadosYPagosCinta(const QList<MovimientoCintaArchivado>& archivados,
                                                           const QList<MovimientoCintaHistorial>& pagos);

// El menú «Historial / limpiar» de la barra de la cinta; apagado mientras se guarda.
QToolButton* crearMenuHistorialCinta(CobranzaCintaController& c, QWidget* parent);

} // namespace nuvra
