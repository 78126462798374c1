#include "apoyo/puerto_cerrado.h"

#include <stdexcept>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace nuvra::pruebas {

namespace {

#ifdef Q_OS_WIN
using Descriptor = SOCKET;
constexpr Descriptor kSinSocket = INVALID_SOCKET;
using LargoDireccion = int;
void cerrar(Descriptor d) {
    ::closesocket(d);
}
#else
using Descriptor = int;
constexpr Descriptor kSinSocket = -1;
using LargoDireccion = socklen_t;
void cerrar(Descriptor d) {
    ::close(d);
}
#endif

} // namespace

PuertoCerrado::PuertoCerrado() {
#ifdef Q_OS_WIN
    // Winsock cuenta quién lo usa: este socket puede ser el primero del programa.
    WSADATA datos;
    if (::WSAStartup(MAKEWORD(2, 2), &datos) != 0) throw std::runtime_error("no se pudo iniciar Winsock");
#endif
    const Descriptor d = ::socket(AF_INET, SOCK_STREAM, 0);
    if (d == kSinSocket) throw std::runtime_error("no se pudo crear el socket del puerto cerrado");
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    direccion.sin_port = 0;
    LargoDireccion largo = sizeof direccion;
    if (::bind(d, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0 ||
        ::getsockname(d, reinterpret_cast<sockaddr*>(&direccion), &largo) != 0) {
        cerrar(d);
        throw std::runtime_error("no se pudo ligar el puerto cerrado");
    }
    descriptor_ = qintptr(d);
    numero_ = ntohs(direccion.sin_port);
}

PuertoCerrado::~PuertoCerrado() {
    if (descriptor_ != qintptr(kSinSocket)) cerrar(Descriptor(descriptor_));
#ifdef Q_OS_WIN
    ::WSACleanup();
#endif
}

} // namespace nuvra::pruebas
