/*
 * Derives from a debtor row the balance, the label and the client record that other code works
 * with, and runs the account statement under a progress dialog. The first three are plain
 * conversions without state; the last is a coroutine that lets failures through to its caller.
 */
#include "modulos/ventas/cobranza/cobranza_lista_deudor.h"

#include "core/ui/control_dialogo_progreso.h"
#include "modulos/clientes/services/pdf_estado_cuenta_cliente_service.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"

namespace nuvra {

double saldoFilaDeudor(const ClienteCxcResumen& fila) {
    // A pending total of 300 with a debt of 500 gives 300; a pending total of 0 or less with a
    // debt of 120 gives 120.
    return fila.saldoPendienteTotal > 0 ? fila.saldoPendienteTotal : fila.deudaCliente;
}

QString etiquetaFilaDeudor(const ClienteCxcResumen& fila) {
    return CobranzaController::nombreVisible(fila);
}

Cliente clienteDesdeResumenCxc(const ClienteCxcResumen& resumen) {
    Cliente c;
    c.idCliente = resumen.idCliente;
    c.nombreCliente = resumen.nombreCliente;
    c.aliasCliente = resumen.aliasCliente;
    c.notasActivasCliente = resumen.notasActivasCliente;
    c.deudaCliente = resumen.deudaCliente;
    c.creditoCliente = resumen.creditoCliente;
    c.nombreFacturacion = QString();
    c.direccionCliente = QString();
    c.telefonoCliente = QString();
    c.rfcCliente = QString();
    c.regimenFiscalCliente = QString();
    c.codigoPostalFiscal = QString();
    c.usoCfdiCliente = QString();
    c.emailCliente = QString();
    c.tipoListaSat = QString();
    c.mensajeListaSat = QString();
    c.eliminadoCliente = QStringLiteral("N");
    c.severidadListaSat = QStringLiteral("limpio");
    c.enviarFacturaEmail = false;
    c.enviarCotizacionEmail = false;
    c.enviarVentaEmail = false;
    c.fechaChequeoListaSat = std::nullopt;
    c.lastUpdate = std::nullopt;
    return c;
}

QCoro::Task<> generarEstadoCuentaConProgreso(PdfEstadoCuentaClienteService& servicio, Cliente cliente,
                                             QString desdeIso, QDate desde, QDate hasta, QString hastaIso) {
    // The lambda stays in this coroutine's frame until the wait below ends, which keeps its
    // captures alive while the inner coroutine reads them. Only the service is captured by
    // reference, so it must outlive the whole generation.
    auto tarea = [&servicio, cliente, desdeIso, desde, hasta, hastaIso]() -> QCoro::Task<> {
        auto generacion = servicio.generarYAbrirDelServidor(cliente, desdeIso, desde, hasta, hastaIso);
        co_await std::move(generacion);
    };
    auto conOverlay = conOverlayCargaSimple(tarea, QStringLiteral(u"Generando estado de cuenta…"));
    co_await std::move(conOverlay);
}

} // namespace nuvra
