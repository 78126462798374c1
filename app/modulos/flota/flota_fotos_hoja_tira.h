#pragma once

#include "marco/json/json.h"

class QVBoxLayout;
class QWidget;

namespace nuvra {

class FlotaController;

// Las fotos de la hoja en la vista de la hoja: "Fotos (N)" con la tira de miniaturas (tocar
// una la abre en el visor) y, con la hoja abierta, el botón "Foto de la unidad".
void agregarFotosHoja(QVBoxLayout* columna, QWidget* padre, FlotaController& c, const Json& hoja);

} // namespace nuvra
