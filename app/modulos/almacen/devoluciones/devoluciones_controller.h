#pragma once

#include "marco/controlador.h"
#include "models/almacen_models.h"
#include "models/articulo_lista_item.h"
#include "models/proveedor.h"
#include "modulos/almacen/models/reporte_tabular.h"

#include <QDateTime>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiAlmacenService;
class DialogoTarjeta;

// Las devoluciones a proveedor de un periodo, con el comprobante de cada una.
class DevolucionesController : public Controlador {
    Q_OBJECT
public:
    struct Opciones {
        // La galería arma el controlador con datos de muestra, sin cargar.
        bool cargarAlIniciar = true;
    };

    DevolucionesController();
    explicit DevolucionesController(Opciones opciones);
    ~DevolucionesController() override;

    void onInit() override;
    void onClose() override;

    QProperty<QList<DevolucionProveedor>> devoluciones;
    QProperty<bool> cargando{false};
    QProperty<QDateTime> desde;
    QProperty<QDateTime> hasta;

    QCoro::Task<> cargar();
    QCoro::Task<> cambiarRango(QDateTime nuevoDesde, QDateTime nuevoHasta);
    QCoro::Task<> nueva();
    QCoro::Task<> verPdf(qint64 idDevolucion);
    void regresar();

    // La ruta de la devolución nueva (su resultado) y la apertura del comprobante; las
    // pruebas los cambian.
    std::function<QCoro::Task<QVariant>()> abrirNueva;
    std::function<QCoro::Task<>(ReporteTabular)> abrirPdf;

private:
    // La devolución leída del servidor y su comprobante abierto.
    QCoro::Task<> leerYAbrirPdf_(qint64 idDevolucion);
    ApiAlmacenService& api_;
    Opciones opciones_;
    quint64 carga_ = 0;
};

// Lo que un renglón de devolución muestra bajo el título, en orden: fecha, piezas, costo,
// lo descontado y la referencia; el motivo va en su propio renglón.
QString subtituloTarjetaDevolucion(const DevolucionProveedor& d);

// Una devolución nueva: proveedor, motivo, referencia, artículos con cantidad y series y, si
// se pide, el descuento de la deuda.
class DevolucionNuevaController : public Controlador {
    Q_OBJECT
public:
    DevolucionNuevaController();
    ~DevolucionNuevaController() override;

    void onInit() override;

    QProperty<QList<Proveedor>> proveedores;
    QProperty<std::optional<qint64>> idProveedor;
    QProperty<QList<DevolucionLineaCaptura>> lineas;
    QProperty<bool> aplicarADeuda{false};
    QProperty<bool> permitirNegativo{false};
    QProperty<bool> guardando{false};
    QProperty<QString> motivo;
    QProperty<QString> referencia;
    const QString& idempotencyKey() const { return idempotencyKey_; }

    double totalPiezas() const;
    double totalCosto() const;
    std::optional<Proveedor> proveedor() const;
    // Si el usuario ve costos y la deuda del proveedor; se lee cada vez.
    static bool costosVisibles();

    QCoro::Task<> agregarArticulo(QWidget* context);
    void agregarLinea(const ArticuloListaItem& articulo);
    void cambiarCantidad(qint64 idArticulo, double cantidad);
    QCoro::Task<> editarSeries(QWidget* context, qint64 idArticulo);
    QCoro::Task<> guardar();
    void regresar();

    // El selector, el diálogo de series, el comprobante y la salida con su resultado; las
    // pruebas los cambian.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(QWidget*, QString)> elegir;
    std::function<QCoro::Task<std::optional<QString>>(QWidget*, QString, QString)> pedirSeries;
    std::function<QCoro::Task<>(ReporteTabular)> abrirPdf;
    std::function<void(QVariant)> salir;

private:
    QCoro::Task<> cargarProveedores_();
    void cambio_();

    ApiAlmacenService& api_;
    QString idempotencyKey_;
};

// El diálogo "Series de …": nada si se cancela; el texto tal cual con "Listo".
QCoro::Task<std::optional<QString>> pedirSeriesDevolucion(QWidget* context, QString nombre, QString inicial);
DialogoTarjeta* crearDialogoSeriesDevolucion(QWidget* ventana, const QString& nombre, const QString& inicial);

} // namespace nuvra
