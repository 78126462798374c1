#pragma once

#include "marco/alcance.h"

#include <QObject>

namespace nuvra {

// Base de controladores y servicios: los ganchos de ciclo de vida que llama el registro.
// onInit corre al registrarse, onReady tras el primer fotograma de su pantalla y
// onClose al quitarse. cerrado() permite a una corrutina que reanuda después de un
// await saber si su dueño ya se cerró; sus corrutinas miembro quedan ligadas a su alcance
// (ver Alcance) y no necesitan revisarlo después de cada espera.
class Controlador : public QObject {
    Q_OBJECT
public:
    explicit Controlador(QObject* parent = nullptr) : QObject(parent) {}
    // Un objeto que se borra sin pasar por el registro cierra aquí su alcance.
    ~Controlador() override { alcance_.cerrarDesdeDestructor(); }

    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}

    bool cerrado() const { return cerrado_; }
    const Alcance& alcance() const { return alcance_; }

private:
    friend class Registro;
    bool cerrado_ = false;
    bool listo_ = false;
    Alcance alcance_;
};

// Servicio permanente: vive hasta que termina el proceso (o hasta que una prueba limpia
// el registro).
class Servicio : public Controlador {
    Q_OBJECT
public:
    using Controlador::Controlador;
};

} // namespace nuvra
