#pragma once

#include "marco/controlador.h"
#include "models/pedido_proveedor.h"
#include "modulos/proveedores/pedidos/dialogos_pedido.h"

#include <QList>
#include <QProperty>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiPedidoProveedorService;

// Los pedidos a proveedores de un estado: se crean, se abren y se ocultan.
class PedidosListaController : public Controlador {
    Q_OBJECT
public:
    static inline const QString kRutaDetalle = QStringLiteral("/pedido-proveedor-detalle");

    explicit PedidosListaController(bool cargarAlIniciar = true);

    void onInit() override;

    QProperty<bool> cargando{false};
    QProperty<bool> creando{false};
    QProperty<QList<PedidoProveedorResumen>> pedidos;
    QProperty<std::optional<QString>> filtroEstado{QStringLiteral("ABIERTO")};

    QCoro::Task<> cargar();
    void cambiarFiltro(std::optional<QString> estado);
    QCoro::Task<> nuevoPedido();
    QCoro::Task<> abrir(qint64 idPedido);
    QCoro::Task<> ocultar(PedidoProveedorResumen resumen);
    void regresar();

    // La fila de datos de una tarjeta: fecha, proveedores, artículos y, con el derecho, el
    // costo estimado.
    static QString detalle(const PedidoProveedorResumen& p, bool verCosto);
    bool verCosto() const;

    // Las preguntas y la navegación; las pruebas ponen las suyas. El título del pedido nuevo
    // se manda con `guardar` y su diálogo sigue abierto si el alta falla.
    std::function<QCoro::Task<std::optional<QString>>(GuardarTextoPedido guardar)> pedirTitulo;
    std::function<QCoro::Task<bool>(QString titulo)> confirmarOcultar;
    std::function<QCoro::Task<QVariant>(QString ruta, QVariant argumentos)> abrirYEsperar;

private:
    // Lo que el diálogo del título corre al aceptar; `creado` guarda el pedido nuevo.
    QCoro::Task<bool> crearPedido_(std::shared_ptr<std::optional<qint64>> creado, QString titulo);
    ApiPedidoProveedorService& api_;
    bool cargarAlIniciar_;
};

} // namespace nuvra
