/*
 * Gathers the payment, VAT and cancellation rules for invoicing a sale. Constant tables supply the
 * choices, and the lookups, labels and validations search those same tables, so a code added to
 * one is both offered and accepted. Nothing here changes shared state: each answer depends on the
 * arguments and the fixed tables or catalogue. A bank deposit shares code 03 with a transfer, so
 * functions that must tell them apart also take tipoCobro.
 */
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

#include "core/formato/formato_moneda.h"
#include "core/sat/catalogo_cfdi_sat.h"
#include "models/venta_documento.h"
#include "modulos/ventas/models/tipo_documento_venta.h"

#include <QRegularExpression>
#include <cmath>

namespace nuvra {

// The id is what identifies an option, not the SAT code: 03 and 03D both carry code 03. The table
// is static, so the reference stays valid.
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
    // The deposit is decided before looking at the code, in any letter case: "04" with " deposito
    // " still gives 03D.
    if (tipoCobro.trimmed().toUpper() == u"DEPOSITO") return QStringLiteral("03D");
    const QString forma = formaPagoSat.trimmed();
    for (const OpcionFormaPagoCobro& o : opcionesFormaPagoCobro()) {
        // Skipping 03D makes a plain 03 always mean the transfer, whatever the order of the table.
        if (o.id != u"03D" && o.formaPagoSat == forma) return o.id;
    }
    // Codes outside the table, such as 99 or an empty one, fall back to cash.
    return QStringLiteral("01");
}

// Gives a copy of the option. An unknown id gives no value, with no fallback to cash as in
// idOpcionFormaPagoCobro.
std::optional<OpcionFormaPagoCobro> opcionFormaPagoCobroPorId(const QString& id) {
    const QString buscado = id.trimmed();
    for (const OpcionFormaPagoCobro& o : opcionesFormaPagoCobro()) {
        if (o.id == buscado) return o;
    }
    return std::nullopt;
}

// No value means valid. Only the digits 0 to 9 are counted and anything else is ignored: "****
// 1234" passes, while "12345" and an empty text are rejected.
std::optional<QString> validarTerminacionTarjetaBaucher(const QString& terminacion) {
    int cifras = 0;
    for (const QChar c : terminacion) {
        if (c >= u'0' && c <= u'9') ++cifras;
    }
    if (cifras == 4) return std::nullopt;
    return QStringLiteral(u"Indica los 4 dígitos de la terminación del voucher");
}

QString normalizarFolioPago(const QString& folio) {
    // Trimmed before cutting, so leading spaces do not use up any of the 40 characters.
    return folio.trimmed().left(40);
}

namespace {

QString soloCifrasSat(const QString& texto) {
    QString r;
    for (const QChar c : texto) {
        // Compares against 0 to 9 directly because QChar::isDigit would also accept digits from
        // other scripts.
        if (c >= u'0' && c <= u'9') r.append(c);
    }
    return r;
}

bool esDepositoSat(const QString& tipoCobro) {
    return tipoCobro.trimmed().toUpper() == u"DEPOSITO";
}

} // namespace

// The deposit has no entry of its own because its code is 03. This list also decides what
// esFormaPagoSatContadoValida accepts, so 99 and the id 03D are rejected there.
const QList<CodigoEtiquetaSat>& formasPagoSatContado() {
    static const QList<CodigoEtiquetaSat> formas{
        {QStringLiteral("01"), QStringLiteral(u"01 — Efectivo")},
        {QStringLiteral("03"), QStringLiteral(u"03 — Transferencia electrónica")},
        {QStringLiteral("04"), QStringLiteral(u"04 — Tarjeta de crédito")},
        {QStringLiteral("28"), QStringLiteral(u"28 — Tarjeta de débito")},
    };
    return formas;
}

const QList<CodigoEtiquetaSat>& motivosCancelacionCfdi() {
    static const QList<CodigoEtiquetaSat> motivos{
        {QStringLiteral("01"), QStringLiteral(u"01 — Errores con relación (requiere UUID sustituto)")},
        {QStringLiteral("02"), QStringLiteral(u"02 — Errores sin relación")},
        {QStringLiteral("03"), QStringLiteral(u"03 — No se llevó a cabo la operación")},
        {QStringLiteral("04"), QStringLiteral(u"04 — Operación nominativa relacionada en factura global")},
    };
    return motivos;
}

bool esFormaPagoSatContadoValida(const QString& formaPagoSat) {
    const QString forma = formaPagoSat.trimmed();
    for (const CodigoEtiquetaSat& f : formasPagoSatContado()) {
        if (f.codigo == forma) return true;
    }
    return false;
}

QString etiquetaFormaPagoSat(const QString& formaPagoSat, const QString& tipoCobro) {
    // The deposit label has to win before the search, which would otherwise find 03 and call it a
    // transfer.
    if (esDepositoSat(tipoCobro)) return etiquetaFormaPagoSatDeposito;
    const QString forma = formaPagoSat.trimmed();
    for (const CodigoEtiquetaSat& f : formasPagoSatContado()) {
        if (f.codigo == forma) return f.etiqueta;
    }
    if (forma == u"99") return etiquetaFormaPagoSat99;
    // An unknown code is shown as it came, trimmed, rather than hidden.
    return forma;
}

bool formaPagoSatRequiereTerminacion(const QString& formaPagoSat) {
    const QString forma = formaPagoSat.trimmed();
    return forma == u"04" || forma == u"28";
}

// Both cards become TARJETA, without the credit and debit split of the options table. With only
// the code to go by, a deposit comes out as TRANSFERENCIA; other codes give an empty text.
QString metodoPagoCobroDesdeFormaSat(const QString& formaPagoSat) {
    const QString forma = formaPagoSat.trimmed();
    if (forma == u"01") return QStringLiteral("EFECTIVO");
    if (forma == u"03") return QStringLiteral("TRANSFERENCIA");
    if (forma == u"04" || forma == u"28") return QStringLiteral("TARJETA");
    return {};
}

QString referenciaPagoFactura(const QString& folioPago, const QString& formaPagoSat,
                              const QString& terminacionTarjeta, const QString& tipoCobro) {
    const QString forma = formaPagoSat.trimmed();
    const QString cifras = soloCifrasSat(terminacionTarjeta);
    // Code 04 with "**1234" gives "Tarjeta de crédito terminación 1234". A card without digits
    // falls through and ends with an empty reference, since the folio is used only for 03.
    if (formaPagoSatRequiereTerminacion(forma) && !cifras.isEmpty()) {
        return QStringLiteral("Tarjeta de ") +
               (forma == u"04" ? QStringLiteral(u"crédito") : QStringLiteral(u"débito")) +
               QStringLiteral(u" terminación ") + cifras;
    }
    const QString folio = normalizarFolioPago(folioPago);
    if (forma != u"03" || folio.isEmpty()) return {};
    // Code 03 with folio " A12 " gives "Transferencia ref. A12", or "Depósito ref. A12" when
    // tipoCobro says so.
    return (esDepositoSat(tipoCobro) ? QStringLiteral(u"Depósito") : QStringLiteral("Transferencia")) +
           QStringLiteral(" ref. ") + folio;
}

bool creditoFijaFormaPagoSat99Ppd(const QString& formaPago, const QString& uuidCfdi, double saldoPendiente) {
    if (formaPagoVentaDeTexto(formaPago) != FormaPagoVenta::credito) return false;
    // The absolute value makes a balance in favour count as well: -5.00 is enough, while 0.005
    // counts as settled unless there is already a UUID.
    return std::abs(saldoPendiente) >= 0.01 || !uuidCfdi.trimmed().isEmpty();
}

bool ventaAdmiteAgregarIva(const QString& formaPago, double saldoPendiente) {
    // The 0.009 margin separates a real cent from rounding residue: 0.01 passes and 0.005 does
    // not. A negative balance does not pass either.
    return formaPagoVentaDeTexto(formaPago) == FormaPagoVenta::credito && saldoPendiente > 0.009;
}

bool ventaContadoAdmiteAgregarIva(const QString& formaPago, const QString& tipoDocumento,
                                  double saldoPendiente) {
    // The cash counterpart asks for a settled balance, zero or negative included, and for a
    // document of type venta. As the payment form differs, one sale cannot satisfy both functions.
    return tipoDocumentoVentaDeTexto(tipoDocumento) == TipoDocumentoVenta::venta &&
           formaPagoVentaDeTexto(formaPago) == FormaPagoVenta::contado &&
           saldoPendiente <= 0.009;
}

const QList<OpcionModoIva>& opcionesModoIvaFactura(bool creditoAdmiteAgregarIva,
                                                   bool contadoAdmiteAgregarIva) {
    static const QString sinIva = QStringLiteral("Sin IVA (tasa 0%)");
    static const QString desglosado = QStringLiteral("El subtotal es el total (IVA incluido, desglosado)");
    // The order and the wording change with the case: credit puts adding VAT first, cash puts the
    // breakdown first, and the same mode carries a different label.
    static const QList<OpcionModoIva> credito{
        {modoIvaAgregar, QStringLiteral("Subtotal + IVA 16% (la deuda aumenta)")},
        {modoIvaDesglosar, desglosado},
        {modoIvaSinIva, sinIva},
    };
    static const QList<OpcionModoIva> contado{
        {modoIvaDesglosar, QStringLiteral("Con IVA (el subtotal ya incluye IVA)")},
        {modoIvaAgregar, QStringLiteral("+IVA 16% (se cobra al cliente; sube total y corte)")},
        {modoIvaSinIva, sinIva},
    };
    static const QList<OpcionModoIva> ninguna{
        {modoIvaDesglosar, desglosado},
        {modoIvaSinIva, sinIva},
    };
    // If both flags come as true, the credit list wins. With neither, adding VAT is not offered at
    // all.
    if (creditoAdmiteAgregarIva) return credito;
    if (contadoAdmiteAgregarIva) return contado;
    return ninguna;
}

bool modoIvaPreguntaBase(const QString& modoIva) {
    // Without VAT the rate is 0%, so the base makes no difference and is not asked.
    return modoIva == modoIvaAgregar || modoIva == modoIvaDesglosar;
}

QString etiquetaBaseIvaAgregado(const QString& baseIva, double saldoPendiente, double totalVenta) {
    if (baseIva == baseIvaDeuda) return QStringLiteral("Solo el saldo ") + formatoMoneda(saldoPendiente);
    // Any base other than baseIvaDeuda is described as the sale total.
    return QStringLiteral("Total de la venta ") + formatoMoneda(totalVenta);
}

QString modoIvaParaApi(const QString& baseIva, const QString& modoIva) {
    // The suffix is added only when the debt is the base and the mode uses a base; modoIvaSinIva
    // goes out unchanged even with baseIvaDeuda.
    if (baseIva == baseIvaDeuda && modoIvaPreguntaBase(modoIva)) return modoIva + QStringLiteral("_SALDO");
    return modoIva;
}

QList<ClaveSatItem> usosCfdiParaFacturaVenta(const QString& regimenFiscal, const QString& usoActual) {
    const QString actual = usoActual.trimmed().toUpper();
    QList<ClaveSatItem> usos;
    for (const ClaveSatItem& u : CatalogoCfdiSat::usosConValor(actual)) {
        // The use already set is kept without checking the regime, so it does not vanish from the
        // list. CP01 and CN01 therefore appear only when one of them is the current use; the rest
        // must suit the regime.
        if (u.clave == actual) {
            usos.append(u);
            continue;
        }
        if (u.clave == u"CP01" || u.clave == u"CN01") continue;
        if (CatalogoCfdiSat::usoCompatibleConRegimen(u.clave, regimenFiscal)) usos.append(u);
    }
    return usos;
}

QString formatearFolioCfdi(std::optional<qint64> folioCfdi, const QString& serie) {
    // La misma regla que el renglón del historial: una sola forma de escribir el folio.
    VentaDocumentoResumen fila;
    fila.folioCfdi = folioCfdi;
    fila.serieFactura = serie;
    return fila.folioCfdiCompleto();
}

QString etiquetaHistorialVentaFactura(std::optional<qint64> folioCfdi, const QString& folioVenta,
                                      const QString& serie) {
    const QString folio = folioVenta.trimmed();
    const QString cfdi = formatearFolioCfdi(folioCfdi, serie);
    // Without an invoice folio the sale folio stands alone, with no dangling separator.
    if (cfdi.isEmpty()) return folio;
    return folio + QStringLiteral(u" · F ") + cfdi;
}

bool esUuidCfdiValido(const QString& uuid) {
    // Checks only the shape, 8-4-4-4-12 hexadecimal digits in either case. The anchors reject
    // extra text around it, and surrounding spaces are trimmed first.
    static const QRegularExpression patron(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return patron.match(uuid.trimmed()).hasMatch();
}

bool motivoRequiereUuidSustituto(const QString& motivo) {
    return motivo.trimmed() == u"01";
}

std::optional<QString> validarCancelacionCfdi(const QString& uuidSustituto, const QString& motivo) {
    const QString m = motivo.trimmed();
    bool conocido = false;
    for (const CodigoEtiquetaSat& c : motivosCancelacionCfdi()) {
        if (c.codigo == m) conocido = true;
    }
    // The motive is checked before the UUID, so an unknown one is reported first. For 02, 03 and
    // 04 the substitute UUID is ignored, even if malformed; no value means the data is valid.
    if (!conocido) return QStringLiteral(u"Motivo de cancelación inválido (use 01, 02, 03 o 04)");
    if (motivoRequiereUuidSustituto(m) && !esUuidCfdiValido(uuidSustituto))
        return QStringLiteral("El motivo 01 requiere UUID sustituto válido");
    return std::nullopt;
}

QStringList lineasMensajeCancelarCfdi(const QString& folioVenta, const QString& motivo, const QString& uuid) {
    QString segunda = QStringLiteral("Motivo ") + motivo.trimmed();
    QString u = uuid.trimmed();
    // A full 36-character UUID is cut to its first 8 plus an ellipsis, while up to 13 characters
    // are shown whole. An empty one leaves the second line with just the motive.
    if (u.size() > 13) u = u.left(8) + QStringLiteral(u"…");
    if (!u.isEmpty()) segunda += QStringLiteral(u" · UUID ") + u;
    return {QStringLiteral("Cancelar CFDI venta ") + folioVenta.trimmed(), segunda};
}

} // namespace nuvra
