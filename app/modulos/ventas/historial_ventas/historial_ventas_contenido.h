#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QLayout;

namespace nuvra {

class AppBarraPaginacion;
class AppTextfieldRedondeado;
class DelegadoTarjetaHistorial;
class HistorialCintaVista;
class HistorialVentasController;
class ModeloTarjetasHistorial;
struct VentaDocumentoResumen;

// Búsqueda, filtros, las tarjetas de la página (o la vista de la cinta) y la barra de
// páginas del historial. La usan la ruta del historial y la pestaña de ventas del shell.
class HistorialVentasContenido : public QWidget {
    Q_OBJECT
public:
    HistorialVentasContenido(QMargins margen, bool modoAmplio, QWidget* parent = nullptr);

    // Las tres líneas de la selección para unir.
    static QString etiquetaChipUnir(int marcados);
    static QString pistaSeleccionUnir(int marcados, bool modoSeleccion, bool esCotizacion);
    static QString textoExtraPaginacion(int documentos, int marcados);

    // Lo elegido en el menú de una tarjeta: anota la línea de diagnóstico y arranca la acción
    // sin esperarla; un valor desconocido solo queda anotado.
    static void onMenuSeleccionado(HistorialVentasController& controlador, const QString& valor,
                                   const VentaDocumentoResumen& renglon);

    ModeloTarjetasHistorial& modelo() { return *modelo_; }
    DelegadoTarjetaHistorial& delegado() { return *delegado_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* construirBusqueda_();
    QWidget* construirFiltros_();
    QPushButton* tag_(const QString& nombre, const QString& texto, QLayout* fila);
    void pintarTag_(QPushButton* tag, bool seleccionado);
    void refrescarFiltros_();
    // Los iconos pintados con el color del texto del tema.
    void pintarIconos_();
    void refrescarLista_();
    void refrescarClienteFiltro_();
    void tocarChipUnir_();
    void recargarAlJalar_();

    HistorialVentasController& c_;
    bool modoAmplio_;
    AppTextfieldRedondeado* busqueda_ = nullptr;
    QToolButton* limpiarBusqueda_ = nullptr;
    QPushButton* botonCliente_ = nullptr;
    QLabel* textoCliente_ = nullptr;
    QLabel* iconoCliente_ = nullptr;
    QToolButton* quitarCliente_ = nullptr;
    QPushButton* tagTodos_ = nullptr;
    QPushButton* tagVentas_ = nullptr;
    QPushButton* tagCotizaciones_ = nullptr;
    QPushButton* tagCredito_ = nullptr;
    QPushButton* tagFacturado_ = nullptr;
    QPushButton* tagCinta_ = nullptr;
    QWidget* filaEstados_ = nullptr;
    QPushButton* tagEstadoTodos_ = nullptr;
    QPushButton* tagAbiertas_ = nullptr;
    QPushButton* tagCerradas_ = nullptr;
    QPushButton* tagCanceladas_ = nullptr;
    QPushButton* chipUnir_ = nullptr;
    QPushButton* chipLimpiar_ = nullptr;
    QLabel* pista_ = nullptr;
    QStackedLayout* area_ = nullptr;
    QWidget* cargando_ = nullptr;
    QListView* lista_ = nullptr;
    QWidget* vacio_ = nullptr;
    QPointer<HistorialCintaVista> cinta_;
    AppBarraPaginacion* barra_ = nullptr;
    ModeloTarjetasHistorial* modelo_ = nullptr;
    DelegadoTarjetaHistorial* delegado_ = nullptr;
    int jalon_ = 0;
};

} // namespace nuvra
