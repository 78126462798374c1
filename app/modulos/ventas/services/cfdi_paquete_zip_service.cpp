/*
 * Packs the PDF and XML of an invoice into one in-memory ZIP, giving both entries the same cleaned
 * base name; an empty result from the packer becomes an exception.
 */
#include "modulos/ventas/services/cfdi_paquete_zip_service.h"

#include "marco/plataforma/modulo_salida.h"
#include "marco/texto_xml.h"

#include <QRegularExpression>
#include <stdexcept>

namespace nuvra {

QString sanearNombreBaseCfdiZip(const QString& nombre) {
    static const QRegularExpression otros(QStringLiteral("[^A-Za-z0-9_-]+"));
    static const QRegularExpression guiones(QStringLiteral("_+"));
    QString b = nombre.trimmed();
    b.replace(otros, QStringLiteral("_"));
    // Underscores already in the name can touch those just inserted: "A_ /B" becomes "A__B" and
    // then "A_B".
    b.replace(guiones, QStringLiteral("_"));
    return b.isEmpty() ? QStringLiteral("cfdi") : b;
}

QByteArray empaquetarCfdiPdfXmlZip(const QString& nombreBase, const QByteArray& pdf, const QString& xml) {
    const QString base = sanearNombreBaseCfdiZip(nombreBase);
    QByteArray zip = moduloSalida().empaquetarZip(
        {{base + QStringLiteral(".pdf"), pdf}, {base + QStringLiteral(".xml"), bytesXmlSegunDeclaracion(xml)}});
    if (zip.isEmpty()) throw std::runtime_error("No se pudo armar el ZIP de la factura");
    return zip;
}

} // namespace nuvra
