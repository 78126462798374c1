// Acciones de notas y subgrupos de la caja de cobranza: movimientos, PDF, detalle,
// cinta, fechas del historial y estado de cuenta.
#include "modulos/ventas/cobranza/cobranza_controller.h"

namespace nuvra {

QCoro::Task<> CobranzaController::irAMovimientosDeNota(VentaDocumentoResumen nota) {
    co_await seleccionarNota(std::move(nota), true);
}

QCoro::Task<> CobranzaController::abrirPdfVentaNota(VentaDocumentoResumen) { co_return; }

void CobranzaController::abrirDetalleAbonos(const VentaDocumentoResumen&) {}

void CobranzaController::irAMovimientosDeGrupo(const CintaCxcGrupo&) {}

QCoro::Task<> CobranzaController::abrirDetalleGrupoCxc(CintaCxcGrupo, QWidget*) { co_return; }

QCoro::Task<> CobranzaController::abrirCintaSubgrupo(CintaCxcGrupo) { co_return; }

QCoro::Task<> CobranzaController::elegirFechaInicio(QWidget*) { co_return; }

QCoro::Task<> CobranzaController::elegirFechaFin(QWidget*) { co_return; }

QCoro::Task<> CobranzaController::generarEstadoCuentaPdfCliente() { co_return; }

} // namespace nuvra
