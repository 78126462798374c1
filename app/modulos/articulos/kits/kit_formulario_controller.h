#pragma once

#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
#include "models/kit_venta.h"
#include "models/precarga_venta.h"
#include "modulos/articulos/compartido/formulario_lineas_venta_controller.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiKitService;

// El formulario de un kit de venta ("/kit-formulario"): nuevo, edición ({"idKit": id}) o
// copia ({"clonarDe": id}). Guarda con "creado" o "actualizado" como resultado de la ruta.
class KitFormularioController : public FormularioLineasVentaController<KitItem> {
    Q_OBJECT
public:
    KitFormularioController();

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
    TextoEditable cantidadKitsCtrl{QStringLiteral("1")};
    std::optional<qint64>& idKit = idRegistro;

    // "¿Reemplazar la descripción…?"; sin valor, el diálogo de verdad.
    std::function<QCoro::Task<bool>()> confirmarReemplazoDescripcion;

    QCoro::Task<> cargarDetalle(qint64 id, bool esCopia = false);

    void agregarArticulo(const ArticuloListaItem& articulo) override;
    QCoro::Task<> crearArticuloDesdeBusqueda();
    void actualizarCosto(int indice, double costo);
    // `soltarEn` cuenta los lugares de la lista antes de mover (de 0 al número de componentes).
    void reordenarLinea(int desde, int soltarEn);
    std::optional<ArticuloListaItem> articuloDeLinea(qint64 idArticulo) const;
    void sincronizarLineaConCatalogo(int indice, const ArticuloListaItem& articulo);
    void restaurarLineaFacturaPredeterminada();
    QCoro::Task<> sugerirDescripcionComercial();
    QCoro::Task<> validarSkuSilencioso();
    double precioVentaNum() const;
    double costoTotalKit() const;
    double margenKit() const;
    QCoro::Task<> guardar();

    QCoro::Task<> generarTxtProveedor();

    KitVenta armarPayload() const;

protected:
    QCoro::Task<> cargarRegistro_() override;
    void aplicarPrecarga_(const PrecargaVenta& precarga) override;

private:
    // Lo que la validación del SKU dice sin ordenar respuestas: la de la última consulta.
    QCoro::Task<bool> consultarSkuDisponible_(QString sku);

    ApiKitService& apiKits_;
    // Un guardado en curso, desde su primer paso (la consulta del SKU incluida).
    bool enGuardado_ = false;
    // Cada consulta del SKU toma un número; solo la más nueva pone `skuDisponible`.
    quint64 consultaSku_ = 0;
};

} // namespace nuvra
