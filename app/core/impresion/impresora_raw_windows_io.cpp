/*
 * Checks a raw job and passes it to the platform printer, using the trimmed name, so one made of
 * spaces fails like an empty one.
 */
#include "core/impresion/impresora_raw_windows_io.h"

#include "marco/plataforma/impresora_raw.h"

#include <stdexcept>

namespace nuvra {

QCoro::Task<> enviarRawImpresoraWindows(QByteArray bytes, QString nombreTrabajo, QString impresora) {
    const QString nombre = impresora.trimmed();
    if (nombre.isEmpty() || bytes.isEmpty()) throw std::invalid_argument("Impresora o datos vacíos");
    auto envio = ImpresoraRaw::actual().enviar(std::move(bytes), std::move(nombreTrabajo), nombre);
    co_await std::move(envio);
}

} // namespace nuvra
