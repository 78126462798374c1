#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class DialogoTarjeta;

// Las dos preguntas antes de timbrar el complemento de pago (CFDI tipo P) de un cobro de
// una venta con factura PPD: primero si se timbra, después con qué forma se cobró. Sin
// ventana donde abrirse contestan al momento: falso y nada.

// Verdadero solo con "Timbrar".
QCoro::Task<bool> confirmarTimbrarComplementoPago(QWidget* context = nullptr);
// El código SAT de la forma elegida; nada al cerrar sin elegir.
QCoro::Task<std::optional<QString>> elegirFormaPagoSatComplemento(QWidget* context = nullptr);

// El diálogo de la elección: cada renglón (formaPagoSat01, formaPagoSat03…) cierra con su
// código.
DialogoTarjeta* crearDialogoFormaPagoComplemento(QWidget* ventana);

} // namespace nuvra
