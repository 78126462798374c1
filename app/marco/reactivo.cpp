#include "marco/reactivo.h"

#include <QTimer>

namespace nuvra {

Vigias& Vigias::de(QObject* dueno) {
    if (auto* v = dueno->findChild<Vigias*>(QString(), Qt::FindDirectChildrenOnly)) return *v;
    return *new Vigias(dueno);
}

ParteReactiva::ParteReactiva(QObject* dueno, std::function<void()> construir)
    : QObject(dueno), construir_(std::move(construir)) {
    notificador_ = version_.addNotifier([this]() {
        if (!construyendo_) programar();
    });
    actualizarAhora();
}

void ParteReactiva::programar() {
    if (programado_) return;
    programado_ = true;
    QTimer::singleShot(0, this, [this]() { actualizarAhora(); });
}

void ParteReactiva::actualizarAhora() {
    programado_ = false;
    construyendo_ = true;
    // Un enlace nuevo en cada construcción: durante ella se anotan las dependencias. Cuando
    // una cambia, Qt reevalúa el enlace fuera de aquí; esa evaluación no construye (solo
    // cambia el número) y el aviso programa la construcción de verdad.
    version_.setBinding([this]() {
        if (construyendo_ && construir_) construir_();
        return ++contador_;
    });
    (void)version_.value();
    construyendo_ = false;
}

} // namespace nuvra
