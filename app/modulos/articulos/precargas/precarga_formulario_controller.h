#pragma once

#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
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

// El formulario de una precarga de venta ("/precarga-formulario"): nueva, edición
// ({"idPrecarga": id}) o copia ({"clonarDe": id}). Guarda con "creada" o "actualizada".
class PrecargaFormularioController : public FormularioLineasVentaController<PrecargaItem> {
    Q_OBJECT
public:
    PrecargaFormularioController();

    TextoEditable nombreCtrl;
    TextoEditable notasCtrl;
    std::optional<qint64>& idPrecarga = idRegistro;

    void agregarArticulo(const ArticuloListaItem& articulo) override;
    // El índice del renglón del artículo creado, o nada.
    QCoro::Task<std::optional<int>> crearArticuloDesdeBusqueda();
    void actualizarPrecio(int indice, double precio);
    void actualizarNombre(int indice, const QString& texto);
    // `hasta` es el lugar final del renglón.
    void reordenarLinea(int desde, int hasta);
    std::optional<ArticuloListaItem> articuloDeLinea(qint64 idArticulo) const;
    void sincronizarLineaConCatalogo(int indice, const ArticuloListaItem& articulo);
    QCoro::Task<> guardar();

    // El índice del primer renglón del artículo; -1 si no está.
    int indiceDeArticulo(qint64 idArticulo) const;

protected:
    QCoro::Task<> cargarRegistro_() override;
    // La hoja de base no ofrece la precarga que se edita.
    bool admitePrecargaOrigen_(const PrecargaVenta& precarga) const override;
    void aplicarPrecarga_(const PrecargaVenta& precarga) override;
};

} // namespace nuvra
