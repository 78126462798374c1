#pragma once

#include "core/pdf/bloque_pdf.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Las tablas rayadas del estilo corporativo: el renglón de títulos en celdas de encabezado
// sobre un color (naranja, o marino para los totales), los renglones alternando blanco y
// gris claro, texto de 8 puntos con 4 de aire y cada celda con su borde fino. Cada renglón
// es un bloque propio: quien arma la tabla decide si van juntos o si la página puede
// partirse entre ellos.
namespace nuvra {

struct ColumnaTablaCorporativaPdf {
    // Proporción del ancho frente a las demás columnas.
    int flex = 1;
    Qt::Alignment alineacion = Qt::AlignLeft;
};

// Blanco en los renglones pares (el primero es el 0), #F3F5F8 en los nones.
QColor fondoRayadoCorporativoPdf(int indice);

// Un renglón con el estilo de los títulos (celdaThCorporativoPdf) sobre `fondo`; también
// sirve para los totales.
BloquePdf filaTitulosTablaCorporativaPdf(const QList<ColumnaTablaCorporativaPdf>& columnas,
                                         const QStringList& textos, QColor fondo);

// Un renglón de cuerpo con el fondo que le toca por su índice.
BloquePdf filaRayadaTablaCorporativaPdf(const QList<ColumnaTablaCorporativaPdf>& columnas,
                                        const QStringList& textos, int indice);

} // namespace nuvra
