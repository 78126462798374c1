#pragma once

#include "marco/alcance.h"
#include "marco/lanzar.h"
#include "marco/limite_tiempo.h"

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

// Lo que el usuario ya comprometió (un cobro, un pago, una entrega o un corte de caja, un
// registro guardado, un timbrado) no es de la pantalla que lo pidió: es de la sesión.
//
// La pantalla le da la escritura a TrabajoComprometido::correr y espera lo que devuelve solo
// para su vista. Si la pantalla se cierra mientras espera (atrás, otra ruta, cerrar sesión,
// cerrar la ventana), su espera termina con la cancelación de siempre, pero la escritura sigue
// hasta la respuesta del servidor o su respaldo sin red, y su desenlace se avisa por el shell
// con `sinPantalla`. Al salir del programa, lo que aún espera queda donde el siguiente arranque
// lo termina con la misma clave (la escritura guardó su clave y su cuerpo antes de salir).
//
// La escritura que se entrega debe ser de un dueño que no se va con la ruta (un servicio de la
// sesión o una función libre): una corrutina de la pantalla se cancelaría con ella.
class TrabajoComprometido {
public:
    // Cómo se avisa un desenlace cuando ya nadie mira: con el valor, o con la falla.
    template <class T> struct SinPantalla {
        std::function<void(const T&)> hecho{};
        std::function<void(std::exception_ptr)> fallo{};
    };

    template <class T>
    static QCoro::Task<T> correr(QString nombre, QCoro::Task<T> escritura, SinPantalla<T> sinPantalla = {}) {
        auto estado = std::make_shared<Estado<T>>();
        estado->sinPantalla = std::move(sinPantalla);
        contar(1);
        lanzar(completar<T>(estado, std::move(escritura)), nombre);
        return mirar<T>(std::move(estado));
    }

    // Escrituras que aún esperan (la salida del programa les da un momento para terminar).
    static int enCurso();

private:
    template <class T> struct Estado {
        std::optional<T> valor;
        std::exception_ptr error;
        bool hecho = false;
        bool mirando = true;
        SinPantalla<T> sinPantalla;
        AvisoTerminado aviso;
    };

    static void contar(int delta);

    template <class T> static QCoro::Task<> completar(std::shared_ptr<Estado<T>> estado, QCoro::Task<T> escritura) {
        try {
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
        avisarSinPantalla(*estado);
    }

    template <class T> static void avisarSinPantalla(Estado<T>& estado) {
        if (estado.error) {
            if (estado.sinPantalla.fallo) estado.sinPantalla.fallo(estado.error);
        } else if (estado.sinPantalla.hecho) {
            estado.sinPantalla.hecho(*estado.valor);
        }
    }

    // Corre con el alcance de quien espera: al cerrarse, deja de mirar y termina en el acto.
    template <class T> static QCoro::Task<T> mirar(std::shared_ptr<Estado<T>> estado) {
        if (!estado->hecho) {
            AlCerrarAlcance alCerrar([e = estado.get()] {
                e->mirando = false;
                // Terminó, pero quien mira no alcanzó a despertar antes de cerrarse (su despertar
                // va por el ciclo de eventos): ya no lo verá, así que el aviso va por el shell.
                if (e->hecho) {
                    avisarSinPantalla(*e);
                    return;
                }
                Q_EMIT e->aviso.terminado();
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
