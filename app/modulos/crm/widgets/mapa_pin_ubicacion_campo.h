#pragma once

// El campo de ubicación de los formularios del CRM es el de la biblioteca de GPS.
#include "geovia/src/ui/mapa_pin_ubicacion.h"
