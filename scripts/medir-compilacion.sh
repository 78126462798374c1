#!/usr/bin/env bash
# Cuánto cuesta compilar, leído de la última compilación de una carpeta de build:
#   scripts/medir-compilacion.sh [carpeta-de-build] [unidades-a-examinar]
#
# Da el tiempo total de compilación (suma de lo que tardó cada objeto), el número de
# objetos y su promedio, las 15 unidades más lentas y los encabezados que comparten las
# más lentas. Para lo último vuelve a preprocesar una muestra con -H (sin compilar) y
# suma, por encabezado, las líneas de lo que cuelga de él; así se ve qué encabezado pesado entra en
# todas. Con una caché de compilación llena los tiempos son los de la caché: mídase una
# compilación limpia (CCACHE_DISABLE=1).
set -euo pipefail

dir=${1:-build}
muestra=${2:-5}
log="$dir/.ninja_log"
cc="$dir/compile_commands.json"
[ -f "$log" ] || { echo "No hay $log: compila primero (make compilar)." >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Un objeto puede aparecer varias veces en el registro: vale la última vez que se compiló.
awk -F'\t' 'NR > 1 && ($4 ~ /\.o$/ || $4 ~ /\.gch$/) { t[$4] = $2 - $1 }
            END { for (k in t) printf "%d\t%s\n", t[k], k }' "$log" | sort -rn >"$tmp/objetos"

awk -F'\t' '{ s += $1; n++ }
  END {
    if (n == 0) { print "El registro no tiene objetos compilados."; exit }
    printf "Objetos: %d\n", n
    printf "Compilación total: %.1f minutos-núcleo (%.0f min en 2 núcleos, %.0f min en 8, sin enlazar)\n", s / 60000, s / 120000, s / 480000
    printf "Promedio por objeto: %.1f s\n", s / n / 1000
  }' "$tmp/objetos"

echo
echo "Las 15 unidades más lentas:"
head -n 15 "$tmp/objetos" | awk -F'\t' '{ printf "  %6.1f s  %s\n", $1 / 1000, $2 }'

[ "$muestra" -gt 0 ] || exit 0
[ -f "$cc" ] || { echo; echo "Sin $cc no se examinan encabezados."; exit 0; }
command -v python3 >/dev/null || { echo; echo "Sin python3 no se examinan encabezados."; exit 0; }

echo
echo "Encabezados que comparten las $muestra unidades más lentas (líneas que arrastra cada uno, sin repetir, promedio por unidad):"
head -n "$muestra" "$tmp/objetos" | cut -f2 >"$tmp/lentas"
python3 - "$cc" "$dir" "$tmp/lentas" "$muestra" <<'PY'
import json, os, shlex, subprocess, sys
from collections import defaultdict

cc_path, build_dir, lentas_path, muestra = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
comandos = json.load(open(cc_path))
por_objeto = {}
for c in comandos:
    args = shlex.split(c["command"]) if "command" in c else c["arguments"]
    if "-o" in args:
        por_objeto[os.path.normpath(os.path.join(c["directory"], args[args.index("-o") + 1]))] = (c, args)

unidades = []
for linea in open(lentas_path):
    obj = os.path.normpath(os.path.join(build_dir, linea.strip()))
    if obj in por_objeto:
        unidades.append(por_objeto[obj])

# Por encabezado: en cuántas unidades aparece y cuántos encabezados cuelgan de él.
presencia = defaultdict(int)
peso = defaultdict(int)
pch = set()
lineas = {}

def lineas_de(h):
    if h not in lineas:
        try:
            with open(h, "rb") as f:
                lineas[h] = f.read().count(b"\n")
        except OSError:
            lineas[h] = 0
    return lineas[h]
for c, args in unidades:
    a = list(args)
    i = a.index("-o")
    del a[i:i + 2]
    # Sin el encabezado precompilado, para ver lo que cada unidad arrastra de verdad.
    while "-include" in a:
        j = a.index("-include")
        pch.add(a[j + 1])
        del a[j:j + 2]
    a = [x for x in a if x not in ("-c", "-Winvalid-pch")] + ["-H", "-fsyntax-only"]
    r = subprocess.run(a, cwd=c["directory"], capture_output=True, text=True)
    pila = []  # (profundidad, encabezado)
    vistos = set()
    for l in r.stderr.splitlines():
        puntos = len(l) - len(l.lstrip("."))
        if puntos == 0 or not l[puntos:].startswith(" "):
            continue
        h = os.path.normpath(l[puntos + 1:])
        while pila and pila[-1][0] >= puntos:
            pila.pop()
        pila.append((puntos, h))
        for _, padre in pila:
            peso[padre] += lineas_de(h)
        if h not in vistos:
            vistos.add(h)
            presencia[h] += 1

n = len(unidades)
if n == 0:
    print("  (no se hallaron sus órdenes en compile_commands.json)")
    sys.exit(0)
comunes = [(peso[h] / n, h) for h in presencia if presencia[h] == n]
for p, h in sorted(comunes, reverse=True)[:20]:
    print(f"  {p:8.0f}  {h}")
for h in sorted(pch):
    if os.path.exists(h):
        print(f"  Además todas reciben el encabezado precompilado {h}:")
        for l in open(h):
            if l.startswith("#include"):
                print("    " + l.strip())
PY
