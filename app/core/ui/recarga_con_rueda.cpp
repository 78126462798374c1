/*
 * Reloads a scrollable view when the wheel keeps turning up at its top. A filter on the viewport
 * adds up the upward turns and calls the callback once they reach a threshold.
 */
#include "core/ui/recarga_con_rueda.h"

#include "core/ui/modelo_lista.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace nuvra {

namespace {

class FiltroRecargaConRueda : public QObject {
public:
    FiltroRecargaConRueda(QAbstractScrollArea* vista, std::function<void()> recargar)
        : QObject(vista)
        , vista_(vista)
        , recargar_(std::move(recargar)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Wheel && esVisorDe(objeto, vista_)) {
            const auto* rueda = static_cast<QWheelEvent*>(evento);
            if (rueda->angleDelta().y() > 0 && vista_->verticalScrollBar()->value() == 0) {
                jalon_ += rueda->angleDelta().y();
                // A usual wheel step is 120, so three steps give 120 + 120 + 120 = 360 and fire
                // once; the count then restarts.
                if (jalon_ >= 360) {
                    jalon_ = 0;
                    if (recargar_) recargar_();
                }
            } else {
                // Turning down, or being away from the top, discards what was accumulated.
                jalon_ = 0;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    QAbstractScrollArea* vista_;
    std::function<void()> recargar_;
    int jalon_ = 0;
};

} // namespace

void instalarRecargaConRueda(QAbstractScrollArea* vista, std::function<void()> recargar) {
    if (!vista) return;
    vista->viewport()->installEventFilter(new FiltroRecargaConRueda(vista, std::move(recargar)));
}

} // namespace nuvra
