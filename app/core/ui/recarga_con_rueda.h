#pragma once

#include <functional>

class QAbstractScrollArea;

namespace nuvra {

// Sin gesto de jalar en el escritorio: la rueda hacia arriba con la lista ya en el tope
// (unos tres pasos) corre `recargar`. Vive con la vista.
void instalarRecargaConRueda(QAbstractScrollArea* vista, std::function<void()> recargar);

} // namespace nuvra
