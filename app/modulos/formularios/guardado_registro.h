#pragma once

#include "marco/resultado.h"

#include <QString>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace nuvra {

class ErrorHttp;

// Cómo terminó el envío del alta o del cambio de un registro desde su formulario.
struct DesenlaceGuardado {
    // El texto del error, cuando no se guardó, y la falla de la que sale.
    std::optional<QString> falla;
    std::exception_ptr fallo;
    // El aviso de la escritura que quedó en el equipo para subirse al volver la red.
    std::optional<QString> guardadaOffline;
};

// Los textos de las fallas de un guardado que no son del servidor ni de la red.
struct TextosFallaGuardado {
    // El de un error HTTP que no es una escritura guardada para después. Una función sin
    // estado: corre tras la espera, cuando el formulario puede ya no estar.
    QString (*deErrorHttp)(const ErrorHttp&) = nullptr;
    // El de cualquier otra falla. Sin valor, una excepción estándar da su propio texto y las
    // demás "Error desconocido".
    std::optional<QString> deOtraFalla;
};

// El desenlace de la falla `fallo` de un guardado (lo guardado en el equipo no es una falla).
DesenlaceGuardado desenlaceDeFalloGuardado(std::exception_ptr fallo, const TextosFallaGuardado& textos);

// Espera la petición que arma `enviar` (una tarea del servicio, dentro del intento) y da cómo
// terminó. Quien llama sigue vivo mientras espera: `enviar` puede tomar lo suyo por referencia.
template <class Enviar>
QCoro::Task<DesenlaceGuardado> esperarGuardado(Enviar enviar, TextosFallaGuardado textos) {
    auto peticion = enviar();
    const auto enviado = co_await intentar(peticion);
    if (enviado) co_return DesenlaceGuardado{};
    if (const auto* guardado = enviado.guardado()) co_return DesenlaceGuardado{{}, {}, guardado->mensaje()};
    co_return desenlaceDeFalloGuardado(enviado.fallo(), textos);
}

// Avisa cómo terminó el guardado: el error, el aviso de la escritura guardada para subirse
// después o "OK" con `textoHecho`. Da si quedó guardado, en el servidor o en el equipo: en los
// dos casos el formulario sigue como tras guardar, para que otra pulsación no encole un
// segundo envío.
bool avisarDesenlaceGuardado(const DesenlaceGuardado& desenlace, const QString& textoHecho);

} // namespace nuvra
