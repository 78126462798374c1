#pragma once

#include <QString>
#include <exception>

namespace nuvra {

// El registro de cada paso de los PDF, XML y archivos que se entregan: a la salida de
// depuración tras "[Factura PDF] " y a la consola de diagnóstico con la fuente
// "Factura PDF" (error, aviso o información). Un texto vacío no registra nada.
struct OpcionesLogFacturaPdf {
    std::exception_ptr error;
    bool esAviso = false;
    bool esError = false;
    QString stack;
};

void logFacturaPdf(const QString& texto, const OpcionesLogFacturaPdf& opciones = {}) noexcept;

} // namespace nuvra
