#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// La factura (CFDI 4.0) como se imprime: leída del XML timbrado o armada con la previa del
// timbrado. Son valores inmutables; los textos van como vienen, sin recortar.
namespace nuvra {

struct CfdiConceptoRep {
    QString claveProdServ;
    double cantidad = 0;
    QString claveUnidad;
    QString unidad;
    QString descripcion;
    double valorUnitario = 0;
    double importe = 0;
};

// Un impuesto del comprobante sumado por clave ("001" ISR, "002" IVA, "003" IEPS).
struct CfdiImpuestoRep {
    QString impuesto;
    double importe = 0;

    // "ISR", "IVA", "IEPS" o la clave como viene.
    QString nombre() const;
};

// Un impuesto local del complemento de impuestos locales: el nombre que le da el estado o el
// municipio ("IH", "ISH", "5 al millar"), su tasa en por ciento y su importe.
struct CfdiImpuestoLocalRep {
    QString nombre;
    double tasa = 0;
    double importe = 0;
};

// Un documento que un pago salda (complemento de pagos 1.0 o 2.0).
struct CfdiDoctoRelacionadoRep {
    QString idDocumento;
    QString serie;
    QString folio;
    QString monedaDr;
    QString numParcialidad;
    double impSaldoAnt = 0;
    double impPagado = 0;
    double impSaldoInsoluto = 0;
};

struct CfdiPagoRep {
    QString fechaPago;
    QString formaDePagoP;
    QString monedaP;
    QString tipoCambioP;
    double monto = 0;
    QString numOperacion;
    QList<CfdiDoctoRelacionadoRep> documentos;
};

struct CfdiTimbreRep {
    QString uuid;
    QString fechaTimbrado;
    QString rfcProvCertif;
    QString selloCfd;
    QString selloSat;
    QString noCertificadoSat;
    QString version = QStringLiteral("1.1");

    // Los últimos 8 caracteres del sello recortado (todo el sello si es más corto).
    QString feVerificacion() const;
    // "||versión|uuid|fecha|rfc PAC|sello CFD|certificado SAT||", sin recortar nada.
    QString cadenaOriginalComplemento() const;
};

struct CfdiRepresentacion {
    QString version = QStringLiteral("4.0");
    QString serie;
    QString folio;
    QString fecha;
    QString formaPago;
    QString metodoPago;
    QString moneda = QStringLiteral("MXN");
    QString tipoComprobante = QStringLiteral("I");
    QString lugarExpedicion;
    double subTotal = 0;
    double total = 0;
    double descuento = 0;
    QString emisorRfc;
    QString emisorNombre;
    QString emisorRegimenFiscal;
    QString receptorRfc;
    QString receptorNombre;
    QString receptorDomicilioFiscal;
    QString receptorRegimenFiscal;
    QString usoCfdi;
    QList<CfdiConceptoRep> conceptos;
    double totalImpuestosTrasladados = 0;
    // Cada impuesto trasladado y retenido, en el orden en que aparece. Vacías en una previa,
    // que trae solo el total trasladado.
    QList<CfdiImpuestoRep> traslados;
    QList<CfdiImpuestoRep> retenciones;
    double totalImpuestosRetenidos = 0;
    // Los impuestos locales trasladados y retenidos, cada uno en su renglón, y los totales que
    // el complemento declara (para uno que no los desglosa).
    QList<CfdiImpuestoLocalRep> trasladosLocales;
    QList<CfdiImpuestoLocalRep> retencionesLocales;
    double totalTrasladosLocales = 0;
    double totalRetencionesLocales = 0;
    // Los complementos del comprobante que no se leen (ni el timbre, ni los pagos, ni los
    // impuestos locales), por su nombre sin prefijo y sin repetir: si el total no cuadra, la
    // factura impresa dice que los incluye.
    QStringList complementosSinLeer;
    // `TipoCambio` como viene; vacío sin él.
    QString tipoCambio;
    // Los pagos de un comprobante de pago, con sus documentos relacionados.
    QList<CfdiPagoRep> pagos;
    QString noCertificado;
    QString exportacion = QStringLiteral("01");
    std::optional<CfdiTimbreRep> timbre;

    // "A-15", "15", "A" o vacío, con serie y folio recortados.
    QString folioCompleto() const;
    // La liga del QR a la página de verificación; vacía sin timbre o sin UUID.
    QString urlVerificacionSat() const;
};

// Un componente de consulta de URL: UTF-8, letras, cifras y "-._~" tal cual, el espacio como
// "+" y todo otro byte como "%XX" en mayúsculas. Los de Qt escriben el espacio como "%20".
QString codificarComponenteConsultaCfdi(const QString& texto);

} // namespace nuvra
