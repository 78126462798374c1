#pragma once

#include <QObject>
#include <memory>

namespace nuvra {

// Los guardados de una hoja que siguen en vuelo. Sobrevive al controlador: al salir de la
// pantalla, el candado se suelta cuando el último guardado terminó, para que el DELETE no
// llegue al servidor antes que el último PUT.
class GuardadosHojaEnCurso : public QObject {
    Q_OBJECT
public:
    int cuantos() const { return cuantos_; }
    void empezar() { ++cuantos_; }
    void terminar() {
        if (cuantos_ > 0 && --cuantos_ == 0) Q_EMIT vacio();
    }

    // Cuenta un guardado mientras vive.
    class Turno {
    public:
        explicit Turno(std::shared_ptr<GuardadosHojaEnCurso> g) : g_(std::move(g)) { g_->empezar(); }
        ~Turno() { g_->terminar(); }
        Turno(const Turno&) = delete;
        Turno& operator=(const Turno&) = delete;

    private:
        std::shared_ptr<GuardadosHojaEnCurso> g_;
    };

Q_SIGNALS:
    void vacio();

private:
    int cuantos_ = 0;
};

} // namespace nuvra
