#pragma once

#include <QString>
#include <QStringList>

namespace nuvra {

// Los errores de los datos fiscales de un receptor, en el orden de las reglas; vacía si
// pasan.
struct ResultadoValidacionFiscalReceptor {
    QStringList errores;
    bool valido() const { return errores.isEmpty(); }
};

struct DatosFiscalesReceptor {
    QString nombreFacturacion{};
    QString rfc{};
    QString regimenFiscal{};
    QString codigoPostalFiscal{};
    QString usoCfdi{};
    QString email{};
    bool enviarFacturaEmail = false;
    bool enviarCotizacionEmail = false;
    bool enviarVentaEmail = false;
};

// Revisa la forma de los datos antes de guardar un cliente. Un campo vacío nunca es error
// aquí: si hace falta para timbrar lo decide la revisión previa al timbrado.
ResultadoValidacionFiscalReceptor validarDatosFiscalesReceptor(const DatosFiscalesReceptor& datos);

} // namespace nuvra
