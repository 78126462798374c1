#include "core/offline/trabajador_base_offline.h"

#include "core/offline/en_paralelo.h"
#include "core/offline/offline_db.h"

#include <QGlobalStatic>
#include <QThread>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace nuvra {

namespace {

// Los hilos que ayudan al de la base a preparar una página (enParalelo).
struct GrupoDeParalelo : QThreadPool {
    GrupoDeParalelo() {
        setObjectName(QStringLiteral("paraleloOffline"));
        // El que llama corre su propio tramo: el grupo solo pone los demás.
        setMaxThreadCount(static_cast<int>(std::max<qsizetype>(1, maximoHilosDeParalelo() - 1)));
    }
};

Q_GLOBAL_STATIC(GrupoDeParalelo, grupoParalelo)

} // namespace

QThreadPool& grupoDeParalelo() {
    return *grupoParalelo();
}

qsizetype hilosDeParalelo() {
    std::optional<double> carga;
#if defined(Q_OS_UNIX)
    if (double c = 0; getloadavg(&c, 1) == 1) carga = c;
#endif
    return hilosParaCarga(maximoHilosDeParalelo(), QThread::idealThreadCount(), carga);
}

class TrabajadorBaseOffline::Hilo : public QThread {
public:
    explicit Hilo(QString ruta)
        : ruta_(std::move(ruta)) {
        setObjectName(QStringLiteral("baseOffline"));
    }

    void encargar(std::function<void(OfflineDb*)> trabajo) {
        {
            std::lock_guard candado(mutex_);
            cola_.push_back(std::move(trabajo));
        }
        hayTrabajo_.notify_one();
    }

    void detener() {
        {
            std::lock_guard candado(mutex_);
            detener_ = true;
        }
        hayTrabajo_.notify_one();
        wait();
    }

protected:
    void run() override {
        // La conexión nace, trabaja y se cierra en este hilo: Qt no deja usarla en otro.
        auto db = OfflineDb::conexionDeTrabajo(ruta_);
        OfflineDb* abierta = db && db->abierta() ? db.get() : nullptr;
        for (;;) {
            std::function<void(OfflineDb*)> trabajo;
            {
                std::unique_lock candado(mutex_);
                hayTrabajo_.wait(candado, [&] { return detener_ || !cola_.empty(); });
                // Lo ya encargado se termina aun al cerrar: quien lo espera recibe su respuesta.
                if (cola_.empty()) break;
                trabajo = std::move(cola_.front());
                cola_.pop_front();
            }
            trabajo(abierta);
        }
        db.reset();
    }

private:
    QString ruta_;
    std::mutex mutex_;
    std::condition_variable hayTrabajo_;
    std::deque<std::function<void(OfflineDb*)>> cola_;
    bool detener_ = false;
};

TrabajadorBaseOffline::TrabajadorBaseOffline(QString ruta)
    : hilo_(std::make_unique<Hilo>(std::move(ruta))) {
    hilo_->start();
}

TrabajadorBaseOffline::~TrabajadorBaseOffline() {
    hilo_->detener();
}

void TrabajadorBaseOffline::encargar(std::function<void(OfflineDb*)> trabajo) {
    hilo_->encargar(std::move(trabajo));
}

} // namespace nuvra
