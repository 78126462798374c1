#pragma once

#include "models/precarga_venta.h"
#include "modulos/articulos/compartido/lista_registros_venta_controller.h"
#include "services/api_precarga_service.h"

#include <QList>
#include <QProperty>
#include <QString>

namespace nuvra {

// La lista de precargas de venta ("/precargas-ventas"): desde aquí se crean, editan, copian
// y quitan.
class PrecargasController : public ListaRegistrosVentaController<PrecargaVenta, ApiPrecargaService> {
    Q_OBJECT
public:
    PrecargasController();

    QProperty<QList<PrecargaVenta>>& precargas = registros;

    // "3 ítem(s)" u "Oculta · 3 ítem(s)".
    static QString subtitulo(const PrecargaVenta& precarga);

protected:
    void registrarPasoEmpresa_() override;
};

} // namespace nuvra
