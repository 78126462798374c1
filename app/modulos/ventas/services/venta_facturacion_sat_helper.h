#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Una forma de cobro de los diálogos de pago: la forma SAT que timbra, su etiqueta, el
// tipo de cobro que se guarda con el pago y qué dato extra pide.
struct OpcionFormaPagoCobro {
    QString id;
    QString formaPagoSat;
    QString etiqueta;
    QString tipoCobro;
    bool requiereFolio = false;
    bool requiereTerminacion = false;

    bool operator==(const OpcionFormaPagoCobro&) const = default;
};

// Efectivo, transferencia, depósito, tarjeta de crédito y de débito, en ese orden.
const QList<OpcionFormaPagoCobro>& opcionesFormaPagoCobro();

// Transferencia y depósito timbran la misma forma 03: solo el tipo de cobro "DEPOSITO" da
// "03D". Una forma que no es de la tabla da "01".
QString idOpcionFormaPagoCobro(const QString& formaPagoSat, const QString& tipoCobro = {});
// Por id exacto (distingue mayúsculas), tras quitar blancos.
std::optional<OpcionFormaPagoCobro> opcionFormaPagoCobroPorId(const QString& id);

// Sin mensaje cuando quedan exactamente 4 cifras.
std::optional<QString> validarTerminacionTarjetaBaucher(const QString& terminacion);
// Sin blancos alrededor y a lo más 40 caracteres.
QString normalizarFolioPago(const QString& folio);

} // namespace nuvra
