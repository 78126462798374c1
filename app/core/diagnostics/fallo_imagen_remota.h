#pragma once

#include <QString>
#include <exception>

namespace nuvra {

// Una imagen remota que no cargó. Siempre deja una línea en la salida de depuración; a la
// consola de fallos llega una sola vez por dirección en todo el proceso, para que una
// lista que redibuja la misma miniatura rota no la llene. `que` describe la imagen
// ("Flota", "Miniatura relacionado"…). Nunca falla.
void registrarFalloImagenRemota(std::exception_ptr error, const QString& que, const QString& url) noexcept;

} // namespace nuvra
