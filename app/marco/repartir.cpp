#include "marco/repartir.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace nuvra {

struct EquipoDeHilos::Estado {
    std::mutex candado;
    std::condition_variable cambio;
    // Cambia con cada reparto nuevo; los ayudantes despiertos la leen sin tomar el candado.
    std::atomic<quint64> generacion{0};
    std::atomic<bool> fin{false};
    std::atomic<qsizetype> siguiente{0};
    std::atomic<bool> fallo{false};
    // Bajo el candado: el reparto abierto, quiénes trabajan en él y quiénes duermen.
    void (*correr)(void*, qsizetype) = nullptr;
    void* contexto = nullptr;
    qsizetype bloques = 0;
    bool abierto = false;
    int enTrabajo = 0;
    int dormidos = 0;
    std::exception_ptr error;

    void tomarBloques(void (*f)(void*, qsizetype), void* c, qsizetype n) {
        for (qsizetype b = siguiente.fetch_add(1, std::memory_order_relaxed);
             b < n && !fallo.load(std::memory_order_relaxed); b = siguiente.fetch_add(1, std::memory_order_relaxed)) {
            try {
                f(c, b);
            } catch (...) {
                const std::lock_guard<std::mutex> l(candado);
                if (!error) error = std::current_exception();
                fallo.store(true, std::memory_order_relaxed);
            }
        }
    }

    // Hasta que cambie la generación o se acabe el equipo, dormido: un ayudante que gira
    // esperando le quita el núcleo al que reparte (o a la ventana) en un equipo con pocos.
    void esperarCambio(quint64 vista) {
        std::unique_lock<std::mutex> l(candado);
        ++dormidos;
        cambio.wait(l, [&] { return generacion.load() != vista || fin.load(); });
        --dormidos;
    }

    void ayudar() {
        quint64 vista = 0;
        for (;;) {
            esperarCambio(vista);
            std::unique_lock<std::mutex> l(candado);
            if (fin.load()) return;
            vista = generacion.load();
            if (!abierto) continue;
            ++enTrabajo;
            const auto f = correr;
            void* const c = contexto;
            const qsizetype n = bloques;
            l.unlock();
            tomarBloques(f, c, n);
            l.lock();
            if (--enTrabajo == 0) cambio.notify_all();
        }
    }
};

EquipoDeHilos::EquipoDeHilos(QThreadPool& grupo, qsizetype ayudantes)
    : estado_(std::make_shared<Estado>()) {
    // Cada ayudante guarda el estado: uno que llega después de irse el equipo solo ve el fin.
    for (qsizetype k = 0; k < ayudantes; ++k)
        if (!grupo.tryStart([e = estado_] { e->ayudar(); })) break;
}

EquipoDeHilos::~EquipoDeHilos() {
    const std::lock_guard<std::mutex> l(estado_->candado);
    estado_->fin.store(true);
    estado_->cambio.notify_all();
}

void EquipoDeHilos::repartir_(qsizetype bloques, void (*correr)(void*, qsizetype), void* contexto) {
    if (bloques <= 0) return;
    Estado& e = *estado_;
    {
        const std::lock_guard<std::mutex> l(e.candado);
        e.correr = correr;
        e.contexto = contexto;
        e.bloques = bloques;
        e.siguiente.store(0, std::memory_order_relaxed);
        e.fallo.store(false, std::memory_order_relaxed);
        e.error = nullptr;
        e.abierto = true;
        e.generacion.fetch_add(1, std::memory_order_release);
        if (e.dormidos > 0) e.cambio.notify_all();
    }
    e.tomarBloques(correr, contexto, bloques);
    std::exception_ptr error;
    {
        // Cerrado el reparto, ningún ayudante entra más en él; se espera a los que están dentro.
        std::unique_lock<std::mutex> l(e.candado);
        e.abierto = false;
        e.cambio.wait(l, [&] { return e.enTrabajo == 0; });
        error = std::exchange(e.error, nullptr);
    }
    if (error) std::rethrow_exception(error);
}

} // namespace nuvra
