#pragma once

#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace nuvra {

// Unos hilos de un grupo que ayudan a quien los pide mientras el equipo vive: con ellos,
// repartir(bloques, porBloque) corre porBloque(b) para cada b de [0, bloques) entre el hilo que
// llama y los ayudantes, y vuelve cuando terminaron todos. Para el trabajo de procesador que el
// que llama espera de todos modos (en el hilo de la base o en uno de fondo; nunca en el de la
// ventana), sobre todo cuando son varios repartos seguidos (las fases de una búsqueda).
//
// Los ayudantes se piden al crear el equipo: arrancar un hilo puede tardar más que un reparto
// entero, así que arrancan mientras el que llama prepara lo suyo. Entre un reparto y el
// siguiente duermen (sin girar: en un equipo del tamaño de los núcleos, girar le quita el
// suyo a quien sí trabaja). Al irse el equipo se van. Un ayudante que no halla hilo libre en el grupo no se pide, y uno que llega tarde
// solo toma lo que quede: nada espera en cola detrás de trabajo ajeno.
//
// Cada hilo toma el siguiente bloque sin hacer en cuanto acaba el suyo: si unos bloques
// cuestan más que otros, nadie se queda con todo lo caro mientras los demás esperan.
// porBloque solo lee lo compartido y escribe lo suyo (el lugar b de una salida ya
// dimensionada). La primera excepción se vuelve a lanzar en repartir; tras ella no se empiezan
// más bloques. Un equipo es de un solo hilo: el que lo creó.
class EquipoDeHilos {
public:
    EquipoDeHilos(QThreadPool& grupo, qsizetype ayudantes);
    ~EquipoDeHilos();
    EquipoDeHilos(const EquipoDeHilos&) = delete;
    EquipoDeHilos& operator=(const EquipoDeHilos&) = delete;

    template <class F> void repartir(qsizetype bloques, F porBloque) {
        repartir_(bloques, [](void* f, qsizetype b) { (*static_cast<F*>(f))(b); }, &porBloque);
    }

    struct Estado;

private:
    void repartir_(qsizetype bloques, void (*correr)(void*, qsizetype), void* contexto);
    std::shared_ptr<Estado> estado_;
};

// Un solo reparto con un equipo de `ayudantes` hilos de `grupo`.
template <class F> void repartirEnBloques(QThreadPool& grupo, qsizetype bloques, qsizetype ayudantes, F porBloque) {
    if (bloques <= 0) return;
    EquipoDeHilos equipo(grupo, std::min(ayudantes, bloques - 1));
    equipo.repartir(bloques, std::move(porBloque));
}

} // namespace nuvra
