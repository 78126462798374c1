/*
 * Converts a draft of the sales editor to JSON and back. Writing puts each field under a fixed
 * key; reading goes key by key, tidies the values and falls back to defaults, so an incomplete or
 * partly damaged draft still gives a usable document. Both directions must use the same key names,
 * or a field is silently lost on restoring.
 */
#include "modulos/ventas/services/venta_borrador_models.h"

#include "marco/json/json.h"
#include "marco/resultado.h"
#include "modulos/ventas/models/tipo_documento_venta.h"

namespace nuvra {

namespace {

// Cualquier valor en su forma de texto; sin la clave, el texto dado.
QString textoBorrador(const Json& j, std::string_view clave, const QString& siFalta = {}) {
    // Null counts as missing, but an empty text does not: a stored empty descuentoOpcional stays
    // empty instead of becoming "0".
    const Json* v = json::campo(j, clave);
    return v && !v->is_null() ? json::textoDe(*v) : siFalta;
}

} // namespace

Json VentaBorradorDatos::toJson() const {
    Json lineasJson = Json::array();
    for (const VentaLinea& l : lineas)
        lineasJson.push_back(l.toJson());
    Json azules = Json::array();
    for (const QString& a : lineasAzules)
        azules.push_back(a);
    Json j = Json::object();
    j["nombreCliente"] = nombreCliente;
    j["descripcionDocumento"] = descripcionDocumento;
    j["idCliente"] = idCliente;
    j["telefonoCliente"] = telefonoCliente;
    // Stored as a code rather than as the enum's number; fromJson turns it back with
    // paisDesdeCodigo.
    j["paisTelefonoCliente"] = codigoPais(paisTelefonoCliente);
    j["descuentoOpcional"] = descuentoOpcional;
    j["formaPago"] = formaPago;
    j["aplicaIva"] = aplicaIva;
    j["lineas"] = std::move(lineasJson);
    j["pieFactura"] = pieFactura;
    j["pieAdvertencia"] = pieAdvertencia;
    j["lineasAzules"] = std::move(azules);
    return j;
}

VentaBorradorDatos VentaBorradorDatos::fromJson(const Json& j) {
    VentaBorradorDatos d;
    // A name of only spaces is treated like a missing one, so a restored draft always has a
    // customer name.
    const QString nombre = textoBorrador(j, "nombreCliente").trimmed();
    d.nombreCliente = nombre.isEmpty() ? QStringLiteral("PUBLICO GENERAL") : nombre;
    d.descripcionDocumento = textoBorrador(j, "descripcionDocumento");
    d.idCliente = textoBorrador(j, "idCliente");
    d.telefonoCliente = textoBorrador(j, "telefonoCliente");
    d.paisTelefonoCliente = TelefonoInternacional::paisDesdeCodigo(textoBorrador(j, "paisTelefonoCliente"));
    d.descuentoOpcional = textoBorrador(j, "descuentoOpcional", QStringLiteral("0"));
    // Lo que no es crédito se vende de contado.
    d.formaPago = textoFormaPagoVenta(
        formaPagoVentaDeTexto(textoBorrador(j, "formaPago")) == FormaPagoVenta::credito ? FormaPagoVenta::credito
                                                                                        : FormaPagoVenta::contado);
    const Json* iva = json::campo(j, "aplicaIva");
    // Only a real JSON boolean is obeyed. A missing key, a null, a 0 or the text "false" all leave
    // the tax applied.
    d.aplicaIva = iva && iva->is_boolean() ? iva->get<bool>() : true;
    // Anything other than an array leaves the document without lines instead of rejecting the
    // whole draft.
    if (const Json* lineas = json::campo(j, "lineas"); lineas && lineas->is_array()) {
        for (const Json& e : *lineas) {
            if (!e.is_object()) continue;
            // Un renglón ilegible se salta; los demás del borrador se conservan.
            auto linea = intentarAhora([&] { return VentaLinea::fromBorradorJson(e); });
            // With three entries and an unreadable second one, the first and third are kept in
            // their order.
            if (linea) d.lineas.push_back(std::move(linea).valor());
        }
    }
    d.pieFactura = textoBorrador(j, "pieFactura");
    d.pieAdvertencia = textoBorrador(j, "pieAdvertencia");
    // Blank entries are dropped, so an array holding only blanks ends as an empty list, just like
    // a missing key.
    if (const Json* azules = json::campo(j, "lineasAzules"); azules && azules->is_array()) {
        for (const Json& e : *azules) {
            const QString t = json::textoDe(e).trimmed();
            if (!t.isEmpty()) d.lineasAzules << t;
        }
    }
    return d;
}

} // namespace nuvra
