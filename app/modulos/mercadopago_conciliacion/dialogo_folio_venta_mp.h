#pragma once

#include "modulos/mercadopago_config/models/mercadopago_models.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// "Ligar a venta": pide el folio de la venta que pagó el cobro. Contesta el folio sin
// blancos alrededor, o nada al cancelar (o sin ventana donde abrirlo).
QCoro::Task<std::optional<QString>> pedirFolioVentaMp(CobroTerminal cobro);

class DialogoTarjeta;

// El diálogo armado sobre la ventana, sin abrir (también para las capturas).
DialogoTarjeta* construirDialogoFolioVentaMp(QWidget* ventana, const CobroTerminal& cobro);

// El texto del diálogo: el monto con dos decimales y sin separador de miles.
QString textoFolioVentaMp(const CobroTerminal& cobro);

} // namespace nuvra
