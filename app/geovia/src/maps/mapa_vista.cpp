/*
 * Draws a Web-Mercator map in a widget, as layers: background, tiles, polylines and markers. The
 * camera is just centro_ and zoom_; gestures, keys and MapaController change them and ask for a
 * repaint, and avisar_ tells listeners about gestures. Painting looks for each tile in
 * QPixmapCache and requests the missing ones, whose arrival triggers another repaint. Lines are
 * traced into an image that is reused while panning. Moves made from code are refused until the
 * first paint, which is what onMapaListo announces.
 */
#include "geovia/src/maps/mapa_vista.h"

#include "marco/lanzar.h"
#include "marco/resultado.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace nuvra {

namespace {

constexpr double tamTile = 256.0;
constexpr double umbralArrastrePx = 4.0;
// Guiones que un cuadro traza a lo más entre todas sus líneas; los que sobran van de corrido.
constexpr qsizetype maxGuionesPorCuadro = 2000;

// Side of the whole world in pixels, doubling with each level: 4096 at zoom 4 and 8192 at zoom 5.
double tamMundo(double zoom) {
    return tamTile * std::exp2(zoom);
}

// Posición en el mundo normalizado (0..1) de Web-Mercator.
QPointF mercator(LatLng p) {
    return {OsmTileCache::lngToMercatorX(p.lng), OsmTileCache::latToMercatorY(p.lat)};
}

LatLng desdeMercator(QPointF m) {
    const double lng = m.x() * 360.0 - 180.0;
    // Inverse of the Mercator latitude: y = 0.5 is the equator and y = 0 gives about 85.0511, the
    // edge of the square world. The clamp keeps results within that edge; the longitude is not
    // wrapped.
    const double lat =
        std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * m.y()))) * 180.0 / std::numbers::pi;
    return {std::clamp(lat, -85.05112878, 85.05112878), lng};
}

QString clavePixmap(const QString& url) {
    // Painting, loading and ponerTileDecodificado must build the key through here, or a stored
    // tile would not be found. The prefix keeps it apart from other users of the application-wide
    // cache.
    return QStringLiteral("osmtile:") + url;
}

} // namespace

OpcionesMapa osmMapOptions(LatLng centro, double zoom, std::function<void()> alListo,
                           std::function<void(const EventoMapa&)> onMapEvent,
                           std::function<void(LatLng, QPointF)> onTap) {
    OpcionesMapa o;
    o.centroInicial = centro;
    o.minZoom = 4;
    o.maxZoom = 16;
    // A starting zoom outside 4 to 16 is brought to the nearest limit.
    o.zoomInicial = std::clamp(zoom, 4.0, 16.0);
    o.onMapaListo = std::move(alListo);
    // Without a handler of its own, the map reports its events to the tile cache.
    o.onMapEvent = onMapEvent ? std::move(onMapEvent)
                              : std::function<void(const EventoMapa&)>(&OsmTileCache::onMapEvent);
    o.onTap = std::move(onTap);
    return o;
}

// --- Controlador ---

void MapaController::adjuntar(MapaVista* mapa) {
    mapa_ = mapa;
}

bool MapaController::dibujado() const {
    return mapa_ && mapa_->dibujado();
}

bool MapaController::mover(LatLng centro, double zoom) {
    if (!mapa_) return false;
    return mapa_->mover(centro, zoom);
}

bool MapaController::ajustarLimites(const LimitesMapa& l, double margenPx, double minZoom, double maxZoom) {
    if (!mapa_ || !mapa_->dibujado()) return false;
    // The centre is the midpoint in Mercator space, not the mean of the latitudes, because the
    // projection stretches towards the poles. For a box from 0 to 60 degrees north it falls near
    // 35.3, which leaves equal room above and below on screen; 30 would not.
    const QPointF a = mercator({l.norte, l.oeste});
    const QPointF b = mercator({l.sur, l.este});
    const QPointF medio = (a + b) / 2.0;
    const double zoom = std::clamp(mapa_->zoomParaLimites(l, margenPx), minZoom, maxZoom);
    return mapa_->mover(desdeMercator(medio), zoom);
}

std::optional<CamaraMapa> MapaController::camara() const {
    if (!mapa_) return std::nullopt;
    return mapa_->camara();
}

// --- Vista ---

MapaVista::MapaVista(OpcionesMapa opciones, CapaTilesMapa capa, QWidget* parent)
    : QWidget(parent)
    , op_(std::move(opciones))
    , capa_(std::move(capa))
    , centro_(op_.centroInicial)
    , zoom_(std::clamp(op_.zoomInicial, op_.minZoom, op_.maxZoom)) {
    setObjectName(QStringLiteral("mapaVista"));
    // Without focus the widget would not receive the keys that keyPressEvent handles.
    setFocusPolicy(Qt::StrongFocus);
    // Con esquinas suaves, lo que queda fuera de ellas es el fondo de quien lo contiene.
    setAttribute(Qt::WA_OpaquePaintEvent, op_.radioEsquinas <= 0);
    setMinimumSize(80, 80);
    setCursor(Qt::OpenHandCursor);
    // The clock has to be running before the first press, since drag speed and the pause before
    // release are measured with it.
    relojGesto_.start();
}

MapaVista::~MapaVista() = default;

void MapaVista::ponerPolilineas(QList<PolilineaMapa> lineas) {
    lineas_ = std::move(lineas);
    // The new version number is what makes pintarEn discard the traced image. With no lines left,
    // the image is released at once, as nothing will be drawn from it.
    ++versionLineas_;
    if (lineas_.isEmpty()) capaLineas_ = {};
    update();
}

void MapaVista::ponerMarcadores(QList<MarcadorMapa> marcadores) {
    marcadores_ = std::move(marcadores);
    update();
}

CamaraMapa MapaVista::camara() const {
    CamaraMapa c;
    c.centro = centro_;
    c.zoom = zoom_;
    // The visible box comes from unprojecting the top left and bottom right corners: the first
    // gives north and west, the second south and east.
    const LatLng no = aLatLng({0, 0});
    const LatLng se = aLatLng(QPointF(width(), height()));
    c.visibles = {no.lat, se.lat, se.lng, no.lng};
    return c;
}

bool MapaVista::mover(LatLng centro, double zoom) {
    // Before the first paint the size may not be the final one, so the move is refused and the
    // caller learns it from the result.
    if (!dibujado_) return false;
    // A glide still running would keep shifting the centre away from the place requested.
    detenerFling_();
    centro_ = {std::clamp(centro.lat, -85.05112878, 85.05112878), centro.lng};
    zoom_ = std::clamp(zoom, op_.minZoom, op_.maxZoom);
    update();
    Q_EMIT camaraCambio();
    return true;
}

double MapaVista::zoomParaLimites(const LimitesMapa& l, double margenPx) const {
    const QPointF a = mercator({l.norte, l.oeste});
    const QPointF b = mercator({l.sur, l.este});
    const double dx = std::abs(b.x() - a.x());
    const double dy = std::abs(b.y() - a.y());
    // Margins wider than the view leave at least one pixel, so the logarithm below gets a positive
    // number.
    const double anchoUtil = std::max(1.0, width() - 2 * margenPx);
    const double altoUtil = std::max(1.0, height() - 2 * margenPx);
    // 22 is the ceiling, and also the answer for a box with no size, where neither side limits the
    // zoom. Otherwise the tighter side wins: 800 px with margins of 40 leave 720, and a box
    // spanning 0.01 of the world gives log2(720 / 2.56), about 8.1.
    double z = 22;
    if (dx > 0) z = std::min(z, std::log2(anchoUtil / (tamTile * dx)));
    if (dy > 0) z = std::min(z, std::log2(altoUtil / (tamTile * dy)));
    return z;
}

QPointF MapaVista::aPantalla(LatLng p) const {
    const double w = tamMundo(zoom_);
    const QPointF c = mercator(centro_) * w;
    // Both points are taken to world pixels at the current zoom, and the centre of the view is the
    // origin of the difference. aLatLng undoes these same steps, so the two must change together.
    return mercator(p) * w - c + QPointF(width() / 2.0, height() / 2.0);
}

LatLng MapaVista::aLatLng(QPointF p) const {
    const double w = tamMundo(zoom_);
    const QPointF c = mercator(centro_) * w;
    return desdeMercator((p - QPointF(width() / 2.0, height() / 2.0) + c) / w);
}

void MapaVista::avisar_(TipoEventoMapa tipo) {
    Q_EMIT camaraCambio();
    if (op_.onMapEvent) op_.onMapEvent(EventoMapa{tipo, camara()});
    // Every event other than the start of a drag and its steps clears the failed tiles, so the
    // next paint may ask for them again. Clearing them during a drag would repeat failed requests
    // on each mouse move.
    if (tipo != TipoEventoMapa::movimiento && tipo != TipoEventoMapa::inicioMovimiento) fallidos_.clear();
}

void MapaVista::desplazarPx_(QPointF delta) {
    const double w = tamMundo(zoom_);
    // The content follows the delta, so the centre goes the opposite way: dragging 10 px to the
    // right moves it 10 px west. Vertically the centre stops at the edges of the world.
    QPointF c = mercator(centro_) * w - delta;
    c.setY(std::clamp(c.y(), 0.0, w));
    centro_ = desdeMercator(c / w);
    update();
}

void MapaVista::zoomEn_(double nuevoZoom, QPointF ancla) {
    nuevoZoom = std::clamp(nuevoZoom, op_.minZoom, op_.maxZoom);
    if (nuevoZoom == zoom_) return;
    // El punto bajo el puntero se queda donde está.
    const LatLng bajo = aLatLng(ancla);
    zoom_ = nuevoZoom;
    // Zooming scales around the centre, so the anchored point drifts and is brought back. In a
    // view 400 px wide, a point at x = 300 goes to 400 after one more level, and a shift of -100
    // returns it to 300.
    const QPointF ahora = aPantalla(bajo);
    desplazarPx_(ancla - ahora);
}

void MapaVista::detenerFling_() {
    if (fling_) {
        // Stopping an animation midway does not emit finished, so an interrupted glide sends no
        // finFling. deleteLater allows this to be called while the animation is still delivering a
        // signal.
        fling_->stop();
        fling_->deleteLater();
        fling_ = nullptr;
    }
}

void MapaVista::ponerTileDecodificado(const QString& url, const QPixmap& tile) {
    // Puts the tile where painting will look for it, so that url needs no request while the cache
    // keeps it.
    QPixmapCache::insert(clavePixmap(url), tile);
}

// --- Pintado ---

void MapaVista::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (op_.radioEsquinas > 0) {
        QPainterPath borde;
        borde.addRoundedRect(QRectF(rect()), op_.radioEsquinas, op_.radioEsquinas);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setClipPath(borde);
    }
    pintarEn(p, rect());
    if (!dibujado_) {
        // Set once, on the first paint. The ready callback waits for the next turn of the event
        // loop, outside the painting, so it can already move the camera; with this as context, it
        // is not called if the view is destroyed first.
        dibujado_ = true;
        if (op_.onMapaListo) {
            QTimer::singleShot(0, this, [this] {
                if (op_.onMapaListo) op_.onMapaListo();
            });
        }
    }
}

void MapaVista::pintarEn(QPainter& p, const QRect& area) {
    p.fillRect(area, op_.fondo);
    pintarTiles_(p, area);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (!lineas_.isEmpty()) {
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        // World pixel under the top left corner of the view. Storing the traced image by world
        // position lets it be reused after panning.
        const QPointF origen = mercator(centro_) * tamMundo(zoom_) - QPointF(width() / 2.0, height() / 2.0);
        const QRectF visibleMundo = QRectF(area).translated(origen);
        CapaLineas& capa = capaLineas_;
        // The image is traced again when the lines, the zoom or the screen density change, or when
        // the view leaves the traced area. World pixels depend on the zoom, so an image from
        // another zoom would not line up.
        if (capa.version != versionLineas_ || capa.zoom != zoom_ || capa.dpr != dpr ||
            !capa.mundo.contains(visibleMundo)) {
            // This border lets the map pan up to 256 px in any direction before the lines are
            // traced again.
            constexpr int margen = 256;
            const QRect zona = area.adjusted(-margen, -margen, margen, margen);
            capa.imagen = QImage(zona.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            capa.imagen.setDevicePixelRatio(dpr);
            capa.imagen.fill(Qt::transparent);
            {
                QPainter q(&capa.imagen);
                q.setRenderHint(QPainter::Antialiasing, true);
                // Lines are computed in view coordinates and zona starts at negative ones, so this
                // brings its corner to the image's origin.
                q.translate(-zona.topLeft());
                pintarLineas_(q, zona);
            }
            capa.mundo = QRectF(zona).translated(origen);
            capa.zoom = zoom_;
            capa.version = versionLineas_;
            capa.dpr = dpr;
        }
        // En px enteros de la vista, como la capa se trazó.
        const QPointF donde = capa.mundo.topLeft() - origen;
        p.drawImage(QPointF(std::round(donde.x()), std::round(donde.y())), capa.imagen);
    }
    pintarMarcadores_(p);
}

void MapaVista::pintarTiles_(QPainter& p, const QRect& area) {
    // Tiles exist at whole levels, so the nearest one is drawn scaled. At zoom 14.4, level 14
    // tiles are drawn at about 338 px a side; at 14.6, level 15 tiles at about 194, provided
    // maxNativeZoom allows that level. Past that limit, the last native level is enlarged.
    const int zt = static_cast<int>(std::clamp(std::round(zoom_), 0.0, double(capa_.maxNativeZoom)));
    const double escala = std::exp2(zoom_ - zt);
    const double lado = tamTile * escala;
    const qint64 n = qint64(1) << zt;
    const QPointF c = mercator(centro_) * (tamTile * n) * escala; // centro en px de pantalla del mundo
    const QPointF origen = c - QPointF(width() / 2.0, height() / 2.0);
    // Columns and rows stay between 0 and n - 1. Beyond the edge of the world the background
    // shows, without repeating the map.
    const qint64 x0 = std::max<qint64>(0, static_cast<qint64>(std::floor((origen.x() + area.left()) / lado)));
    const qint64 y0 = std::max<qint64>(0, static_cast<qint64>(std::floor((origen.y() + area.top()) / lado)));
    const qint64 x1 =
        std::min<qint64>(n - 1, static_cast<qint64>(std::floor((origen.x() + area.right()) / lado)));
    const qint64 y1 =
        std::min<qint64>(n - 1, static_cast<qint64>(std::floor((origen.y() + area.bottom()) / lado)));
    // Smoothing is needed only when the tiles are scaled; at whole native levels they are copied
    // pixel for pixel.
    p.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(escala - 1.0) > 1e-6);
    for (qint64 x = x0; x <= x1; ++x) {
        for (qint64 y = y0; y <= y1; ++y) {
            const TileXYZ t{x, y, zt};
            const QString url = capa_.urlDe(t);
            // Bordes en px enteros para que no queden rayas entre tiles.
            const QRectF destino(
                QPointF(std::floor(x * lado - origen.x()), std::floor(y * lado - origen.y())),
                QPointF(std::floor((x + 1) * lado - origen.x()), std::floor((y + 1) * lado - origen.y())));
            QPixmap pm;
            if (QPixmapCache::find(clavePixmap(url), &pm)) {
                p.drawPixmap(destino, pm, QRectF(pm.rect()));
            } else if (zt >= capa_.minZoom && zt <= capa_.maxZoom) {
                pedirTile_(t, url);
            }
        }
    }
}

void MapaVista::pedirTile_(const TileXYZ& t, const QString& url) {
    // Painting asks again for every missing tile on each frame, so urls already on their way or
    // recently failed are filtered out here.
    if (!capa_.proveedor || enCamino_.contains(url) || fallidos_.contains(url)) return;
    // Marked before the launch: if the load finished without suspending, marking it afterwards
    // would leave the url in transit for good and it would never be requested again.
    enCamino_.insert(url);
    lanzar(cargarTile_(capa_.proveedor->getImage(t, capa_.plantillaUrl)), QStringLiteral("MapaVista"));
}

QCoro::Task<> MapaVista::cargarTile_(OsmCachedImage imagen) {
    const QString url = imagen.url();
    auto cargada = co_await intentar(imagen.cargar());
    // Removed whether the load worked or not. A tile later evicted from the cache is then in
    // neither set, and painting can request it again.
    enCamino_.remove(url);
    // Un tile que no llegó no se vuelve a pedir mientras viva la vista: queda su fondo.
    if (!cargada) {
        fallidos_.insert(url);
        co_return;
    }
    QPixmapCache::insert(clavePixmap(url), QPixmap::fromImage(*cargada));
    update();
}

namespace {

// Douglas-Peucker sin recursión: quita los puntos que se apartan menos de `tolerancia` px de
// la recta entre sus vecinos que sí quedan. A menos de medio px no se ve la diferencia, y una
// curva suave queda con muchos menos tramos que pintar.
QPolygonF simplificar(const QPolygonF& pts, double tolerancia) {
    const qsizetype n = pts.size();
    if (n < 3) return pts;
    QList<bool> queda(n, false);
    queda[0] = queda[n - 1] = true;
    QList<std::pair<qsizetype, qsizetype>> pendientes{{0, n - 1}};
    const double tol2 = tolerancia * tolerancia;
    while (!pendientes.isEmpty()) {
        const auto [a, b] = pendientes.takeLast();
        // Two neighbours have no points between them; past this line there is at least one
        // candidate, so cual ends up valid.
        if (b <= a + 1) continue;
        const QPointF pa = pts.at(a);
        const QPointF d = pts.at(b) - pa;
        const double largo2 = d.x() * d.x() + d.y() * d.y();
        double peor = -1;
        qsizetype cual = -1;
        for (qsizetype i = a + 1; i < b; ++i) {
            const QPointF v = pts.at(i) - pa;
            double dist2;
            // Squared distance to the line through both ends, which avoids a root per point. For
            // (0,0), (5,0.3), (10,0) the cross product is 3 and the result 9 / 100 = 0.09; with a
            // tolerance of 0.4 the limit is 0.16 and the middle point goes.
            if (largo2 > 0) {
                const double cruz = d.x() * v.y() - d.y() * v.x();
                dist2 = cruz * cruz / largo2;
            } else {
                // Both ends are the same point, as in a closed loop, and define no line; the
                // distance to that point is used.
                dist2 = v.x() * v.x() + v.y() * v.y();
            }
            if (dist2 > peor) {
                peor = dist2;
                cual = i;
            }
        }
        if (peor > tol2) {
            queda[cual] = true;
            // The farthest point stays and splits the stretch in two, each examined later against
            // its own ends.
            pendientes.append({a, cual});
            pendientes.append({cual, b});
        }
    }
    QPolygonF r;
    r.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        if (queda.at(i)) r << pts.at(i);
    return r;
}

// Un trozo de línea dentro de lo visible y a qué distancia del inicio de la línea empieza: los
// guiones siguen el patrón de la línea entera aunque solo se trace lo que se ve.
struct PiezaLinea {
    QPolygonF puntos;
    double desde = 0;
};

// Lo que de la recta a→b cae dentro de `caja` (Liang-Barsky), como fracciones de la recta.
std::optional<std::pair<double, double>> recorteRecta(QPointF a, QPointF b, const QRectF& caja) {
    const QPointF d = b - a;
    double t0 = 0, t1 = 1;
    // Narrows the range against one side of the box. Negative p means the line enters through that
    // side and raises t0; positive means it leaves and lowers t1; zero means it runs parallel, and
    // counts if it lies within. From (-10,5) to (30,5) with x from 0 to 20, the result is 0.25 to
    // 0.75.
    const auto lado = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!lado(-d.x(), a.x() - caja.left()) || !lado(d.x(), caja.right() - a.x()) ||
        !lado(-d.y(), a.y() - caja.top()) || !lado(d.y(), caja.bottom() - a.y()))
        return std::nullopt;
    return std::pair{t0, t1};
}

// Los trozos de la línea que caen dentro de `caja`. Un punto lejísimos deja fuera sus rectas
// casi enteras: lo que se traza (y se corta en guiones) es a lo más lo que se ve.
QList<PiezaLinea> recortarLinea(const QPolygonF& pts, const QRectF& caja) {
    QList<PiezaLinea> piezas;
    PiezaLinea actual;
    double andado = 0;
    const auto cerrar = [&] {
        // A piece needs two points; a lone one has nothing to trace.
        if (actual.puntos.size() >= 2) piezas << actual;
        actual = {};
    };
    for (qsizetype i = 1; i < pts.size(); ++i) {
        const QPointF a = pts.at(i - 1);
        const QPointF b = pts.at(i);
        const double largo = QLineF(a, b).length();
        const auto dentro = recorteRecta(a, b, caja);
        if (!dentro) {
            cerrar();
        } else {
            const auto [t0, t1] = *dentro;
            // A t0 above 0 means the line enters the box partway along this segment, so a new
            // piece starts there. Its distance includes the part outside: entering a first segment
            // of 40 px at 0.25 gives 10.
            if (t0 > 0 || actual.puntos.isEmpty()) {
                cerrar();
                actual.puntos << a + (b - a) * t0;
                actual.desde = andado + largo * t0;
            }
            actual.puntos << (t1 < 1 ? a + (b - a) * t1 : b);
            // The line leaves the box within this segment, so whatever comes next belongs to
            // another piece.
            if (t1 < 1) cerrar();
        }
        // Segments outside the box count as well, or the dashes would shift as the map moves.
        andado += largo;
    }
    cerrar();
    return piezas;
}

// Los guiones de un trozo de línea: los trozos con trazo de `patron` (trazo, hueco, trazo, …)
// a lo largo de los puntos, sin reiniciar el patrón en cada vértice, empezando en el punto
// `fase` del patrón. Cada guion gasta uno de `presupuesto`; agotado, lo que falta del trozo
// va de corrido, así ninguna línea hace lento un cuadro.
QList<QPolygonF> guionesDe(const QPolygonF& pts, const QList<double>& patron, double fase,
                           qsizetype& presupuesto) {
    QList<QPolygonF> r;
    double periodo = 0;
    for (double g : patron)
        periodo += g;
    if (periodo <= 0 || pts.size() < 2 || presupuesto <= 0) return {pts};
    qsizetype tramo = 0;
    double resta = std::fmod(std::max(0.0, fase), periodo);
    // Finds where in the pattern the piece begins. With 10 of stroke and 5 of gap, phase 12 uses
    // up the stroke and lands 2 into the gap, so 3 of gap remain before the next stroke.
    for (qsizetype vueltas = 0; vueltas < patron.size() && resta >= patron.at(tramo); ++vueltas) {
        resta -= patron.at(tramo);
        tramo = (tramo + 1) % patron.size();
    }
    // The minimum of 0.01 makes each cut move forward; a pattern entry of 0 would otherwise leave
    // the loop below without progress.
    resta = std::max(0.01, patron.at(tramo) - resta);
    bool trazo = tramo % 2 == 0;
    QPolygonF actual{pts.first()};
    for (qsizetype i = 1; i < pts.size(); ++i) {
        QPointF desde = pts.at(i - 1);
        const QPointF hasta = pts.at(i);
        double largo = QLineF(desde, hasta).length();
        while (largo > resta) {
            const QPointF corte = desde + (hasta - desde) * (resta / largo);
            if (trazo) {
                actual << corte;
                r << actual;
                actual.clear();
                if (--presupuesto <= 0) {
                    // Sin más guiones en este cuadro: el resto del trozo, de corrido.
                    QPolygonF resto{corte};
                    for (qsizetype k = i; k < pts.size(); ++k)
                        resto << pts.at(k);
                    r << resto;
                    return r;
                }
            } else {
                actual = QPolygonF{corte};
            }
            largo -= resta;
            desde = corte;
            trazo = !trazo;
            tramo = (tramo + 1) % patron.size();
            resta = std::max(0.01, patron.at(tramo));
        }
        // What is left of the stroke or gap carries over to the next segment, so a dash can bend
        // around a vertex.
        resta -= largo;
        if (trazo) actual << hasta;
    }
    if (trazo && actual.size() >= 2) r << actual;
    return r;
}

// Trazos con puntas y uniones redondas en un color opaco: cada tramo es una recta de puntas
// planas (el camino rápido del pintor) y cada unión un disco del mismo ancho; la suma es el
// mismo trazo que el de uniones redondas, a una fracción del costo.
void trazarTramos(QPainter& p, const QList<QPolygonF>& tramos, const QColor& color, double ancho,
                  bool puntasRedondas) {
    QVector<QLineF> rectas;
    QVector<QPointF> discos;
    for (const QPolygonF& t : tramos) {
        for (qsizetype i = 1; i < t.size(); ++i)
            rectas << QLineF(t.at(i - 1), t.at(i));
        // The discs cover the joints between segments. The two ends get one only when round tips
        // are wanted; on dashes they would lengthen the stroke and eat into the gaps.
        const qsizetype desde = puntasRedondas ? 0 : 1;
        const qsizetype hasta = puntasRedondas ? t.size() : t.size() - 1;
        for (qsizetype i = desde; i < hasta; ++i)
            discos << t.at(i);
    }
    p.setPen(QPen(color, ancho, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLines(rectas);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const double radio = ancho / 2.0;
    for (const QPointF& d : discos)
        p.drawEllipse(d, radio, radio);
}

} // namespace

void MapaVista::pintarLineas_(QPainter& p, const QRect& area) {
    const QRectF visible = QRectF(area).adjusted(-64, -64, 64, 64);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The budget is shared by all the lines of one tracing: the first ones may spend it, and the
    // rest are then drawn solid.
    qsizetype presupuesto = maxGuionesPorCuadro;
    QPolygonF pts;
    for (const PolilineaMapa& l : lineas_) {
        if (l.puntos.size() < 2 || l.ancho <= 0 || l.color.alpha() == 0) continue;
        pts.resize(l.puntos.size());
        double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
        qsizetype n = 0;
        const qsizetype total = l.puntos.size();
        for (qsizetype i = 0; i < total; ++i) {
            const QPointF s = aPantalla(l.puntos.at(i));
            // One infinite or NaN point would spoil the bounding box and the clipping, so it is
            // skipped and its neighbours are joined.
            if (!std::isfinite(s.x()) || !std::isfinite(s.y())) continue;
            // Los puntos encimados (a menos de medio px del anterior) no cambian nada.
            if (n > 0 && i < total - 1 &&
                std::abs(s.x() - pts[n - 1].x()) + std::abs(s.y() - pts[n - 1].y()) < 0.5)
                continue;
            // The last point escapes the filter above, so the line ends exactly where its data
            // does.
            pts[n++] = s;
            minX = std::min(minX, s.x());
            maxX = std::max(maxX, s.x());
            minY = std::min(minY, s.y());
            maxY = std::max(maxY, s.y());
        }
        pts.resize(n);
        const QRectF caja(QPointF(minX, minY), QPointF(maxX, maxY));
        if (!visible.intersects(caja.adjusted(-l.ancho, -l.ancho, l.ancho, l.ancho))) continue;
        const QPolygonF linea = simplificar(pts, 0.4);
        // Solo lo que se ve (con el margen de la capa y el ancho del trazo).
        const QList<PiezaLinea> piezas =
            recortarLinea(linea, visible.adjusted(-l.ancho, -l.ancho, l.ancho, l.ancho));
        // Nothing is left when all the segments miss the box or fewer than two usable points
        // remain.
        if (piezas.isEmpty()) continue;
        QList<QPolygonF> tramos;
        for (const PiezaLinea& pieza : piezas)
            tramos << pieza.puntos;
        bool puntasRedondas = true;
        if (l.guiones.size() >= 2) {
            double periodo = 0;
            for (double g : l.guiones)
                periodo += g;
            double largo = 0;
            // Measured on the whole line rather than on its pieces, so the fit does not depend on
            // which part is visible.
            for (qsizetype i = 1; i < linea.size(); ++i)
                largo += QLineF(linea.at(i - 1), linea.at(i)).length();
            if (periodo > 0 && largo > 0 && std::isfinite(largo)) {
                // Un número entero de periodos a lo largo de la línea entera.
                const double veces = std::max(1.0, std::round(largo / periodo));
                // A line of 103 px with a period of 15 takes 7 periods and a factor of 103 / 105,
                // so a 10 and 5 pattern becomes about 9.8 and 4.9.
                const double factor = largo / (veces * periodo);
                QList<double> patron;
                for (double g : l.guiones)
                    patron << g * factor;
                tramos.clear();
                for (const PiezaLinea& pieza : piezas)
                    tramos << guionesDe(pieza.puntos, patron, pieza.desde, presupuesto);
                puntasRedondas = false;
            }
        }
        QColor opaco = l.color;
        // trazarTramos overlaps segments and discs, so it needs an opaque colour; the line's own
        // alpha is applied later, once, to the whole layer.
        opaco.setAlpha(255);
        if (l.color.alpha() == 255) {
            trazarTramos(p, tramos, opaco, l.ancho, puntasRedondas);
            continue;
        }
        // Translúcida: se traza opaca en su propia capa y la capa se pone con la opacidad de
        // la línea, así donde el trazo se enciman (uniones, vueltas) no se oscurece.
        const QRect zona =
            caja.adjusted(-l.ancho - 2, -l.ancho - 2, l.ancho + 2, l.ancho + 2).toAlignedRect() & area;
        // Limiting the layer to area keeps its image bounded even when the line reaches very far;
        // if they do not meet, there is nothing to draw.
        if (zona.isEmpty()) continue;
        QImage capa(zona.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        capa.setDevicePixelRatio(dpr);
        capa.fill(Qt::transparent);
        {
            QPainter q(&capa);
            q.setRenderHint(QPainter::Antialiasing, true);
            q.translate(-zona.topLeft());
            trazarTramos(q, tramos, opaco, l.ancho, puntasRedondas);
        }
        p.save();
        p.setOpacity(p.opacity() * l.color.alphaF());
        p.drawImage(zona.topLeft(), capa);
        p.restore();
    }
}

void MapaVista::pintarMarcadores_(QPainter& p) {
    const QRectF visible = QRectF(rect());
    for (const MarcadorMapa& m : marcadores_) {
        const QPointF s = aPantalla(m.punto);
        // The box is centred on the point. mouseReleaseEvent repeats this calculation to find what
        // was tapped, so both must change together.
        const QRectF caja(s - QPointF(m.tamano.width() / 2, m.tamano.height() / 2), m.tamano);
        if (!visible.intersects(caja) || !m.pintar) continue;
        // Each marker paints with its own code; saving the painter keeps its pen, transform or
        // clip from reaching the next one.
        p.save();
        m.pintar(p, caja);
        p.restore();
    }
}

// --- Gestos ---

void MapaVista::mousePressEvent(QMouseEvent* e) {
    if (!op_.gestos || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    detenerFling_();
    presion_ = e->position();
    ultimaPos_ = e->position();
    arrastrando_ = false;
    // Speed left from an earlier drag would otherwise launch a glide after this one.
    velocidad_ = {};
    ultimoMovMs_ = relojGesto_.elapsed();
    setFocus(Qt::MouseFocusReason);
}

void MapaVista::mouseMoveEvent(QMouseEvent* e) {
    if (!presion_) return QWidget::mouseMoveEvent(e);
    const QPointF pos = e->position();
    if (!arrastrando_) {
        // Below the threshold the press still counts as a tap. ultimaPos_ is not updated
        // meanwhile, so the first step of the drag includes those pixels and the map stays under
        // the pointer.
        if (QLineF(*presion_, pos).length() < umbralArrastrePx) return;
        arrastrando_ = true;
        setCursor(Qt::ClosedHandCursor);
        avisar_(TipoEventoMapa::inicioMovimiento);
    }
    const QPointF delta = pos - ultimaPos_;
    const qint64 t = relojGesto_.elapsed();
    // Two events can fall in the same millisecond; the minimum of 1 avoids dividing by zero.
    const qint64 dt = std::max<qint64>(1, t - ultimoMovMs_);
    // Speed in px per ms, smoothed so that one uneven event does not decide the glide. Starting
    // from rest, 10 px in 10 ms give 0.7, and the same again gives 0.91.
    velocidad_ = velocidad_ * 0.3 + (delta / double(dt)) * 0.7;
    ultimoMovMs_ = t;
    ultimaPos_ = pos;
    desplazarPx_(delta);
    avisar_(TipoEventoMapa::movimiento);
}

void MapaVista::mouseReleaseEvent(QMouseEvent* e) {
    if (!presion_ || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    const QPointF pos = e->position();
    presion_.reset();
    setCursor(Qt::OpenHandCursor);
    if (!arrastrando_) {
        // Un toque: primero las marcas de arriba.
        for (auto it = marcadores_.crbegin(); it != marcadores_.crend(); ++it) {
            const QPointF s = aPantalla(it->punto);
            const QRectF caja(s - QPointF(it->tamano.width() / 2, it->tamano.height() / 2), it->tamano);
            if (caja.contains(pos) && it->alTocar) {
                // The action is copied before running because it may replace the markers, which
                // would destroy the stored function during its own call.
                auto accion = it->alTocar;
                accion();
                return;
            }
        }
        if (op_.onTap) op_.onTap(aLatLng(pos), pos);
        return;
    }
    arrastrando_ = false;
    // A pointer held still for 80 ms or more before release means the user had stopped, even
    // though velocidad_ keeps its last value.
    const bool reciente = relojGesto_.elapsed() - ultimoMovMs_ < 80;
    const double rapidez = std::hypot(velocidad_.x(), velocidad_.y());
    if (!reciente || rapidez < 0.4) {
        avisar_(TipoEventoMapa::finMovimiento);
        return;
    }
    // Un deslizamiento corto que frena solo.
    avisar_(TipoEventoMapa::finMovimiento);
    // The glide covers what 220 ms at that speed would: at 1 px per ms, 220 px, spread over 350 ms
    // as it slows down.
    const QPointF recorrido = velocidad_ * 220.0;
    fling_ = new QVariantAnimation(this);
    fling_->setDuration(350);
    fling_->setStartValue(0.0);
    fling_->setEndValue(1.0);
    fling_->setEasingCurve(QEasingCurve::OutCubic);
    // The animation reports total progress while desplazarPx_ takes increments, so the previous
    // value is kept to move just the difference.
    auto previo = std::make_shared<double>(0.0);
    connect(fling_, &QVariantAnimation::valueChanged, this, [this, recorrido, previo](const QVariant& v) {
        const double f = v.toDouble();
        desplazarPx_(recorrido * (f - *previo));
        *previo = f;
    });
    connect(fling_, &QVariantAnimation::finished, this, [this] {
        // The pointer is cleared before notifying, so a listener that moves the map does not find
        // an animation that has already ended.
        fling_->deleteLater();
        fling_ = nullptr;
        avisar_(TipoEventoMapa::finFling);
    });
    fling_->start();
}

void MapaVista::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!op_.gestos || e->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(e);
    // With no press recorded, the release that closes the double click is not taken for another
    // tap.
    presion_.reset();
    // Goes to the next whole level: from 13.4 to 14, and from 14 to 15.
    zoomEn_(std::floor(zoom_ + 1.0), e->position());
    avisar_(TipoEventoMapa::finZoomDobleToque);
}

void MapaVista::wheelEvent(QWheelEvent* e) {
    if (!op_.gestos) return QWidget::wheelEvent(e);
    // A usual wheel notch is 120 units and moves half a level; finer devices send fractions, so 60
    // moves a quarter. A purely horizontal scroll gives 0 and is ignored.
    const double pasos = e->angleDelta().y() / 120.0;
    if (pasos == 0) return;
    zoomEn_(zoom_ + pasos * 0.5, e->position());
    avisar_(TipoEventoMapa::zoomRueda);
    e->accept();
}

void MapaVista::keyPressEvent(QKeyEvent* e) {
    constexpr double paso = 80;
    switch (e->key()) {
    case Qt::Key_Left:
        // The content shifts right so that the camera goes left; the other arrows follow the same
        // rule.
        desplazarPx_({paso, 0});
        break;
    case Qt::Key_Right:
        desplazarPx_({-paso, 0});
        break;
    case Qt::Key_Up:
        desplazarPx_({0, paso});
        break;
    case Qt::Key_Down:
        desplazarPx_({0, -paso});
        break;
    case Qt::Key_Plus:
    // On many keyboards plus shares its key with the equals sign, so zooming in works without
    // Shift.
    case Qt::Key_Equal:
        zoomEn_(std::floor(zoom_ + 1.0), QPointF(width() / 2.0, height() / 2.0));
        break;
    case Qt::Key_Minus:
        // Mirrors the zoom in: from 13.4 it goes down to 13, and from 13 to 12.
        zoomEn_(std::ceil(zoom_ - 1.0), QPointF(width() / 2.0, height() / 2.0));
        break;
    default:
        return QWidget::keyPressEvent(e);
    }
    // Each key press is a complete movement, so it is reported as finished straight away.
    avisar_(TipoEventoMapa::finMovimiento);
}

void MapaVista::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Centre and zoom stay the same, but the visible box depends on the size, so observers must
    // read the camera again.
    Q_EMIT camaraCambio();
}

} // namespace nuvra
