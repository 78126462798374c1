#pragma once

#include "core/theme/app_theme.h"

#include <QColor>
#include <QString>
#include <optional>

class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace nuvra::piezas_mp {

// Piezas comunes de los diálogos y la pantalla de la terminal de tarjetas.

QLabel* etiqueta(const QString& texto, const QString& nombre = {}, RolTexto rol = RolTexto::cuerpoMediano,
                 std::optional<QColor> color = std::nullopt, bool seleccionable = false);
// `tipo`: "lleno", "contorno" o "texto".
QPushButton* boton(const QString& texto, const QString& nombre, const QString& tipo,
                   const QString& icono = {});
// Un icono Material como etiqueta.
QLabel* icono(const QString& nombre, const QColor& color, int px);
// "$" y dos decimales, sin separador de miles: $1500.00.
QString montoPlano(double monto);

// Suelta y borra (en la siguiente vuelta) todo lo que tiene la capa, sin tocar la capa.
void vaciar(QLayout* capa);

} // namespace nuvra::piezas_mp
