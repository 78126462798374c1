/*
 * Makes a label that, on a left click, copies a stored value, which may differ from the text
 * shown, and announces it with a banner.
 */
#include "core/ui/texto_copiable.h"

#include "core/ui/app_snackbar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>

namespace nuvra {

void copiarValorAlPortapapeles(const QString& etiqueta, const QString& valor) {
    const QString v = valor.trimmed();
    if (v.isEmpty()) return;
    QGuiApplication::clipboard()->setText(v);
    AppSnackbar::banner(etiqueta + QStringLiteral(" copiado"), v);
}

TextoCopiable::TextoCopiable(const QString& texto, const QString& etiqueta, const QString& valor,
                             const QString& nombre, const QString& textoListo, QWidget* parent)
    : QLabel(textoListo.isEmpty() ? texto : textoListo, parent)
    , etiqueta_(etiqueta)
    , valor_(valor) {
    setObjectName(nombre);
    // Text with angle brackets is shown as written instead of being read as rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Copiar"));
}

void TextoCopiable::mouseReleaseEvent(QMouseEvent* evento) {
    // A press dragged off the label and released outside copies nothing.
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()))
        copiarValorAlPortapapeles(etiqueta_, valor_);
    QLabel::mouseReleaseEvent(evento);
}

} // namespace nuvra
