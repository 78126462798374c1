#include "modulos/articulos/listar_articulos/widgets/arbol_etiquetas_filtro_lista.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "modulos/articulos/listar_articulos/widgets/estilos_sidebar_etiquetas.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace nuvra {

namespace {

enum RolArbolEtiquetas {
    rolTipo = Qt::UserRole + 1,
    rolDepto,
    rolCategoria,
    rolGrupo,
    rolSangria,
    rolRuta,
};
enum TipoRenglonEtiquetas { renglonDepartamento, renglonCategoria, renglonGrupo, renglonSinGrupos };

constexpr int kAltoDepartamento = 40;
constexpr int kAltoCategoria = 34;
constexpr int kAltoSinGrupos = 24;

QColor tinteNivelEtiquetas(const TemaApp& t) {
    QColor c = t.colores.primaryContainer;
    c.setAlphaF(0.22f);
    return c;
}

} // namespace

BloqueGrupoEtiquetasFiltro BloqueGrupoEtiquetasFiltro::disponer(const GrupoEtiqueta& grupo, int ancho, int sangria,
                                                                bool compacto) {
    BloqueGrupoEtiquetasFiltro b;
    const int derecha = std::max(sangria + 80, ancho - 4);
    b.casilla = QRect(sangria, 4, 22, 22);
    b.agregar = QRect(derecha - 24, 4, 22, 22);
    b.nombre = QRect(b.casilla.right() + 6, 4, std::max(10, b.agregar.left() - b.casilla.right() - 10), 22);
    const std::optional<double> tamano = compacto ? std::optional<double>(12) : std::nullopt;
    const int sepX = compacto ? 5 : 6;
    const int sepY = compacto ? 4 : 6;
    int x = sangria + 2;
    int y = 32;
    int altoFila = 0;
    const auto colocar = [&](QSize s) {
        if (x > sangria + 2 && x + s.width() > derecha) {
            x = sangria + 2;
            y += altoFila + sepY;
            altoFila = 0;
        }
        const QRect r(QPoint(x, y), s);
        x += s.width() + sepX;
        altoFila = std::max(altoFila, s.height());
        return r;
    };
    b.chipAgregar = colocar(pintura_etiquetas::tamanoChipAgregar(tamano, compacto));
    pintura_etiquetas::OpcionesChipFiltro o;
    o.compacta = compacto;
    o.tamanoFuente = tamano;
    for (const Etiqueta& e : grupo.etiquetas) {
        if (!e.idEtiqueta) continue;
        b.chips.append({*e.idEtiqueta, colocar(pintura_etiquetas::tamanoChipFiltro(e.nombreEtiqueta, o))});
    }
    b.alto = y + altoFila + 8;
    return b;
}

class DelegadoArbolEtiquetas : public QStyledItemDelegate {
public:
    explicit DelegadoArbolEtiquetas(ArbolEtiquetasFiltroLista* arbol)
        : QStyledItemDelegate(arbol), arbol_(arbol) {}

    const RamaDepartamentoEtiquetasFiltro* depto(const QModelIndex& i) const {
        const int d = i.data(rolDepto).toInt();
        return d >= 0 && d < arbol_->config_.arbol.size() ? &arbol_->config_.arbol.at(d) : nullptr;
    }
    const RamaCategoriaEtiquetasFiltro* categoria(const QModelIndex& i) const {
        const auto* d = depto(i);
        const int c = i.data(rolCategoria).toInt();
        return d && c >= 0 && c < d->categorias.size() ? &d->categorias.at(c) : nullptr;
    }
    const GrupoEtiqueta* grupo(const QModelIndex& i) const {
        const auto* c = categoria(i);
        const int g = i.data(rolGrupo).toInt();
        return c && g >= 0 && g < c->grupos.size() ? &c->grupos.at(g) : nullptr;
    }
    int ancho() const { return arbol_->viewport()->width(); }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& i) const override {
        switch (i.data(rolTipo).toInt()) {
        case renglonDepartamento: return {ancho(), kAltoDepartamento};
        case renglonCategoria: return {ancho(), kAltoCategoria};
        case renglonSinGrupos: return {ancho(), kAltoSinGrupos};
        default: break;
        }
        const auto* g = grupo(i);
        if (!g) return {ancho(), 0};
        return {ancho(), BloqueGrupoEtiquetasFiltro::disponer(*g, ancho(), i.data(rolSangria).toInt(),
                                                              arbol_->config_.compacto)
                             .alto};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const TemaApp& t = AppTheme::actual();
        const auto& cfg = arbol_->config_;
        const QRect r = op.rect;
        const int sangria = i.data(rolSangria).toInt();
        const int tipo = i.data(rolTipo).toInt();
        p->save();
        if (tipo == renglonDepartamento || tipo == renglonCategoria) {
            const bool esDepto = tipo == renglonDepartamento;
            EstadoSeleccionEtiquetasFiltro estado = EstadoSeleccionEtiquetasFiltro::ninguno;
            ConjuntoIdsEtiquetas ids;
            QString nombre;
            if (esDepto) {
                if (const auto* d = depto(i)) {
                    if (cfg.estadoDepartamento) estado = cfg.estadoDepartamento(*d);
                    ids = idsEtiquetasVisiblesEnDepartamento(*d);
                    nombre = d->nombre;
                }
            } else if (const auto* c = categoria(i)) {
                if (cfg.estadoCategoria) estado = cfg.estadoCategoria(*c);
                ids = idsEtiquetasVisiblesEnCategoria(*c);
                nombre = c->nombre;
            }
            const bool activo = estado != EstadoSeleccionEtiquetasFiltro::ninguno;
            if (activo) p->fillRect(r.adjusted(sangria, 1, 0, -1), tinteNivelEtiquetas(t));
            int x = r.left() + sangria + 6;
            const int cy = r.center().y();
            if (esDepto) {
                const auto* d = depto(i);
                const QString icono = d && d->esGlobal ? QStringLiteral("public") : QStringLiteral("apartment");
                iconoMaterial(icono, activo ? t.colores.primary : t.colores.onSurfaceVariant, 18)
                    .paint(p, QRect(x, cy - 9, 18, 18));
                x += 24;
            } else {
                pintura_etiquetas::iconoCategoria(*p, QRect(x, cy - 7, 15, 15), estado, t);
                x += 21;
            }
            if (!ids.isEmpty()) {
                pintura_etiquetas::casilla(*p, QRect(x, cy - 11, 22, 22), estado, t);
                x += 26;
            }
            const EstiloTextoEtiquetas e = esDepto ? EstilosSidebarEtiquetas::departamento(t, estado)
                                                   : EstilosSidebarEtiquetas::categoria(t, estado);
            p->setFont(e.fuente);
            p->setPen(e.color);
            const QRect zonaTexto(x, r.top(), r.right() - x - 28, r.height());
            p->drawText(zonaTexto, Qt::AlignVCenter | Qt::AlignLeft,
                        QFontMetrics(e.fuente).elidedText(EstilosSidebarEtiquetas::nombreLegible(nombre), Qt::ElideRight,
                                                          zonaTexto.width()));
            const QString flecha = arbol_->isExpanded(i) ? QStringLiteral("expand_less") : QStringLiteral("expand_more");
            iconoMaterial(flecha, t.colores.onSurfaceVariant, 20).paint(p, QRect(r.right() - 26, cy - 10, 20, 20));
        } else if (tipo == renglonSinGrupos) {
            QFont f = EstilosSidebarEtiquetas::textoAyuda(t).fuente;
            f.setItalic(true);
            p->setFont(f);
            p->setPen(t.colores.onSurfaceVariant);
            p->drawText(r.adjusted(sangria, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                        QStringLiteral("Sin grupos de etiquetas"));
        } else if (const auto* g = grupo(i)) {
            const BloqueGrupoEtiquetasFiltro b = BloqueGrupoEtiquetasFiltro::disponer(*g, r.width(), sangria, cfg.compacto);
            p->translate(r.topLeft());
            const EstadoSeleccionEtiquetasFiltro estado =
                cfg.estadoGrupo ? cfg.estadoGrupo(*g) : EstadoSeleccionEtiquetasFiltro::ninguno;
            pintura_etiquetas::casilla(*p, b.casilla, estado, t);
            const EstiloTextoEtiquetas e = EstilosSidebarEtiquetas::grupo(t, estado);
            p->setFont(e.fuente);
            p->setPen(e.color);
            p->drawText(b.nombre, Qt::AlignVCenter | Qt::AlignLeft,
                        QFontMetrics(e.fuente).elidedText(EstilosSidebarEtiquetas::nombreLegible(g->nombreGrupo),
                                                          Qt::ElideRight, b.nombre.width()));
            iconoMaterial(QStringLiteral("add_circle_outline"), t.colores.primary, 20).paint(p, b.agregar.adjusted(1, 1, -1, -1));
            const std::optional<double> tamano = cfg.compacto ? std::optional<double>(12) : std::nullopt;
            pintura_etiquetas::chipAgregar(*p, b.chipAgregar, tamano, cfg.compacto, t);
            QHash<qint64, QString> nombres;
            for (const Etiqueta& et : g->etiquetas)
                if (et.idEtiqueta) nombres.insert(*et.idEtiqueta, et.nombreEtiqueta);
            for (const auto& [id, rect] : b.chips) {
                pintura_etiquetas::OpcionesChipFiltro o;
                o.seleccionada = cfg.seleccion.contains(id);
                o.atenuada = !o.seleccionada && cfg.etiquetaPerteneceArticulo && cfg.etiquetaPerteneceArticulo(id);
                o.compacta = cfg.compacto;
                o.tamanoFuente = tamano;
                pintura_etiquetas::chipFiltro(*p, rect, nombres.value(id), o, t);
            }
        }
        p->restore();
    }

private:
    ArbolEtiquetasFiltroLista* arbol_;
};

ArbolEtiquetasFiltroLista::ArbolEtiquetasFiltroLista(QWidget* parent)
    : QTreeView(parent), modelo_(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("arbolEtiquetasFiltroLista"));
    setModel(modelo_);
    setItemDelegate(new DelegadoArbolEtiquetas(this));
    setHeaderHidden(true);
    setIndentation(0);
    setRootIsDecorated(false);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setExpandsOnDoubleClick(false);
    setMouseTracking(true);
    setStyleSheet(EstilosSidebarEtiquetas::temaExpansionElegante(AppTheme::actual()));
}

QString ArbolEtiquetasFiltroLista::claveSeleccion(const ConjuntoIdsEtiquetas& seleccion, const QString& busqueda) {
    QStringList ids;
    for (qint64 id : seleccion)
        ids.append(QString::number(id));
    return ids.join(u'-') + u'|' + busqueda.trimmed();
}

bool ArbolEtiquetasFiltroLista::nivelContieneEtiquetaActiva_(const ConjuntoIdsEtiquetas& ids) const {
    return std::any_of(config_.seleccion.cbegin(), config_.seleccion.cend(),
                       [&ids](qint64 id) { return ids.contains(id); });
}

bool ArbolEtiquetasFiltroLista::deptoDebeEstarExpandido_(const RamaDepartamentoEtiquetasFiltro& rama) const {
    if (config_.busquedaActiva) return true;
    if (config_.compacto) return false;
    if (config_.arbol.size() == 1) return true;
    if (nivelContieneEtiquetaActiva_(idsEtiquetasVisiblesEnDepartamento(rama))) return true;
    const QString filtro = config_.filtroDepartamento.trimmed();
    if (filtro.isEmpty() || filtro == u"todos" || filtro == u"sin_departamento") return false;
    return rama.nombre.trimmed().toLower() == filtro.toLower();
}

void ArbolEtiquetasFiltroLista::setConfig(Config config) {
    const QString clave = claveSeleccion(config.seleccion, config.busqueda);
    config_ = std::move(config);
    const bool inicial = primera_ || clave != clave_;
    clave_ = clave;
    primera_ = false;
    reconstruir_(inicial);
}

void ArbolEtiquetasFiltroLista::reconstruir_(bool despliegueInicial) {
    // Lo desplegado a mano se recuerda por ruta mientras la clave no cambie.
    QSet<QString> abiertos;
    if (!despliegueInicial) {
        std::function<void(const QModelIndex&)> recorrer = [&](const QModelIndex& padre) {
            for (int f = 0; f < modelo_->rowCount(padre); ++f) {
                const QModelIndex i = modelo_->index(f, 0, padre);
                if (isExpanded(i)) abiertos.insert(i.data(rolRuta).toString());
                recorrer(i);
            }
        };
        recorrer(QModelIndex());
    }
    modelo_->clear();
    std::vector<std::pair<QStandardItem*, bool>> porAbrir;
    const auto renglon = [](int tipo, int d, int c, int g, int sangria, const QString& ruta) {
        auto* it = new QStandardItem;
        it->setEditable(false);
        it->setData(tipo, rolTipo);
        it->setData(d, rolDepto);
        it->setData(c, rolCategoria);
        it->setData(g, rolGrupo);
        it->setData(sangria, rolSangria);
        it->setData(ruta, rolRuta);
        return it;
    };
    const int sangriaGrupo = config_.compacto ? 10 : 16;
    const auto categorias = [&](QStandardItem* padre, int d, int sangriaCat, int extraGrupo) {
        const auto& rama = config_.arbol.at(d);
        for (int c = 0; c < rama.categorias.size(); ++c) {
            const auto& cat = rama.categorias.at(c);
            const QString ruta = QString::number(d) + u'/' + QString::number(c);
            QStandardItem* it = renglon(renglonCategoria, d, c, -1, sangriaCat, ruta);
            if (cat.grupos.isEmpty()) {
                it->appendRow(renglon(renglonSinGrupos, d, c, -1, sangriaGrupo + extraGrupo, ruta + QStringLiteral("/-")));
            } else {
                for (int g = 0; g < cat.grupos.size(); ++g)
                    it->appendRow(renglon(renglonGrupo, d, c, g, sangriaGrupo + extraGrupo,
                                          ruta + u'/' + QString::number(g)));
            }
            padre->appendRow(it);
            const bool abrir = config_.busquedaActiva || nivelContieneEtiquetaActiva_(idsEtiquetasVisiblesEnCategoria(cat));
            porAbrir.push_back({it, despliegueInicial ? abrir : abiertos.contains(ruta)});
        }
    };
    for (int d = 0; d < config_.arbol.size(); ++d) {
        const auto& rama = config_.arbol.at(d);
        if (rama.esGlobal && config_.arbol.size() == 1 && !config_.compacto) {
            categorias(modelo_->invisibleRootItem(), d, 0, 0);
            continue;
        }
        if (rama.categorias.isEmpty()) continue;
        const QString ruta = QString::number(d);
        QStandardItem* it = renglon(renglonDepartamento, d, -1, -1, 0, ruta);
        modelo_->invisibleRootItem()->appendRow(it);
        categorias(it, d, 6, 12);
        porAbrir.push_back({it, despliegueInicial ? deptoDebeEstarExpandido_(rama) : abiertos.contains(ruta)});
    }
    for (const auto& [it, abrir] : porAbrir)
        if (abrir) expand(it->index());
}

QModelIndex ArbolEtiquetasFiltroLista::indiceGrupo(qint64 idGrupoEtiqueta) const {
    const QModelIndexList hallados =
        modelo_->match(modelo_->index(0, 0), rolTipo, renglonGrupo, -1, Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex& i : hallados) {
        const auto* g = static_cast<DelegadoArbolEtiquetas*>(itemDelegate())->grupo(i);
        if (g && g->idGrupoEtiqueta == idGrupoEtiqueta) return i;
    }
    return {};
}

QModelIndex ArbolEtiquetasFiltroLista::indiceDepartamento(const QString& nombre) const {
    for (int f = 0; f < modelo_->rowCount(); ++f) {
        const QModelIndex i = modelo_->index(f, 0);
        const auto* d = static_cast<DelegadoArbolEtiquetas*>(itemDelegate())->depto(i);
        if (i.data(rolTipo).toInt() == renglonDepartamento && d && d->nombre == nombre) return i;
    }
    return {};
}

QModelIndex ArbolEtiquetasFiltroLista::indiceCategoria(const QString& nombre) const {
    const QModelIndexList hallados =
        modelo_->match(modelo_->index(0, 0), rolTipo, renglonCategoria, -1, Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex& i : hallados) {
        const auto* c = static_cast<DelegadoArbolEtiquetas*>(itemDelegate())->categoria(i);
        if (c && c->nombre == nombre) return i;
    }
    return {};
}

QRect ArbolEtiquetasFiltroLista::rectCasilla(const QModelIndex& i) const {
    const QRect r = visualRect(i);
    auto* del = static_cast<DelegadoArbolEtiquetas*>(itemDelegate());
    const int tipo = i.data(rolTipo).toInt();
    const int sangria = i.data(rolSangria).toInt();
    if (tipo == renglonGrupo) {
        const auto* g = del->grupo(i);
        if (!g) return {};
        return BloqueGrupoEtiquetasFiltro::disponer(*g, r.width(), sangria, config_.compacto).casilla.translated(r.topLeft());
    }
    if (tipo == renglonDepartamento || tipo == renglonCategoria) {
        const int x = r.left() + sangria + 6 + (tipo == renglonDepartamento ? 24 : 21);
        return QRect(x, r.center().y() - 11, 22, 22);
    }
    return {};
}

QRect ArbolEtiquetasFiltroLista::rectChipEtiqueta(const QModelIndex& i, qint64 idEtiqueta) const {
    const auto* g = static_cast<DelegadoArbolEtiquetas*>(itemDelegate())->grupo(i);
    if (!g) return {};
    const QRect r = visualRect(i);
    const auto b = BloqueGrupoEtiquetasFiltro::disponer(*g, r.width(), i.data(rolSangria).toInt(), config_.compacto);
    for (const auto& [id, rect] : b.chips)
        if (id == idEtiqueta) return rect.translated(r.topLeft());
    return {};
}

void ArbolEtiquetasFiltroLista::mousePressEvent(QMouseEvent* e) {
    // Los toques se atienden al soltar; el árbol no elige renglones.
    e->accept();
}

void ArbolEtiquetasFiltroLista::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint pos = e->position().toPoint();
    const QModelIndex i = indexAt(pos);
    if (!i.isValid()) return;
    auto* del = static_cast<DelegadoArbolEtiquetas*>(itemDelegate());
    // Copias: cada acción puede rehacer el árbol (y soltar lo que apunta el delegado).
    const Config cfg = config_;
    switch (i.data(rolTipo).toInt()) {
    case renglonDepartamento: {
        const auto* d = del->depto(i);
        if (!d) return;
        const RamaDepartamentoEtiquetasFiltro rama = *d;
        if (!idsEtiquetasVisiblesEnDepartamento(rama).isEmpty() && rectCasilla(i).contains(pos)) {
            if (cfg.alAlternarDepartamento) cfg.alAlternarDepartamento(rama);
        } else {
            setExpanded(i, !isExpanded(i));
        }
        return;
    }
    case renglonCategoria: {
        const auto* c = del->categoria(i);
        if (!c) return;
        const RamaCategoriaEtiquetasFiltro rama = *c;
        if (!idsEtiquetasVisiblesEnCategoria(rama).isEmpty() && rectCasilla(i).contains(pos)) {
            if (cfg.alAlternarCategoria) cfg.alAlternarCategoria(rama);
        } else {
            setExpanded(i, !isExpanded(i));
        }
        return;
    }
    case renglonGrupo: {
        const auto* g = del->grupo(i);
        if (!g) return;
        const GrupoEtiqueta grupo = *g;
        const QRect r = visualRect(i);
        const QPoint local = pos - r.topLeft();
        const auto b = BloqueGrupoEtiquetasFiltro::disponer(grupo, r.width(), i.data(rolSangria).toInt(), cfg.compacto);
        if (b.casilla.contains(local)) {
            if (cfg.alAlternarGrupo) cfg.alAlternarGrupo(grupo);
        } else if (b.agregar.contains(local) || b.chipAgregar.contains(local)) {
            if (cfg.alAgregarEtiqueta) cfg.alAgregarEtiqueta(grupo);
        } else {
            for (const auto& [id, rect] : b.chips)
                if (rect.contains(local)) {
                    if (cfg.alAlternarEtiqueta) cfg.alAlternarEtiqueta(grupo, id);
                    break;
                }
        }
        return;
    }
    default: return;
    }
}

void ArbolEtiquetasFiltroLista::resizeEvent(QResizeEvent* e) {
    QTreeView::resizeEvent(e);
    // Los bloques de chips cambian de alto con el ancho.
    scheduleDelayedItemsLayout();
}

} // namespace nuvra
