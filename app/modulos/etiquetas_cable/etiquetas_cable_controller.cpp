/*
 * Holds the state of the cable label screen and runs its actions: drawing the preview, printing,
 * saving edits and keeping the history list. Changes to the design restart a short timer that
 * redraws the preview, and changes to the search restart another that reloads the history.
 * Printing goes first through a replaceable printer link, and only a print reported as done is
 * sent to the history service. The roll in use comes from the printer's reading, then the manual
 * choice, then the default. Service calls are wrapped so that a failure becomes a value, which
 * each action turns into a notice or a log line.
 */
#include "modulos/etiquetas_cable/etiquetas_cable_controller.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_hora.h"
#include "core/impresion/niimbot/niimbot_preferencias.h"
#include "core/impresion/niimbot/niimbot_service.h"
#include "core/impresion/niimbot/render_etiqueta_cable.h"
#include "core/navigation/app_nav.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/etiquetas_cable/dialogos_etiqueta_cable.h"
#include "services/api_etiquetas_cable_service.h"
#include "services/capacidades_service.h"

#include <QDebug>
#include <QTimer>
#include <algorithm>

namespace nuvra {

namespace {

const QString kTituloEtiquetasCable = QStringLiteral("Etiquetas de cable");
// La frase corta de una petición fallida; otra falla, su propio texto.
const ComoAvisarFallo kComoAvisarEtiquetasCable{
    .titulo = kTituloEtiquetasCable, .texto = TextoDeFallo::usuario, .textoPropio = true};

// Lo mismo como error de una acción de la pantalla, tras `prefijo`.
ComoAvisarFallo comoErrorEtiquetasCable(const QString& prefijo) {
    ComoAvisarFallo como = kComoAvisarEtiquetasCable;
    como.prefijo = prefijo;
    como.comoError = true;
    return como;
}

const QString kSoloAndroidNiimbot = QStringLiteral("La impresora Niimbot solo está disponible en la app de Android.");

// The link in place until another is installed. It shows a notice and answers false, so the print
// actions stop before recording anything.
class EnlaceImpresoraEscritorio : public EnlaceImpresoraEtiquetaCable {
public:
    QCoro::Task<bool> imprimir(const DisenoEtiquetaCable&, const RolloNiimbot&, int) override {
        AppSnackbar::banner(QStringLiteral("Niimbot"), kSoloAndroidNiimbot);
        co_return false;
    }
};

// Created on first use and returned by reference, so that replacing the link changes what later
// calls get.
std::shared_ptr<EnlaceImpresoraEtiquetaCable>& enlaceImpresoraCable() {
    static std::shared_ptr<EnlaceImpresoraEtiquetaCable> e = std::make_shared<EnlaceImpresoraEscritorio>();
    return e;
}

ApiEtiquetasCableService& apiEtiquetasCable() {
    return buscar<ApiEtiquetasCableService>();
}

} // namespace

// The reference is to the link installed at this moment, so ask for it at each print instead of
// storing it.
EnlaceImpresoraEtiquetaCable& EnlaceImpresoraEtiquetaCable::actual() {
    return *enlaceImpresoraCable();
}

// A null argument puts the desktop link back, so actual() always has an object to dereference.
void EnlaceImpresoraEtiquetaCable::reemplazar(std::shared_ptr<EnlaceImpresoraEtiquetaCable> enlace) {
    enlaceImpresoraCable() = enlace ? std::move(enlace) : std::make_shared<EnlaceImpresoraEscritorio>();
}

void EtiquetasCableBinding::dependencies() {
    auto& r = Registro::instancia();
    // A service that is already registered is kept, along with the printer and roll reading it
    // holds; a new one is created only when there is none.
    if (!r.registrado<NiimbotService>()) r.poner<NiimbotService>(std::make_unique<NiimbotService>(), {}, true);
    r.perezoso<EtiquetasCableController>([] { return std::make_unique<EtiquetasCableController>(); }, true);
}

EtiquetasCableController::EtiquetasCableController()
    : vista_(new QTimer(this))
    , busqueda_(new QTimer(this)) {
    // Both timers fire once, after a pause, because every start() begins the wait again. With the
    // 400 ms of the search, keys pressed at 0, 150 and 300 ms produce a single load at 700 ms.
    vista_->setSingleShot(true);
    vista_->setInterval(200);
    busqueda_->setSingleShot(true);
    busqueda_->setInterval(400);
    connect(vista_, &QTimer::timeout, this, [this] { lanzar(dibujarVista_(), kTituloEtiquetasCable); });
    connect(busqueda_, &QTimer::timeout, this, [this] { lanzar(cargarHistorial(), kTituloEtiquetasCable); });
}

EtiquetasCableController::~EtiquetasCableController() = default;

void EtiquetasCableController::onInit() {
    // Subscribed before the start-up work, so a roll read while the preferences are still loading
    // is handled too. One read earlier is picked up at the end of iniciar_.
    if (auto* niimbot = Registro::instancia().buscarSiExiste<NiimbotService>())
        vigiaRfid_ = niimbot->rfid.addNotifier([this] { lanzar(resolverRollo_(), kTituloEtiquetasCable); });
    lanzar(iniciar_(), kTituloEtiquetasCable);
}

void EtiquetasCableController::onClose() {
    // Stopped so that a redraw or search still waiting for its pause does not start after closing.
    vista_->stop();
    busqueda_->stop();
    vigiaRfid_ = {};
    vistaPrevia = QImage();
}

// A detected roll wins over the manual one, and the default applies when neither is set. Clearing
// rolloDetectado is therefore enough to return to the manual choice.
RolloNiimbot EtiquetasCableController::rolloActual() const {
    if (rolloDetectado.value()) return *rolloDetectado.value();
    if (rolloManual.value()) return *rolloManual.value();
    return rolloNiimbotPorOmision();
}

DisenoEtiquetaCable EtiquetasCableController::disenoActual() const {
    return DisenoEtiquetaCable{linea1.value(), linea2.value(), dobleCara.value()};
}

bool EtiquetasCableController::puedeMutar() const {
    // Sin el servicio de derechos no se sabe quién es el usuario: se niega, como sin el código.
    auto* caps = Registro::instancia().buscarSiExiste<CapacidadesService>();
    // Asked again on every call, so a change in the user's rights counts from the next action.
    return caps && caps->capacidades.value().puedeMutarEtiquetasCable();
}

// Rebuilds the roll from the measures stored with the label, so an old label can be printed at its
// own size whatever roll is selected now. The number of labels on the roll is not stored and keeps
// its default.
RolloNiimbot EtiquetasCableController::rolloDeEtiqueta(const EtiquetaCable& e) {
    RolloNiimbot r;
    r.nombre = e.nombreRollo.isEmpty() ? QStringLiteral("Rollo guardado") : e.nombreRollo;
    r.anchoMm = e.anchoMm;
    r.banderaMm = e.banderaMm;
    r.colaMm = e.colaMm;
    return r;
}

// A missing or invalid date gives an empty text, so callers need no check of their own.
QString EtiquetasCableController::fechaHoraCorta(const std::optional<QDateTime>& fecha) {
    if (!fecha || !fecha->isValid()) return {};
    return fecha->toString(QStringLiteral("dd/MM/yyyy")) + u' ' + horaAmPmDe(*fecha);
}

void EtiquetasCableController::ponerLinea1(const QString& texto) {
    // The same text again changes nothing and does not restart the preview timer.
    if (linea1.value() == texto) return;
    linea1 = texto;
    programarVistaPrevia();
}

void EtiquetasCableController::ponerLinea2(const QString& texto) {
    if (linea2.value() == texto) return;
    linea2 = texto;
    programarVistaPrevia();
}

void EtiquetasCableController::ponerBusqueda(const QString& texto) {
    if (busqueda.value() == texto) return;
    busqueda = texto;
    // The list is not touched yet: the old results stay until the load that follows the pause
    // brings new ones.
    busqueda_->start();
}

void EtiquetasCableController::programarVistaPrevia() {
    // Restarts the wait if it is already running, so several changes in a row, as when a label is
    // opened for editing, end in one drawing.
    vista_->start();
}

QCoro::Task<> EtiquetasCableController::dibujarVista_() {
    const DisenoEtiquetaCable diseno = disenoActual();
    const RolloNiimbot rollo = rolloActual();
    auto tarea = renderizarEtiquetaCable(diseno, rollo, colaPrimero.value(), desfaseMm.value());
    const auto r = co_await intentar(tarea);
    // A failed drawing goes only to the debug log, and the last good image stays on screen.
    if (!r) {
        qDebug().noquote() << QStringLiteral("Vista previa etiqueta cable: ") +
                                  textoDeFallo(r.fallo(), QString(), TextoDeFallo::propio);
        co_return;
    }
    vistaPrevia = r->imagen;
}

// Only one load runs at a time. If the search changes from "a" to "ab" while "a" is loading, the
// request is noted, and the loop runs again with the text current at that point.
QCoro::Task<> EtiquetasCableController::cargarHistorial(bool mas) {
    if (cargandoHistorial.value()) {
        // "Cargar más" durante una carga se descarta; la primera página se recuerda (una sola
        // vez aunque se pida varias) para que la lista acabe con la búsqueda escrita.
        if (!mas) recargaPendiente_ = true;
        co_return;
    }
    bool siguienteMas = mas;
    do {
        // Lowered before the load, not after it: a request that arrives while the page is on its
        // way raises it again, and the loop condition sees it.
        recargaPendiente_ = false;
        auto pagina = cargarPagina_(siguienteMas);
        co_await std::move(pagina);
        // Any repeat starts from the first page, even if the first round was a "load more".
        siguienteMas = false;
    } while (recargaPendiente_);
}

QCoro::Task<> EtiquetasCableController::cargarPagina_(bool mas) {
    cargandoHistorial = true;
    std::optional<qint64> cursor;
    // The next page is asked for from the id of the last label shown. With an empty list there is
    // no cursor, and "load more" behaves as a first load.
    if (mas && !historial.value().isEmpty()) cursor = historial.value().last().idEtiquetaCable;
    const QString texto = busqueda.value();
    auto tarea = apiEtiquetasCable().listar(cursor, texto);
    auto leida = co_await intentar(tarea);
    if (!leida) {
        // Both exits must lower this flag; left raised, every later load would be taken for one
        // during a load and never run.
        cargandoHistorial = false;
        avisarFallo(leida, kComoAvisarEtiquetasCable);
        co_return;
    }
    // The current list is read after the wait, so a label hidden while the next page was loading
    // is not brought back by it.
    QList<EtiquetaCable> lista = mas ? historial.value() : QList<EtiquetaCable>{};
    lista.append(leida->items);
    historial = lista;
    hayMas = leida->hayMas;
    cargandoHistorial = false;
}

QCoro::Task<> EtiquetasCableController::iniciar_() {
    auto tDensidad = NiimbotPreferencias::densidad();
    const int d = co_await std::move(tDensidad);
    auto tCola = NiimbotPreferencias::colaPrimero();
    const bool cola = co_await std::move(tCola);
    auto tDesfase = NiimbotPreferencias::desfaseMm();
    const double desfase = co_await std::move(tDesfase);
    auto tManual = NiimbotPreferencias::rolloManual();
    const std::optional<RolloNiimbot> manual = co_await std::move(tManual);
    // Assigned together once all the preferences have been read, so the preview is not drawn with
    // half of them. The manual roll must be in place before resolverRollo_, which may propose it.
    densidad = d;
    colaPrimero = cola;
    desfaseMm = desfase;
    rolloManual = manual;
    programarVistaPrevia();
    // History and pending uploads are started without waiting for them. Resolving the roll comes
    // last because it can stay suspended on a dialog until the user answers.
    lanzar(cargarHistorial(), kTituloEtiquetasCable);
    lanzar(sincronizarPendientes_(), kTituloEtiquetasCable);
    auto rollo = resolverRollo_();
    co_await std::move(rollo);
}

// Turns the latest reading into a roll: first the catalogue and the remembered codes, then the
// user. With no reading, or with an empty code that matches nothing, it ends with no detected
// roll, and the manual or default one applies.
QCoro::Task<> EtiquetasCableController::resolverRollo_() {
    auto* niimbot = Registro::instancia().buscarSiExiste<NiimbotService>();
    const std::optional<NiimbotRfid> lectura = niimbot ? niimbot->rfid.value() : std::nullopt;
    std::optional<RolloNiimbot> resultado;
    if (lectura) {
        const QString codigo = lectura->codigo.trimmed();
        auto tAsociados = NiimbotPreferencias::rollosAsociados();
        const QHash<QString, RolloNiimbot> asociados = co_await std::move(tAsociados);
        resultado = buscarRolloNiimbot(codigo, asociados);
        if (!resultado && !codigo.isEmpty()) {
            // The roll in use is offered as the starting choice; the dialog marks it if it is on
            // its list, otherwise the first one.
            const std::optional<RolloNiimbot> propuesto = rolloActual();
            const QString mensaje = QStringLiteral("La impresora detectó un rollo que no está en el catálogo. Elige su "
                                                   "medida; se recordará para la próxima vez.");
            const QString titulo = QStringLiteral("Rollo nuevo (") + codigo + u')';
            auto dialogo = dialogoElegirRollo(propuesto, mensaje, titulo);
            const std::optional<RolloNiimbot> elegido = co_await std::move(dialogo);
            // Only an actual choice is remembered. After a cancel nothing is stored, so the same
            // code asks again the next time it is resolved.
            if (elegido) {
                auto guardar = NiimbotPreferencias::asociarRollo(codigo, *elegido);
                co_await std::move(guardar);
            }
            resultado = elegido;
        }
    }
    rolloDetectado = resultado;
    programarVistaPrevia();
}

QCoro::Task<> EtiquetasCableController::sincronizarPendientes_() {
    auto tarea = apiEtiquetasCable().sincronizarPendientes();
    const auto n = co_await intentar(tarea);
    if (!n) {
        // Lo que no subió se vuelve a intentar en la siguiente entrada.
        qDebug().noquote() << QStringLiteral("Etiquetas cable pendientes: ") +
                                  textoDeFallo(n.fallo(), QString(), TextoDeFallo::propio);
        co_return;
    }
    // With nothing uploaded it stays silent. Otherwise the list is reloaded to show the new
    // entries; if the start-up load is still running, that request is noted and served after it.
    if (*n > 0) {
        AppSnackbar::exito(QString::number(*n) +
                           QStringLiteral(" impresión(es) pendientes se guardaron en el historial"));
        auto recarga = cargarHistorial();
        co_await std::move(recarga);
    }
}

// Shows its own notice for each refusal, so callers just return on false. Only the first line is
// required, and one made of spaces counts as empty.
bool EtiquetasCableController::validarDiseno_() {
    if (!puedeMutar()) {
        AppSnackbar::banner(kTituloEtiquetasCable, QStringLiteral("No tienes permiso para imprimir."));
        return false;
    }
    if (linea1.value().trimmed().isEmpty()) {
        AppSnackbar::banner(kTituloEtiquetasCable, QStringLiteral("Escribe el texto de la etiqueta."));
        return false;
    }
    return true;
}

QString EtiquetasCableController::codigoRolloLeido_() const {
    auto* niimbot = Registro::instancia().buscarSiExiste<NiimbotService>();
    // Empty without a service or a reading: a missing code does not stop the label from being
    // recorded.
    return niimbot && niimbot->rfid.value() ? niimbot->rfid.value()->codigo : QString();
}

QString EtiquetasCableController::nombreImpresora_() const {
    auto* niimbot = Registro::instancia().buscarSiExiste<NiimbotService>();
    if (!niimbot || !niimbot->impresora.value()) return {};
    const auto& i = *niimbot->impresora.value();
    return i.nombre + QStringLiteral(" (") + i.id + u')';
}

// The roll is passed in and not worked out again, so the measures recorded are those the caller
// chose, which may be the edited label's own. Texts are trimmed here, while disenoActual gives
// them as typed.
DisenoEtiquetaCableDto EtiquetasCableController::dto_(const RolloNiimbot& rollo) const {
    DisenoEtiquetaCableDto d;
    d.linea1 = linea1.value().trimmed();
    d.linea2 = linea2.value().trimmed();
    d.dobleCara = dobleCara.value();
    d.codigoRollo = codigoRolloLeido_();
    d.nombreRollo = rollo.nombre;
    d.anchoMm = rollo.anchoMm;
    d.banderaMm = rollo.banderaMm;
    d.colaMm = rollo.colaMm;
    d.densidad = densidad.value();
    return d;
}

QCoro::Task<> EtiquetasCableController::imprimirDiseno() {
    if (!validarDiseno_() || guardando.value()) co_return;
    const std::optional<EtiquetaCable> edicion = editando.value();
    // When editing with neither a detected nor a manual roll, the label's own measures are used,
    // not the default. A label saved at 12 x 30 is then printed at 12 x 30.
    const RolloNiimbot rollo = edicion && !rolloDetectado.value() && !rolloManual.value() ? rolloDeEtiqueta(*edicion)
                                                                                         : rolloActual();
    const DisenoEtiquetaCable diseno = disenoActual();
    const int n = copias.value();
    auto fisico = EnlaceImpresoraEtiquetaCable::actual().imprimir(diseno, rollo, n);
    const bool impreso = co_await std::move(fisico);
    // Nothing came out of the printer, so nothing is recorded and the design stays ready for
    // another try.
    if (!impreso) co_return;
    const DisenoEtiquetaCableDto dto = dto_(rollo);
    const QString impresora = nombreImpresora_();
    auto registro = registrarImpresion_(dto, edicion, n, impresora);
    const auto registrada = co_await intentar(registro);
    // There are three outcomes: a failure, caught here, which keeps the design on screen; an empty
    // value, meaning the record waits for the network; and the recorded label. The last two clear
    // the design.
    if (!registrada) {
        avisarFallo(registrada, comoErrorEtiquetasCable(
                                    QStringLiteral("Se imprimió, pero no se guardó en el historial: ")));
        co_return;
    }
    if (!*registrada)
        AppSnackbar::banner(
            kTituloEtiquetasCable,
            QStringLiteral("Impresa. Sin conexión: se guardará en el historial al volver la red."));
    else
        AppSnackbar::exito(QStringLiteral("Etiqueta impresa y guardada en el historial"));
    limpiarDiseno();
    lanzar(cargarHistorial(), kTituloEtiquetasCable);
}

// Saves the changed design without printing, so the number of copies plays no part.
QCoro::Task<> EtiquetasCableController::guardarEdicion() {
    if (!editando.value() || !validarDiseno_() || guardando.value()) co_return;
    const EtiquetaCable edicion = *editando.value();
    // Raised before the first wait, so a second press, or a print started while the update is
    // travelling, returns at once.
    guardando = true;
    const RolloNiimbot rollo = rolloDetectado.value() ? *rolloDetectado.value()
                               : rolloManual.value()  ? *rolloManual.value()
                                                      : rolloDeEtiqueta(edicion);
    const DisenoEtiquetaCableDto dto = dto_(rollo);
    auto cambio = apiEtiquetasCable().actualizar(edicion.idEtiquetaCable, dto);
    const auto guardado = co_await intentar(cambio);
    if (!guardado) {
        // Lowered on failure too, with the design left intact, so the user can try again.
        guardando = false;
        avisarFallo(guardado, comoErrorEtiquetasCable(QString()));
        co_return;
    }
    AppSnackbar::exito(QStringLiteral("Cambios guardados"));
    limpiarDiseno();
    lanzar(cargarHistorial(), kTituloEtiquetasCable);
    pestana = 2;
    guardando = false;
}

// El historial de lo impreso: un alta, o el cambio del diseño y su reimpresión. Sin red
// no hay registro y queda para cuando vuelva.
QCoro::Task<std::optional<EtiquetaCable>> EtiquetasCableController::registrarImpresion_(
    DisenoEtiquetaCableDto dto, std::optional<EtiquetaCable> edicion, int copias, QString impresora) {
    if (!edicion) {
        auto alta = apiEtiquetasCable().registrarImpresion(dto, copias, impresora);
        co_return co_await std::move(alta);
    }
    // The design is updated before the reprint is recorded. If the update fails, the error leaves
    // from here and no reprint is recorded for a design that was not saved.
    auto cambio = apiEtiquetasCable().actualizar(edicion->idEtiquetaCable, dto);
    co_await std::move(cambio);
    auto re = apiEtiquetasCable().registrarReimpresion(edicion->idEtiquetaCable, copias, impresora);
    co_return co_await std::move(re);
}

// Leaves edit mode and returns to a blank double-sided design with one copy. The roll, density and
// other printer settings are kept.
void EtiquetasCableController::limpiarDiseno() {
    editando = std::nullopt;
    linea1 = QString();
    linea2 = QString();
    dobleCara = true;
    copias = 1;
    programarVistaPrevia();
}

// Out-of-range values are moved to the nearest limit: 0 becomes 1 and 120 becomes 99. The stored
// value is returned so the caller can show what was really kept.
int EtiquetasCableController::cambiarCopias(int n) {
    copias = std::clamp(n, 1, 99);
    return copias.value();
}

void EtiquetasCableController::cambiarDobleCara(bool valor) {
    dobleCara = valor;
    programarVistaPrevia();
}

void EtiquetasCableController::editar(const EtiquetaCable& etiqueta) {
    if (!puedeMutar()) {
        AppSnackbar::banner(kTituloEtiquetasCable, QStringLiteral("No tienes permiso para editar."));
        return;
    }
    // From here on, printing or saving updates this label instead of creating a new one, until
    // limpiarDiseno clears it. The copy held here does not change when the history reloads.
    editando = etiqueta;
    linea1 = etiqueta.linea1;
    linea2 = etiqueta.linea2;
    dobleCara = etiqueta.dobleCara;
    copias = 1;
    programarVistaPrevia();
    pestana = 1;
}

// Prints a label from the history as it was saved, with its own texts and measures, and leaves the
// design on screen alone.
QCoro::Task<> EtiquetasCableController::reimprimir(EtiquetaCable etiqueta) {
    if (!puedeMutar()) {
        AppSnackbar::banner(kTituloEtiquetasCable, QStringLiteral("No tienes permiso para imprimir."));
        co_return;
    }
    const QString titulo = QStringLiteral("Reimprimir \"") + etiqueta.textoCompleto() + u'"';
    auto dialogo = dialogoCopias(titulo);
    const std::optional<int> n = co_await std::move(dialogo);
    if (!n) co_return;
    const DisenoEtiquetaCable diseno{etiqueta.linea1, etiqueta.linea2, etiqueta.dobleCara};
    const RolloNiimbot rollo = rolloDeEtiqueta(etiqueta);
    auto fisico = EnlaceImpresoraEtiquetaCable::actual().imprimir(diseno, rollo, *n);
    const bool impreso = co_await std::move(fisico);
    if (!impreso) co_return;
    const QString impresora = nombreImpresora_();
    auto re = apiEtiquetasCable().registrarReimpresion(etiqueta.idEtiquetaCable, *n, impresora);
    const auto registrada = co_await intentar(re);
    // The first test is for a failed call, and the one after it for a call that worked but left
    // the record waiting for the network. The history is reloaded only when the record was really
    // made.
    if (!registrada) {
        avisarFallo(registrada,
                    comoErrorEtiquetasCable(QStringLiteral("Se imprimió, pero no se registró: ")));
    } else if (!*registrada) {
        AppSnackbar::banner(kTituloEtiquetasCable,
                            QStringLiteral("Reimpresa. Sin conexión: se registrará al volver la red."));
    } else {
        AppSnackbar::exito(QStringLiteral("Reimpresión registrada"));
        lanzar(cargarHistorial(), kTituloEtiquetasCable);
    }
}

QCoro::Task<> EtiquetasCableController::ocultar(EtiquetaCable etiqueta) {
    const QString texto = u'"' + etiqueta.textoCompleto() + QStringLiteral("\" dejará de aparecer en el historial.");
    auto dialogo = dialogoConfirmar(texto);
    const bool si = co_await std::move(dialogo);
    if (!si) co_return;
    auto tarea = apiEtiquetasCable().ocultar(etiqueta.idEtiquetaCable);
    const auto oculta = co_await intentar(tarea);
    if (!oculta) {
        avisarFallo(oculta, comoErrorEtiquetasCable(QString()));
        co_return;
    }
    // The list is read after the waits and filtered by id, so pages loaded while the dialog was
    // open are kept. Removing the entry here avoids a reload and keeps the pages already fetched.
    QList<EtiquetaCable> lista = historial.value();
    lista.removeIf([&](const EtiquetaCable& e) { return e.idEtiquetaCable == etiqueta.idEtiquetaCable; });
    historial = lista;
}

QCoro::Task<std::optional<BitacoraEtiquetaCable>> EtiquetasCableController::bitacora(EtiquetaCable etiqueta) {
    auto tarea = apiEtiquetasCable().bitacora(etiqueta.idEtiquetaCable);
    auto b = co_await intentar(tarea);
    // The outer optional is empty when the log could not be loaded, which is different from a log
    // that loaded with nothing in it.
    if (b) co_return std::optional<BitacoraEtiquetaCable>(std::move(*b));
    // Una bitácora mal formada se muestra como una que no se pudo cargar, sin aviso.
    if (!b.falloDe<ErrorFormato>()) avisarFallo(b, comoErrorEtiquetasCable(QString()));
    co_return std::nullopt;
}

void EtiquetasCableController::regresar() {
    AppNav::popRouteOrFallback({.result = {}, .fallbackRoute = QStringLiteral("/"), .clearStack = false});
}

} // namespace nuvra
