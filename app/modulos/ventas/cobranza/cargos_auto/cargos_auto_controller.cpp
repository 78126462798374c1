/*
 * Keeps the state behind the automatic charges panel: the filters, the search text and the last
 * answer accepted. Changing a filter launches cargar(), which reads the current filters and search
 * text together and replaces the panel only if no newer load has started. Search text goes through
 * a timer first, so typing does not send one request per key. Actions on a charge run from
 * menuCargo() to accionCargo(), and those that finish with a result reload the panel.
 */
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_controller.h"

#include "core/ui/avisar_fallo.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/navegacion/ruta.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_dialogos.h"
#include "services/api_cliente_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kTituloCargosAuto = QStringLiteral(u"Cargos automáticos");

// With no current navigator this ends at once, and abrirCinta() simply goes on to its reload.
QCoro::Task<> abrirCintaConNavegador(QVariantMap argumentos) {
    if (auto* nav = Navegador::actual()) {
        auto espera = nav->irAYEsperar(QStringLiteral("/cobranza/cinta"), argumentos);
        co_await std::move(espera);
    }
}

} // namespace

// The three function members get their working defaults here and can be replaced afterwards.
// mostrarMenu and ejecutarAccion may be empty, since they are checked before use; abrirCintaRuta
// is called directly and must hold a function.
CargosAutoController::CargosAutoController(OpcionesCargosAuto opciones)
    : mostrarMenu(mostrarMenuCargoAuto)
    , ejecutarAccion([](AccionCargoAuto accion, CintaCargoAuto cargo, QStringList subgrupos) {
        return ejecutarAccionCargoAuto(accion, std::move(cargo), std::move(subgrupos));
    })
    , abrirCintaRuta(abrirCintaConNavegador)
    , apiCliente_(buscar<ApiClienteService>())
    , opciones_(std::move(opciones)) {
    // Each start() begins the single-shot wait again: keys at 0, 200 and 400 ms give one load, at
    // 750 ms.
    temporizadorBusqueda_.setSingleShot(true);
    temporizadorBusqueda_.setInterval(kMsEsperaBusqueda);
    connect(&temporizadorBusqueda_, &QTimer::timeout, this, [this] { lanzar(cargar(), kTituloCargosAuto); });
}

CargosAutoController::~CargosAutoController() = default;

void CargosAutoController::onInit() {
    Controlador::onInit();
    // Explicit arguments win even if they hold no map; the navigator is asked only when the option
    // has no value.
    if (opciones_.argumentos) {
        leerArgumentos_(*opciones_.argumentos);
    } else if (auto* nav = Navegador::actual()) {
        leerArgumentos_(nav->argumentos());
    }
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step stays registered outside this object, so it holds a QPointer and does nothing
        // once the controller is gone.
        QPointer<CargosAutoController> yo(this);
        empresa->ponerPaso(PasoEmpresa::cargosAuto, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargar();
        });
    }
    if (opciones_.cargarAlIniciar) lanzar(cargar(), kTituloCargosAuto);
}

// Anything other than a map, or a map without a client id, leaves both filters as they were; a
// name alone is never applied.
void CargosAutoController::leerArgumentos_(const QVariant& argumentos) {
    if (argumentos.typeId() != QMetaType::QVariantMap) return;
    const QVariantMap m = argumentos.toMap();
    const auto id = ruta::idDeArgumento(m, QStringLiteral("idCliente"));
    if (!id) return;
    idClienteFiltro = *id;
    const QVariant nombre = m.value(QStringLiteral("nombreCliente"));
    nombreClienteFiltro = nombre.isValid() ? nombre.toString().trimmed() : QString();
}

void CargosAutoController::onClose() {
    // Stopping the timer first keeps a pending search from loading after the close. Listeners are
    // dropped before the text is emptied, so that last change does not reach them.
    temporizadorBusqueda_.stop();
    busquedaCtrl.disconnect();
    busquedaCtrl.ponerTexto(QString());
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::cargosAuto);
}

QCoro::Task<> CargosAutoController::cargar() {
    // The number identifies this load and the counter tells how many are still waiting. If load 2
    // answers before load 1, its panel is kept and the counter goes from 2 to 1, so cargando stays
    // true; load 1 then brings it to 0 and is discarded because 1 is not 2.
    const quint64 carga = ++cargaVigente_;
    ++cargasEnCurso_;
    cargando = true;
    ConsultaPanelCargosAuto consulta;
    consulta.estado = filtroEstado.value();
    consulta.idCliente = idClienteFiltro.value();
    consulta.q = busquedaCtrl.texto();
    auto peticion = apiCliente_.obtenerPanelCargosAuto(std::move(consulta));
    auto leido = co_await intentar(peticion);
    // The count must drop before the check for superseded loads; otherwise their early return
    // would leave cargando true for good.
    cargando = --cargasEnCurso_ > 0;
    // Una respuesta de una carga ya superada no pisa la de la más nueva, ni avisa su falla.
    if (carga != cargaVigente_) co_return;
    // On failure the panel keeps its previous contents; only the notice is shown.
    if (leido)
        panel = std::move(leido).valor();
    else
        avisarFallo(leido, {.titulo = kTituloCargosAuto,
                            .siNo = QStringLiteral("No se pudieron cargar los cargos"),
                            .texto = TextoDeFallo::tecnico});
}

void CargosAutoController::cambiarFiltro(const QString& clave) {
    if (clave == filtroEstado.value()) return;
    filtroEstado = clave;
    lanzar(cargar(), kTituloCargosAuto);
}

void CargosAutoController::quitarFiltroCliente() {
    idClienteFiltro = std::nullopt;
    nombreClienteFiltro = QString();
    lanzar(cargar(), kTituloCargosAuto);
}

// The text is stored at once, so a load launched by another filter during the wait already uses
// it; the timer still fires its own load later.
void CargosAutoController::alCambiarBusqueda(const QString& texto) {
    busquedaCtrl.ponerTexto(texto);
    temporizadorBusqueda_.start();
}

// Does nothing when no search is waiting. Stopping the timer avoids a second load for the same
// text.
void CargosAutoController::vencerBusqueda() {
    if (!temporizadorBusqueda_.isActive()) return;
    temporizadorBusqueda_.stop();
    lanzar(cargar(), kTituloCargosAuto);
}

void CargosAutoController::filtrarPorCliente(const GrupoClienteCargosAuto& grupo) {
    idClienteFiltro = grupo.idCliente;
    nombreClienteFiltro = grupo.nombreCliente;
    lanzar(cargar(), kTituloCargosAuto);
}

QList<GrupoClienteCargosAuto> CargosAutoController::gruposPorCliente() const {
    const auto& p = panel.value();
    return p ? agruparCargosAutoPorCliente(p->cargos) : QList<GrupoClienteCargosAuto>{};
}

bool CargosAutoController::hayCargos() const {
    const auto& p = panel.value();
    return p && !p->cargos.isEmpty();
}

// Reloads once the route closes, because the charges may have changed there. The name is taken by
// value so that it outlives the caller while the task is suspended.
QCoro::Task<> CargosAutoController::abrirCinta(qint64 idCliente, QString nombreCliente) {
    QVariantMap argumentos{{QStringLiteral("idCliente"), idCliente},
                           {QStringLiteral("nombreCliente"), nombreCliente}};
    auto abrir = abrirCintaRuta(argumentos);
    co_await std::move(abrir);
    co_await cargar();
}

QCoro::Task<> CargosAutoController::menuCargo(QWidget* contexto, CintaCargoAuto cargo) {
    if (!mostrarMenu) co_return;
    auto menu = mostrarMenu(contexto, cargo, true);
    const std::optional<AccionCargoAuto> accion = co_await std::move(menu);
    // Closing the menu without choosing ends here, with no reload.
    if (!accion) co_return;
    auto tarea = accionCargo(*accion, std::move(cargo));
    co_await std::move(tarea);
}

QCoro::Task<> CargosAutoController::accionCargo(AccionCargoAuto accion, CintaCargoAuto cargo) {
    // This action is handled apart because abrirCinta() already reloads by itself.
    if (accion == AccionCargoAuto::abrirCinta) {
        auto tarea = abrirCinta(cargo.idCliente, cargo.nombreCliente);
        co_await std::move(tarea);
        co_return;
    }
    if (!ejecutarAccion) co_return;
    QStringList subgrupos;
    // Only resuming needs subgroup suggestions, so the other actions skip this extra request.
    if (accion == AccionCargoAuto::reanudar) {
        subgrupos = co_await subgruposDelCliente_(cargo.idCliente);
    }
    auto ejecucion = ejecutarAccion(accion, std::move(cargo), std::move(subgrupos));
    const std::optional<ResultadoCargoAutoCinta> resultado = co_await std::move(ejecucion);
    // No result means there is nothing new to show, so the panel is not requested again.
    if (!resultado) co_return;
    co_await cargar();
}

QCoro::Task<QStringList> CargosAutoController::subgruposDelCliente_(qint64 idCliente) {
    // Sin la cinta, el cargo se reanuda sin sugerencias de subgrupo.
    auto lectura = apiCliente_.obtenerCintaCxc(idCliente);
    const auto cinta = co_await intentar(lectura);
    co_return cinta ? sugerenciasSubgrupoCargoAuto(*cinta) : QStringList{};
}

} // namespace nuvra
