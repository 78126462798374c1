#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
#include "models/precarga_venta.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiArticuloService;
class ApiPrecargaService;

// El formulario de una precarga de venta ("/precarga-formulario"): nueva, edición
// ({"idPrecarga": id}) o copia ({"clonarDe": id}). Guarda con "creada" o "actualizada".
class PrecargaFormularioController : public Controlador {
    Q_OBJECT
public:
    PrecargaFormularioController();

    QProperty<bool> cargando{false};
    QProperty<bool> guardando{false};
    QProperty<bool> importandoPrecarga{false};
    TextoEditable nombreCtrl;
    TextoEditable notasCtrl;
    TextoEditable busquedaCtrl;
    QProperty<QList<ArticuloListaItem>> resultadosBusqueda;
    QProperty<QString> consulta;
    QProperty<QList<PrecargaItem>> lineas;
    QProperty<QList<ArticuloListaItem>> catalogo;
    std::optional<qint64> idPrecarga;
    std::optional<qint64> clonarDe;

    // Los argumentos de la ruta; sin valor se leen del navegador. Las pruebas los ponen.
    std::optional<QVariant> argumentos;
    std::function<QWidget*()> contextoDialogos;
    // El formulario de alta desde un texto; sin valor, el diálogo del formulario de artículo.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(QString)> crearArticulo;
    // La edición en el catálogo; sin valor, la entrada rápida del catálogo.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(ArticuloListaItem)> editarEnCatalogo;
    // La hoja que elige la precarga de base; sin valor, la de verdad.
    std::function<QCoro::Task<std::optional<qint64>>(QList<PrecargaVenta>)> elegirPrecargaOrigen;

    void onInit() override;

    QCoro::Task<> iniciar();

    void agregarArticulo(const ArticuloListaItem& articulo);
    // El índice del renglón del artículo creado, o nada.
    QCoro::Task<std::optional<int>> crearArticuloDesdeBusqueda();
    QCoro::Task<> refrescarCatalogo();
    void buscarArticulos(const QString& texto);
    void actualizarCantidad(int indice, double cantidad);
    void actualizarPrecio(int indice, double precio);
    void actualizarNombre(int indice, const QString& texto);
    void incrementarCantidad(int indice);
    void decrementarCantidad(int indice);
    void eliminarLinea(int indice);
    // `hasta` es el lugar final del renglón.
    void reordenarLinea(int desde, int hasta);
    std::optional<ArticuloListaItem> articuloDeLinea(qint64 idArticulo) const;
    void sincronizarLineaConCatalogo(int indice, const ArticuloListaItem& articulo);
    QCoro::Task<std::optional<ArticuloListaItem>> abrirEdicionArticuloEnCatalogo(ArticuloListaItem articulo);
    QCoro::Task<> guardar();

    QCoro::Task<> abrirSelectorPrecargaOrigen();
    QCoro::Task<> importarDesdePrecarga(qint64 idPrecargaOrigen);

    // El índice del primer renglón del artículo; -1 si no está.
    int indiceDeArticulo(qint64 idArticulo) const;

private:
    void reemplazarLinea_(int indice, const PrecargaItem& linea);
    QWidget* contexto_() const;

    ApiPrecargaService& apiPrecargas_;
    ApiArticuloService& apiArticulos_;
};

} // namespace nuvra
