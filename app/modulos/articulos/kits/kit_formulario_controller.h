#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
#include "models/kit_venta.h"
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
class ApiKitService;
class ApiPrecargaService;

// El formulario de un kit de venta ("/kit-formulario"): nuevo, edición ({"idKit": id}) o
// copia ({"clonarDe": id}). Guarda con "creado" o "actualizado" como resultado de la ruta.
class KitFormularioController : public Controlador {
    Q_OBJECT
public:
    KitFormularioController();

    QProperty<bool> cargando{false};
    QProperty<bool> guardando{false};
    QProperty<bool> importandoPrecarga{false};
    QProperty<bool> generandoTxt{false};
    QProperty<bool> skuDisponible{true};
    QProperty<QString> objetoImp{QStringLiteral("02")};
    TextoEditable nombreKitCtrl;
    TextoEditable skuCtrl;
    TextoEditable skuProveedorCtrl;
    TextoEditable claveProdServCtrl;
    TextoEditable claveUnidadCtrl{QStringLiteral("H87")};
    TextoEditable precioVentaCtrl;
    TextoEditable descripcionCotizacionCtrl;
    TextoEditable descripcionComponentesCtrl;
    TextoEditable lineaFacturaCtrl;
    TextoEditable notasCtrl;
    TextoEditable busquedaCtrl;
    TextoEditable cantidadKitsCtrl{QStringLiteral("1")};
    QProperty<QList<ArticuloListaItem>> resultadosBusqueda;
    QProperty<QString> consulta;
    QProperty<QList<KitItem>> lineas;
    QProperty<QList<ArticuloListaItem>> catalogo;
    std::optional<qint64> idKit;
    std::optional<qint64> clonarDe;

    // Los argumentos de la ruta; sin valor se leen del navegador. Las pruebas los ponen.
    std::optional<QVariant> argumentos;
    // Dónde se abren hojas y diálogos.
    std::function<QWidget*()> contextoDialogos;
    // El formulario de alta desde un texto; sin valor, el diálogo del formulario de artículo.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(QString)> crearArticulo;
    // La edición en el catálogo; sin valor, la entrada rápida del catálogo.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(ArticuloListaItem)> editarEnCatalogo;
    // La hoja que elige la precarga; sin valor, la de verdad.
    std::function<QCoro::Task<std::optional<qint64>>(QList<PrecargaVenta>)> elegirPrecargaOrigen;
    // "¿Reemplazar la descripción…?"; sin valor, el diálogo de verdad.
    std::function<QCoro::Task<bool>()> confirmarReemplazoDescripcion;

    void onInit() override;
    void onClose() override;

    QCoro::Task<> iniciar();
    QCoro::Task<> cargarDetalle(qint64 id, bool esCopia = false);

    void buscarArticulos(const QString& texto);
    void agregarArticulo(const ArticuloListaItem& articulo);
    QCoro::Task<> crearArticuloDesdeBusqueda();
    QCoro::Task<> refrescarCatalogo();
    void actualizarCantidad(int indice, double cantidad);
    void actualizarCosto(int indice, double costo);
    void incrementarCantidad(int indice);
    void decrementarCantidad(int indice);
    void eliminarLinea(int indice);
    // `soltarEn` cuenta los lugares de la lista antes de mover (de 0 al número de componentes).
    void reordenarLinea(int desde, int soltarEn);
    std::optional<ArticuloListaItem> articuloDeLinea(qint64 idArticulo) const;
    void sincronizarLineaConCatalogo(int indice, const ArticuloListaItem& articulo);
    QCoro::Task<std::optional<ArticuloListaItem>> abrirEdicionArticuloEnCatalogo(ArticuloListaItem articulo);
    void restaurarLineaFacturaPredeterminada();
    QCoro::Task<> sugerirDescripcionComercial();
    QCoro::Task<> validarSkuSilencioso();
    double precioVentaNum() const;
    double costoTotalKit() const;
    double margenKit() const;
    QCoro::Task<> guardar();

    QCoro::Task<> abrirSelectorPrecargaOrigen();
    QCoro::Task<> importarDesdePrecarga(qint64 idPrecarga);

    QCoro::Task<> generarTxtProveedor();

    KitVenta armarPayload() const;

private:
    void reemplazarLinea_(int indice, const KitItem& linea);
    QWidget* contexto_() const;
    // Lo que la validación del SKU dice sin ordenar respuestas: la de la última consulta.
    QCoro::Task<bool> consultarSkuDisponible_(QString sku);

    ApiKitService& apiKits_;
    ApiArticuloService& apiArticulos_;
    ApiPrecargaService& apiPrecargas_;
    // Un guardado en curso, desde su primer paso (la consulta del SKU incluida).
    bool enGuardado_ = false;
    // Cada consulta del SKU toma un número; solo la más nueva pone `skuDisponible`.
    quint64 consultaSku_ = 0;
};

} // namespace nuvra
