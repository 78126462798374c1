#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class QVariantAnimation;

namespace nuvra {

// Indicador circular de progreso: un arco que gira mientras no hay valor, o el anillo
// lleno hasta la fracción dada. Solo anima mientras está visible.
class IndicadorCircular : public QWidget {
    Q_OBJECT
    // Fracción 0..1, o -1 mientras es indeterminado (para las pruebas y la accesibilidad).
    Q_PROPERTY(double valor READ valorLeido)
public:
    explicit IndicadorCircular(int diametro = 40, qreal grosor = 4, QWidget* parent = nullptr);

    // Sin valor (o con 0): indeterminado.
    void setValor(std::optional<double> fraccion);
    std::optional<double> valor() const { return valor_; }
    bool indeterminado() const { return !valor_ || *valor_ <= 0; }

    // Sin color propio, el primario del tema en vigor.
    void setColor(const std::optional<QColor>& color);

    QSize sizeHint() const override { return {diametro_, diametro_}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    double valorLeido() const { return indeterminado() ? -1.0 : *valor_; }
    void ajustarAnimacion();

    int diametro_;
    qreal grosor_;
    std::optional<double> valor_;
    std::optional<QColor> color_;
    QVariantAnimation* giro_ = nullptr;
};

// Una página que solo muestra un indicador de 36 px al centro, el de una pantalla que carga
// antes de tener nada que mostrar; `nombre` es el del indicador.
QWidget* paginaCargandoCentrada(const QString& nombre);

} // namespace nuvra
