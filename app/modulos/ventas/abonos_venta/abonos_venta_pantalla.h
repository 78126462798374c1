#pragma once

#include "models/venta_documento.h"

#include <QString>
#include <QWidget>

namespace nuvra {

class AbonosVentaController;

// "Abonos de venta": la venta con su saldo, la captura de un abono y los movimientos con
// su menú de acciones.
class AbonosVentaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit AbonosVentaPantalla(QWidget* parent = nullptr);

    // "Abono #12 · $150" y "Efectivo: … · CFDI P timbrado".
    static QString tituloMovimiento(const VentaAbono& abono);
    static QString subtituloMovimiento(const VentaAbono& abono);

private:
    AbonosVentaController& c_;
};

} // namespace nuvra
