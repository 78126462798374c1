#pragma once

// Lo que comparten las partes del buscador de artículos para leer textos ya normalizados:
// clases de caracteres, máscaras de letras, cortes en tramos, comparaciones baratas y las
// formas de megapíxeles. Todo compara por unidad de código UTF-16, nunca según el idioma.
// Solo lo incluyen los archivos del buscador.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string_view>

namespace nuvra::busqueda_interno {

inline const QStringList& sufijosMegapixel() {
    static const QStringList s{QStringLiteral("mp"),        QStringLiteral("mpx"),
                               QStringLiteral("mpix"),      QStringLiteral("mega"),
                               QStringLiteral("megapixel"), QStringLiteral("megapixels")};
    return s;
}

inline const QStringList& erroresMegapixel() {
    static const QStringList s{QStringLiteral("megapixeles"), QStringLiteral("megapixele"),
                               QStringLiteral("megapixles"), QStringLiteral("megapixels")};
    return s;
}

inline bool esDigito(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
inline bool esLetraMinuscula(QChar c) {
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}
inline bool esAlfanumerico(QChar c) {
    return esDigito(c) || esLetraMinuscula(c);
}

// Qué letras a-z y dígitos aparecen en un texto, un bit cada uno: una palabra no puede estar
// dentro de otra que no tenga todas sus letras.
inline quint64 mascaraLetras(QStringView t) {
    quint64 m = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            m |= quint64(1) << (u - u'a');
        else if (u >= u'0' && u <= u'9')
            m |= quint64(1) << (26 + (u - u'0'));
        else
            m |= quint64(1) << 63;
    }
    return m;
}

// Qué pares de caracteres seguidos aparecen en un texto, cada par a uno de 64 bits: un texto
// no puede estar dentro de otro que no tenga todos sus pares. Más fino que las letras para
// códigos como "cat6", cuyas letras tiene casi cualquier nombre.
inline quint64 mascaraPares(QStringView t) {
    const auto simbolo = [](char16_t u) -> unsigned {
        if (u >= u'a' && u <= u'z') return unsigned(u - u'a');
        if (u >= u'0' && u <= u'9') return 26 + unsigned(u - u'0');
        return 36;
    };
    quint64 m = 0;
    for (qsizetype k = 1; k < t.size(); ++k)
        m |= quint64(1) << ((simbolo(t[k - 1].unicode()) * 37 + simbolo(t[k].unicode())) % 64);
    return m;
}

// Si `m` tiene más de `n` bits encendidos; sin contarlos todos.
inline bool masDeBits(quint64 m, int n) {
    for (int i = 0; i <= n; ++i) {
        if (m == 0) return false;
        m &= m - 1;
    }
    return true;
}

inline bool soloDigitos(QStringView t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!esDigito(c)) return false;
    return true;
}

inline bool tieneDigito(QStringView t) {
    return std::any_of(t.begin(), t.end(), esDigito);
}
inline bool tieneLetra(QStringView t) {
    return std::any_of(t.begin(), t.end(), esLetraMinuscula);
}

// "^\d+(?:\.\d+)?$"
inline bool esNumeroDecimal(QStringView t) {
    const qsizetype punto = t.indexOf(u'.');
    if (punto < 0) return soloDigitos(t);
    return soloDigitos(t.left(punto)) && soloDigitos(t.mid(punto + 1));
}

inline bool tieneEspacio(const QString& t) {
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isSpace(); });
}

inline bool tienePuntuacionCodigo(const QString& t) {
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u == u'-' || u == u'_' || u == u'.' || u == u'(' || u == u')') return true;
    }
    return false;
}

// Ya normalizado: cortar en cada tramo que no sea a-z0-9.
inline QStringList partirAlfanumerico(const QString& t) {
    QStringList salida;
    qsizetype inicio = -1;
    for (qsizetype i = 0; i <= t.size(); ++i) {
        const bool dentro = i < t.size() && esAlfanumerico(t.at(i));
        if (dentro && inicio < 0) inicio = i;
        if (!dentro && inicio >= 0) {
            salida.append(t.mid(inicio, i - inicio));
            inicio = -1;
        }
    }
    return salida;
}

// Las comparaciones de cada palabra del catálogo: casi siempre las decide el primer
// carácter, y así no se llama a la comparación completa.
inline bool mismoTexto(const QString& x, const QString& v) {
    return x.size() == v.size() && (x.isEmpty() || x.front() == v.front()) && x == v;
}
inline bool empiezaCon(const QString& x, const QString& v) {
    if (!v.isEmpty() && (x.isEmpty() || x.front() != v.front())) return false;
    return x.startsWith(v);
}

// x.contains(v), con la búsqueda de la biblioteca estándar (el primer carácter y luego el
// resto): la de Qt prepara una suma por cada llamada, y un código se busca así en cada
// nombre del catálogo.
inline bool contieneTexto(const QString& x, const QString& v) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(x.utf16()), size_t(x.size()))
               .find(std::u16string_view(reinterpret_cast<const char16_t*>(v.utf16()), size_t(v.size()))) !=
           std::u16string_view::npos;
}

inline void agregarUnico(QStringList& lista, const QString& v) {
    if (!lista.contains(v)) lista.append(v);
}

inline int umbralFuzzy(qsizetype largoMayor) {
    if (largoMayor <= 4) return 1;
    if (largoMayor <= 8) return 2;
    return 3;
}

inline bool soloLetrasYDigitos(const QString& t) {
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), esAlfanumerico);
}

// Texto plano de una descripción que puede venir en HTML (con su profundidad acotada).
QString htmlATextoPlano(const QString& texto);

// esSufijoMegapixel_ para una palabra ya normalizada (las de un texto preparado): sin copias.
inline bool esSufijoMegapixelNormalizado(QStringView x) {
    return sufijosMegapixel().contains(x) || erroresMegapixel().contains(x) || x.startsWith(u"megapix");
}

// Si numeroTokenMegapixel_ da un número para una palabra ya normalizada, sin copias.
inline bool esTokenMegapixelNormalizado(QStringView t) {
    qsizetype i = 0;
    while (i < t.size() && esDigito(t.at(i)))
        ++i;
    if (i == 0) return false;
    if (i < t.size() && t.at(i) == u'.') {
        qsizetype j = i + 1;
        while (j < t.size() && esDigito(t.at(j)))
            ++j;
        if (j == i + 1) return false;
        i = j;
    }
    const QStringView letras = t.mid(i);
    if (letras.isEmpty() || !std::all_of(letras.begin(), letras.end(), esLetraMinuscula)) return false;
    return esSufijoMegapixelNormalizado(letras);
}

// La tabla de la distancia de edición fila por fila; con `tope`, deja de llenar en cuanto
// toda una fila pasa del tope (las filas nunca bajan), y entonces devuelve tope + 1.
inline int distanciaEdicion(const QString& a, const QString& b, int tope) {
    // Se llama por cada palabra de cada artículo: las filas viven en la pila.
    QVarLengthArray<int, 64> filaA(b.size() + 1), filaB(b.size() + 1);
    int* previa = filaA.data();
    int* actual = filaB.data();
    for (qsizetype j = 0; j <= b.size(); ++j)
        previa[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        actual[0] = int(i);
        int minimo = actual[0];
        const QChar ca = a.at(i - 1);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int costo = ca == b.at(j - 1) ? 0 : 1;
            actual[j] = std::min({previa[j] + 1, actual[j - 1] + 1, previa[j - 1] + costo});
            minimo = std::min(minimo, actual[j]);
        }
        if (minimo > tope) return tope + 1;
        std::swap(previa, actual);
    }
    return previa[b.size()];
}

// Lo que la prueba de megapíxeles mira de cada palabra o tramo de un texto, para el número
// `n` (solo dígitos) y sus formas «n + sufijo»: como todo es de letras y dígitos, que el
// texto contenga algo es que lo contenga alguno de sus tramos.
enum RasgoMegapixel : signed char {
    tramoConForma = 1,    // contiene una de las formas
    tramoConNumero = 2,   // contiene el número
    palabraConNumero = 4, // empieza con el número
    palabraConSufijo = 8, // es un sufijo, o el número seguido de uno
};

inline signed char rasgosMegapixel(const QString& x, const QString& n, const QStringList& formas) {
    int r = 0;
    if (std::any_of(formas.begin(), formas.end(), [&](const QString& f) { return x.contains(f); }))
        r |= tramoConForma;
    if (x.contains(n)) r |= tramoConNumero;
    bool conSufijo = esSufijoMegapixelNormalizado(x);
    if (empiezaCon(x, n)) {
        r |= palabraConNumero;
        const QStringView resto = QStringView(x).mid(n.size());
        if (sufijosMegapixel().contains(resto)) conSufijo = true;
        for (const QString& s : sufijosMegapixel())
            if (resto.startsWith(s)) conSufijo = true;
    }
    if (conSufijo) r |= palabraConSufijo;
    return static_cast<signed char>(r);
}

// Falso solo si coincideTokenFuzzy_ de dos palabras con estas letras y largos es falso
// (repite sus descartes, de la máscara y el largo de cada una, sin leer sus letras): igual,
// prefijo o contenida exige que las letras de una estén en la otra; lo demás, lo que pide la
// distancia.
inline bool puedeCoincidirFuzzy(quint64 ma, qsizetype la, quint64 mb, qsizetype lb) {
    if ((ma & ~mb) == 0 || (mb & ~ma) == 0) return true;
    const int umbral = umbralFuzzy(std::max(la, lb));
    return std::abs(la - lb) <= umbral && !masDeBits(ma & ~mb, umbral) && !masDeBits(mb & ~ma, umbral);
}
// Lo mismo, falso solo por las letras (sin leer los largos): el umbral es a lo más 3.
inline bool puedeCoincidirFuzzyPorLetras(quint64 ma, quint64 mb) {
    const quint64 soloA = ma & ~mb, soloB = mb & ~ma;
    return soloA == 0 || soloB == 0 || (std::popcount(soloA) <= 3 && std::popcount(soloB) <= 3);
}

} // namespace nuvra::busqueda_interno

namespace nuvra {
// Los archivos del buscador (los únicos que incluyen esto) leen estas piezas sin prefijo.
using namespace busqueda_interno;
} // namespace nuvra
