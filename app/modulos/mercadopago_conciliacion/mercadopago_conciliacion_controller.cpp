/*
 * Loads the terminal charges of a date range, filters them, runs actions on single charges and
 * turns the visible ones into an exportable report. Cancelling, refreshing and applying go through
 * conProceso_, which admits one action at a time and reports its failure. Refunds use their own
 * dialog and then reload. A charge returned by the service replaces its row in cobros, whereas
 * totales changes only in cargar(). The report is built from the filtered list, so exports match
 * the chosen filter.
 */
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/almacen/services/csv_reporte_almacen.h"
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"
#include "modulos/mercadopago_conciliacion/dialogo_folio_venta_mp.h"
#include "modulos/mercadopago_config/cobro_terminal_flujo.h"
#include "modulos/mercadopago_config/reembolso_terminal_dialogo.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_fecha.h"
#include "services/api_mercadopago_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kTituloMp = QStringLiteral("Mercado Pago");

// El paso del cambio de empresa: recarga el controlador mientras siga abierto.
QCoro::Task<> recargarConciliacionMp(const QPointer<MercadoPagoConciliacionController>& controlador) {
    if (controlador && !controlador->cerrado()) return controlador->cargar();
    // Gives the caller a task that finishes at once when there is nothing to reload. The lambda
    // captures nothing, so its coroutine does not depend on the temporary that created it.
    return []() -> QCoro::Task<> { co_return; }();
}

// The second value of each column is the key under which construirReporteConciliacionMp stores the
// cell. Renaming a key here means renaming it there, both in the rows and in the totals.
const QList<ColumnaReporte>& columnasConciliacionMp() {
    static const QList<ColumnaReporte> columnas{
        {QStringLiteral("Fecha"), QStringLiteral("fecha"), FormatoColumna::fechaHora, 1.2},
        {QStringLiteral("Origen"), QStringLiteral("origen"), FormatoColumna::texto, 0.7},
        {QStringLiteral("Venta"), QStringLiteral("folioVenta"), FormatoColumna::texto, 0.8},
        {QStringLiteral("Folio MP"), QStringLiteral("folioMp"), FormatoColumna::texto, 1.1},
        {QStringLiteral("Orden MP"), QStringLiteral("ordenMp"), FormatoColumna::texto, 1.3},
        {QStringLiteral("Terminal"), QStringLiteral("terminal"), FormatoColumna::texto, 0.9},
        {QStringLiteral("Tarjeta"), QStringLiteral("tarjeta"), FormatoColumna::texto, 1.0},
        {QStringLiteral("Tarj."), QStringLiteral("last4"), FormatoColumna::texto, 0.6},
        {QStringLiteral("Estado"), QStringLiteral("estado"), FormatoColumna::texto, 1.0},
        {QStringLiteral("Bruto"), QStringLiteral("bruto"), FormatoColumna::moneda, 0.8},
        {QStringLiteral("Reemb."), QStringLiteral("reembolsado"), FormatoColumna::moneda, 0.8},
        {QStringLiteral(u"Comisión"), QStringLiteral("comision"), FormatoColumna::moneda, 0.8},
        {QStringLiteral("Neto"), QStringLiteral("neto"), FormatoColumna::moneda, 0.8},
        {QStringLiteral("Usuario"), QStringLiteral("usuario"), FormatoColumna::texto, 0.9},
    };
    return columnas;
}

// Joins the brand and the card type, leaving out whatever is missing. A debit charge with brand
// "Visa" gives "Visa Débito (28)". A charge that is neither debit nor collected shows just its
// brand, or nothing, because credit is assumed only for collected charges.
QString tarjetaConciliacionMp(const CobroTerminal& c) {
    QStringList partes;
    const QString marca = c.marcaTarjeta.value_or(QString());
    if (!marca.isEmpty()) partes << marca;
    if (c.esDebito())
        partes << QStringLiteral(u"Débito (28)");
    else if (c.cobrado())
        partes << QStringLiteral(u"Crédito (04)");
    return partes.join(u' ');
}

} // namespace

// The values are listed by hand: a new filter also needs a label in etiquetaFiltroConciliacionMp
// and a rule in pasaFiltroConciliacionMp.
QList<FiltroConciliacionMp> filtrosConciliacionMp() {
    return {FiltroConciliacionMp::todos,       FiltroConciliacionMp::sinAplicar,
            FiltroConciliacionMp::aprobado,    FiltroConciliacionMp::pendiente,
            FiltroConciliacionMp::reembolsado, FiltroConciliacionMp::fallidos};
}

QString etiquetaFiltroConciliacionMp(FiltroConciliacionMp filtro) {
    switch (filtro) {
    case FiltroConciliacionMp::todos:
        return QStringLiteral("Todos");
    case FiltroConciliacionMp::sinAplicar:
        return QStringLiteral("Aprobado sin aplicar");
    case FiltroConciliacionMp::aprobado:
        return QStringLiteral("Aprobados");
    case FiltroConciliacionMp::pendiente:
        return QStringLiteral("Esperando pago");
    case FiltroConciliacionMp::reembolsado:
        return QStringLiteral("Reembolsados");
    case FiltroConciliacionMp::fallidos:
        return QStringLiteral("Cancelados / rechazados");
    }
    return {};
}

bool pasaFiltroConciliacionMp(const CobroTerminal& c, FiltroConciliacionMp filtro) {
    switch (filtro) {
    case FiltroConciliacionMp::todos:
        return true;
    case FiltroConciliacionMp::sinAplicar:
        return c.aprobado() && !c.aplicado;
    case FiltroConciliacionMp::aprobado:
        return c.aprobado();
    case FiltroConciliacionMp::pendiente:
        return c.pendiente();
    case FiltroConciliacionMp::reembolsado:
        return c.estado == u"REEMBOLSADO" || c.estado == u"REEMBOLSO_PARCIAL";
    case FiltroConciliacionMp::fallidos:
        // Defined by exclusion, so a state that counts as neither collected nor pending lands
        // here, even one this code does not name.
        return !c.cobrado() && !c.pendiente();
    }
    return true;
}

// Being approved but not applied takes precedence over the charge's own state label, using the
// same condition as the sinAplicar filter.
QString estadoConciliacionMp(const CobroTerminal& c) {
    return c.aprobado() && !c.aplicado ? QStringLiteral("Aprobado sin aplicar") : c.etiquetaEstado();
}

// Walks the charges once, filling a row for each and accumulating the totals in the same pass. The
// caller must pass the list already filtered, because etiquetaFiltro is only printed and filters
// nothing.
ReporteTabular construirReporteConciliacionMp(const QList<CobroTerminal>& cobros, const QDate& desde,
                                              const QString& etiquetaFiltro, const QDate& hasta) {
    TablaReporte tabla;
    tabla.columnas = columnasConciliacionMp();
    tabla.filas.reserve(cobros.size());
    qint64 cobrados = 0;
    qint64 sinAplicar = 0;
    double bruto = 0;
    double reembolsos = 0;
    double comisiones = 0;
    for (const CobroTerminal& c : cobros) {
        const bool cobrado = c.cobrado();
        // The commission counts as zero when the charge was not collected or when none was
        // reported, so the subtraction below needs no further check.
        const double comision = cobrado ? c.comision.value_or(0) : 0;
        FilaReporte f;
        f.reserve(14);
        // The approval date wins over the creation date. With neither, the cell holds an invalid
        // QVariant rather than an invented date.
        const std::optional<QDateTime> fecha = c.fechaAprobacion ? c.fechaAprobacion : c.fechaCreacion;
        f.insert(QStringLiteral("fecha"), fecha ? QVariant(*fecha) : QVariant());
        f.insert(QStringLiteral("origen"),
                 c.origen == u"ABONO" ? QStringLiteral("Abono") : QStringLiteral("Venta"));
        f.insert(QStringLiteral("folioVenta"), c.folioVenta.value_or(QString()));
        f.insert(QStringLiteral("folioMp"), c.mpPaymentId.value_or(QString()));
        f.insert(QStringLiteral("ordenMp"), c.mpOrderId.value_or(QString()));
        f.insert(QStringLiteral("terminal"), c.aliasTerminal.value_or(c.terminalId));
        f.insert(QStringLiteral("tarjeta"), tarjetaConciliacionMp(c));
        f.insert(QStringLiteral("last4"), c.tieneLast4() ? QStringLiteral("****") + *c.last4 : QString());
        f.insert(QStringLiteral("estado"), estadoConciliacionMp(c));
        f.insert(QStringLiteral("bruto"), cobrado ? c.monto : 0.0);
        f.insert(QStringLiteral("reembolsado"), c.montoReembolsado);
        f.insert(QStringLiteral("comision"), comision);
        // Net for a collected charge of 1000 with 200 refunded and a commission of 35 is 1000 -
        // 200 - 35 = 765. An uncollected charge shows zero gross, commission and net.
        f.insert(QStringLiteral("neto"), cobrado ? c.monto - c.montoReembolsado - comision : 0.0);
        f.insert(QStringLiteral("usuario"), c.nombreUsuario.value_or(QString()));
        tabla.filas << std::move(f);
        if (cobrado) {
            ++cobrados;
            bruto += c.monto;
            reembolsos += c.montoReembolsado;
            comisiones += comision;
        }
        // Kept outside the collected block because it depends on aprobado() and aplicado, not on
        // cobrado().
        if (c.aprobado() && !c.aplicado) ++sinAplicar;
    }
    // Derived from the three sums, which cover the same collected charges. Two charges of 1000 and
    // 500, with 200 refunded and 50 of commissions in total, leave 1250.
    const double neto = bruto - reembolsos - comisiones;
    // The word TOTAL goes in the origin column because the date column is formatted as a date and
    // time. Columns without a total are left without a key.
    tabla.totales = FilaReporte{{QStringLiteral("origen"), QStringLiteral("TOTAL")},
                                {QStringLiteral("bruto"), bruto},
                                {QStringLiteral("reembolsado"), reembolsos},
                                {QStringLiteral("comision"), comisiones},
                                {QStringLiteral("neto"), neto}};

    ReporteTabular r;
    r.titulo = QStringLiteral(u"CONCILIACIÓN MERCADO PAGO");
    r.subtitulo = QStringLiteral("Cobros con terminal Point");
    r.nombreArchivo = QStringLiteral("conciliacion_mercadopago_") + fechaApi(desde) + u'_' + fechaApi(hasta);
    r.tablas << std::move(tabla);
    r.compacto = true;
    r.filtros << QStringLiteral("Del ") + fechaCortaAlmacen(desde.startOfDay()) + QStringLiteral(" al ") +
                     fechaCortaAlmacen(hasta.startOfDay())
              << QStringLiteral("Filtro: ") + etiquetaFiltro
              << QStringLiteral(
                     u"Bruto = importe facturado al cliente (CFDI 04/28). Neto = bruto - reembolsos - "
                     u"comisión MP.");
    r.resumen = {{QStringLiteral("Cobros aprobados"), QString::number(cobrados)},
                 {QStringLiteral("Cobrado bruto (facturado)"), formatoMoneda(bruto)},
                 {QStringLiteral("Reembolsado"), formatoMoneda(reembolsos)},
                 {QStringLiteral(u"Comisión Mercado Pago (gasto)"), formatoMoneda(comisiones)},
                 {QStringLiteral("Neto a recibir / retirar a banco"), formatoMoneda(neto)},
                 {QStringLiteral("Aprobados sin aplicar a venta/abono"), QString::number(sinAplicar)}};
    return r;
}

MercadoPagoConciliacionController::MercadoPagoConciliacionController() {
    // El cliente de la terminal se busca en cada petición: sin él, la falla se muestra como
    // cualquier otra.
    pedirFolioVenta = [](CobroTerminal cobro) { return pedirFolioVentaMp(std::move(cobro)); };
}

void MercadoPagoConciliacionController::onInit() {
    // Siete días de calendario y no 7 × 24 h: el día del cambio de horario dura 23 horas.
    const QDate hoy = ahora().toLocalTime().date();
    // Both ends are set before the first load, since cargar() reads the range from these fields.
    // On 15 March the range starts on 8 March.
    hasta = hoy;
    desde = hoy.addDays(-7);
    // The company service is optional: without it the screen still loads, but a company change
    // does not trigger a reload from here.
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The registered step holds a weak pointer, so it does not touch a destroyed controller.
        QPointer<MercadoPagoConciliacionController> yo(this);
        empresa->ponerPaso(PasoEmpresa::mercadoPagoConciliacion,
                           [yo](qint64) { return recargarConciliacionMp(yo); });
    }
    lanzar(cargar(), QStringLiteral("ConciliacionMp"));
}

void MercadoPagoConciliacionController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::mercadoPagoConciliacion);
}

// Recomputed on each call from the current charges and filter, keeping the order of cobros.
// Nothing is cached, so a replaced row can enter or leave the result as soon as its state changes.
QList<CobroTerminal> MercadoPagoConciliacionController::visibles() const {
    QList<CobroTerminal> r;
    const FiltroConciliacionMp f = filtro.value();
    for (const CobroTerminal& c : cobros.value())
        if (pasaFiltroConciliacionMp(c, f)) r << c;
    return r;
}

// Failures end up in error and are not rethrown, so callers that await this do not see them. On
// failure the previous charges and totals stay in place.
QCoro::Task<> MercadoPagoConciliacionController::cargar() {
    cargando = true;
    error = std::nullopt;
    const QString inicio = fechaApi(desde.value());
    const QString fin = fechaApi(hasta.value());
    auto pedido = buscar<ApiMercadoPagoService>().listarCobros(inicio, fin);
    auto lista = co_await intentar(pedido);
    if (lista) {
        cobros = std::move(lista->cobros);
        totales = lista->totales;
    } else {
        error = mensajeErrorCobroTerminal(lista.fallo());
    }
    cargando = false;
}

QCoro::Task<> MercadoPagoConciliacionController::cambiarRango(QDate inicio, QDate fin) {
    // The new dates must be stored before calling cargar(), which copies them into its request
    // right at the start.
    desde = inicio;
    hasta = fin;
    auto carga = cargar();
    co_await std::move(carga);
}

// Runs an action under a single busy mark, the id of its charge. If another action holds the mark,
// this one returns without running or warning, so a caller that must not lose user input has to
// check beforehand, as aplicar() does.
QCoro::Task<> MercadoPagoConciliacionController::conProceso_(CobroTerminal cobro,
                                                             std::function<QCoro::Task<>()> accion) {
    if (procesando.value()) co_return;
    procesando = cobro.idPagoTerminal;
    auto tarea = accion();
    // intentar turns a failure into a value, so the mark below is cleared on both outcomes.
    // Otherwise one failed request would block later actions.
    const auto hecho = co_await intentar(tarea);
    procesando = std::nullopt;
    if (!hecho) avisarFallo(hecho, avisoFalloCobroTerminal(kTituloMp));
}

// Edits a copy and assigns it back whole, so the change goes through the cobros field. The first
// row with the same id is replaced; if a reload has already dropped the charge, nothing is
// assigned.
void MercadoPagoConciliacionController::reemplazar_(const CobroTerminal& cobro) {
    QList<CobroTerminal> lista = cobros.value();
    for (CobroTerminal& c : lista) {
        if (c.idPagoTerminal != cobro.idPagoTerminal) continue;
        c = cobro;
        cobros = std::move(lista);
        return;
    }
}

// A failed query is not handled here: it reaches conProceso_, which shows the notice, and the row
// stays as it was.
QCoro::Task<> MercadoPagoConciliacionController::consultar_(qint64 id) {
    auto consulta = buscar<ApiMercadoPagoService>().consultarCobro(id, true);
    const CobroTerminal nuevo = co_await std::move(consulta);
    reemplazar_(nuevo);
}

QCoro::Task<> MercadoPagoConciliacionController::refrescar(CobroTerminal cobro) {
    // The id is copied out first because the charge is moved into conProceso_ in the next
    // statement.
    const qint64 id = cobro.idPagoTerminal;
    auto proceso = conProceso_(std::move(cobro), [this, id] { return consultar_(id); });
    co_await std::move(proceso);
}

QCoro::Task<> MercadoPagoConciliacionController::cancelar_(qint64 id) {
    auto envio = buscar<ApiMercadoPagoService>().cancelarCobro(id);
    const CobroTerminal nuevo = co_await std::move(envio);
    reemplazar_(nuevo);
    // The notice uses the state returned by the service, which is the actual outcome of the
    // request, not the state the row had before.
    AppSnackbar::banner(kTituloMp, QStringLiteral("Cobro ") + nuevo.folio() + QStringLiteral(": ") +
                                       nuevo.etiquetaEstado());
}

QCoro::Task<> MercadoPagoConciliacionController::cancelar(CobroTerminal cobro) {
    const qint64 id = cobro.idPagoTerminal;
    auto proceso = conProceso_(std::move(cobro), [this, id] { return cancelar_(id); });
    co_await std::move(proceso);
}

// Requires idVenta to hold a value, which aplicar() checks before starting it. The busy mark stays
// on through the final reload, and a failure of that reload goes to error without undoing the
// success notice.
QCoro::Task<> MercadoPagoConciliacionController::aplicarAbono_(CobroTerminal cobro) {
    auto registro = registrarAbonoPagadoConTerminal(cobro, cobro.folioVenta.value_or(QString()), *cobro.idVenta);
    co_await std::move(registro);
    AppSnackbar::exito(QStringLiteral("Abono registrado y ligado (") + cobro.folio() + u')', kTituloMp);
    auto recarga = cargar();
    co_await std::move(recarga);
}

// Receives plain values instead of the charge, because the caller has moved it away by then. The
// charge's own folio is needed only for the notice.
QCoro::Task<> MercadoPagoConciliacionController::aplicarFolio_(qint64 id, QString folio, QString folioCobro) {
    DatosAplicarCobro datos;
    datos.folio = folio;
    auto envio = buscar<ApiMercadoPagoService>().aplicarCobro(id, datos);
    const CobroTerminal nuevo = co_await std::move(envio);
    reemplazar_(nuevo);
    AppSnackbar::exito(QStringLiteral("Cobro ") + folioCobro + QStringLiteral(" ligado a la venta ") + folio,
                       kTituloMp);
}

// Two paths: an ABONO charge already carries its sale and is registered directly, while other
// charges need the user to type a sale folio first.
QCoro::Task<> MercadoPagoConciliacionController::aplicar(CobroTerminal cobro) {
    if (cobro.origen == u"ABONO") {
        if (!cobro.idVenta) {
            AppSnackbar::error(QStringLiteral("El cobro de abono no tiene venta asociada."), nullptr,
                               kTituloMp);
            co_return;
        }
        // The charge is copied into both arguments instead of moved, because C++ does not fix the
        // order in which they are evaluated.
        auto proceso = conProceso_(cobro, [this, cobro] { return aplicarAbono_(cobro); });
        co_await std::move(proceso);
        co_return;
    }

    // El folio tecleado no se pierde en silencio: con otra acción corriendo se avisa antes
    // de pedirlo (y, si alguna empezó mientras se tecleaba, después).
    const auto ocupado = [this] {
        if (!procesando.value()) return false;
        AppSnackbar::validacion(QStringLiteral("Espera a que termine la acción en curso"), nullptr,
                                kTituloMp);
        return true;
    };
    if (ocupado()) co_return;
    auto pregunta = pedirFolioVenta(cobro);
    const std::optional<QString> folioVenta = co_await std::move(pregunta);
    // The busy check comes last because it shows a notice, which would be pointless after a
    // cancelled dialog. A folio of only blanks arrives trimmed to empty and also stops here.
    if (!folioVenta || folioVenta->isEmpty() || ocupado()) co_return;
    const QString folioCobro = cobro.folio();
    const QString folio = *folioVenta;
    const qint64 id = cobro.idPagoTerminal;
    auto proceso =
        conProceso_(std::move(cobro), [this, id, folio, folioCobro] { return aplicarFolio_(id, folio, folioCobro); });
    co_await std::move(proceso);
}

// Offers what is left to refund: a charge of 500 with 120 already refunded leaves 380. Closing the
// dialog without a result changes nothing.
QCoro::Task<> MercadoPagoConciliacionController::reembolsar(CobroTerminal cobro) {
    QString descripcion = QStringLiteral("Cobro ") + cobro.folio();
    if (cobro.tieneLast4()) descripcion += QStringLiteral(u" · tarjeta ****") + *cobro.last4;
    if (cobro.folioVenta) descripcion += QStringLiteral(u" · venta ") + *cobro.folioVenta;
    const double disponible = cobro.monto - cobro.montoReembolsado;
    auto dialogo =
        ReembolsoTerminalDialogo::mostrar(descripcion, cobro.idPagoTerminal, disponible, disponible);
    const std::optional<CobroTerminal> nuevo = co_await std::move(dialogo);
    if (!nuevo) co_return;
    // The row is updated at once with the returned charge; the reload that follows is what brings
    // totales up to date.
    reemplazar_(*nuevo);
    auto recarga = cargar();
    co_await std::move(recarga);
}

// Gives nothing, after a notice, when the filter leaves no charges, so both exports can simply
// stop without adding their own message.
std::optional<ReporteTabular> MercadoPagoConciliacionController::reporteContable() {
    const QList<CobroTerminal> lista = visibles();
    if (lista.isEmpty()) {
        AppSnackbar::validacion(QStringLiteral("No hay cobros en el periodo para exportar"), nullptr,
                                QStringLiteral(u"Conciliación"));
        return std::nullopt;
    }
    return construirReporteConciliacionMp(lista, desde.value(), etiquetaFiltroConciliacionMp(filtro.value()),
                                          hasta.value());
}

QCoro::Task<> MercadoPagoConciliacionController::verPdf() {
    // The report is a local of the coroutine, so it stays alive while the awaited export works on
    // it.
    const std::optional<ReporteTabular> reporte = reporteContable();
    if (!reporte) co_return;
    auto apertura = abrirPdfReporteAlmacen(*reporte);
    const auto abierto = co_await intentar(apertura);
    if (!abierto) {
        ComoAvisarFallo como = avisoFalloCobroTerminal(QStringLiteral("Error"));
        como.prefijo = QStringLiteral("No se pudo generar el PDF: ");
        avisarFallo(abierto, como);
    }
}

QCoro::Task<> MercadoPagoConciliacionController::exportarExcel() {
    const std::optional<ReporteTabular> reporte = reporteContable();
    if (!reporte) co_return;
    auto exportacion = exportarCsvReporte(*reporte);
    const auto ruta = co_await intentar(exportacion);
    if (!ruta) {
        ComoAvisarFallo como = avisoFalloCobroTerminal(QStringLiteral("Error"));
        como.prefijo = QStringLiteral("No se pudo exportar: ");
        // A failure shows its message and a non-empty path confirms where the file went. An empty
        // path is neither, so it ends without a notice.
        avisarFallo(ruta, como);
    } else if (!ruta->isEmpty())
        AppSnackbar::exito(QStringLiteral("Guardado en ") + *ruta, QStringLiteral("Excel (CSV)"));
}

} // namespace nuvra
