#!/usr/bin/env python3
"""Revisa las reglas del alcance de los dueños (marco/alcance.h) y de las fallas como valores
(marco/resultado.h) que el compilador no ve.

1. Corrutinas miembro sin ligar: un .cpp que define corrutinas miembro (`QCoro::Task<…>
   Clase::metodo(`) de un dueño (una clase que deriva de Controlador o de un widget) tiene que
   ver marco/alcance.h, directo o por lo que incluye. Sin él, la corrutina compila igual pero
   no se liga a su dueño: sigue corriendo con la pantalla cerrada. Lo mismo una corrutina libre
   cuyo primer parámetro es una referencia a un dueño (`QCoro::Task<> f(Dueño& d, …)`).
2. Lambdas corrutina que toman `this` de un dueño (`[this]`, `[=]`, `[&]` y semejantes con
   `-> QCoro::Task`): una lambda no se liga, y su cuerpo tocaría al dueño después de cerrado.
   Se escriben como corrutinas miembro. Las de un servicio permanente (Servicio) no cuentan:
   vive hasta que termina el proceso.
3. Ningún archivo de las pantallas atrapa: ni `catch (...)` ni `catch (const X&)`. Su trabajo se
   espera con intentar() (marco/resultado.h) y sus fallas se avisan con avisarFallo(); la
   cancelación por cierre es solo del kit. Tampoco vuelve a lanzar un valor
   (`std::rethrow_exception`), ni busca lo guardado sin conexión como una falla
   (`causaComo<OperacionGuardadaOffline>`, `falloDe<OperacionGuardadaOffline>`,
   `catch (const OperacionGuardadaOffline&)`, `dynamic_cast` a ella, `guardadoDe`): eso se lee
   con `guardado()` del Resultado.
4. Corrutinas que guardan a un dueño a mano: una función corrutina libre o estática, o una
   lambda corrutina, que toma o captura un `QPointer` de un dueño (un parámetro `QPointer<X>`, un
   `QPointer<X>` o `std::shared_ptr<QPointer<X>>` propio, una captura `yo`/`self` o de un
   `QPointer<X>`; X es un dueño, `QObject`, o cualquier clase si el QPointer se arma con `this`)
   y lo mira después de su primera espera. O que toma un puntero crudo a un dueño (un parámetro
   `Dueño*`, una captura `yo = this`) y lo usa después de esperar: ni siquiera lo guarda. No se
   liga: se escribe como corrutina miembro del dueño, o como función cuyo primer parámetro es
   `Dueño&`, y el cierre la termina como a toda corrutina ligada. Mirarlo antes de esperar y
   pasar la espera a una corrutina miembro (`if (yo) co_await yo->cargar();`) no es guardarlo a
   mano.
5. Lo comprometido desde una pantalla: una escritura con clave de idempotencia
   (un POST, PUT, PATCH o DELETE que lleva "Idempotency-Key") armada dentro de una corrutina
   miembro de un dueño es de la pantalla y se cancela con ella: va por la sesión
   (`SesionUsuario::comprometer`, marco/sesion_usuario.h). Y a la sesión no se le da una
   corrutina de la pantalla: la fábrica de `comprometer` no es una lambda que toma al dueño
   (`[this]`, `[=]`, `[&]`, una captura de `this`) ni un puntero a un miembro suyo.
6. Guardas muertas: una corrutina ligada (miembro de un dueño, definida fuera o dentro de su
   clase, o libre con `Dueño&` primero) no vuelve a correr tras una espera una vez cerrado su
   dueño, así que después de esperar no mira nada de él: ni `cerrado()` (o `d.cerrado()` del
   dueño que recibe), ni una bandera de vida (un miembro `std::shared_ptr<bool>` que nace en
   true o se llama vivo_/viva_, su copia local, una lambda `[this] { return !cerrado(); }` o un
   método que solo pregunta eso y por sus `!cerrando_`), ni un `QPointer` armado con `this`. Las guardas de lo que no es el dueño (un diálogo, un número de secuencia),
   las de antes de la primera espera y las de lambdas y conexiones se quedan.
7. Corrutinas miembro llamadas sobre un temporal (`Servicio().generar(…)`, `Servicio{}.generar(…)`):
   el temporal muere al terminar la expresión, y la corrutina sigue después de su primera espera
   con un `this` que ya no está (sus miembros y sus métodos virtuales se leen de memoria ajena).
   El objeto va en una variable que dure hasta que la corrutina termina.

Lo que debe quedar a mano lleva en su renglón (o en el comentario de arriba) un comentario
`// a mano: <por qué>`; el script lo acepta (un trabajo comprometido que es de la sesión, una
corrutina que debe vivir más que su dueño, una señal que no puede dar una referencia). Una
marca sin razón (nada tras los dos puntos, o solo puntuación) no excusa nada, y se señala.

Dónde rige cada regla (DONDE, abajo): la 1, la 2, la 4, la 6, la 7 y las marcas sin razón, en todo
app/ (una corrutina ligada del kit tampoco corre tras cerrarse su dueño); la 3 y la 5, en las
pantallas y su trabajo (app/modulos, app/core/ui, app/geovia): el kit y los motores (app/marco,
el resto de app/core, app/services, app/data, app/salida…) se quedan con sus catch, porque
convertir excepciones en valores es su trabajo, y sus escrituras no son de una pantalla.
TODAVIA_NO lista, por regla, las carpetas del árbol real donde aún no se revisa (las que esperan
su limpieza): se quita cada una cuando `--resumen` ya no le cuenta casos. La muestra las revisa
todas.

Uso: comprobar-alcance.py RAIZ            revisa el árbol
     comprobar-alcance.py --todo RAIZ     lo mismo, sin dejar fuera lo de TODAVIA_NO
     comprobar-alcance.py --resumen RAIZ  cuenta los casos por regla y carpeta (sin TODAVIA_NO)
     comprobar-alcance.py --muestra D     D es un árbol de muestra: comprueba que salgan justo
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

# Dónde rige cada regla: carpetas bajo app/ ("" es todo app/). Las claves son las que muestra
# --resumen: catch-todo y catch son la regla 3 (con todo y con un tipo), relanzar y
# guardado-como-falla también; qpointer y puntero-crudo, la 4; guarda-muerta, la 6.
TODO_APP = ("",)
PANTALLAS = ("modulos", "core/ui", "geovia")
DONDE = {
    "sin-ligar": TODO_APP,
    "lambda-this": TODO_APP,
    "catch-todo": PANTALLAS,
    "catch": PANTALLAS,
    "relanzar": PANTALLAS,
    "guardado-como-falla": PANTALLAS,
    "qpointer": TODO_APP,
    "puntero-crudo": TODO_APP,
    "comprometido": PANTALLAS,
    "guarda-muerta": TODO_APP,
    "marca-sin-razon": TODO_APP,
    "temporal": TODO_APP,
}

# Las carpetas del árbol real donde una regla todavía no se revisa, porque su limpieza no ha
# llegado (una carpeta de app/modulos/<módulo>, app/core/ui, app/geovia, app/core/<parte> o
# app/<parte>). Se quita cada una cuando `--resumen` ya no le cuenta casos.
TODAVIA_NO = {
}

# La razón va en palabras tras los dos puntos (antes de otro comentario en el renglón).
MARCA = re.compile(r"//\s*a mano:[^\n\w/]*\w")
MARCA_SIN_RAZON = re.compile(r"//\s*a mano:[^\n\w/]*(?:$|//)")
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
    # tools/ (la galería) usa los mismos servicios: sus clases y sus llamadas cuentan igual, y en
    # ella rigen la regla 1 y la 7.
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
        self._duenos = {}
        # Las corrutinas miembro (no estáticas) de cualquier clase, por su definición.
        self.corrutinas_miembro = {(m.group(1), m.group(2)) for t in self.limpio.values()
                                   for m in DEF_CORRUTINA.finditer(t)} - self.estaticas
        self.clases_con_corrutinas = {c for c, _ in self.corrutinas_miembro}
        self._vistos = {}
        self.banderas, self.metodos_de_cierre = banderas_de_vida(self)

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

    def deriva_de(self, clase, raiz, pila=()):
        if clase == raiz:
            return True
        if clase in pila:
            return False
        return any(self.deriva_de(b, raiz, pila + (clase,)) for b in self.bases.get(clase, ()))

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


# Un QPointer de una base de todo dueño también puede guardar a uno.
BASES_DE_DUENO = {"QObject"}
CON_THIS = re.compile(r"\s*(?:[({=]\s*)?this\s*[)};]")


def guarda_a_un_dueno(arbol, clase):
    return arbol.es_dueno(clase) or clase in BASES_DE_DUENO


def punteros_propios(arbol, texto):
    """Los nombres declarados en `texto` como QPointer de un dueño (o de cualquier clase, si se
    arma con `this`), con su posición."""
    for m in DECL_QPOINTER.finditer(texto):
        clase, nombre = (m.group(1), m.group(2)) if m.group(2) else (m.group(4), m.group(3))
        if guarda_a_un_dueno(arbol, clase) or CON_THIS.match(texto, m.end()):
            yield nombre, m.start()


ESPERA = re.compile(r"\bco_await\b")


def tras_esperar(cuerpo):
    """Lo que sigue a la sentencia de la primera espera de `cuerpo` (sin sus lambdas), o None
    si no espera nada. Una espera que termina su camino (`co_return co_await …;`, o seguida de
    `co_return …;`) no deja correr nada más que ese co_return: lo que sigue, hasta la siguiente
    espera, es de otro camino y queda en blanco (se conservan las posiciones)."""
    propio = sin_lambdas(cuerpo)
    primera = ESPERA.search(propio)
    if not primera:
        return None
    desde = propio.find(";", primera.end()) + 1
    if desde == 0:
        return ""
    conservar, real, i = [], len(propio), primera.start()
    while True:
        m = ESPERA.search(propio, i)
        if not m:
            break
        fin = propio.find(";", m.end())
        if fin < 0:
            real = len(propio)
            break
        inicio = max(propio.rfind(c, 0, m.start()) for c in ";{}") + 1
        sigue = re.match(r"\s*co_return\b[^;{}]*;", propio[fin + 1:])
        if re.search(r"\bco_return\s*$", propio[inicio:m.start()]):
            i = fin + 1
        elif sigue:
            conservar.append((fin + 1, fin + 1 + sigue.end()))
            i = fin + 1 + sigue.end()
        else:
            real = fin + 1
            break
    texto = list(propio[desde:])
    for j in range(desde, real):
        if texto[j - desde] != "\n" and not any(a <= j < b for a, b in conservar):
            texto[j - desde] = " "
    return "".join(texto)


def usa(nombre, texto):
    return re.search(r"\b%s\b" % re.escape(nombre), texto) is not None


def params_qpointer(arbol, params):
    """Los nombres de los parámetros `QPointer<X>` de un dueño en `params`."""
    for p in PARAM_QPOINTER.finditer(params):
        n = re.match(r"\s*&?\s*(\w+)", params[p.end():])
        if guarda_a_un_dueno(arbol, p.group(1)) and n:
            yield n.group(1), p.start()


PARAM_PUNTERO = re.compile(r"\s*(?:const\s+)?(?:\w+::)*(\w+)\s*\*\s*(?:const\s+)?(\w+)\s*(?:=.*)?", re.S)


def params_crudos(arbol, texto, abre):
    """Los parámetros `Dueño*` de la lista que abre en texto[abre]: (nombre, posición)."""
    for arg, pos in argumentos(texto, abre):
        p = PARAM_PUNTERO.fullmatch(arg)
        if p and arbol.es_dueno(p.group(1)):
            yield p.group(2), pos + p.start(2)


PRIMER_REFERENCIA = re.compile(r"\s*(?:const\s+)?(?:\w+::)*(\w+)\s*&(?!&)\s*(\w*)")


def cuerpo_de(limpio, abre):
    """(posición, cuerpo) de la función cuyos parámetros abren en limpio[abre], o None si solo
    está declarada."""
    cierra = pareja(limpio, abre)
    resto = re.match(r"[^;{]*", limpio[cierra + 1:]).group(0)
    i = cierra + 1 + len(resto)
    if i >= len(limpio) or limpio[i] != "{":
        return None
    return i, limpio[i:pareja(limpio, i) + 1]


def ligadas_por_referencia(arbol, limpio):
    """Funciones corrutina libres cuyo primer parámetro es una referencia a un dueño: se ligan
    a él solo si el archivo ve marco/alcance.h (regla 1). (definición, clase, nombre del
    parámetro)."""
    for m in DEF_FUNCION.finditer(limpio):
        _, _, calificador, _ = m.groups()
        clase = calificador[:-2].split("::")[-1] if calificador else None
        if clase in arbol.bases:
            continue  # miembro (o estática de clase): la cuenta la otra parte de la regla
        abre = m.end() - 1
        cierra = pareja(limpio, abre)
        primero = PRIMER_REFERENCIA.match(limpio[abre + 1:cierra])
        if primero and arbol.es_dueno(primero.group(1)):
            yield m, primero.group(1), primero.group(2)


def guardas_de_funciones(arbol, limpio):
    """Regla 4 en funciones corrutina libres y estáticas: (posición, regla, qué)."""
    for m in DEF_FUNCION.finditer(limpio):
        sangria, palabras, calificador, nombre = m.groups()
        clase = calificador[:-2].split("::")[-1] if calificador else None
        if clase in arbol.bases and (clase, nombre) not in arbol.estaticas:
            continue  # corrutina miembro: la liga su dueño
        if not clase and sangria and "static" not in palabras:
            continue  # definida dentro de su clase
        abre = m.end() - 1
        cierra = pareja(limpio, abre)
        definida = cuerpo_de(limpio, abre)
        if not definida:
            continue
        i, cuerpo = definida
        despues = tras_esperar(cuerpo)
        if despues is None:
            continue
        # Un caso por función, en el renglón del primer QPointer que mira: ahí va su marca.
        mirados = [(abre + pos, n) for n, pos in params_qpointer(arbol, limpio[abre:cierra]) if usa(n, despues)]
        mirados += [(i + pos, n) for n, pos in punteros_propios(arbol, sin_lambdas(cuerpo)) if usa(n, despues)]
        if mirados:
            yield mirados[0][0], "qpointer", "mira %s (QPointer de un dueño) después de esperar" % \
                ", ".join("«%s»" % n for _, n in mirados)
            continue
        # Sin QPointer que lo guarde, un puntero crudo al dueño tras la espera ni siquiera se
        # guarda. La ligada por «Dueño&» puede recibir otros: los de lo suyo.
        primero = PRIMER_REFERENCIA.match(limpio[abre + 1:cierra])
        if primero and arbol.es_dueno(primero.group(1)):
            continue
        crudos = [(pos, n) for n, pos in params_crudos(arbol, limpio, abre) if usa(n, despues)]
        if crudos:
            yield crudos[0][0], "puntero-crudo", "usa %s (un puntero crudo a un dueño) después de esperar" % \
                ", ".join("«%s»" % n for _, n in crudos)


def inicio_de_funcion(limpio, pos):
    """Donde empieza la definición de primer nivel que contiene `pos`."""
    ultimo = 0
    for m in re.finditer(r"^(?![}\s#/])", limpio[:pos], re.M):
        ultimo = m.start()
    return ultimo


def guarda_de_lambda(arbol, limpio, m):
    """Regla 4 en una lambda corrutina: (regla, qué guarda a mano después de esperar), o None."""
    i = limpio.find("{", m.end())
    despues = tras_esperar(limpio[i:pareja(limpio, i) + 1])
    if despues is None:
        return None
    if any(usa(n, despues) for n, _ in params_qpointer(arbol, limpio[m.start():m.end()])):
        return "qpointer", "toma un QPointer de un dueño y lo mira después de esperar"
    propios = None
    crudo = None
    for parte in m.group(1).split(","):
        c = CAPTURA_PROPIA.match(parte.strip())
        if not c or not usa(c.group(1), despues):
            continue
        nombre, valor = c.group(1), (c.group(2) or "").strip()
        if valor == "this":
            clase = clase_que_rodea(limpio, m.start())
            if not (clase and not arbol.es_dueno(clase)):
                crudo = crudo or "captura «%s = this» y usa ese puntero crudo al dueño después de esperar" % nombre
            continue
        if nombre in ("yo", "self") or valor in ("yo", "self"):
            return "qpointer", "captura «%s» de un dueño y lo mira después de esperar" % nombre
        q = PARAM_QPOINTER.search(valor)
        if q and (guarda_a_un_dueno(arbol, q.group(1)) or CON_THIS.match(valor, q.end())):
            return "qpointer", "captura un QPointer de un dueño y lo mira después de esperar"
        if propios is None:
            propios = {n for n, _ in punteros_propios(arbol, limpio[inicio_de_funcion(limpio, m.start()):m.start()])}
        if (re.fullmatch(r"\w+", valor) and valor in propios) or (not valor and nombre in propios):
            return "qpointer", "captura un QPointer de un dueño y lo mira después de esperar"
    if crudo:
        return "puntero-crudo", crudo
    abre = m.end(1) + 1
    while abre < m.end() and limpio[abre].isspace():
        abre += 1
    if limpio[abre] == "(":
        crudos = [n for n, _ in params_crudos(arbol, limpio, abre) if usa(n, despues)]
        if crudos:
            return "puntero-crudo", "toma «%s», un puntero crudo a un dueño, y lo usa después de esperar" % crudos[0]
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
        definida = cuerpo_de(limpio, m.end() - 1)
        if definida:
            yield definida


# Una corrutina miembro de una plantilla de clase: `QCoro::Task<…> Clase<A, B>::metodo(`.
DEF_CORRUTINA_DE_PLANTILLA = re.compile(r"^QCoro::Task<[^;{]*?>\s+(\w+)<[^;{()]*?>::(\w+)\s*\(", re.M)


def corrutinas_ligadas(arbol, limpio):
    """(posición del cuerpo, cuerpo, nombre del dueño recibido por referencia o None) de cada
    corrutina ligada: miembro de un dueño (definida fuera o dentro de su clase) o libre con
    `Dueño&` primero."""
    vistas = set()
    for i, cuerpo in cuerpos_de_corrutinas_miembro(arbol, limpio):
        vistas.add(i)
        yield i, cuerpo, None
    for m in DEF_CORRUTINA_DE_PLANTILLA.finditer(limpio):
        definida = cuerpo_de(limpio, m.end() - 1) if arbol.es_dueno(m.group(1)) else None
        if definida and (m.group(1), m.group(2)) not in arbol.estaticas:
            vistas.add(definida[0])
            yield definida[0], definida[1], None
    for c in CLASE.finditer(limpio):
        if not arbol.es_dueno(c.group(1)):
            continue
        abre = c.end() - 1
        for m in DEF_FUNCION.finditer(limpio, abre, pareja(limpio, abre)):
            _, palabras, calificador, _ = m.groups()
            if calificador or "static" in palabras or "friend" in palabras:
                continue
            definida = cuerpo_de(limpio, m.end() - 1)
            if definida and definida[0] not in vistas:
                vistas.add(definida[0])
                yield definida[0], definida[1], None
    for m, _, nombre in ligadas_por_referencia(arbol, limpio):
        definida = cuerpo_de(limpio, m.end() - 1)
        if definida and definida[0] not in vistas and nombre:
            vistas.add(definida[0])
            yield definida[0], definida[1], nombre


# Una bandera de vida de un dueño: un miembro `std::shared_ptr<bool>` que nace en true o que se
# llama vivo_/viva_ (las copias locales se buscan en cada corrutina).
BANDERA = re.compile(r"\bstd::shared_ptr<\s*bool\s*>\s*(\w+)\s*(=\s*std::make_shared<\s*bool\s*>\s*\(\s*true\s*\))?")
NOMBRE_DE_VIDA = re.compile(r"viv[oa]_")
# Su copia local (`const auto vivo = vivo_;`), una nueva, o una lambda que solo pregunta por el cierre.
COPIA_DE_BANDERA = re.compile(r"\b(?:const\s+)?(?:auto|std::shared_ptr<\s*bool\s*>)\s*&?\s*(\w+)\s*[=({]\s*"
                              r"(?:(\w+)\s*[;)}]|std::make_shared<\s*bool\s*>\s*\(\s*true\s*\))")
# Lo que solo pregunta si el dueño cerró (o está cerrando: un miembro suyo `cerrando_`): una
# lambda de la corrutina o un método del dueño.
SOLO_CIERRE = r"\{\s*return\s*!\s*(?:this\s*->\s*)?cerrado\s*\(\s*\)(?:\s*&&\s*!\s*\w+_)*\s*;\s*\}"
LAMBDA_DE_CIERRE = re.compile(r"\b(\w+)\s*=\s*\[[^\[\]]*\]\s*(?:\(\s*\)\s*)?(?:->\s*bool\s*)?" + SOLO_CIERRE)
METODO_DE_CIERRE = re.compile(r"\bbool\s+(\w+)\s*\(\s*\)\s*(?:const\s*)?(?:noexcept\s*)?" + SOLO_CIERRE)
CERRADO = re.compile(r"(?:(?<![\w.>])|(?<=this->))cerrado\s*\(\s*\)")


def banderas_de_vida(arbol):
    """(banderas, métodos) de vida de los dueños del árbol."""
    banderas, metodos = set(), set()
    for t in arbol.limpio.values():
        for m in BANDERA.finditer(t):
            if m.group(2) or NOMBRE_DE_VIDA.fullmatch(m.group(1)):
                banderas.add(m.group(1))
        metodos.update(METODO_DE_CIERRE.findall(t))
    return banderas, metodos


def guarda_muerta(arbol, cuerpo, dueno):
    """Regla 6 en una corrutina ligada: (posición en el cuerpo, qué mira del dueño tras esperar)
    de la primera guarda, o None."""
    despues = tras_esperar(cuerpo)
    if despues is None:
        return None
    desde = len(cuerpo) - len(despues)
    # Lo que se captura para una lambda es de la lambda.
    despues = INICIO_LAMBDA.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), despues)
    banderas = set(arbol.banderas)
    for m in COPIA_DE_BANDERA.finditer(cuerpo):
        if m.group(2) is None or m.group(2) in banderas:
            banderas.add(m.group(1))
    cierre = set(arbol.metodos_de_cierre) | {m.group(1) for m in LAMBDA_DE_CIERRE.finditer(cuerpo)}
    propio = sin_lambdas(cuerpo)
    suyos = set()
    for m in DECL_QPOINTER.finditer(propio):
        nombre = m.group(2) or m.group(3)
        if CON_THIS.match(propio, m.end()) or (dueno and re.match(r"\s*(?:[({=]\s*)?&\s*%s\b" % dueno, propio[m.end():])):
            suyos.add(nombre)
    casos = []
    for n in sorted(banderas - cierre):
        b = re.search(r"\b%s\b(?!\s*\()" % re.escape(n), despues)
        if b:
            casos.append((b.start(), "la bandera «%s»" % n))
    for n in sorted(cierre):
        b = re.search(r"\b%s\s*\(" % re.escape(n), despues)
        if b:
            casos.append((b.start(), "«%s()»" % n))
    for n in sorted(suyos):
        b = re.search(r"\b%s\b" % re.escape(n), despues)
        if b:
            casos.append((b.start(), "el QPointer «%s»" % n))
    c = re.search(r"\b%s\s*(?:\.|->)\s*cerrado\s*\(" % re.escape(dueno), despues) if dueno else CERRADO.search(despues)
    if c:
        casos.append((c.start(), "cerrado()"))
    if not casos:
        return None
    casos.sort()
    return desde + casos[0][0], ", ".join(q for _, q in casos)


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
    """Regla 7: (posición, clase, método) de cada `Clase(…).corrutina(` y `Clase{…}.corrutina(`."""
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


RELANZAR = re.compile(r"\b(?:std::)?rethrow_exception\s*\(")
GUARDADO_COMO_FALLA = re.compile(r"\b(?:causaComo|falloDe)\s*<\s*(?:const\s+)?OperacionGuardadaOffline\b"
                                 r"|\bcatch\s*\(\s*(?:const\s+)?OperacionGuardadaOffline\b"
                                 r"|\bdynamic_cast\s*<\s*(?:const\s+)?OperacionGuardadaOffline\b"
                                 r"|\bguardadoDe\s*\(")
CATCH = re.compile(r"\bcatch\s*\(")


def carpeta_de(arbol, ruta):
    """La carpeta que cuenta para TODAVIA_NO y el resumen: app/modulos/<módulo>, app/core/ui,
    app/geovia, app/core/<parte> o app/<parte>."""
    partes = os.path.relpath(ruta, arbol.app).replace(os.sep, "/").split("/")[:-1]
    if partes[:2] == ["core", "ui"] or partes[:1] == ["geovia"]:
        partes = partes[:2] if partes[0] == "core" else partes[:1]
    elif partes[:1] in (["modulos"], ["core"]):
        partes = partes[:2]
    else:
        partes = partes[:1]
    return "/".join(["app"] + partes)


def rige(arbol, ruta, regla, pendientes):
    rel = os.path.relpath(ruta, arbol.app).replace(os.sep, "/")
    if rel.startswith("../"):
        return regla in ("sin-ligar", "temporal")  # tools/
    if not any(p == "" or rel.startswith(p + "/") for p in DONDE[regla]):
        return False
    return not pendientes or carpeta_de(arbol, ruta) not in TODAVIA_NO.get(regla, ())


def casos(arbol, ruta):
    """Cada caso del archivo, marcado o no: (renglón, regla, qué)."""
    limpio, crudo = arbol.limpio[ruta], arbol.crudo[ruta]
    if ruta.endswith(".cpp"):
        miembros = [m for m in DEF_CORRUTINA.finditer(limpio)
                    if arbol.es_dueno(m.group(1)) and (m.group(1), m.group(2)) not in arbol.estaticas]
        clases = {m.group(1) for m in miembros}
        if clases and not arbol.ve_alcance(ruta):
            yield linea_de(limpio, miembros[0].start()), "sin-ligar", \
                "corrutinas miembro de %s sin ligar: falta ver %s" % (", ".join(sorted(clases)), ALCANCE)
        libres = list(ligadas_por_referencia(arbol, limpio))
        if libres and not arbol.ve_alcance(ruta):
            m, clase, _ = libres[0]
            yield linea_de(limpio, m.start()), "sin-ligar", \
                "corrutina libre con «%s&» primero sin ligar: falta ver %s" % (clase, ALCANCE)
    for pos, clase, metodo in corrutinas_sobre_temporales(arbol, limpio):
        yield linea_de(limpio, pos), "temporal", \
            "corrutina %s::%s llamada sobre un temporal: sigue con su this después de esperar; ponga el " \
            "objeto en una variable que dure hasta que termine" % (clase, metodo)
    for m in LAMBDA_CORRUTINA.finditer(limpio):
        # Una lambda que solo devuelve la corrutina miembro ya ligada no es una corrutina.
        if not cuerpo_espera(limpio, m.end()):
            continue
        n = linea_de(limpio, m.start())
        if toma_this(m.group(1)):
            clase = clase_que_rodea(limpio, m.start())
            # Un servicio permanente vive hasta el final del proceso: más que cualquier lambda suya.
            if not (clase and (not arbol.es_dueno(clase) or arbol.deriva_de(clase, "Servicio"))):
                yield n, "lambda-this", "lambda corrutina que toma this de un dueño: hágala corrutina miembro"
        guarda = guarda_de_lambda(arbol, limpio, m)
        if guarda:
            yield n, guarda[0], "lambda corrutina que %s: hágala corrutina miembro o ligue la función con " \
                                "«Dueño&» primero" % guarda[1]
    for pos, regla, que in guardas_de_funciones(arbol, limpio):
        yield linea_de(limpio, pos), regla, "corrutina libre o estática que %s: hágala corrutina miembro o " \
                                            "ligue la función con «Dueño&» primero" % que
    for inicio, cuerpo, dueno in corrutinas_ligadas(arbol, limpio):
        guarda = guarda_muerta(arbol, cuerpo, dueno)
        if guarda:
            yield linea_de(limpio, inicio + guarda[0]), "guarda-muerta", \
                "corrutina ligada que mira %s después de esperar: cerrado su dueño no vuelve a correr; " \
                "quite la guarda" % guarda[1]
    for pos, que in comprometido_en_pantalla(arbol, limpio, crudo):
        yield linea_de(limpio, pos), "comprometido", que
    for m in CATCH.finditer(limpio):
        if GUARDADO_COMO_FALLA.match(limpio, m.start()):
            continue  # lo cuenta su propia regla
        todo = CATCH_TODO.match(limpio, m.start())
        yield linea_de(limpio, m.start()), "catch-todo" if todo else "catch", \
            "%s en una pantalla: espere con intentar() y avise con avisarFallo()" % \
            ("catch (...)" if todo else "catch")
    for m in RELANZAR.finditer(limpio):
        yield linea_de(limpio, m.start()), "relanzar", \
            "un fallo vuelto a lanzar en una pantalla: devuelva el Resultado o decida ahí"
    for m in GUARDADO_COMO_FALLA.finditer(limpio):
        yield linea_de(limpio, m.start()), "guardado-como-falla", \
            "lo guardado sin conexión buscado como falla: es un estado del Resultado, léalo con guardado()"
    for n, renglon in enumerate(crudo.split("\n"), 1):
        if MARCA_SIN_RAZON.search(renglon):
            yield n, "marca-sin-razon", "«// a mano:» sin razón: no excusa nada; escriba por qué"


def revisar(arbol, pendientes=True):
    """Los casos sin marca donde rige su regla: (ruta, renglón, regla, qué). Con `pendientes`,
    deja fuera lo de TODAVIA_NO."""
    hallazgos = set()
    for ruta in arbol.limpio:
        for n, regla, que in casos(arbol, ruta):
            if rige(arbol, ruta, regla, pendientes) and (regla == "marca-sin-razon"
                                                          or not marcado(arbol.crudo[ruta], n)):
                hallazgos.add((ruta, n, regla, que))
    return sorted(hallazgos)


def main(argv):
    if len(argv) == 3 and argv[1] == "--muestra":
        # La muestra revisa cada regla en todo lo que abarca: TODAVIA_NO es del árbol real.
        arbol = Arbol(argv[2], ".txt")
        esperados = {(r, n) for r, t in arbol.crudo.items()
                     for n, l in enumerate(t.split("\n"), 1) if "// mal" in l}
        hallados = {(r, n) for r, n, _, _ in revisar(arbol, pendientes=False)}
        for r, n in sorted(esperados - hallados):
            print(f"{r}:{n}: no se halló este caso")
        for r, n in sorted(hallados - esperados):
            print(f"{r}:{n}: se señaló una forma buena")
        return 1 if esperados != hallados else 0
    if len(argv) == 3 and argv[1] == "--resumen":
        arbol = Arbol(argv[2])
        cuenta = {}
        for ruta, _, regla, _ in revisar(arbol, pendientes=False):
            clave = (regla, carpeta_de(arbol, ruta))
            cuenta[clave] = cuenta.get(clave, 0) + 1
        for (regla, carpeta), n in sorted(cuenta.items()):
            pendiente = " (en TODAVIA_NO)" if carpeta in TODAVIA_NO.get(regla, ()) else ""
            print(f"{regla}\t{carpeta}\t{n}{pendiente}")
        return 0
    todo = len(argv) == 3 and argv[1] == "--todo"
    if len(argv) != 2 and not todo:
        print(__doc__)
        return 2
    raiz = argv[-1]
    hallazgos = revisar(Arbol(raiz), pendientes=not todo)
    for ruta, n, _, regla in hallazgos:
        print(f"{os.path.relpath(ruta, raiz)}:{n}: {regla}")
    return 1 if hallazgos else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
