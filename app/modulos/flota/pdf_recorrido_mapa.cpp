/*
 * Draws a day's route over street tiles and returns it as PNG bytes. renderRecorridoMapaPng drives
 * the work: it cleans and cuts the points into pieces, fits one Mercator window around them, picks
 * a zoom, awaits the tiles and hands everything to pintarPng on a background thread. That single
 * window fixes the tile choice, the tile positions and the projection of the route, so the three
 * line up only while they all receive the same one. The steps keep no state between calls; each
 * takes its input as arguments.
 */
#include "modulos/flota/pdf_recorrido_mapa.h"
#include "geovia/src/maps/coordenadas.h"

#include "geovia/src/maps/osm_tile_cache.h"
#include "geovia/src/maps/polyline_flechas.h"
#include "marco/json/json.h"
#include "marco/segundo_plano.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nuvra {

namespace {

using namespace recorrido_pdf;

const QColor kFondo{0xEC, 0xEF, 0xF1};
const QColor kMarco{0x94, 0xA3, 0xB8};
const QColor kInicio{0x2E, 0x7D, 0x32};
const QColor kFin{0xC6, 0x28, 0x28};
// The casts matter: as integers 1784 / 1484 would give 1 instead of about 1.202.
constexpr double kProporcion = double(anchoDibujo) / double(altoDibujo);
// 350 m de latitud en grados.
constexpr double kSpanMinimoLat = 350.0 / 111320.0;

std::optional<double> realDeTexto(const Json& entrada, const char* clave, const char* alterna) {
    const Json* v = json::campo(entrada, clave);
    if (!v) v = json::campo(entrada, alterna);
    if (!v || v->is_null()) return std::nullopt;
    bool ok = false;
    const double d = json::textoDe(*v).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Both ends are included, so x 3..5 with y 7..7 counts 3 × 1 = 3 tiles. The absolute differences
// keep the count right when an end comes out below its start.
struct RangoTiles {
    qint64 x0 = 0;
    qint64 x1 = 0;
    qint64 y0 = 0;
    qint64 y1 = 0;
    qint64 cuenta() const { return (std::abs(x1 - x0) + 1) * (std::abs(y1 - y0) + 1); }
};

// At level z the world is 2^z tiles per side. The far edge uses ceil minus 1 so that an edge lying
// exactly on a tile border does not bring in the next tile: at z = 3, x from 0.25 to 0.5 gives
// columns 2 to 3, not 4.
RangoTiles rangoTiles(int z, const VentanaMercatorPdf& v) {
    const double n = std::ldexp(1.0, z);
    const qint64 tope = static_cast<qint64>(n) - 1;
    // Casting a non-finite or huge double to an integer is undefined, so NaN and infinities become
    // 0 first. A window past the edge of the world is held to the border tiles; it does not wrap
    // round to the other side.
    auto acotar = [tope](double valor) {
        if (!std::isfinite(valor)) return qint64(0);
        return std::clamp<qint64>(static_cast<qint64>(valor), 0, tope);
    };
    RangoTiles r;
    r.x0 = acotar(std::floor(v.x0 * n));
    r.x1 = acotar(std::ceil(v.x1 * n) - 1);
    r.y0 = acotar(std::floor(v.y0 * n));
    r.y1 = acotar(std::ceil(v.y1 * n) - 1);
    return r;
}

std::optional<QImage> decodificarTile(const QByteArray& bytes) {
    QImage img;
    if (!img.loadFromData(bytes) || img.isNull()) return std::nullopt;
    return img;
}

// The sizes are multiples of 16 px: the tip lies `adelante` units ahead of (x, y), the base
// `atras` units behind it, and `medio` is half the base width.
void dibujarTriangulo(QPainter& p, double a, double x, double y, double adelante, double atras, double medio,
                      const QColor& color) {
    constexpr double u = 16;
    const double c = std::cos(a), s = std::sin(a);
    const QPointF punta(x + u * adelante * c, y + u * adelante * s);
    const QPointF base(x - u * atras * c, y - u * atras * s);
    const QPointF normal(-s * u * medio, c * u * medio);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF{punta, base + normal, base - normal});
}

// The larger white triangle goes first and stays visible as a rim: its tip is 10.4 px ahead
// against 8.32 px for the coloured one, about 2 px of border.
void dibujarFlecha(QPainter& p, double a, double x, double y) {
    dibujarTriangulo(p, a, x, y, 0.65, 0.45, 0.48, Qt::white);
    dibujarTriangulo(p, a, x, y, 0.52, 0.32, 0.34, colorTrayecto);
}

void dibujarMarca(QPainter& p, QPointF centro, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(centro, 8, 8);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centro, 8, 8);
}

} // namespace

// Keeps the order of the input. An entry that is not an object or is not admitted is skipped
// without a placeholder, so its neighbours become consecutive points.
QList<LatLng> puntosDesdePolylineJson(const Json& valor) {
    QList<LatLng> r;
    if (!valor.is_array()) return r;
    DescartesCoordenadas descartes(QStringLiteral("Mapa del recorrido"));
    for (const Json& e : valor) {
        if (!e.is_object()) continue;
        const auto lat = realDeTexto(e, "lat", "latitud");
        const auto lng = realDeTexto(e, "lng", "longitud");
        if (const auto p = descartes.admite(lat, lng)) r << *p;
    }
    return r;
}

LimitesRecorridoPdf bboxTrayectoPdf(const QList<LatLng>& puntos) {
    if (puntos.isEmpty()) return {};
    if (puntos.size() == 1) {
        const LatLng& p = puntos.first();
        // The fields are filled by position, maxima first, as the struct declares them. One point
        // gets 0.002 degrees on each side, roughly 445 m from south to north.
        return {p.lat + 0.002, p.lng + 0.002, p.lat - 0.002, p.lng - 0.002};
    }
    LimitesRecorridoPdf b{puntos.first().lat, puntos.first().lng, puntos.first().lat, puntos.first().lng};
    for (const LatLng& p : puntos) {
        b.maxLat = std::max(b.maxLat, p.lat);
        b.minLat = std::min(b.minLat, p.lat);
        b.maxLng = std::max(b.maxLng, p.lng);
        b.minLng = std::min(b.minLng, p.lng);
    }
    // Taken before widening, which is symmetric, so it remains the centre for the longitude step
    // below.
    const double medioLat = (b.maxLat + b.minLat) / 2;
    if (b.maxLat - b.minLat < kSpanMinimoLat) {
        b.minLat = medioLat - kSpanMinimoLat / 2;
        b.maxLat = medioLat + kSpanMinimoLat / 2;
    }
    // A degree of longitude shrinks with the cosine of the latitude, so the same 350 m needs more
    // degrees: at 60° the cosine is 0.5 and the minimum doubles to about 0.0063°. The floor of 0.2
    // keeps the division bounded near the poles.
    const double c = std::clamp(std::abs(std::cos(medioLat * std::numbers::pi / 180.0)), 0.2, 1.0);
    const double spanLng = kSpanMinimoLat / c;
    if (b.maxLng - b.minLng < spanLng) {
        const double medioLng = (b.maxLng + b.minLng) / 2;
        b.minLng = medioLng - spanLng / 2;
        b.maxLng = medioLng + spanLng / 2;
    }
    return b;
}

namespace recorrido_pdf {

// Each point is compared with the last one kept in the current piece. With A, B, C, D in order and
// 900 m only between B and C, the result is [A, B] and [C, D]; a gap of exactly 800 m does not
// cut.
QList<QList<LatLng>> partirPorSaltos(const QList<LatLng>& puntos) {
    QList<QList<LatLng>> tramos;
    if (puntos.isEmpty()) return tramos;
    QList<LatLng> actual{puntos.first()};
    for (qsizetype i = 1; i < puntos.size(); ++i) {
        double d = haversineM(actual.last(), puntos.at(i));
        // A distance that cannot be computed counts as no gap, so the point stays in the current
        // piece.
        if (!std::isfinite(d)) d = 0;
        if (d > 800) {
            if (actual.size() >= 2) tramos << actual;
            actual = {puntos.at(i)};
        } else {
            actual << puntos.at(i);
        }
    }
    if (actual.size() >= 2) tramos << actual;
    return tramos;
}

QList<LatLng> reducirTramo(const QList<LatLng>& tramo) {
    const qsizetype n = tramo.size();
    if (n <= maxPuntosTramo) return tramo;
    QList<LatLng> r;
    r.reserve(maxPuntosTramo);
    // Takes 1399 evenly spaced points and then the real last one. With 2800 points the step is 2,
    // giving indices 0, 2, … 2796 and finally 2799. The step is above 1 here, so no index repeats.
    for (qsizetype i = 0; i < maxPuntosTramo - 1; ++i)
        r << tramo.at(static_cast<qsizetype>(std::floor(double(n) / double(maxPuntosTramo) * double(i))));
    r << tramo.last();
    return r;
}

QList<QList<LatLng>> tramosDibujables(const QList<LatLng>& puntos) {
    QList<QList<LatLng>> r;
    if (puntos.size() < 2) return r;
    // Cutting comes before thinning because thinning spreads the points apart: points 500 m apart,
    // halved, would sit 1000 m apart and be taken for jumps.
    for (const auto& tramo : partirPorSaltos(colapsarPuntosEstacionados(puntos))) {
        QList<LatLng> reducido = reducirTramo(tramo);
        if (reducido.size() >= 2) r << std::move(reducido);
    }
    return r;
}

VentanaMercatorPdf ventanaDeTramos(const QList<QList<LatLng>>& tramos) {
    QList<LatLng> todos;
    for (const auto& t : tramos)
        todos << t;
    const LimitesRecorridoPdf b = bboxTrayectoPdf(todos);
    // 12 % on each side, never under 0.0008 degrees.
    const double margenLat = std::max((b.maxLat - b.minLat) * 0.12, 0.0008);
    const double margenLng = std::max((b.maxLng - b.minLng) * 0.12, 0.0008);
    VentanaMercatorPdf v;
    v.x0 = OsmTileCache::lngToMercatorX(b.minLng - margenLng);
    v.x1 = OsmTileCache::lngToMercatorX(b.maxLng + margenLng);
    // The y axis grows to the south, so the top edge comes from the largest latitude.
    v.y0 = OsmTileCache::latToMercatorY(b.maxLat + margenLat);
    v.y1 = OsmTileCache::latToMercatorY(b.minLat - margenLat);
    const double w = v.x1 - v.x0, h = v.y1 - v.y0;
    // Only the short side grows, equally at both ends, so the route stays inside and centred. In
    // arbitrary units, 1784 wide by 742 high grows 371 above and 371 below to reach 1484.
    if (w / h > kProporcion) {
        const double crece = (w / kProporcion - h) / 2;
        v.y0 -= crece;
        v.y1 += crece;
    } else {
        const double crece = (h * kProporcion - w) / 2;
        v.x0 -= crece;
        v.x1 += crece;
    }
    return v;
}

int zoomParaMercator(const VentanaMercatorPdf& v) {
    for (int z = 17; z >= 8; --z)
        if (rangoTiles(z, v).cuenta() <= maxTilesSobreZoom8) return z;
    // Nada cabe: el pintor de tiles baja solo desde aquí.
    return 10;
}

// Level 8 is accepted whatever its count, so the list can exceed 80 there.
QList<TileXYZ> tilesVentana(int& zoom, const VentanaMercatorPdf& v) {
    while (zoom > 8 && rangoTiles(zoom, v).cuenta() > maxTilesSobreZoom8)
        --zoom;
    const RangoTiles r = rangoTiles(zoom, v);
    QList<TileXYZ> tiles;
    for (qint64 x = std::min(r.x0, r.x1); x <= std::max(r.x0, r.x1); ++x)
        for (qint64 y = std::min(r.y0, r.y1); y <= std::max(r.y0, r.y1); ++y)
            tiles << TileXYZ{x, y, zoom};
    return tiles;
}

// The window edges land on pixels 8 and 1792 across, 8 and 1492 down. Because ventanaDeTramos
// matched the proportions, both axes share one scale and angles are not distorted.
QPointF proyectar(const VentanaMercatorPdf& v, const LatLng& p) {
    const double mx = OsmTileCache::lngToMercatorX(p.lng);
    const double my = OsmTileCache::latToMercatorY(p.lat);
    return {(mx - v.x0) / (v.x1 - v.x0) * anchoDibujo + margen,
            (my - v.y0) / (v.y1 - v.y0) * altoDibujo + margen};
}

QList<MuestraFlechaPdf> muestrasFlechasEnPixels(const QList<LatLng>& tramo,
                                                const std::function<QPointF(const LatLng&)>& proyeccion,
                                                double espaciado) {
    QList<MuestraFlechaPdf> r;
    if (tramo.size() < 2) return r;
    QList<QPointF> px;
    px.reserve(tramo.size());
    for (const LatLng& p : tramo)
        px << proyeccion(p);
    double recorrido = 0;
    double siguiente = espaciado;
    for (qsizetype i = 1; i < px.size() && r.size() < maxFlechasTramo; ++i) {
        const QPointF a = px.at(i - 1), b = px.at(i);
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double c = std::hypot(dx, dy);
        // Steps under 2 px give no reliable direction; they are skipped and add nothing to the
        // distance. The negated comparison also skips NaN.
        if (!(c >= 2)) continue;
        const double angulo = std::atan2(dy, dx);
        // A long segment can hold several arrows, and the remainder carries into the next. With
        // 106 px spacing and segments of 100 and 120 px, both arrows fall on the second, at 6 and
        // 112 px from its start.
        while (recorrido + c >= siguiente && r.size() < maxFlechasTramo) {
            const double t = std::clamp((siguiente - recorrido) / c, 0.0, 1.0);
            r << MuestraFlechaPdf{angulo, a.x() + dx * t, a.y() + dy * t};
            siguiente += espaciado;
        }
        recorrido += c;
    }
    // A piece too short for the spacing still shows its direction, with one arrow halfway along
    // the straight line from first to last point.
    if (r.isEmpty()) {
        const QPointF a = px.first(), b = px.last();
        r << MuestraFlechaPdf{std::atan2(b.y() - a.y(), b.x() - a.x()), (a.x() + b.x()) / 2,
                              (a.y() + b.y()) / 2};
    }
    return r;
}

// Needs at least one piece, and no empty one first or last, because the end marks read them
// directly.
std::optional<QByteArray> pintarPng(const QList<QList<LatLng>>& tramos, const VentanaMercatorPdf& v,
                                    const QList<TileXYZ>& tiles,
                                    const QHash<QString, std::optional<QByteArray>>& bytes) {
    QImage imagen(anchoImagen, altoImagen, QImage::Format_RGB32);
    imagen.fill(kFondo);
    {
        // The painter lives in its own block so that it has finished with the image before it is
        // encoded.
        QPainter p(&imagen);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const TileXYZ& t : tiles) {
            const auto it = bytes.constFind(t.clave());
            // A tile with no bytes, or bytes that do not decode, leaves the background colour
            // showing; the route is drawn anyway.
            if (it == bytes.constEnd() || !it.value() || it.value()->isEmpty()) continue;
            std::optional<QImage> tile = decodificarTile(*it.value());
            if (!tile) continue;
            // A tile covers 1 / 2^z of the world. At level 9 in a window 0.01 wide that is
            // 0.001953 / 0.01 × 1784, about 348 px.
            const double lado = std::ldexp(1.0, -int(t.z));
            const double ancho = lado / (v.x1 - v.x0) * anchoDibujo;
            const double alto = lado / (v.y1 - v.y0) * altoDibujo;
            if (ancho >= 1 && alto >= 1) {
                const double x = (double(t.x) * lado - v.x0) / (v.x1 - v.x0) * anchoDibujo + margen;
                const double y = (double(t.y) * lado - v.y0) / (v.y1 - v.y0) * altoDibujo + margen;
                p.drawImage(QRectF(x, y, ancho, alto), *tile);
            }
            // Se suelta en cuanto se dibujó: solo una decodificada a la vez.
            tile.reset();
        }

        p.setPen(QPen(kMarco, 1));
        p.setBrush(Qt::NoBrush);
        // The half pixel centres the 1 px line on the outermost pixels, so antialiasing does not
        // blur it over two.
        p.drawRect(QRectF(QPointF(0.5, 0.5), QPointF(anchoImagen - 0.5, altoImagen - 0.5)));

        auto proyeccion = [&v](const LatLng& q) { return proyectar(v, q); };
        QPen casco(Qt::white, 6, Qt::SolidLine, Qt::RoundCap);
        QPen ruta(colorTrayecto, 3, Qt::SolidLine, Qt::RoundCap);
        // The white 6 px line under the 3 px one leaves 1.5 px of edge on each side. Working
        // segment by segment, a later pass crosses visibly over an earlier one.
        for (const auto& tramo : tramos) {
            for (qsizetype i = 1; i < tramo.size(); ++i) {
                const QPointF a = proyeccion(tramo.at(i - 1)), b = proyeccion(tramo.at(i));
                p.setPen(casco);
                p.drawLine(a, b);
                p.setPen(ruta);
                p.drawLine(a, b);
            }
        }
        // A separate pass, so that no line covers an arrow. The marks follow on top, and where
        // start and end coincide the end mark wins.
        for (const auto& tramo : tramos)
            for (const MuestraFlechaPdf& m : muestrasFlechasEnPixels(tramo, proyeccion))
                dibujarFlecha(p, m.angulo, m.x, m.y);
        dibujarMarca(p, proyeccion(tramos.first().first()), kInicio);
        dibujarMarca(p, proyeccion(tramos.last().last()), kFin);
    }
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!imagen.save(&buffer, "PNG")) return std::nullopt;
    }
    imagen = QImage();
    if (png.isEmpty()) return std::nullopt;
    return png;
}

} // namespace recorrido_pdf

// Both arguments are taken by value because they must outlive the suspensions; the lambdas refer
// to the copy of `progreso` held by the coroutine.
QCoro::Task<std::optional<QByteArray>> renderRecorridoMapaPng(QList<LatLng> puntos,
                                                              ProgresoRecorridoPdf progreso) {
    auto informar = [&progreso](double f, const QString& m) {
        if (progreso) progreso(f, m);
    };
    if (puntos.size() < 2) co_return std::nullopt;
    informar(0.05, QStringLiteral(u"Preparando trayecto…"));
    const QList<QList<LatLng>> tramos = tramosDibujables(puntos);
    if (tramos.isEmpty()) co_return std::nullopt;
    const VentanaMercatorPdf ventana = ventanaDeTramos(tramos);
    int zoom = zoomParaMercator(ventana);
    informar(0.1, QStringLiteral(u"Descargando mapa de fondo…"));
    const QList<TileXYZ> tiles = tilesVentana(zoom, ventana);
    // The download fills the stretch from 0.1 to 0.85: 20 of 80 tiles reports 0.2875.
    auto avance = [informar](int hechos, int total) {
        if (total <= 0) return;
        informar(0.1 + 0.75 * double(hechos) / double(total),
                 QStringLiteral(u"Descargando mapa… %1 / %2 tiles").arg(hechos).arg(total));
    };
    auto lote = OsmTileCache::obtenerBytesTilesLote(tiles, avance);
    QHash<QString, std::optional<QByteArray>> bytes = co_await std::move(lote);
    informar(0.88, QStringLiteral(u"Dibujando trayecto…"));
    // The worker gets its own copies and the moved tile bytes, so it reads nothing from this
    // coroutine while painting.
    auto pintar = [tramos, ventana, tiles, bytes = std::move(bytes)] {
        return pintarPng(tramos, ventana, tiles, bytes);
    };
    auto trabajo = enSegundoPlano(std::move(pintar));
    std::optional<QByteArray> png = co_await std::move(trabajo);
    if (!png) co_return std::nullopt;
    informar(1.0, QStringLiteral("Mapa listo"));
    co_return png;
}

} // namespace nuvra
