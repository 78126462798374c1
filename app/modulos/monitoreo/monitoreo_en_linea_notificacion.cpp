/*
 * Shows the two local notices about a team member, back online or signal lost, through
 * NotificadorLocal. instalarAvisosEquipo() plugs the public calls into AvisosMonitoreoEquipo; each
 * one picks an id and hands over to mostrar_(), which runs init() before showing anything. A
 * process-wide flag remembers a successful preparation, and failures end as a debug line instead
 * of reaching the caller.
 */
#include "modulos/monitoreo/monitoreo_en_linea_notificacion.h"

#include "core/gps/avisos_monitoreo_equipo.h"
#include "core/platform/notificador_local.h"
#include "marco/errores_globales.h"
#include "marco/resultado.h"

#include <QDebug>
#include <cstdlib>
#include <stdexcept>

namespace nuvra {

namespace {

bool& avisosMonitoreoListos() {
    static bool listo = false;
    return listo;
}

} // namespace

// Keeps the ids between 810000 and 819999, apart from the signal-lost range: user 12345 gives
// 810000 + 2345 = 812345, while idSinSenal() gives 822345 for the same user.
qint64 MonitoreoEnLineaNotificacion::idEnLinea(qint64 idUsuario) {
    return 810000 + std::llabs(idUsuario) % 10000;
}

qint64 MonitoreoEnLineaNotificacion::idSinSenal(qint64 idUsuario) {
    return 820000 + std::llabs(idUsuario) % 10000;
}

void MonitoreoEnLineaNotificacion::instalarAvisosEquipo() {
    auto& avisos = AvisosMonitoreoEquipo::actuales();
    // Captures nothing, so the installed function depends on no object's lifetime.
    avisos.enLinea = [](QString cuerpo, qint64 idUsuario, QString titulo) {
        return mostrar(std::move(cuerpo), idUsuario, std::move(titulo));
    };
    avisos.sinSenal = [](QString cuerpo, qint64 idUsuario, QString titulo) {
        return mostrarSinSenal(std::move(cuerpo), idUsuario, std::move(titulo));
    };
}

void MonitoreoEnLineaNotificacion::reiniciar() {
    avisosMonitoreoListos() = false;
}

QCoro::Task<> MonitoreoEnLineaNotificacion::init() {
    if (avisosMonitoreoListos()) co_return;
    // Tocar el aviso lleva su texto al enrutador de avisos (NotificadorLocal::tocada).
    auto notificador = NotificadorLocal::actual();
    if (!notificador) throw std::runtime_error("No hay dónde mostrar notificaciones locales");
    auto preparar = notificador->preparar();
    const bool listo = co_await std::move(preparar);
    if (!listo) throw std::runtime_error("No hay dónde mostrar notificaciones locales");
    // Set only after preparar() has answered true, so a failed attempt is tried again with the
    // next notice.
    avisosMonitoreoListos() = true;
}

QCoro::Task<> MonitoreoEnLineaNotificacion::mostrar(QString cuerpo, qint64 idUsuario, QString titulo) {
    auto aviso = mostrar_(idEnLinea(idUsuario), cuerpo, titulo);
    co_await std::move(aviso);
}

QCoro::Task<> MonitoreoEnLineaNotificacion::mostrarSinSenal(QString cuerpo, qint64 idUsuario,
                                                            QString titulo) {
    auto aviso = mostrar_(idSinSenal(idUsuario), cuerpo, titulo);
    co_await std::move(aviso);
}

QCoro::Task<> MonitoreoEnLineaNotificacion::mostrar_(qint64 id, QString cuerpo, QString titulo) {
    // Un equipo sin bandeja es una condición conocida: no debe llenar la consola de errores
    // con cada aviso del monitoreo.
    auto preparacion = init();
    // intentar() keeps the exception that init() may throw as a result: the notice is then skipped
    // and `fallo` goes on to the log line below.
    const auto preparado = co_await intentar(preparacion);
    std::exception_ptr fallo = preparado.fallo();
    if (preparado) {
        auto notificador = NotificadorLocal::actual();
        auto muestra = notificador->mostrarAhora(id, titulo, cuerpo, payload, canal);
        const auto mostrado = co_await intentar(muestra);
        fallo = mostrado.fallo();
    }
    if (fallo) {
        qDebug().noquote() << QStringLiteral("Monitoreo: aviso local no mostrado: ") +
                                  textoDeExcepcion(fallo, QStringLiteral("error desconocido"));
    }
}

} // namespace nuvra
