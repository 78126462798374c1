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

} // namespace

std::shared_ptr<NotificadorLocal> NotificadorLocal::actual() {
    auto& n = notificadorProceso();
    if (!n) n = std::make_shared<NotificadorBandejaSistema>();
    return n;
}

QCoro::Task<> NotificadorLocal::mostrarAhora(qint64 id, QString titulo, QString cuerpo, QString payload,
                                             QString) {
    co_await programar(id, ahora(), std::move(titulo), std::move(cuerpo), std::move(payload));
}

void NotificadorLocal::tocada(const QString& payload) {
    if (!payload.isEmpty()) lanzar(PushRouter::abrirDesdePayloadLocal(payload), QStringLiteral("Avisos"));
}

void NotificadorLocal::reemplazar(std::shared_ptr<NotificadorLocal> notificador) {
    notificadorProceso() = std::move(notificador);
}

NotificadorBandejaSistema::NotificadorBandejaSistema() = default;

NotificadorBandejaSistema::~NotificadorBandejaSistema() {
    for (auto& p : programadas_)
        delete p.reloj;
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
    connect(bandeja_, &QSystemTrayIcon::messageClicked, this,
            [this] { NotificadorLocal::tocada(payloadMostrado_); });
    bandeja_->show();
    co_return true;
}

QCoro::Task<> NotificadorBandejaSistema::programar(qint64 id, QDateTime cuando, QString titulo,
                                                   QString cuerpo, QString payload) {
    auto it = programadas_.find(id);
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
            if (ahora().msecsTo(p->cuando) > 0) {
                armar_(id);
            } else {
                disparar_(id);
            }
        });
    }
    it->reloj->start(static_cast<int>(std::clamp<qint64>(faltan, 0, kTramoMaximoMs)));
}

void NotificadorBandejaSistema::disparar_(qint64 id) {
    auto it = programadas_.find(id);
    if (it == programadas_.end()) return;
    const Programada p = *it;
    p.reloj->deleteLater();
    programadas_.erase(it);
    if (!bandeja_) return;
    payloadMostrado_ = p.payload;
    bandeja_->showMessage(p.titulo, p.cuerpo, QSystemTrayIcon::Information);
}

} // namespace nuvra
