/*
 * Holds the text side of the bank details: names for each account type, trimmed copies, printable
 * rows and the WhatsApp sentence. filas and estaCompleta trim for themselves, so they answer alike
 * on raw or trimmed data, while mensajeWhatsAppDatosFacturacion uses nombreEmpresa exactly as
 * given.
 */
#include "modulos/datos_empresa/datos_facturacion_pdf.h"

namespace nuvra {

QString textoTipoCuentaFacturacion(TipoCuentaFacturacion tipo) {
    return tipo == TipoCuentaFacturacion::fiscal ? QStringLiteral("Cuenta fiscal")
                                                 : QStringLiteral("Cuenta personal");
}

QString descripcionTipoCuentaFacturacion(TipoCuentaFacturacion tipo) {
    return tipo == TipoCuentaFacturacion::fiscal
               ? QStringLiteral(u"Datos para transferencias con factura / razón social.")
               : QStringLiteral("Datos para transferencias sin factura fiscal.");
}

DatosFacturacionPdf DatosFacturacionPdf::recortado() const {
    DatosFacturacionPdf r = *this;
    // The pointers aim at the copy, so the original stays untouched. A new text field must join
    // this list or it keeps its outer spaces.
    for (QString* campo : {&r.nombreEmpresa, &r.direccion, &r.telefono, &r.email, &r.web, &r.banco,
                           &r.titular, &r.clabe, &r.cuenta, &r.rfc})
        *campo = campo->trimmed();
    return r;
}

QList<FilaDatoFacturacion> DatosFacturacionPdf::filas() const {
    QList<FilaDatoFacturacion> r;
    // Array order is print order. With clabe " 012 " and a blank cuenta, the result has CLABE as
    // "012" and no Cuenta row.
    const std::pair<const char*, const QString*> orden[] = {
        {"Banco", &banco}, {"Titular", &titular}, {"CLABE", &clabe}, {"Cuenta", &cuenta}, {"RFC", &rfc}};
    for (const auto& [etiqueta, valor] : orden)
        if (!valor->trimmed().isEmpty()) r.append({QString::fromLatin1(etiqueta), valor->trimmed()});
    return r;
}

bool DatosFacturacionPdf::estaCompleta() const {
    return !banco.trimmed().isEmpty() && !titular.trimmed().isEmpty() && !clabe.trimmed().isEmpty();
}

QString mensajeWhatsAppDatosFacturacion(const DatosFacturacionPdf& datos) {
    return datos.nombreEmpresa + QStringLiteral(u" — ") + textoTipoCuentaFacturacion(datos.tipo) +
           QStringLiteral(". Adjunto los datos para transferencia.");
}

} // namespace nuvra
