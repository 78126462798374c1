#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

namespace nuvra {

const QList<OpcionFormaPagoCobro>& opcionesFormaPagoCobro() {
    static const QList<OpcionFormaPagoCobro> opciones{
        {QStringLiteral("01"), QStringLiteral("01"), QStringLiteral(u"01 — Efectivo"),
         QStringLiteral("EFECTIVO"), false, false},
        {QStringLiteral("03"), QStringLiteral("03"), QStringLiteral(u"03 — Transferencia electrónica"),
         QStringLiteral("TRANSFERENCIA"), true, false},
        {QStringLiteral("03D"), QStringLiteral("03"), QStringLiteral(u"03 — Depósito bancario"),
         QStringLiteral("DEPOSITO"), true, false},
        {QStringLiteral("04"), QStringLiteral("04"), QStringLiteral(u"04 — Tarjeta de crédito"),
         QStringLiteral("TARJETA_CREDITO"), false, true},
        {QStringLiteral("28"), QStringLiteral("28"), QStringLiteral(u"28 — Tarjeta de débito"),
         QStringLiteral("TARJETA_DEBITO"), false, true},
    };
    return opciones;
}

QString idOpcionFormaPagoCobro(const QString& formaPagoSat, const QString& tipoCobro) {
    if (tipoCobro.trimmed().toUpper() == u"DEPOSITO") return QStringLiteral("03D");
    const QString forma = formaPagoSat.trimmed();
    for (const OpcionFormaPagoCobro& o : opcionesFormaPagoCobro()) {
        if (o.id != u"03D" && o.formaPagoSat == forma) return o.id;
    }
    return QStringLiteral("01");
}

std::optional<OpcionFormaPagoCobro> opcionFormaPagoCobroPorId(const QString& id) {
    const QString buscado = id.trimmed();
    for (const OpcionFormaPagoCobro& o : opcionesFormaPagoCobro()) {
        if (o.id == buscado) return o;
    }
    return std::nullopt;
}

std::optional<QString> validarTerminacionTarjetaBaucher(const QString& terminacion) {
    int cifras = 0;
    for (const QChar c : terminacion) {
        if (c >= u'0' && c <= u'9') ++cifras;
    }
    if (cifras == 4) return std::nullopt;
    return QStringLiteral(u"Indica los 4 dígitos de la terminación del voucher");
}

QString normalizarFolioPago(const QString& folio) {
    return folio.trimmed().left(40);
}

} // namespace nuvra
