/*
 * Builds the two team maps, the small embedded one and the fullscreen page, on top of one shared
 * MonitoreoController. The controller holds the state: focus, date, route, trails and figures.
 * Widgets send clicks to it and never keep a copy of that state. Reactive parts read the
 * controller's values, then rebuild the focus selector, the log bar or the map layers when one of
 * them changes. Layers for both maps come from capasMapaEquipo, so they draw the same things. Each
 * map is moved by its own camera, which has to be attached to its MapaVista.
 */
#include "geovia/src/ui/monitoreo_mapas.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/boton_icono.h"
#include "core/ui/boton_texto_cortado.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "geovia/src/maps/mapas_instalacion.h"
#include "geovia/src/maps/osm_cached_tile_provider.h"
#include "geovia/src/maps/polyline_flechas.h"
#include "geovia/src/ui/gps_fullscreen_modal.h"
#include "geovia/src/ui/monitoreo_controller.h"
#include "geovia/src/ui/monitoreo_tarjeta_equipo.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

// Origin label handed to lanzar with each task started from this file.
const QString kOrigenMapas = QStringLiteral("MonitoreoMapas");

// The colour is read from the current theme once, when the label is built, and goes in through the
// palette instead of a style property.
QLabel* lineaAtribucion() {
    auto* l = new QLabel(monitoreo::atribucionTiles());
    l->setObjectName(QStringLiteral("atribucionTiles"));
    QFont f = l->font();
    f.setPointSizeF(10);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setWordWrap(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, AppTheme::actual().colores.onSurfaceVariant);
    l->setPalette(pal);
    return l;
}

// Una entrada del selector de foco: nombre, " · ", el resto; cortada con "…" por el combo.
QString entradaFoco(const QString& nombre, const QString& resto) {
    return resto.isEmpty() ? nombre : nombre + QStringLiteral(" · ") + resto;
}

} // namespace

namespace monitoreo {

// The discarded reads subscribe the surrounding reactive part to values that capasMapaEquipo does
// not read directly. Focus, route and date are read inside that function. Removing one of these
// lines could leave the map unpainted after that value changes. Both layer sets are replaced on
// every call, not added to.
void dibujarCapasEquipo(MapaVista* mapa, MonitoreoController& c, std::function<void(std::optional<qint64>)> alTocar) {
    (void)c.tic.value();
    (void)c.equipo.value();
    (void)c.mostrarRastros.value();
    (void)c.rastros.value();
    auto capas = capasMapaEquipo(c, std::move(alTocar));
    mapa->ponerPolilineas(std::move(capas.lineas));
    mapa->ponerMarcadores(std::move(capas.marcas));
}

void ponerEntradasFoco(QComboBox* combo, const QList<std::pair<qint64, QString>>& entradas,
                       std::optional<qint64> actual) {
    // Keeps clear, addItem and setCurrentIndex from emitting change signals while the list is
    // brought up to date. The blocker lifts itself on return.
    const QSignalBlocker bloqueo(combo);
    bool mismas = combo->count() == entradas.size() + 1;
    for (int i = 1; mismas && i < combo->count(); ++i) mismas = combo->itemData(i).toLongLong() == entradas.at(i - 1).first;
    if (!mismas) {
        combo->clear();
        combo->addItem(QStringLiteral("Todos"), QVariant());
        for (const auto& [id, texto] : entradas) combo->addItem(texto, QVariant::fromValue<qint64>(id));
    } else {
        for (int i = 1; i < combo->count(); ++i)
            if (combo->itemText(i) != entradas.at(i - 1).second) combo->setItemText(i, entradas.at(i - 1).second);
    }
    const int i = actual ? combo->findData(QVariant::fromValue<qint64>(*actual)) : 0;
    combo->setCurrentIndex(i >= 0 ? i : 0);
}

OpcionesCargaRecorrido opcionesRuta(MapaController* camara, std::optional<qint64> idUsuario, bool ajustarVista,
                                    bool silencioso) {
    OpcionesCargaRecorrido o;
    o.mapCtrl = camara;
    o.idUsuario = idUsuario;
    o.ajustarVista = ajustarVista;
    o.silencioso = silencioso;
    return o;
}

QString atribucionTiles() {
    return MapasInstalacion::atribucion();
}

// Gathers trails first and then the route, if there is one; the route's own markers go in before
// the employee markers. The same focus value is used for the trails and the markers, so both agree
// within one drawing.
CapasMapaEquipo capasMapaEquipo(MonitoreoController& c, std::function<void(std::optional<qint64>)> alTocar) {
    CapasMapaEquipo r;
    const std::optional<qint64> foco = c.seleccionado.value();
    r.lineas = c.polilineasRastrosVivos(foco);
    const QList<LatLng> ruta = c.recorrido.value();
    // A line needs two points; with none or one, only trails and employee markers are drawn.
    if (ruta.size() >= 2) {
        // A blank date stands for today. The flag passed to capasTrayectoConFlechas is true only
        // when the chosen day is not today, so both a blank date and today's own date give false.
        const QString dia = c.fecha.value().trimmed().isEmpty() ? c.hoyYmd_() : c.fecha.value().trimmed();
        const auto capas = capasTrayectoConFlechas(ruta, dia != c.hoyYmd_());
        r.lineas += capas.polilineas;
        r.marcas += capas.marcadores;
    }
    r.marcas += c.construirMarkers_(foco, std::move(alTocar));
    return r;
}

} // namespace monitoreo

// --- MonitoreoMapaIncrustado ----------------------------------------------------------

MonitoreoMapaIncrustado::MonitoreoMapaIncrustado(MonitoreoController& c, QWidget* parent)
    : QWidget(parent)
    , c_(&c)
    , centro_(c.centroMapa.value())
    , zoom_(std::clamp(c.zoomMapa.value(), 4.0, 16.0)) {
    // The starting centre and zoom are copied from the controller once, with the zoom held between
    // 4 and 16: a stored 18 opens at 16. Later movement does not update these copies.
    setObjectName(QStringLiteral("mapaIncrustado"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    QPointer<MonitoreoController> pc(&c);
    // Runs when the map reports that it is mounted. The first argument is true when nobody is
    // focused. The controller is held through a QPointer because the callback may run after it is
    // gone.
    auto op = osmMapOptions(centro_, zoom_, [pc] {
        if (pc) pc->onMapaMontado(!pc->seleccionado.value().has_value(), pc->mapaIncrustado());
    });
    mapa_ = new MapaVista(op, osmTileLayer());
    mapa_->setObjectName(QStringLiteral("mapaVistaIncrustada"));
    // Ties the controller's own camera to this view, so camera moves requested by the screen or
    // the cards reach this map.
    c.mapaIncrustado()->adjuntar(mapa_);
    col->addWidget(mapa_);
    // The first run draws the layers and records what they read; later changes run it again. The
    // tap callback checks the controller again, because a marker can be tapped long after it was
    // drawn.
    parteReactiva(mapa_, [this, pc] {
        if (!pc) return;
        monitoreo::dibujarCapasEquipo(mapa_, *pc, [pc](std::optional<qint64> id) {
            if (pc) pc->seleccionarEmpleado(id);
        });
    });
}

// --- MapaEquipoFullscreen -------------------------------------------------------------

MapaEquipoFullscreen::MapaEquipoFullscreen(MonitoreoController& c, QWidget* parent)
    : QWidget(parent)
    , c_(&c)
    , map_(new MapaController) {
    setObjectName(QStringLiteral("mapaEquipoFullscreen"));
    // Mientras esta página está abierta, las cargas de ruta sin cámara propia se ajustan aquí.
    c.mapaPantallaCompleta = map_.data();
    QPointer<MonitoreoController> pc(&c);
    // A separate guarded pointer to the camera lets the callbacks below use it without capturing
    // the page.
    QPointer<MapaController> cam = map_;

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    filaFoco_ = new QWidget;
    filaFoco_->setObjectName(QStringLiteral("filaFocoFullscreen"));
    auto* ff = new QHBoxLayout(filaFoco_);
    ff->setContentsMargins(12, 8, 12, 4);
    ff->setSpacing(8);
    auto* etiqueta = new QLabel(QStringLiteral("Enfocar empleado"));
    etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
    ff->addWidget(etiqueta);
    foco_ = new QComboBox;
    foco_->setObjectName(QStringLiteral("focoFullscreen"));
    // Sizes the combo from a minimum of eight characters instead of its longest entry, so a long
    // name and status cannot push the row wider.
    foco_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    foco_->setMinimumContentsLength(8);
    foco_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ff->addWidget(foco_, 1);
    auto* ajustar = new BotonIcono(QStringLiteral("fit_screen"), QStringLiteral("Ajustar vista"),
                                   QStringLiteral("ajustarVistaFullscreen"));
    connect(ajustar, &QToolButton::clicked, this, [this] { ajustarVista_(); });
    ff->addWidget(ajustar);
    col->addWidget(filaFoco_);
    // activated comes only from a user's choice, so ponerEntradasFoco moving the index never ends
    // up selecting an employee.
    connect(foco_, &QComboBox::activated, this, [this, pc](int i) {
        if (!pc) return;
        const QVariant v = foco_->itemData(i);
        const std::optional<qint64> id = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        pc->seleccionarEmpleado(id);
        if (!id) {
            // The fit waits for the next turn of the event loop, so it runs after this handler has
            // finished changing the focus. With the page as context, the call is dropped if the
            // page is destroyed first.
            QTimer::singleShot(0, this, [this, pc] {
                if (pc && map_) pc->ajustarCamara(map_.data(), true);
            });
        }
    });

    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("barraBitacoraFullscreen"));
    auto* cb = new QVBoxLayout(barra);
    cb->setContentsMargins(12, 0, 12, 8);
    cb->setSpacing(6);
    auto* fila1 = new QHBoxLayout;
    fila1->setSpacing(6);
    fecha_ = new BotonTextoCortado;
    fecha_->setObjectName(QStringLiteral("fechaFullscreen"));
    fecha_->setProperty("tipo", QStringLiteral("contorno"));
    fecha_->setIcon(iconoMaterial(QStringLiteral("calendar_today"), AppTheme::actual().colores.primary, 16));
    // With an Ignored width the date text has no say in the layout: the button takes what the
    // other two leave.
    fecha_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    fecha_->setMinimumHeight(36);
    connect(fecha_, &QPushButton::clicked, this, [this, pc] {
        if (pc) lanzar(pc->elegirFechaBitacora(this, map_.data()), kOrigenMapas);
    });
    fila1->addWidget(fecha_, 1);
    ver_ = new QPushButton(QStringLiteral("Ver recorrido"));
    ver_->setObjectName(QStringLiteral("verRecorridoFullscreen"));
    ver_->setProperty("tipo", QStringLiteral("tonal"));
    ver_->setMinimumHeight(36);
    // The minimum is measured while the label is still there. construirBarra_ empties the text
    // during a load, and without this the button could shrink under the spinner.
    ver_->setMinimumWidth(ver_->sizeHint().width());
    // The spinner is a child of the button, outside any layout, so construirBarra_ has to place it
    // by hand.
    giroVer_ = new IndicadorCircular(16, 2, ver_);
    giroVer_->hide();
    connect(ver_, &QPushButton::clicked, this, [this, pc] {
        if (pc) lanzar(pc->cargarRecorridoDia(monitoreo::opcionesRuta(map_.data(), std::nullopt, true, false)), kOrigenMapas);
    });
    fila1->addWidget(ver_);
    generar_ = new QPushButton(QStringLiteral("Generar"));
    generar_->setObjectName(QStringLiteral("generarFullscreen"));
    generar_->setProperty("tipo", QStringLiteral("lleno"));
    generar_->setMinimumHeight(36);
    connect(generar_, &QPushButton::clicked, this, [this, pc] {
        if (pc) lanzar(pc->generarBitacoraDia(std::nullopt, map_.data()), kOrigenMapas);
    });
    fila1->addWidget(generar_);
    cb->addLayout(fila1);
    segundaFila_ = new QWidget;
    segundaFila_->setObjectName(QStringLiteral("cifrasFullscreen"));
    // The layout installs itself on segundaFila_ through its parent; construirBarra_ gets it back
    // with layout().
    new FilaAjustable(segundaFila_, 6, Qt::AlignLeft);
    cb->addWidget(segundaFila_);
    col->addWidget(barra);

    auto op = osmMapOptions(c.centroMapa.value(), std::clamp(c.zoomMapa.value(), 4.0, 16.0), [pc, cam] {
        if (pc && cam) pc->onMapaMontado(!pc->seleccionado.value().has_value(), cam.data());
    });
    mapa_ = new MapaVista(op, osmTileLayer());
    mapa_->setObjectName(QStringLiteral("mapaVistaFullscreen"));
    map_->adjuntar(mapa_);
    col->addWidget(mapa_, 1);
    auto* pie = lineaAtribucion();
    pie->setContentsMargins(8, 8, 8, 8);
    col->addWidget(pie);

    // El selector sigue al foco (puesto también desde una marca o una tarjeta) y a la lista.
    parteReactiva(foco_, [this, pc] {
        if (pc) construirFoco_();
    });
    // All the bar's values are read up front because construirBarra_ reads the figures only when a
    // route is shown. This way the subscriptions do not depend on which branch the last rebuild
    // took.
    parteReactiva(barra, [this, pc] {
        if (!pc) return;
        (void)pc->fecha.value();
        (void)pc->seleccionado.value();
        (void)pc->cargandoRecorrido.value();
        (void)pc->recorrido.value();
        (void)pc->km.value();
        (void)pc->litros.value();
        (void)pc->puntosGps.value();
        (void)pc->bitacoraGuardada.value();
        construirBarra_();
    });
    parteReactiva(mapa_, [this, pc] {
        if (!pc) return;
        QPointer<MapaEquipoFullscreen> yo(this);
        // The callback is handed over to the markers, so it guards both the controller and the
        // page. The camera adjustment is again left for the next event loop turn, after the
        // selection.
        monitoreo::dibujarCapasEquipo(mapa_, *pc, [pc, yo](std::optional<qint64> id) {
            if (!pc) return;
            pc->seleccionarEmpleado(id);
            QTimer::singleShot(0, yo, [pc, yo] {
                if (pc && yo && yo->map_) pc->ajustarCamara(yo->map_.data(), false);
            });
        });
    });

    // Tras el primer cuadro, la ruta del enfocado se vuelve a pedir sin avisos.
    QTimer::singleShot(0, this, [pc, cam] {
        // Needs a focused employee. It asks for no view fit and for a silent load, unlike the "Ver
        // recorrido" button, which passes the opposite for both.
        if (pc && cam && pc->seleccionado.value())
            lanzar(pc->cargarRecorridoDia(monitoreo::opcionesRuta(cam.data(), std::nullopt, false, true)), kOrigenMapas);
    });
}

MapaEquipoFullscreen::~MapaEquipoFullscreen() {
    // The slot is cleared only if it still points to this camera: another page opened later may
    // have put its own there, and that one must stay.
    if (c_ && c_->mapaPantallaCompleta == map_.data()) c_->mapaPantallaCompleta = nullptr;
    // La cámara se suelta después del cuadro en curso: quien la tenga en la mano este
    // cuadro la encuentra todavía.
    if (map_) map_->deleteLater();
}

// Members without an id are left out, since the selector could not focus them. The text joins the
// name with status and origin.
void MapaEquipoFullscreen::construirFoco_() {
    if (!c_) return;
    QList<std::pair<qint64, QString>> entradas;
    for (const Json& m : c_->equipo.value()) {
        if (const auto id = MonitoreoController::idDe_(m))
            entradas.append({*id, entradaFoco(MonitoreoController::nombreDe(m),
                                              MonitoreoController::estadoDe(m) + MonitoreoController::sufijoOrigen_(m))});
    }
    monitoreo::ponerEntradasFoco(foco_, entradas, c_->seleccionado.value());
}

// Rebuilds the bar's state from the controller: controls are locked while a route loads, and
// viewing or generating also needs a focused employee. Generating needs the controller's
// permission as well.
void MapaEquipoFullscreen::construirBarra_() {
    if (!c_) return;
    const bool cargando = c_->cargandoRecorrido.value();
    const bool conFoco = c_->seleccionado.value().has_value();
    const QString fecha = c_->fecha.value().trimmed();
    fecha_->ponerTextoCompleto(fecha.isEmpty() ? c_->hoyYmd_() : fecha);
    fecha_->setEnabled(!cargando);
    ver_->setEnabled(!cargando && conFoco);
    ver_->setText(cargando ? QString() : QStringLiteral("Ver recorrido"));
    giroVer_->setVisible(cargando);
    // Centres the 16-pixel spinner created in the constructor: in a button 120 wide and 36 high it
    // lands at 52, 10.
    giroVer_->move((ver_->width() - 16) / 2, (ver_->height() - 16) / 2);
    generar_->setEnabled(c_->puedeGenerarBitacora() && !cargando && conFoco);

    auto* fila = segundaFila_->layout();
    // A layout item does not own its widget, so both are deleted. takeAt returns null once the row
    // is empty, which ends the loop.
    while (auto* item = fila->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<LatLng> ruta = c_->recorrido.value();
    // Three cases: no focus shows the hint, a focus with two or more points shows figures and the
    // remove button, and a focus with fewer points adds nothing, so the row is hidden at the end.
    if (!conFoco) {
        auto* t = new QLabel(QStringLiteral("Elige un empleado para ver su recorrido del día."));
        t->setObjectName(QStringLiteral("sinFocoFullscreen"));
        t->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        t->setWordWrap(true);
        fila->addWidget(t);
    } else if (ruta.size() >= 2) {
        fila->addWidget(new monitoreo::StatChip(monitoreo::textoPuntos(c_->puntosGps.value())));
        fila->addWidget(new monitoreo::StatChip(monitoreo::textoKm(c_->km.value())));
        fila->addWidget(new monitoreo::StatChip(monitoreo::textoLitros(c_->litros.value())));
        if (c_->bitacoraGuardada.value())
            fila->addWidget(new monitoreo::StatChip(QStringLiteral("Guardada"), AppTheme::actual().colores.primary));
        auto* quitar = new QPushButton(QStringLiteral("Quitar ruta"));
        quitar->setObjectName(QStringLiteral("quitarRutaFullscreen"));
        quitar->setProperty("tipo", QStringLiteral("texto"));
        QPointer<MonitoreoController> pc = c_;
        connect(quitar, &QPushButton::clicked, this, [this, pc] {
            if (!pc) return;
            pc->limpiarRecorrido();
            pc->ajustarCamara(map_.data(), false);
        });
        fila->addWidget(quitar);
    }
    segundaFila_->setVisible(fila->count() > 0);
}

// With a drawable route, the camera fits its points. With fewer than two, the controller adjusts
// the camera, and the flag is true only when nobody is focused.
void MapaEquipoFullscreen::ajustarVista_() {
    if (!c_ || !map_) return;
    const QList<LatLng> ruta = c_->recorrido.value();
    if (ruta.size() < 2) c_->ajustarCamara(map_.data(), !c_->seleccionado.value().has_value());
    else c_->fitPuntos_(ruta, map_.data());
}

// El mapa del equipo a pantalla completa, con "Actualizar" en su barra. Termina al cerrarse.
QCoro::Task<> MonitoreoController::abrirMapaPantallaCompleta(QWidget* context) {
    QPointer<MonitoreoController> yo(this);
    // The page is built later by the modal, so the controller is checked at that moment; an empty
    // widget takes the page's place if it is gone.
    ConstructorContenidoModal pagina = [yo](PaginaModal&) -> QWidget* {
        return yo ? new MapaEquipoFullscreen(*yo) : new QWidget;
    };
    ConstructorAccionesModal acciones = [yo](PaginaModal&) -> QList<QWidget*> {
        auto* actualizar =
            new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"), QStringLiteral("actualizarMapaEquipo"));
        // The button is its own connection context, so the handler lives exactly as long as the
        // button.
        QObject::connect(actualizar, &QToolButton::clicked, actualizar, [yo] {
            if (yo) lanzar(yo->cargarMapaAdmin(!yo->seleccionado.value().has_value()), kOrigenMapas);
        });
        return {actualizar};
    };
    // La tarea se arma fuera del co_await: los temporales dentro de la expresión esperada no
    // se destruyen bien con este compilador.
    auto abierta = GpsFullscreenModal::mostrar<bool>(context, std::move(pagina), QStringLiteral("Mapa del equipo"),
                                                     std::move(acciones));
    co_await std::move(abierta);
}

} // namespace nuvra
