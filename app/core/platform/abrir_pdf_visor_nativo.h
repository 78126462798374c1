#pragma once

#include "core/platform/plataforma_archivos.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La copia que se entrega al visor: temporal/visor_pdf/<microsegundos>/<nombre>. Cada copia
// tiene su carpeta, así abrir dos veces el mismo PDF no pisa el que el visor tiene abierto.
QString rutaPdfVisorUnica(const QString& carpetaTemporal, qint64 microsegundos, const QString& nombreArchivo);

// Copia el PDF a una copia nueva del visor (antes borra las de más de una hora), la abre
// con el abridor del sistema y devuelve su respuesta sin juzgarla. El archivo original
// queda igual. Los fallos al copiar o al listar la carpeta llegan a quien llama.
QCoro::Task<ResultadoAbrirArchivo> abrirPdfEnVisorNativo(QString ruta);

} // namespace nuvra
