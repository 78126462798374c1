/*
 * Builds invoice PDFs in letter and ticket form from sample XML and reads them back: their text,
 * their QR codes and, for the watermark, their drawn pixels. The same class covers the
 * neighbouring steps: errors for unreadable XML, limits on huge pages, warnings of a preview, file
 * names and the ZIP with PDF and XML. Most tests parse the XML, await a PDF service and inspect
 * the resulting bytes. The settings are reset before each test, since the services take the
 * company data and the bold option from there.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/memoria_prueba.h"
#include "apoyo/prueba.h"
#include "apoyo/xml_cfdi_prueba.h"
#include "apoyo/zip_prueba.h"
#include "core/impresion/ajuste_rollo_pdf.h"
#include "core/impresion/impresion_ticket_service.h"
#include "core/network/mensajes_error_http.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/herramientas_pdf.h"
#include "core/pdf/log_factura_pdf.h"
#include "core/pdf/pdf_rollo_ticket.h"
#include "core/platform/pdf_previo_whatsapp.h"
#include "core/settings/app_settings_service.h"
#include "marco/json/json.h"
#include "marco/plataforma/modulo_salida.h"
#include "marco/plataforma/rasterizador_pdf.h"
#include "marco/registro.h"
#include "marco/texto_xml.h"
#include "modulos/ventas/pdf/pdf_factura_cfdi_service.h"
#include "modulos/ventas/pdf/pdf_factura_cfdi_ticket_service.h"
#include "modulos/ventas/services/cfdi_paquete_zip_service.h"
#include "modulos/ventas/services/cfdi_xml_parser.h"
#include "modulos/ventas/services/previa_factura_pdf.h"
#include "salida/motores_salida.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <cmath>

using namespace nuvra;

namespace {

// Parses the sample again on each call, so a test may change its copy without touching the others.
CfdiRepresentacion facturaPruebaCfdi() {
    return CfdiXmlParser::parsear(QString::fromUtf8(pruebas::xmlCompletoCfdi));
}

// Keeps a copy of the PDF under the given name and draws page one at 612 × 792, one pixel per
// point on letter paper. The image is null if the PDF does not open, which the caller has to
// check.
QImage renderPrimeraPaginaCfdi(const QByteArray& pdf, const QString& nombre) {
    pruebas::guardarPdfPrueba(pdf, nombre);
    const auto doc = moduloSalida().abrirPdf(pdf);
    if (!doc) return {};
    // La página sale con fondo transparente: sobre blanco, como en papel.
    QImage pagina(612, 792, QImage::Format_RGB32);
    pagina.fill(Qt::white);
    QPainter p(&pagina);
    p.drawImage(0, 0, doc->dibujar(0, QSize(612, 792)));
    // Ends the painting before the image is returned; otherwise the painter would still be active
    // on it at that moment.
    p.end();
    return pagina;
}

// Cuántos puntos de la recta que pasa por el centro con esa pendiente (y hacia abajo) son
// más oscuros en `a` que en `b`.
int masOscurosEnRecta(const QImage& a, const QImage& b, double pendiente) {
    int n = 0;
    const double cx = a.width() / 2.0, cy = a.height() / 2.0;
    // Takes up to 201 points, one every two pixels across. Image rows grow downwards, so a
    // positive slope falls towards the right.
    for (int dx = -200; dx <= 200; dx += 2) {
        const int x = int(cx + dx), y = int(std::lround(cy + pendiente * dx));
        if (!a.rect().contains(x, y)) continue;
        // The margin of 6 grey levels leaves out tiny drawing differences: 240 against 255 counts,
        // 250 against 255 does not.
        if (qGray(a.pixel(x, y)) + 6 < qGray(b.pixel(x, y))) ++n;
    }
    return n;
}

// Los importes de los renglones de totales que el texto de la página muestra, por etiqueta:
// "SUBTOTAL $10,000", "IVA RETENIDO -$1,066.67 USD", …
QList<std::pair<QString, double>> totalesImpresos(const QString& texto, const QStringList& etiquetas) {
    QStringList alternativas;
    // Labels are escaped because some hold characters with a meaning in a pattern, such as the dot
    // in "IH 2.5 %".
    for (const QString& e : etiquetas) alternativas << QRegularExpression::escape(e);
    // The letter check in front keeps TOTAL from matching inside SUBTOTAL. The amount must follow
    // the label directly, so IVA does not match at "IVA RETENIDO -$1,066.67". Decimals come as two
    // digits or not at all, and a blank or the end must close the amount.
    const QRegularExpression re(QStringLiteral(R"((?<![A-Za-z])(%1)\s+(-?)\$([\d,]+(?:\.\d\d)?)(?: [A-Z]{3})?(?!\S))")
                                    .arg(alternativas.join(u'|')));
    QList<std::pair<QString, double>> r;
    for (auto it = re.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        // The thousands commas go before the conversion: "1,066.67" is read as 1066.67, and the
        // captured minus then makes it negative.
        const double v = QString(m.captured(3)).remove(u',').toDouble();
        r.append({m.captured(1), m.captured(2).isEmpty() ? v : -v});
    }
    return r;
}

} // namespace

class PruebaFacturaCfdi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        auto& a = Registro::instancia().crear<AppSettingsService>();
        // With no company name in the settings, the printed name has to come from the arguments or
        // from the CFDI itself.
        a.empresaNombre = QString();
        a.empresaDireccion = QStringLiteral("Av. Juárez 10, Guadalajara");
        a.ticketNegritas = false;
    }

    void facturaCarta() {
        CfdiRepresentacion c = facturaPruebaCfdi();
        const CfdiConceptoRep base = c.conceptos.first();
        // Forty extra copies of the first item make the invoice long enough for a second page,
        // which the footers below confirm.
        for (int i = 0; i < 40; ++i) c.conceptos << base;
        const PdfFacturaCfdiService servicio;
        // The last argument is only blanks, and the page must then show no payment reference line
        // at all.
        const QByteArray pdf = pruebas::esperar(servicio.generarPdfBytes(
            c, std::nullopt, std::nullopt, false, QStringLiteral("Refacciones Norte"), std::nullopt, std::nullopt,
            QStringLiteral("  ")));
        const QString p1 = pruebas::textoDePagina(pdf, 1);
        const QString p2 = pruebas::textoDePagina(pdf, 2);
        // The heading prints the trade name in upper case, while the footer of page two keeps it
        // as given.
        QVERIFY2(p1.contains(QStringLiteral("REFACCIONES NORTE")), qPrintable(p1));
        // As the trade name differs from the issuer's name in the CFDI, the legal name gets a line
        // of its own.
        QVERIFY(p1.contains(QStringLiteral(u"Razón social (CFDI): A & B")));
        QVERIFY(p1.contains(QStringLiteral(u"Av. Juárez 10, Guadalajara")));
        QVERIFY(p1.contains(QStringLiteral("601 - General de Ley Personas Morales")));
        QVERIFY(!p1.contains(QStringLiteral("Referencia de pago")));
        QVERIFY(p1.contains(QStringLiteral(u"Página 1 de 2")));
        QVERIFY(p2.contains(QStringLiteral(u"Página 2 de 2")));
        QVERIFY(p2.simplified().contains(QStringLiteral(u"Refacciones Norte · Factura A-15")));
        QVERIFY(!p2.contains(QStringLiteral("CLAVE SAT")));
        const QString todo = p2.simplified();
        QVERIFY(todo.contains(QStringLiteral(u"Este documento es una representación impresa de un CFDI. La versión")));
        QVERIFY(todo.contains(QStringLiteral("TIMBRE FISCAL DIGITAL")));
        QVERIFY(todo.contains(QStringLiteral("Folio fiscal: U-1")));
        QVERIFY(todo.contains(QStringLiteral("verificacfdi.facturaelectronica.sat.gob.mx")));
    }

    void facturaDesdeXmlSinComercial() {
        const PdfFacturaCfdiService servicio;
        const QByteArray pdf = pruebas::esperar(
            servicio.generarPdfBytesDesdeXml(QString::fromUtf8(pruebas::xmlCompletoCfdi), QStringLiteral(" 1234 ")));
        const QString t = pruebas::textoDePagina(pdf);
        // Neither the call nor the settings give a trade name, so the issuer's name from the XML
        // takes its place in the footer.
        QVERIFY(t.simplified().contains(QStringLiteral(u"A & B · Factura A-15")));
        // The reference was passed as " 1234 " and is printed without the blanks.
        QVERIFY(t.contains(QStringLiteral("Referencia de pago: 1234")));
        // The error raised for a blank XML comes out when the task is awaited, so the wait has to
        // be inside the macro.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, pruebas::esperar(servicio.generarPdfBytesDesdeXml(QStringLiteral(" "))));
    }

    void previaConMarcaDeAgua() {
        CfdiRepresentacion c = facturaPruebaCfdi();
        // Without the stamp the invoice is like one not yet certified, so the preview must not
        // show the stamp section. Removing the items leaves less of the page's own content on the
        // lines measured below.
        c.timbre.reset();
        c.conceptos.clear();
        const PdfFacturaCfdiService servicio;
        const QByteArray previa = pruebas::esperar(servicio.generarPdfBytes(c, QString(), QString(), true));
        // The same data with only the last flag changed, so a darker point in the first image is
        // due to the preview mode.
        const QByteArray normal = pruebas::esperar(servicio.generarPdfBytes(c, QString(), QString(), false));
        const QString t = pruebas::textoDePagina(previa).simplified();
        QVERIFY2(t.contains(QStringLiteral(u"CERTIFICACIÓN SAT")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral(u"Versión CFDI: 4.0")));
        QVERIFY(t.contains(QStringLiteral("DOCUMENTO PREVIO SIN VALIDEZ FISCAL.")));
        QVERIFY(!t.contains(QStringLiteral("TIMBRE FISCAL DIGITAL")));

        const QImage a = renderPrimeraPaginaCfdi(previa, QStringLiteral("previa.pdf"));
        const QImage b = renderPrimeraPaginaCfdi(normal, QStringLiteral("normal.pdf"));
        QVERIFY(!a.isNull() && !b.isNull());
        // The watermark is tilted 0.55 radians, a slope of about 0.613: 200 pixels to the side of
        // the centre the line is some 123 rows lower or higher.
        const double pendiente = std::tan(0.55);
        const int descendente = masOscurosEnRecta(a, b, pendiente);
        const int ascendente = masOscurosEnRecta(a, b, -pendiente);
        // More than 40 of the 201 points must be darker, and over three times as many as on the
        // mirrored line. That proves the direction too: 90 against 20 passes, 90 against 30 does
        // not.
        QVERIFY2(descendente > 40 && descendente > 3 * ascendente,
                 qPrintable(QStringLiteral("%1 %2").arg(descendente).arg(ascendente)));
    }

    // Las dos facturas impresas muestran cada impuesto trasladado y retenido, y lo que la
    // página muestra suma su total; en dólares, la clave junto a cada importe y el tipo de
    // cambio.
    void figurasQueSuman_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("carta");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("moneda");
        // Each expected text lists label and amount in printed order, and its parts add up to the
        // total: 10000 + 1600 - 1000 - 1066.67 = 9533.33. Amounts withheld are negative, which
        // lets the test simply add them.
        const QList<std::tuple<const char*, const char*, QString, QString>> casos{
            {"retenciones", pruebas::xmlRetencionesCfdi,
             "SUBTOTAL 10000|IVA 1600|ISR RETENIDO -1000|IVA RETENIDO -1066.67|TOTAL 9533.33", ""},
            {"IEPS", pruebas::xmlIepsCfdi, "SUBTOTAL 1000|IEPS 80|IVA 172.8|TOTAL 1252.8", ""},
            {"dólares", pruebas::xmlDolaresCfdi, "SUBTOTAL 250|IVA 40|TOTAL 290", "USD"},
            {"impuesto local 3.3", pruebas::xmlImpuestosLocales33Cfdi,
             "SUBTOTAL 1709.12|IVA 273.46|IH 2.5 % 27.43|TOTAL 2010.01", ""},
            {"retención local 4.0", pruebas::xmlRetencionLocal40Cfdi,
             "SUBTOTAL 10000|IVA 1600|5 AL MILLAR 0.5 % RETENIDO -50|TOTAL 11550", ""}};
        for (const auto& [nombre, xml, esperado, moneda] : casos) {
            // Each case becomes two rows, one for the letter page and one for the ticket, with the
            // same expected figures.
            QTest::addRow("carta %s", nombre) << QString::fromUtf8(xml) << true << esperado << moneda;
            QTest::addRow("ticket %s", nombre) << QString::fromUtf8(xml) << false << esperado << moneda;
        }
    }
    void figurasQueSuman() {
        QFETCH(QString, xml);
        QFETCH(bool, carta);
        QFETCH(QString, esperado);
        QFETCH(QString, moneda);
        const CfdiRepresentacion c = CfdiXmlParser::parsear(xml);
        const QByteArray pdf =
            carta ? pruebas::esperar(PdfFacturaCfdiService().generarPdfBytesDesdeXml(xml))
                  : pruebas::esperar(
                        PdfFacturaCfdiTicketService().generarPdfBytes(c, 80, std::nullopt, QString(), QString()));
        const QString texto = pruebas::textoDePagina(pdf);
        // The search is case-sensitive and the two layouts write their labels differently, hence
        // one list for each.
        const QStringList etiquetas = carta ? QStringList{"SUBTOTAL",
                                                          "ISR RETENIDO",
                                                          "IVA RETENIDO",
                                                          "IVA",
                                                          "IEPS",
                                                          "IH 2.5 %",
                                                          "5 AL MILLAR 0.5 % RETENIDO",
                                                          "TOTAL"}
                                            : QStringList{"Subtotal",
                                                          "ISR retenido",
                                                          "IVA retenido",
                                                          "IVA",
                                                          "IEPS",
                                                          "IH 2.5 %",
                                                          "5 al millar 0.5 % retenido",
                                                          "TOTAL"};
        const auto impresos = totalesImpresos(texto, etiquetas);
        // El ticket escribe sus etiquetas como frase: se comparan en mayúsculas.
        QStringList vistos;
        double suma = 0, total = 0;
        for (const auto& [etiqueta, monto] : impresos) {
            // QString::number keeps six significant digits by default, enough for these amounts; a
            // new case with 12345.67 would appear as 12345.7.
            vistos << etiqueta.toUpper() + u' ' + QString::number(monto);
            // The total is kept apart from the sum, so the figures on the page can be checked
            // against it without counting it twice.
            if (etiqueta == u"TOTAL") total = monto;
            else suma += monto;
        }
        QVERIFY2(vistos.join(u'|') == esperado, qPrintable(vistos.join(u'|') + u'\n' + texto));
        // Half a cent of tolerance absorbs the binary rounding of the decimals. A missing TOTAL
        // would leave zero here, but the comparison above would already have failed.
        QVERIFY(qAbs(suma - total) < 0.005);
        if (!moneda.isEmpty()) {
            const QString simple = texto.simplified();
            QVERIFY2(simple.contains(QStringLiteral("$290 USD")), qPrintable(simple));
            QVERIFY(simple.contains(QStringLiteral("$250 USD")));
            QVERIFY(simple.contains(QStringLiteral("Tipo de cambio: 17.2500")));
        } else {
            // Amounts in pesos are printed without a currency code; only the foreign currency case
            // shows one.
            QVERIFY(!texto.contains(QStringLiteral(" MXN")));
        }
    }

    // Un XML dañado o con un importe que no es número no da PDF: el error lo dice.
    void xmlIlegibleSinPdf_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("inicio");
        const QString completo = QString::fromUtf8(pruebas::xmlCompletoCfdi);
        // A raw "<" is not allowed inside an attribute value, so this XML is no longer well
        // formed.
        QTest::newRow("mal formado") << QString(completo).replace(QStringLiteral("Nombre=\"Cliente\""),
                                                                  QStringLiteral("Nombre=\"Cliente <S.A.>\""))
                                     << QStringLiteral(u"El XML de la factura está dañado");
        // 1e400 is beyond the range of a double, about 1.8e308, so it must be refused as a number.
        // The message has to name both the attribute and its element.
        QTest::newRow("total 1e400") << QString(completo).replace(QStringLiteral("Total=\"1160\""),
                                                                  QStringLiteral("Total=\"1e400\""))
                                     << QStringLiteral("El XML de la factura trae en Total (Comprobante)");
    }
    void xmlIlegibleSinPdf() {
        QFETCH(QString, xml);
        QFETCH(QString, inicio);
        // Uses a plain try block because the test needs the exception's text as well as its type.
        try {
            pruebas::esperar(PdfFacturaCfdiService().generarPdfBytesDesdeXml(xml));
            QFAIL("no debió armar un PDF");
        } catch (const ErrorXmlIlegible& e) {
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(inicio), e.what());
            // std::current_exception only holds the error while this handler runs. The message for
            // the user must be the same as that of the exception.
            QCOMPARE(mensajeUsuarioFacturaPdf(std::current_exception()), QString::fromUtf8(e.what()));
        }
    }

    // Un recibo de pago imprime cada pago y cada documento que salda, en las dos facturas.
    void complementoDePago_data() {
        QTest::addColumn<bool>("carta");
        QTest::newRow("carta") << true;
        QTest::newRow("ticket") << false;
    }
    void complementoDePago() {
        QFETCH(bool, carta);
        const QString xml = QString::fromUtf8(pruebas::xmlPagos20Cfdi);
        const QByteArray pdf =
            carta ? pruebas::esperar(PdfFacturaCfdiService().generarPdfBytesDesdeXml(xml))
                  : pruebas::esperar(PdfFacturaCfdiTicketService().generarPdfBytes(
                        CfdiXmlParser::parsear(xml), 80, std::nullopt, QString(), QString()));
        const QString t = pruebas::textoDePagina(pdf).simplified();
        // The figures belong together: 1,160 less 1,000 leaves 160, 700 less 500 leaves 200, and
        // the two amounts paid make up the payment of 1,500.
        for (const QString& s :
             {QStringLiteral("10/06/2024 12:00:00 p. m."), QStringLiteral(u"Transferencia electrónica de fondos"),
              QStringLiteral("Peso Mexicano (MXN)"), QStringLiteral("$1,500"), QStringLiteral("SPEI-778"),
              QStringLiteral("6F1C2A3B-AAAA-4A4A-9B9B-000000000015"),
              QStringLiteral("6F1C2A3B-BBBB-4A4A-9B9B-000000000016"), QStringLiteral("A-15"),
              QStringLiteral("A-16"), QStringLiteral("$1,160"), QStringLiteral("$1,000"),
              QStringLiteral("$160"), QStringLiteral("$700"), QStringLiteral("$500"),
              QStringLiteral("$200")})
            QVERIFY2(t.contains(s), qPrintable(s + u'\n' + t));
        // The letter page has the paid amount under a column title, while the ticket writes it
        // next to its label, so the text looked for differs.
        const QString pagado = carta ? QStringLiteral("Importe pagado") : QStringLiteral("Pagado: $500");
        QVERIFY2(t.contains(pagado), qPrintable(t));
        QVERIFY(!t.contains(QStringLiteral("$0 XXX"))); // "XXX" es sin moneda: no va junto a los importes
    }

    // Un CFDI en ISO-8859-1 se lee con sus acentos, también en la liga del QR; la liga de
    // verificación sale en el QR tal cual, sin marca de codificación que la cambie.
    void latin1YQrDeVerificacion() {
        // The bytes are decoded by the encoding the XML declares. Read as UTF-8 they would lose
        // their accents, since Ñ is the single byte D1 in ISO-8859-1.
        const QString xml = textoXmlSegunDeclaracion(pruebas::xmlLatin1Cfdi());
        const CfdiRepresentacion c = CfdiXmlParser::parsear(xml);
        QCOMPARE(c.receptorNombre, QStringLiteral(u"JOSÉ PEÑA"));
        // In the link the Ñ is percent-encoded from its two UTF-8 bytes, C3 91, even though the
        // XML used another encoding.
        QVERIFY(c.urlVerificacionSat().contains(QStringLiteral("&rr=PE%C3%91A800101AB1&")));
        const QByteArray carta = pruebas::esperar(PdfFacturaCfdiService().generarPdfBytesDesdeXml(xml));
        QVERIFY(pruebas::textoDePagina(carta).contains(QStringLiteral(u"JOSÉ PEÑA")));
        // The reader puts the kind of code before its content, so the prefix is added to the link
        // for an exact comparison.
        QVERIFY(pruebas::codigosLeidosDePagina(carta, 1, 300).contains(QStringLiteral("QR-Code:") + c.urlVerificacionSat()));
        const QByteArray ticket =
            pruebas::esperar(PdfFacturaCfdiTicketService().generarPdfBytes(c, 80, std::nullopt, QString(), QString()));
        QVERIFY(pruebas::textoDePagina(ticket).contains(QStringLiteral(u"JOSÉ PEÑA")));
        QVERIFY(pruebas::codigosLeidosDePagina(ticket, 1, 203).contains(QStringLiteral("QR-Code:") + c.urlVerificacionSat()));
    }

    void selloEnRenglones_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("largos");
        QTest::addColumn<int>("caracteres");
        QTest::addColumn<int>("ultimo");
        // The 344 characters of the seal fill six lines of 54 and leave 20: 6 × 54 + 20 = 344. On
        // the narrow roll it is 8 × 39 + 32 = 344.
        QTest::newRow("80 mm") << 80 << 6 << 54 << 20;
        QTest::newRow("58 mm") << 58 << 8 << 39 << 32;
    }
    void selloEnRenglones() {
        QFETCH(int, ancho);
        QFETCH(int, largos);
        QFETCH(int, caracteres);
        QFETCH(int, ultimo);
        // Con el ajuste de negritas, como sale de fábrica.
        buscar<AppSettingsService>().ticketNegritas = true;
        CfdiRepresentacion c = facturaPruebaCfdi();
        QString sello;
        // Con "/" y "+", donde el acomodo de texto podría partir un renglón por su cuenta.
        const QString base64 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
        // As 7 shares no factor with 64, the steps go through all 64 characters before repeating:
        // A, H, O and so on. The slash and the plus therefore keep turning up along the seal.
        for (int i = 0; i < 344; ++i) sello += base64[(i * 7) % 64];
        c.timbre->selloCfd = sello;
        const PdfFacturaCfdiTicketService servicio;
        const QByteArray pdf =
            pruebas::esperar(servicio.generarPdfBytes(c, ancho, std::nullopt, QStringLiteral("A & B"), QString()));
        QStringList piezas;
        const QStringList lineas = pruebas::textoDePagina(pdf).split(u'\n');
        // The title must be a line by itself; the seal is read from the line after it.
        const int desde = int(lineas.indexOf(QStringLiteral("Sello digital del CFDI")));
        QVERIFY(desde >= 0);
        // Stops at the first blank line or at the first text that is not part of the seal, so
        // whatever follows on the ticket is not collected.
        for (int i = desde + 1; i < lineas.size() && !lineas[i].trimmed().isEmpty() &&
                                sello.contains(lineas[i].trimmed());
             ++i)
            piezas << lineas[i].trimmed();
        // The full lines plus the shorter last one. An extra break made by the text layout would
        // raise this count.
        QCOMPARE(piezas.size(), largos + 1);
        for (int i = 0; i < largos; ++i) QCOMPARE(piezas[i].size(), caracteres);
        QCOMPARE(piezas.last().size(), ultimo);
        // Joined again, the pieces must give the seal back exactly, with no character lost,
        // repeated or replaced by a hyphen.
        QCOMPARE(piezas.join(QString()), sello);
        const QString t = pruebas::textoDePagina(pdf);
        QVERIFY(t.contains(QStringLiteral("FACTURA INGRESO (I)")));
        QVERIFY(t.contains(QStringLiteral("Forma pago: Efectivo")));
        QVERIFY(!t.contains(QStringLiteral("Referencia:")));
    }

    // Un ticket de factura de 20 000 conceptos (150 m de papel) y una página de 200 pulgadas no
    // piden gigabytes: con el espacio de direcciones acotado a 1 GB sobre lo que ya ocupa el
    // proceso, el ticket se rechaza con un aviso en la impresora de tickets y en la del sistema
    // y se comparte sin vista previa, y la página sale en el rollo por franjas.
    void rolloEnormeSinGigabytes() {
#if defined(__SANITIZE_ADDRESS__) || defined(NUVRA_PRUEBAS_CON_ASAN)
        QSKIP("AddressSanitizer reserva terabytes de direcciones: el límite no se puede poner");
#elif !defined(Q_OS_LINUX)
        QSKIP("El límite del espacio de direcciones de un proceso es de Linux");
#endif
        // Both processes come back from this call. The parent only reports how the child ended,
        // with the last 4000 characters of its output, and returns; the child goes on with the
        // rest of the test under the limit.
        const auto hijo = pruebas::correrEnHijoConLimite("PruebaFacturaCfdi", 1024);
        if (!hijo.enHijo) {
            QVERIFY2(hijo.bien, qPrintable(hijo.salida.right(4000)));
            return;
        }
        QVERIFY(hijo.bien);
        CfdiRepresentacion c = facturaPruebaCfdi();
        const CfdiConceptoRep base = c.conceptos.first();
        for (int i = 0; i < 20000; ++i)
            c.conceptos << base;
        // Laying out 20,000 items takes much longer than an ordinary ticket, so this wait is given
        // a larger limit.
        const QByteArray pdf = pruebas::esperar(
            PdfFacturaCfdiTicketService().generarPdfBytes(c, 80, std::nullopt, QString(), QString()), 60000);
        try {
            pruebas::esperar(bloquesRasterTicket(pdf, 80, AjustesRasterTicket{}));
            QFAIL("el ticket de 150 m no debió prepararse");
        } catch (const ErrorPaginaDemasiadoGrande& e) {
            // The text is compared only up to "147.", which leaves the decimals of the length
            // open.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(
                         QStringLiteral(u"La página es demasiado grande para dibujarla: mide 8.0 cm × 147.")),
                     e.what());
        }
        const double w80 = formatoRolloTicket(80).width();
        QVERIFY_THROWS_EXCEPTION(ErrorPaginaDemasiadoGrande,
                                 pruebas::esperar(componerRolloParaImpresora(pdf, {w80, 9070.87, 0, 0, 0, 0},
                                                                             false, 160, w80, 0, 0)));
        // Here the excess gives an empty result instead of an exception, so a caller must test the
        // result before using it.
        QVERIFY(!pruebas::esperar(jpegPrimeraPaginaParaWhatsApp(pdf)));

        // Un PDF de unos cientos de bytes con una página de 200 × 200 pulgadas.
        EscritorPdf escritor;
        // 14400 points at 72 per inch are 200 inches. Only a quarter of the page is painted, with
        // one rectangle, so the file stays tiny while its drawing would be huge.
        escritor.nuevaPagina(QSizeF(14400, 14400)).fillRect(QRectF(0, 0, 7200, 7200), Qt::black);
        const QByteArray grande = escritor.terminar();
        QVERIFY(grande.size() < 2000);
        const auto raster = pruebas::esperar(RasterizadorPdf::abrir(grande));
        // At 203 dots per inch each side would have 40,600 dots, some 1,650 million in all, so
        // drawing the page whole has to be refused.
        QVERIFY_THROWS_EXCEPTION(ErrorPaginaDemasiadoGrande, pruebas::esperar(raster->pagina(0, 203)));
        QVERIFY(!pruebas::esperar(jpegPrimeraPaginaParaWhatsApp(grande)));
        // En el rollo, 575 puntos de ancho y los renglones de la resolución del rollo, por franjas.
        const int renglones = int(std::lround(14400 * 575 / w80));
        const BloquesImpresion b = pruebas::esperar(bloquesRasterTicket(grande, 80, AjustesRasterTicket{}));
        // The rows go in strips of up to 24, and adding 23 before dividing rounds up: 48 rows make
        // two strips, 49 make three. The other four blocks are sent around the strips, two on each
        // side.
        QCOMPARE(b.size(), 1 + 1 + (renglones + 23) / 24 + 1 + 1);
    }

    // Una cantidad que no cabe en su columna baja de letra en vez de partirse en dos renglones,
    // que se leían como otra cantidad.
    void cantidadLargaEntera() {
        const QString xml = QString::fromUtf8(pruebas::xmlCompletoCfdi)
                                .replace(QStringLiteral("Cantidad=\"2\""), QStringLiteral("Cantidad=\"1e15\""));
        const QByteArray carta = pruebas::esperar(PdfFacturaCfdiService().generarPdfBytesDesdeXml(xml));
        // The search is for one whole word: a quantity broken over two lines would come back as
        // two words and not be found.
        QVERIFY(pruebas::buscarPalabra(pruebas::palabrasDePdf(carta), QStringLiteral("1000000000000000.00")));
    }

    void partirRenglones() {
        // Blanks at the ends go first and the rest is cut to the width: "abcde" by 2 gives "ab",
        // "cd" and a shorter "e".
        QCOMPARE(partirEnRenglones(QStringLiteral("  abcde  "), 2), (QStringList{"ab", "cd", "e"}));
        QCOMPARE(partirEnRenglones(QStringLiteral("   "), 2), QStringList());
        // A width of zero gives an empty list, since cutting by zero would never get to the end of
        // the text.
        QCOMPARE(partirEnRenglones(QStringLiteral("abc"), 0), QStringList());
    }

    void resumenParaLog() {
        // The log shows at most eight characters of the uuid, and the ellipsis follows even a
        // shorter one such as "1234". A whole total keeps one decimal, so 580 is written as 580.0.
        QCOMPARE(resumenCfdiParaLog(3, QStringLiteral("A-15"), QStringLiteral("1234"), 580),
                 QStringLiteral(u"CFDI folio=A-15 uuid=1234… conceptos=3 total=580.0"));
        QCOMPARE(resumenCfdiParaLog(1, QString(), QStringLiteral("123456789"), 1.5),
                 QStringLiteral(u"CFDI folio= uuid=12345678… conceptos=1 total=1.5"));
    }

    void advertencias_data() {
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        // The blank entry is dropped before counting, so four entries give three warnings, and
        // three still fit in the message without a summary line.
        QTest::newRow("tres") << R"({"advertencias":["a","b"," ","c"]})"
                              << "Previa: faltan 3 dato(s) para timbrar"
                              << "a\nb\nc";
        // Only the first three warnings are listed and the rest are counted: 4 - 3 leaves "1 más".
        // The title still gives the full number.
        QTest::newRow("cuatro") << R"({"advertencias":["a","b","c","d"]})"
                                << "Previa: faltan 4 dato(s) para timbrar" << QStringLiteral(u"a\nb\nc\n… y 1 más");
        // An entry that is a number counts as a warning as well, so there are five in total and
        // two beyond the listed three.
        QTest::newRow("cinco") << R"({"advertencias":["a","b","c","d",5]})"
                               << "Previa: faltan 5 dato(s) para timbrar" << QStringLiteral(u"a\nb\nc\n… y 2 más");
        // Anything other than a list is read as no warnings, which gives a count of 0 and an empty
        // message.
        QTest::newRow("no es lista") << R"({"advertencias":"a"})"
                                     << "Previa: faltan 0 dato(s) para timbrar"
                                     << "";
    }
    void advertencias() {
        QFETCH(QString, preview);
        QFETCH(QString, titulo);
        QFETCH(QString, mensaje);
        const QStringList lista = advertenciasPreviaFactura(*json::parsear(preview));
        QCOMPARE(tituloAdvertenciasPreviaFactura(lista), titulo);
        QCOMPARE(mensajeAdvertenciasPreviaFactura(lista), mensaje);
    }

    void nombres() {
        QCOMPARE(nombreArchivoPreviaFactura(QStringLiteral("Cinta Taller Norte")),
                 QStringLiteral("previa_factura_Cinta_Taller_Norte.pdf"));
        QCOMPARE(sanearNombreBaseCfdiZip(QStringLiteral("F A-101")), QStringLiteral("F_A-101"));
        // A run of unsuitable characters becomes a single underscore: "º" and the blank after it
        // leave just one before the 7.
        QCOMPARE(sanearNombreBaseCfdiZip(QStringLiteral(u"Factura Nº 7")), QStringLiteral("Factura_N_7"));
        // A name with nothing usable falls back to "cfdi", so the files in the ZIP are never left
        // without a base name.
        QCOMPARE(sanearNombreBaseCfdiZip(QStringLiteral("   ")), QStringLiteral("cfdi"));
        // Repeated underscores shrink to one, but those at the ends are kept.
        QCOMPARE(sanearNombreBaseCfdiZip(QStringLiteral("__x__")), QStringLiteral("_x_"));
        // With a blank trade name the legal name, already trimmed, serves for both, so neither
        // half of the pair is empty.
        const auto par = resolverNombresEmisorPdf(QStringLiteral(" Razón "), QStringLiteral("  "));
        QCOMPARE(par.first, QStringLiteral(u"Razón"));
        QCOMPARE(par.second, QStringLiteral(u"Razón"));
    }

    void paqueteZip() {
        const QByteArray pdf("%PDF-1.4 bytes");
        const QString xml = QStringLiteral(u"<cfdi:Comprobante Nombre=\"Ñandú\"/>");
        const auto zip = pruebas::leerZip(empaquetarCfdiPdfXmlZip(QStringLiteral("A-15"), pdf, xml));
        QVERIFY(zip);
        QCOMPARE(zip->size(), 2);
        QList<QByteArray> contenidos;
        for (const pruebas::EntradaZip& e : *zip) {
            // Method 8 is deflate in the ZIP format; the next check makes sure that the name is
            // marked as UTF-8.
            QCOMPARE(e.metodo, 8);
            QVERIFY(e.nombreUtf8);
            contenidos << e.datos;
        }
        QCOMPARE(zip->at(0).nombre, QStringLiteral("A-15.pdf"));
        QCOMPARE(zip->at(1).nombre, QStringLiteral("A-15.xml"));
        QCOMPARE(contenidos, (QList<QByteArray>{pdf, xml.toUtf8()}));

        // Un CFDI declarado ISO-8859-1 va en el ZIP con los bytes con que llegó.
        const QByteArray latin1 = pruebas::xmlLatin1Cfdi();
        // The packer receives decoded text and has to encode it again as the XML declares. Writing
        // UTF-8 here would contradict the declaration and change the document's bytes.
        const auto zipLatin1 = pruebas::leerZip(
            empaquetarCfdiPdfXmlZip(QStringLiteral("A-15"), pdf, textoXmlSegunDeclaracion(latin1)));
        QVERIFY(zipLatin1);
        QCOMPARE(zipLatin1->size(), 2);
        QCOMPARE(zipLatin1->at(1).datos, latin1);
    }

    // El ZIP que arma zlib donde QuaZip no está (Windows) se lee igual: nombres con acentos en
    // UTF-8, una entrada vacía y una grande que deflate sí reduce.
    void zipConZlib() {
        // About 460,000 bytes of one repeated phrase, which deflate shrinks easily; the check
        // below asks for less than a tenth of that.
        const QByteArray grande = QByteArray("renglón de la factura ").repeated(20000);
        const QList<std::pair<QString, QByteArray>> entradas{
            {QStringLiteral(u"Ñandú-15.pdf"), QByteArray("%PDF-1.4")},
            {QStringLiteral("vacio.txt"), QByteArray()},
            {QStringLiteral(u"año/grande.xml"), grande}};
        const QByteArray bytes = salida::empaquetarZipZlib(entradas);
        QVERIFY(bytes.size() < grande.size() / 10);
        const auto zip = pruebas::leerZip(bytes);
        QVERIFY(zip);
        QCOMPARE(zip->size(), 3);
        for (qsizetype i = 0; i < entradas.size(); ++i) {
            QCOMPARE(zip->at(i).nombre, entradas[i].first);
            QVERIFY(zip->at(i).nombreUtf8);
            // The empty entry uses deflate like the others, so a reader has to cope with
            // compressed data that expands to nothing.
            QCOMPARE(zip->at(i).metodo, 8);
            QCOMPARE(zip->at(i).datos, entradas[i].second);
        }
        // Un byte cambiado en los datos de la primera entrada (tras su cabecera de 30 bytes y su
        // nombre) ya no se lee.
        QByteArray danado = bytes;
        // The name takes 14 bytes in UTF-8, as Ñ and ú need two each, so the data begins at 30 +
        // 14 = 44. The extra 1 picks its second byte, at offset 45.
        const qsizetype enDatos = 30 + entradas[0].first.toUtf8().size() + 1;
        // XOR with a value other than zero changes the byte whatever it held, so the damage does
        // not depend on the compressed content.
        danado[enDatos] = char(danado[enDatos] ^ 0x5a);
        QVERIFY(!pruebas::leerZip(danado));
    }
};

NUVRA_PRUEBA(PruebaFacturaCfdi)
#include "prueba_factura_cfdi.moc"
