/*
 * Puts the shell's lower bar beneath a page and keeps it in step with the session, the route and
 * the tab. The wrapper stacks page and bar in one column. The reactive block, show events and
 * reevaluar all run the same build step, which asks the visibility rule, reads the tab through the
 * shell link and then keeps, replaces or drops the inner bar.
 */
#include "core/tareas_pendientes/barra_navegacion_global.h"

#include "core/navigation/auth_middleware.h"
#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/tareas_pendientes/tareas_pendientes_rutas.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/reactivo.h"

#include <QVBoxLayout>

namespace nuvra {

bool debeMostrarBarraNavegacionGlobal() {
    if (!AuthMiddleware::haySesion() || !ShellNavSegura::shellActivo()) return false;
    auto* nav = Navegador::actual();
    return !TareasPendientesRutas::esSinBarra(nav ? nav->rutaActual() : QString());
}

QWidget* envolverConBarraNavegacionGlobal(QWidget* child) {
    if (!child) return new QWidget;
    auto* marco = new QWidget;
    marco->setObjectName(QStringLiteral("marcoBarraGlobal"));
    auto* capa = new QVBoxLayout(marco);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(child, 1);
    capa->addWidget(new BarraNavegacionGlobal(marco));
    return marco;
}

BarraNavegacionGlobal::BarraNavegacionGlobal(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("barraNavegacionGlobal"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    // La pestaña del shell se lee dentro de la parte reactiva: cada cambio la redibuja.
    parteReactiva(this, [this] { construir_(); });
}

void BarraNavegacionGlobal::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    reevaluar();
}

void BarraNavegacionGlobal::reevaluar() {
    construir_();
}

void BarraNavegacionGlobal::construir_() {
    const bool mostrar = debeMostrarBarraNavegacionGlobal();
    const auto& enlace = ShellNavSegura::enlaceShell();
    int indice = 0;
    if (mostrar && enlace && enlace->tabActual) {
        if (QProperty<int>* p = enlace->tabActual()) indice = p->value();
    }
    if (barra_) {
        // The index was stored on the bar when it was built: stored 2 and current 2 reuses the
        // widget, stored 2 and current 1 builds a new one.
        const bool igual = barra_->property("indiceTab").toInt() == indice;
        if (mostrar && igual) {
            barra_->setVisible(true);
            return;
        }
        // Deletion is deferred because a tap on this very bar can cause the tab change that leads
        // here, with its handler still on the stack.
        barra_->deleteLater();
        barra_ = nullptr;
    }
    if (!mostrar || !enlace || !enlace->crearBarraInferior) {
        setFixedHeight(0);
        return;
    }
    barra_ = enlace->crearBarraInferior(
        indice, [](int i) { lanzar(alSeleccionarTabBarraGlobal(i), QStringLiteral("BarraGlobal")); });
    if (!barra_) {
        setFixedHeight(0);
        return;
    }
    barra_->setProperty("indiceTab", indice);
    layout()->addWidget(barra_);
    // Undoes an earlier setFixedHeight(0), which pins both minimum and maximum; otherwise the new
    // bar would stay at zero height.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
}

} // namespace nuvra
