/*
 * Turns the two sales enums into the texts used outside the program and back. Writing yields a
 * known text for every value, while reading gives nullopt for a text it does not know, so the
 * caller decides what that means.
 */
#include "modulos/ventas/models/tipo_documento_venta.h"

namespace nuvra {

QString textoTipoDocumentoVenta(TipoDocumentoVenta tipo) {
    switch (tipo) {
    case TipoDocumentoVenta::venta:
        return QStringLiteral("VENTA");
    case TipoDocumentoVenta::cotizacion:
        return QStringLiteral("COTIZACION");
    case TipoDocumentoVenta::cinta:
        return QStringLiteral("CINTA");
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer; it
    // counts as a sale.
    return QStringLiteral("VENTA");
}

std::optional<TipoDocumentoVenta> tipoDocumentoVentaDeTexto(const QString& texto) {
    const QString t = texto.trimmed().toUpper();
    if (t == u"VENTA") return TipoDocumentoVenta::venta;
    if (t == u"COTIZACION") return TipoDocumentoVenta::cotizacion;
    if (t == u"CINTA") return TipoDocumentoVenta::cinta;
    return std::nullopt;
}

QString textoFormaPagoVenta(FormaPagoVenta forma) {
    return forma == FormaPagoVenta::credito ? QStringLiteral("CREDITO") : QStringLiteral("CONTADO");
}

std::optional<FormaPagoVenta> formaPagoVentaDeTexto(const QString& texto) {
    const QString t = texto.trimmed().toUpper();
    if (t == u"CONTADO") return FormaPagoVenta::contado;
    if (t == u"CREDITO") return FormaPagoVenta::credito;
    return std::nullopt;
}

} // namespace nuvra
