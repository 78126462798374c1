/*
 * Shows the history of printed cable labels as a searchable list, with an action menu per row and
 * a dialog for a label's log. refrescar_ copies the controller's list into the model and the
 * delegate paints each row from the model's roles. Rows are painted and not widgets, so clicks are
 * caught by an event filter on the list's viewport and told apart by their position. Actions go
 * back to the controller by row number through elegirAccion, while mostrarBitacora opens its
 * dialog at once and a coroutine fills it when the answer arrives. The drawing and the click test
 * share the same margins and strip width and have to change together.
 */
#include "modulos/etiquetas_cable/historial_etiquetas_cable_vista.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/recarga_con_rueda.h"
#include "core/ui/ventana_overlay.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "models/etiqueta_cable.h"
#include "modulos/etiquetas_cable/etiquetas_cable_controller.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kSeparadorHistorialCable = QStringLiteral(u"  \u00b7  ");
// Height of the card alone. The row is 8 px taller: sizeHint asks for 92, and paint takes 4 off
// the top and 4 off the bottom, which gives 84 again.
constexpr int kAltoTarjetaCable = 84;
// Width of the strip at the right end of the card. paint places the icon with it and tocar_
// decides with it whether a click opens the menu, so both have to use this constant.
constexpr int kAnchoAccionCable = 44;

// Turns the key of a changed field into its visible name. A key that is not in the table is
// returned unchanged, so a new field still shows up in the log, under its raw key.
QString etiquetaCampoCable(const QString& clave) {
    static const QHash<QString, QString> nombres{
        {QStringLiteral("linea1"), QStringLiteral("Línea 1")},
        {QStringLiteral("linea2"), QStringLiteral("Línea 2")},
        {QStringLiteral("dobleCara"), QStringLiteral("Ambos lados")},
        {QStringLiteral("codigoRollo"), QStringLiteral("Código de rollo")},
        {QStringLiteral("nombreRollo"), QStringLiteral("Rollo")},
        {QStringLiteral("anchoMm"), QStringLiteral("Ancho")},
        {QStringLiteral("banderaMm"), QStringLiteral("Largo imprimible")},
        {QStringLiteral("colaMm"), QStringLiteral("Cola")},
        {QStringLiteral("densidad"), QStringLiteral("Oscuridad")},
    };
    return nombres.value(clave, clave);
}

// Un valor de un cambio como texto: los textos sin comillas de JSON, lo que falta vacío.
QString valorCambioCable(const Json& cambio, std::string_view clave) {
    // A missing key and a JSON null both become empty text, so a field that had no value before
    // and is now A1 reads "" → "A1" in the log.
    const Json* v = json::campo(cambio, clave);
    if (!v || v->is_null()) return {};
    return json::textoDe(*v);
}

// Numbered above Qt::UserRole, the range Qt leaves to applications, so they cannot clash with
// roles such as DisplayRole.
enum RolEtiquetaCable { rolPrimeraLinea = Qt::UserRole + 1, rolSegundaLinea };

} // namespace

class ModeloEtiquetasCable : public ModeloLista<EtiquetaCable> {
public:
    using ModeloLista<EtiquetaCable>::ModeloLista;

protected:
    // Texts are composed when the view asks for them, not stored. Other roles get an invalid
    // QVariant, which tells the view there is no data for them.
    QVariant dato(const EtiquetaCable& e, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole: return e.textoCompleto();
        case rolPrimeraLinea: return HistorialEtiquetasCableVista::primeraLineaTarjeta(e);
        case rolSegundaLinea: return HistorialEtiquetasCableVista::segundaLineaTarjeta(e);
        default: return {};
        }
    }
};

namespace {

// Pinta una tarjeta por etiqueta: la insignia, el título en dos renglones como mucho, los
// dos renglones de datos y, a la derecha, el menú o un chevrón.
class DelegadoEtiquetaCable : public QStyledItemDelegate {
public:
    // The controller is held through a QPointer because paint asks it for the current permission;
    // if it is gone, the row is drawn as read-only.
    DelegadoEtiquetaCable(EtiquetasCableController& c, QObject* parent)
        : QStyledItemDelegate(parent)
        , c_(&c) {}

    // Sin ancho propio: la vista en lista da a cada fila el ancho de la ventana.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, kAltoTarjetaCable + 8};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& tema = AppTheme::actual();
        const auto& col = tema.colores;
        // tocar_ repeats these margins to find the same card under the pointer.
        const QRect tarjeta = op.rect.adjusted(8, 4, -8, -4);
        // The painter is shared with the rest of the view, so pen, brush, font and hints are
        // restored at the end; otherwise they would leak into the next row.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        pintarTarjetaDeLista(p, tarjeta, op.state.testFlag(QStyle::State_HasFocus));
        // A 36 px circle centred on the card's height. The icon inside is inset by 8 on each side,
        // which leaves 36 - 16 = 20 px.
        const QRect insignia(tarjeta.left() + 12, tarjeta.center().y() - 18, 36, 36);
        p->setPen(Qt::NoPen);
        p->setBrush(col.primaryContainer);
        p->drawEllipse(insignia);
        iconoMaterial(QStringLiteral("cable"), col.onPrimaryContainer, 20)
            .paint(p, insignia.adjusted(8, 8, -8, -8));
        const QRect accion(tarjeta.right() - kAnchoAccionCable, tarjeta.top(), kAnchoAccionCable, tarjeta.height());
        // The icon announces what a click on the strip does in tocar_: three dots when the menu
        // will open, a chevron when the user cannot change data and the click leads to the log.
        const bool menu = c_ && c_->puedeMutar();
        // The insets centre a 22 px icon: 44 - 2 x 11 = 22 across, and (84 - 22) / 2 = 31 above
        // and below in a card 84 high.
        iconoMaterial(menu ? QStringLiteral("more_vert") : QStringLiteral("chevron_right"), col.onSurfaceVariant, 22)
            .paint(p, accion.adjusted(11, (accion.height() - 22) / 2, -11, -(accion.height() - 22) / 2));
        const int x = insignia.right() + 12;
        // The text area ends where the action strip begins, so long texts do not run under the
        // icon.
        const QRect textos(x, tarjeta.top() + 8, accion.left() - x, tarjeta.height() - 16);
        const QFont fTitulo = tema.fuente(RolTexto::tituloPequeno);
        const QFont fCuerpo = tema.fuente(RolTexto::cuerpoPequeno);
        const QFontMetrics mt(fTitulo);
        const QFontMetrics mc(fCuerpo);
        p->setFont(fTitulo);
        p->setPen(col.onSurface);
        // Drawn on a single line; a title that is too wide ends in an ellipsis.
        p->drawText(QRect(textos.left(), textos.top(), textos.width(), mt.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mt.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, textos.width()));
        p->setFont(fCuerpo);
        p->setPen(col.onSurfaceVariant);
        int y = textos.top() + mt.height() + 4;
        // The two data lines share font and colour, so they go through one loop, and y moves down
        // by the line height plus 2 after each.
        for (int rol : {int(rolPrimeraLinea), int(rolSegundaLinea)}) {
            p->drawText(QRect(textos.left(), y, textos.width(), mc.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        mc.elidedText(i.data(rol).toString(), Qt::ElideRight, textos.width()));
            y += mc.height() + 2;
        }
        p->restore();
    }

private:
    QPointer<EtiquetasCableController> c_;
};

// Plain text keeps user names and label texts from being read as markup, and still honours the
// line breaks with which the log joins its lines.
QLabel* textoHistorialCable(const QString& t, RolTexto rol, const QString& nombre = {}) {
    auto* l = new QLabel(t);
    l->setProperty("estiloTexto", nombreRolTexto(rol));
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

} // namespace

// Joins creator, date and roll. The date is that of the last print, or of the creation if there is
// no last print. Empty parts are dropped before joining, so a label without a creator starts with
// its date and not with a stray separator.
QString HistorialEtiquetasCableVista::primeraLineaTarjeta(const EtiquetaCable& e) {
    QStringList partes;
    const QString fecha = EtiquetasCableController::fechaHoraCorta(e.ultimaImpresion ? e.ultimaImpresion : e.creadoEn);
    for (const QString& t : {e.nombreCreador, fecha, e.nombreRollo})
        if (!t.isEmpty()) partes << t;
    return partes.join(kSeparadorHistorialCable);
}

// With vecesImpresa 1 and copiasTotal 3 this gives "Impresa 1 vez · 3 copias", followed by " ·
// editada" once actualizadoEn has a value.
QString HistorialEtiquetasCableVista::segundaLineaTarjeta(const EtiquetaCable& e) {
    return QStringLiteral("Impresa ") + QString::number(e.vecesImpresa) +
           (e.vecesImpresa == 1 ? QStringLiteral(" vez") : QStringLiteral(" veces")) + QStringLiteral(u" \u00b7 ") +
           QString::number(e.copiasTotal) + QStringLiteral(" copias") +
           (e.actualizadoEn ? QStringLiteral(u" \u00b7 editada") : QString());
}

// The switch lists the enumerators without a default, so a compiler can warn when a new one is not
// handled. Whatever does not match falls through to "Evento".
QString HistorialEtiquetasCableVista::tituloEvento(const EtiquetaCableEvento& e) {
    switch (e.tipo) {
    case TipoEventoEtiquetaCable::impresion: return QStringLiteral("Impresión");
    case TipoEventoEtiquetaCable::reimpresion: return QStringLiteral("Reimpresión");
    case TipoEventoEtiquetaCable::edicion: return QStringLiteral("Edición");
    case TipoEventoEtiquetaCable::otro: break;
    }
    return QStringLiteral("Evento");
}

// Composes the text lines of one log entry. The first line is present in each entry; copies,
// printer and changes add lines when they carry something.
QStringList HistorialEtiquetasCableVista::lineasEvento(const EtiquetaCableEvento& e) {
    QStringList lineas;
    QStringList primera;
    if (!e.nombreUsuario.isEmpty()) primera << e.nombreUsuario;
    primera << EtiquetasCableController::fechaHoraCorta(e.fecha);
    lineas << primera.join(kSeparadorHistorialCable);
    // An event with no copies, such as one holding 0, gets no line here.
    if (e.copias >= 1)
        lineas << QString::number(e.copias) + (e.copias == 1 ? QStringLiteral(" copia") : QStringLiteral(" copias"));
    if (!e.impresora.isEmpty()) lineas << e.impresora;
    // The keys read in the loop exist only on a JSON object, so a null or any other kind of value
    // adds no change lines.
    if (e.cambios.is_object()) {
        for (auto it = e.cambios.begin(); it != e.cambios.end(); ++it) {
            const QString campo = etiquetaCampoCable(QString::fromStdString(it.key())) + QStringLiteral(": ");
            // Un cambio que no es objeto no trae antes y después: se muestra su JSON tal cual.
            if (!it.value().is_object()) {
                lineas << campo + json::aTexto(it.value());
                continue;
            }
            // A linea1 that goes from A1 to A2 gives: Línea 1: "A1" → "A2".
            lineas << campo + u'"' + valorCambioCable(it.value(), "antes") + QStringLiteral(u"\" \u2192 \"") +
                          valorCambioCable(it.value(), "despues") + u'"';
        }
    }
    return lineas;
}

// Builds the search field and a stack of three pages (loading, empty, list), and leaves the choice
// of page to refrescar_. c is used directly during construction, and later handlers go through the
// QPointer.
HistorialEtiquetasCableVista::HistorialEtiquetasCableVista(EtiquetasCableController& c, QWidget* parent)
    : QWidget(parent)
    , c_(&c) {
    setObjectName(QStringLiteral("historialEtiquetasCable"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 12, 0, 0);
    col->setSpacing(8);
    busqueda_ = new QLineEdit;
    busqueda_->setObjectName(QStringLiteral("busquedaEtiquetasCable"));
    busqueda_->setPlaceholderText(QStringLiteral("Buscar por texto o rollo"));
    busqueda_->addAction(iconoMaterial(QStringLiteral("search"), AppTheme::actual().colores.onSurfaceVariant, 20),
                         QLineEdit::LeadingPosition);
    busqueda_->setClearButtonEnabled(true);
    // Fires for typing, for the clear button and for setText from refrescar_, which compares first
    // so that the text does not bounce back and forth.
    connect(busqueda_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (c_) c_->ponerBusqueda(t);
    });
    col->addWidget(busqueda_);

    estados_ = new QStackedWidget;
    auto* paginaCargando = new QWidget;
    auto* colCargando = new QVBoxLayout(paginaCargando);
    cargando_ = new IndicadorCircular;
    cargando_->setObjectName(QStringLiteral("cargandoHistorial"));
    colCargando->addWidget(cargando_, 0, Qt::AlignCenter);
    vacio_ = textoHistorialCable(QStringLiteral("Aún no hay etiquetas de cable impresas."), RolTexto::cuerpoMediano,
                                 QStringLiteral("historialVacio"));
    vacio_->setAlignment(Qt::AlignCenter);
    auto* paginaLista = new QWidget;
    auto* colLista = new QVBoxLayout(paginaLista);
    colLista->setContentsMargins(0, 0, 0, 0);
    // setModel and setItemDelegate do not take ownership, so the model and the delegate get a
    // parent that deletes them.
    modelo_ = new ModeloEtiquetasCable(this);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaEtiquetasCable"));
    lista_->setModel(modelo_);
    lista_->setItemDelegate(new DelegadoEtiquetaCable(c, lista_));
    lista_->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and reuse the result. It holds because sizeHint is the same
    // for each row; a delegate with variable heights would need it off.
    lista_->setUniformItemSizes(true);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the rows out again when the view changes size, so the cards follow the window's width.
    lista_->setResizeMode(QListView::Adjust);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Item views receive mouse events on their viewport, so a filter on the list itself would miss
    // the clicks.
    lista_->viewport()->installEventFilter(this);
    // Tirar hacia abajo en lo alto de la lista recarga la primera página.
    instalarRecargaConRueda(lista_, [this] {
        if (c_) lanzar(c_->cargarHistorial(), QStringLiteral("Etiquetas de cable"));
    });
    colLista->addWidget(lista_, 1);
    cargarMas_ = new QPushButton(QStringLiteral("Cargar más"));
    cargarMas_->setObjectName(QStringLiteral("cargarMas"));
    cargarMas_->setProperty("tipo", QStringLiteral("texto"));
    // The argument true asks for further entries, where the reload above uses the default false.
    connect(cargarMas_, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->cargarHistorial(true), QStringLiteral("Etiquetas de cable"));
    });
    colLista->addWidget(cargarMas_, 0, Qt::AlignHCenter);
    // The order fixes the indices used by refrescar_: 0 loading, 1 empty, 2 list.
    estados_->addWidget(paginaCargando);
    estados_->addWidget(vacio_);
    estados_->addWidget(paginaLista);
    col->addWidget(estados_, 1);

    // Comes last because refrescar_ uses the search field, the model, the stack and the button
    // without checking them.
    parteReactiva(this, [this] { refrescar_(); });
}

// Brings the view in line with the controller. The model's content is replaced as a whole, so row
// numbers refer to the list as last shown here.
void HistorialEtiquetasCableVista::refrescar_() {
    if (!c_) return;
    const QList<EtiquetaCable> lista = c_->historial.value();
    const bool cargando = c_->cargandoHistorial.value();
    // Writing the same text again would move the cursor to the end while the user is typing.
    if (busqueda_->text() != c_->busqueda.value()) busqueda_->setText(c_->busqueda.value());
    modelo_->reemplazar(lista);
    // The spinner page is shown only while there is nothing to display. An empty list gives page 0
    // while loading and page 1 afterwards; with rows present the list stays visible even during a
    // reload.
    estados_->setCurrentIndex(lista.isEmpty() ? (cargando ? 0 : 1) : 2);
    cargarMas_->setVisible(c_->hayMas.value());
    // Off during a load, so that a second click cannot ask for more while the first request is
    // running.
    cargarMas_->setEnabled(!cargando);
}

// Decides what a click on the list does from its position alone. The point is in viewport
// coordinates, which is what indexAt and visualRect work with. A click below the last row finds no
// index and is ignored.
void HistorialEtiquetasCableVista::tocar_(const QPoint& punto) {
    const QModelIndex i = lista_->indexAt(punto);
    if (!i.isValid() || !c_) return;
    // Same margins as in the delegate's paint, so the strip tested here is the one drawn.
    const QRect r = lista_->visualRect(i).adjusted(8, 4, -8, -4);
    // With r.right() at 591 the strip starts at 547: a click at x = 546 opens the log and one at
    // 547 opens the menu. Without permission to change data, the whole row opens the log.
    if (!c_->puedeMutar() || punto.x() < r.right() - kAnchoAccionCable) {
        mostrarBitacora(i.row());
        return;
    }
    // A new menu is built for each click and deletes itself on closing; with this view as parent
    // it would otherwise pile up until the view is destroyed.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuEtiquetaCable"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto& col = AppTheme::actual().colores;
    const QList<std::tuple<QString, QString, QString>> entradas{
        {QStringLiteral("reimprimir"), QStringLiteral("Reimprimir"), QStringLiteral("print")},
        {QStringLiteral("editar"), QStringLiteral("Editar"), QStringLiteral("edit")},
        {QStringLiteral("bitacora"), QStringLiteral("Bitácora"), QStringLiteral("history")},
        {QStringLiteral("ocultar"), QStringLiteral("Ocultar"), QStringLiteral("visibility_off")}};
    // The row number is captured and not the QModelIndex, which Qt does not mean to be kept after
    // use. elegirAccion checks the number against the model again.
    const int fila = i.row();
    for (const auto& [valor, texto, icono] : entradas) {
        QAction* a = menu->addAction(iconoMaterial(icono, col.onSurface, 20), texto);
        // These identifiers are the strings that elegirAccion compares, so the two lists have to
        // match.
        a->setObjectName(valor);
        a->setData(valor);
        connect(a, &QAction::triggered, this, [this, fila, valor] { elegirAccion(fila, valor); });
    }
    // popup returns at once and does not run a nested event loop as exec would. The menu opens at
    // the top left corner of the strip, converted from viewport to screen coordinates.
    menu->popup(lista_->viewport()->mapToGlobal(QPoint(r.right() - kAnchoAccionCable, r.top())));
}

// Watches for the release of the left button on the viewport. The event is not consumed, since the
// base filter answers false, so the list still handles it for focus and selection.
bool HistorialEtiquetasCableVista::eventFilter(QObject* objeto, QEvent* evento) {
    if (lista_ && objeto == lista_->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(evento);
        if (m->button() == Qt::LeftButton) tocar_(m->position().toPoint());
    }
    return QWidget::eventFilter(objeto, evento);
}

// Runs an action by its identifier. The row is checked again because the list can change between
// opening the menu and choosing. An unknown identifier does nothing.
void HistorialEtiquetasCableVista::elegirAccion(int fila, const QString& accion) {
    if (!c_ || fila < 0 || fila >= modelo_->rowCount()) return;
    // A copy of the label, so the action does not depend on the model's rows from here on.
    const EtiquetaCable e = modelo_->en(fila);
    const QString origen = QStringLiteral("Etiquetas de cable");
    if (accion == QStringLiteral("reimprimir")) lanzar(c_->reimprimir(e), origen);
    else if (accion == QStringLiteral("editar")) c_->editar(e);
    else if (accion == QStringLiteral("bitacora")) mostrarBitacora(fila);
    else if (accion == QStringLiteral("ocultar")) lanzar(c_->ocultar(e), origen);
}

namespace {

// La bitácora pedida al controlador, puesta en el diálogo. Ligada a la pila de estados del
// diálogo: si el diálogo se cierra antes de la respuesta, no se pone nada.
QCoro::Task<> ponerBitacoraCable(QStackedWidget& estados, QScrollArea& area, EtiquetasCableController& c,
                                 EtiquetaCable e) {
    // The label is a by-value parameter, so it lives in the coroutine's frame during the wait. The
    // controller reference is used for this call and not after the wait.
    auto tarea = c.bitacora(e);
    const std::optional<BitacoraEtiquetaCable> b = co_await std::move(tarea);
    // No value means the log could not be obtained, and page 1 of the stack holds the error text.
    // The indices come from the order of addWidget in mostrarBitacora.
    if (!b) {
        estados.setCurrentIndex(1);
        co_return;
    }
    auto* cuerpo = new QWidget;
    auto* col = new QVBoxLayout(cuerpo);
    col->addWidget(textoHistorialCable(b->etiqueta.textoCompleto(), RolTexto::titularPequeno,
                                       QStringLiteral("bitacoraTitulo")));
    // A dash stands in for a missing creator, so the sentence still reads whole.
    const QString creador = b->etiqueta.nombreCreador.isEmpty() ? QStringLiteral("—") : b->etiqueta.nombreCreador;
    col->addWidget(textoHistorialCable(QStringLiteral("Creada por ") + creador + QStringLiteral(" el ") +
                                           EtiquetasCableController::fechaHoraCorta(b->etiqueta.creadoEn),
                                       RolTexto::cuerpoPequeno, QStringLiteral("bitacoraCreada")));
    auto* divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    col->addWidget(divisor);
    int n = 0;
    // Events are shown in the order in which they arrive. Each row gets a numbered object name,
    // starting at eventoBitacora0.
    for (const auto& ev : b->eventos) {
        auto* filaEv = new QWidget;
        filaEv->setObjectName(QStringLiteral("eventoBitacora") + QString::number(n++));
        auto* colEv = new QVBoxLayout(filaEv);
        colEv->setContentsMargins(0, 4, 0, 4);
        colEv->addWidget(textoHistorialCable(HistorialEtiquetasCableVista::tituloEvento(ev), RolTexto::tituloPequeno, QStringLiteral("titulo")));
        colEv->addWidget(textoHistorialCable(HistorialEtiquetasCableVista::lineasEvento(ev).join(u'\n'), RolTexto::cuerpoPequeno,
                                             QStringLiteral("lineas")));
        col->addWidget(filaEv);
    }
    col->addStretch(1);
    // The scroll area takes ownership of the finished content. The page is switched afterwards, so
    // the spinner stays until there is something to show.
    area.setWidget(cuerpo);
    estados.setCurrentIndex(2);
}

} // namespace

// Opens the log dialog of a row with the spinner in view and starts the request for its content.
// It is reached from a click on the card and from the menu, and checks the row for both.
void HistorialEtiquetasCableVista::mostrarBitacora(int fila) {
    if (!c_ || fila < 0 || fila >= modelo_->rowCount()) return;
    QWidget* ventana = ventanaParaOverlay(this);
    // Without a window to cover there is nowhere to put the dialog, so nothing is opened or
    // requested.
    if (!ventana) return;
    auto* d = new DialogoTarjeta(ventana, 560);
    d->setObjectName(QStringLiteral("bitacoraEtiquetaCable"));
    // The card takes between 60 % and 90 % of the window's height as it is at opening: 480 to 720
    // px in a window 800 high.
    d->tarjeta()->setMinimumHeight(int(ventana->height() * 0.6));
    d->tarjeta()->setMaximumHeight(int(ventana->height() * 0.9));
    auto* estados = new QStackedWidget;
    auto* gira = new IndicadorCircular;
    auto* paginaGira = new QWidget;
    (new QVBoxLayout(paginaGira))->addWidget(gira, 0, Qt::AlignCenter);
    auto* error = textoHistorialCable(QStringLiteral("No se pudo cargar la bitácora."), RolTexto::cuerpoMediano,
                                      QStringLiteral("bitacoraError"));
    error->setAlignment(Qt::AlignCenter);
    auto* desplazable = new QScrollArea;
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    // The order gives the page numbers used by ponerBitacoraCable: 0 spinner, 1 error, 2 content.
    // The stack starts on the first page, so the spinner shows without further code.
    estados->addWidget(paginaGira);
    estados->addWidget(error);
    estados->addWidget(desplazable);
    d->columna()->addWidget(estados, 1);

    // Copied before the request starts, so a list reload in the meantime does not change which
    // label the log belongs to.
    const EtiquetaCable etiqueta = modelo_->en(fila);
    // Both coroutines are launched without waiting for each other: the request does not hold back
    // the dialog, and closing the dialog does not depend on the answer.
    lanzar(ponerBitacoraCable(*estados, *desplazable, *c_, etiqueta), QStringLiteral("Etiquetas de cable"));
    lanzar(DialogoKit::abrirYEsperar(d), QStringLiteral("Etiquetas de cable"));
}

} // namespace nuvra
