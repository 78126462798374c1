/*
 * Shows the label filter as a fixed-width side menu and prepares the tree configuration that the
 * full-screen dialog also uses. configArbolEtiquetasFiltro joins a snapshot of the controller's
 * data with callbacks that send the tree's touches back to it; its flag chooses between the
 * applied and the pending selection. The menu's constructor creates the widgets once, and
 * actualizar_ then refreshes them from the controller and gives the tree a new configuration. The
 * search text lives in the controller and is shared by the menu and the dialog.
 */
#include "modulos/articulos/listar_articulos/widgets/filtros_etiquetas_sidebar.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/boton_icono.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/widgets/buscador_articulos.h"
#include "modulos/articulos/listar_articulos/widgets/estilos_sidebar_etiquetas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// The background is written with its alpha and the text color without it. The label has no parent
// until a layout adopts it.
QLabel* pildoraSidebarEtiquetas(const QString& texto, const QColor& fondo, const QColor& tinta) {
    auto* l = new QLabel(texto);
    l->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:9px;padding:2px 8px;font-size:11px;font-weight:600;")
                         .arg(fondo.name(QColor::HexArgb), tinta.name()));
    return l;
}

// It starts from the label's own palette, so only the text color changes and the other roles stay
// as they were.
void aplicarEstiloEtiquetas(QLabel* l, const EstiloTextoEtiquetas& e) {
    l->setFont(e.fuente);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, e.color);
    l->setPalette(p);
}

} // namespace

// dialogo has to govern the selection, the three states and the toggles alike: if they differed,
// the tree would paint one selection while its touches changed the other. The data is copied at
// the time of the call, so a change in the controller needs a new configuration.
ArbolEtiquetasFiltroLista::Config configArbolEtiquetasFiltro(ListarArticulosController& c, bool dialogo) {
    // The callbacks are stored in the tree and can outlive this call, so they hold a QPointer and
    // not the reference c.
    QPointer<ListarArticulosController> cp(&c);
    ArbolEtiquetasFiltroLista::Config k;
    k.arbol = c.arbolEtiquetasSidebar();
    k.compacto = dialogo;
    k.seleccion = dialogo ? c.etiquetasFiltroPendientes.value() : c.etiquetasFiltroAplicadas.value();
    k.busqueda = c.busquedaChipsEtiquetas.value();
    // The text is kept as typed, but blanks alone do not count as a search: "  " gives false.
    k.busquedaActiva = !k.busqueda.trimmed().isEmpty();
    k.filtroDepartamento = c.filtroDepartamento.value();
    // Without a controller the three state callbacks answer ninguno, so the tree can still be
    // painted.
    k.estadoDepartamento = [cp, dialogo](const RamaDepartamentoEtiquetasFiltro& r) {
        return cp ? cp->estadoSeleccionDepartamentoFiltro(r, dialogo) : EstadoSeleccionEtiquetasFiltro::ninguno;
    };
    k.estadoCategoria = [cp, dialogo](const RamaCategoriaEtiquetasFiltro& r) {
        return cp ? cp->estadoSeleccionCategoriaFiltro(r, dialogo) : EstadoSeleccionEtiquetasFiltro::ninguno;
    };
    k.estadoGrupo = [cp, dialogo](const GrupoEtiqueta& g) {
        return cp ? cp->estadoSeleccionGrupoFiltro(g, dialogo) : EstadoSeleccionEtiquetasFiltro::ninguno;
    };
    // Does not depend on dialogo: it concerns the selected article's labels, not the filter.
    k.etiquetaPerteneceArticulo = [cp](qint64 id) { return cp && cp->etiquetaPerteneceArticuloSeleccionado(id); };
    k.alAlternarEtiqueta = [cp, dialogo](const GrupoEtiqueta&, qint64 id) {
        if (!cp) return;
        if (dialogo) cp->alternarEtiquetaFiltroPendiente(id);
        else cp->alternarEtiquetaFiltro(id);
    };
    k.alAlternarGrupo = [cp, dialogo](const GrupoEtiqueta& g) {
        if (!cp) return;
        if (dialogo) cp->alternarGrupoEtiquetasFiltroPendiente(g);
        else cp->alternarGrupoEtiquetasFiltro(g);
    };
    k.alAlternarCategoria = [cp, dialogo](const RamaCategoriaEtiquetasFiltro& r) {
        if (!cp) return;
        if (dialogo) cp->alternarCategoriaEtiquetasFiltroPendiente(r);
        else cp->alternarCategoriaEtiquetasFiltro(r);
    };
    k.alAlternarDepartamento = [cp, dialogo](const RamaDepartamentoEtiquetasFiltro& r) {
        if (!cp) return;
        if (dialogo) cp->alternarDepartamentoEtiquetasFiltroPendiente(r);
        else cp->alternarDepartamentoEtiquetasFiltro(r);
    };
    // Adding a label is a coroutine, so it is launched and the touch returns at once. dialogo
    // travels with it so that the controller knows which selection is being edited.
    k.alAgregarEtiqueta = [cp, dialogo](const GrupoEtiqueta& g) {
        if (cp) lanzar(cp->agregarEtiquetaRapidaEnGrupo(g, dialogo), QStringLiteral("FiltrosEtiquetas"));
    };
    return k;
}

FiltrosEtiquetasSidebar::FiltrosEtiquetasSidebar(QWidget* parent)
    : QFrame(parent), c_(buscarSiExiste<ListarArticulosController>()) {
    // The style sheet below selects by this name, which keeps the border on the frame and off its
    // children. Changing one without the other loses the line.
    setObjectName(QStringLiteral("filtrosEtiquetasSidebar"));
    setFixedWidth(284);
    const TemaApp& t = AppTheme::actual();
    setStyleSheet(QStringLiteral("QFrame#filtrosEtiquetasSidebar{border-right:1px solid %1;}").arg(t.colores.outlineVariant.name()));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(8);
    // Without a controller the menu stays an empty frame: arbol() returns null and actualizar_ is
    // not registered.
    if (!c_) return;

    auto* cabeza = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Etiquetas"));
    titulo->setObjectName(QStringLiteral("tituloSidebarEtiquetas"));
    aplicarEstiloEtiquetas(titulo, EstilosSidebarEtiquetas::tituloPanel(t));
    cabeza->addWidget(titulo, 1);
    auto* cerrar = new BotonIcono(QStringLiteral("close"), QStringLiteral(u"Cerrar menú de etiquetas"),
                                  QStringLiteral("cerrarSidebarEtiquetas"), this, 18);
    connect(cerrar, &QToolButton::clicked, this, [this] {
        if (c_) c_->cerrarPanelEtiquetas();
    });
    cabeza->addWidget(cerrar);
    col->addLayout(cabeza);

    auto* ayuda = new QLabel(
        QStringLiteral(u"Marca la casilla de un departamento, categoria o grupo para seleccionar todas sus etiquetas."));
    ayuda->setWordWrap(true);
    aplicarEstiloEtiquetas(ayuda, EstilosSidebarEtiquetas::textoAyuda(t));
    col->addWidget(ayuda);

    QPointer<ListarArticulosController> cp = c_;
    auto* campo = new CampoBusquedaChipsEtiquetas([cp](const QString& texto) {
        if (cp) cp->busquedaChipsEtiquetas = texto;
    });
    campo->setObjectName(QStringLiteral("busquedaEtiquetasSidebar"));
    campo->campo()->setPlaceholderText(QStringLiteral(u"Buscar etiqueta…"));
    // The search may already hold text when the menu is created; without this line the tree would
    // be filtered while the field looked empty.
    campo->campo()->setText(c_->busquedaChipsEtiquetas.value());
    col->addWidget(campo);

    // The two pills sit in their own widget so that the whole row can be hidden and leave no gap.
    leyenda_ = new QWidget;
    auto* filaLeyenda = new QHBoxLayout(leyenda_);
    filaLeyenda->setContentsMargins(0, 0, 0, 0);
    filaLeyenda->setSpacing(6);
    pildoraFiltro_ = pildoraSidebarEtiquetas(QStringLiteral("Filtro activo"), QColor(0xFF, 0xEC, 0xB3), QColor(0xFF, 0x6F, 0x00));
    pildoraProducto_ = pildoraSidebarEtiquetas(QStringLiteral("Producto seleccionado"), t.colores.secondaryContainer,
                                               t.colores.onSecondaryContainer);
    filaLeyenda->addWidget(pildoraFiltro_);
    filaLeyenda->addWidget(pildoraProducto_);
    filaLeyenda->addStretch(1);
    col->addWidget(leyenda_);

    insigniaDepartamento_ = new QLabel;
    insigniaDepartamento_->setObjectName(QStringLiteral("departamentoSidebarEtiquetas"));
    insigniaDepartamento_->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:8px;padding:3px 8px;")
                                             .arg(t.colores.surfaceContainerHigh.name(), t.colores.onSurface.name()));
    col->addWidget(insigniaDepartamento_);

    area_ = new QStackedWidget;
    vacio_ = new QLabel;
    vacio_->setObjectName(QStringLiteral("textoSinEtiquetasSidebar"));
    vacio_->setWordWrap(true);
    vacio_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    aplicarEstiloEtiquetas(vacio_, EstilosSidebarEtiquetas::textoAyuda(t));
    arbol_ = new ArbolEtiquetasFiltroLista;
    area_->addWidget(vacio_);
    area_->addWidget(arbol_);
    col->addWidget(area_, 1);

    auto* quitar = new QPushButton(iconoMaterial(QStringLiteral("label_off"), t.colores.primary, 18),
                                   QStringLiteral("Quitar etiquetas"));
    quitar->setObjectName(QStringLiteral("quitarEtiquetasSidebar"));
    quitar->setProperty("tipo", QStringLiteral("contorno"));
    connect(quitar, &QPushButton::clicked, this, [this] {
        if (c_) c_->limpiarSoloFiltrosEtiquetas();
    });
    col->addWidget(quitar);

    // This goes last because actualizar_ uses the legend, the badge, the stack and the tree
    // without checking them for null.
    parteReactiva(this, [this] { actualizar_(); });
}

void FiltrosEtiquetasSidebar::actualizar_() {
    if (!c_) return;
    auto& c = *c_;
    const bool hayAplicadas = !c.etiquetasFiltroAplicadas.value().isEmpty();
    const bool hayProducto = !c.idsEtiquetasArticuloSeleccionado().isEmpty();
    // The row is shown if at least one pill has something to explain; each pill then follows its
    // own condition.
    leyenda_->setVisible(hayAplicadas || hayProducto);
    pildoraFiltro_->setVisible(hayAplicadas);
    pildoraProducto_->setVisible(hayProducto);
    const QString depto = c.filtroDepartamento.value().trimmed();
    const bool esDepto = !depto.isEmpty() && depto != u"todos" && depto != u"sin_departamento";
    insigniaDepartamento_->setVisible(esDepto);
    // The 240 fits the menu: 284 minus two margins of 12 leaves 260, and the badge's side padding
    // of 8 + 8 leaves 244. A longer name ends in an ellipsis; uncut, it would ask for more width
    // than there is.
    if (esDepto) insigniaDepartamento_->setText(insigniaDepartamento_->fontMetrics().elidedText(depto, Qt::ElideRight, 240));
    ArbolEtiquetasFiltroLista::Config k = configArbolEtiquetasFiltro(c, false);
    // This must be read before k is moved into the tree at the end.
    if (k.arbol.isEmpty()) {
        const QString busqueda = c.busquedaChipsEtiquetas.value().trimmed();
        // An empty tree has two causes, and the text tells them apart: no labels to show, or a
        // search without matches.
        vacio_->setText(busqueda.isEmpty()
                            ? QStringLiteral(u"Selecciona etiquetas cuando configures grupos en Artículos > Etiquetas.")
                            : QStringLiteral(u"No hay etiquetas que coincidan con «") + busqueda + QStringLiteral(u"»."));
        area_->setCurrentWidget(vacio_);
    } else {
        area_->setCurrentWidget(arbol_);
    }
    // Also done when the text is showing, so that the hidden tree does not hold on to old rows and
    // selection.
    arbol_->setConfig(std::move(k));
}

} // namespace nuvra
