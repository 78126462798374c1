#pragma once

#include "core/validators/telefono_internacional.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// La app de WhatsApp que el usuario elige antes de compartir un texto.
enum class AppWhatsApp { messenger, business };

// Abren WhatsApp con lo que se les da. Nunca lanzan ni devuelven nada: todo fallo termina
// en un aviso.
QCoro::Task<> abrirWhatsAppConNumeroWaMe(QString numero, std::optional<QString> mensaje = std::nullopt);
QCoro::Task<> abrirWhatsAppConTelefonoPais(PaisTelefonoCliente pais, QString telefono,
                                           std::optional<QString> mensaje = std::nullopt);
QCoro::Task<> abrirWhatsAppConTelefono(QString telefono);
QCoro::Task<> abrirWhatsAppDesdeTelefonoAlmacenado(QString telefonoAlmacenado,
                                                   std::optional<QString> mensaje = std::nullopt);
// Comparte un texto sin destinatario, tras preguntar con qué WhatsApp.
QCoro::Task<> abrirWhatsAppConTexto(QString texto);

// La pregunta «Abrir con»; sin elección si se cancela o se toca fuera.
QCoro::Task<std::optional<AppWhatsApp>> elegirAppWhatsApp(QWidget* contexto = nullptr);

} // namespace nuvra
