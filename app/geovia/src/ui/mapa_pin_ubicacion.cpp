/*
 * Lets the user choose a map point by searching, using GPS, tapping or moving the map under a
 * fixed centre pin, both in a form field and in a full screen page. BusquedaPinUbicacion turns
 * text into places and hands the chosen one back through alAplicar; the view then moves its
 * camera, updates its label and reports position and label outwards. A position picked in the
 * field goes through cambiar_, which tells the form first and then runs actualizar, where
 * posicion_ and etiqueta_ are stored. The page opened by ampliarMapa sends its changes into that
 * same actualizar through a callback. Text set by code has to go through escribir, or it would
 * start a search.
 */
#include "geovia/src/ui/mapa_pin_ubicacion.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/indicador_circular.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/maps/mapa_vista.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "geovia/src/maps/ubicacion_actual.h"
#include "geovia/src/ui/gps_fullscreen_modal.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace nuvra {

namespace {

const QString kOrigenPin = QStringLiteral("MapaPinUbicacionCampo");

LatLng aLatLng(PosicionMapa p) {
    return {p.latitud, p.longitud};
}

PosicionMapa aPosicion(LatLng p) {
    return {p.lat, p.lng};
}

QToolButton* botonRedondoMapa(const QString& icono, const QString& tip, const QString& nombre, QWidget* padre) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setProperty("botonMapa", true);
    b->setIcon(iconoMaterial(icono, AppTheme::actual().colores.onSurface, 22));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(40, 40);
    b->setCursor(Qt::PointingHandCursor);
    // The radius is half of the fixed 40 px side, which makes the button a circle; change both
    // together. The colours are read once here, so a button that already exists keeps them if the
    // theme changes.
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; }")
                         .arg(AppTheme::actual().colores.surface.name()));
    return b;
}

// Los botones redondos y el pin viven encima del mapa; se recolocan con él.
class CapaSobreMapa : public QObject {
public:
    // The map is the parent, so this object lives exactly as long as the map whose child widgets
    // colocar moves. The callers create it with new and keep no pointer to it.
    CapaSobreMapa(QWidget* mapa, std::function<void()> colocar)
        : QObject(mapa)
        , colocar_(std::move(colocar)) {
        mapa->installEventFilter(this);
    }
    // Resize covers a map that changes size and Show covers its first appearance, before which the
    // geometry may not be final. The event is never swallowed, so the map still handles it
    // afterwards.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) colocar_();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> colocar_;
};

} // namespace

// --- Pin ---

PinPuntaAlCentro::PinPuntaAlCentro(int tamano, QWidget* mapa)
    : QWidget(mapa)
    , tamano_(tamano) {
    setObjectName(QStringLiteral("pinCentro"));
    // Without this the pin would take the clicks that land on it, and the map could not be tapped
    // or dragged at its own centre.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // Margen para la sombra.
    setFixedSize(tamano + 8, tamano + 8);
    auto* sombra = new QGraphicsDropShadowEffect(this);
    sombra->setBlurRadius(4);
    sombra->setOffset(0, 1);
    sombra->setColor(QColor(0, 0, 0, 115));
    setGraphicsEffect(sombra);
    colocar();
}

// Example with a 400x240 map and a 44 px icon: the centre is (199, 119) and the widget measures
// 52x52, so it moves to (173, 71). The icon is painted 4 px inside, from y 75 to 119, which puts
// its lower edge on the centre. The widget does not follow the map by itself, so this has to run
// again after each change of size.
void PinPuntaAlCentro::colocar() {
    if (!parentWidget()) return;
    const QPoint centro = parentWidget()->rect().center();
    // La punta del icono queda en el centro: subido la mitad de su tamaño.
    move(centro.x() - width() / 2, centro.y() - height() / 2 - tamano_ / 2);
    raise();
}

void PinPuntaAlCentro::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QIcon icono = iconoMaterial(QStringLiteral("place"), QColor(0xD3, 0x2F, 0x2F), tamano_);
    // The offset of 4 is half of the 8 px added to the widget size; it keeps the icon centred and
    // leaves room for the shadow on each side.
    icono.paint(&p, QRect(4, 4, tamano_, tamano_));
}

// --- Búsqueda ---

BusquedaPinUbicacion::BusquedaPinUbicacion(Opciones opciones, QWidget* parent)
    : QWidget(parent)
    , op_(std::move(opciones)) {
    setObjectName(QStringLiteral("busquedaPin"));
    const auto& c = AppTheme::actual().colores;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    caja_ = new QLineEdit;
    caja_->setObjectName(QStringLiteral("busquedaUbicacion"));
    caja_->addAction(iconoMaterial(QStringLiteral("search"), c.onSurfaceVariant, 20), QLineEdit::LeadingPosition);
    caja_->setClearButtonEnabled(true);
    fila->addWidget(caja_, 1);
    boton_ = new QPushButton(QStringLiteral("Buscar"));
    boton_->setObjectName(QStringLiteral("buscarUbicacion"));
    boton_->setProperty("tipo", QStringLiteral("lleno"));
    giro_ = new IndicadorCircular(18, 2);
    giro_->setObjectName(QStringLiteral("buscandoUbicacion"));
    fila->addWidget(boton_);
    fila->addWidget(giro_);
    col->addLayout(fila);
    // The label exists only when the option asks for it, which is why mostrar_ checks the pointer
    // before using it.
    if (op_.lineaSinRed) {
        lineaSinRed_ = new QLabel(QStringLiteral("Offline: GPS o toca el mapa para coordenadas"));
        lineaSinRed_->setObjectName(QStringLiteral("lineaSinRedUbicacion"));
        lineaSinRed_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        lineaSinRed_->setWordWrap(true);
        col->addWidget(lineaSinRed_);
    }
    avisoEtiqueta_ = new QLabel;
    avisoEtiqueta_->setObjectName(QStringLiteral("avisoUbicacion"));
    avisoEtiqueta_->setWordWrap(true);
    avisoEtiqueta_->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 12pt; }").arg(c.error.name()));
    col->addWidget(avisoEtiqueta_);
    lista_ = new QListWidget;
    lista_->setObjectName(QStringLiteral("resultadosUbicacion"));
    lista_->setMaximumHeight(op_.altoMaxResultados);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    lista_->setWordWrap(true);
    lista_->setTextElideMode(Qt::ElideRight);
    lista_->setUniformItemSizes(false);
    lista_->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid %1; padding: 6px; }")
                              .arg(c.outlineVariant.name()));
    col->addWidget(lista_);

    espera_.setObjectName(QStringLiteral("esperaBusqueda"));
    espera_.setSingleShot(true);
    // Each start() on a running timer begins the wait again, so the search goes out 450 ms after
    // the last change and not once per key.
    espera_.setInterval(450);
    // A search started by the wait passes false: a single match is listed and not applied, because
    // the user may still be typing. The button and Enter pass true and accept a single match
    // directly.
    connect(&espera_, &QTimer::timeout, this, [this] { lanzar(buscar(false), kOrigenPin); });
    connect(boton_, &QPushButton::clicked, this, [this] { lanzar(buscar(true), kOrigenPin); });
    connect(caja_, &QLineEdit::returnPressed, this, [this] { lanzar(buscar(true), kOrigenPin); });
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int i = lista_->row(item);
        if (i < 0 || i >= resultados_.size()) return;
        // This has to be a copy. The handlers behind alAplicar call limpiarResultadosYAviso, which
        // empties resultados_, and a reference into the list would dangle while they still use the
        // place.
        const OsmLugar lugar = resultados_.at(i);
        if (op_.alAplicar) op_.alAplicar(lugar);
    });
    // Cambios de texto y de cursor o selección, como el aviso de cambios del cuadro.
    connect(caja_, &QLineEdit::textChanged, this, &BusquedaPinUbicacion::alCambiarTexto_);
    connect(caja_, &QLineEdit::cursorPositionChanged, this, &BusquedaPinUbicacion::alCambiarTexto_);
    connect(caja_, &QLineEdit::selectionChanged, this, &BusquedaPinUbicacion::alCambiarTexto_);
    mostrar_();
}

bool BusquedaPinUbicacion::sinRed() {
    // The registration check comes first so that the instance is not requested before it exists.
    // With no registered configuration the answer is false, so the search counts as online.
    return GeoviaConfig::isRegistered() && GeoviaConfig::I().isOffline();
}

QString BusquedaPinUbicacion::texto() const {
    return caja_->text();
}

// Writes text on behalf of the program. setText and setCursorPosition emit their signals before
// returning, so the flag has to cover both calls for alCambiarTexto_ to ignore them. Cursor
// position 0 keeps the start of a long label in view.
void BusquedaPinUbicacion::escribir(const QString& texto) {
    escribiendo_ = true;
    caja_->setText(texto);
    caja_->setCursorPosition(0);
    escribiendo_ = false;
}

void BusquedaPinUbicacion::limpiarResultadosYAviso() {
    resultados_.clear();
    aviso_.clear();
    mostrar_();
}

void BusquedaPinUbicacion::ponerAviso(const QString& aviso) {
    aviso_ = aviso;
    mostrar_();
}

// Nothing here listens for network changes: the connection is read again each time mostrar_ runs.
// The owner calls this so that the box and button follow the current state.
void BusquedaPinUbicacion::refrescar() {
    mostrar_();
}

// Decides whether an edit starts a wait. Three characters after trimming are needed: "  ab "
// counts as 2, so it cancels the pending wait and clears old results, while "abc" starts a new
// one. The last branch skips the redraw when there is nothing to clear.
void BusquedaPinUbicacion::alCambiarTexto_() {
    if (escribiendo_) return;
    if (sinRed()) return;
    espera_.stop();
    if (caja_->text().trimmed().size() >= 3) {
        espera_.start();
    } else if (!resultados_.isEmpty() || !aviso_.isEmpty()) {
        limpiarResultadosYAviso();
    }
}

// Rebuilds what is visible from resultados_, aviso_, buscando_ and the network state. Code that
// changes one of those fields has to call this afterwards, since the widgets do not follow them on
// their own.
void BusquedaPinUbicacion::mostrar_() {
    const bool offline = sinRed();
    caja_->setEnabled(!offline);
    caja_->setPlaceholderText(offline ? QStringLiteral("Búsqueda requiere internet")
                                      : QStringLiteral("Buscar localidad o lat, lng"));
    caja_->setAccessibleName(caja_->placeholderText());
    if (lineaSinRed_) lineaSinRed_->setVisible(offline);
    boton_->setEnabled(!buscando_ && !offline);
    boton_->setVisible(!buscando_);
    giro_->setVisible(buscando_);
    avisoEtiqueta_->setText(aviso_);
    avisoEtiqueta_->setVisible(!aviso_.isEmpty());
    // Rows are created again in the order of resultados_, and the click handler relies on that:
    // the row number is the index of the place.
    lista_->clear();
    const QIcon icono = iconoMaterial(QStringLiteral("place"), AppTheme::actual().colores.onSurfaceVariant, 20);
    const QFontMetrics fm(lista_->font());
    for (const OsmLugar& l : resultados_) {
        // Dos renglones como mucho, con puntos suspensivos.
        QString t = l.displayName;
        const int ancho = std::max(120, lista_->viewport()->width() - 48);
        // The text is cut by total width, as an estimate of two lines. With a 348 px viewport,
        // ancho is 300, so a name wider than 600 px is shortened to 600 minus four average
        // characters; that slack allows for words that wrap early. The tooltip keeps the full
        // name.
        if (fm.horizontalAdvance(t) > ancho * 2) t = fm.elidedText(t, Qt::ElideRight, ancho * 2 - fm.averageCharWidth() * 4);
        auto* item = new QListWidgetItem(icono, t, lista_);
        item->setToolTip(l.displayName);
    }
    // Tan alto como sus renglones, hasta el tope del panel.
    int alto = 2 * lista_->frameWidth();
    // Example with a 1 px frame and a limit of 160: three rows of 30 px give 92, and ten rows give
    // 302, which is cut to 160 and scrolls. The lower bound of 1 keeps the height valid for an
    // empty list, which is hidden anyway.
    for (int i = 0; i < lista_->count(); ++i) alto += lista_->sizeHintForRow(i);
    lista_->setFixedHeight(std::min(op_.altoMaxResultados, std::max(alto, 1)));
    lista_->setVisible(!resultados_.isEmpty());
}

// Searches for the text as it stands at the call; later edits do not alter t. Blank text ends
// without touching results or notice. Otherwise it finishes in one of these ways: a notice when
// offline, on failure or with no matches, a place applied directly, or a list to choose from.
// aplicarUnico matters only when there is exactly one match.
QCoro::Task<> BusquedaPinUbicacion::buscar(bool aplicarUnico) {
    const QString t = caja_->text().trimmed();
    if (t.isEmpty()) co_return;
    // The edit handler already stops when offline, but a wait that began while there was a
    // connection can still end here after it is lost.
    if (sinRed()) {
        resultados_.clear();
        buscando_ = false;
        aviso_ = op_.avisoSinRed;
        mostrar_();
        co_return;
    }
    buscando_ = true;
    aviso_.clear();
    // Drawn before the wait so that the button gives way to the indicator. Each path after the
    // wait ends in mostrar_, which brings the button back.
    mostrar_();
    auto buscados = co_await intentar(OsmGeocoder::buscar(t));
    buscando_ = false;
    if (!buscados) {
        aviso_ = QStringLiteral("No se pudo buscar: ") +
                 textoDeFallo(buscados.fallo(), QStringLiteral("error desconocido"), TextoDeFallo::propio);
        mostrar_();
        co_return;
    }
    QList<OsmLugar> lugares = std::move(buscados).valor();
    if (lugares.isEmpty()) {
        resultados_.clear();
        aviso_ = QStringLiteral("Sin resultados. Prueba población o lat, lng");
        mostrar_();
        co_return;
    }
    if (lugares.size() == 1 && aplicarUnico) {
        // The place belongs to the local list, so it stays valid even though the handler clears
        // resultados_ while it runs.
        if (op_.alAplicar) op_.alAplicar(lugares.first());
        resultados_.clear();
        mostrar_();
        co_return;
    }
    ponerResultados(lugares);
}

void BusquedaPinUbicacion::ponerResultados(QList<OsmLugar> lugares) {
    resultados_ = std::move(lugares);
    mostrar_();
}

// --- Página a pantalla completa ---

namespace {

// Pide la posición con el botón ocupado y su giro a la vista (que los contiene y termina esta
// espera si se cierra). Sin posición deja el aviso con el texto de la falla.
QCoro::Task<std::optional<LatLng>> pedirMiUbicacion(QWidget& vista, QToolButton* boton, IndicadorCircular* giro,
                                                    BusquedaPinUbicacion* busqueda) {
    // The button stays disabled while the request is pending. It is restored right after the wait,
    // before looking at the outcome, so a failure leaves it usable for another try.
    boton->setEnabled(false);
    giro->show();
    busqueda->ponerAviso({});
    auto p = co_await intentar(obtenerLatLngActual());
    boton->setEnabled(true);
    giro->hide();
    if (!p) {
        busqueda->ponerAviso(
            textoDeFallo(p.fallo(), QStringLiteral("No se pudo obtener la ubicación."), TextoDeFallo::propio));
        co_return std::nullopt;
    }
    co_return *p;
}


// Full screen picker in which the point under the centre pin is the chosen one. It reports each
// change through onCambio_ as it happens and returns no value when it closes, so the caller has to
// take the position from that callback.
class MapaPinFullscreen : public QWidget {
public:
    MapaPinFullscreen(PaginaModal& pagina, LatLng centroInicial, std::optional<LatLng> pinInicial,
                      const QString& etiqueta, std::function<void(LatLng, QString)> onCambio)
        : pagina_(&pagina)
        , onCambio_(std::move(onCambio))
        , conPin_(pinInicial.has_value()) {
        setObjectName(QStringLiteral("mapaPinPantallaCompleta"));
        // Without an initial pin the starting centre serves as the position, though it is not
        // reported until something changes. That case opens at zoom 14, wider than the 16 used for
        // a known pin.
        pin_ = pinInicial.value_or(centroInicial);
        tarjeta_ = etiqueta.trimmed().isEmpty() ? OsmGeocoder::textoCoordenadas(pin_) : etiqueta;

        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(12, 8, 12, 12);
        col->setSpacing(8);
        BusquedaPinUbicacion::Opciones ob;
        ob.avisoSinRed = QStringLiteral("Sin internet: mueve el mapa o usa GPS para coordenadas.");
        ob.altoMaxResultados = 160;
        ob.lineaSinRed = false;
        ob.alAplicar = [this](const OsmLugar& l) { aplicarLugar(l); };
        busqueda_ = new BusquedaPinUbicacion(ob);
        // El texto de arranque no busca nada.
        if (!etiqueta.trimmed().isEmpty()) busqueda_->escribir(MapaPinUbicacionCampo::etiquetaCorta(etiqueta));
        col->addWidget(busqueda_);
        auto* pista = new QLabel(QStringLiteral("Mueve el mapa: el pin queda en el centro. Busca o usa GPS."));
        pista->setObjectName(QStringLiteral("pistaPin"));
        pista->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        pista->setWordWrap(true);
        col->addWidget(pista);

        // The controller is created before the options because their callbacks use it, and it is
        // attached once the map exists. The callbacks reach both through this, so they read the
        // pointers when they run and not when they are built.
        camara_ = new MapaController(this);
        auto op = osmMapOptions(
            pin_, conPin_ ? 16 : 14,
            [this] { camara_->mover(pin_, conPin_ ? 16 : 14); },
            [this](const EventoMapa& e) {
                OsmTileCache::onMapEvent(e);
                // Only the end of a gesture updates the position, so the form is not notified for
                // each intermediate step of a drag.
                if (e.tipo == TipoEventoMapa::finMovimiento || e.tipo == TipoEventoMapa::finFling ||
                    e.tipo == TipoEventoMapa::finZoomDobleToque)
                    actualizarDesdeCentroMapa();
            },
            [this](LatLng p, QPointF) { tocar(p); });
        mapa_ = new MapaVista(op, osmTileLayer());
        camara_->adjuntar(mapa_);
        col->addWidget(mapa_, 1);
        auto* pinCentro = new PinPuntaAlCentro(52, mapa_);
        miUbicacion_ = botonRedondoMapa(QStringLiteral("my_location"), QStringLiteral("Mi ubicación"),
                                        QStringLiteral("miUbicacion"), mapa_);
        giro_ = new IndicadorCircular(22, 2.5, mapa_);
        giro_->hide();
        pie_ = new QWidget(mapa_);
        pie_->setObjectName(QStringLiteral("piePin"));
        pie_->setAutoFillBackground(false);
        QColor fondo = AppTheme::actual().colores.surface;
        fondo.setAlphaF(0.94);
        // The ARGB form is needed to keep the alpha: 0.94 becomes F0 in the first byte, while the
        // plain colour name would drop it and give an opaque footer.
        pie_->setStyleSheet(QStringLiteral("#piePin { background: %1; border-radius: 8px; }").arg(fondo.name(QColor::HexArgb)));
        auto* filaPie = new QHBoxLayout(pie_);
        filaPie->setContentsMargins(10, 6, 6, 6);
        etiquetaPie_ = new QLabel;
        etiquetaPie_->setObjectName(QStringLiteral("tarjetaPin"));
        etiquetaPie_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        etiquetaPie_->setWordWrap(true);
        etiquetaPie_->setMaximumHeight(etiquetaPie_->fontMetrics().lineSpacing() * 2 + 2);
        filaPie->addWidget(etiquetaPie_, 1);
        auto* listo = new QPushButton(QStringLiteral("Listo"));
        listo->setObjectName(QStringLiteral("listoPin"));
        listo->setProperty("tipo", QStringLiteral("lleno"));
        listo->setIcon(iconoMaterial(QStringLiteral("check"), AppTheme::actual().colores.onPrimary, 18));
        filaPie->addWidget(listo);
        // Example with a 400x600 map: the 40 px button goes to (350, 10), and the indicator to
        // (358, 18), since 11 is half of its 22 px. The footer starts at y 536 with a height of
        // 56, which leaves 8 px below it. It is raised last so that it stays above the pin.
        new CapaSobreMapa(mapa_, [this, pinCentro] {
            pinCentro->colocar();
            miUbicacion_->move(mapa_->width() - miUbicacion_->width() - 10, 10);
            giro_->move(miUbicacion_->geometry().center() - QPoint(11, 11));
            pie_->setGeometry(8, mapa_->height() - 64, mapa_->width() - 16, 56);
            pie_->raise();
        });
        connect(listo, &QPushButton::clicked, this, [this] {
            actualizarDesdeCentroMapa();
            pagina_->cerrarCon(std::any());
        });
        connect(miUbicacion_, &QToolButton::clicked, this, [this] { lanzar(irAMiUbicacion(), kOrigenPin); });
        mostrarTarjeta();
    }

    ~MapaPinFullscreen() override {
        // The child widgets are destroyed after this body, so the search panel still exists here.
        // Stopping its timer prevents a pending search from starting during the teardown.
        busqueda_->espera().stop();
    }

private:
    void mostrarTarjeta() { etiquetaPie_->setText(tarjeta_); }

    // The box gets the shortened name, while the card and the callback receive the full one.
    void aplicarLugar(const OsmLugar& l) {
        busqueda_->escribir(MapaPinUbicacionCampo::etiquetaCorta(l.displayName));
        busqueda_->limpiarResultadosYAviso();
        pin_ = l.posicion;
        tarjeta_ = l.displayName;
        mostrarTarjeta();
        onCambio_(pin_, tarjeta_);
        camara_->mover(pin_, 16);
    }

    void actualizarDesdeCentroMapa() {
        // Until the map has been drawn its camera is not consulted, and the initial position stays
        // in place.
        if (!mapa_->dibujado()) return;
        const LatLng c = mapa_->camara().centro;
        const QString t = OsmGeocoder::textoCoordenadas(c);
        pin_ = c;
        tarjeta_ = t;
        mostrarTarjeta();
        const QString actual = busqueda_->texto().trimmed();
        // Words typed by the user survive a drag: the box is overwritten only when it is empty or
        // already holds coordinates.
        if (actual.isEmpty() || OsmGeocoder::parsearCoordenadas(actual)) busqueda_->escribir(t);
        onCambio_(c, t);
    }

    void tocar(LatLng p) {
        // Keeps the current zoom within 4 to 16: a tap at zoom 10 stays at 10, one at 18 goes down
        // to 16 and one at 2 goes up to 4. Unlike a drag, a tap replaces whatever the box
        // contains.
        camara_->mover(p, std::clamp(mapa_->camara().zoom, 4.0, 16.0));
        pin_ = p;
        tarjeta_ = OsmGeocoder::textoCoordenadas(p);
        mostrarTarjeta();
        busqueda_->escribir(tarjeta_);
        onCambio_(pin_, tarjeta_);
    }

    QCoro::Task<> irAMiUbicacion() {
        // A second call during the wait ends at once. Otherwise both would share the button and
        // the indicator, and the first to finish would reset them while the other was still
        // waiting.
        if (localizando_) co_return;
        localizando_ = true;
        auto pedido = pedirMiUbicacion(*this, miUbicacion_, giro_, busqueda_);
        const std::optional<LatLng> p = co_await std::move(pedido);
        localizando_ = false;
        if (!p) co_return;
        const QString etiqueta = QStringLiteral("Mi ubicación · ") + OsmGeocoder::textoCoordenadas(*p);
        busqueda_->escribir(etiqueta);
        onCambio_(*p, etiqueta);
        pin_ = *p;
        tarjeta_ = etiqueta;
        mostrarTarjeta();
        busqueda_->limpiarResultadosYAviso();
        camara_->mover(*p, 17);
    }

    QPointer<PaginaModal> pagina_;
    // It is called without checking for a target, and an empty std::function throws, so the page
    // has to be built with a real callback.
    std::function<void(LatLng, QString)> onCambio_;
    // Fixed at construction; it only selects the initial zoom and does not change when the pin
    // moves.
    bool conPin_;
    LatLng pin_;
    QString tarjeta_;
    BusquedaPinUbicacion* busqueda_ = nullptr;
    MapaVista* mapa_ = nullptr;
    MapaController* camara_ = nullptr;
    QToolButton* miUbicacion_ = nullptr;
    IndicadorCircular* giro_ = nullptr;
    QWidget* pie_ = nullptr;
    QLabel* etiquetaPie_ = nullptr;
    bool localizando_ = false;
};

} // namespace

// --- Campo ---

MapaPinUbicacionCampo::MapaPinUbicacionCampo(Opciones opciones, QWidget* parent)
    : QWidget(parent)
    , op_(std::move(opciones))
    , posicion_(op_.posicion)
    , etiqueta_(op_.texto) {
    // The initial position and label are read from op_ because opciones has already been moved
    // from. This requires op_ to be declared before posicion_ and etiqueta_ in the class, since
    // members are initialised in declaration order.
    setObjectName(QStringLiteral("mapaPinUbicacion"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (op_.mostrarTituloYNota && !op_.nota.isEmpty()) {
        auto* nota = new QLabel(op_.nota);
        nota->setObjectName(QStringLiteral("ayudaUbicacion"));
        nota->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        nota->setWordWrap(true);
        col->addWidget(nota);
        col->addSpacing(8);
    }
    BusquedaPinUbicacion::Opciones ob;
    ob.avisoSinRed = QStringLiteral("Sin internet: usa GPS o toca el mapa. La búsqueda de dirección requiere red (las "
                                    "coordenadas sí se guardan offline).");
    ob.alAplicar = [this](const OsmLugar& l) { aplicarLugar_(l); };
    busqueda_ = new BusquedaPinUbicacion(ob);
    // El texto de arranque se escribe antes de escuchar: no busca nada.
    if (!etiqueta_.isEmpty()) busqueda_->escribir(etiquetaCorta(etiqueta_));
    col->addWidget(busqueda_);
    col->addSpacing(8);

    camara_ = new MapaController(this);
    const LatLng centro = posicion_ ? aLatLng(*posicion_) : centroPorOmision;
    auto op = osmMapOptions(
        centro, posicion_ ? 15 : 11,
        [this] {
            if (posicion_) centrarEn_(aLatLng(*posicion_), 15);
        },
        [this](const EventoMapa& e) {
            OsmTileCache::onMapEvent(e);
            if (e.tipo == TipoEventoMapa::finMovimiento || e.tipo == TipoEventoMapa::finFling ||
                e.tipo == TipoEventoMapa::finZoomDobleToque)
                actualizarPinDesdeCentroMapa_();
        },
        [this](LatLng p, QPointF) {
            centrarEn_(p, 15);
            moverPin_(p);
        });
    op.radioEsquinas = AppTheme::actual().campos.radio;
    mapa_ = new MapaVista(op, osmTileLayer());
    // Heights below 80 are raised to 80, so a form that passes 0 still gets a usable map.
    mapa_->setFixedHeight(std::max(80, op_.altoMapa));
    camara_->adjuntar(mapa_);
    col->addWidget(mapa_);
    pin_ = new PinPuntaAlCentro(44, mapa_);
    auto* ampliar = botonRedondoMapa(QStringLiteral("fullscreen"), QStringLiteral("Ampliar mapa"),
                                     QStringLiteral("ampliarMapa"), mapa_);
    miUbicacion_ = botonRedondoMapa(QStringLiteral("my_location"), QStringLiteral("Mi ubicación"),
                                    QStringLiteral("miUbicacion"), mapa_);
    giroUbicacion_ = new IndicadorCircular(22, 2.5, mapa_);
    giroUbicacion_->hide();
    new CapaSobreMapa(mapa_, [this, ampliar] {
        pin_->colocar();
        ampliar->move(mapa_->width() - ampliar->width() - 8, 8);
        miUbicacion_->move(mapa_->width() - miUbicacion_->width() - 8, mapa_->height() - miUbicacion_->height() - 8);
        giroUbicacion_->move(miUbicacion_->geometry().center() - QPoint(11, 11));
    });
    connect(ampliar, &QToolButton::clicked, this, [this] { lanzar(ampliarMapa(), kOrigenPin); });
    connect(miUbicacion_, &QToolButton::clicked, this, [this] { lanzar(irAMiUbicacion(), kOrigenPin); });

    auto* fila = new QHBoxLayout;
    fila->setContentsMargins(0, 6, 0, 0);
    leyenda_ = new QLabel;
    leyenda_->setObjectName(QStringLiteral("leyendaUbicacion"));
    leyenda_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    leyenda_->setWordWrap(true);
    leyenda_->setMaximumHeight(leyenda_->fontMetrics().lineSpacing() * 2 + 2);
    fila->addWidget(leyenda_, 1);
    quitar_ = new QPushButton(QStringLiteral("Quitar"));
    quitar_->setObjectName(QStringLiteral("quitarUbicacion"));
    quitar_->setProperty("tipo", QStringLiteral("texto"));
    fila->addWidget(quitar_, 0, Qt::AlignTop);
    col->addLayout(fila);
    connect(quitar_, &QPushButton::clicked, this, [this] {
        busqueda_->escribir({});
        busqueda_->limpiarResultadosYAviso();
        // The callback may already call actualizar with no position. The call below then finds
        // nothing changed and only redraws.
        if (op_.alQuitar) op_.alQuitar();
        // El formulario quita la posición; el campo la sigue.
        actualizar(std::nullopt, {});
    });
    redibujar_();
}

MapaPinUbicacionCampo::~MapaPinUbicacionCampo() {
    busqueda_->espera().stop();
}

QString MapaPinUbicacionCampo::textoCoordenadas(PosicionMapa p) {
    return OsmGeocoder::textoCoordenadas(aLatLng(p));
}

// Returns nullopt when the text cannot be read as coordinates, so the caller can tell that apart
// from a real position.
std::optional<PosicionMapa> MapaPinUbicacionCampo::leerCoordenadas(const QString& texto) {
    const auto p = OsmGeocoder::parsearCoordenadas(texto);
    if (!p) return std::nullopt;
    return aPosicion(*p);
}

// Shortens a label for the search box. A text of 80 units is returned intact, while one of 81
// becomes its first 77 plus the ellipsis, 78 in all.
QString MapaPinUbicacionCampo::etiquetaCorta(const QString& texto) {
    if (texto.size() <= 80) return texto;
    return texto.left(77) + QStringLiteral("…");
}

void MapaPinUbicacionCampo::redibujar_() {
    if (!posicion_) {
        leyenda_->setText(QStringLiteral("Sin destino: toca el mapa, busca o amplía para colocar el pin"));
    } else {
        leyenda_->setText(etiqueta_.isEmpty() ? textoCoordenadas(*posicion_) : etiqueta_);
    }
    pin_->setVisible(posicion_.has_value());
    // The button needs both a position to remove and a handler to tell; a form that gives no
    // alQuitar never shows it.
    quitar_->setVisible(posicion_.has_value() && static_cast<bool>(op_.alQuitar));
    busqueda_->refrescar();
}

// Brings the field to the given state without calling the form's callbacks, so a form can call it
// from within alCambiar without a loop. The comparisons with the old values have to come before
// the assignment to posicion_ and etiqueta_.
void MapaPinUbicacionCampo::actualizar(std::optional<PosicionMapa> posicion, const QString& etiqueta) {
    const bool cambio = posicion.has_value() != posicion_.has_value() ||
                        (posicion && (posicion->latitud != posicion_->latitud || posicion->longitud != posicion_->longitud));
    const bool quitada = !posicion && posicion_;
    const QString anterior = etiqueta_;
    posicion_ = posicion;
    etiqueta_ = etiqueta;
    if (quitada) {
        busqueda_->escribir({});
        busqueda_->limpiarResultadosYAviso();
    } else if (etiqueta != anterior && !etiqueta.isEmpty()) {
        const QString actual = busqueda_->texto().trimmed();
        const QString cortaVieja = anterior.isEmpty() ? QString() : etiquetaCorta(anterior);
        // The box follows the new label only if it is empty or still shows the old one. If the
        // label was "Oaxaca" and the box says "Oaxaca", it is replaced; if the user has typed
        // "Pueb", it stays.
        if (actual.isEmpty() || actual == cortaVieja) busqueda_->escribir(etiquetaCorta(etiqueta));
    }
    if (cambio && posicion) {
        const LatLng p = aLatLng(*posicion);
        // The move waits for the next turn of the event loop, after the current caller has
        // finished. With this as context, the call is dropped if the field is destroyed first.
        QTimer::singleShot(0, this, [this, p] { centrarEn_(p, 15); });
    }
    redibujar_();
}

// If the form answers alCambiar by calling actualizar with the same values, the second pass finds
// no difference and only redraws.
void MapaPinUbicacionCampo::cambiar_(LatLng p, const QString& etiqueta) {
    if (op_.alCambiar) op_.alCambiar(aPosicion(p), etiqueta);
    // Un formulario que no reconstruye el campo: el campo sigue lo que acaba de avisar.
    actualizar(aPosicion(p), etiqueta);
}

// Moves the camera from code. The flag goes up before mover because the map may report the
// movement during the call, and comes down on a later turn of the loop. Without it, that report
// could be read as a drag and replace a place name with coordinates.
void MapaPinUbicacionCampo::centrarEn_(LatLng p, double zoom) {
    moviendo_ = true;
    camara_->mover(p, zoom);
    QTimer::singleShot(0, this, [this] { moviendo_ = false; });
}

// Places the pin at a point that has no name, so its coordinates become the label. A search text
// typed by the user stays in the box, but the form and the legend still get the coordinates.
void MapaPinUbicacionCampo::moverPin_(LatLng p) {
    const QString t = OsmGeocoder::textoCoordenadas(p);
    const QString actual = busqueda_->texto().trimmed();
    if (actual.isEmpty() || OsmGeocoder::parsearCoordenadas(actual)) busqueda_->escribir(t);
    cambiar_(p, t);
}

void MapaPinUbicacionCampo::aplicarLugar_(const OsmLugar& lugar) {
    busqueda_->escribir(etiquetaCorta(lugar.displayName));
    busqueda_->limpiarResultadosYAviso();
    cambiar_(lugar.posicion, lugar.displayName);
    centrarEn_(lugar.posicion, 15);
}

void MapaPinUbicacionCampo::actualizarPinDesdeCentroMapa_() {
    // With no position, dragging the map does not create one; the user has to tap, search, use GPS
    // or enlarge the map first.
    if (moviendo_ || !posicion_ || !mapa_->dibujado()) return;
    const LatLng c = mapa_->camara().centro;
    // Differences under 0.0000001 degrees, about one centimetre of latitude, count as the same
    // point. This keeps rounding in the camera from being reported to the form as a change.
    if (std::abs(c.lat - posicion_->latitud) >= 0.0000001 || std::abs(c.lng - posicion_->longitud) >= 0.0000001)
        moverPin_(c);
}

QCoro::Task<> MapaPinUbicacionCampo::irAMiUbicacion() {
    if (localizando_) co_return;
    localizando_ = true;
    auto pedido = pedirMiUbicacion(*this, miUbicacion_, giroUbicacion_, busqueda_);
    const std::optional<LatLng> p = co_await std::move(pedido);
    localizando_ = false;
    // pedirMiUbicacion has already shown the failure in the notice, so the previous pin and label
    // are left as they were.
    if (!p) co_return;
    const QString etiqueta = QStringLiteral("Mi ubicación · ") + OsmGeocoder::textoCoordenadas(*p);
    busqueda_->escribir(etiqueta);
    cambiar_(*p, etiqueta);
    centrarEn_(*p, 16);
}

QCoro::Task<> MapaPinUbicacionCampo::ampliarMapa() {
    // The page's callback holds this guarded pointer instead of this, because it may be called
    // after the field has gone; in that case the change is ignored.
    QPointer<MapaPinUbicacionCampo> yo(this);
    const LatLng centro = posicion_ ? aLatLng(*posicion_) : centroPorOmision;
    std::optional<LatLng> pin;
    if (posicion_) pin = aLatLng(*posicion_);
    const QString etiqueta = etiqueta_;
    // Changes reach the form and the field while the page is open, so closing it by whatever means
    // does not undo them. The box is overwritten without conditions here, since the choice was
    // made in the page and any old search text no longer applies.
    auto onCambio = [yo](LatLng p, QString t) {
        if (!yo) return;
        if (yo->op_.alCambiar) yo->op_.alCambiar(aPosicion(p), t);
        yo->busqueda_->escribir(etiquetaCorta(t));
        yo->actualizar(aPosicion(p), t);
    };
    // The builder captures copies of the position and label, so the page starts from the values at
    // the moment of the call.
    auto pagina = GpsFullscreenModal::mostrar<bool>(
        this,
        [centro, pin, etiqueta, onCambio](PaginaModal& p) -> QWidget* {
            return new MapaPinFullscreen(p, centro, pin, etiqueta, onCambio);
        },
        op_.tituloMapa);
    co_await std::move(pagina);
    // posicion_ is read again after the wait because the page may have changed it; the small map
    // then shows the final point and not the one it had when the page opened.
    if (posicion_) centrarEn_(aLatLng(*posicion_), 15);
}

} // namespace nuvra
