/*
 * Builds the modal sheet that lists the pending screens and lets the user resume one, discard one
 * or close them all. The rows come from TareasPendientesService: each change there refills the
 * sheet's model, and a delegate paints each row as a card without creating widgets per row. A tap
 * on a card closes the sheet and resumes that screen, while a tap on the cross goes through the
 * row discard, both handed on to ShellNavSegura. Painting, row height and hit testing share one
 * set of measures, so they must change together.
 */
#include "core/tareas_pendientes/abanico_tareas_pendientes.h"

#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/boton_icono.h"
#include "core/ui/ventana_overlay.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/reloj.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace nuvra {

namespace {

// Exact, case-sensitive match on the task type; a type not listed here still gets an icon, the
// generic "layers".
QString iconoDeTipo(const QString& tipo) {
    if (tipo == u"agregar_articulo") return QStringLiteral("inventory_2");
    if (tipo == u"ingreso_mercancia") return QStringLiteral("local_shipping");
    if (tipo == u"reportes_dinero") return QStringLiteral("trending_up");
    if (tipo == u"ruta_apilada") return QStringLiteral("web_asset");
    return QStringLiteral("layers");
}

class ModeloTareasHoja : public ModeloLista<TareaPendiente> {
public:
    using ModeloLista<TareaPendiente>::ModeloLista;

    // La antigüedad se mide contra el reloj del momento en que se llenó la lista, como
    // cuando cada tarjeta era un widget armado en ese instante.
    void ponerAhora(qint64 ahoraMs) { ahoraMs_ = ahoraMs; }

protected:
    // Answers the roles the delegate paints with, plus the accessible text, which repeats the
    // title so that a screen reader can name a card that has no widget of its own. Other roles
    // yield an empty QVariant, which Qt takes as "no data".
    QVariant dato(const TareaPendiente& t, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return t.titulo;
        case HojaTareasPendientes::RolSubtitulo: {
            const QString edad = haceCuantoTareaPendiente(t.actualizadoEnMs, ahoraMs_);
            // With an age the subtitle reads like "Borrador · Hace 5 min"; a task without a valid
            // time keeps its subtitle alone, with no dangling separator.
            return edad.isEmpty() ? t.subtitulo : t.subtitulo + QStringLiteral(" · ") + edad;
        }
        case HojaTareasPendientes::RolIcono:
            return iconoDeTipo(t.tipo);
        default:
            return {};
        }
    }

private:
    // Milliseconds, on the same scale as actualizadoEnMs. Changing it notifies no view, so it has
    // to be set before the rows are replaced.
    qint64 ahoraMs_ = 0;
};

// Las medidas de la tarjeta de una pantalla: márgenes 12/8/4/8, insignia de 40 con icono de
// 22, 12 de separación, título y subtítulo a 2 de distancia y 8 de aire entre tarjetas. La
// cruz ocupa lo que ocupaba el botón de icono: 32 de lado con el icono de 20 a 5 del borde.
struct MedidasTarjetaPendiente {
    static constexpr int kIzquierda = 12, kArriba = 8, kDerecha = 4, kAbajo = 8;
    static constexpr int kInsignia = 40, kIconoInsignia = 22, kSeparacion = 12, kEntreTextos = 2;
    static constexpr int kIconoCruz = 20, kCruz = 32, kAntesIconoCruz = 5, kAire = 8;

    // Fonts are asked of the current theme on each call and not cached, so heights and painting
    // follow a theme change without extra bookkeeping.
    static QFont fuenteTitulo() { return AppTheme::actual().fuente(RolTexto::tituloPequeno); }
    static QFont fuenteSubtitulo() { return AppTheme::actual().fuente(RolTexto::cuerpoPequeno); }
    // Rounded up because rows are laid out in whole pixels: a font 19.2 high gets 20, where
    // truncating to 19 could clip the text.
    static int altoTitulo() { return int(std::ceil(QFontMetricsF(fuenteTitulo()).height())); }
    static int altoSubtitulo() { return int(std::ceil(QFontMetricsF(fuenteSubtitulo()).height())); }
    // Como en la hoja de estilo de las tarjetas, el borde queda por fuera de los márgenes.
    static int borde() { return int(std::ceil(AppTheme::actual().tarjeta.borde.ancho)); }
    // The tallest of badge, cross and the two text lines decides. With lines of 20 and 16 the text
    // needs 20 + 2 + 16 = 38, so the badge's 40 wins; larger fonts make the card grow.
    static int altoFila() {
        return qMax(qMax(kInsignia, kCruz), altoTitulo() + kEntreTextos + altoSubtitulo());
    }
    // With a border of 1 and a content row of 40 this gives 2 + 8 + 40 + 8 = 58. The gap below the
    // card is not included; sizeHint adds it.
    static int altoTarjeta() { return 2 * borde() + kArriba + altoFila() + kAbajo; }
    // Content rectangle of the card that occupies the top of a list row. It starts from
    // altoTarjeta() and not from the row's height, which also holds the gap; otherwise everything
    // centred in it would sit too low. For a row at (0, 0), 300 wide, with border 1 and content
    // row 40, it spans x 13 to 294 and y 9 to 48.
    static QRect dentro(const QRect& fila) {
        const int b = borde();
        return QRect(fila.left(), fila.top(), fila.width(), altoTarjeta())
            .adjusted(b + kIzquierda, b + kArriba, -b - kDerecha, -b - kAbajo);
    }
};

// Pinta la tarjeta entera y atiende la cruz: un toque en ella descarta sin abrir la pantalla.
class DelegadoTarjetaPendiente : public QStyledItemDelegate {
public:
    using M = MedidasTarjetaPendiente;

    // alDescartar receives the row number when the cross is released; an empty function is
    // accepted and the cross then does nothing.
    DelegadoTarjetaPendiente(std::function<void(int)> alDescartar, QObject* padre)
        : QStyledItemDelegate(padre)
        , alDescartar_(std::move(alDescartar)) {}

    // The height depends only on the theme, never on the task, which is what lets the view treat
    // all rows as the same size.
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const override {
        return {qMax(0, opcion.rect.width()), M::altoTarjeta() + M::kAire};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        const auto& t = AppTheme::actual();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The card leaves the last kAire pixels of the row unpainted; that strip is the visible
        // separation from the next card.
        const QRect tarjeta(opcion.rect.left(), opcion.rect.top(), opcion.rect.width(), M::altoTarjeta());
        pintarTarjetaDeLista(p, tarjeta, opcion.state.testFlag(QStyle::State_HasFocus));

        const QRect dentro = M::dentro(opcion.rect);
        const QRect insignia(dentro.left(), dentro.top() + (dentro.height() - M::kInsignia) / 2, M::kInsignia,
                             M::kInsignia);
        p->setPen(Qt::NoPen);
        p->setBrush(t.colores.primaryContainer);
        p->drawEllipse(insignia);
        const QRect icono(insignia.left() + (M::kInsignia - M::kIconoInsignia) / 2,
                          insignia.top() + (M::kInsignia - M::kIconoInsignia) / 2, M::kIconoInsignia,
                          M::kIconoInsignia);
        iconoMaterial(indice.data(HojaTareasPendientes::RolIcono).toString(), t.colores.onPrimaryContainer,
                      M::kIconoInsignia)
            .paint(p, icono);

        const QRect cruz = HojaTareasPendientes::zonaDescartar(opcion.rect);
        // QRect::right() is the last pixel inside, hence the + 1. Following the 300-wide example,
        // the badge ends at 52, the text starts at 52 + 1 + 12 = 65 and, with the cross at 263,
        // gets 263 - 12 - 65 = 186 pixels.
        const int x = insignia.right() + 1 + M::kSeparacion;
        // In a very narrow list the subtraction goes negative; clamped to 0, pintarRenglon skips
        // the text and it cannot run over the cross.
        const int ancho = qMax(0, cruz.left() - M::kSeparacion - x);
        const QRect titulo(x, dentro.top(), ancho, M::altoTitulo());
        const QRect subtitulo(x, titulo.bottom() + 1 + M::kEntreTextos, ancho, M::altoSubtitulo());
        pintarRenglon(p, M::fuenteTitulo(), t.colores.onSurface, titulo,
                      indice.data(Qt::DisplayRole).toString());
        pintarRenglon(p, M::fuenteSubtitulo(), t.colores.onSurfaceVariant, subtitulo,
                      indice.data(HojaTareasPendientes::RolSubtitulo).toString());

        const QRect iconoCruz(cruz.left() + M::kAntesIconoCruz, cruz.top() + M::kAntesIconoCruz,
                              M::kIconoCruz, M::kIconoCruz);
        iconoMaterial(QStringLiteral("close"), t.colores.onSurfaceVariant, M::kIconoCruz).paint(p, iconoCruz);
        p->restore();
    }

    // Decides whether a mouse event belongs to the card or to the delegate. Left-button events on
    // the cross or on the gap are consumed here; the rest take the base path, and the view's
    // clicked signal then resumes the screen.
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override {
        const auto tipo = evento->type();
        if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease &&
            tipo != QEvent::MouseButtonDblClick)
            return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
        auto* raton = static_cast<QMouseEvent*>(evento);
        const QPoint punto = raton->position().toPoint();
        // El aire bajo la tarjeta era el hueco entre tarjetas: tocarlo no abre nada.
        const bool enAire = punto.y() >= opcion.rect.top() + M::altoTarjeta();
        // Uses the same rectangle that paint uses to place the cross, so the sensitive area
        // matches the drawing.
        const bool enCruz = HojaTareasPendientes::zonaDescartar(opcion.rect).contains(punto);
        if (raton->button() != Qt::LeftButton || (!enAire && !enCruz))
            return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
        // La vista emite clicked aunque el delegado se quede con la suelta: se anota para
        // que ese toque no abra además la tarjeta.
        if (tipo == QEvent::MouseButtonRelease) {
            // Marked for the gap as well as for the cross. It is set before the callback so that
            // the mark is already there when clicked arrives and the sheet asks for it.
            toqueSinAbrir_ = true;
            if (enCruz && alDescartar_) alDescartar_(indice.row());
        }
        // Press and double click are swallowed too, but only the release discards, so holding the
        // button down on the cross has no effect yet.
        return true;
    }

    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override {
        // The cross is only painted, so it has no tooltip of its own; the delegate supplies it
        // when the pointer is inside its area.
        if (evento->type() == QEvent::ToolTip &&
            HojaTareasPendientes::zonaDescartar(opcion.rect).contains(evento->pos())) {
            QToolTip::showText(evento->globalPos(), QStringLiteral("Descartar"), vista);
            return true;
        }
        return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    }

    // Si el último toque no debía abrir la tarjeta; lo olvida al preguntarlo.
    bool tomarToqueSinAbrir() { return std::exchange(toqueSinAbrir_, false); }

private:
    // Paints one line, cut with an ellipsis to the box width. It leaves its font and pen set on
    // the painter, which is why paint works between save and restore.
    static void pintarRenglon(QPainter* p, const QFont& fuente, const QColor& color, const QRect& caja,
                              const QString& texto) {
        if (caja.width() <= 0 || texto.isEmpty()) return;
        const QFontMetricsF fm(fuente);
        p->setFont(fuente);
        p->setPen(color);
        p->drawText(caja, Qt::AlignLeft | Qt::AlignTop, fm.elidedText(texto, Qt::ElideRight, caja.width()));
    }

    std::function<void(int)> alDescartar_;
    bool toqueSinAbrir_ = false;
};

} // namespace

// Turns the time since the last update into a short label, dropping fractions at each step: 59 s
// gives "Ahora", 3599 s gives "Hace 59 min", 47 h gives "Hace 1 d". A time below 1 counts as
// unknown and gives an empty text.
QString haceCuantoTareaPendiente(qint64 actualizadoEnMs, qint64 ahoraMs) {
    if (actualizadoEnMs < 1) return {};
    const qint64 segundos = (ahoraMs - actualizadoEnMs) / 1000;
    // Also catches an update time later than ahoraMs, as after a clock adjustment: the difference
    // is negative and reads as "Ahora".
    if (segundos < 60) return QStringLiteral("Ahora");
    const qint64 minutos = segundos / 60;
    if (minutos < 60) return QStringLiteral("Hace %1 min").arg(minutos);
    const qint64 horas = minutos / 60;
    if (horas >= 24) return QStringLiteral("Hace %1 d").arg(horas / 24);
    return QStringLiteral("Hace %1 h").arg(horas);
}

// Assembles the sheet once: handle, header, and a stack that holds the list or the empty notice.
// The stretch above the panel pushes it to the bottom edge. The content is filled by
// construirCuerpo_, so the widgets that it touches must exist before the reactive part is
// registered at the end.
HojaTareasPendientes::HojaTareasPendientes(QWidget* ventana)
    : DialogoKit(ventana, true) {
    setObjectName(QStringLiteral("hojaTareasPendientes"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addStretch(1);

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("panelTareasPendientes"));
    panel_->setProperty("dialogo", true);
    auto* columna = new QVBoxLayout(panel_);
    columna->setContentsMargins(16, 8, 16, 16);
    columna->setSpacing(8);

    auto* asa = new QFrame(panel_);
    asa->setFixedSize(36, 4);
    asa->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                           .arg(AppTheme::actual().colores.outlineVariant.name()));
    columna->addWidget(asa, 0, Qt::AlignHCenter);

    auto* cabecera = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Pantallas en segundo plano"), panel_);
    titulo->setObjectName(QStringLiteral("tituloHojaPendientes"));
    titulo->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloGrande));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    titulo->setStyleSheet(QStringLiteral("font-weight: 700;"));
    titulo->setWordWrap(true);
    cabecera->addWidget(titulo, 1);
    auto* cerrarTodo = new QPushButton(QStringLiteral("Cerrar todo"), panel_);
    cerrarTodo->setObjectName(QStringLiteral("cerrarTodoPendientes"));
    cerrarTodo->setProperty("tipo", "texto");
    cerrarTodo->setFlat(true);
    cerrarTodo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(cerrarTodo, &QPushButton::clicked, this,
            [this] { lanzar(cerrarTodoYSalir_(), QStringLiteral("Pendientes")); });
    cerrarTodo_ = cerrarTodo;
    cabecera->addWidget(cerrarTodo);
    auto* cerrar = new BotonIcono(QStringLiteral("close"), QStringLiteral("Cerrar"),
                                  QStringLiteral("cerrarHojaPendientes"), panel_);
    connect(cerrar, &QToolButton::clicked, this, [this] { cerrarCon({}); });
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);

    modelo_ = new ModeloTareasHoja(this);
    vista_ = new QListView;
    vista_->setObjectName(QStringLiteral("listaTareasPendientes"));
    vista_->setModel(modelo_);
    // setItemDelegate does not take ownership, so the delegate is given the view as parent and is
    // destroyed with it.
    auto* delegado = new DelegadoTarjetaPendiente([this](int fila) { descartarFila_(fila); }, vista_);
    vista_->setItemDelegate(delegado);
    // Spares the view from measuring every row. It holds only while sizeHint gives the same height
    // for all of them.
    vista_->setUniformItemSizes(true);
    vista_->setFrameShape(QFrame::NoFrame);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    vista_->viewport()->setAutoFillBackground(false);
    vista_->viewport()->setCursor(Qt::PointingHandCursor);
    // Sends the list's key events through eventFilter, where Enter resumes the chosen row.
    vista_->installEventFilter(this);
    // Arrives after the delegate has seen the release. Asking for the mark also clears it, so it
    // suppresses this tap and not the next one.
    connect(vista_, &QListView::clicked, this, [this, delegado](const QModelIndex& i) {
        if (!delegado->tomarToqueSinAbrir()) retomarFila_(i.row());
    });
    pila_ = new QStackedWidget(panel_);
    pila_->addWidget(vista_);
    columna->addWidget(pila_, 1);
    capa->addWidget(panel_);

    // La lista y el botón siguen al servicio: descartar una tarjeta la quita al momento.
    parteReactiva(this, [this] { construirCuerpo_(); });
    // A new theme can change fonts and border, and with them the height of the cards. The same
    // routine runs again, which also brings the ages up to date.
    alCambiarTema(this, [this] { construirCuerpo_(); });
}

// The sheet closes only if the confirmation reports that the screens were closed; if not, it stays
// open with its list.
QCoro::Task<> HojaTareasPendientes::cerrarTodoYSalir_() {
    auto pregunta = ShellNavSegura::descartarTodasConConfirmacion(this);
    const bool cerradas = co_await std::move(pregunta);
    if (cerradas) cerrarCon({});
}

// Brings the sheet in line with the service's current list. It can run many times during the life
// of the sheet, so it creates or removes the empty notice only when needed. Without a registered
// service it shows the same as with an empty list.
void HojaTareasPendientes::construirCuerpo_() {
    auto* servicio = buscarSiExiste<TareasPendientesService>();
    const QList<TareaPendiente> tareas = servicio ? servicio->tareas.value() : QList<TareaPendiente>{};
    cerrarTodo_->setVisible(!tareas.isEmpty());
    // modelo_ is declared with a more general type; the cast is valid because the constructor
    // always stores a ModeloTareasHoja in it.
    auto* modelo = static_cast<ModeloTareasHoja*>(modelo_);
    // Goes before the replacement so that a subtitle read while the rows change is already
    // measured against the new instant.
    modelo->ponerAhora(Reloj::actual().ahoraMs());
    modelo->reemplazar(tareas);
    // El aviso de vacío solo existe mientras no hay pantallas.
    if (tareas.isEmpty()) {
        if (!vacio_) {
            vacio_ = new QLabel(QStringLiteral("No hay pantallas en segundo plano"));
            vacio_->setObjectName(QStringLiteral("sinTareasPendientes"));
            vacio_->setAlignment(Qt::AlignCenter);
            pila_->addWidget(vacio_);
        }
        pila_->setCurrentWidget(vacio_);
        return;
    }
    // The list becomes the current page before the notice is deleted, so the stack never loses the
    // page it is showing. With no notice, deleting a null pointer does nothing; clearing the
    // pointer afterwards lets a later empty list create it again.
    pila_->setCurrentWidget(vista_);
    delete vacio_;
    vacio_ = nullptr;
}

// Shared by the click and the Enter key. A row outside the model is ignored, since the list may
// have changed in the meantime.
void HojaTareasPendientes::retomarFila_(int fila) {
    if (fila < 0 || fila >= modelo_->rowCount()) return;
    const TareaPendiente t = modelo_->en(fila); // copia: cerrar la hoja la borra con su modelo
    cerrarCon({});
    lanzar(ShellNavSegura::retomar(t), QStringLiteral("Pendientes"));
}

// Unlike resuming, this leaves the sheet open: the confirmation appears over it and, if the task
// goes, the change in the service removes its card.
void HojaTareasPendientes::descartarFila_(int fila) {
    if (fila < 0 || fila >= modelo_->rowCount()) return;
    lanzar(ShellNavSegura::descartarConConfirmacion(this, modelo_->en(fila)), QStringLiteral("Pendientes"));
}

// Area of the cross for a full list row, shared by painting, taps and the tooltip. It sits against
// the right of the content and is centred in height: with content x 13 to 294 and y 9 to 48, it
// starts at x = 294 + 1 - 32 = 263 and y = 9 + (40 - 32) / 2 = 13.
QRect HojaTareasPendientes::zonaDescartar(const QRect& fila) {
    using M = MedidasTarjetaPendiente;
    const QRect dentro = M::dentro(fila);
    return {dentro.right() + 1 - M::kCruz, dentro.top() + (dentro.height() - M::kCruz) / 2, M::kCruz,
            M::kCruz};
}

bool HojaTareasPendientes::eventFilter(QObject* objeto, QEvent* evento) {
    // A negative row means that the event was not a choice made with Enter, and it continues to
    // the base class.
    if (const int fila = filaElegidaConEnter(vista_, objeto, evento); fila >= 0) {
        retomarFila_(fila);
        return true;
    }
    return DialogoKit::eventFilter(objeto, evento);
}

void HojaTareasPendientes::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor velo = AppTheme::actual().colores.scrim;
    // Alpha goes from 0 to 255, so 110 covers the window at about 43 % and what lies behind stays
    // visible.
    velo.setAlpha(110);
    p.fillRect(rect(), velo);
}

void HojaTareasPendientes::resizeEvent(QResizeEvent* evento) {
    DialogoKit::resizeEvent(evento);
    // The panel takes 82 % of the height, dropping the fraction: 905 gives 742. Being fixed, it
    // has to be recalculated on each resize.
    panel_->setFixedHeight(static_cast<int>(height() * 0.82));
}

void HojaTareasPendientes::mousePressEvent(QMouseEvent* evento) {
    // Un toque en el velo, fuera del panel, cierra la hoja como cualquier hoja modal.
    if (!panel_->geometry().contains(evento->position().toPoint())) {
        cerrarCon({});
        return;
    }
    DialogoKit::mousePressEvent(evento);
}

// Opens the sheet over the window that corresponds to context and finishes when the wait on the
// dialog does. Without a registered service or a window to cover, it returns without showing
// anything.
QCoro::Task<> mostrarAbanicoTareasPendientes(QWidget* context) {
    if (!registrado<TareasPendientesService>()) co_return;
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return;
    co_await DialogoKit::abrirYEsperar(new HojaTareasPendientes(ventana));
}

} // namespace nuvra
