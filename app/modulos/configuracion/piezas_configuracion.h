#pragma once

#include <QList>
#include <QString>
#include <utility>

class QButtonGroup;
class QCheckBox;
class QLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// Las piezas que comparten las pantallas de configuración (impresoras, lector, general):
// textos, títulos de sección, tarjetas, interruptores, botones con indicador y segmentos.
namespace nuvra::piezas_configuracion {

QLabel* texto(const QString& t, const char* estilo, const QString& nombre = {});
// Título de sección: el título mediano del tema, en negritas.
QLabel* tituloSeccion(const QString& t);
QFrame* tarjeta(const QString& nombre);
QFrame* divisor();
// Un interruptor con su explicación debajo (nombre + "Sub"), en `col`.
QCheckBox* interruptor(QLayout* col, const QString& titulo, const QString& subtitulo, const QString& nombre,
                       QLabel** sub = nullptr);
// Botón con su icono y un indicador que gira en lugar del icono mientras está ocupado.
QPushButton* boton(const QString& t, const QString& nombre, const char* tipo, const QString& icono = {});
// Mientras corre su prueba: sin icono, con el indicador y apagado.
void ocupar(QPushButton* b, bool ocupado);
// Un botón marcable por opción (texto, valor); el nombre de cada uno es `nombre` + valor.
QButtonGroup* segmentos(QWidget* dueno, QHBoxLayout* fila, const QString& nombre,
                        const QList<std::pair<QString, QString>>& opciones);
void marcarValor(QButtonGroup* g, const QString& valor);

} // namespace nuvra::piezas_configuracion
