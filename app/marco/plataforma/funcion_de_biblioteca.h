#pragma once

#include <QLibrary>

namespace nuvra {

// Toma una función de una biblioteca que se abre al primer uso (libavif, libcups) en el
// puntero del tipo de su declaración; false si la biblioteca no la trae.
template <class F> bool resolverFuncion(QLibrary& biblioteca, F& destino, const char* nombre) {
    destino = reinterpret_cast<F>(biblioteca.resolve(nombre));
    return destino != nullptr;
}

} // namespace nuvra
