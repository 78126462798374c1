#pragma once

#include "models/ahorro.h"

#include <QMetaType>
#include <QString>
#include <optional>

namespace nuvra {

// Lo que juntan los diálogos de un movimiento de dinero con método y fuente (el depósito o el
// retiro de un ahorro, el abono a una deuda): monto, método de pago, de dónde salió o a dónde
// va, nota, subgrupo (sin valor, el general) y comprobante.
struct DatosMovimientoSaldo {
    double monto = 0;
    QString metodoPago;
    QString fuente;
    QString nota;
    std::optional<QString> nombreGrupo;
    std::optional<ComprobanteArchivo> comprobante;
};

} // namespace nuvra

Q_DECLARE_METATYPE(nuvra::DatosMovimientoSaldo)
