#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <optional>

class QLabel;

namespace nuvra {

class TextoLineas;

// Chip con un dato que se copia al tocarlo: el icono, la etiqueta en mayúsculas sobre el
// valor y un pequeño icono de copiar. Resaltado, va teñido y con contorno de su color y
// muestra el valor más grande.
class ChipDatoCopiable : public QFrame {
    Q_OBJECT
public:
    struct Datos {
        QString etiqueta;
        QString valorCopiar;
        QString valorMostrado;
        QString icono;
        std::optional<QColor> color; // sin valor: el primario del tema
        bool resaltado = false;
        QString nombre;
    };

    explicit ChipDatoCopiable(const Datos& datos, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void repintar();
    QColor color() const;

    Datos datos_;
    bool encima_ = false;
    QLabel* icono_ = nullptr;
    QLabel* copiar_ = nullptr;
    QLabel* etiqueta_ = nullptr;
    TextoLineas* valor_ = nullptr;
};

// La etiqueta pequeña de las tarjetas de cliente: icono y texto en un renglón.
class MetaChip : public QFrame {
    Q_OBJECT
public:
    MetaChip(const QString& icono, const QString& texto, bool resaltado, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void repintar();

    QString icono_;
    bool resaltado_;
    QLabel* iconoW_ = nullptr;
    TextoLineas* texto_ = nullptr;
};

} // namespace nuvra
