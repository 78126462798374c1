/*
 * Keeps one process-wide count of pending writes, raised by correr and lowered by completar.
 */
#include "marco/trabajo_comprometido.h"

namespace nuvra {

namespace {
int enCursoComprometidos = 0;
} // namespace

void TrabajoComprometido::contar(int delta) {
    enCursoComprometidos += delta;
}

int TrabajoComprometido::enCurso() {
    return enCursoComprometidos;
}

} // namespace nuvra
