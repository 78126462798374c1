#pragma once

// Un CFDI timbrado de dos conceptos para las pruebas del lector y de los PDF de factura.
namespace nuvra::pruebas {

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


} // namespace nuvra::pruebas
