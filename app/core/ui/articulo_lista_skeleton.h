#pragma once

#include <QWidget>

class QVariantAnimation;

namespace nuvra {

// Lo que ocupa el lugar de una lista de artículos mientras carga: renglones fijos con un
// cuadro para la foto y dos barras para los textos, que laten entre 0.35 y 0.70 de
// opacidad hasta que llega la lista.
class ArticuloListaSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit ArticuloListaSkeleton(int renglones = 6, int altoRenglon = 88, QWidget* parent = nullptr);

    int renglones() const { return renglones_; }
    int altoRenglon() const { return alto_; }
    double opacidad() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int renglones_;
    int alto_;
    QVariantAnimation* pulso_ = nullptr;
};

} // namespace nuvra
