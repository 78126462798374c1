#!/usr/bin/env python3
"""Busca `co_await` sobre expresiones que crean temporales con destructor.

g++ 12 destruye dos veces (o antes de tiempo) un temporal con destructor que nace en la
expresión completa de un `co_await`. La regla del programa: la tarea va antes en una variable
con nombre y se espera esa variable:

    auto tarea = api.listar(QStringLiteral("/usuarios"), std::move(consulta));
    const RespuestaHttp r = co_await std::move(tarea);

Formas que reconoce en lo esperado (el operando de `co_await`):
  - un argumento de texto hecho ahí: QStringLiteral(...), QString(...), QString::..., tr(...),
    una suma de textos o una cadena de `.arg(...)`;
  - un argumento contenedor o JSON hecho ahí: {...}, Tipo{...}, Tipo(...), Json::object(),
    QList<...>{...} y semejantes (cualquier nombre de clase llamado o con llaves);
  - std::move(x) como argumento (un objeto parámetro nuevo);
  - una lambda temporal;
  - la llamada a un miembro de un objeto temporal: Servicio(x).metodo(), qCoro(x).metodo();
  - un temporal en lo que se llama sobre el resultado: (co_await t).value_or(QString());
  - un temporal en la llamada de cuyos argumentos es parte el co_await, también más afuera:
    otro argumento hecho ahí (avisar(QStringLiteral("t"), co_await tarea)) o el objeto del que
    se llama (QStringLiteral("%1").arg(co_await tarea)); una lista {…} suelta no cuenta ahí;
  - una petición del cliente HTTP con solo la ruta (dio().get(ruta)): su consulta o cuerpo
    por omisión es otro objeto parámetro; lo mismo la etiqueta por omisión de buscar<T>();
  - la llamada a una corrutina del árbol que deja fuera un argumento de clase con valor por
    omisión (marcarHecho(id) con `OpcionesHecho opciones = {}`, o `const QString& m = QString()`):
    ese valor es un objeto nuevo de la expresión. Las corrutinas se leen de las declaraciones
    `QCoro::Task<…> nombre(…)` del árbol; los tipos triviales, los punteros y los enumerados
    del árbol no cuentan.

No ve los tipos: un argumento con nombre copiado a un parámetro por valor, el resultado de
una función cualquiera o una literal que se vuelve QString quedan fuera de estas formas. Dos
corrutinas del mismo nombre se toman como una: basta que una deje fuera un argumento de clase.

Uso: comprobar-co-await.py RAIZ             revisa app/, launcher/, tools/, tests/ y bench/
     comprobar-co-await.py --archivos A…     revisa esos archivos
     comprobar-co-await.py --muestra A       comprueba que salgan justo los renglones
                                             marcados «// mal» de la muestra A
Sale con 1 y un renglón archivo:línea por cada caso hallado.
"""

import os
import re
import sys

CARPETAS = ("app", "launcher", "tools", "tests", "bench")
EXTENSIONES = (".cpp", ".h")


ESPECIAL = re.compile(r'//|/\*|(?<![\w])R"|["\']')


def limpiar(texto):
    """Quita comentarios y el contenido de las literales; conserva los saltos de línea."""
    salida = []
    i, n = 0, len(texto)
    while i < n:
        m = ESPECIAL.search(texto, i)
        if not m:
            salida.append(texto[i:])
            break
        salida.append(texto[i:m.start()])
        i, marca = m.start(), m.group()
        if marca == "//":
            fin = texto.find("\n", i)
            i = n if fin < 0 else fin
        elif marca == "/*":
            fin = texto.find("*/", i + 2)
            fin = n if fin < 0 else fin + 2
            salida.append("\n" * texto.count("\n", i, fin))
            i = fin
        elif marca == 'R"':
            abre = texto.find("(", i)
            cierre = ")" + texto[i + 2:abre] + '"'
            fin = texto.find(cierre, abre)
            fin = n if fin < 0 else fin + len(cierre)
            salida.append('""' + "\n" * texto.count("\n", i, fin))
            i = fin
        else:
            j = i + 1
            while j < n and texto[j] != marca:
                j += 2 if texto[j] == "\\" else 1
            salida.append(marca + marca)
            i = j + 1
    return "".join(salida)


PIEZA = r'""|\'\'|[A-Za-z_]\w*|\d[\w.]*|::|->|&&|\|\||[()\[\]{}<>.,;?:!*&+\-=|^%/~]'
TOKEN = re.compile(r"\s*(" + PIEZA + ")")


# Lo mismo que TOKEN, más cualquier otro carácter: ahí se corta la lista.
TOKEN_O_FIN = re.compile(r"\s*(" + PIEZA + r"|\S)")


def tokens(texto):
    """Los tokens del texto, hasta el primer carácter que no forma ninguno."""
    toks = TOKEN_O_FIN.findall(texto)
    for i, t in enumerate(toks):
        if len(t) == 1 and not TOKEN.match(t):
            return toks[:i]
    return toks


PAREJA = {"(": ")", "[": "]", "{": "}"}


def cierre_de(toks, i):
    """Índice tras el grupo que abre en toks[i], o None si no cierra."""
    pila = [PAREJA[toks[i]]]
    j = i + 1
    while j < len(toks) and pila:
        t = toks[j]
        if t in PAREJA:
            pila.append(PAREJA[t])
        elif t == pila[-1]:
            pila.pop()
        elif t in ")]}":
            return None
        j += 1
    return j if not pila else None


def fin_de_plantilla(toks, i):
    """Si toks[i] == "<" abre argumentos de plantilla seguidos de (, { o ::, el índice tras ">"."""
    prof, j = 0, i
    while j < len(toks):
        t = toks[j]
        if t == "<":
            prof += 1
        elif t == ">":
            prof -= 1
            if prof == 0:
                return j + 1 if j + 1 < len(toks) and toks[j + 1] in ("(", "{", "::") else None
        elif t in PAREJA:
            j = cierre_de(toks, j)
            if j is None:
                return None
            continue
        elif t in (";", ")", "]", "}", "?", "&&", "||"):
            return None
        j += 1
    return None


def operando(texto, desde):
    """Los tokens del operando de un co_await: una expresión postfija (nombres, ::, ., ->,
    llamadas, índices, llaves, argumentos de plantilla y lambdas)."""
    return operando_toks(tokens(texto[desde:desde + 8000]))


def operando_toks(toks):
    i = 0
    while i < len(toks) and toks[i] in ("*", "&", "!"):
        i += 1
    espera_nombre = True
    while i < len(toks):
        t = toks[i]
        if espera_nombre:
            if t in ("(", "["):
                fin = cierre_de(toks, i)
                if fin is None:
                    break
                i = fin
                if t == "[":  # lambda: [..](..) mutable {..}
                    if i < len(toks) and toks[i] == "(":
                        i = cierre_de(toks, i) or len(toks)
                    while i < len(toks) and toks[i] in ("mutable", "->") or (
                            i < len(toks) and toks[i - 1] == "->" and re.match(r"\w", toks[i])):
                        i += 1
                    if i < len(toks) and toks[i] == "{":
                        i = cierre_de(toks, i) or len(toks)
                espera_nombre = False
                continue
            if re.match(r"[A-Za-z_]\w*$", t):
                i += 1
                espera_nombre = False
                continue
            break
        if t in ("::", ".", "->"):
            espera_nombre = True
            i += 1
        elif t in ("(", "[", "{"):
            fin = cierre_de(toks, i)
            if fin is None:
                break
            i = fin
        elif t == "<" and re.match(r"[A-Za-z_]", toks[i - 1]):
            fin = fin_de_plantilla(toks, i)
            if fin is None:
                break
            i = fin
        else:
            break
    return toks[:i]


def argumentos(toks, i):
    """Los argumentos de la llamada que abre en toks[i] == "(" (o "{"), y el índice tras ella."""
    cierre = PAREJA[toks[i]]
    args, actual, prof = [], [], 0
    j = i + 1
    while j < len(toks):
        t = toks[j]
        if prof == 0 and t == cierre:
            break
        if prof == 0 and t == ",":
            args.append(actual)
            actual = []
        else:
            actual.append(t)
            if t in PAREJA:
                prof += 1
            elif t in ")]}":
                prof -= 1
        j += 1
    if actual:
        args.append(actual)
    return args, j + 1


def es_clase(t):
    return bool(re.match(r"[A-Z]", t)) and not re.match(r"[A-Z0-9_]+$", t)


TEXTO = ("QStringLiteral", "QLatin1String", "QByteArrayLiteral", "tr", "u8")
# Clases cuyas funciones estáticas (Clase::f(...)) devuelven un valor nuevo. Las demás
# Clase::algo son enumeradores o el acceso a una instancia (AlmacenSeguro::actual()).
VALORES = ("QString", "QByteArray", "QStringList", "Json", "QDateTime", "QDate", "QTime", "QUrl",
           "QVariant", "QUuid", "QFileInfo", "QDir")


# Las peticiones del cliente HTTP con solo la ruta arman su consulta o su cuerpo por omisión
# (Json::object(), CuerpoHttp{}): otro objeto parámetro.
HTTP = ("get", "post", "put", "patch", "eliminar")


def motivo_argumento(arg):
    """Por qué un argumento crea un temporal con destructor, o None. Mira el comienzo del
    argumento y lo que sigue a cada + (una suma de textos)."""
    for k, t in enumerate(arg):
        if k > 0 and arg[k - 1] != "+":
            continue
        sig = arg[k + 1] if k + 1 < len(arg) else ""
        if t in TEXTO or (t == "QObject" and sig == "::"):
            return "texto temporal " + t
        if t == "{":
            return "lista {…} temporal"
        if t == "[":
            return "lambda temporal"
        if t == "std" and arg[k + 2:k + 3] == ["move"]:
            return "std::move(…) crea un objeto parámetro"
        if es_clase(t) and (sig in ("(", "{", "<") or (sig == "::" and t in VALORES)):
            return "objeto temporal " + t
    if "arg" in arg and arg[arg.index("arg") - 1] == ".":
        return "texto temporal .arg(…)"
    return None


# Tipos de parámetro sin destructor: un valor por omisión de ellos no crea nada que destruir.
TRIVIALES = {"bool", "int", "unsigned", "long", "short", "char", "double", "float", "qint64", "qint32",
             "qint16", "qint8", "quint64", "quint32", "quint16", "quint8", "qsizetype", "qreal", "size_t",
             "int64_t", "int32_t", "uint64_t", "uint32_t", "QDate", "QTime", "QPoint", "QPointF", "QSize",
             "QSizeF", "QRect", "QRectF", "QMargins", "QColor", "QChar", "Qt", "std::chrono", "std::nullptr_t"}


def nombre_de_tipo(tipo):
    """El nombre del tipo de un parámetro (std::optional, QString, OpcionesHecho), sin
    calificadores ni argumentos de plantilla."""
    partes, i = [], 0
    while i < len(tipo) and tipo[i] in ("const", "volatile", "typename", "struct", "class"):
        i += 1
    while i < len(tipo) and re.match(r"[A-Za-z_]\w*$", tipo[i]):
        partes.append(tipo[i])
        if i + 1 < len(tipo) and tipo[i + 1] == "::":
            i += 2
        else:
            break
    if partes[:2] == ["std", "chrono"]:
        return "std::chrono"
    nombre = "::".join(partes)
    # std::optional<int> no tiene destructor; std::optional<QString> sí.
    if nombre == "std::optional" and i + 2 < len(tipo) and tipo[i + 1] == "<":
        interior = nombre_de_tipo(tipo[i + 2:])
        if interior in TRIVIALES and tipo[-1] == ">" and "*" not in tipo:
            return interior
    return nombre


def declaraciones(limpio, enumerados):
    """Las corrutinas declaradas en el texto: nombre → [(obligatorios, total, umbral, parámetro)],
    donde umbral es cuántos argumentos hacen falta para no usar ningún valor por omisión de
    clase (0 si no tiene ninguno)."""
    tabla = {}
    for m in re.finditer(r"\bQCoro\s*::\s*Task\s*<", limpio):
        toks = tokens(limpio[m.end() - 1:m.end() + 1500])
        prof, j = 0, 0
        while j < len(toks):
            if toks[j] == "<":
                prof += 1
            elif toks[j] == ">":
                prof -= 1
                if prof == 0:
                    break
            elif toks[j] == "&&" or toks[j] in (";", "{", "}"):
                break
            j += 1
        j += 1
        while j + 2 < len(toks) and re.match(r"[A-Za-z_]\w*$", toks[j]) and toks[j + 1] == "::":
            j += 2
        if j + 1 >= len(toks) or not re.match(r"[A-Za-z_]\w*$", toks[j]) or toks[j + 1] != "(":
            continue
        nombre = toks[j]
        params, _ = argumentos(toks, j + 1)
        obligatorios, umbral, elegido = 0, 0, ""
        for k, par in enumerate(params):
            if "=" not in par:
                obligatorios = k + 1
                continue
            tipo = par[:par.index("=") - 1]
            base = nombre_de_tipo(tipo)
            if "*" in tipo or not base or base in TRIVIALES or base in enumerados:
                continue
            umbral, elegido = k + 1, par[par.index("=") - 1]
        tabla.setdefault(nombre, []).append((obligatorios, len(params), umbral, elegido))
    return tabla


def enumerados_de(limpio):
    return set(re.findall(r"\benum\s+(?:class\s+|struct\s+)?([A-Za-z_]\w*)", limpio))


def motivo_por_omision(corrutinas, nombre, args):
    """Si la llamada nombre(args) deja fuera un argumento de clase con valor por omisión."""
    for obligatorios, total, umbral, param in corrutinas.get(nombre, ()):
        if obligatorios <= len(args) <= total and len(args) < umbral:
            return "el valor por omisión de «" + param + "» de " + nombre + "(…) es un objeto parámetro"
    return None


def revisar_operando(toks, corrutinas):
    """Motivos por los que el operando de un co_await tiene temporales."""
    if not toks:
        return []
    # std::move(tarea), la tarea misma
    if toks[:3] == ["std", "::", "move"] and all(re.match(r"\w+$|\.|->|\(|\)", t) for t in toks[3:]):
        if not any(t == "(" for t in toks[4:]):
            return []
    motivos = []
    i = 0
    while i < len(toks):
        t = toks[i]
        if t == "[" and (i == 0 or toks[i - 1] in ("(", ",", "{")):
            motivos.append("lambda temporal")
        if t in ("(", "{") and i > 0 and re.match(r"[A-Za-z_>]", toks[i - 1]):
            args, fin = argumentos(toks, i)
            nombre = toks[i - 1]
            # lo de dentro de QStringLiteral(...) o de QString(...) ya cuenta como ese texto
            for a in args if nombre not in TEXTO + ("QString",) else []:
                m = motivo_argumento(a)
                if m:
                    motivos.append(m)
            if nombre == ">" and "buscar" in toks[:i] and not args:
                motivos.append("la etiqueta por omisión de buscar<…>()")
            if nombre in HTTP and i > 1 and toks[i - 2] in (".", "->") and len(args) == 1:
                motivos.append("la consulta o el cuerpo por omisión de ." + nombre + "(…)")
            if t == "(" and nombre != ">":
                m = motivo_por_omision(corrutinas, nombre, args)
                if m:
                    motivos.append(m)
            if fin < len(toks) and toks[fin] in (".", "->"):
                if es_clase(nombre) or nombre == "qCoro":
                    motivos.append("miembro de un objeto temporal " + nombre)
        i += 1
    return motivos


def revisar_resultado(limpio, inicio, fin):
    """Lo que se llama sobre el resultado, en la misma expresión: (co_await t).value_or(QString())."""
    if not limpio[:inicio].rstrip().endswith("("):
        return []
    toks = tokens(limpio[fin:fin + 8000])
    n = len(operando_toks(toks))
    if toks[n:n + 2] not in ([")", "."], [")", "->"]) or n + 3 >= len(toks) or toks[n + 3] != "(":
        return []
    args, _ = argumentos(toks, n + 3)
    return [m for m in map(motivo_argumento, args) if m]


ABRE = "([{"
CIERRA = {")": "(", "]": "[", "}": "{"}
# Un paréntesis tras estas palabras abre una condición o una cabecera, no una llamada.
CONTROL = ("if", "while", "for", "switch", "catch", "return", "co_return", "co_await", "sizeof",
           "decltype", "alignof", "noexcept", "static_assert")
NOMBRE_AL_FINAL = re.compile(r"([A-Za-z_]\w*)\s*$")


def llamadas_alrededor(limpio, pos):
    """Los ( de las llamadas que encierran `pos` dentro de su expresión completa, de la más
    cercana a la más lejana. La expresión termina en un ; o en una llave o un corchete sin
    cerrar (un bloque, una lambda, una lista); una condición es su propia expresión completa."""
    pila, abiertos = [], []
    i = pos - 1
    while i >= 0:
        c = limpio[i]
        if c in CIERRA:
            pila.append(c)
        elif c in ABRE:
            if pila:
                pila.pop()
            elif c != "(":
                break
            else:
                m = NOMBRE_AL_FINAL.search(limpio, max(0, i - 60), i)
                if m and m.group(1) in CONTROL:
                    break
                if m or limpio[max(0, i - 60):i].rstrip().endswith(">"):
                    abiertos.append((i, m.start(1) if m else None))
        elif c == ";" and not pila:
            break
        i -= 1
    return abiertos


def objeto_de_la_llamada(limpio, inicio_nombre):
    """Los tokens del objeto sobre el que se llama un miembro (`QStringLiteral("%1")` en
    `QStringLiteral("%1").arg(…)`), o [] si la llamada no es de un miembro."""
    antes = tokens(limpio[max(0, inicio_nombre - 2000):inicio_nombre])
    if not antes or antes[-1] not in (".", "->"):
        return []
    j = len(antes) - 1
    while j > 0:
        t = antes[j - 1]
        if t in (")", "]"):
            prof, k = 0, j - 1
            while k >= 0:
                if antes[k] in (")", "]"):
                    prof += 1
                elif antes[k] in ("(", "["):
                    prof -= 1
                    if prof == 0:
                        break
                k -= 1
            if k < 0:
                break
            j = k
        elif re.match(r"[A-Za-z_]\w*$", t):
            j -= 1
            if j > 0 and antes[j - 1] in (".", "->", "::"):
                j -= 1
                continue
            break
        else:
            break
    return antes[j:len(antes) - 1]


def revisar_alrededor(limpio, pos):
    """Los temporales de la llamada en cuyos argumentos está el co_await de `pos`, también más
    afuera: otro argumento hecho ahí (avisar(QStringLiteral("t"), co_await tarea)) o el objeto
    temporal del que se llama (QStringLiteral("%1").arg(co_await tarea)). Nacen en la misma
    expresión completa que la espera."""
    motivos = []
    for abre, inicio_nombre in llamadas_alrededor(limpio, pos):
        trozo = limpio[abre:abre + 8000]
        con_pos = [(m.group(1), abre + m.start(1)) for m in TOKEN_O_FIN.finditer(trozo)]
        toks = tokens(trozo)
        con_pos = con_pos[:len(toks)]
        args, _ = argumentos(toks, 0)
        # Cada argumento con la posición de su primer token, para saber en cuál está la espera.
        k, inicios = 1, []
        for a in args:
            while k < len(toks) and toks[k] == ",":
                k += 1
            inicios.append(con_pos[k][1] if k < len(con_pos) else len(limpio))
            k += len(a) + 1
        for n, a in enumerate(args):
            fin = inicios[n + 1] if n + 1 < len(inicios) else len(limpio)
            if inicios[n] <= pos < fin:
                continue
            m = motivo_argumento(a)
            # Una lista {…} suelta junto a la espera suele ser de valores sin destructor (los
            # nombres de campo de json::leerPagina): sin ver los tipos, no cuenta aquí.
            if m and not m.startswith("lista"):
                motivos.append(m + " en otro argumento de la llamada que la espera")
        if inicio_nombre is not None:
            m = motivo_argumento(objeto_de_la_llamada(limpio, inicio_nombre))
            if m:
                motivos.append(m + " del que se llama con la espera")
    return motivos


def revisar(ruta, limpio, corrutinas):
    hallazgos = []
    for m in re.finditer(r"\bco_await\b", limpio):
        motivos = revisar_operando(operando(limpio, m.end()), corrutinas) + revisar_resultado(
            limpio, m.start(), m.end()) + revisar_alrededor(limpio, m.start())
        if motivos:
            linea = limpio.count("\n", 0, m.start()) + 1
            hallazgos.append((ruta, linea, sorted(set(motivos))))
    return hallazgos


def archivos_del_arbol(raiz):
    for carpeta in CARPETAS:
        for base, _, nombres in os.walk(os.path.join(raiz, carpeta)):
            for nombre in sorted(nombres):
                if nombre.endswith(EXTENSIONES):
                    yield os.path.join(base, nombre)


def tabla_de_corrutinas(textos):
    enumerados = set()
    for limpio in textos:
        enumerados |= enumerados_de(limpio)
    tabla = {}
    for limpio in textos:
        for nombre, decl in declaraciones(limpio, enumerados).items():
            tabla.setdefault(nombre, []).extend(decl)
    return tabla


def main(argv):
    if len(argv) == 3 and argv[1] == "--muestra":
        with open(argv[2], encoding="utf-8") as f:
            texto = f.read()
        esperados = {n for n, l in enumerate(texto.split("\n"), 1) if "// mal" in l}
        limpio = limpiar(texto)
        hallados = {linea for _, linea, _ in revisar(argv[2], limpio, tabla_de_corrutinas([limpio]))}
        for n in sorted(esperados - hallados):
            print(f"{argv[2]}:{n}: no se halló este co_await con temporales")
        for n in sorted(hallados - esperados):
            print(f"{argv[2]}:{n}: se señaló una forma buena")
        return 1 if esperados != hallados else 0
    if len(argv) >= 2 and argv[1] == "--archivos":
        rutas, raiz = argv[2:], None
    elif len(argv) == 2:
        raiz = argv[1]
        rutas = list(archivos_del_arbol(raiz))
    else:
        print(__doc__)
        return 2
    limpios = {}
    for ruta in rutas:
        with open(ruta, encoding="utf-8") as f:
            limpios[ruta] = limpiar(f.read())
    # Las declaraciones salen de todo el árbol aunque se revisen solo unos archivos.
    fuentes = list(limpios.values())
    if raiz is None:
        fuentes += [limpiar(open(r, encoding="utf-8").read()) for r in archivos_del_arbol(".")
                    if os.path.abspath(r) not in map(os.path.abspath, rutas)]
    corrutinas = tabla_de_corrutinas(fuentes)
    hallazgos = []
    for ruta, limpio in limpios.items():
        hallazgos += revisar(os.path.relpath(ruta, raiz) if raiz else ruta, limpio, corrutinas)
    for ruta, linea, motivos in hallazgos:
        print(f"{ruta}:{linea}: co_await sobre una expresión con temporales ({'; '.join(motivos)}): "
              "primero la tarea en una variable con nombre")
    return 1 if hallazgos else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
