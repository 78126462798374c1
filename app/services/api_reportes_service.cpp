#include "services/api_reportes_service.h"

using namespace std::chrono_literals;

namespace nuvra {

ApiReportesService::ApiReportesService()
    : ApiClienteBase(20s, 45s) {}

QCoro::Task<BalanceOperativo> ApiReportesService::obtenerResumenBalance(QString fechaDesde,
                                                                        QString fechaHasta) {
    const Json consulta{{"fechaDesde", fechaDesde}, {"fechaHasta", fechaHasta}};
    co_return BalanceOperativo::fromJson(
        api::objetoDe(co_await dio().get(QStringLiteral("/reportes/resumen"), consulta)));
}

QCoro::Task<Json> ApiReportesService::anomaliasDinero(bool conIa) {
    const Json consulta{{"conIa", conIa ? "S" : "N"}};
    co_return api::objetoDe(co_await dio().get(QStringLiteral("/reportes/anomalias"), consulta));
}

QCoro::Task<Json> ApiReportesService::consultarNl(QString pregunta, Json historial) {
    Json cuerpo{{"pregunta", pregunta}};
    if (historial.is_array() && !historial.empty()) cuerpo["historial"] = historial;
    co_return api::objetoDe(co_await dio().post(QStringLiteral("/reportes/nl"), cuerpo));
}

QCoro::Task<Json> ApiReportesService::proyeccionesReorden() {
    const Json consulta{{"diasVentana", 30}, {"limite", 40}};
    co_return api::objetoDe(co_await dio().get(QStringLiteral("/reportes/proyecciones-reorden"), consulta));
}

QCoro::Task<Json> ApiReportesService::redactarProyeccionReorden(Json lineas) {
    const Json cuerpo{{"lineas", lineas}};
    co_return api::objetoDe(
        co_await dio().post(QStringLiteral("/reportes/proyecciones-reorden/redactar"), cuerpo));
}

} // namespace nuvra
