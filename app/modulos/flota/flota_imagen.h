#pragma once

#include <QString>
#include <exception>

namespace nuvra {

// Una foto de unidad o de hoja que no cargó: la línea de depuración y, una vez por dirección,
// el aviso de la consola. Las direcciones de estas fotos llevan su propio acceso en la
// consulta (se abren sin sesión) y la consola se exporta, así que se anotan sin consulta ni
// fragmento.
void logErrorImagenFlota(const QString& url, std::exception_ptr error) noexcept;

// El texto de un fallo sin la consulta de ninguna dirección que repita, para las líneas de
// depuración de estas fotos.
QString textoFalloSinConsultas(std::exception_ptr error);

// La dirección hasta antes de su "?" o "#".
QString direccionSinConsulta(const QString& url);

} // namespace nuvra
