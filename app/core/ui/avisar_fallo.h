#pragma once

#include "core/ui/app_snackbar.h"

#include <QString>
#include <exception>

namespace nuvra {

// Qué texto de una falla ve el usuario.
enum class TextoDeFallo {
    // Lo que contestó el servidor (su "mensaje", o el cuerpo como texto, o la descripción del
    // cliente HTTP); cualquier otra falla, `siNo`.
    servidor,
    // La frase corta para el usuario de una petición fallida (sin red, tiempo agotado, sin
    // permiso…); el texto de cualquier otro error; `siNo` sin texto.
    usuario,
    // La frase para el usuario de una petición fallida; cualquier otra falla, `siNo`.
    peticion,
    // El texto técnico (estado, dirección, causa): el de la consola y el estado de sincronización.
    tecnico,
    // Siempre `siNo`: la falla no dice nada que el usuario pueda usar.
    fijo,
};

struct ComoAvisarFallo {
    QString titulo = QStringLiteral("Error");
    QString siNo;
    TextoDeFallo texto = TextoDeFallo::servidor;
    // Va antes del texto ("No se pudo generar el PDF: ").
    QString prefijo;
    // Como los errores de una acción de la pantalla (AppSnackbar::error, abajo); si no, el aviso
    // general (AppSnackbar::banner) con sus opciones.
    bool comoError = false;
    AppSnackbar::OpcionesBanner opciones{};
};

// El texto que el usuario ve de `fallo`, elegido como dice `como`.
QString textoDeFallo(const std::exception_ptr& fallo, const QString& siNo, TextoDeFallo como = TextoDeFallo::servidor);

// El único lugar donde una falla se vuelve aviso. Dentro de una corrutina cuyo dueño se está
// cerrando no muestra nada: el aviso era de una pantalla que ya no está.
void avisarFallo(const std::exception_ptr& fallo, const ComoAvisarFallo& como);

} // namespace nuvra
