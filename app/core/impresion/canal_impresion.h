#pragma once

#include <QByteArray>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lleva los bloques de un trabajo a una impresora. La cola llama `abrir` una vez, `enviar`
// por bloque (esperando cada uno y después `pausa`) y `cerrar` una vez tras un `abrir` que
// salió bien, también si un envío falló; si `abrir` falla no se cierra.
class CanalImpresion {
public:
    virtual ~CanalImpresion() = default;
    virtual QCoro::Task<> abrir() = 0;
    virtual QCoro::Task<> enviar(QByteArray bytes) = 0;
    virtual QCoro::Task<> cerrar() = 0;
    virtual std::chrono::milliseconds pausa() const { return std::chrono::milliseconds(0); }
};

} // namespace nuvra
