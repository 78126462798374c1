#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

namespace nuvra {

// Cómo se ve el tipo de una hoja de trabajo: texto, color e icono (de los contorneados).
struct EstiloBadgeTipoHoja {
    QString etiqueta;
    QColor color;
    QString icono;
};

// El estilo del tipo tal como venga escrito; uno desconocido o vacío es el de cotización.
EstiloBadgeTipoHoja estiloBadgeTipoHojaTrabajo(const QString& tipo);

// La píldora del tipo: fondo del color al 14 %, borde al 32 %, icono y texto en negrita del
// color. Las listas la pintan con pintarBadgeTipoHojaTrabajo; las pantallas usan el widget.
QSize medidaBadgeTipoHojaTrabajo(const QString& tipo, const QFont& base);
// Pinta la píldora con su esquina superior izquierda en `origen`; da el rectángulo ocupado.
QRect pintarBadgeTipoHojaTrabajo(QPainter& p, QPoint origen, const QString& tipo, const QFont& base);

class BadgeTipoHojaTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit BadgeTipoHojaTrabajo(const QString& tipo, QWidget* parent = nullptr);

    QString tipo() const { return tipo_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QString tipo_;
};

} // namespace nuvra
