#pragma once

#include "marco/controlador.h"
#include "models/articulo_lista_item.h"

#include <QList>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ListarArticulosController;

// Con IVA, el precio por 1.16 llevado a centavos; sin él, el mismo.
double precioFinalParaCompartir(bool conIva, double precio);

// El detalle de un artículo del catálogo: trabaja sobre la fila que le dio la lista (no lo
// vuelve a leer) y usa el carrito, el filtro de etiquetas, los relacionados y el catálogo
// completo del controlador de la lista.
class DetalleArticuloController : public Controlador {
    Q_OBJECT
public:
    static inline const QString kRuta = QStringLiteral("/detalle-articulo");

    DetalleArticuloController();
    void onInit() override;

    QProperty<std::optional<ArticuloListaItem>> articulo;
    QProperty<int> indiceImagen{0};
    QProperty<QList<qint64>> idsRelacionados;
    // Mientras corre un compartir iniciado aquí.
    QProperty<bool> compartiendo{false};

    // El propio o el del servicio de compartir: el botón espera a cualquier compartir.
    bool compartiendoAhora() const;
    QStringList urlsGaleria() const;
    std::optional<QString> urlImagenActual() const;
    ListarArticulosController* listar() const;

    void actualizarIndiceImagen(int indice) { indiceImagen = indice; }
    QCoro::Task<> abrirArticuloCompatible(ArticuloListaItem otro);
    void agregarAVenta();
    void agregarACotizacion();
    QCoro::Task<> agregarAPedido();
    QCoro::Task<> irAEditar();
    QCoro::Task<> ocultarActual();
    QCoro::Task<> imprimirEtiqueta();
    QCoro::Task<> compartirArticuloActualConPrecioEditable();
    // Alterna la etiqueta en el filtro de la lista y vuelve a ella.
    void filtrarPorEtiqueta(qint64 idEtiqueta);

    // Las pruebas ponen aquí su respuesta al diálogo del precio.
    std::function<QCoro::Task<std::optional<double>>(double precioInicial)> pedirPrecio;

private:
    QCoro::Task<> cargarRelacionados_(qint64 idArticulo);
    QCoro::Task<std::optional<double>> pedirPrecioParaCompartir_(double precioInicial);

    QPointer<ListarArticulosController> listar_;
};

// El diálogo "Precio para compartir": el precio escrito con dos decimales y la casilla de IVA;
// da el precio final o nada si se cancela.
QCoro::Task<std::optional<double>> mostrarDialogoPrecioCompartir(double precioInicial);

} // namespace nuvra
