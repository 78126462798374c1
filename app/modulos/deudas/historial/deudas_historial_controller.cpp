/*
 * Drives the debt history: it holds the class filter, the search text and the paged state, and
 * loads pages from the API service. First loads, filter changes, searches and company steps go
 * through cargar(), and cargarMas() continues from the same state; both use the request built by
 * pedir_(). onInit() publishes the controller in a file-level pointer and registers the company
 * step, and onClose() undoes both. lineaHistorialCxp() separately converts an event into the
 * texts, colour and icon that the list paints.
 */
#include "modulos/deudas/historial/deudas_historial_controller.h"

#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/ahorros/cinta/cinta_ahorro_comun.h"
#include "modulos/ahorros/pantalla_saldos_comun.h"
#include "modulos/deudas/deudas_controller.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/empresa_contexto_service.h"

#include <QTimer>

namespace nuvra {

namespace {

// Set in onInit() and cleared in onClose(). Being a QPointer, it also turns null if the object is
// destroyed first.
QPointer<DeudasHistorialController> gHistorialDeudasCreado;

// Primera letra en mayúscula y lo demás en minúscula; vacío se queda vacío.
QString capitalizarHistorialCxp(const QString& texto) {
    if (texto.isEmpty()) return texto;
    // For example, "EFECTIVO" becomes "Efectivo".
    return texto.left(1).toUpper() + texto.mid(1).toLower();
}

// The order of the tests is the priority: a cancelled event shows the block icon whatever its
// origin, and the sign of the amount decides just for origins not named above it.
QString iconoHistorialCxp(const EventoHistorialCxp& e) {
    if (e.anulado) return QStringLiteral("block");
    if (e.origen == u"ABONO" || e.origen == u"PAGO") return QStringLiteral("payments");
    if (e.origen == u"INGRESO_CREDITO") return QStringLiteral("shopping_cart");
    if (e.origen == u"AJUSTE") return QStringLiteral("tune");
    return e.monto >= 0 ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward");
}

} // namespace

QList<GrupoDiaHistorial<EventoHistorialCxp>> agruparHistorialPorDia(const QList<EventoHistorialCxp>& eventos) {
    return agruparPorDiaHistorial(eventos);
}

LineaHistorial lineaHistorialCxp(const EventoHistorialCxp& e) {
    LineaHistorial l;
    l.titulo = e.titulo() + QStringLiteral(u" · ") +
               (e.nombreTitular.isEmpty() ? QStringLiteral("(sin nombre)") : e.nombreTitular);
    QStringList detalle;
    // Each part is added only if it has content, so join() leaves no stray separators: a group
    // without a concept gives the group name alone.
    if (!e.nombreGrupo.isEmpty()) detalle << e.nombreGrupo;
    const QString concepto = conceptoVisibleCinta(e.concepto, e.textoCaptura);
    if (!concepto.isEmpty()) detalle << concepto;
    l.detalle = detalle.join(QStringLiteral(u" — "));
    QStringList info;
    if (e.creadoEn) info << horaHistorial(*e.creadoEn);
    if (e.metodoPago) info << capitalizarHistorialCxp(*e.metodoPago);
    if (e.fuente) info << etiquetaFuenteAhorro(*e.fuente, true);
    if (!e.nombreUsuario.trimmed().isEmpty()) info << e.nombreUsuario;
    l.informacion = info.join(QStringLiteral(u" · "));
    // A cancelled event without a date gets no such line, but l.anulado below still marks it as
    // cancelled.
    if (e.anulado && e.anuladoEn)
        l.anulacion = QStringLiteral("Anulado: ") + etiquetaDiaHistorial(diaLocalHistorial(e.anuladoEn)) +
                      QLatin1Char(' ') + horaHistorial(*e.anuladoEn);
    l.monto = textoMontoHistorial(e.monto);
    // En deudas crecer es lo malo: lo que sube va en rojo y lo que baja en verde.
    l.color = e.anulado ? LineaHistorial::Color::contorno
              : e.monto >= 0 ? LineaHistorial::Color::error
                             : LineaHistorial::Color::verde;
    l.icono = iconoHistorialCxp(e);
    l.anulado = e.anulado;
    l.comprobante = e.comprobante;
    return l;
}

DeudasHistorialController::DeudasHistorialController(bool cargarAlIniciar)
    : cargarAlIniciar_(cargarAlIniciar)
    , api_(buscar<ApiCuentasCxpService>()) {}

DeudasHistorialController::~DeudasHistorialController() {
    // Covers a destruction that did not go through onClose(), so a pending search does not fire.
    if (temporizador_) temporizador_->stop();
}

DeudasHistorialController* DeudasHistorialController::creado() {
    return gHistorialDeudasCreado.data();
}

void DeudasHistorialController::onInit() {
    Controlador::onInit();
    gHistorialDeudasCreado = this;
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step captures nothing and looks the controller up when it runs, so it does not hold
        // on to one that has been closed; in that case it finishes without doing anything.
        empresa->ponerPaso(PasoEmpresa::deudasHistorial, [](qint64) -> QCoro::Task<> {
            auto* c = DeudasHistorialController::creado();
            if (!c) co_return;
            auto espera = c->cargar();
            co_await std::move(espera);
        });
    }
    if (cargarAlIniciar_) lanzar(cargar(), QStringLiteral("Historial"));
}

void DeudasHistorialController::onClose() {
    if (temporizador_) {
        temporizador_->stop();
        temporizador_->deleteLater();
    }
    // Set from code, not typed: the view listens to textEdited, which QLineEdit does not emit for
    // programmatic changes, so clearing the field starts no new search.
    busqueda.ponerTexto(QString());
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::deudasHistorial);
    // The comparison keeps a controller that closes late from erasing the pointer of another one
    // that has already taken its place.
    if (gHistorialDeudasCreado == this) gHistorialDeudasCreado = nullptr;
}

PedirPaginaHistorial<PaginaHistorialCxp> DeudasHistorialController::pedir_() {
    return [this](std::optional<qint64> antesDe) {
        // Class and text are read when the request is made, not when the function is built. The
        // lambda holds this, so the controller must still be there when it is called.
        return api_.historial(clase.value(), busqueda.texto().trimmed(), antesDe);
    };
}

QCoro::Task<> DeudasHistorialController::cargar() {
    PedirPaginaHistorial<PaginaHistorialCxp> pedir = pedir_();
    auto espera =
        primeraPaginaHistorial<EventoHistorialCxp, PaginaHistorialCxp>(*this, &estado, std::move(pedir));
    co_await std::move(espera);
}

QCoro::Task<> DeudasHistorialController::cargarMas() {
    PedirPaginaHistorial<PaginaHistorialCxp> pedir = pedir_();
    auto espera =
        siguientePaginaHistorial<EventoHistorialCxp, PaginaHistorialCxp>(*this, &estado, std::move(pedir));
    co_await std::move(espera);
}

void DeudasHistorialController::cambiarClase(ClaseHistorialCxp nueva) {
    // Choosing the class already in use triggers no load.
    if (nueva == clase.value()) return;
    clase = nueva;
    lanzar(cargar(), QStringLiteral("Historial"));
}

void DeudasHistorialController::alEscribirBusqueda(const QString& texto) {
    Q_UNUSED(texto);
    // Each keystroke discards the previous timer and starts another. With 400 ms and keys at 0,
    // 100 and 250 ms, there is a single load at about 650 ms.
    if (temporizador_) {
        temporizador_->stop();
        temporizador_->deleteLater();
    }
    auto* t = new QTimer(this);
    t->setSingleShot(true);
    t->setInterval(esperaBusquedaMs);
    connect(t, &QTimer::timeout, this, [this, t] {
        t->deleteLater();
        // The timer may expire after the controller was closed but before it is deleted; nothing
        // should be loaded then.
        if (cerrado()) return;
        lanzar(cargar(), QStringLiteral("Historial"));
    });
    temporizador_ = t;
    t->start();
}

// The event is taken by value because the coroutine may outlive the row it came from.
QCoro::Task<> DeudasHistorialController::abrirCinta(EventoHistorialCxp evento) {
    // Al volver recarga la lista (que recarga también este historial) o, sin ella, solo este.
    std::function<QCoro::Task<>()> recargar = [this] {
        // Not a coroutine itself: it just returns the task of whichever controller does the
        // reload, so its capture need not survive a suspension.
        if (auto* host = buscarSiExiste<DeudasController>()) return host->cargar();
        return cargar();
    };
    auto espera = abrirCintaYRecargar(*this, QStringLiteral("/deudas/cinta"),
                                      {{QStringLiteral("tipo"), TipoTitularCxpApi::ruta(evento.tipo)},
                                       {QStringLiteral("idTitular"), evento.idTitular}},
                                      std::move(recargar));
    co_await std::move(espera);
}

void DeudasHistorialController::abrirComprobante(const ComprobanteCxp& comprobante) {
    abrirComprobanteCinta(comprobante, QStringLiteral("deudas historial"));
}

} // namespace nuvra
