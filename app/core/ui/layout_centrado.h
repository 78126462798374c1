#pragma once

#include <QLayout>
#include <QScrollArea>

namespace nuvra {

// Un solo elemento que llena el alto disponible y, a lo ancho, usa todo el espacio hasta
// un máximo, centrado. Es el acomodo del contenido de las páginas de escritorio.
class LayoutCentrado : public QLayout {
public:
    explicit LayoutCentrado(QWidget* padre = nullptr);
    ~LayoutCentrado() override;

    // 0: sin máximo.
    void setAnchoMaximo(int ancho);
    int anchoMaximo() const { return anchoMaximo_; }
    // Si el elemento toma solo el alto que necesita (arriba) en lugar de llenar; lo que se
    // expande en vertical llena siempre.
    void setSoloAltoNecesario(bool v);
    // Dentro de un área desplazable: el alto que pide a lo ancho dado es el que el elemento
    // necesita (su alto para ese ancho, su alto preferido o, si crece en vertical, su
    // mínimo), y el área lo desplaza cuando no cabe en lugar de apretarlo.
    void setAltoParaDesplazar(bool v);

    void addItem(QLayoutItem* item) override;
    int count() const override { return item_ ? 1 : 0; }
    QLayoutItem* itemAt(int i) const override { return i == 0 ? item_ : nullptr; }
    QLayoutItem* takeAt(int i) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int ancho) const override;
    void setGeometry(const QRect& rect) override;

private:
    int anchoPara(int disponible) const;
    int altoNecesario(int ancho) const;

    QLayoutItem* item_ = nullptr;
    int anchoMaximo_ = 0;
    bool soloNecesario_ = false;
    bool paraDesplazar_ = false;
};

// El cuerpo de una página que no se aprieta: un área desplazable sin marco cuyo interior
// acomoda su único elemento con un LayoutCentrado (alto para desplazar). Si el elemento
// cabe, lo llena o toma su alto como dice la columna; si no, se desplaza. El mínimo de la
// página ya no crece con lo que tenga dentro.
class AreaCentradaDesplazable : public QScrollArea {
public:
    explicit AreaCentradaDesplazable(QWidget* padre = nullptr);

    LayoutCentrado* columna() const { return columna_; }

private:
    LayoutCentrado* columna_ = nullptr;
};

// Pone `nuevo` en el lugar de `anterior` dentro de `acomodo` (también en acomodos anidados) y
// borra el elemento del acomodo que sostenía a `anterior`: Qt lo devuelve y deja su dueño a
// quien llama. `anterior` queda sin acomodo y sigue siendo de quien lo creó.
void sustituirEnAcomodo(QLayout* acomodo, QWidget* anterior, QWidget* nuevo);

} // namespace nuvra
