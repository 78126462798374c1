#include "marco/reloj.h"

namespace nuvra {

namespace {
std::shared_ptr<Reloj>& relojProceso() {
    static std::shared_ptr<Reloj> r = std::make_shared<RelojSistema>();
    return r;
}
} // namespace

Reloj& Reloj::actual() { return *relojProceso(); }

void Reloj::reemplazar(std::shared_ptr<Reloj> reloj) {
    relojProceso() = reloj ? std::move(reloj) : std::make_shared<RelojSistema>();
}

} // namespace nuvra
