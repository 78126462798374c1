/*
 * Shows the active company as a chip whose menu switches to another one. The constructor builds
 * the fixed widgets once, and a reactive part then fills in text, icon and menu from the company
 * service. Picking an entry only asks the service to switch; the chip does not change its own text
 * there.
 */
#include "modulos/ventas/shell/chip_switch_empresa.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "services/empresa_contexto_service.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace nuvra {

// The ellipsis comes on top of the limit: 18 characters stay whole, while the 19 of "Tornillos del
// Norte" become "Tornillos del Nort…".
QString ChipSwitchEmpresa::etiquetaChip(const QString& nombre) {
    if (nombre.size() <= maximoEtiqueta) return nombre;
    return nombre.left(maximoEtiqueta) + QStringLiteral("…");
}

ChipSwitchEmpresa::ChipSwitchEmpresa(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("chipSwitchEmpresa"));
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(0, 0, 4, 0);
    chip_ = new QToolButton(this);
    chip_->setObjectName(QStringLiteral("chipEmpresa"));
    chip_->setToolTip(QStringLiteral("Cambiar empresa"));
    chip_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    chip_->setPopupMode(QToolButton::InstantPopup);
    chip_->setIconSize(QSize(16, 16));
    chip_->setCursor(Qt::PointingHandCursor);
    chip_->setStyleSheet(
        QStringLiteral("QToolButton { font-size: 12px; border: 1px solid rgba(255,255,255,90); "
                       "border-radius: 12px; padding: 2px 8px; }"
                       "QToolButton::menu-indicator { image: none; width: 0px; }"));
    menu_ = new QMenu(chip_);
    menu_->setObjectName(QStringLiteral("menuEmpresas"));
    menu_->setToolTip(QStringLiteral("Cambiar empresa"));
    menu_->setStyleSheet(QStringLiteral("QMenu::item { min-height: 40px; padding: 4px 16px; }"));
    chip_->setMenu(menu_);
    capa->addWidget(chip_);
    parteReactiva(this, [this] { construir_(); });
}

void ChipSwitchEmpresa::construir_() {
    auto* servicio = buscarSiExiste<EmpresaContextoService>();
    const QList<Empresa> lista = servicio ? servicio->empresas.value() : QList<Empresa>{};
    const qint64 activa = servicio ? servicio->idEmpresaActiva.value() : 0;
    // The result is dropped on purpose: reading the value inside the reactive part is what ties
    // the chip to changes of the active company.
    if (servicio) servicio->empresaActiva.value();
    // A missing service gives an empty list and leaves here too, so the code below can use the
    // service pointer without checking it.
    if (lista.size() < 2) {
        chip_->hide();
        setVisible(false);
        return;
    }
    const QColor frente = palette().color(QPalette::ButtonText);
    chip_->setIcon(iconoMaterial(QStringLiteral("business"), frente, 16));
    chip_->setText(etiquetaChip(servicio->nombreEmpresaActiva()));
    // Clearing deletes the actions the menu owns, and their connections with them; without it each
    // rebuild would list the companies again.
    menu_->clear();
    auto* grupo = new QActionGroup(menu_);
    grupo->setExclusive(true);
    for (const Empresa& e : lista) {
        QAction* a = menu_->addAction(menu_->fontMetrics().elidedText(e.nombreEmpresa, Qt::ElideRight, 320));
        a->setCheckable(true);
        // A company that has no id yet is never marked as the active one.
        a->setChecked(e.idEmpresa && *e.idEmpresa == activa);
        a->setToolTip(e.nombreEmpresa);
        grupo->addAction(a);
        // Keeps its own copy of the company, because the list is local to this run, and looks the
        // service up at click time instead of holding a pointer to it.
        connect(a, &QAction::triggered, this, [e] {
            if (auto* s = buscarSiExiste<EmpresaContextoService>())
                lanzar(s->cambiarEmpresa(e), QStringLiteral("EmpresaContexto"));
        });
    }
    chip_->show();
    setVisible(true);
}

} // namespace nuvra
