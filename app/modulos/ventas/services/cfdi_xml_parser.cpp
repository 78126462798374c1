#include "modulos/ventas/services/cfdi_xml_parser.h"

#include "core/formato/formato_decimal.h"
#include "marco/json/json.h"

#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <cmath>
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

// Suma un impuesto a la lista por su clave, en el orden en que aparece cada clave. Un
// traslado exento no trae importe: no suma nada.
void sumarImpuestoCfdi(QList<CfdiImpuestoRep>& lista, const AtributosCfdiXml& a) {
    const QString importe = attrCfdi(a, u"Importe");
    if (importe.trimmed().isEmpty()) return;
    const QString nombre = CfdiImpuestoRep{attrCfdi(a, u"Impuesto"), 0}.nombre();
    for (auto& i : lista)
        if (i.impuesto == nombre) {
            i.importe += aDoubleCfdi(importe);
            return;
        }
    lista << CfdiImpuestoRep{nombre, aDoubleCfdi(importe)};
}

CfdiPagoRep pagoDesdeAtributos(const AtributosCfdiXml& a) {
    CfdiPagoRep p;
    p.fechaPago = attrCfdi(a, u"FechaPago");
    p.formaDePagoP = attrCfdi(a, u"FormaDePagoP");
    p.monedaP = attrCfdi(a, u"MonedaP");
    p.tipoCambioP = attrCfdi(a, u"TipoCambioP");
    p.monto = attrDoubleCfdi(a, u"Monto");
    p.numOperacion = attrCfdi(a, u"NumOperacion");
    return p;
}

CfdiDoctoRelacionadoRep doctoDesdeAtributos(const AtributosCfdiXml& a) {
    CfdiDoctoRelacionadoRep d;
    d.idDocumento = attrCfdi(a, u"IdDocumento");
    d.serie = attrCfdi(a, u"Serie");
    d.folio = attrCfdi(a, u"Folio");
    d.monedaDr = attrCfdi(a, u"MonedaDR");
    d.numParcialidad = attrCfdi(a, u"NumParcialidad");
    d.impSaldoAnt = attrDoubleCfdi(a, u"ImpSaldoAnt");
    d.impPagado = attrDoubleCfdi(a, u"ImpPagado");
    d.impSaldoInsoluto = attrDoubleCfdi(a, u"ImpSaldoInsoluto");
    return d;
}

} // namespace

CfdiRepresentacion CfdiXmlParser::parsear(const QString& xml) {
    if (xml.trimmed().isEmpty()) throw ErrorFormato(QStringLiteral("XML CFDI vacío").toStdString());

    std::optional<AtributosCfdiXml> comprobante, emisor, receptor, impuestosPrimeros, impuestosDocumento,
        retenidosDocumento, timbre;
    QList<CfdiConceptoRep> conceptos;
    // Los impuestos del comprobante y, por si el comprobante no los desglosa, los de sus
    // conceptos; los pagos del complemento.
    QList<CfdiImpuestoRep> trasladosDocumento, retencionesDocumento, trasladosConceptos, retencionesConceptos;
    QList<CfdiPagoRep> pagos;
    // Los nombres locales de los elementos abiertos, del de afuera al de adentro.
    QList<QString> abiertos;
    // Dentro del primer Conceptos: su profundidad; -1 fuera; -2 cuando ya se cerró.
    int profundidad = 0;
    int profundidadConceptos = -1;
    // Los de abajo de Impuestos: 1 el del comprobante, 2 el de un concepto, 0 ninguno.
    auto dentroDeImpuestos = [&abiertos]() {
        for (qsizetype k = abiertos.size() - 1; k > 0; --k)
            if (abiertos[k].compare(u"Impuestos", Qt::CaseInsensitive) == 0) {
                const QString& padre = abiertos[k - 1];
                if (padre.compare(u"Comprobante", Qt::CaseInsensitive) == 0) return 1;
                if (padre.compare(u"Concepto", Qt::CaseInsensitive) == 0) return 2;
                return 0;
            }
        return 0;
    };

    QXmlStreamReader lector(xml);
    lector.setNamespaceProcessing(false);
    while (!lector.atEnd()) {
        const auto token = lector.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (profundidad == profundidadConceptos) profundidadConceptos = -2;
            --profundidad;
            if (!abiertos.isEmpty()) abiertos.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        ++profundidad;
        const QStringView nombre = lector.qualifiedName();
        abiertos << nombreLocalCfdi(nombre).toString();
        const QString* padre = abiertos.size() > 1 ? &abiertos[abiertos.size() - 2] : nullptr;
        const bool traslado = esElementoCfdi(nombre, u"Traslado"), retencion = esElementoCfdi(nombre, u"Retencion");
        if (traslado || retencion) {
            const int nivel = dentroDeImpuestos();
            const AtributosCfdiXml a = copiarAtributosCfdi(lector.attributes());
            if (nivel == 1) sumarImpuestoCfdi(traslado ? trasladosDocumento : retencionesDocumento, a);
            else if (nivel == 2) sumarImpuestoCfdi(traslado ? trasladosConceptos : retencionesConceptos, a);
        }
        if (padre && padre->compare(u"Pagos", Qt::CaseInsensitive) == 0 && esElementoCfdi(nombre, u"Pago"))
            pagos << pagoDesdeAtributos(copiarAtributosCfdi(lector.attributes()));
        if (padre && padre->compare(u"Pago", Qt::CaseInsensitive) == 0 && !pagos.isEmpty() &&
            esElementoCfdi(nombre, u"DoctoRelacionado"))
            pagos.last().documentos << doctoDesdeAtributos(copiarAtributosCfdi(lector.attributes()));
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
            if (!retenidosDocumento && tieneAtributoCfdi(a, u"TotalImpuestosRetenidos")) retenidosDocumento = a;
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
    // Los de los conceptos sirven solo si suman lo que el comprobante dice: un desglose que no
    // cuadra no se imprime (queda el total, como "IVA").
    auto suma = [](const QList<CfdiImpuestoRep>& l) {
        double t = 0;
        for (const auto& x : l) t += x.importe;
        return t;
    };
    auto cuadra = [&suma](const QList<CfdiImpuestoRep>& l, double total) { return std::abs(suma(l) - total) < 0.005; };
    rep.traslados = trasladosDocumento;
    if (rep.traslados.isEmpty() && (!impuestosDocumento || cuadra(trasladosConceptos, rep.totalImpuestosTrasladados)))
        rep.traslados = trasladosConceptos;
    rep.totalImpuestosRetenidos = retenidosDocumento
                                      ? attrDoubleCfdi(*retenidosDocumento, u"TotalImpuestosRetenidos")
                                      : suma(retencionesDocumento.isEmpty() ? retencionesConceptos : retencionesDocumento);
    rep.retenciones = retencionesDocumento;
    if (rep.retenciones.isEmpty() && cuadra(retencionesConceptos, rep.totalImpuestosRetenidos))
        rep.retenciones = retencionesConceptos;
    rep.tipoCambio = attrCfdi(c, u"TipoCambio");
    rep.pagos = std::move(pagos);
    rep.noCertificado = attrCfdi(c, u"NoCertificado");
    rep.exportacion = attrCfdiOr(c, u"Exportacion", QStringLiteral("01"));
    if (timbre) rep.timbre = timbreDesdeAtributos(*timbre);
    return rep;
}

} // namespace nuvra
