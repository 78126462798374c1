#include "modulos/ventas/services/cfdi_xml_parser.h"

#include "core/formato/formato_decimal.h"
#include "marco/json/json.h"

#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <optional>

namespace nuvra {

namespace {

// Los atributos de un elemento: nombre tal como viene (con prefijo, si lo tiene) y valor ya
// decodificado por el lector.
using AtributosCfdiXml = QList<QPair<QString, QString>>;

AtributosCfdiXml copiarAtributosCfdi(const QXmlStreamAttributes& atributos) {
    AtributosCfdiXml r;
    r.reserve(atributos.size());
    for (const auto& a : atributos) r.append({a.qualifiedName().toString(), a.value().toString()});
    return r;
}

bool tieneAtributoCfdi(const AtributosCfdiXml& atributos, QStringView nombre) {
    for (const auto& a : atributos)
        if (a.first.compare(nombre, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString attrCfdi(const AtributosCfdiXml& atributos, QStringView nombre) {
    for (const auto& a : atributos)
        if (a.first.compare(nombre, Qt::CaseInsensitive) == 0) return a.second;
    return {};
}

QString attrCfdiOr(const AtributosCfdiXml& atributos, QStringView nombre, const QString& porOmision) {
    const QString v = attrCfdi(atributos, nombre);
    return v.isEmpty() ? porOmision : v;
}

double aDoubleCfdi(const QString& texto) {
    QString t = texto.trimmed();
    t.remove(QLatin1Char(','));
    return leerNumeroReal(t).value_or(0.0);
}

double attrDoubleCfdi(const AtributosCfdiXml& atributos, QStringView nombre) {
    return aDoubleCfdi(attrCfdi(atributos, nombre));
}

// La parte local del nombre: lo que sigue al último ":".
QStringView nombreLocalCfdi(QStringView calificado) {
    const auto dos = calificado.lastIndexOf(u':');
    return dos < 0 ? calificado : calificado.mid(dos + 1);
}

bool esElementoCfdi(QStringView calificado, QStringView nombre) {
    return nombreLocalCfdi(calificado).compare(nombre, Qt::CaseInsensitive) == 0;
}

CfdiConceptoRep conceptoDesdeAtributos(const AtributosCfdiXml& a) {
    CfdiConceptoRep c;
    c.claveProdServ = attrCfdi(a, u"ClaveProdServ");
    c.cantidad = attrDoubleCfdi(a, u"Cantidad");
    c.claveUnidad = attrCfdi(a, u"ClaveUnidad");
    c.unidad = attrCfdi(a, u"Unidad");
    c.descripcion = attrCfdi(a, u"Descripcion");
    c.valorUnitario = attrDoubleCfdi(a, u"ValorUnitario");
    c.importe = attrDoubleCfdi(a, u"Importe");
    return c;
}

CfdiTimbreRep timbreDesdeAtributos(const AtributosCfdiXml& a) {
    CfdiTimbreRep t;
    t.uuid = attrCfdi(a, u"UUID");
    t.fechaTimbrado = attrCfdi(a, u"FechaTimbrado");
    t.rfcProvCertif = attrCfdi(a, u"RfcProvCertif");
    t.selloCfd = attrCfdi(a, u"SelloCFD");
    t.selloSat = attrCfdi(a, u"SelloSAT");
    t.noCertificadoSat = attrCfdi(a, u"NoCertificadoSAT");
    t.version = attrCfdiOr(a, u"Version", QStringLiteral("1.1"));
    return t;
}

} // namespace

CfdiRepresentacion CfdiXmlParser::parsear(const QString& xml) {
    if (xml.trimmed().isEmpty()) throw ErrorFormato(QStringLiteral("XML CFDI vacío").toStdString());

    std::optional<AtributosCfdiXml> comprobante, emisor, receptor, impuestosPrimeros, impuestosDocumento, timbre;
    QList<CfdiConceptoRep> conceptos;
    // Dentro del primer Conceptos: su profundidad; -1 fuera; -2 cuando ya se cerró.
    int profundidad = 0;
    int profundidadConceptos = -1;

    QXmlStreamReader lector(xml);
    lector.setNamespaceProcessing(false);
    while (!lector.atEnd()) {
        const auto token = lector.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (profundidad == profundidadConceptos) profundidadConceptos = -2;
            --profundidad;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        ++profundidad;
        const QStringView nombre = lector.qualifiedName();
        auto primero = [&](std::optional<AtributosCfdiXml>& destino, QStringView local) {
            if (!destino && esElementoCfdi(nombre, local)) destino = copiarAtributosCfdi(lector.attributes());
        };
        primero(comprobante, u"Comprobante");
        primero(emisor, u"Emisor");
        primero(receptor, u"Receptor");
        primero(timbre, u"TimbreFiscalDigital");
        if (esElementoCfdi(nombre, u"Impuestos")) {
            const AtributosCfdiXml a = copiarAtributosCfdi(lector.attributes());
            if (!impuestosPrimeros) impuestosPrimeros = a;
            if (!impuestosDocumento && tieneAtributoCfdi(a, u"TotalImpuestosTrasladados")) impuestosDocumento = a;
        }
        if (profundidadConceptos == -1 && esElementoCfdi(nombre, u"Conceptos"))
            profundidadConceptos = profundidad;
        else if (profundidadConceptos > 0 && esElementoCfdi(nombre, u"Concepto"))
            conceptos << conceptoDesdeAtributos(copiarAtributosCfdi(lector.attributes()));
    }
    // Un error de forma corta la lectura: se queda lo leído hasta ahí.

    if (!comprobante) throw ErrorFormato(QStringLiteral("No se encontró cfdi:Comprobante").toStdString());
    const AtributosCfdiXml& c = *comprobante;
    const AtributosCfdiXml e = emisor.value_or(AtributosCfdiXml{});
    const AtributosCfdiXml r = receptor.value_or(AtributosCfdiXml{});
    const AtributosCfdiXml i = impuestosDocumento ? *impuestosDocumento : impuestosPrimeros.value_or(AtributosCfdiXml{});

    CfdiRepresentacion rep;
    rep.version = attrCfdiOr(c, u"Version", QStringLiteral("4.0"));
    rep.serie = attrCfdi(c, u"Serie");
    rep.folio = attrCfdi(c, u"Folio");
    rep.fecha = attrCfdi(c, u"Fecha");
    rep.formaPago = attrCfdi(c, u"FormaPago");
    rep.metodoPago = attrCfdi(c, u"MetodoPago");
    rep.moneda = attrCfdiOr(c, u"Moneda", QStringLiteral("MXN"));
    rep.tipoComprobante = attrCfdiOr(c, u"TipoDeComprobante", QStringLiteral("I"));
    rep.lugarExpedicion = attrCfdi(c, u"LugarExpedicion");
    rep.subTotal = attrDoubleCfdi(c, u"SubTotal");
    rep.total = attrDoubleCfdi(c, u"Total");
    rep.descuento = attrDoubleCfdi(c, u"Descuento");
    rep.emisorRfc = attrCfdi(e, u"Rfc");
    rep.emisorNombre = attrCfdi(e, u"Nombre");
    rep.emisorRegimenFiscal = attrCfdi(e, u"RegimenFiscal");
    rep.receptorRfc = attrCfdi(r, u"Rfc");
    rep.receptorNombre = attrCfdi(r, u"Nombre");
    rep.receptorDomicilioFiscal = attrCfdi(r, u"DomicilioFiscalReceptor");
    rep.receptorRegimenFiscal = attrCfdi(r, u"RegimenFiscalReceptor");
    rep.usoCfdi = attrCfdi(r, u"UsoCFDI");
    rep.conceptos = std::move(conceptos);
    rep.totalImpuestosTrasladados = attrDoubleCfdi(i, u"TotalImpuestosTrasladados");
    rep.noCertificado = attrCfdi(c, u"NoCertificado");
    rep.exportacion = attrCfdiOr(c, u"Exportacion", QStringLiteral("01"));
    if (timbre) rep.timbre = timbreDesdeAtributos(*timbre);
    return rep;
}

} // namespace nuvra
