// La conciliación de la terminal sin servidor: la pantalla con cobros de muestra en cada
// estado y el diálogo del folio de venta, dibujado dentro de la página.

#include "core/ui/dialogo_tarjeta.h"
#include "galeria.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/mercadopago_conciliacion/dialogo_folio_venta_mp.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_binding.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_controller.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_pantalla.h"

#include <QMainWindow>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Turns JSON maps into terminal charges through the same desdeMapa conversion the type offers, so
// each sample can leave out keys and show how a partial record looks. The charges feed two
// captures: the reconciliation screen and the sale folio dialog. For the screen, the controller is
// registered through the module's own binding, and a hook overwrites its state afterwards. The
// dialog needs no controller and gets the first charge directly.
CobroTerminal cobroMuestraConciliacion(Json datos) {
    return CobroTerminal::desdeMapa(datos);
}

// The first entry must remain an approved charge without a sale, because folioVentaMp opens the
// dialog with it. In the three charges that have a fee, the net is the amount less the fee, as in
// 1500 - 52.2 = 1447.8.
QList<CobroTerminal> cobrosMuestraConciliacion() {
    return {cobroMuestraConciliacion({{"idPagoTerminal", 31},
                                      {"estado", "APROBADO"},
                                      {"monto", 1500},
                                      {"mpPaymentId", "123456789"},
                                      {"marcaTarjeta", "visa"},
                                      {"last4", "4242"},
                                      {"comision", 52.2},
                                      {"neto", 1447.8},
                                      {"aliasTerminal", "Mostrador 1"},
                                      {"nombreUsuario", "Ana"},
                                      {"fechaAprobacion", "2026-03-14T17:05:00"}}),
            cobroMuestraConciliacion({{"idPagoTerminal", 32},
                                      {"estado", "APROBADO"},
                                      {"origen", "ABONO"},
                                      {"aplicado", true},
                                      {"monto", 820.5},
                                      {"idVenta", 88},
                                      {"folioVenta", "V-1024"},
                                      {"mpPaymentId", "123456790"},
                                      {"tipoTarjeta", "debit"},
                                      {"marcaTarjeta", "master"},
                                      {"last4", "1881"},
                                      {"comision", 28.5},
                                      {"neto", 792},
                                      {"terminalId", "PAX_A910"},
                                      {"fechaAprobacion", "2026-03-14T12:40:00"}}),
            cobroMuestraConciliacion({{"idPagoTerminal", 33},
                                      {"estado", "PENDIENTE"},
                                      {"monto", 349},
                                      {"mpOrderId", "ORD01JQ4"},
                                      {"aliasTerminal", "Mostrador 1"},
                                      {"fechaCreacion", "2026-03-15T09:12:00"}}),
            cobroMuestraConciliacion({{"idPagoTerminal", 34},
                                      {"estado", "REEMBOLSO_PARCIAL"},
                                      {"aplicado", true},
                                      {"monto", 2000},
                                      {"montoReembolsado", 500},
                                      {"folioVenta", "V-1019"},
                                      {"mpPaymentId", "123456701"},
                                      {"comision", 69.6},
                                      {"neto", 1930.4},
                                      {"aliasTerminal", "Mostrador 2"},
                                      {"fechaAprobacion", "2026-03-12T19:30:00"}}),
            cobroMuestraConciliacion({{"idPagoTerminal", 35},
                                      {"estado", "RECHAZADO"},
                                      {"monto", 5400},
                                      {"mpPaymentId", "123456702"},
                                      {"detalleEstadoMp", "cc_rejected_insufficient_amount"},
                                      {"aliasTerminal", "Mostrador 1"},
                                      {"fechaCreacion", "2026-03-11T11:02:00"}})};
}

QWidget* pantallaConciliacionMp() {
    auto& r = Registro::instancia();
    // The old controller is removed before the binding runs, so the screen doesn't start with the
    // state of an earlier capture.
    r.quitar<MercadoPagoConciliacionController>();
    MercadoPagoConciliacionBinding().dependencies();
    return new MercadoPagoConciliacionPantalla;
}

// Sin servidor la carga falla; encima van los valores de muestra.
void llenarConciliacionMp(QMainWindow&) {
    // The controller belongs to the registry and may be absent, in which case there is nothing to
    // fill and the hook leaves the screen as it is.
    auto* c = buscarSiExiste<MercadoPagoConciliacionController>();
    if (!c) return;
    // The range takes in every sample charge, the oldest from 11 March and the newest from 15
    // March.
    c->desde = QDate(2026, 3, 8);
    c->hasta = QDate(2026, 3, 15);
    c->cobros = cobrosMuestraConciliacion();
    // The totals are typed in, not computed, and must be kept in step with the sample. They cover
    // charges 31, 32 and 34: 1500 + 820.5 + 2000 = 4320.5, with fees of 52.2 + 28.5 + 69.6 = 150.3
    // and a net of 4170.2. The pending and rejected charges are left out, and the 500 refunded is
    // not deducted.
    TotalesCobrosTerminal t;
    t.cobros = 3;
    t.totalTerminalMp = 4320.5;
    t.comisionTerminalMp = 150.3;
    t.netoTerminalMp = 4170.2;
    // This is charge 31, approved but with no mark of having been applied to a sale.
    t.sinAplicar = 1;
    c->totales = t;
    // Clears what the failed load left behind. With the error or the loading flag still set, the
    // controller would hold sample charges and a failure at the same time.
    c->error = std::nullopt;
    c->cargando = false;
}

// Wraps the dialog in a plain widget, since the capture expects a page to place in its window.
QWidget* folioVentaMp() {
    auto* marco = new QWidget;
    auto* capa = new QVBoxLayout(marco);
    capa->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; adding it to the layout below makes marco its parent, which then
    // deletes it along with itself.
    DialogoTarjeta* d = construirDialogoFolioVentaMp(nullptr, cobrosMuestraConciliacion().first());
    // Without its window flags the dialog behaves as a normal widget and can be laid out inside
    // marco instead of opening on its own.
    d->setWindowFlags(Qt::Widget);
    capa->addWidget(d);
    return marco;
}

} // namespace

NUVRA_CAPTURA(conciliacionMp,
              {"conciliacion-mp", [] { return pantallaConciliacionMp(); }, llenarConciliacionMp, 1100})
NUVRA_CAPTURA(conciliacionMpFolio, {"conciliacion-mp-folio-venta", [] { return folioVentaMp(); }, {}, 480})
