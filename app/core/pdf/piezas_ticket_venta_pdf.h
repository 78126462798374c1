#pragma once

#include "core/pdf/bloque_pdf.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

struct VentaAbono;
struct VentaTicket;

// Las piezas que el ticket de rollo pone bajo sus totales: el aviso de factura de saldo
// parcial y el historial de pagos y movimientos. Cada una da sus bloques, o ninguno cuando
// no aplica; los textos van en negro y los secundarios del historial en #616161.
class PiezasTicketVentaPdf {
public:
    // Un hueco y un recuadro con "NOTA: " y el aviso, si el documento lo lleva.
    static QList<BloquePdf> avisoFacturaParcialTicket(const VentaTicket& ticket);
    // Los movimientos por fecha (sin fecha cuenta como 1970, primero), y el resumen del
    // total, lo aplicado y el saldo. Una venta de contado sin movimientos no lleva nada.
    static QList<BloquePdf> historialMovimientosTicket(const VentaTicket& ticket);

    // El importe con que sale un movimiento (antes de su signo).
    static double montoMovimientoParaHistorial(const VentaAbono& movimiento);
    // "05/03/2025 9:30 a. m." en hora local; vacío sin fecha.
    static QString formatoFechaHoraTicket(const std::optional<QDateTime>& fecha);
};

} // namespace nuvra
