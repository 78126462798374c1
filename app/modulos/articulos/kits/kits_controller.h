#pragma once

#include "models/kit_venta.h"
#include "modulos/articulos/compartido/lista_registros_venta_controller.h"
#include "services/api_kit_service.h"

#include <QList>
#include <QProperty>
#include <QString>

namespace nuvra {

// La lista de kits de venta ("/kits-ventas"): desde aquí se crean, editan, copian y quitan.
class KitsController : public ListaRegistrosVentaController<KitVenta, ApiKitService> {
    Q_OBJECT
public:
    KitsController();

    QProperty<QList<KitVenta>>& kits = registros;

    static bool estaOculto(const KitVenta& kit) { return kit.eliminado.toUpper() == u"S"; }
    // "SKU X · 3 componente(s) · $1,250" o "Oculto · SKU X · 3 componente(s)".
    static QString subtitulo(const KitVenta& kit);

protected:
    void registrarPasoEmpresa_() override;
};

} // namespace nuvra
