// El ZIP de una factura armado con QuaZip.
#include "salida/motores_salida.h"

#include <QBuffer>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace nuvra::salida {

namespace {

bool escribirEntradaZip(QuaZip& zip, const QString& nombre, const QByteArray& datos) {
    QuaZipFile entrada(&zip);
    QuaZipNewInfo info(nombre);
    info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // A short write counts as a failure, just like an entry that can't be opened.
    if (!entrada.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION) ||
        entrada.write(datos) != datos.size())
        return false;
    entrada.close();
    // close() returns nothing and still has compressed data to finish, so its failure shows only
    // in this code.
    return entrada.getZipError() == 0;
}

} // namespace

QByteArray empaquetarZipQuaZip(const QList<std::pair<QString, QByteArray>>& entradas) {
    QByteArray bytes;
    {
        // The archive writes into bytes through this buffer; the inner block destroys both before
        // bytes is returned. Any failure returns an empty array, never a partial archive.
        QBuffer buffer(&bytes);
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) return {};
        for (const auto& [nombre, datos] : entradas)
            if (!escribirEntradaZip(zip, nombre, datos)) return {};
        zip.close();
        if (zip.getZipError() != 0) return {};
    }
    return bytes;
}

} // namespace nuvra::salida
