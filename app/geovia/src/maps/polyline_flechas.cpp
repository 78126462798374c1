/*
 * Turns a list of recorded positions into map layers: clusters of near-still points collapse
 * first, the remaining line is cut at large jumps, and the surviving stretches become solid lines
 * with arrows and start and end marks. If the cuts leave no stretch, the collapsed points are
 * drawn as one dashed line with a dot at each position. The functions keep no state between calls;
 * markers carry closures that paint later, so those closures own copies of what they draw.
 */
#include "geovia/src/maps/polyline_flechas.h"

#include "core/theme/fuentes.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace nuvra {

namespace {

constexpr double radianes = std::numbers::pi / 180.0;
// An arrow falls due every 130 m of counted path. Legs under 25 m are skipped because a few metres
// of position error would swing their bearing widely, and 55 m is the least straight-line gap
// between neighbouring arrows.
constexpr double pasoFlechasM = 130;
constexpr double pasoMinimoM = 25;
constexpr double separacionFlechasM = 55;
constexpr int maxFlechas = 90;
constexpr double radioRacimoM = 40;

const QColor verdeInicio{0x4C, 0xAF, 0x50};
const QColor rojoFin{0xF4, 0x43, 0x36};

// Un glifo de la fuente de iconos centrado en la caja, girado `rumbo` grados; con halo
// blanco cuando se pide, para que se lea sobre cualquier tile.
void pintarGlifo(QPainter& p, const QRectF& caja, const QString& nombre, int px, const QColor& color,
                 double rumbo = 0, bool halo = false) {
    // The icon name is drawn as text in the icon font; NoFontMerging keeps Qt from borrowing
    // glyphs from another font.
    QFont fuente(familiaIconos());
    fuente.setPixelSize(px);
    fuente.setStyleStrategy(QFont::NoFontMerging);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(fuente);
    // The origin moves to the centre of the box before rotating, so the glyph turns in place; in
    // the reverse order it would swing around the old origin. Positive angles turn clockwise, the
    // same sense as a bearing.
    p.translate(caja.center());
    p.rotate(rumbo);
    const QRectF cuadro(-caja.width() / 2, -caja.height() / 2, caja.width(), caja.height());
    // The halo is the same glyph in translucent white, shifted one unit in eight directions. It
    // must come before the coloured glyph, which would otherwise be covered.
    if (halo) {
        QColor blanco(Qt::white);
        blanco.setAlphaF(0.55);
        p.setPen(blanco);
        for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1), QPointF(1, 1),
                                QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1)})
            p.drawText(cuadro.translated(d), Qt::AlignCenter, nombre);
    }
    p.setPen(color);
    p.drawText(cuadro, Qt::AlignCenter, nombre);
    p.restore();
}

MarcadorMapa marcaGlifo(QString clave, LatLng punto, double lado, QString nombre, int px, QColor color,
                        double rumbo = 0, bool halo = false) {
    MarcadorMapa m;
    m.clave = std::move(clave);
    m.punto = punto;
    m.tamano = QSizeF(lado, lado);
    // Everything is captured by value because the painting runs after this function has returned.
    m.pintar = [nombre = std::move(nombre), px, color, rumbo, halo](QPainter& p, const QRectF& caja) {
        pintarGlifo(p, caja, nombre, px, color, rumbo, halo);
    };
    return m;
}

MarcadorMapa marcaPunto(qsizetype i, LatLng punto) {
    MarcadorMapa m;
    m.clave = QStringLiteral("trayecto-punto-%1").arg(i);
    m.punto = punto;
    m.tamano = QSizeF(12, 12);
    m.pintar = [](QPainter& p, const QRectF& caja) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // El borde de 2 px va por dentro de los 12 px del círculo.
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(colorTrayecto);
        p.drawEllipse(caja.adjusted(1, 1, -1, -1));
        p.restore();
    };
    return m;
}

MarcadorMapa marcaInicio(LatLng punto) {
    return marcaGlifo(QStringLiteral("trayecto-inicio"), punto, 28, QStringLiteral("flag"), 26, verdeInicio);
}

MarcadorMapa marcaFin(LatLng punto) {
    return marcaGlifo(QStringLiteral("trayecto-fin"), punto, 28, QStringLiteral("sports_score"), 26, rojoFin);
}

PolilineaMapa lineaRuta(QList<LatLng> puntos) {
    PolilineaMapa l;
    l.puntos = std::move(puntos);
    l.ancho = 4;
    l.color = colorTrayecto;
    return l;
}

PolilineaMapa lineaRespaldo(QList<LatLng> puntos) {
    PolilineaMapa l;
    l.puntos = std::move(puntos);
    l.ancho = 3;
    l.color = colorTrayecto;
    l.color.setAlphaF(0.75);
    l.guiones = {10, 8};
    return l;
}

} // namespace

double haversineM(LatLng a, LatLng b) { return distanciaHaversineM(a, b, 6371000.0); }

double distanciaVincentyM(LatLng a, LatLng b) {
    const std::optional<double> km = distanciaVincentyKm(a, b);
    if (!km || !std::isfinite(*km)) return std::nan("");
    // Rounding here affects the cut made by partirPolilineaPorSaltos: 800.4 m becomes 800, which
    // does not exceed a threshold of 800.
    return std::round(*km * 1000.0);
}

double rumboGrados(LatLng a, LatLng b) {
    const double f1 = a.lat * radianes;
    const double f2 = b.lat * radianes;
    const double dl = (b.lng - a.lng) * radianes;
    const double t = std::atan2(std::sin(dl) * std::cos(f2),
                                std::cos(f1) * std::sin(f2) - std::sin(f1) * std::cos(f2) * std::cos(dl));
    // atan2 yields -180 to 180 degrees; adding 360 before the modulo maps -90 to 270, while 90
    // becomes 450 and then 90 again.
    double r = std::fmod(t * 180.0 / std::numbers::pi + 360.0, 360.0);
    if (r < 0) r += 360.0;
    if (r >= 360.0) r = 0;
    return r;
}

double extensionMaximaM(const QList<LatLng>& puntos) {
    double maximo = 0;
    // With an empty list the loop body never runs, so first() is not called.
    for (const LatLng& p : puntos) maximo = std::max(maximo, haversineM(puntos.first(), p));
    return maximo;
}

// The range must hold at least one point, since it divides by its length and reads puntos[desde].
// The result is a recorded position, not the computed mean.
LatLng puntoMasCentrico(const QList<LatLng>& puntos, qsizetype desde, qsizetype hasta) {
    double sumaLat = 0, sumaLng = 0;
    for (qsizetype i = desde; i < hasta; ++i) {
        sumaLat += puntos[i].lat;
        sumaLng += puntos[i].lng;
    }
    const double n = static_cast<double>(hasta - desde);
    const LatLng media{sumaLat / n, sumaLng / n};
    qsizetype mejor = desde;
    double mejorD = haversineM(puntos[desde], media);
    for (qsizetype i = desde + 1; i < hasta; ++i) {
        const double d = haversineM(puntos[i], media);
        if (d < mejorD) {
            mejorD = d;
            mejor = i;
        }
    }
    return puntos[mejor];
}

QList<LatLng> colapsarPuntosEstacionados(const QList<LatLng>& puntos) {
    // One or two points are returned untouched, even when they lie close together.
    if (puntos.size() < 3) return puntos;
    QList<LatLng> salida;
    const auto cerrar = [&](qsizetype desde, qsizetype hasta) {
        salida.append(hasta - desde == 1 ? puntos[desde] : puntoMasCentrico(puntos, desde, hasta));
    };
    // Distance is measured from the first point of the cluster, not the previous one, so a slow
    // drift cannot stretch a cluster forever. Positions at 0, 30, 60 and 70 m along a line give
    // the clusters {0, 30} and {60, 70}.
    qsizetype ancla = 0;
    for (qsizetype i = 1; i < puntos.size(); ++i) {
        // Una distancia que no se compara (NaN) también cierra el racimo.
        if (!(haversineM(puntos[ancla], puntos[i]) < radioRacimoM)) {
            cerrar(ancla, i);
            ancla = i;
        }
    }
    // The last cluster has no later point to close it, so it is closed here.
    cerrar(ancla, puntos.size());
    // A single cluster gains the last recorded point, so that a line can still be formed.
    if (salida.size() == 1) salida.append(puntos.last());
    return salida;
}

QList<QList<LatLng>> partirPolilineaPorSaltos(const QList<LatLng>& puntos, double maxSaltoMetros) {
    if (puntos.isEmpty()) return {};
    if (puntos.size() == 1) return {puntos};
    QList<QList<LatLng>> tramos;
    QList<LatLng> actual{puntos.first()};
    for (qsizetype i = 1; i < puntos.size(); ++i) {
        double d = distanciaVincentyM(actual.last(), puntos[i]);
        // A distance that cannot be computed counts as zero, so the point stays in the current
        // stretch instead of cutting it.
        if (!std::isfinite(d)) d = 0;
        if (d > maxSaltoMetros) {
            // With A and B close together, then C and D each beyond a jump, only {A, B} survives.
            if (actual.size() >= 2) tramos.append(actual);
            actual = {puntos[i]};
        } else {
            actual.append(puntos[i]);
        }
    }
    if (actual.size() >= 2) tramos.append(actual);
    return tramos;
}

QList<MuestraFlecha> muestrasFlechasTrayecto(const QList<LatLng>& polilinea) {
    const qsizetype n = polilinea.size();
    if (n < 2) return {};
    QList<MuestraFlecha> muestras;
    double andado = 0;
    double siguiente = pasoFlechasM;
    for (qsizetype i = 1; i < n; ++i) {
        const LatLng p0 = polilinea[i - 1];
        const LatLng p1 = polilinea[i];
        const double c = haversineM(p0, p1);
        // A skipped leg does not add to andado either, so its metres do not bring the next arrow
        // closer.
        if (c < pasoMinimoM) continue;
        const double rumbo = rumboGrados(p0, p1);
        // A first leg of 300 m gets arrows at 130 and 260 m (t = 0.43 and 0.87) and leaves
        // siguiente at 390. A following leg of 100 m places its arrow at t = (390 - 300) / 100 =
        // 0.9.
        while (andado + c >= siguiente && muestras.size() < maxFlechas) {
            const double t = std::clamp((siguiente - andado) / c, 0.0, 1.0);
            const LatLng candidato{p0.lat + (p1.lat - p0.lat) * t, p0.lng + (p1.lng - p0.lng) * t};
            // On a winding route, 130 m of path may end close to the last arrow, so the
            // straight-line gap is checked as well.
            if (muestras.isEmpty() || haversineM(candidato, muestras.last().punto) >= separacionFlechasM)
                muestras.append({candidato, rumbo});
            // This advances even when the candidate was rejected; otherwise the loop would test
            // the same spot forever.
            siguiente += pasoFlechasM;
        }
        if (muestras.size() >= maxFlechas) break;
        andado += c;
    }
    // This also covers a line whose longer legs add up to less than 130 m.
    if (muestras.isEmpty()) {
        // Pasos cortos en toda la línea: una sola flecha al medio, si alrededor hay camino.
        const qsizetype m = n / 2;
        // The neighbours are clamped to the list: five points use indexes 1 and 3 around 2, while
        // two points use 0 and 1 and put the arrow on the second.
        const qsizetype antes = m == 0 ? 0 : m - 1;
        const qsizetype despues = m + 1 < n ? m + 1 : m;
        if (haversineM(polilinea[antes], polilinea[despues]) >= 5)
            muestras.append({polilinea[m], rumboGrados(polilinea[antes], polilinea[despues])});
    }
    return muestras;
}

QList<MarcadorMapa> markersFlechasTrayecto(const QList<LatLng>& polilinea) {
    QList<MarcadorMapa> marcas;
    const QList<MuestraFlecha> muestras = muestrasFlechasTrayecto(polilinea);
    marcas.reserve(muestras.size());
    for (qsizetype i = 0; i < muestras.size(); ++i)
        marcas.append(marcaGlifo(QStringLiteral("trayecto-flecha-%1").arg(i), muestras[i].punto, 22,
                                 QStringLiteral("navigation"), 18, colorTrayecto, muestras[i].rumbo, true));
    return marcas;
}

// A single point gets only the start mark, even when the end is requested.
QList<MarcadorMapa> markersInicioFinTrayecto(const QList<LatLng>& puntos, bool mostrarFin) {
    if (puntos.isEmpty()) return {};
    QList<MarcadorMapa> marcas{marcaInicio(puntos.first())};
    if (mostrarFin && puntos.size() >= 2) marcas.append(marcaFin(puntos.last()));
    return marcas;
}

CapasTrayecto capasTrayectoConFlechas(const QList<LatLng>& puntos, bool mostrarFin) {
    // Collapsing goes first, so the jumps are measured between the points that will be drawn.
    const QList<LatLng> colapsados = colapsarPuntosEstacionados(puntos);
    const QList<QList<LatLng>> tramos = partirPolilineaPorSaltos(colapsados);
    CapasTrayecto capas;
    if (!tramos.isEmpty()) {
        qsizetype largo = 0;
        for (qsizetype i = 0; i < tramos.size(); ++i) {
            capas.polilineas.append(lineaRuta(tramos[i]));
            // The longest stretch is the one with the most points, not the most metres; sizes 3, 5
            // and 5 pick the second, as a tie keeps the earlier one.
            if (tramos[i].size() > tramos[largo].size()) largo = i;
        }
        capas.marcadores = markersFlechasTrayecto(tramos[largo]);
        // The marks sit on the ends of what is drawn: a first position isolated by a jump was
        // dropped, so the start moves to the first surviving stretch.
        capas.marcadores.append(marcaInicio(tramos.first().first()));
        // El fin va también sobre un tramo de un solo punto: queda encima del inicio.
        if (mostrarFin) capas.marcadores.append(marcaFin(tramos.last().last()));
        return capas;
    }
    if (colapsados.isEmpty()) return capas;
    // Todo fueron saltos: se dibuja igual, punteado y con un punto en cada posición.
    capas.polilineas.append(lineaRespaldo(colapsados));
    for (qsizetype i = 0; i < colapsados.size(); ++i) capas.marcadores.append(marcaPunto(i, colapsados[i]));
    // Start and end are appended after the dots, which share their positions.
    capas.marcadores.append(markersInicioFinTrayecto(colapsados, mostrarFin));
    return capas;
}

} // namespace nuvra
