#include "modulos/ventas/services/cfdi_paquete_zip_service.h"

#include <QBuffer>
#include <QRegularExpression>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <stdexcept>

namespace nuvra {

namespace {

void escribirEntradaCfdiZip(QuaZip& zip, const QString& nombre, const QByteArray& datos) {
    QuaZipFile entrada(&zip);
    QuaZipNewInfo info(nombre);
    info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (!entrada.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION) ||
        entrada.write(datos) != datos.size())
        throw std::runtime_error("No se pudo armar el ZIP de la factura");
    entrada.close();
}

} // namespace

QString sanearNombreBaseCfdiZip(const QString& nombre) {
    static const QRegularExpression otros(QStringLiteral("[^A-Za-z0-9_-]+"));
    static const QRegularExpression guiones(QStringLiteral("_+"));
    QString b = nombre.trimmed();
    b.replace(otros, QStringLiteral("_"));
    b.replace(guiones, QStringLiteral("_"));
    return b.isEmpty() ? QStringLiteral("cfdi") : b;
}

QByteArray empaquetarCfdiPdfXmlZip(const QString& nombreBase, const QByteArray& pdf, const QString& xml) {
    const QString base = sanearNombreBaseCfdiZip(nombreBase);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) throw std::runtime_error("No se pudo armar el ZIP de la factura");
        escribirEntradaCfdiZip(zip, base + QStringLiteral(".pdf"), pdf);
        escribirEntradaCfdiZip(zip, base + QStringLiteral(".xml"), xml.toUtf8());
        zip.close();
        if (zip.getZipError() != 0) throw std::runtime_error("No se pudo armar el ZIP de la factura");
    }
    return bytes;
}

} // namespace nuvra
