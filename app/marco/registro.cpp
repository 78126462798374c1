#include "marco/registro.h"

#include <algorithm>

namespace nuvra {

Registro& Registro::instancia() {
    static Registro r;
    return r;
}

std::vector<Registro::Entrada>::iterator Registro::hallar(std::type_index tipo, const QString& etiqueta) {
    return std::find_if(entradas_.begin(), entradas_.end(),
                        [&](const Entrada& e) { return e.tipo == tipo && e.etiqueta == etiqueta; });
}

void Registro::ponerInterno(std::type_index tipo, const QString& etiqueta, std::unique_ptr<Controlador> objeto,
                            bool permanente, const QString& ambito) {
    auto it = hallar(tipo, etiqueta);
    if (it != entradas_.end()) {
        // Registrar otra vez el mismo tipo reemplaza al anterior, cerrándolo antes.
        cerrar(*it);
        entradas_.erase(it);
    }
    Controlador* crudo = objeto.get();
    entradas_.push_back(Entrada{tipo, etiqueta, std::move(objeto), {}, false, permanente, ambito});
    crudo->onInit();
}

void Registro::perezosoInterno(std::type_index tipo, const QString& etiqueta,
                               std::function<std::unique_ptr<Controlador>()> fabrica, bool recreable,
                               const QString& ambito) {
    auto it = hallar(tipo, etiqueta);
    if (it != entradas_.end()) return;
    entradas_.push_back(Entrada{tipo, etiqueta, nullptr, std::move(fabrica), recreable, false, ambito});
}

Controlador* Registro::buscarInterno(std::type_index tipo, const QString& etiqueta) {
    auto it = hallar(tipo, etiqueta);
    if (it == entradas_.end()) return nullptr;
    if (!it->objeto && it->fabrica) {
        // La fábrica puede registrar otras cosas y mover el vector: se guarda el índice.
        const auto indice = std::distance(entradas_.begin(), it);
        auto fabrica = it->fabrica;
        auto objeto = fabrica();
        Controlador* crudo = objeto.get();
        entradas_[static_cast<size_t>(indice)].objeto = std::move(objeto);
        crudo->onInit();
        return crudo;
    }
    return it->objeto.get();
}

bool Registro::registradoInterno(std::type_index tipo, const QString& etiqueta) const {
    return std::any_of(entradas_.begin(), entradas_.end(),
                       [&](const Entrada& e) { return e.tipo == tipo && e.etiqueta == etiqueta; });
}

void Registro::cerrar(Entrada& e) {
    if (e.objeto && !e.objeto->cerrado_) {
        e.objeto->cerrado_ = true;
        e.objeto->onClose();
    }
}

bool Registro::quitarInterno(std::type_index tipo, const QString& etiqueta, bool forzar) {
    auto it = hallar(tipo, etiqueta);
    if (it == entradas_.end()) return false;
    if (it->permanente && !forzar) return false;
    auto entrada = std::move(*it);
    entradas_.erase(it);
    cerrar(entrada);
    if (entrada.recreable && entrada.fabrica) {
        entradas_.push_back(Entrada{tipo, etiqueta, nullptr, entrada.fabrica, true, false, entrada.ambito});
    }
    entrada.objeto.reset();
    return true;
}

void Registro::quitarAmbito(const QString& ambito) {
    if (ambito.isEmpty()) return;
    for (;;) {
        auto it = std::find_if(entradas_.rbegin(), entradas_.rend(),
                               [&](const Entrada& e) { return !e.permanente && e.ambito == ambito; });
        if (it == entradas_.rend()) break;
        quitarInterno(it->tipo, it->etiqueta, false);
        // Un recreable vuelve como perezoso sin ámbito para no entrar en bucle.
        auto vuelto = std::find_if(entradas_.begin(), entradas_.end(), [&](const Entrada& e) {
            return e.ambito == ambito && !e.objeto && e.fabrica;
        });
        if (vuelto != entradas_.end()) vuelto->ambito.clear();
    }
}

void Registro::marcarListo(Controlador& objeto) {
    if (objeto.listo_ || objeto.cerrado_) return;
    objeto.listo_ = true;
    objeto.onReady();
}

void Registro::limpiar() {
    while (!entradas_.empty()) {
        auto entrada = std::move(entradas_.back());
        entradas_.pop_back();
        cerrar(entrada);
        entrada.objeto.reset();
    }
}

} // namespace nuvra
