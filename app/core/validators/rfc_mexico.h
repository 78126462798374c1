#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// RFC mexicano: tres letras (persona moral) o cuatro (persona física), seis cifras y tres
// letras o cifras. Las seis cifras no se revisan como fecha.
class RfcMexico {
public:
    RfcMexico() = delete;

    // Sin blancos ni "-", en mayúsculas y a lo sumo 13 caracteres.
    static QString normalizar(const QString& texto);

    // "" cuando no hay nada que validar; el RFC limpio cuando tiene la forma; si no, nullopt.
    static std::optional<QString> vacioOValido(const QString& texto);
};

} // namespace nuvra
