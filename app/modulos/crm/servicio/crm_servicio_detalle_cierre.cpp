/*
 * Closes and reopens a work sheet, turning its linked quotation into a sale on the way when the
 * user asks for that. Closing picks one of two questions according to the linked document; the
 * sale path then asks for cash or credit, checks the client's credit, confirms the sale and
 * reloads the sheet before the closing save runs. Reopening needs an administrator's yes or a
 * WhatsApp PIN before the sheet is sent back as ABIERTA. The free functions build the texts and
 * the modals, while the controller reaches the questions through its callback members. A cancelled
 * question ends the flow before the steps after it.
 */
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/sat/catalogo_cfdi_sat.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/texto_lineas.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "models/cliente.h"
#include "models/venta_documento.h"
#include "modulos/ventas/crear_venta/cerrar_documento_hoja.h"
#include "modulos/ventas/models/forma_pago_cobro_venta.h"
#include "modulos/ventas/models/tipo_documento_venta.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"

#include <QPointer>
#include <QPushButton>

namespace nuvra {

namespace {

QString entreComillasHoja(const QString& titulo) {
    return QStringLiteral("\"") + titulo + QStringLiteral("\"");
}

// Pressing the button closes the modal page with the given value, so the value must hold the type
// the modal was opened for. It is captured by copy because the click comes long after this call
// returns. The page is the context of the connection, so the connection ends with it. The button
// has no parent yet, and whoever receives it has to adopt it.
QPushButton* botonPreguntaHoja(const QString& texto, const char* nombre, const char* tipo, PaginaModal& pagina,
                               std::any valor) {
    auto* b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setProperty("tipo", QString::fromLatin1(tipo));
    QObject::connect(b, &QPushButton::clicked, &pagina, [p = &pagina, valor] { p->cerrarCon(valor); });
    return b;
}

// Quién puede comprar a crédito; el primer caso que aplica decide.
struct CreditoCierreHoja {
    // Either permite is true with a positive disponible and an empty motivo, or permite stays
    // false and motivo carries the text shown in place of the credit line.
    bool permite = false;
    double disponible = 0;
    QString motivo;
    // Filled whenever the client could be read, even if credit is then refused, because the check
    // after the user's choice looks at it again.
    std::optional<Cliente> cliente;
};

} // namespace

// The flag changes nothing but the wording: it adds that the quotation is kept. The caller decides
// it from the sheet type and the linked sale.
QString mensajeConfirmarCierreHoja(const QString& titulo, bool conservaCotizacion) {
    return QStringLiteral(u"¿Cerrar la hoja ") + entreComillasHoja(titulo) + QStringLiteral("?\n\n") +
           QStringLiteral(u"A continuación la hoja quedará CERRADA") +
           (conservaCotizacion ? QStringLiteral(u" y la cotización se conserva.") : QStringLiteral(".")) +
           QStringLiteral(u"\n\nPara reabrirla después:\n• Administrador: puede reabrir directo.\n"
                          u"• Otros usuarios: necesitan un PIN enviado por WhatsApp al admin.");
}

QString mensajeCerrarHojaConCotizacion(const QString& titulo) {
    return QStringLiteral(u"¿Cerrar la hoja ") + entreComillasHoja(titulo) + QStringLiteral("?\n\n") +
           QStringLiteral(u"Hay una cotización vinculada. Elige qué hacer con el documento:\n\n"
                          u"• Confirmar como venta: eliges contado o crédito (y forma de cobro si es contado); "
                          u"la cotización pasa a venta.\n"
                          u"• Dejar como cotización: se cierra la hoja sin convertir el documento.\n\n"
                          u"Para reabrirla después, un administrador puede hacerlo directo; otros usuarios "
                          u"necesitan PIN por WhatsApp.");
}

// The client line is left out when the name is blank. The credit line shows the available amount
// or, when credit is not allowed, the reason for that, so the user sees why the credit button is
// missing.
QString mensajeContadoOCredito(const DatosContadoOCredito& d) {
    QString m = QStringLiteral(u"¿Cómo se cobrará esta venta?\n\n");
    if (const QString n = d.nombreCliente.trimmed(); !n.isEmpty()) m += QStringLiteral("Cliente: ") + n + u'\n';
    m += QStringLiteral("Total: ") + formatoMoneda(d.total) + u'\n';
    m += d.permiteCredito ? QStringLiteral(u"Crédito disponible: ") + formatoMoneda(d.disponible) : d.motivo;
    m += QStringLiteral(u"\n\n• Contado: se pedirá efectivo, transferencia, tarjeta, etc.\n"
                        u"• Crédito: queda saldo pendiente por cobrar.");
    return m;
}

// The buttons close the modal with a value of the enum, including cancelar. The result can also be
// empty, and cerrarHojaConConfirmacion treats that the same as cancelar.
QCoro::Task<std::optional<DecisionCerrarHojaConCotizacion>> preguntarVentaOCotizacionAlCerrarHoja(
    QString titulo, QWidget* contexto) {
    const QString mensaje = mensajeCerrarHojaConCotizacion(titulo);
    ConstructorAccionesModal acciones = [](PaginaModal& p) -> QList<QWidget*> {
        using D = DecisionCerrarHojaConCotizacion;
        return {botonPreguntaHoja(QStringLiteral("Cancelar"), "cancelar", "texto", p, std::any(D::cancelar)),
                botonPreguntaHoja(QStringLiteral(u"Dejar como cotización"), "dejarCotizacion", "contorno", p,
                                  std::any(D::dejarComoCotizacion)),
                botonPreguntaHoja(QStringLiteral("Confirmar como venta"), "confirmarVenta", "lleno", p,
                                  std::any(D::confirmarComoVenta))};
    };
    // The text is captured by value because the modal may build its content after this statement
    // has finished.
    ConstructorContenidoModal contenido = [mensaje](PaginaModal&) { return textoConfirmacion(mensaje); };
    auto modal = AppModalPantallaCompleta::mostrarConAcciones<DecisionCerrarHojaConCotizacion>(
        acciones, contenido, QStringLiteral("Cerrar hoja"), contexto);
    co_return co_await std::move(modal);
}

// Returns the chosen payment form as the text made by textoFormaPagoVenta. confirmarCotizacion_
// parses that text back to branch on it and also sends it as it is in the request, so both buttons
// must keep using that function.
QCoro::Task<std::optional<QString>> elegirContadoOCreditoAlCerrarHoja(DatosContadoOCredito datos,
                                                                     QWidget* contexto) {
    const QString mensaje = mensajeContadoOCredito(datos);
    const bool credito = datos.permiteCredito;
    ConstructorAccionesModal acciones = [credito](PaginaModal& p) -> QList<QWidget*> {
        QList<QWidget*> botones{botonPreguntaHoja(QStringLiteral("Cancelar"), "cancelar", "texto", p, std::any())};
        // The credit button exists only when credit is allowed. This hides the option but is not
        // the final check, since confirmarCotizacion_ tests the credit again after the answer.
        if (credito)
            botones << botonPreguntaHoja(QStringLiteral(u"Crédito"), "credito", "contorno", p,
                                         std::any(textoFormaPagoVenta(FormaPagoVenta::credito)));
        botones << botonPreguntaHoja(QStringLiteral("Contado"), "contado", "lleno", p,
                                     std::any(textoFormaPagoVenta(FormaPagoVenta::contado)));
        return botones;
    };
    ConstructorContenidoModal contenido = [mensaje](PaginaModal&) { return textoConfirmacion(mensaje); };
    auto modal = AppModalPantallaCompleta::mostrarConAcciones<QString>(acciones, contenido,
                                                                       QStringLiteral(u"Contado o crédito"), contexto);
    co_return co_await std::move(modal);
}

// The parameters name the action and the sheet for the PIN message: sheet 42 titled Bomba gives
// "Hoja #42: Bomba". The result tells reabrirHoja whether it may go on.
QCoro::Task<bool> solicitarPinReabrirHojaTrabajo(QWidget* contexto, qint64 idServicio, QString titulo) {
    const QStringList parametros{QStringLiteral("Reabrir hoja de trabajo"),
                                 QStringLiteral("Hoja #") + QString::number(idServicio) + QStringLiteral(": ") +
                                     titulo};
    const QString explicacion =
        QStringLiteral(
            "Solo el administrador puede reabrir sin PIN. Como usuario normal necesitas un PIN que se "
            "envía por WhatsApp ") +
        ServicioAutorizacionPin::alAdministrador() + QStringLiteral(u"; él te lo compartirá.");
    auto pin = solicitarPinAutorizacionWhatsapp(contexto, parametros, explicacion,
                                                QStringLiteral(u"Reabrir hoja · PIN"));
    co_return co_await std::move(pin);
}

QCoro::Task<> CrmServicioDetalleController::cerrarHojaConConfirmacion() {
    // This is a copy, so the title, type and sale id used below stay the same across the waits,
    // even if a reload replaces the sheet meanwhile.
    const auto s = servicio.value();
    if (!s || !s->idServicio || s->estaCerrada()) co_return;

    QString tipoDocumento = s->tipoDocumentoVenta;
    // The sale is read only when the sheet does not say its document type and has a positive sale
    // id; otherwise the request is spared.
    if (tipoDocumento.trimmed().isEmpty() && s->idVenta && *s->idVenta > 0) {
        auto lectura = ventas_.obtenerVentaPorId(*s->idVenta);
        const auto documento = co_await intentar(lectura);
        if (documento) {
            tipoDocumento = documento->tipoDocumento;
        } else if (!documento.falloDe<ErrorHttp>()) {
            // A failure that is not an HTTP error is told and stops the closing, whereas an HTTP
            // error goes on with the blank type.
            avisarFallo(documento, comoAvisarFalloCrm(QStringLiteral("Hoja")));
            co_return;
        }
        // Sin poder leer la venta se cierra como si no dijera su tipo.
    }

    const auto accion = accionAlCerrarHojaConDocumento(s->idVenta, tipoDocumento, s->tipo);
    if (accion == AccionCerrarHojaConDocumento::preguntarVentaOCotizacion) {
        auto pregunta = preguntarVentaOCotizacion(s->titulo);
        const auto decision = co_await std::move(pregunta);
        // Leaving the document as a quotation passes both tests and goes straight to the save at
        // the end.
        if (!decision || *decision == DecisionCerrarHojaConCotizacion::cancelar) co_return;
        if (*decision == DecisionCerrarHojaConCotizacion::confirmarComoVenta) {
            // Dereferencing idVenta relies on accionAlCerrarHojaConDocumento choosing this case
            // only for a sheet that has a linked sale.
            auto venta = confirmarCotizacionAlCerrarHoja(*s->idVenta);
            const bool vendida = co_await std::move(venta);
            // The sale goes first and the closing second. If the sale was cancelled, refused or
            // failed, the sheet stays open and can be closed again later.
            if (!vendida) co_return;
        }
    } else {
        const bool conserva = hojaTrabajoEsCotizacion(s->tipo) && s->idVenta && *s->idVenta >= 1;
        auto pregunta = confirmar(mensajeConfirmarCierreHoja(s->titulo, conserva), QStringLiteral("Cerrar hoja"),
                                  QStringLiteral("Cerrar hoja"));
        const bool si = co_await std::move(pregunta);
        if (!si) co_return;
    }
    // Both branches meet here, so the closing save is written once and runs only after one of the
    // two questions was accepted.
    auto cierre = guardarInforme(false, false, true);
    co_await std::move(cierre);
}

// Turns the outcome of confirmarCotizacion_ into a plain yes or no. A false from there means the
// user backed out or credit was refused, and nothing more is said here. A failure inside it
// arrives as a failed result and is reported below.
QCoro::Task<bool> CrmServicioDetalleController::confirmarCotizacionAlCerrarHoja(qint64 idVenta) {
    auto tarea = confirmarCotizacion_(idVenta);
    const auto confirmada = co_await intentar(tarea);
    if (confirmada) co_return *confirmada;
    // Guardada para después (se dice con su mensaje), la venta aún no existe: la hoja no se
    // cierra sobre ella.
    avisarFallo(confirmada, {.titulo = QStringLiteral("Venta"),
                             .siNo = QStringLiteral("No se pudo confirmar la venta"),
                             .texto = TextoDeFallo::tecnico});
    co_return false;
}

// Reads the ticket, works out whether credit is possible, asks how the sale is paid, checks the
// answer and then sends the confirmation. Nothing is changed on the server until that last call,
// so each early return leaves the quotation as it was.
QCoro::Task<bool> CrmServicioDetalleController::confirmarCotizacion_(qint64 idVenta) {
    const CrmServicio hoja = servicio.value().value_or(CrmServicio{});
    auto lectura = ventas_.obtenerTicket(idVenta);
    const VentaTicket ticket = co_await std::move(lectura);

    // Id and name come from the same source so that they describe one client. With 0 on the sheet
    // and 15 on the ticket, client 15 is used with the ticket's name; with neither, the id is 0
    // and the sale counts as general public.
    const qint64 idCliente = hoja.idCliente > 0 ? hoja.idCliente : ticket.idCliente.value_or(0);
    const QString nombre = hoja.idCliente > 0 ? hoja.nombreClienteMostrar() : ticket.nombreCliente;

    CreditoCierreHoja credito;
    auto* clientes = buscarSiExiste<ApiClienteService>();
    if (idCliente < 1) {
        credito.motivo = QStringLiteral(u"Sin cliente de catálogo (público general): solo contado.");
    } else if (!clientes) {
        credito.motivo = QStringLiteral(u"No se pudo cargar el catálogo de clientes (solo contado).");
    } else {
        auto lecturaCliente = clientes->obtenerClientePorId(idCliente);
        auto leidoCliente = co_await intentar(lecturaCliente);
        // The outcome is noted before the value is moved out on the next line, because the result
        // should not be questioned after that.
        const bool leido = leidoCliente.ok();
        if (leido) credito.cliente = std::move(leidoCliente).valor();
        if (!leido) {
            // Failing to read the client does not stop the sale; it just limits it to cash.
            credito.motivo = QStringLiteral(u"No se pudo cargar el crédito del cliente (solo contado).");
        } else {
            const Cliente& c = *credito.cliente;
            // Debt above the limit is cut to zero: credit 5000 with debt 1200 leaves 3800, while
            // debt 6000 leaves 0 and not -1000. That is what lets the comparison with 0 further
            // down catch an exceeded limit as well as an exact one.
            const double disponible = std::max(0.0, c.creditoCliente - c.deudaCliente);
            if (CatalogoCfdiSat::esIdentidadPublicoGeneral(c.idCliente, c.nombreCliente, c.aliasCliente,
                                                           c.nombreFacturacion, c.rfcCliente)) {
                credito.motivo = QStringLiteral(u"Cliente tratado como público general (solo contado).");
            } else if (c.estaBloqueadoListaSat()) {
                // The order of these cases decides the message. A client on the SAT list who also
                // has no credit is told about the list.
                credito.motivo = QStringLiteral(u"Cliente en lista SAT: no se puede vender a crédito.");
            } else if (!(c.creditoCliente > 0)) {
                credito.motivo = QStringLiteral(u"Este cliente no tiene crédito autorizado (solo contado).");
            } else if (disponible == 0) {
                credito.motivo = QStringLiteral(u"Crédito autorizado agotado (deuda >= límite).");
            } else {
                credito.permite = true;
                credito.disponible = disponible;
            }
        }
    }

    // The values go by position. The two amounts at the end are both doubles, available credit
    // first and total second, so swapping them would still compile.
    DatosContadoOCredito datos{credito.motivo, nombre, credito.permite, credito.disponible, ticket.total};
    auto eleccion = elegirContadoOCredito(datos);
    const auto forma = co_await std::move(eleccion);
    if (!forma) co_return false;

    FormaPagoCobroVenta pago;
    const bool aCredito = formaPagoVentaDeTexto(*forma) == FormaPagoVenta::credito;
    if (aCredito) {
        // The credit rules are tested again because the answer comes from a replaceable callback
        // that could return credit without having offered it. The narrower reasons go first so
        // that the banner names the real one.
        if (idCliente < 1 || CatalogoCfdiSat::esIdentidadPublicoGeneral(idCliente, nombre)) {
            AppSnackbar::banner(QStringLiteral("Venta"),
                                QStringLiteral(u"Público en general no tiene crédito: elige contado"));
            co_return false;
        }
        if (credito.cliente && credito.cliente->estaBloqueadoListaSat()) {
            AppSnackbar::banner(QStringLiteral("Venta"),
                                QStringLiteral(u"Cliente en lista SAT: no se puede vender a crédito"));
            co_return false;
        }
        if (!credito.permite) {
            AppSnackbar::banner(QStringLiteral(u"Crédito"), QStringLiteral(u"El cliente no tiene crédito disponible"));
            co_return false;
        }
        // The total is compared with the available credit here and not before the question, so
        // credit can be offered and then refused. With 3800 available, a total of 3800 passes and
        // 3800.01 does not.
        if (credito.disponible < ticket.total) {
            AppSnackbar::banner(QStringLiteral(u"Crédito"),
                                QStringLiteral("El total (") + formatoMoneda(ticket.total) +
                                    QStringLiteral(") supera el crédito disponible (") +
                                    formatoMoneda(credito.disponible) + QStringLiteral(")"));
            co_return false;
        }
    } else {
        auto dialogo =
            pedirFormaPago(QStringLiteral(u"Venta de CONTADO. Elige cómo pagó el cliente; luego se cierra la hoja."));
        const auto elegida = co_await std::move(dialogo);
        // Without a payment method a cash sale cannot go on. On the credit path this dialog is
        // skipped and pago keeps its default values.
        if (!elegida) co_return false;
        pago = *elegida;
    }

    auto* operaciones = buscarSiExiste<VentaDocumentoOperacionesService>();
    if (!operaciones) {
        // The service is created on first need and handed to the registry, which becomes its
        // owner; the pointer kept here does not own it.
        operaciones = &Registro::instancia().poner(std::make_unique<VentaDocumentoOperacionesService>(ventas_));
    }
    DatosConfirmarCotizacion d;
    d.idVenta = idVenta;
    d.folioPago = pago.folioPago;
    d.formaPago = *forma;
    d.formaPagoSat = pago.formaPagoSat;
    // The lookup name joins the sale id and the payment form, so cash and credit for sale 57 are
    // asked for under different names. The lambda supplies the text for a new key from the id and
    // the current milliseconds.
    d.idempotencyKey =
        clavesVenta_.clave(QStringLiteral("hoja-cerrar-venta|%1|").arg(idVenta) + *forma, [&] {
            return QStringLiteral("hoja-cerrar-venta-") + QString::number(idVenta) + u'-' +
                   QString::number(Reloj::actual().ahoraMs());
        });
    d.terminacionTarjeta = pago.terminacionTarjeta;
    d.tipoCobro = pago.tipoCobro;
    // Without a catalogue client neither field is set, even if the ticket carries a name.
    if (idCliente >= 1) {
        d.idCliente = idCliente;
        d.nombreCliente = nombre;
    }
    // The key is copied first because d is moved away inside the very call that also needs the
    // key.
    const QString clave = d.idempotencyKey;
    auto confirmacion =
        clavesVenta_.esperar(clave, lanzandoSuFalla(operaciones->confirmarCotizacion(std::move(d))));
    // A failure leaves through this wait and is reported by confirmarCotizacionAlCerrarHoja, so
    // the success banner and the reload run only after a confirmed sale.
    co_await confirmacion;
    AppSnackbar::banner(QStringLiteral("Venta"), aCredito
                                                     ? QStringLiteral(u"Cotización convertida a venta a crédito")
                                                     : QStringLiteral(u"Cotización convertida a venta de contado"));
    auto recarga = cargar();
    co_await std::move(recarga);
    co_return true;
}

// Asks for permission, sends the sheet with state ABIERTA and no closing date, and then claims the
// edit lock. The user role only decides how permission is asked for.
QCoro::Task<> CrmServicioDetalleController::reabrirHoja() {
    const auto s = servicio.value();
    if (!s || !s->idServicio) co_return;
    if (!s->estaCerrada()) {
        AppSnackbar::banner(QStringLiteral("Hoja"), QStringLiteral(u"La hoja no está cerrada"));
        co_return;
    }
    auto prueba = esAdministradorActual();
    const bool admin = co_await std::move(prueba);
    bool autorizado = false;
    if (admin) {
        auto pregunta = confirmar(QStringLiteral(u"¿Reabrir la hoja ") + entreComillasHoja(s->titulo) +
                                      QStringLiteral(" como administrador?"),
                                  QStringLiteral("Reabrir"), QStringLiteral("Reabrir hoja"));
        autorizado = co_await std::move(pregunta);
    } else {
        QWidget* contexto = contextoDialogos ? contextoDialogos() : nullptr;
        // The PIN dialog needs a widget to open on, so without one the method ends and the sheet
        // stays closed.
        if (!contexto) co_return;
        auto pin = pedirPinReabrir(contexto, *s->idServicio, s->titulo);
        autorizado = co_await std::move(pin);
    }
    // The flag is tested after the waits, since another save may have started while the question
    // or the PIN was open.
    if (!autorizado || guardandoHoja) co_return;

    guardandoHoja = true;
    cargando = true;
    const qint64 id = *s->idServicio;
    // The final true is what removes the closing date. Passing nullopt alone would keep the date
    // the sheet already has.
    auto envio = crm_.actualizarServicio(id, servicioBaseActualizado(QStringLiteral("ABIERTA"), std::nullopt, true),
                                         false);
    const auto respuesta = co_await intentar(envio);
    if (respuesta) {
        // The sheet is read again after the wait and only the fields touched by reopening are
        // replaced, so the rest of what is loaded is kept.
        CrmServicio abierta = servicio.value().value_or(*s);
        abierta.informe = respuesta->informe;
        abierta.observacionesTrabajo = respuesta->observacionesTrabajo;
        abierta.estado = respuesta->estado.trimmed().isEmpty() ? QStringLiteral("ABIERTA") : respuesta->estado;
        abierta.fechaCierre = std::nullopt;
        ponerServicio_(std::move(abierta));
        AppSnackbar::banner(QStringLiteral("Hoja"),
                            QStringLiteral("Hoja reabierta. Puedes abrir, cambiar o crear el documento en Materiales."));
        // The lock has to be claimed after the reopened sheet is in place, because
        // intentarTomarBloqueo gives up on a sheet that still counts as closed.
        auto reclamo = intentarTomarBloqueo(false);
        co_await std::move(reclamo);
    } else if (const auto* g = respuesta.guardado()) {
        // The change was kept for later and has no answer yet, so the sheet on screen stays closed
        // and no lock is claimed.
        AppSnackbar::banner(QStringLiteral("Hoja"), g->mensaje());
    } else {
        avisarFallo(respuesta, comoAvisarFalloCrm(QStringLiteral("Hoja")));
    }
    guardandoHoja = false;
    cargando = false;
}

} // namespace nuvra
