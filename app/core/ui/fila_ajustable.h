#pragma once

#include <QLayout>
#include <QList>

namespace nuvra {

// Fila de controles que pasa a un renglón nuevo cuando no caben, alineada a la derecha
// (las acciones al pie de los diálogos) o a la izquierda.
class FilaAjustable : public QLayout {
public:
    explicit FilaAjustable(QWidget* padre = nullptr, int separacion = 8,
                           Qt::Alignment alineacion = Qt::AlignRight);
    ~FilaAjustable() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int acomodar(const QRect& rect, bool aplicar) const;

    QList<QLayoutItem*> items_;
    int separacion_;
    Qt::Alignment alineacion_;
};

} // namespace nuvra
