#pragma once

#include "modulos/almacen/models/reporte_tabular.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El reporte entero como CSV para la hoja de cálculo, con la marca de orden de bytes al
// principio y CR LF al final de cada línea (también la última). La coma siempre separa,
// sea cual sea el idioma del equipo. Las columnas `enBlanco` no salen y "_resaltar" no se
// escribe.
QString construirCsvReporte(const ReporteTabular& reporte);

// Arma el CSV fuera del hilo de la interfaz, lo guarda como `nombreArchivo` + ".csv" con
// guardarCsvReporte y devuelve la ruta escrita. Los fallos al escribir llegan a quien llama.
QCoro::Task<QString> exportarCsvReporte(ReporteTabular reporte);

} // namespace nuvra
