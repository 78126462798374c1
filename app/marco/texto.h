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

namespace detalle_texto_visible {
// Los de dirección que se imponen al texto que sigue: LRE, RLE, PDF, LRO, RLO y LRI, RLI, FSI, PDI.
inline bool esMandoDeDireccion(char16_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }
// Los de control, menos el tabulador y los saltos de línea.
inline bool esControl(char16_t c) { return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F); }
} // namespace detalle_texto_visible

// ¿Hay en el texto algo que textoVisible cambia?
inline bool necesitaTextoVisible(QStringView texto) {
    return std::any_of(texto.begin(), texto.end(), [](QChar c) {
        return detalle_texto_visible::esControl(c.unicode()) || detalle_texto_visible::esMandoDeDireccion(c.unicode());
    });
}

// Un texto de fuera (del servidor, de un archivo, lo pegado) como se muestra: un carácter de
// control se ve como su símbolo (el NUL como «␀», los demás del bloque de símbolos de control, los
// de C1 como «�») en lugar de desaparecer sin aviso, y los que cambian la dirección del texto que
// sigue (U+202A a U+202E, U+2066 a U+2069) se quitan: un nombre con U+202E se lee en el orden en
// que está guardado, no al revés. Tabuladores y saltos de línea quedan.
inline QString textoVisible(const QString& texto) {
    if (!necesitaTextoVisible(texto)) return texto;
    QString visible;
    visible.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (detalle_texto_visible::esMandoDeDireccion(u)) continue;
        if (u < 0x20 && detalle_texto_visible::esControl(u)) visible.append(QChar(char16_t(0x2400 + u)));
        else if (u == 0x7F) visible.append(QChar(char16_t(0x2421)));
        else if (detalle_texto_visible::esControl(u)) visible.append(QChar(char16_t(0xFFFD)));
        else visible.append(c);
    }
    return visible;
}

} // namespace nuvra
