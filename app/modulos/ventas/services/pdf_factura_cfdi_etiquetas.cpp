/*
 * Prepares the texts and total rows of a printed CFDI from values already read out of the XML.
 * Codes pass through small tables that return an unknown code as it came, so a new code is printed
 * bare instead of vanishing. The tax rows carry signed amounts, which lets the last step add them
 * up and name whatever still separates them from the invoice total. The functions keep no state.
 */
#include "modulos/ventas/services/pdf_factura_cfdi_etiquetas.h"

#include "core/formato/formato_decimal.h"
#include "core/formato/formato_hora.h"
#include "core/formato/formato_moneda.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace nuvra {

namespace {

using TablaEtiquetasCfdi = std::initializer_list<std::pair<const char16_t*, const char16_t*>>;

// mayusculas affects only the comparison: " mxn " finds MXN and gives its label, while an unknown
// "abc" comes back as "abc", trimmed but not uppercased. Numeric codes need no case change. The
// label is copied into the QString, so nothing returned depends on the table, which lives only
// during the call.
QString etiquetaDeTablaCfdi(const QString& codigo, TablaEtiquetasCfdi tabla, bool mayusculas) {
    const QString c = codigo.trimmed();
    const QString clave = mayusculas ? c.toUpper() : c;
    for (const auto& [k, v] : tabla)
        if (clave == QStringView(k)) return QString::fromUtf16(v);
    return c;
}

QString lineaEtiquetaCfdi(const char16_t* etiqueta, const QString& valor) {
    return QString::fromUtf16(etiqueta) + QStringLiteral(": ") + valor;
}

} // namespace

QString etiquetaExportacionCfdi(const QString& codigo) {
    return etiquetaDeTablaCfdi(
        codigo, {{u"01", u"01 - No aplica"}, {u"02", u"02 - Definitiva"}, {u"03", u"03 - Temporal"}}, false);
}

QString etiquetaTipoComprobanteCfdi(const QString& codigo) {
    return etiquetaDeTablaCfdi(codigo,
                               {{u"I", u"Ingreso (I)"},
                                {u"E", u"Egreso (E)"},
                                {u"T", u"Traslado (T)"},
                                {u"N", u"Nómina (N)"},
                                {u"P", u"Pago (P)"}},
                               true);
}

QString etiquetaMonedaCfdi(const QString& codigo) {
    return etiquetaDeTablaCfdi(
        codigo,
        {{u"MXN", u"Peso Mexicano (MXN)"}, {u"USD", u"Dólar estadounidense (USD)"}, {u"EUR", u"Euro (EUR)"}}, true);
}

QString etiquetaMetodoPagoCfdi(const QString& codigo) {
    return etiquetaDeTablaCfdi(
        codigo,
        {{u"PUE", u"Pago en una sola exhibición (PUE)"}, {u"PPD", u"Pago en parcialidades o diferido (PPD)"}}, true);
}

QString etiquetaFormaPagoCfdi(const QString& codigo) {
    return etiquetaDeTablaCfdi(codigo,
                               {{u"01", u"Efectivo"},
                                {u"02", u"Cheque nominativo"},
                                {u"03", u"Transferencia electrónica de fondos (incluye SPEI)"},
                                {u"04", u"Tarjeta de crédito"},
                                {u"28", u"Tarjeta de débito"},
                                {u"99", u"Por definir"}},
                               false);
}

QString folioCfdiVisible(const QString& folio) {
    const QString f = folio.trimmed();
    return f.isEmpty() ? QStringLiteral(u"—") : f;
}

// Always three lines, even when a value is blank, unlike the certification block, which skips
// blank ones.
QStringList lineasFolioComprobantePdf(const QString& codigoPostal, const QString& fecha, const QString& tipo) {
    return {lineaEtiquetaCfdi(u"Fecha", fecha), lineaEtiquetaCfdi(u"Tipo", tipo),
            lineaEtiquetaCfdi(u"C.P.", codigoPostal.trimmed())};
}

// The printed order is that of the calls below, not that of the parameters. All four are QString,
// so the compiler won't notice two arguments swapped.
QStringList lineasCertificacionSatPdf(const QString& fechaTimbrado, const QString& noCertificadoSat,
                                      const QString& rfcProvCertif, const QString& version) {
    QStringList r;
    auto agregar = [&r](const char16_t* etiqueta, const QString& valor) {
        if (!valor.trimmed().isEmpty()) r << lineaEtiquetaCfdi(etiqueta, valor.trimmed());
    };
    agregar(u"Versión CFDI", version);
    agregar(u"Fecha timbrado", fechaTimbrado);
    agregar(u"RFC PAC", rfcProvCertif);
    agregar(u"No. certificado SAT", noCertificadoSat);
    return r;
}

QStringList lineasTimbreFiscalCompactas(const QString& uuid) {
    if (uuid.trimmed().isEmpty()) return {};
    return {lineaEtiquetaCfdi(u"Folio fiscal", uuid.trimmed())};
}

QString formatoFechaCfdiMexicana(const QString& iso) {
    const QString t = iso.trimmed();
    // The date is cut by position, assuming yyyy-MM-dd: "2024-03-05T14:30:00" gives 05/03/2024.
    // Under 10 characters the text is returned as it came, and from 10 to 18 only the date is
    // used. Anything after character 19, such as a zone suffix, is ignored.
    if (t.size() < 10) return t;
    const QString fecha = t.mid(8, 2) + u'/' + t.mid(5, 2) + u'/' + t.left(4);
    if (t.size() < 19) return fecha;
    const QString hora = t.mid(11, 8);
    const QStringList partes = hora.split(u':');
    // Only three numeric parts go to horaAmPm; otherwise the eight characters of the time are
    // printed as they are.
    if (partes.size() == 3) {
        bool okH = false, okM = false, okS = false;
        const int h = partes[0].toInt(&okH), m = partes[1].toInt(&okM), s = partes[2].toInt(&okS);
        if (okH && okM && okS) return fecha + u' ' + horaAmPm(h, m, s);
    }
    return fecha + u' ' + hora;
}

QString montoCfdiConMoneda(double monto, const QString& moneda) {
    const QString clave = moneda.trimmed().toUpper();
    const QString dinero = formatoMoneda(monto);
    // The peso is the implied currency and XXX is the standard code for no currency, so neither is
    // appended. "usd" adds " USD" after the amount.
    if (clave.isEmpty() || clave == u"MXN" || clave == u"XXX") return dinero;
    return dinero + u' ' + clave;
}

QString etiquetaImpuestoLocalCfdi(const CfdiImpuestoLocalRep& impuesto) {
    QString nombre = impuesto.nombre.trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral("Impuesto local");
    // The negated comparison also catches NaN; with no positive rate the name stands alone.
    if (!(impuesto.tasa > 0)) return nombre;
    // La tasa en su forma corta: 2.50 es "2.5 %", 3 es "3 %".
    QString tasa = textoFijoRedondeado(impuesto.tasa, 4);
    // Zeros are cut only after a decimal point; without this check a "10" would turn into "1".
    // 10.0000 loses its zeros, then the point, and ends as 10.
    if (tasa.contains(u'.')) {
        while (tasa.endsWith(u'0'))
            tasa.chop(1);
        if (tasa.endsWith(u'.')) tasa.chop(1);
    }
    return nombre + u' ' + tasa + QStringLiteral(" %");
}

// Each of the four groups prefers its detail and uses the summary total only when the detail list
// is empty, so a tax is never counted twice. Amounts that are not positive produce no row.
// Withholdings enter as negatives, which keeps subtotal minus discount plus these rows comparable
// with the total.
QList<RenglonTotalCfdi> renglonesImpuestosCfdi(const CfdiRepresentacion& cfdi) {
    QList<RenglonTotalCfdi> r;
    if (cfdi.traslados.isEmpty()) {
        if (cfdi.totalImpuestosTrasladados > 0) r.append({QStringLiteral("IVA"), cfdi.totalImpuestosTrasladados});
    } else {
        for (const auto& t : cfdi.traslados)
            if (t.importe > 0) r.append({t.nombre(), t.importe});
    }
    // Los locales, cada uno con su nombre y su tasa; un complemento que solo trae el total,
    // en un renglón.
    if (cfdi.trasladosLocales.isEmpty()) {
        if (cfdi.totalTrasladosLocales > 0)
            r.append({QStringLiteral("Impuestos locales"), cfdi.totalTrasladosLocales});
    } else {
        for (const auto& t : cfdi.trasladosLocales)
            if (t.importe > 0) r.append({etiquetaImpuestoLocalCfdi(t), t.importe});
    }
    if (cfdi.retenciones.isEmpty()) {
        if (cfdi.totalImpuestosRetenidos > 0)
            r.append({QStringLiteral("Impuestos retenidos"), -cfdi.totalImpuestosRetenidos});
    } else {
        for (const auto& t : cfdi.retenciones)
            if (t.importe > 0) r.append({t.nombre() + QStringLiteral(" retenido"), -t.importe});
    }
    if (cfdi.retencionesLocales.isEmpty()) {
        if (cfdi.totalRetencionesLocales > 0)
            r.append({QStringLiteral("Impuestos locales retenidos"), -cfdi.totalRetencionesLocales});
    } else {
        for (const auto& t : cfdi.retencionesLocales)
            if (t.importe > 0)
                r.append({etiquetaImpuestoLocalCfdi(t) + QStringLiteral(" retenido"), -t.importe});
    }
    // Lo que falta para el total, si el comprobante trae un complemento que no se lee: se
    // nombra en lugar de callarlo, y la página suma.
    if (!cfdi.complementosSinLeer.isEmpty()) {
        // Must run after the other rows are in, since it adds them up. With a subtotal of 1000, no
        // discount, 160 of IVA and a total of 1210, the sum is 1160 and the extra row shows 50.
        // The difference may be negative and keeps its sign.
        double suma = cfdi.subTotal - cfdi.descuento;
        for (const auto& x : r)
            suma += x.monto;
        const double falta = redondearDecimales(cfdi.total - suma, 2);
        // Differences under a cent are residue of adding doubles and get no row.
        if (std::abs(falta) >= 0.01)
            r.append(
                {QStringLiteral("Incluye ") + cfdi.complementosSinLeer.join(QStringLiteral(", ")), falta});
    }
    return r;
}

QString serieFolioCfdi(const QString& serie, const QString& folio) {
    // Fills a temporary representation just to use its folioCompleto, so series and folio are
    // joined by the same rule as in a parsed invoice.
    CfdiRepresentacion c;
    c.serie = serie;
    c.folio = folio;
    return c.folioCompleto();
}

} // namespace nuvra
