#include "core/offline/trabajador_base_offline.h"

#include "core/offline/en_paralelo.h"
#include "core/offline/offline_db.h"

#include <QGlobalStatic>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace nuvra {

namespace {

// El volcado del WAL a la base (copiar sus páginas y dos fsync: 20–35 ms tras unas mil
// páginas) lo hace quien confirma la transacción que pasa del límite, casi siempre el hilo de
// la base a media subida o descarga, con la ventana esperando esa toma o esa página. Este
// hilo, con su propia conexión, copia antes lo que escriben el hilo de la base y la ventana: tras
// cada aviso, a lo más una vez por intervalo, en modo PASSIVE, que no toma el candado de
// escritura, así que las otras dos conexiones siguen leyendo y escribiendo mientras tanto.
// Al llegar al límite, quien confirma solo copia lo que falte. El límite de cada conexión
// queda como estaba (mil páginas en la del hilo de la base), y con él la cota del WAL: unas
// mil páginas y una transacción, pues tras un volcado completo la siguiente escritura vuelve
// a empezar el WAL desde el principio.
class VolcadoWal : public QThread {
public:
    static constexpr std::chrono::milliseconds intervalo{50};

    explicit VolcadoWal(QString ruta)
        : ruta_(std::move(ruta)) {
        setObjectName(QStringLiteral("volcadoWal"));
    }

    void avisar() {
        {
            std::lock_guard candado(mutex_);
            pedido_ = true;
        }
        hayPedido_.notify_one();
    }

    void detener() {
        {
            std::lock_guard candado(mutex_);
            detener_ = true;
        }
        hayPedido_.notify_one();
        wait();
    }

protected:
    void run() override {
        std::unique_ptr<OfflineDb> db;
        std::unique_lock candado(mutex_);
        for (;;) {
            hayPedido_.wait(candado, [&] { return detener_ || pedido_; });
            // Al cerrar no hace falta: la última conexión que se cierra vuelca lo que quede.
            if (detener_) break;
            pedido_ = false;
            candado.unlock();
            // La conexión se abre al primer aviso: para entonces la otra ya dejó la base en WAL. Una
            // que no abrió (la base ocupada un momento) se intenta otra vez en el aviso siguiente.
            if (!db || !db->abierta()) db = OfflineDb::conexionDeTrabajo(ruta_);
            if (db && db->abierta()) {
                try {
                    db->valor(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
                } catch (const std::exception&) {
                    // Un volcado que no pudo hacerse lo hará el siguiente, o la conexión que
                    // pase del límite.
                }
            }
            candado.lock();
            hayPedido_.wait_for(candado, intervalo, [&] { return detener_; });
        }
        candado.unlock();
        db.reset();
    }

private:
    QString ruta_;
    std::mutex mutex_;
    std::condition_variable hayPedido_;
    bool pedido_ = false;
    bool detener_ = false;
};

// Los hilos que ayudan al de la base a preparar una página (enParalelo).
struct GrupoDeParalelo : QThreadPool {
    GrupoDeParalelo() {
        setObjectName(QStringLiteral("paraleloOffline"));
        // El que llama corre su propio tramo: el grupo solo pone los demás.
        setMaxThreadCount(static_cast<int>(std::max<qsizetype>(1, hilosDeParalelo() - 1)));
    }
};

Q_GLOBAL_STATIC(GrupoDeParalelo, grupoParalelo)

} // namespace

QThreadPool& grupoDeParalelo() {
    return *grupoParalelo();
}

class TrabajadorBaseOffline::Hilo : public QThread {
public:
    explicit Hilo(QString ruta)
        : ruta_(std::move(ruta))
        , volcado_(ruta_) {
        setObjectName(QStringLiteral("baseOffline"));
        volcado_.start();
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
        volcado_.detener();
    }

    void avisarVolcado() { volcado_.avisar(); }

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
            if (abierta) volcado_.avisar();
        }
        db.reset();
    }

private:
    QString ruta_;
    std::mutex mutex_;
    std::condition_variable hayTrabajo_;
    std::deque<std::function<void(OfflineDb*)>> cola_;
    bool detener_ = false;
    VolcadoWal volcado_;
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

void TrabajadorBaseOffline::avisarVolcado() {
    hilo_->avisarVolcado();
}

} // namespace nuvra
