/*
 * Holds the state behind the reports menu: a date range, the balance for that range, and a savings
 * summary loaded separately. onInit fixes the range, onReady starts both loads, and a later change
 * of either date runs cargarResumen again. Results land in observable properties that the screen
 * watches, so nothing here touches widgets beyond passing one as dialog context. The static
 * tarjetas turns balance, savings and rights into an ordered card list, and the routes in those
 * cards come back through abrirTarjeta.
 */
#include "modulos/reportes/menu_reportes/menu_reportes_controller.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_moneda.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/dialogo_calendario.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "services/api_ahorros_service.h"
#include "services/api_reportes_service.h"
#include "services/capacidades_service.h"

#include <QPointer>
#include <QtDebug>
#include <exception>

namespace nuvra {

namespace {

void abrirRutaMenuReportes(const QString& ruta) {
    // With no current navigator the request is dropped silently.
    if (auto* nav = Navegador::actual()) nav->irA(ruta);
}

// El calendario del periodo: un día entre los límites dados, o nada si se cancela.
QCoro::Task<std::optional<QDate>> pedirDiaReporte(QWidget* contexto, LimitesFechaReporte limites,
                                                  QString nombre) {
    return pedirDiaCalendario(contexto, limites.minimo, limites.maximo, limites.inicial, std::move(nombre));
}

} // namespace

MenuReportesController::MenuReportesController()
    : api_(&nuvra::buscar<ApiReportesService>()) {}

MenuReportesController::~MenuReportesController() = default;

void MenuReportesController::onInit() {
    // One reading of the clock serves the whole life of the controller: the default range and both
    // calendar limits count from it. With 17 May 2024 as today, the range starts as 1 May to 17
    // May 2024. The dates must be set before onReady, because cargarResumen gives up when either
    // is empty.
    hoy_ = Reloj::actual().ahora().toLocalTime();
    const QDate hoy = hoy_.date();
    fechaDesde = QDate(hoy.year(), hoy.month(), 1);
    fechaHasta = hoy;
}

void MenuReportesController::onReady() {
    // The two loads run independently, so slow or failing savings do not hold back the balance.
    lanzar(cargarResumen(), QStringLiteral("MenuReportesController"));
    lanzar(cargarAhorros(), QStringLiteral("MenuReportesController"));
}

bool MenuReportesController::esAlcancePropio() const {
    // Without a balance the answer is false, the same as for a balance that covers the whole
    // business.
    const auto b = balance.value();
    return b && b->esAlcancePropio();
}

QString MenuReportesController::formatoFecha(QDate fecha) {
    // Month and day are padded to two digits, so 5 March 2024 becomes "2024-03-05". The balance
    // request sends its dates in this form.
    return QString::number(fecha.year()) + QLatin1Char('-') +
           QStringLiteral("%1").arg(fecha.month(), 2, 10, QLatin1Char('0')) + QLatin1Char('-') +
           QStringLiteral("%1").arg(fecha.day(), 2, 10, QLatin1Char('0'));
}

QString MenuReportesController::etiquetaFecha(const std::optional<QDate>& fecha) {
    return fecha ? formatoFecha(*fecha) : QStringLiteral(u"—");
}

QCoro::Task<> MenuReportesController::cargarResumen() {
    const auto desde = fechaDesde.value();
    const auto hasta = fechaHasta.value();
    if (!desde || !hasta) co_return;
    // The number is taken before the first suspension. If load 1 is still waiting when load 2
    // starts, the counter reads 2, and load 1 leaves without touching balance, error or cargando,
    // which by then belong to load 2.
    const quint64 vuelta = ++vueltaResumen_;
    cargando = true;
    error = QString();
    // The task stays in a local so that it outlives the await that works on it.
    auto tarea = api_->obtenerResumenBalance(formatoFecha(*desde), formatoFecha(*hasta));
    auto nuevo = co_await intentar(tarea);
    // Una carga lenta de fechas anteriores no pisa la del periodo nuevo.
    if (vuelta != vueltaResumen_) co_return;
    // El texto técnico de una petición fallida, o el de la falla misma.
    const QString textoError =
        nuevo ? QString() : textoDeFallo(nuevo.fallo(), QString(), TextoDeFallo::tecnico, true);
    // nuevo is moved from here, which is why the error text had to be worked out earlier.
    balance = std::move(nuevo).comoOpcional();
    error = textoError;
    cargando = false;
}

QCoro::Task<> MenuReportesController::cargarAhorros() {
    auto* ahorros = buscarSiExiste<ApiAhorrosService>();
    // Both the service and the right to see savings are needed. Otherwise no request goes out and
    // resumenAhorro keeps its value.
    if (!ahorros || !CapacidadesService::deSesion().puedeVerAhorros()) co_return;
    auto tarea = ahorros->resumen();
    auto r = co_await intentar(tarea);
    if (!r) {
        // Sin ahorros el menú solo no muestra su tarjeta.
        qDebug().noquote() << QStringLiteral("reportes: ahorros no disponibles: ") +
                                  textoDeFallo(r.fallo(), QString(), TextoDeFallo::tecnico, true);
        co_return;
    }
    // Written on success alone, so a failed reload leaves the earlier savings summary in view.
    resumenAhorro = std::move(*r);
}

// The start date may go back to 1 January five years before today and no later than the chosen
// end. With today 17 May 2024 and an end of 10 May, the calendar offers 1 January 2019 to 10 May
// 2024.
LimitesFechaReporte MenuReportesController::limitesDesde() const {
    const QDate hoy = hoy_.date();
    const QDate hasta = fechaHasta.value().value_or(hoy);
    return {fechaDesde.value().value_or(hoy), QDate(hoy.year() - 5, 1, 1), hasta};
}

// Mirror of limitesDesde: the end runs from the chosen start up to today. Between them the two
// limits keep start and end in order for dates picked in the calendar; the ponerFecha methods
// store what they get without checking it.
LimitesFechaReporte MenuReportesController::limitesHasta() const {
    const QDate hoy = hoy_.date();
    return {fechaHasta.value().value_or(hoy), fechaDesde.value().value_or(QDate(hoy.year() - 5, 1, 1)), hoy};
}

QCoro::Task<> MenuReportesController::ponerFechaDesde(QDate dia) {
    fechaDesde = dia;
    co_await cargarResumen();
}

QCoro::Task<> MenuReportesController::ponerFechaHasta(QDate dia) {
    fechaHasta = dia;
    co_await cargarResumen();
}

QCoro::Task<> MenuReportesController::elegirFechaDesde(QWidget* contexto) {
    auto pregunta = pedirDiaReporte(contexto, limitesDesde(), QStringLiteral("dialogoFechaDesde"));
    const auto dia = co_await std::move(pregunta);
    // A cancelled dialog changes no date and triggers no reload.
    if (!dia) co_return;
    co_await ponerFechaDesde(*dia);
}

QCoro::Task<> MenuReportesController::elegirFechaHasta(QWidget* contexto) {
    auto pregunta = pedirDiaReporte(contexto, limitesHasta(), QStringLiteral("dialogoFechaHasta"));
    const auto dia = co_await std::move(pregunta);
    if (!dia) co_return;
    co_await ponerFechaHasta(*dia);
}

void MenuReportesController::irAReportesDinero() {
    abrirRutaMenuReportes(QStringLiteral("/reportes-dinero"));
}
void MenuReportesController::irAMasVendidos() {
    abrirRutaMenuReportes(QStringLiteral("/mas-vendidos"));
}
void MenuReportesController::irACobranza() {
    abrirRutaMenuReportes(QStringLiteral("/cobranza"));
}
void MenuReportesController::irADeudaProveedores() {
    abrirRutaMenuReportes(QStringLiteral("/deuda-proveedor"));
}
void MenuReportesController::irADeudas() {
    abrirRutaMenuReportes(QStringLiteral("/deudas"));
}
void MenuReportesController::irAPanelSaldos() {
    abrirRutaMenuReportes(QStringLiteral("/panel-saldos-negocio"));
}
void MenuReportesController::irAHistorialCortes() {
    abrirRutaMenuReportes(QStringLiteral("/historial-cortes"));
}
void MenuReportesController::irAConciliacionMercadoPago() {
    abrirRutaMenuReportes(QStringLiteral("/conciliacion-mercadopago"));
}

QCoro::Task<> MenuReportesController::irAAhorros() {
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    auto espera = nav->irAYEsperar(QStringLiteral("/ahorros"));
    // Waiting for the navigation to finish puts the reload after the visit, when the savings may
    // have changed.
    co_await std::move(espera);
    co_await cargarAhorros();
}

void MenuReportesController::abrirTarjeta(const QString& ruta) {
    if (ruta.isEmpty()) return;
    // This route needs the reload that irAAhorros does afterwards, so it is launched as a
    // coroutine instead of taking the plain navigation below.
    if (ruta == u"/ahorros") {
        lanzar(irAAhorros(), QStringLiteral("MenuReportesController"));
        return;
    }
    abrirRutaMenuReportes(ruta);
}

// Works from its arguments alone, with no controller state, so the same inputs give the same list.
// The order of the poner calls is the order on screen, and an empty ruta marks a card that cannot
// be tapped.
QList<TarjetaIndicadorReporte> MenuReportesController::tarjetas(const BalanceOperativo& b,
                                                                const std::optional<ResumenAhorro>& ahorro,
                                                                const AppCapacidades& caps) {
    const bool propio = b.esAlcancePropio();
    const auto tiene = [&caps](const char* codigo) { return caps.tiene(QString::fromLatin1(codigo)); };
    QList<TarjetaIndicadorReporte> r;
    const auto poner = [&r](QString codigo, QString titulo, QString valor, QString detalle, QString icono,
                            QRgb color, QString ruta) {
        // QColor::fromRgb ignores the alpha bits, so colours written as 0xRRGGBB come out opaque.
        r.append({std::move(codigo), std::move(titulo), std::move(valor), std::move(detalle), std::move(icono),
                  QColor::fromRgb(color), std::move(ruta)});
    };
    // Any one of the four rights is enough for this card.
    if (tiene("acc.reportes.nl") || tiene("acc.reportes.proyecciones") || tiene("acc.reportes.anomalias") ||
        tiene("pag.reportes.menu")) {
        poner(QStringLiteral("dineroIa"), QStringLiteral("Dinero e IA"), QStringLiteral("Preguntar / reorden"),
              QStringLiteral("Reportes en español, qué pedir y alertas de margen"), QStringLiteral("psychology"),
              0x7E57C2, QStringLiteral("/reportes-dinero"));
    }
    // The right to see sales shows the figure; the separate best-seller right decides whether
    // tapping it leads anywhere.
    if (tiene("acc.reportes.ventas")) {
        poner(QStringLiteral("ventas"), propio ? QStringLiteral("Mis ventas") : QStringLiteral("Ventas"),
              formatoMoneda(b.totalImporte), QString::number(b.totalDocumentos) + QStringLiteral(" operaciones cerradas"),
              QStringLiteral("point_of_sale"), 0x2E7D32,
              tiene("acc.reportes.mas_vendidos") ? QStringLiteral("/mas-vendidos") : QString());
    }
    if (tiene("acc.reportes.utilidad")) {
        poner(QStringLiteral("utilidad"),
              propio ? QStringLiteral("Mi utilidad bruta estimada") : QStringLiteral("Utilidad bruta estimada"),
              formatoMoneda(b.utilidadBruta), QStringLiteral("Costo estimado ") + formatoMoneda(b.costoEstimado),
              QStringLiteral("trending_up"), 0x00897B, QString());
    }
    // A balance limited to the user's own sales stops here, so it yields at most three cards:
    // dineroIa, ventas and utilidad. A card added below this line will not appear for that scope.
    if (propio) return r;
    if (tiene("acc.reportes.cxc")) {
        poner(QStringLiteral("cxc"), QStringLiteral("Cuentas por cobrar"), formatoMoneda(b.totalSaldoPendiente),
              QString::number(b.totalClientesConDeuda) + QStringLiteral(" clientes con saldo"),
              QStringLiteral("request_quote"), 0xEF6C00, caps.puedeCobranza() ? QStringLiteral("/cobranza") : QString());
    }
    if (tiene("acc.reportes.deuda_proveedores")) {
        poner(QStringLiteral("deudaProveedores"), QStringLiteral("Deuda a proveedores"), formatoMoneda(b.totalDeuda),
              QString::number(b.totalProveedoresConDeuda) + QStringLiteral(" proveedores"),
              QStringLiteral("local_shipping"), 0xC62828,
              caps.puedeListarProveedores() ? QStringLiteral("/deuda-proveedor") : QString());
        // Nested in the supplier debt right. Someone without puedeVerDeudas still gets the card
        // when there are creditors: with cantidadAcreedores at 3 it shows the total and "3
        // personas o negocios", but has no route.
        if (caps.puedeVerDeudas() || b.cantidadAcreedores > 0) {
            poner(QStringLiteral("deudasOtros"), QStringLiteral("Deudas a otros"),
                  formatoMoneda(b.totalDeudaAcreedores),
                  QString::number(b.cantidadAcreedores) + QStringLiteral(" personas o negocios"),
                  QStringLiteral("account_balance"), 0xAD1457,
                  caps.puedeVerDeudas() ? QStringLiteral("/deudas") : QString());
        }
    }
    // The right alone is not enough: until the summary has arrived the card is left out rather
    // than shown with a zero.
    if (caps.puedeVerAhorros() && ahorro) {
        poner(QStringLiteral("ahorros"), QStringLiteral("Ahorros"), formatoMoneda(ahorro->totalAhorrado),
              QString::number(ahorro->cuentas.size()) + QStringLiteral(" ahorro(s)"), QStringLiteral("savings"),
              0x1565C0, QStringLiteral("/ahorros"));
    }
    if (tiene("acc.reportes.inventario")) {
        // Stock is rounded to whole units for display, so 12.6 reads "13 uds". The cost is added
        // just for those who may see profit, since it would reveal the margin.
        QString detalle = QString::number(b.totalArticulos) + QStringLiteral(u" artículos · ") +
                          QString::number(b.unidadesStock, 'f', 0) + QStringLiteral(" uds");
        if (tiene("acc.reportes.utilidad")) detalle += QStringLiteral(" · costo ") + formatoMoneda(b.valorCosto);
        poner(QStringLiteral("inventario"), QStringLiteral("Inventario (valor venta)"), formatoMoneda(b.valorVenta),
              detalle, QStringLiteral("inventory_2"), 0x5D4037,
              tiene("acc.reportes.saldos") ? QStringLiteral("/panel-saldos-negocio") : QString());
    }
    if (tiene("acc.reportes.saldos")) {
        poner(QStringLiteral("saldos"), QStringLiteral(u"Saldos / reinversión"), QStringLiteral("Ver panel"),
              QStringLiteral("Fondos, lista de compra y salud del negocio"), QStringLiteral("account_balance_wallet"),
              0x00838F, QStringLiteral("/panel-saldos-negocio"));
    }
    // A single right controls both this card and the next one.
    if (tiene("acc.reportes.historial_cortes")) {
        poner(QStringLiteral("historialCortes"), QStringLiteral("Historial de cortes"), QStringLiteral("Ver lista"),
              QStringLiteral(u"Cortes de caja del equipo · PDF carta"), QStringLiteral("receipt_long"), 0x455A64,
              QStringLiteral("/historial-cortes"));
        poner(QStringLiteral("conciliacionMp"), QStringLiteral(u"Conciliación Mercado Pago"),
              QStringLiteral("Ver cobros"), QStringLiteral(u"Terminal Point · comisión, neto y reembolsos"),
              QStringLiteral("credit_card"), 0x0277BD, QStringLiteral("/conciliacion-mercadopago"));
    }
    return r;
}

} // namespace nuvra
