/*
 * Shows one day's GPS route on a map, or a plain label when fewer than two points exist.
 * construir_ creates that content, and actualizar either swaps the layers on the existing map or
 * rebuilds. Framing can be asked for by the callback given to the map options, by the first show
 * and by a new list of points; all of them end in encuadrarSiHayPuntos_, which needs a map, a
 * controller and two points. The controller is created once, is reused across rebuilds and is
 * detached from the map before it is released.
 */
#include "modulos/flota/mapa_trayecto_dia.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "geovia/src/maps/mapa_vista.h"
#include "geovia/src/maps/osm_cached_tile_provider.h"
#include "geovia/src/maps/osm_geocoder.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "geovia/src/maps/polyline_flechas.h"
#include "geovia/src/ui/gps_fullscreen_modal.h"
#include "marco/lanzar.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenMapaDia = QStringLiteral("MapaTrayectoDia");

// El botón de ampliar queda arriba a la derecha aunque el mapa cambie de tamaño.
class EsquinaMapa : public QObject {
public:
    // The filter is a child of the map it watches, so it is destroyed with the map and needs no
    // other owner.
    EsquinaMapa(QWidget* mapa, QWidget* boton)
        : QObject(mapa)
        , boton_(boton) {
        mapa->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
            auto* mapa = static_cast<QWidget*>(o);
            // The button keeps 8 px from the top and right edges: on a map 400 px wide its 36 px
            // leave x at 400 - 36 - 8 = 356.
            boton_->move(mapa->width() - boton_->width() - 8, 8);
            boton_->raise();
        }
        // The base class answers false, so the map still receives its own resize and show events.
        return QObject::eventFilter(o, e);
    }

private:
    QWidget* boton_;
};

QToolButton* botonAmpliar(QWidget* mapa) {
    auto* b = new QToolButton(mapa);
    b->setObjectName(QStringLiteral("ampliarMapa"));
    b->setToolTip(QStringLiteral("Ampliar mapa"));
    b->setAccessibleName(QStringLiteral("Ampliar mapa"));
    b->setCursor(Qt::PointingHandCursor);
    // The side is twice the 18 px radius of the style sheet, which makes the button round; change
    // both together.
    b->setFixedSize(36, 36);
    b->setIconSize(QSize(20, 20));
    b->setIcon(iconoMaterial(QStringLiteral("fullscreen"), AppTheme::actual().colores.primary, 20));
    // Blanco casi opaco sobre cualquier tile, con el tema que sea: va encima del mapa.
    b->setStyleSheet(QStringLiteral("QToolButton { background: rgba(255, 255, 255, 235); border: none; "
                                    "border-radius: 18px; }"));
    auto* sombra = new QGraphicsDropShadowEffect(b);
    sombra->setBlurRadius(6);
    sombra->setOffset(0, 1);
    sombra->setColor(QColor(0, 0, 0, 90));
    b->setGraphicsEffect(sombra);
    return b;
}

} // namespace

MapaTrayectoDia::MapaTrayectoDia(QList<LatLng> puntos, bool mostrarAmpliar, QString tituloAmpliado,
                                 QWidget* parent)
    : QWidget(parent)
    , puntos_(std::move(puntos))
    , mostrarAmpliar_(mostrarAmpliar)
    , tituloAmpliado_(std::move(tituloAmpliado)) {
    setObjectName(QStringLiteral("mapaTrayectoDia"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    construir_();
}

MapaTrayectoDia::~MapaTrayectoDia() {
    // This body runs before QWidget deletes the children, so the map still exists while the
    // controller is being detached. The controller has no parent and must be released here.
    if (camara_) {
        // El mapa puede tener aún un aviso en camino en este cuadro.
        camara_->adjuntar(nullptr);
        camara_->deleteLater();
    }
}

void MapaTrayectoDia::construir_() {
    // deleteLater keeps the old content alive until control returns to the event loop, so it has
    // to leave the layout now or it would share the space with its replacement.
    if (contenido_) {
        layout()->removeWidget(contenido_);
        contenido_->deleteLater();
        contenido_ = nullptr;
    }
    // Cleared before the points are counted, so the label case leaves no pointer to the discarded
    // map and the framing guard sees null.
    mapa_ = nullptr;
    if (puntos_.size() < 2) {
        auto* caja = new QLabel(QStringLiteral("Sin trayecto GPS"), this);
        caja->setObjectName(QStringLiteral("sinTrayectoGps"));
        caja->setAlignment(Qt::AlignCenter);
        caja->setWordWrap(true);
        caja->setMinimumHeight(60);
        // La caja gris azulada es la misma en los dos temas: su texto va oscuro.
        caja->setStyleSheet(
            QStringLiteral("QLabel { background: #E8EEF2; color: #37474F; border-radius: 8px; }"));
        contenido_ = caja;
        layout()->addWidget(caja);
        return;
    }
    if (!camara_) camara_ = new MapaController;
    // The callback is stored in the map options and may run late; the QPointer turns it into a
    // no-op once this widget is gone.
    QPointer<MapaTrayectoDia> yo(this);
    // The initial centre is the middle element of the list, index 2 of 5 points, until the camera
    // is fitted to the whole route.
    auto op = osmMapOptions(puntos_.at(puntos_.size() / 2), 14, [yo] {
        if (yo) yo->encuadrarSiHayPuntos_();
    });
    auto* mapa = new MapaVista(op, osmTileLayer(), this);
    mapa->setObjectName(QStringLiteral("mapaTrayecto"));
    const CapasTrayecto capas = capasTrayectoConFlechas(puntos_, true);
    mapa->ponerPolilineas(capas.polilineas);
    mapa->ponerMarcadores(capas.marcadores);
    camara_->adjuntar(mapa);
    mapa_ = mapa;
    if (mostrarAmpliar_) {
        auto* b = botonAmpliar(mapa);
        new EsquinaMapa(mapa, b);
        connect(b, &QToolButton::clicked, this, [this] { lanzar(ampliar(), kOrigenMapaDia); });
    }
    contenido_ = mapa;
    layout()->addWidget(mapa);
}

void MapaTrayectoDia::actualizar(QList<LatLng> puntos) {
    // Compares the shared buffer, not the coordinates, so it costs the same for a route of any
    // length. It must run before puntos_ is overwritten below.
    const bool otraLista = puntos.constData() != puntos_.constData() || puntos.size() != puntos_.size();
    // Going from 5 points to 8 keeps the map; going from 5 to 1, or from 1 to 5, changes the kind
    // of content and needs construir_.
    const bool seguiaElMapa = mapa_ && puntos.size() >= 2;
    puntos_ = std::move(puntos);
    if (seguiaElMapa) {
        // El mismo mapa con otras capas: la cámara queda donde la dejó quien lo mira.
        const CapasTrayecto capas = capasTrayectoConFlechas(puntos_, true);
        mapa_->ponerPolilineas(capas.polilineas);
        mapa_->ponerMarcadores(capas.marcadores);
    } else {
        construir_();
    }
    if (otraLista && puntos_.size() >= 2) encuadrarTrasCuadro_(true);
}

void MapaTrayectoDia::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (!primerCuadro_) return;
    primerCuadro_ = false;
    // With false, a map that its own callback has already framed is left alone.
    encuadrarTrasCuadro_(false);
}

void MapaTrayectoDia::encuadrarTrasCuadro_(bool aunqueYaEncuadrado) {
    // Al terminar el cuadro el mapa ya tiene su tamaño.
    QTimer::singleShot(0, this, [this, aunqueYaEncuadrado] {
        if (!isVisible()) return;
        if (!aunqueYaEncuadrado && encuadrado_) return;
        encuadrarSiHayPuntos_();
    });
}

void MapaTrayectoDia::encuadrarSiHayPuntos_() {
    if (!mapa_ || !camara_ || puntos_.size() < 2) return;
    ajustarCamaraAPuntos(*camara_, puntos_);
    encuadrado_ = true;
}

QCoro::Task<> MapaTrayectoDia::ampliar() {
    if (puntos_.size() < 2) co_return;
    // The page builder captures copies, so the enlarged view does not depend on this widget's
    // members, which actualizar may replace while the page is open.
    const QList<LatLng> puntos = puntos_;
    const QString titulo = tituloAmpliado_;
    auto pagina = GpsFullscreenModal::mostrar<bool>(
        this,
        [puntos, titulo](PaginaModal&) -> QWidget* { return new MapaTrayectoDia(puntos, false, titulo); },
        titulo);
    co_await std::move(pagina);
}

} // namespace nuvra
