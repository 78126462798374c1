// El cliente del documento en el editor de ventas: elegirlo, su crédito, las listas del
// SAT, el público en general, la forma de pago y su teléfono.
#include "core/sat/catalogo_cfdi_sat.h"
#include "core/ui/app_snackbar.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/crear_venta/aviso_lista_sat_dialogo.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/crear_venta/venta_alta_cliente_dialogo.h"
#include "modulos/ventas/crear_venta/venta_selector_cliente_sheet.h"
#include "modulos/ventas/services/venta_borrador_service.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "services/api_cliente_service.h"

#include <QPointer>
#include <algorithm>

namespace nuvra {

namespace {

// Keeps the document's customer, credit, phone and payment form in step with each other. The text
// of idCliente_ is the reference: choosing a customer writes the id there first, the credit load
// reads it back, and after each wait the answer is dropped if the field has changed. Suggestions,
// the selector sheet and the new customer dialog all go through aplicarClienteSeleccionado, which
// fills names and phone, gets the credit and ends with the SAT list notice. When credit is lost or
// blocked, pasarAContado_ moves the sale to cash and saves the draft.
std::optional<qint64> idClienteDelCampo(const QString& texto) {
    bool ok = false;
    const qint64 id = texto.trimmed().toLongLong(&ok);
    // An empty field or a text such as "12a" gives no id, while " -5 " gives -5. Zero and negative
    // numbers come through as ids, so each caller has to check the sign it needs.
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

const QProperty<QList<Cliente>>& CrearVentaController::sugerenciasClientes() {
    return clienteService().sugerenciasClientes;
}

const QProperty<bool>& CrearVentaController::cargandoClientesBusqueda() {
    return clienteService().cargandoClientesBusqueda;
}

// --- Pasos privados ---

void CrearVentaController::pasarAContado_() {
    // Forms other than credit stay as chosen, and the draft is not saved again when there is
    // nothing to change.
    if (formaPago.value() != FormaPagoVenta::credito) return;
    formaPago = FormaPagoVenta::contado;
    guardarBorradorVenta_();
}

// Neither figure goes below zero. A credit of 1000 with a debt of 300 leaves 700 available; with a
// debt of 1200 it leaves 0, but the limit is still 1000, so the sale stays on credit and
// creditoInsuficiente is what stops it. Only a limit of 0 moves the sale to cash.
void CrearVentaController::aplicarLimiteCreditoCliente_(double credito, double deuda) {
    const double limite = std::max(0.0, credito);
    limiteCredito = limite;
    creditoDisponible = std::max(0.0, limite - deuda);
    if (limite == 0) pasarAContado_();
}

void CrearVentaController::limpiarCreditoCliente_() {
    limiteCredito = 0;
    creditoDisponible = 0;
    pasarAContado_();
}

void CrearVentaController::aplicarTelefonoDesdeAlmacenado_(const QString& telefono) {
    const QString t = telefono.trimmed();
    if (t.isEmpty()) {
        // Without a phone the country goes back to Mexico too; otherwise the new customer would
        // inherit the country of the previous one.
        telefonoCliente_->ponerTexto({});
        paisTelefonoCliente = PaisTelefonoCliente::mexico;
        return;
    }
    // Country and local digits come from the same trimmed text, so the two controls describe the
    // same stored number.
    paisTelefonoCliente = TelefonoInternacional::detectarPaisAlmacenado(t);
    telefonoCliente_->ponerTexto(TelefonoInternacional::digitosLocalesDesdeAlmacenado(t));
}

void CrearVentaController::aplicarAliasYFiscalDesdeCliente_(const QString& alias, const QString& nombreFiscal) {
    // The fiscal name is stored first because the visible name, two lines below, falls back to it
    // when the alias is blank. With alias "  " and fiscal name "ACME SA" the field shows "ACME SA"
    // and aliasCliente stays empty.
    nombreFiscalCliente_ = nombreFiscal.trimmed();
    aliasCliente = alias.trimmed();
    nombreCliente_->ponerTexto(alias.trimmed().isEmpty() ? nombreFiscalCliente_ : alias.trimmed());
}

void CrearVentaController::limpiarAliasFiscalUi_() {
    nombreFiscalCliente_.clear();
    aliasCliente = QString();
}

QCoro::Task<> CrearVentaController::mostrarAvisoListaSat_(QString mensaje, bool bloqueado) {
    auto tarea = AvisoListaSatDialogo::mostrar(std::move(mensaje), bloqueado);
    co_await std::move(tarea);
}

// Weighs the customer's SAT severity against the payment form in use at this moment, so it has to
// run after the credit load, which may already have moved the sale to cash.
QCoro::Task<> CrearVentaController::avisarListaSatAlSeleccionar_() {
    if (!clienteSeleccionado) co_return;
    const AccionListaSat accion = requiereCredito() ? AccionListaSat::ventaCredito : AccionListaSat::ventaContado;
    const auto r = evaluarRestriccionListaSat(accion, clienteSeleccionado->severidadListaSat);
    // The change to cash comes before the dialog is awaited, so the document no longer holds a
    // blocked form while the notice is on screen.
    if (r.bloqueado) pasarAContado_();
    if (r.mostrarAviso) {
        auto tarea = mostrarAvisoListaSat_(r.mensaje, r.bloqueado);
        co_await std::move(tarea);
    }
}

// Asks before an operation instead of correcting the document: it shows the notice but leaves the
// payment form alone. A notice that does not block still returns true, and a document with no
// selected customer is allowed through.
QCoro::Task<bool> CrearVentaController::clientePermiteAccion(AccionListaSat accion) {
    if (!clienteSeleccionado) co_return true;
    const auto r = evaluarRestriccionListaSat(accion, clienteSeleccionado->severidadListaSat);
    if (r.mostrarAviso) {
        auto tarea = mostrarAvisoListaSat_(r.mensaje, r.bloqueado);
        co_await std::move(tarea);
    }
    co_return !r.bloqueado;
}

// --- Elegir y cargar ---

QCoro::Task<> CrearVentaController::aplicarClienteSeleccionado(Cliente cliente) {
    // Only a missing id or 0 is refused. Negative ids are accepted and take their own path for
    // credit further down.
    if (!cliente.idCliente || *cliente.idCliente == 0) {
        AppSnackbar::banner(QStringLiteral("Cliente"), QStringLiteral("No se pudo obtener el id del cliente"));
        co_return;
    }
    // The id has to be in the field before the credit is loaded, because cargarCreditoCliente
    // receives no id and takes it from there.
    idCliente_->ponerTexto(QString::number(*cliente.idCliente));
    clienteSeleccionado = cliente;
    const QString fiscal =
        cliente.nombreFacturacion.trimmed().isEmpty() ? cliente.nombreCliente : cliente.nombreFacturacion.trimmed();
    const QString alias = cliente.aliasCliente.isEmpty() ? cliente.nombreCliente : cliente.aliasCliente;
    aplicarAliasYFiscalDesdeCliente_(alias, fiscal);
    aplicarTelefonoDesdeAlmacenado_(cliente.telefonoCliente);
    clienteService().limpiarSugerencias();
    // A first redraw shows name and phone without waiting for the credit; the second, after the
    // wait, brings in the final figures.
    anunciar_(GrupoRedibujo::cliente | GrupoRedibujo::totales);
    // A negative id cannot use cargarCreditoCliente, which clears the credit for ids of 0 or less,
    // so limit and debt are taken from the customer object received.
    if (*cliente.idCliente < 0) {
        aplicarLimiteCreditoCliente_(cliente.creditoCliente, cliente.deudaCliente);
    } else {
        co_await cargarCreditoCliente();
    }
    // Solo avisa del cliente que sigue en el documento.
    if (idCliente_->texto() != QString::number(*cliente.idCliente)) co_return;
    anunciar_(GrupoRedibujo::cliente | GrupoRedibujo::totales);
    co_await avisarListaSatAlSeleccionar_();
}

QCoro::Task<> CrearVentaController::cargarCreditoCliente() {
    const QString textoId = idCliente_->texto();
    const auto id = idClienteDelCampo(textoId);
    // An empty field, a text that is not a number, and ids of 0 or less have no credit to read:
    // limit and available credit go to 0 and a credit sale turns to cash.
    if (!id || *id <= 0) {
        limpiarCreditoCliente_();
        co_return;
    }
    // Las lecturas no van en fila: la que contesta para un cliente que ya no está en el
    // campo se descarta, y no pisa el crédito ni el estado SAT del cliente nuevo.
    const auto vigente = [this, textoId] { return idCliente_->texto() == textoId; };
    std::optional<Cliente> leido = co_await clienteService().obtenerClientePorIdSilencioso(*id);
    if (!vigente()) co_return;
    // If no customer comes back, the credit is not left at its former value: it drops to 0 and the
    // sale goes to cash, while the names already on screen stay.
    if (!leido) {
        limpiarCreditoCliente_();
        anunciar_(GrupoRedibujo::cliente | GrupoRedibujo::totales);
        co_return;
    }
    Cliente c = *leido;
    const QString rfc = c.rfcCliente.trimmed().toUpper();
    auto* api = buscarSiExiste<ApiClienteService>();
    const bool publico = CatalogoCfdiSat::esIdentidadPublicoGeneral(c.idCliente, c.nombreCliente, c.aliasCliente,
                                                                   c.nombreFacturacion, c.rfcCliente);
    // The compliance check needs an RFC and a registered service, and is skipped for the general
    // public. In those cases the customer goes on with the data just read.
    if (!publico && !rfc.isEmpty() && api) {
        DatosChequeoRfc datos;
        datos.rfc = rfc;
        datos.idCliente = c.idCliente;
        datos.nombreFacturacion = c.nombreFacturacion;
        datos.regimenFiscalCliente = c.regimenFiscalCliente;
        datos.codigoPostalFiscal = c.codigoPostalFiscal;
        datos.usoCfdiCliente = c.usoCfdiCliente;
        datos.emailCliente = c.emailCliente;
        datos.enviarFacturaEmail = c.enviarFacturaEmail;
        datos.enviarCotizacionEmail = c.enviarCotizacionEmail;
        datos.enviarVentaEmail = c.enviarVentaEmail;
        // Sin chequeo el cliente se queda con su estado SAT guardado.
        auto tareaChequeo = api->verificarRfcCompliance(std::move(datos));
        const auto chequeo = co_await intentar(tareaChequeo);
        if (!vigente()) co_return;
        if (chequeo) {
            // The fresh result goes into the copy before it is published as clienteSeleccionado,
            // so the block test below and later calls to clientePermiteAccion work with the new
            // severity.
            c = c.copyWith({.severidadListaSat = chequeo->severidad,
                            .tipoListaSat = chequeo->tipoLista,
                            .mensajeListaSat = chequeo->mensaje});
            if (chequeo->bloqueaEfos() || chequeo->advertenciaEfos()) {
                const QString mensaje = chequeo->mensaje.trimmed().isEmpty()
                                            ? QStringLiteral("Revise el RFC ante listas SAT (Art. 69-B).")
                                            : chequeo->mensaje;
                auto tarea = mostrarAvisoListaSat_(mensaje, chequeo->bloqueaEfos());
                co_await std::move(tarea);
                // The dialog can stay open for a long time, so the id is compared once more before
                // anything is written to the document.
                if (!vigente()) co_return;
            } else if (chequeo->tieneFaltantesLocales()) {
                AppSnackbar::OpcionesBanner abajo;
                abajo.snackPosition = SnackPosition::bottom;
                // Only the first missing item is shown. This branch is reached when the SAT lists
                // give neither a block nor a warning, so the two notices do not appear together.
                AppSnackbar::banner(QStringLiteral("Datos fiscales"), chequeo->faltantes.first(), abajo);
            }
        }
    }
    clienteSeleccionado = c;
    aplicarLimiteCreditoCliente_(c.creditoCliente, c.deudaCliente);
    // Having a credit limit is not enough: a customer blocked by the SAT list also loses the
    // credit form, even when the limit above is greater than 0.
    if (requiereCredito() && c.estaBloqueadoListaSat()) pasarAContado_();
    // If the customer read has no name at all, the names already in the editor are kept instead of
    // being emptied.
    if (!c.nombreCliente.isEmpty() || !c.aliasCliente.trimmed().isEmpty() ||
        !c.nombreFacturacion.trimmed().isEmpty()) {
        const QString alias = c.aliasCliente.isEmpty() ? c.nombreCliente : c.aliasCliente;
        const QString fiscal = c.nombreParaCfdi().isEmpty() ? c.nombreCliente : c.nombreParaCfdi();
        aplicarAliasYFiscalDesdeCliente_(alias, fiscal);
    }
    aplicarTelefonoDesdeAlmacenado_(c.telefonoCliente);
    anunciar_(GrupoRedibujo::cliente | GrupoRedibujo::totales);
}

QCoro::Task<> CrearVentaController::seleccionarClienteSugerido(Cliente cliente) {
    auto tarea = aplicarClienteSeleccionado(std::move(cliente));
    co_await std::move(tarea);
    clienteService().limpiarSugerencias();
    // Con el cliente puesto sigue el artículo: lo que se teclee va al buscador.
    Q_EMIT focoBusquedaPedido();
}

QCoro::Task<> CrearVentaController::buscarClientes(QString texto) {
    auto tarea = clienteService().buscarClientes(std::move(texto));
    co_await std::move(tarea);
}

QCoro::Task<QList<Cliente>> CrearVentaController::obtenerClientesSeleccionables() {
    co_return co_await clienteService().obtenerClientesSeleccionables();
}

QCoro::Task<> CrearVentaController::abrirAltaCliente() {
    auto alta = VentaAltaClienteDialogo::mostrar();
    const std::optional<Cliente> nuevo = co_await std::move(alta);
    // No customer back from the dialog means nothing to apply, and the document keeps the one it
    // had.
    if (!nuevo) co_return;
    auto tarea = aplicarClienteSeleccionado(*nuevo);
    co_await std::move(tarea);
    clienteService().registrarClienteEnCache(*nuevo);
    clienteService().limpiarSugerencias();
    AppSnackbar::banner(QStringLiteral("Cliente"), QStringLiteral("Cliente cargado en la venta"));
}

QCoro::Task<> CrearVentaController::abrirSelectorCliente() {
    QPointer<CrearVentaController> yo(this);
    // El cargador y la tarea van con nombre: g++ 12 destruye dos veces un temporal que nace
    // dentro de una expresión con co_await (aquí, el QPointer copiado en la lambda).
    SelectorCliente::Cargador cargador = [yo]() -> QCoro::Task<QList<Cliente>> {
        // The sheet may ask for the list when the controller has been destroyed or closed.
        // QPointer turns null in the first case and cerrado() covers the second; both answer with
        // an empty list.
        if (!yo || yo->cerrado()) co_return QList<Cliente>{};
        co_return co_await yo->obtenerClientesSeleccionables();
    };
    auto seleccion = VentaSelectorClienteSheet::mostrar(std::move(cargador));
    const std::optional<Cliente> elegido = co_await std::move(seleccion);
    if (!elegido) co_return;
    auto tarea = aplicarClienteSeleccionado(*elegido);
    co_await std::move(tarea);
    // Con el cliente puesto sigue el artículo: lo que se teclee va al buscador.
    Q_EMIT focoBusquedaPedido();
}

// Returns every customer field to its neutral state. The id is left empty, not 0, and the draft is
// saved after the credit has been cleared so that it holds the finished change.
void CrearVentaController::aplicarPublicoGeneral() {
    idCliente_->ponerTexto({});
    nombreCliente_->ponerTexto(publicoGeneral);
    limpiarAliasFiscalUi_();
    telefonoCliente_->ponerTexto({});
    paisTelefonoCliente = PaisTelefonoCliente::mexico;
    clienteSeleccionado.reset();
    clienteService().limpiarSugerencias();
    limpiarCreditoCliente_();
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::cliente | GrupoRedibujo::totales);
}

// --- Forma de pago y nombres ---

bool CrearVentaController::esPublicoGeneral() const {
    // Mixes what the fields show with the RFC and fiscal name of the selected customer. With no
    // customer selected those two go as empty text, and the id, visible name and alias decide.
    const auto id = idClienteDelCampo(idCliente_->texto());
    const QString rfc = clienteSeleccionado ? clienteSeleccionado->rfcCliente : QString();
    const QString fiscal = clienteSeleccionado ? clienteSeleccionado->nombreFacturacion : QString();
    return CatalogoCfdiSat::esIdentidadPublicoGeneral(id, nombreCliente_->texto(), aliasCliente.value(), fiscal,
                                                      rfc);
}

bool CrearVentaController::muestraOpcionesCredito() const {
    if (esPublicoGeneral()) return false;
    return limiteCredito.value() > 0;
}

// The comparison is strict: a total of 700 with 700 available passes, and 700.01 does not. Without
// credit the answer is false whatever the total.
bool CrearVentaController::creditoInsuficiente() {
    return requiereCredito() && total() > creditoDisponible.value();
}

void CrearVentaController::cambiarFormaPago(FormaPagoVenta forma) {
    if (modoEdicionCredito.value()) {
        // A credit note being edited cannot change its form. The redraw makes the control show the
        // stored form again, since the value itself did not change.
        anunciar_(GrupoRedibujo::cliente);
        return;
    }
    if (forma == FormaPagoVenta::credito) {
        QString negativa;
        if (esPublicoGeneral())
            negativa = QStringLiteral(u"Público en general no tiene crédito; la venta es de contado");
        else if (!muestraOpcionesCredito())
            negativa = QStringLiteral("El cliente no tiene credito autorizado; la venta es de contado");
        if (!negativa.isEmpty()) {
            AppSnackbar::banner(QStringLiteral("Credito"), negativa);
            // The refusal does more than ignore the choice: it leaves the document on cash and
            // saves that, so no earlier credit form survives.
            formaPago = FormaPagoVenta::contado;
            guardarBorradorVenta_();
            anunciar_(GrupoRedibujo::cliente | GrupoRedibujo::totales);
            return;
        }
        const QString severidad =
            clienteSeleccionado ? clienteSeleccionado->severidadListaSat : QStringLiteral("limpio");
        const auto r = evaluarRestriccionListaSat(AccionListaSat::ventaCredito, severidad);
        if (r.bloqueado) {
            // El desplegable vuelve a mostrar la forma que sigue vigente.
            anunciar_(GrupoRedibujo::cliente);
            // This method is not a coroutine, so the notice is launched on its own and the method
            // returns at once, without touching formaPago.
            lanzar(mostrarAvisoListaSat_(r.mensaje, true), QStringLiteral("CrearVentaController"));
            return;
        }
    }
    formaPago = forma;
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::cliente | GrupoRedibujo::totales);
}

// Looks at the visible name, then the alias, then the general public name. A field with only
// spaces counts as empty, so "  " with alias "ACME" gives "ACME".
QString CrearVentaController::nombreClienteParaDocumento() const {
    const QString nombre = nombreCliente_->texto().trimmed();
    if (!nombre.isEmpty()) return nombre;
    const QString alias = aliasCliente.value().trimmed();
    return alias.isEmpty() ? publicoGeneral : alias;
}

std::optional<QString> CrearVentaController::nombreFiscalSiDifiere() const {
    const QString fiscal = nombreFiscalCliente_.trimmed();
    const QString alias = aliasCliente.value().trimmed();
    if (fiscal.isEmpty() || alias.isEmpty()) return std::nullopt;
    // Upper and lower case do not count as a difference: "Acme SA" and "ACME SA" give nothing.
    // Both names must exist for the fiscal one to be returned.
    if (fiscal.toLower() == alias.toLower()) return std::nullopt;
    return fiscal;
}

// --- Teléfono ---

void CrearVentaController::cambiarPaisTelefonoCliente(PaisTelefonoCliente pais) {
    paisTelefonoCliente = pais;
    guardarBorradorVenta_();
}

QCoro::Task<> CrearVentaController::abrirWhatsAppClienteActual() {
    auto tarea = VentaDocumentoSalidaService::asegurar().abrirWhatsAppCliente(paisTelefonoCliente.value(),
                                                                              telefonoCliente_->texto());
    co_await std::move(tarea);
}

} // namespace nuvra
