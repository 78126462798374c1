#pragma once

#include <QByteArray>
#include <QString>

namespace nuvra {

// Un ZIP en memoria con el PDF y el XML de una factura: "<base>.pdf" y después "<base>.xml",
// nombres en UTF-8, los dos comprimidos (deflate).
QByteArray empaquetarCfdiPdfXmlZip(const QString& nombreBase, const QByteArray& pdf, const QString& xml);

// El nombre base de las entradas: cada tramo de caracteres que no sean letras ASCII, cifras,
// "_" o "-" pasa a un "_", sin "_" repetidos; vacío da "cfdi".
QString sanearNombreBaseCfdiZip(const QString& nombre);

} // namespace nuvra
