/*
 * Builds the shared look of the corporate PDFs as blocks: headers, section boxes, cards, totals,
 * signatures and page footers. Nothing is painted here; each function returns a BloquePdf that a
 * caller places in a section's header, body or footer. The public builders rest on a few private
 * helpers for text style, colour bars and strips, so a change in those reaches nearly every piece.
 * Company data is read from the settings beforehand and handed in as a plain struct.
 */
#include "core/pdf/pdf_estilo_corporativo.h"

#include "core/settings/app_settings_service.h"
#include "marco/registro.h"

namespace nuvra {

namespace {

using Paleta = PaletaCorporativaPdf;

// Single source of text styles for this code; fields not set here keep the defaults of
// EstiloTramoPdf.
EstiloTramoPdf estiloCorporativo(qreal tamano, QColor color, bool negrita = false, qreal espaciado = 0) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.color = color;
    e.negrita = negrita;
    e.espaciado = espaciado;
    return e;
}

// Una barra de color de todo el ancho con su texto.
BloquePdf barraCorporativa(QColor fondo, QMarginsF relleno, const BloquePdf& contenido) {
    OpcionesCajaPdf op;
    op.fondo = fondo;
    op.relleno = relleno;
    op.ancho = infinitoPdf;
    return cajaPdf(contenido, op);
}

// Una franja de color sin contenido.
BloquePdf franjaCorporativa(QColor color, qreal alto, std::optional<qreal> ancho = infinitoPdf) {
    // The width defaults to all that is available; a number gives a short rule, such as the 32 pt
    // line under the company name.
    OpcionesCajaPdf op;
    op.fondo = color;
    op.alto = alto;
    op.ancho = ancho;
    return cajaPdf({}, op);
}

BloquePdf filaExtremosCorporativa(const BloquePdf& izquierda, const BloquePdf& derecha) {
    // The flexible spacer takes the leftover width, which pushes one block to each edge.
    return filaPdf({izquierda, separadorFlexiblePdf(), derecha}, {.cruce = CrucePdf::centro, .minima = false});
}

} // namespace

// Takes a snapshot: later changes in the settings do not reach a struct already built. Without the
// settings service, every field except the name stays empty, and the header leaves those out.
DatosEmpresaPdf DatosEmpresaPdf::desdeSettings() {
    DatosEmpresaPdf d;
    if (auto* a = buscarSiExiste<AppSettingsService>()) {
        d.nombre = a->empresaNombre.value().trimmed();
        d.direccion = a->empresaDireccion.value().trimmed();
        d.telefono = a->empresaTelefono.value().trimmed();
        d.email = a->empresaEmail.value().trimmed();
        d.web = a->empresaWeb.value().trimmed();
        d.rfc = a->empresaRfcFiscal.value().trimmed();
        // The fiscal RFC has priority; the normal one fills in when it is blank.
        if (d.rfc.isEmpty()) d.rfc = a->empresaRfcNormal.value().trimmed();
    }
    // Guarantees a name, which is why the header prints it without checking.
    if (d.nombre.isEmpty()) d.nombre = QStringLiteral("Empresa");
    return d;
}

QString normalizarSaltosLineaPdf(const QString& texto) {
    if (texto.isEmpty()) return texto;
    QString t = texto;
    // The pair must be replaced before the lone return: the other way round, "a\r\nb" would become
    // "a\n\nb" and show an extra blank line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

// Use this for free text that may carry line breaks from other systems; the other builders here
// pass their strings to textoPdf as they come.
BloquePdf textoCuerpoPdf(const QString& texto, const EstiloTextoPdf& estilo) {
    return textoPdf(normalizarSaltosLineaPdf(texto), estiloCorporativo(estilo.fontSize, estilo.color, estilo.negrita),
                    {.alineacion = estilo.textAlign});
}

BloquePdf celdaThCorporativoPdf(const QString& texto, Qt::Alignment align) {
    // The text is white and the cell sets no background, so the header row that holds it has to
    // supply a dark one.
    OpcionesCajaPdf op;
    op.relleno = rellenoPdf(4, 5);
    return cajaPdf(textoPdf(texto, estiloCorporativo(7.2, Paleta::blanco, true), {.alineacion = align}), op);
}

BloquePdf lineaMetaCorporativoPdf(const LineaMetaPdf& linea) {
    OpcionesCajaPdf op;
    op.relleno = QMarginsF(0, 0, 0, 1);
    // Label and value are two runs of one text block, so a long value flows on from its label
    // instead of forming a separate column.
    return cajaPdf(textoTramosPdf({{linea.etiqueta + QStringLiteral(": "), estiloCorporativo(7, Paleta::marino, true)},
                                   {linea.valor, estiloCorporativo(7, Paleta::cuerpo)}}),
                   op);
}

BloquePdf cajaFolioCorporativoPdf(const QString& folio, const QList<LineaMetaPdf>& meta,
                                  const std::optional<QString>& tituloDocumento) {
    // A missing title and a blank one are the same from here on: both end as an empty string and
    // add nothing to the bar.
    const QString titulo = tituloDocumento.value_or(QString()).trimmed().toUpper();
    // The spacer is added even without a title, which keeps the folio on the left edge in both
    // cases.
    QList<BloquePdf> fila{textoPdf(QStringLiteral("FOLIO"), estiloCorporativo(8, Paleta::blanco, true, 1.0)),
                          espacioHorizontalPdf(6), textoPdf(folio, estiloCorporativo(13, Paleta::blanco, true)),
                          separadorFlexiblePdf()};
    if (!titulo.isEmpty()) fila << textoPdf(titulo, estiloCorporativo(13, Paleta::blanco, true));

    QList<BloquePdf> lineas;
    for (const auto& m : meta)
        lineas << lineaMetaCorporativoPdf(m);
    OpcionesCajaPdf opMeta;
    opMeta.relleno = rellenoPdf(6, 3);

    // Stacks the navy bar, the orange strip and the metadata lines. With no metadata the last box
    // is still there, reduced to its padding.
    return columnaPdf({barraCorporativa(Paleta::marino, rellenoPdf(8, 4),
                                        filaPdf(fila, {.cruce = CrucePdf::centro, .minima = false})),
                       franjaCorporativa(Paleta::naranja, 3),
                       cajaPdf(columnaPdf(lineas, {.cruce = CrucePdf::inicio}), opMeta)},
                      {.cruce = CrucePdf::estirar});
}

BloquePdf encabezadoCorporativoPdf(const DatosEmpresaPdf& empresa, const QString& folio,
                                   const std::optional<QImage>& logo, const QList<LineaMetaPdf>& meta,
                                   const std::optional<QString>& tituloDocumento) {
    // Name and rule are fixed; the lines after them are added just for fields that have text, so
    // an empty one leaves no gap.
    QList<BloquePdf> datos{
        textoPdf(empresa.nombre.toUpper(), estiloCorporativo(13, Paleta::marino, true, 0.2)),
        espacioVerticalPdf(2),
        franjaCorporativa(Paleta::naranja, 2, 32),
        espacioVerticalPdf(3),
    };
    if (!empresa.rfc.isEmpty())
        datos << textoPdf(QStringLiteral("RFC: ") + empresa.rfc, estiloCorporativo(8, Paleta::marino, true));
    if (!empresa.direccion.isEmpty()) datos << textoPdf(empresa.direccion, estiloCorporativo(7, Paleta::cuerpo));
    QStringList contacto;
    if (!empresa.telefono.isEmpty()) contacto << QStringLiteral("Tel. ") + empresa.telefono;
    if (!empresa.email.isEmpty()) contacto << empresa.email;
    // Joining a list puts the dot between phone and email when both exist and leaves no stray
    // separator with one.
    if (!contacto.isEmpty())
        datos << textoPdf(contacto.join(QStringLiteral(u"  ·  ")), estiloCorporativo(7, Paleta::cuerpo));
    if (!empresa.web.isEmpty()) datos << textoPdf(empresa.web, estiloCorporativo(7, Paleta::cuerpo));

    QList<BloquePdf> parteEmpresa;
    // Both an absent logo and a null QImage drop the box and its gap, and the company text starts
    // at the left edge.
    if (logo && !logo->isNull()) {
        OpcionesCajaPdf opLogo;
        opLogo.ancho = 56;
        opLogo.alto = 56;
        opLogo.alinear = Qt::AlignCenter;
        parteEmpresa << cajaPdf(imagenPdf(*logo), opLogo) << espacioHorizontalPdf(8);
    }
    // Flexible, so a long address is laid out in the width the logo leaves instead of its natural
    // one.
    parteEmpresa << flexiblePdf(columnaPdf(datos, {.cruce = CrucePdf::inicio}));

    OpcionesCajaPdf opEmpresa;
    opEmpresa.relleno = QMarginsF(4, 4, 8, 4);
    OpcionesCajaPdf opFolio;
    // The folio column is fixed and the company takes the rest. On the default page, 612 wide with
    // margins of 36, there are 540 pt: minus 216 and the gap of 6, 318 remain. Padding takes 12
    // and a logo with its gap 64, which leaves 242 for the company text.
    opFolio.ancho = 216;
    return filaPdf({flexiblePdf(cajaPdf(filaPdf(parteEmpresa, {.cruce = CrucePdf::inicio, .minima = false}),
                                        opEmpresa)),
                    espacioHorizontalPdf(6), cajaPdf(cajaFolioCorporativoPdf(folio, meta, tituloDocumento), opFolio)},
                   {.cruce = CrucePdf::inicio, .minima = false});
}

BloquePdf seccionConBarraCorporativoPdf(const BloquePdf& cuerpo, bool acento, const QString& titulo, bool expandir) {
    const BordePdf linea{0.6, Paleta::bordeClaro};
    OpcionesCajaPdf opCuerpo;
    opCuerpo.relleno = rellenoPdf(6);
    // One side gets no line; the other three close the box together with the colour bar.
    opCuerpo.bordes = BordesPdf{linea, BordePdf{}, linea, linea};
    opCuerpo.ancho = infinitoPdf;
    BloquePdf caja = cajaPdf(cuerpo, opCuerpo);
    // Goes together with the minima flag of the column below: the body becomes flexible and the
    // column stops shrinking to its content, so the body takes the height left under the bar.
    // Changing one without the other breaks that pairing.
    if (expandir) caja = flexiblePdf(caja);
    return columnaPdf({barraSeccionCorporativoPdf(acento, titulo), caja},
                      {.cruce = CrucePdf::estirar, .minima = !expandir});
}

// Kept apart from the boxed section so that a caller can place the bar alone, above content that
// draws its own borders.
BloquePdf barraSeccionCorporativoPdf(bool acento, const QString& titulo) {
    return barraCorporativa(acento ? Paleta::naranja : Paleta::marino, rellenoPdf(9, 5),
                            textoPdf(titulo, estiloCorporativo(8, Paleta::blanco, true, 0.6)));
}

BloquePdf tarjetaSeccionCorporativoPdf(const QStringList& lineas, bool acento, const QString& titular,
                                       const QString& titulo) {
    // The same colour serves the bar and the headline, so the accent changes both at once.
    const QColor color = acento ? Paleta::naranja : Paleta::marino;
    QList<BloquePdf> cuerpo{textoPdf(titular, estiloCorporativo(8.2, color, true))};
    // The 4 pt gap is added along with the lines; a card with just a headline ends without spare
    // space.
    if (!lineas.isEmpty()) {
        cuerpo << espacioVerticalPdf(4);
        OpcionesCajaPdf opLinea;
        opLinea.relleno = QMarginsF(0, 0, 0, 1.5);
        EstiloTextoPdf e;
        e.fontSize = 7;
        for (const auto& l : lineas)
            cuerpo << cajaPdf(textoCuerpoPdf(l, e), opLinea);
    }
    OpcionesCajaPdf opCuerpo;
    opCuerpo.relleno = rellenoPdf(7);
    opCuerpo.bordes = BordesPdf::todos(0.6, Paleta::bordeClaro);
    opCuerpo.ancho = infinitoPdf;
    return columnaPdf({barraCorporativa(color, rellenoPdf(7, 5),
                                        textoPdf(titulo, estiloCorporativo(7.8, Paleta::blanco, true, 0.5))),
                       cajaPdf(columnaPdf(cuerpo, {.cruce = CrucePdf::inicio}), opCuerpo)},
                      {.cruce = CrucePdf::inicio});
}

// Two passes over the same list: plain rows go above the orange rule and highlighted ones below
// it, whatever order they arrive in. Subtotal, Total (highlighted), IVA comes out as Subtotal,
// IVA, rule, Total. Within each group the given order is kept.
BloquePdf bloqueTotalesCorporativoPdf(const QList<FilaTotalCorporativoPdf>& filas) {
    QList<BloquePdf> hijos;
    // Both passes share this row shape and differ just in padding and text styles.
    auto renglon = [](const FilaTotalCorporativoPdf& f, QMarginsF relleno, EstiloTramoPdf etiqueta,
                      EstiloTramoPdf valor) {
        OpcionesCajaPdf op;
        op.relleno = relleno;
        return cajaPdf(filaExtremosCorporativa(textoPdf(f.etiqueta, etiqueta), textoPdf(f.valor, valor)), op);
    };
    for (const auto& f : filas)
        if (!f.destacado)
            hijos << renglon(f, rellenoPdf(8, 3), estiloCorporativo(8.5, Paleta::cuerpo),
                             estiloCorporativo(8.5, Paleta::marino, true));
    // La regla naranja va siempre, haya o no renglones destacados.
    hijos << franjaCorporativa(Paleta::naranja, 1);
    for (const auto& f : filas)
        if (f.destacado)
            hijos << renglon(f, rellenoPdf(8), estiloCorporativo(11, Paleta::naranja, true),
                             estiloCorporativo(13, Paleta::naranja, true));
    return columnaPdf(hijos, {.cruce = CrucePdf::estirar});
}

// Stacks the title, the signature box and a ruled line with the name. One alignment choice drives
// both the column and the paragraphs, so they have to be changed together.
BloquePdf bloqueFirmaCorporativoPdf(const QString& titulo, const std::optional<QImage>& firma,
                                    const QString& nombre, const OpcionesFirmaCorporativoPdf& opciones) {
    const bool derecha = opciones.alinearDerecha;
    const CrucePdf cruce = derecha ? CrucePdf::fin : CrucePdf::inicio;
    const ParrafoPdf parrafo{derecha ? Qt::AlignRight : Qt::AlignLeft, 0};
    const ParrafoPdf parrafo2{parrafo.alineacion, 2};

    OpcionesCajaPdf opCaja;
    opCaja.ancho = 100;
    BloquePdf caja;
    // With an image the box is 36 pt high; without one, an empty bordered box of 28 pt leaves room
    // to sign by hand. Blocks placed side by side can therefore differ by 8 pt in height.
    if (firma && !firma->isNull()) {
        opCaja.alto = 36;
        opCaja.alinear = Qt::AlignCenter;
        caja = cajaPdf(imagenPdf(*firma), opCaja);
    } else {
        opCaja.alto = 28;
        opCaja.fondo = Paleta::blanco;
        opCaja.bordes = BordesPdf::todos(0.5, Paleta::bordeClaro);
        caja = cajaPdf({}, opCaja);
    }

    QList<BloquePdf> linea;
    // The single space keeps a text line under the rule when there is no name, so the block does
    // not collapse there.
    if (nombre.isEmpty()) linea << textoPdf(QStringLiteral(" "), estiloCorporativo(8, Paleta::marino, true));
    else linea << textoPdf(nombre, estiloCorporativo(7, Paleta::marino, true), parrafo2);
    const QString subtitulo = opciones.subtitulo.value_or(QString());
    if (!subtitulo.isEmpty())
        linea << espacioVerticalPdf(1) << textoPdf(subtitulo, estiloCorporativo(6, Paleta::cuerpo), parrafo2);
    OpcionesCajaPdf opLinea;
    opLinea.ancho = 100;
    opLinea.relleno = QMarginsF(0, 1, 0, 0);
    // This top border is the signature line itself; it spans the 100 pt of the box, the same width
    // as the signature above.
    opLinea.bordes.arriba = BordePdf{0.8, Paleta::marino};

    return columnaPdf({textoPdf(titulo, estiloCorporativo(7, Paleta::cuerpo, true), parrafo), espacioVerticalPdf(1),
                       caja, espacioVerticalPdf(1), cajaPdf(columnaPdf(linea, {.cruce = cruce}), opLinea)},
                      {.cruce = cruce});
}

// The page numbers come from the context received, so this is meant to be called once per page
// from a section's footer builder, with the left text supplied by the caller.
BloquePdf piePaginaCorporativoPdf(const ContextoPaginaPdf& pagina, const QString& textoIzquierda) {
    const EstiloTramoPdf e = estiloCorporativo(7, Paleta::blanco);
    const QString derecha = QStringLiteral("Página ") + QString::number(pagina.pagina) + QStringLiteral(" de ") +
                            QString::number(pagina.paginas);
    return columnaPdf(
        {franjaCorporativa(Paleta::naranja, 3),
         barraCorporativa(Paleta::marino, rellenoPdf(10, 6),
                          filaPdf({flexiblePdf(textoPdf(textoIzquierda, e)), textoPdf(derecha, e)},
                                  {.cruce = CrucePdf::centro, .minima = false}))},
        {.cruce = CrucePdf::centro});
}

BloquePdf encabezadoContinuacionCorporativoPdf(const QString& titulo) {
    // The closing 8 pt space is part of the block and separates the strip from whatever the page
    // continues with.
    return columnaPdf({barraCorporativa(Paleta::marino, rellenoPdf(10, 5),
                                        textoPdf(titulo, estiloCorporativo(7.5, Paleta::blanco))),
                       franjaCorporativa(Paleta::naranja, 3), espacioVerticalPdf(8)},
                      {.cruce = CrucePdf::estirar});
}

} // namespace nuvra
