/*
 * Requests reports and hands them back, the balance as a typed record and the rest as JSON
 * objects. Plain reports are GET requests sent directly through dio(). The question and the
 * drafting text are POST requests that run inside sinColaHttpOffline, whose zone marks each
 * request before it is sent.
 */
#include "services/api_reportes_service.h"

using namespace std::chrono_literals;

namespace nuvra {

ApiReportesService::ApiReportesService()
    : ApiClienteBase(20s, 45s) {}

QCoro::Task<BalanceOperativo> ApiReportesService::obtenerResumenBalance(QString fechaDesde,
                                                                        QString fechaHasta) {
    const Json consulta{{"fechaDesde", fechaDesde}, {"fechaHasta", fechaHasta}};
    auto tarea = dio().get(QStringLiteral("/reportes/resumen"), consulta);
    co_return json::leerRegistro<BalanceOperativo>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<Json> ApiReportesService::anomaliasDinero(bool conIa) {
    // The flag travels as the text "S" or "N", not as a JSON boolean.
    const Json consulta{{"conIa", conIa ? "S" : "N"}};
    auto tarea = dio().get(QStringLiteral("/reportes/anomalias"), consulta);
    co_return api::objetoDe(co_await std::move(tarea));
}

// La pregunta y la redacción solo consultan al servidor: sin red fallan en el acto en vez
// de quedar en la cola para mandarse después a nadie.
QCoro::Task<Json> ApiReportesService::consultarNl(QString pregunta, Json historial) {
    Json cuerpo{{"pregunta", pregunta}};
    // A history that is empty or not an array is left out, so the first question of a conversation
    // sends only "pregunta".
    if (historial.is_array() && !historial.empty()) cuerpo["historial"] = historial;
    // A coroutine lambda reads its captures through the lambda object, so enviar must stay alive
    // until the task ends; as a local of this coroutine it does.
    auto enviar = [this, cuerpo](const ZonaSinColaHttp& zona) -> QCoro::Task<Json> {
        PeticionHttp p = zona.marcada(PeticionHttp::post(QStringLiteral("/reportes/nl"), cuerpo));
        auto tarea = dio().enviar(std::move(p));
        co_return api::objetoDe(co_await std::move(tarea));
    };
    auto tarea = sinColaHttpOffline(enviar);
    co_return co_await std::move(tarea);
}

QCoro::Task<Json> ApiReportesService::proyeccionesReorden() {
    const Json consulta{{"diasVentana", 30}, {"limite", 40}};
    auto tarea = dio().get(QStringLiteral("/reportes/proyecciones-reorden"), consulta);
    co_return api::objetoDe(co_await std::move(tarea));
}

QCoro::Task<Json> ApiReportesService::redactarProyeccionReorden(Json lineas) {
    const Json cuerpo{{"lineas", lineas}};
    auto enviar = [this, cuerpo](const ZonaSinColaHttp& zona) -> QCoro::Task<Json> {
        // The request must come out of zona.marcada: an unmarked POST would lose the zone's
        // exemption from the offline queue.
        PeticionHttp p =
            zona.marcada(PeticionHttp::post(QStringLiteral("/reportes/proyecciones-reorden/redactar"), cuerpo));
        auto tarea = dio().enviar(std::move(p));
        co_return api::objetoDe(co_await std::move(tarea));
    };
    auto tarea = sinColaHttpOffline(enviar);
    co_return co_await std::move(tarea);
}

} // namespace nuvra
