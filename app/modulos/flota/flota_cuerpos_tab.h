#pragma once

#include "marco/json/json.h"

#include <functional>

class QWidget;

namespace nuvra {

class FlotaController;

// Abre el formulario de una unidad (su registro tal como está en la lista o el detalle).
using EditarUnidadFlota = std::function<void(const Json& unidad)>;

// El cuerpo de cada chip de la pantalla de flota, uno por función; cada pestaña vive en su
// propio archivo y aquí solo se arma.
QWidget* cuerpoUnidadesFlota(FlotaController& c, EditarUnidadFlota editar);
QWidget* cuerpoDetalleFlota(FlotaController& c, EditarUnidadFlota editar);
QWidget* cuerpoAsignacionesFlota(FlotaController& c);
QWidget* cuerpoRecorridosFlota(FlotaController& c);
QWidget* cuerpoHojaFlota(FlotaController& c);
// Lo que muestra un chip cuya pestaña aún no está.
QWidget* cuerpoVacioFlota();

} // namespace nuvra
