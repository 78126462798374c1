#pragma once

#include <QList>
#include <QString>

namespace nuvra {

// Qué cuenta va en el PDF de datos bancarios: la normal (transferencias sin factura) o la
// fiscal.
enum class TipoCuentaFacturacion { personal, fiscal };

QString textoTipoCuentaFacturacion(TipoCuentaFacturacion tipo);
QString descripcionTipoCuentaFacturacion(TipoCuentaFacturacion tipo);

struct FilaDatoFacturacion {
    QString etiqueta;
    QString valor;
    bool operator==(const FilaDatoFacturacion&) const = default;
};

// Los datos de un PDF de datos bancarios, ya recortados (los recorta `recortado`).
struct DatosFacturacionPdf {
    TipoCuentaFacturacion tipo = TipoCuentaFacturacion::personal;
    QString nombreEmpresa;
    QString direccion;
    QString telefono;
    QString email;
    QString web;
    QString banco;
    QString titular;
    QString clabe;
    QString cuenta;
    QString rfc;

    DatosFacturacionPdf recortado() const;
    // Banco, Titular, CLABE, Cuenta y RFC, solo los que traen valor.
    QList<FilaDatoFacturacion> filas() const;
    // Banco, titular y CLABE; la cuenta y el RFC son opcionales.
    bool estaCompleta() const;
};

// "Nombre — Cuenta fiscal. Adjunto los datos para transferencia."
QString mensajeWhatsAppDatosFacturacion(const DatosFacturacionPdf& datos);

} // namespace nuvra
