#pragma once

#include <QString>

namespace nuvra {

// El texto sin los blancos del final (QString::trimmed quita los de ambos lados).
inline QString recortarDerecha(QString s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    s.truncate(n);
    return s;
}

} // namespace nuvra
