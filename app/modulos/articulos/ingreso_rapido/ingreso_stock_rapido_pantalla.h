#pragma once

#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_controller.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace nuvra {

class CampoCodigoBarras;
class ClasificacionIngresoArticulo;
struct EntradasClasificacionIngreso;
class ChipIvaPrecio;
class CmbBusquedaClaveSat;
class ArticuloValidacionSkuMensajes;
class DescripcionArticuloEditor;
class SelectorProductosRelacionados;

// La página de entrada rápida de un artículo: recibir mercancía, dejar la existencia en un
// total contado o corregir los datos del producto, todo en un formulario. Dibuja el estado
// de su controlador y le pasa cada acción; se cierra cuando el controlador lo pide.
class IngresoStockRapidoPantalla : public QWidget {
    Q_OBJECT
public:
    explicit IngresoStockRapidoPantalla(ArticuloListaItem fila, QWidget* parent = nullptr);
    ~IngresoStockRapidoPantalla() override;

    IngresoStockRapidoController& controlador() { return *controlador_; }

Q_SIGNALS:
    void cerrada();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    QWidget* construirCargaOError_();
    QWidget* construirFormulario_();
    QWidget* construirAcciones_();
    QLineEdit* campo_(CampoIngreso campo, const QString& nombre, bool mayusculas = false);
    QWidget* conEtiqueta_(const QString& etiqueta, QWidget* campo, QWidget* alLado = nullptr);

    void programarRefresco_();
    void refrescar_();
    void refrescarFotos_();
    void refrescarClasificacion_();
    EntradasClasificacionIngreso entradasClasificacion_() const;
    void refrescarRelacionados_();
    void refrescarInventario_();
    void construirCamposSat_();
    void crearEditorDescripcion_();

    std::unique_ptr<IngresoStockRapidoController> controlador_;
    QTimer* refresco_ = nullptr;

    QLabel* titulo_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
    QLabel* textoCarga_ = nullptr;
    QHash<int, QLineEdit*> campos_;
    QLabel* stockSistema_ = nullptr;
    QWidget* tiraFotos_ = nullptr;
    QPushButton* sugerirSku_ = nullptr;
    QPushButton* sugerirSat_ = nullptr;
    QWidget* filaSkuProveedor_ = nullptr;
    ArticuloValidacionSkuMensajes* mensajesSku_ = nullptr;
    QWidget* bloqueUrl_ = nullptr;
    QWidget* barraGrupos_ = nullptr;
    QWidget* clasificacion_ = nullptr;
    QString firmaCascada_;
    QPointer<QWidget> cascadaClasificacion_;
    QPointer<ClasificacionIngresoArticulo> arbolClasificacion_;
    ClasificacionIngresoArticulo* asignacionClasificacion_ = nullptr;
    SelectorProductosRelacionados* relacionados_ = nullptr;
    QWidget* camposSat_ = nullptr;
    QPointer<CmbBusquedaClaveSat> claveProdServ_;
    QPointer<CmbBusquedaClaveSat> claveUnidad_;
    QPointer<QComboBox> objetoImp_;
    QWidget* contenedorDescripcion_ = nullptr;
    QPointer<DescripcionArticuloEditor> descripcion_;
    bool descripcionDelArticulo_ = false;
    QWidget* bloqueNotas_ = nullptr;
    QWidget* bloqueCompra_ = nullptr;
    ChipIvaPrecio* ivaVenta_ = nullptr;
    ChipIvaPrecio* ivaCompra_ = nullptr;
    QLabel* ayudaVenta_ = nullptr;
    QLabel* ayudaCompra_ = nullptr;
    QWidget* margen_ = nullptr;
    QVBoxLayout* columnaMargen_ = nullptr;
    QWidget* inventario_ = nullptr;
    QWidget* bloqueStockIngreso_ = nullptr;
    QWidget* bloqueStockObjetivo_ = nullptr;
    QPushButton* modoIngresar_ = nullptr;
    QPushButton* modoAjustar_ = nullptr;
    QWidget* proveedorBloque_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* guardar_ = nullptr;
    int versionSatVista_ = 0;
};

// Abre la entrada rápida de un artículo en una ventana propia sobre la principal y da lo
// que el usuario guardó, o nada si canceló o no había nada que guardar.
class IngresoStockRapidoDialog {
public:
    IngresoStockRapidoDialog() = delete;
    static QCoro::Task<std::optional<IngresoStockRapidoConfirmacion>> mostrar(ArticuloListaItem fila,
                                                                              QWidget* context = nullptr);
};

} // namespace nuvra
