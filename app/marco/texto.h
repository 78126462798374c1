#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>

namespace nuvra {

// El texto sin los blancos del final (QString::trimmed quita los de ambos lados).
inline QString recortarDerecha(QString s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    s.truncate(n);
    return s;
}

// El texto con cada aparición de los secretos dados (una llave tecleada, un PIN) tapada con
// «••••», para mostrarlo o anotarlo: un servidor que repite la petición en su error la traería
// a la vista. Los secretos vacíos no tapan nada; los más largos se tapan primero, así uno que
// contiene a otro no queda a medias.
inline QString taparSecretos(QString texto, QStringList secretos) {
    secretos.removeAll(QString());
    std::sort(secretos.begin(), secretos.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& s : secretos)
        texto.replace(s, QStringLiteral(u"••••"));
    return texto;
}

} // namespace nuvra
