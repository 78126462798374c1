#pragma once

#include <QString>

namespace nuvra {

// Tipo de lector de códigos del equipo: "camara" o "pda" (el láser de una terminal
// portátil).
class LectorCodigo {
public:
    // "pda" solo cuando el texto, sin espacios alrededor y en minúsculas, es "pda";
    // cualquier otra cosa (nada incluido) es "camara".
    static QString normalizar(const QString& texto);
};

} // namespace nuvra
