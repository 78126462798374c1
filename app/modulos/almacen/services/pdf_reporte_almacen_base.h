#pragma once

#include "core/pdf/documento_pdf.h"
#include "core/pdf/tema_pdf.h"
#include "modulos/almacen/models/reporte_tabular.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cualquier ReporteTabular en hojas carta (612 × 792 pt, 18 pt de margen) con el encabezado
// y el pie de los documentos de la empresa. Cada página muestra el mismo momento (el de
// armarlo); el renglón de títulos de una tabla se repite arriba de cada página a la que la
// tabla continúa.

// El documento, sin pintar; lee los datos de la empresa de los ajustes (hilo de la
// interfaz).
DocumentoPdf documentoPdfReporteAlmacen(const ReporteTabular& reporte, const TemaPdf& tema,
                                        const std::optional<QImage>& logo, const QDateTime& momento);

// Arma el documento y lo pinta fuera del hilo de la interfaz.
QCoro::Task<QByteArray> generarPdfReporteAlmacen(ReporteTabular reporte);
// Detrás de "Generando PDF…": lo abre en el visor del sistema como `nombreArchivo` + ".pdf".
// Los fallos llegan a quien llama.
QCoro::Task<> abrirPdfReporteAlmacen(ReporteTabular reporte);
// Igual, pero lo ofrece en la hoja de compartir.
QCoro::Task<> compartirPdfReporteAlmacen(ReporteTabular reporte);

} // namespace nuvra
