#include "marco/alcance.h"
#include "marco/alcance_cuerpos.h"

#include "marco/controlador.h"
#include "marco/http/peticion_http.h"
#include "marco/limite_tiempo.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <qcoro/qcorosignal.h>

namespace nuvra {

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

namespace {
// La cancelación de un alcance (o la que combina una con la de un alcance). No pasa a las
// corrutinas de otros dueños que arrancan dentro de una ligada: lo que un controlador pone en
// marcha en otro (la pantalla siguiente, un servicio) no se corta cuando él se cierra.
class CancelacionDeAlcance : public CancelacionHttp {};

// La de quien llama (un diálogo de progreso) junto con la de un alcance: la de quien llama sí
// sigue pasando a lo que se arranca desde aquí.
class CancelacionCombinada : public CancelacionDeAlcance {
public:
    std::shared_ptr<CancelacionHttp> deQuienLlama;
};

// La parte de `c` que puso quien llama, sin la de ningún alcance.
std::shared_ptr<CancelacionHttp> deQuienLlama(const std::shared_ptr<CancelacionHttp>& c) {
    if (auto* combinada = dynamic_cast<const CancelacionCombinada*>(c.get())) return combinada->deQuienLlama;
    if (dynamic_cast<const CancelacionDeAlcance*>(c.get())) return nullptr;
    return c;
}
} // namespace

std::shared_ptr<CancelacionHttp> cancelacionDeAmbas(const std::shared_ptr<CancelacionHttp>& a,
                                                    const std::shared_ptr<CancelacionHttp>& b) {
    if (!a || a == b) return b;
    if (!b) return a;
    auto ambas = std::make_shared<CancelacionCombinada>();
    ambas->deQuienLlama = a;
    if (a->cancelada() || b->cancelada()) {
        ambas->cancelar();
        return ambas;
    }
    QObject::connect(a.get(), &CancelacionHttp::alCancelar, ambas.get(), &CancelacionHttp::cancelar);
    QObject::connect(b.get(), &CancelacionHttp::alCancelar, ambas.get(), &CancelacionHttp::cancelar);
    return ambas;
}

namespace {
std::vector<std::shared_ptr<EsperaRegistrada>> vivas(const std::vector<std::weak_ptr<EsperaRegistrada>>& esperas) {
    std::vector<std::shared_ptr<EsperaRegistrada>> salida;
    for (const auto& e : esperas) {
        if (auto viva = e.lock()) salida.push_back(std::move(viva));
    }
    return salida;
}
} // namespace

void reanudarDespues(std::function<void()> reanudar) {
    // Sin ciclo de eventos (el proceso termina) no queda a quién reanudar.
    if (!QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(reanudar), Qt::QueuedConnection);
}

EstadoAlcance::EstadoAlcance() : cancelacion_(std::make_shared<CancelacionDeAlcance>()) {}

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
    if (desdeDestructor) sinDueno_ = true;
    if (fase_ != Fase::abierto) return;
    fase_ = Fase::cerrando;
    // Quien corre durante el cierre puede soltar la última referencia a este estado.
    const auto sostener = shared_from_this();
    // Primero, ninguna espera entrega ya su resultado. La corrutina se reanuda (con la
    // cancelación) cuando termina lo que esperaba, y no antes: su marco guarda lo que esa tarea
    // puede estar leyendo (argumentos por referencia, el cierre de una lambda).
    for (const auto& e : vivas(esperas_)) e->cancelarPorCierre();
    // Luego se termina lo que esperan: las peticiones se cortan, y los diálogos y las pausas del
    // kit se cierran. Casi siempre eso reanuda aquí mismo, con el dueño vivo, a quien esperaba.
    cancelacion_->cancelar();
    // Las acciones pueden borrar a quien las registró: se recorren fuera de la lista.
    auto acciones = std::move(acciones_);
    acciones_.clear();
    for (auto& [id, accion] : acciones) {
        if (accion) accion();
    }
    acciones_.clear();
    fase_ = Fase::cerrado;
}

PromesaConAlcanceBase::PromesaConAlcanceBase(const std::shared_ptr<EstadoAlcance>& estado) {
    const auto& previa = cancelacionHttpDelAmbito();
    if (estado->abierto()) {
        alcance_ = estado;
        // De la de quien llama pasa lo que puso él (un diálogo de progreso), no la de su alcance.
        cancelacion_ = cancelacionDeAmbas(deQuienLlama(previa), estado->cancelacion());
    } else {
        // Sin ligar: corre como una tarea común, con la cancelación de quien la llamó.
        cancelacion_ = previa;
    }
}

PromesaConAlcanceBase::~PromesaConAlcanceBase() = default;

namespace {
struct Corriendo {
    int cuerpos = 0;
    std::vector<std::function<void()>> alTerminar;
};
// Solo el hilo de la ventana liga corrutinas a dueños.
QHash<const EstadoAlcance*, Corriendo>& corriendo() {
    static QHash<const EstadoAlcance*, Corriendo> c;
    return c;
}
} // namespace

int cuerposCorriendo(const EstadoAlcance& estado) {
    const auto it = corriendo().constFind(&estado);
    return it == corriendo().constEnd() ? 0 : it->cuerpos;
}

void alDejarDeCorrer(const std::shared_ptr<EstadoAlcance>& estado, std::function<void()> accion) {
    auto it = corriendo().find(estado.get());
    if (it == corriendo().end() || it->cuerpos == 0) {
        accion();
        return;
    }
    it->alTerminar.push_back(std::move(accion));
}

void PromesaConAlcanceBase::entrar() {
    if (dentro_) return;
    dentro_ = true;
    if (alcance_) ++corriendo()[alcance_.get()].cuerpos;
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
    if (!alcance_) return;
    auto it = corriendo().find(alcance_.get());
    if (it == corriendo().end() || --it->cuerpos > 0) return;
    auto acciones = std::move(it->alTerminar);
    corriendo().erase(it);
    for (auto& accion : acciones)
        accion();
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
