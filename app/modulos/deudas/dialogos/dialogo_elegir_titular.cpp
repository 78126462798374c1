/*
 * Lets the user pick one entry from a searchable list and returns its id. Options live in a
 * ModeloOpcionesTitular, pass through FiltroOpcionesTitular and are drawn by a delegate that reads
 * them back by role. Typing updates the filter and then pintarVacio(), which swaps the list for a
 * "Sin resultados" label. A click or Enter on a row ends in elegirFila(), the optional new-entry
 * button closes with -1, and mostrar() turns whatever the dialog closed with into an optional id.
 */
#include "modulos/deudas/dialogos/dialogo_elegir_titular.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/ventana_overlay.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

constexpr int kLadoSelectorTitular = 420;
// En una ventana baja la lista cede alto hasta aquí; el buscador y unas filas siguen a la vista.
constexpr int kAltoMinimoSelectorTitular = 240;

// Pide el cuadrado de siempre, pero cede alto en una ventana que no lo tiene.
class CajaSelectorTitular : public QWidget {
public:
    // Only the preferred height is fixed here; the constructor adds a minimum of 240 and a maximum
    // of 420, so the layout may settle anywhere between them.
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), kLadoSelectorTitular}; }
};

// Cada opción: el nombre como título y, debajo, el texto secundario en gris.
class DelegadoOpcionTitular : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        // This test has to match the one in paint(), or a row would reserve space for a second
        // line it does not draw, or the reverse.
        const bool dos = !i.data(ModeloOpcionesTitular::rolSecundario).toString().trimmed().isEmpty();
        const int linea = op.fontMetrics.height();
        // The 16 is the 8 pixels of padding above and below used by paint(), and the 2 is the gap
        // between lines. With a font 15 pixels high, a row takes 31 with a name alone and 48 with
        // both texts.
        return {0, 16 + linea + (dos ? linea + 2 : 0)};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& c = AppTheme::actual().colores;
        p->save();
        // Selection wins over hover when a row has both states, because the colour is chosen by
        // State_Selected first.
        if (op.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            p->fillRect(op.rect,
                        op.state & QStyle::State_Selected ? c.primaryContainer : c.surfaceContainerHigh);
        const QRect r = op.rect.adjusted(12, 8, -12, -8);
        QFont titulo = op.font;
        titulo.setWeight(QFont::DemiBold);
        p->setFont(titulo);
        p->setPen(c.onSurface);
        const QFontMetrics mt(titulo);
        // The name is read from ToolTipRole because DisplayRole may carry the secondary text after
        // a line break.
        const QString nombre = i.data(Qt::ToolTipRole).toString();
        p->drawText(QRect(r.left(), r.top(), r.width(), mt.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mt.elidedText(nombre, Qt::ElideRight, r.width()));
        const QString segundo = i.data(ModeloOpcionesTitular::rolSecundario).toString();
        if (!segundo.trimmed().isEmpty()) {
            p->setFont(op.font);
            p->setPen(c.onSurfaceVariant);
            p->drawText(QRect(r.left(), r.top() + mt.height() + 2, r.width(), op.fontMetrics.height()),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        op.fontMetrics.elidedText(segundo, Qt::ElideRight, r.width()));
        }
        p->restore();
    }
};

} // namespace

QVariant ModeloOpcionesTitular::dato(const OpcionTitular& o, int rol) const {
    switch (rol) {
    case Qt::DisplayRole:
        // One text for whoever reads the plain display role: "Ana" with "Proveedor" below gives
        // both joined by a line break, and a blank secondary text leaves just "Ana".
        return o.secundario.trimmed().isEmpty() ? o.nombre : o.nombre + QLatin1Char('\n') + o.secundario;
    case Qt::ToolTipRole:
        return o.nombre;
    case rolId:
        return o.id;
    case rolSecundario:
        return o.secundario;
    default:
        return {};
    }
}

bool FiltroOpcionesTitular::coincide(const OpcionTitular& o, const QString& consulta) {
    // The query is normalised here, so callers can pass the field's text as typed: " AN " becomes
    // "an" and finds "Juan".
    const QString q = consulta.trimmed().toLower();
    if (q.isEmpty()) return true;
    return o.nombre.toLower().contains(q) || o.secundario.contains(q);
}

void FiltroOpcionesTitular::ponerBusqueda(const QString& texto) {
    consulta_ = texto;
    // Changing consulta_ does not refilter by itself; this makes the proxy ask filterAcceptsRow()
    // again for the rows.
    invalidateFilter();
}

bool FiltroOpcionesTitular::filterAcceptsRow(int fila, const QModelIndex& padre) const {
    // The cast is unchecked, so the source model must be a ModeloOpcionesTitular, as the
    // constructor sets it. A null source stays null through the cast and is rejected on the next
    // line.
    const auto* m = static_cast<const ModeloOpcionesTitular*>(sourceModel());
    if (padre.isValid() || !m || fila < 0 || fila >= m->rowCount()) return false;
    return coincide(m->en(fila), consulta_);
}

// The order of construction matters for the callbacks: the search field is created before filtro_,
// lista_ and vacio_, and its change callback uses all three, so its text must not change until the
// constructor has built them.
DialogoElegirTitular::DialogoElegirTitular(QWidget* ventana, const QString& titulo,
                                           QList<OpcionTitular> opciones, std::optional<QString> textoNuevo)
    : DialogoTarjeta(ventana, kLadoSelectorTitular) {
    setObjectName(QStringLiteral("dialogoElegirTitular"));
    auto* etiqueta = new QLabel(titulo);
    etiqueta->setObjectName(QStringLiteral("tituloDialogo"));
    etiqueta->setProperty("estiloTexto", QStringLiteral("tituloGrande"));
    etiqueta->setWordWrap(true);
    columna()->addWidget(etiqueta);

    auto* contenido = new CajaSelectorTitular;
    contenido->setObjectName(QStringLiteral("contenidoSelector"));
    contenido->setMinimumHeight(kAltoMinimoSelectorTitular);
    contenido->setMaximumHeight(kLadoSelectorTitular);
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    AppTextfieldRedondeado::Opciones ob;
    ob.nombre = QStringLiteral("busqueda");
    ob.pista = QStringLiteral("Buscar");
    ob.iconoInicio = QStringLiteral("search");
    ob.alCambiar = [this](const QString& t) {
        filtro_->ponerBusqueda(t);
        pintarVacio();
    };
    busqueda_ = new AppTextfieldRedondeado(ob);
    col->addWidget(busqueda_);
    // Up and Down pressed in the search field have to reach eventFilter() before the line edit
    // handles them.
    busqueda_->editor()->installEventFilter(this);

    if (textoNuevo) {
        nuevo_ = new QPushButton(*textoNuevo);
        nuevo_->setObjectName(QStringLiteral("nuevo"));
        nuevo_->setProperty("tipo", QStringLiteral("texto"));
        nuevo_->setProperty("nombreIcono", QStringLiteral("person_add"));
        auto* icono = new BotonIcono(QStringLiteral("person_add"), {}, QStringLiteral("iconoNuevo"));
        // The icon is decoration beside the button and takes no mouse events itself; nuevo_ is
        // what answers the click.
        icono->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* filaNuevo = new QHBoxLayout;
        filaNuevo->setSpacing(4);
        filaNuevo->addWidget(icono);
        filaNuevo->addWidget(nuevo_);
        filaNuevo->addStretch(1);
        col->addLayout(filaNuevo);
        // The explicit qint64 is needed because mostrar() extracts exactly that type with
        // any_cast; a plain -1 would be an int and would be read as a cancellation. No real option
        // should use -1 as its id.
        connect(nuevo_, &QPushButton::clicked, this, [this] { cerrarCon(qint64(-1)); });
    }

    modelo_ = new ModeloOpcionesTitular(this);
    modelo_->reemplazar(std::move(opciones));
    filtro_ = new FiltroOpcionesTitular(this);
    filtro_->setSourceModel(modelo_);
    auto* pila = new QVBoxLayout;
    pila->setContentsMargins(0, 0, 0, 0);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("opciones"));
    lista_->setModel(filtro_);
    lista_->setItemDelegate(new DelegadoOpcionTitular(lista_));
    lista_->setMouseTracking(true);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows with and without secondary text differ in height, so the view must not reuse the size
    // of the first one.
    lista_->setUniformItemSizes(false);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The same filter also watches the list, where Enter picks the current row.
    lista_->installEventFilter(this);
    pila->addWidget(lista_);
    vacio_ = new QLabel(QStringLiteral("Sin resultados"));
    vacio_->setObjectName(QStringLiteral("sinResultados"));
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
    pila->addWidget(vacio_);
    col->addLayout(pila, 1);
    connect(lista_, &QListView::clicked, this, &DialogoElegirTitular::elegirFila);
    columna()->addWidget(contenido);

    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    cancelar->setAutoDefault(false);
    pie->addWidget(cancelar);
    columna()->addLayout(pie);
    // Closing with an empty value makes the any_cast in mostrar() fail, which gives an empty
    // optional.
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    // Sets the starting state too, so an empty list of options shows the label from the beginning.
    pintarVacio();
    QTimer::singleShot(0, busqueda_->editor(), [e = QPointer<QWidget>(busqueda_->editor())] {
        if (e) e->setFocus(Qt::OtherFocusReason);
    });
}

void DialogoElegirTitular::pintarVacio() {
    // Counts the rows of the filter, not of the model, so the label appears both when there are no
    // options and when the search leaves none. Exactly one of the two widgets is left visible.
    const bool vacio = filtro_->rowCount() == 0;
    lista_->setVisible(!vacio);
    vacio_->setVisible(vacio);
}

void DialogoElegirTitular::elegirFila(const QModelIndex& indice) {
    if (!indice.isValid()) return;
    // The index may belong to the proxy, since the role lookup is forwarded to the source row.
    // toLongLong() yields the qint64 that mostrar() expects.
    cerrarCon(indice.data(ModeloOpcionesTitular::rolId).toLongLong());
}

bool DialogoElegirTitular::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == busqueda_->editor() && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // With no rows left the key goes on to the base class, and the focus stays in the search
        // field.
        if ((tecla == Qt::Key_Down || tecla == Qt::Key_Up) && filtro_->rowCount() > 0) {
            lista_->setFocus(Qt::TabFocusReason);
            // Down enters the list at the first visible row and Up at the last: with 5 matches,
            // rows 0 and 4.
            const QModelIndex primero =
                filtro_->index(tecla == Qt::Key_Down ? 0 : filtro_->rowCount() - 1, 0);
            lista_->setCurrentIndex(primero);
            return true;
        }
    }
    if (objeto == lista_) {
        const int fila = filaElegidaConEnter(lista_, objeto, evento);
        if (fila >= 0) {
            // The row number counts filtered rows, so the index must come from filtro_; taking it
            // from modelo_ would pick another option while a search is active.
            elegirFila(filtro_->index(fila, 0));
            return true;
        }
    }
    return DialogoTarjeta::eventFilter(objeto, evento);
}

QCoro::Task<std::optional<qint64>> DialogoElegirTitular::mostrar(QWidget* contexto, QString titulo,
                                                                 QList<OpcionTitular> opciones,
                                                                 std::optional<QString> textoNuevo) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* dialogo = new DialogoElegirTitular(ventana, titulo, std::move(opciones), std::move(textoNuevo));
    auto espera = DialogoKit::abrirYEsperar(dialogo);
    const std::any r = co_await std::move(espera);
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, so an
    // empty result falls through to the empty optional.
    if (const auto* id = std::any_cast<qint64>(&r)) co_return *id;
    co_return std::nullopt;
}

} // namespace nuvra
