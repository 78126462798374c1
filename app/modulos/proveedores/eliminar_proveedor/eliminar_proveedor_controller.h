#pragma once

#include "marco/controlador.h"
#include "models/proveedor.h"

#include <QList>
#include <QProperty>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiProveedorService;

// La depuración de proveedores: ocultar (lo usual) o borrar para siempre, con los ocultos
// a la vista si se piden. Ambas acciones van sin confirmar.
class EliminarProveedorController : public Controlador {
    Q_OBJECT
public:
    // Sin carga al iniciar, para mostrar datos de muestra.
    explicit EliminarProveedorController(bool cargarAlIniciar = true);

    void onInit() override;

    QProperty<QList<Proveedor>> proveedores;
    QProperty<bool> cargando{false};
    QProperty<bool> incluirOcultos{false};

    QCoro::Task<> cargar();
    QCoro::Task<> toggleIncluirOcultos(bool valor);
    QCoro::Task<> ocultarProveedor(Proveedor proveedor);
    QCoro::Task<> eliminarPermanente(Proveedor proveedor);

private:
    // Corre la escritura y, si el servidor la hizo, avisa y recarga.
    QCoro::Task<> escribir_(QCoro::Task<> escritura, QString hecho);

    ApiProveedorService& api_;
    bool cargarAlIniciar_;
};

} // namespace nuvra
