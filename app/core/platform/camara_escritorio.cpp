/*
 * Answers camera requests through the gallery picker, so whatever seleccionarImagenGaleria returns
 * or throws on a photo request reaches the caller unchanged.
 */
#include "core/platform/camara_escritorio.h"

namespace nuvra {

QCoro::Task<std::optional<ArchivoElegido>> CamaraComoArchivo::tomarFoto() {
    co_return co_await seleccionarImagenGaleria();
}

QCoro::Task<std::optional<ArchivoElegido>> CamaraComoArchivo::grabarVideo() {
    co_return std::nullopt;
}

void instalarCamaraEscritorio() {
    if (!DelegadoCamara::actual()) DelegadoCamara::poner(std::make_shared<CamaraComoArchivo>());
}

} // namespace nuvra
