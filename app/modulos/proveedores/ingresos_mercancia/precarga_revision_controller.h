#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
#include "models/precarga_compra.h"
#include "models/proveedor.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_compra_borrador_store.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QProperty>
#include <QTimer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lo que la captura entrega a la revisión del documento leído.
struct PrecargaRevisionArgs {
    ResultadoPrecargaCompra resultado;
    std::optional<BorradorPrecargaCompra> borrador;
    QList<Proveedor> proveedores;
    QList<ArticuloListaItem> articulos;
    bool puedeListarProveedores = false;
};

// Una línea revisada como la toma la captura: piezas enteras y costo por pieza.
struct LineaPrecargaParaIngreso {
    qint64 idArticulo = 0;
    QString tituloArticulo;
    QString skuArticulo;
    std::optional<QString> imagenUrl;
    qint64 cantidad = 0;
    double costoUnitario = 0;
    QString nota;
    std::optional<QString> claveProdServ;
    std::optional<QString> claveUnidad;
};

// Lo que la revisión aplicada entrega a la captura.
struct ResultadoRevisionPrecarga {
    std::optional<Proveedor> proveedor;
    QString referencia;
    std::optional<QDateTime> fecha;
    bool aCredito = false;
    QList<LineaPrecargaParaIngreso> lineas;
    PrecargaAplicada precarga;
    QList<Proveedor> proveedoresNuevos;
    QList<ArticuloListaItem> articulosNuevos;
};

// La revisión de un documento leído antes de pasar sus líneas a la captura. Guarda un
// borrador 600 ms después del último cambio (y al aplicar y al cerrar, salvo descartada).
class PrecargaRevisionController : public Controlador {
    Q_OBJECT
public:
    static constexpr int esperaBorradorMs = 600;
    static constexpr int maximoBusqueda = 25;

    explicit PrecargaRevisionController(PrecargaRevisionArgs args);
    ~PrecargaRevisionController() override;

    void onInit() override;
    void onClose() override;

    PrecargaRevisionArgs args;
    PrecargaCompraBorradorStore store;
    QProperty<QList<LineaRevisionPrecarga>> lineas;
    QProperty<QList<Proveedor>> proveedores;
    QProperty<std::optional<Proveedor>> proveedor;
    QProperty<std::optional<QDateTime>> fecha;
    QProperty<bool> aCredito{false};
    QProperty<bool> registrarConIva{true};
    QProperty<bool> creandoProveedor{false};
    QProperty<int> version{0};
    TextoEditable referenciaCtrl;
    QList<ArticuloListaItem> articulos;
    QList<Proveedor> proveedoresCreados;
    QList<ArticuloListaItem> articulosCreados;

    bool puedeAplicar() const;
    int lineasRojas() const;
    int lineasAmarillas() const;
    double totalInventario() const;
    std::optional<double> diferenciaTotal() const;
    bool ofrecerCrearProveedor() const;
    double costoInventario(const LineaRevisionPrecarga& linea) const;
    QList<ArticuloListaItem> buscarArticulos(const QString& texto) const;
    TextoEditable& cantidadCtrl(const LineaRevisionPrecarga& linea);
    TextoEditable& costoCtrl(const LineaRevisionPrecarga& linea);
    TextoEditable& factorCtrl(const LineaRevisionPrecarga& linea);
    ResultadoRevisionPrecarga construirResultado() const;

    void cambiarCantidad(qint64 uid, const QString& texto);
    void cambiarCosto(qint64 uid, const QString& texto);
    void cambiarFactor(qint64 uid, const QString& texto);
    void confirmarLinea(qint64 uid);
    void elegirArticulo(qint64 uid, const ArticuloListaItem& articulo);
    void elegirCandidato(qint64 uid, const PrecargaArticulo& candidato);
    QCoro::Task<> crearArticulo(qint64 uid);
    void eliminarLinea(qint64 uid);
    void cambiarProveedor(const std::optional<Proveedor>& nuevo);
    QCoro::Task<> crearProveedorDesdeDocumento(QString nombre, QString rfc);
    void cambiarFecha(const std::optional<QDateTime>& nueva);
    void cambiarCredito(bool valor);
    void cambiarRegistrarConIva(bool valor);
    void aplicar();
    QCoro::Task<> descartar();

    // El formulario de artículo y el cierre de la página con su resultado; las pruebas los cambian.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(QString)> abrirFormularioArticulo;
    std::function<void(std::optional<ResultadoRevisionPrecarga>)> cerrarPagina;

    // El guardado programado: si hay uno, a cuántos milisegundos, y correrlo ya (las pruebas
    // no esperan el reloj de verdad).
    bool borradorProgramado() const { return timer_.isActive(); }
    int esperaProgramadaMs() const { return timer_.interval(); }
    void correrBorradorProgramado() {
        if (!timer_.isActive()) return;
        timer_.stop();
        guardarBorradorAhora_();
    }
    int borradoresGuardados() const { return guardados_; }

private:
    std::optional<Proveedor> proveedorPorId_(std::optional<qint64> id) const;
    void programarBorrador_();
    void guardarBorradorAhora_();
    void cambio_();
    template <class F> void editarLinea_(qint64 uid, F f);
    void liberarCampos_(qint64 uid);

    QHash<qint64, TextoEditable*> cantidadCtrls_;
    QHash<qint64, TextoEditable*> costoCtrls_;
    QHash<qint64, TextoEditable*> factorCtrls_;
    mutable QStringList indice_;
    mutable const ArticuloListaItem* indiceDe_ = nullptr;
    QTimer timer_;
    bool descartada_ = false;
    int guardados_ = 0;
};

// Lo que la revisión dice de una línea en su nota: "3 CJA x 12"; vacía con factor 1.
QString notaConversionPrecarga(const LineaRevisionPrecarga& linea);

} // namespace nuvra
