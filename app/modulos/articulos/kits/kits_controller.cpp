/*
 * Adapts the shared list of sales records to kits. The base class receives the texts, the form
 * route and the result words, while this class adds the company step and the subtitle that the
 * screen paints in each row.
 */
#include "modulos/articulos/kits/kits_controller.h"

#include "core/formato/formato_moneda.h"
#include "services/api_kit_service.h"

namespace nuvra {

// The two member pointers tell the generic base which KitVenta fields hold the id and the name.
KitsController::KitsController()
    : ListaRegistrosVentaController(
          {
              .origen = QStringLiteral("KitsController"),
              .rutaFormulario = QStringLiteral("/kit-formulario"),
              .claveId = QStringLiteral("idKit"),
              .titulo = QStringLiteral("Kits"),
              .falloCarga = QStringLiteral("No se pudieron cargar los kits"),
              .resultadoCreado = QStringLiteral("creado"),
              .avisoCreado = QStringLiteral("Kit guardado correctamente"),
              .resultadoActualizado = QStringLiteral("actualizado"),
              .avisoActualizado = QStringLiteral("Kit actualizado correctamente"),
              .tituloQuitar = QStringLiteral("Quitar kit"),
              .avisoQuitado = QStringLiteral("Kit quitado"),
              .falloQuitarAbajo = false,
          },
          &KitVenta::idKit, &KitVenta::nombreKit) {}

void KitsController::registrarPasoEmpresa_() {
    ponerPaso(PasoEmpresa::kits);
}

// A hidden kit returns early, so its price is left out; a visible one priced 1250 ends in
// "$1,250", without decimals.
QString KitsController::subtitulo(const KitVenta& k) {
    const QString componentes = QString::number(k.totalItems) + QStringLiteral(" componente(s)");
    if (estaOculto(k)) return QStringLiteral("Oculto · SKU ") + k.sku + QStringLiteral(" · ") + componentes;
    return QStringLiteral("SKU ") + k.sku + QStringLiteral(" · ") + componentes + QStringLiteral(" · ") +
           formatoMoneda(k.precioVenta, {.decimales = 0});
}

} // namespace nuvra
