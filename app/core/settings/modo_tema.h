#pragma once

#include <QString>

namespace nuvra {

// Modo de tema del programa: seguir al sistema operativo, claro u oscuro.
enum class ModoTema { system, light, dark };

// Texto con que se guarda: "system", "light" o "dark".
inline QString textoModoTema(ModoTema m) {
    switch (m) {
    case ModoTema::system:
        return QStringLiteral("system");
    case ModoTema::dark:
        return QStringLiteral("dark");
    case ModoTema::light:
        break;
    }
    return QStringLiteral("light");
}

// Comparación exacta: "DARK" o un texto vacío dan claro.
inline ModoTema modoTemaDesdeTexto(const QString& s) {
    if (s == u"dark") return ModoTema::dark;
    if (s == u"system") return ModoTema::system;
    return ModoTema::light;
}

} // namespace nuvra
