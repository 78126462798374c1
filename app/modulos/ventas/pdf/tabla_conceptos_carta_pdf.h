#pragma once

#include "core/pdf/bloque_pdf.h"

#include <QHash>
#include <QImage>
#include <QList>

namespace nuvra {

struct VentaLinea;

// La tabla de conceptos de los documentos de venta en hoja carta (cotización, compra a
// crédito): el renglón de encabezado una sola vez y cada línea como tabla propia, para que un
// salto de página caiga siempre entre dos líneas. Con `conColumnaImagen` lleva la columna de
// la foto (la de cada línea, si llegó). La cantidad sale como en el editor («3», «2.50»):
// redondeada a entero diría «3 × $10 = $25».
QList<BloquePdf> tablaConceptosCartaPdf(const QList<VentaLinea>& lineas, bool conColumnaImagen,
                                        const QHash<int, QImage>& imagenes = {});

} // namespace nuvra
