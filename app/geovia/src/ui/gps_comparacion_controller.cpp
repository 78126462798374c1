/*
 * Compares the stored GPS points of one day with those returned by the monitoring service, and
 * publishes the day, progress, error and result through observable properties. Each comparison
 * takes a number from corrida_, and choosing a day also advances it, so a late answer is
 * recognised and dropped. The result feeds the filtered list of discrepancies and the shared text,
 * while the CSV comes straight from the archive.
 */
#include "geovia/src/ui/gps_comparacion_controller.h"

#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QClipboard>
#include <QGuiApplication>

namespace nuvra {

namespace {

void copiar(const QString& texto) {
    if (QClipboard* p = QGuiApplication::clipboard()) p->setText(texto);
}

} // namespace

void GpsComparacionController::onInit() {
    // onInit does not wait for this refresh; the day below comes from the selection the archive
    // holds at that moment, or from the current day if it is empty.
    lanzar(archivo().refrescarDias(), QStringLiteral("GpsComparacion"));
    const QString elegido = archivo().diaSeleccionado.value();
    dia = elegido.isEmpty() ? GpsDiaArchivoService::diaActual() : elegido;
}

GpsDiaArchivoService& GpsComparacionController::archivo() const {
    return buscar<GpsDiaArchivoService>();
}

void GpsComparacionController::seleccionarDia(const QString& d) {
    // Otro día deja atrás la corrida que haya en curso.
    ++corrida_;
    dia = d;
    resultado = nullptr;
    error = QString();
    // The abandoned run returns before its own reset, so the loading flag must be cleared here.
    cargando = false;
}

QCoro::Task<> GpsComparacionController::comparar() {
    const QString d = dia.value();
    if (d.isEmpty()) co_return;
    // If run 1 is still waiting when run 2 starts, run 1 resumes, finds corrida_ at 2 and leaves
    // without touching the properties.
    const int corrida = ++corrida_;
    cargando = true;
    error = QString();
    resultado = nullptr;
    // Failures from the archive, the service or the parsing surface here as a failed result, and
    // become the error text.
    auto cotejo = co_await intentar(compararDia_(d));
    if (corrida != corrida_ || dia.value() != d) co_return;
    if (cotejo)
        resultado = *cotejo;
    else
        error = textoDeFallo(cotejo.fallo(), QStringLiteral("Error desconocido"), TextoDeFallo::propio);
    cargando = false;
}

// The day is taken by value because the coroutine still uses it after suspending, when a
// referenced string might be gone.
QCoro::Task<std::shared_ptr<const GpsComparacionDia>> GpsComparacionController::compararDia_(QString d) {
    auto lectura = archivo().cargarDiaConVecinos(d);
    // The two reads run in sequence: the service is asked only once the archive has answered.
    const QList<GpsPuntoDia> puntos = co_await std::move(lectura);
    auto pedido = buscar<ApiMonitoreoService>().obtenerMiRecorrido(d);
    const QList<Json> mapas = co_await std::move(pedido);
    QList<GpsPuntoNube> nube;
    nube.reserve(mapas.size());
    for (const Json& m : mapas) nube.append(GpsPuntoNube::fromMap(m));
    co_return std::make_shared<const GpsComparacionDia>(comparador.comparar(puntos, d, nube));
}

QList<GpsDiscrepancia> GpsComparacionController::discrepanciasVisibles() const {
    QList<GpsDiscrepancia> r;
    // The local copy keeps the same result for the whole loop.
    const auto res = resultado.value();
    if (!res) return r;
    for (const GpsDiscrepancia& d : res->discrepancias) {
        bool ver = false;
        switch (d.severidad) {
        case GpsDiscrepanciaSeveridad::grave:
            ver = verGrave.value();
            break;
        case GpsDiscrepanciaSeveridad::pendiente:
            ver = verPendiente.value();
            break;
        case GpsDiscrepanciaSeveridad::soloNube:
            ver = verSoloNube.value();
            break;
        case GpsDiscrepanciaSeveridad::desfase:
            ver = verDesfase.value();
            break;
        case GpsDiscrepanciaSeveridad::esperado:
            // Expected differences have no filter and stay hidden.
            ver = false;
            break;
        }
        if (ver) r.append(d);
    }
    return r;
}

QCoro::Task<> GpsComparacionController::compartirComparacion() {
    const auto res = resultado.value();
    if (!res) co_return;
    const QString texto = res->exportarTexto();
    // Copying precedes sharing, so the text is already available if sharing fails.
    copiar(texto);
    auto envio = PlataformaArchivos::actual().compartir({}, texto, QStringLiteral("Nuvra GPS comparación ") + res->fecha);
    auto compartido = co_await intentar(envio);
    // Sin con quién compartir, el texto ya quedó en el portapapeles.
    if (!compartido) AppSnackbar::banner(QStringLiteral("Comparación GPS"), QStringLiteral("Copiado al portapapeles"));
}

QCoro::Task<> GpsComparacionController::compartirCsv() {
    // The day is read once, so the CSV and its title agree even if the selection changes during
    // the wait.
    const QString d = dia.value();
    auto lectura = archivo().exportarCsvDia(d);
    const QString csv = co_await std::move(lectura);
    copiar(csv);
    auto envio = PlataformaArchivos::actual().compartir({}, csv, QStringLiteral("Nuvra GPS día ") + d);
    auto compartido = co_await intentar(envio);
    if (!compartido) AppSnackbar::banner(QStringLiteral("Comparación GPS"), QStringLiteral("CSV copiado al portapapeles"));
}

void GpsComparacionBinding::dependencies() {
    // The earlier controller is removed before a new one is registered, so the screen starts with
    // fresh state.
    Registro::instancia().quitar<GpsComparacionController>({}, true);
    Registro::instancia().poner(std::make_unique<GpsComparacionController>(), {}, false);
}

} // namespace nuvra
