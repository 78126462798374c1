#pragma once

class QLineEdit;
class QPlainTextEdit;

namespace nuvra {

class TextoEditable;

// Un campo de texto de un controlador: lo que escribe el usuario va al controlador, y lo que
// el controlador pone (al leer un registro) se ve en el campo.
void enlazarLinea(QLineEdit* campo, TextoEditable& texto);
void enlazarArea(QPlainTextEdit* area, TextoEditable& texto);

} // namespace nuvra
