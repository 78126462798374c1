#include "core/ui/vigia_foco.h"

#include "core/ui/dialogo_kit.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

namespace nuvra {

namespace {

QList<QPointer<QWidget>>& camposPrincipales() {
    static QList<QPointer<QWidget>> c;
    return c;
}

VigiaFoco*& vigiaActual() {
    static VigiaFoco* v = nullptr;
    return v;
}

bool escondidoAMano(const QWidget* w) {
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// El más alto de `w` y los suyos que está escondido: bajo su padre empieza lo que no se ve.
QWidget* raizOculta(QWidget* w) {
    QWidget* raiz = nullptr;
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (escondidoAMano(p)) raiz = p;
        if (p->isWindow()) break;
    }
    return raiz;
}

bool enfocable(const QWidget* w, const QWidget* ventana) {
    return w && w->isEnabled() && w->window() == ventana && !VigiaFoco::oculto(w);
}

// La página que se ve en lugar de la que esconde a `perdido`: la actual de su pila o, fuera
// de una pila, el padre de lo escondido.
QWidget* paginaVisibleJuntoA(QWidget* perdido) {
    QWidget* oculta = raizOculta(perdido);
    if (!oculta || oculta->isWindow()) return nullptr;
    QWidget* padre = oculta->parentWidget();
    if (auto* pila = qobject_cast<QStackedWidget*>(padre)) {
        if (QWidget* actual = pila->currentWidget(); actual && !VigiaFoco::oculto(actual)) return actual;
    }
    return padre;
}

QWidget* campoPrincipalDentroDe(const QWidget* region) {
    for (const QPointer<QWidget>& c : camposPrincipales())
        if (c && region->isAncestorOf(c) && enfocable(c, region->window())) return c;
    return nullptr;
}

} // namespace

VigiaFoco::VigiaFoco()
    : QObject(qApp) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* anterior, QWidget* ahora) { alCambiarFoco_(anterior, ahora); });
}

VigiaFoco& VigiaFoco::instalar() {
    if (!vigiaActual()) {
        vigiaActual() = new VigiaFoco;
        QObject::connect(vigiaActual(), &QObject::destroyed, [] { vigiaActual() = nullptr; });
    }
    return *vigiaActual();
}

void VigiaFoco::marcarCampoPrincipal(QWidget* campo) {
    if (!campo) return;
    VigiaFoco& vigia = instalar();
    auto& campos = camposPrincipales();
    campos.removeAll(nullptr);
    if (campos.contains(campo)) return;
    campos.append(campo);
    campo->installEventFilter(&vigia);
}

bool VigiaFoco::esCampoPrincipal(const QWidget* campo) {
    for (const QPointer<QWidget>& c : camposPrincipales())
        if (c == campo) return true;
    return false;
}

QWidget* VigiaFoco::campoPrincipalVisible(const QWidget* ventana) {
    if (!ventana || !ventana->isVisible()) return nullptr;
    for (const QPointer<QWidget>& c : camposPrincipales())
        if (enfocable(c, ventana)) return c;
    return nullptr;
}

bool VigiaFoco::oculto(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (escondidoAMano(p)) return true;
        if (p->isWindow()) break;
    }
    return false;
}

void VigiaFoco::llevarAVisible(QWidget* perdido, QWidget* anterior) {
    if (!perdido) return;
    QWidget* ventana = perdido->window();
    // Sobre un diálogo abierto, el foco es suyo: vuelve a donde estaba en él o a su primer campo.
    if (DialogoKit* capa = DialogoKit::tope();
        capa && capa->window() == ventana && !capa->isAncestorOf(perdido)) {
        if (anterior && capa->isAncestorOf(anterior) && enfocable(anterior, ventana)) {
            anterior->setFocus(Qt::OtherFocusReason);
            return;
        }
        QWidget* campo = primerCampoDeCaptura(capa);
        (campo ? campo : static_cast<QWidget*>(capa))->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* region = paginaVisibleJuntoA(perdido);
    if (!region) return;
    // Lo enfocado antes sigue valiendo si está en la página que se ve: un campo escondido que
    // se enfocó solo no se lo quita.
    if (anterior && anterior != perdido && region->isAncestorOf(anterior) && enfocable(anterior, ventana)) {
        anterior->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* destino = campoPrincipalDentroDe(region);
    if (!destino) {
        QWidget* ultimo = region->focusWidget();
        if (ultimo && ultimo != perdido && region->isAncestorOf(ultimo) && enfocable(ultimo, ventana))
            destino = ultimo;
    }
    if (!destino) destino = primerCampoDeCaptura(region);
    (destino ? destino : region)->setFocus(Qt::OtherFocusReason);
}

void VigiaFoco::alCambiarFoco_(QWidget* anterior, QWidget* ahora) {
    if (moviendo_ || !ahora || !ahora->window()->isVisible() || !oculto(ahora)) return;
    moviendo_ = true;
    llevarAVisible(ahora, anterior);
    moviendo_ = false;
}

bool VigiaFoco::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Show) {
        auto* campo = qobject_cast<QWidget*>(objeto);
        QWidget* foco = QApplication::focusWidget();
        // La página del campo principal volvió a la vista: lo que se teclee (o escanee) va a
        // él, salvo que el usuario ya esté escribiendo en otro campo que se ve o haya un
        // diálogo encima.
        const bool escribiendoEnOtro =
            foco && foco != campo && foco->isVisible() && !oculto(foco) && esCampoDeCaptura(foco);
        if (campo && esCampoPrincipal(campo) && foco != campo && !DialogoKit::tope() && !escribiendoEnOtro &&
            campo->isEnabled())
            campo->setFocus(Qt::OtherFocusReason);
    }
    return QObject::eventFilter(objeto, evento);
}

} // namespace nuvra
