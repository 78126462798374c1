/*
 * Builds the fleet screen: a title bar, a row of chips that depends on the session's permissions,
 * and a stack with one body per chip. The chosen position lives in the controller's `indiceTab`; a
 * chip writes it and `aplicarIndice_` reads it back to mark the chip, show the body and decide on
 * the new unit button. `tabs_`, `chips_` and `cuerpos_` share that position, so they must keep the
 * same order and length. Callbacks and coroutines that may outlive the screen or the controller
 * hold them through `QPointer`.
 */
#include "modulos/flota/flota_pantalla.h"

#include "core/auth/app_capacidades.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_cuerpos_tab.h"
#include "modulos/flota/flota_unidad_formulario.h"
#include "services/capacidades_service.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

// These labels are also keys: `cuerpoSegunTab_` and `aplicarIndice_` compare against them, so
// changing the text of a tab means changing it here and nowhere else.
const QString kOrigenPantallaFlota = QStringLiteral("FlotaPantalla");
const QString kUnidadesFlota = QStringLiteral("Unidades");
const QString kDetalleFlota = QStringLiteral("Detalle");
const QString kAsignacionesFlota = QStringLiteral("Asignaciones");
const QString kRecorridosFlota = QStringLiteral("Recorridos");
const QString kHojaFlota = QStringLiteral("Hoja del día");
constexpr int kIconoChipFlota = 18;

} // namespace

// Positions depend on the permissions. Someone who can only assign gets Unidades, Asignaciones and
// Recorridos, so position 1 is Asignaciones there but Detalle for an administrator; code should
// identify a tab by its label, not by its number.
QList<FlotaTab> FlotaPantalla::tabsPara(const AppCapacidades& caps, bool puedeHoja) {
    const bool admin = caps.puedeVerFlotaAdmin();
    const bool asigna = caps.puedeAsignarFlota();
    QList<FlotaTab> r;
    if (admin || asigna)
        r.append({kUnidadesFlota, QStringLiteral("directions_car"), QStringLiteral("chipUnidades")});
    if (admin) r.append({kDetalleFlota, QStringLiteral("info_outline"), QStringLiteral("chipDetalle")});
    if (asigna)
        r.append({kAsignacionesFlota, QStringLiteral("person_pin"), QStringLiteral("chipAsignaciones")});
    if (admin || asigna)
        r.append({kRecorridosFlota, QStringLiteral("route"), QStringLiteral("chipRecorridos")});
    if (puedeHoja) r.append({kHojaFlota, QStringLiteral("assignment"), QStringLiteral("chipHoja")});
    return r;
}

FlotaPantalla::FlotaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<FlotaController>()) {
    setObjectName(QStringLiteral("flotaPantalla"));
    const AppCapacidades caps = CapacidadesService::deSesion();
    // Los chips se leen al armar la pantalla; un cambio de permisos se ve en la próxima visita.
    if (caps.puedeVerFlota()) tabs_ = tabsPara(caps, c_.puedeHoja());
    // The list is also empty when `puedeVerFlota` is false, whatever `puedeHoja` says. Returning
    // here leaves the chips, the stack and the new unit button uncreated; `indiceVisible` then
    // gives -1 and `aplicarIndice_` stops before using them.
    if (tabs_.isEmpty()) {
        armarSinPermisos_();
        return;
    }

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    QPointer<FlotaController> pc(&c_);
    QPointer<FlotaPantalla> yo(this);

    AppTituloAppbar::Opciones ob;
    auto* actualizar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"),
                                      QStringLiteral("actualizarFlota"));
    connect(actualizar, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->refrescar(), kOrigenPantallaFlota);
    });
    nuevaUnidad_ = new AppBarAccionPrincipal(
        QStringLiteral("add"), QStringLiteral("Unidad"),
        [yo] {
            if (yo) lanzar(yo->dialogUnidad(), kOrigenPantallaFlota);
        },
        QStringLiteral("nuevaUnidad"), 520);
    ob.acciones = {actualizar, nuevaUnidad_};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Flota"), ob, this));

    // Los chips en una fila que se desplaza de lado cuando no caben.
    auto* deslizable = new QScrollArea;
    deslizable->setObjectName(QStringLiteral("chipsFlota"));
    deslizable->setFrameShape(QFrame::NoFrame);
    // La fila toma su ancho natural (o el de la vista si es mayor) y la vista se desplaza.
    deslizable->setWidgetResizable(false);
    deslizable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    deslizable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* fila = new QWidget;
    auto* filaChips = new QHBoxLayout(fila);
    filaChips->setContentsMargins(12, 8, 12, 8);
    filaChips->setSpacing(8);
    for (int i = 0; i < tabs_.size(); ++i) {
        const FlotaTab& t = tabs_.at(i);
        auto* chip = new QPushButton(t.etiqueta);
        chip->setObjectName(t.clave);
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setIconSize(QSize(kIconoChipFlota, kIconoChipFlota));
        // Enteros siempre: si no caben, la fila se desplaza.
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // A click has already flipped the mark of a checkable button, and an unchanged index is
        // not written again, so `aplicarIndice_` is called directly to restore the mark. `i` is
        // captured by value because it is this chip's position in `tabs_`.
        connect(chip, &QPushButton::clicked, this, [this, pc, i] {
            // Volver a tocar el chip elegido no cambia nada; el botón sigue marcado.
            if (pc && indiceVisible() != i) pc->indiceTab = i;
            aplicarIndice_();
        });
        chips_ << chip;
        filaChips->addWidget(chip);
    }
    filaChips->addStretch(1);
    // The scroll area takes ownership of the row, whose layout has to be installed before this
    // call.
    deslizable->setWidget(fila);
    deslizable_ = deslizable;
    filaChips_ = fila;
    // Since the scroll area does not resize the row, two events have to trigger the measuring: a
    // layout request in the row and a resize of the viewport.
    fila->installEventFilter(this);
    deslizable->viewport()->installEventFilter(this);
    auto ajustarAlto = [this] { ajustarFilaChips_(); };
    raiz->addWidget(deslizable);
    auto pintarIconos = [this] {
        const auto& col = AppTheme::actual().colores;
        for (int i = 0; i < chips_.size(); ++i) {
            QIcon icono = iconoMaterial(tabs_.at(i).icono, col.onSurfaceVariant, kIconoChipFlota);
            chips_.at(i)->setIcon(icono);
        }
    };
    pintarIconos();
    ajustarAlto();
    // The icons carry the theme's colour inside them, so they are made again, and the row is
    // measured after that.
    alCambiarTema(this, [pintarIconos, ajustarAlto] {
        pintarIconos();
        ajustarAlto();
    });

    auto* divisor = new QFrame;
    divisor->setProperty("divisor", true);
    divisor->setFixedHeight(1);
    raiz->addWidget(divisor);

    pila_ = new QStackedWidget;
    pila_->setObjectName(QStringLiteral("cuerpoFlota"));
    // One empty slot per tab, filled on the first visit. `aplicarIndice_` reads them with `at(i)`,
    // so they must exist before it first runs.
    for (int i = 0; i < tabs_.size(); ++i)
        cuerpos_ << nullptr;
    raiz->addWidget(pila_, 1);

    // Covers changes of the index that do not come from a chip of this screen.
    parteReactiva(this, [this, pc] {
        if (!pc) return;
        (void)pc->indiceTab.value();
        aplicarIndice_();
    });
}

void FlotaPantalla::ajustarFilaChips_() {
    if (!filaChips_ || !deslizable_) return;
    // El ancho de cada chip se fija a lo que pide ya pulido por la hoja de estilo (letra e
    // icono): la fila de botones no recalcula sola ese cambio y los apretaría.
    for (QPushButton* chip : chips_) {
        // Without this, `sizeHint` could be taken before the style sheet has been applied and the
        // fixed width would be too small.
        chip->ensurePolished();
        chip->setFixedWidth(chip->sizeHint().width());
    }
    const QSize natural = filaChips_->sizeHint();
    // With a natural width of 500, a viewport of 400 leaves the row at 500 and it scrolls; a
    // viewport of 800 widens it to 800 and the final stretch takes the spare 300.
    filaChips_->resize(std::max(natural.width(), deslizable_->viewport()->width()), natural.height());
    // The height of the scroll bar is reserved even while it is hidden, so its appearance neither
    // covers the chips nor moves what lies below.
    deslizable_->setFixedHeight(natural.height() + deslizable_->horizontalScrollBar()->sizeHint().height());
}

bool FlotaPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    // The adjustment itself can cause more of these events, but a repeated pass sets the same
    // sizes, which Qt ignores, so it settles.
    if ((objeto == filaChips_ && evento->type() == QEvent::LayoutRequest) ||
        (deslizable_ && objeto == deslizable_->viewport() && evento->type() == QEvent::Resize))
        ajustarFilaChips_();
    return QWidget::eventFilter(objeto, evento);
}

void FlotaPantalla::armarSinPermisos_() {
    // A widget accepts a single layout, so this method replaces the rest of the constructor and
    // cannot be combined with it.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Flota"), this));
    auto* texto = new QLabel(QStringLiteral("Sin permisos de flota"));
    texto->setObjectName(QStringLiteral("sinPermisosFlota"));
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    raiz->addWidget(texto, 1);
}

int FlotaPantalla::indiceVisible() const {
    if (tabs_.isEmpty()) return -1;
    // Only the reading is limited; the stored index is not rewritten. A stored 4 with three tabs
    // shows position 2. The empty case has to leave earlier, because `std::clamp` needs a lower
    // bound no greater than the upper one.
    return std::clamp(c_.indiceTab.value(), 0, static_cast<int>(tabs_.size()) - 1);
}

QWidget* FlotaPantalla::cuerpoVisible() const {
    const int i = indiceVisible();
    // Gives null as well while the body of that position has not been built.
    return i < 0 ? nullptr : cuerpos_.value(i);
}

void FlotaPantalla::aplicarIndice_() {
    const int i = indiceVisible();
    if (i < 0) return;
    for (int n = 0; n < chips_.size(); ++n)
        chips_.at(n)->setChecked(n == i);
    // Cada cuerpo se arma la primera vez que se elige su chip y después se conserva, con su
    // desplazamiento y lo que tenga escrito.
    if (!cuerpos_.at(i)) {
        // The body is chosen by label, since the position alone does not say which tab it is.
        QWidget* cuerpo = cuerpoSegunTab_(tabs_.at(i).etiqueta);
        cuerpos_[i] = cuerpo;
        pila_->addWidget(cuerpo);
    }
    // The stack holds the bodies in order of first visit, not in tab order, so the page is
    // selected by widget and not by `i`.
    pila_->setCurrentWidget(cuerpos_.at(i));
    // Decided again on each pass, as it depends on both the current tab and the permission to
    // manage units.
    nuevaUnidad_->setVisible(tabs_.at(i).etiqueta == kUnidadesFlota && c_.puedeAdminUnidades());
}

QWidget* FlotaPantalla::cuerpoSegunTab_(const QString& etiqueta) {
    QPointer<FlotaPantalla> yo(this);
    // The bodies keep this callback, so it checks that the screen is still alive before opening
    // the form.
    auto editar = [yo](const Json& u) {
        if (yo) lanzar(yo->dialogUnidad(u), kOrigenPantallaFlota);
    };
    if (etiqueta == kUnidadesFlota) return cuerpoUnidadesFlota(c_, editar);
    if (etiqueta == kDetalleFlota) return cuerpoDetalleFlota(c_, editar);
    if (etiqueta == kAsignacionesFlota) return cuerpoAsignacionesFlota(c_);
    if (etiqueta == kRecorridosFlota) return cuerpoRecorridosFlota(c_);
    if (etiqueta == kHojaFlota) return cuerpoHojaFlota(c_);
    // Every label that `tabsPara` produces is matched above; a new tab without its own line would
    // end up here.
    return cuerpoVacioFlota();
}

QCoro::Task<> FlotaPantalla::dialogUnidad(std::optional<Json> u) {
    // Taken before the first wait so that nothing after it goes through `this`: the screen may be
    // closed while the form is open.
    QPointer<FlotaController> pc(&c_);
    auto formulario = abrirFormularioUnidad(u, this);
    std::optional<UnidadRapida> datos = co_await std::move(formulario);
    // Ends without saving if the form returned no data or the controller is gone.
    if (!datos || !pc) co_return;
    auto tarea = pc->guardarUnidadRapida(std::move(*datos));
    co_await std::move(tarea);
}

} // namespace nuvra
