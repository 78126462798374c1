/*
 * Draws and handles the tag selector of an article: a button bar over a tree whose rows are either
 * a node header or a strip of chips painted by hand. Each `actualizar` stores the inputs, rebuilds
 * the bar, resets the model with a fresh tree, restores which nodes are open and then fits the
 * height, in that order. The model flattens the tree into a list of rows that point at its nodes,
 * and the delegate uses one chip layout for sizing, painting, clicks and tooltips. Clicks on chips
 * and buttons only call the callbacks in the inputs; the selection itself is not kept here.
 */
#include "modulos/articulos/compartido/selector_etiquetas_articulo_vista.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/fila_ajustable.h"
#include "modulos/articulos/listar_articulos/widgets/estilos_sidebar_etiquetas.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

constexpr int kAltoFilaNodoSelector = 44;
// Side of the clickable square of a header button. The icon is painted with a 4 px inset, so 28
// leaves the 20 px icon drawn in `paint`.
constexpr int kBotonFilaSelector = 28;
constexpr int kSeparacionChipsSelector = 6;
constexpr int kAltoMaximoArbolSelector = 560;

// A department borrows the category style. The return after the switch covers a value outside the
// enumerators, which would otherwise run off the end of the function.
JerarquiaEtiquetasEstilo::EstiloTexto estiloTituloSelector(NivelJerarquiaEtiquetas nivel) {
    switch (nivel) {
    case NivelJerarquiaEtiquetas::etiqueta: return JerarquiaEtiquetasEstilo::tituloEtiqueta();
    case NivelJerarquiaEtiquetas::subGrupo: return JerarquiaEtiquetasEstilo::tituloSubGrupo();
    case NivelJerarquiaEtiquetas::grupo: return JerarquiaEtiquetasEstilo::tituloGrupo();
    case NivelJerarquiaEtiquetas::globales: return JerarquiaEtiquetasEstilo::tituloGlobales();
    case NivelJerarquiaEtiquetas::subCategoria: return JerarquiaEtiquetasEstilo::tituloSubCategoria();
    case NivelJerarquiaEtiquetas::categoria:
    case NivelJerarquiaEtiquetas::departamento: return JerarquiaEtiquetasEstilo::tituloCategoria();
    }
    return JerarquiaEtiquetasEstilo::tituloGrupo();
}

// Measuring and painting both take their options from here, so a chip gets the rectangle that
// matches the state it is painted in.
pintura_etiquetas::OpcionesChipFiltro opcionesChipSelector(bool seleccionada) {
    pintura_etiquetas::OpcionesChipFiltro o;
    o.seleccionada = seleccionada;
    return o;
}

// An empty function counts as "not selected"; calling it without the check would throw
// `std::bad_function_call`.
bool seleccionadaEnSelector(const std::function<bool(qint64)>& f, qint64 id) {
    return f && f(id);
}

} // namespace

// Identity under which the open or closed state of a node is remembered. It includes the chosen
// tags below the node, so a change of selection gives the node and its ancestors a new identity
// and their opening is decided again. With key K at depth 1 and tags 9 and 3 chosen it gives
// "selector-K-p1-sel-3,9".
QString claveExpansionSelector(const NodoArbolSelectorEtiquetas& nodo, int profundidad,
                               const std::function<bool(qint64)>& estaSeleccionada,
                               std::optional<qint64> idSubGrupoFiltro) {
    QList<qint64> elegidas;
    for (qint64 id : nodo.idsEtiquetas())
        if (seleccionadaEnSelector(estaSeleccionada, id)) elegidas.push_back(id);
    // Sorted so that the same selection gives the same text whatever the order of the tags in the
    // tree.
    std::sort(elegidas.begin(), elegidas.end());
    QStringList textos;
    for (qint64 id : elegidas)
        textos << QString::number(id);
    QString clave = QStringLiteral("selector-") + nodo.clave + QStringLiteral("-p") + QString::number(profundidad) +
                    QStringLiteral("-sel-") + textos.join(QLatin1Char(','));
    // Only nodes that hold the filtered subgroup get the suffix, so changing the filter leaves the
    // remembered state of the other branches alone.
    if (idSubGrupoFiltro && nodo.contieneSubGrupo(*idSubGrupoFiltro))
        clave += QStringLiteral("-sub") + QString::number(*idSubGrupoFiltro);
    return clave;
}

// Default opening for a node with no remembered state. The order matters: a chosen tag or the
// filtered subgroup opens the node at any depth, then an empty node stays closed, and the rest
// open only at depths 0 and 1. A node with content at depth 2 and nothing chosen starts closed.
bool debeExpandirNodoSelector(const NodoArbolSelectorEtiquetas& nodo, int profundidad,
                              const std::function<bool(qint64)>& estaSeleccionada,
                              std::optional<qint64> idSubGrupoFiltro) {
    for (qint64 id : nodo.idsEtiquetas())
        if (seleccionadaEnSelector(estaSeleccionada, id)) return true;
    if (idSubGrupoFiltro && nodo.contieneSubGrupo(*idSubGrupoFiltro)) return true;
    if (!nodo.tieneContenido()) return false;
    return profundidad <= 1;
}

// --- Modelo ---

void ModeloArbolSelectorEtiquetas::reemplazar(QList<NodoArbolSelectorEtiquetas> raices,
                                              const std::function<bool(qint64)>& estaSeleccionada,
                                              std::optional<qint64> idSubGrupoFiltro) {
    beginResetModel();
    // The tree is stored before the rows are built because each row keeps a pointer into
    // `raices_`. Those pointers hold until the next replacement, so `raices_` must not be changed
    // on its own.
    raices_ = std::move(raices);
    filas_.clear();
    raicesFilas_.clear();
    for (const auto& r : raices_)
        agregar_(r, -1, 0, estaSeleccionada, idSubGrupoFiltro);
    endResetModel();
}

// Adds a node and its descendants in depth-first order. A row's position in `filas_` is its
// permanent number until the next reset, and parents and children refer to each other by that
// number.
void ModeloArbolSelectorEtiquetas::agregar_(const NodoArbolSelectorEtiquetas& nodo, int padre, int profundidad,
                                            const std::function<bool(qint64)>& estaSeleccionada,
                                            std::optional<qint64> idSubGrupoFiltro) {
    const int yo = int(filas_.size());
    Fila f;
    f.nodo = &nodo;
    f.padre = padre;
    f.profundidad = profundidad;
    f.identidad = claveExpansionSelector(nodo, profundidad, estaSeleccionada, idSubGrupoFiltro);
    // This reference may point inside an element of `filas_`, so the row number is added through
    // it before `filas_` grows; the `push_back` can move the elements and leave it dangling.
    QList<int>& hermanos = padre < 0 ? raicesFilas_ : filas_[padre].hijos;
    f.filaEnPadre = int(hermanos.size());
    hermanos.push_back(yo);
    filas_.push_back(f);
    // A node with a group gets a chip row even without tags, because that row carries the "add"
    // chip. The row goes before the child nodes: in a group with chips and two subgroups the chips
    // are row 0 and the subgroups rows 1 and 2, so a model row is not an index into `nodo.hijos`.
    if (!nodo.etiquetas.isEmpty() || nodo.grupo) {
        Fila chips;
        chips.nodo = &nodo;
        chips.padre = yo;
        chips.profundidad = profundidad + 1;
        // `identidad` stays empty in chip rows. They have no children, and the code that restores
        // openings skips them.
        chips.esChips = true;
        chips.filaEnPadre = int(filas_[yo].hijos.size());
        filas_[yo].hijos.push_back(int(filas_.size()));
        filas_.push_back(chips);
    }
    for (const auto& h : nodo.hijos)
        agregar_(h, yo, profundidad + 1, estaSeleccionada, idSubGrupoFiltro);
}

// The internal id of an index is the row's position in `filas_`. An invalid index or a position
// out of range gives null, which callers must check; the pointer is good only until the model is
// replaced.
const ModeloArbolSelectorEtiquetas::Fila* ModeloArbolSelectorEtiquetas::fila(const QModelIndex& indice) const {
    if (!indice.isValid()) return nullptr;
    const auto i = qsizetype(indice.internalId());
    return i >= 0 && i < filas_.size() ? &filas_[i] : nullptr;
}

QModelIndex ModeloArbolSelectorEtiquetas::indiceDe(int i) const {
    if (i < 0 || i >= filas_.size()) return {};
    // `filaEnPadre` is the row among siblings and `i` the position in the flat list; both are
    // needed, since the view works with the first and `fila` with the second.
    return createIndex(filas_[i].filaEnPadre, 0, quintptr(i));
}

QModelIndex ModeloArbolSelectorEtiquetas::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    const QList<int>& hijos = parent.isValid() ? filas_[qsizetype(parent.internalId())].hijos : raicesFilas_;
    if (row >= hijos.size()) return {};
    return createIndex(row, 0, quintptr(hijos[row]));
}

QModelIndex ModeloArbolSelectorEtiquetas::parent(const QModelIndex& child) const {
    const Fila* f = fila(child);
    if (!f || f->padre < 0) return {};
    return indiceDe(f->padre);
}

int ModeloArbolSelectorEtiquetas::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    if (!parent.isValid()) return int(raicesFilas_.size());
    const Fila* f = fila(parent);
    return f ? int(f->hijos.size()) : 0;
}

// A header reads as title plus legend and a chip row as its tag names joined by commas, so
// accessibility tools get text for content that is only painted.
QVariant ModeloArbolSelectorEtiquetas::data(const QModelIndex& indice, int rol) const {
    const Fila* f = fila(indice);
    if (!f) return {};
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        if (!f->esChips) return f->nodo->titulo + QLatin1Char(' ') + f->nodo->leyenda;
        QStringList nombres;
        for (const auto& e : f->nodo->etiquetas)
            if (e.etiqueta.idEtiqueta) nombres << e.etiqueta.nombreEtiqueta;
        return nombres.join(QStringLiteral(", "));
    }
    case RolEsChips: return f->esChips;
    case RolIdentidad: return f->identidad;
    case RolClave: return f->nodo->clave;
    default: return {};
    }
}

// --- Delegado ---

// Los chips pintados cambian de aspecto en 200 ms como los chips sueltos. El cambio se nota al
// pintar (el árbol se rehace con cada `actualizar`, así que no hay un chip que lo reciba).
struct DelegadoArbolSelectorEtiquetas::Transiciones {
    // Only the starting colours and time are stored. The target is worked out at each paint, so a
    // theme change halfway through is followed.
    struct Una {
        pintura_etiquetas::ColoresChipEtiqueta desde;
        qint64 inicioMs = 0;
    };
    QElapsedTimer reloj;
    // Selected state with which each tag was last painted. Comparing against it is how a change is
    // noticed.
    QHash<qint64, bool> vistas;
    QHash<qint64, Una> corriendo;
};

DelegadoArbolSelectorEtiquetas::DelegadoArbolSelectorEtiquetas(SelectorEtiquetasArticulo* selector,
                                                               QTreeView* vista)
    : QStyledItemDelegate(vista), selector_(selector), vista_(vista), transiciones_(std::make_unique<Transiciones>()) {
    transiciones_->reloj.start();
    repintar_ = new QTimer(this);
    repintar_->setInterval(16);
    // Drops the finished transitions and stops when none are left. The repaint comes after that,
    // also on the last tick, so the chips end up painted in their final colours.
    connect(repintar_, &QTimer::timeout, this, [this] {
        const qint64 ahora = transiciones_->reloj.elapsed();
        for (auto it = transiciones_->corriendo.begin(); it != transiciones_->corriendo.end();)
            it = ahora - it->inicioMs >= kDuracionTransicionChip ? transiciones_->corriendo.erase(it) : std::next(it);
        if (transiciones_->corriendo.isEmpty()) repintar_->stop();
        vista_->viewport()->update();
    });
}

// Defined after `Transiciones` because `std::unique_ptr` needs the complete type to destroy it.
DelegadoArbolSelectorEtiquetas::~DelegadoArbolSelectorEtiquetas() = default;

// A finished transition stays in the list until the next timer tick removes it.
QList<qint64> DelegadoArbolSelectorEtiquetas::chipsEnTransicion() const {
    return transiciones_->corriendo.keys();
}

// Width left for a row after the indentation of its ancestors, never under 120. With a 400 px
// viewport, an indentation of 14 and two ancestors it is 400 - 28 = 372. It is worked out from the
// index so that `sizeHint` need not rely on the option's rectangle.
int DelegadoArbolSelectorEtiquetas::anchoDisponible_(const QModelIndex& indice) const {
    int profundidad = 0;
    for (QModelIndex p = indice.parent(); p.isValid(); p = p.parent())
        ++profundidad;
    return std::max(120, vista_->viewport()->width() - profundidad * vista_->indentation());
}

QList<DelegadoArbolSelectorEtiquetas::Chip>
DelegadoArbolSelectorEtiquetas::acomodarChips(const NodoArbolSelectorEtiquetas& nodo, const QRect& r) const {
    QList<Chip> chips;
    const QRect area = r.adjusted(8, 4, -8, -4);
    int x = area.left();
    int y = area.top();
    int altoRenglon = 0;
    const auto colocar = [&](QSize t, qint64 id, int indice) {
        // The first condition keeps a chip wider than the area at the start of its line instead of
        // wrapping forever to an empty one. In a row 300 wide at x = 0 the area runs from 8 to
        // 291: a 150 px chip goes at 8, the next would start at 164 and reach 314, so it wraps.
        if (x > area.left() && x + t.width() > area.right()) {
            x = area.left();
            y += altoRenglon + kSeparacionChipsSelector;
            altoRenglon = 0;
        }
        chips.push_back({QRect(QPoint(x, y), t), id, indice});
        x += t.width() + kSeparacionChipsSelector;
        altoRenglon = std::max(altoRenglon, t.height());
    };
    // The "add" chip goes first and is marked with id 0 and index -1; painting, clicks and
    // tooltips recognise it by the 0, so -1 must not be used to index the tags.
    if (nodo.grupo) colocar(pintura_etiquetas::tamanoChipAgregar(std::nullopt, false), 0, -1);
    const auto& estaSeleccionada = selector_->entradas().estaSeleccionada;
    for (int i = 0; i < nodo.etiquetas.size(); ++i) {
        const auto& e = nodo.etiquetas[i].etiqueta;
        // Tags without an id cannot be toggled and get no chip. That is why each chip carries its
        // index in `nodo.etiquetas`: its position in the returned list may differ.
        if (!e.idEtiqueta) continue;
        colocar(pintura_etiquetas::tamanoChipFiltro(
                    e.nombreEtiqueta, opcionesChipSelector(seleccionadaEnSelector(estaSeleccionada, *e.idEtiqueta))),
                *e.idEtiqueta, i);
    }
    return chips;
}

// Expects the header rectangle already trimmed by 2 px, as `paint`, `editorEvent` and `helpEvent`
// pass it. With a right edge at 399 the button starts at 399 - 6 - 28 = 365.
QRect DelegadoArbolSelectorEtiquetas::rectAgregar(const QRect& fila) const {
    return QRect(fila.right() - 6 - kBotonFilaSelector, fila.center().y() - kBotonFilaSelector / 2,
                 kBotonFilaSelector, kBotonFilaSelector);
}

// Same square moved left by its own width plus a 4 px gap, so it follows any change to the "add"
// button.
QRect DelegadoArbolSelectorEtiquetas::rectRamificar(const QRect& fila) const {
    return rectAgregar(fila).translated(-kBotonFilaSelector - 4, 0);
}

// Returns the colours for this paint and, as a side effect, starts a transition if the state
// differs from the last one painted. A tag seen for the first time takes its final colours without
// animation. The method is const, yet it can change this state because it lives behind a pointer.
pintura_etiquetas::ColoresChipEtiqueta
DelegadoArbolSelectorEtiquetas::coloresChipPintado_(qint64 id, bool elegida,
                                                    const pintura_etiquetas::OpcionesChipFiltro& opciones,
                                                    const TemaApp& tema) const {
    auto& t = *transiciones_;
    const auto destino = pintura_etiquetas::coloresChipFiltro(opciones, tema);
    const qint64 ahora = t.reloj.elapsed();
    const auto enCurso = [&](const Transiciones::Una& u) {
        return pintura_etiquetas::mezclarColoresChip(
            u.desde, destino, std::min(1.0, double(ahora - u.inicioMs) / kDuracionTransicionChip));
    };
    const auto vista = t.vistas.constFind(id);
    if (vista != t.vistas.constEnd() && *vista != elegida) {
        // Parte de lo que se veía, también a media transición.
        auto antes = opciones;
        antes.seleccionada = *vista;
        const auto previo = t.corriendo.constFind(id);
        // If a change arrives during a transition, the start is the mix visible at that moment. A
        // chip turned off halfway through turning on starts from the 0.5 mix, with its clock back
        // at 0, so there is no jump.
        const auto desde = previo != t.corriendo.constEnd()
                               ? pintura_etiquetas::mezclarColoresChip(
                                     previo->desde, pintura_etiquetas::coloresChipFiltro(antes, tema),
                                     std::min(1.0, double(ahora - previo->inicioMs) / kDuracionTransicionChip))
                               : pintura_etiquetas::coloresChipFiltro(antes, tema);
        t.corriendo.insert(id, {desde, ahora});
        if (!repintar_->isActive()) repintar_->start();
    }
    // Recorded on each paint; without this the next one would see the same change again and
    // restart the transition.
    t.vistas.insert(id, elegida);
    // Looked up again because the insertion above may have added the entry or invalidated earlier
    // iterators.
    const auto corre = t.corriendo.constFind(id);
    return corre != t.corriendo.constEnd() ? enCurso(*corre) : destino;
}

QSize DelegadoArbolSelectorEtiquetas::sizeHint(const QStyleOptionViewItem&, const QModelIndex& indice) const {
    auto* modelo = selector_->modelo();
    const auto* f = modelo->fila(indice);
    if (!f) return {0, 0};
    if (!f->esChips) return {anchoDisponible_(indice), kAltoFilaNodoSelector};
    // The height of 10000 is arbitrary: the layout uses only the top, left and right edges.
    const QList<Chip> chips = acomodarChips(*f->nodo, QRect(0, 0, anchoDisponible_(indice), 10000));
    int abajo = 0;
    for (const auto& c : chips)
        abajo = std::max(abajo, c.rect.bottom() + 1);
    return {anchoDisponible_(indice), chips.isEmpty() ? 8 : abajo + 4};
}

void DelegadoArbolSelectorEtiquetas::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                                           const QModelIndex& indice) const {
    const auto* f = selector_->modelo()->fila(indice);
    if (!f) return;
    const TemaApp& tema = AppTheme::actual();
    const NodoArbolSelectorEtiquetas& nodo = *f->nodo;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (f->esChips) {
        const auto& estaSeleccionada = selector_->entradas().estaSeleccionada;
        for (const auto& c : acomodarChips(nodo, opcion.rect)) {
            if (c.idEtiqueta == 0) {
                pintura_etiquetas::chipAgregar(*p, c.rect, std::nullopt, false, tema);
            } else {
                const auto& e = nodo.etiquetas[c.indiceEtiqueta].etiqueta;
                const bool elegida = seleccionadaEnSelector(estaSeleccionada, c.idEtiqueta);
                const auto opciones = opcionesChipSelector(elegida);
                pintura_etiquetas::chipFiltro(*p, c.rect, e.nombreEtiqueta, opciones,
                                              coloresChipPintado_(c.idEtiqueta, elegida, opciones, tema));
            }
        }
        p->restore();
        return;
    }
    const QColor color = JerarquiaEtiquetasEstilo::colorIcono(nodo.nivel);
    // Leaves 4 px between headers, so a row of 44 shows a band of 40. The same trim is repeated in
    // `editorEvent` and `helpEvent` and must change in all three together.
    const QRect fila = opcion.rect.adjusted(0, 2, -2, -2);
    QColor tinte = color;
    tinte.setAlphaF(tema.oscuro ? 0.14 : 0.07);
    p->setPen(Qt::NoPen);
    p->setBrush(tinte);
    p->drawRoundedRect(fila, 6, 6);

    iconoMaterial(JerarquiaEtiquetasEstilo::iconoNivel(nodo.nivel), color, 18)
        .paint(p, QRect(fila.left() + 8, fila.center().y() - 9, 18, 18));

    // `derecha` is the limit for the text and moves left with each button drawn, so the title
    // never runs under them.
    int derecha = fila.right() - 6;
    if (nodo.grupo) {
        const QRect agregar = rectAgregar(fila);
        iconoMaterial(QStringLiteral("add_circle_outline"), tema.colores.primary, 20)
            .paint(p, agregar.adjusted(4, 4, -4, -4));
        derecha = agregar.left() - 4;
        if (nodo.nivel == NivelJerarquiaEtiquetas::grupo) {
            const QRect ramificar = rectRamificar(fila);
            iconoMaterial(QStringLiteral("account_tree"), tema.colores.onSurfaceVariant, 20)
                .paint(p, ramificar.adjusted(4, 4, -4, -4));
            derecha = ramificar.left() - 4;
        }
    } else {
        const bool abierto = opcion.state & QStyle::State_Open;
        const QRect flecha(fila.right() - 6 - 20, fila.center().y() - 10, 20, 20);
        iconoMaterial(abierto ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                      tema.colores.onSurfaceVariant, 20)
            .paint(p, flecha);
        derecha = flecha.left() - 4;
    }

    // Título, insignia y leyenda en una línea; lo que no cabe se corta con "…".
    int x = fila.left() + 34;
    const auto estilo = estiloTituloSelector(nodo.nivel);
    const QString palabra = JerarquiaEtiquetasEstilo::palabraNivel(nodo.nivel);
    QFont fuenteBadge = opcion.font;
    fuenteBadge.setPointSizeF(8.5);
    fuenteBadge.setWeight(QFont::DemiBold);
    const QFontMetrics fmBadge(fuenteBadge);
    const int anchoBadge = fmBadge.horizontalAdvance(palabra) + 12;
    const auto subtitulo = JerarquiaEtiquetasEstilo::subtituloNivel();
    const QFontMetrics fmLeyenda(subtitulo.fuente);
    const int anchoLeyenda = fmLeyenda.horizontalAdvance(nodo.leyenda);
    // The title gives way first: it gets what the badge, the legend and the gaps leave, with a
    // minimum of 24. With the limit at 350, the text at 34, a badge of 60 and a legend of 80, it
    // gets 350 - 34 - 60 - 80 - 16 = 160.
    const int anchoTitulo = std::max(24, derecha - x - anchoBadge - anchoLeyenda - 16);
    p->setFont(estilo.fuente);
    p->setPen(estilo.color);
    const QFontMetrics fmTitulo(estilo.fuente);
    const QString titulo = fmTitulo.elidedText(nodo.titulo, Qt::ElideRight, anchoTitulo);
    p->drawText(QRect(x, fila.top(), anchoTitulo, fila.height()), Qt::AlignVCenter | Qt::AlignLeft, titulo);
    // Advances by the width of the text really drawn, so the badge sits next to a short title
    // instead of at the end of its reserved space.
    x += fmTitulo.horizontalAdvance(titulo) + 8;
    const QRect badge(x, fila.center().y() - fmBadge.height() / 2 - 2, anchoBadge, fmBadge.height() + 4);
    // On a narrow row the badge is left out whole, and the legend with it; the legend also needs
    // more than 10 px of its own.
    if (badge.right() < derecha) {
        QColor fondoBadge = color;
        fondoBadge.setAlphaF(0.14);
        p->setPen(Qt::NoPen);
        p->setBrush(fondoBadge);
        p->drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
        p->setFont(fuenteBadge);
        p->setPen(color);
        p->drawText(badge, Qt::AlignCenter, palabra);
        x = badge.right() + 6;
        if (x + 10 < derecha) {
            p->setFont(subtitulo.fuente);
            p->setPen(subtitulo.color);
            p->drawText(QRect(x, fila.top(), derecha - x, fila.height()), Qt::AlignVCenter | Qt::AlignLeft,
                        fmLeyenda.elidedText(nodo.leyenda, Qt::ElideRight, derecha - x));
        }
    }
    p->restore();
}

// Acts on release of the left button and repeats the geometry of `paint` to find out what was hit.
// The two header buttons are tested before the general case, which toggles the node.
bool DelegadoArbolSelectorEtiquetas::editorEvent(QEvent* evento, QAbstractItemModel*,
                                                 const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    if (evento->type() != QEvent::MouseButtonRelease) return false;
    auto* me = static_cast<QMouseEvent*>(evento);
    if (me->button() != Qt::LeftButton) return false;
    const auto* f = selector_->modelo()->fila(indice);
    if (!f) return false;
    // The node and the inputs are copied because a callback may call `actualizar`, which replaces
    // the tree `f` points into and the functions being run. After a callback nothing may be read
    // through `f` or `indice`.
    const NodoArbolSelectorEtiquetas nodo = *f->nodo;
    const EntradasSelectorEtiquetas e = selector_->entradas();
    const QPoint punto = me->position().toPoint();
    const auto agregarEnNodo = [&] {
        if (nodo.grupo && e.onAgregarEtiquetaEnGrupo) e.onAgregarEtiquetaEnGrupo(*nodo.grupo, nodo.idSubGrupo);
    };
    if (f->esChips) {
        for (const auto& c : acomodarChips(nodo, opcion.rect)) {
            if (!c.rect.contains(punto)) continue;
            if (c.idEtiqueta == 0) {
                agregarEnNodo();
            } else if (e.onAlternarEtiqueta) {
                e.onAlternarEtiqueta(nodo.etiquetas[c.indiceEtiqueta].grupo, c.idEtiqueta);
            }
            return true;
        }
        // A click in the gaps between chips is consumed without doing anything.
        return true;
    }
    const QRect fila = opcion.rect.adjusted(0, 2, -2, -2);
    if (nodo.grupo && rectAgregar(fila).contains(punto)) {
        agregarEnNodo();
        return true;
    }
    if (nodo.grupo && nodo.nivel == NivelJerarquiaEtiquetas::grupo && rectRamificar(fila).contains(punto)) {
        if (e.onAgregarSubGrupo) e.onAgregarSubGrupo(*nodo.grupo);
        return true;
    }
    // Goes through the view so that its `expanded` or `collapsed` signal records the user's choice
    // and refits the height.
    vista_->setExpanded(indice, !vista_->isExpanded(indice));
    return true;
}

// Follows the same hit areas as the clicks. Over a chip row only the "add" chip has a text; over
// the tags the text is empty and any visible tooltip is hidden.
bool DelegadoArbolSelectorEtiquetas::helpEvent(QHelpEvent* evento, QAbstractItemView* vista,
                                               const QStyleOptionViewItem& opcion, const QModelIndex& indice) {
    const auto* f = selector_->modelo()->fila(indice);
    if (!f || evento->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    QString texto;
    if (f->esChips) {
        for (const auto& c : acomodarChips(*f->nodo, opcion.rect))
            if (c.rect.contains(evento->pos()) && c.idEtiqueta == 0) texto = QStringLiteral("Agregar etiqueta");
    } else if (f->nodo->grupo) {
        const QRect fila = opcion.rect.adjusted(0, 2, -2, -2);
        if (rectAgregar(fila).contains(evento->pos())) {
            texto = f->nodo->idSubGrupo ? QStringLiteral("Agregar etiqueta en ") + f->nodo->titulo
                                        : QStringLiteral("Agregar etiqueta en este grupo");
        } else if (f->nodo->nivel == NivelJerarquiaEtiquetas::grupo && rectRamificar(fila).contains(evento->pos())) {
            texto = QStringLiteral("Nuevo subgrupo (ramificar)");
        } else {
            texto = f->nodo->titulo;
        }
    } else {
        texto = f->nodo->titulo;
    }
    if (texto.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(evento->globalPos(), texto, vista);
    }
    return true;
}

// --- Vista ---

namespace {

// El árbol vuelve a acomodar los renglones de chips cuando cambia su ancho.
class ArbolSelectorEtiquetas : public QTreeView {
public:
    using QTreeView::QTreeView;
    // Called after a change of width, once control is back in the event loop.
    std::function<void()> alCambiarAncho;

protected:
    int ultimoAncho_ = -1;

    void resizeEvent(QResizeEvent* evento) override {
        QTreeView::resizeEvent(evento);
        // Changes of height alone stop here. The callback sets the tree's height, which causes
        // another resize, and without this check each one would schedule the next.
        if (viewport()->width() == ultimoAncho_) return;
        ultimoAncho_ = viewport()->width();
        doItemsLayout();
        // Con otro ancho los renglones de chips cambian de alto: el árbol también.
        if (alCambiarAncho) QTimer::singleShot(0, this, alCambiarAncho);
    }
};

QPushButton* botonBarraSelector(const QString& texto, const QString& icono, const QString& nombre,
                                std::function<void()> accion, QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setProperty("tipo", QStringLiteral("texto"));
    b->setProperty("compacto", true);
    b->setIcon(iconoMaterial(icono, AppTheme::actual().colores.primary, 18));
    b->setCursor(Qt::PointingHandCursor);
    // Inside a dialog, an auto-default button could be triggered by pressing Enter in another
    // field.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, b, [accion] {
        if (accion) accion();
    });
    return b;
}

} // namespace

SelectorEtiquetasArticulo::SelectorEtiquetasArticulo(QWidget* parent)
    : SelectorEtiquetasArticulo(EntradasSelectorEtiquetas{}, parent) {}

SelectorEtiquetasArticulo::SelectorEtiquetasArticulo(EntradasSelectorEtiquetas entradas, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("selectorEtiquetasArticulo"));
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    vacio_ = new QLabel(this);
    vacio_->setObjectName(QStringLiteral("textoVacioSelector"));
    vacio_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    vacio_->setWordWrap(true);
    columna->addWidget(vacio_);
    barra_ = new QWidget(this);
    barra_->setObjectName(QStringLiteral("barraSelectorEtiquetas"));
    filaBarra_ = new FilaAjustable(barra_, 4, Qt::AlignLeft);
    filaBarra_->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(barra_);
    auto* arbol = new ArbolSelectorEtiquetas(this);
    arbol->alCambiarAncho = [this] { ajustarAltura_(); };
    arbol_ = arbol;
    arbol_->setObjectName(QStringLiteral("arbolSelectorEtiquetas"));
    arbol_->setHeaderHidden(true);
    arbol_->setRootIsDecorated(false);
    arbol_->setIndentation(14);
    arbol_->setUniformRowHeights(false);
    arbol_->setExpandsOnDoubleClick(false);
    arbol_->setSelectionMode(QAbstractItemView::NoSelection);
    arbol_->setFocusPolicy(Qt::NoFocus);
    arbol_->setFrameShape(QFrame::NoFrame);
    arbol_->setMouseTracking(true);
    arbol_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    arbol_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    modelo_ = new ModeloArbolSelectorEtiquetas(this);
    delegado_ = new DelegadoArbolSelectorEtiquetas(this, arbol_);
    arbol_->setModel(modelo_);
    arbol_->setItemDelegate(delegado_);
    columna->addWidget(arbol_);
    const auto anotar = [this](const QModelIndex& i, bool abierto) {
        // Openings made by `aplicarAperturas_` also emit these signals; only those of the user are
        // recorded here.
        if (aplicando_) return;
        abiertos_.insert(i.data(ModeloArbolSelectorEtiquetas::RolIdentidad).toString(), abierto);
        ajustarAltura_();
    };
    connect(arbol_, &QTreeView::expanded, this, [anotar](const QModelIndex& i) { anotar(i, true); });
    connect(arbol_, &QTreeView::collapsed, this, [anotar](const QModelIndex& i) { anotar(i, false); });
    // Goes last because it uses the bar, the label, the tree, the model and the delegate.
    actualizar(std::move(entradas));
}

void SelectorEtiquetasArticulo::actualizar(EntradasSelectorEtiquetas entradas) {
    entradas_ = std::move(entradas);
    const auto& e = entradas_;
    while (auto* item = filaBarra_->takeAt(0)) {
        if (auto* w = item->widget()) {
            // Puede ser el chip o botón que se acaba de tocar: se va después, sin su nombre.
            w->hide();
            // Without its name, a search by object name finds the new button and not the one
            // waiting to be deleted.
            w->setObjectName(QString());
            w->deleteLater();
        }
        // `takeAt` hands over the layout item but not its widget, so each is released separately.
        delete item;
    }
    filaBarra_->addWidget(botonBarraSelector(QStringLiteral("Nueva etiqueta"), QStringLiteral("new_label"),
                                             QStringLiteral("nuevaEtiquetaDirectorio"),
                                             e.onAgregarEtiquetaEnDirectorio, barra_));
    if (e.grupoParaAcciones) {
        // Copies for the button lambdas, which outlive this call and must not depend on
        // `entradas_`, replaced at the next update.
        const GrupoEtiqueta g = *e.grupoParaAcciones;
        const auto sub = e.idSubGrupoFiltro;
        const auto enGrupo = e.onAgregarEtiquetaEnGrupo;
        const auto subGrupo = e.onAgregarSubGrupo;
        filaBarra_->addWidget(botonBarraSelector(QStringLiteral("Nueva etiqueta en ") + g.nombreGrupo,
                                                 QStringLiteral("label"), QStringLiteral("nuevaEtiquetaEnGrupo"),
                                                 [enGrupo, g, sub] {
                                                     if (enGrupo) enGrupo(g, sub);
                                                 },
                                                 barra_));
        filaBarra_->addWidget(botonBarraSelector(QStringLiteral("Nuevo subgrupo"), QStringLiteral("account_tree"),
                                                 QStringLiteral("nuevoSubGrupoSelector"),
                                                 [subGrupo, g] {
                                                     if (subGrupo) subGrupo(g);
                                                 },
                                                 barra_));
    }
    filaBarra_->addWidget(botonBarraSelector(QStringLiteral("Nuevo grupo"), QStringLiteral("add_circle_outline"),
                                             QStringLiteral("nuevoGrupoSelector"), e.onAgregarGrupo, barra_));

    const bool sinGrupos = e.grupos.isEmpty();
    vacio_->setText(e.textoVacio);
    vacio_->setVisible(sinGrupos);
    arbol_->setVisible(!sinGrupos);
    // Sin grupos el texto va antes de la barra; con grupos la barra va antes del árbol.
    auto* columna = static_cast<QVBoxLayout*>(layout());
    columna->removeWidget(vacio_);
    columna->insertWidget(0, vacio_);
    // Resetting the model makes the view forget its open nodes, so the openings are applied next.
    // The height comes after them because it counts only the rows reachable in the open tree.
    modelo_->reemplazar(sinGrupos ? QList<NodoArbolSelectorEtiquetas>{}
                                  : construirArbolSelectorEtiquetas(e.grupos, e.subGrupos),
                        e.estaSeleccionada, e.idSubGrupoFiltro);
    aplicarAperturas_();
    ajustarAltura_();
}

// Gives each node its remembered state or, if its identity is new, the default one. If the user
// closed a branch with tag 7 chosen and then tag 9 in it is chosen too, the identity changes from
// "sel-7" to "sel-7,9" and the branch opens again.
void SelectorEtiquetasArticulo::aplicarAperturas_() {
    QHash<QString, bool> vigentes;
    aplicando_ = true;
    for (int i = 0; i < modelo_->cuantasFilas(); ++i) {
        const QModelIndex indice = modelo_->indiceDe(i);
        const auto* f = modelo_->fila(indice);
        if (!f || f->esChips) continue;
        const bool abierto =
            abiertos_.contains(f->identidad)
                ? abiertos_.value(f->identidad)
                : debeExpandirNodoSelector(*f->nodo, f->profundidad, entradas_.estaSeleccionada,
                                           entradas_.idSubGrupoFiltro);
        vigentes.insert(f->identidad, abierto);
        arbol_->setExpanded(indice, abierto);
    }
    aplicando_ = false;
    // Keeps only the identities of the current tree, so the table does not grow with each
    // selection; going back to an earlier selection starts from the default opening.
    abiertos_ = vigentes;
}

void SelectorEtiquetasArticulo::ajustarAltura_() {
    // El árbol crece con sus renglones abiertos hasta un tope; más allá se desplaza dentro.
    int alto = 0;
    // `indexBelow` visits only rows whose ancestors are open. Three closed headers add up to 132
    // and give a height of 136; with thirteen the sum is 572, past the limit, so the loop stops
    // and the height stays at 560.
    for (QModelIndex i = modelo_->index(0, 0); i.isValid(); i = arbol_->indexBelow(i)) {
        alto += delegado_->sizeHint(QStyleOptionViewItem(), i).height();
        if (alto > kAltoMaximoArbolSelector) break;
    }
    arbol_->setFixedHeight(std::min(kAltoMaximoArbolSelector, alto + 4));
}

// Chip rows are skipped because they point to the same node as their header and would match the
// same key. An unknown key gives an invalid index.
QModelIndex SelectorEtiquetasArticulo::indiceNodo(const QString& clave) const {
    for (int i = 0; i < modelo_->cuantasFilas(); ++i) {
        const QModelIndex indice = modelo_->indiceDe(i);
        const auto* f = modelo_->fila(indice);
        if (f && !f->esChips && f->nodo->clave == clave) return indice;
    }
    return {};
}

// The rectangle is in viewport coordinates. A tag inside a closed branch has no valid visual
// rectangle and is passed over; if none is found the result is a null rectangle, and if the tag
// appears in several open nodes the first one counts.
QRect SelectorEtiquetasArticulo::rectChipEtiqueta(qint64 idEtiqueta) const {
    for (int i = 0; i < modelo_->cuantasFilas(); ++i) {
        const QModelIndex indice = modelo_->indiceDe(i);
        const auto* f = modelo_->fila(indice);
        if (!f || !f->esChips) continue;
        const QRect r = arbol_->visualRect(indice);
        if (!r.isValid()) continue;
        for (const auto& c : delegado_->acomodarChips(*f->nodo, r))
            if (c.idEtiqueta == idEtiqueta) return c.rect;
    }
    return {};
}

} // namespace nuvra
