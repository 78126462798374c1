#pragma once

#include "marco/controlador.h"
#include "modulos/proveedores/datos_proveedor_formulario.h"

#include <QList>
#include <QProperty>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiProveedorService;

// La edición de un proveedor: se elige en la lista de visibles (o llega elegido por la
// ruta) y se cambian sus datos con un PUT.
class ActualizarProveedorController : public Controlador {
    Q_OBJECT
public:
    // Sin argumentos, los de la ruta abierta.
    explicit ActualizarProveedorController(std::optional<QVariant> argumentos = std::nullopt,
                                           bool cargarAlIniciar = true);

    void onInit() override;
    void onClose() override;

    CamposProveedor campos;
    // Cargando o guardando.
    QProperty<bool> ocupado{false};
    QProperty<std::optional<qint64>> idSeleccionado;
    QProperty<QList<Proveedor>> proveedores;

    QCoro::Task<> cargarListaProveedores();
    QCoro::Task<> cargarProveedor(qint64 id);
    QCoro::Task<> seleccionarProveedor(qint64 id);
    QCoro::Task<> actualizarProveedor();

    // Cómo se cierra la pantalla al terminar; las pruebas lo anotan.
    std::function<void()> cerrar;

private:
    // La deuda que debe llevar el PUT: la tecleada tal cual; si nadie la tocó, la que el
    // servidor tenga ahora, porque un ingreso a crédito o un pago pudo moverla mientras el
    // formulario estaba abierto.
    QCoro::Task<double> deudaParaGuardar_(qint64 id, double tecleada);

    ApiProveedorService& api_;
    std::optional<QVariant> argumentos_;
    bool cargarAlIniciar_;
    // El texto que la última carga escribió en la deuda.
    QString deudaCargada_;
};

} // namespace nuvra
