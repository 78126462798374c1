// Confirmar y timbrar: las revisiones del documento, el receptor, la carga de venta,
// cliente y empresa, lo que falta corregir, las listas del SAT, la revisión previa y la
// petición de timbrado con su respuesta; y la previa de la factura.
#include "modulos/ventas/services/venta_timbrado_service.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/operacion_guardada_offline.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "models/empresa.h"
#include "modulos/ventas/facturacion/captura_sat_linea_dialogo.h"
#include "modulos/ventas/facturacion/revision_previa_factura_dialogo.h"
#include "modulos/ventas/historial_ventas/dialogos/timbrado_dialogos.h"
#include "modulos/ventas/models/tipo_documento_venta.h"
#include "modulos/ventas/models/venta_factura_models.h"
#include "modulos/ventas/services/cfdi_previa_desde_stamp.h"
#include "modulos/ventas/services/previa_factura_pdf.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"
#include "modulos/ventas/services/venta_facturacion_validacion_service.h"
#include "services/api_cliente_service.h"
#include "services/api_empresa_service.h"
#include "services/api_ventas_service.h"

#include <cmath>

namespace nuvra {

namespace {

const QString kTituloFacturar = QStringLiteral("Facturar");
const QString kRfcPublicoGeneralTimbrado = QStringLiteral("XAXX010101000");

// Rounds to cents, halves away from zero: 10.126 becomes 1012.6, then 1013, then 10.13.
double aCentavosTimbrado(double x) {
    return std::round(x * 100.0) / 100.0;
}

// An id below 1 counts as no client, the same as an empty one, so *fila.idCliente can be read
// wherever this returns false.
bool sinClienteTimbrado(const VentaDocumentoResumen& fila) {
    return !fila.idCliente || *fila.idCliente < 1;
}

// Normalised so that it can be compared directly with kRfcPublicoGeneralTimbrado; without a client
// it is empty and equals no RFC.
QString rfcClienteTimbrado(const std::optional<Cliente>& cliente) {
    return cliente ? cliente->rfcCliente.trimmed().toUpper() : QString();
}

// El IVA que agregaría timbrar con IVA los renglones que son objeto de impuesto.
double ivaAgregadoEstimadoTimbrado(const QList<VentaLinea>& lineas) {
    double base = 0;
    for (const VentaLinea& l : lineas) {
        const QString objeto = l.objetoImp.trimmed();
        // A blank object counts as taxable, like "02"; other values are left out. Lines of 2 ×
        // 100.00 (blank), 1 × 50.00 ("02") and 1 × 30.00 ("01") give a base of 250.00 and an IVA
        // of 40.00. Each amount is rounded before adding, so the base is a sum of whole cents.
        if (!objeto.isEmpty() && objeto != QStringLiteral("02")) continue;
        base += aCentavosTimbrado(l.cantidad * l.precioUnitario);
    }
    return aCentavosTimbrado(base * 0.16);
}

// La etiqueta del aviso de éxito: el folio de la venta con el del CFDI cuando lo hay.
QString etiquetaTimbradoExitoso(const VentaFacturaResultado& r, const VentaDocumentoResumen& fila) {
    if (r.folioCfdiCompleto().isEmpty()) return QStringLiteral("Venta ") + fila.folio;
    // Starts from the row, which was read before stamping, and lets the sale in the reply replace
    // each value. A folio that is not a number, or a null series, leaves the row's value in place.
    std::optional<qint64> folioCfdi = fila.folioCfdi;
    QString serie = fila.serieFactura;
    if (r.venta && r.venta->is_object()) {
        if (const Json* f = json::campo(*r.venta, "folioCfdi"); f && f->is_number())
            folioCfdi = json::aEntero(*f);
        if (const Json* s = json::campo(*r.venta, "serieFactura"); s && !s->is_null())
            serie = json::textoDe(*s);
    }
    return etiquetaHistorialVentaFactura(folioCfdi, fila.folio, serie);
}

// An already finished task for review actions called once the service is closed: they must return
// a task, and this one touches nothing.
QCoro::Task<> nadaTimbrado() {
    co_return;
}

QCoro::Task<std::optional<ResultadoValidacionFactura>> sinRevalidacionTimbrado() {
    co_return std::nullopt;
}

// Pide al servidor lo que se timbraría y abre su PDF de previa.
QCoro::Task<bool> previaFacturaConServidor(DatosTimbrarVenta datos, QString folio, QString referenciaPago) {
    // Failures are not caught here; they reach the intentar in mostrarPreviaFacturaPdf, which
    // shows them.
    auto consulta = buscar<ApiVentasService>().previsualizarStampFactura(std::move(datos));
    Json preview = co_await std::move(consulta);
    auto apertura = abrirPdfPreviaFactura(folio, std::move(preview), VentaDocumentoSalidaService::asegurar(),
                                          referenciaPago);
    co_return co_await std::move(apertura);
}

} // namespace

VentaTimbradoService::VentaTimbradoService(AnfitrionTimbradoVenta anfitrion, QObject* parent)
    : Controlador(parent)
    , anfitrion_(std::move(anfitrion)) {}

VentaTimbradoService::~VentaTimbradoService() = default;

QCoro::Task<bool>
VentaTimbradoService::facturarDocumentoPorId(qint64 idVenta, std::optional<SeleccionTimbradoCfdi> seleccionInicial) {
    // Para quien espera desde fuera, un timbrado cortado porque este servicio se cerró no timbró.
    return valorSiSeCierra(facturarPorId_(idVenta, std::move(seleccionInicial)), false);
}

QCoro::Task<bool> VentaTimbradoService::iniciarFacturacion(VentaDocumentoResumen documento,
                                                           std::optional<qint64> idClienteReceptor,
                                                           std::optional<SeleccionTimbradoCfdi> seleccionInicial) {
    return valorSiSeCierra(iniciar_(std::move(documento), idClienteReceptor, std::move(seleccionInicial)),
                           false);
}

// Shared by the stamping and both previews, so what is previewed carries the same fields as what
// is stamped. The idempotency key is left out on purpose of this step: confirmarYTimbrar_ adds it
// for the real request.
DatosTimbrarVenta VentaTimbradoService::datosTimbrado_(const SeleccionTimbradoCfdi& seleccion,
                                                       std::optional<qint64> idClienteReceptor,
                                                       qint64 idVenta) {
    DatosTimbrarVenta datos;
    datos.formaPagoSat = seleccion.formaPagoSat;
    datos.metodoPagoSat = seleccion.metodoPagoSat;
    datos.usoCfdi = seleccion.usoCfdi;
    datos.modoIva = seleccion.modoIva;
    datos.idClienteReceptor = idClienteReceptor;
    datos.idVenta = idVenta;
    return datos;
}

// Sale 482 gives "nuvra-venta-482" on each attempt. It must depend on nothing but the sale: a
// random or time-based part would turn a retry into a different request.
QString VentaTimbradoService::crearIdempotencyKeyFactura(qint64 idVenta) {
    return QStringLiteral("nuvra-venta-") + QString::number(idVenta);
}

QCoro::Task<bool>
VentaTimbradoService::facturarPorId_(qint64 idVenta,
                                             std::optional<SeleccionTimbradoCfdi> seleccionInicial) {
    if (idVenta < 1) co_return false;
    ocupado_(true);
    auto tareaFila = buscar<ApiVentasService>().obtenerResumenVentaPorId(idVenta);
    auto fila = co_await intentar(tareaFila);
    // La pantalla que timbra puede cerrarse antes que este servicio.
    if (!sigueVivo_()) co_return false;
    if (!fila) {
        // De una petición, su texto técnico; de otra falla, su propio texto.
        avisarFallo(fila, {.titulo = kTituloFacturar, .texto = TextoDeFallo::tecnico, .textoPropio = true});
        ocupado_(false);
        co_return false;
    }
    // Released before iniciar_, which may open dialogs and turns the busy state on again by itself
    // when it starts loading.
    ocupado_(false);
    auto flujo = iniciar_(std::move(fila).valor(), std::nullopt, std::move(seleccionInicial));
    co_return co_await std::move(flujo);
}

// Runs the checks that need only the row, settles the receiver and then hands over to
// prepararYTimbrar_. It is also the restart point: when the receiver changes later, the flow comes
// back here with the new row so that no check is skipped.
QCoro::Task<bool>
VentaTimbradoService::iniciar_(VentaDocumentoResumen fila, std::optional<qint64> idClienteReceptor,
                                         std::optional<SeleccionTimbradoCfdi> seleccionInicial) {
    if (fila.esLocal || fila.idVenta < 1) {
        AppSnackbar::banner(kTituloFacturar, QStringLiteral("Sincroniza el documento antes de facturar"));
        co_return false;
    }
    const auto tipo = tipoDocumentoVentaDeTexto(fila.tipoDocumento);
    // Sales and cintas are the two types that continue; the rest stop with the notice.
    if (tipo != TipoDocumentoVenta::venta && tipo != TipoDocumentoVenta::cinta) {
        AppSnackbar::banner(kTituloFacturar,
                            QStringLiteral(u"Confirma la cotización como venta antes de facturar"));
        co_return false;
    }
    if (fila.estadoDocumento.toUpper() == QStringLiteral("CANCELADA")) {
        AppSnackbar::banner(kTituloFacturar, QStringLiteral("No se puede facturar un documento cancelado"));
        co_return false;
    }
    // Either sign is enough: a row with a UUID stops even if tieneFacturaTimbrada() says no.
    if (fila.tieneFacturaTimbrada() || !fila.uuidCfdi.trimmed().isEmpty()) {
        AppSnackbar::banner(kTituloFacturar, QStringLiteral("Este documento ya tiene CFDI timbrado"));
        co_return false;
    }
    // Lo que sigue es de la pantalla que timbra, que puede cerrarse antes que este servicio.
    const auto vivo = [this] { return sigueVivo_(); };
    // Asks for a receiver only for a non-credit sale without a client. Credit sales and cintas go
    // on without one and meet the validation in prepararYTimbrar_. On a restart the row already
    // carries a client id, so the question is not repeated.
    if (tipo == TipoDocumentoVenta::venta && sinClienteTimbrado(fila) &&
        formaPagoVentaDeTexto(fila.formaPago) != FormaPagoVenta::credito) {
        auto eleccion = elegirReceptorParaFacturar_(fila, std::nullopt);
        std::optional<VentaDocumentoResumen> nueva = co_await std::move(eleccion);
        if (!vivo() || !nueva) co_return false;
        fila = std::move(*nueva);
        // The receiver also travels separately from the row, because it is what the SAT check, the
        // previews and the stamping send to the server.
        idClienteReceptor = fila.idCliente;
    }

    ocupado_(true);
    auto tareaTimbrado = prepararYTimbrar_(std::move(fila), idClienteReceptor, std::move(seleccionInicial));
    // prepararYTimbrar_ awaits its sale, client and company reads without intentar, so a failure
    // in one of them arrives here and is reported once. On a normal return the busy state has
    // already been released inside.
    const auto timbrado = co_await intentar(tareaTimbrado);
    if (timbrado) co_return *timbrado;
    if (!vivo()) co_return false;
    // De una petición, su texto técnico; de otra falla, su propio texto.
    avisarFallo(timbrado, {.titulo = kTituloFacturar, .texto = TextoDeFallo::tecnico, .textoPropio = true});
    ocupado_(false);
    co_return false;
}

// Loads sale, client and company one after another, checking after each wait that the screen is
// still there. Then it validates, stops for missing data, checks the SAT lists and opens the
// review. It is entered with the busy state on, and each exit with the screen alive has to turn it
// off or throw to iniciar_.
QCoro::Task<bool>
VentaTimbradoService::prepararYTimbrar_(VentaDocumentoResumen fila, std::optional<qint64> idClienteReceptor,
                                        std::optional<SeleccionTimbradoCfdi> seleccionInicial) {
    // Lo que sigue es de la pantalla que timbra, que puede cerrarse antes que este servicio.
    const auto vivo = [this] { return sigueVivo_(); };
    auto lecturaVenta = buscar<ApiVentasService>().obtenerVentaPorId(fila.idVenta);
    VentaDocumento venta = co_await std::move(lecturaVenta);
    if (!vivo()) co_return false;
    std::optional<Cliente> cliente;
    // Without a client the read is skipped and cliente stays empty; validar receives it that way.
    if (!sinClienteTimbrado(fila)) {
        auto lecturaCliente = buscar<ApiClienteService>().obtenerClientePorId(*fila.idCliente);
        cliente = co_await std::move(lecturaCliente);
        if (!vivo()) co_return false;
    }
    auto lecturaEmpresa = buscar<ApiEmpresaService>().obtenerEmpresa();
    Empresa empresa = co_await std::move(lecturaEmpresa);
    if (!vivo()) co_return false;
    ResultadoValidacionFactura validacion =
        VentaFacturacionValidacionService::validar(cliente, empresa, venta.items, fila);
    const QString rfc = rfcClienteTimbrado(cliente);

    // If only SAT concepts are missing the flow continues, because the review can capture them
    // line by line through onCapturar. Any other missing item stops here.
    if (!validacion.faltantes.isEmpty() && !validacion.soloFaltanConceptosSat()) {
        const std::optional<qint64> receptorPrevia = idClienteReceptor;
        const VentaDocumentoResumen filaPrevia = fila;
        // La acción llama a una corrutina del servicio; el aviso que la tiene se rechaza cuando el
        // servicio se cierra, así que nunca corre sin él.
        AccionPreviaFaltantes previa = [this, filaPrevia, receptorPrevia] {
            return sigueVivo_() ? previaFactura(filaPrevia, receptorPrevia) : nadaTimbrado();
        };
        // The second argument tells the dialog whether the client is other than the general
        // public. The fourth decides whether changing the client is offered.
        auto paso =
            mostrarFaltantesFactura(fila.folio, rfc != kRfcPublicoGeneralTimbrado, std::move(previa),
                                    puedeCambiarClienteParaFacturar(fila, validacion, rfc), validacion);
        const std::optional<QString> opcion = co_await std::move(paso);
        if (!vivo()) co_return false;
        ocupado_(false);
        // No option means the dialog was closed without choosing a receiver, so nothing is
        // stamped.
        if (!opcion) co_return false;
        auto eleccion = elegirReceptorParaFacturar_(fila, *opcion);
        std::optional<VentaDocumentoResumen> nueva = co_await std::move(eleccion);
        if (!vivo() || !nueva) co_return false;
        const std::optional<qint64> nuevoReceptor = nueva->idCliente;
        // Starts over from iniciar_ with the new receiver: client, validation and SAT lists all
        // belonged to the previous one. The initial selection is dropped, so the review takes its
        // starting values from the row, the company and the new client.
        auto reinicio = iniciar_(std::move(*nueva), nuevoReceptor, std::nullopt);
        co_return co_await std::move(reinicio);
    }

    auto listaSat = revisarListaSat_(fila, cliente, idClienteReceptor);
    const bool sigue = co_await std::move(listaSat);
    if (!vivo()) co_return false;
    // revisarListaSat_ has already shown the block or the failure; only the busy state is left to
    // release.
    if (!sigue) {
        ocupado_(false);
        co_return false;
    }

    // From here the user is reading the review, so the busy state goes off; confirmarYTimbrar_
    // turns it on again just before stamping.
    ocupado_(false);
    const QString formaPago = fila.formaPago;
    auto revision = confirmarYTimbrar_(std::move(cliente), std::move(venta), std::move(empresa), formaPago,
                                       idClienteReceptor, fila, std::move(validacion), seleccionInicial);
    co_return co_await std::move(revision);
}

// Fills the review, waits for the selection, stamps and reports the outcome. It returns true only
// after a stamping answered while the screen is alive; a request saved for later returns false,
// since there is no CFDI yet.
QCoro::Task<bool> VentaTimbradoService::confirmarYTimbrar_(
    std::optional<Cliente> cliente, VentaDocumento documento, Empresa empresa, QString formaPago,
    std::optional<qint64> idClienteReceptor, VentaDocumentoResumen fila,
    ResultadoValidacionFactura validacion, std::optional<SeleccionTimbradoCfdi> seleccionInicial) {
    // Lo que sigue es de la pantalla que timbra, que puede cerrarse antes que este servicio.
    const auto vivo = [this] { return sigueVivo_(); };
    const QString rfc = rfcClienteTimbrado(cliente);

    EntradaRevisionPreviaFactura e;
    e.creditoAdmiteAgregarIva = ventaAdmiteAgregarIva(formaPago, fila.saldoPendiente);
    e.contadoAdmiteAgregarIva =
        ventaContadoAdmiteAgregarIva(formaPago, fila.tipoDocumento, fila.saldoPendiente);
    e.esCredito = formaPagoVentaDeTexto(formaPago) == FormaPagoVenta::credito;
    e.creditoPpd = creditoFijaFormaPagoSat99Ppd(formaPago, fila.uuidCfdi, fila.saldoPendiente);
    e.folio = fila.folio;
    e.formaPagoInicial = QStringLiteral("03");
    // The first key that passes the check wins, in this order: initial selection, row, company
    // default. If the selection's key fails and the row's passes, the company default is not
    // looked at; if all three fail, the value set above stays.
    for (const QString& candidata : {seleccionInicial ? seleccionInicial->formaPagoSat : QString(),
                                     fila.formaPagoSat, empresa.formaPagoSatDefault}) {
        if (esFormaPagoSatContadoValida(candidata.trimmed())) {
            e.formaPagoInicial = candidata.trimmed();
            break;
        }
    }
    // Two estimates on different bases: this one on the taxable lines of the sale, the next on
    // what is still owed. With a balance of 1,000.00 the second gives 160.00, whatever the lines
    // add up to.
    e.ivaAgregadoEstimado = ivaAgregadoEstimadoTimbrado(documento.items);
    e.ivaSobreDeudaEstimado = redondearMontoCfdi(fila.saldoPendiente * 0.16);
    e.saldoPendiente = fila.saldoPendiente;
    e.totalVenta = documento.total;
    e.metodoPagoInicial = seleccionInicial ? seleccionInicial->metodoPagoSat : QString();
    // Las acciones de la revisión no son corrutinas: pasan sus valores a una del servicio, que
    // los copia; así nada depende de que la revisión siga abierta. La revisión se rechaza cuando
    // el servicio se cierra, así que ninguna corre sin él.
    e.onCapturar = [this, cliente, empresa, fila](ConceptoRevisionFactura concepto) {
        return sigueVivo_() ? capturarSatLineaYRevalidar_(cliente, concepto.linea, empresa, fila)
                            : sinRevalidacionTimbrado();
    };
    const qint64 idVenta = fila.idVenta;
    e.onVerJsonStamp = [this, idClienteReceptor, idVenta](SeleccionTimbradoCfdi s) {
        return sigueVivo_() ? mostrarPreviewStampJson_(idClienteReceptor, idVenta, std::move(s))
                            : nadaTimbrado();
    };
    e.onPrevia = [this, idClienteReceptor, fila](SeleccionTimbradoCfdi s) {
        if (!sigueVivo_()) return nadaTimbrado();
        // Uses the payment form chosen in the review at that moment, not the row's, so the
        // reference in the PDF agrees with the selection being previewed.
        const QString referencia =
            referenciaPagoFactura(fila.folioPago, s.formaPagoSat, fila.terminacionTarjeta, fila.tipoCobro);
        return mostrarPreviaFacturaPdf(fila.folio, idClienteReceptor, fila.idVenta, referencia, std::move(s));
    };
    // When true, the review can return an opcionReceptor, handled after it closes.
    e.receptorCambiable = receptorCambiableAlTimbrar(fila, cliente);
    e.esPublicoGeneral = rfc == kRfcPublicoGeneralTimbrado;
    e.regimenFiscalCliente = cliente ? cliente->regimenFiscalCliente : QString();
    e.validacion = validacion;
    // Payments are detected by the list or by the balance being below the total. The 0.009 margin
    // ignores floating-point noise but not a cent: 1,000.00 against 999.99 counts as paid in part.
    // Outside credit it is always false.
    e.tieneAbonosPrevios =
        e.esCredito && (!documento.abonos.isEmpty() || documento.total - fila.saldoPendiente > 0.009);
    e.etiquetaDocumento = tipoDocumentoVentaDeTexto(fila.tipoDocumento) == TipoDocumentoVenta::cinta
                              ? QStringLiteral("Cinta")
                              : QStringLiteral("Venta");
    // The initial selection goes first and the client's value second; with neither, the field
    // keeps its own default.
    if (seleccionInicial && !seleccionInicial->usoCfdi.trimmed().isEmpty())
        e.usoCfdiInicial = seleccionInicial->usoCfdi.trimmed();
    else if (cliente)
        e.usoCfdiInicial = cliente->usoCfdiCliente;
    // Anything not above zero counts as without IVA: 16 gives false, 0 gives true.
    e.sinIva = !(documento.ivaPorcentaje > 0);

    auto revision = RevisionPreviaFacturaDialogo::mostrar(std::move(e));
    const std::optional<SeleccionTimbradoCfdi> seleccion = co_await std::move(revision);
    // Closing the review without confirming ends here; the busy state is already off.
    if (!vivo() || !seleccion) co_return false;

    // The review can close to change the receiver instead of to stamp. The option is passed on, so
    // the sheet is not shown again, and the flow restarts with the selection this call received,
    // not the one just made in the review.
    if (!seleccion->opcionReceptor.isEmpty()) {
        auto eleccion = elegirReceptorParaFacturar_(fila, seleccion->opcionReceptor);
        std::optional<VentaDocumentoResumen> nueva = co_await std::move(eleccion);
        if (!vivo() || !nueva) co_return false;
        const std::optional<qint64> nuevoReceptor = nueva->idCliente;
        auto reinicio = iniciar_(std::move(*nueva), nuevoReceptor, seleccionInicial);
        co_return co_await std::move(reinicio);
    }

    ocupado_(true);
    std::optional<VentaFacturaResultado> resultado;
    QString textoError;
    bool bloqueoEfos = false;
    DatosTimbrarVenta datos = datosTimbrado_(*seleccion, idClienteReceptor, fila.idVenta);
    // Must be set before datos moves into the request below; without it a retry could not be
    // matched to the first attempt.
    datos.idempotencyKey = crearIdempotencyKeyFactura(fila.idVenta);
    // El timbrado es de la sesión: si la pantalla se cierra mientras espera, sigue hasta la
    // respuesta y el shell dice cómo terminó. Su clave sale de la venta, así que pedirlo otra
    // vez desde otra pantalla es la misma petición.
    auto aviso = avisoComprometido<VentaFacturaResultado>(
        [fila](const VentaFacturaResultado& r) {
            avisarHechoComprometido(QStringLiteral("CFDI timbrado"), etiquetaTimbradoExitoso(r, fila));
        },
        kTituloFacturar);
    // The request owns its data and looks the API service up when it runs, so it uses nothing from
    // this service. datos is const inside the lambda, so each run sends an intact copy.
    auto timbrado = SesionUsuario::actual()->comprometer<VentaFacturaResultado>(
        QStringLiteral("Venta.timbrar"), [datos = std::move(datos)] { return buscar<ApiVentasService>().timbrarVenta(datos); },
        std::move(aviso));
    auto timbrada = co_await intentar(timbrado);
    // Four outcomes: saved for later, stamped, HTTP error, or any other failure. Stamped and HTTP
    // error continue below the chain; the other two report and return here.
    if (const auto* pendiente = timbrada.guardado()) {
        // Salió y no hubo respuesta: se pide otra vez con la clave de la venta al volver la conexión.
        if (!vivo()) co_return false;
        ocupado_(false);
        AppSnackbar::banner(kTituloFacturar, pendiente->mensaje());
        co_return false;
    } else if (timbrada) {
        resultado = std::move(timbrada).valor();
    } else if (const ErrorHttp* falloHttp = timbrada.falloDe<ErrorHttp>()) {
        const ErrorHttp& error = *falloHttp;
        if (!vivo()) co_return false;
        // The text is refined in steps: first the technical one, then the readable one for the
        // error code, and last the server's message if it speaks of a block. Each step replaces
        // the previous one only when it has something to offer.
        textoError = textoDeFallo(timbrada.fallo(), QString(), TextoDeFallo::tecnico);
        QString codigo;
        const RespuestaHttp* r = error.respuesta();
        if (r && r->esJson() && r->json().is_object()) {
            const Json& cuerpo = r->json();
            // The body is optional and may have any shape, so each level is checked before reading
            // it; when one is missing, the technical text remains.
            if (const Json* err = json::campo(cuerpo, "error"); err && err->is_object()) {
                if (const Json* c = json::campo(*err, "codigo"); c && !c->is_null()) {
                    codigo = json::textoDe(*c);
                    textoError = mensajeLegibleCodigoFactura(codigo);
                }
            }
            const Json* m = json::campo(cuerpo, "mensaje");
            const QString mensaje = m && !m->is_null() ? json::textoDe(*m).trimmed() : QString();
            // The server's message is used only for a block. With the code "efos_blocked" and a
            // non-empty message, that message replaces the generic text of the code; with another
            // code and no "69-B" in it, the message is ignored.
            if (!mensaje.isEmpty() &&
                (codigo == QStringLiteral("efos_blocked") || mensaje.contains(QStringLiteral("69-B"))))
                textoError = mensaje;
        }
        // The code or the text is enough, so a reply that mentions 69-B without a code also opens
        // the block dialog.
        bloqueoEfos = codigo == QStringLiteral("efos_blocked") || textoError.contains(QStringLiteral("69-B"));
    } else {
        if (!vivo()) co_return false;
        avisarFallo(timbrada,
                    {.titulo = kTituloFacturar, .texto = TextoDeFallo::tecnico, .textoPropio = true});
        ocupado_(false);
        co_return false;
    }
    // If the screen closed during the wait, the notice given to comprometer tells the outcome, and
    // nothing here may touch the interface.
    if (!vivo()) co_return false;
    ocupado_(false);
    // Empty only after an HTTP error, since the other failures have already returned; textoError
    // and bloqueoEfos are therefore filled in.
    if (!resultado) {
        if (bloqueoEfos) {
            auto dialogo = mostrarBloqueoEfos(DatosBloqueoEfos{fila.folio, textoError});
            co_await std::move(dialogo);
        } else {
            AppSnackbar::banner(kTituloFacturar, textoError);
        }
        co_return false;
    }

    AppSnackbar::banner(QStringLiteral("CFDI timbrado"), etiquetaTimbradoExitoso(*resultado, fila));
    // An absent emailEnviado counts as not sent and shows nothing.
    if (resultado->emailEnviado.value_or(false))
        AppSnackbar::banner(QStringLiteral("Correo CFDI"),
                            QStringLiteral("Factura encolada al email del cliente"));

    // The host learns of the stamping before the settlement offer and the reload, both of which
    // wait. Both callbacks are optional and are checked before calling them.
    if (anfitrion_.alTimbrar) anfitrion_.alTimbrar(fila.idVenta, *resultado);
    auto oferta = ofrecerLiquidarTrasFactura_(formaPago, fila, resultado->folioCfdiCompleto(), *seleccion);
    co_await std::move(oferta);
    // The CFDI already exists, so a closed screen or a host without reload still returns true.
    if (!vivo() || !anfitrion_.recargar) co_return true;
    auto recarga = anfitrion_.recargar();
    co_await std::move(recarga);
    co_return true;
}

// Captures the keys of one line, saves them and validates the sale again so the open review can
// refresh what is missing. nullopt means there is nothing new to show.
QCoro::Task<std::optional<ResultadoValidacionFactura>>
VentaTimbradoService::capturarSatLineaYRevalidar_(std::optional<Cliente> cliente, VentaLinea linea,
                                                  Empresa empresa, VentaDocumentoResumen fila) {
    // The server finds the line by its detail id; without one there is nothing to update.
    if (!linea.idVentaDetalle || *linea.idVentaDetalle < 1) co_return std::nullopt;
    // Las claves se mandan con la captura abierta: si el servidor falla, lo elegido sigue ahí
    // para intentarlo otra vez.
    auto guardada = std::make_shared<std::optional<VentaDocumento>>();
    CapturaSatLineaDialogo::Guardar guardar = [this, guardada, idVenta = fila.idVenta,
                                               idDetalle = *linea.idVentaDetalle](CapturaSatLinea captura) {
        return guardarSatLinea_(guardada, idVenta, idDetalle, std::move(captura));
    };
    auto dialogo =
        CapturaSatLineaDialogo::mostrar(linea, std::nullopt, 1, false, nullptr, std::move(guardar));
    const std::optional<CapturaSatLinea> captura = co_await std::move(dialogo);
    // Needs both an accepted capture and a saved sale; a cancelled dialog or a save that never
    // succeeded leaves the review as it was.
    if (!sigueVivo_() || !captura || !*guardada) co_return std::nullopt;
    // Validates all the lines the server returned, not just the captured one, so the result
    // replaces the previous validation whole.
    co_return VentaFacturacionValidacionService::validar(cliente, empresa, (*guardada)->items, fila);
    co_return std::nullopt;
}

// Returns true once the server accepted the keys. guardada comes by value, so this coroutine keeps
// its own hold on it during the wait.
QCoro::Task<bool> VentaTimbradoService::guardarSatLinea_(std::shared_ptr<std::optional<VentaDocumento>> guardada,
                                                         qint64 idVenta, qint64 idDetalle, CapturaSatLinea captura) {
    DatosSatLineaVenta datos;
    datos.idVenta = idVenta;
    datos.idVentaDetalle = idDetalle;
    // Sends either the concept or the loose keys, never both. recordar goes along only with a
    // concept.
    if (captura.idConcepto) {
        datos.idConcepto = captura.idConcepto;
        datos.recordar = captura.recordar;
    } else {
        datos.claveProdServ = captura.claveProdServ;
        datos.claveUnidad = captura.claveUnidad;
        datos.objetoImp = captura.objetoImp;
    }
    auto tareaEnvio = buscar<ApiVentasService>().actualizarSatLineaVenta(std::move(datos));
    auto envio = co_await intentar(tareaEnvio);
    if (envio) {
        *guardada = std::move(envio).valor();
        co_return true;
    }
    // La captura sigue abierta con lo elegido para intentarlo otra vez.
    if (sigueVivo_())
        avisarFallo(
            envio,
            {.titulo = QStringLiteral("Claves SAT"), .texto = TextoDeFallo::tecnico, .textoPropio = true});
    co_return false;
}

// Shows the server's answer to the same data that would be stamped, indented by two spaces.
// Nothing is stamped, and the review that called it is not changed.
QCoro::Task<> VentaTimbradoService::mostrarPreviewStampJson_(std::optional<qint64> idClienteReceptor,
                                                             qint64 idVenta,
                                                             SeleccionTimbradoCfdi seleccion) {
    DatosTimbrarVenta datos = datosTimbrado_(seleccion, idClienteReceptor, idVenta);
    auto tareaRespuesta = buscar<ApiVentasService>().previsualizarStampFactura(std::move(datos));
    const auto respuesta = co_await intentar(tareaRespuesta);
    // La pantalla que timbra puede cerrarse antes que este servicio.
    if (!sigueVivo_()) co_return;
    if (!respuesta) {
        avisarFallo(
            respuesta,
            {.titulo = QStringLiteral("Preview stamp"), .texto = TextoDeFallo::tecnico, .textoPropio = true});
        co_return;
    }
    const QString texto = QString::fromStdString(respuesta->dump(2));
    auto dialogo = mostrarJsonStamp(texto);
    co_await std::move(dialogo);
}

// Preview from the missing-data dialog, before any selection exists. It checks the row again
// because it is also callable on its own, without going through iniciar_.
QCoro::Task<> VentaTimbradoService::previaFactura(VentaDocumentoResumen fila,
                                                  std::optional<qint64> idClienteReceptor) {
    if (fila.esLocal || fila.idVenta <= 0) {
        AppSnackbar::banner(QStringLiteral("Previa factura"),
                            QStringLiteral("Sincroniza el documento antes"));
        co_return;
    }
    // A payment form that fails the check is sent empty instead of being replaced by a default,
    // and the reference is built with that same value.
    const QString forma =
        esFormaPagoSatContadoValida(fila.formaPagoSat.trimmed()) ? fila.formaPagoSat.trimmed() : QString();
    SeleccionTimbradoCfdi seleccion;
    seleccion.formaPagoSat = forma;
    const QString referencia =
        referenciaPagoFactura(fila.folioPago, forma, fila.terminacionTarjeta, fila.tipoCobro);
    auto previa = mostrarPreviaFacturaPdf(fila.folio, idClienteReceptor, fila.idVenta, referencia, seleccion);
    co_await std::move(previa);
}

// Common end of both PDF previews, from the review and from previaFactura. It catches its own
// failures, so callers can await it without handling errors.
QCoro::Task<> VentaTimbradoService::mostrarPreviaFacturaPdf(QString folio,
                                                            std::optional<qint64> idClienteReceptor,
                                                            qint64 idVenta, QString referenciaPago,
                                                            SeleccionTimbradoCfdi seleccion) {
    // One preview at a time: a second request while the first is loading returns at once, with no
    // notice and no queue.
    if (previaEnCurso_) co_return;
    previaEnCurso_ = true;
    const QString titulo = QStringLiteral("Previa factura");
    DatosTimbrarVenta datos = datosTimbrado_(seleccion, idClienteReceptor, idVenta);
    // Not a coroutine, despite returning a task: it calls one that receives its values by copy.
    // The work therefore does not depend on the lambda's captures, which may be gone when it
    // resumes.
    auto tarea = [datos, folio, referenciaPago]() -> QCoro::Task<bool> {
        return previaFacturaConServidor(datos, folio, referenciaPago);
    };
    auto tareaPrevia =
        conOverlayCargaSimple(std::move(tarea), QStringLiteral(u"Generando previa de factura…"));
    // intentar turns a failure into a value, so execution reaches the reset of previaEnCurso_
    // below on success and on failure; an exception escaping here would leave previews blocked.
    const auto previa = co_await intentar(tareaPrevia);
    if (!previa)
        avisarFallo(previa,
                    {.titulo = titulo,
                     .siNo = QStringLiteral(
                         u"No se pudo generar la previa. Revisa datos fiscales del cliente y artículos."),
                     .texto = TextoDeFallo::tecnico});
    previaEnCurso_ = false;
}

} // namespace nuvra
