#pragma once

#include <QObject>

namespace nuvra {

// Base de controladores y servicios: los ganchos de ciclo de vida que llama el registro.
// onInit corre al registrarse, onReady tras el primer fotograma de su pantalla y
// onClose al quitarse. cerrado() permite a una corrutina que reanuda después de un
// await saber si su dueño ya se cerró.
class Controlador : public QObject {
    Q_OBJECT
public:
    explicit Controlador(QObject* parent = nullptr) : QObject(parent) {}
    ~Controlador() override = default;

    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}

    bool cerrado() const { return cerrado_; }

private:
    friend class Registro;
    bool cerrado_ = false;
    bool listo_ = false;
};

// Servicio permanente: vive hasta que termina el proceso (o hasta que una prueba limpia
// el registro).
class Servicio : public Controlador {
    Q_OBJECT
public:
    using Controlador::Controlador;
};

} // namespace nuvra
