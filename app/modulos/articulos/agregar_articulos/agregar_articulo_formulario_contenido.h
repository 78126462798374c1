#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace nuvra {

class AgregarArticulosController;
class ArticuloValidacionSkuMensajes;
class ClasificacionIngresoArticulo;
class SelectorProductosRelacionados;
struct EntradasClasificacionIngreso;
class ChipIvaPrecio;
class DescripcionArticuloEditor;
class TarjetaImprimirEtiquetas;
class TextoEditable;

// Los campos del formulario de artículo y sus acciones al pie. La vista no guarda nada: lee
// del controlador y le pasa cada acción. La ruta la pone dos veces (campos que se desplazan
// y pie fijo); el diálogo pone solo los campos y dibuja sus propias acciones.
class AgregarArticuloFormularioContenido : public QWidget {
    Q_OBJECT
public:
    struct Opciones {
        // La etiqueta con que está registrado el controlador (el diálogo); vacía en la ruta.
        std::optional<QString> tag{};
        bool conAccionesPie = false;
        bool soloAccionesPie = false;
        int alturaDescripcion = 220;
    };

    AgregarArticuloFormularioContenido(AgregarArticulosController& controller, Opciones opciones,
                                       QWidget* parent = nullptr);
    ~AgregarArticuloFormularioContenido() override;

    // El texto del botón principal del pie para un artículo nuevo o uno guardado.
    static QString textoBotonGuardar(bool editando);

private:
    QWidget* construirCampos_();
    QWidget* construirPie_();
    QWidget* construirInventario_();
    QLineEdit* linea_(TextoEditable& texto, const QString& nombre, const QString& pista, bool mayusculas = false);
    QPlainTextEdit* areaNotas_(TextoEditable& texto);
    void programarRefresco_();
    void refrescar_();
    void refrescarFotos_();
    void refrescarInventario_();
    void refrescarMargen_();
    void crearEditorDescripcion_();
    void crearCamposSat_();
    EntradasClasificacionIngreso entradasClasificacion_() const;
    void refrescarClasificacion_();
    void refrescarRelacionados_();

    QPointer<AgregarArticulosController> ctrl_;
    Opciones opciones_;
    QTimer* refresco_ = nullptr;

    QWidget* tiraFotos_ = nullptr;
    QWidget* contenedorDescripcion_ = nullptr;
    QPointer<DescripcionArticuloEditor> descripcion_;
    int versionDescripcionVista_ = -1;
    QWidget* bloqueNotas_ = nullptr;
    QVBoxLayout* columnaClasificacion_ = nullptr;
    QPointer<QWidget> cascada_;
    QPointer<ClasificacionIngresoArticulo> arbol_;
    ClasificacionIngresoArticulo* asignacion_ = nullptr;
    QString firmaCascada_;
    SelectorProductosRelacionados* relacionados_ = nullptr;
    QPushButton* sugerirSat_ = nullptr;
    QWidget* camposSat_ = nullptr;
    int versionSatVista_ = -1;
    QPushButton* sugerirSku_ = nullptr;
    QWidget* columnaSkuProveedor_ = nullptr;
    ArticuloValidacionSkuMensajes* mensajesSku_ = nullptr;
    QWidget* bloqueUrl_ = nullptr;
    QWidget* inventario_ = nullptr;
    QWidget* contenedorInventario_ = nullptr;
    QString firmaInventario_;
    TarjetaImprimirEtiquetas* tarjetaEtiquetas_ = nullptr;
    QWidget* columnaCompra_ = nullptr;
    ChipIvaPrecio* ivaVenta_ = nullptr;
    ChipIvaPrecio* ivaCompra_ = nullptr;
    QLabel* ayudaVenta_ = nullptr;
    QLabel* ayudaCompra_ = nullptr;
    QVBoxLayout* columnaMargen_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* guardar_ = nullptr;
};

} // namespace nuvra
