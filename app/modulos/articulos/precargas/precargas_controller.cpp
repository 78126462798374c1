/*
 * Adapts the shared sales-record list to precargas by giving the base class its texts, route and
 * result keys, plus the two PrecargaVenta members it works with. Loading and row actions come from
 * that base; what is added here is the company step and the second line of each row.
 */
#include "modulos/articulos/precargas/precargas_controller.h"

#include "services/api_precarga_service.h"

namespace nuvra {

// The options are designated initializers, so they must stay in the order in which the base's
// struct declares its fields.
PrecargasController::PrecargasController()
    : ListaRegistrosVentaController(
          {
              .origen = QStringLiteral("PrecargasController"),
              .rutaFormulario = QStringLiteral("/precarga-formulario"),
              .claveId = QStringLiteral("idPrecarga"),
              .titulo = QStringLiteral("Precargas"),
              .falloCarga = QStringLiteral("No se pudieron cargar las precargas"),
              .resultadoCreado = QStringLiteral("creada"),
              .avisoCreado = QStringLiteral("Precarga guardada correctamente"),
              .resultadoActualizado = QStringLiteral("actualizada"),
              .avisoActualizado = QStringLiteral("Precarga actualizada correctamente"),
              .tituloQuitar = QStringLiteral("Quitar precarga"),
              .avisoQuitado = QStringLiteral("Precarga quitada"),
              .falloQuitarAbajo = true,
          },
          &PrecargaVenta::idPrecarga, &PrecargaVenta::nombrePrecarga) {}

void PrecargasController::registrarPasoEmpresa_() {
    ponerPaso(PasoEmpresa::precargas);
}

// Static and computed from the precarga alone, so the page can call it for each row without the
// controller. A total of 0 still gives "0 ítem(s)".
QString PrecargasController::subtitulo(const PrecargaVenta& p) {
    const QString items = QString::number(p.totalItems) + QStringLiteral(" ítem(s)");
    return p.estaOculta() ? QStringLiteral("Oculta · ") + items : items;
}

} // namespace nuvra
