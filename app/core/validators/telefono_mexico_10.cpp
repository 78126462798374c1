#include "core/validators/telefono_mexico_10.h"

#include "core/validators/telefono_internacional.h"

namespace nuvra {

std::optional<QString> TelefonoMexico10::vacioO10Digitos(const QString& texto) {
    const QString cifras = TelefonoInternacional::soloDigitos(texto);
    if (cifras.isEmpty()) return QString();
    if (cifras.size() == 10) return cifras;
    return std::nullopt;
}

bool TelefonoMexico10::esValidoOpcional(const QString& texto) {
    return vacioO10Digitos(texto).has_value();
}

std::optional<QString> TelefonoMexico10::obligatorioDigitos10(const QString& texto) {
    const QString cifras = TelefonoInternacional::soloDigitos(texto);
    if (cifras.size() == 10) return cifras;
    return std::nullopt;
}

} // namespace nuvra
