// Las asignaciones de chofer y los recorridos por rango del controlador de flota.

#include "core/network/idempotency_key.h"
#include "core/ui/app_snackbar.h"
#include "marco/errores_globales.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_recorridos.h"
#include "modulos/flota/flota_recorridos_dialogos.h"
#include "services/api_flota_service.h"


namespace nuvra {

namespace {

// La clave del pedido de recorridos, o el aviso de la primera regla que no cumple y nada.
std::optional<QString> clavePedidoRecorridos(std::optional<qint64> id, const QString& desde,
                                             const QString& hasta) {
    if (const auto aviso = validarRangoRecorridos(id, desde, hasta)) {
        AppSnackbar::banner(tituloAvisoFlota(), *aviso);
        return std::nullopt;
    }
    return claveReporteRecorridos(*id, desde, hasta);
}

} // namespace

// --- Asignaciones ---

// El aviso de éxito va aunque la recarga falle. Guardada en la cola, para quien asigna ya está
// hecha y se subirá sola: su aviso va solo, sin "No se pudo…" que invite a repetirla, y no se
// recarga porque la lista del servidor aún no la trae.
QCoro::Task<> FlotaController::cambiarAsignacion_(QCoro::Task<Json> envio, QString prefijoFallo,
                                                  QString exito) {
    const auto hecho = co_await intentar(envio);
    if (!hecho) {
        avisarFalloEscrituraFlota(hecho, prefijoFallo);
        co_return;
    }
    auto recarga = cargarAsignaciones();
    co_await std::move(recarga);
    AppSnackbar::banner(tituloAvisoFlota(), exito);
}

QCoro::Task<> FlotaController::asignar(qint64 idUnidad, qint64 idUsuarioChofer) {
    auto tarea =
        cambiarAsignacion_(api.asignarChofer(fechaAsignaciones.value(), idUnidad, idUsuarioChofer),
                           QStringLiteral("No se pudo asignar: "), QStringLiteral("Chofer asignado"));
    co_await std::move(tarea);
}

QCoro::Task<> FlotaController::liberarUnidad(qint64 idUnidad) {
    // Una clave por cada "Dejar libre": la cola la conserva si la respuesta no llega.
    const QString fecha = fechaAsignaciones.value();
    const QString clave = clavesAlta_.clave(QStringLiteral("flota-liberar"), QString::number(idUnidad),
                                            QStringLiteral("flota-liberar|%1|").arg(idUnidad) + fecha);
    auto cambio = cambiarAsignacion_(clavesAlta_.esperar(clave, api.liberarUnidad(fecha, idUnidad, clave)),
                                     QStringLiteral("No se pudo liberar la unidad: "),
                                     QStringLiteral("Unidad libre (sin chofer)"));
    co_await cambio;
}

// --- Recorridos ---

void FlotaController::elegirUnidadRecorridos(std::optional<qint64> idUnidad) {
    // Lo que esté cargando era para la unidad anterior: ya no se muestra.
    ++genRecorridos_;
    idUnidadRecorridos = idUnidad;
    recorridos = std::nullopt;
    cargandoRecorridos = false;
}

QCoro::Task<> FlotaController::cargarRecorridos() {
    const std::optional<qint64> id = idUnidadRecorridos.value();
    const QString desde = recorridosDesde.value().trimmed();
    const QString hasta = recorridosHasta.value().trimmed();
    const auto clave = clavePedidoRecorridos(id, desde, hasta);
    if (!clave) co_return;
    const quint64 carga = ++genRecorridos_;
    cargandoRecorridos = true;
    auto pedido = api.recorridosUnidad(*id, desde, hasta);
    const auto respuesta = co_await intentar(pedido);
    // Solo la carga más nueva cuenta, y solo si la unidad y el rango siguen siendo los elegidos:
    // una respuesta atrasada no pinta los días de otra unidad ni se guarda como último reporte.
    if (carga != genRecorridos_) co_return;
    cargandoRecorridos = false;
    if (idUnidadRecorridos.value() != id || recorridosDesde.value().trimmed() != desde ||
        recorridosHasta.value().trimmed() != hasta)
        co_return;
    if (respuesta) {
        recorridos = *respuesta;
        ultimoReporte = *respuesta;
        claveUltimoReporte = *clave;
        fechaUltimoReporte = ahora();
        versionReporte = versionReporte.value() + 1;
    } else {
        recorridos = std::nullopt;
        AppSnackbar::banner(tituloAvisoFlota(),
                            QStringLiteral("No se pudo cargar recorridos: ") +
                                textoDeExcepcion(respuesta.fallo(), QStringLiteral("Error desconocido")));
    }
}

QCoro::Task<> FlotaController::solicitarReporteRecorridos() {
    const std::optional<qint64> id = idUnidadRecorridos.value();
    const QString desde = recorridosDesde.value().trimmed();
    const QString hasta = recorridosHasta.value().trimmed();
    const auto clave = clavePedidoRecorridos(id, desde, hasta);
    if (!clave) co_return;
    if (tieneUltimoReporteRecorridos() && claveUltimoReporte == *clave) {
        auto pregunta = preguntarReporteRecorridosRepetido(nullptr, etiquetaUltimoReporteRecorridos());
        const QString respuesta = co_await std::move(pregunta);
        if (respuesta.isEmpty() || respuesta == QStringLiteral("cancelar")) co_return;
        if (respuesta == QStringLiteral("mostrar")) {
            mostrarUltimoReporteRecorridos();
            co_return;
        }
    }
    co_await cargarRecorridos();
}

bool FlotaController::tieneUltimoReporteRecorridos() const {
    return ultimoReporte.has_value() && claveUltimoReporte && !claveUltimoReporte->isEmpty();
}

QString FlotaController::etiquetaUltimoReporteRecorridos() const {
    if (!tieneUltimoReporteRecorridos()) return {};
    return etiquetaReporteRecorridos(*claveUltimoReporte, unidades.value(), *ultimoReporte,
                                     fechaUltimoReporte);
}

void FlotaController::mostrarUltimoReporteRecorridos() {
    if (!tieneUltimoReporteRecorridos()) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral(u"Aún no hay un reporte generado"));
        return;
    }
    if (const auto partes = partesClaveReporte(*claveUltimoReporte)) {
        bool ok = false;
        const qint64 id = partes->at(0).toLongLong(&ok);
        if (ok) idUnidadRecorridos = id;
        recorridosDesde = partes->at(1);
        recorridosHasta = partes->at(2);
    }
    recorridos = *ultimoReporte;
}

QCoro::Task<std::optional<Json>> FlotaController::cargarTrayectoDia(QString dia) {
    const std::optional<qint64> id = idUnidadRecorridos.value();
    if (!id) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("Selecciona una unidad"));
        co_return std::nullopt;
    }
    auto pedido = api.recorridoDiaUnidad(*id, dia);
    auto r = co_await intentar(pedido);
    if (r) co_return std::move(*r);
    AppSnackbar::banner(tituloAvisoFlota(),
                        QStringLiteral("No se pudo cargar el trayecto: ") +
                            textoDeExcepcion(r.fallo(), QStringLiteral("Error desconocido")));
    co_return std::nullopt;
}

} // namespace nuvra
