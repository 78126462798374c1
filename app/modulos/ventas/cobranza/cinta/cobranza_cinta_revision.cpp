/*
 * Reviews the selected movements before a cinta document is created. continuarFacturar filters out
 * empty or busy states, revisarAntesDeFacturar_ reads the fiscal data and opens the dialog, and
 * only a choice returned from it reaches crearYTimbrarSeleccion_. The first validation and the one
 * after a capture share validarSeleccionFacturar_, so both follow the same rules. Client and
 * company are read once per review and copied along, while the selected movements are asked from
 * the controller each time.
 */
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "models/cliente.h"
#include "models/empresa.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/factura_cinta.h"
#include "modulos/ventas/cobranza/cinta/revision_factura_cinta_dialogo.h"
#include "modulos/ventas/services/venta_facturacion_validacion_service.h"
#include "services/api_cliente_service.h"
#include "services/api_empresa_service.h"

#include <QPointer>

// La revisión antes de crear un documento de cinta: cliente y empresa, la validación de la
// selección y la captura de claves de un renglón desde la revisión.
namespace nuvra {

namespace {

const QString kTituloRevisarCinta = QStringLiteral("Facturar");

// Captura las claves del renglón que sigue en la selección y vuelve a revisar con el mismo
// cliente y la misma empresa; la captura escribe en el servidor y refresca la cinta.
// Ligada a la cinta: cerrada mientras se captura, ya no vuelve a revisar.
QCoro::Task<std::optional<ResultadoValidacionFactura>> recapturarRenglonCinta(CobranzaCintaController& c,
                                                                              std::optional<Cliente> cliente,
                                                                              Empresa empresa,
                                                                              ConceptoRevisionFactura concepto) {
    // A concept without a movement id searches for id 0. If no selected movement matches, the
    // result is nullopt and nothing is captured.
    const qint64 id = concepto.linea.idMovimientoCinta.value_or(0);
    std::optional<CintaCxcMovimiento> linea;
    // The match is copied out of the selection, so the capture works on its own movement and not
    // on an element of a temporary list.
    for (const auto& m : c.movimientosSeleccionadosFacturar())
        if (m.idMovimiento == id) linea = m;
    if (!linea) co_return std::nullopt;
    auto captura = c.capturarSatRenglon(*linea);
    co_await std::move(captura);
    // This must come after the await: the validation asks for the selection again and so sees the
    // movements as the capture left them.
    co_return c.validarSeleccionFacturar_(cliente, empresa);
}

} // namespace

// An empty selection is explained with a banner, while a save or review already under way makes
// the call return silently. An empty choice from the review also ends here, before anything is
// created.
QCoro::Task<> CobranzaCintaController::continuarFacturar() {
    if (movimientosSeleccionadosFacturar().isEmpty()) {
        AppSnackbar::banner(kTituloRevisarCinta, QStringLiteral("Selecciona al menos un renglón"));
        co_return;
    }
    if (guardando.value() || revisandoFactura.value()) co_return;
    auto revisar = revisarAntesDeFacturar_();
    const std::optional<SeleccionTimbradoCfdi> eleccion = co_await std::move(revisar);
    if (!eleccion) co_return;
    auto crear = crearYTimbrarSeleccion_(*eleccion);
    co_await std::move(crear);
}

// The client stays empty when idCliente is zero or negative; the company is read in either case,
// after the client. Failures are not handled here, the caller wraps the whole read.
QCoro::Task<std::pair<std::optional<Cliente>, Empresa>> CobranzaCintaController::leerDatosFiscales_() {
    std::optional<Cliente> cliente;
    if (idCliente > 0) {
        auto lectura = apiCliente_.obtenerClientePorId(idCliente);
        cliente = co_await std::move(lectura);
    }
    auto lecturaEmpresa = Registro::instancia().buscar<ApiEmpresaService>().obtenerEmpresa();
    Empresa empresa = co_await std::move(lecturaEmpresa);
    co_return std::pair{std::move(cliente), std::move(empresa)};
}

QCoro::Task<std::optional<SeleccionTimbradoCfdi>> CobranzaCintaController::revisarAntesDeFacturar_() {
    revisandoFactura = true;
    auto lectura = leerDatosFiscales_();
    // One failed read, of client or company, is enough to end the review with a notice and
    // nullopt. The flag has to be lowered on this path too, or continuarFacturar would keep
    // returning early.
    auto datos = co_await intentar(lectura);
    if (!datos) {
        avisarFallo(datos, {.titulo = kTituloRevisarCinta,
                            .siNo = QStringLiteral("No se pudieron revisar los datos fiscales"),
                            .texto = TextoDeFallo::tecnico});
        revisandoFactura = false;
        co_return std::nullopt;
    }
    const std::optional<Cliente> cliente = datos->first;
    const Empresa empresa = datos->second;
    // Lowered before the dialog opens, so the flag covers only the reading of the fiscal data.
    revisandoFactura = false;

    const auto grupo = viendoSubgrupoManual() ? grupoActual() : std::nullopt;
    const QString nombre = grupo ? grupo->nombreGrupo.trimmed() : QString();
    EntradaRevisionFacturaCinta entrada;
    entrada.formaPagoEmpresa = empresa.formaPagoSatDefault;
    // The callback keeps its own copies of client and company, because the dialog may ask for a
    // capture long after the data were read. They are not read again from the server for that.
    entrada.onCapturar = [this, cliente, empresa](ConceptoRevisionFactura concepto) {
        return recapturarRenglonCinta(*this, cliente, empresa, std::move(concepto));
    };
    entrada.onPrevia = [this](SeleccionTimbradoCfdi seleccion) { return previaFacturar(std::move(seleccion)); };
    // Spaces and case are ignored, so " xaxx010101000" counts as público general. Without a client
    // this is false.
    entrada.esPublicoGeneral =
        cliente && cliente->rfcCliente.trimmed().toUpper() == QStringLiteral("XAXX010101000");
    entrada.regimenFiscalCliente = cliente ? cliente->regimenFiscalCliente : QString();
    entrada.validacion = validarSeleccionFacturar_(cliente, empresa);
    entrada.total = totalSeleccionFacturar();
    // A manual subgroup named " Marzo " gives "Cinta Marzo"; a blank name, or a view that is not a
    // manual subgroup, gives plain "Cinta".
    entrada.titulo = nombre.isEmpty() ? QStringLiteral("Cinta") : QStringLiteral("Cinta ") + nombre;
    entrada.usoCfdiCliente = cliente ? cliente->usoCfdiCliente : QString();
    auto dialogo = mostrarRevisionFactura(std::move(entrada));
    co_return co_await std::move(dialogo);
}

// Lines and total both come from the current selection, so the provisional summary and the lines
// being validated describe the same movements. Call it again after the selection or its data
// change, since the result is a snapshot.
ResultadoValidacionFactura CobranzaCintaController::validarSeleccionFacturar_(const std::optional<Cliente>& cliente,
                                                                              const Empresa& empresa) const {
    const auto grupo = viendoSubgrupoManual() ? grupoActual() : std::nullopt;
    const QString nombreGrupo = grupo ? grupo->nombreGrupo : QString();
    const VentaDocumentoResumen previo =
        resumenFacturaCintaPrevio(idCliente, nombreCliente.value(), nombreGrupo, totalSeleccionFacturar());
    return VentaFacturacionValidacionService::validar(
        cliente, empresa, lineasFacturaCintaDesdeMovimientos(movimientosSeleccionadosFacturar()), previo);
}

} // namespace nuvra
