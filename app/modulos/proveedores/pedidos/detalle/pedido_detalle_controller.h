#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
#include "models/pedido_proveedor.h"
#include "models/proveedor.h"
#include "modulos/proveedores/pedidos/dialogos_pedido.h"

#include <QList>
#include <QProperty>
#include <QPropertyNotifier>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace nuvra {

class ApiArticuloService;
class ApiPedidoProveedorService;
class ApiProveedorService;

// Las preguntas que el detalle hace al usuario; las pruebas ponen las suyas.
struct PreguntasPedidoDetalle {
    // La cantidad nueva de una línea; sin valor si se cancela o no es un número.
    std::function<QCoro::Task<std::optional<double>>(PedidoProveedorLinea linea)> cantidad;
    // Título y notas; sin valor si no se guardó. Manda con `guardar` y sigue abierto si falla.
    std::function<QCoro::Task<std::optional<std::pair<QString, QString>>>(QString titulo, QString notas,
                                                                          GuardarEncabezadoPedido guardar)>
        encabezado;
    // El correo del destinatario tal como se escribió; sin valor si se canceló. Envía con
    // `guardar` y sigue abierto si el envío falla.
    std::function<QCoro::Task<std::optional<QString>>(QString titulo, GuardarTextoPedido guardar)> correo;
    // El proveedor al que se mueve la línea (0: sin proveedor); sin valor si se descarta.
    std::function<QCoro::Task<std::optional<qint64>>(QList<Proveedor> proveedores, qint64 actual)> proveedor;
    // Los faltantes elegidos, en su orden; sin valor si se descarta la hoja.
    std::function<QCoro::Task<std::optional<QList<ArticuloSugeridoPedido>>>(QList<ArticuloSugeridoPedido>)>
        faltantes;
};

// Un pedido a proveedores en pantalla y todo lo que se hace con él: agregar artículos,
// cantidades, mover de proveedor, quitar, palomear (también sin red, con la cola de
// palomitas), encabezado, estado, las salidas de texto y el paso a un ingreso de mercancía.
class PedidoDetalleController : public Controlador {
    Q_OBJECT
public:
    static inline const QString kRutaIngreso = QStringLiteral("/ingreso-mercancia");
    static constexpr int kMaximoSugerencias = 15;

    struct Opciones {
        // Sin valor, los argumentos de la ruta abierta.
        std::optional<QVariant> argumentos;
        bool cargarAlIniciar = true;
    };

    PedidoDetalleController();
    explicit PedidoDetalleController(Opciones opciones);
    ~PedidoDetalleController() override;

    void onInit() override;
    void onClose() override;

    qint64 idPedido = 0;
    QProperty<std::optional<PedidoProveedorDetalle>> pedido;
    QProperty<bool> cargando{false};
    QProperty<bool> agregando{false};
    QProperty<QList<ArticuloListaItem>> articulos;
    QProperty<QList<Proveedor>> proveedores;
    QProperty<int> pendientes{0};
    TextoEditable campoBuscador;
    TextoEditable campoCantidad{QStringLiteral("1")};

    PreguntasPedidoDetalle preguntas;
    // Cómo se abre una ruta y se espera a que cierre; las pruebas la anotan.
    std::function<QCoro::Task<QVariant>(QString ruta, QVariant argumentos)> abrirYEsperar;

    // Los derechos de la sesión; sin el servicio de capacidades no se conceden.
    bool verCosto() const;
    bool puedeListarProveedores() const;
    bool editable() const;

    QCoro::Task<> cargar();
    QCoro::Task<> cargarCatalogos();
    void aplicarPedido(PedidoProveedorDetalle pedidoNuevo);

    QList<ArticuloListaItem> articulosFiltrados() const;
    QString nombreProveedor(std::optional<qint64> id) const;

    QCoro::Task<> agregarArticulo(ArticuloListaItem articulo);
    QCoro::Task<> agregarLineas(QList<LineaNuevaPedido> lineas);
    QCoro::Task<> agregarFaltantes();
    QCoro::Task<> cambiarCantidad(PedidoProveedorLinea linea, double cantidad);
    QCoro::Task<> editarCantidad(PedidoProveedorLinea linea);
    QCoro::Task<> eliminarLinea(PedidoProveedorLinea linea);
    QCoro::Task<> cambiarProveedorLinea(PedidoProveedorLinea linea);
    QCoro::Task<> editarEncabezado();
    QCoro::Task<> cambiarEstado(QString estado);
    void regresar();

    // Palomitas.
    QCoro::Task<> marcarLinea(PedidoProveedorLinea linea, bool marcado);
    QCoro::Task<> marcarVarias(bool marcado, std::optional<PedidoProveedorGrupo> grupo = std::nullopt);
    QCoro::Task<> enviarPendientes();

    // Salidas y el paso al ingreso.
    QCoro::Task<> generarTxt(std::optional<PedidoProveedorGrupo> grupo = std::nullopt);
    QCoro::Task<> compartirTxtArchivo(std::optional<PedidoProveedorGrupo> grupo = std::nullopt);
    QCoro::Task<> compartirWhatsApp(std::optional<PedidoProveedorGrupo> grupo = std::nullopt);
    QCoro::Task<> enviarCorreo(std::optional<PedidoProveedorGrupo> grupo = std::nullopt);
    QCoro::Task<> ingresarGrupo(PedidoProveedorGrupo grupo);

    // El texto para el proveedor y el nombre de su archivo.
    QString contenidoTxt(const std::optional<PedidoProveedorGrupo>& grupo) const;
    QString nombreArchivoTxt(const std::optional<PedidoProveedorGrupo>& grupo) const;
    // Los argumentos con que se abre el ingreso de mercancía para un grupo.
    QVariantMap argumentosIngreso(const PedidoProveedorGrupo& grupo) const;

Q_SIGNALS:
    // Cambió el texto del buscador: la zona de sugerencias se vuelve a armar.
    void buscadorCambiado();

private:
    // Lo que corren los diálogos del encabezado y del correo al aceptar.
    QCoro::Task<bool> guardarEncabezado_(std::pair<QString, QString> datos);
    QCoro::Task<bool> mandarCorreo_(std::optional<PedidoProveedorGrupo> grupo, QString texto);
    // Al abrir: primero lo que quedó sin subir, luego el pedido y al final los catálogos.
    QCoro::Task<> arrancar_();
    bool sinRed_() const;
    void encolar_(const QList<PedidoProveedorLinea>& lineas, bool marcado);
    // Cambia en el pedido mostrado el campo de las líneas con esos ids.
    void cambiarLineas_(const std::function<bool(const PedidoProveedorLinea&)>& cuales,
                        const std::function<void(PedidoProveedorLinea&)>& cambio);
    bool validarContenido_(const QString& contenido) const;

    ApiPedidoProveedorService& api_;
    Opciones opciones_;
    QPropertyNotifier conectividad_;
};

} // namespace nuvra
