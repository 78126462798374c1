#include "marco/reloj.h"

#include <chrono>

namespace nuvra {

namespace {
std::shared_ptr<Reloj>& relojProceso() {
    static std::shared_ptr<Reloj> r = std::make_shared<RelojSistema>();
    return r;
}
} // namespace

qint64 RelojSistema::ahoraUs() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

Reloj& Reloj::actual() {
    return *relojProceso();
}

void Reloj::reemplazar(std::shared_ptr<Reloj> reloj) {
    relojProceso() = reloj ? std::move(reloj) : std::make_shared<RelojSistema>();
}

} // namespace nuvra
