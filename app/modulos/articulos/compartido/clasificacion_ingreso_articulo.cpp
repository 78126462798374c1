/*
 * Draws the classification of an article: a cascade of combos for subcategory, group and subgroup,
 * and below it the assignment by group or by label. State comes in through actualizar, which
 * stores the inputs and refreshes both parts; choices go out through the functions in those
 * inputs, and the owner answers by calling actualizar with the new state. The cascade is thrown
 * away and rebuilt when its signature changes, while the assignment block is built once and then
 * refilled. Both read entradas_, so it must be stored before either is built.
 */
#include "modulos/articulos/compartido/clasificacion_ingreso_articulo.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_info_card.h"
#include "core/ui/boton_icono.h"
#include "core/ui/fila_ajustable.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/compartido/nodo_combo_jerarquia.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo_vista.h"
#include "modulos/articulos/listar_articulos/widgets/chips_etiquetas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// An id counts from 1 up; empty, 0 and negative ids all mean that nothing is chosen.
bool idPresenteClasificacion(const std::optional<qint64>& id) {
    return id && *id >= 1;
}

// Plain text, so that a caller's message with angle brackets is shown as written and not read as
// rich text.
QLabel* textoChicoClasificacion(const QString& t, QWidget* padre = nullptr) {
    auto* l = new QLabel(t, padre);
    l->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

BotonIcono* botonMasClasificacion(const QString& nombreBoton, const QString& objeto, std::function<void()> accion) {
    auto* b = new BotonIcono(QStringLiteral("add_circle_outline"), nombreBoton, objeto, nullptr, 20);
    QObject::connect(b, &QToolButton::clicked, b, [accion] {
        if (accion) accion();
    });
    return b;
}

// Un combo de nivel: primer elemento sin valor, el color del nivel y su clave de identidad.
ComboJerarquia* comboNivelClasificacion(NivelJerarquiaEtiquetas nivel, const QString& objeto, const QString& clave,
                                        const QString& primero, const QList<std::pair<qint64, QString>>& opciones,
                                        std::optional<qint64> elegido,
                                        std::function<void(std::optional<qint64>)> alElegir) {
    auto* c = new ComboJerarquia;
    c->setObjectName(objeto);
    c->setProperty("claveIdentidad", clave);
    decoracionComboJerarquia(c, JerarquiaEtiquetasEstilo::colorIcono(nivel));
    // Position 0 holds an empty value and stands for no filter. It also stays current when the
    // chosen id isn't among the options.
    c->addItem(primero, QVariant());
    int actual = 0;
    for (const auto& [id, nombre] : opciones) {
        c->addItem(nombre, QVariant::fromValue(id));
        if (elegido && *elegido == id) actual = c->count() - 1;
    }
    c->setCurrentIndex(actual);
    // activated fires on a choice by the user and not on the setCurrentIndex above, so building
    // the combo doesn't call back and can't start a loop of updates. alElegir is captured by copy
    // because entradas_ may be replaced during the call.
    QObject::connect(c, &QComboBox::activated, c, [c, alElegir](int) {
        if (alElegir) alElegir(c->idElegido());
    });
    return c;
}

// La palabra "Globales" que también se toca.
class PalabraGlobales : public QLabel {
public:
    PalabraGlobales(std::function<void()> alTocar, QWidget* padre)
        : QLabel(QStringLiteral("Globales"), padre), alTocar_(std::move(alTocar)) {
        setObjectName(QStringLiteral("palabraGlobales"));
        QFont f = font();
        f.setBold(true);
        escalarFuente(f, 0.85);
        setFont(f);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Counts as a touch only if the left button is released inside the word; dragging out before
    // letting go cancels it.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar_) alTocar_();
    }

private:
    std::function<void()> alTocar_;
};

} // namespace

// Keeps a chosen id only if its list contains it, so a filter left over from another category
// isn't shown as chosen. The subgroup also needs a group that counts: with group 4 absent from
// gruposFiltro, subgroup 9 is dropped even if subGrupos contains it. The inputs themselves aren't
// changed.
ElegidosClasificacionIngreso elegidosQueCuentan(const EntradasClasificacionIngreso& e) {
    ElegidosClasificacionIngreso r;
    if (idPresenteClasificacion(e.idSubCategoria))
        for (const auto& s : e.subCategorias)
            if (s.idSubCategoriaArticulo == e.idSubCategoria) r.idSubCategoria = e.idSubCategoria;
    if (idPresenteClasificacion(e.idGrupoFiltro))
        for (const auto& g : e.gruposFiltro)
            if (g.idGrupoEtiqueta == e.idGrupoFiltro) r.idGrupo = e.idGrupoFiltro;
    if (r.idGrupo && idPresenteClasificacion(e.idSubGrupoFiltro))
        for (const auto& s : e.subGrupos)
            if (s.idSubGrupo == e.idSubGrupoFiltro) r.idSubGrupo = e.idSubGrupoFiltro;
    return r;
}

// Looks for the filtered group first among the visible groups and then among those of the filter,
// so on a shared id the visible one wins. Since it searches both lists, it can return a group that
// elegidosQueCuentan leaves out. The result is a copy, which a lambda can keep.
std::optional<GrupoEtiqueta> grupoParaAccionesIngreso(const EntradasClasificacionIngreso& e) {
    if (!idPresenteClasificacion(e.idGrupoFiltro)) return std::nullopt;
    for (const auto& g : e.gruposVisibles)
        if (g.idGrupoEtiqueta == e.idGrupoFiltro) return g;
    for (const auto& g : e.gruposFiltro)
        if (g.idGrupoEtiqueta == e.idGrupoFiltro) return g;
    return std::nullopt;
}

ClasificacionIngresoArticulo::ClasificacionIngresoArticulo(EntradasClasificacionIngreso entradas, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("clasificacionIngresoArticulo"));
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(0, 0, 0, 0);
    columna_->setSpacing(0);
    actualizar(std::move(entradas));
}

ComboJerarquia* ClasificacionIngresoArticulo::comboSubCategoria() const {
    return comboSubCategoria_;
}
ComboJerarquia* ClasificacionIngresoArticulo::comboGrupo() const {
    return comboGrupo_;
}
ComboJerarquia* ClasificacionIngresoArticulo::comboSubGrupo() const {
    return comboSubGrupo_;
}

// Entry point for every change, also the first. Both parts are built before deciding on
// visibility, because cascada_ and asignacion_ tell whether there is something to show.
void ClasificacionIngresoArticulo::actualizar(EntradasClasificacionIngreso entradas) {
    entradas_ = std::move(entradas);
    construirCascada_();
    construirAsignacion_();
    const bool conCascada = bool(cascada_);
    const bool conAsignacion = asignacion_ && entradas_.mostrarAsignacion;
    // The gap of 12 is needed only between two visible parts; it doesn't exist until the
    // assignment has been built once.
    if (separacion_) separacion_->setVisible(conCascada && conAsignacion);
    // Sin nada que dibujar no ocupa lugar. Sin padre no se muestra: lo hará su contenedor.
    if (!(conCascada || conAsignacion)) {
        hide();
    } else if (parentWidget()) {
        show();
    }
}

// Nests the levels: the subcategory node receives the group node, which receives the subgroup
// node. Combos obtained earlier through the accessors stop being the current ones after a rebuild
// and must be asked for again.
void ClasificacionIngresoArticulo::construirCascada_() {
    const auto& e = entradas_;
    const bool mostrar = e.mostrarArbol && e.hayCategoria;
    const auto elegidos = elegidosQueCuentan(e);
    // La firma junta las claves de identidad de los combos y lo que cambia lo dibujado; solo
    // cuando cambia se crea la cascada de nuevo.
    QStringList firma;
    firma << QString::number(mostrar);
    if (mostrar) {
        // Uses the choices that count and the list sizes: subcategory 5 among 3 gives
        // "ingreso-subcategoria-5-3", and with nothing chosen "ingreso-subcategoria-0-3". Any new
        // input that affects the drawing must be added to the signature, or a change in it won't
        // be seen.
        firma << QStringLiteral("ingreso-subcategoria-%1-%2").arg(elegidos.idSubCategoria.value_or(0)).arg(e.subCategorias.size())
              << QStringLiteral("ingreso-grupo-%1-%2").arg(elegidos.idGrupo.value_or(0)).arg(e.gruposFiltro.size())
              << QStringLiteral("ingreso-subgrupo-%1-%2-%3")
                     .arg(elegidos.idGrupo.value_or(0))
                     .arg(elegidos.idSubGrupo.value_or(0))
                     .arg(e.subGrupos.size())
              << QString::number(e.incluirChipsGlobalesSerie) << QString::number(e.incluirChipsGlobalesSubGrupo)
              << QString::number(grupoParaAccionesIngreso(e).has_value());
        // The names go in too, since renaming an entry leaves ids and sizes the same.
        for (const auto& s : e.subCategorias)
            firma << s.nombreSubCategoria;
        for (const auto& g : e.gruposFiltro)
            firma << g.nombreGrupo;
        for (const auto& s : e.subGrupos)
            firma << s.nombreSubGrupo;
    }
    // A control character separates the pieces, so the names "A", "BC" and "AB", "C" don't join
    // into the same signature.
    const QString nueva = firma.join(QChar(0x1f));
    // Returning here keeps the existing combos, with their focus, when an update touches only the
    // assignment.
    if (nueva == firmaCascada_ && cascada_) return;
    firmaCascada_ = nueva;
    // The update may come from a signal of one of these very widgets, so deleting at once would
    // destroy the emitter halfway through its signal. Removing the parent takes the old cascade
    // out of the layout and out of searches by object name until the event loop deletes it.
    if (cascada_) {
        cascada_->hide();
        cascada_->setParent(nullptr);
        cascada_->deleteLater();
    }
    // Cleared before building, because not every path creates every combo: without subcategories
    // or without groups that level has only a text, and its accessor gives null.
    cascada_ = nullptr;
    comboSubCategoria_ = nullptr;
    comboGrupo_ = nullptr;
    comboSubGrupo_ = nullptr;
    if (!mostrar) return;

    QWidget* combo = nullptr;
    QString titulo;
    if (e.subCategorias.isEmpty()) {
        titulo = QStringLiteral("Esta categoria no tiene subcategorias");
        combo = textoChicoClasificacion(QStringLiteral("Sigue por grupo desde la categoria."));
    } else {
        titulo = QStringLiteral("Elige una rama o deja todas");
        QList<std::pair<qint64, QString>> opciones;
        for (const auto& s : e.subCategorias)
            if (s.idSubCategoriaArticulo) opciones.push_back({*s.idSubCategoriaArticulo, s.nombreSubCategoria});
        comboSubCategoria_ = comboNivelClasificacion(
            NivelJerarquiaEtiquetas::subCategoria, QStringLiteral("comboSubCategoria"),
            QStringLiteral("ingreso-subcategoria-%1-%2").arg(elegidos.idSubCategoria.value_or(0)).arg(e.subCategorias.size()),
            QStringLiteral("Todas / sin filtrar"), opciones, elegidos.idSubCategoria, e.onSubCategoria);
        combo = comboSubCategoria_;
    }
    auto* nodo = new NodoComboJerarquia(
        NivelJerarquiaEtiquetas::subCategoria, titulo, combo,
        botonMasClasificacion(QStringLiteral(u"Nueva subcategoría"), QStringLiteral("nuevaSubCategoria"),
                              e.onAgregarSubCategoria),
        nivelGrupo_(elegidos), true, this);
    cascada_ = nodo;
    // Position 0 keeps the cascade above the assignment, which may already be in the column when
    // the cascade is rebuilt.
    columna_->insertWidget(0, nodo);
}

// Pairs a checkbox with a touchable word that share one function: the box reports its new state,
// and the word the opposite of the state at build time.
QWidget* ClasificacionIngresoArticulo::checkGlobales_(bool valor, const QString& tooltip, const QString& nombre,
                                                      std::function<void(bool)> accion) {
    auto* w = new QWidget;
    w->setObjectName(nombre);
    w->setToolTip(tooltip);
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(2);
    auto* caja = new QCheckBox(w);
    caja->setObjectName(QStringLiteral("casillaGlobales"));
    caja->setChecked(valor);
    // Connected after setChecked, since toggled also fires on changes made by code and the
    // starting value would be reported as a choice.
    QObject::connect(caja, &QCheckBox::toggled, w, [accion](bool v) {
        if (accion) accion(v);
    });
    fila->addWidget(caja);
    // valor is fixed when built. That works because the flag is part of the cascade's signature:
    // with true, a touch asks for false, and the update that brings false builds a new word with
    // that value.
    fila->addWidget(new PalabraGlobales(
        [accion, valor] {
            if (accion) accion(!valor);
        },
        w));
    return w;
}

// Continues with nivelSubGrupo_ even without groups, so the three levels are drawn whenever the
// cascade is.
QWidget* ClasificacionIngresoArticulo::nivelGrupo_(const ElegidosClasificacionIngreso& elegidos) {
    const auto& e = entradas_;
    auto* nuevoGrupo = botonMasClasificacion(QStringLiteral("Nuevo grupo"), QStringLiteral("nuevoGrupo"), e.onAgregarGrupo);
    // With no groups the globals checkbox and the combo are left out and comboGrupo_ stays null;
    // the button to create a group remains.
    if (e.gruposFiltro.isEmpty()) {
        return new NodoComboJerarquia(NivelJerarquiaEtiquetas::grupo, QStringLiteral("Sin grupos en este nivel"),
                                      textoChicoClasificacion(QStringLiteral("Crea un grupo o elige otra rama.")),
                                      nuevoGrupo, nivelSubGrupo_(elegidos), true);
    }
    auto* accion = new QWidget;
    auto* fila = new QHBoxLayout(accion);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);
    fila->addWidget(checkGlobales_(e.incluirChipsGlobalesSerie,
                                   QStringLiteral(u"Globales de la categoría: chips como MARCA junto al grupo elegido"),
                                   QStringLiteral("globalesSerie"), e.onIncluirChipsGlobalesSerie));
    fila->addWidget(nuevoGrupo);
    QList<std::pair<qint64, QString>> opciones;
    for (const auto& g : e.gruposFiltro)
        opciones.push_back({g.idGrupoEtiqueta.value_or(0), g.nombreGrupo});
    comboGrupo_ = comboNivelClasificacion(
        NivelJerarquiaEtiquetas::grupo, QStringLiteral("comboGrupo"),
        QStringLiteral("ingreso-grupo-%1-%2").arg(elegidos.idGrupo.value_or(0)).arg(e.gruposFiltro.size()),
        QStringLiteral("Todos en esta serie"), opciones, elegidos.idGrupo, e.onGrupoFiltro);
    return new NodoComboJerarquia(NivelJerarquiaEtiquetas::grupo,
                                  QStringLiteral(u"Elige un grupo de esta serie o déjalos todos"), comboGrupo_, accion,
                                  nivelSubGrupo_(elegidos), true);
}

// Without a group that counts, the level is still drawn, with just the first option in its combo,
// a title asking for a group and no globals checkbox.
QWidget* ClasificacionIngresoArticulo::nivelSubGrupo_(const ElegidosClasificacionIngreso& elegidos) {
    const auto& e = entradas_;
    const bool conGrupo = elegidos.idGrupo.has_value();
    auto* accion = new QWidget;
    auto* fila = new QHBoxLayout(accion);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);
    if (conGrupo)
        fila->addWidget(checkGlobales_(e.incluirChipsGlobalesSubGrupo,
                                       QStringLiteral("Global del grupo: mostrar chips sin subgrupo junto al subgrupo elegido"),
                                       QStringLiteral("globalesSubGrupo"), e.onIncluirChipsGlobalesSubGrupo));
    // The button goes by the group for actions, not by conGrupo, so it can be enabled for a group
    // found only among the visible ones. The group is copied into the lambda and tested again
    // there.
    const auto grupo = grupoParaAccionesIngreso(e);
    auto* nuevo = botonMasClasificacion(QStringLiteral("Nuevo subgrupo"), QStringLiteral("nuevoSubGrupo"),
                                        [f = e.onAgregarSubGrupo, grupo] {
                                            if (f && grupo) f(*grupo);
                                        });
    nuevo->setEnabled(grupo.has_value());
    fila->addWidget(nuevo);
    QList<std::pair<qint64, QString>> opciones;
    if (conGrupo)
        for (const auto& s : e.subGrupos)
            if (s.idSubGrupo) opciones.push_back({*s.idSubGrupo, s.nombreSubGrupo});
    comboSubGrupo_ = comboNivelClasificacion(NivelJerarquiaEtiquetas::subGrupo, QStringLiteral("comboSubGrupo"),
                                             QStringLiteral("ingreso-subgrupo-%1-%2-%3")
                                                 .arg(elegidos.idGrupo.value_or(0))
                                                 .arg(elegidos.idSubGrupo.value_or(0))
                                                 .arg(e.subGrupos.size()),
                                             QStringLiteral("Todos en este grupo"), opciones, elegidos.idSubGrupo,
                                             e.onSubGrupoFiltro);
    return new NodoComboJerarquia(NivelJerarquiaEtiquetas::subGrupo,
                                  conGrupo ? QStringLiteral("Elige un subgrupo de este grupo o déjalos todos")
                                           : QStringLiteral("Primero elige un grupo para abrir subgrupos"),
                                  comboSubGrupo_, accion, nullptr, true);
}

// Builds the block on first use and refreshes it afterwards, so the selector lives on between
// updates. When it isn't wanted the block is hidden, not deleted.
void ClasificacionIngresoArticulo::construirAsignacion_() {
    const auto& e = entradas_;
    if (!e.mostrarAsignacion) {
        if (asignacion_) asignacion_->hide();
        return;
    }
    if (!asignacion_) {
        separacion_ = new QWidget(this);
        separacion_->setFixedHeight(12);
        columna_->addWidget(separacion_);
        auto* a = new QWidget(this);
        a->setObjectName(QStringLiteral("asignacionClasificacion"));
        auto* c = new QVBoxLayout(a);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(6);
        c->addWidget(new AppTextTitulo(QStringLiteral("Asignar desde"), a));
        auto* segmentos = new QHBoxLayout;
        segmentos->setSpacing(0);
        const auto segmento = [this, a](const QString& texto, const QString& icono, const QString& nombre,
                                        NivelAsignacionArticulo nivel) {
            auto* b = new QPushButton(texto, a);
            b->setObjectName(nombre);
            b->setProperty("tipo", QStringLiteral("segmento"));
            b->setCheckable(true);
            b->setAutoDefault(false);
            b->setIcon(iconoMaterial(icono, AppTheme::actual().colores.onSurfaceVariant, 18));
            // A checkable button flips itself before clicked is emitted, so the handler has to set
            // the check back from entradas_.
            connect(b, &QPushButton::clicked, this, [this, b, nivel] {
                // Siempre queda elegido exactamente el nivel actual; el toque solo avisa.
                b->setChecked(entradas_.nivelAsignacion == nivel);
                if (entradas_.onNivelAsignacion) entradas_.onNivelAsignacion(nivel);
            });
            return b;
        };
        segmentoGrupo_ = segmento(QStringLiteral("Grupo"), QStringLiteral("folder"), QStringLiteral("nivelGrupo"),
                                  NivelAsignacionArticulo::grupo);
        segmentoEtiqueta_ = segmento(QStringLiteral("Etiqueta"), QStringLiteral("label"),
                                     QStringLiteral("nivelEtiqueta"), NivelAsignacionArticulo::etiqueta);
        segmentos->addWidget(segmentoGrupo_);
        segmentos->addWidget(segmentoEtiqueta_);
        segmentos->addStretch(1);
        c->addLayout(segmentos);
        pista_ = textoChicoClasificacion(QString(), a);
        pista_->setObjectName(QStringLiteral("pistaAsignacion"));
        c->addWidget(pista_);
        tituloLista_ = new AppTextTitulo(QString(), a);
        tituloLista_->setObjectName(QStringLiteral("tituloListaAsignacion"));
        c->addWidget(tituloLista_);
        selector_ = new SelectorEtiquetasArticulo(a);
        c->addWidget(selector_);
        chipsGrupos_ = new QWidget(a);
        chipsGrupos_->setObjectName(QStringLiteral("chipsGruposAsignacion"));
        new FilaAjustable(chipsGrupos_, 6, Qt::AlignLeft);
        chipsGrupos_->layout()->setContentsMargins(0, 0, 0, 0);
        c->addWidget(chipsGrupos_);
        asignacion_ = a;
        columna_->addWidget(a);
    }
    asignacion_->show();
    const bool porEtiqueta = e.nivelAsignacion == NivelAsignacionArticulo::etiqueta;
    // setChecked doesn't emit clicked, so marking the segments here isn't reported as a change of
    // level.
    segmentoGrupo_->setChecked(!porEtiqueta);
    segmentoEtiqueta_->setChecked(porEtiqueta);
    pista_->setText(porEtiqueta ? QStringLiteral("La serie se acota al bajar. Usa Globales junto a Grupo (bloque/unidad "
                                                 "del padre) o junto a SubGrupo (globales del grupo sin subgrupo).")
                                : QStringLiteral("El artículo se marca a nivel de grupo (todas las etiquetas de ese grupo)."));
    tituloLista_->setText(porEtiqueta ? QStringLiteral("Etiquetas") : QStringLiteral("Grupos"));
    selector_->setVisible(porEtiqueta);
    chipsGrupos_->setVisible(!porEtiqueta);
    if (porEtiqueta) {
        EntradasSelectorEtiquetas s;
        s.grupos = e.gruposVisibles;
        s.subGrupos = e.subGrupos;
        s.estaSeleccionada = e.estaSeleccionada;
        s.onAlternarEtiqueta = e.onAlternarEtiqueta;
        s.textoVacio = e.hayCategoria ? e.textoSinGrupos : e.textoSinCategoria;
        s.onAgregarEtiquetaEnGrupo = e.onAgregarEtiquetaEnGrupo;
        s.onAgregarEtiquetaEnDirectorio = e.onAgregarEtiquetaEnDirectorio;
        s.onAgregarGrupo = e.onAgregarGrupo;
        s.onAgregarSubGrupo = e.onAgregarSubGrupo;
        s.grupoParaAcciones = grupoParaAccionesIngreso(e);
        s.idSubGrupoFiltro = e.idSubGrupoFiltro;
        selector_->actualizar(std::move(s));
        return;
    }
    auto* fila = chipsGrupos_->layout();
    // takeAt hands over the layout item but not its widget, so each is removed on its own: the
    // item at once, the widget through the event loop.
    while (auto* item = fila->takeAt(0)) {
        if (auto* w = item->widget()) {
            // Puede ser el chip o botón que se acaba de tocar: se va después, sin su nombre.
            w->hide();
            w->setObjectName(QString());
            w->deleteLater();
        }
        delete item;
    }
    QList<GrupoEtiqueta> grupos;
    // Groups without a valid id are left out, which lets the chip's object name below read the id
    // without checking it; so are the containers of category globals.
    for (const auto& g : e.gruposVisibles)
        if (idPresenteClasificacion(g.idGrupoEtiqueta) && !esGrupoContenedorGlobalesCategoria(g)) grupos.push_back(g);
    if (!e.hayCategoria || grupos.isEmpty()) {
        fila->addWidget(textoChicoClasificacion(e.hayCategoria ? e.textoSinGrupos : e.textoSinCategoria));
        return;
    }
    for (const auto& g : grupos) {
        const auto ids = idsEtiquetasDeGrupo(g);
        // Starts false for a group without labels, so an empty group doesn't look chosen.
        // Otherwise all must be selected: with labels 3 and 8 and only 3 selected, the chip stays
        // unmarked.
        bool todas = !ids.isEmpty();
        for (qint64 id : ids)
            todas = todas && e.estaSeleccionada && e.estaSeleccionada(id);
        pintura_etiquetas::OpcionesChipFiltro o;
        o.seleccionada = todas;
        // The group and the function are copied into the chip, because by the time it is touched
        // the local list is gone and entradas_ may have been replaced.
        auto* chip = new ChipEtiquetaFiltro(g.nombreGrupo, o, [f = e.onAlternarGrupo, g] {
            if (f) f(g);
        });
        chip->setObjectName(QStringLiteral("chipGrupo%1").arg(*g.idGrupoEtiqueta));
        fila->addWidget(chip);
    }
}

} // namespace nuvra
