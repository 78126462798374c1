/*
 * Turns a fleet sheet held as JSON, with its optional assignment and route, into a one-page
 * letter-size PDF. generarPdfBytes awaits the logo, the photos and the map image one after
 * another, stacks the sections as blocks and generates the document in the background;
 * generarYAbrir then writes the bytes to a temporary file and opens it. Three private nodes handle
 * the fitting: one reserves room for the footer, one clips the map section to its place and one
 * wraps the gallery cells. Progress goes through an optional callback that the map renderer also
 * receives.
 */
#include "modulos/flota/pdf_flota_hoja_service.h"

#include "core/pdf/bloque_pdf.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/imagen_pdf.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/pdf/tema_pdf.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "marco/http/peticion_http.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace nuvra {

namespace {

using Paleta = PaletaCorporativaPdf;

// 3.5 mm.
constexpr qreal kMargenHoja = 9.92;
// Letter size in points, 72 to the inch: 8.5 x 72 = 612 wide and 11 x 72 = 792 high.
constexpr qreal kAnchoCarta = 612;
constexpr qreal kAltoCarta = 792;
// Limits both the photos that are loaded and the cells of the gallery; the two loops must agree
// because they pair photo and image by index.
constexpr int kFotosMostradas = 4;
constexpr int kLadoFotoPx = 520;
constexpr qreal kAnchoCelda = 168;

EstiloTramoPdf estilo(qreal tamano, const QColor& color, bool negrita = false) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.color = color;
    e.negrita = negrita;
    return e;
}

// A missing or non-array field gives an empty list and elements that are not objects are dropped,
// so the totals printed in the section titles count objects only.
QList<Json> mapasDe(const Json& objeto, const char* clave) {
    QList<Json> r;
    const Json* v = json::campo(objeto, clave);
    if (!v || !v->is_array()) return r;
    for (const Json& e : *v)
        if (e.is_object()) r << e;
    return r;
}

// La hoja es una sola página: el cuerpo toma el alto que deja el pie y lo que no cabe se
// corta ahí, nunca pasa a otra hoja.
class NodoPaginaUnicaPdf : public NodoPdf {
public:
    NodoPaginaUnicaPdf(BloquePdf cuerpo, BloquePdf pie, qreal alto)
        : cuerpo_(std::move(cuerpo))
        , pie_(std::move(pie))
        , alto_(alto) {}
    void juntarTextos(QStringList& salida) const override {
        cuerpo_.nodo()->juntarTextos(salida);
        pie_.nodo()->juntarTextos(salida);
    }
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& lim) const override {
        struct Diseno : DisenoPdf {
            std::shared_ptr<const DisenoPdf> cuerpo;
            std::shared_ptr<const DisenoPdf> pie;
            void pintar(QPainter& p, QPointF origen, const ContextoPdf& ctx) const override {
                // Worked out from the laid-out footer, so the footer starts exactly where the
                // clipped body ends.
                const qreal altoCuerpo = tamano.height() - pie->tamano.height();
                p.save();
                p.setClipRect(QRectF(origen, QSizeF(tamano.width(), altoCuerpo)), Qt::IntersectClip);
                cuerpo->pintar(p, origen, ctx);
                // The clip is undone before the footer is painted; otherwise the footer would fall
                // outside the clipped area and vanish.
                p.restore();
                pie->pintar(p, origen + QPointF(0, altoCuerpo), ctx);
            }
        };
        const qreal ancho = lim.maxAncho;
        auto d = std::make_shared<Diseno>();
        // The footer is measured first because the body gets what is left. With 772.16 points
        // available and a footer of 30, the body gets 742.16; a footer taller than the page leaves
        // the body 0, not a negative height.
        d->pie = pie_.disenarAncho(ctx, ancho);
        const qreal altoCuerpo = std::max<qreal>(0, alto_ - d->pie->tamano.height());
        // Exact limits hand the body a fixed height, which gives its flexible blocks a definite
        // remainder to fill.
        d->cuerpo = cuerpo_.disenar(ctx, LimitesPdf::exactos(QSizeF(ancho, altoCuerpo)));
        d->tamano = QSizeF(ancho, alto_);
        return d;
    }

private:
    BloquePdf cuerpo_;
    BloquePdf pie_;
    qreal alto_;
};

// Lo que no cabe en el lugar que le tocó no se pinta fuera de él (el mapa cuando los demás
// bloques ya llenaron la hoja).
class NodoRecortePdf : public NodoPdf {
public:
    explicit NodoRecortePdf(BloquePdf hijo)
        : hijo_(std::move(hijo)) {}
    // Passes on the child's flex, so that wrapping a flexible block does not turn it into a fixed
    // one for the column that lays it out.
    int flex() const override { return hijo_.nodo()->flex(); }
    void juntarTextos(QStringList& salida) const override { hijo_.nodo()->juntarTextos(salida); }
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& lim) const override {
        struct Diseno : DisenoPdf {
            std::shared_ptr<const DisenoPdf> hijo;
            void pintar(QPainter& p, QPointF origen, const ContextoPdf& ctx) const override {
                // With less than one point of width or height there is nothing worth painting, and
                // the child is skipped altogether.
                if (tamano.height() < 1 || tamano.width() < 1) return;
                p.save();
                p.setClipRect(QRectF(origen, tamano), Qt::IntersectClip);
                hijo->pintar(p, origen, ctx);
                p.restore();
            }
        };
        auto d = std::make_shared<Diseno>();
        d->hijo = hijo_.disenar(ctx, lim);
        // The size is the child's own after being adjusted to the limits, and it is also the
        // rectangle that pintar clips to.
        d->tamano =
            QSizeF(lim.ajustarAncho(d->hijo->tamano.width()), lim.ajustarAlto(d->hijo->tamano.height()));
        return d;
    }

private:
    BloquePdf hijo_;
};

// Las celdas de izquierda a derecha, pasando de renglón cuando se acaba el ancho.
class NodoFlujoPdf : public NodoPdf {
public:
    explicit NodoFlujoPdf(QList<BloquePdf> hijos)
        : hijos_(std::move(hijos)) {}
    void juntarTextos(QStringList& salida) const override {
        for (const auto& h : hijos_)
            h.nodo()->juntarTextos(salida);
    }
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& lim) const override {
        struct Diseno : DisenoPdf {
            std::vector<std::pair<std::shared_ptr<const DisenoPdf>, QPointF>> hijos;
            void pintar(QPainter& p, QPointF origen, const ContextoPdf& ctx) const override {
                for (const auto& [h, pos] : hijos)
                    h->pintar(p, origen + pos, ctx);
            }
        };
        auto d = std::make_shared<Diseno>();
        // Wrapping needs a finite width, so an unbounded layout falls back to the width of the
        // page.
        const qreal ancho = std::isfinite(lim.maxAncho) ? lim.maxAncho : kAnchoCarta;
        qreal x = 0, y = 0, altoRenglon = 0, anchoUsado = 0;
        for (const auto& h : hijos_) {
            auto dh = h.disenar(ctx, LimitesPdf::hasta(ancho));
            // The x > 0 test lets a cell wider than the row stay at the start of its row instead
            // of leaving an empty row above it, and 0.01 absorbs rounding. With gallery cells of
            // 174 points in a width of 592.16, three reach 522 and the fourth would reach 696, so
            // it moves down by the height of the tallest cell in the row.
            if (x > 0 && x + dh->tamano.width() > ancho + 0.01) {
                x = 0;
                y += altoRenglon;
                altoRenglon = 0;
            }
            d->hijos.emplace_back(dh, QPointF(x, y));
            x += dh->tamano.width();
            anchoUsado = std::max(anchoUsado, x);
            altoRenglon = std::max(altoRenglon, dh->tamano.height());
        }
        // y holds only the finished rows, so the height of the last one is added here. An empty
        // list has no rows and asks for zero size.
        d->tamano = QSizeF(lim.ajustarAncho(std::min(anchoUsado, ancho)), lim.ajustarAlto(y + altoRenglon));
        return d;
    }

private:
    QList<BloquePdf> hijos_;
};

BloquePdf cajaImagen(const std::optional<QImage>& imagen, std::optional<qreal> ancho,
                     std::optional<qreal> alto, bool borde) {
    OpcionesCajaPdf op;
    // Without a width the box asks for an infinite one, which the surrounding limits then bound. A
    // missing image leaves an empty block inside a box with the same measurements.
    op.ancho = ancho ? ancho : std::optional<qreal>(infinitoPdf);
    op.alto = alto;
    op.alinear = Qt::AlignCenter;
    if (borde) op.bordes = BordesPdf::todos(0.6, Paleta::bordeClaro);
    return cajaPdf(imagen ? imagenPdf(*imagen) : BloquePdf(), op);
}

BloquePdf galeria(const QList<Json>& fotos, const QList<std::optional<QImage>>& imagenes) {
    QList<BloquePdf> celdas;
    // The same minimum as in the loading loop: 6 photos give 4 cells, and 2 photos give 2.
    const int mostradas = std::min<int>(kFotosMostradas, int(fotos.size()));
    for (int i = 0; i < mostradas; ++i) {
        QString pie = json::leerTexto(fotos.at(i), "caption").trimmed();
        // A blank caption is replaced by the position counted from one, so the third photo reads
        // "Foto 3".
        if (pie.isEmpty()) pie = QStringLiteral("Foto ") + QString::number(i + 1);
        QList<BloquePdf> celda{textoPdf(normalizarSaltosLineaPdf(pie), estilo(6.5, Paleta::marino, true)),
                               espacioVerticalPdf(2)};
        // value() returns an empty optional when the index is past the end, and binding that
        // temporary to a const reference keeps it alive for the rest of the iteration.
        const std::optional<QImage>& img = imagenes.value(i);
        if (img && !img->isNull()) {
            celda << cajaImagen(img, kAnchoCelda, 88, false);
        } else {
            // A photo with no URL, or one that could not be loaded, keeps its caption and its cell
            // width but takes 40 points of height instead of 88.
            OpcionesCajaPdf op;
            op.ancho = kAnchoCelda;
            op.alto = 40;
            op.alinear = Qt::AlignCenter;
            op.bordes = BordesPdf::todos(1, Paleta::bordeClaro);
            celda << cajaPdf(textoPdf(QStringLiteral("(Sin imagen)"), estilo(7, Paleta::cuerpo)), op);
        }
        OpcionesCajaPdf margen;
        // The padding is the only gap between neighbouring cells. The width grows by the same 6
        // points, so the picture keeps its full 168.
        margen.relleno = QMarginsF(0, 0, 6, 4);
        margen.ancho = kAnchoCelda + 6;
        celdas << cajaPdf(columnaPdf(celda, {.cruce = CrucePdf::inicio}), margen);
    }
    QList<BloquePdf> partes{BloquePdf(std::make_shared<NodoFlujoPdf>(celdas))};
    // Photos beyond the limit are only counted: with 6 of them the note starts with "+2".
    if (fotos.size() > kFotosMostradas) {
        partes << espacioVerticalPdf(4)
               << textoPdf(QStringLiteral("+") + QString::number(fotos.size() - kFotosMostradas) +
                               QStringLiteral(u" foto(s) más en la app"),
                           estilo(7, Paleta::cuerpo));
    }
    return columnaPdf(partes, {.cruce = CrucePdf::inicio});
}

BloquePdf bloqueFallos(const QList<Json>& fallos) {
    QList<BloquePdf> filas;
    for (const Json& f : fallos) {
        // A fault without a severity is listed as MEDIA; the description below gets its own line
        // only if something remains after trimming.
        const QString severidad = json::leerTextoOpcional(f, "severidad").value_or(QStringLiteral("MEDIA"));
        filas << textoPdf(normalizarSaltosLineaPdf(QStringLiteral(u"• [") + severidad + QStringLiteral("] ") +
                                                   json::leerTexto(f, "titulo")),
                          estilo(8, Paleta::marino, true));
        const QString descripcion = json::leerTexto(f, "descripcion").trimmed();
        if (!descripcion.isEmpty())
            filas << textoPdf(normalizarSaltosLineaPdf(QStringLiteral("  ") + descripcion),
                              estilo(7, Paleta::cuerpo));
        filas << espacioVerticalPdf(2);
    }
    return columnaPdf(filas, {.cruce = CrucePdf::inicio});
}

// The count stated by the route wins over the number of decoded points, so it can be positive even
// when there is no line to draw. The fallback applies when the route, the field or a readable
// integer is missing.
qint64 cuentaPuntos(const std::optional<Json>& recorrido, qsizetype puntos) {
    if (recorrido) {
        if (const Json* v = json::campo(*recorrido, "puntosGps"); v && !v->is_null())
            if (const auto n = json::aEntero(*v)) return *n;
    }
    return puntos;
}

} // namespace

PdfFlotaHojaService::PdfFlotaHojaService() = default;
PdfFlotaHojaService::~PdfFlotaHojaService() = default;

// A missing, null or non-numeric id becomes 0: " 42 " gives flota_hoja_42.pdf and "A7" gives
// flota_hoja_0.pdf. Two sheets without a usable id therefore share the same name.
QString PdfFlotaHojaService::nombreArchivo(const Json& hoja) {
    qint64 id = 0;
    if (const Json* v = json::campo(hoja, "idHoja"); v && !v->is_null()) {
        bool ok = false;
        const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
        if (ok) id = n;
    }
    return QStringLiteral("flota_hoja_%1.pdf").arg(id);
}

// Accepts the letter, word and digit forms regardless of case and outer spaces, so " s " counts as
// yes. Anything else gives a dash, which keeps an unknown value apart from a negative answer.
QString PdfFlotaHojaService::siNo(const Json* valor) {
    if (!valor || valor->is_null()) return QStringLiteral("-");
    const QString t = json::textoDe(*valor).trimmed().toUpper();
    if (t == u"S" || t == u"TRUE" || t == u"1") return QStringLiteral(u"Sí");
    if (t == u"N" || t == u"FALSE" || t == u"0") return QStringLiteral("No");
    return QStringLiteral("-");
}

QString PdfFlotaHojaService::fmtNum(const Json* valor) {
    if (!valor || valor->is_null()) return QStringLiteral("-");
    bool ok = false;
    const double d = json::textoDe(*valor).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return QStringLiteral("-");
    // Small values keep more decimals: 12.34 gives "12.3", 3.456 gives "3.46" and 0.1234 gives
    // "0.123". The choice is made before rounding, so 9.996 comes out as "10.00", and negative
    // numbers take three decimals.
    return QString::number(d, 'f', d >= 10 ? 1 : (d >= 1 ? 2 : 3));
}

QString PdfFlotaHojaService::consumoPdfSuffix(const Json& recorrido) {
    const Json* v = json::campo(recorrido, "consumoLPor100");
    if (!v || v->is_null()) return {};
    bool ok = false;
    const double d = json::textoDe(*v).trimmed().toDouble(&ok);
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    // A value of 8.37 gives " · 8.4 L/100", and the empty result lets the caller append it without
    // a check.
    if (!ok || !(d > 0)) return {};
    return QStringLiteral(u" · ") + QString::number(d, 'f', 1) + QStringLiteral(" L/100");
}

// The arguments are taken by value because the coroutine suspends several times; its frame owns
// the JSON and the callback until the last await, whatever the caller does with its own.
QCoro::Task<QByteArray> PdfFlotaHojaService::generarPdfBytes(std::optional<Json> asignacion, Json hoja,
                                                             ProgresoRecorridoPdf progreso,
                                                             std::optional<Json> recorrido) {
    auto informar = [&progreso](double f, const QString& m) {
        if (progreso) progreso(f, m);
    };
    // Fotos y mapa salen tras otras esperas: llevan la cancelación de quien pidió el reporte.
    const std::shared_ptr<CancelacionHttp> cancelacion = cancelacionHttpActual();
    informar(0.02, QStringLiteral(u"Cargando datos del PDF…"));
    auto cargaLogo = cargarLogoEmpresaMemoryImage();
    const std::optional<QImage> logo = co_await std::move(cargaLogo);
    const DatosEmpresaPdf empresa = DatosEmpresaPdf::desdeSettings();

    const QString folio = json::leerTextoOpcional(hoja, "idHoja").value_or(QStringLiteral("-"));
    // The assignment's name comes first, then the sheet's own, then a generic word; a name made
    // only of spaces counts as missing at each step.
    QString unidad = asignacion ? json::leerTexto(*asignacion, "nombreUnidad").trimmed() : QString();
    if (unidad.isEmpty()) unidad = json::leerTexto(hoja, "nombreUnidad").trimmed();
    if (unidad.isEmpty()) unidad = QStringLiteral("Unidad");

    const QString fechaTexto = json::leerTexto(hoja, "fecha").trimmed();
    QDate dia;
    // Only the first ten characters are parsed, so a time after the day is ignored. A valid day is
    // set at noon; a short or unreadable text falls back to the current time of the clock.
    if (fechaTexto.size() >= 10) dia = QDate::fromString(fechaTexto.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDateTime fecha = dia.isValid() ? QDateTime(dia, QTime(12, 0)) : Reloj::actual().ahora();

    const QList<Json> fotos = mapasDe(hoja, "fotos");
    const QList<Json> fallos = mapasDe(hoja, "fallos");

    // Una tras otra y en orden, solo las que salen en la galería.
    QList<std::optional<QImage>> imagenes;
    for (int i = 0; i < std::min<int>(kFotosMostradas, int(fotos.size())); ++i) {
        const QString url = json::leerTexto(fotos.at(i), "accessUrl").trimmed();
        if (url.isEmpty()) {
            // The empty entry holds the photo's place; skipping it would shift the later images
            // under the wrong captions.
            imagenes << std::nullopt;
            continue;
        }
        // The task is created inside the captured cancellation, since by now an earlier await may
        // have resumed this coroutine outside the caller's context.
        auto carga = conCancelacionHttp(cancelacion,
                                        [&] { return cargarImagenProductoMemoryImage(url, kLadoFotoPx); });
        imagenes << co_await std::move(carga);
    }

    // The pointer refers to data inside recorrido, which the coroutine frame keeps alive.
    const Json* polyline = recorrido ? json::campo(*recorrido, "polyline") : nullptr;
    const QList<LatLng> puntos = polyline ? puntosDesdePolylineJson(*polyline) : QList<LatLng>{};
    const qint64 cuenta = cuentaPuntos(recorrido, puntos.size());
    // The renderer is called even when there are no points, and an empty result is a normal
    // outcome that the section below handles.
    auto render = conCancelacionHttp(cancelacion, [&] { return renderRecorridoMapaPng(puntos, progreso); });
    const std::optional<QByteArray> png = co_await std::move(render);
    std::optional<QImage> mapa;
    if (png) {
        QImage img;
        // Bytes that do not decode as PNG leave mapa empty, so the report goes on without a
        // drawing instead of failing.
        if (img.loadFromData(*png, "PNG")) mapa = std::move(img);
    }

    informar(0.92, QStringLiteral(u"Armando documento PDF…"));
    auto cargaTema = temaPdf();
    const TemaPdf tema = co_await std::move(cargaTema);

    const QString estado = json::leerTextoOpcional(hoja, "estado").value_or(QStringLiteral("-"));
    QList<BloquePdf> cuerpo;
    cuerpo << encabezadoCorporativoPdf(empresa, folio, logo,
                                       {{QStringLiteral("Documento"), QStringLiteral("REPORTE UNIDAD")},
                                        {QStringLiteral("Fecha"), formatoFechaDocumentoPdf(fecha)},
                                        {QStringLiteral("Unidad"), unidad},
                                        {QStringLiteral("Estado"), estado}});
    cuerpo << espacioVerticalPdf(4);

    auto oGuion = [&hoja](const char* clave) {
        return json::leerTextoOpcional(hoja, clave).value_or(QStringLiteral("-"));
    };
    QStringList piezas{unidad, QStringLiteral(u"Odómetro: ") + oGuion("odometroKm") + QStringLiteral(" km"),
                       QStringLiteral("Combustible: ") + oGuion("combustiblePct") + QStringLiteral(" %"),
                       QStringLiteral("Aceite OK: ") + siNo(json::campo(hoja, "aceiteOk")),
                       QStringLiteral("Refrigerante OK: ") + siNo(json::campo(hoja, "refrigeranteOk"))};
    if (recorrido) {
        piezas << QStringLiteral("Km: ") + fmtNum(json::campo(*recorrido, "km")) + QStringLiteral(" km");
        piezas << QStringLiteral("Consumo: ") + fmtNum(json::campo(*recorrido, "litros")) +
                      QStringLiteral(" L") + consumoPdfSuffix(*recorrido);
        // A count of zero is left out of the summary instead of being printed as "0 pts".
        if (cuenta > 0) piezas << QStringLiteral("GPS: ") + QString::number(cuenta) + QStringLiteral(" pts");
    }
    const QString obs = json::leerTexto(hoja, "observaciones").trimmed();
    if (!obs.isEmpty()) piezas << QStringLiteral("Obs: ") + obs;
    cuerpo << tarjetaSeccionCorporativoPdf({}, false, piezas.join(QStringLiteral(u"  ·  ")),
                                           QStringLiteral("DATOS DE APERTURA"));

    // Each of the three cases adds one flexible item to the body: the map section, or a separator
    // when there is no map. That item takes up the leftover height, so adding a second one would
    // split the space and shrink the map.
    if (mapa) {
        const QString leyenda = QStringLiteral(u"Verde = inicio · Rojo = fin · Flechas = sentido  ·  ") +
                                QString::number(cuenta) +
                                QStringLiteral(u" puntos  ·  Tiles (c) Esri - Source: Esri, OpenStreetMap");
        const BloquePdf contenido =
            columnaPdf({textoPdf(leyenda, estilo(7, Paleta::cuerpo)), espacioVerticalPdf(2),
                        flexiblePdf(cajaImagen(mapa, std::nullopt, std::nullopt, true))},
                       {.cruce = CrucePdf::estirar, .minima = false});
        cuerpo << espacioVerticalPdf(4)
               << flexiblePdf(BloquePdf(std::make_shared<NodoRecortePdf>(seccionConBarraCorporativoPdf(
                      contenido, false, QStringLiteral(u"RECORRIDO DEL DÍA"), true))));
    } else if (!recorrido) {
        cuerpo << separadorFlexiblePdf();
    } else {
        // With a count of 0 the text says that there is no route; with 35 it reports those 35
        // points and asks for a refresh, because the count may come from the route's own field and
        // not from the line.
        const QString texto =
            cuenta < 1
                ? QStringLiteral(u"Sin trayecto GPS suficiente para este día.")
                : QStringLiteral("Hay ") + QString::number(cuenta) +
                      QStringLiteral(u" puntos GPS pero no hay polyline para dibujar. Pulsa Actualizar en "
                                     u"Flota y vuelve a generar el PDF.");
        cuerpo << espacioVerticalPdf(4)
               << seccionConBarraCorporativoPdf(textoPdf(texto, estilo(8, Paleta::cuerpo)), false,
                                                QStringLiteral(u"RECORRIDO DEL DÍA"))
               << separadorFlexiblePdf();
    }
    if (!fotos.isEmpty()) {
        cuerpo << espacioVerticalPdf(4)
               << seccionConBarraCorporativoPdf(galeria(fotos, imagenes), false,
                                                QStringLiteral("FOTOS DE LA UNIDAD (%1)").arg(fotos.size()));
    }
    if (!fallos.isEmpty()) {
        cuerpo << espacioVerticalPdf(4)
               << seccionConBarraCorporativoPdf(bloqueFallos(fallos), true,
                                                QStringLiteral(u"FALLOS DEL DÍA (%1)").arg(fallos.size()));
    }
    // Numbered 1 of 1 as a constant, which holds because the page node never continues on another
    // sheet.
    const BloquePdf pie = piePaginaCorporativoPdf(
        ContextoPaginaPdf{1, 1}, empresa.nombre.toUpper() + QStringLiteral(u"  ·  Flota hoja ") + folio);

    SeccionPdf s;
    s.formato = QSizeF(kAnchoCarta, kAltoCarta);
    s.margenes = QMarginsF(kMargenHoja, kMargenHoja, kMargenHoja, kMargenHoja);
    // The height given to the node is the page less both margins, 792 - 2 x 9.92 = 772.16. It has
    // to follow any change to the margins set above, or the footer would no longer rest on the
    // bottom one.
    s.cuerpo << BloquePdf(std::make_shared<NodoPaginaUnicaPdf>(
        columnaPdf(cuerpo, {.cruce = CrucePdf::estirar, .minima = false}), pie,
        kAltoCarta - 2 * kMargenHoja));
    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    // The document is moved into the closure and the title and author are held by value, so the
    // background work refers to no local of this coroutine.
    auto pintar = [documento = std::move(documento), titulo = QStringLiteral("Reporte unidad ") + unidad,
                   autor = empresa.nombre] { return documento.generar(titulo, autor); };
    auto trabajo = enSegundoPlano(std::move(pintar));
    co_return co_await std::move(trabajo);
}

QCoro::Task<> PdfFlotaHojaService::generarYAbrir(std::optional<Json> asignacion, Json hoja,
                                                 ProgresoRecorridoPdf progreso,
                                                 std::optional<Json> recorrido) {
    // Copies are passed because hoja and progreso are needed again after the wait. If the
    // generation throws, the exception leaves from the await below, so no file is written and the
    // final progress is never reported.
    auto generacion = generarPdfBytes(asignacion, hoja, progreso, recorrido);
    const QByteArray bytes = co_await std::move(generacion);
    const QString nombre = nombreArchivo(hoja);
    if (progreso) progreso(0.98, QStringLiteral(u"Abriendo PDF…"));
    const QString ruta = escribirBytesTemp(bytes, nombre);
    auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("application/pdf"));
    co_await std::move(apertura);
    // Reported only once the opening call has finished, so 1.0 covers the whole operation and not
    // just the creation of the bytes.
    if (progreso) progreso(1.0, QStringLiteral("Listo"));
}

} // namespace nuvra
