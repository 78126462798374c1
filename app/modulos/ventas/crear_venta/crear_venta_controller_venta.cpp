// El cobro del editor: autorización del descuento, confirmación del tipo de pago, crédito,
// listas del SAT, forma de pago (con la terminal), la venta nueva o la cotización
// convertida, y lo que sigue a la venta guardada.
#include "core/diagnostics/app_console_service.h"
#include "core/formato/formato_moneda.h"
#include "core/impresion/impresion_ticket_service.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/mercadopago_config/cobro_terminal_dialogo.h"
#include "modulos/mercadopago_config/cobro_terminal_flujo.h"
#include "modulos/ventas/crear_venta/cerrar_documento_hoja.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/crear_venta/forma_pago_venta_dialogo.h"
#include "modulos/ventas/crear_venta/pregunta_cobro_venta_dialogo.h"
#include "modulos/ventas/services/venta_borrador_service.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/services/venta_timbrado_service.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_ventas_service.h"

#include <QPointer>
#include <cmath>
#include <exception>

namespace nuvra {

namespace {

// The prefix is the only mark used here to know that a sale was saved without connection. It is
// case-sensitive: "OFF-12" is offline, "off-12" is not.
bool folioVentaOffline(const QString& folio) {
    return folio.startsWith(QStringLiteral("OFF-"));
}

// El cajón vive lo que dura su apertura, aunque nadie la espere.
QCoro::Task<> abrirCajonVentaCobrada() {
    const ImpresionTicketService impresion;
    auto cajon = impresion.abrirCajonTrasCobro();
    co_await std::move(cajon);
}

// Leaves a warning in the app console and shows nothing to the user, because the sale itself went
// through. ErrorHttp is tried first so that its text comes from mensajeDesdeDio; other exceptions
// give their `what()`. With no console registered, the note is dropped.
void anotarFalloTrasVenta(const QString& paso, const std::exception_ptr& fallo) {
    QString detalle = QStringLiteral("falla desconocida");
    if (const auto* e = falloDe<ErrorHttp>(fallo))
        detalle = mensajeDesdeDio(*e);
    else if (const auto* e = falloDe<std::exception>(fallo))
        detalle = QString::fromUtf8(e->what());
    if (auto* consola = buscarSiExiste<AppConsoleService>())
        consola->registrarWarning(QStringLiteral("Venta guardada; ") + paso + QStringLiteral(": ") + detalle,
                                  QStringLiteral("CrearVenta"));
}

} // namespace

// Fills in the steps of the charge that need a dialog, the terminal, the cash drawer or the
// invoicing service. The flow calls them through `pasosCobro`, so a step can be replaced without
// touching the order of the charge.
PasosCobroVenta PasosCobroVenta::deFabrica() {
    PasosCobroVenta p;
    p.confirmarTipoPago = [](bool credito) {
        return PreguntaCobroVentaDialogo::mostrar(PreguntaCobroVentaDialogo::tipoPago(credito));
    };
    p.usarCobroAprobado = [](QString mensaje) {
        return PreguntaCobroVentaDialogo::mostrar(PreguntaCobroVentaDialogo::cobroAprobado(mensaje));
    };
    p.pedirFormaPago = [](bool permitirTerminal) {
        return FormaPagoVentaDialogo::mostrar({.permitirTerminalMp = permitirTerminal});
    };
    p.cobrarEnTerminal = [](double monto) {
        return CobroTerminalDialogo::mostrar(QStringLiteral("VENTA"), QStringLiteral("Cobrar venta con terminal"),
                                             monto);
    };
    p.facturar = [](VentaTimbradoService& timbrado, qint64 idVenta) {
        return timbrado.facturarDocumentoPorId(idVenta);
    };
    // Launched and not awaited: a slow drawer does not hold up the sale.
    p.abrirCajon = [] { lanzar(abrirCajonVentaCobrada(), QStringLiteral("CrearVenta.cajon")); };
    return p;
}

// Empty or non-numeric text gives no id, while " 42 " gives 42. Zero and negative numbers are
// returned as they are, so each caller has to decide whether they will do.
std::optional<qint64> CrearVentaController::idClienteDocumento_() const {
    bool ok = false;
    const qint64 id = idCliente_->texto().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QCoro::Task<> CrearVentaController::generarVenta() {
    auto flujo = generarVentaInterno_(false);
    co_await std::move(flujo);
}

QCoro::Task<> CrearVentaController::cobrarYFacturar() {
    auto flujo = generarVentaInterno_(true);
    co_await std::move(flujo);
}

// The key can be pressed at any moment, so this path first checks that a sale can be generated;
// after that it is the same flow as generarVenta.
QCoro::Task<> CrearVentaController::cobrarConTecla() {
    if (!puedeGenerarVentaDesdeHoja() || cargando.value()) co_return;
    auto flujo = generarVentaInterno_(false);
    co_await std::move(flujo);
}

// True means the sale may go on: either there is no discount or the PIN step accepted it. An
// amount with an error is refused before any PIN is asked for.
QCoro::Task<bool> CrearVentaController::autorizarDescuentoSiAplica_() {
    if (!descuentoAceptable_()) co_return false;
    const double descuento = descuentoMonto();
    if (descuento <= 0) co_return true;
    // The PIN request has to name the document even before it exists: without a folio it says "Doc
    // nuevo", and without a client name it uses `publicoGeneral`.
    QString folio;
    if (documentoActual.value()) folio = documentoActual.value()->folio.trimmed();
    if (folio.isEmpty()) folio = QStringLiteral("nuevo");
    QString cliente = nombreCliente_->texto().trimmed();
    if (cliente.isEmpty()) cliente = publicoGeneral;
    const QStringList lineasPin{QStringLiteral("Aplicar descuento ") + formatoMoneda(descuento),
                                QStringLiteral("Doc ") + folio + QStringLiteral(u" · ") + cliente};
    auto pin = autorizarConPinSiNoEsAdmin(lineasPin, QStringLiteral(u"Descuento · PIN"));
    co_return co_await std::move(pin);
}

// Common path of the three entry points above. It goes through the discount, then the work sheet's
// decision, then the charge, and it tells apart failures that come before and after the sale is
// written.
QCoro::Task<> CrearVentaController::generarVentaInterno_(bool facturarDespues) {
    if (cargando.value() || cobrando.value()) co_return;
    // The guard must be a named local so that it lasts as long as the coroutine: it covers the PIN
    // wait and the dialogs, when a second press would otherwise start another charge.
    const BanderaOcupado enCobro(cobrando);
    auto autorizacion = autorizarDescuentoSiAplica_();
    const bool autorizado = co_await std::move(autorizacion);
    if (!autorizado) co_return;

    // An editor opened from a work sheet may not need a charge at all. Keeping the existing
    // document just finishes it on the sheet, provided it has a positive id, and saving as a
    // quotation goes through generarCotizacion; both end here.
    if (idServicioHojaTrabajo) {
        const auto doc = documentoActual.value();
        const auto accion =
            accionAlConfirmarDocumentoHoja(hojaCerrada, doc ? doc->tipoDocumento : QString(), tipoHojaTrabajo);
        if (accion == AccionConfirmarDocumentoHoja::conservarExistente) {
            if (doc && doc->idVenta > 0) {
                auto fin = finalizarDocumentoDesdeHojaCrm_(doc->idVenta);
                co_await std::move(fin);
            }
            co_return;
        }
        if (accion == AccionConfirmarDocumentoHoja::guardarCotizacion) {
            auto cotizacion = generarCotizacion();
            co_await std::move(cotizacion);
            co_return;
        }
    }
    // Checked after the work sheet branch, because keeping an existing document does not depend on
    // the lines in the editor.
    if (lineas().value().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral("Agrega al menos un articulo"));
        co_return;
    }
    // Looked at again because the PIN wait suspended this coroutine, and another operation may
    // have started in the meantime.
    if (cargando.value()) co_return;
    const BanderaOcupado ocupado(cargando);

    // Tras escribir la venta nada de lo que sigue la deshace: lo lleva seguirTrasVentaGuardada_.
    bool escrita = false;
    // `escrita` lives in this frame and is passed by reference, which holds because the task is
    // awaited right here. It still tells the truth when the call ends with an exception, where a
    // return value would be lost.
    auto cobro = cobrarYRegistrarVenta_(facturarDespues, escrita);
    const auto cobrado = co_await intentar(cobro);
    if (cobrado) co_return;
    // Showing "No se pudo generar venta" at this point would invite the user to charge again for a
    // sale that already exists.
    if (escrita) {
        // La venta ya existe: se anota y el formulario queda listo para la siguiente.
        anotarFalloTrasVenta(QStringLiteral("falló un paso posterior"), cobrado.fallo());
        terminarDocumentoYVolverAlHistorial_();
        co_return;
    }
    // Nothing was written, so the form is left as it is and the user can try again.
    avisarFallo(cobrado,
                {.siNo = QStringLiteral("No se pudo generar venta"), .texto = TextoDeFallo::tecnico});
}

// Gathers the confirmations, takes the payment and only then writes the sale. A plain return
// before the write looks like success to generarVentaInterno_, which shows nothing, so any notice
// about a refusal has to come from here or from the step that refused.
QCoro::Task<> CrearVentaController::cobrarYRegistrarVenta_(bool facturarDespues, bool& escrita) {
    const bool credito = requiereCredito();
    auto confirmacion = pasosCobro.confirmarTipoPago(credito);
    const bool confirmado = co_await std::move(confirmacion);
    if (!confirmado) co_return;
    if (credito) {
        const auto id = idClienteDocumento_();
        // Credit needs a real client: a missing id, zero or the general public are turned away
        // before any balance is looked at.
        if (!id || *id == 0 || esPublicoGeneral()) {
            AppSnackbar::banner(QStringLiteral("Ventas"),
                                QStringLiteral(u"Público en general no tiene crédito: elige un cliente con "
                                               u"crédito"));
            co_return;
        }
        // The balance is reloaded so that the check below works with current figures. A negative
        // id skips the reload but still goes through the check.
        if (*id > 0) {
            auto recarga = cargarCreditoCliente();
            co_await std::move(recarga);
        }
        if (creditoInsuficiente()) {
            AppSnackbar::banner(QStringLiteral("Credito"), QStringLiteral("La venta supera el credito disponible"));
            co_return;
        }
    }
    // Asked before the payment, so that a client who is not allowed is turned away before the
    // terminal takes any money.
    auto lista = clientePermiteAccion(credito ? AccionListaSat::ventaCredito : AccionListaSat::ventaContado);
    const bool permitido = co_await std::move(lista);
    if (!permitido) co_return;
    auto pedirPago = pedirFormaPagoCobro_();
    const std::optional<FormaPagoCobroVenta> pago = co_await std::move(pedirPago);
    // No value means the payment was abandoned. A credit sale does carry a value, an empty one, so
    // it passes.
    if (!pago) co_return;

    const auto doc = documentoActual.value();
    // Only a saved quotation that is not cancelled is converted. With idVenta 15, type quotation
    // and state "cancelada" in any case, the result is false and a new sale is written instead.
    const bool convertir = doc && doc->idVenta > 0 && tipoDocumentoVentaDeTexto(doc->tipoDocumento) == TipoDocumentoVenta::cotizacion &&
                           doc->estadoDocumento.toUpper() != u"CANCELADA";
    VentaDocumento venta;
    if (!convertir) {
        DatosVentaConfirmada d;
        d.descripcion = descripcion_->texto().trimmed().toUpper();
        d.folioPago = pago->folioPago;
        d.formaPagoSat = pago->formaPagoSat;
        d.terminacionTarjeta = pago->terminacionTarjeta;
        d.tipoCobro = pago->tipoCobro;
        d.formaPago = textoFormaPagoVenta(formaPago.value());
        d.idCliente = idClienteDocumento_();
        d.descuentoMonto = descuentoMonto();
        d.ivaPorcentaje = ivaPorcentaje();
        d.idCotizacionOrigen = idCotizacionOrigen_;
        d.items = lineas().value();
        d.nombreCliente = nombreClienteParaDocumento();
        d.notas = construirNotasDocumento();
        // The notice is built before the wait, while the editor still exists, because it copies
        // what it will need should the editor close during the write. The conversion branch does
        // the same.
        auto alta = crearVentaConfirmadaConClaves(std::move(d), avisoVentaSinPantalla_(credito, pago->idCobroTerminal));
        venta = co_await std::move(alta);
    } else {
        // Pending edits are saved to the quotation first, since the confirmation takes the
        // document itself and not the lines in the editor.
        auto cambios = guardarCambiosCotizacionAntesDeConfirmar_(*doc);
        co_await std::move(cambios);
        // Read again on purpose: the save above may have replaced the current document, and `doc`
        // still holds the earlier copy.
        const auto cotizacion = documentoActual.value();
        DatosConfirmarCotizacion d;
        d.idVenta = cotizacion ? cotizacion->idVenta : doc->idVenta;
        d.folioPago = pago->folioPago;
        d.formaPago = textoFormaPagoVenta(formaPago.value());
        d.formaPagoSat = pago->formaPagoSat;
        d.idCliente = idClienteDocumento_();
        d.nombreCliente = nombreClienteParaDocumento();
        d.terminacionTarjeta = pago->terminacionTarjeta;
        d.tipoCobro = pago->tipoCobro;
        d.documento = cotizacion;
        auto confirmar =
            confirmarCotizacionConClaves(std::move(d), avisoVentaSinPantalla_(credito, pago->idCobroTerminal));
        venta = co_await std::move(confirmar);
    }
    // Raised right after the write and before anything else that can throw. If it were set further
    // down, a failure while linking the terminal charge would be reported as a sale that was not
    // generated.
    escrita = true;
    ventaEscrita_ = true;
    documentoActual = venta;
    auto ligar = ligarCobroTerminalSiAplica_(*pago, venta);
    co_await std::move(ligar);
    tipoDocumento = TipoDocumentoVenta::venta;
    edicionCotizacion = false;
    // A converted quotation takes the payment form that came back with the sale, or cash if that
    // text is not recognised. It has to be set before the next step, which reads it to decide on
    // the drawer and the credit receipts.
    if (convertir) formaPago = formaPagoVentaDeTexto(venta.formaPago).value_or(FormaPagoVenta::contado);
    auto seguir = seguirTrasVentaGuardada_(venta, convertir, facturarDespues);
    co_await std::move(seguir);
}

// Everything here runs with the sale already stored, so a missing ticket or a failed receipt is
// noted and the rest goes on. The sale is taken by value, so changes to the current document
// during the waits do not reach it.
QCoro::Task<> CrearVentaController::seguirTrasVentaGuardada_(VentaDocumento venta, bool conversion,
                                                             bool facturarDespues) {
    const bool offline = folioVentaOffline(venta.folio);
    // El aviso y el cajón van antes de leer el ticket: si el editor se cierra mientras tanto,
    // la venta ya se avisó y el efectivo tiene dónde ir.
    if (conversion) {
        // Conversion is tested first, so a converted quotation gets this message even when its
        // folio is an offline one.
        AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral(u"Cotización convertida a venta"));
    } else if (offline) {
        AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral("Venta guardada offline: ") + venta.folio +
                                                          QStringLiteral(u". Se subirá al tener internet (el "
                                                                         u"stock se descontará al sincronizar)."));
    } else {
        AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral("Venta generada: ") + venta.folio);
    }
    const bool credito = formaPago.value() == FormaPagoVenta::credito;
    // A credit sale brings in no cash, so the drawer stays shut. The step may also be empty, and
    // calling an empty function would throw.
    if (!credito && pasosCobro.abrirCajon) pasosCobro.abrirCajon();
    // Sin el ticket la venta sigue guardada: se avisa de ella y se salta lo que lo necesita.
    auto lectura = operacionesService_.obtenerTicketHidratado(venta.idVenta);
    auto leido = co_await intentar(lectura);
    if (!leido) anotarFalloTrasVenta(QStringLiteral("no se pudo leer su ticket"), leido.fallo());
    const std::optional<VentaTicket> ticket = std::move(leido).comoOpcional();
    // If the read failed, the previous ticket is kept and not replaced by an empty one.
    if (ticket) ticketActual = ticket;
    // A new offline sale skips the mail, while a conversion always tries it; without a ticket the
    // call returns at once.
    if (conversion || !offline) {
        auto correo = intentarEnviarDocumentoEmailSiClienteLoPide_(ticket);
        co_await std::move(correo);
    }
    auto hoja = finalizarDocumentoDesdeHojaCrm_(venta.idVenta);
    const bool finalizada = co_await std::move(hoja);
    // When the work sheet takes the document over, the flow ends here: the credit receipts, the
    // invoicing and the return to the history below are not run.
    if (finalizada) co_return;
    if (credito && ticket) {
        auto comprobante = VentaDocumentoSalidaService::asegurar().ofrecerComprobanteCredito(*ticket);
        // Caught on its own so that a problem with the receipts does not prevent the invoicing
        // that may follow.
        const auto ofrecido = co_await intentar(comprobante);
        if (!ofrecido) anotarFalloTrasVenta(QStringLiteral("no se ofrecieron sus comprobantes"), ofrecido.fallo());
    }
    if (facturarDespues) {
        auto timbrado = facturarTrasCobro_(venta);
        co_await std::move(timbrado);
    }
    terminarDocumentoYVolverAlHistorial_();
}

// Prepares the two answers for a write that finishes once the editor is gone. The success one
// repeats, in reduced form, what the editor would have done: notice, drawer, draft and terminal
// charge.
TrabajoComprometido::SinPantalla<VentaDocumento>
CrearVentaController::avisoVentaSinPantalla_(bool credito, std::optional<qint64> idCobroTerminal) {
    // Lo que usa cuando el editor ya no está va copiado: nada del editor.
    const QString claveBorrador =
        opciones_.instanciaTag.isEmpty() ? borradorService().clave().value_or(QString()) : QString();
    // Credit gets an empty function, so the test inside the callback also covers the rule that
    // credit opens no drawer. The draft key above is likewise left empty when the editor has an
    // instance tag, and then no draft is removed.
    auto abrirCajon = credito ? std::function<void()>{} : pasosCobro.abrirCajon;
    // Each capture is by value and `this` is not among them; adding it would leave the callback
    // pointing at a destroyed editor.
    auto hecho = [claveBorrador, abrirCajon, intento = intento_,
                  idCobroTerminal](const VentaDocumento& venta) {
        const bool offline = folioVentaOffline(venta.folio);
        if (offline) {
            AppSnackbar::banner(QStringLiteral("Ventas"),
                                QStringLiteral("Venta guardada offline: ") + venta.folio +
                                    QStringLiteral(u". Se subirá al tener internet (el stock se descontará al "
                                                   u"sincronizar)."));
        } else {
            AppSnackbar::banner(QStringLiteral("Ventas"),
                                QStringLiteral("Venta ") + venta.folio + QStringLiteral(" registrada"));
        }
        if (abrirCajon) abrirCajon();
        // El carrito ya se vendió: no vuelve al abrir el editor.
        if (!claveBorrador.isEmpty())
            ignorarFallo(intentarAhora([&] { AlmacenPreferencias::actual().quitar(claveBorrador); }),
                         "la venta ya quedó; sin disco, el borrador queda para descartarse a mano");
        if (!idCobroTerminal) return;
        // The stored charge is cleared before linking, because its sale is now written and it must
        // not be offered for another one.
        intento->cobroTerminal.reset();
        intento->guardar();
        if (venta.idVenta > 0 && !offline) {
            // Launched because this callback is a plain function and cannot await. The condition
            // is the one in ligarCobroTerminalSiAplica_: a positive id and a folio that is not
            // offline.
            lanzar(aplicarCobroTerminalAVenta(venta.folio, *idCobroTerminal, venta.idVenta),
                   QStringLiteral("CrearVenta.ligarCobro"));
        } else {
            AppSnackbar::validacion(QStringLiteral(u"La venta quedó offline; liga el cobro de terminal desde "
                                                   u"Conciliación al sincronizar."),
                                    nullptr, QStringLiteral("Mercado Pago"));
        }
    };
    auto aviso = avisoComprometido<VentaDocumento>(std::move(hecho), QStringLiteral("Ventas"));
    // Only the success callback is passed when the notice is created; this assignment sets how a
    // failure is told.
    aviso.fallo = [](std::exception_ptr fallo) {
        // Se cerró también la sesión o el programa: lo que quedó en duda lo termina el siguiente arranque.
        if (esCancelacionPorCierre(fallo)) return;
        avisarFallo(fallo, {.siNo = QStringLiteral("No se pudo generar venta"),
                            .texto = TextoDeFallo::tecnico,
                            .sufijo = QStringLiteral(u"; el carrito quedó guardado.")});
    };
    return aviso;
}

// Common ending for a sale that is written, whether its later steps went well or not. The draft
// goes first, so the lines just sold do not come back, and `ventaEscrita_` is lowered before the
// form is cleared.
void CrearVentaController::terminarDocumentoYVolverAlHistorial_() {
    limpiarBorradorVenta_();
    ventaEscrita_ = false;
    limpiarFormularioCompleto_();
    VentasShellNavigation::irAHistorialTrasDocumento();
}

// Returns how the sale is paid, or no value when the user backs out, which cancels the sale. Order
// of attempts: credit, a terminal charge left over from an earlier try, and then the payment
// dialog.
QCoro::Task<std::optional<FormaPagoCobroVenta>> CrearVentaController::pedirFormaPagoCobro_() {
    if (requiereCredito()) co_return FormaPagoCobroVenta{};
    // Rounded to cents, so that the comparison and the terminal both work with a payable amount:
    // 1160.456 becomes 1160.46.
    const double monto = std::round(total() * 100.0) / 100.0;
    if (intento_->cobroTerminal) {
        // Copied because the question below suspends the coroutine, and the stored charge could
        // change before the answer arrives.
        const CobroTerminal cobro = *intento_->cobroTerminal;
        const QString folio = cobro.folio();
        // One cent of difference already counts as a mismatch. In binary that cent can come out a
        // hair under 0.01, so the limit is lowered by 1e-9: charged 250.00 against a total of
        // 250.01 does not match.
        if (std::fabs(cobro.monto - monto) >= 0.01 - 1e-9) {
            AppSnackbar::validacion(QStringLiteral("Hay un cobro de terminal aprobado (") + formatoMoneda(cobro.monto) +
                                        QStringLiteral(", folio ") + folio +
                                        QStringLiteral(u") que no coincide con este total. Revísalo en "
                                                       u"Conciliación."),
                                    nullptr, QStringLiteral("Mercado Pago"));
        } else {
            const QString mensaje = QStringLiteral(u"La terminal ya cobró ") + formatoMoneda(cobro.monto) +
                                    QStringLiteral(" (folio ") + folio +
                                    QStringLiteral(u") y la venta no se registró. ¿Registrar la venta con ese cobro?");
            auto pregunta = pasosCobro.usarCobroAprobado(mensaje);
            const bool usar = co_await std::move(pregunta);
            // The earlier charge becomes the payment of this sale, with no dialog and no new
            // charge.
            if (usar) co_return formaPagoDesdeCobroTerminal_(cobro);
        }
    }
    auto disponible = terminalMpDisponible();
    const bool conTerminal = co_await std::move(disponible);
    auto dialogo = pasosCobro.pedirFormaPago(conTerminal);
    const std::optional<FormaPagoCobroVenta> elegida = co_await std::move(dialogo);
    // Covers two endings: a closed dialog, which returns no value, and a payment that does not use
    // the terminal, which is returned just as it was chosen.
    if (!elegida || !elegida->usarTerminal) co_return elegida;
    auto terminal = pasosCobro.cobrarEnTerminal(monto);
    const std::optional<CobroTerminal> cobro = co_await std::move(terminal);
    // Without a charge there is no payment, so the sale stops before anything is written or
    // stored.
    if (!cobro) co_return std::nullopt;
    // Cobrado ya: se guarda junto al borrador hasta que su venta quede registrada, así
    // reabrir el editor ofrece terminar la venta con él y nunca un segundo cobro.
    intento_->cobroTerminal = cobro;
    intento_->guardar();
    co_return formaPagoDesdeCobroTerminal_(*cobro);
}

// Turns a terminal charge into the same structure the dialog gives. The terminal flag is off
// because the money has already been taken, and the charge id is what later makes
// ligarCobroTerminalSiAplica_ act. Missing card digits become an empty text.
FormaPagoCobroVenta CrearVentaController::formaPagoDesdeCobroTerminal_(const CobroTerminal& cobro) {
    FormaPagoCobroVenta f;
    f.formaPagoSat = cobro.formaPagoSat();
    f.terminacionTarjeta = cobro.last4.value_or(QString());
    f.tipoCobro = cobro.tipoCobro();
    f.usarTerminal = false;
    f.idCobroTerminal = cobro.idPagoTerminal;
    return f;
}

// Ties the terminal charge to the sale just written; payments without a charge id leave at once.
// Both arguments are taken by value so that they last through the wait.
QCoro::Task<> CrearVentaController::ligarCobroTerminalSiAplica_(FormaPagoCobroVenta pago, VentaDocumento documento) {
    if (!pago.idCobroTerminal) co_return;
    // Forgotten before the link is tried: even if linking fails, the sale exists, and this charge
    // must not be offered to pay for the next one.
    intento_->cobroTerminal.reset();
    intento_->guardar();
    // Linking is tried only with a positive id and a folio that is not offline; otherwise the user
    // is told to do it after synchronising.
    if (documento.idVenta > 0 && !folioVentaOffline(documento.folio)) {
        auto ligar = aplicarCobroTerminalAVenta(documento.folio, *pago.idCobroTerminal, documento.idVenta);
        co_await std::move(ligar);
        co_return;
    }
    AppSnackbar::validacion(
        QStringLiteral(u"La venta quedó offline; liga el cobro de terminal desde Conciliación al sincronizar."),
        nullptr, QStringLiteral("Mercado Pago"));
}

// Besides answering, it makes the refusal visible: it redraws the totals and emits a signal. An
// empty error text is what counts as acceptable.
bool CrearVentaController::descuentoAceptable_() {
    if (errorDescuento().isEmpty()) return true;
    anunciar_(GrupoRedibujo::totales);
    Q_EMIT descuentoRechazado();
    return false;
}

// Compares the editor with the saved quotation to find out whether it must be written again before
// it is confirmed. The description is compared without outer spaces or case, because it is saved
// trimmed and in capitals.
bool CrearVentaController::cotizacionTieneCambiosSinGuardar_(const VentaDocumento& d) {
    if (descripcion_->texto().trimmed().toUpper() != d.descripcion.trimmed().toUpper()) return true;
    // The 0.009 margin absorbs floating-point noise but still catches a single cent: 10.00 against
    // 10.01 is a change.
    if (std::fabs(descuentoMonto() - d.descuentoMonto) > 0.009) return true;
    if (std::fabs(ivaPorcentaje() - d.ivaPorcentaje) > 0.009) return true;
    const QList<VentaLinea> actuales = lineas().value();
    // Must stay ahead of the loop, which uses the same index on both lists.
    if (actuales.size() != d.items.size()) return true;
    // Lines are compared by position, so the same articles in another order count as a change too.
    // Quantities have a finer margin than prices: 1.5 against 1.501 is a change.
    for (qsizetype i = 0; i < actuales.size(); ++i) {
        const VentaLinea& a = actuales.at(i);
        const VentaLinea& b = d.items.at(i);
        if (a.idArticulo != b.idArticulo || a.idKit != b.idKit || a.nombreArticulo != b.nombreArticulo) return true;
        if (std::fabs(a.cantidad - b.cantidad) > 0.0001) return true;
        if (std::fabs(a.precioUnitario - b.precioUnitario) > 0.009) return true;
    }
    return false;
}

// Leaves without writing when nothing changed. If the save fails, the exception goes up while
// `escrita` is still false, so the user is told that the sale was not generated.
QCoro::Task<> CrearVentaController::guardarCambiosCotizacionAntesDeConfirmar_(VentaDocumento documento) {
    if (!cotizacionTieneCambiosSinGuardar_(documento)) co_return;
    DatosCrearOActualizarCotizacion d;
    // The edit flag and the id go together: they direct the write to the existing quotation.
    d.esEdicion = true;
    d.idCotizacion = documento.idVenta;
    d.descripcion = descripcion_->texto().trimmed().toUpper();
    d.formaPago = textoFormaPagoVenta(formaPago.value());
    d.idCliente = idClienteDocumento_();
    d.descuentoMonto = descuentoMonto();
    d.ivaPorcentaje = ivaPorcentaje();
    d.items = lineas().value();
    d.nombreCliente = nombreClienteParaDocumento();
    d.notas = construirNotasDocumento();
    auto cambio = crearCotizacionConClaves(std::move(d));
    VentaDocumento hecho = co_await std::move(cambio);
    // The caller reads the current document again after this step, so the result has to be left
    // there.
    documentoActual = hecho;
}

// Sends the receipt only if there is a ticket with an id, the client asked for it and has an
// address containing "@". Missing conditions end in silence; a failed attempt ends in a banner and
// does not stop the steps after the sale.
QCoro::Task<> CrearVentaController::intentarEnviarDocumentoEmailSiClienteLoPide_(std::optional<VentaTicket> ticket) {
    if (!ticket || ticket->idVenta == 0 || !clienteSeleccionado || !clienteSeleccionado->enviarVentaEmail) co_return;
    const QString email = clienteSeleccionado->emailCliente.trimmed();
    if (email.isEmpty() || !email.contains(u'@')) co_return;
    auto* api = buscarSiExiste<ApiVentasService>();
    if (!api) co_return;
    const QString titulo = QStringLiteral("Correo comprobante");
    auto envio = enviarComprobantePorCorreo_(*ticket, *api);
    const auto enviado = co_await intentar(envio);
    if (!enviado) {
        AppSnackbar::banner(titulo, QStringLiteral(u"No se pudo enviar el correo automáticamente"));
        co_return;
    }
    // The request got an answer, which may still say that the mail did not go out; in that case
    // the reason for leaving out the PDF is shown, or a general text when it is blank.
    const ResultadoEmailVenta& r = *enviado;
    if (r.enviado) {
        AppSnackbar::banner(titulo, r.mensaje);
    } else {
        const QString motivo = r.pdfOmitidoMotivo.value_or(QString());
        AppSnackbar::banner(titulo, !motivo.trimmed().isEmpty() ? motivo
                                                                : QStringLiteral("No se pudo encolar el correo"));
    }
}

// Builds the PDF and sends it as Base64 text. The service is taken by reference, so it has to
// outlive both waits. Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
QCoro::Task<ResultadoEmailVenta> CrearVentaController::enviarComprobantePorCorreo_(VentaTicket ticket,
                                                                                 ApiVentasService& api) {
    auto pdf = VentaDocumentoSalidaService::asegurar().generarPdfBytes(ticket);
    const QByteArray bytes = co_await std::move(pdf);
    auto envio = api.enviarEmailComprobanteVenta(ticket.idVenta, QString::fromLatin1(bytes.toBase64()));
    co_return co_await std::move(envio);
}

QCoro::Task<> CrearVentaController::facturarTrasCobro_(VentaDocumento documento) {
    // Invoicing is not attempted for an offline sale or for one without a positive id; the user is
    // sent to the history instead.
    if (documento.idVenta < 1 || folioVentaOffline(documento.folio)) {
        AppSnackbar::banner(QStringLiteral("Facturar"),
                            QStringLiteral(u"Venta guardada offline; factúrala desde Historial al sincronizar"));
        co_return;
    }
    VentaDocumentoSalidaService::asegurar();
    // Sin lista que poner al día: el timbrado no lleva pasos de este editor.
    const auto timbrado = std::make_unique<VentaTimbradoService>();
    // The invoicing service is passed by reference; it belongs to this frame, which stays alive
    // until the step has been awaited.
    auto paso = facturarCon_(*timbrado, documento.idVenta);
    const auto resultado = co_await intentar(paso);
    // An exception and an answer of false end alike, with a notice that the sale is charged but
    // not invoiced. The first operand guards the second: there is no value to read if the step
    // threw.
    const bool timbrada = resultado && *resultado;
    if (!timbrada) {
        AppSnackbar::banner(QStringLiteral("Facturar"), QStringLiteral("La venta ") + documento.folio +
                                                            QStringLiteral(u" quedó cobrada; factúrala desde Historial"));
    }
}

// Wraps the replaceable step in a coroutine, so that an exception thrown while calling it, and not
// just while awaiting it, also reaches the intentar in facturarTrasCobro_.
QCoro::Task<bool> CrearVentaController::facturarCon_(VentaTimbradoService& timbrado, qint64 idVenta) {
    auto paso = pasosCobro.facturar(timbrado, idVenta);
    co_return co_await std::move(paso);
}

} // namespace nuvra
