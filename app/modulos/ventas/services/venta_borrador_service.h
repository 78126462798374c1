#pragma once

#include "marco/controlador.h"
#include "modulos/ventas/services/venta_borrador_models.h"

#include <QString>
#include <optional>

namespace nuvra {

// El borrador del editor de ventas: un texto JSON en las preferencias, uno por usuario y
// empresa ("app.ventas.borrador.<usuario>[.<empresa>]"). Sin clave no lee, no escribe ni
// borra nada: así lo que el editor pone al arrancar nunca pisa un borrador guardado. Las
// escrituras van en el orden en que se piden y cada una guarda el borrador entero.
class VentaBorradorService : public Controlador {
    Q_OBJECT
public:
    static inline const QString prefijoClave = QStringLiteral("app.ventas.borrador.");

    using Controlador::Controlador;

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

private:
    static qint64 idUsuarioGuardado_();

    std::optional<QString> clave_;
    qint64 idEmpresa_ = 0;
};

} // namespace nuvra
