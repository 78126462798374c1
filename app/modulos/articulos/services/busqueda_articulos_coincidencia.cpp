#include "modulos/articulos/services/busqueda_articulos_recorrido.h"

#include <QSet>
#include <QVarLengthArray>
#include <algorithm>

namespace nuvra {

// ---------------------------------------------------------------------------------------
// Coincidencia de texto

QStringList BusquedaArticulosService::variantesCoincidenciaCategoria_(
    const QString& token, const std::optional<QStringList>& tokensConsulta) const {
    const QString a = normalizarTexto(token);
    QStringList variantes = variantesTokenBusqueda_(a);
    if (!tokensConsulta || tokensConsulta->size() < 2) return variantes;
    QSet<QString> otros;
    for (const QString& t : *tokensConsulta) {
        const QString n = normalizarTexto(t);
        if (!n.isEmpty()) otros.insert(n);
    }
    variantes.removeIf([&](const QString& v) { return v != a && otros.contains(v); });
    return variantes;
}

QList<BusquedaArticulosService::TokenPreparado>
BusquedaArticulosService::prepararTokens_(const QStringList& tokens) const {
    QList<TokenPreparado> preparados;
    preparados.reserve(tokens.size());
    for (const QString& t : tokens)
        preparados.append(prepararToken_(t, tokens));
    return preparados;
}

BusquedaArticulosService::TokenPreparado
BusquedaArticulosService::prepararToken_(const QString& token,
                                         const std::optional<QStringList>& tokensConsulta) const {
    TokenPreparado p;
    p.a = normalizarTexto(token);
    if (p.a.isEmpty()) return p;
    p.variantes = variantesCoincidenciaCategoria_(p.a, tokensConsulta);
    p.megapixel = numeroTokenMegapixel_(p.a);
    p.formasMegapixel = variantesMegapixelToken_(p.a);
    p.estricta = esMarcaBusquedaEstricta_(p.a);
    return p;
}

bool BusquedaArticulosService::varianteApareceEnTexto_(const QString& texto, const QString& variante) {
    const QString v = normalizarTexto(variante);
    const TextoPreparado t = TextoPreparado::de(texto);
    if (v.isEmpty() || t.texto.isEmpty()) return false;
    if (v.size() <= 3) {
        for (const QString& x : t.tokens)
            if (x == v || (x.startsWith(v) && x.size() == v.size() + 1)) return true;
        return false;
    }
    if (t.texto.contains(v)) return true;
    for (const QString& x : t.tokens)
        if (x.startsWith(v)) return true;
    return false;
}

namespace {
template <class Palabras>
bool varianteEnPreparado(const QString& v, const QString& texto, const Palabras& tokens) {
    if (v.isEmpty() || texto.isEmpty()) return false;
    if (v.size() <= 3) {
        for (const QString& x : tokens)
            if (mismoTexto(x, v) || (x.size() == v.size() + 1 && empiezaCon(x, v))) return true;
        return false;
    }
    // Una palabra que empieza con v ya hace que el texto la contenga.
    return texto.contains(v);
}

// Distancia de edición a lo más 1 (iguales, una letra cambiada, sobrante o faltante), sin
// llenar la tabla: es la prueba de cada palabra de cada artículo.
bool distanciaHastaUno(const QString& a, const QString& b) {
    const qsizetype na = a.size(), nb = b.size();
    if (std::abs(na - nb) > 1) return false;
    const QString& corto = na <= nb ? a : b;
    const QString& largo = na <= nb ? b : a;
    qsizetype i = 0;
    while (i < corto.size() && corto.at(i) == largo.at(i))
        ++i;
    if (i == corto.size()) return true; // iguales, o sobra la última del largo
    if (corto.size() == largo.size()) return QStringView(corto).mid(i + 1) == QStringView(largo).mid(i + 1);
    return QStringView(corto).mid(i) == QStringView(largo).mid(i + 1);
}

bool prefijoCercano(const QString& a, const QString& x) {
    return a.size() >= 3 && x.size() >= 3 && std::abs(a.size() - x.size()) <= 2 &&
           (empiezaCon(x, a) || empiezaCon(a, x));
}
} // namespace

bool BusquedaArticulosService::pruebaMegapixel_(const TokenPreparado& a, const TextoPreparado& t) {
    if (!a.megapixel) return false;
    for (const QString& f : a.formasMegapixel)
        if (t.texto.contains(f)) return true;
    const QString& n = *a.megapixel;
    const VistaPalabras palabras = t.palabras();
    const bool conNumero =
        std::any_of(palabras.begin(), palabras.end(), [&](const QString& x) { return empiezaCon(x, n); });
    if (!conNumero && !t.texto.contains(n)) return false;
    for (const QString& x : t.palabras()) {
        if (esSufijoMegapixelNormalizado(x)) return true;
        if (empiezaCon(x, n)) {
            const QStringView resto = QStringView(x).mid(n.size());
            if (sufijosMegapixel().contains(resto)) return true;
            for (const QString& s : sufijosMegapixel())
                if (resto.startsWith(s)) return true;
        }
    }
    return false;
}

bool BusquedaArticulosService::pruebaPalabra_(const TokenPreparado& a, const TextoPreparado& t) {
    if (a.a.isEmpty() || t.texto.isEmpty()) return false;
    if (t.texto.contains(a.a)) return true;
    for (const QString& v : a.variantes)
        if (v != a.a && varianteEnPreparado(v, t.texto, t.palabras())) return true;
    for (const QString& x : t.palabras()) {
        if (a.megapixel && esTokenMegapixelNormalizado(x)) continue;
        if (mismoTexto(x, a.a) || prefijoCercano(a.a, x)) return true;
        if (!a.estricta && a.a.size() >= 4 && x.size() >= 4 && std::abs(a.a.size() - x.size()) <= 1 &&
            distanciaHastaUno(a.a, x))
            return true;
    }
    return pruebaMegapixel_(a, t);
}

bool BusquedaArticulosService::pruebaCampoCodigo_(const TokenPreparado& a, const TextoPreparado& s) {
    if (a.a.isEmpty() || s.texto.isEmpty()) return false;
    if (s.texto.contains(a.a)) return true;
    if (pruebaMegapixel_(a, s)) return true;
    if (a.estricta) return pruebaPalabra_(a, s);
    for (const QString& x : s.palabras())
        if (mismoTexto(x, a.a) || prefijoCercano(a.a, x)) return true;
    return false;
}

BusquedaArticulosService::MemoToken
BusquedaArticulosService::prepararMemo_(const TokenPreparado& a, const QStringList* palabras,
                                        IndiceBusquedaArticulos::Datos* d) {
    MemoToken m;
    m.palabras = palabras;
    // Un texto contiene una palabra de solo letras y dígitos si y solo si uno de sus tramos
    // la contiene; con cualquier otra cosa se usan las pruebas de siempre.
    m.usable = palabras && soloLetrasYDigitos(a.a);
    if (!m.usable) return m;
    for (const QString& v : a.variantes) {
        if (v == a.a || v.isEmpty()) continue;
        if (v.size() <= 3)
            m.cortas.append(v);
        else if (soloLetrasYDigitos(v))
            m.largasLetras.append(v);
        else
            m.largasOtras.append(v);
    }
    m.mascaraA = mascaraLetras(a.a);
    for (const QString& v : m.largasLetras)
        m.mascarasLargas.push_back(mascaraLetras(v));
    const size_t n = size_t(palabras->size());
    const std::shared_ptr<ReservaTablas> reserva = d ? d->reservaTablas : nullptr;
    m.tramoPalabra = TablaRecordada(n, 1, reserva);
    m.tramoCodigo = TablaRecordada(n, 1, reserva);
    m.palabra = TablaRecordada(n, 1, reserva);
    m.codigo = TablaRecordada(n, 1, reserva);
    m.megapixelPorPalabra = a.megapixel && soloDigitos(*a.megapixel);
    if (m.megapixelPorPalabra) m.megapixel = TablaRecordada(n, 4, reserva);
    return m;
}

// pruebaMegapixel_ con los rasgos recordados de cada palabra del catálogo.
bool BusquedaArticulosService::pruebaMegapixelMemo_(const TokenPreparado& a, MemoToken* m,
                                                    const TextoPreparado& t) {
    if (!a.megapixel) return false;
    if (!m || !m->megapixelPorPalabra || !t.conIds) return pruebaMegapixel_(a, t);
    const auto rasgos = [&](int id) {
        return m->megapixel.valor(size_t(id), [&] {
            return rasgosMegapixel(m->palabras->at(id), *a.megapixel, a.formasMegapixel);
        });
    };
    int deTramos = 0, dePalabras = 0;
    for (int id : t.idsTramos)
        deTramos |= rasgos(id);
    if (deTramos & tramoConForma) return true;
    for (int id : t.idsTokens)
        dePalabras |= rasgos(id);
    const bool conNumero = (dePalabras & palabraConNumero) || (deTramos & tramoConNumero);
    return conNumero && (dePalabras & palabraConSufijo);
}

bool BusquedaArticulosService::decideTramoPalabra_(const TokenPreparado& a, const MemoToken& m, int id) {
    // Un tramo más corto, o al que le falta alguna letra, no puede contener la palabra: se
    // ahorra la búsqueda.
    const QString& r = m.palabras->at(id);
    const quint64 mr = m.mascaraDe(id);
    // Una sola letra o dígito está en el tramo si y solo si está en sus letras (la máscara
    // tiene un bit por cada una): sin leer el tramo.
    if (a.a.size() == 1 && m.usable && m.mascaras && esAlfanumerico(a.a.front()) && (m.mascaraA & ~mr) == 0)
        return true;
    const auto cabe = [&](const QString& v, quint64 mv) {
        return (mv & ~mr) == 0 && r.size() >= v.size() && r.contains(v);
    };
    if (cabe(a.a, m.mascaraA)) return true;
    for (qsizetype k = 0; k < m.largasLetras.size(); ++k)
        if (cabe(m.largasLetras.at(k), m.mascarasLargas[size_t(k)])) return true;
    return false;
}

bool BusquedaArticulosService::decidePalabra_(const TokenPreparado& a, const MemoToken& m, int id) {
    const QString& x = m.palabras->at(id);
    for (const QString& v : m.cortas)
        if (m.puedeEmpezarCon(id, v.front()) &&
            (mismoTexto(x, v) || (x.size() == v.size() + 1 && empiezaCon(x, v))))
            return true;
    // Una palabra de megapíxeles empieza con un dígito.
    if (a.megapixel && (!m.iniciales || esDigito((*m.iniciales)[size_t(id)])) &&
        esTokenMegapixelNormalizado(x))
        return false;
    // Igual o prefijo, con la misma primera letra.
    if (m.puedeEmpezarCon(id, a.a.front()) && (mismoTexto(x, a.a) || prefijoCercano(a.a, x))) return true;
    if (a.estricta || a.a.size() < 4) return false;
    // A una letra de distancia, a cada una le sobra a lo más una letra que la otra no tiene (lo
    // primero: las máscaras están juntas en memoria y las palabras no).
    const quint64 mx = m.mascaraDe(id);
    if (masDeBits(m.mascaraA & ~mx, 1) || masDeBits(mx & ~m.mascaraA, 1)) return false;
    if (x.size() < 4 || std::abs(a.a.size() - x.size()) > 1) return false;
    return distanciaHastaUno(a.a, x);
}

bool BusquedaArticulosService::decideTramoCodigo_(const TokenPreparado& a, const MemoToken& m, int id) {
    const QString& r = m.palabras->at(id);
    const quint64 mr = m.mascaraDe(id);
    if (a.a.size() == 1 && m.usable && m.mascaras && esAlfanumerico(a.a.front())) return (m.mascaraA & ~mr) == 0;
    return (m.mascaraA & ~mr) == 0 && r.size() >= a.a.size() && r.contains(a.a);
}

bool BusquedaArticulosService::decideCodigo_(const TokenPreparado& a, const MemoToken& m, int id) {
    const QString& x = m.palabras->at(id);
    return m.puedeEmpezarCon(id, a.a.front()) && (mismoTexto(x, a.a) || prefijoCercano(a.a, x));
}

bool BusquedaArticulosService::pruebaPalabraMemo_(const TokenPreparado& a, MemoToken* m,
                                                  const TextoPreparado& t,
                                                  const std::span<const int>* soloTramos,
                                                  const std::span<const int>* soloTokens) {
    if (!m || !m->usable || !t.conIds) return pruebaPalabra_(a, t);
    if (a.a.isEmpty() || t.texto.isEmpty()) return false;
    for (int id : soloTramos ? *soloTramos : t.idsTramos)
        if (memorizado(m->tramoPalabra, id, [&] { return decideTramoPalabra_(a, *m, id); })) return true;
    for (const QString& v : std::as_const(m->largasOtras))
        if (t.texto.contains(v)) return true;
    for (int id : soloTokens ? *soloTokens : t.idsTokens)
        if (memorizado(m->palabra, id, [&] { return decidePalabra_(a, *m, id); })) return true;
    return pruebaMegapixelMemo_(a, m, t);
}

bool BusquedaArticulosService::pruebaCampoCodigoMemo_(const TokenPreparado& a, MemoToken* m,
                                                      const TextoPreparado& s) {
    if (!m || !m->usable || !s.conIds) return pruebaCampoCodigo_(a, s);
    if (a.a.isEmpty() || s.texto.isEmpty()) return false;
    for (int id : s.idsTramos)
        if (memorizado(m->tramoCodigo, id, [&] { return decideTramoCodigo_(a, *m, id); })) return true;
    if (pruebaMegapixelMemo_(a, m, s)) return true;
    if (a.estricta) return pruebaPalabraMemo_(a, m, s);
    for (int id : s.idsTokens)
        if (memorizado(m->codigo, id, [&] { return decideCodigo_(a, *m, id); })) return true;
    return false;
}

bool BusquedaArticulosService::tokenCoincideEnTextoPrincipal_(
    const QString& token, const QString& texto, const std::optional<QStringList>& tokensConsulta) const {
    return pruebaPalabra_(prepararToken_(token, tokensConsulta), TextoPreparado::de(texto));
}

bool BusquedaArticulosService::tokenCoincideEnSku_(const QString& token, const QString& sku,
                                                   const QStringList& tokensConsulta) const {
    return pruebaCampoCodigo_(prepararToken_(token, tokensConsulta), TextoPreparado::de(sku));
}

bool BusquedaArticulosService::tokenCoincideMegapixelEnTexto_(const QString& token, const QString& texto) {
    TokenPreparado a;
    a.a = normalizarTexto(token);
    a.megapixel = numeroTokenMegapixel_(a.a);
    a.formasMegapixel = variantesMegapixelToken_(a.a);
    return pruebaMegapixel_(a, TextoPreparado::de(texto));
}

bool BusquedaArticulosService::articuloCoincideTodosTokensEnTextoPrincipal_(
    const QString& descripcion, const QString& nombre, const QString& sku, const QString& skuProveedor,
    const QStringList& tokensConsulta) const {
    if (tokensConsulta.isEmpty()) return true;
    const TextoPreparado n = TextoPreparado::de(nombre), s = TextoPreparado::de(sku),
                         sp = TextoPreparado::de(skuProveedor), d = TextoPreparado::de(descripcion);
    QString unido = nombre + u' ' + sku + u' ' + skuProveedor;
    if (!descripcion.isEmpty()) unido += u' ' + descripcion;
    const TextoPreparado u = TextoPreparado::de(unido);
    for (const QString& token : tokensConsulta) {
        const TokenPreparado a = prepararToken_(token, tokensConsulta);
        if (a.a.isEmpty()) continue;
        const bool hallado = pruebaPalabra_(a, n) || pruebaCampoCodigo_(a, s) || pruebaCampoCodigo_(a, sp) ||
                             (!d.texto.isEmpty() && pruebaPalabra_(a, d)) || pruebaPalabra_(a, u);
        if (!hallado) return false;
    }
    return true;
}

namespace {
// coincideTokenFuzzy_(v, x) con v de una sola letra, sin leer las letras de x salvo con dos:
// con la primera igual (x es v o empieza con ella), de una sola (a una edición) o, de dos, con
// la segunda igual (quitar la primera); más larga, la distancia pasa del umbral. `inicial` es la
// primera de x si se sabe (guardada en el índice); 0 si no.
bool coincideFuzzyUnaLetra(QChar v, const QString& x, char16_t inicial) {
    const qsizetype largo = x.size();
    if (largo == 0) return false;
    if (largo == 1) return true;
    if ((inicial ? inicial : x.front().unicode()) == v.unicode()) return true;
    return largo == 2 && x.at(1) == v;
}
} // namespace

bool BusquedaArticulosService::coincideTokenFuzzy_(const QString& a, const QString& b) {
    if (mismoTexto(a, b)) return true;
    if (a.isEmpty() || b.isEmpty()) return false;
    if (empiezaCon(b, a) || empiezaCon(a, b)) return true;
    const QString& corto = a.size() <= b.size() ? a : b;
    const QString& largo = a.size() <= b.size() ? b : a;
    const qsizetype minimo = std::max<qsizetype>(4, qsizetype(0.72 * double(largo.size())));
    if (corto.size() >= minimo && largo.contains(corto)) return true;
    const int umbral = umbralFuzzy(largo.size());
    // La distancia nunca es menor que la diferencia de largos, ni que las letras de una que
    // no están en la otra (cada edición pone o quita a lo más una): ahorran el cálculo.
    if (largo.size() - corto.size() > umbral) return false;
    const quint64 ma = mascaraLetras(a), mb = mascaraLetras(b);
    if (masDeBits(ma & ~mb, umbral) || masDeBits(mb & ~ma, umbral)) return false;
    return distanciaEdicion(a, b, umbral) <= umbral;
}

// Las palabras del artículo que puede ocupar cada grupo de la consulta: las del grupo i van
// de posiciones[cortes[i]] a posiciones[cortes[i + 1]]; en la pila, sin una lista por grupo.
struct BusquedaArticulosService::CandidatosFlexibles {
    QVarLengthArray<int, 32> posiciones;
    QVarLengthArray<int, 9> cortes{0};
};

int BusquedaArticulosService::maximoMatchesAsignandoTokensUnicos_(const CandidatosFlexibles& candidatos,
                                                                  int totalTokensArticulo) {
    const int total = int(candidatos.cortes.size()) - 1;
    if (total < 1 || totalTokensArticulo < 1) return 0;
    QVarLengthArray<bool, 32> usado(totalTokensArticulo);
    std::fill(usado.begin(), usado.end(), false);
    int mejor = 0;
    const auto explorar = [&](const auto& seguir, int i, int pares) -> void {
        if (mejor >= pares + (total - i)) return;
        if (i == total) {
            mejor = std::max(mejor, pares);
            return;
        }
        for (int k = candidatos.cortes[i]; k < candidatos.cortes[i + 1]; ++k) {
            const int c = candidatos.posiciones[k];
            if (c < 0 || c >= totalTokensArticulo || usado[c]) continue;
            usado[c] = true;
            seguir(seguir, i + 1, pares + 1);
            usado[c] = false;
        }
        seguir(seguir, i + 1, pares);
    };
    explorar(explorar, 0, 0);
    return mejor;
}

bool BusquedaArticulosService::coincideMultiplesTokensEnTextoContinuo_(int requeridos,
                                                                       const QString& textoCompleto,
                                                                       const QStringList& tokensConsulta) {
    if (tokensConsulta.isEmpty()) return false;
    const QString t = normalizarTexto(textoCompleto);
    int hallados = 0;
    for (const QString& token : tokensConsulta) {
        const QString n = normalizarTexto(token);
        if (!n.isEmpty() && t.contains(n)) ++hallados;
    }
    return hallados >= requeridos;
}

bool BusquedaArticulosService::coincideBusquedaFlexible_(
    const QString& textoCompleto, const VistaPalabras& tokensArticulo, const QStringList& tokensConsulta,
    const QList<QStringList>& grupos, const std::span<const int>* idsArticulo, MemoFlexible* memo) {
    const int g = int(grupos.size());
    if (g == 0 || tokensConsulta.size() != g || tokensArticulo.isEmpty()) return false;
    // Con los números de las palabras del artículo, lo decidido por palabra se recuerda.
    const bool conMemo = memo && idsArticulo && qsizetype(idsArticulo->size()) == tokensArticulo.size();
    // La palabra del artículo solo se lee si sus letras no la descartan: casi ninguna pasa, y
    // sus textos están dispersos en memoria.
    const auto decideConMascaras = [&](int gi, int id, qsizetype j) {
        const QStringList& grupo = grupos.at(gi);
        const quint64 mx = (*memo->mascaras)[size_t(id)];
        const std::vector<quint64>& mv = memo->mascarasGrupo[size_t(gi)];
        for (qsizetype k = 0; k < grupo.size(); ++k) {
            if (!puedeCoincidirFuzzyPorLetras(mv[size_t(k)], mx)) continue;
            const QString& x = tokensArticulo.at(j);
            if (!puedeCoincidirFuzzy(mv[size_t(k)], grupo.at(k).size(), mx, x.size())) continue;
            if (grupo.at(k).size() == 1) {
                if (coincideFuzzyUnaLetra(grupo.at(k).front(), x, memo->iniciales ? (*memo->iniciales)[size_t(id)] : 0))
                    return true;
                continue;
            }
            if (coincideTokenFuzzy_(grupo.at(k), x)) return true;
        }
        return false;
    };
    // Con la tabla de todos los grupos juntos, lo de cada palabra se lee una sola vez.
    const bool juntos = conMemo && memo->conJuntos;
    QVarLengthArray<quint8, 32> deGrupos;
    if (juntos) {
        deGrupos.resize(tokensArticulo.size());
        for (qsizetype j = 0; j < tokensArticulo.size(); ++j) {
            const int id = (*idsArticulo)[size_t(j)];
            deGrupos[j] = quint8(memo->juntos.valor(size_t(id), [&] {
                int bits = 0;
                for (int gi = 0; gi < g; ++gi)
                    if (decideConMascaras(gi, id, j)) bits |= 1 << gi;
                return bits;
            }));
        }
        // Cada grupo ocupa una palabra distinta si y solo si cada juego de grupos tiene al menos
        // tantas palabras que ocupen alguno de ellos como grupos tiene (Hall). Basta contar las
        // palabras por sus bits (unas pocas combinaciones distintas), sin armar las candidatas
        // de cada grupo ni probar asignaciones. Un grupo vacío o sin palabra no coincide.
        QVarLengthArray<quint8, 16> combinaciones;
        QVarLengthArray<int, 16> cuantas;
        quint8 ocupados = 0;
        for (const quint8 bits : deGrupos) {
            if (!bits) continue;
            ocupados |= bits;
            const auto it = std::find(combinaciones.begin(), combinaciones.end(), bits);
            if (it != combinaciones.end()) {
                ++cuantas[it - combinaciones.begin()];
            } else {
                combinaciones.append(bits);
                cuantas.append(1);
            }
        }
        const int todos = (1 << g) - 1;
        if (ocupados != todos) return false;
        for (int juego = 1; juego <= todos; ++juego) {
            int palabras = 0;
            for (qsizetype k = 0; k < combinaciones.size(); ++k)
                if (combinaciones[k] & juego) palabras += cuantas[k];
            if (palabras < std::popcount(unsigned(juego)))
                return coincideMultiplesTokensEnTextoContinuo_(g, textoCompleto, tokensConsulta);
        }
        return true;
    }
    CandidatosFlexibles candidatos;
    for (int gi = 0; gi < g; ++gi) {
        const QStringList& grupo = grupos.at(gi);
        if (grupo.isEmpty()) return false;
        for (int j = 0; j < tokensArticulo.size(); ++j) {
            const QString& x = tokensArticulo.at(j);
            const auto decide = [&] {
                return std::any_of(grupo.begin(), grupo.end(),
                                   [&](const QString& v) { return coincideTokenFuzzy_(v, x); });
            };
            const int id = conMemo ? (*idsArticulo)[size_t(j)] : -1;
            const bool coincide = conMemo ? memorizado(memo->porGrupo[size_t(gi)], id,
                                                       [&] { return decideConMascaras(gi, id, j); })
                                          : decide();
            if (!coincide) continue;
            // Con un solo grupo, una palabra que lo ocupe basta.
            if (g == 1) return true;
            candidatos.posiciones.append(j);
        }
        if (candidatos.posiciones.size() == candidatos.cortes.back()) return false; // ninguna
        candidatos.cortes.append(int(candidatos.posiciones.size()));
    }
    if (maximoMatchesAsignandoTokensUnicos_(candidatos, int(tokensArticulo.size())) >= g) return true;
    return coincideMultiplesTokensEnTextoContinuo_(g, textoCompleto, tokensConsulta);
}

bool BusquedaArticulosService::tokenHallado_(const ArticuloPreparado& art, const TokenPreparado& a,
                                             MemoToken* m) {
    return pruebaPalabraMemo_(a, m, art.nombre) || pruebaCampoCodigoMemo_(a, m, art.sku) ||
           pruebaCampoCodigoMemo_(a, m, art.skuProveedor) ||
           (!art.descripcion.texto.isEmpty() && pruebaPalabraMemo_(a, m, art.descripcion)) ||
           pruebaPalabraMemo_(a, m, art.unido, &art.unidoTramosSinNombre, &art.unidoTokensSinNombre);
}

bool BusquedaArticulosService::coincideTexto_(const ArticuloPreparado& art, const QString& q,
                                              const QStringList& tokens,
                                              const QList<TokenPreparado>& preparados,
                                              const QList<QStringList>& grupos, bool incluirDescripcion,
                                              std::vector<MemoToken>* memos) const {
    if (!art.claveProdServ.isEmpty() && art.claveProdServ == q) return true;
    for (qsizetype k = 0; k < preparados.size(); ++k) {
        const TokenPreparado& a = preparados.at(k);
        if (a.a.isEmpty()) continue;
        if (!tokenHallado_(art, a, memos ? &(*memos)[size_t(k)] : nullptr)) return false;
    }
    return coincideTextoFinal_(art, q, tokens, grupos, incluirDescripcion);
}

// Con todas las palabras halladas: la consulta entera en un campo, o la comparación flexible.
bool BusquedaArticulosService::coincideTextoFinal_(const ArticuloPreparado& art, const QString& q,
                                                   const QStringList& tokens,
                                                   const QList<QStringList>& grupos, bool incluirDescripcion,
                                                   MemoFlexible* memoFlexible, ConsultaPorTramos* porTramos) {
    const quint64 mq = mascaraLetras(q);
    const auto contiene = [&](const TextoPreparado& t) {
        return porTramos ? porTramos->contiene(t, q, mq) : t.contiene(q, mq);
    };
    if (contiene(art.nombre) || contiene(art.sku) || contiene(art.skuProveedor) ||
        (incluirDescripcion && contiene(art.descripcion)))
        return true;
    return coincideBusquedaFlexible_(art.base, art.palabrasBase(), tokens, grupos,
                                     memoFlexible ? &art.idsBase() : nullptr, memoFlexible);
}

} // namespace nuvra
