#include "marco/registro.h"

#include "marco/alcance_cuerpos.h"
#include "marco/registro_ganchos.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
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

void Registro::ponerInterno(std::type_index tipo, const QString& etiqueta,
                            std::unique_ptr<Controlador> objeto, bool permanente, const QString& ambito) {
    auto it = hallar(tipo, etiqueta);
    if (it != entradas_.end()) {
        // Registrar otra vez el mismo tipo reemplaza al anterior, cerrándolo antes.
        cerrar(*it);
        entradas_.erase(it);
    }
    Controlador* crudo = objeto.get();
    const QString a = ambito.isEmpty() && !permanente ? ambitoEnCurso_ : ambito;
    entradas_.push_back(Entrada{tipo, etiqueta, std::move(objeto), {}, false, permanente, a});
    crudo->onInit();
}

void Registro::perezosoInterno(std::type_index tipo, const QString& etiqueta,
                               std::function<std::unique_ptr<Controlador>()> fabrica, bool recreable,
                               const QString& ambito) {
    const QString a = ambito.isEmpty() ? ambitoEnCurso_ : ambito;
    auto it = hallar(tipo, etiqueta);
    if (it != entradas_.end()) {
        // Un recreable que volvió sin ámbito tras quitarse lo adopta la ruta que lo vuelve
        // a registrar: si no, lo que cree de nuevo ya no se iría con ninguna ruta.
        if (!it->objeto && !it->permanente && it->ambito.isEmpty()) it->ambito = a;
        return;
    }
    entradas_.push_back(Entrada{tipo, etiqueta, nullptr, std::move(fabrica), recreable, false, a});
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
        // Antes de onClose: lo que esperaba se cancela con el objeto vivo, y lo que onClose
        // arranque ya no se liga (corre hasta su final).
        e.objeto->alcance_.cerrar();
        e.objeto->onClose();
        // Se borra enseguida (o en cuanto deje de correr la corrutina suya que lo quitó): lo que
        // aún se reanude de él, va después de su destructor.
        e.objeto->alcance_.estado()->soltarDueno();
    }
}

namespace {
// Un objeto quitado del registro se borra en el acto, salvo que una corrutina suya esté
// corriendo ahora en la pila (un guardado que sale de su propia pantalla y después apaga su
// bandera): entonces se borra cuando esa deja de correr, que es enseguida (ya cerrado, su
// siguiente espera la cancela).
void soltarObjeto(std::unique_ptr<Controlador> objeto) {
    if (!objeto) return;
    const auto& estado = objeto->alcance().estado();
    if (detalle::cuerposCorriendo(*estado) == 0) return;
    QPointer<Controlador> pendiente(objeto.release());
    detalle::alDejarDeCorrer(estado, [pendiente] {
        if (pendiente) pendiente->deleteLater();
    });
}
} // namespace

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
    soltarObjeto(std::move(entrada.objeto));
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

void Registro::marcarListoAmbito(const QString& ambito) {
    if (ambito.isEmpty()) return;
    std::vector<Controlador*> objetos;
    for (auto& e : entradas_) {
        if (e.ambito == ambito && e.objeto) objetos.push_back(e.objeto.get());
    }
    // onReady puede registrar o quitar otros: se recorre una copia y se confirma cada uno.
    for (Controlador* o : objetos) {
        const bool sigue = std::any_of(entradas_.begin(), entradas_.end(),
                                       [o](const Entrada& e) { return e.objeto.get() == o; });
        if (sigue) marcarListo(*o);
    }
}

Registro::AmbitoEnCurso::AmbitoEnCurso(QString ambito)
    : anterior_(instancia().ambitoEnCurso_) {
    instancia().ambitoEnCurso_ = std::move(ambito);
}

Registro::AmbitoEnCurso::~AmbitoEnCurso() {
    instancia().ambitoEnCurso_ = anterior_;
}

namespace {
std::function<void()>& antesDeLimpiar() {
    static std::function<void()> g;
    return g;
}
} // namespace

void ponerAntesDeLimpiarRegistro(std::function<void()> gancho) {
    antesDeLimpiar() = std::move(gancho);
}

void Registro::limpiar() {
    if (antesDeLimpiar()) antesDeLimpiar()();
    while (!entradas_.empty()) {
        auto entrada = std::move(entradas_.back());
        entradas_.pop_back();
        cerrar(entrada);
        soltarObjeto(std::move(entrada.objeto));
    }
}

void cerrarRegistroAlSalir() {
    Registro::instancia().limpiar();
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace nuvra
