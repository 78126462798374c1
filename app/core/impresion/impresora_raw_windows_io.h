#pragma once

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Un trabajo crudo de ESC/POS en una impresora del sistema (el administrador de impresión
// en Windows, la cola de CUPS de ese nombre en los demás), fuera del hilo de la interfaz.
// Sin impresora o sin bytes falla con std::invalid_argument "Impresora o datos vacíos"
// antes de tocar el sistema.
QCoro::Task<> enviarRawImpresoraWindows(QByteArray bytes, QString nombreTrabajo, QString impresora);

} // namespace nuvra
