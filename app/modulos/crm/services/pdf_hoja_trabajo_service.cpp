/*
 * Builds the printable PDF of a work sheet and opens it from a temporary file. One coroutine
 * fetches logo, signatures, photos, theme and rich-text report, stacks the page blocks into a
 * letter-size section, appends the pages of a linked sale and leaves the final rendering to a
 * background thread. Field data travels as "Label: value" strings that the line builders produce
 * and the block builder splits at the first colon, so both sides depend on that format. The
 * report's text layout must exist before the background step starts. Between calls the service
 * keeps only the path of the last file written.
 */
#include "modulos/crm/services/pdf_hoja_trabajo_service.h"

#include "core/formato/formato_moneda.h"
#include "core/pdf/contenido_pdf.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/pdf/tabla_corporativa_pdf.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/services/html_informe_pdf.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace nuvra {

namespace {

// Page margin in points: 14.173 / 72 × 25.4 gives 5 mm. It feeds both the section margins and the
// width at which the report is measured in advance, so the two stay in step.
constexpr qreal kMargenHojaPdf = 14.173228346456693;
// Fixed height of a photo cell, in points. The width comes from the row, which is why photos are
// cropped to the cell's proportions.
constexpr qreal kAltoCeldaEvidencia = 235;
constexpr int kLadoEvidenciaPx = 900;
constexpr int kLadoFirmaPx = 360;
const QColor kMarinoHojaPdf{0x0B, 0x1F, 0x3A};
const QColor kRojoPieEvidencia{0xF4, 0x43, 0x36};
const QColor kGrisHojaPdf{0x3D, 0x4F, 0x63};

// Works on its own copy, so the stored value keeps its underscores: "A_B" is only printed as "A
// B".
QString conEspacios(QString t) {
    return t.replace(u'_', u' ');
}

// bloqueFicha cuts the result at its first colon, so a label passed here must not contain one. A
// blank value still yields a line, such as "Marca: -".
QString lineaTexto(const QString& etiqueta, const QString& valor) {
    return etiqueta + QStringLiteral(": ") + textoOVacioPdf(valor);
}

// El contenido con formato (el informe) como un bloque que toma todo el ancho que le den.
class NodoContenidoHojaPdf : public NodoPdf {
public:
    // Shares ownership of the report with its creator. Each layout made below takes its own
    // reference, so it can still be painted once this node is gone.
    explicit NodoContenidoHojaPdf(std::shared_ptr<ContenidoPdf> c)
        : c_(std::move(c)) {}
    void juntarTextos(QStringList& salida) const override { salida << c_->textoPlano(); }
    // Takes the full width offered and measures the report at that same width, because text
    // wrapped at another width would need another height. ajustarAlto then fits that height to the
    // limits.
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf&, const LimitesPdf& lim) const override {
        struct Diseno : DisenoPdf {
            std::shared_ptr<ContenidoPdf> c;
            void pintar(QPainter& p, QPointF origen, const ContextoPdf&) const override {
                // El contenido se pinta en unidades del dispositivo; este pintor va en puntos.
                const qreal dpi = p.device()->logicalDpiX();
                // The factor turns device units into points: at 96 dpi it is 72 / 96 = 0.75, so 96
                // units cover 72 points, one inch. save and restore keep the scale away from
                // whatever is painted next.
                p.save();
                p.scale(72.0 / dpi, 72.0 / dpi);
                c->pintar(p, QRectF(origen, tamano));
                p.restore();
            }
        };
        auto d = std::make_shared<Diseno>();
        d->c = c_;
        // An unbounded width arrives as infinity, which is no use for wrapping text; 500 points
        // takes its place.
        const qreal ancho = std::isfinite(lim.maxAncho) ? lim.maxAncho : 500;
        d->tamano = QSizeF(ancho, lim.ajustarAlto(c_->alto(ancho)));
        return d;
    }

private:
    std::shared_ptr<ContenidoPdf> c_;
};

// Una foto de la galería: la imagen cubre la celda y el pie va encima, en una franja blanca.
class NodoCeldaEvidenciaPdf : public NodoPdf {
public:
    // An empty optional means there is no photo: the cell keeps its size and prints "(Sin imagen)"
    // below the caption.
    NodoCeldaEvidenciaPdf(std::optional<QImage> imagen, QString pie)
        : imagen_(std::move(imagen))
        , pie_(std::move(pie)) {}
    void juntarTextos(QStringList& salida) const override {
        salida << pie_;
        if (!imagen_) salida << QStringLiteral("(Sin imagen)");
    }
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& lim) const override {
        struct Diseno : DisenoPdf {
            std::optional<QImage> imagen;
            std::shared_ptr<const DisenoPdf> pie;
            std::shared_ptr<const DisenoPdf> sinImagen;
            // Paint order matters: photo, border, translucent strip, caption. A photo painted
            // later would cover the strip, and the caption needs the strip beneath it to be
            // readable on a dark picture.
            void pintar(QPainter& p, QPointF origen, const ContextoPdf& ctx) const override {
                const QRectF caja(origen, tamano);
                p.save();
                // A null image has height 0, so this check also guards the division that follows.
                if (imagen && !imagen->isNull()) {
                    // Recorte centrado para cubrir la celda sin deformar.
                    const qreal ri = qreal(imagen->width()) / imagen->height();
                    const qreal rc = caja.width() / caja.height();
                    QRectF fuente(0, 0, imagen->width(), imagen->height());
                    // A photo wider in proportion than the cell loses its sides; a narrower one
                    // loses top and bottom. With a 180 × 235 cell (ratio 0.766), a 900 × 600 photo
                    // keeps 600 × 0.766 ≈ 460 px of width from x = 220, and a 600 × 900 photo
                    // keeps 600 / 0.766 ≈ 783 px of height from y = 58.
                    if (ri > rc) {
                        const qreal w = imagen->height() * rc;
                        fuente = QRectF((imagen->width() - w) / 2, 0, w, imagen->height());
                    } else {
                        const qreal h = imagen->width() / rc;
                        fuente = QRectF(0, (imagen->height() - h) / 2, imagen->width(), h);
                    }
                    p.drawImage(caja, *imagen, fuente);
                }
                p.setPen(QPen(PaletaCorporativaPdf::bordeClaro, 0.5));
                p.setBrush(Qt::NoBrush);
                p.drawRect(caja);
                // Leaves 3 points above and 3 below the caption: text 20 points high gets a
                // 26-point strip.
                const qreal altoPie = pie->tamano.height() + 6;
                p.fillRect(QRectF(caja.left(), caja.top(), caja.width(), altoPie),
                           QColor(255, 255, 255, 230));
                p.restore();
                // Painted after restore, so the border's pen and brush do not carry over. The
                // 3-point offset centres a text that was laid out 6 points narrower than the cell.
                pie->pintar(p, QPointF(caja.left() + 3, caja.top() + 3), ctx);
                if (sinImagen) sinImagen->pintar(p, QPointF(caja.left() + 3, caja.top() + altoPie + 6), ctx);
            }
        };
        auto d = std::make_shared<Diseno>();
        const qreal ancho = std::isfinite(lim.maxAncho) ? lim.maxAncho : 180;
        d->tamano = QSizeF(ancho, kAltoCeldaEvidencia);
        d->imagen = imagen_;
        EstiloTramoPdf e;
        e.tamano = 7.5;
        e.negrita = true;
        e.color = kRojoPieEvidencia;
        // The caption is laid out here because painting needs its height to size the strip. The
        // three-line cap stops a long caption from covering the photo.
        d->pie =
            textoPdf(pie_, e, {.alineacion = Qt::AlignHCenter, .maxLineas = 3}).disenarAncho(ctx, ancho - 6);
        if (!imagen_) {
            EstiloTramoPdf g;
            g.tamano = 7;
            g.color = kGrisHojaPdf;
            d->sinImagen = textoPdf(QStringLiteral("(Sin imagen)"), g, {.alineacion = Qt::AlignHCenter})
                               .disenarAncho(ctx, ancho - 6);
        }
        return d;
    }

private:
    std::optional<QImage> imagen_;
    QString pie_;
};

// Turns "Label: value" lines into two-column rows under a titled bar. Only the first colon
// separates: "Falla reportada: error: 5" gives "Falla reportada" and "error: 5", so values may
// contain colons of their own.
BloquePdf bloqueFicha(const QString& titulo, const QStringList& lineas) {
    QList<BloquePdf> filas;
    EstiloTramoPdf etiqueta;
    etiqueta.tamano = 7.5;
    etiqueta.negrita = true;
    etiqueta.color = kMarinoHojaPdf;
    EstiloTextoPdf valor;
    valor.fontSize = 7.5;
    for (const QString& l : lineas) {
        const qsizetype i = l.indexOf(u':');
        QString izq = l;
        QString der;
        // A line with no colon, or with one as its first character, goes whole into the left
        // column and gets "-" on the right.
        if (i > 0) {
            izq = l.left(i).trimmed();
            der = l.mid(i + 1).trimmed();
        }
        if (der.isEmpty()) der = QStringLiteral("-");
        // Label and value share the row with weights 115 and 220, so the label gets about a third.
        // Equal weights in each row are what line the values up as a column.
        filas << filaPdf({flexiblePdf(textoPdf(izq, etiqueta), 115), espacioHorizontalPdf(6),
                          flexiblePdf(textoCuerpoPdf(der, valor), 220)},
                         {.cruce = CrucePdf::inicio, .minima = false});
        filas << espacioVerticalPdf(2);
    }
    return seccionConBarraCorporativoPdf(columnaPdf(filas, {.cruce = CrucePdf::estirar}), false, titulo);
}

// Chooses the field block from the normalised type. A sheet whose own record is absent still
// prints its block from a default one, so the blank fields show as "-". A type other than the
// three tested first falls through to the visit and quotation record.
BloquePdf bloquesFichaCampo(const CrmServicio& h) {
    const QString tipo = normalizarTipoHojaTrabajo(h.tipo);
    if (tipo == u"COMPUTO")
        return bloqueFicha(QStringLiteral(u"RECEPCIÓN DEL EQUIPO"),
                           lineasFichaComputoPdf(h.fichaComputo.value_or(CrmFichaComputo{})));
    if (tipo == u"CAMARAS")
        return bloqueFicha(QStringLiteral(u"FICHA CÁMARAS CCTV"),
                           lineasFichaCamarasPdf(h.fichaCamaras.value_or(CrmFichaCamaras{})));
    if (tipo == u"SOFTWARE")
        return bloqueFicha(QStringLiteral("SOFTWARE A LA MEDIDA"),
                           lineasFichaSoftwarePdf(h.fichaSoftware.value_or(CrmFichaSoftware{})));
    CrmFichaCotizacion f = h.fichaCotizacion.value_or(CrmFichaCotizacion{});
    // Without a stored record, the validity days are set to zero so that a default of the struct
    // cannot pass for a term somebody entered.
    if (!h.fichaCotizacion) f.vigenciaDias = 0;
    QString titulo = QStringLiteral("FICHA DE VISITA / TRABAJO");
    // The services title takes precedence over the quotation one, even when incluyeCotizacion is
    // set. The flag still decides which lines lineasFichaCotizacionPdf adds.
    if (tipo == u"SERVICIOS") {
        titulo = QStringLiteral("FICHA DE SERVICIOS PRESTADOS");
    } else if (f.incluyeCotizacion) {
        titulo = QStringLiteral(u"FICHA DE COTIZACIÓN");
    }
    return bloqueFicha(titulo, lineasFichaCotizacionPdf(f));
}

// Headings and rows must use the same proportions or the columns drift apart. Only the alignment
// of the first column differs: its heading goes left and its figures right.
BloquePdf tablaMateriales(const QList<CrmServicioMaterial>& materiales) {
    // Las proporciones 0.8 : 4.2 : 1.3 : 1.3 en décimas.
    const QList<ColumnaTablaCorporativaPdf> columnas{
        {8, Qt::AlignRight}, {42, Qt::AlignLeft}, {13, Qt::AlignRight}, {13, Qt::AlignRight}};
    QList<BloquePdf> filas;
    filas << filaTitulosTablaCorporativaPdf(
        {{8, Qt::AlignLeft}, {42, Qt::AlignLeft}, {13, Qt::AlignRight}, {13, Qt::AlignRight}},
        {QStringLiteral("CANT."), QStringLiteral(u"DESCRIPCIÓN"), QStringLiteral("P. UNITARIO"),
         QStringLiteral("IMPORTE")},
        PaletaCorporativaPdf::naranja);
    for (int i = 0; i < materiales.size(); ++i) {
        const auto& m = materiales.at(i);
        // The amount uses the full quantity, not the two decimals shown: 1.234 units at 100 print
        // as 1.23 but amount to 123.4. The row index goes along for the alternating background.
        filas << filaRayadaTablaCorporativaPdf(columnas,
                                               {QString::number(m.cantidad, 'f', 2), m.descripcion,
                                                formatoMoneda(m.precioUnitario),
                                                formatoMoneda(m.cantidad * m.precioUnitario)},
                                               i);
    }
    return columnaPdf(filas, {.cruce = CrucePdf::estirar});
}

// Lays the photos out three to a row. The two lists are matched by index, so imagenes must hold an
// entry, even an empty one, for each evidence before the last photo.
BloquePdf galeriaEvidencias(const QList<CrmEvidencia>& evidencias,
                            const QList<std::optional<QImage>>& imagenes) {
    QList<BloquePdf> renglones;
    for (int i = 0; i < evidencias.size(); i += 3) {
        QList<BloquePdf> celdas;
        for (int j = i; j < i + 3; ++j) {
            if (j > i) celdas << espacioHorizontalPdf(6);
            // Missing cells in the last row become flexible spacers. With four photos, the second
            // row holds one cell and two spacers, so the fourth photo stays a third of the row
            // wide instead of filling it.
            if (j < evidencias.size()) {
                QString pie = evidencias.at(j).caption.trimmed();
                // Numbers start at 1 and count through the whole gallery: the fourth photo without
                // a caption is "Evidencia 4", although it opens the second row.
                if (pie.isEmpty()) pie = QStringLiteral("Evidencia ") + QString::number(j + 1);
                // value(j) gives an empty optional when the index is past the end, so a short
                // image list prints "(Sin imagen)" instead of reading outside the list.
                celdas << flexiblePdf(
                    BloquePdf(std::make_shared<NodoCeldaEvidenciaPdf>(imagenes.value(j), pie)));
            } else {
                celdas << separadorFlexiblePdf();
            }
        }
        if (i > 0) renglones << espacioVerticalPdf(8);
        renglones << filaPdf(celdas, {.cruce = CrucePdf::inicio, .minima = false});
    }
    return columnaPdf(renglones, {.cruce = CrucePdf::estirar});
}

// Signature images fetched ahead of the page layout; an empty one means there is no picture for
// that signer.
struct FirmasHoja {
    std::optional<QImage> cliente;
    std::optional<QImage> tecnico;
    std::optional<QImage> autorizador;
};

// Chooses among three footers: a quotation carries only the authoriser, a sheet whose technician
// is also the authoriser carries client and authoriser, and the rest carry client, technician and
// authoriser.
BloquePdf bloqueFirmasPie(const DatosPdfHojaTrabajo& d, const FirmasHoja& firmas) {
    const AutorizadorDocumentoPdf aut = AutorizadorDocumentoPdf::desdeInstalacion();
    const bool cotizacion = hojaTrabajoEsCotizacion(d.hoja.tipo);
    const QString cedula = formatearCedulaProfesionalParaPdf(d.cedulaTecnico);
    OpcionesFirmaCorporativoPdf opAut;
    opAut.alinearDerecha = true;
    // The technician's licence number replaces the authoriser's line only when the sheet is not a
    // quotation, both roles are one person and the number is not empty. In the remaining cases the
    // line from the installation data is used.
    const QString subtitulo =
        !cotizacion && d.tecnicoEsAutorizador && !cedula.isEmpty() ? cedula : aut.lineaCedula;
    if (!subtitulo.isEmpty()) opAut.subtitulo = subtitulo;
    const BloquePdf autorizado =
        bloqueFirmaCorporativoPdf(QStringLiteral("Autorizado"), firmas.autorizador, aut.nombreImpreso, opAut);
    const QString cliente =
        d.nombreCliente.trimmed().isEmpty() ? QStringLiteral("Cliente") : d.nombreCliente.trimmed();
    const OpcionesFilaPdf fila{.cruce = CrucePdf::fin, .minima = false};
    // The flexible spacer takes the left share of the row, which pushes the only signature to the
    // right.
    if (cotizacion) return filaPdf({separadorFlexiblePdf(), flexiblePdf(autorizado)}, fila);
    const BloquePdf bloqueCliente =
        bloqueFirmaCorporativoPdf(QStringLiteral("Cliente"), firmas.cliente, cliente);
    // One person in both roles signs once, under "Autorizado"; the technician's own signature
    // image is not drawn here.
    if (d.tecnicoEsAutorizador)
        return filaPdf({flexiblePdf(bloqueCliente), espacioHorizontalPdf(16), flexiblePdf(autorizado)}, fila);
    OpcionesFirmaCorporativoPdf opTec;
    if (!cedula.isEmpty()) opTec.subtitulo = cedula;
    const QString tecnico =
        d.nombreTecnico.trimmed().isEmpty() ? QStringLiteral(u"Técnico") : d.nombreTecnico.trimmed();
    const BloquePdf bloqueTecnico =
        bloqueFirmaCorporativoPdf(QStringLiteral(u"Realizó el servicio"), firmas.tecnico, tecnico, opTec);
    return filaPdf({flexiblePdf(bloqueCliente), espacioHorizontalPdf(8), flexiblePdf(bloqueTecnico),
                    espacioHorizontalPdf(8), flexiblePdf(autorizado)},
                   fila);
}

// Takes the URL by value so that the coroutine owns it while suspended. A blank URL ends at once,
// without a request.
QCoro::Task<std::optional<QImage>> imagenFirmaPdf(QString url) {
    if (url.trimmed().isEmpty()) co_return std::nullopt;
    auto carga = cargarImagenProductoMemoryImage(url.trimmed(), kLadoFirmaPx);
    co_return co_await std::move(carga);
}

} // namespace

// A value made only of blanks counts as empty. The trim touches the ends alone, so a multi-line
// text keeps its inner breaks.
QString textoOVacioPdf(const QString& texto) {
    const QString t = normalizarSaltosLineaPdf(texto).trimmed();
    return t.isEmpty() ? QStringLiteral("-") : t;
}

// Case and outer blanks are ignored: "s" for "Enciende" gives "Enciende:  [Sí]  |  No  |  N/A". NP
// and NA mark the same option, and an empty or unknown answer leaves the three without brackets,
// so an unanswered question can be told from a "No".
QString filaCheckPdf(const QString& etiqueta, const QString& valor) {
    const QString v = valor.trimmed().toUpper();
    const QString si = v == u"S" ? QStringLiteral(u"[Sí]") : QStringLiteral(u"Sí");
    const QString no = v == u"N" ? QStringLiteral("[No]") : QStringLiteral("No");
    const QString na = v == u"NP" || v == u"NA" ? QStringLiteral("[N/A]") : QStringLiteral("N/A");
    return etiqueta + QStringLiteral(":  ") + si + QStringLiteral("  |  ") + no + QStringLiteral("  |  ") +
           na;
}

// Line order here is print order. The masked password is a fixed run of eight asterisks, so the
// page tells whether one was recorded but not how long it is.
QStringList lineasFichaComputoPdf(const CrmFichaComputo& f) {
    QStringList l;
    l << QStringLiteral("Modalidad: ") + textoOVacioPdf(conEspacios(f.modalidad));
    l << lineaTexto(QStringLiteral("Tipo de equipo"), f.tipoEquipo)
      << lineaTexto(QStringLiteral("Marca"), f.marca) << lineaTexto(QStringLiteral("Modelo"), f.modelo)
      << lineaTexto(QStringLiteral(u"Número de serie"), f.numeroSerie)
      << lineaTexto(QStringLiteral("Sistema operativo"), f.sistemaOperativo)
      << lineaTexto(QStringLiteral("RAM"), f.capacidadRam)
      << lineaTexto(QStringLiteral("Almacenamiento"), f.almacenamiento)
      << lineaTexto(QStringLiteral("Falla reportada"), f.fallaReportada);
    // La clave del equipo del cliente nunca se imprime.
    l << QStringLiteral("Contraseña / PIN: ") +
             (f.contrasenaEquipo.trimmed().isEmpty() ? QStringLiteral("-") : QStringLiteral("********"));
    l << lineaTexto(QStringLiteral("Accesorios"), f.accesorios)
      << lineaTexto(QStringLiteral("Otros accesorios"), f.otrosAccesorios);
    l << filaCheckPdf(QStringLiteral("Enciende"), f.enciende)
      << filaCheckPdf(QStringLiteral("Muestra imagen"), f.muestraImagen)
      << filaCheckPdf(QStringLiteral(u"Carga batería"), f.cargaBateria)
      << filaCheckPdf(QStringLiteral("Teclado / touchpad"), f.tecladoFunciona)
      << filaCheckPdf(QStringLiteral("Humedad / mojado"), f.humedadMojado)
      << filaCheckPdf(QStringLiteral("Golpes / rayones"), f.golpesRayones)
      << filaCheckPdf(QStringLiteral(u"Pantalla dañada"), f.pantallaDanada);
    // Printer questions appear for printers, and also when one of their answers is filled in on
    // other equipment, so a recorded answer is not dropped because of the equipment type.
    if (f.esImpresora() || !f.imprime.trimmed().isEmpty() || !f.alimentaPapel.trimmed().isEmpty() ||
        !f.tieneCartuchos.trimmed().isEmpty()) {
        l << filaCheckPdf(QStringLiteral("Imprime"), f.imprime)
          << filaCheckPdf(QStringLiteral("Alimenta papel"), f.alimentaPapel)
          << filaCheckPdf(QStringLiteral("Tiene cartuchos/toner"), f.tieneCartuchos);
    }
    l << lineaTexto(QStringLiteral(u"Observaciones de recepción"), f.observaciones);
    return l;
}

// The two camera counts are printed as plain numbers, so a zero appears as "0" and not as the "-"
// used for blank text.
QStringList lineasFichaCamarasPdf(const CrmFichaCamaras& f) {
    return {lineaTexto(QStringLiteral("Modalidad"), f.modalidad),
            lineaTexto(QStringLiteral(u"Dirección del sitio"), f.direccionSitio),
            lineaTexto(QStringLiteral("Tipo / alcance"), f.tipoInstalacion),
            QStringLiteral(u"Cámaras estimadas: ") + QString::number(f.camarasEstimadas),
            QStringLiteral(u"Cámaras revisadas: ") + QString::number(f.camarasRevisadas),
            lineaTexto(QStringLiteral("DVR / NVR"), f.dvrNvr),
            lineaTexto(QStringLiteral("Marca/modelo DVR"), f.marcaModeloDvr),
            lineaTexto(QStringLiteral("Cableado"), f.cableado),
            filaCheckPdf(QStringLiteral(u"Alimentación PoE"), f.alimentacionPoE),
            filaCheckPdf(QStringLiteral(u"Grabación OK"), f.grabacionOk),
            filaCheckPdf(QStringLiteral(u"Visión nocturna OK"), f.visionNocturnaOk),
            filaCheckPdf(QStringLiteral("Acceso remoto OK"), f.accesoRemotoOk),
            lineaTexto(QStringLiteral("Fallas detectadas"), f.fallasDetectadas),
            lineaTexto(QStringLiteral("Trabajo realizado"), f.trabajoRealizado),
            lineaTexto(QStringLiteral("Observaciones"), f.observaciones)};
}

QStringList lineasFichaSoftwarePdf(const CrmFichaSoftware& f) {
    QString horas = QStringLiteral("-");
    // Zero or negative hours mean no estimate and print "-". Whole numbers gain a decimal: 8
    // becomes "8.0" while 2.5 stays "2.5". Fifteen significant digits keep binary rounding tails
    // out, so 0.1 prints as "0.1".
    if (f.tiempoEstimadoHoras > 0) {
        horas = QString::number(f.tiempoEstimadoHoras, 'g', 15);
        if (!horas.contains(u'.')) horas += QStringLiteral(".0");
    }
    return {lineaTexto(QStringLiteral("Modalidad"), f.modalidad),
            lineaTexto(QStringLiteral(u"Sistema / módulo"), f.sistemaModulo),
            lineaTexto(QStringLiteral("Solicitud del cliente"), f.solicitudCliente),
            lineaTexto(QStringLiteral("Ambiente"), f.ambiente),
            lineaTexto(QStringLiteral("Usuarios afectados"), f.usuariosAfectados),
            QStringLiteral("Tiempo estimado (horas): ") + horas,
            filaCheckPdf(QStringLiteral("Accesos entregados"), f.accesosEntregados),
            filaCheckPdf(QStringLiteral(u"Capacitación realizada"), f.capacitacionRealizada),
            lineaTexto(QStringLiteral("Asistentes"), f.asistentes),
            QStringLiteral("Resultado: ") + textoOVacioPdf(conEspacios(f.resultado)),
            lineaTexto(QStringLiteral("Observaciones"), f.observaciones)};
}

QStringList lineasFichaCotizacionPdf(const CrmFichaCotizacion& f) {
    QStringList l{lineaTexto(QStringLiteral(u"Rubro / área"), f.rubroCotizado),
                  lineaTexto(QStringLiteral(u"Dirección / lugar de visita"), f.direccionSitio),
                  lineaTexto(QStringLiteral("Alcance solicitado"), f.alcanceSolicitado),
                  lineaTexto(QStringLiteral("Necesidades detectadas"), f.necesidadesDetectadas),
                  filaCheckPdf(QStringLiteral("Incluye materiales"), f.incluyeMateriales)};
    // Validity and commercial terms belong to a quotation, so a plain visit omits both lines
    // instead of printing them empty.
    if (f.incluyeCotizacion) {
        l << QStringLiteral(u"Vigencia de la cotización (días): ") + QString::number(f.vigenciaDias)
          << lineaTexto(QStringLiteral("Condiciones comerciales"), f.condicionesComerciales);
    }
    l << lineaTexto(QStringLiteral("Observaciones"), f.observaciones);
    return l;
}

PdfHojaTrabajoService::PdfHojaTrabajoService() = default;
PdfHojaTrabajoService::~PdfHojaTrabajoService() = default;

// A sheet that has no id yet uses 0, giving "hoja_trabajo_0.pdf". The name depends on the id
// alone, so printing the same sheet again produces the same name.
QString PdfHojaTrabajoService::nombreArchivo(const CrmServicio& hoja) {
    return QStringLiteral("hoja_trabajo_%1.pdf").arg(hoja.idServicio.value_or(0));
}

QCoro::Task<> PdfHojaTrabajoService::generarYAbrir(DatosPdfHojaTrabajo datos) {
    // El aviso de carga se muestra antes de llamarla: el servicio pudo irse mientras tanto.
    auto tarea = [yo = QPointer<PdfHojaTrabajoService>(this), datos = std::move(datos)]() mutable {
        // The guarded pointer turns null when the service is destroyed; the exception then reaches
        // the caller through the progress notice instead of a call on a dead object.
        if (!yo) throw std::runtime_error("Servicio de la hoja de trabajo en PDF destruido");
        // The data is moved into the inner coroutine's own parameter, so that coroutine does not
        // need this lambda afterwards. It also means the lambda can be run only once.
        return yo->generarYAbrirSinOverlay_(std::move(datos));
    };
    auto conOverlay = conOverlayCargaSimple(std::move(tarea), QStringLiteral(u"Generando PDF…"));
    co_await std::move(conOverlay);
}

// generarPdfBytes receives a copy because the sheet is still needed for the file name. The path is
// stored before opening, so ultimoArchivo() already points to the new file even if no viewer can
// open it.
QCoro::Task<> PdfHojaTrabajoService::generarYAbrirSinOverlay_(DatosPdfHojaTrabajo datos) {
    auto generacion = generarPdfBytes(datos);
    const QByteArray bytes = co_await std::move(generacion);
    const QString ruta = escribirBytesTemp(bytes, nombreArchivo(datos.hoja));
    ultimoArchivo_ = ruta;
    auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("application/pdf"));
    co_await std::move(apertura);
}

QCoro::Task<QByteArray> PdfHojaTrabajoService::generarPdfBytes(DatosPdfHojaTrabajo d) {
    // Refers to the coroutine's own parameter, so it stays valid across the waits below.
    const CrmServicio& h = d.hoja;
    // Las imágenes se piden una tras otra, en este orden.
    auto cargaLogo = cargarLogoEmpresaMemoryImage();
    const std::optional<QImage> logo = co_await std::move(cargaLogo);
    FirmasHoja firmas;
    auto cargaAut = cargarFirmaCotizacionMemoryImage();
    firmas.autorizador = co_await std::move(cargaAut);
    // One entry per evidence, in the same order. A blank URL adds an empty entry rather than being
    // skipped; otherwise each later photo would appear under the caption of the one before it.
    QList<std::optional<QImage>> fotos;
    for (const auto& e : h.evidencias) {
        if (e.accessUrl.trimmed().isEmpty()) {
            fotos << std::nullopt;
            continue;
        }
        auto carga = cargarImagenProductoMemoryImage(e.accessUrl.trimmed(), kLadoEvidenciaPx);
        fotos << co_await std::move(carga);
    }
    auto cargaCliente = imagenFirmaPdf(h.firmaClienteUrl);
    firmas.cliente = co_await std::move(cargaCliente);
    auto cargaTecnico = imagenFirmaPdf(h.firmaTecnicoUrl);
    firmas.tecnico = co_await std::move(cargaTecnico);
    auto cargaTema = temaPdf();
    const TemaPdf tema = co_await std::move(cargaTema);
    const QString informeHtml = h.informe.trimmed().isEmpty() ? QStringLiteral("(Sin informe)") : h.informe;
    auto cargaInforme = armarWidgetInformePdf(informeHtml, tema);
    // Shared because the page block and the background closure both hold the report. The
    // measurement that follows uses 612 − 2 × 14.17 − 20 ≈ 563.65 points; its result is discarded,
    // since only the layout work it triggers is wanted.
    auto informe = std::make_shared<ContenidoPdf>(co_await std::move(cargaInforme));
    // El acomodo del informe se crea aquí, en el hilo de la ventana: al pintarse en segundo
    // plano el documento ya no crea objetos hijos en otro hilo.
    informe->documento().documentLayout();
    (void)informe->alto(612 - 2 * kMargenHojaPdf - 20);

    const DatosEmpresaPdf empresa = DatosEmpresaPdf::desdeSettings();
    // On paper a missing id shows as "-", unlike the 0 used in the file name.
    const QString folio = h.idServicio ? QString::number(*h.idServicio) : QStringLiteral("-");
    // The scheduled date wins, then the closing date, and only a sheet with neither takes the
    // current time.
    QDateTime fecha =
        h.fechaProgramada ? *h.fechaProgramada : (h.fechaCierre ? *h.fechaCierre : Reloj::actual().ahora());
    // Conversion can change the printed day: 02:00 UTC on the 5th is 20:00 on the 4th in a UTC−6
    // zone.
    fecha = fecha.toLocalTime();

    SeccionPdf s;
    // Letter size in points: 8.5 × 72 = 612 by 11 × 72 = 792.
    s.formato = QSizeF(612, 792);
    s.margenes = QMarginsF(kMargenHojaPdf, kMargenHojaPdf, kMargenHojaPdf, kMargenHojaPdf);
    const QString pie = empresa.nombre.toUpper() + QStringLiteral(u"  ·  Hoja de trabajo ") + folio;
    // The section keeps this function for its pages, so the text is captured by value and not by
    // reference to a local.
    s.pie = [pie](const ContextoPaginaPdf& p) { return piePaginaCorporativoPdf(p, pie); };

    const QString tipo = etiquetaTipoHojaTrabajo(h.tipo);
    s.cuerpo << encabezadoCorporativoPdf(empresa, folio, logo,
                                         {{QStringLiteral("Documento"), QStringLiteral("HOJA DE TRABAJO")},
                                          {QStringLiteral("Fecha"), formatoFechaDocumentoPdf(fecha)},
                                          {QStringLiteral("Tipo"), tipo},
                                          {QStringLiteral("Estado"), h.estado}});
    s.cuerpo << espacioVerticalPdf(12);

    // Unlike the field blocks, this card leaves out blank data altogether. The sale line depends
    // on the folio: a document type without one is not printed, and the trim removes the leading
    // space when only the folio is known.
    QStringList lineasCliente;
    if (!d.rfcCliente.trimmed().isEmpty()) lineasCliente << QStringLiteral("RFC: ") + d.rfcCliente.trimmed();
    if (!d.telefonoCliente.trimmed().isEmpty())
        lineasCliente << QStringLiteral("Tel. ") + d.telefonoCliente.trimmed();
    if (!d.direccionCliente.trimmed().isEmpty()) lineasCliente << d.direccionCliente.trimmed();
    if (!h.folioVenta.trimmed().isEmpty())
        lineasCliente << QStringLiteral("Documento: ") +
                             (h.tipoDocumentoVenta + u' ' + h.folioVenta).trimmed();
    const QString titular =
        d.nombreCliente.trimmed().isEmpty() ? QStringLiteral("PUBLICO GENERAL") : d.nombreCliente.trimmed();
    QStringList lineasHoja{QStringLiteral("Tipo: ") + tipo, QStringLiteral("Estado: ") + h.estado};
    if (!h.descripcion.trimmed().isEmpty()) lineasHoja << h.descripcion.trimmed();
    const QString titulo =
        h.titulo.trimmed().isEmpty() ? QStringLiteral(u"(Sin título)") : h.titulo.trimmed();
    s.cuerpo << filaPdf(
        {flexiblePdf(tarjetaSeccionCorporativoPdf(lineasCliente, true, titular, QStringLiteral("CLIENTE"))),
         espacioHorizontalPdf(6),
         flexiblePdf(
             tarjetaSeccionCorporativoPdf(lineasHoja, false, titulo, QStringLiteral("DATOS DE LA HOJA")))},
        {.cruce = CrucePdf::estirar, .minima = false});
    s.cuerpo << espacioVerticalPdf(10);
    s.cuerpo << bloquesFichaCampo(h) << espacioVerticalPdf(8);
    s.cuerpo << seccionConBarraCorporativoPdf(BloquePdf(std::make_shared<NodoContenidoHojaPdf>(informe)),
                                              false, QStringLiteral("INFORME / TRABAJO REALIZADO"));
    s.cuerpo << espacioVerticalPdf(8);
    const QString obs = h.observacionesTrabajo.trimmed();
    s.cuerpo << seccionConBarraCorporativoPdf(
        textoCuerpoPdf(obs.isEmpty() ? QStringLiteral("(Sin observaciones)") : obs, EstiloTextoPdf{}), true,
        QStringLiteral("OBSERVACIONES"));
    // Without materials there is neither table nor total. The total adds the same unrounded
    // products that the rows format: 2 × 150 plus 1.5 × 80 gives 420.
    if (!h.materiales.isEmpty()) {
        double total = 0;
        for (const auto& m : h.materiales)
            total += m.cantidad * m.precioUnitario;
        s.cuerpo << espacioVerticalPdf(10) << tablaMateriales(h.materiales) << espacioVerticalPdf(8);
        // Weights 3 and 2 leave the total in the right-hand 40 % of the row, below the amounts.
        s.cuerpo << filaPdf(
            {separadorFlexiblePdf(3),
             flexiblePdf(bloqueTotalesCorporativoPdf({{QStringLiteral("TOTAL"), formatoMoneda(total), true}}),
                         2)},
            {.cruce = CrucePdf::inicio, .minima = false});
    }
    if (!h.evidencias.isEmpty()) {
        s.cuerpo << espacioVerticalPdf(10);
        s.cuerpo << seccionConBarraCorporativoPdf(galeriaEvidencias(h.evidencias, fotos), false,
                                                  QStringLiteral("EVIDENCIAS (%1)").arg(h.evidencias.size()));
    }
    if (hojaConFichaComputo(h.tipo)) {
        s.cuerpo << espacioVerticalPdf(10);
        s.cuerpo << seccionConBarraCorporativoPdf(
            textoCuerpoPdf(
                QStringLiteral(u"Si el equipo viene mojado o con humedad, no se garantiza la entrega del "
                               u"equipo como se recibió, porque el agua o la humedad pueden causar un corto "
                               u"durante el proceso de encendido o limpieza."),
                EstiloTextoPdf{}),
            true, QStringLiteral("NOTA IMPORTANTE"));
    }
    s.cuerpo << espacioVerticalPdf(4) << bloqueFirmasPie(d, firmas);

    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    // Added after the sheet's section, so the sale's pages come last. If the ticket service is not
    // registered, the sheet is still produced without them. The wait must end before the document
    // is moved below, because the appending works on this same object.
    if (d.documentoVinculado) {
        if (auto* tickets = buscarSiExiste<PdfTicketService>()) {
            auto anexo = tickets->anexarPaginasADocumento(documento, *d.documentoVinculado);
            co_await std::move(anexo);
        }
    }
    // The closure owns what it uses: the document is moved in, the texts are copied and the report
    // is held by shared pointer. The worker thread therefore does not read this coroutine's locals
    // while it generates the bytes.
    auto pintar = [documento = std::move(documento), titulo = QStringLiteral("Hoja de trabajo ") + folio,
                   autor = empresa.nombre, informe] { return documento.generar(titulo, autor); };
    auto trabajo = enSegundoPlano(std::move(pintar));
    co_return co_await std::move(trabajo);
}

} // namespace nuvra
