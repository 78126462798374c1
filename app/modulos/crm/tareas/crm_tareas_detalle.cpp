/*
 * Shows one CRM task in a full-window modal page and runs the actions on it: add a note, link a
 * work sheet, reschedule, postpone or liquidate. The body widget redraws itself through redibujar_
 * from tareaActual() and the flags cargando_, ocupado_ and enviandoNota_, so each action changes
 * that state first and then redraws. Actions are coroutines that ask the user, send through the
 * controller, and then close the page, reload the task or show the failure in a snackbar. Notes
 * sit in a list that grows to its full height, so the surrounding scroll area does the scrolling.
 * mostrarDetalleTareaCrm builds the page, waits until it closes and then refreshes the task list
 * controller.
 */
#include "modulos/crm/tareas/crm_tareas_detalle.h"

#include "core/formato/formato_hora.h"
#include "core/platform/plataforma_archivos.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_text_field_expandible.h"
#include "core/ui/boton_icono.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/selector_hora_am_pm.h"
#include "core/ui/ventana_overlay.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/crm/agenda/crm_agenda_controller.h"
#include "modulos/crm/tareas/crm_tareas_controller.h"
#include "modulos/crm/tareas/crm_tareas_form.h"
#include "modulos/crm/tareas/crm_tareas_piezas.h"
#include "services/api_crm_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Origin label handed to lanzar with each coroutine this page starts.
const QString kOrigenDetalleTarea = QStringLiteral("CrmTareaDetalle");

// Gives the text shown to the user for a failed call. When falloDe finds no std::exception inside
// e, a fixed message is used, so the snackbar is never built from a null pointer.
QString textoDeFallaTarea(std::exception_ptr e) {
    if (const auto* x = falloDe<std::exception>(e)) return QString::fromUtf8(x->what());
    return QStringLiteral("Error desconocido");
}

QString citadoTarea(const QString& titulo) {
    return QStringLiteral("\"") + titulo + QStringLiteral("\"");
}

// The look comes from the dynamic property "estiloTexto", which takes the name in estilo. Callers
// that need another look pass that name instead of setting a font.
QLabel* etiquetaDetalleTarea(const QString& texto, const char* estilo = "cuerpoMediano") {
    auto* l = new QLabel(texto);
    l->setWordWrap(true);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    return l;
}

QPushButton* botonDetalleTarea(const QString& texto, const QString& nombre, const QString& icono,
                               const char* tipo = "texto") {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    // Inside a QDialog, an auto-default button can be triggered by Enter pressed in another
    // widget; turning it off means these actions need a press on the button itself.
    b->setAutoDefault(false);
    if (!icono.isEmpty()) {
        // The icon is an image already tinted with a theme colour, so it has to be made again when
        // the theme changes. The QPointer turns the callback into a no-op once the button is gone.
        QPointer<QPushButton> p(b);
        const bool lleno = QByteArray(tipo) == "lleno";
        const auto pintar = [p, icono, lleno] {
            const auto& c = AppTheme::actual().colores;
            if (p) p->setIcon(iconoMaterial(icono, lleno ? c.onPrimary : c.primary, 18));
        };
        pintar();
        alCambiarTema(b, pintar);
    }
    return b;
}

// La página modal que contiene a `w`, si la hay.
DialogoKit* paginaDe(QWidget* w) {
    // The search starts at w itself and climbs the parents, so a null w or a widget outside any
    // DialogoKit gives nullptr.
    for (QObject* o = w; o; o = o->parent()) {
        if (auto* d = qobject_cast<DialogoKit*>(o)) return d;
    }
    return nullptr;
}

// "Vincular hoja de trabajo": una entrada "Sin vincular" (0) y una por hoja.
QCoro::Task<std::optional<qint64>> elegirHojaParaTarea(QList<CrmServicio> hojas, QWidget* contexto) {
    // The result has three meanings: nullopt when there is no window or the user closes without
    // choosing, 0 for "Sin vincular", and a positive number for the chosen sheet. vincularHoja
    // relies on telling the first two apart.
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 380);
    d->setObjectName(QStringLiteral("vincularHojaTarea"));
    auto* asa = new QFrame;
    asa->setObjectName(QStringLiteral("asaHoja"));
    asa->setFixedSize(32, 4);
    asa->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 2px; }")
                           .arg(AppTheme::actual().colores.onSurfaceVariant.name()));
    d->columna()->addWidget(asa, 0, Qt::AlignHCenter);
    auto* titulo = new QLabel(QStringLiteral("Vincular hoja de trabajo"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloGrande"));
    titulo->setWordWrap(true);
    d->columna()->addWidget(titulo);
    auto* interior = new QWidget;
    auto* col = new QVBoxLayout(interior);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const QColor color = AppTheme::actual().colores.onSurfaceVariant;
    // Capturing by reference works here because entrada is called only while this function is
    // still building the dialog. The click handler runs later, so it takes d and valor by value.
    const auto entrada = [&](const QString& texto, const QString& subtitulo, const QString& icono,
                             qint64 valor, const QString& nombre) {
        auto* b = new QPushButton(subtitulo.isEmpty() ? texto : texto + u'\n' + subtitulo);
        b->setObjectName(nombre);
        b->setProperty("tipo", QStringLiteral("texto"));
        b->setIcon(iconoMaterial(icono, color, 20));
        b->setStyleSheet(QStringLiteral(
            "QPushButton { text-align: left; padding: 6px 8px; min-height: 0; max-height: none; }"));
        // valor is a qint64, so the std::any holds exactly that type. The any_cast below needs the
        // exact type and would miss an int.
        QObject::connect(b, &QPushButton::clicked, d, [d, valor] { d->cerrarCon(std::any(valor)); });
        col->addWidget(b);
    };
    entrada(QStringLiteral("Sin vincular"), QString(), QStringLiteral("link_off"), 0,
            QStringLiteral("sinVincular"));
    for (const CrmServicio& h : hojas) {
        const qint64 id = h.idServicio.value_or(0);
        const QString t = h.titulo.trimmed();
        // A sheet with id 42 and a blank title is listed as "Hoja #42", with "#42 · " and its type
        // label on the second line; its object name becomes "hoja42".
        entrada(t.isEmpty() ? QStringLiteral("Hoja #") + QString::number(id) : t,
                QStringLiteral("#") + QString::number(id) + QStringLiteral(u" · ") +
                    etiquetaTipoHojaTrabajo(h.tipo),
                QStringLiteral("description"), id, QStringLiteral("hoja") + QString::number(id));
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(interior);
    // A long list of sheets scrolls inside this height instead of stretching the card.
    scroll->setMaximumHeight(420);
    d->columna()->addWidget(scroll);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast returns null for an empty or different value instead of
    // throwing, so a dialog closed without a choice falls through to nullopt.
    if (const qint64* v = std::any_cast<qint64>(&r)) co_return *v;
    co_return std::nullopt;
}

// La hoja se abre encima, en la pila de rutas; la página del detalle cubre la ventana y se
// quita de en medio mientras tanto.
QCoro::Task<> abrirHojaEncimaDeTarea(QPointer<QWidget> cuerpo, qint64 id) {
    auto* nav = Navegador::actual();
    if (!nav || !cuerpo) co_return;
    // a mano: la página del detalle es de su ruta, no de esta corrutina; se esconde mientras la
    // hoja está encima y vuelve al regresar, si sigue.
    QPointer<DialogoKit> pagina = paginaDe(cuerpo);
    if (pagina) pagina->hide();
    const QString ruta = QStringLiteral("/crm-servicio-detalle?idServicio=") + QString::number(id);
    QVariantMap argumentos;
    argumentos.insert(QStringLiteral("idServicio"), id);
    auto espera = nav->irAYEsperar(ruta, argumentos);
    co_await std::move(espera);
    // The wait can last as long as the user stays on the sheet, and the page may be destroyed
    // meanwhile, hence the second check. raise() puts it back above its sibling widgets after
    // show().
    if (pagina) {
        pagina->show();
        pagina->raise();
    }
}

} // namespace

// Keeps the milliseconds, for example "2024-03-05 14:07:09.250". An invalid date gives an empty
// string.
QString momentoNotaTarea(const QDateTime& m) {
    return m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// The model exposes just the note text, for display and for accessibility. Author and time reach
// the screen through the delegate, which reads the whole record.
QVariant ModeloNotasTarea::dato(const CrmTareaNota& n, int rol) const {
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return n.texto;
    return {};
}

// Joins author and time with " · " and drops whichever is missing. With neither, the footer is an
// empty string, which altoTextoNota measures as 0.
QString DelegadoNotaTarea::pie(const CrmTareaNota& n) {
    QStringList partes;
    if (!n.nombreUsuario.trimmed().isEmpty()) partes << n.nombreUsuario.trimmed();
    if (n.creadoEn) partes << momentoNotaTarea(*n.creadoEn);
    return partes.join(QStringLiteral(u" · "));
}

namespace {

// Height of the text once wrapped to ancho; the 100000 is just a ceiling that leaves room for long
// notes. sizeHint and paint both measure with this function, so the font and the wrap flag must
// match the ones used for drawing.
int altoTextoNota(const QString& texto, const QFont& fuente, int ancho) {
    if (texto.isEmpty()) return 0;
    return QFontMetrics(fuente).boundingRect(QRect(0, 0, ancho, 100000), Qt::TextWordWrap, texto).height();
}

QFont fuentePieNota(const QFont& base) {
    QFont f = base;
    // pointSizeF() is -1 for a font sized in pixels, so that case takes a fixed 9 points. A 10
    // point base gives 8.6.
    f.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.86 : 9);
    return f;
}

} // namespace

// Must reserve what paint uses: 12 px on each side of the text (24), 10 px above and below it
// (20), and a 4 px gap above and below the card (8). With text 32 px high and a footer of 14 px,
// the row is 32 + 14 + 20 + 8 = 74 px.
QSize DelegadoNotaTarea::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<CrmTareaNota> nota = registroDeFila<CrmTareaNota>(indice);
    const auto* vista = qobject_cast<const QAbstractItemView*>(parent());
    // The width comes from the viewport because the text wraps to it. 320 is used when the
    // delegate's parent is not an item view.
    const int anchoFila = vista ? vista->viewport()->width() : 320;
    if (!nota) return QSize(anchoFila, 48);
    const CrmTareaNota& n = *nota;
    const int ancho = std::max(60, anchoFila - 24);
    const int alto =
        altoTextoNota(n.texto, opcion.font, ancho) + altoTextoNota(pie(n), fuentePieNota(opcion.font), ancho);
    return QSize(anchoFila, alto + 20 + 8);
}

// Draws the card, then the note text, then the footer right below it. The margins repeat the sums
// in sizeHint, so changing one side alone would cut text off or leave gaps.
void DelegadoNotaTarea::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                              const QModelIndex& indice) const {
    const std::optional<CrmTareaNota> nota = registroDeFila<CrmTareaNota>(indice);
    if (!nota) return;
    const CrmTareaNota& n = *nota;
    const auto& c = AppTheme::actual().colores;
    const QRect r = opcion.rect.adjusted(0, 4, 0, -4);
    // The view uses the same painter for the other rows, so font, pen and render hint are put back
    // by restore() at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    pintarTarjetaDeLista(p, r, false);
    const int ancho = std::max(60, r.width() - 24);
    int y = r.top() + 10;
    const int altoTexto = altoTextoNota(n.texto, opcion.font, ancho);
    p->setFont(opcion.font);
    p->setPen(c.onSurface);
    p->drawText(QRect(r.left() + 12, y, ancho, altoTexto), Qt::AlignLeft | Qt::TextWordWrap, n.texto);
    y += altoTexto;
    const QString pieNota = pie(n);
    const QFont f = fuentePieNota(opcion.font);
    p->setFont(f);
    p->setPen(c.onSurfaceVariant);
    p->drawText(QRect(r.left() + 12, y, ancho, altoTextoNota(pieNota, f, ancho)),
                Qt::AlignLeft | Qt::TextWordWrap, pieNota);
    p->restore();
}

// The list shows all its rows and never scrolls by itself: scroll bars are off and the vertical
// policy is Fixed, with the height set by ajustar and resizeEvent.
ListaNotasTarea::ListaNotasTarea(QWidget* parent)
    : QListView(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

// Adds up the height of each row as the delegate reports it, plus the frame at top and bottom.
// Without a model or rows, just the frame remains.
QSize ListaNotasTarea::sizeHint() const {
    int alto = 0;
    const int filas = model() ? model()->rowCount() : 0;
    for (int i = 0; i < filas; ++i)
        alto += sizeHintForRow(i);
    return {QListView::sizeHint().width(), alto + 2 * frameWidth()};
}

// Has to be called after the model's content changes, since the fixed height does not follow the
// rows by itself. redibujar_ does so right after replacing the notes.
void ListaNotasTarea::ajustar() {
    setFixedHeight(sizeHint().height());
    updateGeometry();
}

void ListaNotasTarea::resizeEvent(QResizeEvent* evento) {
    QListView::resizeEvent(evento);
    // Los renglones cambian de alto con el ancho.
    const int alto = sizeHint().height();
    // setFixedHeight causes another resize event; comparing first ends that chain as soon as the
    // height is right.
    if (alto != height()) setFixedHeight(alto);
}

// Turns the stored reminder text into a starting time for the hour selector, and any input gives a
// valid time. "14:30" stays 14:30, an empty text gives 8:00, "9" gives 9:00, "9:xx" gives 9:00 and
// "25:99" is clamped to 23:59.
QTime DetalleTareaCuerpo::horaDesdeTarea_(const CrmTarea& t) {
    const QStringList partes = t.horaRecordatorio.trimmed().split(u':');
    bool ok = false;
    int h = partes.value(0).toInt(&ok);
    if (!ok) h = 8;
    int m = partes.size() > 1 ? partes.at(1).toInt(&ok) : 0;
    if (partes.size() < 2 || !ok) m = 0;
    return QTime(std::clamp(h, 0, 23), std::clamp(m, 0, 59));
}

// With leer true the page reads the task by id_ and keeps tarea as the fallback if that fails.
// With leer false, tarea is taken as already loaded and nothing is requested.
DetalleTareaCuerpo::DetalleTareaCuerpo(qint64 idTarea, CrmTarea tarea, QWidget* parent, bool leer)
    : QWidget(parent)
    , confirmar([](QString titulo, QString mensaje, QString boton) {
        // The order of the arguments changes here: confirmar takes title, message and button,
        // while mostrar takes message, button and title. All are strings, so the compiler would
        // not notice a swap.
        return ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(boton), std::move(titulo));
    })
    , abrirUrl([](QString url) { return PlataformaArchivos::actual().abrirUrl(QUrl(url)); })
    , id_(idTarea)
    , inicial_(std::move(tarea)) {
    setObjectName(QStringLiteral("detalleTareaCrm"));
    // These two defaults pass this widget as context, to find the window for the dialog and the
    // page to hide. The actions call them through the members, so assigning another function
    // changes the behaviour without touching the actions.
    elegirHoja = [this](QList<CrmServicio> hojas) { return elegirHojaParaTarea(std::move(hojas), this); };
    abrirRutaHoja = [this](qint64 id) { return abrirHojaEncimaDeTarea(this, id); };
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // The loading view and the scroll area share the same layout; redibujar_ keeps exactly one of
    // them visible.
    cargandoVista_ = paginaCargandoCentrada(QStringLiteral("cargandoTarea"));
    raiz->addWidget(cargandoVista_, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("contenidoTarea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contenido_ = scroll;
    auto* interior = new QWidget;
    auto* col = new QVBoxLayout(interior);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(8);
    datosWidget_ = new QWidget;
    datos_ = new QVBoxLayout(datosWidget_);
    datos_->setContentsMargins(0, 0, 0, 0);
    datos_->setSpacing(8);
    col->addWidget(datosWidget_);
    col->addWidget(encabezadoTarea(QStringLiteral("Notas")));
    sinNotas_ = notaTarea(QStringLiteral(u"Sin notas aún"));
    sinNotas_->setObjectName(QStringLiteral("sinNotas"));
    col->addWidget(sinNotas_);
    notas_ = new ListaNotasTarea;
    notas_->setObjectName(QStringLiteral("notasTarea"));
    modeloNotas_ = new ModeloNotasTarea(notas_);
    notas_->setModel(modeloNotas_);
    notas_->setItemDelegate(new DelegadoNotaTarea(notas_));
    col->addWidget(notas_);
    col->addWidget(new QLabel(QStringLiteral("Agregar nota")));
    auto* campo = new AppTextFieldExpandible(QStringLiteral("agregarNota"), 2, false, {});
    // Limits the field to about four lines of text plus 24 px.
    campo->setMaximumHeight(QFontMetrics(campo->font()).lineSpacing() * 4 + 24);
    nota_ = campo;
    col->addWidget(nota_);
    guardarNota_ = new AppButtonPrimary(
        QStringLiteral("Guardar nota"), [this] { lanzar(enviarNota(), kOrigenDetalleTarea); },
        QStringLiteral("guardarNota"));
    {
        QPointer<AppButtonPrimary> b(guardarNota_);
        // The style sheet and the icon both carry theme colours, so both are rebuilt on each theme
        // change.
        const auto pintar = [b] {
            if (!b) return;
            const auto& t = AppTheme::actual();
            b->setStyleSheet(estilos_kit::botonTonal(t, 17, 16));
            b->setIcon(iconoMaterial(QStringLiteral("note_add"), t.colores.onSecondaryContainer, 18));
        };
        pintar();
        alCambiarTema(guardarNota_, pintar);
    }
    auto* filaNota = new QHBoxLayout;
    filaNota->addStretch(1);
    filaNota->addWidget(guardarNota_);
    col->addLayout(filaNota);
    col->addStretch(1);
    scroll->setWidget(interior);
    raiz->addWidget(scroll, 1);

    barra_ = new QWidget(this);
    barra_->setObjectName(QStringLiteral("accionesTarea"));
    {
        auto* fila = new FilaAjustable(barra_, 8, Qt::AlignRight);
        fila->setContentsMargins(16, 10, 16, 10);
        // Registers a button in acciones_ besides connecting it, because redibujar_ walks that
        // list to disable the whole bar while something is being sent.
        const auto accion = [&](QPushButton* b, std::function<void()> f) {
            connect(b, &QPushButton::clicked, this, std::move(f));
            acciones_ << b;
            fila->addWidget(b);
        };
        accion(botonDetalleTarea(QStringLiteral("Pendiente (hoy)"), QStringLiteral("pendienteHoy"), {}),
               [this] { lanzar(posponer(QStringLiteral("hoy")), kOrigenDetalleTarea); });
        accion(botonDetalleTarea(QStringLiteral(u"Para mañana"), QStringLiteral("paraManana"), {}),
               [this] { lanzar(posponer(QStringLiteral("manana")), kOrigenDetalleTarea); });
        accion(botonDetalleTarea(QStringLiteral("Fecha / hora"), QStringLiteral("fechaHora"),
                                 QStringLiteral("event")),
               [this] { lanzar(reprogramarFechaHora(), kOrigenDetalleTarea); });
        accion(botonDetalleTarea(QStringLiteral("Liquidar"), QStringLiteral("liquidar"),
                                 QStringLiteral("check_circle"), "lleno"),
               [this] { lanzar(liquidar(), kOrigenDetalleTarea); });
    }
    auto* linea = new QFrame(this);
    linea->setProperty("divisor", true);
    raiz->addWidget(linea);
    raiz->addWidget(barra_);
    // A theme change redraws everything because llenarDatos_ writes colours into labels and icons
    // when it creates them.
    alCambiarTema(this, [this] { redibujar_(); });
    // This state has to be set before the first redibujar_, so the content appears at once instead
    // of the loading view.
    if (!leer) {
        cargando_ = false;
        cargada_ = inicial_;
    }
    redibujar_();
    if (leer) lanzar(cargar(), kOrigenDetalleTarea);
}

DetalleTareaCuerpo::~DetalleTareaCuerpo() = default;

CrmTareasController& DetalleTareaCuerpo::ctrl_() {
    return crmTareasControllerRegistrado();
}

// Rebuilds the upper block from scratch out of tareaActual(), error_ and ocupado_. No pointer to
// these widgets is kept in a member, so they can be replaced at each redraw.
void DetalleTareaCuerpo::llenarDatos_() {
    // takeAt hands over the layout item, which must be deleted here, but not the widget inside it,
    // which is released separately.
    while (QLayoutItem* item = datos_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Fuera del árbol ya: quien busque por nombre encuentra solo lo nuevo.
            w->hide();
            w->setParent(nullptr);
            // deleteLater waits for the event loop, because this rebuild can be reached from a
            // click on one of the very widgets being removed.
            w->deleteLater();
        }
        delete item;
    }
    const CrmTarea t = tareaActual();
    const auto& c = AppTheme::actual().colores;
    if (!error_.isEmpty()) {
        auto* e = etiquetaDetalleTarea(error_);
        e->setObjectName(QStringLiteral("errorTarea"));
        e->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(c.error.name()));
        datos_->addWidget(e);
    }
    if (!t.nombreAsignado.trimmed().isEmpty()) {
        auto* a = etiquetaDetalleTarea(QStringLiteral("Asignado: ") + t.nombreAsignado);
        a->setObjectName(QStringLiteral("asignadoTarea"));
        datos_->addWidget(a);
    }
    if (t.fechaProgramada) {
        QString texto = QStringLiteral("Programada: ") + fechaCortaTarea(t.fechaProgramada->date());
        if (t.tieneHoraProgramada()) texto += QStringLiteral(u" · ") + horaAmPmDesdeHhMm(t.horaRecordatorio);
        // A pending task gets a row that opens the rescheduling flow; any other state gets the
        // same text as plain, fixed information.
        if (t.esPendiente()) {
            // filaCambiarTarea fills valor through its parameter with the row's second label,
            // which is then given the hint text.
            QLabel* valor = nullptr;
            QWidget* fila = filaCambiarTarea(QStringLiteral("event"), texto,
                                             QStringLiteral("programadaTarea"), valor, [this] {
                                                 if (!ocupado_)
                                                     lanzar(reprogramarFechaHora(), kOrigenDetalleTarea);
                                             });
            valor->setText(QStringLiteral("Toca para cambiar fecha y hora"));
            valor->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
            fila->setEnabled(!ocupado_);
            datos_->addWidget(fila);
        } else {
            auto* filaW = new QWidget;
            auto* f = new QHBoxLayout(filaW);
            f->setContentsMargins(4, 6, 4, 6);
            auto* ic = new QLabel;
            ic->setPixmap(iconoMaterial(QStringLiteral("event"), c.onSurfaceVariant, 22).pixmap(22, 22));
            f->addWidget(ic);
            auto* l = etiquetaDetalleTarea(texto);
            l->setObjectName(QStringLiteral("programadaTareaTitulo"));
            f->addWidget(l, 1);
            datos_->addWidget(filaW);
        }
    }
    if (!t.descripcion.trimmed().isEmpty()) {
        auto* d = etiquetaDetalleTarea(t.descripcion);
        d->setObjectName(QStringLiteral("descripcionTarea"));
        d->setTextInteractionFlags(Qt::TextSelectableByMouse);
        datos_->addWidget(d);
    }
    datos_->addWidget(encabezadoTarea(QStringLiteral("Hoja de trabajo")));
    // A missing id, 0 and negative numbers all count as "no sheet linked".
    const qint64 idHoja = t.idServicio.value_or(0);
    if (idHoja < 1) {
        auto* s = notaTarea(QStringLiteral("Sin hoja vinculada"));
        s->setObjectName(QStringLiteral("sinHojaVinculada"));
        datos_->addWidget(s);
    } else {
        auto* filaW = new QWidget;
        filaW->setObjectName(QStringLiteral("hojaVinculada"));
        auto* f = new QHBoxLayout(filaW);
        f->setContentsMargins(4, 4, 4, 4);
        auto* ic = new QLabel;
        ic->setPixmap(iconoMaterial(QStringLiteral("description"), c.primary, 22).pixmap(22, 22));
        f->addWidget(ic, 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(0);
        auto* tit = etiquetaDetalleTarea(t.tituloServicio.trimmed().isEmpty()
                                             ? QStringLiteral("Hoja #") + QString::number(idHoja)
                                             : t.tituloServicio,
                                         "tituloMediano");
        tit->setObjectName(QStringLiteral("tituloHojaVinculada"));
        textos->addWidget(tit);
        textos->addWidget(notaTarea(QStringLiteral("Folio #") + QString::number(idHoja)));
        f->addLayout(textos, 1);
        auto* abrir = new BotonIcono(QStringLiteral("open_in_new"), QStringLiteral("Abrir hoja"),
                                     QStringLiteral("abrirHoja"));
        connect(abrir, &QToolButton::clicked, this, [this] { lanzar(abrirHoja(), kOrigenDetalleTarea); });
        f->addWidget(abrir, 0, Qt::AlignVCenter);
        datos_->addWidget(filaW);
    }
    // Both variants share the object name and the handler; only text and icon differ. vincularHoja
    // covers linking, changing and removing.
    auto* vincular = idHoja < 1
                         ? botonDetalleTarea(QStringLiteral("Vincular hoja"), QStringLiteral("vincularHoja"),
                                             QStringLiteral("link"))
                         : botonDetalleTarea(QStringLiteral("Cambiar / quitar"),
                                             QStringLiteral("vincularHoja"), QStringLiteral("link_off"));
    connect(vincular, &QPushButton::clicked, this, [this] { lanzar(vincularHoja(), kOrigenDetalleTarea); });
    auto* filaV = new QWidget;
    auto* fv = new QHBoxLayout(filaV);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->addWidget(vincular);
    fv->addStretch(1);
    datos_->addWidget(filaV);
    // This tests whether the coordinates are present, not their value, so 0.0 is still a valid
    // position. Both are needed for the button to appear.
    if (t.latitud && t.longitud) {
        auto* maps = botonDetalleTarea(QStringLiteral("Abrir en Maps"), QStringLiteral("abrirMaps"),
                                       QStringLiteral("map"));
        connect(maps, &QPushButton::clicked, this, [this] { abrirMaps(); });
        auto* filaM = new QWidget;
        auto* fm = new QHBoxLayout(filaM);
        fm->setContentsMargins(0, 0, 0, 0);
        fm->addWidget(maps);
        fm->addStretch(1);
        datos_->addWidget(filaM);
    }
}

// Brings the whole page in line with the current state; it is called after each change to the
// flags or to the task.
void DetalleTareaCuerpo::redibujar_() {
    // The loading view appears only while there is no task read yet. A later reload keeps the
    // previous content on screen until the new one arrives.
    const bool soloCargando = cargando_ && !cargada_;
    cargandoVista_->setVisible(soloCargando);
    contenido_->setVisible(!soloCargando);
    const CrmTarea t = tareaActual();
    barra_->setVisible(!soloCargando && t.esPendiente());
    for (auto* b : acciones_)
        b->setEnabled(!ocupado_);
    guardarNota_->setEnabled(!enviandoNota_);
    guardarNota_->setOcupado(enviandoNota_);
    if (soloCargando) return;
    llenarDatos_();
    // The order matters: the model takes the new notes first, and ajustar then measures those rows
    // to set the list's height.
    modeloNotas_->reemplazar(t.notas);
    sinNotas_->setVisible(t.notas.isEmpty());
    notas_->setVisible(!t.notas.isEmpty());
    notas_->ajustar();
}

// Reads the task again and never throws for a failed read: the failure becomes error_, shown at
// the top of the data. Both branches fill cargada_, so the loading view does not come back on
// later reloads.
QCoro::Task<> DetalleTareaCuerpo::cargar() {
    cargando_ = true;
    error_.clear();
    redibujar_();
    // The task is a local variable because intentar receives it as an lvalue and QCoro tasks
    // cannot be copied, so it has to stay alive in this coroutine during the wait.
    auto lectura = ctrl_().crm().obtenerTarea(id_);
    auto leida = co_await intentar(lectura);
    if (leida) {
        cargada_ = std::move(leida).valor();
    } else {
        cargada_ = inicial_;
        error_ = textoDeFallaTarea(leida.fallo());
    }
    cargando_ = false;
    redibujar_();
}

// Wraps enviarNota_ so that any failure ends as a message and enviandoNota_ is lowered on both
// paths. The flag also stops a second click from sending the same note twice.
QCoro::Task<> DetalleTareaCuerpo::enviarNota() {
    const QString texto = nota_->toPlainText().trimmed();
    if (texto.isEmpty() || enviandoNota_) co_return;
    enviandoNota_ = true;
    redibujar_();
    auto tarea = enviarNota_(texto);
    const auto enviada = co_await intentar(tarea);
    if (!enviada) AppSnackbar::desdeContexto(this, textoDeFallaTarea(enviada.fallo()), QStringLiteral("Nota"));
    enviandoNota_ = false;
    redibujar_();
}

// Leaves the exceptions to enviarNota.
QCoro::Task<> DetalleTareaCuerpo::enviarNota_(QString texto) {
    auto envio = ctrl_().agregarNota(id_, texto);
    co_await std::move(envio);
    // The field is cleared after the server accepts the note; if sending throws, this line is not
    // reached and the user keeps the text to try again.
    nota_->clear();
    co_await cargar();
    AppSnackbar::desdeContexto(this, QStringLiteral("Nota agregada"), QStringLiteral("Nota"));
}

QString mensajeConfirmarLiquidarTarea(const QString& titulo) {
    return QStringLiteral(u"¿Marcar ") + citadoTarea(titulo) + QStringLiteral(" como liquidada?");
}

// The same question as the page asks, for callers that have no body widget. The task is taken by
// value so it lives in the coroutine while the dialog is open.
QCoro::Task<bool> confirmarLiquidarTarea(CrmTarea tarea, QWidget* contexto) {
    ConfirmacionDialogo::Opciones op;
    op.context = contexto;
    auto pregunta =
        ConfirmacionDialogo::mostrar(mensajeConfirmarLiquidarTarea(tarea.titulo), QStringLiteral("Liquidar"),
                                     QStringLiteral("Liquidar tarea"), op);
    co_return co_await std::move(pregunta);
}

QCoro::Task<> DetalleTareaCuerpo::liquidar() {
    if (ocupado_) co_return;
    // A copy taken before asking, so the task sent is the one named in the question even if a
    // reload ends while the dialog is open.
    const CrmTarea t = tareaActual();
    auto pregunta = confirmar(QStringLiteral("Liquidar tarea"), mensajeConfirmarLiquidarTarea(t.titulo),
                              QStringLiteral("Liquidar"));
    if (!co_await std::move(pregunta)) co_return;
    auto envio = enviarYCerrar_([this, t] { return ctrl_().liquidar(t); });
    co_await std::move(envio);
}

QCoro::Task<> DetalleTareaCuerpo::posponer(QString destino) {
    if (ocupado_) co_return;
    const CrmTarea t = tareaActual();
    // Only "hoy" selects the wording for today; any other value gets the one for tomorrow. destino
    // itself goes to the controller unchanged.
    const bool hoy = destino == u"hoy";
    auto pregunta = hoy ? confirmar(QStringLiteral("Dejar pendiente hoy"),
                                    QStringLiteral(u"¿Dejar ") + citadoTarea(t.titulo) +
                                        QStringLiteral(" como pendiente de hoy?"),
                                    QStringLiteral("Pendiente (hoy)"))
                        : confirmar(QStringLiteral(u"Pasar para mañana"),
                                    QStringLiteral(u"¿Reprogramar ") + citadoTarea(t.titulo) +
                                        QStringLiteral(u" para mañana?"),
                                    QStringLiteral(u"Para mañana"));
    if (!co_await std::move(pregunta)) co_return;
    auto envio = enviarYCerrar_([this, destino] { return ctrl_().posponer(id_, destino); });
    co_await std::move(envio);
}

QCoro::Task<> DetalleTareaCuerpo::reprogramarFechaHora() {
    if (ocupado_) co_return;
    const CrmTarea t = tareaActual();
    const QDate hoy = ahora().date();
    QDate inicial = t.fechaProgramada ? t.fechaProgramada->date() : hoy;
    // The selector does not accept days before today, so an overdue task starts at today:
    // scheduled on the 3rd and opened on the 10th, it starts at the 10th.
    if (inicial < hoy) inicial = hoy;
    auto pedirDia = SelectoresTarea::actuales().fecha(
        ventanaParaOverlay(this), QStringLiteral("Nueva fecha de la tarea"), hoy, inicial, hoy.addDays(1825));
    const std::optional<QDate> dia = co_await std::move(pedirDia);
    // Cancelling the day, the hour or the confirmation ends here with nothing sent and no flag to
    // undo.
    if (!dia) co_return;
    auto pedirHora = SelectoresTarea::actuales().hora(
        ventanaParaOverlay(this), QStringLiteral("Hora del recordatorio"), horaDesdeTarea_(t));
    const std::optional<QTime> hora = co_await std::move(pedirHora);
    if (!hora) co_return;
    auto pregunta = confirmar(QStringLiteral("Reprogramar tarea"),
                              QStringLiteral(u"¿Reprogramar ") + citadoTarea(t.titulo) +
                                  QStringLiteral(" al ") + fechaCortaTarea(*dia) + QStringLiteral(" a las ") +
                                  formatearHoraAmPm(*hora) + QStringLiteral("?"),
                              QStringLiteral("Reprogramar"));
    if (!co_await std::move(pregunta)) co_return;
    const QDate fecha = *dia;
    // The question shows the hour with AM/PM, while the controller receives the text from
    // formatearHoraHhMm.
    const QString hhmm = formatearHoraHhMm(*hora);
    auto envio =
        enviarYCerrar_([this, fecha, hhmm] { return ctrl_().reprogramarFechaHora(fecha, hhmm, id_); });
    co_await std::move(envio);
}

// Common ending for liquidating, postponing and rescheduling. It takes a function instead of a
// started task so that the request begins after ocupado_ is set and the buttons are disabled.
QCoro::Task<> DetalleTareaCuerpo::enviarYCerrar_(std::function<QCoro::Task<>()> envio) {
    ocupado_ = true;
    redibujar_();
    auto enCurso = envio();
    const auto enviado = co_await intentar(enCurso);
    if (enviado) {
        // On success ocupado_ stays raised, so the actions remain disabled while the page goes
        // away. cerrar may be empty when nobody assigned it, and no member is touched after the
        // call because it can lead to the body's destruction.
        if (cerrar) cerrar();
        co_return;
    }
    AppSnackbar::desdeContexto(this, textoDeFallaTarea(enviado.fallo()), QStringLiteral("Tarea"));
    ocupado_ = false;
    redibujar_();
}

// Unlike the actions in the bar, this one leaves the page open and shows the result in it.
QCoro::Task<> DetalleTareaCuerpo::vincularHoja() {
    auto lectura = hojasParaVincularTarea(ctrl_().crm(), true);
    const auto hojas = co_await intentar(lectura);
    if (!hojas) {
        AppSnackbar::desdeContexto(this, textoDeFallaTarea(hojas.fallo()), QStringLiteral("Hojas"));
        co_return;
    }
    auto eleccion = elegirHoja(*hojas);
    const std::optional<qint64> elegida = co_await std::move(eleccion);
    if (!elegida) co_return;
    // Choosing sheet 42 sends 42, and choosing "Sin vincular" (0) sends nullopt, which removes the
    // link. Closing the dialog already returned above.
    const std::optional<qint64> id = *elegida > 0 ? elegida : std::nullopt;
    auto envio = ctrl_().crm().vincularTareaServicio(id_, id);
    auto vinculada = co_await intentar(envio);
    if (!vinculada) {
        AppSnackbar::desdeContexto(this, textoDeFallaTarea(vinculada.fallo()), QStringLiteral("Hoja"));
        co_return;
    }
    // The reply carries the updated task, so it replaces the current one without another read.
    cargada_ = std::move(vinculada).valor();
    redibujar_();
    AppSnackbar::desdeContexto(this,
                               id ? QStringLiteral("Vinculada a hoja #") + QString::number(*id)
                                  : QStringLiteral("Desvinculada"),
                               QStringLiteral("Hoja"));
}

QCoro::Task<> DetalleTareaCuerpo::abrirHoja() {
    const qint64 id = tareaActual().idServicio.value_or(0);
    if (id <= 0 || !abrirRutaHoja) co_return;
    auto espera = abrirRutaHoja(id);
    co_await std::move(espera);
}

// Checks the coordinates again because the task may have changed since the button was drawn.
void DetalleTareaCuerpo::abrirMaps() {
    const CrmTarea t = tareaActual();
    if (!t.latitud || !t.longitud || !abrirUrl) return;
    abrirUrl(CrmAgendaController::urlComoLlegar(*t.latitud, *t.longitud));
}

// Does nothing for a task without an id, since every request of the page needs it. The coroutine
// finishes after the page has closed and the list has been refreshed.
QCoro::Task<> mostrarDetalleTareaCrm(CrmTarea tarea) {
    if (!tarea.idTarea) co_return;
    QWidget* ventana = ventanaParaOverlay(nullptr);
    if (!ventana) co_return;
    const qint64 id = *tarea.idTarea;
    const AppCapacidades cap = crmTareasControllerRegistrado().capacidades.value();
    // The edit button and the content are created by separate functions, and the body does not
    // exist yet at this point. Both closures share this holder: contenido fills it in, and its
    // QPointer becomes null when the body is destroyed.
    auto cuerpo = std::make_shared<QPointer<DetalleTareaCuerpo>>();
    ConstructorContenidoModal contenido = [=](PaginaModal& pagina) -> QWidget* {
        auto* d = new DetalleTareaCuerpo(id, tarea);
        QPointer<PaginaModal> p(&pagina);
        d->cerrar = [p] {
            if (p) p->cerrarCon(std::any());
        };
        *cuerpo = d;
        return d;
    };
    AppModalPantallaCompleta::Opciones<int> op;
    op.context = ventana;
    // The edit button is added only for users who can create tasks or see the team's tasks; the
    // capabilities are read once, when the page opens.
    if (cap.puedeCrearTareas() || cap.puedeVerEquipoTareas()) {
        op.accionesBarra = [cuerpo](PaginaModal&) -> QList<QWidget*> {
            auto* editar = new BotonIcono(QStringLiteral("edit"), QStringLiteral("Editar tarea"),
                                          QStringLiteral("editarTarea"));
            QObject::connect(editar, &QToolButton::clicked, editar, [cuerpo] {
                // The coroutine lambda captures nothing and gets the holder as a parameter.
                // Parameters are copied into the coroutine frame, whereas captures would vanish
                // with the temporary lambda at the first suspension.
                lanzar(
                    [](std::shared_ptr<QPointer<DetalleTareaCuerpo>> c) -> QCoro::Task<> {
                        if (!*c) co_return;
                        OpcionesFormularioTareaCrm o;
                        // Takes the task as it is at the moment of the click, including notes or
                        // links changed since the page opened.
                        o.editar = (*c)->tareaActual();
                        auto espera = mostrarFormularioTareaCrm(*c, o);
                        co_await std::move(espera);
                        // The body may have disappeared while the form was open, so it is checked
                        // again. The reload happens whether or not the form saved anything.
                        if (*c) co_await (*c)->cargar();
                    }(cuerpo),
                    kOrigenDetalleTarea);
            });
            return {editar};
        };
    }
    auto espera = AppModalPantallaCompleta::mostrar<int>(contenido, tarea.titulo, op);
    co_await std::move(espera);
    // The list is refreshed however the page was closed, since notes and links can change without
    // closing it. The controller is looked up again because it may no longer be registered after
    // the wait.
    if (auto* c = buscarSiExiste<CrmTareasController>()) co_await c->cargar();
}

} // namespace nuvra
