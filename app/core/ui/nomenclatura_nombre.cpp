/*
 * Joins a person's title to their name and splits it off again, both working with plain text.
 * Splitting tries the known titles as prefixes, from longest to shortest, and stops at the first
 * match. The titles come from one fixed list, whose sorted copy is built once on first use.
 */
#include "core/ui/nomenclatura_nombre.h"

#include <algorithm>

namespace nuvra {

namespace {

QString sinBlancosAlInicio(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto[i].isSpace())
        ++i;
    return texto.mid(i);
}

// Los títulos del más largo al más corto, para que «Secretaria» gane a cualquier título
// que fuera su principio; a igual largo, el orden de la lista.
const QStringList& titulosPorLargo() {
    static const QStringList lista = [] {
        QStringList r = NomenclaturaNombre::titulos();
        // The empty option is a prefix of every text, so it would match whatever is written.
        r.removeAll(QString());
        std::stable_sort(r.begin(), r.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return r;
    }();
    return lista;
}

} // namespace

const QStringList& NomenclaturaNombre::titulos() {
    static const QStringList lista{QString(),
                                   QStringLiteral("Ing."),
                                   QStringLiteral("Tec."),
                                   QStringLiteral("Lic."),
                                   QStringLiteral("Arq."),
                                   QStringLiteral("Dr."),
                                   QStringLiteral("Srita."),
                                   QStringLiteral("Secretaria")};
    return lista;
}

QString NomenclaturaNombre::componer(const QString& nombre, const QString& titulo) {
    const QString n = nombre.trimmed();
    // A title without a name is not kept: an empty name with "Ing." gives an empty text.
    if (n.isEmpty()) return {};
    const QString t = titulo.trimmed();
    if (t.isEmpty()) return n;
    return t + QLatin1Char(' ') + n;
}

// For "secretaria. Ana", "Secretaria" matches and leaves ". Ana"; the dot and the blanks go,
// giving "Ana" with "Secretaria". A title listed with a dot needs it: "Ing Juan" comes back whole,
// without a title. "Lic." alone gives an empty name with that title.
NombreConTitulo NomenclaturaNombre::separar(const QString& texto) {
    const QString recortado = texto.trimmed();
    if (recortado.isEmpty()) return {QString(), QString()};
    for (const QString& titulo : titulosPorLargo()) {
        QStringList variantes{titulo};
        if (!titulo.endsWith(QLatin1Char('.'))) variantes << titulo + QLatin1Char('.');
        for (const QString& variante : variantes) {
            if (!recortado.startsWith(variante, Qt::CaseInsensitive)) continue;
            QString nombre = sinBlancosAlInicio(recortado.mid(variante.size()));
            if (nombre.startsWith(QLatin1Char('.'))) nombre = sinBlancosAlInicio(nombre.mid(1));
            return {nombre, titulo};
        }
    }
    return {recortado, QString()};
}

} // namespace nuvra
