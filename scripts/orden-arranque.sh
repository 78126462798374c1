#!/usr/bin/env bash
# Las funciones de la aplicación que corren desde que arranca el programa hasta su primer
# fotograma, en el orden en que corren por primera vez, en app/orden_arranque.txt:
#   scripts/orden-arranque.sh [carpeta-del-programa-optimizado]
#
# El enlazador pone esas funciones juntas al principio del código del programa y de la
# biblioteca (con -ffunction-sections, solo en las compilaciones optimizadas). Sin la lista, el
# arranque toca una página de cada una, repartidas en 20 MB de código, y el sistema lee y deja
# en memoria las vecinas de cada una. Un nombre que ya no existe no estorba (el enlazador lo ignora) y una
# función nueva que no está en la lista queda donde la ponga el compilador: la lista se vuelve
# a armar cuando el arranque cambia mucho. Pide valgrind.
set -euo pipefail

dir=${1:-build/programa}
raiz=$(cd "$(dirname "$0")/.." && pwd)
programa="$dir/launcher/nuvra"
[ -x "$programa" ] || { echo "No hay $programa: compila el programa optimizado primero." >&2; exit 1; }
# En Linux lo que corre hasta el primer fotograma va en la biblioteca que el programa abre a su
# lado; la de la aplicación, que esa abre después, va en la misma carpeta.
codigo="$programa"
[ -f "$dir/launcher/libnuvra_programa.so" ] && codigo="$dir/launcher/libnuvra_programa.so"
resto="$dir/launcher/libnuvra_aplicacion.so"
command -v valgrind >/dev/null || { echo "Falta valgrind." >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/ejecucion"

# valgrind no lee la información de depuración DWARF 5 de clang: corre una copia sin ella,
# con la misma tabla de símbolos (y lo mismo la biblioteca, en la misma carpeta).
objcopy --strip-debug "$programa" "$tmp/nuvra"
[ "$codigo" = "$programa" ] || objcopy --strip-debug "$codigo" "$tmp/$(basename "$codigo")"
[ ! -f "$resto" ] || objcopy --strip-debug "$resto" "$tmp/$(basename "$resto")"

# Una carpeta de ejecución propia: un Nuvra abierto en la máquina no recibe el arranque.
QT_QPA_PLATFORM=offscreen NUVRA_MEDIR_ARRANQUE=1 XDG_RUNTIME_DIR="$tmp/ejecucion" \
  valgrind --tool=callgrind --demangle=no --compress-strings=no --compress-pos=no \
  --callgrind-out-file="$tmp/cg.out" "$tmp/nuvra" >/dev/null 2>"$tmp/valgrind.txt" ||
  { cat "$tmp/valgrind.txt" >&2; exit 1; }

# fn= nombra cada función la primera vez que aparece. callgrind no siempre sabe de qué objeto
# es (lo que corre antes de main sale como ???): se queda lo que el programa define como
# código, según su tabla de símbolos. Se quitan las marcas de recursión de callgrind ('2).
nm --defined-only "$codigo" | awk '$2 ~ /^[tTwW]$/ { print $3 }' | sort -u >"$tmp/definidas.txt"
awk '
  NR == FNR { definida[$0] = 1; next }
  /^fn=/ {
    f = substr($0, 4); sub(/'"'"'[0-9]+$/, "", f)
    if ((f in definida) && !(f in visto)) { visto[f] = 1; print f }
  }' "$tmp/definidas.txt" "$tmp/cg.out" >"$tmp/orden.txt"

[ -s "$tmp/orden.txt" ] || { echo "callgrind no vio funciones de la aplicación." >&2; exit 1; }
mv "$tmp/orden.txt" "$raiz/app/orden_arranque.txt"
echo "app/orden_arranque.txt: $(wc -l <"$raiz/app/orden_arranque.txt") funciones."
