// Las asignaciones de chofer y los recorridos por rango del controlador de flota.

#include "core/network/idempotency_key.h"
#include "core/ui/app_snackbar.h"
#include "marco/errores_globales.h"
#include "marco/reloj.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_recorridos.h"
#include "modulos/flota/flota_recorridos_dialogos.h"
#include "services/api_flota_service.h"

#include <QPointer>

namespace nuvra {

namespace {

// Un cambio de asignación: la escritura, y solo si el servidor la aceptó, la recarga de las
// asignaciones y el aviso de éxito (aunque la recarga falle). Guardada en la cola, para quien
// asigna ya está hecha y se subirá sola: su aviso va solo, sin "No se pudo…" que invite a
// repetirla, y no se recarga porque la lista del servidor aún no la trae.
QCoro::Task<> cambiarAsignacion(QPointer<FlotaController> c, QCoro::Task<Json> envio, QString prefijoFallo,
                                QString exito) {
    std::exception_ptr fallo;
    try {
        co_await std::move(envio);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!c) co_return;
    if (fallo) {
        const auto guardada = avisoGuardadoOfflineFlota(fallo);
        AppSnackbar::banner(tituloAvisoFlota(), guardada ? *guardada : prefijoFallo + textoFalloFlota(fallo));
        co_return;
    }
    co_await c->cargarAsignaciones();
    if (!c) co_return;
    AppSnackbar::banner(tituloAvisoFlota(), exito);
}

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

QCoro::Task<> FlotaController::asignar(qint64 idUnidad, qint64 idUsuarioChofer) {
    auto tarea =
        cambiarAsignacion(this, api.asignarChofer(fechaAsignaciones.value(), idUnidad, idUsuarioChofer),
                          QStringLiteral("No se pudo asignar: "), QStringLiteral("Chofer asignado"));
    co_await std::move(tarea);
}

QCoro::Task<> FlotaController::liberarUnidad(qint64 idUnidad) {
    // Una clave por cada "Dejar libre": la cola la conserva si la respuesta no llega.
    const QString fecha = fechaAsignaciones.value();
    const QString clave = clavesAlta_.clave(QStringLiteral("flota-liberar"), QString::number(idUnidad),
                                            QStringLiteral("flota-liberar|%1|").arg(idUnidad) + fecha);
    auto cambio = cambiarAsignacion(
        this, clavesAlta_.esperar(clave, api.liberarUnidad(fecha, idUnidad, clave)),
        QStringLiteral("No se pudo liberar la unidad: "), QStringLiteral("Unidad libre (sin chofer)"));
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
    std::optional<Json> respuesta;
    QString falla;
    try {
        auto pedido = api.recorridosUnidad(*id, desde, hasta);
        respuesta = co_await std::move(pedido);
    } catch (...) {
        relanzarSiCierre();
        falla = textoDeExcepcion(std::current_exception(), QStringLiteral("Error desconocido"));
    }
    // Solo la carga más nueva cuenta, y solo si la unidad y el rango siguen siendo los elegidos:
    // una respuesta atrasada no pinta los días de otra unidad ni se guarda como último reporte.
    if (carga != genRecorridos_) co_return;
    cargandoRecorridos = false;
    if (idUnidadRecorridos.value() != id || recorridosDesde.value().trimmed() != desde ||
        recorridosHasta.value().trimmed() != hasta)
        co_return;
    if (respuesta) {
        recorridos = respuesta;
        ultimoReporte = *respuesta;
        claveUltimoReporte = *clave;
        fechaUltimoReporte = ahora();
        versionReporte = versionReporte.value() + 1;
    } else {
        recorridos = std::nullopt;
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("No se pudo cargar recorridos: ") + falla);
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
    try {
        auto pedido = api.recorridoDiaUnidad(*id, dia);
        Json r = co_await std::move(pedido);
        co_return r;
    } catch (...) {
        relanzarSiCierre();
        const QString falla = textoDeExcepcion(std::current_exception(), QStringLiteral("Error desconocido"));
        AppSnackbar::banner(tituloAvisoFlota(),
                                QStringLiteral("No se pudo cargar el trayecto: ") + falla);
    }
    co_return std::nullopt;
}

} // namespace nuvra
