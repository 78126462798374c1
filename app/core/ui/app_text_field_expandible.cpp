/*
 * Keeps a plain text editor as tall as its wrapped text, but never below its minimum number of
 * lines. Document size changes, resizes and showing all lead to one height calculation. With a
 * callback, an application-wide event filter also reports mouse presses outside the focused field.
 */
#include "core/ui/app_text_field_expandible.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMouseEvent>

namespace nuvra {

AppTextFieldExpandible::AppTextFieldExpandible(const QString& nombre, int lineasMinimas, bool soloLectura,
                                               std::function<void()> alTocarFuera, QWidget* parent)
    : QPlainTextEdit(parent)
    , lineasMinimas_(qMax(1, lineasMinimas))
    , alTocarFuera_(std::move(alTocarFuera)) {
    setObjectName(nombre);
    setReadOnly(soloLectura);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setInputMethodHints(Qt::ImhMultiLine);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { ajustarAlto(); });
    // Installed only with a callback, which is why eventFilter calls it without testing it.
    if (alTocarFuera_) qApp->installEventFilter(this);
    ajustarAlto();
}

void AppTextFieldExpandible::ajustarAlto() {
    const int renglones = qMax(1, int(document()->documentLayout()->documentSize().height()));
    const int n = qMax(renglones, lineasMinimas_);
    // Until the field is visible its viewport gives no reliable frame, so 18 pixels stand in;
    // showEvent measures again.
    const int marco = isVisible() ? height() - viewport()->height() : 2 * (8 + 1);
    const int alto = n * fontMetrics().lineSpacing() + marco + 2 * int(document()->documentMargin());
    // setFixedHeight leads back here through resizeEvent; the comparison ends that loop.
    if (height() != alto) setFixedHeight(alto);
}

void AppTextFieldExpandible::resizeEvent(QResizeEvent* evento) {
    QPlainTextEdit::resizeEvent(evento);
    ajustarAlto();
}

void AppTextFieldExpandible::showEvent(QShowEvent* evento) {
    QPlainTextEdit::showEvent(evento);
    ajustarAlto();
}

bool AppTextFieldExpandible::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonPress && hasFocus()) {
        auto* w = qobject_cast<QWidget*>(objeto);
        // The viewport is a child, so presses on the text itself don't count.
        if (w && w != this && !isAncestorOf(w) && w->window() == window()) alTocarFuera_();
    }
    return QPlainTextEdit::eventFilter(objeto, evento);
}

} // namespace nuvra
