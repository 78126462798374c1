#!/usr/bin/env python3
"""Revisa las reglas del alcance de los dueños (marco/alcance.h) que el compilador no ve.

1. Corrutinas miembro sin ligar: un .cpp que define corrutinas miembro (`QCoro::Task<…>
   Clase::metodo(`) de un dueño (una clase que deriva de Controlador o de un widget) tiene que
   ver marco/alcance.h, directo o por lo que incluye. Sin él, la corrutina compila igual pero
   no se liga a su dueño: sigue corriendo con la pantalla cerrada. Lo mismo una corrutina libre
   cuyo primer parámetro es una referencia a un dueño (`QCoro::Task<> f(Dueño& d, …)`).
2. Lambdas corrutina que toman `this` de un dueño (`[this]`, `[=]`, `[&]` y semejantes con
   `-> QCoro::Task`): una lambda no se liga, y su cuerpo tocaría al dueño después de cerrado.
   Se escriben como corrutinas miembro.
3. `catch (...)` en el código de las pantallas y sus controladores (app/modulos): su trabajo se
   espera con intentar() (marco/resultado.h) y sus fallas se avisan con avisarFallo(); la
   cancelación por cierre es solo del kit.
4. Corrutinas que guardan a un dueño a mano (app/modulos): una función corrutina libre o
   estática, o una lambda corrutina, que toma o captura un `QPointer` de un dueño (un parámetro
   `QPointer<X>`, un `QPointer<X>` o `std::shared_ptr<QPointer<X>>` propio, una captura
   `yo`/`self` o de un `QPointer<X>`) y lo mira después de su primera espera. No se liga: se
   escribe como corrutina miembro del dueño, o como función cuyo primer parámetro es `Dueño&`, y
   el cierre la termina como a toda corrutina ligada. Mirarlo antes de esperar y pasar la espera
   a una corrutina miembro (`if (yo) co_await yo->cargar();`) no es guardarlo a mano.

5. Lo comprometido desde una pantalla (app/modulos): una escritura con clave de idempotencia
   (un POST, PUT, PATCH o DELETE que lleva "Idempotency-Key") armada dentro de una corrutina
   miembro de un dueño es de la pantalla y se cancela con ella: va por la sesión
   (`SesionUsuario::comprometer`, marco/sesion_usuario.h). Y a la sesión no se le da una
   corrutina de la pantalla: la fábrica de `comprometer` no es una lambda que toma al dueño
   (`[this]`, `[=]`, `[&]`, una captura de `this`) ni un puntero a un miembro suyo.

6. Corrutinas miembro llamadas sobre un temporal (`Servicio().generar(…)`, `Servicio{}.generar(…)`):
   el temporal muere al terminar la expresión, y la corrutina sigue después de su primera espera
   con un `this` que ya no está (sus miembros y sus métodos virtuales se leen de memoria ajena).
   El objeto va en una variable que dure hasta que la corrutina termina.

Lo que debe quedar a mano lleva en su renglón (o en el comentario de arriba) un comentario
`// a mano: <por qué>`; el script lo acepta (un trabajo comprometido que es de la sesión, una
corrutina que debe vivir más que su dueño, una señal que no puede dar una referencia).

La regla 1 y la 6 se revisan en todo app/; la 2, la 3, la 4 y la 5, en app/modulos.

Uso: comprobar-alcance.py RAIZ          revisa el árbol
     comprobar-alcance.py --muestra D   D es un árbol de muestra: comprueba que salgan justo
                                        los renglones marcados «// mal»
Sale con 1 y un renglón archivo:línea: regla por cada caso hallado.
"""

import os
import re
import runpy
import sys

# Clases de Qt que hacen de una clase un widget (y por lo tanto un dueño).
WIDGETS_QT = set("""
QWidget QDialog QFrame QMainWindow QLabel QPushButton QToolButton QAbstractButton QScrollArea
QAbstractScrollArea QLineEdit QTextEdit QPlainTextEdit QStackedWidget QTabWidget QListView
QTableView QTreeView QListWidget QTableWidget QTreeWidget QComboBox QCheckBox QRadioButton
QSpinBox QDoubleSpinBox QSlider QProgressBar QMenu QSplitter QGroupBox QCalendarWidget
QDateEdit QTimeEdit QDateTimeEdit QAbstractItemView QAbstractSpinBox QGraphicsView QToolBar
QStatusBar QTabBar QHeaderView QTextBrowser QDialogButtonBox QWizard QFileDialog QMessageBox
QInputDialog QScrollBar QAbstractSlider QSvgWidget QMenuBar QDockWidget
""".split())
RAICES_DUENO = WIDGETS_QT | {"Controlador", "Servicio"}

MARCA = re.compile(r"//\s*a mano:")
ALCANCE = "marco/alcance.h"


def _cargar_limpiar():
    ruta = os.path.join(os.path.dirname(os.path.abspath(__file__)), "comprobar-co-await.py")
    return runpy.run_path(ruta)["limpiar"]


limpiar = _cargar_limpiar()

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
CLASE = re.compile(r"\b(?:class|struct)\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{")
DEF_CORRUTINA = re.compile(r"^QCoro::Task<[^;{]*?>\s+(?:\w+::)*?(\w+)::(~?\w+)\s*\(", re.M)
# Una corrutina estática no tiene dueño implícito: no cuenta para la regla 1.
DECL_ESTATICA = re.compile(r"\bstatic\s+QCoro::Task<[^;{]*?>\s+(\w+)\s*\(")
LAMBDA_CORRUTINA = re.compile(r"\[([^\[\]]*)\]\s*(?:\([^()]*(?:\([^()]*\)[^()]*)*\))?\s*(?:mutable\s*)?->\s*QCoro::Task")
CATCH_TODO = re.compile(r"catch\s*\(\s*\.\.\.\s*\)")
# Una función corrutina con su nombre (y el de su clase o su espacio, si lo lleva).
DEF_FUNCION = re.compile(r"^([ \t]*)(?:template\s*<[^;{]*?>\s*)?((?:(?:static|inline|friend)\s+)*)"
                         r"QCoro::Task<[^;{]*?>\s+((?:\w+::)*)(\w+)\s*\(", re.M)
# Un QPointer propio: `QPointer<X> yo(this)`, `auto c = QPointer<X>(…)`, `std::shared_ptr<QPointer<X>> p`.
DECL_QPOINTER = re.compile(r"\bQPointer<\s*(?:\w+::)*(\w+)\s*>\s*>?\s*(\w+)\s*[({=;]"
                           r"|\b(\w+)\s*=\s*(?:std::make_shared<\s*)?QPointer<\s*(?:\w+::)*(\w+)\s*>")
PARAM_QPOINTER = re.compile(r"\bQPointer<\s*(?:\w+::)*(\w+)\s*>")
CAPTURA_PROPIA = re.compile(r"^&?\s*(\w+)\s*(?:=\s*(.*))?$", re.S)
INICIO_LAMBDA = re.compile(r"\[[^\[\]]*\]\s*(?:\([^()]*(?:\([^()]*\)[^()]*)*\))?\s*(?:mutable\s*)?"
                           r"(?:->\s*[^{;()]*?)?\s*\{")
DEF_MIEMBRO = re.compile(r"^(?!\s)(?:[\w:<>,*&\s]+?\s)?(\w+)::~?\w+\s*\([^;]*$", re.M)


def archivos(raiz, sufijo):
    # tools/ (la galería) usa los mismos servicios: sus clases y sus llamadas cuentan igual.
    for carpeta in ("app", "tools"):
        for d, _, fs in os.walk(os.path.join(raiz, carpeta)):
            for f in sorted(fs):
                if f.endswith((".cpp" + sufijo, ".h" + sufijo)):
                    yield os.path.join(d, f)


class Arbol:
    # Los archivos de la muestra llevan «.txt» detrás (para que nadie los compile); `sufijo` se
    # quita de su nombre.
    def __init__(self, raiz, sufijo=""):
        self.raiz = raiz
        self.app = os.path.abspath(os.path.join(raiz, "app"))
        self.crudo = {}
        self.limpio = {}
        for r in archivos(os.path.abspath(raiz), sufijo):
            with open(r, encoding="utf-8") as f:
                self.crudo[r[:len(r) - len(sufijo)]] = f.read()
        for r in list(self.crudo):
            self.limpio[r] = limpiar(self.crudo[r])
        self.bases = {}
        for t in self.limpio.values():
            for m in CLASE.finditer(t):
                partes = [re.sub(r"\b(public|protected|private|virtual)\b", "", b).strip()
                          for b in m.group(2).split(",")]
                self.bases.setdefault(m.group(1), set()).update(
                    re.sub(r"<.*", "", p).split("::")[-1].strip() for p in partes if p)
        # Las corrutinas estáticas de cada clase: las declaradas `static` en el encabezado que
        # la declara (basta el nombre: un método estático y uno que no, del mismo nombre, no se usan).
        self.estaticas = set()
        for r, t in self.limpio.items():
            if r.endswith(".h"):
                nombres = set(DECL_ESTATICA.findall(t))
                for c in re.findall(r"\b(?:class|struct)\s+(?:\w+\s+)?(\w+)[^;{]*\{", t):
                    self.estaticas.update((c, n) for n in nombres)
        # Las corrutinas miembro (no estáticas) de cualquier clase, por su definición.
        self.corrutinas_miembro = {(m.group(1), m.group(2)) for t in self.limpio.values()
                                   for m in DEF_CORRUTINA.finditer(t)} - self.estaticas
        self.clases_con_corrutinas = {c for c, _ in self.corrutinas_miembro}
        self._duenos = {}
        self._vistos = {}

    def es_dueno(self, clase, pila=()):
        if clase in self._duenos:
            return self._duenos[clase]
        if clase in RAICES_DUENO:
            return True
        if clase in pila:
            return False
        r = any(self.es_dueno(b, pila + (clase,)) for b in self.bases.get(clase, ()))
        self._duenos[clase] = r
        return r

    def resolver(self, desde, nombre):
        for base in (os.path.dirname(desde), self.app):
            r = os.path.normpath(os.path.join(base, nombre))
            if r in self.crudo:
                return r
        return None

    def ve_alcance(self, ruta, pila=None):
        if ruta in self._vistos:
            return self._vistos[ruta]
        pila = pila or set()
        if ruta in pila:
            return False
        pila.add(ruta)
        r = False
        for nombre in INCLUDE.findall(self.crudo[ruta]):
            if nombre == ALCANCE:
                r = True
                break
            sig = self.resolver(ruta, nombre)
            if sig and self.ve_alcance(sig, pila):
                r = True
                break
        self._vistos[ruta] = r
        return r


def linea_de(texto, pos):
    return texto.count("\n", 0, pos) + 1


def marcado(crudo, linea):
    """Si el renglón, o el comentario que lo precede, lleva la marca «// a mano:»."""
    renglones = crudo.split("\n")
    if 0 < linea <= len(renglones) and MARCA.search(renglones[linea - 1]):
        return True
    n = linea - 1
    while 0 < n <= len(renglones) and renglones[n - 1].lstrip().startswith("//"):
        if MARCA.search(renglones[n - 1]):
            return True
        n -= 1
    return False


def modulo_de(arbol, ruta):
    """La ruta dentro de app/modulos, o None fuera de ahí."""
    rel = os.path.relpath(ruta, os.path.join(arbol.app, "modulos")).replace(os.sep, "/")
    return None if rel.startswith("..") else rel


def clase_que_rodea(limpio, pos):
    ultima = None
    for m in DEF_MIEMBRO.finditer(limpio, 0, pos):
        ultima = m.group(1)
    return ultima


def cuerpo_espera(limpio, desde):
    """Si el cuerpo de la lambda que empieza en `desde` es una corrutina (co_await/co_return)."""
    i = limpio.find("{", desde)
    if i < 0:
        return False
    nivel, j = 0, i
    while j < len(limpio):
        if limpio[j] == "{":
            nivel += 1
        elif limpio[j] == "}":
            nivel -= 1
            if nivel == 0:
                break
        j += 1
    return re.search(r"\bco_(await|return|yield)\b", limpio[i:j]) is not None


def pareja(texto, i):
    """La posición del cierre que empareja la apertura en texto[i] ( `(`, `{` )."""
    abre = texto[i]
    cierra = {"(": ")", "{": "}", "[": "]"}[abre]
    nivel = 0
    for j in range(i, len(texto)):
        if texto[j] == abre:
            nivel += 1
        elif texto[j] == cierra:
            nivel -= 1
            if nivel == 0:
                return j
    return len(texto)


def sin_lambdas(cuerpo):
    """El cuerpo con el de sus lambdas en blanco (conserva los renglones): lo que es suyo."""
    partes, desde = [], 0
    for m in INICIO_LAMBDA.finditer(cuerpo):
        if m.start() < desde:
            continue
        fin = pareja(cuerpo, m.end() - 1)
        partes.append(cuerpo[desde:m.end()])
        partes.append(re.sub(r"[^\n]", " ", cuerpo[m.end():fin]))
        desde = fin
    partes.append(cuerpo[desde:])
    return "".join(partes)


def punteros_propios(arbol, texto):
    """Los nombres declarados en `texto` como QPointer de un dueño, con su posición."""
    for m in DECL_QPOINTER.finditer(texto):
        clase, nombre = (m.group(1), m.group(2)) if m.group(2) else (m.group(4), m.group(3))
        if arbol.es_dueno(clase):
            yield nombre, m.start()


def tras_esperar(cuerpo):
    """Lo que sigue a la sentencia de la primera espera de `cuerpo` (sin sus lambdas), o None
    si no espera nada."""
    propio = sin_lambdas(cuerpo)
    m = re.search(r"\bco_await\b", propio)
    if not m:
        return None
    fin = propio.find(";", m.end())
    return propio[fin + 1:] if fin >= 0 else ""


def usa(nombre, texto):
    return re.search(r"\b%s\b" % re.escape(nombre), texto) is not None


def params_qpointer(arbol, params):
    """Los nombres de los parámetros `QPointer<X>` de un dueño en `params`."""
    for p in PARAM_QPOINTER.finditer(params):
        n = re.match(r"\s*&?\s*(\w+)", params[p.end():])
        if arbol.es_dueno(p.group(1)) and n:
            yield n.group(1), p.start()


PRIMER_REFERENCIA = re.compile(r"\s*(?:const\s+)?(?:\w+::)*(\w+)\s*&(?!&)")


def ligadas_por_referencia(arbol, limpio):
    """Funciones corrutina libres cuyo primer parámetro es una referencia a un dueño: se ligan
    a él solo si el archivo ve marco/alcance.h (regla 1). (posición, clase)."""
    for m in DEF_FUNCION.finditer(limpio):
        _, _, calificador, _ = m.groups()
        clase = calificador[:-2].split("::")[-1] if calificador else None
        if clase in arbol.bases:
            continue  # miembro (o estática de clase): la cuenta la otra parte de la regla
        abre = m.end() - 1
        cierra = pareja(limpio, abre)
        primero = PRIMER_REFERENCIA.match(limpio[abre + 1:cierra])
        if primero and arbol.es_dueno(primero.group(1)):
            yield m.start(), primero.group(1)


def guardas_de_funciones(arbol, limpio):
    """Regla 4 en funciones corrutina libres y estáticas: (posición, qué)."""
    for m in DEF_FUNCION.finditer(limpio):
        sangria, palabras, calificador, nombre = m.groups()
        clase = calificador[:-2].split("::")[-1] if calificador else None
        if clase in arbol.bases and (clase, nombre) not in arbol.estaticas:
            continue  # corrutina miembro: la liga su dueño
        if not clase and sangria and "static" not in palabras:
            continue  # definida dentro de su clase
        abre = m.end() - 1
        cierra = pareja(limpio, abre)
        resto = re.match(r"[^;{]*", limpio[cierra + 1:]).group(0)
        if cierra + 1 + len(resto) >= len(limpio) or limpio[cierra + 1 + len(resto)] != "{":
            continue  # solo declarada
        i = cierra + 1 + len(resto)
        cuerpo = limpio[i:pareja(limpio, i) + 1]
        despues = tras_esperar(cuerpo)
        if despues is None:
            continue
        # Un caso por función, en el renglón del primer QPointer que mira: ahí va su marca.
        mirados = [(abre + pos, n) for n, pos in params_qpointer(arbol, limpio[abre:cierra]) if usa(n, despues)]
        mirados += [(i + pos, n) for n, pos in punteros_propios(arbol, sin_lambdas(cuerpo)) if usa(n, despues)]
        if mirados:
            yield mirados[0][0], "mira %s (QPointer) después de esperar" % ", ".join("«%s»" % n for _, n in mirados)


def inicio_de_funcion(limpio, pos):
    """Donde empieza la definición de primer nivel que contiene `pos`."""
    ultimo = 0
    for m in re.finditer(r"^(?![}\s#/])", limpio[:pos], re.M):
        ultimo = m.start()
    return ultimo


def guarda_de_lambda(arbol, limpio, m):
    """Regla 4 en una lambda corrutina: qué guarda a mano después de esperar, o None."""
    i = limpio.find("{", m.end())
    despues = tras_esperar(limpio[i:pareja(limpio, i) + 1])
    if despues is None:
        return None
    if any(usa(n, despues) for n, _ in params_qpointer(arbol, limpio[m.start():m.end()])):
        return "toma un QPointer"
    propios = None
    for parte in m.group(1).split(","):
        c = CAPTURA_PROPIA.match(parte.strip())
        if not c or not usa(c.group(1), despues):
            continue
        nombre, valor = c.group(1), (c.group(2) or "").strip()
        if nombre in ("yo", "self") or valor in ("yo", "self"):
            return "captura «%s»" % nombre
        q = PARAM_QPOINTER.search(valor)
        if q and arbol.es_dueno(q.group(1)):
            return "captura un QPointer"
        if propios is None:
            propios = {n for n, _ in punteros_propios(arbol, limpio[inicio_de_funcion(limpio, m.start()):m.start()])}
        if (re.fullmatch(r"\w+", valor) and valor in propios) or (not valor and nombre in propios):
            return "captura un QPointer"
    return None


ESCRITURA = re.compile(r"\bPeticionHttp::(?:post|put|patch|eliminar)\s*\(|\.(?:post|put|patch|eliminar)\s*\(")
CON_CLAVE = re.compile(r"Idempotency-Key|\bponerIdempotencyKey\b|\bconClaveIdempotencia\b|\bconClaveSiHay\b")
COMPROMETER = re.compile(r"\bcomprometer\s*(?:<[^;{}()]*?>)?\s*\(")


def argumentos(texto, abre):
    """Los argumentos (texto y posición) de la llamada cuyo paréntesis abre en `abre`."""
    cierra = pareja(texto, abre)
    partes, nivel, desde = [], 0, abre + 1
    for j in range(abre + 1, cierra):
        c = texto[j]
        if c in "([{":
            nivel += 1
        elif c in ")]}":
            nivel -= 1
        elif c == "," and nivel == 0:
            partes.append((texto[desde:j], desde))
            desde = j + 1
    partes.append((texto[desde:cierra], desde))
    return partes


def fabrica_de_pantalla(arg):
    """Si la fábrica dada a comprometer es del dueño: una lambda que lo toma o un miembro suyo."""
    t = arg.strip()
    if t.startswith("&") and "::" in t:
        return "un miembro del dueño"
    m = re.match(r"\[([^\[\]]*)\]", t)
    if not m:
        return None
    for parte in m.group(1).split(","):
        p = parte.strip()
        if p in ("this", "*this", "=", "&") or re.search(r"\bthis\b", p):
            return "una lambda que toma «%s»" % p
    return None


def cuerpos_de_corrutinas_miembro(arbol, limpio):
    """(posición del cuerpo, cuerpo) de cada corrutina miembro de un dueño definida en `limpio`."""
    for m in DEF_CORRUTINA.finditer(limpio):
        if not arbol.es_dueno(m.group(1)) or (m.group(1), m.group(2)) in arbol.estaticas:
            continue
        cierra = pareja(limpio, m.end() - 1)
        resto = re.match(r"[^;{]*", limpio[cierra + 1:]).group(0)
        i = cierra + 1 + len(resto)
        if i >= len(limpio) or limpio[i] != "{":
            continue
        yield i, limpio[i:pareja(limpio, i) + 1]


def comprometido_en_pantalla(arbol, limpio, crudo):
    """Regla 5: (posición, qué) de lo comprometido que queda en la pantalla."""
    for inicio, cuerpo in cuerpos_de_corrutinas_miembro(arbol, limpio):
        propio = sin_lambdas(cuerpo)
        # Las literales quedan en blanco en `limpio`: la cabecera se busca en los renglones crudos
        # del cuerpo (se conservan).
        desde, hasta = linea_de(limpio, inicio), linea_de(limpio, inicio + len(cuerpo))
        renglones = "\n".join(crudo.split("\n")[desde - 1:hasta])
        if not CON_CLAVE.search(renglones):
            continue
        e = ESCRITURA.search(propio)
        if e:
            yield inicio + e.start(), "escritura con clave de idempotencia en una corrutina de la pantalla: " \
                                     "mándela por SesionUsuario::comprometer"
    for m in COMPROMETER.finditer(limpio):
        args = argumentos(limpio, m.end() - 1)
        if len(args) < 2:
            continue
        texto, pos = args[1]
        que = fabrica_de_pantalla(texto)
        if que:
            espacios = len(texto) - len(texto.lstrip())
            yield pos + espacios, "la fábrica de lo comprometido es %s: la pantalla no la da; use servicios " \
                                  "y copias" % que


TEMPORAL = re.compile(r"(?<![\w:.>])(?:\w+::)*(\w+)\s*([({])")


def corrutinas_sobre_temporales(arbol, limpio):
    """Regla 6: (posición, clase, método) de cada `Clase(…).corrutina(` y `Clase{…}.corrutina(`."""
    for m in TEMPORAL.finditer(limpio):
        clase = m.group(1)
        if clase not in arbol.clases_con_corrutinas:
            continue
        cierra = pareja(limpio, m.end() - 1)
        llamada = re.match(r"\s*\.\s*(\w+)\s*\(", limpio[cierra + 1:])
        if llamada and (clase, llamada.group(1)) in arbol.corrutinas_miembro:
            yield m.start(), clase, llamada.group(1)


def toma_this(captura):
    partes = [p.strip() for p in captura.split(",")]
    return any(p in ("this", "*this", "=", "&") for p in partes)


def revisar(arbol):
    hallazgos = []
    for ruta, limpio in arbol.limpio.items():
        crudo = arbol.crudo[ruta]
        if ruta.endswith(".cpp"):
            miembros = [m for m in DEF_CORRUTINA.finditer(limpio)
                        if arbol.es_dueno(m.group(1)) and (m.group(1), m.group(2)) not in arbol.estaticas]
            clases = {m.group(1) for m in miembros}
            if clases and not arbol.ve_alcance(ruta):
                m = miembros[0]
                n = linea_de(limpio, m.start())
                if not marcado(crudo, n):
                    hallazgos.append((ruta, n, "corrutinas miembro de %s sin ligar: falta ver %s"
                                      % (", ".join(sorted(clases)), ALCANCE)))
            libres = list(ligadas_por_referencia(arbol, limpio))
            if libres and not arbol.ve_alcance(ruta):
                pos, clase = libres[0]
                n = linea_de(limpio, pos)
                if not marcado(crudo, n):
                    hallazgos.append((ruta, n, "corrutina libre con «%s&» primero sin ligar: falta ver %s"
                                      % (clase, ALCANCE)))
        for pos, clase, metodo in corrutinas_sobre_temporales(arbol, limpio):
            n = linea_de(limpio, pos)
            if not marcado(crudo, n):
                hallazgos.append((ruta, n, "corrutina %s::%s llamada sobre un temporal: sigue con su this después "
                                  "de esperar; ponga el objeto en una variable que dure hasta que termine"
                                  % (clase, metodo)))
        rel = modulo_de(arbol, ruta)
        if rel is None:
            continue
        for m in LAMBDA_CORRUTINA.finditer(limpio):
            # Una lambda que solo devuelve la corrutina miembro ya ligada no es una corrutina.
            if not cuerpo_espera(limpio, m.end()):
                continue
            n = linea_de(limpio, m.start())
            if toma_this(m.group(1)):
                clase = clase_que_rodea(limpio, m.start())
                if not (clase and not arbol.es_dueno(clase)) and not marcado(crudo, n):
                    hallazgos.append((ruta, n, "lambda corrutina que toma this de un dueño: hágala corrutina miembro"))
            que = guarda_de_lambda(arbol, limpio, m)
            if que and not marcado(crudo, n):
                hallazgos.append((ruta, n, "lambda corrutina que %s de un dueño: hágala corrutina miembro "
                                  "o ligue la función con «Dueño&» primero" % que))
        for pos, que in guardas_de_funciones(arbol, limpio):
            n = linea_de(limpio, pos)
            if not marcado(crudo, n):
                hallazgos.append((ruta, n, "corrutina libre o estática que %s, de un dueño: hágala corrutina "
                                  "miembro o ligue la función con «Dueño&» primero" % que))
        for pos, que in comprometido_en_pantalla(arbol, limpio, crudo):
            n = linea_de(limpio, pos)
            if not marcado(crudo, n):
                hallazgos.append((ruta, n, que))
        for m in CATCH_TODO.finditer(limpio):
            n = linea_de(limpio, m.start())
            if not marcado(crudo, n):
                hallazgos.append((ruta, n, "catch (...) en una pantalla: espere con intentar() y avise con avisarFallo()"))
    return sorted(set(hallazgos))


def main(argv):
    if len(argv) == 3 and argv[1] == "--muestra":
        # En la muestra la regla 4 va en todos los módulos: la lista es del árbol real.
        arbol = Arbol(argv[2], ".txt")
        esperados = {(r, n) for r, t in arbol.crudo.items()
                     for n, l in enumerate(t.split("\n"), 1) if "// mal" in l}
        hallados = {(r, n) for r, n, _ in revisar(arbol)}
        for r, n in sorted(esperados - hallados):
            print(f"{r}:{n}: no se halló este caso")
        for r, n in sorted(hallados - esperados):
            print(f"{r}:{n}: se señaló una forma buena")
        return 1 if esperados != hallados else 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    hallazgos = revisar(Arbol(argv[1]))
    for ruta, n, regla in hallazgos:
        print(f"{os.path.relpath(ruta, argv[1])}:{n}: {regla}")
    return 1 if hallazgos else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
