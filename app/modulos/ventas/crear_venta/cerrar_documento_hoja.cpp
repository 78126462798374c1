/*
 * Turns the state of a work sheet's editor into one enum answer per question, through three
 * functions that only read their arguments and leave the action to the caller. The document type
 * arrives as text and is converted before it is compared. A document that is already a sale keeps
 * its state in all three: it is neither saved again as a quotation nor offered for conversion.
 */
#include "modulos/ventas/crear_venta/cerrar_documento_hoja.h"

#include "models/crm_models.h"
#include "modulos/ventas/models/tipo_documento_venta.h"

namespace nuvra {

AccionCerrarDocumentoHoja accionAlCerrarDocumentoHoja(bool tieneLineas, const QString& tipoDocumento) {
    const auto tipo = tipoDocumentoVentaDeTexto(tipoDocumento);
    if (tipo == TipoDocumentoVenta::venta) return AccionCerrarDocumentoHoja::conservarExistente;
    // Lines are tested before the quotation type, so a quotation with lines is saved again, while
    // one left with no lines falls to the next test and stays as it was.
    if (tieneLineas) return AccionCerrarDocumentoHoja::guardarCotizacion;
    if (tipo == TipoDocumentoVenta::cotizacion) return AccionCerrarDocumentoHoja::conservarExistente;
    return AccionCerrarDocumentoHoja::nada;
}

AccionConfirmarDocumentoHoja accionAlConfirmarDocumentoHoja(bool hojaCerrada, const QString& tipoDocumento,
                                                            const QString& tipoHoja) {
    if (tipoDocumentoVentaDeTexto(tipoDocumento) == TipoDocumentoVenta::venta)
        return AccionConfirmarDocumentoHoja::conservarExistente;
    // A sale needs both things: a sheet that is not a quotation sheet and that is already closed.
    if (!hojaTrabajoEsCotizacion(tipoHoja) && hojaCerrada) return AccionConfirmarDocumentoHoja::confirmarVenta;
    return AccionConfirmarDocumentoHoja::guardarCotizacion;
}

AccionCerrarHojaConDocumento accionAlCerrarHojaConDocumento(std::optional<qint64> idDocumento,
                                                            const QString& tipoDocumento,
                                                            const QString& tipoHoja) {
    // No id, or an id of 0 or less, means there is no stored document to ask about.
    if (!idDocumento || *idDocumento <= 0) return AccionCerrarHojaConDocumento::soloCerrarHoja;
    const auto tipo = tipoDocumentoVentaDeTexto(tipoDocumento);
    if (tipo == TipoDocumentoVenta::venta) return AccionCerrarHojaConDocumento::soloCerrarHoja;
    if (hojaTrabajoEsCotizacion(tipoHoja)) return AccionCerrarHojaConDocumento::soloCerrarHoja;
    // Un tipo que no es cotización (ni vacío) no se convierte en venta.
    if (!tipoDocumento.trimmed().isEmpty() && tipo != TipoDocumentoVenta::cotizacion)
        return AccionCerrarHojaConDocumento::soloCerrarHoja;
    return AccionCerrarHojaConDocumento::preguntarVentaOCotizacion;
}

} // namespace nuvra
