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
    // El que de verdad se usa: "pda" solo si se eligió y el equipo es una terminal.
    static QString efectivo(const QString& texto, bool esTerminalAndroid);
    // Si este equipo trae el láser de una terminal Android. En el escritorio nunca: el
    // láser no está presente.
    static bool esTerminalAndroid();
};

} // namespace nuvra
