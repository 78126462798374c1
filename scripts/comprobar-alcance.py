#!/usr/bin/env python3
"""Revisa las reglas del alcance de los dueños (marco/alcance.h) que el compilador no ve.

1. Corrutinas miembro sin ligar: un .cpp que define corrutinas miembro (`QCoro::Task<…>
   Clase::metodo(`) de un dueño (una clase que deriva de Controlador o de un widget) tiene que
   ver marco/alcance.h, directo o por lo que incluye. Sin él, la corrutina compila igual pero
   no se liga a su dueño: sigue corriendo con la pantalla cerrada.
2. Lambdas corrutina que toman `this` de un dueño (`[this]`, `[=]`, `[&]` y semejantes con
   `-> QCoro::Task`): una lambda no se liga, y su cuerpo tocaría al dueño después de cerrado.
   Se escriben como corrutinas miembro.
3. `catch (...)` en el código de las pantallas y sus controladores (app/modulos): su trabajo se
   espera con intentar() (marco/resultado.h) y sus fallas se avisan con avisarFallo(); la
   cancelación por cierre es solo del kit.

Lo que debe quedar a mano lleva en su renglón (o en el de arriba) un comentario
`// a mano: <por qué>`; el script lo acepta.

Las reglas 2 y 3 se revisan en los módulos de MODULOS_REVISADOS (los que ya esperan su trabajo
como valor); la 1, en todo app/.

Uso: comprobar-alcance.py RAIZ          revisa el árbol
     comprobar-alcance.py --muestra D   D es un árbol de muestra: comprueba que salgan justo
                                        los renglones marcados «// mal»
Sale con 1 y un renglón archivo:línea: regla por cada caso hallado.
"""

import os
import re
import runpy
import sys

# Módulos de app/modulos que ya no guardan su trabajo a mano.
MODULOS_REVISADOS = (
    "ahorros",
    "almacen",
    "articulos/agregar_articulos",
    "articulos/compartido",
    "articulos/compatibilidad",
    "articulos/compatibles",
    "articulos/departamentos",
    "articulos/detalle_articulo",
    "articulos/etiquetas_articulos",
    "articulos/galeria",
    "articulos/ingreso_rapido",
    "articulos/kits",
    "articulos/listar_articulos/models",
    "articulos/listar_articulos/widgets",
    "articulos/precargas",
    "cintas_saldo",
    "clientes",
    "configuracion",
    "crm",
    "datos_empresa",
    "deudas",
    "dispositivos",
    "email_config",
    "etiquetas",
    "etiquetas_cable",
    "flota",
    "formularios",
    "garantias_composturas",
    "home",
    "licencias",
    "usuarios",
    "ia_config",
    "inventario_negocio",
    "mercadopago_conciliacion",
    "mercadopago_config",
    "monitoreo",
    "perfil",
    "proveedores",
    "reportes",
    "sincronizacion",
    "ventas/abonos_venta",
    "ventas/cobranza",
    "ventas/crear_venta",
    "ventas/facturacion",
    "ventas/historial_cortes",
    "ventas/historial_ventas",
    "ventas/pdf",
    "ventas/services",
    "whatsapp",
    "whatsapp_host",
)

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
DEF_MIEMBRO = re.compile(r"^(?!\s)(?:[\w:<>,*&\s]+?\s)?(\w+)::~?\w+\s*\([^;]*$", re.M)


def archivos(raiz, sufijo):
    app = os.path.join(raiz, "app")
    for d, _, fs in os.walk(app):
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
    renglones = crudo.split("\n")
    return any(MARCA.search(renglones[n - 1]) for n in (linea, linea - 1) if 0 < n <= len(renglones))


def revisado(arbol, ruta):
    rel = os.path.relpath(ruta, os.path.join(arbol.app, "modulos")).replace(os.sep, "/")
    return not rel.startswith("..") and any(rel == m or rel.startswith(m + "/") for m in MODULOS_REVISADOS)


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
        if not revisado(arbol, ruta):
            continue
        for m in LAMBDA_CORRUTINA.finditer(limpio):
            # Una lambda que solo devuelve la corrutina miembro ya ligada no es una corrutina.
            if not toma_this(m.group(1)) or not cuerpo_espera(limpio, m.end()):
                continue
            clase = clase_que_rodea(limpio, m.start())
            if clase and not arbol.es_dueno(clase):
                continue
            n = linea_de(limpio, m.start())
            if not marcado(crudo, n):
                hallazgos.append((ruta, n, "lambda corrutina que toma this de un dueño: hágala corrutina miembro"))
        for m in CATCH_TODO.finditer(limpio):
            n = linea_de(limpio, m.start())
            if not marcado(crudo, n):
                hallazgos.append((ruta, n, "catch (...) en una pantalla: espere con intentar() y avise con avisarFallo()"))
    return sorted(hallazgos)


def main(argv):
    if len(argv) == 3 and argv[1] == "--muestra":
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
