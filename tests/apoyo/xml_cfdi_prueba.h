/*
 * Holds sample CFDIs as XML text in constants, and one function that derives an ISO-8859-1 copy
 * from the first sample. Nothing here parses them; each constant points to static text that nobody
 * has to free. Between them the samples cover withheld taxes, IEPS, a dollar invoice, a payment
 * receipt and local taxes in 3.3 and 4.0. Their amounts depend on each other, so a change to one
 * must be carried to the rest: in the dollar invoice 250 + 40 = 290, and in the receipt the two
 * payments, 1,000 and 500, make up Monto 1,500 while Total stays at 0.
 */
#pragma once

#include <QByteArray>
#include <QString>

// Un CFDI timbrado de dos conceptos para las pruebas del lector y de los PDF de factura.
namespace nuvra::pruebas {

// The amounts are written unevenly: SubTotal has a thousands comma and Total has no decimals, yet
// 1,000 + 160 = 1,160. The first concept carries a unit and its own tax; the second has neither,
// so both shapes occur in one document. The description is escaped so that a single XML decoding
// gives "A & B &lt;x>"; decoding twice would turn it into "A & B <x>". The text starts right after
// the opening parenthesis because an XML declaration must be the first thing in the document.
// xmlLatin1Cfdi searches this text for the encoding and for the receptor's Rfc and Nombre, exactly
// as spelled here.
inline constexpr const char* xmlCompletoCfdi = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" Version="4.0" Serie="A" Folio="15"
  Fecha="2024-05-01T14:05:09" FormaPago="01" MetodoPago="PUE" SubTotal="1,000.00" Total="1160" Moneda="MXN"
  TipoDeComprobante="I" LugarExpedicion="44100" NoCertificado="0001" Exportacion="01">
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="A &amp; B" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="XAXX010101000" Nombre="Cliente" DomicilioFiscalReceptor="44200" RegimenFiscalReceptor="616" UsoCFDI="S01"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="01010101" Cantidad="2" ClaveUnidad="H87" Unidad="Pieza" Descripcion="A &amp; B &amp;lt;x&gt;" ValorUnitario="250" Importe="500">
      <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="500" Importe="80"/></cfdi:Traslados></cfdi:Impuestos>
    </cfdi:Concepto>
    <cfdi:Concepto ClaveProdServ="01010102" Cantidad="1" Descripcion="Vacío" ValorUnitario="500" Importe="500"/>
  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="160"/>
  <cfdi:Complemento>
    <tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" UUID="U-1" FechaTimbrado="2024-05-01T14:06:00"
      RfcProvCertif="PAC010101AAA" SelloCFD="abc" SelloSAT="def" NoCertificadoSAT="0002"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";

// Honorarios con ISR retenido al 10 % e IVA retenido a dos terceras partes, en el concepto y
// en el comprobante: 10,000 + 1,600 − 1,000 − 1,066.67 = 9,533.33.
inline constexpr const char* xmlRetencionesCfdi = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" Version="4.0" Serie="H" Folio="7"
  Fecha="2024-06-03T10:00:00" FormaPago="03" MetodoPago="PUE" SubTotal="10000.00" Total="9533.33" Moneda="MXN"
  TipoDeComprobante="I" LugarExpedicion="44100" NoCertificado="0001" Exportacion="01">
  <cfdi:Emisor Rfc="GOMA800101AB1" Nombre="MARIA GOMEZ" RegimenFiscal="612"/>
  <cfdi:Receptor Rfc="AAA010101AAA" Nombre="EMPRESA SA" DomicilioFiscalReceptor="44200" RegimenFiscalReceptor="601" UsoCFDI="G03"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="80111600" Cantidad="1" ClaveUnidad="E48" Descripcion="Honorarios" ValorUnitario="10000.00" Importe="10000.00" ObjetoImp="02">
      <cfdi:Impuestos>
        <cfdi:Traslados><cfdi:Traslado Base="10000.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="1600.00"/></cfdi:Traslados>
        <cfdi:Retenciones>
          <cfdi:Retencion Base="10000.00" Impuesto="001" TipoFactor="Tasa" TasaOCuota="0.100000" Importe="1000.00"/>
          <cfdi:Retencion Base="10000.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.106667" Importe="1066.67"/>
        </cfdi:Retenciones>
      </cfdi:Impuestos>
    </cfdi:Concepto>
  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosRetenidos="2066.67" TotalImpuestosTrasladados="1600.00">
    <cfdi:Retenciones>
      <cfdi:Retencion Impuesto="001" Importe="1000.00"/>
      <cfdi:Retencion Impuesto="002" Importe="1066.67"/>
    </cfdi:Retenciones>
    <cfdi:Traslados><cfdi:Traslado Base="10000.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="1600.00"/></cfdi:Traslados>
  </cfdi:Impuestos>
  <cfdi:Complemento>
    <tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="6F1C2A3B-1111-4A4A-9B9B-000000000007" FechaTimbrado="2024-06-03T10:01:00"
      RfcProvCertif="PAC010101AAA" SelloCFD="abcdefghij" SelloSAT="def" NoCertificadoSAT="0002"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";

// Una bebida con IEPS al 8 % y el IVA sobre la base con IEPS; el comprobante no desglosa
// sus impuestos (solo el total), así que cuentan los del concepto: 1,000 + 80 + 172.80.
inline constexpr const char* xmlIepsCfdi = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" Version="4.0" Serie="B" Folio="21"
  Fecha="2024-06-04T18:30:00" FormaPago="01" MetodoPago="PUE" SubTotal="1000.00" Total="1252.80" Moneda="MXN"
  TipoDeComprobante="I" LugarExpedicion="44100" NoCertificado="0001" Exportacion="01">
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="ABARROTES SA" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="XAXX010101000" Nombre="PUBLICO EN GENERAL" DomicilioFiscalReceptor="44100" RegimenFiscalReceptor="616" UsoCFDI="S01"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="50202300" Cantidad="10" ClaveUnidad="H87" Unidad="Pieza" Descripcion="Refresco 600 ml" ValorUnitario="100.00" Importe="1000.00" ObjetoImp="02">
      <cfdi:Impuestos><cfdi:Traslados>
        <cfdi:Traslado Base="1000.00" Impuesto="003" TipoFactor="Tasa" TasaOCuota="0.080000" Importe="80.00"/>
        <cfdi:Traslado Base="1080.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="172.80"/>
        <cfdi:Traslado Base="5.00" Impuesto="002" TipoFactor="Exento"/>
      </cfdi:Traslados></cfdi:Impuestos>
    </cfdi:Concepto>
  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="252.80"/>
  <cfdi:Complemento>
    <tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="6F1C2A3B-2222-4A4A-9B9B-000000000021" FechaTimbrado="2024-06-04T18:31:00"
      RfcProvCertif="PAC010101AAA" SelloCFD="abcdefghij" SelloSAT="def" NoCertificadoSAT="0002"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";

// En dólares, con su tipo de cambio.
inline constexpr const char* xmlDolaresCfdi = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" Version="4.0" Serie="E" Folio="3"
  Fecha="2024-06-05T09:15:00" FormaPago="03" MetodoPago="PUE" SubTotal="250.00" Total="290.00" Moneda="USD" TipoCambio="17.2500"
  TipoDeComprobante="I" LugarExpedicion="44100" NoCertificado="0001" Exportacion="01">
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="EXPORTA SA" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="AAA010101AAA" Nombre="CLIENTE SA" DomicilioFiscalReceptor="44200" RegimenFiscalReceptor="601" UsoCFDI="G03"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="43211500" Cantidad="1" ClaveUnidad="H87" Unidad="Pieza" Descripcion="Equipo" ValorUnitario="250.00" Importe="250.00" ObjetoImp="02">
      <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="250.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="40.00"/></cfdi:Traslados></cfdi:Impuestos>
    </cfdi:Concepto>
  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="40.00">
    <cfdi:Traslados><cfdi:Traslado Base="250.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="40.00"/></cfdi:Traslados>
  </cfdi:Impuestos>
  <cfdi:Complemento>
    <tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="6F1C2A3B-3333-4A4A-9B9B-000000000003" FechaTimbrado="2024-06-05T09:16:00"
      RfcProvCertif="PAC010101AAA" SelloCFD="abcdefghij" SelloSAT="def" NoCertificadoSAT="0002"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";

// Un recibo de pago 2.0 que salda dos facturas en una transferencia. Con "pago20" cambiado por
// "pago10" es el de la versión 1.0, que usa los mismos atributos.
inline constexpr const char* xmlPagos20Cfdi = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" xmlns:pago20="http://www.sat.gob.mx/Pagos20" Version="4.0" Serie="P" Folio="9"
  Fecha="2024-06-10T12:30:00" SubTotal="0" Total="0" Moneda="XXX" TipoDeComprobante="P" LugarExpedicion="44100" NoCertificado="0001" Exportacion="01">
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="A &amp; B" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="XAXX010101000" Nombre="Cliente" DomicilioFiscalReceptor="44200" RegimenFiscalReceptor="616" UsoCFDI="CP01"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="84111506" Cantidad="1" ClaveUnidad="ACT" Descripcion="Pago" ValorUnitario="0" Importe="0" ObjetoImp="01"/>
  </cfdi:Conceptos>
  <cfdi:Complemento>
    <pago20:Pagos Version="2.0">
      <pago20:Totales TotalTrasladosBaseIVA16="1293.10" TotalTrasladosImpuestoIVA16="206.90" MontoTotalPagos="1500.00"/>
      <pago20:Pago FechaPago="2024-06-10T12:00:00" FormaDePagoP="03" MonedaP="MXN" TipoCambioP="1" Monto="1500.00" NumOperacion="SPEI-778">
        <pago20:DoctoRelacionado IdDocumento="6F1C2A3B-AAAA-4A4A-9B9B-000000000015" Serie="A" Folio="15" MonedaDR="MXN" EquivalenciaDR="1" NumParcialidad="1" ImpSaldoAnt="1160.00" ImpPagado="1000.00" ImpSaldoInsoluto="160.00" ObjetoImpDR="02">
          <pago20:ImpuestosDR><pago20:TrasladosDR><pago20:TrasladoDR BaseDR="862.07" ImpuestoDR="002" TipoFactorDR="Tasa" TasaOCuotaDR="0.160000" ImporteDR="137.93"/></pago20:TrasladosDR></pago20:ImpuestosDR>
        </pago20:DoctoRelacionado>
        <pago20:DoctoRelacionado IdDocumento="6F1C2A3B-BBBB-4A4A-9B9B-000000000016" Serie="A" Folio="16" MonedaDR="MXN" EquivalenciaDR="1" NumParcialidad="2" ImpSaldoAnt="700.00" ImpPagado="500.00" ImpSaldoInsoluto="200.00" ObjetoImpDR="02"/>
        <pago20:ImpuestosP><pago20:TrasladosP><pago20:TrasladoP BaseP="1293.10" ImpuestoP="002" TipoFactorP="Tasa" TasaOCuotaP="0.160000" ImporteP="206.90"/></pago20:TrasladosP></pago20:ImpuestosP>
      </pago20:Pago>
    </pago20:Pagos>
    <tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="6F1C2A3B-4444-4A4A-9B9B-000000000009" FechaTimbrado="2024-06-10T12:31:00"
      RfcProvCertif="PAC010101AAA" SelloCFD="abcdefghij" SelloSAT="def" NoCertificadoSAT="0002"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";

// Una factura 3.3 de hotel con el impuesto local sobre hospedaje ("IH", 2.5 % del hospedaje)
// en el complemento de impuestos locales: 1,709.12 + 273.46 de IVA + 27.43 = 2,010.01.
inline constexpr const char* xmlImpuestosLocales33Cfdi = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:implocal="http://www.sat.gob.mx/implocal"
  Version="3.3" Serie="HT" Folio="5108" Fecha="2021-11-20T13:41:22" FormaPago="04" MetodoPago="PUE" SubTotal="1709.12"
  Total="2010.01" Moneda="MXN" TipoDeComprobante="I" LugarExpedicion="48300" NoCertificado="00001000000412345678">
  <cfdi:Emisor Rfc="HPV990101AB1" Nombre="HOTEL PLAYA DEL VALLE" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="TMG990101AA1" Nombre="TALLER MECANICO GARZA" UsoCFDI="G03"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="90111800" Cantidad="1" ClaveUnidad="E48" Unidad="Servicio" Descripcion="Hospedaje habitación sencilla 2 noches" ValorUnitario="1097.20" Importe="1097.20">
      <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="1097.20" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="175.55"/></cfdi:Traslados></cfdi:Impuestos>
    </cfdi:Concepto>
    <cfdi:Concepto ClaveProdServ="90101501" Cantidad="1" ClaveUnidad="E48" Unidad="Servicio" Descripcion="Consumo en restaurante" ValorUnitario="611.92" Importe="611.92">
      <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="611.92" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="97.91"/></cfdi:Traslados></cfdi:Impuestos>
    </cfdi:Concepto>
  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="273.46">
    <cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="273.46"/></cfdi:Traslados>
  </cfdi:Impuestos>
  <cfdi:Complemento>
    <implocal:ImpuestosLocales version="1.0" TotaldeRetenciones="0.00" TotaldeTraslados="27.43">
      <implocal:TrasladosLocales ImpLocTrasladado="IH" TasadeTraslado="2.50" Importe="27.43"/>
    </implocal:ImpuestosLocales>
    <tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="7A2D1C3B-5555-4A4A-9B9B-000000005108" FechaTimbrado="2021-11-20T13:42:05"
      RfcProvCertif="PAC010101AAA" SelloCFD="abcdefghij" SelloSAT="def" NoCertificadoSAT="00001000000504465028"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";

// Una obra pública 4.0 con la retención local del 5 al millar (0.5 %) y un complemento de
// leyendas, que no cambia el total: 10,000 + 1,600 − 50 = 11,550.
inline constexpr const char* xmlRetencionLocal40Cfdi = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" xmlns:implocal="http://www.sat.gob.mx/implocal"
  xmlns:leyendasFisc="http://www.sat.gob.mx/leyendasFiscales" Version="4.0" Serie="OB" Folio="31"
  Fecha="2024-07-01T09:00:00" FormaPago="03" MetodoPago="PUE" SubTotal="10000.00" Total="11550.00" Moneda="MXN"
  TipoDeComprobante="I" LugarExpedicion="44100" NoCertificado="0001" Exportacion="01">
  <cfdi:Emisor Rfc="CON010101AB1" Nombre="CONSTRUCCIONES DEL NORTE" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="MGU010101AA1" Nombre="MUNICIPIO DE GUADALAJARA" DomicilioFiscalReceptor="44100" RegimenFiscalReceptor="603" UsoCFDI="G03"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="72141000" Cantidad="1" ClaveUnidad="E48" Descripcion="Bacheo de la calle 5" ValorUnitario="10000.00" Importe="10000.00" ObjetoImp="02">
      <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="10000.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="1600.00"/></cfdi:Traslados></cfdi:Impuestos>
    </cfdi:Concepto>
  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="1600.00">
    <cfdi:Traslados><cfdi:Traslado Base="10000.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="1600.00"/></cfdi:Traslados>
  </cfdi:Impuestos>
  <cfdi:Complemento>
    <leyendasFisc:LeyendasFiscales version="1.0"><leyendasFisc:Leyenda textoLeyenda="Obra pública"/></leyendasFisc:LeyendasFiscales>
    <implocal:ImpuestosLocales version="1.0" TotaldeRetenciones="50.00" TotaldeTraslados="0.00">
      <implocal:RetencionesLocales ImpLocRetenido="5 al millar" TasadeRetencion="0.50" Importe="50.00"/>
    </implocal:ImpuestosLocales>
    <tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="6F1C2A3B-6666-4A4A-9B9B-000000000031" FechaTimbrado="2024-07-01T09:01:00"
      RfcProvCertif="PAC010101AAA" SelloCFD="abcdefghij" SelloSAT="def" NoCertificadoSAT="0002"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";

// Un CFDI declarado ISO-8859-1, escrito en esa codificación: "PEÑA" y la Ñ del RFC son un
// solo byte cada una.
inline QByteArray xmlLatin1Cfdi() {
    // The text is decoded from UTF-8 first so that each accented letter is one character, which
    // toLatin1 then writes as one byte: Ñ becomes 0xD1, and the í of "Vacío" 0xED. The declaration
    // has to change together with the bytes, since 0xD1 followed by "A" is not valid UTF-8. A
    // replace that finds no match leaves the text as it was without any warning, so editing those
    // attributes in xmlCompletoCfdi, even their spacing, would drop the change here. New text must
    // stay within Latin-1, or its characters are lost in the last step.
    return QString::fromUtf8(xmlCompletoCfdi)
        .replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"ISO-8859-1\""))
        .replace(QStringLiteral("Rfc=\"XAXX010101000\" Nombre=\"Cliente\""),
                 QStringLiteral(u"Rfc=\"PEÑA800101AB1\" Nombre=\"JOSÉ PEÑA\""))
        .toLatin1();
}

} // namespace nuvra::pruebas
