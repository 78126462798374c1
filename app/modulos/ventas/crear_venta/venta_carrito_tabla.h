#pragma once

#include "models/venta_documento.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

namespace nuvra {

class ListaGestosCarrito;
class ModeloLineasCarrito;
class DelegadoCarritoTabla;
class EncabezadoCarritoTabla;

// Lo que hace cada toque de la tabla; todo pasa por las acciones de renglón del editor.
struct AccionesCarritoTabla {
    std::function<void(int indice, const QString& texto)> onAplicarNombre;
    std::function<void(int indice)> onEditarTexto;
    std::function<void(int indice)> onEditarCantidad;
    std::function<void(int indice)> onEditarCosto;
    std::function<void(int indice)> onEliminar;
    std::function<void(int origen, int destino)> onReordenar;
    std::function<void(int indice)> onToggleDineroPersonal;
};

// Los renglones del documento como tabla compacta: de escritorio (descripción, cantidad,
// precio unitario, subtotal y asa) con más de 767 de ancho; de teléfono (el nombre arriba y
// debajo los valores) con 767 o menos. No guarda estado: se le dan los renglones de nuevo
// cada vez que el editor los redibuja.
class VentaCarritoTabla : public QWidget {
    Q_OBJECT
public:
    enum Zona { zonaNombre = 1, zonaCantidad = 2, zonaPrecio = 3 };

    static constexpr int anchoCantidad = 72;
    static constexpr int anchoPrecio = 110;
    static constexpr int anchoSubtotal = 120;
    static constexpr int anchoAsa = 36;
    static constexpr int anchoAsaMovil = 28;
    static constexpr int relleno = 8;

    static bool esMovil(int anchoDisponible) { return anchoDisponible <= 767; }

    // Dónde va cada celda en un renglón de ese rectángulo.
    struct Celdas {
        QRect nombre;
        QRect cantidad;
        QRect precio;
        QRect subtotal;
        QRect asa;
    };
    static Celdas celdas(const QRect& fila, bool movil);

    VentaCarritoTabla(QList<VentaLinea> lineas, AccionesCarritoTabla acciones, QWidget* parent = nullptr);

    void ponerLineas(QList<VentaLinea> lineas);
    bool movil() const { return movil_; }
    ListaGestosCarrito* lista() const { return lista_; }
    QWidget* encabezado() const;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void aplicarAncho_(int ancho);
    void alTocar_(int fila, int zona);

    AccionesCarritoTabla acciones_;
    ModeloLineasCarrito* modelo_ = nullptr;
    DelegadoCarritoTabla* delegado_ = nullptr;
    ListaGestosCarrito* lista_ = nullptr;
    EncabezadoCarritoTabla* encabezado_ = nullptr;
    bool movil_ = false;
};

} // namespace nuvra
