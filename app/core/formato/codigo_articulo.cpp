/*
 * Reduces article texts to two comparable forms, the second built on the first: lowercase without
 * Latin accents, and then only its ASCII letters and digits.
 */
#include "core/formato/codigo_articulo.h"

#include <algorithm>

namespace nuvra {

QString textoNormalizadoArticulo(const QString& texto) {
    const QString t = texto.trimmed().toLower();
    if (t.isEmpty()) return QString();
    // Pure ASCII text has no accents to remove, so it skips both Unicode normalisations.
    const bool ascii = std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) return t;
    // Solo se quitan las marcas combinantes del bloque latino; otras escrituras no pierden
    // sus signos vocálicos.
    const QString d = t.normalized(QString::NormalizationForm_D);
    QString salida;
    salida.reserve(d.size());
    for (QChar c : d) {
        const char16_t u = c.unicode();
        if (u >= 0x0300 && u <= 0x036F) continue;
        salida.append(c);
    }
    // Recomposes what the decomposition split and the loop kept. "Año" becomes "an", a tilde mark
    // and "o", and ends as "ano".
    return salida.normalized(QString::NormalizationForm_C);
}

QString codigoCompactoArticulo(const QString& texto) {
    const QString t = textoNormalizadoArticulo(texto);
    QString salida;
    salida.reserve(t.size());
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z')) salida.append(c);
    }
    return salida;
}

} // namespace nuvra
