/*
 * Keeps a text widget and a TextoEditable in step in both directions; each widget is filled before
 * connecting, so the initial text is not written back.
 */
#include "core/ui/enlace_texto_editable.h"

#include "marco/texto_editable.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace nuvra {

void enlazarLinea(QLineEdit* campo, TextoEditable& texto) {
    campo->setText(texto.texto());
    // textEdited fires for typing but not for setText, so text set by the controller does not
    // echo.
    QObject::connect(campo, &QLineEdit::textEdited, &texto,
                     [&texto](const QString& t) { texto.ponerTexto(t); });
    QObject::connect(&texto, &TextoEditable::textoCambiado, campo, [campo](const QString& t) {
        if (campo->text() != t) campo->setText(t);
    });
}

void enlazarArea(QPlainTextEdit* area, TextoEditable& texto) {
    area->setPlainText(texto.texto());
    QObject::connect(area, &QPlainTextEdit::textChanged, &texto,
                     [area, &texto] { texto.ponerTexto(area->toPlainText()); });
    QObject::connect(&texto, &TextoEditable::textoCambiado, area, [area](const QString& t) {
        // textChanged also fires for setPlainText. Without this comparison each keystroke could
        // reset the cursor and the undo history.
        if (area->toPlainText() != t) area->setPlainText(t);
    });
}

} // namespace nuvra
