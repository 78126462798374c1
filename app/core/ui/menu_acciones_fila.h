#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

class QObject;
class QPoint;
class QWidget;

namespace nuvra {

// Una acción del menú de un renglón: su texto visible y su clave fija (nombre de objeto y
// dato de la acción).
struct AccionMenuFila {
    const char* texto;
    const char* clave;
};

// Abre en `dondeGlobal` el menú `nombre` de un renglón, hijo de `padre`, que se borra al
// cerrarse; la clave de la acción elegida llega a `alElegir` mientras viva `contexto`.
void abrirMenuAccionesFila(QWidget* padre, const QString& nombre, std::initializer_list<AccionMenuFila> acciones,
                           QObject* contexto, std::function<void(const QString&)> alElegir,
                           const QPoint& dondeGlobal);

} // namespace nuvra
