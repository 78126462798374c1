#pragma once

#include <QFrame>
#include <functional>

class QLabel;

namespace nuvra {

class BotonIcono;

// Contador en forma de píldora: menos, la cantidad en negrita y más.
class AppCounterField : public QFrame {
    Q_OBJECT
public:
    AppCounterField(double valor, std::function<void()> alDisminuir, std::function<void()> alAumentar,
                    QWidget* parent = nullptr);

    void setValor(double valor);
    QString textoValor() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* valor_ = nullptr;
};

} // namespace nuvra
