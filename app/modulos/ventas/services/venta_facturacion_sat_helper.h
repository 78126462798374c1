#pragma once

#include "models/clave_sat_item.h"

#include <QList>
#include <QString>
#include <QStringList>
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

// Las reglas del SAT que comparten las pantallas de facturación: formas de pago, IVA,
// PPD, usos de CFDI, referencia de pago, folio de la factura y cancelación. Los códigos se
// comparan sin blancos alrededor; los modos y bases de IVA, tal cual llegan.

// Un código del SAT con su etiqueta "código — descripción".
struct CodigoEtiquetaSat {
    QString codigo;
    QString etiqueta;

    bool operator==(const CodigoEtiquetaSat&) const = default;
};

// Las formas de un cobro pagado: 01, 03, 04 y 28, en ese orden.
const QList<CodigoEtiquetaSat>& formasPagoSatContado();
// Los motivos de cancelación de un CFDI: 01 a 04, en ese orden.
const QList<CodigoEtiquetaSat>& motivosCancelacionCfdi();

// La forma 03 cobrada como depósito, y la 99 de una factura PPD.
inline const QString etiquetaFormaPagoSatDeposito = QStringLiteral(u"03 — Depósito bancario");
inline const QString etiquetaFormaPagoSat99 = QStringLiteral(u"99 — Por definir (crédito)");

bool esFormaPagoSatContadoValida(const QString& formaPagoSat);
// Con tipo de cobro "DEPOSITO" siempre el depósito; si no, la de la tabla, la de la 99 o
// el código mismo.
QString etiquetaFormaPagoSat(const QString& formaPagoSat, const QString& tipoCobro = {});
bool formaPagoSatRequiereTerminacion(const QString& formaPagoSat);
// "EFECTIVO", "TRANSFERENCIA", "TARJETA" o vacío.
QString metodoPagoCobroDesdeFormaSat(const QString& formaPagoSat);
// La referencia impresa en la factura: la terminación de la tarjeta, o el folio de la
// transferencia o del depósito; vacía cuando no hay ninguna que poner.
QString referenciaPagoFactura(const QString& folioPago, const QString& formaPagoSat,
                              const QString& terminacionTarjeta, const QString& tipoCobro = {});

// Una venta a crédito con saldo (o ya timbrada) se factura PPD con forma 99.
bool creditoFijaFormaPagoSat99Ppd(const QString& formaPago, const QString& uuidCfdi, double saldoPendiente);

// Los modos de IVA al timbrar una venta sin tasa, y las bases de una venta con abonos.
inline const QString modoIvaAgregar = QStringLiteral("AGREGAR");
inline const QString modoIvaDesglosar = QStringLiteral("DESGLOSAR");
inline const QString modoIvaSinIva = QStringLiteral("SIN_IVA");
inline const QString baseIvaTotal = QStringLiteral("TOTAL");
inline const QString baseIvaDeuda = QStringLiteral("DEUDA");

struct OpcionModoIva {
    QString modo;
    QString etiqueta;

    bool operator==(const OpcionModoIva&) const = default;
};

// Un saldo que no es número no admite nada.
bool ventaAdmiteAgregarIva(const QString& formaPago, double saldoPendiente);
bool ventaContadoAdmiteAgregarIva(const QString& formaPago, const QString& tipoDocumento,
                                  double saldoPendiente);
// La lista del crédito gana cuando las dos se admiten; la primera opción es la que se
// preselecciona.
const QList<OpcionModoIva>& opcionesModoIvaFactura(bool creditoAdmiteAgregarIva,
                                                   bool contadoAdmiteAgregarIva);
bool modoIvaPreguntaBase(const QString& modoIva);
QString etiquetaBaseIvaAgregado(const QString& baseIva, double saldoPendiente, double totalVenta);
// El modo, o el modo con "_SALDO" cuando se factura solo la deuda.
QString modoIvaParaApi(const QString& baseIva, const QString& modoIva);

// Los usos que se ofrecen para una factura: los del catálogo compatibles con el régimen,
// sin pagos ni nómina, y siempre el uso actual (primero si el catálogo no lo tiene).
QList<ClaveSatItem> usosCfdiParaFacturaVenta(const QString& regimenFiscal, const QString& usoActual);

// "serie-folio", el folio solo sin serie, vacío sin folio (o menor que 1).
QString formatearFolioCfdi(std::optional<qint64> folioCfdi, const QString& serie);
// "folio · F serie-folio", o el folio de la venta solo.
QString etiquetaHistorialVentaFactura(std::optional<qint64> folioCfdi, const QString& folioVenta,
                                      const QString& serie);

bool esUuidCfdiValido(const QString& uuid);
bool motivoRequiereUuidSustituto(const QString& motivo);
// Sin mensaje cuando la cancelación se puede pedir.
std::optional<QString> validarCancelacionCfdi(const QString& uuidSustituto, const QString& motivo);
// Las dos líneas que describen la cancelación en la petición del PIN.
QStringList lineasMensajeCancelarCfdi(const QString& folioVenta, const QString& motivo, const QString& uuid);

} // namespace nuvra
