/*
 * Builds the checklist shown before an invoice is stamped: it gathers what blocks stamping and
 * what is already in order. validar fills one result in a fixed order, passing it through the
 * document, customer, company and row checks, which only append to it. A problem in one section
 * does not stop the later ones, so the user sees them together. Each row is also summarised on its
 * own, which lets the result tell whether capturing SAT keys on saved rows would be enough to
 * unblock the invoice. Nothing is kept between calls except constant patterns and lists.
 */
#include "modulos/ventas/services/venta_facturacion_validacion_service.h"

#include "core/sat/articulo_sat_datos.h"
#include "core/sat/catalogo_cfdi_sat.h"
#include "marco/json/json.h"
#include "modulos/ventas/models/tipo_documento_venta.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

#include <QRegularExpression>
#include <QSet>

namespace nuvra {

namespace {

// Las cifras de los patrones son solo 0-9: una clave del SAT nunca lleva otras.
bool coincideValidacionFactura(const QRegularExpression& patron, const QString& texto) {
    // hasMatch also accepts a partial match, so the patterns passed here must carry ^ and $ to
    // cover the whole text. Because $ also matches before a final line break, callers trim the
    // text first.
    return patron.match(texto).hasMatch();
}

// Shared by the step that writes the default payment line and the one that later removes it, so
// both must keep using this constant. It has no trailing space; the writer adds it.
const QString kPrefijoFormaPagoDefault = QStringLiteral("Forma pago SAT default:");

} // namespace

// Compares by full text, label included, and walks faltantes so the original order survives. Equal
// texts are all dropped together, even when they come from different rows with the same label.
QStringList ResultadoValidacionFactura::faltantesGenerales() const {
    const QSet<QString> deConceptos(faltantesConceptosSat.cbegin(), faltantesConceptosSat.cend());
    QStringList r;
    for (const QString& f : faltantes) {
        if (!deConceptos.contains(f)) r.append(f);
    }
    return r;
}

// An empty faltantes gives false: with nothing missing there is nothing to capture.
bool ResultadoValidacionFactura::soloFaltanConceptosSat() const {
    if (faltantes.isEmpty() || !faltantesGenerales().isEmpty()) return false;
    for (const ConceptoRevisionFactura& c : conceptos) {
        if (c.listo) continue;
        // Needed because the text comparison cannot tell equal labels apart. If two rows are both
        // named "Tornillo", both lack the unit key and only one has a saved id, faltantesGenerales
        // hides both texts; this check still finds the unsaved row and answers false.
        if (!c.soloFaltaSat || c.linea.idVentaDetalle.value_or(0) <= 0) return false;
    }
    return true;
}

// The order of the calls is the order in which the user reads faltantes: document, absence of
// rows, customer, company and then each row.
ResultadoValidacionFactura
VentaFacturacionValidacionService::validar(const std::optional<Cliente>& cliente, const Empresa& empresa,
                                           const QList<VentaLinea>& lineas,
                                           const VentaDocumentoResumen& documento) {
    ResultadoValidacionFactura r;
    agregarFaltantesDocumento_(r, documento);
    // With no rows the loop in agregarFaltantesLineas_ adds nothing, so this entry is what keeps
    // an empty document from looking ready.
    if (lineas.isEmpty()) r.faltantes.append(QStringLiteral(u"Artículos: el documento no tiene conceptos"));
    agregarFaltantesCliente_(r, cliente, empresa, documento);
    agregarFaltantesEmpresa_(r, empresa);
    agregarFaltantesLineas_(r, lineas);
    return r;
}

// A blank formaPago returns the list unchanged. Otherwise the default line is dropped and the
// chosen one goes last, under a different prefix that this filter does not remove; pass the
// checklist from validar each time, not an earlier output of this method.
QStringList
VentaFacturacionValidacionService::checklistEmpresaConFormaPago(const QStringList& checklistEmpresa,
                                                                const QString& formaPago) {
    if (formaPago.trimmed().isEmpty()) return checklistEmpresa;
    QStringList r;
    for (const QString& linea : checklistEmpresa) {
        if (!linea.startsWith(kPrefijoFormaPagoDefault)) r.append(linea);
    }
    r.append(QStringLiteral("Forma de pago: ") + etiquetaFormaPagoSat(formaPago));
    return r;
}

QString VentaFacturacionValidacionService::codigoPostalLugarExpedicion(const Empresa& empresa) {
    // The word boundaries reject five digits inside a longer number: in "Tel 5512345678, CP 06000"
    // the result is 06000. The first free group wins, so in "Km 10500, 64000" the result is 10500.
    static const QRegularExpression grupo(QStringLiteral("\\b[0-9]{5}\\b"));
    const QRegularExpressionMatch m = grupo.match(empresa.direccionEmpresa);
    return m.hasMatch() ? m.captured(0) : QString();
}

// The ellipsis is added after the cut, so a shortened text has n + 1 characters: a 41-character
// name with n = 40 keeps 40 and gains "…".
QString VentaFacturacionValidacionService::recortar_(const QString& texto, int n) {
    if (texto.size() <= n) return texto;
    return texto.left(n) + QStringLiteral(u"…");
}

// Falls back from name to SKU to position. The index is zero-based and the label one-based: i = 2
// without name or SKU gives "Artículo #3". Labels are not unique, since two rows may share a name.
QString VentaFacturacionValidacionService::etiquetaLinea_(const VentaLinea& linea, int i) {
    const QString nombre = linea.nombreArticulo.trimmed();
    if (!nombre.isEmpty()) return QStringLiteral(u"Artículo \"") + recortar_(nombre, 40) + QLatin1Char('"');
    const QString sku = linea.sku.trimmed();
    if (!sku.isEmpty()) return QStringLiteral(u"Artículo SKU ") + sku;
    return QStringLiteral(u"Artículo #") + QString::number(i + 1);
}

bool VentaFacturacionValidacionService::emailValido_(const QString& email) {
    static const QRegularExpression patron(QStringLiteral("^[a-z0-9._%+-]+@[a-z0-9.-]+\\.[a-z]{2,}$"));
    return coincideValidacionFactura(patron, email);
}

// The four checks are independent, so a cancelled document that already has a CFDI receives both
// messages.
void VentaFacturacionValidacionService::agregarFaltantesDocumento_(ResultadoValidacionFactura& r,
                                                                   const VentaDocumentoResumen& documento) {
    if (documento.esLocal) r.faltantes.append(QStringLiteral("Documento: sincroniza antes de facturar"));
    if (documento.estadoDocumento.toUpper() == u"CANCELADA")
        r.faltantes.append(QStringLiteral(u"Documento: está cancelado"));
    if (!documento.uuidCfdi.trimmed().isEmpty())
        r.faltantes.append(QStringLiteral("Documento: ya tiene CFDI timbrado"));
    const auto tipo = tipoDocumentoVentaDeTexto(documento.tipoDocumento);
    if (tipo != TipoDocumentoVenta::venta && tipo != TipoDocumentoVenta::cinta)
        r.faltantes.append(
            QStringLiteral(u"Documento: solo se facturan ventas (confirma la cotización antes)"));
}

void VentaFacturacionValidacionService::agregarFaltantesCliente_(ResultadoValidacionFactura& r,
                                                                 const std::optional<Cliente>& cliente,
                                                                 const Empresa& empresa,
                                                                 const VentaDocumentoResumen& documento) {
    // A null, zero or negative id counts as no customer. This goes before the check on cliente so
    // that a document without a customer asks for one instead of reporting a failed load. Both
    // cases return, because there are no fiscal data to examine.
    if (documento.idCliente.value_or(0) < 1) {
        r.faltantes.append(QStringLiteral("Cliente: asigna un cliente al documento"));
        return;
    }
    if (!cliente) {
        r.faltantes.append(QStringLiteral("Cliente: no se pudo cargar el registro fiscal"));
        return;
    }
    const Cliente& c = *cliente;
    const QString rfc = c.rfcCliente.trimmed().toUpper();
    // The general public RFC takes its own path: name, regime and use are fixed there, so the
    // customer's own values are not examined. The email is still checked, because it does not
    // depend on the RFC.
    if (rfc == QLatin1String(CatalogoCfdiSat::rfcPublicoGeneral)) {
        agregarFaltantesPublicoGeneral_(r, c, empresa);
        agregarFaltantesEmail_(r, c);
        return;
    }

    // Three or four letters, six digits and three final characters add up to 12 or 13. The text
    // arrives in upper case, so an RFC typed in lower case is accepted and listed in upper case.
    static const QRegularExpression patronRfc(QStringLiteral(u"^[A-Z&Ñ]{3,4}[0-9]{6}[A-Z0-9]{3}$"));
    static const QRegularExpression tresCifras(QStringLiteral("^[0-9]{3}$"));
    static const QRegularExpression cincoCifras(QStringLiteral("^[0-9]{5}$"));

    const QString nombre = c.nombreFacturacion.trimmed();
    if (!nombre.isEmpty())
        r.checklistCliente.append(QStringLiteral("Nombre (factura): ") + recortar_(nombre, 48));
    else
        r.faltantes.append(QStringLiteral(u"Cliente: falta nombre / razón social para CFDI"));

    if (rfc.isEmpty())
        r.faltantes.append(QStringLiteral("Cliente: falta RFC"));
    else if (coincideValidacionFactura(patronRfc, rfc))
        r.checklistCliente.append(QStringLiteral("RFC: ") + rfc);
    else
        r.faltantes.append(QStringLiteral(u"Cliente: RFC inválido (12 o 13 caracteres SAT)"));

    // The chain goes from empty to malformed to unknown, so a regime yields a single message: "61"
    // fails on length and never reaches the catalogue.
    const QString regimen = c.regimenFiscalCliente.trimmed();
    if (regimen.isEmpty())
        r.faltantes.append(QStringLiteral(u"Cliente: falta régimen fiscal"));
    else if (!coincideValidacionFactura(tresCifras, regimen))
        r.faltantes.append(QStringLiteral(u"Cliente: régimen fiscal debe ser 3 dígitos"));
    else if (CatalogoCfdiSat::esRegimenDeCatalogo(regimen))
        r.checklistCliente.append(QStringLiteral(u"Régimen: ") + CatalogoCfdiSat::etiquetaRegimen(regimen));
    else
        r.faltantes.append(QStringLiteral(u"Cliente: régimen fiscal ") + regimen +
                           QStringLiteral(u" no está en catálogo SAT"));

    const QString cp = c.codigoPostalFiscal.trimmed();
    if (cp.isEmpty())
        r.faltantes.append(QStringLiteral(u"Cliente: falta código postal fiscal"));
    else if (coincideValidacionFactura(cincoCifras, cp))
        r.checklistCliente.append(QStringLiteral("CP fiscal: ") + cp);
    else
        r.faltantes.append(QStringLiteral(u"Cliente: código postal fiscal debe ser 5 dígitos"));

    const QString uso = c.usoCfdiCliente.trimmed().toUpper();
    if (uso.isEmpty())
        r.faltantes.append(QStringLiteral("Cliente: falta uso CFDI"));
    else if (CatalogoCfdiSat::esUsoDeCatalogo(uso))
        r.checklistCliente.append(QStringLiteral("Uso CFDI: ") + CatalogoCfdiSat::etiquetaUso(uso));
    else
        r.faltantes.append(QStringLiteral("Cliente: uso CFDI ") + uso +
                           QStringLiteral(u" no está en catálogo SAT"));

    // Compared only when both codes are in the catalogue; an empty or unknown one already has its
    // own message. An incompatible pair still appears in the checklist, since each code is valid
    // by itself, and this entry is what blocks stamping.
    if (CatalogoCfdiSat::esRegimenDeCatalogo(regimen) && CatalogoCfdiSat::esUsoDeCatalogo(uso) &&
        !CatalogoCfdiSat::usoCompatibleConRegimen(uso, regimen))
        r.faltantes.append(QStringLiteral("Cliente: uso CFDI ") + uso +
                           QStringLiteral(u" no es compatible con régimen ") + regimen);

    agregarFaltantesEmail_(r, c);
}

// With sending active, an empty email blocks stamping. With it inactive, an empty email passes
// without any entry, but a malformed one still blocks.
void VentaFacturacionValidacionService::agregarFaltantesEmail_(ResultadoValidacionFactura& r,
                                                               const Cliente& c) {
    const QString email = c.emailCliente.trimmed().toLower();
    if (c.enviarFacturaEmail) {
        if (email.isEmpty())
            r.faltantes.append(
                QStringLiteral(u"Cliente: email obligatorio porque está activo \"Enviar factura\""));
        else if (!emailValido_(email))
            r.faltantes.append(QStringLiteral(u"Cliente: email inválido para envío de factura"));
        else
            r.checklistCliente.append(QStringLiteral("Email (enviar factura): ") + email);
        return;
    }
    if (email.isEmpty()) return;
    if (!emailValido_(email))
        r.faltantes.append(QStringLiteral(u"Cliente: email inválido"));
    else
        r.checklistCliente.append(QStringLiteral("Email: ") + email +
                                  QStringLiteral(u" (sin envío automático)"));
}

// Adds only to the checklist, never to faltantes. Regime 616 and use S01 are listed whatever the
// customer record says.
void VentaFacturacionValidacionService::agregarFaltantesPublicoGeneral_(ResultadoValidacionFactura& r,
                                                                        const Cliente& c,
                                                                        const Empresa& empresa) {
    static const QRegularExpression cincoCifras(QStringLiteral("^[0-9]{5}$"));
    r.checklistCliente.append(QStringLiteral("Nombre (factura): PUBLICO EN GENERAL"));
    r.checklistCliente.append(QStringLiteral("RFC: ") + QLatin1String(CatalogoCfdiSat::rfcPublicoGeneral));
    r.checklistCliente.append(QStringLiteral(u"Régimen: ") +
                              CatalogoCfdiSat::etiquetaRegimen(QStringLiteral("616")));
    r.checklistCliente.append(QStringLiteral("Uso CFDI: ") +
                              CatalogoCfdiSat::etiquetaUso(QStringLiteral("S01")));
    const QString expedicion = codigoPostalLugarExpedicion(empresa);
    const QString propio = c.codigoPostalFiscal.trimmed();
    // The postal code found in the company address wins over the customer's own, which is used
    // only if it has five digits. With neither, a generic text takes the place of the number.
    if (!expedicion.isEmpty())
        r.checklistCliente.append(QStringLiteral("CP fiscal: ") + expedicion +
                                  QStringLiteral(u" (lugar de expedición)"));
    else if (coincideValidacionFactura(cincoCifras, propio))
        r.checklistCliente.append(QStringLiteral("CP fiscal: ") + propio);
    else
        r.checklistCliente.append(QStringLiteral(u"CP fiscal: lugar de expedición del emisor"));
}

void VentaFacturacionValidacionService::agregarFaltantesEmpresa_(ResultadoValidacionFactura& r,
                                                                 const Empresa& empresa) {
    const EmpresaFacturacionConfig& f = empresa.facturacion;
    if (f.estaConfigurada)
        r.checklistEmpresa.append(QStringLiteral("API de timbrado lista (") + f.ambiente + QLatin1Char(')'));
    else
        r.faltantes.append(
            QStringLiteral(u"Facturación: configura API Key y Signing Secret en Datos de empresa"));

    // The company's series wins over the one in its invoicing settings. Blanks count as empty: "
    // " in the company and "A" in the settings give "A".
    const QString serie =
        (empresa.serieFactura.trimmed().isEmpty() ? f.serieFactura : empresa.serieFactura).trimmed();
    if (!serie.isEmpty())
        r.checklistEmpresa.append(QStringLiteral("Serie: ") + serie);
    else
        r.faltantes.append(QStringLiteral(u"Facturación: falta serie de factura"));

    // Same precedence as the series, but a missing default payment form adds no entry to
    // faltantes, so it does not block.
    const QString forma = (empresa.formaPagoSatDefault.trimmed().isEmpty() ? f.formaPagoSatDefault
                                                                           : empresa.formaPagoSatDefault)
                              .trimmed();
    if (!forma.isEmpty())
        r.checklistEmpresa.append(kPrefijoFormaPagoDefault + QLatin1Char(' ') + etiquetaFormaPagoSat(forma));
}

// Each problem goes through one of two lambdas, general or sat, and that choice decides whether
// the row can be solved by capturing SAT keys alone. Both write the labelled text to faltantes and
// the bare text to the row's own list.
void VentaFacturacionValidacionService::agregarFaltantesLineas_(ResultadoValidacionFactura& r,
                                                                const QList<VentaLinea>& lineas) {
    static const QRegularExpression ochoCifras(QStringLiteral("^[0-9]{8}$"));
    static const QStringList objetosImp{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                        QStringLiteral("04")};
    for (int i = 0; i < lineas.size(); ++i) {
        const VentaLinea& l = lineas.at(i);
        const QString etiqueta = etiquetaLinea_(l, i);
        QStringList problemas;
        QStringList faltantesSat;
        int generales = 0;
        const auto general = [&](const QString& problema) {
            r.faltantes.append(etiqueta + QStringLiteral(": ") + problema);
            problemas.append(problema);
            ++generales;
        };
        const auto sat = [&](const QString& problema) {
            // The same string goes to both lists because faltantesGenerales later subtracts one
            // from the other by exact text.
            const QString item = etiqueta + QStringLiteral(": ") + problema;
            r.faltantes.append(item);
            faltantesSat.append(item);
            problemas.append(problema);
        };
        if (l.nombreArticulo.trimmed().isEmpty()) general(QStringLiteral(u"Falta descripción del concepto"));
        // Written as a negation so that a quantity that is not a number is rejected too.
        if (!(l.cantidad > 0)) general(QStringLiteral("Cantidad debe ser mayor a 0"));
        if (l.precioUnitario < 0) general(QStringLiteral("Precio unitario no puede ser negativo"));

        // These cleaned copies serve the checks and the summary; the row stored in the result
        // keeps its values as received.
        const QString prodServ = l.claveProdServ.trimmed();
        const QString unidad = l.claveUnidad.trimmed().toUpper();
        const QString objetoImp = l.objetoImp.trimmed();
        if (!coincideValidacionFactura(ochoCifras, prodServ))
            sat(QStringLiteral(u"Falta ClaveProdServ SAT válida (8 dígitos)"));
        if (!claveUnidadSatCompleta(unidad)) sat(QStringLiteral("Falta ClaveUnidad SAT (ej. H87)"));
        if (!objetosImp.contains(objetoImp)) sat(QStringLiteral("ObjetoImp debe ser 01, 02, 03 o 04"));

        // A row with quantity 0 and no unit key has one general problem, so its SAT text also
        // stays among the general ones. An unsaved row may have soloFaltaSat true, yet its texts
        // are not added to faltantesConceptosSat: that list needs a saved id.
        const bool soloFaltaSat = generales == 0 && !faltantesSat.isEmpty();
        if (soloFaltaSat && l.idVentaDetalle.value_or(0) > 0) r.faltantesConceptosSat.append(faltantesSat);

        ConceptoRevisionFactura concepto;
        concepto.etiqueta = etiqueta;
        concepto.linea = l;
        if (!problemas.isEmpty()) {
            concepto.problemas = problemas;
            concepto.soloFaltaSat = soloFaltaSat;
        } else {
            // Reached only when no check failed, so the three keys in the summary have already
            // passed.
            concepto.listo = true;
            concepto.resumenSat = prodServ + QStringLiteral(u" · ") + unidad + QStringLiteral(u" · ") +
                                  etiquetaObjetoImpSat(objetoImp) + QStringLiteral(u" · cant ") +
                                  json::numeroComoTexto(l.cantidad);
        }
        r.conceptos.append(concepto);
    }
}

} // namespace nuvra
