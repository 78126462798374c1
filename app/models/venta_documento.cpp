/*
 * Turns the server's sales JSON into documents, tickets, history rows, payments and lines, and
 * derives from their fields which actions and labels apply. The helpers at the top set how strict
 * each read is: document and line amounts must be JSON numbers, or ErrorFormato leaves the whole
 * fromJson, while some ids and totals also accept numeric text. Documents and tickets build their
 * lines and payments with the same VentaLinea and VentaAbono readers. An invoice counts as stamped
 * only when it has both the TIMBRADA state and a non-blank UUID.
 */
#include "models/venta_documento.h"

#include "marco/json/json.h"
#include "models/lectores_modelo.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// Regla de número: un número JSON o nada (0); cualquier otro tipo hace fallar la lectura.
double numeroVenta(const Json& j, std::string_view clave) {
    return modelo::numeroExigido(j, clave).value_or(0.0);
}

// Lo mismo para enteros, truncando hacia el cero.
qint64 enteroVenta(const Json& j, std::string_view clave) {
    return modelo::enteroNumeroExigido(j, clave).value_or(0);
}

// El texto recortado; vacío da nullopt.
std::optional<QString> textoRecortadoVenta(const Json& j, std::string_view clave) {
    const QString t = modelo::texto(j, clave).trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

std::optional<QDateTime> fechaVenta(const Json& j, std::string_view clave) {
    return modelo::fechaHoraIso(j, clave);
}

// La lista de objetos de la clave: ausente o nula da lista vacía; un valor que no es
// lista, o un elemento que no es objeto, hacen fallar la lectura.
template <class T, class F> QList<T> listaObjetosVenta(const Json& j, std::string_view clave, F leer) {
    // The exception leaves through the caller's fromJson, so one bad element discards the whole
    // document and a partial list is never returned.
    QList<T> salida;
    const Json* v = modelo::valor(j, clave);
    if (!v) return salida;
    if (!v->is_array()) throw ErrorFormato("El campo " + std::string(clave) + " no es lista");
    for (const Json& e : *v) {
        if (!e.is_object())
            throw ErrorFormato("El campo " + std::string(clave) + " trae un elemento que no es objeto");
        salida.push_back(leer(e));
    }
    return salida;
}

// Un objeto anidado: ausente o nulo da un objeto vacío (los valores por omisión); otro
// tipo hace fallar la lectura.
const Json& objetoAnidadoVenta(const Json& j, std::string_view clave) {
    // Static so that the returned reference stays valid after the call. In the other case the
    // reference points inside j, which has to outlive it.
    static const Json vacio = Json::object();
    const Json* v = modelo::valor(j, clave);
    if (!v) return vacio;
    if (!v->is_object()) throw ErrorFormato("El campo " + std::string(clave) + " no es objeto");
    return *v;
}

// Id positivo: un número con parte entera de 1 o más; si no, su texto recortado leído como
// entero decimal de 1 o más.
std::optional<qint64> idPositivoVenta(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (v && v->is_number()) {
        const double d = v->get<double>();
        // A number that does not pass here, such as 0 or 0.5, still goes to the text reading
        // below, where n < 1 keeps out zero and negatives.
        if (std::isfinite(d) && std::trunc(d) >= 1) return json::aEntero(*v);
    }
    const QString t = v ? json::textoDe(*v).trimmed() : QString();
    bool ok = false;
    // toLongLong demands that the whole text be an integer: " 15 " gives 15 after trimming, while
    // "15 A" and "15.5" give nothing.
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < 1) return std::nullopt;
    return n;
}

// Número positivo: solo un número JSON con parte entera de 1 o más; un texto no vale.
std::optional<qint64> numeroPositivoVenta(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    // 1 passes and 0.5 does not, because its integer part is 0. Nothing is thrown, so the caller
    // sees an invalid id as a missing one.
    if (!std::isfinite(d) || std::trunc(d) < 1) return std::nullopt;
    return json::aEntero(*v);
}

// El folio del CFDI: un número de 1 o más, o un texto que sea entero decimal de 1 o más.
std::optional<qint64> folioCfdiVenta(const Json& j) {
    const Json* v = modelo::valor(j, "folioCfdi");
    if (!v) return std::nullopt;
    // A number is settled here: 0 or -3 gives nullopt without trying the text route.
    if (v->is_number()) return numeroPositivoVenta(j, "folioCfdi");
    const QString t = json::textoDe(*v).trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < 1) return std::nullopt;
    return n;
}

// Cantidad e importe de los más vendidos: número, o texto que se lee como número.
double numeroMasVendido(const Json& j, std::string_view clave) {
    const Json* v = modelo::valor(j, clave);
    if (!v) return 0;
    if (v->is_number()) return v->get<double>();
    bool ok = false;
    const double d = json::textoDe(*v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

// Componentes de un kit: una lista de objetos o el texto JSON de una. Un texto vacío o que
// no es JSON, un valor de otro tipo o una lista sin objetos no dan componentes.
std::optional<QList<KitComponenteSnapshot>> componentesKitVenta(const Json& valor) {
    // Works on its own copy because a text value is replaced by the list parsed from it; from
    // there both forms follow the same path.
    Json lista = valor;
    if (valor.is_string()) {
        const QString t = json::textoDe(valor).trimmed();
        if (t.isEmpty()) return std::nullopt;
        auto leido = json::parsear(t);
        if (!leido) return std::nullopt;
        lista = std::move(*leido);
    }
    if (!lista.is_array()) return std::nullopt;
    QList<KitComponenteSnapshot> salida;
    for (const Json& e : lista) {
        // Loose elements are skipped here, whereas listaObjetosVenta fails on them.
        if (e.is_object()) salida.push_back(KitComponenteSnapshot::fromJson(e));
    }
    // An empty list becomes nullopt, so a line either has components or has no list at all.
    if (salida.isEmpty()) return std::nullopt;
    return salida;
}

// La cantidad como número JSON: entera sin ".0", la que lee el servidor en los renglones.
Json cantidadJsonVenta(double cantidad) {
    // 3.0 goes out as 3 and 2.5 stays as it is. Below 9.0e15 a double represents every integer
    // exactly and fits in qint64; without that limit the cast could overflow.
    if (std::isfinite(cantidad) && cantidad == std::trunc(cantidad) && std::fabs(cantidad) < 9.0e15)
        return Json(static_cast<qint64>(cantidad));
    return Json(cantidad);
}

bool enBlancoVenta(const QString& t) {
    return t.trimmed().isEmpty();
}

// The order of the pointers is the order of preference, and none may be null. The chosen text is
// returned trimmed, or empty when all are blank.
QString primeroNoEnBlancoVenta(std::initializer_list<const QString*> valores) {
    for (const QString* v : valores) {
        const QString t = v->trimmed();
        if (!t.isEmpty()) return t;
    }
    return {};
}

} // namespace

std::optional<QString> textoPagoTerminalTicket(const std::optional<QString>& folio,
                                               const std::optional<QString>& last4) {
    const QString f = folio.value_or(QString()).trimmed();
    const QString d = last4.value_or(QString()).trimmed();
    // Each part is optional, but at least one is needed. Folio "123" with "4242" gives "Pagado con
    // terminal MP · Folio 123 · Tarjeta ****4242"; with both blank there is no line to print.
    if (f.isEmpty() && d.isEmpty()) return std::nullopt;
    QStringList partes{QStringLiteral("Pagado con terminal MP")};
    if (!f.isEmpty()) partes << QStringLiteral("Folio ") + f;
    if (!d.isEmpty()) partes << QStringLiteral("Tarjeta ****") + d;
    return partes.join(QStringLiteral(u" · "));
}

// --- VentaLinea ---

VentaLinea VentaLinea::copyWith(const Cambios& c) const {
    // Only the fields present in Cambios are replaced. idArticulo, sku, the catalogue name and the
    // row ids are carried over unchanged.
    VentaLinea l = *this;
    if (c.cantidad) l.cantidad = *c.cantidad;
    if (c.claveProdServ) l.claveProdServ = *c.claveProdServ;
    if (c.claveUnidad) l.claveUnidad = *c.claveUnidad;
    if (c.componentesKit) l.componentesKit = *c.componentesKit;
    if (c.esDineroPersonal) l.esDineroPersonal = *c.esDineroPersonal;
    if (c.idKit) l.idKit = *c.idKit;
    if (c.imagenUrl) l.imagenUrl = *c.imagenUrl;
    if (c.nombreArticulo) l.nombreArticulo = *c.nombreArticulo;
    if (c.objetoImp) l.objetoImp = *c.objetoImp;
    if (c.precioUnitario) l.precioUnitario = *c.precioUnitario;
    if (c.skuProveedor) l.skuProveedor = *c.skuProveedor;
    return l;
}

Json VentaLinea::toJson() const {
    Json j = Json::object();
    // idArticulo and skuProveedor keep their key even without a value, unlike idKit, which is
    // omitted.
    j["idArticulo"] = modelo::opcionalJson(idArticulo);
    if (idKit) j["idKit"] = *idKit;
    if (componentesKit && !componentesKit->isEmpty()) {
        Json lista = Json::array();
        for (const KitComponenteSnapshot& c : *componentesKit)
            lista.push_back(c.toJson());
        j["componentesKit"] = std::move(lista);
    }
    j["nombreArticulo"] = nombreArticulo;
    // The row ids idVentaDetalle and idMovimientoCinta are not written, so a line saved with this
    // method and read back has them empty.
    j["sku"] = sku;
    j["skuProveedor"] = modelo::opcionalJson(skuProveedor);
    j["claveProdServ"] = claveProdServ;
    j["claveUnidad"] = claveUnidad;
    j["objetoImp"] = objetoImp;
    j["precioUnitario"] = precioUnitario;
    j["cantidad"] = cantidadJsonVenta(cantidad);
    j["esDineroPersonal"] = esDineroPersonal;
    // The catalogue name and the image are written trimmed and only when not blank, which matches
    // how fromItemJson reads them.
    if (nombreArticuloCatalogo && !enBlancoVenta(*nombreArticuloCatalogo))
        j["nombreArticuloCatalogo"] = nombreArticuloCatalogo->trimmed();
    if (imagenUrl && !enBlancoVenta(*imagenUrl)) j["imagenUrl"] = imagenUrl->trimmed();
    return j;
}

VentaLinea VentaLinea::fromItemJson(const Json& j) {
    VentaLinea l;
    l.nombreArticuloCatalogo = textoRecortadoVenta(j, "nombreArticuloCatalogo");
    // A blank value gets the default too, not just a missing key, because the helper turns spaces
    // into nullopt.
    l.claveUnidad = textoRecortadoVenta(j, "claveUnidad").value_or(QStringLiteral("H87"));
    l.objetoImp = textoRecortadoVenta(j, "objetoImp").value_or(QStringLiteral("02"));
    const Json* componentes = modelo::valor(j, "componentesKit");
    // The second key is consulted only when the first is absent or null. An empty list in
    // "componentesKit" counts as present, so the line ends without components.
    if (!componentes) componentes = modelo::valor(j, "componentesKitJson");
    if (componentes) l.componentesKit = componentesKitVenta(*componentes);
    // The optional ids stay empty when missing, so an absent article is not confused with id 0; a
    // value that is not a number fails the line.
    l.idVentaDetalle = modelo::enteroNumeroExigido(j, "idVentaDetalle");
    l.idMovimientoCinta = modelo::enteroNumeroExigido(j, "idMovimientoCinta");
    l.idArticulo = modelo::enteroNumeroExigido(j, "idArticulo");
    l.idKit = modelo::enteroNumeroExigido(j, "idKit");
    l.nombreArticulo = modelo::texto(j, "nombreArticulo");
    l.sku = modelo::texto(j, "sku");
    l.claveProdServ = modelo::texto(j, "claveProdServ");
    l.imagenUrl = textoRecortadoVenta(j, "imagenUrl");
    l.skuProveedor = textoRecortadoVenta(j, "skuProveedor");
    l.precioUnitario = numeroVenta(j, "precioUnitario");
    l.cantidad = numeroVenta(j, "cantidad");
    // El dinero personal es cosa del editor: lo que diga el servidor no cuenta.
    l.esDineroPersonal = false;
    return l;
}

VentaLinea VentaLinea::fromBorradorJson(const Json& j) {
    // Reuses the server reader, which forces esDineroPersonal to false, so the saved flag has to
    // be restored afterwards.
    VentaLinea l = fromItemJson(j);
    const Json* personal = json::campo(j, "esDineroPersonal");
    // Only a literal true counts; "true" as text or 1 leaves it false.
    l.esDineroPersonal = personal && personal->is_boolean() && personal->get<bool>();
    return l;
}

// --- VentaAbono ---

QString VentaAbono::etiquetaTipo() const {
    // Only these exact codes have their own label; any other type, or none, is shown as "Abono".
    if (tipoMovimiento == u"LIQUIDACION") return QStringLiteral(u"Liquidación");
    if (tipoMovimiento == u"AJUSTE") return QStringLiteral("Ajuste");
    return QStringLiteral("Abono");
}

bool VentaAbono::estaActivo() const {
    return eliminado.toUpper() != u"S";
}

bool VentaAbono::tieneComplementoPagoTimbrado() const {
    // The state alone is not enough: without a UUID the payment is not taken as stamped.
    return estadoFacturaPago.toUpper() == u"TIMBRADA" && !enBlancoVenta(uuidCfdiPago);
}

bool VentaAbono::puedeTimbrarComplementoPago() const {
    const QString tipo = tipoMovimiento.toUpper();
    // This is not the exact opposite of tieneComplementoPagoTimbrado. A payment marked TIMBRADA
    // with a blank UUID gives false in both, and so does one with a UUID in another state.
    // Adjustments and deleted payments never qualify.
    return estaActivo() && (tipo == u"ABONO" || tipo == u"LIQUIDACION") &&
           estadoFacturaPago.toUpper() != u"TIMBRADA" && enBlancoVenta(uuidCfdiPago);
}

std::optional<QString> VentaAbono::lineaPagoTerminal() const {
    return textoPagoTerminalTicket(folioPagoTerminal, last4Terminal);
}

VentaAbono VentaAbono::fromJson(const Json& j) {
    VentaAbono a;
    a.folioPagoTerminal = textoRecortadoVenta(j, "folioPagoTerminal");
    a.last4Terminal = textoRecortadoVenta(j, "last4Terminal");
    a.idVentaAbono = enteroVenta(j, "idVentaAbono");
    a.idVenta = enteroVenta(j, "idVenta");
    a.montoAbono = numeroVenta(j, "montoAbono");
    a.metodoPago = modelo::texto(j, "metodoPago");
    a.nota = modelo::texto(j, "nota");
    // A payment without a type is read as ABONO, which puturaTimbrar also relies on.
    a.tipoMovimiento = modelo::texto(j, "tipoMovimiento", QStringLiteral("ABONO"));
    a.montoDescuento = numeroVenta(j, "montoDescuento");
    a.motivoAjuste = modelo::texto(j, "motivoAjuste");
    a.eliminado = modelo::texto(j, "eliminado", QStringLiteral("N"));
    a.fechaAbono = fechaVenta(j, "fechaAbono");
    a.uuidCfdiPago = modelo::texto(j, "uuidCfdiPago");
    a.estadoFacturaPago = modelo::texto(j, "estadoFacturaPago");
    return a;
}

VentaAbonoHistorial VentaAbonoHistorial::fromJson(const Json& j) {
    VentaAbonoHistorial h;
    // The payment's fields sit at the same level as those of the history row, so both are read
    // from the same object.
    h.abono = VentaAbono::fromJson(j);
    h.folio = modelo::texto(j, "folio");
    // An invalid client or collector id becomes empty, whereas a bad amount inside the payment
    // fails the row.
    h.idCliente = numeroPositivoVenta(j, "idCliente");
    h.nombreCliente = modelo::texto(j, "nombreCliente");
    h.idUsuarioCobrador = numeroPositivoVenta(j, "idUsuarioCobrador");
    return h;
}

// --- VentaDocumento ---

bool VentaDocumento::tieneFacturaTimbrada() const {
    return estadoFactura.toUpper() == u"TIMBRADA" && !enBlancoVenta(uuidCfdi);
}

VentaDocumento VentaDocumento::fromJson(const Json& j) {
    VentaDocumento d;
    d.idVenta = enteroVenta(j, "idVenta");
    d.folio = modelo::texto(j, "folio");
    d.tipoDocumento = modelo::texto(j, "tipoDocumento");
    d.estadoDocumento = modelo::texto(j, "estadoDocumento");
    // A document without these keys is read as a cash sale pending collection.
    d.formaPago = modelo::texto(j, "formaPago", QStringLiteral("CONTADO"));
    d.estadoCobro = modelo::texto(j, "estadoCobro", QStringLiteral("PENDIENTE"));
    d.nombreCliente = modelo::texto(j, "nombreCliente");
    d.descripcion = modelo::texto(j, "descripcion");
    d.subtotal = numeroVenta(j, "subtotal");
    d.ivaPorcentaje = numeroVenta(j, "ivaPorcentaje");
    d.ivaMonto = numeroVenta(j, "ivaMonto");
    d.descuentoMonto = numeroVenta(j, "descuentoMonto");
    d.total = numeroVenta(j, "total");
    d.saldoPendiente = numeroVenta(j, "saldoPendiente");
    d.fechaDocumento = fechaVenta(j, "fechaDocumento");
    // A missing list gives no lines, but a malformed line or payment makes the whole document
    // fail.
    d.items = listaObjetosVenta<VentaLinea>(j, "items", &VentaLinea::fromItemJson);
    d.abonos = listaObjetosVenta<VentaAbono>(j, "abonos", &VentaAbono::fromJson);
    d.uuidCfdi = modelo::texto(j, "uuidCfdi");
    d.estadoFactura = modelo::texto(j, "estadoFactura");
    return d;
}

// --- VentaTicket ---

std::optional<PagoTerminalTicket> PagoTerminalTicket::desdeJson(const Json& valor) {
    // A null or a value of another type means that there was no terminal payment, not a read
    // error.
    if (!valor.is_object()) return std::nullopt;
    PagoTerminalTicket p;
    p.folio = textoRecortadoVenta(valor, "folio");
    p.last4 = textoRecortadoVenta(valor, "last4");
    // A payment with neither folio nor digits is dropped here, so whoever holds a
    // PagoTerminalTicket has something to print.
    if (!p.linea()) return std::nullopt;
    return p;
}

bool VentaTicket::esCompraCredito() const {
    return formaPago.trimmed().toUpper() == u"CREDITO";
}

VentaTicket VentaTicket::copyWith(const Cambios& c) const {
    // Only the payments and the invoice folio can change; the rest of the ticket is kept as it was
    // read.
    VentaTicket t = *this;
    if (c.abonos) t.abonos = *c.abonos;
    if (c.folioFactura) t.folioFactura = *c.folioFactura;
    return t;
}

VentaTicket VentaTicket::fromJson(const Json& j) {
    // A ticket spreads its data over nested blocks: the client's under "cliente" and the amounts
    // under "totales". A missing block reads as defaults, and one of another type fails the
    // ticket.
    const Json& cliente = objetoAnidadoVenta(j, "cliente");
    const Json& totales = objetoAnidadoVenta(j, "totales");
    VentaTicket t;
    if (const Json* p = json::campo(j, "pagoTerminal")) t.pagoTerminal = PagoTerminalTicket::desdeJson(*p);
    t.idVenta = enteroVenta(j, "idVenta");
    t.folio = modelo::texto(j, "folio");
    t.tipoDocumento = modelo::texto(j, "tipoDocumento");
    t.estadoDocumento = modelo::texto(j, "estadoDocumento");
    t.formaPago = modelo::texto(j, "formaPago", QStringLiteral("CONTADO"));
    // The collection state comes from "totales", while the form of payment comes from the top
    // level.
    t.estadoCobro = modelo::texto(totales, "estadoCobro", QStringLiteral("PENDIENTE"));
    t.fechaDocumento = fechaVenta(j, "fechaDocumento");
    t.idCliente = modelo::enteroNumeroExigido(cliente, "idCliente");
    t.nombreCliente = modelo::texto(cliente, "nombreCliente");
    // The ticket's own description wins whenever it is present, even if blank; only an absent or
    // null one gives way to the client's.
    t.descripcion = modelo::valor(j, "descripcion") ? modelo::texto(j, "descripcion")
                                                    : modelo::texto(cliente, "descripcion");
    t.subtotal = numeroVenta(totales, "subtotal");
    t.ivaPorcentaje = numeroVenta(totales, "ivaPorcentaje");
    t.ivaMonto = numeroVenta(totales, "ivaMonto");
    t.descuentoMonto = numeroVenta(totales, "descuentoMonto");
    t.total = numeroVenta(totales, "total");
    t.saldoPendiente = numeroVenta(totales, "saldoPendiente");
    t.items = listaObjetosVenta<VentaLinea>(j, "items", &VentaLinea::fromItemJson);
    t.abonos = listaObjetosVenta<VentaAbono>(j, "abonos", &VentaAbono::fromJson);
    t.notas = modelo::texto(j, "notas");
    t.creditoCliente = numeroVenta(cliente, "creditoCliente");
    t.deudaCliente = numeroVenta(cliente, "deudaCliente");
    const auto restante = modelo::numeroExigido(cliente, "creditoRestante");
    // The figure sent by the server is respected, even when it is 0. Without it, the remainder is
    // computed and never goes below zero: credit 1000 with debt 300 gives 700, and with debt 1200
    // gives 0.
    t.creditoRestante = restante ? *restante : std::max(0.0, t.creditoCliente - t.deudaCliente);
    return t;
}

// --- VentaDocumentoResumen ---

bool VentaDocumentoResumen::tieneFacturaTimbrada() const {
    return estadoFactura.toUpper() == u"TIMBRADA" && !enBlancoVenta(uuidCfdi);
}

bool VentaDocumentoResumen::esCreditoPendiente() const {
    // All four conditions are needed. A credit quotation, or a credit sale whose balance is
    // already 0, is not pending.
    return formaPago.toUpper() == u"CREDITO" && estadoCobro.toUpper() == u"PENDIENTE" && saldoPendiente > 0 &&
           tipoDocumento.toUpper() == u"VENTA";
}

bool VentaDocumentoResumen::tieneVentaGenerada() const {
    // Either the id or the folio is enough, since the row may bring just one of them.
    return idVentaGenerada.has_value() || !enBlancoVenta(folioVentaGenerada);
}

bool VentaDocumentoResumen::tieneUnionGenerada() const {
    return idVentaUnion.has_value() || !enBlancoVenta(folioUnion);
}

QString VentaDocumentoResumen::folioCfdiCompleto() const {
    // Without a folio there is no reference, even if the series is known. Series "A" and folio 123
    // give "A-123"; with a blank series the result is "123". The other invoice labels test this
    // empty result.
    if (!folioCfdi || *folioCfdi < 1) return {};
    const QString serie = serieFactura.trimmed();
    const QString numero = QString::number(*folioCfdi);
    return serie.isEmpty() ? numero : serie + QLatin1Char('-') + numero;
}

QString VentaDocumentoResumen::etiquetaReferenciaHistorial() const {
    const QString cfdi = folioCfdiCompleto();
    if (cfdi.isEmpty()) return folio;
    // Adds the invoice to the sale's folio: "V-10" with "A-123" gives "V-10 · F A-123".
    return folio + QStringLiteral(u" · F ") + cfdi;
}

QString VentaDocumentoResumen::lineaFacturadoA() const {
    const QString cfdi = folioCfdiCompleto();
    // Asks for the stamped state as well as the folio, so a cancelled invoice gives no line here,
    // although etiquetaReferenciaHistorial still shows its number.
    if (!tieneFacturaTimbrada() || cfdi.isEmpty()) return {};
    QString linea = QStringLiteral("F ") + cfdi;
    const QString nombre = nombreCliente.trimmed();
    if (!nombre.isEmpty()) linea += QStringLiteral(" - ") + nombre;
    return linea;
}

bool VentaDocumentoResumen::puedeDescargarCfdi() const {
    const QString estado = estadoFactura.trimmed().toUpper();
    // A cancelled invoice can still be downloaded as long as it has a UUID.
    return !enBlancoVenta(uuidCfdi) && (estado == u"TIMBRADA" || estado == u"CANCELADA");
}

bool VentaDocumentoResumen::tieneEstadoFacturaCfdi() const {
    const QString estado = estadoFactura.trimmed().toUpper();
    // Wider than the download check: a failed or pending attempt counts even without a UUID, and a
    // UUID counts whatever the state.
    return !enBlancoVenta(uuidCfdi) || estado == u"ERROR" || estado == u"PENDIENTE" ||
           estado == u"TIMBRADA" || estado == u"CANCELADA";
}

bool VentaDocumentoResumen::puedeFacturar() const {
    // Narrows the preview rule to sales, so quotations and CINTA documents can be previewed but
    // not invoiced.
    return puedePreviaFactura() && tipoDocumento.toUpper() == u"VENTA";
}

bool VentaDocumentoResumen::puedePreviaFactura() const {
    const QString tipo = tipoDocumento.toUpper();
    // Needs a document with a server id that is neither local nor cancelled nor already stamped. A
    // cancelled invoice does not block it, because only TIMBRADA counts as stamped.
    return !esLocal && idVenta > 0 && estadoDocumento.toUpper() != u"CANCELADA" && !tieneFacturaTimbrada() &&
           (tipo == u"VENTA" || tipo == u"COTIZACION" || tipo == u"CINTA");
}

bool VentaDocumentoResumen::puedeEditarDetalleCredito() const {
    // esCreditoPendiente already requires a sale with a balance; this adds that it is not local,
    // cancelled or stamped.
    return !esLocal && esCreditoPendiente() && estadoDocumento.toUpper() != u"CANCELADA" &&
           !tieneFacturaTimbrada();
}

QString VentaDocumentoResumen::nombreVentaHistorial() const {
    // Prefers the name kept for the sale, because nombreCliente can be replaced by the invoice
    // recipient in conReceptorFactura.
    const QString venta = nombreClienteVenta.trimmed();
    return venta.isEmpty() ? nombreCliente : venta;
}

QString VentaDocumentoResumen::nombreBadgeQuienRealizo() const {
    // For a sale, whoever closed it goes first; for other documents, whoever created it. Within
    // each person the user name comes before the full name, and the other person is the fallback.
    if (tipoDocumento.toUpper() == u"VENTA")
        return primeroNoEnBlancoVenta(
            {&usuarioCierre, &nombreUsuarioCierre, &usuarioCreador, &nombreUsuarioCreador});
    return primeroNoEnBlancoVenta(
        {&usuarioCreador, &nombreUsuarioCreador, &usuarioCierre, &nombreUsuarioCierre});
}

QString VentaDocumentoResumen::prefijoBadgeQuienRealizo() const {
    if (nombreBadgeQuienRealizo().isEmpty()) return {};
    // Has to follow the preference order of nombreBadgeQuienRealizo. A sale that only knows its
    // creator shows that name, so the prefix is "Generó" and not "Vendió".
    if (tipoDocumento.toUpper() == u"VENTA" &&
        (!enBlancoVenta(usuarioCierre) || !enBlancoVenta(nombreUsuarioCierre)))
        return QStringLiteral(u"Vendió");
    return QStringLiteral(u"Generó");
}

VentaDocumentoResumen VentaDocumentoResumen::conEstadoFactura(const QString& estado, const QString& uuid,
                                                              const std::optional<QString>& serie,
                                                              const std::optional<qint64>& folio) const {
    VentaDocumentoResumen r = *this;
    // State and UUID are always overwritten, even with blank text, while an absent series or folio
    // keeps the previous one.
    r.estadoFactura = estado;
    r.uuidCfdi = uuid;
    if (serie) r.serieFactura = *serie;
    if (folio) r.folioCfdi = *folio;
    return r;
}

VentaDocumentoResumen VentaDocumentoResumen::conReceptorFactura(std::optional<qint64> id,
                                                                const QString& nombre) const {
    VentaDocumentoResumen r = *this;
    // nombreClienteVenta is left alone, so the history can keep showing the name from the sale. An
    // empty id also clears the previous one.
    r.idCliente = id;
    r.nombreCliente = nombre;
    return r;
}

VentaDocumentoResumen VentaDocumentoResumen::fromJson(const Json& j) {
    VentaDocumentoResumen r;
    r.idVenta = enteroVenta(j, "idVenta");
    r.folio = modelo::texto(j, "folio");
    r.tipoDocumento = modelo::texto(j, "tipoDocumento");
    r.estadoDocumento = modelo::texto(j, "estadoDocumento");
    r.formaPago = modelo::texto(j, "formaPago", QStringLiteral("CONTADO"));
    r.estadoCobro = modelo::texto(j, "estadoCobro", QStringLiteral("PENDIENTE"));
    // Here text is not accepted as an id, unlike the linked sale and user ids below.
    r.idCliente = numeroPositivoVenta(j, "idCliente");
    r.nombreCliente = modelo::texto(j, "nombreCliente");
    r.nombreClienteVenta = modelo::texto(j, "nombreClienteVenta");
    r.descripcion = modelo::texto(j, "descripcion");
    r.total = numeroVenta(j, "total");
    r.saldoPendiente = numeroVenta(j, "saldoPendiente");
    r.fechaDocumento = fechaVenta(j, "fechaDocumento");
    r.lastUpdate = fechaVenta(j, "lastUpdate");
    r.estadoFactura = modelo::texto(j, "estadoFactura");
    r.uuidCfdi = modelo::texto(j, "uuidCfdi");
    r.serieFactura = modelo::texto(j, "serieFactura");
    // An unreadable folio is left empty instead of failing the row, and folioCfdiCompleto then
    // gives no reference.
    r.folioCfdi = folioCfdiVenta(j);
    r.formaPagoSat = modelo::texto(j, "formaPagoSat");
    r.terminacionTarjeta = modelo::texto(j, "terminacionTarjeta");
    r.folioPago = modelo::texto(j, "folioPago");
    r.tipoCobro = modelo::texto(j, "tipoCobro");
    // 0 or a negative means no linked sale; kept as a value, it would make tieneVentaGenerada
    // true.
    r.idVentaGenerada = idPositivoVenta(j, "idVentaGenerada");
    r.folioVentaGenerada = modelo::texto(j, "folioVentaGenerada");
    r.idVentaUnion = idPositivoVenta(j, "idVentaUnion");
    r.folioUnion = modelo::texto(j, "folioUnion");
    r.idUsuarioCreador = idPositivoVenta(j, "idUsuarioCreador");
    r.idUsuarioCierre = idPositivoVenta(j, "idUsuarioCierre");
    r.usuarioCreador = modelo::texto(j, "usuarioCreador");
    r.usuarioCierre = modelo::texto(j, "usuarioCierre");
    r.nombreUsuarioCreador = modelo::texto(j, "nombreUsuarioCreador");
    r.nombreUsuarioCierre = modelo::texto(j, "nombreUsuarioCierre");
    return r;
}

// --- Otros registros ---

MasVendidoItem MasVendidoItem::fromJson(const Json& j) {
    MasVendidoItem m;
    m.nombreArticulo = modelo::texto(j, "nombreArticulo");
    m.sku = modelo::texto(j, "sku");
    m.imagenUrl = textoRecortadoVenta(j, "imagenUrl");
    // These totals also accept numeric text, and an unreadable one counts as 0 instead of failing
    // the item.
    m.totalCantidad = numeroMasVendido(j, "totalCantidad");
    m.totalImporte = numeroMasVendido(j, "totalImporte");
    return m;
}

ConceptoFacturable ConceptoFacturable::fromJson(const Json& j) {
    ConceptoFacturable c;
    c.idConcepto = enteroVenta(j, "idConcepto");
    c.descripcion = modelo::texto(j, "descripcion");
    c.claveProdServ = modelo::texto(j, "claveProdServ");
    c.claveUnidad = modelo::texto(j, "claveUnidad");
    // The default covers a missing key, so the concept keeps a tax object code.
    c.objetoImp = modelo::texto(j, "objetoImp", QStringLiteral("02"));
    c.coincidencia = modelo::texto(j, "coincidencia");
    return c;
}

ClienteCxcResumen ClienteCxcResumen::fromJson(const Json& j) {
    ClienteCxcResumen c;
    c.idCliente = enteroVenta(j, "idCliente");
    c.nombreCliente = modelo::texto(j, "nombreCliente");
    c.aliasCliente = modelo::texto(j, "aliasCliente");
    // The amounts, days and note count follow the strict rule: missing gives 0, and text makes the
    // read fail.
    c.deudaCliente = numeroVenta(j, "deudaCliente");
    c.creditoCliente = numeroVenta(j, "creditoCliente");
    c.notasActivasCliente = enteroVenta(j, "notasActivasCliente");
    c.saldoPendienteTotal = numeroVenta(j, "saldoPendienteTotal");
    c.diasAtraso = enteroVenta(j, "diasAtraso");
    c.telefonoCliente = modelo::texto(j, "telefonoCliente");
    return c;
}

std::optional<ReembolsoTerminalSugerido> ReembolsoTerminalSugerido::desdeRespuesta(const Json& respuesta) {
    const Json* s = json::campo(respuesta, "reembolsoTerminalSugerido");
    // The suggestion is optional in the response, so its absence or another type gives nullopt
    // without an error.
    if (!s || !s->is_object()) return std::nullopt;
    const Json* id = json::campo(*s, "idPagoTerminal");
    std::optional<qint64> idPago;
    if (id && id->is_number()) {
        idPago = json::aEntero(*id);
    } else if (id && id->is_string()) {
        // A text id has to be an integer as a whole: " 45 " gives 45, and "45x" leaves no id.
        bool ok = false;
        const qint64 n = json::textoDe(*id).trimmed().toLongLong(&ok);
        if (ok) idPago = n;
    }
    // Without a positive id the refund could not be tied to a payment, so the whole suggestion is
    // dropped even if it brings amounts.
    if (!idPago || *idPago <= 0) return std::nullopt;
    ReembolsoTerminalSugerido r;
    r.idPagoTerminal = *idPago;
    r.montoSugerido = json::leerDoble(*s, "montoSugerido");
    r.montoDisponible = json::leerDoble(*s, "montoDisponible");
    // Both texts follow the same rule through a pointer to their field; a blank one leaves the
    // field untouched.
    for (auto [clave, destino] : {std::pair{"last4", &r.last4}, std::pair{"folioPago", &r.folioPago}}) {
        const QString t = json::leerTexto(*s, clave).trimmed();
        if (!t.isEmpty()) *destino = t;
    }
    return r;
}

VentaFacturaResultado VentaFacturaResultado::fromJson(const Json& j) {
    VentaFacturaResultado r;
    // "uuid" is preferred, and "uuidCfdi" is the alternative when the first gives no value.
    r.uuid = json::leerTextoOpcional(j, "uuid").value_or(json::leerTexto(j, "uuidCfdi"));
    r.estadoFactura = json::leerTexto(j, "estadoFactura");
    // Invoice and sale are kept as raw JSON and not interpreted yet, so a sale with bad fields
    // does not fail this read; folioCfdiCompleto deals with it later.
    if (const Json* f = json::campo(j, "factura"); f && f->is_object()) r.factura = *f;
    if (const Json* v = json::campo(j, "venta"); v && v->is_object()) r.venta = *v;
    r.codigoErrorFactura = json::leerTextoOpcional(j, "codigoErrorFactura");
    r.mensajeErrorFactura = json::leerTextoOpcional(j, "mensajeErrorFactura");
    r.nota = json::leerTextoOpcional(j, "nota");
    if (const Json* e = json::campo(j, "emailFactura"); e && e->is_object()) {
        const Json* enviado = json::campo(*e, "enviado");
        // Only a literal true counts as sent. Without an "emailFactura" object, both fields keep
        // their initial values.
        r.emailEnviado = enviado && enviado->is_boolean() && enviado->get<bool>();
        r.emailMotivo = json::leerTextoOpcional(*e, "motivo");
    }
    return r;
}

QString VentaFacturaResultado::folioCfdiCompleto() const {
    // The updated sale takes precedence: if it is there but has no folio, the result is empty and
    // the invoice is not tried.
    if (venta) {
        // Un renglón que no se deja leer no tiene folio: factura ya no se consulta.
        try {
            return VentaDocumentoResumen::fromJson(*venta).folioCfdiCompleto();
        } catch (const ErrorFormato&) {
            return {};
        }
    }
    const Json* datos = factura ? json::campo(*factura, "data") : nullptr;
    if (!datos || !datos->is_object()) return {};
    // A temporary row is filled with just these two fields to reuse its format: series "A" and
    // folio "123", as number or text, give "A-123".
    VentaDocumentoResumen fila;
    fila.serieFactura = json::leerTexto(*datos, "serie");
    fila.folioCfdi = idPositivoVenta(*datos, "folio");
    return fila.folioCfdiCompleto();
}

} // namespace nuvra
