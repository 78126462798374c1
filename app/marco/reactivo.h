#pragma once

#include <QObject>
#include <QProperty>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nuvra {

// Guarda los manejadores de cambio de un widget u objeto. Vive como hijo del dueño, así
// que los manejadores mueren con él y no hay que desconectar nada a mano.
class Vigias : public QObject {
    Q_OBJECT
public:
    explicit Vigias(QObject* dueno) : QObject(dueno) {}

    template <class H>
    void guardar(H&& manejador) {
        manejadores_.push_back(std::make_shared<std::decay_t<H>>(std::forward<H>(manejador)));
    }

    static Vigias& de(QObject* dueno);

private:
    std::vector<std::shared_ptr<void>> manejadores_;
};

// Llama a f(valor) cada vez que cambia la propiedad, mientras viva el dueño.
template <class P, class F>
void alCambiar(QObject* dueno, P& propiedad, F f) {
    auto* p = &propiedad;
    Vigias::de(dueno).guardar(propiedad.onValueChanged([p, f = std::move(f)]() { f(p->value()); }));
}

// Como alCambiar, y además llama a f con el valor actual.
template <class P, class F>
void observar(QObject* dueno, P& propiedad, F f) {
    f(propiedad.value());
    alCambiar(dueno, propiedad, std::move(f));
}

// Parte reactiva: `construir` corre ahora y de nuevo cada vez que cambia cualquiera de
// los observables que leyó la última vez. Las lecturas se anotan solas a través de un
// enlace de QProperty. El nuevo dibujo se hace en la siguiente vuelta del ciclo de
// eventos, nunca dentro del setter que provocó el cambio: así un botón puede cambiar un
// observable aunque el redibujo lo destruya.
class ParteReactiva : public QObject {
    Q_OBJECT
public:
    ParteReactiva(QObject* dueno, std::function<void()> construir);

    // Reconstruye ya, sin esperar a la vuelta del ciclo de eventos.
    void actualizarAhora();

private:
    void programar();

    std::function<void()> construir_;
    QProperty<quint64> version_;
    QPropertyNotifier notificador_;
    quint64 contador_ = 0;
    bool construyendo_ = false;
    bool programado_ = false;
};

inline ParteReactiva* parteReactiva(QObject* dueno, std::function<void()> construir) {
    return new ParteReactiva(dueno, std::move(construir));
}

// Dentro de `construir`: la parte se vuelve a dibujar cuando cambia cualquiera de estos
// observables, aunque su dibujo no use su valor (lo pinta otra pieza que lee de ellos). Así
// la dependencia se ve donde está, y no como una lectura suelta que parece sobrar.
template <class... P> void redibujarCon(const P&... observables) {
    (static_cast<void>(observables.value()), ...);
}

} // namespace nuvra
