#pragma once

#include <QString>
#include <exception>
#include <utility>

namespace nuvra {

// El registro de cada paso de los PDF, XML y archivos que se entregan: a la salida de
// depuración tras "[Factura PDF] " y a la consola de diagnóstico con la fuente
// "Factura PDF" (error, aviso o información). Un texto vacío no registra nada.
struct OpcionesLogFacturaPdf {
    std::exception_ptr error;
    bool esAviso = false;
    bool esError = false;
    QString stack;

    static OpcionesLogFacturaPdf aviso() {
        OpcionesLogFacturaPdf o;
        o.esAviso = true;
        return o;
    }
    static OpcionesLogFacturaPdf conError(std::exception_ptr e) {
        OpcionesLogFacturaPdf o;
        o.esError = true;
        o.error = std::move(e);
        return o;
    }
};

void logFacturaPdf(const QString& texto, const OpcionesLogFacturaPdf& opciones = {}) noexcept;

// "CFDI folio=A-15 uuid=12345678… conceptos=3 total=580.0": el resumen de un CFDI leído.
QString resumenCfdiParaLog(int conceptos, const QString& folio, const QString& uuid, double total);

} // namespace nuvra
