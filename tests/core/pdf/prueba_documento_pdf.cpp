/*
 * Builds PDFs from the corporate style blocks and checks the result from the outside: the
 * generated bytes are saved, read back with poppler's command-line tools, and compared by text,
 * word boxes, fonts and page sizes. Where a block's height or a text's width is enough, the block
 * is laid out directly and no PDF is written. The theme is loaded once for the whole class, while
 * the environment is reset before every case. The helpers in the anonymous namespace supply the
 * company data, a section with header and footer, and a document whose contents are sized to fill
 * three pages.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/settings/app_settings_service.h"
#include "herramientas_pdf.h"
#include "marco/registro.h"

#include <QTest>

using namespace nuvra;

namespace {

// Used both to draw the continuation header and to look for it afterwards, so the assertions can't
// drift from what the section draws.
const QString tituloContinuacion = QStringLiteral("COTIZACION C-10 (continuacion)");

// Fills in phone and e-mail together, because the separator between them is only drawn when both
// are there.
DatosEmpresaPdf empresaCompleta() {
    DatosEmpresaPdf e;
    e.nombre = QStringLiteral("Refacciones del Norte");
    e.rfc = QStringLiteral("RNO010101AB1");
    e.direccion = QStringLiteral("Av. Juarez 100, Monterrey");
    e.telefono = QStringLiteral("8112345678");
    e.email = QStringLiteral("ventas@ejemplo.mx");
    e.web = QStringLiteral("www.ejemplo.mx");
    return e;
}

// Header and footer are callbacks that receive the context of the page being drawn. They capture
// nothing (the title is a namespace constant), so the section can be copied and kept after this
// function returns.
SeccionPdf seccionCorporativa(QList<BloquePdf> cuerpo) {
    SeccionPdf s;
    s.encabezado = [](const ContextoPaginaPdf& c) {
        // Page 1 gets an empty block because the body of these documents can open with its own
        // full header; the short continuation header starts on page 2.
        return c.pagina == 1 ? BloquePdf() : encabezadoContinuacionCorporativoPdf(tituloContinuacion);
    };
    // The context is passed on because the footer prints "Página N de M", which depends on the
    // page being drawn.
    s.pie = [](const ContextoPaginaPdf& c) {
        return piePaginaCorporativoPdf(c, QStringLiteral(u"REFACCIONES DEL NORTE  ·  Cotización C-10"));
    };
    s.cuerpo = std::move(cuerpo);
    return s;
}

// Encabezado, seis secciones que caben de dos en dos y los totales: tres páginas carta.
DocumentoPdf documentoTresPaginas(const TemaPdf& tema) {
    // The company header is part of the body, not of the section's header callback, so it appears
    // once, at the top of page 1.
    QList<BloquePdf> cuerpo{encabezadoCorporativoPdf(
        empresaCompleta(), QStringLiteral("C-10"), std::nullopt,
        {{QStringLiteral("Fecha"), QStringLiteral("05/03/2025")}, {QStringLiteral("Estado"), QStringLiteral("ABIERTA")}},
        QStringLiteral("cotización"))};
    // The 240 pt spacer sets the page breaks: on a 792 pt Letter page three spacers alone take 720
    // pt, which leaves no room for a third section's text and bar. The pages therefore hold
    // sections 1-2, 3-4 and 5-6, and the totals still fit on the third. Changing the spacer
    // changes the page count the tests expect.
    for (int i = 1; i <= 6; ++i)
        cuerpo << seccionConBarraCorporativoPdf(
            columnaPdf({textoCuerpoPdf(QStringLiteral("Renglon %1").arg(i), EstiloTextoPdf{}), espacioVerticalPdf(240)}),
            i % 2 == 0, QStringLiteral("SECCION %1").arg(i));
    // The highlighted row is passed first on purpose: if the block merely kept the input order,
    // TOTAL would be printed above Subtotal and the position check in the three-page case would
    // fail.
    cuerpo << bloqueTotalesCorporativoPdf({{QStringLiteral("TOTAL"), QStringLiteral("$116"), true},
                                           {QStringLiteral("Subtotal"), QStringLiteral("$100"), false}});
    DocumentoPdf doc(tema);
    doc.agregarSeccion(seccionCorporativa(cuerpo));
    return doc;
}

// Lays the block out at a fixed width and returns the resulting height in points, without a
// document or a page. Two heights can only be compared when both were measured at the same width,
// since text wraps differently in a narrower one.
qreal alto(const BloquePdf& b, const TemaPdf& tema, qreal ancho = 300) {
    return b.disenarAncho(ContextoPdf{tema, nullptr}, ancho)->tamano.height();
}

} // namespace

// The theme is kept as a member because each document and each direct measurement needs one, and
// loading it is asynchronous.
class PruebaDocumentoPdf : public QObject {
    Q_OBJECT
    TemaPdf tema_;

private Q_SLOTS:
    // Qt Test calls this once, before the first case, so the wait for the theme isn't repeated.
    void initTestCase() { tema_ = pruebas::esperar(temaPdf()); }
    // Qt Test calls this before every case and every data row. The case without a settings service
    // relies on it: the case declared just before registers one, and it must not still be there.
    void init() { pruebas::reiniciarEntorno(); }

    // Generates the document once and compares three views of it: the page count from the layout,
    // the text of each page, and the word positions.
    void tresPaginasConEncabezadoContinuacionYPie() {
        const DocumentoPdf doc = documentoTresPaginas(tema_);
        QCOMPARE(doc.contarPaginas(), 3);
        const QByteArray pdf = doc.generar(QStringLiteral("Cotización C-10"), QStringLiteral("Refacciones del Norte"));

        const QString p1 = pruebas::textoDePagina(pdf, 1);
        // The company name and the document title go in as mixed or lower case and are expected in
        // capitals, accent included ("cotización" becomes "COTIZACIÓN"). The second argument of
        // QVERIFY2 names the missing text when a check fails.
        for (const char* t : {"REFACCIONES DEL NORTE", "RFC: RNO010101AB1", "Av. Juarez 100, Monterrey",
                              "Tel. 8112345678 · ventas@ejemplo.mx", "www.ejemplo.mx", "FOLIO", "C-10",
                              "COTIZACIÓN", "Fecha: 05/03/2025", "Estado: ABIERTA", "Página 1 de 3"})
            QVERIFY2(p1.contains(QString::fromUtf8(t)), t);
        QVERIFY(!p1.contains(tituloContinuacion));
        // El separador exacto del contacto (pdftotext junta los espacios).
        QVERIFY(encabezadoCorporativoPdf(empresaCompleta(), QStringLiteral("C-10"), std::nullopt, {})
                    .textos()
                    .contains(QStringLiteral(u"Tel. 8112345678  ·  ventas@ejemplo.mx")));

        // FOLIO belongs to the full header, so its absence here shows that later pages get the
        // short one instead of a repeat.
        const QString p2 = pruebas::textoDePagina(pdf, 2);
        QVERIFY(p2.contains(tituloContinuacion));
        QVERIFY(p2.contains(QStringLiteral("Página 2 de 3")));
        QVERIFY(!p2.contains(QStringLiteral("FOLIO")));
        const QString p3 = pruebas::textoDePagina(pdf, 3);
        QVERIFY(p3.contains(tituloContinuacion));
        QVERIFY(p3.contains(QStringLiteral("Página 3 de 3")));

        // Cada sección entra entera en una sola página.
        for (int i = 1; i <= 6; ++i) {
            // Exactly one page must contain each line: zero would mean lost content and two a
            // repeated block. Numbers stay below 10, so "Renglon 1" can't match inside a longer
            // one such as "Renglon 10".
            int paginas = 0;
            for (const QString& p : {p1, p2, p3})
                if (p.contains(QStringLiteral("Renglon %1").arg(i))) ++paginas;
            QCOMPARE(paginas, 1);
        }
        // Los totales: el destacado va después de la regla aunque venga primero.
        const auto palabras = pruebas::palabrasDePdf(pdf);
        // The search compares whole words with case, so "TOTAL" doesn't find "Subtotal".
        const auto subtotal = pruebas::buscarPalabra(palabras, QStringLiteral("Subtotal"));
        const auto total = pruebas::buscarPalabra(palabras, QStringLiteral("TOTAL"));
        QVERIFY(subtotal && total);
        // Vertical positions restart on each page, so the comparison below means something only if
        // both words are on the same one.
        QCOMPARE(subtotal->pagina, total->pagina);
        // pdftotext measures from the top of the page downwards: a larger value is further down.
        QVERIFY(total->caja.top() > subtotal->caja.bottom());
    }

    void fuentesIncrustadasTituloYAutor() {
        const QByteArray pdf = documentoTresPaginas(tema_).generar(QStringLiteral("Cotización C-10"),
                                                                  QStringLiteral("Refacciones del Norte"));
        const QStringList fuentes = pruebas::fuentesDePdf(pdf);
        // Without this check an empty font list would skip the loop and the case would pass with
        // nothing verified.
        QVERIFY(!fuentes.isEmpty());
        for (const QString& f : fuentes) {
            // Counted from the end because the type column may contain spaces. A row split as "F",
            // "CID", "TrueType", "Identity-H", "yes", "yes", "yes", "8", "0" has 9 pieces, and 9 -
            // 5 = 4 is the emb column; with a one-word type that column would sit at index 3. The
            // size is tested first so that the index is never negative.
            const QStringList c = f.split(u' ', Qt::SkipEmptyParts);
            // Columnas desde el final: id (2), uni, sub, emb.
            QVERIFY2(c.size() >= 5 && c[c.size() - 5] == u"yes", qPrintable(f));
        }
        const QString info =
            pruebas::correrHerramientaPdf(QStringLiteral("pdfinfo"), {pruebas::guardarPdfPrueba(pdf)});
        QVERIFY(info.contains(QStringLiteral("Cotización C-10")));
        // The author is searched for in the raw bytes, so this also requires the XMP metadata to
        // be stored uncompressed and with exactly this markup.
        QVERIFY(pdf.contains("<dc:creator><rdf:Seq><rdf:li>Refacciones del Norte</rdf:li>"));
    }

    void seccionesDeFormatosDistintosEnUnMismoPdf() {
        // Un ticket de rollo tan alto como su contenido y después una hoja carta.
        DocumentoPdf rollo(tema_);
        SeccionPdf s;
        // With unlimited height the 100 given here doesn't limit the page. The content rules: 40
        // spacers of 20 pt are 800, plus 10 of margin above and below gives the 820 expected from
        // pdfinfo, all on one page.
        s.formato = QSizeF(226, 100);
        s.margenes = QMarginsF(10, 10, 10, 10);
        s.altoIlimitado = true;
        for (int i = 0; i < 40; ++i)
            s.cuerpo << espacioVerticalPdf(20);
        rollo.agregarSeccion(s);
        DocumentoPdf carta(tema_);
        carta.agregarSeccion(seccionCorporativa({textoCuerpoPdf(QStringLiteral("Hoja"), EstiloTextoPdf{})}));

        // Both documents append to the same writer, and the order of the calls is the order of the
        // pages. The bytes are only obtained at the end, from terminar().
        EscritorPdf escritor(QStringLiteral("Mixto"));
        rollo.anexarPaginas(escritor);
        carta.anexarPaginas(escritor);
        const QByteArray pdf = escritor.terminar();
        // With a page range pdfinfo prints one "Page N size" line per page; without it there would
        // be a single "Page size" line and the patterns below wouldn't match.
        const QString info = pruebas::correrHerramientaPdf(
            QStringLiteral("pdfinfo"),
            {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"),
             pruebas::guardarPdfPrueba(pdf)});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral(R"(Page\s+1 size:\s+226 x 820 pts)"))),
                 qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral(R"(Page\s+2 size:\s+612 x 792 pts)"))),
                 qPrintable(info));
        // Los números de página cuentan las de cada documento.
        QVERIFY(pruebas::textoDePagina(pdf, 2).contains(QStringLiteral("Página 1 de 1")));
    }

    // A 2000 pt spacer can't fit on any Letter page. It must neither be split nor keep the layout
    // looking for room forever: it takes a page alone, with "Antes" on the one before and
    // "Despues" on the one after, three in all.
    void bloqueMasAltoQueLaPaginaVaSoloEnLaSuya() {
        DocumentoPdf doc(tema_);
        doc.agregarSeccion(seccionCorporativa({textoCuerpoPdf(QStringLiteral("Antes"), EstiloTextoPdf{}),
                                               espacioVerticalPdf(2000),
                                               textoCuerpoPdf(QStringLiteral("Despues"), EstiloTextoPdf{})}));
        QCOMPARE(doc.contarPaginas(), 3);
    }

    void textoPequenoSinRedondear() {
        // A tamaños pequeños el ancho crece en proporción: no salta a unidades enteras.
        auto ancho = [&](qreal pt) {
            // Default limits are used instead of a fixed width, so the result is the text's own
            // width and not that of its container.
            return textoPdf(QStringLiteral("Subtotal del documento"), {.tamano = pt})
                .disenar(ContextoPdf{tema_, nullptr}, LimitesPdf{})
                ->tamano.width();
        };
        // 7.2 / 7.0 is about 1.0286. If glyph widths were computed at a size rounded to whole
        // units, both would be measured at 7 and the ratio would be 1, far outside the 0.001
        // tolerance. The check for a positive width protects the division.
        const qreal a70 = ancho(7.0), a72 = ancho(7.2);
        QVERIFY(a70 > 0);
        QVERIFY2(std::abs(a72 / a70 - 7.2 / 7.0) < 0.001, qPrintable(QString::number(a72 / a70)));
    }

    void normalizaSaltosDeLinea() {
        // CR LF counts as one break, so it has to be replaced before the lone CR; the other way
        // round "a\r\nb" would end up with two line breaks.
        QCOMPARE(normalizarSaltosLineaPdf(QStringLiteral("a\r\nb\rc")), QStringLiteral("a\nb\nc"));
        QCOMPARE(normalizarSaltosLineaPdf(QString()), QString());
    }

    // The fiscal RFC wins when it has content, and one made only of spaces counts as missing and
    // gives way to the normal one. Names are trimmed, and a blank name becomes "Empresa" so the
    // header always has something to print.
    void datosEmpresaDesdeAjustes_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("rfcFiscal");
        QTest::addColumn<QString>("rfcNormal");
        QTest::addColumn<QString>("nombreEsperado");
        QTest::addColumn<QString>("rfcEsperado");
        QTest::newRow("fiscal en blanco") << "Taller" << "  " << "NOR010101AAA" << "Taller" << "NOR010101AAA";
        QTest::newRow("ambos") << " Taller " << "FIS010101AAA" << "NOR010101AAA" << "Taller" << "FIS010101AAA";
        QTest::newRow("nombre en blanco") << "   " << "" << "" << "Empresa" << "";
    }
    void datosEmpresaDesdeAjustes() {
        QFETCH(QString, nombre);
        QFETCH(QString, rfcFiscal);
        QFETCH(QString, rfcNormal);
        // The service has to be in the registry before desdeSettings() runs, since that call takes
        // no arguments and finds the settings by itself.
        auto& a = Registro::instancia().crear<AppSettingsService>();
        a.empresaNombre = nombre;
        a.empresaRfcFiscal = rfcFiscal;
        a.empresaRfcNormal = rfcNormal;
        const DatosEmpresaPdf d = DatosEmpresaPdf::desdeSettings();
        QTEST(d.nombre, "nombreEsperado");
        QTEST(d.rfc, "rfcEsperado");
    }

    // A missing settings service is not an error: the result is the same "Empresa" as for a blank
    // name, with the other fields empty.
    void datosEmpresaSinServicioDeAjustes() {
        const DatosEmpresaPdf d = DatosEmpresaPdf::desdeSettings();
        QCOMPARE(d.nombre, QStringLiteral("Empresa"));
        QVERIFY(d.rfc.isEmpty() && d.direccion.isEmpty() && d.web.isEmpty());
    }

    void encabezadoConYSinLogoYContacto() {
        // Each variant goes through a whole document, so the words are measured at their final
        // place on the page, margins included.
        auto pdfDe = [&](const DatosEmpresaPdf& e, std::optional<QImage> logo, std::optional<QString> titulo) {
            DocumentoPdf doc(tema_);
            doc.agregarSeccion(seccionCorporativa({encabezadoCorporativoPdf(e, QStringLiteral("V-7"), logo, {}, titulo)}));
            return doc.generar();
        };
        DatosEmpresaPdf soloNombre;
        soloNombre.nombre = QStringLiteral("Taller");
        // The title holds only spaces and must be treated like an absent one; the exact word list
        // below would show an extra entry otherwise.
        auto palabras = pruebas::palabrasDePdf(pdfDe(soloNombre, std::nullopt, QStringLiteral("  ")));
        // Sin logo el nombre empieza en el borde (margen de 36 y 4 de relleno).
        const auto nombre = pruebas::buscarPalabra(palabras, QStringLiteral("TALLER"));
        QVERIFY(nombre);
        QVERIFY2(std::abs(nombre->caja.left() - 40) < 1.0, qPrintable(QString::number(nombre->caja.left())));
        // Only words in the top 150 pt are collected. This leaves out the page footer, whose words
        // would otherwise have to be part of the exact list.
        QStringList textos;
        for (const auto& p : palabras)
            if (p.caja.top() < 150) textos << p.texto;
        // Nombre, caja del folio y pie: nada de RFC, contacto ni título.
        QCOMPARE(textos, (QStringList{"TALLER", "FOLIO", "V-7"}));
        QVERIFY(!textos.contains(QStringLiteral("RFC:")));

        QImage logo(160, 80, QImage::Format_RGB32);
        logo.fill(Qt::red);
        palabras = pruebas::palabrasDePdf(pdfDe(soloNombre, logo, QStringLiteral("carta")));
        // The logo shifts the name 64 pt to the right, from 40 to 104. The image is 160 × 80, so a
        // change in how its box is fitted or spaced shows up here.
        QVERIFY(std::abs(pruebas::buscarPalabra(palabras, QStringLiteral("TALLER"))->caja.left() - 104) < 1.0);
        QVERIFY(pruebas::buscarPalabra(palabras, QStringLiteral("CARTA")));

        // With a single contact detail the line holds just that one: a phone keeps its "Tel."
        // prefix, and an e-mail alone must not bring the prefix with it.
        DatosEmpresaPdf soloTel = soloNombre;
        soloTel.telefono = QStringLiteral("555");
        QString t = pruebas::textoDePagina(pdfDe(soloTel, std::nullopt, std::nullopt));
        QVERIFY(t.contains(QStringLiteral("Tel. 555")));
        QVERIFY(!t.contains(QStringLiteral(u"·  ")));
        DatosEmpresaPdf soloCorreo = soloNombre;
        soloCorreo.email = QStringLiteral("a@b.mx");
        t = pruebas::textoDePagina(pdfDe(soloCorreo, std::nullopt, std::nullopt));
        QVERIFY(t.contains(QStringLiteral("a@b.mx")));
        QVERIFY(!t.contains(QStringLiteral("Tel.")));
    }

    // With no detail lines and no title the box must still be taller than 24 pt, so empty data
    // can't make it collapse.
    void cajaFolioSinLineasMeta() {
        // La caja azul (con su relleno) y la franja naranja siguen ahí.
        const qreal h = alto(cajaFolioCorporativoPdf(QStringLiteral("1"), {}, std::nullopt), tema_, 216);
        QVERIFY(h > 3 + 8 + 13);
    }

    void totalesSiempreConReglaNaranja() {
        // Without rows only the 1 pt rule is left. It gives the base for the next checks: any row
        // adds its text and spacing on top, and a highlighted row takes more height than a plain
        // one.
        QCOMPARE(alto(bloqueTotalesCorporativoPdf({}), tema_), 1.0);
        const qreal soloNormal = alto(bloqueTotalesCorporativoPdf({{"Subtotal", "$1", false}}), tema_);
        const qreal soloDestacado = alto(bloqueTotalesCorporativoPdf({{"TOTAL", "$1", true}}), tema_);
        QVERIFY(soloNormal > 1 + 6);
        QVERIFY(soloDestacado > soloNormal);
    }

    void firmaConYSinImagen() {
        QImage firma(200, 60, QImage::Format_RGB32);
        firma.fill(Qt::white);
        const qreal sinImagen = alto(bloqueFirmaCorporativoPdf("Autoriza", std::nullopt, ""), tema_);
        const qreal conImagen = alto(bloqueFirmaCorporativoPdf("Autoriza", firma, ""), tema_);
        // Both blocks have the same title and the same blank name, so the difference comes from
        // the image alone.
        QCOMPARE(conImagen - sinImagen, 8.0);
        // Sin nombre queda una línea en blanco: la firma no se encoge.
        const qreal titulo = alto(textoPdf("Autoriza", {.tamano = 7, .negrita = true}), tema_);
        // The expected line heights are measured with the same helper instead of written as
        // numbers, so the sum doesn't depend on the font's metrics. A single space is used because
        // it has the height of a line without drawing anything.
        const qreal lineaVacia = alto(textoPdf(" ", {.tamano = 8, .negrita = true}), tema_);
        QCOMPARE(sinImagen, titulo + 1 + 28 + 1 + 1 + lineaVacia);
        // Un subtítulo vacío no agrega línea.
        QCOMPARE(alto(bloqueFirmaCorporativoPdf("Autoriza", std::nullopt, "Ana", {.subtitulo = QString()}), tema_),
                 alto(bloqueFirmaCorporativoPdf("Autoriza", std::nullopt, "Ana"), tema_));
        // The counterpart of the previous comparison: a subtitle with text must add height, which
        // shows that the option isn't simply ignored.
        QVERIFY(alto(bloqueFirmaCorporativoPdf("Autoriza", std::nullopt, "Ana", {.subtitulo = QStringLiteral("x")}),
                     tema_) > alto(bloqueFirmaCorporativoPdf("Autoriza", std::nullopt, "Ana"), tema_));
    }

    void qrConModulosVectoriales() {
        DocumentoPdf doc(tema_);
        SeccionPdf s;
        s.cuerpo << qrPdf(QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/?id=1"), 90);
        doc.agregarSeccion(s);
        const QByteArray pdf = doc.generar();
        // Sin imágenes incrustadas: los módulos van como trazos.
        QVERIFY(!pdf.contains("/Subtype /Image"));
        // A minimum size goes with the check above, since a page with nothing drawn on it would
        // have no image either.
        QVERIFY(pdf.size() > 800);
        // A QR without text still takes its 90 pt of height, so what comes after it doesn't move.
        QCOMPARE(alto(qrPdf(QString(), 90), tema_), 90.0);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated meta-object code has to be
// included below, after the class definition.
NUVRA_PRUEBA(PruebaDocumentoPdf)
#include "prueba_documento_pdf.moc"
