#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;

namespace nuvra {

class AppTextfieldRedondeado;

// El campo de la llave de la pasarela: muestra solo sus cuatro últimos caracteres y guarda
// la llave de verdad aparte. Cada cambio del usuario se traduce a la llave (agregar al final,
// borrar, o reemplazarla toda al pegar) y el campo vuelve a mostrar la máscara.
class CampoApiKeyEnmascarado : public QWidget {
    Q_OBJECT
public:
    CampoApiKeyEnmascarado(const QString& valorInicial, std::function<void(const QString&)> alCambiar,
                           const QString& etiqueta, QWidget* parent = nullptr);

    // Hasta 4 caracteres, tal cual; si no, un "*" por carácter menos los 4 últimos, y esos 4.
    static QString mascara(const QString& llave);

    // Pone otra llave (al cargar), sin avisar.
    void ponerValor(const QString& llave);
    QString valor() const { return real_; }
    QLineEdit* linea() const;

private:
    void alEditar_(const QString& texto);
    void mostrarMascara_();

    QString real_;
    std::function<void(const QString&)> alCambiar_;
    AppTextfieldRedondeado* campo_ = nullptr;
    bool reescribiendo_ = false;
};

} // namespace nuvra
