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

// La pregunta y la redacción solo consultan al servidor: sin red fallan en el acto en vez
// de quedar en la cola para mandarse después a nadie.
QCoro::Task<Json> ApiReportesService::consultarNl(QString pregunta, Json historial) {
    Json cuerpo{{"pregunta", pregunta}};
    if (historial.is_array() && !historial.empty()) cuerpo["historial"] = historial;
    auto enviar = [this, cuerpo](const ZonaSinColaHttp& zona) -> QCoro::Task<Json> {
        PeticionHttp p = zona.marcada(PeticionHttp::post(QStringLiteral("/reportes/nl"), cuerpo));
        co_return api::objetoDe(co_await dio().enviar(std::move(p)));
    };
    co_return co_await sinColaHttpOffline(enviar);
}

QCoro::Task<Json> ApiReportesService::proyeccionesReorden() {
    const Json consulta{{"diasVentana", 30}, {"limite", 40}};
    co_return api::objetoDe(co_await dio().get(QStringLiteral("/reportes/proyecciones-reorden"), consulta));
}

QCoro::Task<Json> ApiReportesService::redactarProyeccionReorden(Json lineas) {
    const Json cuerpo{{"lineas", lineas}};
    auto enviar = [this, cuerpo](const ZonaSinColaHttp& zona) -> QCoro::Task<Json> {
        PeticionHttp p =
            zona.marcada(PeticionHttp::post(QStringLiteral("/reportes/proyecciones-reorden/redactar"), cuerpo));
        co_return api::objetoDe(co_await dio().enviar(std::move(p)));
    };
    co_return co_await sinColaHttpOffline(enviar);
}

} // namespace nuvra
