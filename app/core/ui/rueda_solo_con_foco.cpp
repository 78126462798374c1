#include "core/ui/rueda_solo_con_foco.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace nuvra {

namespace {

bool esCampoDeValor(const QObject* o) {
    return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
}

// La rueda va al área desplazable más cercana que la tome (la que todavía puede moverse en
// esa dirección), hacia afuera; igual llegue de la pantalla o la mande una prueba.
void pasarAlAreaQueLaContiene(QWidget* campo, const QWheelEvent& rueda) {
    const QPointF global = rueda.globalPosition();
    for (QWidget* w = campo->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (!area) continue;
        QWidget* vista = area->viewport();
        QWheelEvent copia(vista->mapFromGlobal(global), global, rueda.pixelDelta(), rueda.angleDelta(),
                          rueda.buttons(), rueda.modifiers(), rueda.phase(), rueda.inverted(), rueda.source(),
                          rueda.pointingDevice());
        copia.setAccepted(false);
        QCoreApplication::sendEvent(vista, &copia);
        if (copia.isAccepted()) return;
        if (w->isWindow()) return;
    }
}

class FiltroRuedaSoloConFoco : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::Polish:
            // Qt les da el foco con la rueda; aquí lo toman con clic y tabulador nada más.
            if (auto* w = qobject_cast<QWidget*>(objeto);
                w && w->focusPolicy() == Qt::WheelFocus && esCampoDeValor(w))
                w->setFocusPolicy(Qt::StrongFocus);
            break;
        case QEvent::Wheel:
            if (auto* w = qobject_cast<QWidget*>(objeto); w && !w->hasFocus() && esCampoDeValor(w)) {
                pasarAlAreaQueLaContiene(w, *static_cast<QWheelEvent*>(evento));
                // Atendido: el campo no lo ve y Qt no lo vuelve a pasar hacia arriba.
                evento->accept();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void instalarRuedaSoloConFoco() {
    // Uno por aplicación: vive con ella.
    static QPointer<FiltroRuedaSoloConFoco> filtro;
    if (!qApp || filtro) return;
    filtro = new FiltroRuedaSoloConFoco(qApp);
    qApp->installEventFilter(filtro);
}

} // namespace nuvra
