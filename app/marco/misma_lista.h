#pragma once

#include <QList>

namespace nuvra {

// La misma lista (los mismos datos compartidos), no solo una igual: quien guarda una copia
// de una lista sabe así, sin compararla renglón por renglón, si lo calculado sobre ella vale.
template <class T> bool mismosDatos(const QList<T>& a, const QList<T>& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

} // namespace nuvra
