/*
 * Keeps a searchable, paged list of cash register cuts and opens the PDF of a chosen one. Typing
 * restarts a timer whose expiry goes back to page 1 and calls cargar; page changes and the step
 * registered with the company service end in cargar too. Each load takes a number from vuelta_,
 * and only the newest may touch the list and the total. The static functions at the end turn a cut
 * into the texts that describe it.
 */
#include "modulos/ventas/historial_cortes/historial_cortes_controller.h"

#include "core/formato/formato_hora.h"
#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/texto_editable.h"
#include "modulos/ventas/pdf/pdf_corte_caja_service.h"
#include "services/api_ventas_service.h"
#include "services/empresa_contexto_service.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace nuvra {

namespace {

const QString kOrigenHistorialCortes = QStringLiteral("HistorialCortesController");

} // namespace

HistorialCortesController::HistorialCortesController()
    : buscarCtrl_(new TextoEditable(QString(), this))
    , debounce_(new QTimer(this)) {
    debounce_->setSingleShot(true);
    debounce_->setInterval(kEsperaBusquedaMs);
    connect(debounce_, &QTimer::timeout, this, [this] {
        // A new search may have fewer pages than the one being viewed, so it starts from the
        // first.
        pagina = 1;
        lanzar(cargar(), kOrigenHistorialCortes);
    });
}

HistorialCortesController::~HistorialCortesController() = default;

void HistorialCortesController::onInit() {
    connect(buscarCtrl_, &TextoEditable::textoCambiado, this, [this] { alAvisarBusqueda(); });
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step looks the controller up again when it runs instead of capturing this, so it
        // does nothing if the controller is no longer registered.
        empresa->ponerPaso(PasoEmpresa::historialCortes, [](qint64) -> QCoro::Task<> {
            if (auto* h = buscarSiExiste<HistorialCortesController>()) co_await h->cargar();
        });
    }
    lanzar(cargar(), kOrigenHistorialCortes);
}

void HistorialCortesController::onClose() {
    // Undoes what onInit set up; without the stop, a search still waiting on the timer could start
    // a load after closing.
    debounce_->stop();
    buscarCtrl_->disconnect(this);
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::historialCortes);
}

void HistorialCortesController::alAvisarBusqueda() {
    buscar = buscarCtrl_->texto();
    // Starting a running timer resets it, so three keystrokes closer together than
    // kEsperaBusquedaMs cause a single load.
    debounce_->start();
}

QCoro::Task<> HistorialCortesController::cargar() {
    // If load 4 starts while load 3 is waiting, load 3 finds 3 != 4 on return and leaves, with
    // cargando still set for load 4.
    const quint64 vuelta = ++vuelta_;
    cargando = true;
    auto tarea =
        nuvra::buscar<ApiVentasService>().listarCortesCaja(buscar.value(), pagina.value(), porPagina.value());
    auto lista = co_await intentar(tarea);
    // Una búsqueda más nueva ya manda: esta no toca la lista ni avisa.
    if (vuelta != vuelta_) co_return;
    if (lista) {
        cortes = lista->items;
        total = lista->total;
        if (pagina.value() > totalPaginas()) pagina = totalPaginas();
    } else {
        // De una petición, lo que contestó el servidor; de otra falla, el texto fijo.
        avisarFallo(lista, {.siNo = lista.falloDe<ErrorHttp>()
                                        ? QStringLiteral("Error de red")
                                        : QStringLiteral("No se pudo cargar el historial de cortes")});
    }
    cargando = false;
}

// Rounds up: 41 rows at 20 per page give (41 + 19) / 20 = 3 pages, and 40 rows give 2. No rows or
// a page size of zero gives 1, which avoids the division by zero and keeps the range in irAPagina
// valid.
int HistorialCortesController::totalPaginas() const {
    const qint64 t = total.value();
    const int pp = porPagina.value();
    if (t <= 0 || pp <= 0) return 1;
    return int(std::clamp<qint64>((t + pp - 1) / pp, 1, 999999));
}

QCoro::Task<> HistorialCortesController::irAPagina(int n) {
    const int destino = std::clamp(n, 1, totalPaginas());
    // Going back from page 1 or forward from the last page clamps to the current page, so it ends
    // here without a request.
    if (destino == pagina.value()) co_return;
    pagina = destino;
    co_await cargar();
}

QCoro::Task<> HistorialCortesController::paginaSiguiente() {
    return irAPagina(pagina.value() + 1);
}

QCoro::Task<> HistorialCortesController::paginaAnterior() {
    return irAPagina(pagina.value() - 1);
}

QCoro::Task<> HistorialCortesController::abrirPdf(CorteCaja corte) {
    cargando = true;
    const qint64 id = corte.idCorte;
    // A lambda coroutine reads its captures from the closure object, so pasos is a named local
    // that lives through the wait below. The PDF is made from the cut read again by id, not from
    // the one received.
    auto pasos = [id]() -> QCoro::Task<> {
        auto lectura = nuvra::buscar<ApiVentasService>().obtenerCorteCaja(id);
        const CorteCaja completo = co_await std::move(lectura);
        auto abrir = PdfCorteCajaService::asegurar().generarYAbrir(completo);
        co_await std::move(abrir);
    };
    auto tareaHecho = conOverlayCargaSimple(pasos, QStringLiteral(u"Generando PDF del corte…"));
    const auto hecho = co_await intentar(tareaHecho);
    if (!hecho)
        avisarFallo(hecho, {.titulo = QStringLiteral("PDF"),
                            .texto = TextoDeFallo::propio,
                            .prefijo = QStringLiteral("No se pudo abrir el PDF: ")});
    // Reached after a failure as well, because intentar returns the failure as a value instead of
    // letting it escape.
    cargando = false;
}

void HistorialCortesController::regresar() {
    AppNav::OpcionesFallback op;
    op.fallbackRoute = QStringLiteral("/");
    AppNav::popRouteOrFallback(op);
}

// Without a closing time it falls back to fecha, and text that isn't a valid ISO date is returned
// as it came. Otherwise the moment is converted to local time: a closing at 03:00 UTC shows the
// previous day in a UTC-6 zone.
QString HistorialCortesController::etiquetaCerrado(const CorteCaja& c) {
    if (!c.cerradoEn || c.cerradoEn->isEmpty()) return c.fecha;
    const QDateTime m = QDateTime::fromString(*c.cerradoEn, Qt::ISODateWithMs);
    if (!m.isValid()) return *c.cerradoEn;
    const QDateTime local = m.toLocalTime();
    return local.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + horaAmPmDe(local);
}

QString HistorialCortesController::tituloCorte(const CorteCaja& c) {
    return QStringLiteral("Corte #") + QString::number(c.folio) + QStringLiteral(u" · ") + formatoMoneda(c.cobrado);
}

QString HistorialCortesController::subtituloCorte(const CorteCaja& c) {
    QString segunda = c.etiquetaUsuarioCierre() + QStringLiteral(u" · ") + QString::number(c.documentos) +
                      QStringLiteral(" docs");
    // Amounts up to 0.004, less than half a cent, count as zero. A commission alone is enough to
    // add the segment, though the figure shown is the terminal total.
    if (c.totalTerminalMp > 0.004 || c.comisionTerminalMp > 0.004)
        segunda += QStringLiteral(u" · Terminal MP ") + formatoMoneda(c.totalTerminalMp);
    return etiquetaCerrado(c) + QLatin1Char('\n') + segunda;
}

} // namespace nuvra
