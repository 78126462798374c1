#include "models/venta_documento.h"

#include "core/formato/formato_cantidad.h"
#include "models/cliente.h"

#include <cmath>

namespace nuvra {

namespace {

std::optional<QDateTime> fechaHora(const Json& j, std::string_view clave) {
    return lectura_cliente::fechaHora(json::campo(j, clave));
}

std::optional<qint64> idPositivo(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_number()) return std::nullopt;
    const auto n = json::aEntero(*v);
    return n && *n > 0 ? n : std::nullopt;
}

// Una lista de objetos; con `estricta`, un valor presente que no es lista falla.
const Json& listaDe(const Json& j, std::string_view clave, bool estricta) {
    static const Json vacia = Json::array();
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return vacia;
    if (v->is_array()) return *v;
    if (estricta) throw ErrorFormato("El campo " + std::string(clave) + " no es lista");
    return vacia;
}

std::optional<QList<Json>> componentesDe(const Json& valor) {
    Json lista = valor;
    if (valor.is_string()) {
        const QString t = json::textoDe(valor).trimmed();
        if (t.isEmpty()) return std::nullopt;
        const auto leido = json::parsear(t);
        if (!leido) return std::nullopt;
        lista = *leido;
    }
    if (!lista.is_array()) return std::nullopt;
    QList<Json> salida;
    for (const Json& e : lista) {
        if (e.is_object()) salida.push_back(e);
    }
    if (salida.isEmpty()) return std::nullopt;
    return salida;
}

} // namespace

Json VentaLinea::toJson() const {
    Json j = Json::object();
    j["idArticulo"] = idArticulo ? Json(*idArticulo) : Json();
    if (idKit) j["idKit"] = *idKit;
    if (componentesKit && !componentesKit->isEmpty()) {
        Json lista = Json::array();
        for (const Json& c : *componentesKit)
            lista.push_back(c);
        j["componentesKit"] = lista;
    }
    j["nombreArticulo"] = nombreArticulo;
    j["sku"] = sku;
    j["skuProveedor"] = skuProveedor;
    j["claveProdServ"] = claveProdServ;
    j["claveUnidad"] = claveUnidad;
    j["objetoImp"] = objetoImp;
    j["precioUnitario"] = precioUnitario;
    j["cantidad"] = cantidadParaJson(cantidad);
    j["esDineroPersonal"] = esDineroPersonal;
    const QString catalogo = nombreArticuloCatalogo.trimmed();
    if (!catalogo.isEmpty()) j["nombreArticuloCatalogo"] = catalogo;
    const QString imagen = imagenUrl.trimmed();
    if (!imagen.isEmpty()) j["imagenUrl"] = imagen;
    return j;
}

VentaLinea VentaLinea::fromItemJson(const Json& j) {
    VentaLinea l;
    l.idArticulo = json::leerEnteroOpcional(j, "idArticulo");
    l.idKit = json::leerEnteroOpcional(j, "idKit");
    const Json* comp = json::campo(j, "componentesKit");
    if (!comp) comp = json::campo(j, "componentesKitJson");
    if (comp) l.componentesKit = componentesDe(*comp);
    l.nombreArticulo = json::leerTexto(j, "nombreArticulo");
    l.sku = json::leerTexto(j, "sku");
    l.skuProveedor = json::leerTexto(j, "skuProveedor");
    l.claveProdServ = json::leerTexto(j, "claveProdServ");
    l.claveUnidad = json::leerTexto(j, "claveUnidad");
    l.objetoImp = json::leerTexto(j, "objetoImp");
    l.precioUnitario = json::leerDoble(j, "precioUnitario");
    l.cantidad = leerCantidadStock(j.is_object() && j.contains("cantidad") ? j.at("cantidad") : Json());
    l.esDineroPersonal = json::leerBool(j, "esDineroPersonal");
    l.nombreArticuloCatalogo = json::leerTexto(j, "nombreArticuloCatalogo");
    l.imagenUrl = json::leerTexto(j, "imagenUrl");
    return l;
}

VentaAbono VentaAbono::fromJson(const Json& j) {
    VentaAbono a;
    a.idAbono = json::leerEnteroOpcional(j, "idAbono");
    a.idVenta = json::leerEnteroOpcional(j, "idVenta");
    a.montoAbono = json::leerDoble(j, "montoAbono");
    a.metodoPago = json::leerTexto(j, "metodoPago");
    a.nota = json::leerTexto(j, "nota");
    a.tipo = json::leerTexto(j, "tipo", QStringLiteral("ABONO"));
    a.montoDescuento = json::leerDoble(j, "montoDescuento");
    a.motivoAjuste = json::leerTexto(j, "motivoAjuste");
    a.eliminado = json::leerTexto(j, "eliminado", QStringLiteral("N"));
    a.fechaAbono = fechaHora(j, "fechaAbono");
    a.uuidCfdiPago = json::leerTexto(j, "uuidCfdiPago");
    a.estadoFacturaPago = json::leerTexto(j, "estadoFacturaPago");
    return a;
}

VentaAbonoHistorial VentaAbonoHistorial::fromJson(const Json& j) {
    VentaAbonoHistorial h;
    h.abono = VentaAbono::fromJson(j);
    h.folio = json::leerTexto(j, "folio");
    h.idCliente = idPositivo(j, "idCliente");
    h.idUsuarioCobrador = idPositivo(j, "idUsuarioCobrador");
    h.nombreCliente = json::leerTexto(j, "nombreCliente");
    return h;
}

VentaDocumento VentaDocumento::fromJson(const Json& j) {
    VentaDocumento d;
    if (const Json* id = json::campo(j, "idVenta"); id && !id->is_null()) {
        if (!id->is_number()) throw ErrorFormato("idVenta no es número");
        d.idVenta = *json::aEntero(*id);
    }
    d.folio = json::leerTexto(j, "folio");
    d.tipoDocumento = json::leerTexto(j, "tipoDocumento");
    d.estadoDocumento = json::leerTexto(j, "estadoDocumento");
    d.formaPago = json::leerTexto(j, "formaPago", QStringLiteral("CONTADO"));
    d.estadoCobro = json::leerTexto(j, "estadoCobro", QStringLiteral("PENDIENTE"));
    d.nombreCliente = json::leerTexto(j, "nombreCliente");
    d.descripcion = json::leerTexto(j, "descripcion");
    d.subtotal = json::leerDoble(j, "subtotal");
    d.ivaPorcentaje = json::leerDoble(j, "ivaPorcentaje");
    d.ivaMonto = json::leerDoble(j, "ivaMonto");
    d.descuentoMonto = json::leerDoble(j, "descuentoMonto");
    d.total = json::leerDoble(j, "total");
    d.saldoPendiente = json::leerDoble(j, "saldoPendiente");
    d.fechaDocumento = fechaHora(j, "fechaDocumento");
    for (const Json& e : listaDe(j, "items", true))
        d.items.push_back(VentaLinea::fromItemJson(e));
    for (const Json& e : listaDe(j, "abonos", true))
        d.abonos.push_back(VentaAbono::fromJson(e));
    d.uuidCfdi = json::leerTexto(j, "uuidCfdi");
    d.estadoFactura = json::leerTexto(j, "estadoFactura");
    return d;
}

VentaTicket VentaTicket::fromJson(const Json& j) {
    VentaTicket t;
    t.documento = VentaDocumento::fromJson(j);
    for (const char* clave : {"cliente", "totales"}) {
        const Json* v = json::campo(j, clave);
        if (!v || v->is_null()) continue;
        if (!v->is_object()) throw ErrorFormato(std::string(clave) + " no es objeto");
        (std::string_view(clave) == "cliente" ? t.cliente : t.totales) = *v;
    }
    t.notas = json::leerTexto(j, "notas");
    if (const Json* p = json::campo(j, "pagoTerminal"); p && p->is_object()) t.pagoTerminal = *p;
    return t;
}

VentaDocumentoResumen VentaDocumentoResumen::fromJson(const Json& j) {
    VentaDocumentoResumen r;
    r.idVenta = json::leerEntero(j, "idVenta");
    r.idCliente = json::leerEnteroOpcional(j, "idCliente");
    r.folio = json::leerTexto(j, "folio");
    r.tipoDocumento = json::leerTexto(j, "tipoDocumento");
    r.estadoDocumento = json::leerTexto(j, "estadoDocumento");
    r.formaPago = json::leerTexto(j, "formaPago", QStringLiteral("CONTADO"));
    r.estadoCobro = json::leerTexto(j, "estadoCobro", QStringLiteral("PENDIENTE"));
    r.nombreCliente = json::leerTexto(j, "nombreCliente");
    r.total = json::leerDoble(j, "total");
    r.saldoPendiente = json::leerDoble(j, "saldoPendiente");
    r.fechaDocumento = fechaHora(j, "fechaDocumento");
    r.fechaCierre = fechaHora(j, "fechaCierre");
    r.uuidCfdi = json::leerTexto(j, "uuidCfdi");
    r.estadoFactura = json::leerTexto(j, "estadoFactura");
    r.idVentaUnida = json::leerEnteroOpcional(j, "idVentaUnida");
    r.idVentaGenerada = json::leerEnteroOpcional(j, "idVentaGenerada");
    r.usuarioCreo = json::leerTexto(j, "usuarioCreo");
    r.usuarioCerro = json::leerTexto(j, "usuarioCerro");
    return r;
}

MasVendidoItem MasVendidoItem::fromJson(const Json& j) {
    MasVendidoItem m;
    m.nombreArticulo = json::leerTexto(j, "nombreArticulo");
    m.sku = json::leerTexto(j, "sku");
    const QString imagen = json::leerTexto(j, "imagenUrl").trimmed();
    if (!imagen.isEmpty()) m.imagenUrl = imagen;
    m.totalCantidad = json::leerDoble(j, "totalCantidad");
    m.totalImporte = json::leerDoble(j, "totalImporte");
    return m;
}

ConceptoFacturable ConceptoFacturable::fromJson(const Json& j) {
    ConceptoFacturable c;
    c.idConcepto = json::leerEntero(j, "idConcepto");
    c.descripcion = json::leerTexto(j, "descripcion");
    c.claveProdServ = json::leerTexto(j, "claveProdServ");
    c.claveUnidad = json::leerTexto(j, "claveUnidad");
    c.objetoImp = json::leerTexto(j, "objetoImp", QStringLiteral("02"));
    c.coincidencia = json::leerTexto(j, "coincidencia");
    return c;
}

ClienteCxcResumen ClienteCxcResumen::fromJson(const Json& j) {
    ClienteCxcResumen c;
    c.idCliente = json::leerEntero(j, "idCliente");
    c.nombreCliente = json::leerTexto(j, "nombreCliente");
    c.aliasCliente = json::leerTexto(j, "aliasCliente");
    c.telefonoCliente = json::leerTexto(j, "telefonoCliente");
    c.deudaCliente = json::leerDoble(j, "deudaCliente");
    c.creditoCliente = json::leerDoble(j, "creditoCliente");
    c.saldoPendienteTotal = json::leerDoble(j, "saldoPendienteTotal");
    c.notasActivasCliente = json::leerEntero(j, "notasActivasCliente");
    c.diasAtraso = json::leerEntero(j, "diasAtraso");
    return c;
}

std::optional<ReembolsoTerminalSugerido> ReembolsoTerminalSugerido::desdeRespuesta(const Json& respuesta) {
    const Json* s = json::campo(respuesta, "reembolsoTerminalSugerido");
    if (!s || !s->is_object()) return std::nullopt;
    const Json* id = json::campo(*s, "idPagoTerminal");
    std::optional<qint64> idPago;
    if (id && id->is_number()) {
        idPago = json::aEntero(*id);
    } else if (id && id->is_string()) {
        bool ok = false;
        const qint64 n = json::textoDe(*id).trimmed().toLongLong(&ok);
        if (ok) idPago = n;
    }
    if (!idPago || *idPago <= 0) return std::nullopt;
    ReembolsoTerminalSugerido r;
    r.idPagoTerminal = *idPago;
    r.montoSugerido = json::leerDoble(*s, "montoSugerido");
    r.montoDisponible = json::leerDoble(*s, "montoDisponible");
    for (auto [clave, destino] : {std::pair{"last4", &r.last4}, std::pair{"folioPago", &r.folioPago}}) {
        const QString t = json::leerTexto(*s, clave).trimmed();
        if (!t.isEmpty()) *destino = t;
    }
    return r;
}

VentaFacturaResultado VentaFacturaResultado::fromJson(const Json& j) {
    VentaFacturaResultado r;
    r.uuid = json::leerTextoOpcional(j, "uuid").value_or(json::leerTexto(j, "uuidCfdi"));
    r.estadoFactura = json::leerTexto(j, "estadoFactura");
    if (const Json* f = json::campo(j, "factura"); f && f->is_object()) r.factura = *f;
    if (const Json* v = json::campo(j, "venta"); v && v->is_object()) r.venta = *v;
    r.codigoErrorFactura = json::leerTexto(j, "codigoErrorFactura");
    r.mensajeErrorFactura = json::leerTexto(j, "mensajeErrorFactura");
    r.nota = json::leerTexto(j, "nota");
    if (const Json* e = json::campo(j, "emailFactura"); e && e->is_object()) {
        const Json* enviado = json::campo(*e, "enviado");
        r.emailEnviado = enviado && enviado->is_boolean() && enviado->get<bool>();
        r.emailMotivo = json::leerTexto(*e, "motivo");
    }
    return r;
}

} // namespace nuvra
