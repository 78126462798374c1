#pragma once

#include <QList>
#include <QString>
#include <utility>

class QButtonGroup;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// Las piezas que comparten la sección de tickets y el panel de etiquetas de la pantalla de
// impresoras: textos, títulos de sección, tarjetas, botones con indicador y segmentos.
namespace nuvra::piezas_impresoras {

QLabel* texto(const QString& t, const char* estilo, const QString& nombre = {});
// Título de sección: el título mediano del tema, en negritas.
QLabel* tituloSeccion(const QString& t);
QFrame* tarjeta(const QString& nombre);
QFrame* divisor();
// Botón con su icono y un indicador que gira en lugar del icono mientras está ocupado.
QPushButton* boton(const QString& t, const QString& nombre, const char* tipo, const QString& icono = {});
// Mientras corre su prueba: sin icono, con el indicador y apagado.
void ocupar(QPushButton* b, bool ocupado);
// Un botón marcable por opción (texto, valor); el nombre de cada uno es `nombre` + valor.
QButtonGroup* segmentos(QWidget* dueno, QHBoxLayout* fila, const QString& nombre,
                        const QList<std::pair<QString, QString>>& opciones);
void marcarValor(QButtonGroup* g, const QString& valor);

} // namespace nuvra::piezas_impresoras
