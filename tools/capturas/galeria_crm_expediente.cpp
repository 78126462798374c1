// El expediente CRM de un cliente con datos de muestra en cada pestaña, y vacío; el diálogo de
// seguimiento y la hoja de tipos. Nada se lee del servidor (la cinta apunta a un puerto cerrado).

#include "config/api_config.h"
#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/crm/expediente/crm_expediente_controller.h"
#include "modulos/crm/expediente/crm_expediente_pantalla.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"

#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Stages a client's CRM file for ten captures: its tabs with data, two views without it, and two
// dialogs opened over a filled tab. This function replaces the controller in the shared Registro,
// turns off the initial load and fills the client and, on request, the lists. Then
// expedienteEnPestana picks the tab and creates the screen. The dialog captures add a second step
// that receives the window and launches a coroutine over its central widget. The sample records
// refer to each other by id and folio, so they have to be changed together.
CrmExpedienteController& expedienteGaleria(bool conDatos, bool conCinta) {
    ApiConfig::fijar(QStringLiteral("http://127.0.0.1:9"));
    auto& r = Registro::instancia();
    if (!r.registrado<ApiClienteService>()) r.crear<ApiClienteService>();
    if (!r.registrado<ApiVentasService>()) r.crear<ApiVentasService>();
    if (!r.registrado<ApiCrmService>()) r.crear<ApiCrmService>();
    r.quitar<CrmExpedienteController>(QString(), true);
    auto& c = r.poner(std::make_unique<CrmExpedienteController>(
        OpcionesCrmExpediente{.argumentos = QVariant(15), .cargarAlIniciar = false}));
    Cliente cliente;
    // Must be the same id passed in the controller's arguments, since both identify the client
    // whose file is open.
    cliente.idCliente = 15;
    cliente.nombreCliente = QStringLiteral("TALLER MECÁNICO DEL NORTE");
    cliente.telefonoCliente = QStringLiteral("2221234567");
    cliente.direccionCliente = QStringLiteral("Av. Juárez 120, Col. Centro, Puebla, Pue.");
    cliente.creditoCliente = 5000;
    cliente.deudaCliente = 1250.5;
    c.cliente = cliente;
    // Left unset when there is no ribbon data, so the summary can be captured without that
    // balance.
    if (conCinta) c.saldoCinta = 830.0;
    // The empty variant stops here: the client's own data is present, but none of the lists below
    // is assigned.
    if (!conDatos) return c;
    // A fixed base date keeps appointments and payments identical from one run to the next.
    const QDateTime base(QDate(2026, 12, 10), QTime(10, 30));
    QList<VentaDocumentoResumen> ventas;
    // Four sales with ids 100 to 103, folios V-1200 to V-1203 and totals 1500, 1750, 2000 and
    // 2250. The second is a quotation and the third is cancelled, so the tab shows each case
    // beside ordinary sales.
    for (int i = 0; i < 4; ++i) {
        VentaDocumentoResumen v;
        v.idVenta = 100 + i;
        v.folio = QStringLiteral("V-%1").arg(1200 + i);
        v.tipoDocumento = i == 1 ? QStringLiteral("COTIZACION") : QStringLiteral("VENTA");
        v.estadoDocumento = i == 2 ? QStringLiteral("CANCELADA") : QStringLiteral("ACTIVA");
        v.total = 1500 + 250 * i;
        ventas << v;
    }
    c.ventas = ventas;
    CrmActividad a;
    a.titulo = QStringLiteral("Confirmar instalación de cámaras");
    a.tipo = QStringLiteral("LLAMADA");
    // Links the call to sale 101, the quotation V-1201 from the loop above. The second activity
    // has no sale or detail, to show the shorter row.
    a.idVenta = 101;
    a.detalle = QStringLiteral("Pidió que se le llame después de las 5 p. m.");
    CrmActividad b;
    b.titulo = QStringLiteral("Enviar cotización revisada");
    b.tipo = QStringLiteral("SEGUIMIENTO");
    c.actividades = QList<CrmActividad>{a, b};
    CrmAgendaItem cita;
    cita.idAgenda = 1;
    cita.titulo = QStringLiteral("Visita técnica");
    cita.fechaHoraInicio = base.addDays(3);
    cita.latitud = 19.04;
    cita.longitud = -98.2;
    cita.direccionTexto = QStringLiteral("Bodega norte, entrada por la calle 5");
    cita.notas = QStringLiteral("Llevar escalera");
    // Starts as a copy of the complete appointment and then loses its coordinates and notes, while
    // the address text stays. It shows an appointment that has an address but no point on the map.
    CrmAgendaItem cancelada = cita;
    cancelada.idAgenda = 2;
    cancelada.estado = QStringLiteral("CANCELADA");
    cancelada.fechaHoraInicio = base.addDays(-20);
    cancelada.latitud.reset();
    cancelada.longitud.reset();
    cancelada.notas.clear();
    c.agenda = QList<CrmAgendaItem>{cita, cancelada};
    QList<CrmServicio> hojas;
    const QStringList tipos{"CAMARAS", "COMPUTO", "SOFTWARE", "SERVICIOS", "COTIZACION"};
    for (int i = 0; i < 5; ++i) {
        CrmServicio h;
        h.idServicio = 50 + i;
        h.tipo = tipos.at(i);
        // The branches come out as 3, 3, 4, 4 and 0, and only branch 3 gets a name. This covers a
        // named branch, one known just by its id and a sheet with branch 0.
        h.idSucursal = i < 2 ? 3 : (i == 4 ? 0 : 4);
        h.nombreSucursal = i < 2 ? QStringLiteral("Matriz Centro") : QString();
        h.titulo = QStringLiteral("Revisión del equipo %1 con un título largo que ocupa dos renglones").arg(i + 1);
        // Odd positions are closed, so sheets 51 and 53 are closed and 50, 52 and 54 are open.
        h.estado = i % 2 ? QStringLiteral("CERRADA") : QStringLiteral("ABIERTA");
        hojas << h;
    }
    c.servicios = hojas;
    QList<VentaAbonoHistorial> abonos;
    for (int i = 0; i < 3; ++i) {
        VentaAbonoHistorial h;
        // Folio and sale id follow the same numbering as the sales above, so payment 0 belongs to
        // V-1200 with id 100. The amounts are 300, 350 and 400, each dated one day earlier than
        // the one before.
        h.folio = QStringLiteral("V-%1").arg(1200 + i);
        h.abono.idVenta = 100 + i;
        h.abono.montoAbono = 300 + 50 * i;
        h.abono.metodoPago = QStringLiteral("EFECTIVO");
        h.abono.fechaAbono = base.addDays(-i);
        // The last payment is marked as deleted, so the history also shows that state.
        if (i == 2) h.abono.eliminado = QStringLiteral("S");
        abonos << h;
    }
    c.abonos = abonos;
    return c;
}

QWidget* expedienteEnPestana(int pestana, bool conDatos, bool conCinta) {
    auto& c = expedienteGaleria(conDatos, conCinta);
    // The tab is chosen before the screen is built, so the screen opens directly on it.
    c.pestana = pestana;
    return new CrmExpedientePantalla;
}

} // namespace

NUVRA_CAPTURA(crmExpedienteResumen,
              {QStringLiteral("crm-expediente-resumen"), [] { return expedienteEnPestana(0, true, true); }, {}, 700})
NUVRA_CAPTURA(crmExpedienteResumenSinCinta, {QStringLiteral("crm-expediente-resumen-sin-cinta"),
                                             [] { return expedienteEnPestana(0, false, false); }, {}, 700})
NUVRA_CAPTURA(crmExpedienteVentas,
              {QStringLiteral("crm-expediente-ventas"), [] { return expedienteEnPestana(1, true, true); }, {}, 700})
NUVRA_CAPTURA(crmExpedienteSeguimientos, {QStringLiteral("crm-expediente-seguimientos"),
                                          [] { return expedienteEnPestana(2, true, true); }, {}, 700,
                                          {420, 519, 520, 1280}})
NUVRA_CAPTURA(crmExpedienteAgenda,
              {QStringLiteral("crm-expediente-agenda"), [] { return expedienteEnPestana(3, true, true); }, {}, 700})
NUVRA_CAPTURA(crmExpedienteServicios, {QStringLiteral("crm-expediente-servicios"),
                                       [] { return expedienteEnPestana(4, true, true); }, {}, 700})
NUVRA_CAPTURA(crmExpedienteAbonos,
              {QStringLiteral("crm-expediente-abonos"), [] { return expedienteEnPestana(5, true, true); }, {}, 700})
NUVRA_CAPTURA(crmExpedienteVacio, {QStringLiteral("crm-expediente-servicios-vacio"),
                                   [] { return expedienteEnPestana(4, false, false); }, {}, 700})
NUVRA_CAPTURA(crmExpedienteSeguimiento,
              {QStringLiteral("crm-expediente-dialogo-seguimiento"), [] { return expedienteEnPestana(2, true, true); },
               [](QMainWindow& v) {
                   // The dialog is launched as a coroutine so this step returns at once and the
                   // capture can go on while the dialog stays open. The widget is passed as a
                   // parameter because parameters are kept in the coroutine's frame, while a
                   // capture would die with the temporary lambda.
                   lanzar(
                       [](QWidget* w) -> QCoro::Task<> {
                           // Reads the controller that the scene builder left in Registro, so the
                           // dialog offers the same four sales as the tab behind it.
                           auto& c = Registro::instancia().buscar<CrmExpedienteController>();
                           co_await mostrarDialogoSeguimientoExpediente(w, c.ventas.value());
                       }(v.centralWidget()),
                       QStringLiteral("GaleriaExpediente"));
               },
               700})
NUVRA_CAPTURA(crmExpedienteTipos,
              {QStringLiteral("crm-expediente-tipos-servicio"), [] { return expedienteEnPestana(4, true, true); },
               [](QMainWindow& v) {
                   // Same pattern as the follow-up dialog; the chosen type is discarded, since the
                   // capture needs just the open sheet.
                   lanzar(
                       [](QWidget* w) -> QCoro::Task<> { co_await elegirTipoHojaExpediente(w); }(v.centralWidget()),
                       QStringLiteral("GaleriaExpediente"));
               },
               700})
