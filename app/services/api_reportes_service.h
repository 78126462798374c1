#pragma once

#include "models/balance_operativo.h"
#include "services/api_cliente_base.h"

#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de los reportes: el balance del periodo y las consultas de la pantalla de
// reportes de dinero. El análisis lo hace el servidor; las respuestas se entregan como
// objetos que cada pantalla lee.
class ApiReportesService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiReportesService();

    QCoro::Task<BalanceOperativo> obtenerResumenBalance(QString fechaDesde, QString fechaHasta);
    QCoro::Task<Json> anomaliasDinero(bool conIa);
    QCoro::Task<Json> consultarNl(QString pregunta, Json historial = Json::array());
    QCoro::Task<Json> proyeccionesReorden();
    QCoro::Task<Json> redactarProyeccionReorden(Json lineas);
};

} // namespace nuvra
