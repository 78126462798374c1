#pragma once

#include <QColor>
#include <QPushButton>
#include <functional>

namespace nuvra {

// El botón ancho de las pantallas de WhatsApp: 52 de alto, icono y texto blancos sobre su
// color. Sin acción queda apagado.
class BotonAccionWhatsapp : public QPushButton {
    Q_OBJECT
public:
    BotonAccionWhatsapp(const QString& texto, std::function<void()> alPresionar, const QColor& color,
                        const QString& icono, QWidget* parent = nullptr);

    void ponerAccion(std::function<void()> alPresionar);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void()> alPresionar_;
    QColor color_;
    QString icono_;
};

} // namespace nuvra
