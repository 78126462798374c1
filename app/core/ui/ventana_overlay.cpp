#include "core/ui/ventana_overlay.h"

#include "core/ui/capa_dialogo.h"
#include "core/ui/dialogo_kit.h"
#include "marco/aplicacion.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace nuvra {

namespace {

// Ventanas que pueden alojar una capa: nada de menús, avisos emergentes ni ventanas
// ocultas o a punto de cerrarse.
bool alojable(const QWidget* w) {
    if (!w || !w->isVisible() || !w->isWindow()) return false;
    const auto tipo = w->windowType();
    if (tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::SplashScreen || tipo == Qt::Desktop)
        return false;
    return true;
}

} // namespace

bool contextoMontado(const QWidget* contexto) {
    return contexto && contexto->isVisible() && contexto->window() && contexto->window()->isVisible();
}

QWidget* ventanaDeCapa(const QWidget* contexto) {
    // Dentro de una capa de diálogo, la capa hace de ventana: lo que se abra encima la cubre
    // entera y vive y muere con ella.
    for (const QWidget* w = contexto; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const DialogoKit*>(w)) return const_cast<QWidget*>(w);
    return contexto ? contexto->window() : nullptr;
}

QWidget* ventanaParaOverlay(const QWidget* contexto) {
    if (contextoMontado(contexto)) return ventanaDeCapa(contexto);
    if (auto* activa = QApplication::activeWindow(); alojable(activa)) return activa;
    QWidget* otra = nullptr;
    for (auto* w : QApplication::topLevelWidgets()) {
        if (!alojable(w)) continue;
        if (qobject_cast<QMainWindow*>(w)) return w;
        if (!otra) otra = w;
    }
    return otra;
}

void fueraDelFotograma(QObject* dueno, std::function<void()> f) {
    if (AplicacionNuvra::enFotograma()) {
        AplicacionNuvra::alTerminarFotograma(dueno, std::move(f));
        return;
    }
    f();
}

} // namespace nuvra
