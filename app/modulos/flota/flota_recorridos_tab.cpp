/*
 * Builds the daily GPS log tab and keeps it in step with FlotaController. The constructor lays out
 * the widgets once and hands construir_ to parteReactiva; construir_ then copies the controller's
 * values into them: unit, dates, loading state, totals and day cards. User actions go the other
 * way, as direct calls to the controller or as coroutines started with lanzar. The delegate paints
 * the cards by hand and reports taps through alMapa and alPdf, which the tab fills in. The tab
 * also writes the delegate's pdfHabilitado and angosto flags, so after changing them it has to
 * repaint or re-measure the list.
 */
#include "modulos/flota/flota_recorridos_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/reloj.h"
#include "modulos/crm/servicio/crm_servicio_detalle_listas.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_pintura_tarjetas.h"
#include "modulos/flota/flota_recorridos.h"
#include "modulos/flota/flota_recorridos_dialogos.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolTip>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenRecorridos = QStringLiteral("Flota recorridos");

// Starts at Qt::UserRole to stay clear of Qt's built-in roles. dato answers these roles, and paint
// asks for the chofer and the figures through the index instead of touching the Json.
enum RolDia {
    rolChofer = Qt::UserRole,
    rolCifras,
    rolFecha,
};

// A missing or null date gives an empty string, which abrirMapaDia takes as nothing to open.
QString textoFechaDia(const Json& dia) {
    const Json* f = json::campo(dia, "fecha");
    if (!f || f->is_null()) return {};
    return json::textoDe(*f);
}

} // namespace

// DisplayRole carries the date turned into a title, while rolFecha carries the date text as it
// came. The accessible text joins title and figures, since the card is painted by hand and has no
// child labels for a screen reader to find.
QVariant ModeloDiasRecorridos::dato(const Json& dia, int rol) const {
    switch (rol) {
    case Qt::DisplayRole:
        return tituloDiaRecorridos(textoFechaDia(dia));
    case rolChofer:
        return choferDiaRecorrido(dia);
    case rolCifras:
        return lineaCifrasDiaRecorrido(dia);
    case rolFecha:
        return textoFechaDia(dia);
    case Qt::AccessibleTextRole:
        return tituloDiaRecorridos(textoFechaDia(dia)) + QStringLiteral(u" · ") +
               lineaCifrasDiaRecorrido(dia);
    default:
        return {};
    }
}

// --- Delegado de los días ---

DelegadoDiasRecorridos::DelegadoDiasRecorridos(QObject* parent)
    : QStyledItemDelegate(parent) {}

// The last 8 px of each row are the gap between cards, so the button is centred on the card and
// not on the row. For a row at 0,0 of 360 × 96 the card is 88 high, right() is 359 and the centre
// y is 43, which puts the 40 px button at x 311, y 23. paint, editorEvent and helpEvent share this
// rectangle, so what is drawn and what reacts coincide.
QRect DelegadoDiasRecorridos::rectMapa(const QRect& fila) {
    const QRect tarjeta = fila.adjusted(0, 0, 0, -8);
    return QRect(tarjeta.right() - 8 - 40, tarjeta.center().y() - 20, 40, 40);
}

// Shifting by 44 px leaves 4 px between the two 40 px buttons: with the map at x 311, the PDF
// starts at x 267 and its last pixel is 306.
QRect DelegadoDiasRecorridos::rectPdf(const QRect& fila) {
    return rectMapa(fila).translated(-44, 0);
}

// The height includes the 8 px gap, so cards measure 88 or 108 px. The width falls back to 360
// when the view asks before it has given the option a rectangle.
QSize DelegadoDiasRecorridos::sizeHint(const QStyleOptionViewItem& op, const QModelIndex&) const {
    return {op.rect.width() > 0 ? op.rect.width() : 360, angosto ? kAltoAngosto : kAlto};
}

// Changes to the painter are wrapped in save and restore because the view reuses the same painter
// for the following rows.
void DelegadoDiasRecorridos::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const {
    const auto& c = AppTheme::actual().colores;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect tarjeta = op.rect.adjusted(0, 0, 0, -8);
    pintarTarjetaDeLista(p, tarjeta, (op.state & QStyle::State_HasFocus) != 0);
    const QRect pdf = rectPdf(op.rect);
    // The text takes what is left between a 16 px margin and 8 px before the PDF button. In a 360
    // px row that is 267 - 8 - 0 - 16 = 243 px wide.
    const QRect texto(tarjeta.left() + 16, tarjeta.top() + 10, pdf.left() - 8 - tarjeta.left() - 16,
                      tarjeta.height() - 20);
    pintarTextosTarjetaFlota(p, texto, op.font, i.data(Qt::DisplayRole).toString(),
                             {i.data(rolChofer).toString(), i.data(rolCifras).toString()}, angosto);
    // The disabled look is onSurface at 38 % opacity. It reads the same flag that editorEvent
    // checks before calling alPdf, so look and behaviour change together.
    QColor colorPdf = c.primary;
    if (!pdfHabilitado) colorPdf = c.onSurface, colorPdf.setAlphaF(0.38);
    // Taking 8 px off each side of the 40 px button leaves exactly the 24 px the icon is asked
    // for.
    iconoMaterial(QStringLiteral("picture_as_pdf"), colorPdf, 24).paint(p, pdf.adjusted(8, 8, -8, -8));
    iconoMaterial(QStringLiteral("map"), c.primary, 24).paint(p, rectMapa(op.rect).adjusted(8, 8, -8, -8));
    p->restore();
}

// Acts on the release and ignores the gap under the card. Returning true tells the view that the
// event has been handled; the callbacks receive only the row number, and the tab looks up the day.
bool DelegadoDiasRecorridos::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& op,
                                         const QModelIndex& i) {
    if (e->type() != QEvent::MouseButtonRelease) return false;
    const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
    if (!op.rect.adjusted(0, 0, 0, -8).contains(pos)) return false;
    // The PDF button goes first because the rest of the card opens the map. It returns true even
    // when disabled, or else a tap on the greyed button would fall through and open the map.
    if (rectPdf(op.rect).contains(pos)) {
        if (pdfHabilitado && alPdf) alPdf(i.row());
        return true;
    }
    // El botón del mapa y el resto de la tarjeta abren el mapa del día.
    if (alMapa) alMapa(i.row());
    return true;
}

// Picks the tooltip by the same button rectangles used for painting, since the buttons are not
// real widgets with their own tooltips. Elsewhere on the row the base class decides.
bool DelegadoDiasRecorridos::helpEvent(QHelpEvent* e, QAbstractItemView* vista,
                                       const QStyleOptionViewItem& op, const QModelIndex& i) {
    if (e->type() == QEvent::ToolTip) {
        if (rectPdf(op.rect).contains(e->pos())) {
            QToolTip::showText(e->globalPos(), QStringLiteral(u"Reporte PDF del día"), vista);
            return true;
        }
        if (rectMapa(op.rect).contains(e->pos())) {
            QToolTip::showText(e->globalPos(), QStringLiteral(u"Ver mapa del día"), vista);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(e, vista, op, i);
}

// --- Pestaña ---

FlotaRecorridosTab::FlotaRecorridosTab(FlotaController& c, QWidget* parent)
    : QWidget(parent)
    , c_(c) {
    setObjectName(QStringLiteral("flotaRecorridosTab"));
    const PaginaPestanaFlota pagina = paginaPestanaFlota(this, QStringLiteral("Recorridos"), 10);
    QWidget* cuerpo = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;

    auto* titulo = new QLabel(QStringLiteral(u"Bitácora GPS diaria (00:00–23:59)"), cuerpo);
    titulo->setObjectName(QStringLiteral("tituloRecorridos"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    titulo->setWordWrap(true);
    col->addWidget(titulo);
    auto* ayuda =
        new QLabel(QStringLiteral(u"Cada día se cierra solo (trayecto incluido). Elige unidad y rango; toca "
                                  u"un día para ver el mapa con flechas de dirección."),
                   cuerpo);
    ayuda->setObjectName(QStringLiteral("ayudaRecorridos"));
    ayuda->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    ayuda->setWordWrap(true);
    col->addWidget(ayuda);

    auto* etiquetaUnidad = new QLabel(QStringLiteral("Unidad"), cuerpo);
    etiquetaUnidad->setObjectName(QStringLiteral("etiquetaUnidadRecorridos"));
    etiquetaUnidad->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
    unidad_ = new QComboBox(cuerpo);
    unidad_->setObjectName(QStringLiteral("unidadRecorridos"));
    unidad_->setAccessibleName(QStringLiteral("Unidad"));
    // With this policy the size hint comes from the 10 characters set below and not from the
    // longest caption, so a long unit name does not widen the tab.
    unidad_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    unidad_->setMinimumContentsLength(10);
    etiquetaUnidad->setBuddy(unidad_);
    col->addWidget(etiquetaUnidad);
    col->addWidget(unidad_);
    // activated fires when the user picks an entry, not when construir_ sets the index, so
    // restoring the selection does not call back into the controller. The position is turned into
    // an id through idsCombo_.
    connect(unidad_, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= idsCombo_.size()) return;
        c_.elegirUnidadRecorridos(idsCombo_.at(i));
    });

    auto* fechas = new QHBoxLayout;
    fechas->setSpacing(10);
    // Both buttons get stretch 1 and an expanding policy, so they share the row equally. Their
    // texts are set later by construir_.
    auto botonFecha = [&](const QString& nombre) {
        auto* b = new QPushButton(cuerpo);
        b->setObjectName(nombre);
        b->setIcon(iconoMaterial(QStringLiteral("calendar_today"), AppTheme::actual().colores.primary, 18));
        b->setMinimumHeight(52);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fechas->addWidget(b, 1);
        return b;
    };
    desde_ = botonFecha(QStringLiteral("desdeRecorridos"));
    hasta_ = botonFecha(QStringLiteral("hastaRecorridos"));
    col->addLayout(fechas);
    connect(desde_, &QPushButton::clicked, this, [this] { lanzar(pickFecha(true), kOrigenRecorridos); });
    connect(hasta_, &QPushButton::clicked, this, [this] { lanzar(pickFecha(false), kOrigenRecorridos); });

    verReporte_ = new QPushButton(QStringLiteral("Ver reporte"), cuerpo);
    verReporte_->setObjectName(QStringLiteral("verReporte"));
    verReporte_->setProperty("tipo", QStringLiteral("lleno"));
    verReporte_->setMinimumHeight(44);
    generando_ = new IndicadorCircular(18, 2, verReporte_);
    generando_->setObjectName(QStringLiteral("generandoReporte"));
    generando_->setColor(AppTheme::actual().colores.onSurface);
    generando_->hide();
    // A layout inside the button itself holds the spinner at the left edge, and the stretch keeps
    // it there while the button goes on drawing its own centred text.
    auto* enBoton = new QHBoxLayout(verReporte_);
    enBoton->setContentsMargins(14, 0, 14, 0);
    enBoton->addWidget(generando_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    enBoton->addStretch(1);
    col->addWidget(verReporte_);
    connect(verReporte_, &QPushButton::clicked, this,
            [this] { lanzar(c_.solicitarReporteRecorridos(), kOrigenRecorridos); });

    ultimo_ = new QWidget(cuerpo);
    ultimo_->setObjectName(QStringLiteral("ultimoReporte"));
    auto* colUltimo = new QVBoxLayout(ultimo_);
    colUltimo->setContentsMargins(0, 0, 0, 0);
    colUltimo->setSpacing(2);
    etiquetaUltimo_ = new QLabel(ultimo_);
    etiquetaUltimo_->setObjectName(QStringLiteral("etiquetaUltimoReporte"));
    etiquetaUltimo_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    etiquetaUltimo_->setWordWrap(true);
    colUltimo->addWidget(etiquetaUltimo_);
    auto* mostrar = new QPushButton(QStringLiteral(u"Mostrar último generado"), ultimo_);
    mostrar->setObjectName(QStringLiteral("mostrarUltimoReporte"));
    mostrar->setProperty("tipo", QStringLiteral("texto"));
    mostrar->setIcon(iconoMaterial(QStringLiteral("history"), AppTheme::actual().colores.primary, 18));
    colUltimo->addWidget(mostrar, 0, Qt::AlignLeft);
    col->addWidget(ultimo_);
    connect(mostrar, &QPushButton::clicked, this, [this] { c_.mostrarUltimoReporteRecorridos(); });

    totales_ = new QFrame(cuerpo);
    totales_->setObjectName(QStringLiteral("totalesRecorridos"));
    totales_->setProperty("tarjeta", true);
    auto* colTotales = new QVBoxLayout(totales_);
    colTotales->setContentsMargins(16, 12, 16, 12);
    colTotales->setSpacing(6);
    tituloTotales_ = new QLabel(totales_);
    tituloTotales_->setObjectName(QStringLiteral("tituloTotales"));
    tituloTotales_->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    tituloTotales_->setWordWrap(true);
    colTotales->addWidget(tituloTotales_);
    auto* cifras = new FilaAjustable(nullptr, 16, Qt::AlignLeft);
    // The order matters: construir_ fills these labels by position, with days, km, litres and GPS
    // points at indices 0 to 3.
    const char* nombres[4] = {"totalDias", "totalKm", "totalLitros", "totalPuntos"};
    for (int k = 0; k < 4; ++k) {
        cifrasTotales_[k] = new QLabel(totales_);
        cifrasTotales_[k]->setObjectName(QString::fromLatin1(nombres[k]));
        cifrasTotales_[k]->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
        cifras->addWidget(cifrasTotales_[k]);
    }
    colTotales->addLayout(cifras);
    col->addWidget(totales_);

    sinBitacoras_ = new QLabel(QStringLiteral("Sin bitácoras en ese rango"), cuerpo);
    sinBitacoras_->setObjectName(QStringLiteral("sinBitacoras"));
    sinBitacoras_->setAlignment(Qt::AlignCenter);
    sinBitacoras_->setWordWrap(true);
    col->addWidget(sinBitacoras_);

    lista_ = listaTarjetasFlota(cuerpo, QStringLiteral("listaDiasRecorridos"));
    modelo_ = new ModeloDiasRecorridos(lista_);
    delegado_ = new DelegadoDiasRecorridos(lista_);
    // The row is checked against the model because the list may have been replaced since the tap
    // was aimed. The day is copied out so that the coroutine does not depend on the model, which
    // construir_ may refill while the route is loading.
    delegado_->alMapa = [this](int fila) {
        if (fila < 0 || fila >= modelo_->rowCount()) return;
        const Json dia = modelo_->en(fila);
        lanzar(abrirMapaDia(textoFechaDia(dia), dia), kOrigenRecorridos);
    };
    // Same check and copy as for the map. The pdfHabilitado test has already been made in
    // editorEvent.
    delegado_->alPdf = [this](int fila) {
        if (fila < 0 || fila >= modelo_->rowCount()) return;
        const Json dia = modelo_->en(fila);
        lanzar(c_.generarPdfDiaRecorridos(textoFechaDia(dia), dia), kOrigenRecorridos);
    };
    lista_->setModel(modelo_);
    lista_->setItemDelegate(delegado_);
    // Lets eventFilter see the list's keys, so a day can also be opened with Enter.
    lista_->installEventFilter(this);
    col->addWidget(lista_);
    col->addStretch(1);

    // Goes last because construir_ uses the widgets, the model and the delegate created above
    // without checking them for null.
    parteReactiva(this, [this] { construir_(); });
}

// Rebuilds the combo and idsCombo_ in parallel, so position k in one is position k in the other. A
// unit without a readable id is left out of both: with ids 7, none and 9, the combo has two
// entries and index 1 means 9.
void FlotaRecorridosTab::llenarUnidades_(const QList<Json>& unidades) {
    // construir_ calls this on each run, also for changes unrelated to the units. Comparing with
    // the last list avoids clearing the combo when nothing in it has changed.
    if (unidades == unidadesCombo_) return;
    unidadesCombo_ = unidades;
    // Clearing and refilling moves the current index several times; the blocker keeps those
    // intermediate changes from being signalled.
    const QSignalBlocker quieto(unidad_);
    unidad_->clear();
    idsCombo_.clear();
    for (const Json& u : unidades) {
        const Json* idv = json::campo(u, "idUnidad");
        const auto id = idv ? FlotaController::idDe(*idv) : std::nullopt;
        if (!id) continue;
        const Json* n = json::campo(u, "nombre");
        // A missing or null name becomes "Unidad", and the plates are appended only if something
        // remains after trimming, as in "Van 3 · ABC-123".
        QString caption = n && !n->is_null() ? json::textoDe(*n) : QStringLiteral("Unidad");
        const Json* pl = json::campo(u, "placas");
        const QString placas = pl && !pl->is_null() ? json::textoDe(*pl).trimmed() : QString();
        if (!placas.isEmpty()) caption += QStringLiteral(u" · ") + placas;
        unidad_->addItem(caption);
        idsCombo_.append(*id);
    }
}

// Copies the controller's state into the widgets and may run many times, so each part sets both
// its visible and its hidden case.
void FlotaRecorridosTab::construir_() {
    llenarUnidades_(c_.unidades.value());
    {
        // Runs after the refill because a combo selects its first entry when filled from empty.
        // With no chosen unit, or one whose id is not in idsCombo_, the index is -1 and nothing
        // appears selected.
        const QSignalBlocker quieto(unidad_);
        const auto elegida = c_.idUnidadRecorridos.value();
        unidad_->setCurrentIndex(elegida ? int(idsCombo_.indexOf(*elegida)) : -1);
    }
    desde_->setText(QStringLiteral("Desde\n") + c_.recorridosDesde.value());
    hasta_->setText(QStringLiteral("Hasta\n") + c_.recorridosHasta.value());

    // While loading, the button is disabled so a second click cannot ask for the report again, and
    // its icon is removed to make room for the spinner on the left.
    const bool cargando = c_.cargandoRecorridos.value();
    verReporte_->setEnabled(!cargando);
    verReporte_->setText(cargando ? QStringLiteral(u"Generando…") : QStringLiteral("Ver reporte"));
    verReporte_->setIcon(
        cargando ? QIcon()
                 : iconoMaterial(QStringLiteral("assessment"), AppTheme::actual().colores.onPrimary, 18));
    generando_->setVisible(cargando);

    // La versión del reporte cambia con cada respuesta: la etiqueta del último se rehace con ella.
    (void)c_.versionReporte.value();
    const bool hayUltimo = c_.tieneUltimoReporteRecorridos() && !cargando;
    ultimo_->setVisible(hayUltimo);
    if (hayUltimo)
        etiquetaUltimo_->setText(QStringLiteral(u"Último generado: ") + c_.etiquetaUltimoReporteRecorridos());

    // tot points inside registro, so this local copy has to live as long as tot is used.
    const std::optional<Json> registro = c_.recorridos.value();
    const Json* tot = registro ? json::campo(*registro, "totales") : nullptr;
    totales_->setVisible(tot && tot->is_object());
    if (tot && tot->is_object()) {
        QString titulo = QStringLiteral("Totales del rango");
        if (const Json* u = json::campo(*registro, "unidad");
            u && u->is_object() && json::tiene(*u, "nombre"))
            titulo = json::textoDe(*json::campo(*u, "nombre"));
        tituloTotales_->setText(titulo);
        cifrasTotales_[0]->setText(QStringLiteral(u"Días: ") + cifraRecorrido(*tot, "dias"));
        cifrasTotales_[1]->setText(QStringLiteral("Km: ") + cifraRecorrido(*tot, "km"));
        cifrasTotales_[2]->setText(QStringLiteral("Litros: ") + cifraRecorrido(*tot, "litros"));
        cifrasTotales_[3]->setText(QStringLiteral("Puntos GPS: ") + cifraRecorrido(*tot, "puntosGps"));
    }
    const QList<Json> dias = registro ? mapasClaveFlota(*registro, "dias") : QList<Json>{};
    // The notice needs an answer with no days in it. Before the first report there is no registro,
    // and the tab shows neither the notice nor the totals.
    sinBitacoras_->setVisible(registro && dias.isEmpty());
    delegado_->pdfHabilitado = !c_.ocupado.value();
    modelo_->reemplazar(dias);
    lista_->ajustar();
    // pdfHabilitado belongs to the delegate and not to the model, so the view does not learn of
    // its change by itself; this repaint brings the PDF icons up to date.
    lista_->viewport()->update();
}

// Re-measures only when the helper reports a change of width class, not on each pixel of a resize.
// Putting the same elements back makes the view ask sizeHint again, which now answers with the
// other height.
void FlotaRecorridosTab::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    if (!cambioAnchoTarjetasFlota(width(), delegado_->angosto)) return;
    // El alto de las tarjetas cambió: la lista se vuelve a medir.
    modelo_->reemplazar(modelo_->elementos());
    lista_->ajustar();
}

// A negative row means the event was not Enter on a day and follows its normal course. Otherwise
// it takes the same path as a tap on the card, and true stops the list from handling the key too.
bool FlotaRecorridosTab::eventFilter(QObject* objeto, QEvent* evento) {
    const int fila = filaElegidaConEnter(lista_, objeto, evento);
    if (fila >= 0) {
        if (delegado_->alMapa) delegado_->alMapa(fila);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// Serves both ends of the range. The calendar opens on the date already set, or on today if that
// text cannot be parsed, and allows from 2020-01-01 to the day 24 hours from now: on 10 May at
// 15:00 the last day is 11 May. Closing it without choosing leaves the range as it was.
QCoro::Task<> FlotaRecorridosTab::pickFecha(bool desde) {
    const QDateTime ahoraMismo = ahora();
    const QString actual = desde ? c_.recorridosDesde.value() : c_.recorridosHasta.value();
    const QDate inicial = parseYmdRecorridos(actual).value_or(ahoraMismo.date());
    auto pedido = pedirDiaCalendario(this, QDate(2020, 1, 1), ahoraMismo.addSecs(24 * 3600).date(), inicial,
                                     QStringLiteral("calendarioRecorridos"));
    const std::optional<QDate> dia = co_await std::move(pedido);
    if (!dia) co_return;
    const QString texto = dia->toString(QStringLiteral("yyyy-MM-dd"));
    // The text is stored in the controller, not in the button; construir_ reads it from there to
    // write the caption.
    if (desde) {
        c_.recorridosDesde = texto;
    } else {
        c_.recorridosHasta = texto;
    }
}

// The parameters are taken by value because the callback that launches this coroutine ends, along
// with its local day, while the route is still loading.
QCoro::Task<> FlotaRecorridosTab::abrirMapaDia(QString dia, Json entrada) {
    if (dia.isEmpty()) co_return;
    const QPointer<EsperaTrayectoDia> espera = EsperaTrayectoDia::abrir(this);
    auto carga = c_.cargarTrayectoDia(dia);
    const std::optional<Json> registro = co_await std::move(carga);
    // Closed before looking at the result: the user cannot dismiss this wait, so returning first
    // on an empty result would leave it covering the window.
    EsperaTrayectoDia::cerrar(espera);
    if (!registro) co_return;
    auto tarea = DialogoMapaDia::mostrar(this, dia, *registro, entrada);
    co_await std::move(tarea);
}

} // namespace nuvra
