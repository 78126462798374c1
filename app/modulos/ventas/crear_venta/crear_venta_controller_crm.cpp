// El mapa con que se abre el editor (ruta, shell o ventana de una hoja de trabajo), los
// materiales de la hoja y lo que pasa con la hoja cuando su documento se guarda o se cierra.
#include "core/formato/formato_decimal.h"
#include "core/sat/catalogo_cfdi_sat.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "models/crm_models.h"
#include "modulos/ventas/crear_venta/cerrar_documento_hoja.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"

#include <QMetaType>
#include <QPointer>
#include <QVariant>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace nuvra {

namespace {

// Turns the map that opens the editor into a working document, and later ties the saved document
// to its worksheet. The readers at the top drop values of the wrong type, and aplicarContextoCrm
// then takes one of three paths: a credit note to edit, an existing document, or a new one filled
// from the cart, another document, a CRM customer or worksheet materials. The worksheet id, type
// and closed state are stored before the first wait, since later steps decide by them. After
// saving, finalizarDocumentoDesdeHojaCrm_ links the document and clears the draft, and
// resolverCierreDocumentoDesdeHoja decides what remains when the editor is closed.
bool contextoEsEntero(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return true;
    default: return false;
    }
}

// Un entero mayor que 0; nada con otro tipo (el texto "15" no cuenta).
std::optional<qint64> contextoIdPositivo(const QVariantMap& m, const QString& clave) {
    const QVariant v = m.value(clave);
    if (!contextoEsEntero(v)) return std::nullopt;
    const qint64 n = v.toLongLong();
    return n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

bool contextoVerdadero(const QVariantMap& m, const QString& clave) {
    const QVariant v = m.value(clave);
    // Only a real boolean counts: the text "true" or the number 1 reads as false.
    return v.metaType().id() == QMetaType::Bool && v.toBool();
}

// Un texto no vacío, recortado.
std::optional<QString> contextoTexto(const QVariantMap& m, const QString& clave) {
    const QVariant v = m.value(clave);
    if (v.metaType().id() != QMetaType::QString) return std::nullopt;
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QVariantList contextoMateriales(const QVariantMap& m) {
    const QVariant v = m.value(QStringLiteral("lineasDesdeHojaTrabajo"));
    // Any other type, or a missing key, is read as no materials, and the caller then leaves the
    // lines alone.
    if (v.metaType().id() != QMetaType::QVariantList) return {};
    return v.toList();
}

double numeroMaterialHoja(const QVariantMap& material, const QString& clave, double porOmision) {
    if (!material.contains(clave)) return porOmision;
    const auto n = leerNumeroReal(material.value(clave).toString().trimmed());
    // A text that gives no finite number takes the default, just like a missing key: 1 for the
    // quantity and 0 for the price. A number that can be read passes as it is, even 0 or a
    // negative one.
    return n && std::isfinite(*n) ? *n : porOmision;
}

// More tolerant than contextoIdPositivo: the text "15" does count here and gives 15. The sign is
// not checked, so the caller asks for an id greater than 0 before looking up the article.
std::optional<qint64> idArticuloMaterialHoja(const QVariantMap& material) {
    const QVariant v = material.value(QStringLiteral("idArticulo"));
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (contextoEsEntero(v)) return v.toLongLong();
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QCoro::Task<> cargarCatalogoContexto(QPointer<CrearVentaController> c) {
    // Without the article service the editor opens all the same, only without loading the
    // catalogue. The pointer is also checked because the controller may no longer exist.
    if (!c || !registrado<ApiArticuloService>()) co_return;
    auto carga = c->cargarCatalogo();
    co_await std::move(carga);
}

} // namespace

bool CrearVentaController::hojaQuedaComoCotizacion() const {
    // A blank type is not a quote, and hojaTrabajoEsCotizacion is not consulted for it.
    return !tipoHojaTrabajo.trimmed().isEmpty() && hojaTrabajoEsCotizacion(tipoHojaTrabajo);
}

// Without a worksheet a sale is allowed. A quote worksheet does not allow it even when closed, and
// any other type has to be closed first.
bool CrearVentaController::puedeGenerarVentaDesdeHoja() const {
    if (!idServicioHojaTrabajo) return true;
    if (hojaQuedaComoCotizacion()) return false;
    return hojaCerrada;
}

QCoro::Task<> CrearVentaController::aplicarContextoCrm(QVariantMap args) {
    const auto idEditarCredito = contextoIdPositivo(args, QStringLiteral("idVentaEditarCredito"));
    const auto idVenta = contextoIdPositivo(args, QStringLiteral("idVenta"));
    const auto idRetomar = contextoIdPositivo(args, QStringLiteral("idVentaRetomarArticulos"));
    // The flag goes up before the first wait, so the editor counts as loading from the start
    // whenever the map brings an existing document.
    if (idEditarCredito || idVenta || idRetomar) cargandoDocumento = true;
    const bool importarCarrito = contextoVerdadero(args, QStringLiteral("importarCarritoArticulos"));

    const auto idClienteCrm = contextoIdPositivo(args, QStringLiteral("idClienteDesdeCrm"));
    if (idClienteCrm) idCliente_->ponerTexto(QString::number(*idClienteCrm));
    const auto descripcion = contextoTexto(args, QStringLiteral("descripcionDesdeCrm"));
    const auto nombre = contextoTexto(args, QStringLiteral("nombreClienteDesdeCrm"));
    if (nombre && idClienteCrm) nombreCliente_->ponerTexto(*nombre);

    const QVariantList materiales = contextoMateriales(args);
    idServicioHojaTrabajo = contextoIdPositivo(args, QStringLiteral("idServicioHojaTrabajo"));
    tipoHojaTrabajo = contextoTexto(args, QStringLiteral("tipoHojaTrabajo")).value_or(QString());
    // Either signal is enough: the boolean, or the state text without regard to case or
    // surrounding spaces, so " cerrada " counts as closed.
    hojaCerrada = contextoVerdadero(args, QStringLiteral("hojaCerradaDesdeCrm")) ||
                  args.value(QStringLiteral("estadoHojaTrabajo")).toString().trimmed().toUpper() == u"CERRADA";
    // The customer is fixed only if a valid id came with the flag; otherwise the user would be
    // locked to a customer that is not there.
    clienteFijo = contextoVerdadero(args, QStringLiteral("clienteFijoDesdeCrm")) && idClienteCrm;

    // The default footer is for new documents; the other three paths start from a document that
    // already exists.
    if (!idVenta && !idRetomar && !idEditarCredito) aplicarPiePredeterminado_();
    // The draft is switched on only when the editor opens with nothing of its own. One customer,
    // one material or a worksheet in the map is enough to turn it off, so a stored draft is not
    // mixed with what was sent.
    inicializarPersistenciaBorrador_(!idVenta && !importarCarrito && !idRetomar && !idEditarCredito &&
                                     !idClienteCrm && materiales.isEmpty() && !idServicioHojaTrabajo);

    if (idEditarCredito) {
        modoEdicionCredito = true;
        clienteFijo = true;
        auto catalogo = cargarCatalogoContexto(this);
        co_await std::move(catalogo);
        auto carga = cargarDesdeTicket(*idEditarCredito);
        co_await std::move(carga);
        // Form, type and quote flag are set after the ticket has loaded, so they prevail over
        // whatever the load left in them.
        formaPago = FormaPagoVenta::credito;
        tipoDocumento = TipoDocumentoVenta::venta;
        edicionCotizacion = false;
    } else if (idVenta) {
        auto catalogo = cargarCatalogoContexto(this);
        co_await std::move(catalogo);
        auto carga = cargarDesdeTicket(*idVenta);
        co_await std::move(carga);
        auto recuperar = recuperarClienteHojaSiTicketEsPublicoGeneral_(idClienteCrm, nombre);
        co_await std::move(recuperar);
        aplicarCamposCotizacionDesdeHoja_();
        cargandoDocumento = false;
        co_return;
    } else {
        // The catalogue goes before the cart and the materials because the import looks up
        // articles by id; a material whose article is not found enters as a free line.
        auto catalogo = cargarCatalogoContexto(this);
        co_await std::move(catalogo);
        if (importarCarrito) {
            auto importar = importarCarritoDesdeModuloArticulos();
            co_await std::move(importar);
        }
        if (idRetomar) {
            auto retomar = retomarArticulosDesdeDocumento(*idRetomar);
            co_await std::move(retomar);
        }
        if (idClienteCrm) {
            // The id, description and name are written again because importing the cart or
            // retaking a document ran in between and may have changed them.
            idCliente_->ponerTexto(QString::number(*idClienteCrm));
            if (descripcion) descripcion_->ponerTexto(*descripcion);
            if (nombre) nombreCliente_->ponerTexto(*nombre);
            auto cliente = aplicarClienteCrm_(*idClienteCrm, descripcion);
            co_await std::move(cliente);
        } else if (idServicioHojaTrabajo) {
            // The worksheet has no customer of its own: the id is left empty and the name sent is
            // shown, or the general public one. With no credit available, the document does not
            // inherit any.
            idCliente_->ponerTexto({});
            nombreCliente_->ponerTexto(nombre.value_or(publicoGeneral));
            if (descripcion) descripcion_->ponerTexto(*descripcion);
            creditoDisponible = 0;
        }
        if (!materiales.isEmpty()) {
            // The worksheet's materials replace the lines instead of adding to them, including
            // those just brought from the cart or from another document.
            lineasService().vaciar();
            importarLineasDesdeHojaTrabajo(materiales);
        }
        if (idServicioHojaTrabajo) tipoDocumento = TipoDocumentoVenta::cotizacion;
        const auto doc = documentoActual.value();
        // This also reaches a quote worksheet type that came without a worksheet id, which the
        // line above does not cover.
        if (hojaQuedaComoCotizacion() && !(doc && tipoDocumentoVentaDeTexto(doc->tipoDocumento) == TipoDocumentoVenta::venta))
            tipoDocumento = TipoDocumentoVenta::cotizacion;
        aplicarCamposCotizacionDesdeHoja_();
    }
    cargandoDocumento = false;
    anunciar_(GrupoRedibujo::lineas | GrupoRedibujo::totales | GrupoRedibujo::cliente);
}

// Lee el cliente y lo aplica; si no se puede, relee al menos el crédito del id del campo.
QCoro::Task<> CrearVentaController::aplicarClienteCrm_(qint64 idCliente, std::optional<QString> descripcion) {
    // Stays false both when the service is not registered and when reading or applying fails; the
    // two cases end in the same fallback.
    bool aplicado = false;
    if (auto* api = buscarSiExiste<ApiClienteService>()) {
        auto aplicacion = leerYAplicarCliente_(*api, idCliente);
        const auto hecho = co_await intentar(aplicacion);
        aplicado = hecho.ok();
    }
    if (aplicado) {
        if (descripcion) descripcion_->ponerTexto(*descripcion);
        co_return;
    }
    // The fallback takes the id from the field and not from the parameter, so whoever calls this
    // method must have the customer's id in idCliente_ beforehand.
    auto credito = cargarCreditoCliente();
    co_await std::move(credito);
}

// Reading and applying are in one coroutine so that a single intentar in aplicarClienteCrm_
// catches a failure in either.
QCoro::Task<> CrearVentaController::leerYAplicarCliente_(ApiClienteService& api, qint64 idCliente) {
    auto lectura = api.obtenerClientePorId(idCliente);
    const Cliente cliente = co_await std::move(lectura);
    auto aplicar = aplicarClienteSeleccionado(cliente);
    co_await std::move(aplicar);
}

void CrearVentaController::importarLineasDesdeHojaTrabajo(const QVariantList& materiales) {
    for (const QVariant& item : materiales) {
        if (item.metaType().id() != QMetaType::QVariantMap) continue;
        const QVariantMap m = item.toMap();
        const QString nombre = m.value(QStringLiteral("descripcion")).toString().trimmed().toUpper();
        // A material without a description is skipped, as is an item that is not a map; neither
        // stops the rest of the import.
        if (nombre.isEmpty()) continue;
        const double cantidad = numeroMaterialHoja(m, QStringLiteral("cantidad"), 1);
        const double precio = numeroMaterialHoja(m, QStringLiteral("precioUnitario"), 0);
        const auto idArticulo = idArticuloMaterialHoja(m);
        const auto articulo = idArticulo && *idArticulo > 0 ? buscarArticuloPorId(*idArticulo) : std::nullopt;
        if (articulo) {
            // A price greater than 0 replaces the article's price; with 0 no custom price is
            // passed. A material at 85.5 is added at 85.5, and one without a price goes by
            // whatever the article brings.
            agregarArticuloConCantidad(*articulo, cantidad,
                                       {.precioUnitarioPersonalizado =
                                            precio > 0 ? std::optional<double>(precio) : std::nullopt,
                                        .sugerirCompatibles = false,
                                        .textoPersonalizado = nombre});
            continue;
        }
        liberarIvaCongeladoPorEdicionLineas_();
        VentaLinea libre;
        // The id is kept even if the article was not found, so the line does not lose the
        // reference the worksheet sent.
        libre.idArticulo = idArticulo;
        libre.nombreArticulo = nombre;
        libre.claveUnidad = QStringLiteral("H87");
        libre.objetoImp = QStringLiteral("02");
        libre.precioUnitario = precio;
        libre.cantidad = cantidad;
        // Un renglón libre nunca se junta con otro.
        QList<VentaLinea> todas = lineas().value();
        // The line is appended to a copy of the list, which is then assigned whole. Going through
        // agregarArticuloConCantidad is not possible here because there is no article to pass.
        todas << libre;
        lineasService().asignarLineas(todas);
    }
    guardarBorradorVenta_();
    anunciar_(GrupoRedibujo::lineas | GrupoRedibujo::totales);
    AppSnackbar::OpcionesBanner abajo;
    abajo.snackPosition = SnackPosition::bottom;
    AppSnackbar::banner(QStringLiteral("Hoja de trabajo"), QStringLiteral("Materiales cargados en el documento"),
                        abajo);
}

void CrearVentaController::aplicarCamposCotizacionDesdeHoja_() {
    const auto doc = documentoActual.value();
    if (!hojaQuedaComoCotizacion() || (doc && tipoDocumentoVentaDeTexto(doc->tipoDocumento) == TipoDocumentoVenta::venta)) return;
    tipoDocumento = TipoDocumentoVenta::cotizacion;
    // The default footer is applied only if there are no blue lines, so a loaded quote keeps its
    // own.
    if (lineasAzulesCtrls().isEmpty()) pieService().aplicarPiePredeterminado(false);
    anunciar_(GrupoRedibujo::pie);
}

QCoro::Task<> CrearVentaController::recuperarClienteHojaSiTicketEsPublicoGeneral_(
    std::optional<qint64> idClienteHoja, std::optional<QString> nombreClienteHoja) {
    if (!idClienteHoja || *idClienteHoja <= 0) co_return;
    const qint64 idDocumento = idClienteDocumento_().value_or(0);
    // The document already has the worksheet's customer, so only its data and credit are
    // refreshed. If the service is missing, what the ticket brought is left untouched.
    if (idDocumento == *idClienteHoja) {
        if (!registrado<ApiClienteService>()) co_return;
        auto aplicar = aplicarClienteCrm_(*idClienteHoja, std::nullopt);
        co_await std::move(aplicar);
        co_return;
    }
    const QString rfc = clienteSeleccionado ? clienteSeleccionado->rfcCliente : QString();
    // Only a document without a customer, or for the general public, takes the worksheet's one.
    // With worksheet customer 25, a ticket without an id becomes 25, but a ticket of real customer
    // 40 stays with 40.
    const bool publico = idDocumento < 1 ||
                         CatalogoCfdiSat::esIdentidadPublicoGeneral(idDocumento, nombreCliente_->texto(),
                                                                    aliasCliente.value(), nombreFiscalCliente_, rfc);
    if (!publico) co_return;
    // The id goes into the field before applying the customer because the credit fallback of
    // aplicarClienteCrm_ reads it from there.
    idCliente_->ponerTexto(QString::number(*idClienteHoja));
    if (nombreClienteHoja && !nombreClienteHoja->isEmpty()) nombreCliente_->ponerTexto(*nombreClienteHoja);
    auto aplicar = aplicarClienteCrm_(*idClienteHoja, std::nullopt);
    co_await std::move(aplicar);
    anunciar_(GrupoRedibujo::cliente);
}

QCoro::Task<bool> CrearVentaController::finalizarDocumentoDesdeHojaCrm_(qint64 idDocumento, bool cerrarHost) {
    // False also means there was no worksheet to attend to, not just a failed link;
    // generarCotizacion tells the two apart by looking at idServicioHojaTrabajo.
    if (!idServicioHojaTrabajo || *idServicioHojaTrabajo <= 0 || idDocumento <= 0) co_return false;
    const qint64 idHoja = *idServicioHojaTrabajo;
    if (auto* crm = buscarSiExiste<ApiCrmService>()) {
        const auto ligada = co_await intentar(crm->vincularVenta(idHoja, idDocumento));
        // El cliente real del documento pasa a una hoja que no tiene (o es público general); si
        // no se puede, la hoja se queda con su cliente.
        ignorarFallo(co_await intentar(pasarClienteAHoja_(*crm, idHoja)), "la hoja se queda con su cliente");
        // The result of the link is examined after trying to pass the customer, so that step runs
        // even if linking failed. Only the link decides whether the method returns true.
        if (!ligada) {
            avisarFallo(ligada, {.titulo = QStringLiteral("Hoja de trabajo"),
                                 .siNo = QStringLiteral("No se pudo vincular el documento"),
                                 .texto = TextoDeFallo::tecnico});
            co_return false;
        }
    }
    // The draft is cleared past the link check; a failed link keeps it.
    limpiarBorradorVenta_();
    // With cerrarHost false the caller keeps control of the closing, for example to open the PDF
    // first.
    if (cerrarHost && alFinalizarDocumentoHoja) alFinalizarDocumentoHoja(idDocumento);
    co_return true;
}

QCoro::Task<> CrearVentaController::pasarClienteAHoja_(ApiCrmService& crm, qint64 idHoja) {
    const qint64 idCliente = idClienteDocumento_().value_or(0);
    if (idCliente <= 0 || CatalogoCfdiSat::esIdentidadPublicoGeneral(idCliente, nombreCliente_->texto())) co_return;
    // The name is taken before the first wait, so it belongs to the same customer as the id read
    // above even if the fields change meanwhile.
    const QString nombreDocumento = nombreClienteParaDocumento();
    auto lectura = crm.obtenerServicio(idHoja);
    const CrmServicio hoja = co_await std::move(lectura);
    const bool hojaSinCliente =
        hoja.idCliente < 1 || CatalogoCfdiSat::esIdentidadPublicoGeneral(hoja.idCliente, hoja.nombreCliente);
    // The worksheet has just been read, and if it already has a real customer it is not
    // overwritten.
    if (!hojaSinCliente || !hoja.idServicio) co_return;
    // The change starts from a full copy of the worksheet, so the update sends its other fields
    // with the values just read.
    CrmServicio cambio = hoja;
    cambio.idCliente = idCliente;
    cambio.nombreCliente = nombreDocumento;
    auto escritura = crm.actualizarServicio(*hoja.idServicio, cambio);
    co_await std::move(escritura);
}

QCoro::Task<std::optional<qint64>> CrearVentaController::resolverCierreDocumentoDesdeHoja() {
    const auto doc = documentoActual.value();
    const std::optional<qint64> idActual = doc ? std::optional<qint64>(doc->idVenta) : std::nullopt;
    // Outside a worksheet nothing is saved on closing: the current document's id is returned, or
    // nothing if there is none.
    if (!idServicioHojaTrabajo) co_return idActual;
    switch (accionAlCerrarDocumentoHoja(!lineas().value().isEmpty(), doc ? doc->tipoDocumento : QString())) {
    case AccionCerrarDocumentoHoja::conservarExistente: co_return idActual;
    case AccionCerrarDocumentoHoja::nada: co_return std::nullopt;
    case AccionCerrarDocumentoHoja::guardarCotizacion: break;
    }
    auto guardar = persistirCotizacion_();
    const std::optional<VentaDocumento> cotizacion = co_await std::move(guardar);
    // An empty result already means closing without a document, so a failed save has to leave as
    // an exception. The caller must catch it to avoid taking the lines for saved.
    if (!cotizacion) throw std::runtime_error("No se pudo guardar la cotización");
    // The window is already closing, so the link is made without calling alFinalizarDocumentoHoja;
    // the id goes back as the return value.
    auto ligar = finalizarDocumentoDesdeHojaCrm_(cotizacion->idVenta, false);
    const bool ligada = co_await std::move(ligar);
    if (!ligada) throw std::runtime_error("No se pudo vincular la cotización a la hoja");
    co_return cotizacion->idVenta;
}

} // namespace nuvra
