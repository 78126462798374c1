// Comprobantes de los movimientos de la caja de cobranza y el complemento de pago.
#include "core/network/idempotency_key.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "services/api_ventas_service.h"

#include <algorithm>

namespace nuvra {

// Picks the movement a receipt is about. Inactive movements never count, and nullopt means there
// was no active one. The type is compared with the movement's type in upper case, so tipo must
// arrive in upper case too: "ABONO" matches a stored "abono", while "abono" matches nothing.
std::optional<VentaAbono> CobranzaController::buscarAbonoParaComprobante(const QList<VentaAbono>& movimientos,
                                                                         const QString& tipo) {
    QList<VentaAbono> activos;
    for (const auto& m : movimientos)
        if (m.estaActivo()) activos.append(m);
    if (activos.isEmpty()) return std::nullopt;
    QList<VentaAbono> delTipo;
    for (const auto& m : activos)
        if (m.tipoMovimiento.toUpper() == tipo) delTipo.append(m);
    // The type is a preference, not a requirement. With active movements ABONO 5 and LIQUIDACION
    // 9, asking for "ABONO" gives 5, while asking for a type neither has considers both.
    const QList<VentaAbono>& candidatos = delTipo.isEmpty() ? activos : delTipo;
    // El más nuevo: por fecha cuando las dos la tienen, si no por id.
    const auto masNuevo = [](const VentaAbono& a, const VentaAbono& b) {
        // Movement 7 dated 3 May beats movement 9 dated 1 May. If either date is missing, the ids
        // decide and 9 wins.
        if (a.fechaAbono && b.fechaAbono) return *a.fechaAbono > *b.fechaAbono;
        return a.idVentaAbono > b.idVentaAbono;
    };
    // The list has at least one element here: activos was checked above, and delTipo is used only
    // when it is not empty. The strict comparison keeps the earlier element on a full tie.
    VentaAbono elegido = candidatos.first();
    for (const auto& m : candidatos)
        if (masNuevo(m, elegido)) elegido = m;
    return elegido;
}

// Reuses the registered service, or creates it on first use. Ownership passes to the registry, so
// callers get a reference and must not delete it.
PdfTicketService& CobranzaController::pdfTicketService_() {
    if (auto* s = buscarSiExiste<PdfTicketService>()) return *s;
    return Registro::instancia().poner<PdfTicketService>(std::make_unique<PdfTicketService>());
}

// The debt comes from the customer selected at the moment of the call, not from the sale being
// printed. Without a selection it is nullopt, which the receipt can tell apart from a debt of
// zero.
std::optional<double> CobranzaController::deudaClienteSeleccionado_() const {
    const auto c = clienteSeleccionado.value();
    if (!c) return std::nullopt;
    return c->deudaCliente;
}

// Chains two offers after a movement: first the receipt, then the payment complement. Declining
// the receipt does not cancel the second offer, but a failed receipt or a movement that was not
// found ends the chain.
QCoro::Task<> CobranzaController::ofrecerComprobantePdf_(qint64 idVenta, QString tipo, VentaDocumentoResumen nota) {
    auto pregunta = confirmar(QStringLiteral(u"¿Abrir comprobante PDF?"), QStringLiteral("Abrir"),
                              QStringLiteral("Comprobante"), QStringLiteral("No"));
    const bool abrir = co_await std::move(pregunta);
    if (!abrir) {
        // No movement has been looked up on this path, so none is passed and the callee reads the
        // ticket itself.
        auto t = ofrecerTimbrarComplementoSiAplica_(idVenta, tipo, nota);
        co_await std::move(t);
        co_return;
    }
    // La capa de progreso llama a la corrutina miembro, ligada al controlador.
    auto paso = [this, idVenta, tipo] { return abrirComprobanteAbono_(idVenta, tipo); };
    auto tareaEncontrado = conOverlayCargaSimple(std::move(paso), QStringLiteral(u"Generando comprobante…"));
    const auto encontrado = co_await intentar(tareaEncontrado);
    // Two levels of absence are told apart: an empty outer result means the task failed, while an
    // empty inner optional means the ticket was read but had no active movement. Each has its own
    // message.
    if (!encontrado) {
        avisarFallo(encontrado, encontrado.falloDe<ErrorHttp>()
                                    ? ComoAvisarFallo{.texto = TextoDeFallo::usuario}
                                    : ComoAvisarFallo{.textoPropio = true,
                                                      .prefijo = QStringLiteral(
                                                          "No se pudo generar el comprobante PDF: ")});
        co_return;
    }
    if (!*encontrado) {
        AppSnackbar::banner(QStringLiteral("Cobranza"), QStringLiteral(u"No se encontró el movimiento para el comprobante"));
        co_return;
    }
    // Passing on the movement already found saves reading the ticket again and keeps the
    // complement tied to the same movement as the receipt.
    auto t = ofrecerTimbrarComplementoSiAplica_(idVenta, tipo, nota, *encontrado);
    co_await std::move(t);
}

// Returns the movement it printed so the caller can go on with it. With nullopt no PDF was
// generated; failures travel up as exceptions.
QCoro::Task<std::optional<VentaAbono>> CobranzaController::abrirComprobanteAbono_(qint64 idVenta,
                                                                                  QString tipo) {
    auto lectura = apiVentas_.obtenerTicket(idVenta);
    const VentaTicket ticket = co_await std::move(lectura);
    std::optional<VentaAbono> encontrado = buscarAbonoParaComprobante(ticket.abonos, tipo);
    if (!encontrado) co_return std::nullopt;
    auto pdf = pdfTicketService_().generarYAbrirPdfComprobanteAbono(ticket, *encontrado,
                                                                    deudaClienteSeleccionado_());
    co_await std::move(pdf);
    co_return encontrado;
}

// The conditions run from cheapest to dearest: the note's stamped invoice, the movement type, and
// only then a ticket read if no movement was given. Failing any of them ends silently, because the
// complement is optional.
QCoro::Task<> CobranzaController::ofrecerTimbrarComplementoSiAplica_(qint64 idVenta, QString tipo,
                                                                    VentaDocumentoResumen nota,
                                                                    std::optional<VentaAbono> abono) {
    if (!nota.tieneFacturaTimbrada()) co_return;
    if (tipo != QStringLiteral("ABONO") && tipo != QStringLiteral("LIQUIDACION")) co_return;
    if (!abono) {
        auto lectura = apiVentas_.obtenerTicket(idVenta);
        const VentaTicket ticket = co_await std::move(lectura);
        abono = buscarAbonoParaComprobante(ticket.abonos, tipo);
    }
    // This tests the concrete movement, since a note with a stamped invoice may hold movements
    // that cannot be given a complement.
    if (!abono || !abono->puedeTimbrarComplementoPago()) co_return;
    auto pregunta = confirmarComplemento();
    const bool timbrar = co_await std::move(pregunta);
    if (!timbrar) co_return;
    auto t = timbrarComplementoPagoAbono(*abono);
    co_await std::move(t);
}

// A cancelled or blank payment form counts as giving up. The busy flag is raised only after the
// choice, so the controller is not marked busy while the dialog waits.
QCoro::Task<> CobranzaController::timbrarComplementoPagoAbono(VentaAbono abono) {
    auto eleccion = elegirFormaPagoSat();
    const std::optional<QString> forma = co_await std::move(eleccion);
    if (!forma || forma->trimmed().isEmpty()) co_return;
    cargando = true;
    const auto hecho = co_await intentar(timbrarYRefrescar_(abono, *forma));
    // De la petición, lo que contestó el servidor ("Error de red" si no dijo nada); de otra
    // falla, su propio texto.
    if (!hecho) avisarFallo(hecho, {.siNo = QStringLiteral("Error de red"), .textoPropio = true});
    cargando = false;
}

QCoro::Task<> CobranzaController::timbrarYRefrescar_(VentaAbono abono, QString forma) {
    // For movement 15 with the clock at 5000 ms the key is "cobranza-cfdi-p-15-5000".
    const QString clave = QStringLiteral("cobranza-cfdi-p-") + QString::number(abono.idVentaAbono) +
                          QLatin1Char('-') + QString::number(Reloj::actual().ahoraMs());
    auto envio = apiVentas_.facturarPagoAbono(forma, abono.idVentaAbono, clave);
    const Json r = co_await std::move(envio);
    // The identifier may come under either of two names. The second is tried when the first is
    // missing or only blanks, and if both fail the banner confirms the stamping without a number.
    QString uuid = json::leerTexto(r, "uuid").trimmed();
    if (uuid.isEmpty()) uuid = json::leerTexto(r, "uuidCfdiPago").trimmed();
    AppSnackbar::banner(QStringLiteral("CFDI P"), uuid.isEmpty() ? QStringLiteral("Complemento timbrado")
                                                                 : QStringLiteral("UUID: ") + uuid);
    // Refreshes by the movement's sale, after the banner, so the confirmation does not wait for
    // the reload.
    auto recarga = refrescarTrasMovimiento_(abono.idVenta);
    co_await std::move(recarga);
}

} // namespace nuvra
