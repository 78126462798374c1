/*
 * Loads the filtered shipments, hides one, and opens the form to add or edit, publishing its state
 * in properties that the page redraws from. The filter setters store their value and start
 * cargar(), and a confirmed hide or a closed form ends in the same cargar(), so the list is read
 * again rather than patched in memory. Loads may overlap, and two counters decide whose answer is
 * kept and when the busy flag drops.
 */
#include "modulos/garantias_composturas/listar_garantias_composturas/listar_garantias_composturas_controller.h"

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_garantia_compostura_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kSinTextoFallaListaGarantias = QStringLiteral("Error de red");

const QString kOrigenListaGarantias = QStringLiteral(u"Garantías Composturas");
const QString kRutaFormularioGarantia = QStringLiteral("/formulario-garantia-compostura");

// Without a current navigator this finishes at once with an empty QVariant, and the caller goes on
// to its reload as if the form had been closed.
QCoro::Task<QVariant> abrirFormularioGarantiaConNavegador(QVariant argumentos) {
    if (auto* nav = Navegador::actual()) {
        auto espera = nav->irAYEsperar(kRutaFormularioGarantia, std::move(argumentos));
        co_return co_await std::move(espera);
    }
    co_return QVariant();
}

} // namespace

ListarGarantiasComposturasController::ListarGarantiasComposturasController()
    : ListarGarantiasComposturasController(Opciones{}) {}

ListarGarantiasComposturasController::ListarGarantiasComposturasController(Opciones opciones)
    : abrirFormulario(abrirFormularioGarantiaConNavegador)
    , api_(buscar<ApiGarantiaComposturaService>())
    , opciones_(opciones) {}

void ListarGarantiasComposturasController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        QPointer<ListarGarantiasComposturasController> yo(this);
        // The step can outlive this controller, hence the QPointer. Once the controller is gone, a
        // coroutine that does nothing keeps the return type; its lambda captures nothing, so it
        // does not depend on the temporary closure.
        empresa->ponerPaso(PasoEmpresa::listarGarantiasComposturas, [yo](qint64) {
            return yo ? yo->cargar() : []() -> QCoro::Task<> { co_return; }();
        });
    }
    if (opciones_.cargarAlIniciar) lanzar(cargar(), kOrigenListaGarantias);
}

void ListarGarantiasComposturasController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::listarGarantiasComposturas);
}

bool ListarGarantiasComposturasController::puedeMutar() const {
    return CapacidadesService::deSesion().tiene(kCodigoMutar);
}

QCoro::Task<> ListarGarantiasComposturasController::cargar() {
    // Each load takes a number. If loads 1 and 2 overlap, cargaVigente_ is 2, and an answer to
    // load 1 fails the comparison below even when it arrives last.
    const quint64 carga = ++cargaVigente_;
    ++cargasEnCurso_;
    cargando = true;
    const QString estado = filtroEstado.value();
    const QString tipo = filtroTipo.value();
    // An empty filter means no filter and is sent as nullopt. The values are copied before the
    // wait, so a later filter change affects the next load and not this one.
    auto peticion = api_.listar(estado.isEmpty() ? std::nullopt : std::optional<QString>(estado),
                                tipo.isEmpty() ? std::nullopt : std::optional<QString>(tipo), soloVencidas.value());
    auto leidos = co_await intentar(peticion);
    // Counted down before the check for a superseded load; otherwise an early return would leave
    // the count above zero and cargando stuck at true. With two loads running it goes from 2 to 1,
    // still busy, and then to 0.
    cargando = --cargasEnCurso_ > 0;
    // La respuesta de una carga ya superada no pisa la de la más nueva, ni avisa su falla.
    if (carga != cargaVigente_) co_return;
    if (leidos)
        registros = std::move(*leidos);
    else
        // Una petición fallida con lo que contestó el servidor.
        avisarFallo(leidos, {.siNo = leidos.falloDe<ErrorHttp>()
                                         ? kSinTextoFallaListaGarantias
                                         : QStringLiteral(u"No se pudo cargar garantías/composturas")});
}

QCoro::Task<> ListarGarantiasComposturasController::ocultar(GarantiaCompostura registro) {
    // The id is optional and is dereferenced in the next step, so a record without one ends here.
    if (!registro.idGarantiaCompostura || !puedeMutar()) co_return;
    const auto oculto = co_await intentar(api_.ocultar(*registro.idGarantiaCompostura));
    // Guardado para después: se avisa como tal y la lista queda como está.
    if (const auto* guardada = oculto.guardado()) {
        AppSnackbar::banner(QStringLiteral("Offline"), guardada->mensaje());
        co_return;
    }
    if (!oculto) {
        avisarFallo(oculto, {.siNo = kSinTextoFallaListaGarantias});
        co_return;
    }
    AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Registro ocultado"));
    co_await cargar();
}

QCoro::Task<> ListarGarantiasComposturasController::irAEditar(GarantiaCompostura registro) {
    if (!puedeMutar() || !registro.idGarantiaCompostura) co_return;
    // The form's result is ignored: the list reloads however the form was closed.
    auto espera = abrirFormulario(QVariantMap{{QStringLiteral("id"), *registro.idGarantiaCompostura}});
    co_await std::move(espera);
    co_await cargar();
}

QCoro::Task<> ListarGarantiasComposturasController::irAAgregar() {
    auto espera = abrirFormulario(QVariant());
    co_await std::move(espera);
    co_await cargar();
}

void ListarGarantiasComposturasController::cambiarTipo(const QString& tipo) {
    filtroTipo = tipo;
    lanzar(cargar(), kOrigenListaGarantias);
}

void ListarGarantiasComposturasController::cambiarEstado(const QString& estado) {
    filtroEstado = estado;
    lanzar(cargar(), kOrigenListaGarantias);
}

void ListarGarantiasComposturasController::cambiarSoloVencidas(bool solo) {
    soloVencidas = solo;
    lanzar(cargar(), kOrigenListaGarantias);
}

} // namespace nuvra
