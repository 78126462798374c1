#pragma once

#include "marco/controlador.h"
#include "models/articulo_lista_item.h"
#include "models/venta_documento.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <optional>

namespace nuvra {

// Los renglones del documento que se edita en el editor de ventas, en el orden en que se
// muestran. Es el único lugar donde se agregan, juntan, cambian de cantidad, reemplazan,
// mueven y quitan: no sabe nada de la pantalla, del borrador ni del servidor (eso lo pone
// el controlador del editor). Un índice fuera de la lista no hace nada.
class VentaLineasService : public Controlador {
    Q_OBJECT
public:
    using Controlador::Controlador;

    // Se reemplaza entera en cada cambio, así cada cambio avisa.
    QProperty<QList<VentaLinea>> lineas;

    // Junta con el renglón del mismo artículo: suma la cantidad y vuelve a poner el precio,
    // el nombre y las claves del SAT de esta vez. Una cantidad de 0 o menos no hace nada.
    void agregarArticuloConCantidad(const ArticuloListaItem& articulo, double cantidad,
                                    std::optional<double> precioUnitarioPersonalizado = std::nullopt,
                                    const std::optional<QString>& textoPersonalizado = std::nullopt);
    // Junta con el renglón de kit del mismo SKU (recortado y en mayúsculas; nunca con un
    // renglón de artículo) y lleva sus componentes a la cantidad nueva.
    void agregarLineaKit(const VentaLinea& linea);
    // Pasos de una unidad entera; los componentes de un kit siguen a la cantidad.
    void incrementarCantidad(int indice);
    // Con 1 o menos quita el renglón.
    void decrementarCantidad(int indice);
    // El nombre del renglón quitado; nada con un índice fuera de la lista.
    std::optional<QString> eliminarLinea(int indice);
    void actualizarLinea(int indice, const VentaLinea& linea);
    void toggleDineroPersonal(int indice);
    // `destino` cuenta las posiciones antes de sacar el renglón, como lo da una lista
    // reordenable al soltar: de 0 a 3 en tres renglones deja el primero al final.
    void reordenarLinea(int origen, int destino);
    // Dónde queda el renglón movido en una lista de n; nada si el movimiento no cambia nada.
    static std::optional<int> posicionTrasReordenar(int origen, int destino, int n);
    void asignarLineas(const QList<VentaLinea>& nuevas);
    void vaciar();

    bool indiceValido(int indice) const;
    // Precio por cantidad de todos los renglones (dinero personal incluido), sin redondear.
    double calcularSubtotal() const;

private:
    void reemplazar_(int indice, const VentaLinea& linea);
};

} // namespace nuvra
