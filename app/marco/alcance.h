#pragma once

#include <QtGlobal>
#include <concepts>
#include <coroutine>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>
#include <vector>

class QObject;
class QWidget;

namespace nuvra {

class CancelacionHttp;
class Controlador;

// El desenlace de una corrutina cuyo dueño se cerró mientras esperaba. No deriva de
// std::exception ni de ErrorHttp a propósito: ningún `catch (const std::exception&)` la
// atrapa, y lanzar() la calla (es el "cancelado" del kit, no una falla).
struct TrabajoCanceladoPorCierre {};

// Dentro de un `catch (...)` de una corrutina con dueño: vuelve a lanzar la cancelación por
// cierre para que el bloque no avise ni arranque nada mientras el dueño se cierra.
void relanzarSiCierre();
bool esCancelacionPorCierre(const std::exception_ptr& e);

// Para quien espera desde fuera el trabajo de otro dueño: si ese dueño se cierra a media espera,
// el trabajo vale `siSeCierra` en lugar de la cancelación, que es solo del dueño que se cerró (la
// corrutina de quien espera sigue). Cualquier otra falla pasa igual.
template <class T> [[nodiscard]] QCoro::Task<T> valorSiSeCierra(QCoro::Task<T> tarea, T siSeCierra) {
    try {
        co_return co_await std::move(tarea);
    } catch (const TrabajoCanceladoPorCierre&) {
        co_return siSeCierra;
    }
}

namespace detalle {

class EstadoAlcance;

// Una espera registrada en un alcance: al cerrarlo, la corrutina que espera se reanuda con
// TrabajoCanceladoPorCierre.
class EsperaRegistrada {
public:
    virtual ~EsperaRegistrada() = default;
    // Lo que termine esta espera ya no se entrega: la corrutina se reanuda con
    // TrabajoCanceladoPorCierre en cuanto termine lo que espera.
    virtual void cancelarPorCierre() = 0;
};

// Corre `reanudar` en la siguiente vuelta del ciclo de eventos.
void reanudarDespues(std::function<void()> reanudar);

class EstadoAlcance : public std::enable_shared_from_this<EstadoAlcance> {
public:
    enum class Fase { abierto, cerrando, cerrado };

    EstadoAlcance();
    ~EstadoAlcance();
    EstadoAlcance(const EstadoAlcance&) = delete;
    EstadoAlcance& operator=(const EstadoAlcance&) = delete;

    Fase fase() const { return fase_; }
    bool abierto() const { return fase_ == Fase::abierto; }
    // El dueño se está borrando o ya se borró: lo que se reanude desde ahora va a la siguiente
    // vuelta del ciclo, nunca dentro de su destructor.
    bool sinDueno() const { return sinDueno_; }
    void soltarDueno() { sinDueno_ = true; }
    const std::shared_ptr<CancelacionHttp>& cancelacion() const { return cancelacion_; }

    void registrar(const std::shared_ptr<EsperaRegistrada>& espera);
    void quitar(const EsperaRegistrada* espera);

    std::uint64_t alCerrar(std::function<void()> accion);
    void olvidarAlCerrar(std::uint64_t id);

    void cerrar(bool desdeDestructor);

private:
    Fase fase_ = Fase::abierto;
    bool sinDueno_ = false;
    std::shared_ptr<CancelacionHttp> cancelacion_;
    std::vector<std::weak_ptr<EsperaRegistrada>> esperas_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> acciones_;
    std::uint64_t siguiente_ = 1;
};

// El alcance de la corrutina que corre ahora en este hilo (nulo fuera de una con dueño).
std::shared_ptr<EstadoAlcance>& alcanceEnCurso();

// Cuentas de depuración que leen las pruebas: marcos de corrutinas con dueño y trampolines
// de espera que siguen vivos.
void contarMarco(int delta);
void contarTrampolin(int delta);

// Una cancelación que salta cuando salta cualquiera de las dos.
std::shared_ptr<CancelacionHttp> cancelacionDeAmbas(const std::shared_ptr<CancelacionHttp>& a,
                                                    const std::shared_ptr<CancelacionHttp>& b);

// El alcance de un widget: lo guarda un objeto hijo que se crea con su primera corrutina y
// lo cierra al borrarse (con el widget ya destruido: por eso sus catch (...) empiezan con
// relanzarSiCierre()). Navegador::quitar cierra antes, con la página viva, los de la página
// y los de todo lo que contiene.
std::shared_ptr<EstadoAlcance> alcanceDeObjeto(const QObject& objeto);

} // namespace detalle

// Cierra los alcances de `raiz` y de todos sus descendientes.
void cerrarAlcancesDe(QObject* raiz);

int corrutinasConAlcanceVivas();
int trampolinesDeEsperaVivos();

// El alcance del trabajo de un dueño (un controlador, un servicio, una pantalla).
//
// Regla: toda corrutina miembro de un Controlador o de un widget (y toda función corrutina
// cuyo primer parámetro es una referencia a uno) queda ligada al alcance de su dueño al
// crearse. Cuando el dueño se cierra (Registro lo quita, el navegador quita su página, o su
// destructor si nadie lo cerró), cerrar():
//   1. marca cada espera pendiente: lo que termine ya no se entrega, y la corrutina se
//      reanuda con TrabajoCanceladoPorCierre en cuanto termina lo que esperaba;
//   2. corta las peticiones HTTP de ese trabajo (el servidor ve la conexión cerrada), rechaza
//      los diálogos del kit y detiene las pausas del kit, de modo que esas esperas terminan en
//      ese momento y la corrutina desenrolla ahí, con el dueño vivo.
// Lo que no se puede cortar (una tarea de otro dueño) termina a su tiempo; la corrutina se
// reanuda entonces, solo para desenrollar, y si el dueño ya se está borrando, en la siguiente
// vuelta del ciclo. Ninguna corrutina ligada vuelve a correr código suyo después de una espera
// una vez cerrado su dueño: no hace falta el `QPointer yo` ni `if (cerrado()) co_return` tras un
// co_await. Sí hacen falta los guardias de lo que no es el dueño (un diálogo, un widget hijo,
// un número de secuencia) y los de lambdas, conexiones y QTimer::singleShot, que no son
// corrutinas ligadas.
//
// Una corrutina creada cuando su dueño ya está cerrado (por ejemplo, el guardado de un
// borrador que arranca onClose) no se liga: corre como una tarea común hasta su final, y
// debe guardar a su dueño a mano como antes.
//
// Un `catch (...)` en una corrutina ligada también recibe la cancelación: si avisaría,
// arrancaría trabajo nuevo o tocaría al dueño, empieza con relanzarSiCierre(). Lo que debe
// volver a su valor en cualquier salida va en un ReiniciarAlSalir (o BanderaOcupado).
//
// Las peticiones llevan la cancelación del alcance de la corrutina que las crea, junto con la
// que haya puesto quien la llamó con conCancelacionHttp (un diálogo de progreso). La de un
// alcance no pasa a las corrutinas de otro dueño que arrancan desde él: lo que un controlador
// pone en marcha en un servicio o en la pantalla siguiente no se corta cuando él se cierra.
//
// Lo que es de la pantalla (sus lecturas, sus diálogos, sus avisos, su refresco) termina con
// ella. Lo que el usuario ya comprometió no: un cobro, un pago, una entrega o un corte de
// caja, un registro guardado, un timbrado (todo lo que cuesta dinero o datos si se pierde o se
// repite) es de la sesión. Va por SesionUsuario::comprometer (marco/sesion_usuario.h), que llama
// a su fábrica fuera de este alcance: sigue cuando su pantalla se cierra hasta la respuesta del
// servidor o su respaldo sin red, avisa su desenlace por el shell a su usuario y, al salir del
// programa, queda donde el siguiente arranque lo termina con la misma clave. La pantalla solo
// lo mira.
class Alcance {
public:
    Alcance();
    ~Alcance();
    Alcance(const Alcance&) = delete;
    Alcance& operator=(const Alcance&) = delete;

    void cerrar() { estado_->cerrar(false); }
    bool abierto() const { return estado_->abierto(); }
    const std::shared_ptr<detalle::EstadoAlcance>& estado() const { return estado_; }

private:
    friend class Controlador;
    void cerrarDesdeDestructor() { estado_->cerrar(true); }
    std::shared_ptr<detalle::EstadoAlcance> estado_;
};

// Mientras vive, cerrar el alcance en curso (el de la corrutina que lo crea) corre `accion`:
// así el kit detiene sus pausas y rechaza sus diálogos. Fuera de una corrutina ligada, o con
// el alcance ya cerrándose, no registra nada.
class AlCerrarAlcance {
public:
    AlCerrarAlcance() = default;
    explicit AlCerrarAlcance(std::function<void()> accion);
    ~AlCerrarAlcance();
    AlCerrarAlcance(const AlCerrarAlcance&) = delete;
    AlCerrarAlcance& operator=(const AlCerrarAlcance&) = delete;

private:
    std::weak_ptr<detalle::EstadoAlcance> alcance_;
    std::uint64_t id_ = 0;
};

// Verdadero dentro de una corrutina ligada cuyo alcance ya se está cerrando: lo que se
// empiece ahí debe terminar en el acto.
bool alcanceEnCursoCerrando();

// Pausa del kit: como QCoro::sleepFor, pero termina en el acto si se cierra el alcance de
// quien la espera (sin dejar un temporizador ni un marco vivo).
[[nodiscard]] QCoro::Task<> pausa(std::chrono::milliseconds duracion);

// Pone un valor de vuelta al salir del bloque por cualquier camino (co_return, excepción,
// cierre del dueño): la bandera "ocupado" de una carga. Si el dueño se está destruyendo (se
// cerró desde su destructor), no la toca.
namespace detalle {
template <class P> struct ValorDePropiedad {
    using Tipo = P;
};
template <class P>
    requires requires { typename P::value_type; }
struct ValorDePropiedad<P> {
    using Tipo = typename P::value_type;
};
} // namespace detalle

template <class Propiedad> class ReiniciarAlSalir {
public:
    using Valor = typename detalle::ValorDePropiedad<Propiedad>::Tipo;

    ReiniciarAlSalir(Propiedad& propiedad, Valor alSalir)
        : propiedad_(propiedad), alSalir_(std::move(alSalir)), alcance_(detalle::alcanceEnCurso()) {}
    ~ReiniciarAlSalir() {
        // Cancelada por el cierre de su dueño: la bandera ya no es de nadie.
        if (auto a = alcance_.lock(); a && !a->abierto()) return;
        propiedad_ = std::move(alSalir_);
    }
    ReiniciarAlSalir(const ReiniciarAlSalir&) = delete;
    ReiniciarAlSalir& operator=(const ReiniciarAlSalir&) = delete;

private:
    Propiedad& propiedad_;
    Valor alSalir_;
    std::weak_ptr<detalle::EstadoAlcance> alcance_;
};

// La bandera de ocupado más común: la pone en true ahora y en false al salir.
template <class Propiedad> class BanderaOcupado : public ReiniciarAlSalir<Propiedad> {
public:
    explicit BanderaOcupado(Propiedad& propiedad) : ReiniciarAlSalir<Propiedad>(propiedad, false) {
        propiedad = true;
    }
};

namespace detalle {

// Lo que guarda el trampolín: el esperable tal cual (una tarea se mueve adentro).
template <class A> struct Guardado {
    using Tipo = std::remove_cvref_t<A>;
    static constexpr bool mover = std::is_rvalue_reference_v<A&&> || QCoro::detail::isTask_v<Tipo>;
    // Un esperable con nombre que no es una tarea se copia (un QFuture, un puntero): el
    // original sigue siendo de quien lo nombró.
    static constexpr bool valido = mover || std::is_copy_constructible_v<Tipo>;
};

template <class S>
using ResultadoDe = typename QCoro::detail::awaitable_return_type<std::remove_cvref_t<
    decltype(std::declval<QCoro::detail::TaskPromiseBase&>().await_transform(std::declval<S>()))>>::type;

class PromesaConAlcanceBase;

template <class R> class EsperaConAlcance final : public EsperaRegistrada {
public:
    using Valor = std::conditional_t<std::is_void_v<R>, bool, R>;

    EsperaConAlcance(PromesaConAlcanceBase* promesa, std::shared_ptr<EstadoAlcance> alcance)
        : promesa_(promesa), alcance_(std::move(alcance)) {}

    void cancelarPorCierre() override;
    // El trampolín terminó de esperar.
    void terminar();

    PromesaConAlcanceBase* promesa_;
    std::shared_ptr<EstadoAlcance> alcance_;
    std::coroutine_handle<> cuerpo_;
    bool suspendido_ = false;
    bool entregado_ = false;
    bool cancelado_ = false;
    std::optional<Valor> valor_;
    std::exception_ptr error_;

};

template <class S, class R> QCoro::Task<> trampolin(S esperable, std::shared_ptr<EsperaConAlcance<R>> espera) {
    struct Cuenta {
        Cuenta() { contarTrampolin(1); }
        ~Cuenta() { contarTrampolin(-1); }
    } cuenta;
    try {
        if constexpr (std::is_void_v<R>) {
            co_await std::move(esperable);
            espera->valor_.emplace(true);
        } else {
            espera->valor_.emplace(co_await std::move(esperable));
        }
    } catch (...) {
        espera->error_ = std::current_exception();
    }
    espera->terminar();
}

template <class C> const std::shared_ptr<EstadoAlcance>& estadoDe(const C& dueno);

class PromesaConAlcanceBase {
public:
    explicit PromesaConAlcanceBase(const std::shared_ptr<EstadoAlcance>& estado);
    ~PromesaConAlcanceBase();

    // Pone el alcance y la cancelación HTTP de este cuerpo mientras corre, y devuelve los de
    // quien lo reanudó al suspenderse.
    void entrar();
    void salir();

    const std::shared_ptr<EstadoAlcance>& alcance() const { return alcance_; }

private:
    std::shared_ptr<EstadoAlcance> alcance_;
    std::shared_ptr<CancelacionHttp> cancelacion_;
    std::shared_ptr<EstadoAlcance> alcancePrevio_;
    std::shared_ptr<CancelacionHttp> cancelacionPrevia_;
    bool dentro_ = false;
};

template <class R> void EsperaConAlcance<R>::cancelarPorCierre() {
    if (entregado_) return;
    cancelado_ = true;
}

template <class R> void EsperaConAlcance<R>::terminar() {
    if (entregado_) return;
    entregado_ = true;
    if (alcance_) {
        alcance_->quitar(this);
        // Lo que llega mientras el dueño se cierra no se entrega: la corrutina termina cancelada.
        if (!alcance_->abierto()) cancelado_ = true;
    }
    if (!suspendido_) return; // sigue dentro de await_suspend: no se suspende
    if (cancelado_ && alcance_ && alcance_->sinDueno()) {
        reanudarDespues([promesa = promesa_, cuerpo = cuerpo_] {
            promesa->entrar();
            cuerpo.resume();
        });
        return;
    }
    promesa_->entrar();
    cuerpo_.resume();
}

template <class S, class R> class EsperadorConAlcance {
public:
    EsperadorConAlcance(PromesaConAlcanceBase* promesa, S&& esperable)
        : promesa_(promesa), esperable_(std::move(esperable)) {}

    bool await_ready() const noexcept {
        const auto& a = promesa_->alcance();
        return a && !a->abierto();
    }

    bool await_suspend(std::coroutine_handle<> cuerpo) {
        espera_ = std::make_shared<EsperaConAlcance<R>>(promesa_, promesa_->alcance());
        espera_->cuerpo_ = cuerpo;
        if (espera_->alcance_) espera_->alcance_->registrar(espera_);
        trampolin<S, R>(std::move(esperable_), espera_);
        if (espera_->entregado_) return false;
        espera_->suspendido_ = true;
        promesa_->salir();
        return true;
    }

    auto await_resume() {
        if (!espera_ || espera_->cancelado_) throw TrabajoCanceladoPorCierre{};
        if (espera_->error_) std::rethrow_exception(espera_->error_);
        if constexpr (!std::is_void_v<R>) return std::move(*espera_->valor_);
    }

private:
    PromesaConAlcanceBase* promesa_;
    S esperable_;
    std::shared_ptr<EsperaConAlcance<R>> espera_;
};

// Las dos formas en que una tarea de QCoro suelta su marco (ver PromesaConAlcance).
template <class P>
concept AvisaSinEspera = requires(P& p) {
    p.setDestroyHandle();
};
template <class P>
concept CuentaQuienesTienenElMarco = requires(P& p) {
    p.refCoroutine();
    p.derefCoroutine();
};

// La promesa de una corrutina ligada. La tarea de QCoro guarda un coroutine_handle de su
// propia promesa (que es final): la suya va como primer miembro, con la misma alineación,
// de modo que el handle que se arma desde ella apunta al mismo marco.
template <class T> struct PromesaDeQCoro {
    QCoro::detail::TaskPromise<T> base_;
};

template <class T> class PromesaConAlcance : public PromesaDeQCoro<T>, public PromesaConAlcanceBase {
public:
    using Base = QCoro::detail::TaskPromise<T>;
    using PromesaDeQCoro<T>::base_;

    template <class C, class... A>
    explicit PromesaConAlcance(const C& dueno, const A&...) : PromesaConAlcanceBase(estadoDe(dueno)) {
        contarMarco(1);
    }
    ~PromesaConAlcance() { contarMarco(-1); }

    QCoro::Task<T> get_return_object() noexcept {
        static_assert(alignof(PromesaConAlcance) == alignof(Base), "el marco se ubica por la alineación de la promesa");
        // El handle de QCoro ubica el marco desde su promesa: tiene que estar al principio de esta.
        if (static_cast<const void*>(&base_) != static_cast<const void*>(this)) std::terminate();
        return QCoro::Task<T>{std::coroutine_handle<Base>::from_promise(base_)};
    }
    std::suspend_never initial_suspend() noexcept {
        entrar();
        return {};
    }
    auto final_suspend() noexcept {
        salir();
        return base_.final_suspend();
    }
    void unhandled_exception() { base_.unhandled_exception(); }
    // Lo que la tarea le pide a su promesa depende de la versión de QCoro: la 0.8 (la de Debian
    // 12) le avisa que ya nadie la espera; las más nuevas llevan la cuenta de quienes tienen el
    // marco. Las dos cosas son de la promesa de QCoro, que es la que destruye el marco.
    bool setDestroyHandle() noexcept requires AvisaSinEspera<Base> { return base_.setDestroyHandle(); }
    void refCoroutine() requires CuentaQuienesTienenElMarco<Base> { base_.refCoroutine(); }
    void derefCoroutine() requires CuentaQuienesTienenElMarco<Base> { base_.derefCoroutine(); }

    template <class A> auto await_transform(A&& esperable) {
        static_assert(Guardado<A>::valido,
                      "Una corrutina ligada a un alcance espera temporales, tareas o esperables que se "
                      "copian: el esperable pasa al trampolín (una pausa: pausa())");
        using S = typename Guardado<A>::Tipo;
        using R = ResultadoDe<S>;
        if constexpr (!Guardado<A>::mover) {
            S copia = esperable;
            return EsperadorConAlcance<S, R>(this, std::move(copia));
        } else {
            return EsperadorConAlcance<S, R>(this, std::move(esperable));
        }
    }

};

template <class T> class PromesaConAlcanceValor final : public PromesaConAlcance<T> {
public:
    using PromesaConAlcance<T>::PromesaConAlcance;
    void return_value(T&& valor) noexcept { this->base_.return_value(std::move(valor)); }
    void return_value(const T& valor) noexcept { this->base_.return_value(valor); }
    template <class U>
        requires QCoro::concepts::constructible_from<T, U>
    void return_value(U&& valor) noexcept {
        this->base_.return_value(std::forward<U>(valor));
    }
};

class PromesaConAlcanceVacia final : public PromesaConAlcance<void> {
public:
    using PromesaConAlcance<void>::PromesaConAlcance;
    void return_void() noexcept {}
};

template <class T>
using PromesaLigada = std::conditional_t<std::is_void_v<T>, PromesaConAlcanceVacia, PromesaConAlcanceValor<T>>;

template <class C>
concept DuenoDeAlcance = std::derived_from<std::remove_cvref_t<C>, Controlador> ||
                         std::derived_from<std::remove_cvref_t<C>, QWidget>;

template <class C> const std::shared_ptr<EstadoAlcance>& estadoDe(const C& dueno) {
    if constexpr (std::derived_from<C, Controlador>) {
        return dueno.Controlador::alcance().estado();
    } else {
        thread_local std::shared_ptr<EstadoAlcance> estado;
        estado = alcanceDeObjeto(dueno);
        return estado;
    }
}

} // namespace detalle

} // namespace nuvra

// Liga al alcance de su dueño las corrutinas miembro de un Controlador o de un widget (el
// primer parámetro implícito es el objeto; con un miembro const, C es el tipo const).
template <class T, class C, class... Args>
    requires nuvra::detalle::DuenoDeAlcance<C>
struct std::coroutine_traits<QCoro::Task<T>, C&, Args...> {
    using promise_type = nuvra::detalle::PromesaLigada<T>;
};
