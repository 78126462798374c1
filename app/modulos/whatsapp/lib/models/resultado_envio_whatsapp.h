#pragma once

#include <QString>

namespace nuvra {

// El resultado de un envío de plantillas: cuántos destinatarios aceptó la pasarela, a
// cuántos se quiso llegar y el último texto de falla ("" sin fallas).
struct ResultadoEnvioWhatsapp {
    int enviados = 0;
    int intentados = 0;
    QString mensajeError;

    // Completo: se quiso llegar a alguien y la pasarela aceptó a todos.
    bool completo() const { return intentados > 0 && intentados == enviados; }

    bool operator==(const ResultadoEnvioWhatsapp&) const = default;
};

} // namespace nuvra
