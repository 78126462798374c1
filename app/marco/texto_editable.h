#pragma once

#include <QObject>
#include <QString>

namespace nuvra {

// Un texto que se edita en pantalla y que un servicio o controlador tiene como propio: el
// campo lo muestra y lo escribe, y quien lo escucha se entera de cada cambio en el acto.
// Solo avisa cuando el texto de verdad cambia.
class TextoEditable : public QObject {
    Q_OBJECT
public:
    explicit TextoEditable(const QString& texto = {}, QObject* parent = nullptr)
        : QObject(parent)
        , texto_(texto) {}

    const QString& texto() const { return texto_; }
    void ponerTexto(const QString& texto) {
        if (texto == texto_) return;
        texto_ = texto;
        Q_EMIT textoCambiado(texto_);
    }

Q_SIGNALS:
    void textoCambiado(const QString& texto);

private:
    QString texto_;
};

} // namespace nuvra
