#pragma once

#include "core/ui/dialogo_kit.h"
#include "core/ui/modelo_lista.h"
#include "models/datos_etiqueta_articulo.h"
#include "modulos/articulos/listar_articulos/widgets/lista_articulos_contenido.h"
#include "modulos/articulos/services/carrito_local_models.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class CarritoLocalService;
class ListarArticulosController;

// Los renglones de la hoja del carrito.
class ModeloFilasCarrito : public QAbstractListModel {
    Q_OBJECT
public:
    // La miniatura del artículo (un QPixmap, nulo mientras no llega) y si no se pudo bajar.
    enum Rol { RolFoto = Qt::UserRole + 1, RolFotoFallida };

    explicit ModeloFilasCarrito(QObject* parent = nullptr);
    FotosRenglonesArticulo& fotos() const { return *fotos_; }
    void ponerFilas(QList<CarritoArticuloResumen> filas);
    const QList<CarritoArticuloResumen>& filas() const { return filas_; }
    int rowCount(const QModelIndex& padre = {}) const override;
    // El nombre, la foto y, en `kRolRegistro`, el renglón entero.
    QVariant data(const QModelIndex& indice, int rol) const override;

private:
    QList<CarritoArticuloResumen> filas_;
    FotosRenglonesArticulo* fotos_;
};

// Un renglón del carrito: foto de 52, nombre, texto propio, "Venta: … · Cotiz.: … · $…" y
// los botones de costo, texto y quitar. Arrastrado hacia la izquierda, sale del carrito.
class DelegadoFilaCarritoLocal : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Zona { nada, costo, texto, quitar };
    static constexpr int alto = 88;
    static constexpr int umbralQuitar = 90;

    using QStyledItemDelegate::QStyledItemDelegate;

    std::function<void(Zona, const CarritoArticuloResumen&)> alAccion;

    static QString lineaCantidades(const CarritoArticuloResumen& fila);
    static Zona zonaEn(int ancho, QPoint punto);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

private:
    int filaArrastre_ = -1;
    int arrastreX_ = 0;
    QPoint inicio_;
    bool pulsado_ = false;
};

// La hoja del carrito local (92 % del alto): sus renglones, vaciar, ir a la venta, el TXT
// para el proveedor, agregar a un pedido y las etiquetas. Se redibuja con cada cambio del
// carrito.
class CarritoLocalBottomSheet : public DialogoKit {
    Q_OBJECT
public:
    CarritoLocalBottomSheet(QWidget* ventana, ListarArticulosController& controller);

    static QCoro::Task<> mostrar(ListarArticulosController& controller, QWidget* context = nullptr);

    // Una etiqueta por renglón: las copias son las piezas de venta (1 sin ellas), de 1 a 500.
    static QList<DatosEtiquetaArticulo> etiquetasDesdeFilas(const QList<CarritoArticuloResumen>& filas);
    static bool puedeEtiquetas();
    const QList<CarritoArticuloResumen>& filas() const;

    void irAGenerarVenta();
    void imprimirEtiquetas();
    QCoro::Task<> generarTxtProveedor();
    QCoro::Task<> agregarCarritoAPedido();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;

private:
    void redibujar_();
    void ajustarAlto_();

    ListarArticulosController& controller_;
    QWidget* panel_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QListView* vista_ = nullptr;
    ModeloFilasCarrito* modelo_ = nullptr;
    QLabel* lineaItems_ = nullptr;
    QPushButton* etiquetas_ = nullptr;
};

} // namespace nuvra
