/*
 * Turns the "recorrido" part of a sheet response into labels and a map of the day.
 * leerRecorridoHoja first reads the loose JSON into plain figures and a list of accepted points;
 * agregarBloqueRecorridoHoja then adds the widgets to the caller's column in reading order. The
 * figures are shown to everyone, while the map depends on the permission passed in and on having
 * at least two points.
 */
#include "modulos/flota/flota_hoja_recorrido.h"
#include "geovia/src/maps/coordenadas.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "geovia/src/maps/mapas_instalacion.h"
#include "geovia/src/ui/gps_fullscreen_modal.h"
#include "marco/lanzar.h"
#include "modulos/flota/mapa_trayecto_dia.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace nuvra {

namespace {

std::optional<double> decimalDe(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    bool ok = false;
    const double d = json::textoDe(*v).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

double cifra(const Json& recorrido, std::string_view clave) {
    return decimalDe(json::campo(recorrido, clave)).value_or(0);
}

// A null under the first key counts as missing, so the second key gets its turn. The result may
// still be null or point to a JSON null; decimalDe accepts both.
const Json* primeroDe(const Json& punto, std::string_view clave, std::string_view otra) {
    const Json* v = json::campo(punto, clave);
    return v && !v->is_null() ? v : json::campo(punto, otra);
}

QLabel* linea(QWidget* padre, const QString& texto, const QString& nombre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    return l;
}

// El 58 % del alto de la ventana, entre 360 y 720.
int altoMapaRecorrido(QWidget* padre) {
    // A window without a height falls back to the screen. A height of 1000 gives 580, 1300 gives
    // 754 and is cut to 720, and with no screen either the 0 is raised to 360.
    int alto = padre && padre->window() ? padre->window()->height() : 0;
    if (alto <= 0) {
        if (const QScreen* pantalla = QGuiApplication::primaryScreen())
            alto = pantalla->availableGeometry().height();
    }
    return std::clamp(int(std::lround(alto * 0.58)), 360, 720);
}

} // namespace

CifrasRecorridoHoja leerRecorridoHoja(const Json& recorrido) {
    CifrasRecorridoHoja c;
    c.km = cifra(recorrido, "km");
    c.litros = cifra(recorrido, "litros");
    c.consumoLPor100 = cifra(recorrido, "consumoLPor100");
    // Kept as text because it is only displayed and compared with "0".
    if (const Json* p = json::campo(recorrido, "puntosGps"); p && !p->is_null())
        c.puntosGps = json::textoDe(*p);
    const Json* lista = json::campo(recorrido, "polyline");
    // Without a usable polyline the figures read so far still count; only the points stay empty.
    if (!lista || !lista->is_array()) return c;
    // One filter serves the whole polyline. Points it doesn't admit, such as those with a missing
    // coordinate, are left out, and the rest keep their order.
    DescartesCoordenadas descartes(QStringLiteral("Recorrido de la hoja diaria"));
    for (const Json& e : *lista) {
        if (!e.is_object()) continue;
        const auto lat = decimalDe(primeroDe(e, "lat", "latitud"));
        const auto lng = decimalDe(primeroDe(e, "lng", "longitud"));
        if (const auto p = descartes.admite(lat, lng)) c.puntos.append(*p);
    }
    return c;
}

QString lineaKmRecorridoHoja(double km) {
    // The threshold looks at the value before rounding, so 9.9996 still gets three decimals and
    // reads "10.000".
    return QStringLiteral("Km recorridos: ") + QString::number(km, 'f', km >= 10 ? 1 : 3) +
           QStringLiteral(" km");
}

QString lineaConsumoRecorridoHoja(double litros, double consumoLPor100) {
    QString t = QStringLiteral("Consumo estimado: ") + QString::number(litros, 'f', litros >= 10 ? 1 : 2) +
                QStringLiteral(" L");
    // A missing figure was read as 0, so this also hides the part when the response lacks it.
    if (consumoLPor100 > 0)
        t += QStringLiteral(" · ") + QString::number(consumoLPor100, 'f', 1) + QStringLiteral(" L/100");
    return t;
}

void agregarBloqueRecorridoHoja(QWidget* padre, QVBoxLayout* col, const Json& respuesta,
                                const QString& unidad, bool puedeVerTrayecto) {
    const Json* recorrido = json::campo(respuesta, "recorrido");
    if (!recorrido || !recorrido->is_object()) return;
    const CifrasRecorridoHoja c = leerRecorridoHoja(*recorrido);
    col->addWidget(linea(padre, lineaKmRecorridoHoja(c.km), QStringLiteral("kmRecorridoHoja")));
    col->addWidget(linea(padre, lineaConsumoRecorridoHoja(c.litros, c.consumoLPor100),
                         QStringLiteral("consumoRecorridoHoja")));
    if (c.puntosGps != QStringLiteral("0"))
        col->addWidget(
            linea(padre, QStringLiteral("Puntos GPS: ") + c.puntosGps, QStringLiteral("puntosGpsHoja")));
    // From here on everything concerns the map, so someone without the permission sees the figures
    // alone.
    if (!puedeVerTrayecto) return;

    // One point draws no line. The explanation appears only when there is an assignment; without
    // one the block just ends after the figures.
    if (c.puntos.size() < 2) {
        const Json* asignacion = json::campo(respuesta, "asignacion");
        if (asignacion && asignacion->is_object())
            col->addWidget(linea(padre,
                                 QStringLiteral("Aún no hay trayecto GPS suficiente para dibujar el mapa (se "
                                                "actualiza con los puntos del chofer en la unidad)."),
                                 QStringLiteral("sinTrayectoHoja")));
        return;
    }

    const auto& colores = AppTheme::actual().colores;
    const QString titulo = QStringLiteral("Trayecto · ") + unidad;
    auto* fila = new QHBoxLayout;
    auto* encabezado =
        linea(padre, QStringLiteral("Trayecto de la unidad"), QStringLiteral("tituloTrayectoHoja"));
    encabezado->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    fila->addWidget(encabezado, 1);
    auto* ampliar = new QPushButton(QStringLiteral("Ampliar"), padre);
    ampliar->setObjectName(QStringLiteral("ampliarTrayectoHoja"));
    ampliar->setProperty("tipo", QStringLiteral("texto"));
    ampliar->setIcon(iconoMaterial(QStringLiteral("fullscreen"), colores.primary, 18));
    // The button may be pressed long after this function has returned, so the lambda needs its own
    // copy of the points. With padre as the connection's context, the connection ends when that
    // view is destroyed.
    const QList<LatLng> puntos = c.puntos;
    QObject::connect(ampliar, &QPushButton::clicked, padre, [padre, puntos, titulo] {
        lanzar(GpsFullscreenModal::mostrar<bool>(
                   padre,
                   [puntos](PaginaModal&) -> QWidget* {
                       // Each press builds a new map for the modal; the embedded one below stays
                       // in its column.
                       return new MapaTrayectoDia(puntos, false, QStringLiteral("Trayecto"));
                   },
                   titulo),
               QStringLiteral("Flota hoja"));
    });
    fila->addWidget(ampliar);
    col->addLayout(fila);

    const Json* aviso = json::campo(*recorrido, "avisoTrayecto");
    const QString textoAviso = aviso && !aviso->is_null() ? json::textoDe(*aviso).trimmed() : QString();
    if (!textoAviso.isEmpty()) {
        auto* l = linea(padre, textoAviso, QStringLiteral("avisoTrayectoHoja"));
        l->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colores.primary.name()));
        col->addWidget(l);
    }

    auto* mapa = new MapaTrayectoDia(puntos, true, titulo, padre);
    mapa->setObjectName(QStringLiteral("mapaTrayectoHoja"));
    // Computed once when the block is built: resizing the window doesn't change it until the view
    // is built again.
    mapa->setFixedHeight(altoMapaRecorrido(padre));
    col->addWidget(mapa);
    auto* atribucion = linea(padre, MapasInstalacion::atribucion(), QStringLiteral("atribucionMapaHoja"));
    atribucion->setProperty("estiloTexto", QStringLiteral("etiquetaPequena"));
    col->addWidget(atribucion);
}

} // namespace nuvra
