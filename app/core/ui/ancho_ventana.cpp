/*
 * Measures the window a widget lives in and calls back with its width when that changes. A filter
 * object owned by the widget listens to show, resize and parent changes, and reports them through
 * avisar, which drops repeated widths.
 */
#include "core/ui/ancho_ventana.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace nuvra {

namespace {

class VigiaAnchoVentana : public QObject {
public:
    VigiaAnchoVentana(QWidget* widget, std::function<void(int)> f)
        : QObject(widget)
        , widget_(widget)
        , f_(std::move(f)) {
        widget->installEventFilter(this);
        engancharVentana();
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        const auto tipo = evento->type();
        if (objeto == widget_) {
            if (tipo == QEvent::ParentChange) {
                engancharVentana();
                avisar();
            } else if (tipo == QEvent::Show || tipo == QEvent::Resize) {
                avisar();
            }
        } else if (objeto == ventana_ && (tipo == QEvent::Resize || tipo == QEvent::Show)) {
            avisar();
        }
        // Only observes: false lets the event go on to its receiver.
        return false;
    }

private:
    void engancharVentana() {
        QWidget* ventana = widget_->window();
        if (ventana == ventana_) return;
        if (ventana_) ventana_->removeEventFilter(this);
        ventana_ = ventana;
        if (ventana_ && ventana_ != widget_) ventana_->installEventFilter(this);
    }

    void avisar() {
        const int ancho = anchoVentana(widget_);
        // Widget and window can both report the same resize; the second call finds the same width
        // and stops here. The initial -1 lets the first measurement through, even a width of 0.
        if (ancho == ultimo_) return;
        ultimo_ = ancho;
        f_(ancho);
    }

    QWidget* widget_;
    // The window can be destroyed before this object, and then this turns null.
    QPointer<QWidget> ventana_;
    std::function<void(int)> f_;
    int ultimo_ = -1;
};

} // namespace

int anchoVentana(const QWidget* widget) {
    if (!widget) return 0;
    const QWidget* ventana = widget->window();
    return ventana ? ventana->width() : widget->width();
}

void alCambiarAnchoVentana(QWidget* widget, std::function<void(int)> f) {
    new VigiaAnchoVentana(widget, std::move(f));
}

} // namespace nuvra
