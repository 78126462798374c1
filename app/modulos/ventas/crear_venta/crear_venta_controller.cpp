/*
 * Holds a sale while it is edited and carries it from a blank form, a restored draft or a stored
 * document to a written sale or quotation. Edits go to the line, footer and draft services, and
 * the controller then announces which groups of the view must be redrawn. Writes pass through the
 * methods ending in ConClaves, which sign the document, store its keys before sending and settle
 * them with the outcome. The draft and the steps for a company change belong to the editor with an
 * empty instance tag. Dialogs and requests can outlast the editor, so their callbacks hold a
 * QPointer or the shared attempt.
 */
#include "modulos/ventas/crear_venta/crear_venta_controller.h"

#include "core/formato/formato_decimal.h"
#include "core/formato/formato_moneda.h"
#include "core/ids/uuid.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "marco/sesion_usuario.h"
#include "modulos/ventas/crear_venta/crear_venta_busqueda_cache.h"
#include "modulos/ventas/crear_venta/iva_retomar_documento.h"
#include "modulos/ventas/crear_venta/pie_cotizacion_bloque.h"
#include "modulos/ventas/crear_venta/venta_linea_editores.h"
#include "modulos/ventas/services/venta_borrador_service.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"
#include "marco/lanzar.h"
#include "services/api_articulo_service.h"
#include "services/empresa_contexto_service.h"

#include <QVariant>
#include <QVariantMap>
#include <algorithm>
#include <exception>

namespace nuvra {

namespace {

// El id de cliente tecleado; nada si no es un entero.
std::optional<qint64> idClienteTecleado(const QString& texto) {
    bool ok = false;
    const qint64 id = texto.trimmed().toLongLong(&ok);
    // " 42 " gives 42 and "42a" gives nothing. Zero and negatives pass through here, so the
    // callers also test that the id is at least 1.
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Lo que distingue un documento de otro para sus claves: renglones, cliente, forma de pago
// (con sus datos de cobro), descuento e IVA. La descripción y las notas no cuentan.
QString firmaDocumentoVenta(const QString& accion, const QList<VentaLinea>& items,
                            std::optional<qint64> idCliente, const QString& nombreCliente,
                            const QStringList& pago, double descuento, double iva,
                            std::optional<qint64> idDocumento) {
    // Each line enters whole and in list order, so changing a line, or swapping two different
    // ones, gives another signature and with it new keys.
    Json lineas = Json::array();
    for (const VentaLinea& l : items)
        lineas.push_back(l.toJson());
    // Payment data are told apart by position, so a blank value still takes its place in the
    // array.
    Json cobro = Json::array();
    for (const QString& p : pago)
        cobro.push_back(p.trimmed());
    Json f = Json::object();
    // The action keeps a sale and a quotation with the same lines apart, so one does not reuse the
    // keys of the other.
    f["accion"] = accion;
    f["idDocumento"] = idDocumento ? Json(*idDocumento) : Json(nullptr);
    f["lineas"] = std::move(lineas);
    f["idCliente"] = idCliente ? Json(*idCliente) : Json(nullptr);
    // Spaces around the name and letter case do not count: " Ana" and "ANA" sign the same.
    f["nombreCliente"] = nombreCliente.trimmed().toUpper();
    f["pago"] = std::move(cobro);
    f["descuento"] = descuento;
    f["iva"] = iva;
    return json::aTexto(f);
}

} // namespace

// Mientras vive, el borrador no se escribe; al terminar queda como se pide (también si
// un paso falla).
class CrearVentaController::PausaBorrador {
public:
    // The caller chooses the state to leave behind: false to turn saving on again, or the earlier
    // value when the pause may sit inside another one.
    PausaBorrador(VentaBorradorService& borrador, bool alTerminar)
        : borrador_(&borrador)
        , alTerminar_(alTerminar) {
        borrador.guardadoSuspendido = true;
    }
    ~PausaBorrador() {
        // The service may be destroyed while a coroutine holding this pause is suspended; the
        // QPointer is then null and there is nothing to restore.
        if (borrador_) borrador_->guardadoSuspendido = alTerminar_;
    }
    // A copy would end the pause when the first of the two objects is destroyed, with the fields
    // still half filled.
    PausaBorrador(const PausaBorrador&) = delete;
    PausaBorrador& operator=(const PausaBorrador&) = delete;

private:
    QPointer<VentaBorradorService> borrador_;
    bool alTerminar_;
};

// The document service is looked up here, without the tag, so it must be available before the
// editor is built. The other services wait for their first use in servicio_().
CrearVentaController::CrearVentaController(OpcionesCrearVenta opciones)
    : opciones_(std::move(opciones))
    , operacionesService_(buscar<VentaDocumentoOperacionesService>())
    , nombreCliente_(new TextoEditable(publicoGeneral, this))
    , descripcion_(new TextoEditable({}, this))
    , idCliente_(new TextoEditable({}, this))
    , telefonoCliente_(new TextoEditable({}, this))
    , descuento_(new TextoEditable(QStringLiteral("0"), this))
    , busqueda_(new TextoEditable({}, this)) {}

// Looks the service up by this editor's tag on first use and remembers it. The cache is a
// QPointer, so if the service is destroyed the next call looks it up again instead of using a dead
// address.
template <class S> S& CrearVentaController::servicio_(QPointer<S>& cache) {
    if (!cache) cache = &buscar<S>(opciones_.instanciaTag);
    return *cache;
}

VentaLineasService& CrearVentaController::lineasService() {
    return servicio_(lineasService_);
}

VentaBorradorService& CrearVentaController::borradorService() {
    return servicio_(borradorService_);
}

VentaPieCotizacionService& CrearVentaController::pieService() {
    return servicio_(pieService_);
}

VentaClienteBusquedaService& CrearVentaController::clienteService() {
    return servicio_(clienteService_);
}

QProperty<QList<VentaLinea>>& CrearVentaController::lineas() {
    return lineasService().lineas;
}

// Subscribes first and loads afterwards. Loading then takes one of two paths: the route's context,
// or the default footer followed by the draft and the catalogue.
void CrearVentaController::onInit() {
    Controlador::onInit();
    QPointer<CrearVentaController> yo(this);
    // The footer service keeps this callback, so it checks that the editor still exists and is not
    // closed before touching it.
    pieService().configurar([yo] {
        if (yo && !yo->cerrado()) yo->onCampoBorradorCambiado_();
    });
    // The search text is not part of the draft, so it has its own handler and stays out of the
    // connections that save it.
    connect(busqueda_, &TextoEditable::textoCambiado, this, &CrearVentaController::alCambiarBusqueda_);
    for (TextoEditable* campo : {nombreCliente_, descripcion_, idCliente_, telefonoCliente_, descuento_}) {
        // The connections are kept so that onClose() can cut exactly these.
        escuchasBorrador_ << connect(campo, &TextoEditable::textoCambiado, this,
                                     &CrearVentaController::onCampoBorradorCambiado_);
    }
    // El editor de la ruta es el que sigue a la empresa activa; el de una hoja de trabajo
    // vive solo lo que dura su ventana.
    if (opciones_.instanciaTag.isEmpty()) ponerPasosEmpresa_();

    // Con argumentos de la ruta, su contexto decide pie, borrador y catálogo.
    if (opciones_.procesarArgumentosGet) {
        if (auto* nav = Navegador::actual()) {
            const QVariant argumentos = nav->argumentos();
            // Any map, even an empty one, hands the whole set-up to aplicarContextoCrm(); other
            // argument types fall through to the default path.
            if (argumentos.metaType().id() == QMetaType::QVariantMap) {
                lanzar(aplicarContextoCrm(argumentos.toMap()), QStringLiteral("CrearVenta.aplicarContextoCrm"));
                return;
            }
        }
    }
    // The default footer goes first because a draft, if there is one, puts its own footer on top
    // of it.
    aplicarPiePredeterminado_();
    inicializarPersistenciaBorrador_(opciones_.instanciaTag.isEmpty());
    // Sin el cliente de artículos (un editor armado a medias) no hay catálogo que pedir.
    if (registrado<ApiArticuloService>()) lanzar(cargarCatalogo(), QStringLiteral("CrearVenta.cargarCatalogo"));
}

// Registers what must happen when the active company changes. The steps look up their target when
// they run, so one that finds nothing registered does nothing. They are coroutines and capture
// nothing, which matters: captures live in the lambda object, not in the coroutine frame.
// onClose() removes the three steps.
void CrearVentaController::ponerPasosEmpresa_() {
    {
        if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
            empresa->ponerPaso(PasoEmpresa::ventaBorrador, [](qint64 id) -> QCoro::Task<> {
                if (auto* b = buscarSiExiste<VentaBorradorService>()) b->cambiarContextoEmpresa(id);
                co_return;
            });
            empresa->ponerPaso(PasoEmpresa::ventaLineas, [](qint64) -> QCoro::Task<> {
                if (auto* l = buscarSiExiste<VentaLineasService>()) l->vaciar();
                co_return;
            });
            empresa->ponerPaso(PasoEmpresa::crearVenta, [](qint64) -> QCoro::Task<> {
                if (auto* c = buscarSiExiste<CrearVentaController>()) co_await c->reiniciarAlCambiarEmpresa();
            });
        }
    }
}

// Settles the draft first, while fields and services are still connected, and then undoes what
// onInit() set up.
void CrearVentaController::onClose() {
    // Con la venta ya escrita el carrito no vuelve al abrir otra vez el editor.
    if (ventaEscrita_) {
        limpiarBorradorVenta_();
    } else {
        guardarBorradorVenta_();
    }
    // Cut after the last save, so later changes to the fields no longer reach the draft.
    for (const auto& c : std::as_const(escuchasBorrador_))
        disconnect(c);
    escuchasBorrador_.clear();
    // The cached pointer is used instead of pieService(), so closing does not look up a footer
    // service that was not in use.
    if (pieService_) pieService_->configurar({});
    if (opciones_.instanciaTag.isEmpty()) {
        if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
            empresa->quitarPaso(PasoEmpresa::ventaBorrador);
            empresa->quitarPaso(PasoEmpresa::ventaLineas);
            empresa->quitarPaso(PasoEmpresa::crearVenta);
        }
    }
    Controlador::onClose();
}

// --- Totales ---

double CrearVentaController::subtotal() {
    return lineasService().calcularSubtotal();
}

double CrearVentaController::descuentoMonto() const {
    // Text that cannot be read and negative amounts both count as 0, so a half-typed discount does
    // not raise the total.
    const auto valor = parsearMontoCapturado(descuento_->texto());
    if (!valor || *valor < 0) return 0;
    return *valor;
}

QString CrearVentaController::errorDescuento() {
    // The margin lets tiny rounding differences through: with a subtotal of 100, a discount of
    // 100.005 is accepted and 100.01 is rejected.
    if (descuentoMonto() > subtotal() + 0.009)
        return QStringLiteral("El descuento no puede ser mayor que el subtotal");
    return {};
}

// Clamped at zero: a discount of 120 on a subtotal of 100 leaves a base of 0, not -20, so neither
// IVA nor the total goes negative while errorDescuento() reports the problem.
double CrearVentaController::baseGravable_() {
    return std::max(0.0, subtotal() - descuentoMonto());
}

// Gives the rate to send and show. The switch wins over everything, then a frozen amount decides
// the rate, and without one the base rate applies.
double CrearVentaController::ivaPorcentaje() {
    if (!aplicaIva.value()) return 0;
    const double base = baseGravable_();
    // A base that is almost zero cannot be divided by, so the base rate is returned even with a
    // frozen amount.
    if (!ivaMontoCongelado_ || !(base > 0.009)) return ivaPorcentajeBase_;
    // La tasa que da el importe conservado sobre la base que ve el servidor: así guarda el
    // mismo IVA que se muestra.
    return *ivaMontoCongelado_ > 0.009 ? *ivaMontoCongelado_ / base * 100.0 : 0;
}

double CrearVentaController::ivaMonto() {
    if (!aplicaIva.value()) return 0;
    // The frozen amount is returned as it is, without going through the rate and back, so it picks
    // up no rounding on the way.
    if (ivaMontoCongelado_) return *ivaMontoCongelado_;
    return baseGravable_() * ivaPorcentaje() / 100.0;
}

// With a subtotal of 200, a discount of 50 and a rate of 16, the base is 150, the IVA 24 and the
// total 174.
double CrearVentaController::total() {
    return baseGravable_() + ivaMonto();
}

// --- IVA ---

void CrearVentaController::resetIvaEstandar_() {
    // Resets the rate and the frozen amount but not the switch; each caller sets aplicaIva itself,
    // and a restored draft keeps the value it had.
    ivaPorcentajeBase_ = 16.0;
    ivaMontoCongelado_.reset();
}

// Replaces switch, rate and frozen amount together. When the stored document needs no frozen
// amount the old one is cleared, so nothing is left over from the document edited before.
void CrearVentaController::aplicarIvaDesdeTicket_(double ivaMonto, double ivaPorcentaje, double base) {
    const IvaRetomarDocumento r = resolverIvaAlRetomarDocumento(ivaMonto, ivaPorcentaje, base);
    aplicaIva = r.aplicaIva;
    ivaPorcentajeBase_ = r.ivaPorcentaje;
    ivaMontoCongelado_ = r.hayMontoCongelado ? std::optional<double>(r.ivaMontoCongelado) : std::nullopt;
}

// Drops a frozen IVA once the lines it was computed for change. Without a frozen amount it does
// nothing, so the line edits can call it each time; the notice appears on the first edit only,
// because that call clears the value.
void CrearVentaController::liberarIvaCongeladoPorEdicionLineas_() {
    if (!ivaMontoCongelado_) return;
    ivaMontoCongelado_.reset();
    ivaPorcentajeBase_ = 16.0;
    aplicaIva = true;
    AppSnackbar::banner(QStringLiteral("IVA"),
                        QStringLiteral(u"Al editar partidas se aplica IVA 16.0%. Revisa el total (la unión "
                                       u"tenía IVA mixto)."));
}

// Both conditions are needed: a fiscal account that is not included in the footer does not hold
// the IVA switch.
bool CrearVentaController::cuentaFiscalActiva_() {
    auto& pie = pieService();
    return pie.incluirDatosBancarios.value() && pie.tipoCuentaBancaria.value() == u"fiscal";
}

void CrearVentaController::forzarIvaPorCuentaFiscal_() {
    // With IVA already on there is nothing to save or redraw, and its rate and any frozen amount
    // stay as they are.
    if (aplicaIva.value()) return;
    aplicaIva = true;
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::totales);
}

void CrearVentaController::alternarAplicaIva(bool valor) {
    if (!valor && cuentaFiscalActiva_()) {
        aplicaIva = true;
        AppSnackbar::banner(QStringLiteral("IVA"),
                            QStringLiteral("Con cuenta fiscal el IVA (16%) debe permanecer activo"));
        // The value ends up as it was, but the totals are still announced so the view can show the
        // switch on again.
        anunciar_(GrupoRedibujo::totales);
        return;
    }
    aplicaIva = valor;
    // Switching on goes back to 16%. Either direction drops the frozen amount, so after switching
    // off and on the IVA is computed from the current base.
    if (valor) ivaPorcentajeBase_ = 16.0;
    ivaMontoCongelado_.reset();
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::totales);
}

// --- Documento nuevo, limpieza y empresa ---

bool CrearVentaController::tieneContenidoParaDescartar_() {
    // Decides whether to ask before clearing. The default customer name does not count as content,
    // and phone, discount and footer are not looked at, so a form with only those is cleared
    // without a question.
    if (!lineas().value().isEmpty()) return true;
    if (documentoActual.value() || ticketActual.value()) return true;
    const QString nombre = nombreCliente_->texto().trimmed().toUpper();
    if (!nombre.isEmpty() && nombre != publicoGeneral) return true;
    if (!descripcion_->texto().trimmed().isEmpty()) return true;
    const auto id = idClienteTecleado(idCliente_->texto());
    return id && *id >= 1;
}

// Clears the editor for another document, asking first if something would be lost. Refusing leaves
// everything untouched, since nothing changes before the answer.
QCoro::Task<> CrearVentaController::iniciarDocumentoNuevo() {
    if (tieneContenidoParaDescartar_()) {
        auto tarea = ConfirmacionDialogo::mostrar(
            QStringLiteral(u"Se limpia el formulario y se deja de editar el documento actual. Lo ya "
                           u"guardado en el servidor no se cancela."),
            QStringLiteral("Limpiar"), QStringLiteral("Nueva venta"),
            ConfirmacionDialogo::opcionesDestructivas());
        const bool limpiar = co_await std::move(tarea);
        if (!limpiar) co_return;
    }
    // The link to the work sheet goes too; otherwise the next document would still be treated as
    // belonging to it.
    idServicioHojaTrabajo.reset();
    tipoHojaTrabajo.clear();
    hojaCerrada = false;
    clienteFijo = false;
    // The stored draft is removed before the form is reset. The reset runs with saving paused, so
    // the field changes do not write a new draft halfway.
    limpiarBorradorVenta_();
    limpiarFormularioCompleto_();
    anunciar_(GrupoRedibujo::documento);
}

void CrearVentaController::reiniciarCampos_() {
    // Both callers hold a PausaBorrador here, because each text set below can fire the handler
    // that saves the draft. The footer is left to them as well: they apply the default one right
    // after this.
    nombreCliente_->ponerTexto(publicoGeneral);
    nombreFiscalCliente_.clear();
    aliasCliente = QString();
    descripcion_->ponerTexto({});
    idCliente_->ponerTexto({});
    telefonoCliente_->ponerTexto({});
    clienteSeleccionado.reset();
    paisTelefonoCliente = PaisTelefonoCliente::mexico;
    descuento_->ponerTexto(QStringLiteral("0"));
    busqueda_->ponerTexto({});
    formaPago = FormaPagoVenta::contado;
    tipoDocumento = TipoDocumentoVenta::venta;
    aplicaIva = true;
    resetIvaEstandar_();
    edicionCotizacion = false;
    idCotizacionOrigen_.reset();
    creditoDisponible = 0;
    limiteCredito = 0;
    lineasService().vaciar();
    documentoActual = std::nullopt;
    ticketActual = std::nullopt;
    // Un documento que se deja ya no se reintenta.
    intento_->claves.olvidar();
    // olvidar() clears the keys in memory; saving afterwards carries that to the stored attempt,
    // so the old keys do not come back with it.
    intento_->guardar();
    // Ni su PDF se vuelve a ofrecer.
    VentaDocumentoSalidaService::asegurar().limpiarArchivoPdf();
}

void CrearVentaController::limpiarFormularioCompleto_() {
    // The pause ends with saving turned on, whatever the state was before, so the blank form
    // records its next change.
    const PausaBorrador pausa(borradorService(), false);
    reiniciarCampos_();
    aplicarPiePredeterminado_();
    anunciar_(GrupoRedibujo::lineas | GrupoRedibujo::totales | GrupoRedibujo::buscador);
    Q_EMIT formularioReiniciado();
}

// Moves the editor to the active company. The order matters: draft context first, then blank
// fields, then that company's draft, and last its catalogue.
QCoro::Task<> CrearVentaController::reiniciarAlCambiarEmpresa() {
    qint64 idEmpresa = 0;
    if (auto* e = buscarSiExiste<EmpresaContextoService>()) idEmpresa = e->idEmpresaActiva.value();
    // With no active company the draft service keeps the context it had.
    if (idEmpresa > 0) borradorService().cambiarContextoEmpresa(idEmpresa);
    {
        // The inner block ends the pause before the new draft is loaded, so that load finds saving
        // enabled and leaves it that way.
        const PausaBorrador pausa(borradorService(), false);
        reiniciarCampos_();
        aplicarPiePredeterminado_();
    }
    // Runs on blank fields, so nothing from the previous company remains where the new one has no
    // draft. It also points the stored attempt at the new draft's key.
    inicializarPersistenciaBorrador_(true);
    if (registrado<ApiArticuloService>()) {
        auto carga = cargarCatalogo();
        co_await std::move(carga);
    }
    anunciar_(GrupoRedibujo::documento);
}

// --- Cargar un documento guardado ---

QCoro::Task<> CrearVentaController::cargarDesdeTicket(qint64 idVenta) {
    // Opens the document itself: its id, type, discount, IVA and footer come into the editor.
    co_await cargarDocumentoDesdeServidor_(idVenta, false, false);
}

// Uses the document as a template for a new sale: lines, customer, description and payment form
// are copied, while the editor is left without a current document.
QCoro::Task<> CrearVentaController::retomarArticulosDesdeDocumento(qint64 idVenta) {
    co_await cargarDocumentoDesdeServidor_(idVenta, true, true);
}

QCoro::Task<> CrearVentaController::cargarDocumentoDesdeServidor_(qint64 idVenta, bool soloArticulos,
                                                                  bool mostrarSnackbarArticulos) {
    // A second load while one is running is ignored, so two answers cannot fill the same form.
    if (cargando.value()) co_return;
    VentaBorradorService& borrador = borradorService();
    // Read before the flag is raised. Taken later it would be true, and the load would leave
    // saving suspended for good.
    const bool pausaPrevia = borrador.guardadoSuspendido;
    borrador.guardadoSuspendido = true;
    cargando = true;
    auto carga = aplicarDocumentoDelServidor_(idVenta, soloArticulos, mostrarSnackbarArticulos, pausaPrevia);
    const auto cargado = co_await intentar(carga);
    // The read comes before any field is changed, so when it fails the lines and customer on
    // screen stay; the footer goes back to the default. The server's message is shown unless it is
    // blank.
    if (!cargado) {
        const ErrorHttp* e = cargado.falloDe<ErrorHttp>();
        const QString porOmision = soloArticulos ? QStringLiteral(u"No se pudo retomar artículos")
                                                 : QStringLiteral(u"No se pudo retomar ticket");
        AppSnackbar::banner(QStringLiteral("Error"),
                            e && !e->mensaje().trimmed().isEmpty() ? e->mensaje() : porOmision);
        aplicarPiePredeterminado_();
    }
    // intentar() hands a failure back as a value, so these flags are lowered after a failed load
    // too and the next one is not blocked.
    cargando = false;
    cargandoDocumento = false;
}

QCoro::Task<> CrearVentaController::aplicarDocumentoDelServidor_(qint64 idVenta, bool soloArticulos,
                                                                 bool mostrarSnackbarArticulos, bool pausaPrevia) {
    // El borrador no se escribe mientras se llena el editor; vuelve a guardarse como antes al
    // terminar, también si falla o si el editor se cerró mientras se leía.
    const PausaBorrador pausa(borradorService(), pausaPrevia);
    auto lectura = operacionesService_.obtenerTicketHidratado(idVenta);
    const VentaTicket t = co_await std::move(lectura);
    lineasService().asignarLineas(t.items);
    nombreFiscalCliente_ = t.nombreCliente;
    aliasCliente = QString();
    nombreCliente_->ponerTexto(t.nombreCliente);
    descripcion_->ponerTexto(t.descripcion);
    // A document without a customer id leaves the field blank instead of showing a 0.
    idCliente_->ponerTexto(t.idCliente ? QString::number(*t.idCliente) : QString());
    // A payment form that is not recognised is taken as contado.
    formaPago = formaPagoVentaDeTexto(t.formaPago).value_or(FormaPagoVenta::contado);
    creditoDisponible = 0;
    limiteCredito = 0;
    const bool conCliente = t.idCliente && *t.idCliente >= 1;
    // Credit needs a customer with an id of at least 1; without one the form falls back to
    // contado.
    if (!conCliente && formaPago.value() == FormaPagoVenta::credito) formaPago = FormaPagoVenta::contado;

    if (soloArticulos) {
        // The new sale is linked to its origin only if that is a quotation, is not cancelled and
        // has a valid id. From a cancelled quotation the lines are copied but no link is kept.
        const bool cotizacionVigente = tipoDocumentoVentaDeTexto(t.tipoDocumento) == TipoDocumentoVenta::cotizacion &&
                                       t.estadoDocumento.toUpper() != u"CANCELADA" && t.idVenta >= 1;
        idCotizacionOrigen_ = cotizacionVigente ? std::optional<qint64>(t.idVenta) : std::nullopt;
        ticketActual = std::nullopt;
        documentoActual = std::nullopt;
        tipoDocumento = TipoDocumentoVenta::venta;
        edicionCotizacion = false;
        // A new sale starts with the standard IVA, not with the rate or frozen amount of the
        // document it copies.
        aplicaIva = true;
        resetIvaEstandar_();
        aplicarPiePredeterminado_();
    } else {
        idCotizacionOrigen_.reset();
        ticketActual = t;
        // Con sus centavos: un descuento de 12.50 se vuelve a guardar como 12.50.
        descuento_->ponerTexto(textoFijoRedondeado(std::max(0.0, t.descuentoMonto), 2));
        // El IVA guardado se mide contra la base con descuento, la misma sobre la que
        // lo calcula el servidor.
        aplicarIvaDesdeTicket_(t.ivaMonto, t.ivaPorcentaje, std::max(0.0, t.subtotal - t.descuentoMonto));
        VentaDocumento d;
        d.idVenta = t.idVenta;
        d.folio = t.folio;
        d.tipoDocumento = t.tipoDocumento;
        d.estadoDocumento = t.estadoDocumento;
        d.formaPago = t.formaPago;
        d.estadoCobro = t.estadoCobro;
        d.nombreCliente = t.nombreCliente;
        d.descripcion = t.descripcion;
        d.subtotal = t.subtotal;
        d.ivaPorcentaje = t.ivaPorcentaje;
        d.ivaMonto = t.ivaMonto;
        d.descuentoMonto = t.descuentoMonto;
        d.total = t.total;
        d.saldoPendiente = t.saldoPendiente;
        d.fechaDocumento = t.fechaDocumento;
        d.items = t.items;
        d.abonos = t.abonos;
        documentoActual = d;
        const auto tipo = tipoDocumentoVentaDeTexto(t.tipoDocumento);
        // Whatever is not a sale is edited as a quotation, even a type that is not recognised, but
        // edicionCotizacion is true only for a real one.
        tipoDocumento = tipo == TipoDocumentoVenta::venta ? TipoDocumentoVenta::venta : TipoDocumentoVenta::cotizacion;
        edicionCotizacion = tipo == TipoDocumentoVenta::cotizacion;
        // Applied after the stored IVA, because notes with a fiscal account switch IVA on and must
        // have the last word.
        aplicarNotasDocumentoEnPie_(t.notas);
    }
    if (!conCliente) {
        telefonoCliente_->ponerTexto({});
        paisTelefonoCliente = PaisTelefonoCliente::mexico;
    }
    anunciar_(GrupoRedibujo::documento);
    if (mostrarSnackbarArticulos) {
        AppSnackbar::banner(QStringLiteral("Ventas"), QStringLiteral(u"Artículos retomados desde ") +
                                                          t.tipoDocumento.toLower() + u' ' + t.folio);
    }
}

// --- Claves de las escrituras ---

QString CrearVentaController::crearIdempotencyKey_(const QString& prefijo, const QString& semilla) const {
    // Prefix "venta-confirmar", seed "7" and time 1000 give "venta-confirmar-7-1000". The time
    // makes each call different, so a retry must take the stored key and not build one again.
    return prefijo + u'-' + semilla + u'-' + QString::number(Reloj::actual().ahoraMs());
}

QString CrearVentaController::semillaArticulos_(const QList<VentaLinea>& lineas) {
    // Lines for article 5, no article and article 8 give "5,null,8": a line without an article
    // still holds its place.
    QStringList ids;
    for (const VentaLinea& l : lineas)
        ids << (l.idArticulo ? QString::number(*l.idArticulo) : QStringLiteral("null"));
    return ids.join(u',');
}

namespace {

// Cierra el intento de las claves con lo que pasó en la escritura, también cuando falla y
// cuando el editor ya no está, y deja pasar su desenlace. Cortada por el cierre de la sesión,
// la escritura queda en duda: sus claves siguen como se guardaron antes de mandarla.
QCoro::Task<Resultado<VentaDocumento>> concluirIntentoGuardado(std::shared_ptr<IntentoVentaGuardado> intento,
                                                               QCoro::Task<Resultado<VentaDocumento>> tarea) {
    auto hecho = co_await std::move(tarea);
    intento->concluir(clasificarIntentoDocumento(hecho));
    co_return hecho;
}

// La escritura del documento como la esperan lo comprometido con la sesión y el editor.
QCoro::Task<VentaDocumento> escrituraConClaves(std::shared_ptr<IntentoVentaGuardado> intento,
                                               QCoro::Task<Resultado<VentaDocumento>> tarea) {
    // The outcome is settled on the inside and the failure is thrown on the outside, so the keys
    // are already up to date when the caller sees the exception.
    return lanzandoSuFalla(concluirIntentoGuardado(std::move(intento), std::move(tarea)));
}

} // namespace

// Writes a sale in a fixed order: sign the document, get its keys, store them, and only then hand
// the write to the session. The caller waits for the result, but the write belongs to the session
// and goes on if the editor closes.
QCoro::Task<VentaDocumento>
CrearVentaController::crearVentaConfirmadaConClaves(DatosVentaConfirmada d,
                                                    TrabajoComprometido::SinPantalla<VentaDocumento> sinPantalla) {
    auto& claves = intento_->claves;
    claves.empezar(
        firmaDocumentoVenta(QStringLiteral("venta"), d.items, d.idCliente, d.nombreCliente,
                            {d.formaPago, d.formaPagoSat, d.terminacionTarjeta, d.folioPago, d.tipoCobro},
                            d.descuentoMonto, d.ivaPorcentaje, d.idCotizacionOrigen));
    const QString semilla = semillaArticulos_(d.items);
    // The two factories run only when there is no stored pair. On a retry of the same document the
    // earlier key and UUID come back and the new seed is not used.
    const auto alta = claves.alta(
        [this, semilla] { return crearIdempotencyKey_(QStringLiteral("venta-cotizar"), semilla); },
        &nuevoUuid);
    // Antes de mandar nada: si el editor se cierra o el programa termina, el reintento del
    // carrito restaurado lleva estas mismas claves.
    intento_->guardar();
    d.idempotencyKeyCrear = alta.idempotencyKey;
    d.uuid = alta.uuid;
    // Captures the attempt and not the editor, because it may be called after the editor is gone.
    // For the same reason it builds the key here instead of calling crearIdempotencyKey_().
    d.claveConfirmar = [intento = intento_](qint64 idCotizacion) {
        const QString clave = intento->claves.confirmar(idCotizacion, [idCotizacion] {
            return QStringLiteral("venta-confirmar-%1-%2").arg(idCotizacion).arg(Reloj::actual().ahoraMs());
        });
        // Stored before it is returned, so the key is on record before a request can use it.
        intento->guardar();
        return clave;
    };
    // El servicio de documentos es de la sesión, no del editor.
    auto comprometida = SesionUsuario::actual()->comprometer<VentaDocumento>(
        QStringLiteral("CrearVenta.venta"),
        [&operaciones = operacionesService_, intento = intento_, d = std::move(d)]() mutable {
            // The data are moved out of the lambda, so it can run only once.
            return escrituraConClaves(intento, operaciones.crearVentaConfirmada(std::move(d)));
        },
        std::move(sinPantalla));
    co_return co_await std::move(comprometida);
}

QCoro::Task<VentaDocumento>
CrearVentaController::crearCotizacionConClaves(DatosCrearOActualizarCotizacion d) {
    // Un cambio de una cotización guardada no lleva clave: es la misma escritura cada vez.
    if (d.esEdicion && d.idCotizacion) {
        // This path leaves the attempt alone: no signature, no stored keys and nothing to settle
        // afterwards.
        auto cambio = lanzandoSuFalla(operacionesService_.crearOActualizarCotizacion(std::move(d)));
        co_return co_await std::move(cambio);
    }
    auto& claves = intento_->claves;
    // Only the payment form is signed here, without the collection details a sale adds. The
    // different action means that going from a sale to a quotation with the same lines makes new
    // keys.
    claves.empezar(firmaDocumentoVenta(QStringLiteral("cotizacion"), d.items, d.idCliente, d.nombreCliente,
                                       {d.formaPago}, d.descuentoMonto, d.ivaPorcentaje, d.idCotizacionOrigen));
    const QString semilla = semillaArticulos_(d.items);
    const auto alta = claves.alta(
        [this, semilla] { return crearIdempotencyKey_(QStringLiteral("venta-cotizar"), semilla); },
        &nuevoUuid);
    intento_->guardar();
    d.idempotencyKeyCrear = alta.idempotencyKey;
    d.uuid = alta.uuid;
    // Con nombre: g++ 12 destruye dos veces los temporales de un co_await que lanza.
    auto tarea = operacionesService_.crearOActualizarCotizacion(std::move(d));
    // Unlike a sale, the quotation is awaited directly and not committed to the session; the
    // shared attempt still settles its keys.
    auto conClaves = escrituraConClaves(intento_, std::move(tarea));
    co_return co_await std::move(conClaves);
}

QCoro::Task<VentaDocumento>
CrearVentaController::confirmarCotizacionConClaves(DatosConfirmarCotizacion d,
                                                   TrabajoComprometido::SinPantalla<VentaDocumento> sinPantalla) {
    // Without the document the signature has no lines and takes discount and IVA as 0; the
    // quotation id, customer and payment still tell one attempt from another.
    const QList<VentaLinea> items = d.documento ? d.documento->items : QList<VentaLinea>{};
    auto& claves = intento_->claves;
    claves.empezar(
        firmaDocumentoVenta(QStringLiteral("confirmar"), items, d.idCliente, d.nombreCliente,
                            {d.formaPago, d.formaPagoSat, d.terminacionTarjeta, d.folioPago, d.tipoCobro},
                            d.documento ? d.documento->descuentoMonto : 0,
                            d.documento ? d.documento->ivaPorcentaje : 0, d.idVenta));
    const qint64 id = d.idVenta;
    // Capturing the editor is fine in this factory because confirmar() runs it on the spot or not
    // at all; it is not kept.
    d.idempotencyKey = claves.confirmar(id, [this, id] {
        return crearIdempotencyKey_(QStringLiteral("venta-confirmar"), QString::number(id));
    });
    intento_->guardar();
    auto comprometida = SesionUsuario::actual()->comprometer<VentaDocumento>(
        QStringLiteral("CrearVenta.confirmar"),
        [&operaciones = operacionesService_, intento = intento_, d = std::move(d)]() mutable {
            return escrituraConClaves(intento, operaciones.confirmarCotizacion(std::move(d)));
        },
        std::move(sinPantalla));
    co_return co_await std::move(comprometida);
}

// --- Acciones de renglón ---

void CrearVentaController::eliminarLinea(int indice) {
    // The name comes back when a line was removed. Without it nothing changed, so the frozen IVA,
    // the draft and the view are left alone.
    const auto nombre = lineasService().eliminarLinea(indice);
    if (!nombre) return;
    liberarIvaCongeladoPorEdicionLineas_();
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::lineas | GrupoRedibujo::totales);
    AppSnackbar::banner(QStringLiteral("Carrito"), *nombre + QStringLiteral(" eliminado"));
}

void CrearVentaController::incrementarCantidad(int indice) {
    // Checked before the IVA is released, so an index that no longer exists does not cost the
    // document its frozen amount.
    if (!lineasService().indiceValido(indice)) return;
    liberarIvaCongeladoPorEdicionLineas_();
    lineasService().incrementarCantidad(indice);
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::lineas | GrupoRedibujo::totales);
}

void CrearVentaController::decrementarCantidad(int indice) {
    if (!lineasService().indiceValido(indice)) return;
    liberarIvaCongeladoPorEdicionLineas_();
    lineasService().decrementarCantidad(indice);
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::lineas | GrupoRedibujo::totales);
}

void CrearVentaController::toggleLineaDineroPersonal(int indice) {
    lineasService().toggleDineroPersonal(indice);
}

void CrearVentaController::aplicarLineaEditada_(int indice, const VentaLinea& linea, bool liberarIva,
                                                GruposRedibujo grupos) {
    // The dialog may be accepted after the editor closed or the list got shorter, so both are
    // checked again at that moment.
    if (cerrado() || !lineasService().indiceValido(indice)) return;
    lineasService().actualizarLinea(indice, linea);
    // The quantity and cost editors ask for this because they change amounts. The text and image
    // editors do not, so a frozen IVA survives them.
    if (liberarIva) liberarIvaCongeladoPorEdicionLineas_();
    guardarBorradorVenta_();
    anunciar_(grupos);
}

// Lo que cada editor de renglón hace al aceptar; nada si el editor ya se cerró.
std::function<void(const VentaLinea&)> CrearVentaController::aplicadorLinea_(int indice, bool liberarIva,
                                                                             GruposRedibujo grupos) {
    // The callback goes to a dialog that can outlive the editor, so it holds a QPointer and not
    // this.
    QPointer<CrearVentaController> yo(this);
    return [yo, indice, liberarIva, grupos](const VentaLinea& l) {
        if (yo) yo->aplicarLineaEditada_(indice, l, liberarIva, grupos);
    };
}

QCoro::Task<> CrearVentaController::abrirEditorCantidadLineaDocumento(int indice) {
    if (!lineasService().indiceValido(indice)) co_return;
    auto dialogo = VentaLineaEditores::mostrarEditorCantidad(
        aplicadorLinea_(indice, true, GrupoRedibujo::lineas | GrupoRedibujo::totales), lineas().value().at(indice));
    // Waits only for the dialog to end; an accepted change has already arrived through the
    // callback.
    co_await std::move(dialogo);
}

QCoro::Task<> CrearVentaController::abrirEditorCostoLineaDocumento(int indice) {
    if (!lineasService().indiceValido(indice)) co_return;
    const VentaLinea linea = lineas().value().at(indice);
    // Stays empty for a line without an article or with one missing from the loaded catalogue, so
    // the dialog gets no catalogue price.
    std::optional<double> precioCatalogo;
    if (linea.idArticulo) {
        if (const auto articulo = buscarArticuloPorId(*linea.idArticulo))
            precioCatalogo = articulo->precioVenta;
    }
    auto dialogo = VentaLineaEditores::mostrarEditorCosto(
        aplicadorLinea_(indice, true, GrupoRedibujo::lineas | GrupoRedibujo::totales), linea, precioCatalogo);
    co_await std::move(dialogo);
}

QCoro::Task<> CrearVentaController::abrirEditorTextoLineaDocumento(int indice) {
    if (!lineasService().indiceValido(indice)) co_return;
    auto dialogo = VentaLineaEditores::mostrarEditorTexto(
        aplicadorLinea_(indice, false, GrupoRedibujo::lineas | GrupoRedibujo::totales), lineas().value().at(indice));
    co_await std::move(dialogo);
}

QCoro::Task<> CrearVentaController::abrirSelectorImagenLineaDocumento(int indice) {
    if (!lineasService().indiceValido(indice)) co_return;
    const VentaLinea linea = lineas().value().at(indice);
    std::optional<ArticuloListaItem> articulo;
    if (linea.idArticulo) articulo = buscarArticuloPorId(*linea.idArticulo);
    // Only the lines are redrawn, since a picture does not change the totals.
    auto dialogo = VentaLineaEditores::mostrarSelectorImagen(aplicadorLinea_(indice, false, GrupoRedibujo::lineas),
                                                             articulo, linea);
    co_await std::move(dialogo);
}

void CrearVentaController::reordenarLinea(int origen, int destino) {
    const int n = static_cast<int>(lineas().value().size());
    // With no resulting position the move is dropped without saving or redrawing. A valid move
    // keeps the frozen IVA, because order does not alter the sums.
    if (!VentaLineasService::posicionTrasReordenar(origen, destino, n)) return;
    lineasService().reordenarLinea(origen, destino);
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::lineas);
}

void CrearVentaController::aplicarNombreLineaTabla(int indice, const QString& texto) {
    if (!lineasService().indiceValido(indice)) return;
    const QString nombre = texto.trimmed().toUpper();
    // A blank name is ignored and the line keeps the one it had.
    if (nombre.isEmpty()) return;
    const VentaLinea& actual = lineas().value().at(indice);
    // Compared trimmed and in capitals: typing "cable" over "CABLE" saves and redraws nothing.
    if (nombre == actual.nombreArticulo.trimmed().toUpper()) return;
    lineasService().actualizarLinea(indice, actual.copyWith({.nombreArticulo = nombre}));
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::lineas | GrupoRedibujo::totales);
}

void CrearVentaController::alternarVistaCarritoTabla() {
    // The view mode is not part of the draft, so a redraw is enough.
    vistaCarritoTabla = !vistaCarritoTabla.value();
    anunciar_(GrupoRedibujo::lineas);
}

QCoro::Task<> CrearVentaController::abrirDetalleArticuloDesdeCarrito(qint64 idArticulo) {
    const auto articulo = buscarArticuloPorId(idArticulo);
    if (!articulo) {
        AppSnackbar::banner(QStringLiteral(u"Artículo"),
                            QStringLiteral(u"No se encontró el detalle del artículo seleccionado"));
        co_return;
    }
    auto* navegador = Navegador::actual();
    if (!navegador) co_return;
    const QVariantMap argumentos{{QStringLiteral("articulo"), QVariant::fromValue(*articulo)}};
    auto detalle = navegador->irAYEsperar(QStringLiteral("/detalle-articulo"), argumentos);
    co_await std::move(detalle);
}

std::optional<ArticuloListaItem> CrearVentaController::buscarArticuloPorId(qint64 idArticulo) const {
    // Searches the loaded catalogue from the start, so an article outside it is not found. The
    // result is a copy and stays valid when the catalogue is replaced.
    for (const ArticuloListaItem& a : catalogo.value())
        if (a.idArticulo == idArticulo) return a;
    return std::nullopt;
}

// --- Pie de cotización ---

TextoEditable& CrearVentaController::pieFacturaController() {
    return pieService().pieFacturaController();
}

TextoEditable& CrearVentaController::pieAdvertenciaController() {
    return pieService().pieAdvertenciaController();
}

TextoEditable& CrearVentaController::notaLibreCotizacion() {
    return pieService().notaLibreCotizacion();
}

QList<TextoEditable*> CrearVentaController::lineasAzulesCtrls() {
    return pieService().lineasAzulesCtrls.value();
}

QString CrearVentaController::tipoCuentaBancaria() {
    return pieService().tipoCuentaBancaria.value();
}

bool CrearVentaController::incluirDatosBancarios() {
    return pieService().incluirDatosBancarios.value();
}

QString CrearVentaController::construirNotasDocumento() {
    return pieService().construirNotasDocumento();
}

void CrearVentaController::agregarLineaAzul() {
    pieService().agregarLineaAzul();
}

void CrearVentaController::actualizarLineaAzul(int indice, const QString& texto) {
    pieService().actualizarLineaAzul(indice, texto);
}

void CrearVentaController::eliminarLineaAzul(int indice) {
    pieService().eliminarLineaAzul(indice);
}

void CrearVentaController::restaurarPiePredeterminado() {
    pieService().restaurarPiePredeterminado();
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::pie);
}

void CrearVentaController::restaurarLineaFacturaPredeterminada() {
    pieService().restaurarLineaFacturaPredeterminada();
    guardarBorradorVenta_();
}

void CrearVentaController::restaurarLineaAdvertenciaPredeterminada() {
    pieService().restaurarLineaAdvertenciaPredeterminada();
    guardarBorradorVenta_();
}

void CrearVentaController::limpiarLineaAdvertencia() {
    pieService().limpiarLineaAdvertencia();
    guardarBorradorVenta_();
}

void CrearVentaController::seleccionarTipoCuentaBancaria(const QString& tipo) {
    pieService().seleccionarTipoCuentaBancaria(tipo);
    // The type is read back from the service and not from the argument, so the decision rests on
    // what the service ended up with.
    if (pieService().tipoCuentaBancaria.value() == u"fiscal") forzarIvaPorCuentaFiscal_();
    anunciar_(GrupoRedibujo::pie);
}

void CrearVentaController::seleccionarIncluirDatosBancarios(bool incluir) {
    pieService().seleccionarIncluirDatosBancarios(incluir);
    // Including a fiscal account switches IVA on; leaving the bank data out again does not switch
    // it off.
    if (incluir && pieService().tipoCuentaBancaria.value() == u"fiscal") forzarIvaPorCuentaFiscal_();
    anunciar_(GrupoRedibujo::pie);
}

// Gives the footer view its actions without tying it to the editor's lifetime. Each one checks
// first that the editor exists and is not closed, so a late click does nothing, and activo lets
// the view ask the same.
AccionesPieCotizacion CrearVentaController::accionesPie() {
    QPointer<CrearVentaController> yo(this);
    const auto vivo = [yo] { return yo && !yo->cerrado(); };
    AccionesPieCotizacion a;
    a.activo = vivo;
    a.restaurarPiePredeterminado = [yo, vivo] {
        if (vivo()) yo->restaurarPiePredeterminado();
    };
    a.restaurarLineaFacturaPredeterminada = [yo, vivo] {
        if (vivo()) yo->restaurarLineaFacturaPredeterminada();
    };
    a.restaurarLineaAdvertenciaPredeterminada = [yo, vivo] {
        if (vivo()) yo->restaurarLineaAdvertenciaPredeterminada();
    };
    a.limpiarLineaAdvertencia = [yo, vivo] {
        if (vivo()) yo->limpiarLineaAdvertencia();
    };
    a.agregarLineaAzul = [yo, vivo] {
        if (vivo()) yo->agregarLineaAzul();
    };
    a.actualizarLineaAzul = [yo, vivo](int i, const QString& t) {
        if (vivo()) yo->actualizarLineaAzul(i, t);
    };
    a.eliminarLineaAzul = [yo, vivo](int i) {
        if (vivo()) yo->eliminarLineaAzul(i);
    };
    a.seleccionarTipoCuentaBancaria = [yo, vivo](const QString& t) {
        if (vivo()) yo->seleccionarTipoCuentaBancaria(t);
    };
    a.seleccionarIncluirDatosBancarios = [yo, vivo](bool v) {
        if (vivo()) yo->seleccionarIncluirDatosBancarios(v);
    };
    return a;
}

PieCotizacionBloque* CrearVentaController::crearBloquePie(QWidget* padre) {
    auto* bloque = new PieCotizacionBloque(pieService(), accionesPie(), padre);
    // The block is the context of the connection, so Qt cuts it when the block is destroyed and
    // the captured pointer is not used afterwards. An announcement of lines and totals alone does
    // not rebuild the footer.
    connect(this, &CrearVentaController::actualizar, bloque, [bloque](GruposRedibujo grupos) {
        if (grupos.testFlag(GrupoRedibujo::pie)) bloque->reconstruir();
    });
    return bloque;
}

void CrearVentaController::aplicarPiePredeterminado_() {
    pieService().aplicarPiePredeterminado(true);
    // The footer is announced here, so callers leave that group out of their own announcement.
    anunciar_(GrupoRedibujo::pie);
}

void CrearVentaController::aplicarNotasDocumentoEnPie_(const QString& notas) {
    if (pieService().aplicarNotasDocumentoEnPie(notas)) {
        // Stored notes can bring back a fiscal account, and that requires IVA; it is switched on
        // before the totals are announced.
        if (cuentaFiscalActiva_()) forzarIvaPorCuentaFiscal_();
        anunciar_(GrupoRedibujo::pie | GrupoRedibujo::lineas | GrupoRedibujo::totales);
        return;
    }
    // Sin pie guardado: lo predeterminado de la empresa, con la nota libre que traía.
    pieService().aplicarPiePredeterminado(false);
    anunciar_(GrupoRedibujo::pie);
}

// --- Borrador ---

VentaBorradorDatos CrearVentaController::construirDatosBorrador() {
    // Takes the field texts as typed, so a half-written value comes back the same. The open
    // document, its type and the frozen IVA are not included: a restored draft is a cart, not the
    // stored document it may have come from.
    VentaBorradorDatos d;
    d.nombreCliente = nombreCliente_->texto();
    d.descripcionDocumento = descripcion_->texto();
    d.idCliente = idCliente_->texto();
    d.telefonoCliente = telefonoCliente_->texto();
    d.paisTelefonoCliente = paisTelefonoCliente.value();
    d.descuentoOpcional = descuento_->texto();
    d.formaPago = textoFormaPagoVenta(formaPago.value());
    d.aplicaIva = aplicaIva.value();
    d.lineas = lineas().value();
    auto& pie = pieService();
    d.pieFactura = pie.pieFacturaController().texto();
    d.pieAdvertencia = pie.pieAdvertenciaController().texto();
    d.lineasAzules = pie.lineasAzulesParaBorrador();
    return d;
}

void CrearVentaController::guardarBorradorVenta_() {
    // An editor with a tag leaves no draft, so the many calls to this method need no check of
    // their own.
    if (!opciones_.instanciaTag.isEmpty()) return;
    borradorService().guardar(construirDatosBorrador());
}

void CrearVentaController::inicializarPersistenciaBorrador_(bool cargarBorrador) {
    const auto datos =
        borradorService().inicializarPersistencia(cargarBorrador && opciones_.instanciaTag.isEmpty());
    // El intento en duda y el cobro aprobado del borrador de esta empresa y este usuario.
    if (opciones_.instanciaTag.isEmpty()) {
        // The attempt is stored under a key derived from the draft's. Without a draft key it keeps
        // the one it had.
        if (const auto& clave = borradorService().clave(); clave && !clave->isEmpty())
            intento_->cambiarClave(IntentoVentaGuardado::claveJuntoA(*clave));
    }
    // Comes after the change of key, so the restored cart meets the keys of its own uncertain
    // attempt and a retry can reuse them.
    if (datos) aplicarDatosBorrador_(*datos);
}

void CrearVentaController::aplicarDatosBorrador_(const VentaBorradorDatos& d) {
    {
        // Cada campo avisaría y guardaría el borrador a medio poner (sin sus renglones, por
        // ejemplo): se escribe de nuevo solo cuando el editor vuelve a cambiar.
        auto& borrador = borradorService();
        // Leaves the flag as it found it, so a load inside a longer pause does not end that pause
        // early.
        const PausaBorrador pausa(borrador, borrador.guardadoSuspendido);
        nombreCliente_->ponerTexto(d.nombreCliente);
        descripcion_->ponerTexto(d.descripcionDocumento);
        idCliente_->ponerTexto(d.idCliente);
        telefonoCliente_->ponerTexto(d.telefonoCliente);
        paisTelefonoCliente = d.paisTelefonoCliente;
        descuento_->ponerTexto(d.descuentoOpcional);
        formaPago = formaPagoVentaDeTexto(d.formaPago).value_or(FormaPagoVenta::contado);
        aplicaIva = d.aplicaIva;
        // Resets the rate and clears any frozen amount; the switch restored just above is kept.
        resetIvaEstandar_();
        lineasService().asignarLineas(d.lineas);
        pieService().aplicarDesdeBorrador(d.lineasAzules, d.pieAdvertencia, d.pieFactura);
        const auto id = idClienteTecleado(d.idCliente);
        // Blank text, "abc" and "0" all count as no customer. The fiscal name, alias and credit
        // figures of the previous one are then cleared, and credit becomes contado.
        if (!id || *id < 1) {
            aliasCliente = QString();
            nombreFiscalCliente_.clear();
            limiteCredito = 0;
            creditoDisponible = 0;
            if (formaPago.value() == FormaPagoVenta::credito) formaPago = FormaPagoVenta::contado;
        }
    }
    // Announced outside the block, when every field is in place and the pause is over.
    anunciar_(GrupoRedibujo::documento);
}

void CrearVentaController::limpiarBorradorVenta_() {
    // A tagged editor writes no draft, so it has none to clear.
    if (!opciones_.instanciaTag.isEmpty()) return;
    borradorService().limpiar();
}

} // namespace nuvra
