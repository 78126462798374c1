#pragma once

#include "modulos/mercadopago_config/models/mercadopago_models.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// "Ligar a venta": pide el folio de la venta que pagó el cobro. Contesta el folio sin
// blancos alrededor, o nada al cancelar (o sin ventana donde abrirlo).
QCoro::Task<std::optional<QString>> pedirFolioVentaMp(CobroTerminal cobro);

// El texto del diálogo: el monto con dos decimales y sin separador de miles.
QString textoFolioVentaMp(const CobroTerminal& cobro);

} // namespace nuvra
