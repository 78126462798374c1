/*
 * Holds the filters of the savings history, loads its pages into estado and turns each movement
 * into a line ready to draw. Changing a filter stores it and starts again from the first page,
 * while cargarMas asks for the next one through the same request builder. While the controller is
 * open it is also reachable through creado(), which the step registered with the company service
 * uses to reload it; onInit sets up both and onClose takes them down.
 */
#include "modulos/ahorros/historial/ahorros_historial_controller.h"

#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/ahorros/ahorros_controller.h"
#include "modulos/ahorros/cinta/cinta_ahorro_comun.h"
#include "modulos/ahorros/historial/ahorros_historial_fecha.h"
#include "modulos/ahorros/pantalla_saldos_comun.h"
#include "services/api_ahorros_service.h"
#include "services/empresa_contexto_service.h"

namespace nuvra {

namespace {

// A non-owning pointer that becomes null by itself if the controller is destroyed.
QPointer<AhorrosHistorialController> gHistorialAhorrosCreado;

// The voided check goes first, so a voided deposit shows "block" and not its arrow. An unknown
// type falls through to "savings".
QString iconoHistorialAhorro(const EventoHistorialAhorro& e) {
    if (e.anulado) return QStringLiteral("block");
    if (e.tipo == u"DEPOSITO") return QStringLiteral("arrow_downward");
    if (e.tipo == u"RETIRO") return QStringLiteral("arrow_upward");
    if (e.tipo == u"TRANSFERENCIA_SALIDA" || e.tipo == u"TRANSFERENCIA_ENTRADA") return QStringLiteral("swap_horiz");
    if (e.tipo == u"RENDIMIENTO") return QStringLiteral("trending_up");
    if (e.tipo == u"PAGO_DEUDA") return QStringLiteral("payments");
    return QStringLiteral("savings");
}

} // namespace

// The keys are the same codes that iconoHistorialAhorro compares with the movement's type. Sent
// and received transfers share an icon there but are separate filters here.
const QList<QPair<QString, QString>>& tiposHistorialAhorro() {
    static const QList<QPair<QString, QString>> tipos = {
        {QStringLiteral("DEPOSITO"), QStringLiteral(u"Depósitos")},
        {QStringLiteral("RETIRO"), QStringLiteral("Retiros")},
        {QStringLiteral("TRANSFERENCIA_SALIDA"), QStringLiteral("Transferencias enviadas")},
        {QStringLiteral("TRANSFERENCIA_ENTRADA"), QStringLiteral("Transferencias recibidas")},
        {QStringLiteral("RENDIMIENTO"), QStringLiteral("Rendimientos")},
        {QStringLiteral("PAGO_DEUDA"), QStringLiteral("Pagos de deudas")}};
    return tipos;
}

// The texts come from the same function that labels the source in each line, so chip and line read
// alike.
const QList<QPair<QString, QString>>& fuentesHistorialAhorro() {
    static const QList<QPair<QString, QString>> fuentes = {
        {QStringLiteral("CAJA"), etiquetaFuenteAhorro(QStringLiteral("CAJA"))},
        {QStringLiteral("BANCO"), etiquetaFuenteAhorro(QStringLiteral("BANCO"))},
        {QStringLiteral("PERSONAL"), etiquetaFuenteAhorro(QStringLiteral("PERSONAL"))}};
    return fuentes;
}

QList<GrupoDiaHistorial<EventoHistorialAhorro>>
agruparHistorialAhorroPorDia(const QList<EventoHistorialAhorro>& eventos) {
    return agruparPorDiaHistorial(eventos);
}

LineaHistorial lineaHistorialAhorro(const EventoHistorialAhorro& e) {
    LineaHistorial l;
    l.titulo = e.titulo() + QStringLiteral(u" · ") + e.nombreAhorro;
    QStringList detalle;
    if (!e.nombreGrupo.isEmpty()) detalle << e.nombreGrupo;
    if (!e.concepto.isEmpty()) detalle << e.concepto;
    // A note equal to the concept is not repeated: group "Casa", concept "Enero" and note "Enero"
    // give "Casa — Enero".
    if (!e.nota.isEmpty() && e.nota != e.concepto) detalle << e.nota;
    l.detalle = detalle.join(QStringLiteral(u" — "));
    // Missing parts are never added to the list, so the join leaves no loose separators.
    QStringList info;
    if (e.creadoEn) info << horaHistorial(*e.creadoEn);
    if (e.fuente) info << etiquetaFuenteAhorro(*e.fuente);
    if (!e.nombreUsuario.trimmed().isEmpty()) info << e.nombreUsuario;
    l.informacion = info.join(QStringLiteral(u" · "));
    l.monto = textoMontoHistorial(e.monto);
    // Being voided wins over the sign of the amount. Otherwise 0 and above is green, and -50 takes
    // the error color.
    l.color = e.anulado ? LineaHistorial::Color::contorno
              : e.monto >= 0 ? LineaHistorial::Color::verde
                             : LineaHistorial::Color::error;
    l.icono = iconoHistorialAhorro(e);
    l.anulado = e.anulado;
    l.comprobante = e.comprobante;
    return l;
}

// api_ is a reference obtained here, so the service must exist before this controller and outlive
// it.
AhorrosHistorialController::AhorrosHistorialController(bool cargarAlIniciar)
    : cargarAlIniciar_(cargarAlIniciar)
    , api_(buscar<ApiAhorrosService>()) {}

AhorrosHistorialController::~AhorrosHistorialController() = default;

// Null before onInit and again after onClose, so callers have to check it.
AhorrosHistorialController* AhorrosHistorialController::creado() {
    return gHistorialAhorrosCreado.data();
}

void AhorrosHistorialController::onInit() {
    Controlador::onInit();
    gHistorialAhorrosCreado = this;
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step captures nothing and looks up the controller when it runs. If it has been
        // closed by then, the step ends without loading.
        empresa->ponerPaso(PasoEmpresa::ahorrosHistorial, [](qint64) -> QCoro::Task<> {
            auto* c = AhorrosHistorialController::creado();
            if (!c) co_return;
            auto espera = c->cargar();
            co_await std::move(espera);
        });
    }
    // With cargarAlIniciar_ false, nothing loads here; the first load comes from calling cargar or
    // changing a filter.
    if (cargarAlIniciar_) recargar_();
}

void AhorrosHistorialController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::ahorrosHistorial);
    // Clears the pointer just when it still refers to this controller, so closing an older one
    // doesn't hide another that was opened later.
    if (gHistorialAhorrosCreado == this) gHistorialAhorrosCreado = nullptr;
}

// What counts is whether a value is present, not what it is: an id of 0 or an empty text would
// still be a filter.
bool AhorrosHistorialController::hayFiltros() const {
    return filtroAhorro.value() || filtroTipo.value() || filtroFuente.value() || rango.value();
}

// The filters are read when the returned function is called, not when it is built, so the request
// uses the values of that moment. It captures this and must not outlive the controller.
PedirPaginaHistorial<PaginaHistorialAhorro> AhorrosHistorialController::pagina_() {
    return [this](std::optional<qint64> antesDe) {
        FiltrosHistorialAhorro f;
        f.idAhorro = filtroAhorro.value();
        f.tipo = filtroTipo.value();
        f.fuente = filtroFuente.value();
        // Both ends are converted together; without a range, desde and hasta keep their initial
        // values.
        if (const std::optional<RangoHistorialAhorro> r = rango.value()) {
            f.desde = ymdHistorialAhorro(r->desde);
            f.hasta = ymdHistorialAhorro(r->hasta);
        }
        return api_.historial(std::move(f), antesDe);
    };
}

QCoro::Task<> AhorrosHistorialController::cargar() {
    PedirPaginaHistorial<PaginaHistorialAhorro> pedir = pagina_();
    auto espera = primeraPaginaHistorial<EventoHistorialAhorro, PaginaHistorialAhorro>(*this, &estado,
                                                                                       std::move(pedir));
    co_await std::move(espera);
}

// Uses the same filters as cargar; what changes is the helper, which continues the list already
// held in estado.
QCoro::Task<> AhorrosHistorialController::cargarMas() {
    PedirPaginaHistorial<PaginaHistorialAhorro> pedir = pagina_();
    auto espera = siguientePaginaHistorial<EventoHistorialAhorro, PaginaHistorialAhorro>(*this, &estado,
                                                                                         std::move(pedir));
    co_await std::move(espera);
}

// Lets the plain void setters start the coroutine. They return without waiting, so estado may not
// hold the new results yet.
void AhorrosHistorialController::recargar_() {
    lanzar(cargar(), QStringLiteral("Historial"));
}

void AhorrosHistorialController::cambiarAhorro(std::optional<qint64> id) {
    filtroAhorro = id;
    recargar_();
}

// As in cambiarAhorro, nullopt removes the filter.
void AhorrosHistorialController::cambiarTipo(std::optional<QString> tipo) {
    filtroTipo = std::move(tipo);
    recargar_();
}

// Works as a toggle: choosing BANCO filters by it, choosing BANCO again removes the filter, and
// choosing CAJA instead replaces it.
void AhorrosHistorialController::cambiarFuente(const QString& fuente) {
    if (filtroFuente.value() == std::optional<QString>(fuente))
        filtroFuente = std::nullopt;
    else
        filtroFuente = fuente;
    recargar_();
}

void AhorrosHistorialController::cambiarRango(RangoHistorialAhorro nuevo) {
    rango = nuevo;
    recargar_();
}

// Assigns the four filters directly and reloads once; going through the individual setters would
// start a load for each.
void AhorrosHistorialController::limpiarFiltros() {
    filtroAhorro = std::nullopt;
    filtroTipo = std::nullopt;
    filtroFuente = std::nullopt;
    rango = std::nullopt;
    recargar_();
}

// The movement is taken by value because the coroutine needs its own copy if the caller's goes
// away while it is suspended.
QCoro::Task<> AhorrosHistorialController::abrirCinta(EventoHistorialAhorro evento) {
    // Al volver recarga la lista (que recarga también este historial) o, sin ella, solo este.
    std::function<QCoro::Task<>()> recargar = [this] {
        // The list is looked up when the callback runs, not when the screen opens, so the choice
        // reflects whether it exists at that time.
        if (auto* host = buscarSiExiste<AhorrosController>()) return host->cargar();
        return cargar();
    };
    auto espera = abrirCintaYRecargar(*this, QStringLiteral("/ahorros/cinta"),
                                      {{QStringLiteral("idAhorro"), evento.idAhorro}}, std::move(recargar));
    co_await std::move(espera);
}

void AhorrosHistorialController::abrirComprobante(const ComprobanteCxp& comprobante) {
    abrirComprobanteCinta(comprobante, QStringLiteral("ahorros historial"));
}

} // namespace nuvra
