// La caja del periodo con datos de muestra: el resumen de las ventas (administrador y cajero),
// la entrega de dinero, el corte, el historial de cortes y los abonos de una venta. Nada
// habla con el servidor: los controladores llevan sus cifras ya puestas.

#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "data/auth/auth_session_store.h"
#include "galeria.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/home/caja_home_dialogos.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/resumen_ventas_hoy.h"
#include "modulos/ventas/abonos_venta/abonos_venta_controller.h"
#include "modulos/ventas/abonos_venta/abonos_venta_pantalla.h"
#include "modulos/ventas/historial_cortes/historial_cortes_controller.h"
#include "modulos/ventas/historial_cortes/historial_cortes_pantalla.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPushButton>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Fills controllers with fixed figures and builds the cash screens and dialogs on top of them. The
// summary, the money delivery and the cut share one static HomeController, which is refilled on
// each request. The cut history and the payments of a sale instead use controllers held in the
// registry, filled before their screens are built without arguments. Dialogs are laid over the
// capture window as plain child widgets. The amounts are meant to add up across cards and lists,
// so a change in one figure has to be carried to the others.
AppCapacidades capacidadesCaptura(const QString& rol, const QStringList& codigos = {}) {
    AppCapacidades::Datos d;
    d.rol = rol;
    for (const auto& c : codigos)
        d.permisos.insert(c);
    return AppCapacidades(d);
}

// Sets just the values passed in. The delivered and reserve amounts keep their defaults, so the
// team total adds them afterwards.
CajaUsuarioResumen usuarioCaptura(qint64 id, const QString& nombre, qint64 docs, double cobrado, double pendiente) {
    CajaUsuarioResumen u;
    u.idUsuario = id;
    u.nombre = nombre;
    u.documentos = docs;
    u.cobrado = cobrado;
    u.pendiente = pendiente;
    return u;
}

// El periodo de muestra; un controlador que nunca se registra ni carga.
HomeController& homeCaptura(bool administrador) {
    // One instance is created on the first call and never deleted, so references captured by page
    // callbacks stay valid. The fields below are rewritten on later calls, which means the latest
    // role requested applies to whoever still holds the reference.
    static HomeController* c = new HomeController;
    // The administrator gets no explicit permission codes, while the seller gets exactly one. Set
    // this before deriving the summary actions, which are computed from it.
    c->capacidades = administrador ? capacidadesCaptura(QStringLiteral("ADMINISTRADOR"))
                                   : capacidadesCaptura(QStringLiteral("VENDEDOR"), {QStringLiteral("pag.ventas.crear")});
    c->totalDocumentosHoy = 3;
    // Agrees with the sales listed further down: 1250 in cash plus 600 by card gives 1850, and the
    // credit sale gives the 1200 on the next line.
    c->totalContadoHoy = 1850;
    c->totalCreditoHoy = 1200;
    c->cobradoresHoy = QList<VentaHoyCobrador>{VentaHoyCobrador{QStringLiteral("Ana López"), QStringLiteral("ana"), 1850}};
    c->cajaVentas = 1850;
    c->cajaAbonos = 350;
    // Sales of 1850 plus payments of 350 give 2200. Taking off the 1000 delivered and the 200 held
    // in reserve leaves the 1000 pending.
    c->cajaCobrado = 2200;
    c->cajaEntregado = 1000;
    c->cajaReserva = 200;
    c->cajaPendiente = 1000;
    // The single movement repeats the delivered and reserve totals, so the list explains the
    // figures above in full.
    c->cajaMovimientos = QList<Json>{Json{{"montoEntregado", 1000.0}, {"montoReserva", 200.0},
                                          {"detalleReserva", "gasolina"}, {"creadoEn", "2026-12-15T18:30:00Z"}}};
    CajaEquipoResumen equipo;
    // The team row is the sum of the two users below: 2 + 1 documents, 1500 + 700 collected and
    // 700 + 300 pending.
    equipo.totales = usuarioCaptura(0, QStringLiteral("Equipo"), 3, 2200, 1000);
    equipo.totales.entregado = 1000;
    equipo.totales.reserva = 200;
    equipo.porUsuario = {usuarioCaptura(4, QStringLiteral("Ana López"), 2, 1500, 700),
                         usuarioCaptura(5, QStringLiteral("Beto Ruiz"), 1, 700, 300)};
    c->cajaEquipo = equipo;
    QList<VentaDocumentoResumen> ventas;
    const QStringList formas{QStringLiteral("CONTADO"), QStringLiteral("CREDITO"), QStringLiteral("TARJETA")};
    const QList<double> totales{1250, 1200, 600};
    // The two lists above are read by this index, so they need at least as many entries as the
    // loop has turns. Index 1 is the credit sale: it has a customer, is pending and owes its whole
    // total of 1200. The others are paid and have an empty customer name.
    for (int i = 0; i < 3; ++i) {
        VentaDocumentoResumen v;
        v.idVenta = 1020 + i;
        v.folio = QStringLiteral("V-%1").arg(1020 + i);
        v.nombreCliente = i == 1 ? QStringLiteral("Ferretería Juárez") : QString();
        v.formaPago = formas[i];
        v.estadoCobro = i == 1 ? QStringLiteral("PENDIENTE") : QStringLiteral("PAGADA");
        v.total = totales[i];
        v.saldoPendiente = i == 1 ? 1200 : 0;
        v.fechaDocumento = QDateTime(QDate(2026, 12, 15), QTime(10 + i, 15));
        ventas << v;
    }
    c->ventasHoyDetalle = ventas;
    VentaAbonoHistorial a;
    a.abono.idVenta = 990;
    // Equal to cajaAbonos, the payment part of the collected amount.
    a.abono.montoAbono = 350;
    a.abono.metodoPago = QStringLiteral("EFECTIVO");
    a.abono.fechaAbono = QDateTime(QDate(2026, 12, 15), QTime(12, 40));
    a.folio = QStringLiteral("V-990");
    a.nombreCliente = QStringLiteral("Ferretería Juárez");
    // Leaves the sale id, the method and the date unset, and carries a word as its folio instead
    // of a sale number.
    VentaAbonoHistorial cinta;
    cinta.abono.montoAbono = 200;
    cinta.folio = QStringLiteral("CINTA");
    cinta.nombreCliente = QStringLiteral("Abarrotes Lupita");
    c->abonosHoy = QList<VentaAbonoHistorial>{a, cinta};
    return *c;
}

QWidget* resumenCaptura(bool administrador) {
    HomeController& c = homeCaptura(administrador);
    // The actions are computed now and copied into the callback, whereas the controller is
    // captured by reference.
    const auto acciones = AccionesResumenHoy::de(c.capacidades.value());
    auto* pagina = new PaginaModal(
        nullptr, QStringLiteral(u"Ventas del último corte"),
        [&c](PaginaModal&) -> QWidget* { return new ResumenVentasHoyCuerpo(c); },
        [acciones, &c](PaginaModal& p) { return accionesBarraResumenHoy(acciones, &c, &p); },
        {});
    // Turns the page into an ordinary widget, so it can be placed inside the capture window
    // instead of opening its own.
    pagina->setWindowFlags(Qt::Widget);
    return pagina;
}

void dialogoCaptura(QMainWindow& ventana, DialogoTarjeta* d) {
    // Changing the window flags hides a widget in Qt, so this has to come before show().
    d->setWindowFlags(Qt::Widget);
    d->show();
    // The dialog is a child of the window, so its coordinates start at the window's corner and
    // rect() covers it entirely. Doing it after show() replaces whatever size the dialog took when
    // shown.
    d->setGeometry(ventana.rect());
}

void entregaCaptura(QMainWindow& ventana) {
    dialogoCaptura(ventana, new EntregarDineroDialogo(&ventana, homeCaptura(true)));
}

void corteCaptura(QMainWindow& ventana) {
    CorteCaja previa;
    previa.totalTerminalMp = 600;
    previa.comisionTerminalMp = 21.05;
    // The net is the terminal total less its commission: 600 − 21.05 = 578.95.
    previa.netoTerminalMp = 578.95;
    previa.cobrosTerminalMp = 2;
    // Joins the figures of the shared controller with the terminal amounts, which come from
    // previa.
    const auto lineas = LineasCorteCaja::de(CifrasCorteCaja::de(homeCaptura(true)), previa);
    dialogoCaptura(ventana, new RealizarCorteDialogo(&ventana, lineas, true));
}

// Creates just the services that are not registered yet, so several captures can call it in the
// same process.
void registrarBaseCaptura() {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    if (!r.registrado<AuthSessionStore>()) r.crear<AuthSessionStore>();
}

QWidget* historialCortesCaptura() {
    registrarBaseCaptura();
    auto& r = Registro::instancia();
    auto* c = r.buscarSiExiste<HistorialCortesController>();
    // The registry takes ownership and returns a reference, so the pointer is valid on both paths.
    // A reused controller has the fields below overwritten.
    if (!c) c = &r.poner(std::make_unique<HistorialCortesController>());
    QList<CorteCaja> cortes;
    // Builds rows from newest to oldest: folios 40 to 37, collected 2200, 1889.5, 1579 and 1268.5,
    // closed from the 15th back to the 12th.
    for (int i = 0; i < 4; ++i) {
        CorteCaja k;
        k.idCorte = 40 - i;
        k.folio = 40 - i;
        k.cobrado = 2200 - i * 310.5;
        k.documentos = 12 - i;
        k.nombreUsuarioCierre = QStringLiteral("Ana López");
        // The UTC spec makes the ISO text end in Z, as in 2026-12-15T20:05:00Z.
        k.cerradoEn = QDateTime(QDate(2026, 12, 15 - i), QTime(20, 5), Qt::UTC).toString(Qt::ISODate);
        // Even rows get a terminal total, 600 and then 400; odd rows keep it unset, so the list
        // shows both kinds.
        if (i % 2 == 0) k.totalTerminalMp = 600 - i * 100;
        cortes << k;
    }
    c->cortes = cortes;
    // Larger than the four rows loaded, so the screen has more results than page 1 holds.
    c->total = 46;
    c->pagina = 1;
    c->cargando = false;
    return new HistorialCortesPantalla;
}

QWidget* abonosVentaCaptura() {
    registrarBaseCaptura();
    auto& r = Registro::instancia();
    auto* c = r.buscarSiExiste<AbonosVentaController>();
    if (!c) c = &r.poner(std::make_unique<AbonosVentaController>());
    VentaDocumento v;
    v.idVenta = 57;
    v.folio = QStringLiteral("V-0057");
    v.nombreCliente = QStringLiteral("Ferretería Juárez");
    v.formaPago = QStringLiteral("CREDITO");
    v.estadoCobro = QStringLiteral("PARCIAL");
    v.saldoPendiente = 850;
    // The controller, the sale and the payments below must carry the same id, 57.
    c->idVenta = 57;
    c->venta = v;
    QList<VentaAbono> abonos;
    // Gives three kinds of row: a cash payment of 150 with a stamped invoice, a transfer of 200
    // and an adjustment.
    for (int i = 0; i < 3; ++i) {
        VentaAbono a;
        a.idVentaAbono = 80 + i;
        a.idVenta = 57;
        a.montoAbono = 150 + i * 50;
        a.metodoPago = i == 1 ? QStringLiteral("TRANSFERENCIA") : QStringLiteral("EFECTIVO");
        if (i == 0) {
            a.estadoFacturaPago = QStringLiteral("TIMBRADA");
            a.uuidCfdiPago = QStringLiteral("5F3A9C21-7B4E-4D2A-9E61-0C8B7A6D5E41");
        }
        if (i == 2) {
            // Runs after the general assignments because it replaces one of them: the formula gave
            // 250 for this row, and an adjustment shows 0 paid and 50 of discount.
            a.tipoMovimiento = QStringLiteral("AJUSTE");
            a.montoAbono = 0;
            a.montoDescuento = 50;
        }
        abonos << a;
    }
    c->abonos = abonos;
    return new AbonosVentaPantalla;
}

} // namespace

// The summaries are captured as built, with no step on the window. The two dialog captures return
// an empty widget and work in the window callback, because the dialogs need that window as parent.
// The history capture uses its callback to close the current banner.
NUVRA_CAPTURA(cajaResumenAdministrador, {QStringLiteral("caja-resumen-administrador"), [] { return resumenCaptura(true); }, {}, 1700})
NUVRA_CAPTURA(cajaResumenCajero, {QStringLiteral("caja-resumen-cajero"), [] { return resumenCaptura(false); }, {}, 1400})
NUVRA_CAPTURA(cajaEntregarDinero,
              {QStringLiteral("caja-entregar-dinero"), [] { return new QWidget; }, [](QMainWindow& v) { entregaCaptura(v); }, 760})
NUVRA_CAPTURA(cajaRealizarCorte,
              {QStringLiteral("caja-realizar-corte"), [] { return new QWidget; }, [](QMainWindow& v) { corteCaptura(v); }, 760})
NUVRA_CAPTURA(cajaHistorialCortes, {QStringLiteral("caja-historial-cortes"), [] { return historialCortesCaptura(); },
                                    [](QMainWindow&) { AppBanner::cerrarActual(); }, 700})
NUVRA_CAPTURA(cajaAbonosVenta, {QStringLiteral("caja-abonos-venta"), [] { return abonosVentaCaptura(); }, {}, 760})
