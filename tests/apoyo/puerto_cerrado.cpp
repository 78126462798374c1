#include "apoyo/puerto_cerrado.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace nuvra::pruebas {

PuertoCerrado::PuertoCerrado() {
    descriptor_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (descriptor_ < 0) throw std::runtime_error("no se pudo crear el socket del puerto cerrado");
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    direccion.sin_port = 0;
    socklen_t largo = sizeof direccion;
    if (::bind(descriptor_, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0 ||
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&direccion), &largo) != 0) {
        ::close(descriptor_);
        throw std::runtime_error("no se pudo ligar el puerto cerrado");
    }
    numero_ = ntohs(direccion.sin_port);
}

PuertoCerrado::~PuertoCerrado() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

} // namespace nuvra::pruebas
