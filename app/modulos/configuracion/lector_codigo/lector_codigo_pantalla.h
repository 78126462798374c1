#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace nuvra {

// "/lector-codigo": cómo lee códigos este equipo y una lectura de prueba con lo que el
// programa entendería de ella. La página solo guarda la última lectura; la elección del
// lector la guarda su selector.
class LectorCodigoPantalla : public QWidget {
    Q_OBJECT
public:
    explicit LectorCodigoPantalla(QWidget* parent = nullptr);

    // La línea "Interpretación" de un texto leído (se interpreta ya normalizado).
    static QString interpretacion(const QString& leido);

    std::optional<QString> ultimaLectura() const { return ultima_; }
    // Lo que deja una lectura: la tarjeta con el texto y su interpretación.
    void mostrarLectura(const QString& leido);

private:
    void probarLectura_();

    std::optional<QString> ultima_;
    QPushButton* probar_ = nullptr;
    QWidget* resultado_ = nullptr;
    QLabel* textoLeido_ = nullptr;
    QLabel* interpretacion_ = nullptr;
};

} // namespace nuvra
