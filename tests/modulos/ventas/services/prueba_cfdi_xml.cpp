/*
 * Checks how CFDI invoice XML becomes a CfdiRepresentacion and what is then derived from it: tax
 * lines, the verification URL, labels and dates. Most tests are table driven, with rows that take
 * a shared XML sample, sometimes altered by a text replacement, or a short inline one. Malformed
 * input must end in an exception with an exact message, not in a partly filled result. A second
 * route, cfdiPreviaDesdeStamp, builds the same structure from JSON before stamping and is checked
 * against a fixed clock. Since messages and totals are compared literally, editing a shared sample
 * can break rows far from the one in view.
 */
#include "apoyo/prueba.h"
#include "apoyo/xml_cfdi_prueba.h"
#include "marco/json/json.h"
#include "marco/reloj.h"
#include "marco/texto_xml.h"
#include "modulos/ventas/models/cfdi_representacion_models.h"
#include "modulos/ventas/services/cfdi_previa_desde_stamp.h"
#include "modulos/ventas/services/cfdi_xml_parser.h"
#include "modulos/ventas/services/pdf_factura_cfdi_etiquetas.h"

#include <QRegularExpression>
#include <QTest>

using namespace nuvra;

namespace {

// A fixed instant for code that asks Reloj for the time. Its hour, minute and second are below
// ten, so the zero padding in 09:05:07 is tested as well.
class RelojFijoCfdi : public Reloj {
public:
    QDateTime ahora() const override { return QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7)); }
};

} // namespace

class PruebaCfdiXml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leer_data() {
        // campo names what to read from the parsed result; leer() turns it into text, so one table
        // can cover strings, numbers and lists.
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        const QString completo = QString::fromUtf8(pruebas::xmlCompletoCfdi);
        QTest::newRow("emisor decodificado") << completo << "emisorNombre"
                                             << "A & B";
        // Entities are decoded a single time: the expected text still contains &lt;, which a
        // second decoding pass would turn into a bare less-than sign.
        QTest::newRow("descripción una vez") << completo << "descripcion0"
                                             << "A & B &lt;x>";
        QTest::newRow("subtotal con comas") << completo << "subTotal"
                                            << "1000";
        QTest::newRow("impuestos del documento") << completo << "totalImpuestosTrasladados"
                                                 << "160";
        QTest::newRow("conceptos en orden") << completo << "conceptos"
                                            << "01010101,01010102";
        QTest::newRow("concepto vacío") << completo << "descripcion1"
                                        << "Vacío";
        QTest::newRow("timbre") << completo << "uuid"
                                << "U-1";
        QTest::newRow("timbre versión por omisión") << completo << "versionTimbre"
                                                    << "1.1";
        QTest::newRow("folio completo") << completo << "folioCompleto"
                                        << "A-15";
        const QString solo = QStringLiteral("<cfdi:Comprobante xmlns:cfdi=\"x\"/>");
        QTest::newRow("solo comprobante: emisor") << solo << "emisorRfc"
                                                  << "";
        // An empty Comprobante shows the defaults in the order leer() joins them: version 4.0,
        // currency MXN, type I, export code 01, zero concepts and no stamp.
        QTest::newRow("solo comprobante: omisiones") << solo << "omisiones"
                                                     << "4.0|MXN|I|01|0|sin timbre";
        // The prefix c has no xmlns declaration, which a parser enforcing namespaces would reject;
        // elements are recognised by their local name instead.
        QTest::newRow("prefijo sin declarar")
            << "<c:Comprobante Total=\"5\"><c:Emisor Rfc=\"E1\"/></c:Comprobante>"
            << "emisorRfc"
            << "E1";
        // Covers two tolerances at once: the attribute is written rfc instead of Rfc, and there
        // are spaces around the equals sign.
        QTest::newRow("atributo en minúsculas")
            << "<Comprobante><Emisor rfc = 'E2' nombre='N'/></Comprobante>"
            << "emisorRfc"
            << "E2";
        QTest::newRow("apóstrofos y espacios") << "<Comprobante Total = '12.5' SubTotal='7'/>"
                                               << "total"
                                               << "12.5";
        // SubTotal ends in Total, so a search by plain text would return 7 here. The whole
        // attribute name has to match, and the missing Total reads as 0.
        QTest::newRow("Total no es SubTotal") << "<Comprobante SubTotal='7'/>"
                                              << "total"
                                              << "0";
        // The first Impuestos in document order belongs to a concept and has no total; the 16.5
        // must come from the one directly under Comprobante.
        QTest::newRow("impuestos por concepto primero")
            << "<Comprobante><Conceptos><Concepto><Impuestos/></Concepto></Conceptos>"
               "<Impuestos TotalImpuestosTrasladados='16.5'/></Comprobante>"
            << "totalImpuestosTrasladados"
            << "16.5";
        // A retained total must not be mistaken for the transferred one, which is absent here and
        // therefore 0.
        QTest::newRow("impuestos sin total: el primero")
            << "<Comprobante><Impuestos TotalImpuestosRetenidos='3'/></Comprobante>"
            << "totalImpuestosTrasladados"
            << "0";
        // Concepts are taken from the Conceptos block, not from wherever the element name occurs,
        // so the one with key 2 is left out.
        QTest::newRow("conceptos de otro bloque no cuentan")
            << "<Comprobante><Conceptos><Concepto ClaveProdServ='1'/></Conceptos>"
               "<Otro><Concepto ClaveProdServ='2'/></Otro></Comprobante>"
            << "conceptos"
            << "1";
    }
    void leer() {
        QFETCH(QString, xml);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        const CfdiRepresentacion r = CfdiXmlParser::parsear(xml);
        // Stays empty when campo matches no branch, so a row with a new field name needs its own
        // branch below.
        QString valor;
        // conceptos.value(i) gives a default concept when the index is out of range, so a missing
        // concept shows up as a failed comparison and not as an invalid access.
        if (campo == u"emisorNombre")
            valor = r.emisorNombre;
        else if (campo == u"emisorRfc")
            valor = r.emisorRfc;
        else if (campo == u"descripcion0")
            valor = r.conceptos.value(0).descripcion;
        else if (campo == u"descripcion1")
            valor = r.conceptos.value(1).descripcion;
        else if (campo == u"subTotal")
            valor = QString::number(r.subTotal);
        else if (campo == u"total")
            valor = QString::number(r.total);
        else if (campo == u"totalImpuestosTrasladados")
            valor = QString::number(r.totalImpuestosTrasladados);
        else if (campo == u"uuid")
            valor = r.timbre ? r.timbre->uuid : QStringLiteral("sin timbre");
        else if (campo == u"versionTimbre")
            valor = r.timbre ? r.timbre->version : QStringLiteral("sin timbre");
        else if (campo == u"folioCompleto")
            valor = r.folioCompleto();
        else if (campo == u"conceptos") {
            QStringList claves;
            for (const auto& c : r.conceptos)
                claves << c.claveProdServ;
            valor = claves.join(u',');
        } else if (campo == u"omisiones")
            valor = QStringList{r.version,
                                r.moneda,
                                r.tipoComprobante,
                                r.exportacion,
                                QString::number(r.conceptos.size()),
                                r.timbre ? QStringLiteral("con timbre") : QStringLiteral("sin timbre")}
                        .join(u'|');
        QCOMPARE(valor, esperado);
    }

    void erroresDeFormato_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("mensaje");
        // Tells the two kinds of failure apart: false for text that is blank or has no
        // Comprobante, true for an invoice that is there but cannot be trusted, which must raise
        // ErrorXmlIlegible.
        QTest::addColumn<bool>("ilegible");
        QTest::newRow("vacío") << "  \n " << QStringLiteral("XML CFDI vacío") << false;
        QTest::newRow("sin comprobante")
            << "<Factura/>" << QStringLiteral("No se encontró cfdi:Comprobante") << false;
        // Nada de lo leído antes del error se imprime: ni un XML cortado ni uno mal formado.
        const QString completo = QString::fromUtf8(pruebas::xmlCompletoCfdi);
        QTest::newRow("menor que dentro de un atributo")
            << QString(completo).replace(QStringLiteral("Descripcion=\"Vacío\""),
                                         QStringLiteral("Descripcion=\"<Vacío\""))
            << QStringLiteral(
                   u"El XML de la factura está dañado: el error está en la línea 11, columna 71; no se "
                   u"puede imprimir.")
            << true;
        // The text is 90 characters long, so column 90 is its very end, where the last tag is cut.
        // The Emisor and the concept read before it must not survive as a partial result.
        QTest::newRow("cortado")
            << "<Comprobante Folio='9'><Emisor Rfc='E3'/><Conceptos><Concepto ClaveProdServ='1'/><Concepto"
            << QStringLiteral(
                   u"El XML de la factura está dañado: el error está en la línea 1, columna 90; no se "
                   u"puede imprimir.")
            << true;
        // The opening Comprobante takes 23 characters and the Emisor 18; the unquoted X is then
        // the 56th character, which is the column reported.
        QTest::newRow("atributo sin comillas")
            << "<Comprobante Folio='9'><Emisor Rfc='E4'/><Receptor Rfc=X/></Comprobante>"
            << QStringLiteral(
                   u"El XML de la factura está dañado: el error está en la línea 1, columna 56; no se "
                   u"puede imprimir.")
            << true;
        // The entity in Nombre is well declared, so the refusal is due to the DOCTYPE itself and
        // not to an unresolved reference.
        QTest::newRow("DTD") << "<?xml version='1.0'?><!DOCTYPE Comprobante [<!ENTITY n 'Nombre'>]>"
                                "<Comprobante Total='5'><Emisor Nombre='&n;'/></Comprobante>"
                             << QStringLiteral(
                                    u"El XML de la factura está dañado: trae una declaración DOCTYPE, "
                                    u"que un CFDI no lleva; no se puede imprimir.")
                             << true;
        // Together with the Comprobante around them, these elements go exactly one past
        // profundidadMaxima. None is closed, so the depth must be refused before the end of the
        // text is reached, or the message would be another one.
        QString hondo;
        for (int i = 0; i < CfdiXmlParser::profundidadMaxima; ++i)
            hondo += QStringLiteral("<Addenda>");
        QTest::newRow("demasiado hondo")
            << QStringLiteral("<Comprobante>") + hondo
            << QStringLiteral(u"El XML de la factura está dañado: anida más de 64 "
                              u"elementos; no se puede imprimir.")
            << true;
        QString ancho = QStringLiteral("<Comprobante><Concepto");
        // The <= gives one attribute more than atributosMaximos. Numbering the names keeps them
        // distinct, because a repeated attribute is an XML error of its own and would hide the
        // limit.
        for (int i = 0; i <= CfdiXmlParser::atributosMaximos; ++i)
            ancho += QStringLiteral(" a%1='1'").arg(i);
        QTest::newRow("demasiados atributos")
            << ancho + QStringLiteral("/></Comprobante>")
            << QStringLiteral(u"El XML de la factura está dañado: un elemento trae "
                              u"más de 256 atributos; no se puede imprimir.")
            << true;
        // Un importe que no es número finito no se imprime como $0.
        QTest::newRow("total infinito")
            << QString(completo).replace(QStringLiteral("Total=\"1160\""), QStringLiteral("Total=\"1e400\""))
            << QStringLiteral(
                   "El XML de la factura trae en Total (Comprobante) un valor que no es un número: "
                   "\"1e400\"")
            << true;
        // Some number parsers accept NaN as a value; the message must quote the text as it was
        // written.
        QTest::newRow("subtotal NaN")
            << "<Comprobante SubTotal='NaN' Total='5'/>"
            << QStringLiteral("El XML de la factura trae en SubTotal (Comprobante) un valor "
                              "que no es un número: \"NaN\"")
            << true;
        // Concepts are counted from 1 in messages, so "concepto 2" is conceptos[1] in the parsed
        // list.
        QTest::newRow("cantidad ilegible")
            << QString(completo).replace(QStringLiteral("Cantidad=\"1\""), QStringLiteral("Cantidad=\"uno\""))
            << QStringLiteral(
                   "El XML de la factura trae en Cantidad (concepto 2) un valor que no es un número: "
                   "\"uno\"")
            << true;
        // The replacement has a capital letter O where the zero was: a parser that stops at the
        // first bad character would accept it as 8.
        QTest::newRow("traslado ilegible")
            << QString(completo).replace(QStringLiteral("Importe=\"80\""), QStringLiteral("Importe=\"8O\""))
            << QStringLiteral(
                   "El XML de la factura trae en Importe (Traslado) un valor que no es un número: \"8O\"")
            << true;
        QTest::newRow("impuesto local ilegible")
            << QString::fromUtf8(pruebas::xmlImpuestosLocales33Cfdi)
                   .replace(QStringLiteral("Importe=\"27.43\""), QStringLiteral("Importe=\"inf\""))
            << QStringLiteral("El XML de la factura trae en Importe (TrasladosLocales) un valor que no es un "
                              "número: \"inf\"")
            << true;
    }
    void erroresDeFormato() {
        QFETCH(QString, xml);
        QFETCH(QString, mensaje);
        QFETCH(bool, ilegible);
        // Another exception type is not caught here and fails the test. QFAIL covers the case
        // where parsing returns normally, which would otherwise pass unnoticed.
        try {
            CfdiXmlParser::parsear(xml);
            QFAIL("debió lanzar");
        } catch (const ErrorFormato& e) {
            QCOMPARE(QString::fromUtf8(e.what()), mensaje);
            // The catch is by reference, so the thrown object keeps its real type and the cast can
            // tell ErrorXmlIlegible from a plain ErrorFormato.
            QCOMPARE(dynamic_cast<const ErrorXmlIlegible*>(&e) != nullptr, ilegible);
        }
    }

    // Los impuestos locales, trasladados y retenidos, cada uno con su nombre, tasa e importe;
    // un complemento que no se lee queda nombrado.
    void impuestosLocales() {
        const CfdiRepresentacion r33 =
            CfdiXmlParser::parsear(QString::fromUtf8(pruebas::xmlImpuestosLocales33Cfdi));
        QCOMPARE(r33.version, QStringLiteral("3.3"));
        QCOMPARE(r33.trasladosLocales.size(), 1);
        QCOMPARE(r33.trasladosLocales[0].nombre, QStringLiteral("IH"));
        QCOMPARE(r33.trasladosLocales[0].tasa, 2.5);
        QCOMPARE(r33.trasladosLocales[0].importe, 27.43);
        QVERIFY(r33.retencionesLocales.isEmpty());
        QCOMPARE(r33.totalTrasladosLocales, 27.43);
        QVERIFY(r33.complementosSinLeer.isEmpty());

        const CfdiRepresentacion r40 =
            CfdiXmlParser::parsear(QString::fromUtf8(pruebas::xmlRetencionLocal40Cfdi));
        QCOMPARE(r40.retencionesLocales.size(), 1);
        QCOMPARE(r40.retencionesLocales[0].nombre, QStringLiteral("5 al millar"));
        QCOMPARE(r40.retencionesLocales[0].tasa, 0.5);
        // Stored as a positive amount; the sign changes later, in renglonesImpuestosCfdi, which
        // lists this same retention as -50.
        QCOMPARE(r40.retencionesLocales[0].importe, 50.0);
        QCOMPARE(r40.totalRetencionesLocales, 50.0);
        // The unread complement is kept by its local name, without a prefix, so it can be shown to
        // the user.
        QCOMPARE(r40.complementosSinLeer, QStringList{QStringLiteral("LeyendasFiscales")});
    }

    // Cada impuesto por su clave: los del comprobante cuando los desglosa, si no los de sus
    // conceptos; el exento no suma.
    void impuestosDesglosados_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("traslados");
        QTest::addColumn<QString>("retenciones");
        QTest::addColumn<double>("retenido");
        // The total retained is the sum of both retentions: 1000 + 1066.67 = 2066.67.
        QTest::newRow("retenciones del comprobante")
            << QString::fromUtf8(pruebas::xmlRetencionesCfdi) << "IVA 1600" << "ISR 1000,IVA 1066.67" << 2066.67;
        QTest::newRow("IEPS de los conceptos") << QString::fromUtf8(pruebas::xmlIepsCfdi) << "IEPS 80,IVA 172.8" << ""
                                               << 0.0;
        // Two retentions with the same key 001 merge into one ISR entry, 10 + 5.5 = 15.5. The
        // document gives no total of its own, so the retained total is worked out from the
        // concepts as well.
        QTest::newRow("solo conceptos con retención")
            << QStringLiteral("<Comprobante><Conceptos><Concepto><Impuestos><Retenciones>"
                              "<Retencion Impuesto='001' Importe='10'/><Retencion Impuesto='001' Importe='5.5'/>"
                              "</Retenciones></Impuestos></Concepto></Conceptos></Comprobante>")
            << "" << "ISR 15.5" << 15.5;
    }
    void impuestosDesglosados() {
        QFETCH(QString, xml);
        QFETCH(QString, traslados);
        QFETCH(QString, retenciones);
        QFETCH(double, retenido);
        const CfdiRepresentacion r = CfdiXmlParser::parsear(xml);
        // The joined text also fixes the order of the taxes. QString::number keeps six significant
        // digits by default: 1066.67 fits exactly, while 10660.67 would read 10660.7, so larger
        // amounts need an explicit precision.
        auto texto = [](const QList<CfdiImpuestoRep>& l) {
            QStringList t;
            for (const auto& i : l) t << i.impuesto + u' ' + QString::number(i.importe);
            return t.join(u',');
        };
        QCOMPARE(texto(r.traslados), traslados);
        QCOMPARE(texto(r.retenciones), retenciones);
        QCOMPARE(r.totalImpuestosRetenidos, retenido);
    }

    void monedaYTipoDeCambio() {
        const CfdiRepresentacion r = CfdiXmlParser::parsear(QString::fromUtf8(pruebas::xmlDolaresCfdi));
        QCOMPARE(r.moneda, QStringLiteral("USD"));
        // The exchange rate is kept as text; converting it to a number would drop the two trailing
        // zeros.
        QCOMPARE(r.tipoCambio, QStringLiteral("17.2500"));
        // Cents appear when there are some: 1250.5 gives $1,250.50, but 1250 gives $1,250. The
        // currency is added for USD and left out for MXN, in lower case too, and for XXX.
        QCOMPARE(montoCfdiConMoneda(1250.5, r.moneda), QStringLiteral("$1,250.50 USD"));
        QCOMPARE(montoCfdiConMoneda(1250, QStringLiteral("mxn")), QStringLiteral("$1,250"));
        QCOMPARE(montoCfdiConMoneda(0, QStringLiteral("XXX")), QStringLiteral("$0"));
    }

    // Los complementos de pago 1.0 y 2.0: cada pago con sus documentos; los impuestos del
    // pago (TrasladoDR, TrasladoP) no son del comprobante.
    void complementoDePago_data() {
        QTest::addColumn<QString>("xml");
        const QString v20 = QString::fromUtf8(pruebas::xmlPagos20Cfdi);
        QTest::newRow("2.0") << v20;
        // The replacement touches each place where pago20 occurs, so both rows carry the same data
        // and the same expectations hold for both versions.
        QTest::newRow("1.0") << QString(v20).replace(QStringLiteral("pago20"), QStringLiteral("pago10"));
    }
    void complementoDePago() {
        QFETCH(QString, xml);
        const CfdiRepresentacion r = CfdiXmlParser::parsear(xml);
        QCOMPARE(r.tipoComprobante, QStringLiteral("P"));
        // The taxes inside the payment must not leak into the document's own lists, or they would
        // be printed as taxes of this invoice.
        QVERIFY(r.traslados.isEmpty() && r.retenciones.isEmpty());
        QCOMPARE(r.pagos.size(), 1);
        const CfdiPagoRep& p = r.pagos.first();
        QCOMPARE(p.fechaPago, QStringLiteral("2024-06-10T12:00:00"));
        QCOMPARE(p.formaDePagoP, QStringLiteral("03"));
        QCOMPARE(p.monedaP, QStringLiteral("MXN"));
        // The two related documents add up to the payment: 1000 + 500 = 1500.
        QCOMPARE(p.monto, 1500.0);
        QCOMPARE(p.numOperacion, QStringLiteral("SPEI-778"));
        QCOMPARE(p.documentos.size(), 2);
        const CfdiDoctoRelacionadoRep& d = p.documentos.at(1);
        QCOMPARE(d.idDocumento, QStringLiteral("6F1C2A3B-BBBB-4A4A-9B9B-000000000016"));
        QCOMPARE(serieFolioCfdi(d.serie, d.folio), QStringLiteral("A-16"));
        QCOMPARE(d.numParcialidad, QStringLiteral("2"));
        // The three amounts of a document fit together: a previous balance of 700 less 500 paid
        // leaves 200.
        QCOMPARE(d.impSaldoAnt, 700.0);
        QCOMPARE(d.impPagado, 500.0);
        QCOMPARE(d.impSaldoInsoluto, 200.0);
        QCOMPARE(p.documentos.first().impPagado, 1000.0);
    }

    // Los renglones de impuestos que imprimen las dos facturas suman el total.
    void renglonesSumanElTotal_data() {
        QTest::addColumn<QString>("xml");
        // The expected text lists label and amount in printing order, with retentions negative, so
        // that adding the lines leads to the total.
        QTest::addColumn<QString>("renglones");
        QTest::newRow("retenciones") << QString::fromUtf8(pruebas::xmlRetencionesCfdi)
                                     << "IVA 1600,ISR retenido -1000,IVA retenido -1066.67";
        QTest::newRow("IEPS") << QString::fromUtf8(pruebas::xmlIepsCfdi) << "IEPS 80,IVA 172.8";
        // With no breakdown by tax, the document's transferred total becomes a single IVA line:
        // 1000 + 160 = 1160.
        QTest::newRow("sin desglose") << QString::fromUtf8(pruebas::xmlCompletoCfdi) << "IVA 160";
        QTest::newRow("impuesto local trasladado")
            << QString::fromUtf8(pruebas::xmlImpuestosLocales33Cfdi) << "IVA 273.46,IH 2.5 % 27.43";
        QTest::newRow("impuesto local retenido") << QString::fromUtf8(pruebas::xmlRetencionLocal40Cfdi)
                                                 << "IVA 1600,5 al millar 0.5 % retenido -50";
        // Sin desglose del complemento de impuestos locales: su total en un renglón.
        QTest::newRow("impuestos locales sin desglose")
            << QString::fromUtf8(pruebas::xmlImpuestosLocales33Cfdi)
                   .replace(QRegularExpression(QStringLiteral("<implocal:TrasladosLocales[^>]*/>")),
                            QString())
            << "IVA 273.46,Impuestos locales 27.43";
        // Un complemento que no se lee y cambia el total: lo que falta lleva su nombre.
        QTest::newRow("complemento sin leer")
            << QString::fromUtf8(pruebas::xmlImpuestosLocales33Cfdi)
                   .replace(QStringLiteral("ImpuestosLocales"), QStringLiteral("ImpuestosEstatales"))
                   .replace(QStringLiteral("TrasladosLocales"), QStringLiteral("TrasladosEstatales"))
            << "IVA 273.46,Incluye ImpuestosEstatales 27.43";
    }
    void renglonesSumanElTotal() {
        QFETCH(QString, xml);
        QFETCH(QString, renglones);
        const CfdiRepresentacion r = CfdiXmlParser::parsear(xml);
        QStringList t;
        // Taxes are added to the subtotal after discount; retentions already come with a minus
        // sign, so one addition serves for both kinds.
        double suma = r.subTotal - r.descuento;
        for (const auto& i : renglonesImpuestosCfdi(r)) {
            t << i.etiqueta + u' ' + QString::number(i.monto);
            suma += i.monto;
        }
        QCOMPARE(t.join(u','), renglones);
        // Less than half a cent of difference is accepted, because sums of doubles such as 1066.67
        // are not exact.
        QVERIFY2(qAbs(suma - r.total) < 0.005, qPrintable(QString::number(suma)));
    }

    void urlVerificacion() {
        // The values have outer spaces and reserved characters on purpose. The RFC is trimmed and
        // encoded: Ñ becomes %C3%91, & becomes %26 and the inner space a plus sign. The total is
        // written with six decimals.
        const QString xml = QStringLiteral(
            "<cfdi:Comprobante Total='1160'><cfdi:Emisor Rfc=' Ñ&amp;A 010101 '/><cfdi:Receptor "
            "Rfc='XAXX010101000'/>"
            "<tfd:TimbreFiscalDigital UUID=' ABC-1 ' SelloCFD='xxxxxxxxxxab+/=XY= '/></cfdi:Comprobante>");
        const CfdiRepresentacion r = CfdiXmlParser::parsear(xml);
        // The fe part is the last eight characters of the trimmed seal, ab+/=XY=, percent-encoded.
        // Without trimming first, the final space would take one of the eight places.
        QCOMPARE(r.urlVerificacionSat(),
                 QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=ABC-1"
                                "&re=%C3%91%26A+010101&rr=XAXX010101000&tt=1160.000000&fe=ab%2B%2F%3DXY%3D"));
        CfdiRepresentacion sinUuid = r;
        // A UUID of blanks counts as none, and then there is no URL at all, not one with an empty
        // id.
        sinUuid.timbre->uuid = QStringLiteral("  ");
        QCOMPARE(sinUuid.urlVerificacionSat(), QString());
    }

    void derivados() {
        CfdiRepresentacion r;
        r.serie = QStringLiteral("A");
        // A blank folio is treated as missing, so the result is A and not "A-"; the next case
        // checks the same with the series missing.
        r.folio = QStringLiteral(" ");
        QCOMPARE(r.folioCompleto(), QStringLiteral("A"));
        r.serie.clear();
        r.folio = QStringLiteral("15");
        QCOMPARE(r.folioCompleto(), QStringLiteral("15"));
        CfdiTimbreRep t;
        // Five characters, fewer than the eight that the verification takes, so the seal must come
        // back whole.
        t.selloCfd = QStringLiteral("abcde");
        t.uuid = QStringLiteral("U");
        t.fechaTimbrado = QStringLiteral("F");
        t.rfcProvCertif = QStringLiteral("R");
        t.noCertificadoSat = QStringLiteral("N");
        QCOMPARE(t.feVerificacion(), QStringLiteral("abcde"));
        // Version 1.1 comes from the default of CfdiTimbreRep, as this test does not set it. The
        // order is version, UUID, date, provider RFC, seal and certificate, between double bars.
        QCOMPARE(t.cadenaOriginalComplemento(), QStringLiteral("||1.1|U|F|R|abcde|N||"));
    }

    void previa() {
        // The clock is shared by the whole process. It is restored before the first comparison,
        // because a failed QCOMPARE returns from the function at once and would leave the fixed
        // time in place for later tests.
        Reloj::reemplazar(std::make_shared<RelojFijoCfdi>());
        const Json emisor = *json::parsear(QStringLiteral(
            R"({"rfc":"aaa010101aaa","nombre":"Emisora","direccion":"Calle 5 No. 123456, C.P. 44100"})"));
        // The body mixes edge cases: a null series, a line without a unit key, one with an empty
        // key and a null tax rate, and a bare 7 in the list, which is skipped and leaves two
        // concepts.
        const Json cuerpo =
            *json::parsear(QStringLiteral(R"({"serie":null,"formaPago":"01","metodoPago":"PUE",
            "receptor":{"rfc":"xaxx010101000","razonSocial":"Cliente","codigoPostal":"44200","usoCfdi":"s01"},
            "lines":[{"cantidad":0.5,"valorUnitario":3.25,"tasaIva":0.16,"descripcion":" Tornillo "},
                     {"cantidad":1,"valorUnitario":10,"tasaIva":null,"claveUnidad":""}, 7]})"));
        const CfdiRepresentacion r = cfdiPreviaDesdeStamp(emisor, QString(), QString(), cuerpo);
        Reloj::reemplazar(nullptr);
        QCOMPARE(r.conceptos.size(), 2);
        // 0.5 x 3.25 = 1.625, rounded up to cents as 1.63.
        QCOMPARE(r.conceptos[0].importe, 1.63);
        // A missing unit key falls back to Pieza, whereas the empty key of the second line is
        // respected and gives no unit.
        QCOMPARE(r.conceptos[0].unidad, QStringLiteral("Pieza"));
        QCOMPARE(r.conceptos[0].descripcion, QStringLiteral("Tornillo"));
        QCOMPARE(r.conceptos[1].unidad, QString());
        // 16% of the first line gives 0.26; the null rate adds nothing for the second. The
        // subtotal is 1.63 + 10 = 11.63, and 11.63 + 0.26 = 11.89.
        QCOMPARE(r.totalImpuestosTrasladados, 0.26);
        QCOMPARE(r.subTotal, 11.63);
        QCOMPARE(r.total, 11.89);
        // The postal code is taken from the issuer's address. The six-digit 123456 before it is
        // passed over, and the receiver's 44200 is not used because an issuer code was found.
        QCOMPARE(r.lugarExpedicion, QStringLiteral("44100"));
        // A null series with an empty argument gives A, and an empty folio argument gives PREVIA,
        // which marks the document as not stamped.
        QCOMPARE(r.serie, QStringLiteral("A"));
        QCOMPARE(r.folio, QStringLiteral("PREVIA"));
        QCOMPARE(r.fecha, QStringLiteral("2024-05-01T09:05:07"));
        QCOMPARE(r.emisorRfc, QStringLiteral("AAA010101AAA"));
        QCOMPARE(r.usoCfdi, QStringLiteral("S01"));
        QVERIFY(!r.timbre);

        // With no postal code in the issuer's address, the place of issue falls back to the
        // receiver's code. It stays text, so the leading zero of 06000 is kept.
        const Json sinLugar = *json::parsear(QStringLiteral(R"({"direccion":"Sin número"})"));
        const Json cuerpoCp = *json::parsear(QStringLiteral(R"({"receptor":{"codigoPostal":"06000"}})"));
        QCOMPARE(cfdiPreviaDesdeStamp(sinLugar, QStringLiteral("7"), QStringLiteral(" B "), cuerpoCp)
                     .lugarExpedicion,
                 QStringLiteral("06000"));

        // A quantity given as a string is refused and not converted, even when its text is a
        // number.
        const Json malo = *json::parsear(QStringLiteral(R"({"lines":[{"cantidad":"2"}]})"));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, cfdiPreviaDesdeStamp(Json::object(), {}, {}, malo));
    }

    void codigoPostal_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("cp");
        QTest::newRow("con C.P.") << "Calle 5 No. 123, C.P. 44100"
                                  << "44100";
        // Five digits inside a longer run are not a postal code: taking 12345 out of 123456 would
        // invent one.
        QTest::newRow("seis cifras") << "Lote 123456"
                                     << "";
        QTest::newRow("vacío") << ""
                               << "";
    }
    void codigoPostal() {
        QFETCH(QString, texto);
        QFETCH(QString, cp);
        QCOMPARE(extraerCodigoPostalTexto(texto), cp);
    }

    void etiquetas_data() {
        QTest::addColumn<QString>("obtenido");
        QTest::addColumn<QString>("esperado");
        // The label functions run while this table is being built, so the rows already hold their
        // results and etiquetas() has nothing left to do but compare.
        QTest::newRow("ppd") << etiquetaMetodoPagoCfdi(QStringLiteral("ppd"))
                             << QStringLiteral("Pago en parcialidades o diferido (PPD)");
        QTest::newRow("mxn") << etiquetaMonedaCfdi(QStringLiteral("mxn"))
                             << QStringLiteral("Peso Mexicano (MXN)");
        QTest::newRow("i") << etiquetaTipoComprobanteCfdi(QStringLiteral("i"))
                           << QStringLiteral("Ingreso (I)");
        QTest::newRow("forma 01 con espacios")
            << etiquetaFormaPagoCfdi(QStringLiteral(" 01 ")) << QStringLiteral("Efectivo");
        // A code without a known label comes back as the code itself, trimmed, so the reader still
        // sees something.
        QTest::newRow("forma 05") << etiquetaFormaPagoCfdi(QStringLiteral(" 05")) << QStringLiteral("05");
        QTest::newRow("exportación exacta")
            << etiquetaExportacionCfdi(QStringLiteral("02")) << QStringLiteral("02 - Definitiva");
        QTest::newRow("vacío") << etiquetaMonedaCfdi(QString()) << QString();
        QTest::newRow("folio en blanco") << folioCfdiVisible(QStringLiteral("   ")) << QStringLiteral(u"—");
        QTest::newRow("fecha sola") << formatoFechaCfdiMexicana(QStringLiteral("2024-05-01"))
                                    << QStringLiteral("01/05/2024");
        // A time without seconds, 16 characters in total, is dropped and the date alone is shown.
        QTest::newRow("16 caracteres")
            << formatoFechaCfdiMexicana(QStringLiteral("2024-05-01T14:05")) << QStringLiteral("01/05/2024");
        // 14 - 12 = 2, so the hour is shown as 2 without a leading zero, while minutes and seconds
        // keep theirs.
        QTest::newRow("con hora") << formatoFechaCfdiMexicana(QStringLiteral("2024-05-01T14:05:09"))
                                  << QStringLiteral("01/05/2024 2:05:09 p. m.");
        // Hour 0 is shown as 12 a. m., and a space is accepted in place of the T between date and
        // time.
        QTest::newRow("medianoche") << formatoFechaCfdiMexicana(QStringLiteral("2024-05-01 00:00:00"))
                                    << QStringLiteral("01/05/2024 12:00:00 a. m.");
        // When the hour cannot be read as a number, the time is copied as it came, with no a. m.
        // or p. m.; the date is still reordered.
        QTest::newRow("hora no numérica") << formatoFechaCfdiMexicana(QStringLiteral("2024-05-01T1x:05:09"))
                                          << QStringLiteral("01/05/2024 1x:05:09");
        // Too short to hold a full date, so it is returned trimmed and otherwise unchanged.
        QTest::newRow("corta") << formatoFechaCfdiMexicana(QStringLiteral(" 2024-05 "))
                               << QStringLiteral("2024-05");
        // Blank values leave out their whole line, so a preview without a stamp shows just the
        // version.
        QTest::newRow("certificación de previa")
            << lineasCertificacionSatPdf({}, {}, QStringLiteral(" "), QStringLiteral("4.0")).join(u'|')
            << QStringLiteral(u"Versión CFDI: 4.0");
        QTest::newRow("líneas de folio")
            << lineasFolioComprobantePdf(QStringLiteral(" 44100 "), QStringLiteral("F"), QStringLiteral("T"))
                   .join(u'|')
            << QStringLiteral("Fecha: F|Tipo: T|C.P.: 44100");
        // A blank UUID yields no lines at all, and joining an empty list gives an empty string.
        QTest::newRow("timbre compacto sin uuid")
            << lineasTimbreFiscalCompactas(QStringLiteral(" ")).join(u'|') << QString();
    }
    void etiquetas() {
        QFETCH(QString, obtenido);
        QFETCH(QString, esperado);
        QCOMPARE(obtenido, esperado);
    }
};

NUVRA_PRUEBA(PruebaCfdiXml)
#include "prueba_cfdi_xml.moc"
