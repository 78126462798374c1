#include "core/ui/mayusculas_text_input_formatter.h"

namespace nuvra {

QValidator::State MayusculasTextInputFormatter::validate(QString& entrada, int& posicion) const {
    const QString mayusculas = entrada.toUpper();
    // Alguna letra crece al pasar a mayúsculas («ß» → «SS»): el cursor no debe quedar fuera.
    if (mayusculas.size() != entrada.size()) posicion += int(mayusculas.size() - entrada.size());
    entrada = mayusculas;
    posicion = qBound(0, posicion, int(entrada.size()));
    return Acceptable;
}

} // namespace nuvra
