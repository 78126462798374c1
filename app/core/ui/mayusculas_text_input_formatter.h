#pragma once

#include <QValidator>

namespace nuvra {

// Filtro de captura que pasa a mayúsculas lo que se teclea o se pega (RFC, claves, placas).
// El cursor queda donde estaba.
class MayusculasTextInputFormatter : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& entrada, int& posicion) const override;
    void fixup(QString& entrada) const override { entrada = entrada.toUpper(); }
};

} // namespace nuvra
