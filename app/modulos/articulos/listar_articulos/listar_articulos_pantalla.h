#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class AppBarraPaginacion;
class ArticuloListaSkeleton;
class BuscadorArticulos;
class BotonIcono;
class DelegadoArticuloListTile;
class ListarArticulosController;
class ModeloListaArticulos;
class VistaListaArticulos;

// El inventario de artículos: la ruta "/listar-articulos" y, embebido, la pestaña de
// productos del shell de ventas (sin barra propia ni panel de presentación). Todo lo que
// muestra sale del controlador de la lista; sin él registrado, una caja vacía.
class ListarArticulosPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ListarArticulosPantalla(std::optional<bool> embebido = std::nullopt, QWidget* parent = nullptr);

    bool embebido() const { return embebido_.value_or(false); }
    int anchoVentanaActual() const { return anchoVentana_; }

    // Lo que la lista da a sus renglones según capacidades y ajustes.
    static bool ocultarCostoLista();
    static bool mostrarClaveProveedorLista();

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void construir_();
    void aplicarAncho_(int ancho);
    void reconstruirCabecera_();
    void reconstruirChipsActivos_();
    void reconstruirBarraFiltros_();
    void actualizarLista_();
    void actualizarPaginacion_();
    void alAccionRenglon_(int accion, qint64 idArticulo);
    // Foto de la cámara o de la galería, búsqueda en el servidor y su resultado.
    QCoro::Task<> buscarPorImagen_();
    // El botón "Escanear código": lee un código con el lector del equipo y lo resuelve.
    QCoro::Task<> escanearCodigo_();

    std::optional<bool> embebido_;
    QPointer<ListarArticulosController> c_;
    int anchoVentana_ = -1;

    QVBoxLayout* raiz_ = nullptr;
    QWidget* cuerpo_ = nullptr;
    QWidget* columna_ = nullptr;
    QWidget* panelVistaPrevia_ = nullptr;
    QWidget* lugarEtiquetasSidebar_ = nullptr;
    BotonIcono* botonMenuEtiquetas_ = nullptr;
    BotonIcono* botonVistaCompacta_ = nullptr;
    BuscadorArticulos* buscador_ = nullptr;
    QLabel* resumen_ = nullptr;
    QWidget* chipsActivos_ = nullptr;
    // La fila desplazable de los chips activos: se oculta sin chips.
    QScrollArea* filaFiltrosActivos_ = nullptr;
    QHBoxLayout* filaChipsActivos_ = nullptr;
    QWidget* barraFiltros_ = nullptr;
    QHBoxLayout* filaBarraFiltros_ = nullptr;
    QStackedWidget* pilaLista_ = nullptr;
    ArticuloListaSkeleton* esqueleto_ = nullptr;
    QWidget* vacia_ = nullptr;
    QLabel* textoVacia_ = nullptr;
    QWidget* botonLimpiarVacia_ = nullptr;
    QWidget* botonAgregarVacia_ = nullptr;
    VistaListaArticulos* vista_ = nullptr;
    ModeloListaArticulos* modelo_ = nullptr;
    DelegadoArticuloListTile* delegado_ = nullptr;
    AppBarraPaginacion* paginacion_ = nullptr;
};

} // namespace nuvra
