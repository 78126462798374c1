// Los mapas y la consola del GPS: un mapa a zoom 14 con líneas, guiones y marcas, la página a
// pantalla completa, el campo de ubicación de la cita (con y sin lugar, sin red, con
// resultados), la consola con renglones de cada evento y vacía, y la comparación antes y
// después de un resultado. Los tiles son de muestra, dibujados aquí: nada sale a la red.

#include "core/ui/app_modal_pantalla_completa.h"
#include "galeria.h"
#include "geovia/src/archive/gps_comparador_dia.h"
#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "geovia/src/maps/mapa_vista.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "geovia/src/ui/gps_comparacion_controller.h"
#include "geovia/src/ui/gps_comparacion_pantalla.h"
#include "geovia/src/ui/gps_fullscreen_modal.h"
#include "geovia/src/ui/gps_log_controller.h"
#include "geovia/src/ui/gps_log_pantalla.h"
#include "geovia/src/ui/mapa_pin_ubicacion.h"
#include "marco/lanzar.h"
#include "marco/registro.h"

#include <QMainWindow>
#include <QPainter>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Centre shared by the tile preload, the sample map and the field with a place. The log and
// comparison samples repeat these coordinates as literals, so changing it here does not move them.
const LatLng kZocalo{19.4326, -99.1332};

// Un tile de calles de muestra: manzanas, calles blancas y alguna avenida.
QPixmap tileMuestra(qint64 x, qint64 y) {
    // The drawing depends on x and y alone, so a tile looks the same at whatever zoom it is stored
    // and repeated runs give equal images.
    QPixmap pm(256, 256);
    pm.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The street spacing is 48, 56 or 64 px and in practice follows x alone: 3y is a multiple of 3
    // and 7x leaves the same remainder as x. With x = 5 the remainder is 2, so the step is 64 and
    // streets fall at 8, 72, 136 and 200.
    const int paso = 48 + int((x * 7 + y * 3) % 3) * 8;
    // Painted before the lines so that streets and avenues run over the green block instead of
    // being hidden by it.
    if ((x + y) % 4 == 0) p.fillRect(QRect(40, 60, 90, 70), QColor(0xC8, 0xE6, 0xC9));
    p.setPen(QPen(Qt::white, 6));
    for (int i = 8; i < 256; i += paso) {
        p.drawLine(i, 0, i, 256);
        p.drawLine(0, i, 256, i);
    }
    p.setPen(QPen(QColor(0xFF, 0xE0, 0x82), 10));
    // The horizontal avenue appears in even columns and the vertical one in rows divisible by 3,
    // which makes neighbouring tiles easy to tell apart.
    if (x % 2 == 0) p.drawLine(0, 128, 256, 128);
    if (y % 3 == 0) p.drawLine(200, 0, 200, 256);
    return pm;
}

// Precarga los tiles que cubren un área alrededor del centro, en los niveles dados.
void precargarTiles(LatLng centro, int zMin, int zMax, int radio = 5) {
    // The URL built by this layer is the key under which a tile is stored. It has to come from the
    // same layer the map uses, or the map would ask for addresses that were not preloaded.
    const CapaTilesMapa capa = osmTileLayer();
    for (int z = zMin; z <= zMax; ++z) {
        // The centre tile is recomputed per level because the same coordinate falls on a different
        // x and y at each zoom. Negative indices near the west or north edge are dropped below.
        const qint64 cx = OsmTileCache::lngToTile(z, centro.lng), cy = OsmTileCache::latToTile(z, centro.lat);
        for (qint64 x = cx - radio; x <= cx + radio; ++x)
            for (qint64 y = cy - radio; y <= cy + radio; ++y)
                if (x >= 0 && y >= 0) MapaVista::ponerTileDecodificado(capa.urlDe({x, y, z}), tileMuestra(x, y));
    }
}

// Both callbacks derive from one flag, so the sample cannot report being online and offline at
// once.
void instalarGeovia(bool sinRed) {
    GeoviaCallbacks cb;
    // The flag is captured by value because the callbacks stay in the configuration after this
    // function has returned.
    cb.offlineFn = [sinRed] { return sinRed; };
    cb.onlineFn = [sinRed] { return !sinRed; };
    Geovia::install(std::make_unique<GeoviaConfig>(std::move(cb)));
}

MarcadorMapa marca(QString clave, LatLng p, QColor color) {
    MarcadorMapa m;
    m.clave = clave;
    m.punto = p;
    m.tamano = {22, 22};
    // The colour is copied into the closure, since painting happens after marca has returned. The
    // circle is inset by 2 px on each side: the 2 px white pen reaches 1 px outside the shape and
    // would otherwise be cut at the marker's edge.
    m.pintar = [color](QPainter& pt, const QRectF& r) {
        pt.setPen(QPen(Qt::white, 2));
        pt.setBrush(color);
        pt.drawEllipse(r.adjusted(2, 2, -2, -2));
    };
    return m;
}

// Tiles are stored before the map exists, so its first paint can find them. The map is returned
// without a parent; whoever calls must place it in a layout or a modal that takes it over.
MapaVista* mapaDeMuestra() {
    precargarTiles(kZocalo, 14, 14, 6);
    auto* mapa = new MapaVista(osmMapOptions(kZocalo, 14, {}, [](const EventoMapa&) {}), osmTileLayer());
    QList<LatLng> ruta, rastro;
    // Gives 41 points per line. The route climbs from 0.012° south of the centre to 0.012° north,
    // while the trail descends from 0.010° north to 0.006° south, so the two cross. The i % 5 term
    // adds a sawtooth: it grows to 0.0008 and drops back, but the 0.0009 step keeps the longitude
    // advancing.
    for (int i = 0; i <= 40; ++i) {
        ruta << LatLng{kZocalo.lat - 0.012 + i * 0.0006, kZocalo.lng - 0.02 + i * 0.0009 + (i % 5) * 0.0002};
        rastro << LatLng{kZocalo.lat + 0.01 - i * 0.0004, kZocalo.lng - 0.015 + i * 0.0007};
    }
    // An empty pattern in the last field gives the solid line, and {10, 6} gives the dashed one.
    // The alpha values of 224 and 200 let the streets show through.
    PolilineaMapa solida{ruta, 4, QColor(0x1E, 0x88, 0xE5, 224), {}};
    PolilineaMapa guiones{rastro, 3, QColor(0xE5, 0x39, 0x35, 200), {10, 6}};
    mapa->ponerPolilineas({solida, guiones});
    // The start and end markers are read from the route itself, so they follow it if the loop
    // changes. first() and last() need a non-empty list, which the loop above guarantees.
    mapa->ponerMarcadores({marca(QStringLiteral("inicio"), ruta.first(), QColor(0x43, 0xA0, 0x47)),
                           marca(QStringLiteral("fin"), ruta.last(), QColor(0xE5, 0x39, 0x35)),
                           marca(QStringLiteral("empleado"), kZocalo, QColor(0x8E, 0x24, 0xAA))});
    return mapa;
}

// Adding the widget to the layout makes it a child of the box, so deleting the returned box
// deletes it too.
QWidget* envolver(QWidget* w, int margen = 12, bool estirar = true) {
    auto* caja = new QWidget;
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(margen, margen, margen, margen);
    // With estirar the content takes the full height. Without it the trailing stretch absorbs the
    // spare room and the content stays at the top with its own height.
    col->addWidget(w, estirar ? 1 : 0);
    if (!estirar) col->addStretch(1);
    return caja;
}

// Passing nullopt for the position gives the field without a place; campoCaptura pairs that with
// an empty label.
MapaPinUbicacionCampo* campoCita(std::optional<PosicionMapa> p, QString etiqueta) {
    MapaPinUbicacionCampo::Opciones o;
    o.posicion = p;
    o.texto = etiqueta;
    // Both callbacks do nothing, so choosing or removing a place in the gallery changes no data
    // outside the field.
    o.alCambiar = [](PosicionMapa, QString) {};
    o.alQuitar = [] {};
    o.altoMapa = 220;
    o.tituloMapa = QStringLiteral("Ubicación destino");
    o.nota = QStringLiteral("Opcional. Busca o marca el pin para abrir cómo llegar en Maps.");
    return new MapaPinUbicacionCampo(o);
}

QWidget* campoCaptura(bool conPosicion, bool sinRed, bool conResultados) {
    // The configuration goes first because the tile addresses come from it, and the preload on the
    // next line already needs them.
    instalarGeovia(sinRed);
    // Covers the point on which the field is centred: the given place, or the field's own default
    // when there is none. Five levels of 7 × 7 tiles make 245, enough to change zoom a little
    // without leaving the sample.
    precargarTiles(conPosicion ? kZocalo : MapaPinUbicacionCampo::centroPorOmision, 11, 15, 3);
    auto* c = conPosicion ? campoCita(PosicionMapa{kZocalo.lat, kZocalo.lng}, QStringLiteral("Zócalo, Centro Histórico, Cuauhtémoc, Ciudad de México, 06000, México"))
                          : campoCita(std::nullopt, {});
    if (conResultados) {
        // The typed text and the results are both set by hand, so the list does not depend on a
        // search answering. The addresses differ in length on purpose of the layout: one is short
        // and one is long enough to test wrapping or cutting.
        c->busqueda()->escribir(QStringLiteral("Coyoacán"));
        c->busqueda()->ponerResultados({{{19.35, -99.16}, QStringLiteral("Coyoacán, Ciudad de México, México")},
                                        {{19.34, -99.15}, QStringLiteral("Centro de Coyoacán, Coyoacán, Ciudad de México, 04000, México")},
                                        {{19.48, -99.11}, QStringLiteral("Calle Coyoacán, Gustavo A. Madero, Ciudad de México")}});
    }
    return envolver(c, 12, false);
}

// Writes through the static registrar, so the log service must be registered beforehand, as
// consolaCaptura does.
void sembrarBitacora() {
    const QDateTime base = QDateTime::currentDateTimeUtc();
    const QStringList eventos{QStringLiteral("capturado"), QStringLiteral("filtrado"),   QStringLiteral("encolado"),
                              QStringLiteral("enviado"),   QStringLiteral("error"),      QStringLiteral("despertador"),
                              QStringLiteral("permiso"),   QStringLiteral("calor")};
    // Twenty-four lines over eight events show each event three times. Times start an hour ago and
    // advance one minute per line, so the last one, i = 23, is 37 minutes old.
    for (int i = 0; i < 24; ++i) {
        const QString ev = eventos.at(i % eventos.size());
        // The last value is missing when i is a multiple of 3. As 3 and 8 share no factor, each
        // event appears once without it and twice with it: "capturado" falls on i = 0, 8 and 16,
        // and it is missing at 0.
        GpsCaptureLogService::registrar(QStringLiteral("detalle de muestra %1").arg(i), ev, 8.0 + i % 5,
                                        base.addSecs(-3600 + i * 60), std::nullopt, 19.4326 + i * 0.0001,
                                        -99.1332 - i * 0.0001, i % 3 ? std::optional<double>(12.5) : std::nullopt);
    }
}

QWidget* consolaCaptura(bool conLineas) {
    auto& r = Registro::instancia();
    // The service is replaced rather than reused so that the lines seeded for one capture do not
    // show up in the empty console.
    r.quitar<GpsCaptureLogService>({}, true);
    r.crear<GpsCaptureLogService>();
    if (conLineas) sembrarBitacora();
    // Seeding comes before the binding and the page, so both start with the lines already in the
    // service.
    GpsLogBinding().dependencies();
    return new GpsLogPantalla;
}

QWidget* comparacionCaptura(bool conResultado) {
    auto& r = Registro::instancia();
    // The archive service is created once and shared by both comparison captures; the controller
    // is obtained after its binding has run.
    if (!r.registrado<GpsDiaArchivoService>()) r.crear<GpsDiaArchivoService>();
    GpsComparacionBinding().dependencies();
    auto& c = buscar<GpsComparacionController>();
    // This day is repeated in the base time, in the call to comparar and in the extra cloud point.
    // Changing one without the others would mix points from different days.
    c.seleccionarDia(QStringLiteral("2025-03-04"));
    if (conResultado) {
        QList<GpsPuntoDia> disp;
        QList<GpsPuntoNube> nube;
        const qint64 base = QDateTime(QDate(2025, 3, 4), QTime(18, 0), Qt::UTC).toMSecsSinceEpoch();
        // Eight device points, five minutes apart from 18:00 to 18:35 UTC, advance 0.001° north
        // per step, about 111 m.
        for (int i = 0; i < 8; ++i) {
            GpsPuntoDia p;
            p.id = QString::number(i);
            p.tMs = base + i * 300000;
            p.lat = 19.4326 + i * 0.001;
            p.lng = -99.1332;
            p.estado = i == 6 ? QStringLiteral("encolado") : QStringLiteral("enviado");
            disp << p;
            // Points 5 and 6 stay out of the cloud for different reasons: 5 claims to be "enviado"
            // and is absent, while 6 is still "encolado". The cloud list ends with six points from
            // here plus the extra one.
            if (i == 5 || i == 6) continue;
            GpsPuntoNube n;
            // Point 2 is shifted by 0.00018°, about 20 m, and the rest by about 1 m, so one pair
            // stands out by distance.
            n.lat = p.lat + (i == 2 ? 0.00018 : 0.00001);
            n.lng = p.lng;
            // Point 3 arrives 24 s late and the others 2 s: 18:15:00 on the device becomes
            // 18:15:24 in the cloud. The text is written in UTC and carries no zone.
            n.reportadoEn = QDateTime::fromMSecsSinceEpoch(p.tMs + (i == 3 ? 24000 : 2000), Qt::UTC)
                                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            n.bdMs = GpsPuntoNube::parseBdMs(n.reportadoEn);
            nube << n;
        }
        // A cloud point with no device counterpart: almost two hours after the last one, at 18:35,
        // and kilometres away from the whole track.
        GpsPuntoNube extra;
        extra.lat = 19.5;
        extra.lng = -99.2;
        extra.reportadoEn = QStringLiteral("2025-03-04 20:30:00");
        extra.bdMs = GpsPuntoNube::parseBdMs(extra.reportadoEn);
        nube << extra;
        // The result comes from the real comparator, so the page shows its actual classification
        // of these cases. It is assigned before the page is built.
        c.resultado = std::make_shared<const GpsComparacionDia>(
            GpsComparacionController::comparador.comparar(disp, QStringLiteral("2025-03-04"), nube));
    }
    return new GpsComparacionPantalla;
}

} // namespace

// Each entry passes a lambda, so widgets and services are created when it is called and not when
// the capture is declared. The zero margin lets the map reach the edges.
NUVRA_CAPTURA(mapaZoom14, {QStringLiteral("mapa-zoom14"), [] { return envolver(mapaDeMuestra(), 0); }, {}, 620})
NUVRA_CAPTURA(mapaPantallaCompleta,
              {QStringLiteral("mapa-pantalla-completa"), [] { return new QWidget; },
               [](QMainWindow& v) {
                   // The page underneath is an empty widget; what is seen is the modal opened over
                   // the window. The map is built inside the modal's own callback, which hands it
                   // over as content.
                   lanzar(GpsFullscreenModal::mostrar<bool>(&v, [](PaginaModal&) -> QWidget* { return mapaDeMuestra(); },
                                                            QStringLiteral("Mapa del equipo")),
                          QStringLiteral("Galería"));
               },
               700})
NUVRA_CAPTURA(campoUbicacionConLugar, {QStringLiteral("campo-ubicacion-con-lugar"), [] { return campoCaptura(true, false, false); }, {}, 520})
NUVRA_CAPTURA(campoUbicacionSinLugar, {QStringLiteral("campo-ubicacion-sin-lugar"), [] { return campoCaptura(false, false, false); }, {}, 520})
NUVRA_CAPTURA(campoUbicacionSinRed, {QStringLiteral("campo-ubicacion-sin-red"), [] { return campoCaptura(true, true, false); }, {}, 560})
NUVRA_CAPTURA(campoUbicacionResultados, {QStringLiteral("campo-ubicacion-resultados"), [] { return campoCaptura(false, false, true); }, {}, 720})
NUVRA_CAPTURA(consolaGpsLineas, {QStringLiteral("consola-gps-lineas"), [] { return consolaCaptura(true); }, {}, 700})
NUVRA_CAPTURA(consolaGpsVacia, {QStringLiteral("consola-gps-vacia"), [] { return consolaCaptura(false); }, {}, 520})
NUVRA_CAPTURA(comparacionGpsAntes, {QStringLiteral("comparacion-gps-antes"), [] { return comparacionCaptura(false); }, {}, 520})
NUVRA_CAPTURA(comparacionGpsResultado, {QStringLiteral("comparacion-gps-resultado"), [] { return comparacionCaptura(true); }, {}, 700})

void nuvra::capturas::precargarTilesMuestra(LatLng centro, int zMin, int zMax, int radio) {
    // Gives the other galleries access to the tile drawing, since precargarTiles has internal
    // linkage and cannot be called from another source file.
    precargarTiles(centro, zMin, zMax, radio);
}
