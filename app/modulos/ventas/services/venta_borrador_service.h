#pragma once

#include "marco/controlador.h"
#include "modulos/ventas/services/venta_borrador_models.h"

#include <QString>
#include <memory>
#include <optional>

namespace nuvra {

// El borrador del editor de ventas: un texto JSON en las preferencias, uno por usuario y
// empresa ("app.ventas.borrador.<usuario>[.<empresa>]"). Sin clave no lee, no escribe ni
// borra nada: así lo que el editor pone al arrancar nunca pisa un borrador guardado.
//
// Se guarda en cada tecla. El texto se arma al momento (con lo que hay en ese instante) y,
// con las preferencias en archivo, la escritura al disco va fuera del hilo de la pantalla,
// en el orden en que se pidió: la última guardada es la más nueva. Leer o borrar espera a
// que terminen las escrituras pendientes.
class VentaBorradorService : public Controlador {
    Q_OBJECT
public:
    static inline const QString prefijoClave = QStringLiteral("app.ventas.borrador.");

    explicit VentaBorradorService(QObject* parent = nullptr);
    ~VentaBorradorService() override;

    // Mientras está puesto, guardar no escribe (el editor lo pone al vaciar o cargar el
    // formulario, para no guardar los pasos intermedios).
    bool guardadoSuspendido = false;

    static QString construirClavePersistencia(qint64 idUsuario, qint64 idEmpresa);

    // Pone la clave del usuario guardado y de la empresa (la de cambiarContextoEmpresa, si
    // no la activa); con `cargarBorrador` devuelve además lo guardado con ella.
    std::optional<VentaBorradorDatos> inicializarPersistencia(bool cargarBorrador);
    // Lo guardado con la clave; nada si falta, está en blanco o no es un objeto JSON.
    std::optional<VentaBorradorDatos> cargar() const;
    void guardar(const VentaBorradorDatos& datos);
    void limpiar();
    // Solo con un id de 1 o más: la clave pasa a ser la de esa empresa.
    void cambiarContextoEmpresa(qint64 idEmpresa);

    const std::optional<QString>& clave() const { return clave_; }

    // Espera a que las escrituras pedidas queden en el disco.
    void esperarEscrituras() const;

private:
    static qint64 idUsuarioGuardado_();

    std::optional<QString> clave_;
    qint64 idEmpresa_ = 0;
};

} // namespace nuvra
