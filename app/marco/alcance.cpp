#include "marco/alcance.h"

#include "marco/controlador.h"
#include "marco/http/peticion_http.h"
#include "marco/limite_tiempo.h"

#include <QHash>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <qcoro/qcorosignal.h>

namespace nuvra {

void relanzarSiCierre() {
    try {
        throw;
    } catch (const TrabajoCanceladoPorCierre&) {
        throw;
    } catch (...) {
    }
}

bool esCancelacionPorCierre(const std::exception_ptr& e) {
    if (!e) return false;
    try {
        std::rethrow_exception(e);
    } catch (const TrabajoCanceladoPorCierre&) {
        return true;
    } catch (...) {
        return false;
    }
}

namespace detalle {

namespace {
std::atomic<int> marcosVivos{0};
std::atomic<int> trampolinesVivos{0};
} // namespace

void contarMarco(int delta) {
    marcosVivos += delta;
}

void contarTrampolin(int delta) {
    trampolinesVivos += delta;
}

std::shared_ptr<EstadoAlcance>& alcanceEnCurso() {
    thread_local std::shared_ptr<EstadoAlcance> alcance;
    return alcance;
}

std::shared_ptr<CancelacionHttp> cancelacionDeAmbas(const std::shared_ptr<CancelacionHttp>& a,
                                                    const std::shared_ptr<CancelacionHttp>& b) {
    if (!a || a == b) return b;
    if (!b) return a;
    auto ambas = std::make_shared<CancelacionHttp>();
    if (a->cancelada() || b->cancelada()) {
        ambas->cancelar();
        return ambas;
    }
    QObject::connect(a.get(), &CancelacionHttp::alCancelar, ambas.get(), &CancelacionHttp::cancelar);
    QObject::connect(b.get(), &CancelacionHttp::alCancelar, ambas.get(), &CancelacionHttp::cancelar);
    return ambas;
}

EstadoAlcance::EstadoAlcance() : cancelacion_(std::make_shared<CancelacionHttp>()) {}

EstadoAlcance::~EstadoAlcance() = default;

void EstadoAlcance::registrar(const std::shared_ptr<EsperaRegistrada>& espera) {
    std::erase_if(esperas_, [](const std::weak_ptr<EsperaRegistrada>& e) { return e.expired(); });
    esperas_.push_back(espera);
}

void EstadoAlcance::quitar(const EsperaRegistrada* espera) {
    std::erase_if(esperas_, [espera](const std::weak_ptr<EsperaRegistrada>& e) {
        auto viva = e.lock();
        return !viva || viva.get() == espera;
    });
}

std::uint64_t EstadoAlcance::alCerrar(std::function<void()> accion) {
    const std::uint64_t id = siguiente_++;
    acciones_.emplace_back(id, std::move(accion));
    return id;
}

void EstadoAlcance::olvidarAlCerrar(std::uint64_t id) {
    std::erase_if(acciones_, [id](const auto& a) { return a.first == id; });
}

void EstadoAlcance::cerrar(bool desdeDestructor) {
    if (fase_ != Fase::abierto) return;
    fase_ = Fase::cerrando;
    duenoDestruido_ = desdeDestructor;
    // Quien corre durante el cierre puede soltar la última referencia a este estado.
    const auto sostener = shared_from_this();
    cancelacion_->cancelar();
    // Las acciones (diálogos, pausas) terminan su espera en el acto y pueden borrar a quien
    // las registró: se recorren fuera de la lista.
    auto acciones = std::move(acciones_);
    acciones_.clear();
    for (auto& [id, accion] : acciones) {
        if (accion) accion();
    }
    // Cada espera reanuda su corrutina, que puede empezar o terminar otras: una copia.
    std::vector<std::shared_ptr<EsperaRegistrada>> esperas;
    for (const auto& e : esperas_) {
        if (auto viva = e.lock()) esperas.push_back(std::move(viva));
    }
    for (const auto& e : esperas) e->cancelarPorCierre();
    esperas_.clear();
    acciones_.clear();
    fase_ = Fase::cerrado;
}

PromesaConAlcanceBase::PromesaConAlcanceBase(const std::shared_ptr<EstadoAlcance>& estado) {
    const auto& previa = cancelacionHttpDelAmbito();
    if (estado->abierto()) {
        alcance_ = estado;
        cancelacion_ = cancelacionDeAmbas(previa, estado->cancelacion());
    } else {
        // Sin ligar: corre como una tarea común, con la cancelación de quien la llamó.
        cancelacion_ = previa;
    }
}

PromesaConAlcanceBase::~PromesaConAlcanceBase() = default;

void PromesaConAlcanceBase::entrar() {
    if (dentro_) return;
    dentro_ = true;
    alcancePrevio_ = std::exchange(alcanceEnCurso(), alcance_);
    cancelacionPrevia_ = std::exchange(cancelacionHttpDelAmbito(), cancelacion_);
}

void PromesaConAlcanceBase::salir() {
    if (!dentro_) return;
    dentro_ = false;
    alcanceEnCurso() = std::move(alcancePrevio_);
    cancelacionHttpDelAmbito() = std::move(cancelacionPrevia_);
    alcancePrevio_.reset();
    cancelacionPrevia_.reset();
}

namespace {

// Guarda el alcance de un widget; es su hijo y lo cierra al borrarse con él.
class GuardaAlcance : public QObject {
public:
    explicit GuardaAlcance(QObject* dueno) : QObject(dueno), dueno_(dueno) {
        setObjectName(QStringLiteral("alcance"));
        guardas().insert(dueno_, this);
    }
    ~GuardaAlcance() override {
        guardas().remove(dueno_);
        estado_->cerrar(true);
    }
    EstadoAlcance& alcance() { return *estado_; }
    const std::shared_ptr<EstadoAlcance>& estado() const { return estado_; }

    static QHash<const QObject*, GuardaAlcance*>& guardas() {
        static QHash<const QObject*, GuardaAlcance*> g;
        return g;
    }

private:
    const QObject* dueno_;
    std::shared_ptr<EstadoAlcance> estado_ = std::make_shared<EstadoAlcance>();
};

} // namespace

std::shared_ptr<EstadoAlcance> alcanceDeObjeto(const QObject& objeto) {
    if (GuardaAlcance* g = GuardaAlcance::guardas().value(&objeto)) return g->estado();
    auto* g = new GuardaAlcance(const_cast<QObject*>(&objeto));
    return g->estado();
}

} // namespace detalle

void cerrarAlcancesDe(QObject* raiz) {
    if (!raiz) return;
    auto& guardas = detalle::GuardaAlcance::guardas();
    if (auto* g = guardas.value(raiz)) g->alcance().cerrar(false);
    const auto hijos = raiz->findChildren<QObject*>();
    for (QObject* o : hijos) {
        if (auto* g = guardas.value(o)) {
            const auto estado = g->estado();
            estado->cerrar(false);
        }
    }
}

int corrutinasConAlcanceVivas() {
    return detalle::marcosVivos.load();
}

int trampolinesDeEsperaVivos() {
    return detalle::trampolinesVivos.load();
}

Alcance::Alcance() : estado_(std::make_shared<detalle::EstadoAlcance>()) {}

Alcance::~Alcance() {
    estado_->cerrar(true);
}

AlCerrarAlcance::AlCerrarAlcance(std::function<void()> accion) {
    const auto& estado = detalle::alcanceEnCurso();
    if (!estado || !estado->abierto()) return;
    alcance_ = estado;
    id_ = estado->alCerrar(std::move(accion));
}

AlCerrarAlcance::~AlCerrarAlcance() {
    if (auto estado = alcance_.lock()) estado->olvidarAlCerrar(id_);
}

bool alcanceEnCursoCerrando() {
    const auto& estado = detalle::alcanceEnCurso();
    return estado && !estado->abierto();
}

QCoro::Task<> pausa(std::chrono::milliseconds duracion) {
    if (alcanceEnCursoCerrando()) co_return;
    AvisoTerminado aviso;
    QTimer temporizador;
    temporizador.setSingleShot(true);
    QObject::connect(&temporizador, &QTimer::timeout, &aviso, &AvisoTerminado::terminado);
    AlCerrarAlcance alCerrar([&aviso, &temporizador] {
        temporizador.stop();
        Q_EMIT aviso.terminado();
    });
    temporizador.start(duracion);
    auto fin = qCoro(&aviso, &AvisoTerminado::terminado);
    co_await std::move(fin);
}

} // namespace nuvra
