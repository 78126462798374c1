#pragma once

// Los motores del módulo de salida que cambian según el sistema: el que dibuja PDF (QtPdf, o
// pdfium directo donde QtPdf no se compila) y el que arma ZIP (QuaZip, o zlib donde QuaZip no
// está).
// La impresión con Qt PrintSupport es la misma en todos.
#include "marco/plataforma/modulo_salida.h"

namespace nuvra::salida {

std::unique_ptr<DocumentoPdfDibujable> abrirPdfQtPdf(const QByteArray& bytes);
std::unique_ptr<DocumentoPdfDibujable> abrirPdfPdfium(const QByteArray& bytes);

QByteArray empaquetarZipQuaZip(const QList<std::pair<QString, QByteArray>>& entradas);
QByteArray empaquetarZipZlib(const QList<std::pair<QString, QByteArray>>& entradas);

} // namespace nuvra::salida
