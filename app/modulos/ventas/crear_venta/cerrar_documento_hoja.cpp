#include "modulos/ventas/crear_venta/cerrar_documento_hoja.h"

#include "models/crm_models.h"

namespace nuvra {

namespace {

QString tipoDocumentoHojaNormalizado(const QString& tipo) {
    return tipo.trimmed().toUpper();
}

} // namespace

AccionCerrarDocumentoHoja accionAlCerrarDocumentoHoja(bool tieneLineas, const QString& tipoDocumento) {
    const QString tipo = tipoDocumentoHojaNormalizado(tipoDocumento);
    if (tipo == u"VENTA") return AccionCerrarDocumentoHoja::conservarExistente;
    if (tieneLineas) return AccionCerrarDocumentoHoja::guardarCotizacion;
    if (tipo == u"COTIZACION") return AccionCerrarDocumentoHoja::conservarExistente;
    return AccionCerrarDocumentoHoja::nada;
}

AccionConfirmarDocumentoHoja accionAlConfirmarDocumentoHoja(bool hojaCerrada, const QString& tipoDocumento,
                                                            const QString& tipoHoja) {
    if (tipoDocumentoHojaNormalizado(tipoDocumento) == u"VENTA")
        return AccionConfirmarDocumentoHoja::conservarExistente;
    if (!hojaTrabajoEsCotizacion(tipoHoja) && hojaCerrada) return AccionConfirmarDocumentoHoja::confirmarVenta;
    return AccionConfirmarDocumentoHoja::guardarCotizacion;
}

AccionCerrarHojaConDocumento accionAlCerrarHojaConDocumento(std::optional<qint64> idDocumento,
                                                            const QString& tipoDocumento,
                                                            const QString& tipoHoja) {
    if (!idDocumento || *idDocumento <= 0) return AccionCerrarHojaConDocumento::soloCerrarHoja;
    const QString tipo = tipoDocumentoHojaNormalizado(tipoDocumento);
    if (tipo == u"VENTA") return AccionCerrarHojaConDocumento::soloCerrarHoja;
    if (hojaTrabajoEsCotizacion(tipoHoja)) return AccionCerrarHojaConDocumento::soloCerrarHoja;
    if (!tipo.isEmpty() && tipo != u"COTIZACION") return AccionCerrarHojaConDocumento::soloCerrarHoja;
    return AccionCerrarHojaConDocumento::preguntarVentaOCotizacion;
}

} // namespace nuvra
