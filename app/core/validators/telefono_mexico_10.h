#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// Teléfono nacional de 10 cifras. Solo cuentan las cifras 0-9: paréntesis, blancos,
// guiones, "+" o letras se ignoran.
class TelefonoMexico10 {
public:
    TelefonoMexico10() = delete;

    // Las 10 cifras; "" cuando no hay ninguna cifra; nullopt con otra cantidad.
    static std::optional<QString> vacioO10Digitos(const QString& texto);

    // Sin cifras o con exactamente 10.
    static bool esValidoOpcional(const QString& texto);

    // Las 10 cifras, o nullopt.
    static std::optional<QString> obligatorioDigitos10(const QString& texto);
};

} // namespace nuvra
