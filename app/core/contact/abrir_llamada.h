#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Abre el marcador en las cifras del teléfono (sin agregar lada). Nunca lanza: un fallo
// termina en un aviso.
QCoro::Task<> abrirLlamadaConTelefono(QString telefono);

} // namespace nuvra
