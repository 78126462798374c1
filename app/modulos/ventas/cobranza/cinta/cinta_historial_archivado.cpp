// El historial de la cinta: archivar lo saldado con su PDF y el PDF de un periodo con lo
// archivado, los pagos de cinta y los abonos a las ventas del cliente.

#include "modulos/ventas/cobranza/cinta/cinta_historial_archivado.h"

#include "core/network/idempotency_key.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/boton_icono.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/resultado.h"
#include "modulos/clientes/dialogo_rango_fechas_reporte.h"
#include "modulos/ventas/cobranza/cinta/cinta_archivar_saldados.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/pdf_historial_cinta_archivada_service.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QMenu>
#include <QPointer>
#include <QSet>

namespace nuvra {

namespace {

const QString kTituloHistorialCinta = QStringLiteral("Cinta");

// Trims the name and gives "Cliente" when nothing is left, so the PDF always receives a name.
QString nombreParaPdfHistorialCinta(const QString& nombre) {
    const QString n = nombre.trimmed();
    return n.isEmpty() ? QStringLiteral("Cliente") : n;
}

// El periodo con el diálogo de los reportes.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> periodoHistorialDelDialogo(QString titulo) {
    auto dialogo = mostrarDialogoRangoFechasReporte(ventanaParaOverlay(), std::move(titulo));
    const std::optional<RangoFechasReporte> rango = co_await std::move(dialogo);
    // A dialog closed without a range becomes nullopt, which the caller takes as a cancellation
    // and not as an error.
    if (!rango) co_return std::nullopt;
    co_return std::make_pair(rango->desde(), rango->hasta());
}

} // namespace

// Asks for one page at a time and gathers them in the order received. The dates are taken by value
// because the coroutine uses them again after each wait; the api is a reference and has to outlive
// the whole read.
QCoro::Task<QList<MovimientoCintaHistorial>> pagosCintaDelPeriodo(ApiClienteService& api, qint64 idCliente,
                                                                  QString fechaInicio, QString fechaFin) {
    QList<MovimientoCintaHistorial> todos;
    std::optional<qint64> cursor;
    for (;;) {
        ConsultaHistorialCinta consulta;
        consulta.limite = 300;
        consulta.fechaInicio = fechaInicio;
        consulta.fechaFin = fechaFin;
        consulta.tipo = QStringLiteral("PAGO");
        // Empty on the first request, so that page has no upper limit; from then on it holds the
        // last id of the previous page.
        consulta.antesDe = cursor;
        auto lectura = api.historialMovimientosCinta(idCliente, std::move(consulta));
        const PaginaHistorialCinta pagina = co_await std::move(lectura);
        todos.append(pagina.items);
        // An empty page also ends the loop, even if it claims there are more, since there would be
        // no last row to take the cursor from.
        if (!pagina.hayMas || pagina.items.isEmpty()) break;
        const qint64 siguiente = pagina.items.last().idMovimiento;
        // Un cursor que no baja volvería a traer la misma página para siempre.
        if (siguiente <= 0 || (cursor && siguiente >= *cursor)) break;
        cursor = siguiente;
    }
    co_return todos;
}

// The set of ids drops payments already archived and also payments repeated among themselves.
// Archived 5 and 7 with payments 7, 9 and 9 give 5, 7, 9. The archived rows are copied as they
// come, without looking for duplicates among them.
QList<MovimientoCintaArchivado> unirArchivadosYPagosCinta(const QList<MovimientoCintaArchivado>& archivados,
                                                           const QList<MovimientoCintaHistorial>& pagos) {
    QList<MovimientoCintaArchivado> r = archivados;
    QSet<qint64> presentes;
    for (const auto& m : archivados)
        presentes.insert(m.idMovimiento);
    for (const auto& p : pagos) {
        if (presentes.contains(p.idMovimiento)) continue;
        presentes.insert(p.idMovimiento);
        MovimientoCintaArchivado m;
        m.idMovimiento = p.idMovimiento;
        // The payment is not tied to any account, so the id stays at 0 although the group name is
        // kept.
        m.idCuenta = 0;
        // The movement id doubles as the order, so sorting by this field leaves the payments in id
        // order.
        m.orden = p.idMovimiento;
        m.nombreGrupo = p.nombreGrupo;
        m.concepto = p.concepto;
        m.textoCaptura = p.textoCaptura;
        m.monto = p.monto;
        m.fecha = p.fecha;
        r.append(m);
    }
    return r;
}

// The settled prefix is worked out group by group, because rows of one group must not settle those
// of another; the total is the sum of those prefixes. Movements are passed in the order the group
// holds them, which matters since it is a prefix that is being looked for.
int CobranzaCintaController::cantidadRenglonesSaldados() const {
    qsizetype n = 0;
    for (const auto& g : grupos()) {
        QList<QPair<qint64, double>> renglones;
        renglones.reserve(g.movimientos.size());
        for (const auto& m : g.movimientos)
            renglones.push_back({m.idMovimiento, m.monto});
        n += idsPrefijoSaldadoCinta(renglones).size();
    }
    return static_cast<int>(n);
}

// Checks that there is something to archive, asks for confirmation, archives and then opens the
// PDF with the rows the archiving returned. Archiving and PDF are tried separately so that each
// failure has its own message, and a failed PDF does not undo what was archived.
QCoro::Task<> CobranzaCintaController::archivarSaldadosYPdf() {
    if (idCliente < 1 || !puedeArchivarSaldados()) {
        AppSnackbar::banner(kTituloHistorialCinta, QStringLiteral("No hay cuentas saldadas para archivar"));
        co_return;
    }
    // The count is just for the question; the request that follows carries the client id and not
    // this number.
    const QString mensaje = QStringLiteral(u"Se archivarán %1 renglón(es) ya pagados. Quedarán en un PDF de "
                                           u"historial y la cinta se limpia para las cuentas nuevas.")
                                .arg(cantidadRenglonesSaldados());
    auto pregunta = confirmar(mensaje, QStringLiteral("Archivar y PDF"), QStringLiteral("Limpiar cinta"));
    const bool confirmado = co_await std::move(pregunta);
    if (!confirmado) co_return;

    // Raised after the confirmation, so cancelling leaves it untouched. While it is true the
    // history button stays disabled.
    guardando = true;
    // Copied before the waits, so the archiving and the PDF refer to the same client even if the
    // controller's value changes in between.
    const qint64 id = idCliente;
    auto archivo = archivarSaldados_(id);
    // A failure comes back as a result to be checked instead of leaving the coroutine, which lets
    // the flow reach the line that lowers "guardando".
    auto archivados = co_await intentar(archivo);
    if (!archivados) {
        avisarFallo(archivados, {.titulo = kTituloHistorialCinta,
                                 .siNo = QStringLiteral("No se pudo archivar lo saldado"),
                                 .texto = TextoDeFallo::tecnico});
    } else if (!archivados->isEmpty()) {
        // Ya archivado, lo único que puede fallar es el PDF.
        const QString nombre = nombreParaPdfHistorialCinta(nombreCliente.value());
        auto pdf = PdfHistorialCintaArchivadaService::asegurar().generarYAbrir(id, *archivados, nombre);
        const auto abierto = co_await intentar(pdf);
        if (!abierto)
            avisarFallo(abierto, {.titulo = kTituloHistorialCinta,
                                  .siNo = QStringLiteral("No se pudo abrir el historial PDF"),
                                  .texto = TextoDeFallo::tecnico});
    }
    guardando = false;
}

// Sends the request and, once the reply arrives, replaces the tape with the one it brings. If the
// wait ends in an error, none of the lines after it run: the tape and its revision stay as they
// were and the caller shows the failure.
QCoro::Task<QList<MovimientoCintaArchivado>> CobranzaCintaController::archivarSaldados_(qint64 id) {
    // Una clave nueva por cada confirmación, salvo si la anterior quedó sin respuesta.
    const QString clave = claves_.clave(QStringLiteral("archivar-cinta"), QString::number(id),
                                        QStringLiteral("archivar|%1").arg(id));
    // The same key travels in the request and is handed to the key store along with the pending
    // call, so the store can follow how that attempt ended.
    auto envio = claves_.esperar(clave, apiCliente_.archivarSaldadosCintaCxc(id, clave));
    const ResultadoArchivarCinta r = co_await envio;
    cinta = CintaCxcCliente::fromJson(r.cinta);
    revisionCinta = revisionCinta.value() + 1;
    // Has to come after the new tape is in place, because the group that was active may have been
    // left out of it.
    asegurarGrupoActivo_();
    // Shown here, before the PDF is attempted, so the user learns the count even if the PDF then
    // fails.
    AppSnackbar::banner(kTituloHistorialCinta,
                        QStringLiteral(u"Archivados %1 renglón(es)").arg(r.totalArchivados));
    co_return r.archivados;
}

QCoro::Task<> CobranzaCintaController::verPdfHistorialArchivado() {
    if (idCliente <= 0 || !ventanaParaOverlay()) co_return;
    const QString titulo = QStringLiteral(u"Historial Cinta · periodo");
    std::optional<std::pair<QDate, QDate>> periodo;
    // If a function for asking the period has been set it replaces the dialog; both give the same
    // optional pair, and the rest of the flow does not distinguish them.
    if (pedirPeriodoHistorial) {
        auto pregunta = pedirPeriodoHistorial(titulo);
        periodo = co_await std::move(pregunta);
    } else {
        auto pregunta = periodoHistorialDelDialogo(titulo);
        periodo = co_await std::move(pregunta);
    }
    // No period means the user backed out: it ends without a message.
    if (!periodo) co_return;
    auto pdf = abrirPdfHistorialPeriodo_(idCliente, periodo->first, periodo->second);
    const auto abierto = co_await intentar(pdf);
    if (!abierto)
        avisarFallo(abierto, {.titulo = kTituloHistorialCinta,
                              .siNo = QStringLiteral("No se pudo abrir el historial PDF"),
                              .texto = TextoDeFallo::tecnico});
}

// Reads the archived rows, the sale payments and the tape payments one after another, then joins
// the first and the last into a single list. An error in either of those two goes up to the
// caller, which shows it; only the sale payments may be missing. The client id is a parameter, so
// the three reads use the same one.
QCoro::Task<> CobranzaCintaController::abrirPdfHistorialPeriodo_(qint64 id, QDate inicio, QDate fin) {
    const QString desde = formatearFechaIsoReporte(inicio);
    const QString hasta = formatearFechaIsoReporte(fin);
    auto lecturaArchivados = apiCliente_.listarArchivadosCintaCxc(id, desde, hasta);
    const QList<MovimientoCintaArchivado> archivados = co_await std::move(lecturaArchivados);
    FiltrosAbonosPeriodo filtros{
        .fechaInicio = desde, .fechaFin = hasta, .idCliente = id, .soloActivos = true};
    auto lecturaAbonos = apiVentas_.listarAbonosPeriodo(std::move(filtros));
    // Sin los abonos a las ventas el PDF sale igual, sin esa tabla.
    auto abonosLeidos = co_await intentar(lecturaAbonos);
    // An unsuccessful read turns into an empty list here.
    const QList<VentaAbonoHistorial> abonos = std::move(abonosLeidos).valorO({});
    auto lecturaPagos = pagosCintaDelPeriodo(apiCliente_, id, desde, hasta);
    const QList<MovimientoCintaHistorial> pagos = co_await std::move(lecturaPagos);
    const QList<MovimientoCintaArchivado> lineas = unirArchivadosYPagosCinta(archivados, pagos);
    // Either of the two lists is enough to generate the PDF; with both empty there is a message
    // and no document.
    if (lineas.isEmpty() && abonos.isEmpty()) {
        AppSnackbar::banner(kTituloHistorialCinta, QStringLiteral("Sin historial ni abonos en ese periodo"));
        co_return;
    }
    OpcionesHistorialCintaPdf opciones{.abonosVentas = abonos, .fechaDesde = inicio, .fechaHasta = fin};
    const QString nombre = nombreParaPdfHistorialCinta(nombreCliente.value());
    auto pdf =
        PdfHistorialCintaArchivadaService::asegurar().generarYAbrir(id, lineas, nombre, std::move(opciones));
    co_await std::move(pdf);
}

// The button belongs to the parent and the menu to the button, so they are destroyed together. The
// controller is not owned: the lambdas keep a QPointer, which turns null if the controller goes
// first, and check it before each use.
QToolButton* crearMenuHistorialCinta(CobranzaCintaController& c, QWidget* parent) {
    auto* b = new BotonIcono(QStringLiteral("history"), QStringLiteral("Historial / limpiar"),
                             QStringLiteral("historialLimpiar"), parent);
    b->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(b);
    menu->setObjectName(QStringLiteral("menuHistorialCinta"));
    QPointer<CobranzaCintaController> ctrl(&c);
    auto* limpiar = menu->addAction(QStringLiteral("Limpiar pagados (PDF)"), menu, [ctrl] {
        if (ctrl) lanzar(ctrl->archivarSaldadosYPdf(), kTituloHistorialCinta);
    });
    limpiar->setObjectName(QStringLiteral("limpiarPagadosPdf"));
    auto* ver = menu->addAction(QStringLiteral("Ver historial PDF"), menu, [ctrl] {
        if (ctrl) lanzar(ctrl->verPdfHistorialArchivado(), kTituloHistorialCinta);
    });
    ver->setObjectName(QStringLiteral("verHistorialPdf"));
    // La entrada de limpiar solo cuando algún subgrupo empieza con renglones saldados.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [ctrl, limpiar] {
        limpiar->setVisible(ctrl && ctrl->puedeArchivarSaldados());
    });
    b->setMenu(menu);
    // Reading "guardando" inside the function is what ties the button to it: the function runs
    // again when the value changes.
    parteReactiva(b, [ctrl, b] {
        if (ctrl) b->setEnabled(!ctrl->guardando.value());
    });
    return b;
}

} // namespace nuvra
