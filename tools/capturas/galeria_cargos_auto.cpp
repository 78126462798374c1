// Los cargos automáticos con datos de muestra: el panel de la empresa (un cliente con un cargo
// semanal y uno mensual, otro con un cargo en pausa y uno cancelado), el panel vacío de un
// cliente y la cinta con su aviso de pagos próximos y la franja de cargos del subgrupo. Nada
// se carga del servidor.

#include "galeria.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_controller.h"
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_pantalla.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_pantalla.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds a fixed list of automatic charges and reuses it in two screens, the company panel and the
// customer ribbon. Both builders register the services they need, replace any earlier controller
// with one that does not load at start, assign the sample state and then create the screen. The
// ribbon picks charges from the list by position, so the order of the list matters to both.
CintaCargoAuto cargoMuestraPanel(qint64 id, qint64 idCliente, const QString& cliente, const QString& grupo,
                                 double monto, const QString& captura, const QString& frecuencia,
                                 const QString& estado) {
    CintaCargoAuto c;
    c.idCargo = id;
    c.idCliente = idCliente;
    c.nombreCliente = cliente;
    c.idCuenta = 3;
    c.nombreGrupo = grupo;
    c.monto = monto;
    c.textoCaptura = captura;
    // Drops the first word, the amount: "1500 renta local" becomes "renta local". A text without a
    // space would give an empty concept.
    c.concepto = captura.section(u' ', 1);
    c.frecuencia = frecuencia;
    // Sets one of the two day fields according to the frequency; anything other than SEMANAL is
    // treated as monthly.
    if (frecuencia == u"SEMANAL")
        c.diaSemana = 1;
    else
        c.diaMes = 5;
    c.estado = estado;
    // Paused and cancelled charges have no next payment, so both fields stay unset for them.
    if (estado == u"ACTIVO") {
        c.proximaFecha = QStringLiteral("2026-12-21");
        c.diasParaProximo = 2;
    }
    return c;
}

// The first two entries must remain renta and limpieza, because the ribbon sample takes them by
// index 0 and 1.
QList<CintaCargoAuto> cargosMuestraPanel() {
    auto renta = cargoMuestraPanel(1, 15, QStringLiteral("TALLER NORTE"), QStringLiteral("Renta"), 1500,
                                   QStringLiteral("1500 renta local"), QStringLiteral("MENSUAL"),
                                   QStringLiteral("ACTIVO"));
    renta.esPagoProximo = true;
    auto limpieza = cargoMuestraPanel(2, 15, QStringLiteral("TALLER NORTE"), QStringLiteral("Servicios"), 100,
                                      QStringLiteral("100 limpieza"), QStringLiteral("SEMANAL"),
                                      QStringLiteral("ACTIVO"));
    limpieza.pagadoHasta = QStringLiteral("2027-01-11");
    auto pausado = cargoMuestraPanel(3, 22, QStringLiteral("FARMACIA LUNA"), QStringLiteral("Internet"), 450,
                                     QStringLiteral("450 internet"), QStringLiteral("MENSUAL"),
                                     QStringLiteral("PAUSADO_SIN_SUBGRUPO"));
    auto cancelado = cargoMuestraPanel(4, 22, QStringLiteral("FARMACIA LUNA"), QStringLiteral("Equipo"), 200,
                                       QStringLiteral("200 renta terminal"), QStringLiteral("MENSUAL"),
                                       QStringLiteral("CANCELADO"));
    return {renta, limpieza, pausado, cancelado};
}

QWidget* panelCargosGaleria(bool vacio) {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiClienteService>()) r.crear<ApiClienteService>();
    // Starting from a new controller keeps the customer and status filters of the empty variant
    // from leaking into the full one.
    r.quitar<CargosAutoController>(QString(), true);
    auto& c = r.poner(std::make_unique<CargosAutoController>(OpcionesCargosAuto{.cargarAlIniciar = false}));
    PanelCargosAuto panel;
    // The empty variant leaves the panel at its defaults and sets filters, so the screen shows a
    // customer for whom nothing matches.
    if (vacio) {
        c.idClienteFiltro = 15;
        c.nombreClienteFiltro = QStringLiteral("TALLER NORTE");
        c.filtroEstado = QStringLiteral("PAUSADO_SIN_SUBGRUPO");
    } else {
        panel.cargos = cargosMuestraPanel();
        // Counts taken from the list: two active and one paused. The cancelled charge enters
        // neither, and the four charges belong to two customers, 15 and 22.
        panel.activos = 2;
        panel.pausados = 1;
        panel.clientes = 2;
        // Adds up the active charges. The weekly 100 is spread over the year, 100 × 52 / 12 =
        // 433.33, which with the monthly 1500 gives 1933.33. Writing 100.0 avoids an integer
        // division that would lose the cents.
        panel.totalMensualEstimado = 1500 + (100.0 * 52) / 12;
    }
    c.panel = panel;
    return new CargosAutoPantalla;
}

QWidget* cintaConPagosGaleria() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiClienteService>()) r.crear<ApiClienteService>();
    if (!r.registrado<ApiVentasService>()) r.crear<ApiVentasService>();
    if (!r.registrado<ApiArticuloService>()) r.crear<ApiArticuloService>();
    r.quitar<CobranzaCintaController>(QString(), true);
    auto& c =
        r.poner(std::make_unique<CobranzaCintaController>(OpcionesCobranzaCinta{.cargarAlIniciar = false}));
    CintaCxcCliente cinta;
    cinta.idCliente = 15;
    cinta.nombreCliente = QStringLiteral("TALLER NORTE");
    CintaCxcGrupo renta;
    renta.idCuenta = 3;
    renta.nombreGrupo = QStringLiteral("Renta");
    CintaCxcMovimiento m;
    m.idMovimiento = 1;
    m.monto = 1500;
    m.textoCaptura = QStringLiteral("1500 renta noviembre");
    m.concepto = QStringLiteral("renta noviembre");
    // Links the movement to the renta charge, whose id is 1.
    m.idCargoAuto = 1;
    renta.movimientos = {m};
    // There is a single movement, so the subtotal, the group total and the customer total are all
    // 1500.
    renta.subtotal = renta.total = 1500;
    cinta.grupos = {renta};
    cinta.totalCliente = 1500;
    const QList<CintaCargoAuto> cargos = cargosMuestraPanel();
    // Works on a copy and moves the charge from Servicios to Renta, so the active group has two
    // charges in its strip.
    auto limpieza = cargos[1];
    limpieza.idCuenta = 3;
    limpieza.nombreGrupo = QStringLiteral("Renta");
    cinta.cargosAuto = {cargos[0], limpieza};
    QList<CintaCargoAuto> pagos;
    // Copies the renta charge with ids 10 to 13. Days and dates advance together, from 0 days on
    // the 19th to 3 days on the 22nd, in step with the base charge, due on the 21st in 2 days.
    for (int i = 0; i < 4; ++i) {
        auto p = cargos[0];
        p.idCargo = 10 + i;
        p.diasParaProximo = i;
        p.proximaFecha = QStringLiteral("2026-12-%1").arg(19 + i);
        pagos << p;
    }
    // Text and amount change together so that the second notice differs from the others and still
    // agrees with itself.
    pagos[1].textoCaptura = QStringLiteral("100 limpieza");
    pagos[1].monto = 100;
    cinta.pagosProximos = pagos;
    c.cinta = cinta;
    c.nombreCliente = cinta.nombreCliente;
    // Must match the nombreGrupo of the group created above, since the active group is identified
    // by name.
    c.grupoActivo = QStringLiteral("Renta");
    return new CobranzaCintaPantalla;
}

} // namespace

NUVRA_CAPTURA(cargosAutoPanel, {QStringLiteral("cargos-auto-panel"), [] { return panelCargosGaleria(false); }, {},
                                640})
NUVRA_CAPTURA(cargosAutoPanelVacio,
              {QStringLiteral("cargos-auto-panel-vacio"), [] { return panelCargosGaleria(true); }, {}, 420})
NUVRA_CAPTURA(cintaPagosProximosYFranja,
              {QStringLiteral("cinta-pagos-proximos-franja"), [] { return cintaConPagosGaleria(); }, {}, 720})
