#pragma once

#include "marco/alcance.h"
#include "marco/lanzar.h"
#include "marco/limite_tiempo.h"
#include "marco/resultado.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace nuvra {

class SesionUsuario;

// De quién es lo que el usuario comprometió: el usuario y la empresa de su sesión en el
// momento de comprometerlo, y el id de esa sesión. Un 0 es "no se sabe" (sin sesión iniciada,
// sin empresa activa).
struct IdentidadSesion {
    qint64 idUsuario = 0;
    qint64 idEmpresa = 0;
    QString idSesion;

    bool operator==(const IdentidadSesion&) const = default;
};

// Lo que el usuario ya comprometió (un cobro, un pago, una entrega o un corte de caja, un
// registro guardado, un timbrado, el cierre de un conteo) no es de la pantalla que lo pidió:
// es de la sesión (SesionUsuario::comprometer, marco/sesion_usuario.h).
//
// La sesión le da la fábrica de la escritura a este mecanismo, que la llama fuera del alcance
// de cualquier pantalla, con la identidad de la sesión puesta (comprometiendo()): lo que la
// escritura anota, copia o encola al empezar lleva ese usuario y esa empresa, aunque la
// respuesta llegue cuando ya entró otro. La pantalla espera lo que devuelve solo para su
// vista. Si se cierra mientras espera (atrás, otra ruta, cerrar sesión, cerrar la ventana), su
// espera termina con la cancelación de siempre, pero la escritura sigue hasta la respuesta del
// servidor o su respaldo sin red, y su desenlace (`sinPantalla`) se avisa solo a su usuario:
// si hay otro con la sesión, el aviso espera a que él vuelva a entrar. Al salir del programa,
// lo que aún espera queda donde el siguiente arranque lo termina con la misma clave (la
// escritura guardó su clave y su cuerpo antes de salir).
//
// La fábrica no puede ser de la pantalla (una corrutina suya, una lambda que la toma): lo que
// arranque se ligaría a ella y se cancelaría con ella. La revisa comprobar-alcance.py.
class TrabajoComprometido {
public:
    // Cómo se avisa un desenlace cuando ya nadie mira: con el valor, con lo guardado en el
    // equipo o con la falla. Lo que no se da no se avisa, como un `hecho` que no se dio: lo
    // guardado en el equipo nunca llega a `fallo` (no es una falla).
    template <class T> struct SinPantalla {
        std::function<void(const T&)> hecho{};
        std::function<void(std::exception_ptr)> fallo{};
        // Quedó en el equipo y sube al volver la conexión: no es una falla, tiene su aviso.
        std::function<void(const OperacionGuardadaOffline&)> guardado{};
    };

    // Escrituras que aún esperan (la salida del programa les da un momento para terminar).
    static int enCurso();

    // La identidad de lo comprometido cuya fábrica corre en este momento; nula fuera de ella.
    static const IdentidadSesion* comprometiendo();

private:
    friend class SesionUsuario;

    template <class T>
    [[nodiscard]] static QCoro::Task<T> correr(QString nombre, IdentidadSesion quien, std::function<QCoro::Task<T>()> fabrica,
                                 SinPantalla<T> sinPantalla) {
        auto estado = std::make_shared<Estado<T>>();
        estado->sinPantalla = std::move(sinPantalla);
        estado->quien = quien;
        contar(1);
        {
            // Lo que la fábrica arranque no es de quien llama: ni su alcance ni la cancelación
            // de sus peticiones pasan a la escritura.
            const FueraDeAlcance fuera(estado->quien);
            lanzar(completar<T>(estado, std::move(fabrica)), nombre);
        }
        return mirar<T>(std::move(estado));
    }

    template <class T> struct Estado {
        std::optional<T> valor;
        std::exception_ptr error;
        bool hecho = false;
        bool mirando = true;
        SinPantalla<T> sinPantalla;
        IdentidadSesion quien;
        AvisoTerminado aviso;
    };

    // Mientras vive: sin alcance ni cancelación heredados, con la identidad de la escritura.
    class FueraDeAlcance {
    public:
        explicit FueraDeAlcance(const IdentidadSesion& quien);
        ~FueraDeAlcance();
        FueraDeAlcance(const FueraDeAlcance&) = delete;
        FueraDeAlcance& operator=(const FueraDeAlcance&) = delete;

    private:
        std::shared_ptr<detalle::EstadoAlcance> alcance_;
        std::shared_ptr<CancelacionHttp> cancelacion_;
        const IdentidadSesion* quien_;
    };

    static void contar(int delta);
    // El aviso va a su usuario: ya, o cuando vuelva a entrar (sesion_usuario.cpp).
    static void avisarA(const IdentidadSesion& quien, std::function<void()> aviso);

    template <class T>
    static QCoro::Task<> completar(std::shared_ptr<Estado<T>> estado, std::function<QCoro::Task<T>()> fabrica) {
        try {
            auto escritura = fabrica();
            estado->valor.emplace(co_await std::move(escritura));
        } catch (...) {
            estado->error = std::current_exception();
        }
        estado->hecho = true;
        contar(-1);
        if (estado->mirando) {
            Q_EMIT estado->aviso.terminado();
            co_return;
        }
        // La pantalla ya no está: el aviso va por el shell.
        avisarSinPantalla(estado);
    }

    template <class T> static void avisarSinPantalla(const std::shared_ptr<Estado<T>>& estado) {
        auto guardado = guardadoDe(estado->error);
        const bool hayAviso = guardado        ? bool(estado->sinPantalla.guardado)
                              : estado->error ? bool(estado->sinPantalla.fallo)
                                              : bool(estado->sinPantalla.hecho);
        if (!hayAviso) return;
        avisarA(estado->quien, [estado, guardado = std::move(guardado)] {
            if (guardado) {
                estado->sinPantalla.guardado(*guardado);
            } else if (estado->error) {
                estado->sinPantalla.fallo(estado->error);
            } else {
                estado->sinPantalla.hecho(*estado->valor);
            }
        });
    }

    // Corre con el alcance de quien espera: al cerrarse, deja de mirar y termina en el acto.
    template <class T> static QCoro::Task<T> mirar(std::shared_ptr<Estado<T>> estado) {
        if (!estado->hecho) {
            AlCerrarAlcance alCerrar([e = std::weak_ptr<Estado<T>>(estado)] {
                const auto vivo = e.lock();
                if (!vivo) return;
                vivo->mirando = false;
                // Terminó, pero quien mira no alcanzó a despertar antes de cerrarse (su despertar
                // va por el ciclo de eventos): ya no lo verá, así que el aviso va por el shell.
                if (vivo->hecho) {
                    avisarSinPantalla(vivo);
                    return;
                }
                Q_EMIT vivo->aviso.terminado();
            });
            auto fin = qCoro(&estado->aviso, &AvisoTerminado::terminado);
            co_await std::move(fin);
        }
        if (!estado->hecho) throw TrabajoCanceladoPorCierre{};
        if (estado->error) std::rethrow_exception(estado->error);
        co_return std::move(*estado->valor);
    }
};

} // namespace nuvra
