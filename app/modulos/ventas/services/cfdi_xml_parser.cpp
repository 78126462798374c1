/*
 * Reads the XML of an invoice into a printable representation in one forward pass. A linear check
 * of attribute counts runs first, then the stream reader walks the elements while a stack of open
 * ones tells where each belongs. Concepts, payments and taxes are gathered during the walk, and
 * the attributes of the header elements are copied and interpreted after it. Nothing is returned
 * until the document has been read to its end without errors, because a partial invoice must not
 * be printed. Tax breakdowns are then chosen by whether they agree with the declared totals.
 */
#include "modulos/ventas/services/cfdi_xml_parser.h"

#include "core/formato/formato_decimal.h"
#include "marco/json/json.h"
#include "marco/segundo_plano.h"
#include "marco/texto_xml.h"

#include <QHash>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <cmath>
#include <optional>

namespace nuvra {

namespace {

// Los atributos de un elemento: nombre tal como viene (con prefijo, si lo tiene) y valor ya
// decodificado por el lector.
using AtributosCfdiXml = QList<QPair<QString, QString>>;

// The copy owns its strings, so it outlives the reader's current element; parsear interprets
// several of these lists only after the loop has finished.
AtributosCfdiXml copiarAtributosCfdi(const QXmlStreamAttributes& atributos) {
    AtributosCfdiXml r;
    r.reserve(atributos.size());
    for (const auto& a : atributos)
        r.append({a.qualifiedName().toString(), a.value().toString()});
    return r;
}

// Tells an attribute that is present but empty from one that is missing, which attrCfdi cannot do
// because both give an empty text.
bool tieneAtributoCfdi(const AtributosCfdiXml& atributos, QStringView nombre) {
    for (const auto& a : atributos)
        if (a.first.compare(nombre, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Matches the whole name as written, ignoring case, and the first match wins. An attribute with a
// prefix is not found by its local name.
QString attrCfdi(const AtributosCfdiXml& atributos, QStringView nombre) {
    for (const auto& a : atributos)
        if (a.first.compare(nombre, Qt::CaseInsensitive) == 0) return a.second;
    return {};
}

// The default also replaces an attribute that is present but empty.
QString attrCfdiOr(const AtributosCfdiXml& atributos, QStringView nombre, const QString& porOmision) {
    const QString v = attrCfdi(atributos, nombre);
    return v.isEmpty() ? porOmision : v;
}

// Lo que se dice de un valor en un aviso: entre comillas y, si es largo, cortado.
QString valorParaAvisoCfdi(const QString& valor) {
    const QString t = valor.trimmed();
    return u'"' + (t.size() > 40 ? t.left(40) + QStringLiteral(u"…") : t) + u'"';
}

// Un número del XML: sin él, 0; con él, tiene que leerse como número finito (las comas de
// miles se quitan). "1e400", "NaN" o "abc" no son $0: la factura no se imprime y el aviso
// dice qué campo, de qué elemento, trae qué.
double numeroCfdi(const AtributosCfdiXml& atributos, QStringView nombre, const QString& donde) {
    const QString crudo = attrCfdi(atributos, nombre);
    QString t = crudo.trimmed();
    // "1,234.50" is read as 1234.5. A value with nothing but blanks or commas ends up empty and
    // counts as 0.
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return 0;
    if (const auto v = leerNumeroReal(t)) return *v;
    throw ErrorXmlIlegible(
        QStringLiteral(u"El XML de la factura trae en %1 (%2) un valor que no es un número: %3")
            .arg(nombre.toString(), donde, valorParaAvisoCfdi(crudo))
            .toStdString());
}

// La parte local del nombre: lo que sigue al último ":".
QStringView nombreLocalCfdi(QStringView calificado) {
    // "cfdi:Concepto" gives "Concepto", and a name without a colon is returned whole. The result
    // is a view into the argument, so it lasts no longer than that text.
    const auto dos = calificado.lastIndexOf(u':');
    return dos < 0 ? calificado : calificado.mid(dos + 1);
}

// The number counts from 1 and serves only to say in an error which concept holds the unreadable
// value.
CfdiConceptoRep conceptoDesdeAtributos(const AtributosCfdiXml& a, qsizetype numero) {
    const QString donde = QStringLiteral("concepto %1").arg(numero);
    CfdiConceptoRep c;
    c.claveProdServ = attrCfdi(a, u"ClaveProdServ");
    c.cantidad = numeroCfdi(a, u"Cantidad", donde);
    c.claveUnidad = attrCfdi(a, u"ClaveUnidad");
    c.unidad = attrCfdi(a, u"Unidad");
    c.descripcion = attrCfdi(a, u"Descripcion");
    c.valorUnitario = numeroCfdi(a, u"ValorUnitario", donde);
    c.importe = numeroCfdi(a, u"Importe", donde);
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

// Los impuestos sumados por clave, en el orden en que aparece cada clave. El índice evita
// recorrer la lista por cada impuesto: un XML con miles de claves distintas sigue siendo
// lineal.
struct SumaImpuestosCfdi {
    QList<CfdiImpuestoRep> lista;
    // Maps a tax name to its index in lista. Entries are only appended, so stored indexes stay
    // valid; removing or sorting entries here would break them.
    QHash<QString, qsizetype> posicion;

    // Un traslado exento no trae importe: no suma nada.
    void sumar(const AtributosCfdiXml& a, const QString& donde) {
        if (attrCfdi(a, u"Importe").trimmed().isEmpty()) return;
        const double importe = numeroCfdi(a, u"Importe", donde);
        // Groups by the name that nombre() derives, not by the raw attribute. Two taxes with the
        // same name and amounts of 10 and 6 leave a single entry of 16.
        const QString nombre = CfdiImpuestoRep{attrCfdi(a, u"Impuesto"), 0}.nombre();
        const auto it = posicion.constFind(nombre);
        if (it != posicion.constEnd()) {
            lista[*it].importe += importe;
            return;
        }
        posicion.insert(nombre, lista.size());
        lista << CfdiImpuestoRep{nombre, importe};
    }
};

// Transfers and withholdings use different attribute names for the same data, so the flag must
// match the element the attributes came from.
CfdiImpuestoLocalRep impuestoLocalDesdeAtributos(const AtributosCfdiXml& a, bool traslado) {
    const QString donde =
        traslado ? QStringLiteral("TrasladosLocales") : QStringLiteral("RetencionesLocales");
    CfdiImpuestoLocalRep l;
    l.nombre = attrCfdi(a, traslado ? u"ImpLocTrasladado" : u"ImpLocRetenido");
    l.tasa = numeroCfdi(a, traslado ? u"TasadeTraslado" : u"TasadeRetencion", donde);
    l.importe = numeroCfdi(a, u"Importe", donde);
    return l;
}

// The related documents are not filled here: parsear appends them later, when it meets them inside
// this payment.
CfdiPagoRep pagoDesdeAtributos(const AtributosCfdiXml& a, qsizetype numero) {
    const QString donde = QStringLiteral("pago %1").arg(numero);
    CfdiPagoRep p;
    p.fechaPago = attrCfdi(a, u"FechaPago");
    p.formaDePagoP = attrCfdi(a, u"FormaDePagoP");
    p.monedaP = attrCfdi(a, u"MonedaP");
    p.tipoCambioP = attrCfdi(a, u"TipoCambioP");
    p.monto = numeroCfdi(a, u"Monto", donde);
    p.numOperacion = attrCfdi(a, u"NumOperacion");
    return p;
}

CfdiDoctoRelacionadoRep doctoDesdeAtributos(const AtributosCfdiXml& a) {
    const QString donde = QStringLiteral("DoctoRelacionado");
    CfdiDoctoRelacionadoRep d;
    d.idDocumento = attrCfdi(a, u"IdDocumento");
    d.serie = attrCfdi(a, u"Serie");
    d.folio = attrCfdi(a, u"Folio");
    d.monedaDr = attrCfdi(a, u"MonedaDR");
    d.numParcialidad = attrCfdi(a, u"NumParcialidad");
    d.impSaldoAnt = numeroCfdi(a, u"ImpSaldoAnt", donde);
    d.impPagado = numeroCfdi(a, u"ImpPagado", donde);
    d.impSaldoInsoluto = numeroCfdi(a, u"ImpSaldoInsoluto", donde);
    return d;
}

// Lo que importa de un elemento abierto para leer a sus hijos.
enum class TipoElementoCfdi : quint8 {
    comprobante,
    conceptos,
    concepto,
    impuestos,
    pagos,
    pago,
    complemento,
    impuestosLocales,
    otro
};

// Compares local names ignoring case, so the prefix chosen by the issuer does not matter. Names
// outside the table become otro, which still takes a place on the stack.
TipoElementoCfdi tipoElementoCfdi(QStringView local) {
    static const std::pair<const char16_t*, TipoElementoCfdi> tipos[]{
        {u"Comprobante", TipoElementoCfdi::comprobante},
        {u"Conceptos", TipoElementoCfdi::conceptos},
        {u"Concepto", TipoElementoCfdi::concepto},
        {u"Impuestos", TipoElementoCfdi::impuestos},
        {u"Pagos", TipoElementoCfdi::pagos},
        {u"Pago", TipoElementoCfdi::pago},
        {u"Complemento", TipoElementoCfdi::complemento},
        {u"ImpuestosLocales", TipoElementoCfdi::impuestosLocales}};
    for (const auto& [nombre, tipo] : tipos)
        if (local.compare(QStringView(nombre), Qt::CaseInsensitive) == 0) return tipo;
    return TipoElementoCfdi::otro;
}

// Un elemento abierto: su tipo y a qué impuestos pertenece lo que lleva dentro (1 los del
// comprobante, 2 los de un concepto, 0 ninguno). Cada uno lo sabe al abrirse, por su padre:
// nadie recorre la pila.
struct AbiertoCfdi {
    TipoElementoCfdi tipo = TipoElementoCfdi::otro;
    int impuestos = 0;
};

[[noreturn]] void xmlDanadoCfdi(const QString& detalle) {
    throw ErrorXmlIlegible((QStringLiteral(u"El XML de la factura está dañado: ") + detalle +
                            QStringLiteral("; no se puede imprimir."))
                               .toStdString());
}

// El lector de Qt busca cada atributo repetido entre los anteriores del mismo elemento: un
// elemento con decenas de miles de atributos le toma minutos. Antes de leer, una pasada
// lineal cuenta los atributos de cada etiqueta (los "=" fuera de comillas); los
// comentarios, secciones CDATA e instrucciones se saltan enteros.
void verificarAtributosCfdi(QStringView xml) {
    const qsizetype n = xml.size();
    // Returns the position just after the closing mark, or the end of the text when there is none,
    // which ends the scan; an unclosed section is left for the reader to report.
    auto saltarHasta = [&xml, n](qsizetype desde, QStringView fin) {
        const qsizetype k = xml.indexOf(fin, desde);
        return k < 0 ? n : k + fin.size();
    };
    qsizetype i = 0;
    while (i < n) {
        // The index only moves forward, which keeps the pass linear. Closing tags go through the
        // same count and add nothing, since they carry no equals sign.
        i = xml.indexOf(u'<', i);
        if (i < 0) return;
        const QStringView resto = xml.mid(i);
        if (resto.startsWith(u"<!--")) {
            i = saltarHasta(i + 4, u"-->");
            continue;
        }
        if (resto.startsWith(u"<![CDATA[")) {
            i = saltarHasta(i + 9, u"]]>");
            continue;
        }
        if (resto.startsWith(u"<?")) {
            i = saltarHasta(i + 2, u"?>");
            continue;
        }
        int atributos = 0;
        // Null while outside quotes; otherwise it holds the quote that must close the value. In <a
        // b="x=1>2" c='3'> the inner equals and greater-than signs are ignored, so the count is 2.
        QChar comilla;
        for (++i; i < n; ++i) {
            const QChar c = xml[i];
            if (!comilla.isNull()) {
                if (c == comilla) comilla = QChar();
            } else if (c == u'"' || c == u'\'') {
                comilla = c;
            } else if (c == u'=') {
                // Exactly the maximum is accepted; the next attribute throws, without scanning the
                // rest of the tag.
                if (++atributos > CfdiXmlParser::atributosMaximos)
                    xmlDanadoCfdi(QStringLiteral(u"un elemento trae más de %1 atributos")
                                      .arg(CfdiXmlParser::atributosMaximos));
            } else if (c == u'>') {
                break;
            }
        }
    }
}

} // namespace

CfdiRepresentacion CfdiXmlParser::parsear(const QString& xml) {
    // An empty text and a document without Comprobante throw ErrorFormato, while damaged XML and
    // unreadable numbers throw ErrorXmlIlegible.
    if (xml.trimmed().isEmpty()) throw ErrorFormato(QStringLiteral("XML CFDI vacío").toStdString());

    std::optional<AtributosCfdiXml> comprobante, emisor, receptor, impuestosPrimeros, impuestosDocumento,
        retenidosDocumento, timbre, impuestosLocales;
    QList<CfdiConceptoRep> conceptos;
    // Los impuestos del comprobante y, por si el comprobante no los desglosa, los de sus
    // conceptos; los pagos del complemento; los impuestos locales.
    SumaImpuestosCfdi trasladosDocumento, retencionesDocumento, trasladosConceptos, retencionesConceptos;
    QList<CfdiPagoRep> pagos;
    QList<CfdiImpuestoLocalRep> trasladosLocales, retencionesLocales;
    QStringList complementosSinLeer;
    QList<AbiertoCfdi> abiertos;
    // The depth is checked before each push, so the stack never outgrows this reservation.
    abiertos.reserve(profundidadMaxima);
    // Dentro del primer Conceptos: su profundidad; -1 fuera; -2 cuando ya se cerró.
    qsizetype profundidadConceptos = -1;

    // Must come before the reader: its cost with repeated attribute checks is paid as soon as it
    // reaches the element.
    verificarAtributosCfdi(xml);
    QXmlStreamReader lector(xml);
    // Names keep their prefix and an undeclared prefix is not an error; nombreLocalCfdi removes
    // the prefix where names are compared.
    lector.setNamespaceProcessing(false);
    while (!lector.atEnd()) {
        const auto token = lector.readNext();
        if (token == QXmlStreamReader::DTD)
            xmlDanadoCfdi(QStringLiteral(u"trae una declaración DOCTYPE, que un CFDI no lleva"));
        if (token == QXmlStreamReader::EndElement) {
            // Compared before removing the closing element, while it still counts in the depth.
            // With Conceptos opened at depth 2, closing a Concepto finds 3 and changes nothing;
            // closing Conceptos finds 2 and marks it as finished.
            if (abiertos.size() == profundidadConceptos) profundidadConceptos = -2;
            if (!abiertos.isEmpty()) abiertos.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        if (abiertos.size() >= profundidadMaxima)
            xmlDanadoCfdi(QStringLiteral(u"anida más de %1 elementos").arg(profundidadMaxima));
        const QStringView nombre = lector.qualifiedName();
        const QStringView local = nombreLocalCfdi(nombre);
        // Taken before this element is pushed, and by value, because growing the list could move
        // its contents. The root gets an empty parent of type otro.
        const AbiertoCfdi padre = abiertos.isEmpty() ? AbiertoCfdi{} : abiertos.last();
        // Tax ownership is inherited, so a Traslado inside Traslados inside the document's
        // Impuestos still carries 1. An Impuestos under another parent resets it to 0, and its
        // taxes are left out of both sums.
        AbiertoCfdi este{tipoElementoCfdi(local), padre.impuestos};
        if (este.tipo == TipoElementoCfdi::impuestos)
            este.impuestos = padre.tipo == TipoElementoCfdi::comprobante ? 1
                             : padre.tipo == TipoElementoCfdi::concepto  ? 2
                                                                         : 0;
        abiertos << este;

        const bool traslado = local.compare(u"Traslado", Qt::CaseInsensitive) == 0;
        if (traslado || local.compare(u"Retencion", Qt::CaseInsensitive) == 0) {
            const AtributosCfdiXml a = copiarAtributosCfdi(lector.attributes());
            const QString donde = traslado ? QStringLiteral("Traslado") : QStringLiteral(u"Retención");
            if (este.impuestos == 1)
                (traslado ? trasladosDocumento : retencionesDocumento).sumar(a, donde);
            else if (este.impuestos == 2)
                (traslado ? trasladosConceptos : retencionesConceptos).sumar(a, donde);
        }
        if (padre.tipo == TipoElementoCfdi::pagos && este.tipo == TipoElementoCfdi::pago)
            pagos << pagoDesdeAtributos(copiarAtributosCfdi(lector.attributes()), pagos.size() + 1);
        // Document order guarantees that the open payment is the last one added. The check for an
        // empty list covers a Pago that was not inside Pagos and so was never stored.
        if (padre.tipo == TipoElementoCfdi::pago && !pagos.isEmpty() &&
            local.compare(u"DoctoRelacionado", Qt::CaseInsensitive) == 0)
            pagos.last().documentos << doctoDesdeAtributos(copiarAtributosCfdi(lector.attributes()));
        // The attributes are read from direct children of ImpuestosLocales, and the same flag
        // picks both the destination list and the attribute names.
        if (padre.tipo == TipoElementoCfdi::impuestosLocales) {
            const bool trasladoLocal = local.compare(u"TrasladosLocales", Qt::CaseInsensitive) == 0;
            if (trasladoLocal || local.compare(u"RetencionesLocales", Qt::CaseInsensitive) == 0)
                (trasladoLocal ? trasladosLocales : retencionesLocales)
                    << impuestoLocalDesdeAtributos(copiarAtributosCfdi(lector.attributes()), trasladoLocal);
        }
        // Collects the names of complements that this parser does not interpret, without repeats
        // and up to 16. The cap also bounds the search for repeats, however many the document
        // brings.
        if (padre.tipo == TipoElementoCfdi::complemento && este.tipo != TipoElementoCfdi::pagos &&
            este.tipo != TipoElementoCfdi::impuestosLocales &&
            local.compare(u"TimbreFiscalDigital", Qt::CaseInsensitive) != 0 &&
            !complementosSinLeer.contains(local.toString()) && complementosSinLeer.size() < 16)
            complementosSinLeer << local.toString();
        // Keeps the first element with that name at any depth; later ones do not overwrite it.
        auto primero = [&](std::optional<AtributosCfdiXml>& destino, QStringView buscado) {
            if (!destino && local.compare(buscado, Qt::CaseInsensitive) == 0)
                destino = copiarAtributosCfdi(lector.attributes());
        };
        primero(comprobante, u"Comprobante");
        primero(emisor, u"Emisor");
        primero(receptor, u"Receptor");
        primero(timbre, u"TimbreFiscalDigital");
        primero(impuestosLocales, u"ImpuestosLocales");
        // Impuestos appears both in concepts and in the document, and those of the concepts
        // usually come first. The presence of a total attribute is what singles out the document's
        // element, and transferred and withheld totals are looked for separately because either
        // may be missing.
        if (este.tipo == TipoElementoCfdi::impuestos) {
            const AtributosCfdiXml a = copiarAtributosCfdi(lector.attributes());
            if (!impuestosPrimeros) impuestosPrimeros = a;
            if (!impuestosDocumento && tieneAtributoCfdi(a, u"TotalImpuestosTrasladados"))
                impuestosDocumento = a;
            if (!retenidosDocumento && tieneAtributoCfdi(a, u"TotalImpuestosRetenidos"))
                retenidosDocumento = a;
        }
        // Stored after the push, so the depth counts Conceptos itself and is at least 1. Once
        // closed the mark is -2, not -1, so a second Conceptos elsewhere in the document is not
        // read as more invoice lines.
        if (profundidadConceptos == -1 && este.tipo == TipoElementoCfdi::conceptos)
            profundidadConceptos = abiertos.size();
        else if (profundidadConceptos > 0 && este.tipo == TipoElementoCfdi::concepto)
            conceptos << conceptoDesdeAtributos(copiarAtributosCfdi(lector.attributes()),
                                                conceptos.size() + 1);
    }
    // Un XML cortado o mal formado no se imprime a medias.
    if (lector.hasError())
        xmlDanadoCfdi(QStringLiteral(u"el error está en la línea %1, columna %2")
                          .arg(lector.lineNumber())
                          .arg(lector.columnNumber()));

    if (!comprobante) throw ErrorFormato(QStringLiteral("No se encontró cfdi:Comprobante").toStdString());
    const AtributosCfdiXml& c = *comprobante;
    // A missing issuer or recipient becomes an empty list, which leaves its fields empty instead
    // of failing.
    const AtributosCfdiXml e = emisor.value_or(AtributosCfdiXml{});
    const AtributosCfdiXml r = receptor.value_or(AtributosCfdiXml{});
    // The fallback to the first Impuestos is reached when none declares a transferred total, so
    // the total read from it below is 0.
    const AtributosCfdiXml i =
        impuestosDocumento ? *impuestosDocumento : impuestosPrimeros.value_or(AtributosCfdiXml{});
    const QString enComprobante = QStringLiteral("Comprobante");
    const QString enImpuestos = QStringLiteral("Impuestos");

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
    rep.subTotal = numeroCfdi(c, u"SubTotal", enComprobante);
    rep.total = numeroCfdi(c, u"Total", enComprobante);
    rep.descuento = numeroCfdi(c, u"Descuento", enComprobante);
    rep.emisorRfc = attrCfdi(e, u"Rfc");
    rep.emisorNombre = attrCfdi(e, u"Nombre");
    rep.emisorRegimenFiscal = attrCfdi(e, u"RegimenFiscal");
    rep.receptorRfc = attrCfdi(r, u"Rfc");
    rep.receptorNombre = attrCfdi(r, u"Nombre");
    rep.receptorDomicilioFiscal = attrCfdi(r, u"DomicilioFiscalReceptor");
    rep.receptorRegimenFiscal = attrCfdi(r, u"RegimenFiscalReceptor");
    rep.usoCfdi = attrCfdi(r, u"UsoCFDI");
    // Moves the list out; from here on the concepts must be read through rep.
    rep.conceptos = std::move(conceptos);
    rep.totalImpuestosTrasladados = numeroCfdi(i, u"TotalImpuestosTrasladados", enImpuestos);
    // Los de los conceptos sirven solo si suman lo que el comprobante dice: un desglose que no
    // cuadra no se imprime (queda el total, como "IVA").
    auto suma = [](const QList<CfdiImpuestoRep>& l) {
        double t = 0;
        for (const auto& x : l)
            t += x.importe;
        return t;
    };
    // Half a cent of tolerance absorbs the binary error of adding decimals, as in 0.1 + 0.2
    // against 0.3, while a real difference of one cent, 16.01 against 16.00, is rejected.
    auto cuadra = [&suma](const QList<CfdiImpuestoRep>& l, double total) {
        return std::abs(suma(l) - total) < 0.005;
    };
    // The document's own breakdown is taken without comparing it. That of the concepts replaces it
    // when it is empty and either no total was declared or the sums agree: concepts adding 16.00
    // are used for a declared 16.00 but not for 20.00.
    rep.traslados = trasladosDocumento.lista;
    if (rep.traslados.isEmpty() &&
        (!impuestosDocumento || cuadra(trasladosConceptos.lista, rep.totalImpuestosTrasladados)))
        rep.traslados = trasladosConceptos.lista;
    // The declared total wins; without one it is the sum of the document's withholdings, or of the
    // concepts' when the document lists none. In that last case the comparison below matches by
    // construction, since both sides add the same list.
    rep.totalImpuestosRetenidos =
        retenidosDocumento ? numeroCfdi(*retenidosDocumento, u"TotalImpuestosRetenidos", enImpuestos)
                           : suma(retencionesDocumento.lista.isEmpty() ? retencionesConceptos.lista
                                                                       : retencionesDocumento.lista);
    rep.retenciones = retencionesDocumento.lista;
    if (rep.retenciones.isEmpty() && cuadra(retencionesConceptos.lista, rep.totalImpuestosRetenidos))
        rep.retenciones = retencionesConceptos.lista;
    rep.trasladosLocales = std::move(trasladosLocales);
    rep.retencionesLocales = std::move(retencionesLocales);
    // Without this complement both local totals keep the value they were constructed with.
    if (impuestosLocales) {
        const QString enLocales = QStringLiteral("ImpuestosLocales");
        rep.totalTrasladosLocales = numeroCfdi(*impuestosLocales, u"TotaldeTraslados", enLocales);
        rep.totalRetencionesLocales = numeroCfdi(*impuestosLocales, u"TotaldeRetenciones", enLocales);
    }
    rep.complementosSinLeer = std::move(complementosSinLeer);
    // Kept as text, so an odd exchange rate does not stop the invoice from being read as an
    // unreadable amount would.
    rep.tipoCambio = attrCfdi(c, u"TipoCambio");
    rep.pagos = std::move(pagos);
    rep.noCertificado = attrCfdi(c, u"NoCertificado");
    rep.exportacion = attrCfdiOr(c, u"Exportacion", QStringLiteral("01"));
    // Without a stamp the field is left untouched, so the default version is not given to a stamp
    // that does not exist.
    if (timbre) rep.timbre = timbreDesdeAtributos(*timbre);
    return rep;
}

QCoro::Task<CfdiRepresentacion> CfdiXmlParser::parsearEnSegundoPlano(QString xml) {
    // The lambda owns the text, so the caller's string need not survive while the work runs.
    // parsear uses just its argument and local state, which lets several readings run at once.
    auto leer = [xml = std::move(xml)]() { return parsear(xml); };
    auto tarea = enSegundoPlano(std::move(leer));
    co_return co_await std::move(tarea);
}

} // namespace nuvra
