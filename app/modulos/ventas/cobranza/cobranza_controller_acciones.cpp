// Acciones de notas y subgrupos de la caja de cobranza: movimientos, PDF, detalle,
// cinta, fechas del historial y estado de cuenta.
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/http/error_http.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/clientes/services/pdf_estado_cuenta_cliente_service.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/cobranza/cobranza_lista_deudor.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "services/api_ventas_service.h"

#include <QVariantMap>

namespace nuvra {

// Takes the note by value and moves it into seleccionarNota, so nothing here depends on the
// caller's copy while the selection is awaited.
QCoro::Task<> CobranzaController::irAMovimientosDeNota(VentaDocumentoResumen nota) {
    auto t = seleccionarNota(std::move(nota), true);
    co_await std::move(t);
}

// Wraps abrirPdfVenta_ in the progress layer and the busy flag. A failure ends here as a notice
// instead of propagating, so cargando goes back to false whether or not the PDF was produced.
QCoro::Task<> CobranzaController::abrirPdfVentaNota(VentaDocumentoResumen nota) {
    cargando = true;
    // Only the id is kept for the lambda, because abrirPdfVenta_ reads the ticket again and needs
    // nothing else from the row.
    const qint64 idVenta = nota.idVenta;
    // La capa de progreso llama a la corrutina miembro, ligada al controlador.
    auto paso = [this, idVenta] { return abrirPdfVenta_(idVenta); };
    auto tareaHecho = conOverlayCargaSimple(std::move(paso), QStringLiteral(u"Generando PDF…"));
    const auto hecho = co_await intentar(tareaHecho);
    // A failed request shows the user-facing text of its own error. Failures of another kind get
    // the fixed title and sentence instead.
    if (!hecho)
        avisarFallo(hecho,
                    hecho.falloDe<ErrorHttp>()
                        ? ComoAvisarFallo{.texto = TextoDeFallo::usuario}
                        : ComoAvisarFallo{.titulo = QStringLiteral("PDF"),
                                          .siNo = QStringLiteral("No se pudo generar el PDF de la venta")});
    cargando = false;
}

// Runs four awaited steps in strict order: ticket, payments, file, opening. Nothing is caught
// here, so an exception in one step skips the rest and reaches the intentar in abrirPdfVentaNota.
QCoro::Task<> CobranzaController::abrirPdfVenta_(qint64 idVenta) {
    auto lectura = apiVentas_.obtenerTicket(idVenta);
    VentaTicket ticket = co_await std::move(lectura);
    auto movs = apiVentas_.obtenerAbonosVenta(idVenta);
    const QList<VentaAbono> abonos = co_await std::move(movs);
    // The ticket is rebuilt only if the separate read brought payments. With an empty list it
    // stays exactly as obtenerTicket returned it, including whatever abonos it already carried.
    if (!abonos.isEmpty()) {
        VentaTicket::Cambios c;
        c.abonos = abonos;
        ticket = ticket.copyWith(c);
    }
    auto& pdf = pdfTicketService_();
    auto gen = pdf.generarPdfTicket(ticket);
    const QString archivo = co_await std::move(gen);
    auto abrir = pdf.abrirPdf(archivo);
    co_await std::move(abrir);
}

void CobranzaController::abrirDetalleAbonos(const VentaDocumentoResumen& nota) {
    if (auto* nav = Navegador::actual())
        nav->irA(QStringLiteral("/abonos-venta"), QVariantMap{{QStringLiteral("idVenta"), nota.idVenta}});
}

void CobranzaController::irAMovimientosDeGrupo(const CintaCxcGrupo& grupo) {
    seleccionarGrupoCxc(grupo);
    pestanaMovil = 1;
}

// The group is held by value because it is needed again after the sheet closes. Only the answer
// "abonar" selects it; any other answer leaves the current selection untouched.
QCoro::Task<> CobranzaController::abrirDetalleGrupoCxc(CintaCxcGrupo grupo, QWidget* contexto) {
    if (!hojaDetalleGrupoCxc) co_return;
    auto hoja = hojaDetalleGrupoCxc(grupo, contexto);
    const QString respuesta = co_await std::move(hoja);
    if (respuesta == QStringLiteral("abonar")) seleccionarGrupoCxc(grupo);
}

// Needs a selected customer with a positive id; otherwise it shows a banner and does not navigate.
// Once the awaited navigation ends, the groups are loaded again so that changes made there can
// show up.
QCoro::Task<> CobranzaController::abrirCintaSubgrupo(CintaCxcGrupo grupo) {
    const auto cliente = clienteSeleccionado.value();
    if (!cliente || cliente->idCliente <= 0) {
        AppSnackbar::banner(QStringLiteral("Cobranza"), QStringLiteral("Selecciona un cliente"));
        co_return;
    }
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    // The id is fixed before navigating. If the selection changes meanwhile, the reload below
    // still goes to the customer the cinta was opened for.
    const qint64 idCliente = cliente->idCliente;
    const QVariantMap args{{QStringLiteral("idCliente"), idCliente},
                           {QStringLiteral("nombreCliente"), nombreVisible(*cliente)},
                           {QStringLiteral("grupoActivo"), grupo.nombreGrupo}};
    auto espera = nav->irAYEsperar(QStringLiteral("/cobranza/cinta"), args);
    co_await std::move(espera);
    auto recarga = cargarGruposCxc(idCliente);
    co_await std::move(recarga);
}

// Does nothing when no day picker is installed. Cancelling the picker leaves both the date and the
// filtered list as they were.
QCoro::Task<> CobranzaController::elegirFechaInicio(QWidget* contexto) {
    if (!elegirDia) co_return;
    // The picker opens on the date already chosen, or on today if there is none. This default is
    // only where the picker starts: it is not stored unless the user accepts it.
    const QDate inicial = fechaInicio.value().value_or(ahora().date());
    auto pregunta = elegirDia(contexto, inicial, QDate(2020, 1, 1), QDate(2100, 1, 1));
    const auto dia = co_await std::move(pregunta);
    if (!dia) co_return;
    // The date must be stored before aplicarFiltros runs, since the call receives no arguments and
    // the new value reaches it only through the controller.
    fechaInicio = *dia;
    aplicarFiltros();
}

// Mirrors elegirFechaInicio for the other end of the range, with the same limits and the same
// handling of a cancelled picker. The chosen day is not compared with fechaInicio here.
QCoro::Task<> CobranzaController::elegirFechaFin(QWidget* contexto) {
    if (!elegirDia) co_return;
    const QDate inicial = fechaFin.value().value_or(ahora().date());
    auto pregunta = elegirDia(contexto, inicial, QDate(2020, 1, 1), QDate(2100, 1, 1));
    const auto dia = co_await std::move(pregunta);
    if (!dia) co_return;
    fechaFin = *dia;
    aplicarFiltros();
}

// Checks the customer, the busy flag and the service before touching any state, so each early
// return leaves cargando as it found it.
QCoro::Task<> CobranzaController::generarEstadoCuentaPdfCliente() {
    const auto cliente = clienteSeleccionado.value();
    if (!cliente || cliente->idCliente <= 0) {
        AppSnackbar::banner(QStringLiteral("Estado de cuenta"), QStringLiteral("Selecciona un cliente"));
        co_return;
    }
    // There is no suspension between this test and setting the flag below, so a second call
    // arriving while the first is waiting for its PDF leaves here without a notice.
    if (cargando.value()) co_return;
    auto* servicio = buscarSiExiste<PdfEstadoCuentaClienteService>();
    if (!servicio) {
        AppSnackbar::banner(QStringLiteral("Estado de cuenta"), QStringLiteral("Servicio de PDF no disponible"));
        co_return;
    }
    // Sin fecha final, el periodo llega hasta ahora.
    const QDate desde = fechaInicio.value().value_or(ahora().date());
    // With an end date of 31 March the period closes that day; with none it closes on the current
    // date.
    const QDate hasta = fechaFin.value().value_or(ahora().date());
    cargando = true;
    const auto hecho = co_await intentar(generarEstadoCuentaConProgreso(
        *servicio, clienteDesdeResumenCxc(*cliente), fechaInicioIso(), desde, hasta, fechaFinIso()));
    if (!hecho)
        avisarFallo(hecho, {.titulo = QStringLiteral("Estado de cuenta"),
                            .siNo = QStringLiteral("No se pudo generar el PDF"),
                            .texto = TextoDeFallo::usuario});
    cargando = false;
}

} // namespace nuvra
