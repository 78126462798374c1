#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// "Restablecer clave de …": un campo oculto "Nueva clave". Da lo tecleado tal cual, sin
// recortar, solo con "Guardar"; cualquier otra salida no da nada. El texto no se queda en
// ningún lado: el campo se va con el diálogo.
QCoro::Task<std::optional<QString>> pedirClaveNuevaUsuario(QString login, QWidget* contexto = nullptr);

} // namespace nuvra
