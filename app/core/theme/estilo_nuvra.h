#pragma once

#include <QProxyStyle>

namespace nuvra {

// Fusion con los indicadores del programa: flechas, casillas y botones de opción
// dibujados con los colores del tema en vigor, así siguen al tema sin tocar la hoja.
// Flecha angular de 1.5 px con puntas redondas, centrada en `caja` (10 px a lo sumo).
void dibujarFlecha(QPainter* pintor, const QRectF& caja, Qt::ArrowType hacia, const QColor& color);

class EstiloNuvra : public QProxyStyle {
    Q_OBJECT
public:
    EstiloNuvra();

    void drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcion, QPainter* pintor,
                       const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    int pixelMetric(PixelMetric metrica, const QStyleOption* opcion = nullptr,
                    const QWidget* widget = nullptr) const override;
    // Los textos que dibuja el estilo (botones, encabezados, pestañas, los renglones que pinta el
    // delegado de Qt) salen con textoVisible, como los de las etiquetas.
    void drawItemText(QPainter* pintor, const QRect& caja, int alineacion, const QPalette& paleta, bool activo,
                      const QString& texto, QPalette::ColorRole rol = QPalette::NoRole) const override;
    void drawControl(ControlElement elemento, const QStyleOption* opcion, QPainter* pintor,
                     const QWidget* widget = nullptr) const override;
};

} // namespace nuvra
