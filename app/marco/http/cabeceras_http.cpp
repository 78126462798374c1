/*
 * Keeps name and value pairs in order, filtering both parts before storing them. poner leaves a
 * single entry for its name, agregar allows repeats, and buscar returns the first match, so
 * position matters among repeats.
 */
#include "marco/http/cabeceras_http.h"

namespace nuvra {

namespace {
// Caracteres de un "token" de HTTP: lo único válido en el nombre de una cabecera.
bool esCaracterToken(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return true;
    if (u >= u'a' && u <= u'z') return true;
    if (u >= u'A' && u <= u'Z') return true;
    return QStringView(u"!#$%&'*+-.^_`|~").contains(c);
}
} // namespace

CabecerasHttp::CabecerasHttp(std::initializer_list<Par> pares) {
    for (const auto& p : pares)
        poner(p.first, p.second);
}

QString CabecerasHttp::limpiarNombre(const QString& nombre) {
    QString r;
    r.reserve(nombre.size());
    for (QChar c : nombre) {
        // Invalid characters are dropped, not rejected: "X Tipo:" becomes "XTipo".
        if (esCaracterToken(c)) r.append(c);
    }
    return r;
}

QString CabecerasHttp::limpiarValor(const QString& valor) {
    QString r;
    r.reserve(valor.size());
    for (QChar c : valor) {
        const char16_t u = c.unicode();
        // Carriage return and line feed fall outside this range, so "a\r\nb" is stored as "ab".
        // Accented letters are dropped too.
        if ((u >= 0x20 && u <= 0x7E) || u == u'\t') r.append(c);
    }
    return r.trimmed();
}

void CabecerasHttp::poner(const QString& nombre, const QString& valor) {
    const QString n = limpiarNombre(nombre);
    // A name with no valid character left stores nothing, and the list stays as it was.
    if (n.isEmpty()) return;
    const QString v = limpiarValor(valor);
    for (auto it = pares_.begin(); it != pares_.end(); ++it) {
        if (it->first.compare(n, Qt::CaseInsensitive) == 0) {
            // The first match keeps its position and spelling: with A:1, B:2, a:3, poner("a", "9")
            // leaves A:9, B:2.
            it->second = v;
            // Las repetidas del mismo nombre sobran tras un reemplazo.
            for (auto j = it + 1; j != pares_.end();) {
                if (j->first.compare(n, Qt::CaseInsensitive) == 0) {
                    // erase returns the following element, so j advances by hand only in the other
                    // branch.
                    j = pares_.erase(j);
                } else {
                    ++j;
                }
            }
            return;
        }
    }
    pares_.append({n, v});
}

void CabecerasHttp::agregar(const QString& nombre, const QString& valor) {
    const QString n = limpiarNombre(nombre);
    if (n.isEmpty()) return;
    pares_.append({n, limpiarValor(valor)});
}

void CabecerasHttp::quitar(const QString& nombre) {
    pares_.removeIf([&](const Par& p) { return p.first.compare(nombre, Qt::CaseInsensitive) == 0; });
}

std::optional<QString> CabecerasHttp::buscar(const QString& nombre) const {
    for (const auto& p : pares_) {
        if (p.first.compare(nombre, Qt::CaseInsensitive) == 0) return p.second;
    }
    return std::nullopt;
}

} // namespace nuvra
