/*
 * Keeps pending notifications in a hash by id, each with its own QTimer, and shows them through
 * the system tray when they fall due. A notification travels from programar to armar_, which may
 * re-arm several times, then to disparar_, where the filters can veto it, and last to mostrar_. A
 * click comes back through tocada to the installed handler or, without one, to PushRouter.
 * preparar must have succeeded before the due time, since without a tray icon a due notification
 * is dropped.
 */
#include "core/platform/notificador_local.h"

#include "core/push/push_router.h"
#include "marco/lanzar.h"
#include "marco/reloj.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimeZone>
#include <QTimer>

namespace nuvra {

namespace {

std::shared_ptr<NotificadorLocal>& notificadorProceso() {
    static std::shared_ptr<NotificadorLocal> n;
    return n;
}

// Un temporizador de Qt no pasa de unos 24 días: lo lejano se vuelve a armar por tramos.
constexpr qint64 kTramoMaximoMs = 24LL * 60 * 60 * 1000;

NotificadorLocal::ManejadorToque& manejadorToque() {
    static NotificadorLocal::ManejadorToque m;
    return m;
}

} // namespace

std::shared_ptr<NotificadorLocal> NotificadorLocal::actual() {
    auto& n = notificadorProceso();
    // Created on first use, and again after reemplazar(nullptr); a new instance has no tray icon
    // until preparar runs on it.
    if (!n) n = std::make_shared<NotificadorBandejaSistema>();
    return n;
}

QCoro::Task<> NotificadorLocal::mostrarAhora(qint64 id, QString titulo, QString cuerpo, QString payload,
                                             QString) {
    // Being scheduled for the current time, it still passes through whatever programar does; in
    // the tray class that means a 0 ms timer and the filters.
    auto tarea = programar(id, ahora(), std::move(titulo), std::move(cuerpo), std::move(payload));
    co_await std::move(tarea);
}

QCoro::Task<bool> NotificadorLocal::mostrarInmediato(qint64 id, QString titulo, QString cuerpo, QString payload,
                                                     QString canal) {
    auto tarea = mostrarAhora(id, std::move(titulo), std::move(cuerpo), std::move(payload), std::move(canal));
    co_await std::move(tarea);
    co_return true;
}

void NotificadorLocal::tocada(const QString& payload) {
    tocada(payload, std::nullopt);
}

void NotificadorLocal::tocada(const QString& payload, std::optional<qint64> idNativo) {
    if (const auto& m = manejadorToque()) {
        m(payload.isEmpty() ? std::nullopt : std::optional<QString>(payload), idNativo);
        return;
    }
    // Without a handler, a tap with no payload does nothing.
    if (!payload.isEmpty()) lanzar(PushRouter::abrirDesdePayloadLocal(payload), QStringLiteral("Avisos"));
}

void NotificadorLocal::ponerManejadorToque(ManejadorToque manejador) {
    manejadorToque() = std::move(manejador);
}

void NotificadorLocal::ponerFiltroDisparo(QObject* dueno, FiltroDisparo filtro) {
    // Each owner has at most one filter: the old one goes before the new one is added, and passing
    // an empty filter just removes it.
    filtros_.removeIf([dueno](const auto& f) { return !f.first || f.first == dueno; });
    if (filtro) filtros_.append({QPointer<QObject>(dueno), std::move(filtro)});
}

bool NotificadorLocal::debeDisparar(qint64 id, const QString& payload) {
    filtros_.removeIf([](const auto& f) { return !f.first; });
    // The loop walks a copy, so a filter may add or remove filters while it runs. The owner is
    // checked again on each turn, because an earlier filter may have destroyed it.
    const auto filtros = filtros_;
    bool sale = true;
    for (const auto& f : filtros) {
        if (f.first && !f.second(id, payload)) sale = false;
    }
    return sale;
}

void NotificadorLocal::reemplazar(std::shared_ptr<NotificadorLocal> notificador) {
    notificadorProceso() = std::move(notificador);
}

NotificadorBandejaSistema::NotificadorBandejaSistema() = default;

NotificadorBandejaSistema::~NotificadorBandejaSistema() {
    for (auto& p : programadas_)
        delete p.reloj;
    // The icon was created without a parent, so nothing else deletes it.
    delete bandeja_;
}

QCoro::Task<bool> NotificadorBandejaSistema::preparar() {
    if (bandeja_) co_return true;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        !QSystemTrayIcon::isSystemTrayAvailable()) {
        co_return false;
    }
    bandeja_ = new QSystemTrayIcon(QApplication::windowIcon());
    bandeja_->setToolTip(QStringLiteral("Nuvra"));
    // messageClicked does not say which message was clicked, so the click is credited to the last
    // one shown by mostrar_.
    connect(bandeja_, &QSystemTrayIcon::messageClicked, this,
            [this] { NotificadorLocal::tocada(payloadMostrado_, idMostrado_); });
    bandeja_->show();
    co_return true;
}

QCoro::Task<> NotificadorBandejaSistema::programar(qint64 id, QDateTime cuando, QString titulo,
                                                   QString cuerpo, QString payload) {
    auto it = programadas_.find(id);
    // Scheduling an id again replaces it: the old timer goes first, or it would also fire for the
    // new entry.
    if (it != programadas_.end()) delete it->reloj;
    programadas_[id] = Programada{cuando, titulo, cuerpo, payload, nullptr};
    armar_(id);
    co_return;
}

QCoro::Task<> NotificadorBandejaSistema::cancelar(qint64 id) {
    auto it = programadas_.find(id);
    if (it != programadas_.end()) {
        delete it->reloj;
        programadas_.erase(it);
    }
    co_return;
}

void NotificadorBandejaSistema::armar_(qint64 id) {
    auto it = programadas_.find(id);
    if (it == programadas_.end()) return;
    const qint64 faltan = ahora().msecsTo(it->cuando);
    if (!it->reloj) {
        it->reloj = new QTimer(this);
        it->reloj->setSingleShot(true);
        connect(it->reloj, &QTimer::timeout, this, [this, id] {
            auto p = programadas_.find(id);
            if (p == programadas_.end()) return;
            // The clock is read again on each timeout. For a date 60 days away the timer runs 24,
            // 24 and 12 days, and only the last timeout reaches disparar_.
            if (ahora().msecsTo(p->cuando) > 0) {
                armar_(id);
            } else {
                disparar_(id);
            }
        });
    }
    // A past date gives a negative wait and is clamped to 0, so it fires on the next event loop
    // turn. The upper limit, 2,073,600,000 ms, fits in an int.
    it->reloj->start(static_cast<int>(std::clamp<qint64>(faltan, 0, kTramoMaximoMs)));
}

void NotificadorBandejaSistema::disparar_(qint64 id) {
    auto it = programadas_.find(id);
    if (it == programadas_.end()) return;
    // Copied because erase destroys the entry. The timer gets deleteLater because this runs inside
    // its own timeout signal, and erasing before the filters run lets one of them schedule the
    // same id again.
    const Programada p = *it;
    p.reloj->deleteLater();
    programadas_.erase(it);
    if (!bandeja_ || !debeDisparar(id, p.payload)) return;
    mostrar_(id, p.titulo, p.cuerpo, p.payload);
}

QCoro::Task<bool> NotificadorBandejaSistema::mostrarInmediato(qint64 id, QString titulo, QString cuerpo,
                                                              QString payload, QString) {
    // Drops any pending notification with this id first, so it does not come out a second time
    // later. The filters are not consulted on this path.
    co_await cancelar(id);
    if (!bandeja_) co_return false;
    mostrar_(id, titulo, cuerpo, payload);
    co_return true;
}

void NotificadorBandejaSistema::mostrar_(qint64 id, const QString& titulo, const QString& cuerpo,
                                         const QString& payload) {
    payloadMostrado_ = payload;
    idMostrado_ = id;
    bandeja_->showMessage(titulo, cuerpo, QSystemTrayIcon::Information);
}

} // namespace nuvra
