#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// Cómo pagó el cliente una venta de contado.
struct FormaPagoCobroVenta {
    QString formaPagoSat;
    QString terminacionTarjeta;
    QString folioPago;
    QString tipoCobro;
    // Cobrar en la terminal: la forma real (04 o 28) la da la tarjeta.
    bool usarTerminal = false;
    // El cobro de terminal ya aprobado con que se paga, si lo hay.
    std::optional<qint64> idCobroTerminal{};

    bool operator==(const FormaPagoCobroVenta&) const = default;
};

} // namespace nuvra
