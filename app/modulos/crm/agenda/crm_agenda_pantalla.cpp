/*
 * Builds the CRM agenda screen: three tabs with a calendar and the appointments of the chosen day,
 * the pending ones and the history. State lives in the controller `c_`; when its properties
 * change, the redraw methods copy their values into the list models, and the delegate paints each
 * row as a card. Taps travel the other way: the event filter opens the menu or the appointment,
 * and the controller does the work. Redraws use the models, stacks and calendar without null
 * tests, so these must be built first. Measuring, painting and hit testing share the same card
 * margins and must change together.
 */
#include "modulos/crm/agenda/crm_agenda_pantalla.h"

#include "core/formato/formato_hora.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/layout_centrado.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/crm/agenda/crm_agenda_calendario.h"
#include "modulos/crm/agenda/crm_agenda_controller.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenAgendaPantalla = QStringLiteral("CrmAgenda");
// Both sizes are in pixels and enter the text width, the minimum row height and the menu hit area,
// so changing one here moves painting and touch together.
constexpr int kInsigniaCita = 40;
constexpr int kBotonMenuCita = 36;
constexpr int kAltoMinimoListaDia = 180;

// Day and month carry no leading zero: 7 March 2025 gives "7/3/2025". An invalid date gives
// "0/0/0", since QDate returns 0 for each part.
QString fechaCortaCita(const QDateTime& t) {
    const QDate d = t.date();
    return QString::number(d.day()) + u'/' + QString::number(d.month()) + u'/' + QString::number(d.year());
}

// `maximo` decides whether to cut and `conservar` how much stays, with the ellipsis added on top.
// With 60 and 57, a text of 60 characters stays whole and one of 61 becomes 57 plus the ellipsis,
// 58 in all.
QString cortarTextoCita(const QString& texto, int maximo, int conservar) {
    return texto.size() > maximo ? texto.left(conservar) + QStringLiteral(u"…") : texto;
}

// The label is created without a parent; the QStackedWidget that receives it takes ownership.
QLabel* vacioAgenda(const QString& texto, const QString& nombre) {
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Turns an appointment into the texts, icon and color of its card. The delegate calls it both to
// measure and to paint, so the two work from the same lines. The order of the tests matters:
// cancelled and completed are settled before overdue, and whatever matches none of the three is
// shown as pending.
TextosTileCita textosTileCita(const CrmAgendaItem& c) {
    TextosTileCita t;
    if (c.esCancelada()) {
        t.etiquetaEstado = QStringLiteral("Cancelada");
        t.colorEstado = QColor(0x9E9E9E);
    } else if (c.esCompletada()) {
        t.etiquetaEstado = QStringLiteral("Completada");
        t.colorEstado = QColor(0x4CAF50);
    } else if (c.esVencida()) {
        t.etiquetaEstado = QStringLiteral("Vencida");
        t.colorEstado = QColor(0xFF9800);
    } else {
        t.etiquetaEstado = QStringLiteral("Pendiente");
        t.colorEstado = QColor(0x2196F3);
    }
    // A closed state wins over the destination: a completed appointment with a place shows the
    // check mark, not the pin. Overdue ones have no icon of their own and differ from pending ones
    // by color and label.
    t.icono = c.esCompletada()   ? QStringLiteral("check_circle")
              : c.esCancelada()  ? QStringLiteral("cancel")
              : c.tieneDestino() ? QStringLiteral("place")
                                 : QStringLiteral("event");
    t.titulo = c.titulo;
    const QString contacto = c.etiquetaContacto();
    // The subtitle has two to four lines: contact and date with state are always there, while
    // destination and notes join when they exist.
    t.subtitulo << (contacto.isEmpty() ? QStringLiteral("Sin contacto") : contacto);
    t.subtitulo << fechaCortaCita(c.fechaHoraInicio) + u' ' + horaAmPmDe(c.fechaHoraInicio) + QStringLiteral(u" · ") +
                       t.etiquetaEstado;
    if (c.tieneDestino()) {
        const QString d = c.direccionTexto.trimmed();
        // A destination can be a point on the map with no written address; the fixed text then
        // keeps the line from ending at "Destino: ".
        t.subtitulo << QStringLiteral("Destino: ") + (d.isEmpty() ? QStringLiteral("marcado en mapa") : cortarTextoCita(d, 60, 57));
    }
    const QString notas = c.notas.trimmed();
    if (!notas.isEmpty()) t.subtitulo << cortarTextoCita(notas, 80, 80);
    return t;
}

// Each pair is the action value and its visible text. The values become the object names of the
// menu actions and are the same strings `ejecutar_` compares, so one renamed here must be renamed
// there. `accionesEstado` is false for the history list, which leaves out completing and
// cancelling.
QList<std::pair<QString, QString>> entradasMenuTileCita(const CrmAgendaItem& c, bool accionesEstado) {
    QList<std::pair<QString, QString>> e;
    e.append({QStringLiteral("editar"), QStringLiteral("Editar / reagendar / anotar")});
    if (c.tieneDestino()) e.append({QStringLiteral("llegar"), QStringLiteral(u"Cómo llegar (Maps)")});
    if (accionesEstado && c.esPendiente()) {
        e.append({QStringLiteral("completar"), QStringLiteral("Completar")});
        e.append({QStringLiteral("cancelar"), QStringLiteral("Cancelar cita")});
    }
    e.append({QStringLiteral("eliminar"), QStringLiteral("Eliminar")});
    // A missing client id and an id of 0 count the same: no entry to open the client.
    if (c.idCliente.value_or(0) > 0) e.append({QStringLiteral("cliente"), QStringLiteral("Abrir cliente")});
    return e;
}

// Answers the roles specific to an appointment. The key is built from the id, for example
// "cita-15"; appointments without an id share "cita-0", so the key does not tell those apart.
QVariant ModeloCitasAgenda::dato(const CrmAgendaItem& c, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return c.titulo;
    if (rol == RolLlave) return QStringLiteral("cita-") + QString::number(c.idAgenda.value_or(0));
    return {};
}

DelegadoTileCita::DelegadoTileCita(std::function<std::optional<qint64>()> resaltada, QObject* parent)
    : QStyledItemDelegate(parent)
    , resaltada_(std::move(resaltada)) {}

// Position of the menu button inside a row, used to paint it, to detect the tap and to place the
// menu. For a row 320 wide starting at 0, the card spans x 12 to 307 and the button x 267 to 302,
// 8 pixels below the top of the card.
QRect DelegadoTileCita::rectMenu(const QRect& fila) {
    const QRect t = fila.adjusted(12, 4, -12, -4);
    return QRect(t.right() - 4 - kBotonMenuCita, t.top() + 8, kBotonMenuCita, kBotonMenuCita);
}

namespace {

// El ancho del texto de una tarjeta que ocupa la fila entera de la lista.
int anchoTextoTile(int anchoFila) {
    // Subtracts badge, button and gaps from the card. A row of 320 gives a card of 296 and a text
    // of 296 - 12 - 40 - 12 - 36 - 8 = 188. The floor of 80 keeps word wrapping workable in very
    // narrow rows. The height of 10 has no effect on the result.
    const QRect r = QRect(0, 0, anchoFila, 10).adjusted(12, 4, -12, -4);
    return std::max(80, r.width() - 12 - kInsigniaCita - 12 - kBotonMenuCita - 8);
}

// Los renglones se ajustan al ancho: ningún texto se corta en una pantalla angosta.
int altoTextoTile(const QStringList& lineas, const QFont& fuente, int ancho) {
    // Each line is measured by itself and the heights added, because `paint` also draws them one
    // by one. The 10000 is just a ceiling high enough not to limit the wrapped text.
    const QFontMetrics fm(fuente);
    int alto = 0;
    for (const QString& l : lineas)
        alto += fm.boundingRect(QRect(0, 0, ancho, 10000), Qt::TextWordWrap, l).height();
    return alto;
}

} // namespace

// Computes the row height from the wrapped texts. The delegate's parent has to be the view, as
// `lista_` sets it: the viewport width comes from there, and without a view 320 is assumed. If
// this width differed from the one `paint` receives, lines would wrap differently and the text
// would not match its row.
QSize DelegadoTileCita::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<CrmAgendaItem> cita = registroDeFila<CrmAgendaItem>(indice);
    if (!cita) return QSize(320, 80);
    const auto* vista = qobject_cast<const QAbstractItemView*>(parent());
    const int anchoFila = vista ? vista->viewport()->width() : 320;
    const TextosTileCita t = textosTileCita(*cita);
    const int ancho = anchoTextoTile(anchoFila);
    QFont negrita = opcion.font;
    negrita.setBold(true);
    const int alto = altoTextoTile({t.titulo}, negrita, ancho) + altoTextoTile(t.subtitulo, opcion.font, ancho);
    // The 24 is the vertical padding inside the card and the 8 the margins of 4 above and below
    // it. Short texts still leave room for the badge: the minimum is 40 + 24 + 8 = 72.
    return QSize(anchoFila, std::max(alto + 24, kInsigniaCita + 24) + 8);
}

// Paints background, badge, menu button and texts, in that order so that the card does not cover
// the rest. A row without a record paints nothing.
void DelegadoTileCita::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<CrmAgendaItem> fila = registroDeFila<CrmAgendaItem>(indice);
    if (!fila) return;
    const CrmAgendaItem& cita = *fila;
    const TextosTileCita t = textosTileCita(cita);
    const auto& c = AppTheme::actual().colores;
    const QRect r = opcion.rect.adjusted(12, 4, -12, -4);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The test on `cita.idAgenda` is needed because two empty optionals compare equal: without it,
    // an appointment with no id would look highlighted whenever nothing is.
    const bool resaltada = resaltada_ && cita.idAgenda && resaltada_() == cita.idAgenda;
    if (resaltada) {
        p->setPen(Qt::NoPen);
        p->setBrush(c.primaryContainer.isValid() ? c.primaryContainer : c.primary);
        p->drawRoundedRect(r, 12, 12);
    } else {
        pintarTarjetaDeLista(p, r, opcion.state.testFlag(QStyle::State_HasFocus));
    }
    const QColor texto = resaltada ? c.onPrimaryContainer : c.onSurface;
    const QColor tenue = resaltada ? c.onPrimaryContainer : c.onSurfaceVariant;
    const QRect insignia(r.left() + 12, r.top() + 12, kInsigniaCita, kInsigniaCita);
    // The alpha goes on a copy, so the badge gets a faint disc while the icon keeps the full state
    // color.
    QColor fondo = t.colorEstado;
    fondo.setAlphaF(0.15);
    p->setPen(Qt::NoPen);
    p->setBrush(fondo);
    p->drawEllipse(insignia);
    // The insets match the icon sizes: 40 - 2 × 10 = 20 here, and 36 - 2 × 7 = 22 for the menu
    // button.
    iconoMaterial(t.icono, t.colorEstado, 20).paint(p, insignia.adjusted(10, 10, -10, -10));
    const QRect menu = rectMenu(opcion.rect);
    iconoMaterial(QStringLiteral("more_vert"), tenue, 22).paint(p, menu.adjusted(7, 7, -7, -7));
    // With a row of 320 the text starts at x 75 and its 188 pixels end at 262, just before the
    // menu button at 267.
    const int x = insignia.right() + 12;
    const int ancho = anchoTextoTile(opcion.rect.width());
    QFont negrita = opcion.font;
    negrita.setBold(true);
    int y = r.top() + 10;
    // Draws one text and moves `y` down by its measured height. Since `sizeHint` adds up the same
    // measurements, the last line ends inside the card.
    const auto escribir = [&](const QString& texto, const QFont& fuente, const QColor& color) {
        const int alto = altoTextoTile({texto}, fuente, ancho);
        p->setFont(fuente);
        p->setPen(color);
        p->drawText(QRect(x, y, ancho, alto), Qt::AlignLeft | Qt::TextWordWrap, texto);
        y += alto;
    };
    escribir(t.titulo, negrita, texto);
    for (const QString& linea : t.subtitulo)
        escribir(linea, opcion.font, tenue);
    p->restore();
}

// Builds the fixed widgets, then subscribes to the controller, and finally fills everything once.
// The tab and page indexes are set before their signals are connected, so opening the screen does
// not report a tab change to the controller.
CrmAgendaPantalla::CrmAgendaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<CrmAgendaController>()) {
    setObjectName(QStringLiteral("crmAgendaPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    AppTituloAppbar::Opciones op;
    op.acciones << new AppBarAccionPrincipal(
        QStringLiteral("add"), QStringLiteral("Nueva cita"), [this] { lanzar(c_.nuevaCita(), kOrigenAgendaPantalla); },
        QStringLiteral("nuevaCita"), 520);
    barra_ = new AppTituloAppbar(c_.tituloAgenda(), op, this);
    raiz->addWidget(barra_);

    pestanas_ = new QTabBar(this);
    pestanas_->setObjectName(QStringLiteral("pestanasAgenda"));
    pestanas_->setDrawBase(false);
    pestanas_->setExpanding(true);
    for (const QString& t : {QStringLiteral("Calendario"), QStringLiteral("Pendientes"), QStringLiteral("Historial")})
        pestanas_->addTab(t);
    pestanas_->setCurrentIndex(c_.pestana.value());
    raiz->addWidget(pestanas_);

    bandaFiltro_ = new QWidget(this);
    bandaFiltro_->setObjectName(QStringLiteral("bandaAgendaDe"));
    bandaFiltro_->setAutoFillBackground(true);
    auto* banda = new QVBoxLayout(bandaFiltro_);
    banda->setContentsMargins(16, 8, 16, 8);
    banda->addWidget(new QLabel(QStringLiteral("Agenda de"), bandaFiltro_));
    filtroUsuario_ = new QComboBox(bandaFiltro_);
    filtroUsuario_->setObjectName(QStringLiteral("filtroAgendaUsuario"));
    // `activated` fires when the user chooses, not when the code changes the index, so
    // `redibujarFiltro_` can refill the box without triggering a filter change.
    connect(filtroUsuario_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = filtroUsuario_->itemData(i);
        if (!v.isValid()) {
            c_.filtrarAgendaUsuario(std::nullopt);
            return;
        }
        qint64 id = v.toLongLong();
        // "Mi agenda" holds -1 if it was filled before the session user was known; the real id is
        // looked up at the moment of choosing.
        if (id == -1 && c_.idUsuarioSesion.value() > 0) id = c_.idUsuarioSesion.value();
        c_.filtrarAgendaUsuario(id);
    });
    banda->addWidget(filtroUsuario_);
    raiz->addWidget(bandaFiltro_);

    vistas_ = new QStackedWidget(this);
    // The pages go in the same order as the tabs, because the tab index is used directly as the
    // page index.
    vistas_->addWidget(construirCalendario_());
    vistas_->addWidget(construirPendientes_());
    vistas_->addWidget(construirHistorial_());
    vistas_->setCurrentIndex(c_.pestana.value());
    raiz->addWidget(vistas_, 1);

    connect(pestanas_, &QTabBar::currentChanged, this, [this](int i) {
        vistas_->setCurrentIndex(i);
        // Tras asentarse el cambio de pestaña, como el deslizar de los teléfonos.
        QTimer::singleShot(0, this, [this, i] {
            // The page changes at once, but the controller hears of it on the next turn of the
            // event loop, and only if that tab is still current: going from 0 to 1 to 2 within one
            // turn reports just 2. Comparing with `pestana` avoids sending back a change that came
            // from the controller.
            if (pestanas_->currentIndex() == i && c_.pestana.value() != i) c_.cambiarPestana(i);
        });
    });

    auto redibujarTodo = [this] {
        barra_->setTitulo(c_.tituloAgenda());
        redibujarFiltro_();
        redibujarCalendario_();
        redibujarPendientes_();
        redibujarHistorial_();
    };
    // The notifiers are kept in `vigias_` because destroying one cancels its subscription. This
    // one covers tab changes started by the controller; the comparison stops the two directions
    // from answering each other.
    vigias_.push_back(c_.pestana.addNotifier([this] {
        if (pestanas_->currentIndex() != c_.pestana.value()) pestanas_->setCurrentIndex(c_.pestana.value());
    }));
    // The title and the user filter depend on the same four values, and each can change
    // separately, so any of them refreshes both.
    for (QUntypedBindable b : {QUntypedBindable(&c_.filtroIdUsuario), QUntypedBindable(&c_.empleados),
                               QUntypedBindable(&c_.idUsuarioSesion), QUntypedBindable(&c_.capacidades)}) {
        vigias_.push_back(b.addNotifier([this] {
            barra_->setTitulo(c_.tituloAgenda());
            redibujarFiltro_();
        }));
    }
    // The highlighted appointment also refreshes the pending list below, since the delegate asks
    // for it while painting and the view has to be told to paint again.
    for (QUntypedBindable b : {QUntypedBindable(&c_.citasMes), QUntypedBindable(&c_.diaSeleccionado),
                               QUntypedBindable(&c_.diaEnfocado), QUntypedBindable(&c_.cargando),
                               QUntypedBindable(&c_.idCitaResaltada)}) {
        vigias_.push_back(b.addNotifier([this] { redibujarCalendario_(); }));
    }
    for (QUntypedBindable b : {QUntypedBindable(&c_.citasPendientes), QUntypedBindable(&c_.filtroPendientes),
                               QUntypedBindable(&c_.idCitaResaltada)}) {
        vigias_.push_back(b.addNotifier([this] { redibujarPendientes_(); }));
    }
    vigias_.push_back(c_.citasHistorial.addNotifier([this] { redibujarHistorial_(); }));
    // `redibujarTodo` is captured by copy because this callback outlives the constructor where the
    // lambda is a local.
    alCambiarTema(this, [this, redibujarTodo] {
        QPalette pal = bandaFiltro_->palette();
        const auto& col = AppTheme::actual().colores;
        pal.setColor(QPalette::Window, col.surfaceContainerHighest.isValid() ? col.surfaceContainerHighest : col.surface);
        bandaFiltro_->setPalette(pal);
        // Forgetting the key makes it differ from a non-empty one of the controller, so the
        // calendar is rebuilt on a theme change even if its markers are the same.
        claveCalendario_.clear();
        redibujarTodo();
    });
    // Notifiers report later changes, not current values, so the first fill has to be made by
    // hand.
    redibujarTodo();
}

CrmAgendaPantalla::~CrmAgendaPantalla() = default;

// Creates a list for one of the three views. The model must be a `ModeloCitasAgenda`, because the
// menu and the event filter cast it back to that type without checking.
QListView* CrmAgendaPantalla::lista_(const QString& nombre, ModeloCitasAgenda* modelo) {
    auto* v = new QListView;
    v->setObjectName(nombre);
    v->setModel(modelo);
    v->setFrameShape(QFrame::NoFrame);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view is the delegate's parent for two reasons: it frees the delegate, and `sizeHint`
    // takes the row width from it. The highlighted id is read through a function, so each painting
    // sees the current value.
    v->setItemDelegate(new DelegadoTileCita([this] { return c_.idCitaResaltada.value(); }, v));
    v->setSelectionMode(QAbstractItemView::NoSelection);
    // Las tarjetas cambian de alto con el ancho: se vuelven a medir al cambiar de tamaño.
    v->setResizeMode(QListView::Adjust);
    // Mouse events of an item view arrive at its viewport, so the filter goes there and not on the
    // list itself.
    v->viewport()->installEventFilter(this);
    return v;
}

QWidget* CrmAgendaPantalla::construirCalendario_() {
    // El mes entero (hasta seis semanas) no se aplasta en una ventana baja: la columna se
    // desplaza, y la lista del día conserva un alto para unas cuantas citas.
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("vistaCalendario"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("columnaCalendario"));
    columnaCalendario_ = new QVBoxLayout(w);
    columnaCalendario_->setContentsMargins(0, 0, 0, 0);
    columnaCalendario_->setSpacing(4);
    // The layout is still empty and there is no earlier calendar, so this call inserts the first
    // one at the top; later calls replace it in place.
    reconstruirCalendario_();
    auto* linea = new QFrame;
    linea->setFrameShape(QFrame::HLine);
    columnaCalendario_->addWidget(linea);
    tituloDia_ = new QLabel;
    tituloDia_->setObjectName(QStringLiteral("tituloDia"));
    tituloDia_->setContentsMargins(16, 4, 16, 4);
    QFont f = tituloDia_->font();
    f.setBold(true);
    tituloDia_->setFont(f);
    columnaCalendario_->addWidget(tituloDia_);
    cuerpoDia_ = new QStackedWidget;
    // The order of the pages is fixed: 0 loading, 1 list, 2 empty day. `redibujarCalendario_`
    // chooses by those numbers.
    cuerpoDia_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoMes")));
    modeloDia_ = new ModeloCitasAgenda(this);
    listaDia_ = lista_(QStringLiteral("listaDia"), modeloDia_);
    cuerpoDia_->addWidget(listaDia_);
    cuerpoDia_->addWidget(vacioAgenda(QStringLiteral(u"Sin citas este día"), QStringLiteral("sinCitasDia")));
    cuerpoDia_->setMinimumHeight(kAltoMinimoListaDia);
    columnaCalendario_->addWidget(cuerpoDia_, 1);
    area->setWidget(w);
    return area;
}

// Creates a calendar from the controller's current days and format, connects its callbacks and
// puts it where the old one was.
void CrmAgendaPantalla::reconstruirCalendario_() {
    // Se arma de nuevo cuando cambian los marcadores (y cada hora, por las que vencen).
    auto* nuevo = new CalendarioAgenda(c_.diaEnfocado.value(), c_.diaSeleccionado.value(), c_.formatoCalendario.value());
    nuevo->marcadores = [this](QDate d) { return c_.marcadoresDelDia(d); };
    nuevo->alSeleccionar = [this](QDate s, QDate f) { c_.onDiaSeleccionado(s, f); };
    nuevo->alCambiarPagina = [this](QDate f) { c_.onPageChanged(f); };
    // The format is stored in the controller so that the next rebuilt calendar opens with it
    // instead of returning to an earlier one.
    nuevo->alCambiarFormato = [this](FormatoCalendarioAgenda f) { c_.formatoCalendario = f; };
    if (calendario_) {
        sustituirEnAcomodo(columnaCalendario_, calendario_, nuevo);
        calendario_->hide();
        // The deletion is deferred because the old calendar may be the one that started this: a
        // tap goes through `alSeleccionar` to the controller, whose change notice can lead back
        // here while that callback is still running.
        calendario_->deleteLater();
    } else {
        columnaCalendario_->insertWidget(0, nuevo);
    }
    calendario_ = nuevo;
}

// Refills the user selector. Row 0 is the session user, row 1 is everyone and the employees start
// at row 2; without permission to see the team the band is hidden and left unfilled.
void CrmAgendaPantalla::redibujarFiltro_() {
    const bool equipo = c_.puedeVerEquipoAgenda();
    bandaFiltro_->setVisible(equipo);
    if (!equipo) return;
    const qint64 yo = c_.idUsuarioSesion.value();
    filtroUsuario_->clear();
    filtroUsuario_->addItem(QStringLiteral("Mi agenda"), QVariant::fromValue(yo > 0 ? yo : qint64(-1)));
    filtroUsuario_->addItem(QStringLiteral("Todos"), QVariant());
    for (const UsuarioAdmin& u : c_.empleados.value()) {
        // The session user already has the "Mi agenda" row, so it is skipped here to avoid
        // appearing twice.
        if (u.idUsuario == yo) continue;
        filtroUsuario_->addItem(u.nombreParaMostrar(), QVariant::fromValue(u.idUsuario));
    }
    const auto f = c_.filtroIdUsuario.value();
    int i = 1;
    if (f && yo > 0 && *f == yo) {
        i = 0;
    } else if (f) {
        const int j = filtroUsuario_->findData(QVariant::fromValue(*f));
        if (j >= 2) i = j;
    }
    filtroUsuario_->setCurrentIndex(i);
}

void CrmAgendaPantalla::redibujarCalendario_() {
    const QString clave = c_.claveMarcadoresCalendario();
    // The comparison is with what the calendar itself shows. If it has already moved to the day
    // the controller holds and the markers are the same, it is not rebuilt.
    const bool cambio = calendario_->enfocado() != c_.diaEnfocado.value() ||
                        calendario_->seleccionado() != c_.diaSeleccionado.value() ||
                        calendario_->formato() != c_.formatoCalendario.value();
    if (clave != claveCalendario_ || cambio) {
        claveCalendario_ = clave;
        reconstruirCalendario_();
    }
    const QDate d = c_.diaSeleccionado.value();
    tituloDia_->setText(QStringLiteral("Citas del ") + QString::number(d.day()) + u'/' + QString::number(d.month()) +
                        u'/' + QString::number(d.year()));
    const QList<CrmAgendaItem> del = c_.citasDelDia(d);
    modeloDia_->reemplazar(del);
    // Loading wins over the content: with a load in progress page 0 is shown even if the day
    // already has appointments. Afterwards, an empty day gives 2 and any other gives 1.
    cuerpoDia_->setCurrentIndex(c_.cargando.value() ? 0 : del.isEmpty() ? 2 : 1);
}

QWidget* CrmAgendaPantalla::construirPendientes_() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("vistaPendientes"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 8, 0, 0);
    auto* chips = new QWidget;
    auto* fila = new FilaAjustable(chips, 8, Qt::AlignLeft);
    fila->setContentsMargins(12, 0, 12, 0);
    const QList<std::pair<QString, QString>> filtros{{QStringLiteral("Hoy"), QStringLiteral("hoy")},
                                                      {QStringLiteral("Vencidas"), QStringLiteral("vencidas")},
                                                      {QStringLiteral(u"Próximas"), QStringLiteral("proximas")},
                                                      {QStringLiteral("Todas"), QStringLiteral("pendientes")}};
    for (const auto& [texto, valor] : filtros) {
        auto* chip = new QPushButton(texto);
        chip->setObjectName(QStringLiteral("chip_") + valor);
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setProperty("filtro", valor);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        // A named copy is captured because lambdas cannot capture structured bindings before
        // C++20, and the click comes long after the loop ends.
        const QString v = valor;
        connect(chip, &QPushButton::clicked, this, [this, v] {
            c_.cambiarFiltroPendientes(v);
            // A checkable button toggles itself on each click, so pressing the active chip would
            // leave it unchecked. The direct redraw restores the marks even when the filter keeps
            // its value and no change is notified.
            redibujarPendientes_();
        });
        chips_ << chip;
        fila->addWidget(chip);
    }
    col->addWidget(chips);
    cuerpoPendientes_ = new QStackedWidget;
    modeloPendientes_ = new ModeloCitasAgenda(this);
    listaPendientes_ = lista_(QStringLiteral("listaPendientes"), modeloPendientes_);
    cuerpoPendientes_->addWidget(listaPendientes_);
    cuerpoPendientes_->addWidget(vacioAgenda(QStringLiteral("Sin citas pendientes"), QStringLiteral("sinPendientes")));
    col->addWidget(cuerpoPendientes_, 1);
    return w;
}

void CrmAgendaPantalla::redibujarPendientes_() {
    // The chips do not belong to an exclusive group; comparing each one with the controller's
    // filter is what leaves the others unchecked.
    for (auto* chip : chips_)
        chip->setChecked(chip->property("filtro").toString() == c_.filtroPendientes.value());
    modeloPendientes_->reemplazar(c_.citasPendientes.value());
    cuerpoPendientes_->setCurrentIndex(c_.citasPendientes.value().isEmpty() ? 1 : 0);
}

// Page 0 is the list and page 1 the empty text, the same order as in the pending view. The stack
// itself is the tab page, with no extra container.
QWidget* CrmAgendaPantalla::construirHistorial_() {
    cuerpoHistorial_ = new QStackedWidget;
    cuerpoHistorial_->setObjectName(QStringLiteral("vistaHistorial"));
    modeloHistorial_ = new ModeloCitasAgenda(this);
    listaHistorial_ = lista_(QStringLiteral("listaHistorial"), modeloHistorial_);
    cuerpoHistorial_->addWidget(listaHistorial_);
    cuerpoHistorial_->addWidget(vacioAgenda(QStringLiteral("Sin historial"), QStringLiteral("sinHistorial")));
    return cuerpoHistorial_;
}

void CrmAgendaPantalla::redibujarHistorial_() {
    modeloHistorial_->reemplazar(c_.citasHistorial.value());
    cuerpoHistorial_->setCurrentIndex(c_.citasHistorial.value().isEmpty() ? 1 : 0);
}

// While the flag is up, `eventFilter` swallows taps on the rows, so the touch that opens or closes
// a menu does not also open the appointment under it. The timer is tied to the screen and does not
// fire once the screen is destroyed.
void CrmAgendaPantalla::ignorarToques_400ms_() {
    ignorarToques_ = true;
    QTimer::singleShot(400, this, [this] { ignorarToques_ = false; });
}

// Carries out the value chosen in the menu; an unknown value does nothing. The asynchronous
// actions go through `lanzar` with this screen as origin, while opening the client is a direct
// call.
void CrmAgendaPantalla::ejecutar_(const QString& accion, const CrmAgendaItem& cita) {
    if (accion == u"editar") lanzar(c_.nuevaCita(cita), kOrigenAgendaPantalla);
    if (accion == u"llegar") lanzar(c_.abrirComoLlegar(cita), kOrigenAgendaPantalla);
    if (accion == u"completar") lanzar(c_.completar(cita), kOrigenAgendaPantalla);
    if (accion == u"cancelar") lanzar(c_.cancelar(cita), kOrigenAgendaPantalla);
    if (accion == u"eliminar") lanzar(c_.eliminar(cita), kOrigenAgendaPantalla);
    if (accion == u"cliente") c_.abrirCliente(cita);
}

// Opens the menu of a row without blocking: `popup` returns at once and the choice arrives later
// through the signals. A row outside the model is ignored.
void CrmAgendaPantalla::abrirMenuDe(QListView* lista, int fila) {
    auto* modelo = static_cast<ModeloCitasAgenda*>(lista->model());
    if (fila < 0 || fila >= modelo->rowCount()) return;
    // The appointment is copied, since the model may be refilled while the menu is open and the
    // same row could then hold another one.
    const CrmAgendaItem cita = modelo->en(fila);
    ignorarToques_400ms_();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuCita"));
    // Each opening creates a new menu; this attribute frees it on closing, so they do not pile up
    // under the screen.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& [valor, texto] : entradasMenuTileCita(cita, lista != listaHistorial_)) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(valor);
        const QString v = valor;
        connect(a, &QAction::triggered, this, [this, v, cita] {
            ignorarToques_400ms_();
            // Tras el fotograma en curso, y solo si la pantalla sigue ahí.
            QTimer::singleShot(0, this, [this, v, cita] { ejecutar_(v, cita); });
        });
    }
    connect(menu, &QMenu::aboutToHide, this, [this] { ignorarToques_400ms_(); });
    // The button's rectangle is in viewport coordinates, so it is converted from the viewport and
    // not from the list.
    const QRect r = DelegadoTileCita::rectMenu(lista->visualRect(modelo->index(fila)));
    menu->popup(lista->viewport()->mapToGlobal(r.bottomLeft()));
}

bool CrmAgendaPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    // The type is tested first because other events can reach the filter while the constructor is
    // still creating the lists, before the three of them can be dereferenced.
    if (evento->type() == QEvent::MouseButtonRelease) {
        for (QListView* lista : {listaDia_, listaPendientes_, listaHistorial_}) {
            if (objeto != lista->viewport()) continue;
            const auto* m = static_cast<QMouseEvent*>(evento);
            const QModelIndex i = lista->indexAt(m->position().toPoint());
            if (!i.isValid()) return false;
            // The button is tested before the ignore flag, so the menu can be opened even while
            // taps on the rest of the card are being swallowed.
            if (DelegadoTileCita::rectMenu(lista->visualRect(i)).contains(m->position().toPoint())) {
                abrirMenuDe(lista, i.row());
                return true;
            }
            if (ignorarToques_) return true;
            const auto* modelo = static_cast<ModeloCitasAgenda*>(lista->model());
            // A tap on the rest of the card opens the appointment, the same call as the "editar"
            // entry of the menu. Returning true keeps the release from reaching the view as well.
            lanzar(c_.nuevaCita(modelo->en(i.row())), kOrigenAgendaPantalla);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
