#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>

namespace nuvra {

class TextoLineas;

// Franja informativa: el texto centrado, seminegrita, en el color de la tarjeta sobre un
// fondo teñido de ese mismo color.
class AppInfoCard : public QFrame {
    Q_OBJECT
public:
    explicit AppInfoCard(const QString& texto, const QColor& color = QColor(0x17, 0xB2, 0xD1),
                         QWidget* parent = nullptr);

    QString texto() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
    TextoLineas* texto_ = nullptr;
};

// Título de sección: 16 px en negrita.
class AppTextTitulo : public QLabel {
    Q_OBJECT
public:
    explicit AppTextTitulo(const QString& texto, QWidget* parent = nullptr);
};

} // namespace nuvra
