// El cobro de una venta a crédito justo después de timbrarla y su complemento de pago.
#include "core/formato/formato_moneda.h"
#include "core/offline/zona_sin_cola_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/reloj.h"
#include "modulos/ventas/historial_ventas/dialogos/timbrado_dialogos.h"
#include "modulos/ventas/services/cfdi_previa_desde_stamp.h"
#include "modulos/ventas/services/complemento_pago_dialogos.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"
#include "modulos/ventas/services/venta_timbrado_service.h"
#include "services/api_ventas_service.h"

#include <cmath>

namespace nuvra {

// Offers to collect the balance of a credit sale that has just been invoiced: reads the ticket,
// asks for the payment method, records a settlement or a partial payment and, for PPD, moves on to
// the payment complement. Parameters are taken by value because the coroutine suspends and
// references to the caller's data could be gone when it resumes.
QCoro::Task<> VentaTimbradoService::ofrecerLiquidarTrasFactura_(QString formaPago, VentaDocumentoResumen fila,
                                                                QString folioCfdiCompleto,
                                                                SeleccionTimbradoCfdi seleccion) {
    if (!ventaAdmiteAgregarIva(formaPago, fila.saldoPendiente)) co_return;
    // Lo que sigue es de la pantalla que timbra, que puede cerrarse antes que este servicio.
    const auto vivo = [this] { return sigueVivo_(); };
    // The ticket is read again so that the amounts come from the server and not from the row,
    // which may predate other payments.
    auto tareaLeido = buscar<ApiVentasService>().obtenerTicket(fila.idVenta);
    const auto leido = co_await intentar(tareaLeido);
    // The check is repeated after each wait, before showing anything or calling ocupado_, because
    // the screen may have closed in the meantime.
    if (!vivo()) co_return;
    if (!leido) {
        // De una petición, su texto técnico; de otra falla, su propio texto.
        avisarFallo(
            leido,
            {.titulo = QStringLiteral("Liquidar"), .texto = TextoDeFallo::tecnico, .textoPropio = true});
        co_return;
    }
    const VentaTicket& ticket = *leido;
    const double saldo = redondearMontoCfdi(ticket.saldoPendiente);
    // A remainder this small counts as paid, and nothing is offered.
    if (saldo <= 0.009) co_return;
    const bool soloSaldo = seleccion.modoIva.endsWith(QStringLiteral("_SALDO"));
    // With a total of 1000 and a balance of 400, a "_SALDO" mode gives an invoice of 400 with 0
    // already paid; other modes give an invoice of 1000 with 600 already paid. Both collect 400.
    const double montoFactura = soloSaldo ? saldo : ticket.total;
    // Never collects more than the balance. A total of 300 against a balance of 400 collects 300,
    // and an invoice amount of 0 or less falls back to the balance.
    const double aLiquidar = redondearMontoCfdi(montoFactura <= 0 ? saldo : std::min(saldo, montoFactura));
    const QString folio = folioCfdiCompleto.isEmpty() ? fila.folio : folioCfdiCompleto;
    const double yaAbonado = soloSaldo ? 0 : ticket.total - saldo;

    auto dialogo = LiquidarTrasFacturaDialogo::mostrar(DatosLiquidarTrasFactura{
        seleccion.formaPagoSat, seleccion.metodoPagoSat, folio, yaAbonado, montoFactura, aLiquidar});
    const std::optional<QString> metodo = co_await std::move(dialogo);
    // Closing the dialog without a method ends here, before anything is charged.
    if (!vivo() || !metodo) co_return;

    // Decides between settlement and partial payment with a one-cent margin, since these are
    // floating point amounts: 400 against 400 settles, 300 against 400 is a payment on account.
    const bool liquidacion = std::abs(saldo - aLiquidar) <= 0.01;
    const QString nota = QStringLiteral(u"Liquidación tras CFDI ") + folio;
    // Joins the sale and the current milliseconds. It is created once per accepted dialog, so a
    // later attempt carries a different key.
    const QString clave = QStringLiteral("venta-liq-fact-") + QString::number(fila.idVenta) +
                          QLatin1Char('-') + QString::number(Reloj::actual().ahoraMs());
    // El cobro tras la factura no se guarda para después: sin red se avisa, y el cobro puede
    // hacerse luego desde la cobranza.
    const ZonaSinColaHttp sinCola = ZonaSinColaHttp::activa();
    ocupado_(true);
    // A settlement sends the whole balance and not aLiquidar, so a difference within the margin
    // does not remain owed.
    auto cobro = liquidacion ? liquidarTrasFactura_(fila, clave, *metodo, saldo, nota, sinCola)
                             : abonarTrasFactura_(fila, clave, *metodo, aLiquidar, nota, sinCola);
    const auto cobrado = co_await intentar(cobro);
    if (!vivo()) co_return;
    if (!cobrado) {
        avisarFallo(
            cobrado,
            {.titulo = QStringLiteral("Liquidar"), .texto = TextoDeFallo::tecnico, .textoPropio = true});
        // A failed charge frees the screen and ends here, without offering a complement for a
        // payment that was not recorded.
        ocupado_(false);
        co_return;
    }
    AppSnackbar::banner(QStringLiteral("Cobro registrado"),
                        liquidacion ? QStringLiteral("Venta ") + fila.folio + QStringLiteral(" liquidada (") +
                                          formatoMoneda(aLiquidar) + QLatin1Char(')')
                                    : QStringLiteral("Abono de ") + formatoMoneda(aLiquidar) +
                                          QStringLiteral(" a la venta ") + fila.folio);
    // Released before the complement, whose dialogs wait for the user and which marks the screen
    // busy again for its own request.
    ocupado_(false);
    // PPD is the SAT method for deferred payment, where each payment received needs its own
    // complement. The movement type passed on has to match the kind of charge just made, since it
    // is used to find it.
    if (seleccion.metodoPagoSat.toUpper() == QStringLiteral("PPD")) {
        auto complemento = ofrecerComplementoTrasLiquidar_(
            fila.idVenta, liquidacion ? QStringLiteral("LIQUIDACION") : QStringLiteral("ABONO"));
        co_await std::move(complemento);
    }
}

// Settles without a discount, with the full balance as the amount. Errors are not handled here:
// they come out of the wait and reach intentar in ofrecerLiquidarTrasFactura_. abonarTrasFactura_
// works the same way.
QCoro::Task<> VentaTimbradoService::liquidarTrasFactura_(VentaDocumentoResumen fila, QString clave, QString metodo,
                                                         double saldo, QString nota, ZonaSinColaHttp zona) {
    DatosLiquidarVenta d;
    d.idempotencyKey = clave;
    d.metodoPago = metodo;
    d.montoDescuento = 0;
    d.montoEfectivo = saldo;
    d.nota = nota;
    d.folio = fila.folio;
    d.zona = zona;
    auto envio = buscar<ApiVentasService>().liquidarVenta(fila.idVenta, std::move(d));
    co_await std::move(envio);
}

QCoro::Task<> VentaTimbradoService::abonarTrasFactura_(VentaDocumentoResumen fila, QString clave, QString metodo,
                                                       double monto, QString nota, ZonaSinColaHttp zona) {
    DatosAbonoVenta d;
    d.idempotencyKey = clave;
    d.metodoPago = metodo;
    // Only the part being collected is sent; the rest of the balance stays open.
    d.montoAbono = monto;
    d.nota = nota;
    d.folio = fila.folio;
    d.zona = zona;
    auto envio = buscar<ApiVentasService>().registrarAbonoVenta(fila.idVenta, std::move(d));
    co_await std::move(envio);
}

// tipoMovimiento must arrive in upper case, because only the type of the stored payment is
// converted before comparing.
QCoro::Task<> VentaTimbradoService::ofrecerComplementoTrasLiquidar_(qint64 idVenta, QString tipoMovimiento) {
    // Lo que sigue es de la pantalla que timbra, que puede cerrarse antes que este servicio.
    const auto vivo = [this] { return sigueVivo_(); };
    const QString titulo = QStringLiteral("Complemento de pago");
    // Another read is needed: the ticket obtained before the charge does not include the payment
    // just recorded.
    auto tareaTicket = buscar<ApiVentasService>().obtenerTicket(idVenta);
    const auto ticket = co_await intentar(tareaTicket);
    if (!vivo()) co_return;
    if (!ticket) {
        // The charge is already recorded at this point; this failure affects only the complement.
        avisarFallo(ticket, {.titulo = titulo, .texto = TextoDeFallo::tecnico, .textoPropio = true});
        co_return;
    }
    std::optional<VentaAbono> candidato;
    for (const VentaAbono& a : ticket->abonos) {
        if (!a.estaActivo() || a.tipoMovimiento.toUpper() != tipoMovimiento) continue;
        // Among active payments of the requested type, keeps the highest id: with 7 and 9, it
        // takes 9.
        if (!candidato || a.idVentaAbono > candidato->idVentaAbono) candidato = a;
    }
    // Ends silently when there is no such payment or it does not admit a complement.
    if (!candidato || !candidato->puedeTimbrarComplementoPago()) co_return;
    auto pregunta = confirmarTimbrarComplementoPago();
    const bool timbrar = co_await std::move(pregunta);
    if (!vivo() || !timbrar) co_return;
    auto eleccion = elegirFormaPagoSatComplemento();
    const std::optional<QString> forma = co_await std::move(eleccion);
    // Declining the question, cancelling the choice or returning an empty form all leave the
    // payment recorded without a complement.
    if (!vivo() || !forma || forma->isEmpty()) co_return;

    const QString clave = QStringLiteral("venta-cfdi-p-") + QString::number(candidato->idVentaAbono) +
                          QLatin1Char('-') + QString::number(Reloj::actual().ahoraMs());
    ocupado_(true);
    auto tareaTimbrado = buscar<ApiVentasService>().facturarPagoAbono(*forma, candidato->idVentaAbono, clave);
    const auto timbrado = co_await intentar(tareaTimbrado);
    if (!vivo()) co_return;
    if (timbrado) {
        QString uuid = json::leerTexto(*timbrado, "uuid");
        // The identifier is looked up under two names; if both are empty, the stamping still
        // counts as done and the banner shows a general text.
        if (uuid.isEmpty()) uuid = json::leerTexto(*timbrado, "uuidCfdiPago");
        AppSnackbar::banner(QStringLiteral("CFDI P"), uuid.isEmpty() ? QStringLiteral("Complemento timbrado")
                                                                     : QStringLiteral("UUID: ") + uuid);
    } else {
        avisarFallo(timbrado, {.titulo = titulo, .texto = TextoDeFallo::tecnico, .textoPropio = true});
    }
    // Success and failure both pass through here, so the screen is released in either case.
    ocupado_(false);
}

} // namespace nuvra
