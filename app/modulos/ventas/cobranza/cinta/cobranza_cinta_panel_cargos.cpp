/*
 * Opens the automatic charges route for the current client, waits for it to return and then
 * reloads the cinta, since charges may have changed there; without a current navigator it does
 * nothing.
 */
#include "marco/navegacion/navegador.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"

#include <QPointer>
#include <QVariantMap>

namespace nuvra {

QCoro::Task<> CobranzaCintaController::abrirPanelCargosAuto() {
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    const QVariantMap argumentos{{QStringLiteral("idCliente"), idCliente},
                                 {QStringLiteral("nombreCliente"), nombreCliente.value()}};
    auto espera = nav->irAYEsperar(QStringLiteral("/cobranza/cargos-auto"), argumentos);
    co_await std::move(espera);
    co_await cargar();
}

} // namespace nuvra
