#!/usr/bin/env bash
# Compila con el compilador cruzado de mingw-w64 las unidades de Windows del lanzador (las
# que no usan Qt), las enlaza en un .exe contra las bibliotecas del sistema y compila el guion
# de recursos. No ejecuta nada: aquí no hay Windows, y Debian no trae Qt para Windows.
set -euo pipefail

raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$raiz/build}"
salida="$build/windows-check"
cxx="${CXX_WINDOWS:-x86_64-w64-mingw32-g++-posix}"
windres="${WINDRES_WINDOWS:-x86_64-w64-mingw32-windres}"

for herramienta in "$cxx" "$windres"; do
  if ! command -v "$herramienta" >/dev/null 2>&1; then
    echo "Falta $herramienta: instálalo con scripts/instalar-dependencias.sh" >&2
    exit 1
  fi
done
if [ ! -f "$build/launcher/nuvra.rc" ]; then
  echo "Falta $build/launcher/nuvra.rc: configura antes la compilación" >&2
  exit 1
fi

rm -rf "$salida"
mkdir -p "$salida"
opciones=(-std=c++20 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -I"$raiz/launcher/win32")
objetos=()
for fuente in "$raiz"/launcher/win32/*.cpp; do
  objeto="$salida/$(basename "${fuente%.cpp}").o"
  echo "  $cxx $(basename "$fuente")"
  "$cxx" "${opciones[@]}" -c "$fuente" -o "$objeto"
  objetos+=("$objeto")
done
echo "  $windres nuvra.rc"
"$windres" --input-format=rc -O coff "$build/launcher/nuvra.rc" -o "$salida/nuvra_rc.o"
"$cxx" -static -o "$salida/nuvra-comprobacion.exe" "${objetos[@]}" "$salida/nuvra_rc.o" \
  -luser32 -ldwmapi -ladvapi32 -lole32 -lshell32
echo "Unidades de Windows y recursos: compilan y enlazan ($salida/nuvra-comprobacion.exe)"
