#pragma once

#include "models/articulo_lista_item.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;
class QVBoxLayout;

namespace nuvra {

class DetalleArticuloController;

// El color de las existencias de un artículo por su estado (también de un servicio).
QColor colorStockDetalleArticulo(ArticulosEstadoStock estado);

// La ficha con los datos del artículo; cada dato se copia al tocarlo.
class FichaDatosDetalleArticulo : public QFrame {
    Q_OBJECT
public:
    struct Datos {
        ArticuloListaItem articulo;
        bool ocultarCosto = true;
        bool mostrarClaveProveedor = false;
        std::function<void()> alAgregarAPedido;
        std::function<void(qint64 idEtiqueta)> alFiltrarEtiqueta;
        std::function<bool(qint64 idEtiqueta)> etiquetaSeleccionada;
    };
    explicit FichaDatosDetalleArticulo(Datos datos, QWidget* parent = nullptr);

private:
    Datos d_;
};

// Compartir con precio, agregar a cotización (solo en pantallas anchas) y agregar a venta.
class FilaAccionesDetalleArticulo : public QWidget {
    Q_OBJECT
public:
    explicit FilaAccionesDetalleArticulo(DetalleArticuloController& controller, QWidget* parent = nullptr);
    // La cotización solo cabe en pantallas de más de 767 px.
    void ajustarAncho(int anchoVentana);

private:
    void reconstruir_();

    QPointer<DetalleArticuloController> c_;
    QPointer<QPushButton> cotizacion_;
    int anchoVentana_ = 0;
};

// La ruta "/detalle-articulo": la barra con su menú según los derechos y el cuerpo con las
// fotos, la ficha, las acciones y los compatibles, rehecho cuando cambia lo que muestra.
class DetalleArticuloPantalla : public QWidget {
    Q_OBJECT
public:
    explicit DetalleArticuloPantalla(QWidget* parent = nullptr);

    static QString titulo() { return QStringLiteral(u"Detalle de artículo"); }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void construirBarra_();
    void construirCuerpo_();
    int anchoVentana_() const;

    QPointer<DetalleArticuloController> c_;
    QVBoxLayout* raiz_ = nullptr;
    QVBoxLayout* capaBarra_ = nullptr;
    QVBoxLayout* capaCuerpo_ = nullptr;
    QPointer<FilaAccionesDetalleArticulo> acciones_;
    QPointer<QWidget> espacioFinal_;
    int altoVentanaCuerpo_ = 0;
};

} // namespace nuvra
