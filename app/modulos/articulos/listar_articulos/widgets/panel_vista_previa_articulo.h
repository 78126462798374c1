#pragma once

#include "models/articulo_lista_item.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class ListarArticulosController;

// La vista previa del artículo elegido en pantallas anchas: fotos, nombre, claves, precios,
// existencias, etiquetas, descripción y compatibles, con las acciones al pie.
class PanelDetalleArticuloTablet : public QFrame {
    Q_OBJECT
public:
    struct Datos {
        ArticuloListaItem articulo;
        QString consulta;
        bool ocultarCosto = true;
        bool mostrarClaveProveedor = false;
        QList<ArticuloListaItem> catalogo;
        QList<qint64> idsRelacionados;
        std::function<void()> onVerDetalle, onCompartir, onAgregarCarrito, onAgregarAPedido;
        std::function<void(const ArticuloListaItem&)> onSeleccionarCompatible, onAgregarCompatible;
        // Las etiquetas del filtro aplicado y el toque en una etiqueta.
        std::function<bool(qint64)> etiquetaSeleccionada;
        std::function<void(qint64)> alFiltrarEtiqueta;
    };

    explicit PanelDetalleArticuloTablet(Datos datos, QWidget* parent = nullptr);

    // Alto del carrusel para un panel de ancho P: P − 28 entre 140 y 340.
    static int altoCarrusel(int anchoPanel);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ajustarAncho_(int ancho);

    Datos d_;
    QWidget* carrusel_ = nullptr;
    QPushButton* botonDetalle_ = nullptr;
};

// El lugar de la vista previa: toma el artículo y los permisos del controlador de la lista;
// sin artículo, «Selecciona un artículo».
class PanelVistaPreviaArticulo : public QWidget {
    Q_OBJECT
public:
    explicit PanelVistaPreviaArticulo(QWidget* parent = nullptr);

private:
    void reconstruir_();

    QPointer<ListarArticulosController> c_;
    QVBoxLayout* capa_ = nullptr;
    QString clave_;
};

} // namespace nuvra
