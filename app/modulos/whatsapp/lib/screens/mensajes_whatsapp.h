#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Los avisos de las pantallas de WhatsApp: "Información" o "Error", el mensaje y "Aceptar".
// Terminan cuando el diálogo se cierra.
QCoro::Task<> mostrarMensajeInfoWhatsapp(QWidget* context, QString mensaje);
QCoro::Task<> mostrarMensajeErrorWhatsapp(QWidget* context, QString mensaje);

} // namespace nuvra
