#pragma once

#include <exception>

namespace nuvra {

// La falla es de falta de red: un ErrorHttp de conexión o de tiempo agotado al conectar,
// enviar o recibir. Un estado del servidor, una cancelación, un certificado rechazado o un
// ErrorHttp que ya lleva un OperacionGuardadaOffline no lo son.
bool esErrorDeRedOffline(const std::exception& error);
bool esErrorDeRedOffline(std::exception_ptr error);

} // namespace nuvra
