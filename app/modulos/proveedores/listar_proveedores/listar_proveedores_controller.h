#pragma once

#include "marco/controlador.h"
#include "modulos/proveedores/listar_proveedores/models/listar_proveedor_item.h"

#include <QList>
#include <QProperty>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiProveedorService;

// La lista de los proveedores visibles; de cada uno lleva a su edición o a su deuda.
class ListarProveedoresController : public Controlador {
    Q_OBJECT
public:
    // Sin carga al iniciar, para mostrar datos de muestra.
    explicit ListarProveedoresController(bool cargarAlIniciar = true);

    void onInit() override;
    void onClose() override;

    QProperty<QList<ListarProveedorItem>> filas;
    QProperty<bool> cargando{false};

    QCoro::Task<> listarProveedores();
    void irAActualizar(qint64 id);
    void irADeuda(qint64 id);

private:
    ApiProveedorService& api_;
    bool cargarAlIniciar_;
};

} // namespace nuvra
