#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// Qué hace la cruz del editor de una hoja de trabajo con lo que hay en él.
enum class AccionCerrarDocumentoHoja { nada, guardarCotizacion, conservarExistente };
// Qué hace el cobro del editor de una hoja de trabajo.
enum class AccionConfirmarDocumentoHoja { confirmarVenta, guardarCotizacion, conservarExistente };
// Qué hace la pantalla de la hoja al cerrarla con un documento ligado.
enum class AccionCerrarHojaConDocumento { soloCerrarHoja, preguntarVentaOCotizacion };

// Decisiones sin efectos, compartidas por el editor y las pantallas de la hoja. Los tipos de
// documento se comparan recortados y en mayúsculas.
AccionCerrarDocumentoHoja accionAlCerrarDocumentoHoja(bool tieneLineas, const QString& tipoDocumento);
AccionConfirmarDocumentoHoja accionAlConfirmarDocumentoHoja(bool hojaCerrada, const QString& tipoDocumento,
                                                            const QString& tipoHoja);
AccionCerrarHojaConDocumento accionAlCerrarHojaConDocumento(std::optional<qint64> idDocumento,
                                                            const QString& tipoDocumento,
                                                            const QString& tipoHoja);

} // namespace nuvra
